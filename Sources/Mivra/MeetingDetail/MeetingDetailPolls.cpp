// Keeping an open meeting current: the status watch of a scheduled meeting, the live view of a
// call the notetaker records, the topic hits, and the poll that waits for the final summary and
// transcript. Each step holds the polls weakly and applies an answer only while its run is
// current and the meeting shown is still the one it started with.

#include "MeetingDetail/MeetingDetailPolls.h"

#include "API/APIError.h"
#include "API/ActionItemsApi.h"
#include "API/LiveApi.h"
#include "API/MeetingsApi.h"
#include "API/TopicsApi.h"
#include "LiveFeeds/LiveSummaryModel.h"
#include "LiveFeeds/LiveTranscriptModel.h"

using namespace Qt::StringLiterals;
using LiveSource = MeetingDetailState::LiveSource;
using FinalSummaryState = MeetingDetailState::FinalSummaryState;

MeetingDetailPolls::MeetingDetailPolls(MeetingDetailState &state, MeetingDetailFetch &fetch,
                                       QObject *parent)
    : QObject(parent), m_state(state), m_fetch(fetch),
      m_liveTranscriptModel(new LiveTranscriptModel(this)),
      m_liveSummaryModel(new LiveSummaryModel(this))
{
    m_liveTranscriptShown.setSingleShot(true);
    m_liveTranscriptShown.setInterval(0);
    connect(&m_liveTranscriptShown, &QTimer::timeout, this,
            &MeetingDetailPolls::showLiveTranscript);
    // A refused session ends the final poll (the client has already reported it); any other
    // failure is tried again after the next pause.
    m_finalAssets.setFailureHandler([](const std::exception_ptr &failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const APIError &error) {
            return !error.isAuthFailure();
        } catch (...) {
            return true;
        }
    });
}

void MeetingDetailPolls::setRemoteLive(bool live)
{
    if (live == m_remoteLive)
        return;
    m_remoteLive = live;
    emit remoteLiveChanged();
}

void MeetingDetailPolls::stopLiveUpdates()
{
    m_statusWatch.stop();
    m_liveTranscriptModel->onStatusChange = nullptr;
    m_liveTranscriptModel->stop();
    m_liveSummaryModel->stop();
    m_topicHits.stop();
    ++m_liveRound;
    unfollowLiveModels();
    setRemoteLive(false);
}

void MeetingDetailPolls::stopAll()
{
    stopFinalAssets();
    stopLiveUpdates();
}

void MeetingDetailPolls::setFinalAssetPollingPaused(bool paused)
{
    m_finalPaused = paused;
    if (paused) {
        stopFinalAssets();
        return;
    }
    followFinalAssets();
}

void MeetingDetailPolls::followFinalAssets()
{
    const MeetingDetailState &s = m_state;
    if (s.recordingProcessing()) {
        startFinalAssets();
        return;
    }
    const bool bothShown = s.finalSummaryLoaded() && s.finalTranscriptLoaded();
    const bool settled = s.detail() && (s.detail()->status == ReviewStatus::failed ||
                                        s.detail()->status == ReviewStatus::inCall);
    if (s.liveSource() != LiveSource::None && !bothShown && !settled)
        startFinalAssets();
}

void MeetingDetailPolls::refreshRecordingAvailability()
{
    const MeetingDetailState &s = m_state;
    const std::optional<ReviewDetail> &detail = s.detail();
    if (detail && detail->status == ReviewStatus::deleted) {
        stopFinalAssets();
        return;
    }
    if (s.recordingProcessing()) {
        // A poll under way goes on.
        if (!isFinalAssetPolling())
            startFinalAssets();
        return;
    }
    const bool bothShown = s.finalSummaryLoaded() && s.finalTranscriptLoaded();
    if (bothShown || (detail && detail->status == ReviewStatus::failed) ||
        s.liveSource() == LiveSource::None)
        stopFinalAssets();
}

// ---- Status watch

void MeetingDetailPolls::startStatusWatch()
{
    const Epoch epoch = m_state.epoch();
    m_statusWatch.start(
        PollLoop::First::Pause, [this] { return Ms(m_timings.statusWatchMs); },
        [this, epoch](Run run) { return statusStep(run, epoch); });
}

QCoro::Task<bool> MeetingDetailPolls::statusStep(Run run, Epoch epoch)
{
    QPointer<MeetingDetailPolls> self(this);
    const QString team = m_state.teamId();
    QPointer<APIClient> api = m_state.api();
    if (team.isEmpty() || !api)
        co_return false;
    std::optional<ReviewDetail> fetched;
    try {
        fetched = co_await api->meetings().getReview(team, m_state.review().uriId);
    } catch (...) {
        // Failures and merged meetings: try again after the next pause.
    }
    if (!self || !run.current() || !m_state.current(epoch))
        co_return false;
    if (!fetched || (m_state.detail() && m_state.detail()->status == fetched->status))
        co_return true;
    // The status moved on: the page loads the meeting again (which ends this watch).
    emit statusMoved();
    co_return false;
}

// ---- Remote live view

void MeetingDetailPolls::startRemoteLive()
{
    const QString team = m_state.teamId();
    QPointer<APIClient> api = m_state.api();
    if (team.isEmpty() || !api)
        return;
    setRemoteLive(true);
    ++m_liveRound;
    const QString uriId = m_state.review().uriId;
    // A refused session stops the models' polls; the client has told the session already.
    m_liveTranscriptModel->onAuthFailure = nullptr;
    m_liveSummaryModel->onAuthFailure = nullptr;
    const Epoch epoch = m_state.epoch();
    const quint64 round = m_liveRound;
    // Joining, the waiting room and the call keep the view; any other status ends it, after the
    // answer that brought it was taken in. (The model is ours: the polls outlive its callback.)
    m_liveTranscriptModel->onStatusChange = [this, epoch, round](ReviewStatus status) {
        if (MeetingDetailState::isInCallPhase(status))
            return;
        QTimer::singleShot(0, this, [this, epoch, round] {
            if (m_state.current(epoch) && round == m_liveRound)
                finishRemoteLive();
        });
    };
    followLiveModels();
    m_liveTranscriptModel->start(api, team, uriId, m_timings.liveTranscriptMs / 1000.0);
    m_liveSummaryModel->setPollIntervalMs(m_timings.liveSummaryMs);
    m_liveSummaryModel->start(api, team, uriId);
    startTopicHits();
}

void MeetingDetailPolls::unfollowLiveModels()
{
    for (const QMetaObject::Connection &follower : std::as_const(m_liveFollowers))
        disconnect(follower);
    m_liveFollowers.clear();
    m_liveTranscriptShown.stop();
}

void MeetingDetailPolls::followLiveModels()
{
    unfollowLiveModels();
    // One answer may change the speakers, the lines and the provisional lines one after another:
    // the page regroups once, after the last of them.
    const auto showSoon = [this] { m_liveTranscriptShown.start(); };
    LiveTranscriptModel *transcript = m_liveTranscriptModel;
    m_liveFollowers = {
        connect(transcript, &LiveTranscriptModel::segmentsChanged, this, showSoon),
        connect(transcript, &LiveTranscriptModel::interimsChanged, this, showSoon),
        connect(transcript, &LiveTranscriptModel::speakersChanged, this, showSoon),
        connect(m_liveSummaryModel, &LiveSummaryModel::contentChanged, this,
                [this] { m_state.applyLiveSummary(m_liveSummaryModel->content()); }),
    };
}

void MeetingDetailPolls::showLiveTranscript()
{
    m_state.applyLiveTranscript(m_liveTranscriptModel->segments() +
                                    m_liveTranscriptModel->interims(),
                                m_liveTranscriptModel->speakers());
}

QCoro::Task<void> MeetingDetailPolls::finishRemoteLive()
{
    QPointer<MeetingDetailPolls> self(this);
    const QString team = m_state.teamId();
    QPointer<APIClient> api = m_state.api();
    if (!m_remoteLive || team.isEmpty())
        co_return;
    const Epoch epoch = m_state.epoch();
    const QString uriId = m_state.review().uriId;
    setRemoteLive(false);
    m_liveTranscriptModel->onStatusChange = nullptr;
    const quint64 round = m_liveRound;
    auto current = [&] { return self && m_state.current(epoch) && round == m_liveRound; };
    // The models stop, fetch once more and publish their last state, which still reaches the
    // page.
    co_await m_liveTranscriptModel->finish(api, team, uriId);
    if (!current())
        co_return;
    co_await m_liveSummaryModel->finish(api, team, uriId);
    if (!current())
        co_return;
    m_liveSummaryModel->stop();
    if (!m_state.finalSummaryLoaded())
        m_state.setFinalSummaryState(FinalSummaryState::Processing);
    startFinalAssets();
}

// ---- Topic hits

void MeetingDetailPolls::startTopicHits()
{
    const Epoch epoch = m_state.epoch();
    const QString team = m_state.teamId();
    const QString uriId = m_state.review().uriId;
    m_topicHits.start(
        PollLoop::First::Step, [this] { return Ms(m_timings.topicHitsMs); },
        [this, epoch, team, uriId](Run run) { return topicHitStep(run, epoch, team, uriId); });
}

QCoro::Task<bool> MeetingDetailPolls::topicHitStep(Run run, Epoch epoch, QString team,
                                                   QString uriId)
{
    QPointer<MeetingDetailPolls> self(this);
    QPointer<APIClient> api = m_state.api();
    if (!api)
        co_return false;
    // A failure keeps the last good hits.
    const TopicHits hits = co_await api->topics().topicHits(team, uriId);
    if (!self || !run.current() || !m_state.current(epoch))
        co_return false;
    m_state.lists().setTopicHits(hits);
    co_return true;
}

QCoro::Task<bool> MeetingDetailPolls::refreshTopicHits()
{
    QPointer<MeetingDetailPolls> self(this);
    const Epoch epoch = m_state.epoch();
    const QString team = m_state.teamId();
    const QString uriId = m_state.review().uriId;
    QPointer<APIClient> api = m_state.api();
    if (!api || team.isEmpty() || uriId.isEmpty())
        co_return false;
    try {
        const TopicHits hits = co_await api->topics().topicHits(team, uriId);
        if (!self || !m_state.current(epoch))
            co_return false;
        m_state.lists().setTopicHits(hits);
        co_return true;
    } catch (...) {
        // The poll brings them later; what is shown stays.
        co_return false;
    }
}

// ---- Final summary and transcript

void MeetingDetailPolls::startFinalAssets()
{
    stopFinalAssets();
    if (m_finalPaused)
        return;
    const Epoch epoch = m_state.epoch();
    m_finalAssets.start(
        PollLoop::First::Pause,
        [this] {
            return Ms(m_state.recordingProcessing() ? m_timings.finalAssetProcessingMs
                                                    : m_timings.finalAssetMs);
        },
        [this, epoch](Run run) { return finalAssetStep(run, epoch); });
}

QCoro::Task<bool> MeetingDetailPolls::finalAssetStep(Run run, Epoch epoch)
{
    const bool done = co_await pollFinalAssets(run, epoch);
    co_return !done;
}

QCoro::Task<bool> MeetingDetailPolls::pollFinalAssets(Run run, Epoch epoch)
{
    QPointer<MeetingDetailPolls> self(this);
    MeetingDetailState &s = m_state;
    const QString team = s.teamId();
    QPointer<APIClient> api = s.api();
    if (team.isEmpty() || !api)
        co_return true;
    auto running = [&] { return self && run.current() && s.current(epoch); };
    // A failure here goes to the loop's failure handler.
    const ReviewDetail detail = co_await api->meetings().getReview(team, s.review().uriId);
    if (!running())
        co_return true;
    s.setDetail(detail);
    if (detail.status == ReviewStatus::deleted) {
        s.clearLiveFallback();
        stopAll();
        co_return true;
    }
    s.updateVersions(detail);

    // Whether each final half was read in this pass (or shown before): a failed read says
    // nothing about what the service has.
    bool summaryRead = s.finalSummaryLoaded();
    if (!s.finalSummaryLoaded()) {
        const MeetingDetailFetch::SummaryRead read =
            co_await m_fetch.readSummary(detail, s.selectedVersion());
        if (!running())
            co_return true;
        summaryRead = read.answered;
        if (MeetingDetailState::hasContent(read.summary)) {
            s.applyFinalSummary(*read.summary);
            MeetingDetailLists &lists = s.lists();
            const quint64 ticket = lists.sendItemRead();
            try {
                const QList<ActionItem> items = co_await api->actionItems().getActionItems(team);
                if (!running())
                    co_return true;
                lists.publishActionItems(ticket, items, s.review().id);
            } catch (...) {
                // A failed read keeps the items shown (an earlier read still on its way may
                // show its own); the transcript below is still looked for.
                if (!running())
                    co_return true;
            }
        }
    }
    bool transcriptRead = s.finalTranscriptLoaded();
    if (!s.finalTranscriptLoaded()) {
        const MeetingDetailFetch::TranscriptRead read =
            co_await m_fetch.loadTranscript(detail, s.selectedVersion());
        if (!running())
            co_return true;
        transcriptRead = read != MeetingDetailFetch::TranscriptRead::Failed;
        if (read == MeetingDetailFetch::TranscriptRead::Shown)
            s.markFinalTranscript();
    }

    const bool settled = !s.recordingProcessing();
    // A meeting the service finished (ready with its transcript file) or gave up has given all
    // it will once both halves were read: a summary or transcript that is still empty is its
    // final one. The kept snapshot goes, and with it the account lock; what is on screen stays.
    // A read that failed is tried again at the next pass.
    const bool finished = summaryRead && transcriptRead &&
                          ((detail.status == ReviewStatus::ready && detail.transcriptFile()) ||
                           detail.status == ReviewStatus::failed);
    if (settled && finished && s.snapshots()) {
        s.snapshots()->markFinalSummaryResolved(s.review().uriId);
        s.snapshots()->markFinalTranscriptResolved(s.review().uriId);
    }
    if (!s.finalSummaryLoaded() && detail.status == ReviewStatus::failed) {
        s.setFinalSummaryState(FinalSummaryState::Failed);
        co_return settled;
    }
    if (s.finalSummaryLoaded() && s.finalTranscriptLoaded()) {
        s.setLiveSource(LiveSource::None);
        co_return settled;
    }
    if (detail.status == ReviewStatus::failed)
        co_return settled;
    if (settled && finished) {
        s.setLiveSource(LiveSource::None);
        co_return true;
    }
    co_return settled &&s.liveSource() == LiveSource::None;
}
