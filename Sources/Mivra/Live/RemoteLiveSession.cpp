#include "RemoteLiveSession.h"

#include "API/TranscriptApi.h"
#include "LiveFeeds/LiveSummaryModel.h"
#include "LiveFeeds/LiveTranscriptModel.h"
#include "Look/Colors.h"

#include <QCoro/QCoroTimer>
#include <algorithm>
#include <chrono>

namespace {

constexpr quint32 kSpeakerColor = 0x64748B; // the palette's speaker colour

BotMeetingStatus botStatus(ReviewStatus status)
{
    return botMeetingStatusFromRawValue(rawValue(status)).value_or(BotMeetingStatus::unknown);
}

} // namespace

RemoteLiveSession::RemoteLiveSession(const Review &review, QObject *parent, QDateTime now)
    : QObject(parent), m_review(review), m_startedAt(now), m_status(botStatus(review.status)),
      m_transcription(new LiveTranscriptModel(this)), m_liveSummary(new LiveSummaryModel(this))
{
    if (review.callAt) {
        const QDateTime callAt = review.callAt->date();
        const qint64 age = callAt.secsTo(now);
        if (age >= 0 && age < maxCallAgeSeconds)
            m_startedAt = callAt;
    }
    m_elapsedSeconds = int(std::max<qint64>(0, m_startedAt.secsTo(now)));
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &RemoteLiveSession::tick);
}

RemoteLiveSession::~RemoteLiveSession()
{
    stop();
}

void RemoteLiveSession::start(APIClient *api, const QString &teamId)
{
    if (m_running)
        return;
    m_running = true;
    m_api = api;
    m_teamId = teamId;
    QPointer<RemoteLiveSession> self(this);
    m_transcription->onStatusChange = [self](ReviewStatus status) {
        if (self)
            self->statusReported(status);
    };
    m_transcription->onAuthFailure = [self] {
        if (self && self->m_running)
            Q_EMIT self->ended();
    };
    m_transcription->start(api, teamId, m_review.uriId, m_transcriptPollSeconds);
    m_liveSummary->start(api, teamId, m_review.uriId);
    speakerListLoop(m_generation, m_api, teamId, m_review.uriId);
    m_clock.start();
}

void RemoteLiveSession::stop()
{
    ++m_generation;
    m_running = false;
    m_clock.stop();
    m_transcription->onStatusChange = nullptr;
    m_transcription->onAuthFailure = nullptr;
    // Only the polls end: the lines, the line still being heard and the speakers stay shown.
    m_transcription->stop();
    m_liveSummary->stop();
}

void RemoteLiveSession::statusReported(ReviewStatus status)
{
    const BotMeetingStatus next = botStatus(status);
    if (next != m_status) {
        m_status = next;
        Q_EMIT statusChanged();
    }
    // Only joining, the waiting room and the call itself keep the live view going.
    if (m_running && !BotMeetingLogic::keepsRemoteOverlayOpen(next))
        Q_EMIT ended();
}

QCoro::Task<> RemoteLiveSession::speakerListLoop(quint64 generation, QPointer<APIClient> api,
                                                 QString teamId, QString reviewUriId)
{
    QPointer<RemoteLiveSession> self(this);
    while (self && generation == self->m_generation && api) {
        try {
            co_await api->transcript().speakerStats(teamId, reviewUriId);
        } catch (...) {
            // Only enriches the call: a failure waits for the next turn.
        }
        if (!self || generation != self->m_generation)
            co_return;
        co_await QCoro::sleepFor(std::chrono::milliseconds(self->m_speakerIntervalMs));
    }
}

void RemoteLiveSession::tick()
{
    const int elapsed =
        int(std::max<qint64>(0, m_startedAt.secsTo(QDateTime::currentDateTimeUtc())));
    if (elapsed == m_elapsedSeconds)
        return;
    m_elapsedSeconds = elapsed;
    Q_EMIT elapsedChanged();
}

QString RemoteLiveSession::guestLabel(const QString &label)
{
    if (!label.startsWith(QLatin1String("spaces/")) || !label.contains(QLatin1String("/devices/")))
        return label;
    const QStringList parts = label.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return QStringLiteral("Guest ") + (parts.isEmpty() ? QString() : parts.constLast());
}

QColor RemoteLiveSession::fallbackColor(const QString &code)
{
    static const quint32 colors[] = {0x7C3AED, 0x2563EB, 0x059669, 0xDB2777, 0xD97706, 0x0891B2};
    if (code.isEmpty())
        return QColor(QRgb(kSpeakerColor));
    quint32 hash = 0;
    for (const QChar unit : code)
        hash = hash * 31u + unit.unicode();
    return QColor(QRgb(colors[hash % 6]));
}

LiveSpeakerDisplay RemoteLiveSession::speakerDisplay(const TranscriptSegment &segment) const
{
    const QString code = segment.speaker.value_or(QString()).trimmed();
    if (code.isEmpty())
        return LiveSpeakerDisplay{QStringLiteral("Speaker"), QStringLiteral("S"), std::nullopt,
                                  quint32(QColor(QRgb(kSpeakerColor)).rgba())};
    const QMap<QString, ReviewSpeakerMeta> &speakers = m_transcription->speakers();
    auto entry = speakers.constFind(code);
    // A line may name its speaker instead of giving the code: that speaker keeps the colour and
    // picture the service gave it, as on the lines that give the code.
    if (entry == speakers.cend())
        entry = std::find_if(speakers.cbegin(), speakers.cend(),
                             [&code](const ReviewSpeakerMeta &meta) { return meta.name == code; });
    const bool known = entry != speakers.cend();
    const QString label = known && entry->name ? *entry->name : code;
    LiveSpeakerDisplay display;
    display.name = guestLabel(label);
    display.initials = ModelText::speakerInitials(display.name);
    const QColor color = known && entry->color ? Look::colorFromHex(*entry->color, kSpeakerColor)
                                               : fallbackColor(code);
    display.rgb = color.rgba();
    if (known)
        display.pictureUrl = entry->pictureUrl;
    return display;
}
