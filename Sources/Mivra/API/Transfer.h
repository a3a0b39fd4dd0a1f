#pragma once

// One HTTP exchange on a session, watched: a time-out when nothing moves for a while, a limit on
// the whole transfer, a limit on the body held unread, and redirects followed only within the
// same origin (a bearer token never travels to another host, and https never drops to http).
// Each hop is a request of its own, started here with the same limits as the first. A redirect
// to another origin stops the transfer; a caller that follows it (crossOriginFollowUp()) starts
// the next transfer with the hops taken so far, so the request's redirect limit holds over the
// whole exchange.

#include "API/APIClient.h"
#include "API/APIError.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

class Transfer : public QObject {
    Q_OBJECT
public:
    // `hopsTaken`: redirects the exchange followed before this transfer.
    Transfer(QNetworkAccessManager *session, const APIClient::Request &request, int hopsTaken = 0,
             QObject *parent = nullptr);
    ~Transfer() override;

    // Null once the reply is gone with its session (the client was destroyed mid-transfer): the
    // transfer then ends as cancelled.
    QNetworkReply *reply() const { return m_reply; }
    bool isFinished() const { return m_finished; }
    bool hasHead() const { return m_hasHead; }

    // After the end: the transfer error, if the exchange failed below HTTP or its body could not
    // be decoded.
    std::optional<TransportError> transportError() const;
    // A redirect to another origin that was not followed (the exchange was stopped there).
    std::optional<QUrl> crossOriginRedirect() const { return m_crossOrigin; }
    // The request that follows that redirect, when a read may: to http or https, never from https
    // down to http, and without the token. Its transfer starts with hops(). An exchange goes to
    // another origin at most `maxOriginChanges` times; past that it fails as tooManyRedirects().
    std::optional<APIClient::Request> crossOriginFollowUp() const;
    static constexpr int maxOriginChanges = 5;
    static TransportError tooManyRedirects();
    // Redirects the exchange followed so far, this one to another origin included.
    int hops() const { return m_hopsBefore + m_hops; }
    // The body passed a size limit (the request's, or a reader's through stopTooLarge()): the
    // transfer was stopped there, and what was read is not the whole answer. Checked before
    // transportError(), which then reports the stop as a cancellation.
    bool isTooLarge() const { return m_tooLarge; }
    void stopTooLarge();
    // For an answer read whole: from now on the body is taken out of the reply as it arrives
    // (no `readyRead()` then) and held here, at most `maxBodyBytes` of it. A long body is put
    // together on a worker thread, a piece at a time as it arrives: its tens of megabytes of
    // fresh pages are first written there, never on the thread that reads the reply.
    void collectBody();
    // After the end: the body read whole, ready at once unless it was put together elsewhere.
    QFuture<QByteArray> takeBody();
    // A body up to this size is held here as it arrives.
    static constexpr qint64 assembleAfterBytes = 64 * 1024;
    int status() const;
    QByteArray contentType() const;

    static bool sameOrigin(const QUrl &a, const QUrl &b);
    // `text` with any quoted form of `url` stripped of its query.
    static QString redacted(QString text, const QUrl &url);

Q_SIGNALS:
    void headReceived();
    void readyRead();
    void finished();
    void headOrFinished(); // once, at whichever comes first, for callers that wait on the head

private:
    void collect();
    void dropAssembly();
    void limitReadAhead(int turns);
    void progress();
    void startHop();
    // At a redirect's head: ends the hop and starts the next one, or stops at another origin or
    // past the hop limit. False for any other answer.
    bool followRedirect();
    void dropRedirectBody();
    void nextHop();
    void onFinished();

    QPointer<QNetworkAccessManager> m_session;
    std::unique_ptr<QNetworkAccessManager> m_hopSession; // the session of a hop after a redirect
    APIClient::Request m_request;                        // the current hop's
    int m_hopsBefore = 0;                                // by earlier transfers of the exchange
    int m_hops = 0;
    bool m_tooManyRedirects = false;
    struct Redirect {
        QUrl target;
        int status = 0;
    };
    std::optional<Redirect> m_redirect; // the hop ends, then this one starts
    qint64 m_redirectBodyBytes = 0;
    QPointer<QNetworkReply> m_reply;
    QTimer m_idle;
    QTimer m_lifetime;
    QElapsedTimer m_sinceProgress;
    QUrl m_origin;
    std::optional<QUrl> m_crossOrigin;
    // A success whose body Qt could not decode: the transfer was ended there.
    std::optional<TransportError> m_unreadableBody;
    bool m_timedOut = false;
    bool m_finished = false;
    bool m_hasHead = false;
    bool m_headOrFinished = false;
    bool m_tooLarge = false;
    bool m_collecting = false;
    QByteArray m_body;      // the body so far, unless it is being put together elsewhere
    qint64 m_bodyBytes = 0; // read so far
    struct Assembly;
    std::shared_ptr<Assembly> m_assembly;
    qint64 m_maxBodyBytes = 0;
    qint64 m_readAhead = 0; // how much the network thread may hold unread; 0: no bound
};
