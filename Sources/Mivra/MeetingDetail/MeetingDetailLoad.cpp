// Loading the meeting: the fetch, the seven requests that fill the page, the final summary and
// transcript of the shown version, the live stand-ins of an unfinished meeting, the polls it
// needs, and the version and primary recording shown.

#include "MeetingDetail/MeetingDetailLoad.h"

#include "API/APIError.h"
#include "API/AccountApi.h"
#include "API/ActionItemsApi.h"
#include "API/AssistantApi.h"
#include "API/LiveApi.h"
#include "API/MeetingsApi.h"
#include "API/TopicsApi.h"
#include "API/TranscriptApi.h"
#include "MivraMeetingSettings/MeetingMerge.h"

#include <utility>

using namespace Qt::StringLiterals;
using LiveSource = MeetingDetailState::LiveSource;
using FinalSummaryState = MeetingDetailState::FinalSummaryState;
using TranscriptState = MeetingDetailState::TranscriptState;

namespace {

// Runs a request whose failure the page shows as "nothing new".
template <typename T> QCoro::Task<std::optional<T>> attempt(QCoro::Task<T> task)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        co_return std::nullopt;
    }
}

bool isProcessing(ReviewStatus status)
{
    return status == ReviewStatus::recorded || status == ReviewStatus::transcribing ||
           status == ReviewStatus::transcribed || status == ReviewStatus::analyzing;
}

bool isCancelled(const std::exception_ptr &failure)
{
    return describeFailure(failure).isCancelled;
}

} // namespace

MeetingDetailLoad::MeetingDetailLoad(MeetingDetailState &state, MeetingDetailFetch &fetch,
                                     MeetingDetailPolls &polls, Page &page, QObject *parent)
    : QObject(parent), m_state(state), m_fetch(fetch), m_polls(polls), m_page(page)
{
}

void MeetingDetailLoad::reset()
{
    m_fetchedDetail.reset();
    setSelectingRecordingId(std::nullopt);
}

void MeetingDetailLoad::setSelectingRecordingId(std::optional<QString> id)
{
    if (id == m_selectingRecordingId)
        return;
    m_selectingRecordingId = std::move(id);
    emit selectingRecordingChanged();
}

QCoro::Task<void> MeetingDetailLoad::reloadMeetingSettings()
{
    m_state.setEditedTitle(std::nullopt);
    m_state.setEditedStyle(std::nullopt);
    co_await load();
}

QCoro::Task<void> MeetingDetailLoad::load()
{
    QPointer<MeetingDetailLoad> self(this);
    MeetingDetailState &s = m_state;
    const QString team = s.teamId();
    QPointer<APIClient> api = s.api();
    if (team.isEmpty() || !api || s.review().uriId.isEmpty())
        co_return;
    m_polls.stopAll();
    const Epoch epoch = s.epoch();
    const Review review = s.review();
    // What a reload keeps on screen (the summary and transcript shown) stays until this load
    // reads what replaces it: a read that failed keeps it, an answer without it clears it.
    const bool kept = seedFromSnapshot();
    s.setLoading(s.liveSource() != LiveSource::LocalRecording);
    const PageModel::Token token = m_page.beginPageLoad();
    auto valid = [&] { return self && api && m_page.pageLoadApplies(token) && s.current(epoch); };

    std::optional<ReviewDetail> fetched;
    std::exception_ptr failure;
    std::optional<QString> redirect;
    // The opening may have fetched the meeting already; that answer is used once.
    std::optional<ReviewDetail> given = std::exchange(m_fetchedDetail, std::nullopt);
    if (given && given->uriId == review.uriId) {
        fetched = std::move(given);
    } else {
        try {
            fetched = co_await api->meetings().getReview(team, review.uriId);
        } catch (const MergedReviewRedirectError &merged) {
            redirect = merged.canonicalReviewUriId;
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!valid()) {
        // Superseded, another meeting or workspace, or stopped: the answer is not ours to show.
        co_return;
    }

    if (failure) {
        if (redirect) {
            std::optional<QString> canonical;
            try {
                canonical = MeetingMerge::canonicalRedirectURI(review.uriId, *redirect);
            } catch (const MeetingMergeRedirectError &) {
            }
            if (canonical) {
                m_page.cancelPageLoad();
                emit redirected(*canonical);
                co_return;
            }
            // Merged into itself or into nothing: there is nothing to follow. The page says so,
            // even over a local snapshot, and keeps what it shows.
            m_page.failPageLoad(token, failure);
            s.setLoading(false);
            m_polls.followFinalAssets();
            co_return;
        }
        if (isCancelled(failure)) {
            m_page.failPageLoad(token, failure);
            co_return;
        }
        // With the local snapshot on screen the page keeps it without a complaint.
        if (s.liveSource() == LiveSource::LocalRecording)
            m_page.finishPageLoad(token);
        else
            m_page.failPageLoad(token, failure);
        if (!s.usingLiveTranscript() && s.transcript().isEmpty())
            s.setTranscriptState(TranscriptState::Unavailable,
                                 u"Could not load meeting details."_s);
        s.setLoading(false);
        m_polls.followFinalAssets();
        co_return;
    }

    const ReviewDetail detail = *fetched;
    if (detail.status == ReviewStatus::deleted) {
        if (kept) {
            s.setSummary(std::nullopt);
            s.setTranscript({}, true);
            s.setTranscriptState(TranscriptState::Loading);
        }
        s.clearLiveFallback();
        m_polls.stopAll();
        s.setDetail(detail);
        s.setLoading(false);
        m_page.finishPageLoad(token);
        co_return;
    }
    s.setDetail(detail);

    if (s.liveSource() != LiveSource::LocalRecording) {
        if (isProcessing(detail.status) && !detail.transcriptFile()) {
            s.setLiveSource(LiveSource::RemoteBot);
            co_await loadPersistedLiveFallback(team, epoch);
            if (!valid())
                co_return;
        } else if (MeetingDetailState::isInCallPhase(detail.status) &&
                   detail.hasActiveBotCapture()) {
            s.setLiveSource(LiveSource::RemoteBot);
            m_polls.startRemoteLive();
        } else if (detail.status == ReviewStatus::scheduled) {
            m_polls.startStatusWatch();
        }
    }

    s.updateVersions(detail);
    const std::optional<MeetingVersion> version = s.selectedVersion();

    // Issued together; applied one after another in a fixed order.
    auto summaryTask = m_fetch.readSummary(detail, version);
    MeetingDetailLists &lists = s.lists();
    const quint64 itemsTicket = lists.sendItemRead();
    auto itemsTask = attempt(api->actionItems().getActionItems(team));
    auto statsTask = attempt(api->transcript().speakerStatsWithFeatures(team, review.uriId));
    auto teamTask = attempt(api->account().getTeamDetail(team));
    auto suggestionsTask = attempt(api->transcript().speakerSuggestions(team, review.uriId));
    auto findingsTask = attempt(api->assistant().getAssistantFindings(team, review.uriId));
    auto hitsTask = attempt(api->topics().topicHits(team, review.uriId));

    const MeetingDetailFetch::SummaryRead summary = co_await std::move(summaryTask);
    if (!valid())
        co_return;
    if (MeetingDetailState::hasContent(summary.summary))
        s.applyFinalSummary(*summary.summary);
    else if (kept && summary.answered && !s.usingLiveSummary())
        s.setSummary(std::nullopt); // after a reprocess, say: the old summary is gone
    s.setSummaryRefreshing(false);

    const auto items = co_await std::move(itemsTask);
    if (!valid())
        co_return;
    if (items)
        lists.publishActionItems(itemsTicket, *items, review.id);

    const auto stats = co_await std::move(statsTask);
    if (!valid())
        co_return;
    // A failed refresh keeps the statistics shown.
    const bool keepShown = !stats && !lists.speakers().isEmpty();
    std::optional<bool> analytics;
    if (stats)
        analytics = stats->speakerAnalyticsAvailable;
    QList<SpeakerStat> speakers;
    if (keepShown) {
        speakers = lists.speakers();
        analytics = lists.speakerAnalyticsAvailable();
    } else if (stats && !stats->speakers.isEmpty()) {
        speakers = stats->speakers;
    } else {
        for (const ReviewSpeakerIdentity &identity : review.speakerIdentities()) {
            SpeakerStat stat;
            stat.code = identity.code.value_or(identity.contactId.value_or(identity.userId.value_or(
                identity.email.value_or(identity.name.value_or(u"speaker"_s)))));
            stat.name = identity.name;
            stat.color = identity.color;
            stat.pictureUrl = identity.pictureUrl;
            stat.contactId = identity.contactId;
            stat.userId = identity.userId;
            stat.email = identity.email;
            speakers.append(stat);
        }
    }
    lists.setSpeakers(std::move(speakers), analytics);

    const auto workspace = co_await std::move(teamTask);
    if (!valid())
        co_return;
    if (workspace)
        lists.setTeamMembers(workspace->users);

    const auto suggestions = co_await std::move(suggestionsTask);
    if (!valid())
        co_return;
    if (suggestions)
        lists.setSpeakerSuggestions(*suggestions);

    const auto findings = co_await std::move(findingsTask);
    if (!valid())
        co_return;
    if (findings) {
        QList<AssistantFinding> open;
        for (const AssistantFinding &finding : *findings)
            if (finding.status == u"open"_s)
                open.append(finding);
        lists.setAssistantFindings(open);
    }

    const auto hits = co_await std::move(hitsTask);
    if (!valid())
        co_return;
    if (hits)
        lists.setTopicHits(*hits);
    m_polls.startTopicHits();

    const MeetingDetailFetch::TranscriptRead transcript =
        co_await m_fetch.loadTranscript(detail, version);
    if (!valid())
        co_return;
    const std::exception_ptr transcriptFailure = m_fetch.takeTranscriptFailure();
    if (transcript == MeetingDetailFetch::TranscriptRead::Shown)
        s.markFinalTranscript();
    else if (kept && transcript == MeetingDetailFetch::TranscriptRead::Missing &&
             !s.usingLiveTranscript())
        s.setTranscript({}, true);

    if (detail.status == ReviewStatus::failed && !s.finalSummaryLoaded())
        s.setFinalSummaryState(FinalSummaryState::Failed);
    s.setLoading(false);
    // A transcript kept on screen because it could not be read again: the page says why.
    if (transcriptFailure)
        m_page.failPageLoad(token, transcriptFailure);
    else
        m_page.finishPageLoad(token);
    m_polls.followFinalAssets();
}

// ---- Live stand-ins

bool MeetingDetailLoad::seedFromSnapshot()
{
    MeetingDetailState &s = m_state;
    const QString uriId = s.review().uriId;
    // A reload of the meeting on screen keeps what it shows until its answers are read.
    const bool refreshing = s.detail() && s.detail()->uriId == uriId;
    std::optional<LiveMeetingSnapshot> snapshot;
    if (s.snapshots()) {
        const QVariant stored = s.snapshots()->snapshot(uriId);
        if (stored.metaType() == QMetaType::fromType<LiveMeetingSnapshot>())
            snapshot = stored.value<LiveMeetingSnapshot>();
    }
    s.setSnapshot(snapshot);
    s.setLiveState(LiveSource::None, false, false);
    s.setLiveFallback(false, false);
    s.setFinalSummaryState(snapshot ? FinalSummaryState::Processing : FinalSummaryState::Idle);
    if (!snapshot) {
        if (!refreshing) {
            s.setSummary(std::nullopt);
            s.setTranscript({}, false);
            s.setTranscriptState(TranscriptState::Loading);
        }
        return refreshing;
    }
    s.setLiveSource(LiveSource::LocalRecording);
    // A half whose final form was shown once is fetched again, never shown from the snapshot.
    if (!s.snapshots()->isSummaryResolved(uriId) &&
        MeetingDetailState::hasContent(snapshot->summary)) {
        s.setSummary(snapshot->summary);
        s.setLiveFallback(true, false);
    }
    if (s.snapshots()->isTranscriptResolved(uriId)) {
        s.setTranscriptState(TranscriptState::Loading);
        return false;
    }
    TranscriptGroups groups = TranscriptFormatter::groups(*snapshot);
    if (groups.isEmpty()) {
        s.setTranscriptState(TranscriptState::Loading);
        return false;
    }
    s.setTranscript(std::move(groups), true);
    s.setTranscriptState(TranscriptState::Ready);
    s.setLiveFallback(s.usingLiveSummary(), true);
    return false;
}

QCoro::Task<void> MeetingDetailLoad::loadPersistedLiveFallback(QString team, Epoch epoch)
{
    QPointer<MeetingDetailLoad> self(this);
    MeetingDetailState &s = m_state;
    QPointer<APIClient> api = s.api();
    const QString uriId = s.review().uriId;
    try {
        const LiveTranscriptData data = co_await api->live().liveTranscript(team, uriId, u"0"_s);
        if (!self || !s.current(epoch))
            co_return;
        // The stored lines as they are: trimmed, their times in seconds (none without them).
        QList<TranscriptSegment> segments;
        const auto take = [&segments](const QList<LiveTranscriptSegmentData> &lines) {
            for (const LiveTranscriptSegmentData &line : lines) {
                TranscriptSegment segment{line.id, line.text.trimmed(), std::nullopt, std::nullopt,
                                          false,   line.speaker};
                if (line.startMs)
                    segment.startSeconds = double(*line.startMs) / 1000;
                if (line.endMs)
                    segment.endSeconds = double(*line.endMs) / 1000;
                segments.append(std::move(segment));
            }
        };
        take(data.segments);
        if (data.interimSegments)
            take(*data.interimSegments);
        s.applyLiveTranscript(segments, data.speakers.value_or(SpeakerMetaMap{}));
    } catch (...) {
        // The transcript stays as seeded; the live notes are still tried.
    }
    if (!self || !api || !s.current(epoch) || s.finalSummaryLoaded())
        co_return;
    s.setFinalSummaryState(FinalSummaryState::Processing);
    try {
        const LiveSummaryData live = co_await api->live().liveSummary(team, uriId);
        if (!self || !s.current(epoch))
            co_return;
        s.applyLiveSummary(live.summary);
    } catch (...) {
        // The summary stays as it was.
    }
}

// ---- Versions and the primary recording

QCoro::Task<void> MeetingDetailLoad::selectVersion(QString id)
{
    QPointer<MeetingDetailLoad> self(this);
    MeetingDetailState &s = m_state;
    s.setSelectedVersionId(id);
    s.setEditingTranscript(false);
    if (!s.detail())
        co_return;
    const Epoch epoch = s.epoch();
    const quint64 generation = ++m_versionGen;
    auto valid = [&] { return self && s.current(epoch) && generation == m_versionGen; };
    const ReviewDetail detail = *s.detail();
    const TranscriptState shownState = s.transcriptState();
    const QString shownMessage = s.transcriptMessage();
    s.setTranscriptState(TranscriptState::Loading);
    try {
        const auto summary = co_await m_fetch.fetchSummary(detail, s.selectedVersion());
        if (!valid())
            co_return;
        s.setSummary(summary);
    } catch (...) {
        if (!valid())
            co_return;
        // The summary on show is another run's: it does not stand in for this one's. A request
        // given up leaves it, as the transcript does.
        const std::exception_ptr failure = std::current_exception();
        if (!isCancelled(failure))
            s.setSummary(std::nullopt);
        s.reportFailure(failure);
    }
    co_await m_fetch.loadTranscript(detail, s.selectedVersion());
    // A download that was cancelled says nothing: what was shown before comes back.
    if (valid() && s.transcriptState() == TranscriptState::Loading)
        s.setTranscriptState(shownState, shownMessage);
}

QCoro::Task<void> MeetingDetailLoad::pinSelectedVersion()
{
    QPointer<MeetingDetailLoad> self(this);
    MeetingDetailState &s = m_state;
    const QString team = s.teamId();
    QPointer<APIClient> api = s.api();
    const std::optional<MeetingVersion> version = s.selectedVersion();
    if (team.isEmpty() || !api || !version)
        co_return;
    const Epoch epoch = s.epoch();
    try {
        co_await api->meetings().pinVersion(team, s.review().uriId, version->transcriptFile.id);
    } catch (...) {
        if (self && s.current(epoch))
            s.reportFailure(std::current_exception());
        co_return;
    }
    if (self && s.current(epoch))
        co_await load();
}

QCoro::Task<void> MeetingDetailLoad::selectRecording(QString recordingId)
{
    QPointer<MeetingDetailLoad> self(this);
    MeetingDetailState &s = m_state;
    const QString team = s.teamId();
    QPointer<APIClient> api = s.api();
    if (team.isEmpty() || !api)
        co_return;
    if (s.detail() && !s.detail()->canEdit)
        co_return;
    const Epoch epoch = s.epoch();
    auto live = [&] { return self && s.current(epoch); };
    setSelectingRecordingId(recordingId);
    try {
        const MeetingsApi::SelectPrimaryRecordingResult result =
            co_await api->meetings().selectPrimaryRecording(team, s.review().uriId, recordingId);
        if (!live())
            co_return;
        s.setSelectedVersionId(std::nullopt);
        co_await load();
        if (!live())
            co_return;
        if (result.queued) {
            s.setFinalLoaded(false, false);
            s.setFinalSummaryState(FinalSummaryState::Processing);
            s.setTranscriptState(TranscriptState::Loading);
            m_polls.startFinalAssets();
            // The service works the meeting over again from the chosen recording: once its
            // status moves on, the page loads what it made.
            if (s.detail() && s.detail()->status != ReviewStatus::ready &&
                s.detail()->status != ReviewStatus::failed)
                m_polls.startStatusWatch();
        }
    } catch (...) {
        if (live())
            s.reportFailure(std::current_exception());
    }
    if (live())
        setSelectingRecordingId(std::nullopt);
}
