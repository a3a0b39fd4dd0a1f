// Keeping an open meeting current: the status watch of a scheduled meeting, the live view of a
// call the notetaker records, the topic hits, and the poll that waits for the final summary and
// transcript. Each loop holds the model weakly and ends at its next check once its generation
// was renewed (a stop, a new start) or the meeting's epoch changed.

#include "MeetingDetail/MeetingDetailModel.h"

#include "API/APIError.h"

#include <QCoro/QCoroTimer>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<void> pause(int ms)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
}

} // namespace

void MeetingDetailModel::stopFinalAssetPolling()
{
    m_finalPoll.stop();
}

void MeetingDetailModel::stopLiveUpdates()
{
    m_statusWatch.stop();
    ++m_liveGen;
    m_topicPoll.stop();
    setRemoteLive(false);
}

void MeetingDetailModel::setFinalAssetPollingPaused(bool paused)
{
    m_finalPollPaused = paused;
    if (paused) {
        stopFinalAssetPolling();
        return;
    }
    applyFinalAssetRule();
}

// ---- Status watch

void MeetingDetailModel::startStatusWatch()
{
    statusWatch(m_statusWatch.begin());
}

QCoro::Task<void> MeetingDetailModel::statusWatch(quint64 generation)
{
    QPointer<MeetingDetailModel> self(this);
    const Epoch epoch = m_epoch;
    auto running = [&] { return self && generation == m_statusWatch.generation && current(epoch); };
    while (running()) {
        co_await pause(m_timings.statusWatchMs);
        if (!running() || teamId().isEmpty() || !m_api)
            break;
        QPointer<APIClient> api = m_api;
        std::optional<ReviewDetail> fetched;
        try {
            fetched = co_await api->getReview(teamId(), m_review.uriId);
        } catch (...) {
            // Failures and merged meetings: try again after the next pause.
        }
        if (!running())
            co_return;
        if (!fetched || (m_detail && m_detail->status == fetched->status))
            continue;
        m_statusWatch.running = false;
        load();
        co_return;
    }
    if (self)
        m_statusWatch.finished(generation);
}

// ---- Remote live view

void MeetingDetailModel::startRemoteLive()
{
    if (teamId().isEmpty() || !m_api)
        return;
    const quint64 generation = ++m_liveGen;
    setRemoteLive(true);
    m_liveCursor = u"0"_s;
    m_liveSegments.clear();
    m_liveInterims.clear();
    m_liveSpeakers.clear();
    m_liveStatus.reset();
    liveTranscriptLoop(generation);
    liveSummaryLoop(generation);
    startTopicHitPolling();
}

QCoro::Task<bool> MeetingDetailModel::fetchLiveTranscript(QString team, QString uriId)
{
    QPointer<MeetingDetailModel> self(this);
    QPointer<APIClient> api = m_api;
    const Epoch epoch = m_epoch;
    if (!api)
        co_return false;
    const LiveTranscriptData data = co_await api->liveTranscript(team, uriId, m_liveCursor);
    if (!self || !current(epoch))
        co_return false;
    m_liveSegments += data.segments;
    m_liveInterims.clear();
    if (data.interimSegments)
        m_liveInterims = *data.interimSegments;
    else if (data.interim)
        m_liveInterims.append(*data.interim);
    if (!data.cursor.isEmpty())
        m_liveCursor = data.cursor;
    if (data.speakers)
        m_liveSpeakers = *data.speakers;
    applyLiveTranscript(m_liveSegments + m_liveInterims, m_liveSpeakers);
    // A status other than the last one reported: the call may be over.
    const bool changed = data.status && data.status != m_liveStatus;
    if (data.status)
        m_liveStatus = data.status;
    if (!changed)
        co_return false;
    const std::optional<ReviewStatus> status = ReviewStatuses::fromRawValue(*data.status);
    co_return !(status && isInCallPhase(*status));
}

QCoro::Task<void> MeetingDetailModel::liveTranscriptLoop(quint64 generation)
{
    QPointer<MeetingDetailModel> self(this);
    const Epoch epoch = m_epoch;
    const QString team = teamId();
    const QString uriId = m_review.uriId;
    auto running = [&] { return self && generation == m_liveGen && current(epoch); };
    while (running()) {
        bool ended = false;
        try {
            ended = co_await fetchLiveTranscript(team, uriId);
        } catch (...) {
            // The next poll tries again; a refused session is the client's to report.
        }
        if (!running())
            co_return;
        if (ended) {
            co_await finishRemoteLive();
            co_return;
        }
        co_await pause(std::max(m_timings.liveTranscriptMs, 250));
    }
}

QCoro::Task<void> MeetingDetailModel::fetchLiveSummary(QString team, QString uriId)
{
    QPointer<MeetingDetailModel> self(this);
    QPointer<APIClient> api = m_api;
    const Epoch epoch = m_epoch;
    if (!api)
        co_return;
    const LiveSummaryData live = co_await api->liveSummary(team, uriId);
    if (!self || !current(epoch))
        co_return;
    if (hasContent(live.summary) && !m_finalSummaryLoaded) {
        setSummary(live.summary);
        setLiveFallback(true, m_usingLiveTranscript);
    }
}

QCoro::Task<void> MeetingDetailModel::liveSummaryLoop(quint64 generation)
{
    QPointer<MeetingDetailModel> self(this);
    const Epoch epoch = m_epoch;
    const QString team = teamId();
    const QString uriId = m_review.uriId;
    auto running = [&] { return self && generation == m_liveGen && current(epoch); };
    while (running()) {
        try {
            co_await fetchLiveSummary(team, uriId);
        } catch (...) {
        }
        if (!running())
            co_return;
        co_await pause(m_timings.liveSummaryMs);
    }
}

QCoro::Task<void> MeetingDetailModel::finishRemoteLive()
{
    QPointer<MeetingDetailModel> self(this);
    if (!m_remoteLive || teamId().isEmpty())
        co_return;
    const Epoch epoch = m_epoch;
    const QString team = teamId();
    const QString uriId = m_review.uriId;
    ++m_liveGen; // the live polls end; their last answers are fetched here
    setRemoteLive(false);
    try {
        co_await fetchLiveTranscript(team, uriId);
    } catch (...) {
    }
    if (!self || !current(epoch))
        co_return;
    m_liveSegments += m_liveInterims;
    m_liveInterims.clear();
    applyLiveTranscript(m_liveSegments, m_liveSpeakers);
    try {
        co_await fetchLiveSummary(team, uriId);
    } catch (...) {
    }
    if (!self || !current(epoch))
        co_return;
    if (!m_finalSummaryLoaded)
        setFinalSummaryState(FinalSummaryState::Processing);
    startFinalAssetPolling();
}

// ---- Topic hits

void MeetingDetailModel::startTopicHitPolling()
{
    topicHitLoop(m_topicPoll.begin());
}

QCoro::Task<void> MeetingDetailModel::topicHitLoop(quint64 generation)
{
    QPointer<MeetingDetailModel> self(this);
    const Epoch epoch = m_epoch;
    const QString team = teamId();
    const QString uriId = m_review.uriId;
    auto running = [&] { return self && generation == m_topicPoll.generation && current(epoch); };
    while (running()) {
        QPointer<APIClient> api = m_api;
        if (!api)
            break;
        try {
            const TopicHits hits = co_await api->topicHits(team, uriId);
            if (!running())
                co_return;
            m_topicHits = hits;
            emit topicHitsChanged();
        } catch (...) {
            // The last good hits stay.
        }
        if (!running())
            co_return;
        co_await pause(m_timings.topicHitsMs);
    }
}

QCoro::Task<bool> MeetingDetailModel::refreshTopicHits()
{
    QPointer<MeetingDetailModel> self(this);
    const Epoch epoch = m_epoch;
    const QString team = teamId();
    const QString uriId = m_review.uriId;
    QPointer<APIClient> api = m_api;
    if (!api || team.isEmpty() || uriId.isEmpty())
        co_return false;
    try {
        const TopicHits hits = co_await api->topicHits(team, uriId);
        if (!self || !current(epoch))
            co_return false;
        m_topicHits = hits;
        emit topicHitsChanged();
        co_return true;
    } catch (...) {
        // The poll brings them later; what is shown stays.
        co_return false;
    }
}

// ---- Final summary and transcript

void MeetingDetailModel::startFinalAssetPolling()
{
    stopFinalAssetPolling();
    if (m_finalPollPaused)
        return;
    finalAssetLoop(m_finalPoll.begin());
}

QCoro::Task<void> MeetingDetailModel::finalAssetLoop(quint64 generation)
{
    QPointer<MeetingDetailModel> self(this);
    const Epoch epoch = m_epoch;
    auto running = [&] { return self && generation == m_finalPoll.generation && current(epoch); };
    while (running()) {
        co_await pause(recordingProcessing() ? m_timings.finalAssetProcessingMs
                                             : m_timings.finalAssetMs);
        if (!running())
            break;
        const bool done = co_await pollFinalAssets(generation);
        if (done || !running())
            break;
    }
    // A poll that was replaced or stopped never clears its successor's mark.
    if (self)
        m_finalPoll.finished(generation);
}

QCoro::Task<bool> MeetingDetailModel::pollFinalAssets(quint64 generation)
{
    QPointer<MeetingDetailModel> self(this);
    const QString team = teamId();
    QPointer<APIClient> api = m_api;
    if (team.isEmpty() || !api)
        co_return true;
    const Epoch epoch = m_epoch;
    auto running = [&] { return self && generation == m_finalPoll.generation && current(epoch); };
    ReviewDetail detail;
    try {
        detail = co_await api->getReview(team, m_review.uriId);
    } catch (const APIError &error) {
        // A refused session ends the poll (the client has already reported it).
        co_return error.isAuthFailure();
    } catch (...) {
        co_return false;
    }
    if (!running())
        co_return true;
    setDetail(detail);
    if (detail.status == ReviewStatus::deleted) {
        clearLiveFallback();
        co_return true;
    }
    updateVersions(detail);

    if (!m_finalSummaryLoaded) {
        const auto summary = co_await loadSummary(detail, selectedVersion());
        if (!running())
            co_return true;
        if (hasContent(summary)) {
            applyFinalSummary(*summary);
            const QList<ActionItem> before = m_actionItems;
            const quint64 ticket = m_itemReads.send();
            try {
                const QList<ActionItem> items = co_await api->getActionItems(team);
                if (!running())
                    co_return true;
                publishActionItems(ticket, items);
            } catch (...) {
                if (!running())
                    co_return true;
                publishActionItems(ticket, before);
            }
        }
    }
    if (!m_finalTranscriptLoaded) {
        const bool shown = co_await loadTranscript(detail, selectedVersion());
        if (!running())
            co_return true;
        if (shown)
            markFinalTranscript();
    }

    const bool settled = !recordingProcessing();
    // A meeting the service finished (ready with its transcript file) or gave up has given all
    // it will: a summary or transcript that is still empty is its final one. The kept snapshot
    // goes, and with it the account lock; what is on screen stays.
    const bool finished = (detail.status == ReviewStatus::ready && detail.transcriptFile()) ||
                          detail.status == ReviewStatus::failed;
    if (settled && finished && m_snapshots) {
        m_snapshots->markFinalSummaryResolved(m_review.uriId);
        m_snapshots->markFinalTranscriptResolved(m_review.uriId);
    }
    if (!m_finalSummaryLoaded && detail.status == ReviewStatus::failed) {
        setFinalSummaryState(FinalSummaryState::Failed);
        co_return settled;
    }
    if (m_finalSummaryLoaded && m_finalTranscriptLoaded) {
        m_liveSource = LiveSource::None;
        co_return settled;
    }
    if (detail.status == ReviewStatus::failed)
        co_return settled;
    if (settled && finished) {
        m_liveSource = LiveSource::None;
        co_return true;
    }
    co_return settled &&m_liveSource == LiveSource::None;
}
