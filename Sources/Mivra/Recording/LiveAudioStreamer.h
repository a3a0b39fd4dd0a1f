#pragma once

// Streams a recording's mixed audio to the service over a web socket while the call goes on, so
// the service can transcribe it live. Best effort: nothing here ever fails the recording. Each
// connection asks the service for a fresh live session (socket address and one-use token); lost
// connections come back with a growing back-off; audio waiting for a socket is kept up to 4 MiB.
// Main thread only; every late continuation is tied to a generation and dropped when stale.

#include "API/APIClientTypes.h"
#include "API/Models/RecordingLifecycle.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class APIClient;
class QTimer;
class QWebSocket;

// What asking for a live session gave: the session, or the failure (an HTTP status of a service
// error, or 0 for a failure with no answer).
struct LiveSessionOutcome {
    std::optional<APIClientTypes::LiveSessionData> session;
    bool serviceError = false;
    int status = 0;
};

class LiveAudioStreamer : public QObject {
    Q_OBJECT
public:
    using SessionRequester =
        std::function<QCoro::Task<LiveSessionOutcome>(QString teamId, QString reviewUriId)>;
    using SpanProvider = std::function<QList<SpeakerSpan>()>;

    static constexpr qint64 pendingCapBytes = 4 * 1024 * 1024;
    static constexpr qint64 maxMessageBytes = 16 * 1024 * 1024;

    // Timings; tests shorten them.
    struct Timings {
        int pingIntervalMs = 15000;
        int pongTimeoutMs = 45000;
        int speakerIntervalMs = 5000;
        int finishGraceMs = 1500;
        int reconnectUnitMs = 1000; // one second of back-off
    };

    explicit LiveAudioStreamer(QObject *parent = nullptr);
    ~LiveAudioStreamer() override;

    void setTimings(const Timings &timings) { m_timings = timings; }

    // Begins streaming for one recording; each connection asks `api` for a live session.
    void start(APIClient *api, QString teamId, QString reviewUriId, SpanProvider speakerSpans = {});
    // The same with another way of asking for a session.
    void start(SessionRequester requester, QString teamId, QString reviewUriId,
               SpanProvider speakerSpans = {});
    // One mixer block (16 kHz mono); sent, or kept until a socket opens.
    void append(const std::vector<int16_t> &samples);
    // Orderly end: final speaker events, {"type":"audio.done"} and a short grace when the socket
    // is open, then stop().
    QCoro::Task<> finish();
    // Ends streaming at once and drops the pending audio.
    void stop();

    // The socket address for a live session: the reply's URL keeping its own query items, then
    // "meetingId", "token" and, unless empty or "auto", "language". Only "wss", or "ws" to a
    // loopback host, is accepted; otherwise invalid, with the reason in `error`.
    static QUrl socketUrl(const APIClientTypes::LiveSessionData &session, QString *error = nullptr);
    // Asks the service for a live session through the API client; never throws.
    static QCoro::Task<LiveSessionOutcome> requestSession(QPointer<APIClient> api, QString teamId,
                                                          QString reviewUriId);
    // 2, 4, 8, 16, then 30 seconds.
    static int reconnectDelaySeconds(int attempt);

    bool isOpen() const;
    bool isStreamFailed() const { return m_streamFailed; }
    int reconnectAttempts() const { return m_reconnectAttempts; }
    qint64 pendingBytes() const { return m_pendingBytes; }
    int pendingBlocks() const { return int(m_pending.size()); }

Q_SIGNALS:
    // For observers and tests: a socket opened, a reconnect was scheduled.
    void opened();
    void reconnectScheduled(int attempt, int delaySeconds);

private:
    void connectSession();
    QCoro::Task<> awaitSession(quint64 generation);
    void open(const QUrl &url, quint64 generation);
    void onConnected(quint64 generation);
    void connectionLost(quint64 generation);
    bool sendBlock(const QByteArray &block, quint64 generation);
    void flushPending(quint64 generation);
    void pingTick(quint64 generation);
    void sendSpeakerEvents();
    void scheduleReconnect();
    void closeConnection();
    void dropPending();

    Timings m_timings;
    QWebSocket *m_socket = nullptr;
    QTimer *m_speakerTimer = nullptr;
    QTimer *m_pingTimer = nullptr;
    QTimer *m_reconnectTimer = nullptr;
    SessionRequester m_requester;
    SpanProvider m_speakerSpans;
    std::optional<QString> m_teamId;
    std::optional<QString> m_reviewUriId;
    int m_lastSentSpanCount = 0;
    quint64 m_generation = 0;
    quint64 m_recording = 0; // advanced by every stop: a finish of an earlier recording is stale
    int m_reconnectAttempts = 0;
    QDateTime m_lastPongAt = QDateTime::currentDateTimeUtc();
    std::deque<QByteArray> m_pending;
    qint64 m_pendingBytes = 0;
    bool m_streamFailed = false;
};
