#include "RemoteLiveSession.h"

#include "UI/LiveViews/LiveSummaryModel.h"
#include "UI/LiveViews/LiveTranscriptModel.h"

namespace {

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

RemoteLiveSession::~RemoteLiveSession() = default;

void RemoteLiveSession::start(APIClient *api, const QString &teamId)
{
    m_api = api;
    m_teamId = teamId;
    m_transcription->start(api, teamId, m_review.uriId, 2.0);
    m_liveSummary->start(api, teamId, m_review.uriId);
    m_clock.start();
}

void RemoteLiveSession::stop()
{
    m_clock.stop();
    m_transcription->cancel();
    m_liveSummary->stop();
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
