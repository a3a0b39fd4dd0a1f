#include "Recording/LiveAudioStreamer.h"

#include "API/APIError.h"
#include "API/LiveApi.h"

#include <QCoro/QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QtEndian>
#include <algorithm>

Q_LOGGING_CATEGORY(lcLiveStream, "mivra.live")

LiveAudioStreamer::LiveAudioStreamer(QObject *parent) : QObject(parent) {}

LiveAudioStreamer::~LiveAudioStreamer()
{
    stop();
}

QUrl LiveAudioStreamer::socketUrl(const APIClientTypes::LiveSessionData &session, QString *error)
{
    QUrl url(session.url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        if (error)
            *error = QStringLiteral("the live audio address is not a usable URL");
        return {};
    }
    // Audio and its session token travel over this socket: encrypted, or not leaving this
    // computer. The service's own address rule decides, with the socket schemes in place of
    // the web ones.
    const QString scheme = url.scheme().toLower();
    QUrl asWeb(url);
    asWeb.setScheme(scheme == QLatin1String("wss")  ? QStringLiteral("https")
                    : scheme == QLatin1String("ws") ? QStringLiteral("http")
                                                    : QString());
    if (asWeb.scheme().isEmpty() || !APIClient::isAllowedBaseUrl(asWeb)) {
        if (error)
            *error = QStringLiteral("the live audio address must use wss (or ws on this computer), "
                                    "not %1 to %2")
                         .arg(scheme, url.host());
        return {};
    }
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("meetingId"), session.meetingId);
    query.addQueryItem(QStringLiteral("token"), session.token);
    if (session.language && !session.language->isEmpty() &&
        *session.language != QLatin1String("auto"))
        query.addQueryItem(QStringLiteral("language"), *session.language);
    // Fully encoded values: a "+" in a token must stay a plus, not become a space.
    QUrlQuery encoded;
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        encoded.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)),
                             QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(encoded);
    return url;
}

int LiveAudioStreamer::reconnectDelaySeconds(int attempt)
{
    return std::min(1 << std::min(std::max(attempt, 0), 5), 30);
}

bool LiveAudioStreamer::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

QCoro::Task<LiveSessionOutcome>
LiveAudioStreamer::requestSession(QPointer<APIClient> api, QString teamId, QString reviewUriId)
{
    LiveSessionOutcome outcome;
    if (!api)
        co_return outcome;
    try {
        outcome.session = co_await api->live().liveSession(teamId, reviewUriId);
    } catch (const APIError &error) {
        outcome.serviceError = true;
        outcome.status = int(error.status);
    } catch (const std::exception &) {
        // Transport failures and anything else: no answer to go by, so try again later.
    }
    co_return outcome;
}

void LiveAudioStreamer::start(APIClient *api, QString teamId, QString reviewUriId,
                              SpanProvider speakerSpans)
{
    QPointer<APIClient> client(api);
    start([client](QString team, QString review) { return requestSession(client, team, review); },
          std::move(teamId), std::move(reviewUriId), std::move(speakerSpans));
}

void LiveAudioStreamer::start(SessionRequester requester, QString teamId, QString reviewUriId,
                              SpanProvider speakerSpans)
{
    stop();
    m_requester = std::move(requester);
    m_teamId = std::move(teamId);
    m_reviewUriId = std::move(reviewUriId);
    m_speakerSpans = std::move(speakerSpans);
    m_streamFailed = false;
    m_reconnectAttempts = 0;
    connectSession();
}

void LiveAudioStreamer::connectSession()
{
    if (!m_requester || !m_teamId || !m_reviewUriId || m_streamFailed)
        return;
    awaitSession(++m_generation);
}

QCoro::Task<> LiveAudioStreamer::awaitSession(quint64 generation)
{
    QPointer<LiveAudioStreamer> self(this);
    const LiveSessionOutcome outcome = co_await m_requester(*m_teamId, *m_reviewUriId);
    if (!self || generation != m_generation)
        co_return;
    if (!outcome.session) {
        static const QList<int> rejections{400, 401, 403, 404, 503};
        if (outcome.serviceError && rejections.contains(outcome.status)) {
            qCWarning(lcLiveStream).noquote()
                << QStringLiteral("mivra live stream: session rejected (%1) — realtime "
                                  "transcription off")
                       .arg(outcome.status);
            m_streamFailed = true;
            dropPending();
        } else {
            scheduleReconnect();
        }
        co_return;
    }
    QString refusal;
    const QUrl url = socketUrl(*outcome.session, &refusal);
    if (!url.isValid()) {
        qCWarning(lcLiveStream).noquote()
            << QStringLiteral("mivra live stream: %1 — realtime transcription off").arg(refusal);
        m_streamFailed = true;
        dropPending();
        co_return;
    }
    open(url, generation);
}

void LiveAudioStreamer::open(const QUrl &url, quint64 generation)
{
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket->setMaxAllowedIncomingMessageSize(quint64(maxMessageBytes));
    m_socket->setMaxAllowedIncomingFrameSize(quint64(maxMessageBytes));
    connect(m_socket, &QWebSocket::connected, this,
            [this, generation] { onConnected(generation); });
    connect(m_socket, &QWebSocket::disconnected, this,
            [this, generation] { connectionLost(generation); });
    connect(m_socket, &QWebSocket::pong, this, [this, generation](quint64, const QByteArray &) {
        if (generation != m_generation)
            return;
        m_lastPongAt = QDateTime::currentDateTimeUtc();
        m_reconnectAttempts = 0;
    });
    // Incoming messages are read and dropped: only the end of the socket matters.
    m_lastPongAt = QDateTime::currentDateTimeUtc();
    m_pingTimer = new QTimer(this);
    m_pingTimer->setInterval(m_timings.pingIntervalMs);
    connect(m_pingTimer, &QTimer::timeout, this, [this, generation] { pingTick(generation); });
    m_pingTimer->start();
    // The URL carries the session token: it is never logged.
    m_socket->open(url);
}

void LiveAudioStreamer::onConnected(quint64 generation)
{
    if (generation != m_generation)
        return;
    m_lastPongAt = QDateTime::currentDateTimeUtc();
    flushPending(generation);
    m_lastSentSpanCount = 0;
    sendSpeakerEvents();
    delete m_speakerTimer;
    m_speakerTimer = new QTimer(this);
    m_speakerTimer->setInterval(m_timings.speakerIntervalMs);
    connect(m_speakerTimer, &QTimer::timeout, this, [this] { sendSpeakerEvents(); });
    m_speakerTimer->start();
    Q_EMIT opened();
}

void LiveAudioStreamer::connectionLost(quint64 generation)
{
    if (generation != m_generation || m_streamFailed)
        return;
    closeConnection();
    scheduleReconnect();
}

bool LiveAudioStreamer::sendBlock(const QByteArray &block, quint64 generation)
{
    if (m_socket->sendBinaryMessage(block) == block.size())
        return true;
    // The block is lost; the socket is replaced on the next turn of the event loop so the
    // caller's iteration is not disturbed.
    QTimer::singleShot(0, this, [this, generation] { connectionLost(generation); });
    return false;
}

void LiveAudioStreamer::flushPending(quint64 generation)
{
    std::deque<QByteArray> blocks = std::exchange(m_pending, {});
    m_pendingBytes = 0;
    for (const QByteArray &block : blocks)
        if (!sendBlock(block, generation))
            break;
}

void LiveAudioStreamer::append(const std::vector<int16_t> &samples)
{
    QByteArray block(qsizetype(samples.size() * 2), Qt::Uninitialized);
    for (size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian(qint16(samples[i]), block.data() + 2 * i);
    if (isOpen()) {
        flushPending(m_generation);
        if (isOpen())
            sendBlock(block, m_generation);
        return;
    }
    if (m_streamFailed)
        return;
    // The newest block is the one lost, so the oldest buffered audio survives.
    if (m_pendingBytes + block.size() > pendingCapBytes)
        return;
    m_pendingBytes += block.size();
    m_pending.push_back(std::move(block));
}

void LiveAudioStreamer::pingTick(quint64 generation)
{
    if (generation != m_generation || !m_socket)
        return;
    const bool timedOut =
        m_lastPongAt.msecsTo(QDateTime::currentDateTimeUtc()) > m_timings.pongTimeoutMs;
    // A handshake that hangs gets the same deadline as a missing pong.
    if (!isOpen() && !timedOut)
        return;
    if (timedOut) {
        qCWarning(lcLiveStream).noquote() << "mivra live stream: pong timeout — reconnecting";
        if (!m_streamFailed) {
            closeConnection();
            scheduleReconnect();
        }
        return;
    }
    m_socket->ping();
}

void LiveAudioStreamer::sendSpeakerEvents()
{
    if (!isOpen() || !m_speakerSpans)
        return;
    const QList<SpeakerSpan> spans = m_speakerSpans();
    const int count = int(spans.size());
    if (count == 0 || count == m_lastSentSpanCount)
        return;
    m_lastSentSpanCount = count;
    m_socket->sendTextMessage(QString::fromUtf8(speakerEventsMessage(spans)));
}

void LiveAudioStreamer::scheduleReconnect()
{
    if (m_streamFailed || !m_requester || m_reconnectTimer)
        return;
    ++m_reconnectAttempts;
    const int delay = reconnectDelaySeconds(m_reconnectAttempts);
    qCInfo(lcLiveStream).noquote()
        << QStringLiteral("mivra live stream: reconnecting in %1s (attempt %2)")
               .arg(delay)
               .arg(m_reconnectAttempts);
    const quint64 generation = m_generation;
    m_reconnectTimer = new QTimer(this);
    m_reconnectTimer->setSingleShot(true);
    connect(m_reconnectTimer, &QTimer::timeout, this, [this, generation] {
        m_reconnectTimer->deleteLater();
        m_reconnectTimer = nullptr;
        if (generation == m_generation && !m_streamFailed)
            connectSession();
    });
    m_reconnectTimer->start(delay * m_timings.reconnectUnitMs);
    Q_EMIT reconnectScheduled(m_reconnectAttempts, delay);
}

void LiveAudioStreamer::closeConnection()
{
    delete m_speakerTimer;
    m_speakerTimer = nullptr;
    delete m_pingTimer;
    m_pingTimer = nullptr;
    if (m_socket) {
        QWebSocket *socket = std::exchange(m_socket, nullptr);
        socket->disconnect(this);
        socket->close(QWebSocketProtocol::CloseCodeNormal);
        socket->deleteLater();
    }
}

void LiveAudioStreamer::dropPending()
{
    m_pending.clear();
    m_pendingBytes = 0;
}

QCoro::Task<> LiveAudioStreamer::finish()
{
    QPointer<LiveAudioStreamer> self(this);
    const quint64 recording = m_recording;
    m_lastSentSpanCount = -1;
    sendSpeakerEvents();
    if (isOpen()) {
        m_socket->sendTextMessage(QStringLiteral("{\"type\":\"audio.done\"}"));
        QTimer grace;
        grace.setSingleShot(true);
        grace.start(m_timings.finishGraceMs);
        co_await grace;
        // Stopped meanwhile, maybe with the next recording started: that one streams on.
        if (!self || recording != m_recording)
            co_return;
    }
    stop();
}

void LiveAudioStreamer::stop()
{
    ++m_recording;
    ++m_generation;
    delete m_reconnectTimer;
    m_reconnectTimer = nullptr;
    closeConnection();
    m_requester = {};
    m_teamId.reset();
    m_reviewUriId.reset();
    m_speakerSpans = {};
    m_lastSentSpanCount = 0;
    dropPending();
}
