#pragma once

// A GET that follows its own redirects, for what is read from addresses the client does not
// choose (people's pictures, the release feed, a recording's first bytes): each hop a request of
// its own on a BoundedSession, its read bound set before its first byte is read, and asked only
// once `mayFollow` allowed it (the first address too); past the request's
// `maximumRedirectsAllowed()` hops it fails. The body is held to `maxBytes`: a longer one (as
// announced, or as it arrives) stops the transfer there and fails, so a part is never taken for
// the whole. Only the request's own headers are sent: no cookies, no credentials.

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>

class BoundedSession;

class BoundedFetch : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        None,
        Transport,        // below HTTP (the connection, a broken answer, the timeout): error()
        Refused,          // an address `mayFollow` refused
        TooManyRedirects, // past the request's maximumRedirectsAllowed()
        TooLarge,         // a body past maxBytes
        Unwanted,         // an answer the head rule refused before its body was read
        Cancelled,        // cancel(), or the session went away
    };
    Q_ENUM(Failure)

    // Whether `to` may be asked for, reached from `from` (empty for the first address).
    using HopRule = std::function<bool(const QUrl &from, const QUrl &to)>;
    // A web address (http or https), never from https down to http.
    static bool isWebHop(const QUrl &from, const QUrl &to);
    // Whether the final answer is worth reading, judged on its status and headers alone (a
    // redirect that is followed is never put to it).
    using HeadRule = std::function<bool(const QNetworkReply &head)>;

    // Starts at once; finished() comes at the next turn of the event loop at the earliest (or
    // from cancel()). The request's transfer timeout ends a hop that makes no progress that long;
    // the whole fetch ends after `wholeFetchMs` all the same (a host dripping its answer a byte at
    // a time makes progress), as a transport failure with QNetworkReply::TimeoutError.
    BoundedFetch(BoundedSession *session, QNetworkRequest request, qint64 maxBytes,
                 HopRule mayFollow = isWebHop, QObject *parent = nullptr);
    ~BoundedFetch() override;

    static constexpr int wholeFetchMs = 120000;
    // For tests: the fetch ends sooner.
    void shortenDeadline(int ms);

    // Set before the event loop next turns: an answer it refuses ends as `Unwanted` at its head,
    // before a byte of its body is read.
    void setHeadRule(HeadRule accept) { m_acceptHead = std::move(accept); }

    void cancel();
    bool isFinished() const { return m_finished; }

    // After the end. An HTTP status of any kind is an answer, not a failure: the caller judges
    // it. The body is empty after a failure.
    Failure failure() const { return m_failure; }
    QNetworkReply::NetworkError error() const { return m_error; }
    int status() const { return m_status; }
    QByteArray rawHeader(const QByteArray &name) const;
    const QByteArray &body() const { return m_body; }
    // Where the last hop went.
    const QUrl &url() const { return m_url; }

Q_SIGNALS:
    void finished();

private:
    void startHop();
    void dropReply();
    void onHead();
    void onData();
    void onFinished();
    void finish(Failure failure);

    QPointer<BoundedSession> m_session;
    QNetworkRequest m_request; // the current hop's
    qint64 m_maxBytes = 0;
    HopRule m_mayFollow;
    HeadRule m_acceptHead;
    QPointer<QNetworkReply> m_reply;
    int m_hops = 0;
    bool m_headSeen = false; // of the current hop
    bool m_finished = false;
    QTimer m_deadline;
    bool m_pastDeadline = false;
    Failure m_failure = Failure::None;
    QNetworkReply::NetworkError m_error = QNetworkReply::NoError;
    int m_status = 0;
    QList<QNetworkReply::RawHeaderPair> m_headers;
    QByteArray m_body;
    QUrl m_url;
};
