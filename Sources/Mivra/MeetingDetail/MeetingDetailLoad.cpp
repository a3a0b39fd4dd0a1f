// Loading the meeting: the fetch, the seven requests that fill the page, the final summary and
// transcript of the shown version, the live stand-ins of an unfinished meeting, and the versions.

#include "MeetingDetail/MeetingDetailLoad.h"

#include "MeetingDetail/MeetingDetailPolls.h"

#include "API/APIError.h"

#include <utility>

using namespace Qt::StringLiterals;
using LiveSource = MeetingDetailModel::LiveSource;
using FinalSummaryState = MeetingDetailModel::FinalSummaryState;
using TranscriptState = MeetingDetailModel::TranscriptState;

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

MeetingDetailLoad::MeetingDetailLoad(MeetingDetailModel &model) : QObject(&model), m(model) {}

QCoro::Task<void> MeetingDetailLoad::reloadMeetingSettings()
{
    m.setEditedTitle(std::nullopt);
    m.setEditedStyle(std::nullopt);
    co_await load();
}

QCoro::Task<void> MeetingDetailLoad::load()
{
    QPointer<MeetingDetailModel> self(&m);
    const QString team = m.teamId();
    QPointer<APIClient> api = m.m_api;
    if (team.isEmpty() || !api || m.m_review.uriId.isEmpty())
        co_return;
    m.m_polls->stopFinalAssets();
    m.stopLiveUpdates();
    const Epoch epoch = m.m_epoch;
    const Review review = m.m_review;
    seedFromSnapshot();
    m.setLoading(m.m_liveSource != LiveSource::LocalRecording);
    const PageModel::Token token = m.beginLoad();
    auto valid = [&] { return self && api && m.applies(token) && m.current(epoch); };

    std::optional<ReviewDetail> fetched;
    std::exception_ptr failure;
    std::optional<QString> redirect;
    // The opening may have fetched the meeting already; that answer is used once.
    std::optional<ReviewDetail> given = std::exchange(m.m_fetchedDetail, std::nullopt);
    if (given && given->uriId == review.uriId) {
        fetched = std::move(given);
    } else {
        try {
            fetched = co_await api->getReview(team, review.uriId);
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
        if (redirect && !redirect->isEmpty() && *redirect != review.uriId) {
            m.cancel();
            emit m.redirected(*redirect);
            co_return;
        }
        if (isCancelled(failure)) {
            m.failLoad(token, failure);
            co_return;
        }
        // With the local snapshot on screen the page keeps it without a complaint.
        if (m.m_liveSource == LiveSource::LocalRecording)
            m.finishLoad(token, false);
        else
            m.failLoad(token, failure);
        if (!m.m_usingLiveTranscript && m.m_transcript.isEmpty())
            m.setTranscriptState(TranscriptState::Unavailable,
                                 u"Could not load meeting details."_s);
        m.setLoading(false);
        applyFinalAssetRule();
        co_return;
    }

    const ReviewDetail detail = *fetched;
    if (detail.status == ReviewStatus::deleted) {
        clearLiveFallback();
        m.setDetail(detail);
        m.setLoading(false);
        m.finishLoad(token, false);
        co_return;
    }
    m.setDetail(detail);

    if (m.m_liveSource != LiveSource::LocalRecording) {
        if (isProcessing(detail.status) && !detail.transcriptFile()) {
            m.m_liveSource = LiveSource::RemoteBot;
            co_await loadPersistedLiveFallback(team, epoch);
            if (!valid())
                co_return;
        } else if (MeetingDetailModel::isInCallPhase(detail.status) &&
                   detail.hasActiveBotCapture()) {
            m.m_liveSource = LiveSource::RemoteBot;
            m.m_polls->startRemoteLive();
        } else if (detail.status == ReviewStatus::scheduled) {
            m.m_polls->startStatusWatch();
        }
    }

    updateVersions(detail);
    const std::optional<MeetingVersion> version = m.selectedVersion();

    // Issued together; applied one after another in a fixed order.
    auto summaryTask = loadSummary(detail, version);
    MeetingDetailLists &lists = *m.m_lists;
    const quint64 itemsTicket = lists.sendItemRead();
    auto itemsTask = attempt(api->getActionItems(team));
    auto statsTask = attempt(api->speakerStatsWithFeatures(team, review.uriId));
    auto teamTask = attempt(api->getTeamDetail(team));
    auto suggestionsTask = attempt(api->speakerSuggestions(team, review.uriId));
    auto findingsTask = attempt(api->getAssistantFindings(team, review.uriId));
    auto hitsTask = attempt(api->topicHits(team, review.uriId));

    const std::optional<LiveSummaryContent> summary = co_await std::move(summaryTask);
    if (!valid())
        co_return;
    if (MeetingDetailModel::hasContent(summary))
        applyFinalSummary(*summary);
    m.setSummaryRefreshing(false);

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
    m.m_polls->startTopicHits();

    const bool transcriptShown = co_await loadTranscript(detail, version);
    if (!valid())
        co_return;
    if (transcriptShown)
        markFinalTranscript();

    if (detail.status == ReviewStatus::failed && !m.m_finalSummaryLoaded)
        m.setFinalSummaryState(FinalSummaryState::Failed);
    m.setLoading(false);
    m.finishLoad(token, false);
    applyFinalAssetRule();
}

void MeetingDetailLoad::applyFinalAssetRule()
{
    if (m.recordingProcessing()) {
        m.m_polls->startFinalAssets();
        return;
    }
    const bool bothShown = m.m_finalSummaryLoaded && m.m_finalTranscriptLoaded;
    const bool settled = m.m_detail && (m.m_detail->status == ReviewStatus::failed ||
                                        m.m_detail->status == ReviewStatus::inCall);
    if (m.m_liveSource != LiveSource::None && !bothShown && !settled)
        m.m_polls->startFinalAssets();
}

// ---- Final summary and transcript

void MeetingDetailLoad::applyFinalSummary(const LiveSummaryContent &summary)
{
    m.setSummary(summary);
    m.m_finalSummaryLoaded = true;
    m.setFinalSummaryState(FinalSummaryState::Idle);
    m.setLiveFallback(false, m.m_usingLiveTranscript);
    if (m.m_snapshots)
        m.m_snapshots->markFinalSummaryResolved(m.m_review.uriId);
}

void MeetingDetailLoad::markFinalTranscript()
{
    m.m_finalTranscriptLoaded = true;
    if (m.m_snapshots)
        m.m_snapshots->markFinalTranscriptResolved(m.m_review.uriId);
}

QCoro::Task<std::optional<LiveSummaryContent>>
MeetingDetailLoad::fetchSummary(ReviewDetail detail, std::optional<MeetingVersion> version)
{
    const QString team = m.teamId();
    QPointer<APIClient> api = m.m_api;
    if (team.isEmpty() || !api || detail.status != ReviewStatus::ready)
        co_return std::nullopt;
    const std::optional<MeetingVersion> pinned = m.pinnedVersion();
    if (m.m_liveSource == LiveSource::None && version && pinned && version->id != pinned->id &&
        version->summaryFile && version->summaryFile->uploadId) {
        const QString token = co_await api->downloadToken(detail.uriId);
        if (!api)
            co_return std::nullopt;
        co_return co_await api->summaryFile(*version->summaryFile->uploadId,
                                            version->summaryFile->id, token);
    }
    co_return co_await api->getSummary(team, detail.uriId);
}

QCoro::Task<std::optional<LiveSummaryContent>>
MeetingDetailLoad::loadSummary(ReviewDetail detail, std::optional<MeetingVersion> version)
{
    try {
        co_return co_await fetchSummary(std::move(detail), std::move(version));
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> MeetingDetailLoad::loadTranscript(ReviewDetail detail,
                                                    std::optional<MeetingVersion> version)
{
    QPointer<MeetingDetailModel> self(&m);
    QPointer<APIClient> api = m.m_api;
    const Epoch epoch = m.m_epoch;
    // A newer transcript load (another version chosen meanwhile) wins over this one.
    const quint64 generation = ++m_transcriptGen;
    auto stale = [&] { return !self || !m.current(epoch) || generation != m_transcriptGen; };
    std::optional<ReviewDetailFile> file;
    if (version)
        file = version->transcriptFile;
    else if (m.m_liveSource == LiveSource::None)
        file = detail.transcriptFile();

    if (!file || !file->uploadId || !api) {
        if (!m.m_usingLiveTranscript)
            m.setTranscriptState(TranscriptState::Unavailable,
                                 TranscriptDocument::noTranscriptText(detail.status));
        co_return false;
    }

    TranscriptFilePayload payload;
    try {
        const QString token = co_await api->downloadToken(detail.uriId);
        if (stale() || !api)
            co_return false;
        // A named list: a temporary made in the co_await's own expression is not safe here.
        QList<ReviewTranscriptBlock> layout;
        if (file->metadata && file->metadata->blocks)
            layout = *file->metadata->blocks;
        payload = co_await api->transcriptFile(*file->uploadId, file->id, token, std::move(layout));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (stale() || isCancelled(failure))
            co_return false;
        if (!m.m_usingLiveTranscript)
            m.setTranscriptState(TranscriptState::Unavailable,
                                 TranscriptDocument::loadFailureText(failure));
        co_return false;
    }
    if (stale())
        co_return false;
    // The blocks are grouped on a pool thread; they reach the document only while this load is
    // still the current one.
    std::optional<ReviewFileMetadata> overlay = file->metadata;
    TranscriptDocument::Grouped grouped =
        co_await TranscriptDocument::group(std::move(payload), std::move(overlay));
    if (stale())
        co_return false;

    // The document takes the blocks (or groups again with any edit still waiting to be saved
    // laid over the file); what it shows is the final transcript.
    m.m_transcriptFromDocument = false;
    m.m_document->setGrouped(std::move(grouped), file->id);
    if (m.m_document->groups().isEmpty()) {
        if (!m.m_usingLiveTranscript) {
            m.setTranscript({});
            m.setTranscriptState(TranscriptState::Unavailable, u"The transcript is empty."_s);
        }
        co_return false;
    }
    ++m.m_transcriptVersion;
    m.setTranscript(m.m_document->groups(), true);
    m.setTranscriptState(TranscriptState::Ready);
    m.setLiveFallback(m.m_usingLiveSummary, false);
    m.setEditingTranscript(false);
    co_return true;
}

// ---- Live stand-ins

void MeetingDetailLoad::seedFromSnapshot()
{
    // A reload of the meeting on screen keeps what it shows until the new answers replace it.
    const bool refreshing = m.m_detail && m.m_detail->uriId == m.m_review.uriId;
    m.m_snapshot.reset();
    m.m_liveSource = LiveSource::None;
    if (m.m_snapshots) {
        const QVariant stored = m.m_snapshots->snapshot(m.m_review.uriId);
        if (stored.metaType() == QMetaType::fromType<LiveMeetingSnapshot>())
            m.m_snapshot = stored.value<LiveMeetingSnapshot>();
    }
    m.m_finalSummaryLoaded = false;
    m.m_finalTranscriptLoaded = false;
    m.setLiveFallback(false, false);
    m.setFinalSummaryState(m.m_snapshot ? FinalSummaryState::Processing : FinalSummaryState::Idle);
    if (!m.m_snapshot) {
        if (!refreshing) {
            m.setSummary(std::nullopt);
            m.setTranscript({});
            m.setTranscriptState(TranscriptState::Loading);
        }
        return;
    }
    m.m_liveSource = LiveSource::LocalRecording;
    // A half whose final form was shown once is fetched again, never shown from the snapshot.
    if (!m.m_snapshots->isSummaryResolved(m.m_review.uriId) &&
        MeetingDetailModel::hasContent(m.m_snapshot->summary)) {
        m.setSummary(m.m_snapshot->summary);
        m.setLiveFallback(true, false);
    }
    if (m.m_snapshots->isTranscriptResolved(m.m_review.uriId)) {
        m.setTranscriptState(TranscriptState::Loading);
        return;
    }
    TranscriptGroups groups = TranscriptFormatter::groups(*m.m_snapshot);
    if (groups.isEmpty()) {
        m.setTranscriptState(TranscriptState::Loading);
        return;
    }
    ++m.m_transcriptVersion;
    m.setTranscript(std::move(groups));
    m.setTranscriptState(TranscriptState::Ready);
    m.setLiveFallback(m.m_usingLiveSummary, true);
}

QCoro::Task<void> MeetingDetailLoad::loadPersistedLiveFallback(QString team, Epoch epoch)
{
    QPointer<MeetingDetailModel> self(&m);
    QPointer<APIClient> api = m.m_api;
    const QString uriId = m.m_review.uriId;
    try {
        const LiveTranscriptData data = co_await api->liveTranscript(team, uriId, u"0"_s);
        if (!self || !m.current(epoch))
            co_return;
        QList<LiveTranscriptSegmentData> segments = data.segments;
        if (data.interimSegments)
            segments += *data.interimSegments;
        applyLiveTranscript(segments, data.speakers.value_or(SpeakerMetaMap{}));
    } catch (...) {
        // The transcript stays as seeded; the live notes are still tried.
    }
    if (!self || !api || !m.current(epoch) || m.m_finalSummaryLoaded)
        co_return;
    m.setFinalSummaryState(FinalSummaryState::Processing);
    try {
        const LiveSummaryData live = co_await api->liveSummary(team, uriId);
        if (!self || !m.current(epoch))
            co_return;
        if (MeetingDetailModel::hasContent(live.summary) && !m.m_finalSummaryLoaded) {
            m.setSummary(live.summary);
            m.setLiveFallback(true, m.m_usingLiveTranscript);
        }
    } catch (...) {
        // The summary stays as it was.
    }
}

void MeetingDetailLoad::applyLiveTranscript(const QList<LiveTranscriptSegmentData> &segments,
                                            const SpeakerMetaMap &speakers)
{
    if (m.m_finalTranscriptLoaded)
        return;
    TranscriptGroups groups = TranscriptFormatter::groupsFromLive(segments, speakers);
    if (groups.isEmpty())
        return;
    ++m.m_transcriptVersion;
    m.setTranscript(std::move(groups));
    m.setTranscriptState(TranscriptState::Ready);
    m.setLiveFallback(m.m_usingLiveSummary, true);
}

void MeetingDetailLoad::clearLiveFallback()
{
    if (m.m_usingLiveSummary)
        m.setSummary(std::nullopt);
    if (m.m_usingLiveTranscript) {
        ++m.m_transcriptVersion;
        m.setTranscript({});
        m.setTranscriptState(TranscriptState::Unavailable, u"This meeting was deleted."_s);
    }
    m.setLiveFallback(false, false);
    m.setFinalSummaryState(FinalSummaryState::Idle);
    m.m_liveSource = LiveSource::None;
    m.m_polls->stopFinalAssets();
    m.stopLiveUpdates();
    // Marking both halves resolved drops the snapshot and the meeting's marks.
    if (m.m_snapshots && m.m_snapshot) {
        m.m_snapshots->markFinalSummaryResolved(m.m_review.uriId);
        m.m_snapshots->markFinalTranscriptResolved(m.m_review.uriId);
    }
    m.m_snapshot.reset();
}

// ---- Versions

void MeetingDetailLoad::updateVersions(const ReviewDetail &detail)
{
    m.m_versions = MeetingVersions::ofPrimaryRecording(detail);
    MeetingVersions::LiveKind live = MeetingVersions::LiveKind::none;
    if (m.m_liveSource == LiveSource::LocalRecording)
        live = MeetingVersions::LiveKind::localRecording;
    else if (m.m_liveSource == LiveSource::RemoteBot)
        live = MeetingVersions::LiveKind::remoteBot;
    const std::optional<QString> chosen = MeetingVersions::chooseSelection(
        m.m_versions, detail.status, live, m.m_selectedVersionId,
        m.m_snapshot ? m.m_snapshot->recordingFileId : std::nullopt);
    m.m_selectedVersionId = chosen;
    emit m.versionsChanged();
}

QCoro::Task<void> MeetingDetailLoad::selectVersion(QString id)
{
    QPointer<MeetingDetailModel> self(&m);
    m.setSelectedVersionId(id);
    m.setEditingTranscript(false);
    if (!m.m_detail)
        co_return;
    const Epoch epoch = m.m_epoch;
    const quint64 generation = ++m_versionGen;
    auto valid = [&] { return self && m.current(epoch) && generation == m_versionGen; };
    const ReviewDetail detail = *m.m_detail;
    const TranscriptState shownState = m.m_transcriptState;
    const QString shownMessage = m.m_transcriptMessage;
    m.setTranscriptState(TranscriptState::Loading);
    try {
        const auto summary = co_await fetchSummary(detail, m.selectedVersion());
        if (!valid())
            co_return;
        m.setSummary(summary);
    } catch (...) {
        if (!valid())
            co_return;
        m.reportFailure(std::current_exception());
    }
    co_await loadTranscript(detail, m.selectedVersion());
    // A download that was cancelled says nothing: what was shown before comes back.
    if (valid() && m.m_transcriptState == TranscriptState::Loading)
        m.setTranscriptState(shownState, shownMessage);
}

QCoro::Task<void> MeetingDetailLoad::pinSelectedVersion()
{
    QPointer<MeetingDetailModel> self(&m);
    const QString team = m.teamId();
    QPointer<APIClient> api = m.m_api;
    const std::optional<MeetingVersion> version = m.selectedVersion();
    if (team.isEmpty() || !api || !version)
        co_return;
    const Epoch epoch = m.m_epoch;
    try {
        co_await api->pinVersion(team, m.m_review.uriId, version->transcriptFile.id);
    } catch (...) {
        if (self && m.current(epoch))
            m.reportFailure(std::current_exception());
        co_return;
    }
    if (self && m.current(epoch))
        co_await load();
}

QCoro::Task<void> MeetingDetailLoad::selectRecording(QString recordingId)
{
    QPointer<MeetingDetailModel> self(&m);
    const QString team = m.teamId();
    QPointer<APIClient> api = m.m_api;
    if (team.isEmpty() || !api)
        co_return;
    if (m.m_detail && !m.m_detail->canEdit)
        co_return;
    const Epoch epoch = m.m_epoch;
    m.setSelectingRecordingId(recordingId);
    try {
        const APIClient::SelectPrimaryRecordingResult result =
            co_await api->selectPrimaryRecording(team, m.m_review.uriId, recordingId);
        if (!self || !m.current(epoch))
            co_return;
        m.setSelectedVersionId(std::nullopt);
        co_await load();
        if (!self || !m.current(epoch))
            co_return;
        if (result.queued) {
            m.m_finalSummaryLoaded = false;
            m.m_finalTranscriptLoaded = false;
            m.setFinalSummaryState(FinalSummaryState::Processing);
            m.setTranscriptState(TranscriptState::Loading);
            m.m_polls->startFinalAssets();
            // The service works the meeting over again from the chosen recording: once its
            // status moves on, the page loads what it made.
            if (m.m_detail && m.m_detail->status != ReviewStatus::ready &&
                m.m_detail->status != ReviewStatus::failed)
                m.m_polls->startStatusWatch();
        }
    } catch (...) {
        if (self && m.current(epoch))
            m.reportFailure(std::current_exception());
    }
    if (self && m.current(epoch))
        m.setSelectingRecordingId(std::nullopt);
}
