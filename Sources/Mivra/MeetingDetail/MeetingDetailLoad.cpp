// Loading the meeting: the fetch, the seven requests that fill the page, the final summary and
// transcript of the shown version, the live stand-ins of an unfinished meeting, and the versions.

#include "MeetingDetail/MeetingDetailModel.h"

#include "API/APIError.h"

using namespace Qt::StringLiterals;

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

QCoro::Task<void> MeetingDetailModel::reloadMeetingSettings()
{
    setEditedTitle(std::nullopt);
    setEditedStyle(std::nullopt);
    co_await load();
}

QCoro::Task<void> MeetingDetailModel::load()
{
    QPointer<MeetingDetailModel> self(this);
    const QString team = teamId();
    QPointer<APIClient> api = m_api;
    if (team.isEmpty() || !api || m_review.uriId.isEmpty())
        co_return;
    stopFinalAssetPolling();
    stopLiveUpdates();
    const Epoch epoch = m_epoch;
    const Review review = m_review;
    seedFromSnapshot();
    setLoading(m_liveSource != LiveSource::LocalRecording);
    const Token token = beginLoad();
    auto valid = [&] { return self && api && applies(token) && current(epoch); };

    std::optional<ReviewDetail> fetched;
    std::exception_ptr failure;
    std::optional<QString> redirect;
    try {
        fetched = co_await api->getReview(team, review.uriId);
    } catch (const MergedReviewRedirectError &merged) {
        redirect = merged.canonicalReviewUriId;
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!valid()) {
        // Superseded, another meeting or workspace, or stopped: the answer is not ours to show.
        co_return;
    }

    if (failure) {
        if (redirect && !redirect->isEmpty() && *redirect != review.uriId) {
            cancel();
            emit redirected(*redirect);
            co_return;
        }
        if (isCancelled(failure)) {
            failLoad(token, failure);
            co_return;
        }
        // With the local snapshot on screen the page keeps it without a complaint.
        if (m_liveSource == LiveSource::LocalRecording)
            finishLoad(token, false);
        else
            failLoad(token, failure);
        if (!m_usingLiveTranscript && m_transcript.isEmpty())
            setTranscriptState(TranscriptState::Unavailable, u"Could not load meeting details."_s);
        setLoading(false);
        applyFinalAssetRule();
        co_return;
    }

    const ReviewDetail detail = *fetched;
    if (detail.status == ReviewStatus::deleted) {
        clearLiveFallback();
        setDetail(detail);
        setLoading(false);
        finishLoad(token, false);
        co_return;
    }
    setDetail(detail);

    if (m_liveSource != LiveSource::LocalRecording) {
        if (isProcessing(detail.status) && !detail.transcriptFile()) {
            m_liveSource = LiveSource::RemoteBot;
            co_await loadPersistedLiveFallback(team, epoch);
            if (!valid())
                co_return;
        } else if (isInCallPhase(detail.status) && detail.hasActiveBotCapture()) {
            m_liveSource = LiveSource::RemoteBot;
            startRemoteLive();
        } else if (detail.status == ReviewStatus::scheduled) {
            startStatusWatch();
        }
    }

    updateVersions(detail);
    const std::optional<MeetingVersion> version = selectedVersion();

    // Issued together; applied one after another in a fixed order.
    auto summaryTask = loadSummary(detail, version);
    const quint64 itemsTicket = m_itemReads.send();
    auto itemsTask = attempt(api->getActionItems(team));
    auto statsTask = attempt(api->speakerStatsWithFeatures(team, review.uriId));
    auto teamTask = attempt(api->getTeamDetail(team));
    auto suggestionsTask = attempt(api->speakerSuggestions(team, review.uriId));
    auto findingsTask = attempt(api->getAssistantFindings(team, review.uriId));
    auto hitsTask = attempt(api->topicHits(team, review.uriId));

    const std::optional<LiveSummaryContent> summary = co_await std::move(summaryTask);
    if (!valid())
        co_return;
    if (hasContent(summary))
        applyFinalSummary(*summary);
    setSummaryRefreshing(false);

    const auto items = co_await std::move(itemsTask);
    if (!valid())
        co_return;
    if (items)
        publishActionItems(itemsTicket, *items);

    const auto stats = co_await std::move(statsTask);
    if (!valid())
        co_return;
    m_speakerAnalyticsAvailable = stats ? stats->speakerAnalyticsAvailable : std::optional<bool>();
    if (stats && !stats->speakers.isEmpty()) {
        m_speakers = stats->speakers;
    } else {
        m_speakers.clear();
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
            m_speakers.append(stat);
        }
    }
    emit speakersChanged();

    const auto workspace = co_await std::move(teamTask);
    if (!valid())
        co_return;
    if (workspace) {
        m_teamMembers = workspace->users;
        emit teamMembersChanged();
    }

    const auto suggestions = co_await std::move(suggestionsTask);
    if (!valid())
        co_return;
    if (suggestions)
        setSpeakerSuggestions(*suggestions);

    const auto findings = co_await std::move(findingsTask);
    if (!valid())
        co_return;
    if (findings) {
        QList<AssistantFinding> open;
        for (const AssistantFinding &finding : *findings)
            if (finding.status == u"open"_s)
                open.append(finding);
        setAssistantFindings(open);
    }

    const auto hits = co_await std::move(hitsTask);
    if (!valid())
        co_return;
    if (hits) {
        m_topicHits = *hits;
        emit topicHitsChanged();
    }
    startTopicHitPolling();

    const bool transcriptShown = co_await loadTranscript(detail, version);
    if (!valid())
        co_return;
    if (transcriptShown)
        markFinalTranscript();

    if (detail.status == ReviewStatus::failed && !m_finalSummaryLoaded)
        setFinalSummaryState(FinalSummaryState::Failed);
    setLoading(false);
    finishLoad(token, false);
    applyFinalAssetRule();
}

void MeetingDetailModel::applyFinalAssetRule()
{
    if (recordingProcessing()) {
        startFinalAssetPolling();
        return;
    }
    const bool bothShown = m_finalSummaryLoaded && m_finalTranscriptLoaded;
    const bool settled = m_detail && (m_detail->status == ReviewStatus::failed ||
                                      m_detail->status == ReviewStatus::inCall);
    if (m_liveSource != LiveSource::None && !bothShown && !settled)
        startFinalAssetPolling();
}

void MeetingDetailModel::refreshRecordingAvailability()
{
    if (m_detail && m_detail->status == ReviewStatus::deleted) {
        stopFinalAssetPolling();
        return;
    }
    if (recordingProcessing()) {
        if (!m_finalPoll.running)
            startFinalAssetPolling();
        return;
    }
    if ((m_finalSummaryLoaded && m_finalTranscriptLoaded) ||
        (m_detail && m_detail->status == ReviewStatus::failed) || m_liveSource == LiveSource::None)
        stopFinalAssetPolling();
}

// ---- Final summary and transcript

void MeetingDetailModel::applyFinalSummary(const LiveSummaryContent &summary)
{
    setSummary(summary);
    m_finalSummaryLoaded = true;
    setFinalSummaryState(FinalSummaryState::Idle);
    setLiveFallback(false, m_usingLiveTranscript);
    if (m_snapshots)
        m_snapshots->markFinalSummaryResolved(m_review.uriId);
}

void MeetingDetailModel::markFinalTranscript()
{
    m_finalTranscriptLoaded = true;
    if (m_snapshots)
        m_snapshots->markFinalTranscriptResolved(m_review.uriId);
}

QCoro::Task<std::optional<LiveSummaryContent>>
MeetingDetailModel::fetchSummary(ReviewDetail detail, std::optional<MeetingVersion> version)
{
    const QString team = teamId();
    QPointer<APIClient> api = m_api;
    if (team.isEmpty() || !api || detail.status != ReviewStatus::ready)
        co_return std::nullopt;
    const std::optional<MeetingVersion> pinned = pinnedVersion();
    if (m_liveSource == LiveSource::None && version && pinned && version->id != pinned->id &&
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
MeetingDetailModel::loadSummary(ReviewDetail detail, std::optional<MeetingVersion> version)
{
    try {
        co_return co_await fetchSummary(std::move(detail), std::move(version));
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> MeetingDetailModel::loadTranscript(ReviewDetail detail,
                                                     std::optional<MeetingVersion> version)
{
    QPointer<MeetingDetailModel> self(this);
    QPointer<APIClient> api = m_api;
    const Epoch epoch = m_epoch;
    // A newer transcript load (another version chosen meanwhile) wins over this one.
    const quint64 generation = ++m_transcriptGen;
    auto stale = [&] { return !self || !current(epoch) || generation != m_transcriptGen; };
    std::optional<ReviewDetailFile> file;
    if (version)
        file = version->transcriptFile;
    else if (m_liveSource == LiveSource::None)
        file = detail.transcriptFile();

    if (!file || !file->uploadId || !api) {
        if (!m_usingLiveTranscript)
            setTranscriptState(TranscriptState::Unavailable,
                               TranscriptDocument::noTranscriptText(detail.status));
        co_return false;
    }

    TranscriptFilePayload payload;
    try {
        const QString token = co_await api->downloadToken(detail.uriId);
        if (stale() || !api)
            co_return false;
        payload = co_await api->transcriptFile(*file->uploadId, file->id, token);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (stale() || isCancelled(failure))
            co_return false;
        if (!m_usingLiveTranscript)
            setTranscriptState(TranscriptState::Unavailable,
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
    m_transcriptFromDocument = false;
    m_document->setGrouped(std::move(grouped), file->id);
    if (m_document->groups().isEmpty()) {
        if (!m_usingLiveTranscript) {
            setTranscript({});
            setTranscriptState(TranscriptState::Unavailable, u"The transcript is empty."_s);
        }
        co_return false;
    }
    ++m_transcriptVersion;
    setTranscript(m_document->groups(), true);
    setTranscriptState(TranscriptState::Ready);
    setLiveFallback(m_usingLiveSummary, false);
    setEditingTranscript(false);
    co_return true;
}

// ---- Live stand-ins

void MeetingDetailModel::seedFromSnapshot()
{
    // A reload of the meeting on screen keeps what it shows until the new answers replace it.
    const bool refreshing = m_detail && m_detail->uriId == m_review.uriId;
    m_snapshot.reset();
    m_liveSource = LiveSource::None;
    if (m_snapshots) {
        const QVariant stored = m_snapshots->snapshot(m_review.uriId);
        if (stored.metaType() == QMetaType::fromType<LiveMeetingSnapshot>())
            m_snapshot = stored.value<LiveMeetingSnapshot>();
    }
    m_finalSummaryLoaded = false;
    m_finalTranscriptLoaded = false;
    setLiveFallback(false, false);
    setFinalSummaryState(m_snapshot ? FinalSummaryState::Processing : FinalSummaryState::Idle);
    if (!m_snapshot) {
        if (!refreshing) {
            setSummary(std::nullopt);
            setTranscript({});
            setTranscriptState(TranscriptState::Loading);
        }
        return;
    }
    m_liveSource = LiveSource::LocalRecording;
    // A half whose final form was shown once is fetched again, never shown from the snapshot.
    if (!m_snapshots->isSummaryResolved(m_review.uriId) && hasContent(m_snapshot->summary)) {
        setSummary(m_snapshot->summary);
        setLiveFallback(true, false);
    }
    if (m_snapshots->isTranscriptResolved(m_review.uriId)) {
        setTranscriptState(TranscriptState::Loading);
        return;
    }
    TranscriptGroups groups = TranscriptFormatter::groups(*m_snapshot);
    if (groups.isEmpty()) {
        setTranscriptState(TranscriptState::Loading);
        return;
    }
    ++m_transcriptVersion;
    setTranscript(std::move(groups));
    setTranscriptState(TranscriptState::Ready);
    setLiveFallback(m_usingLiveSummary, true);
}

QCoro::Task<void> MeetingDetailModel::loadPersistedLiveFallback(QString team, Epoch epoch)
{
    QPointer<MeetingDetailModel> self(this);
    QPointer<APIClient> api = m_api;
    const QString uriId = m_review.uriId;
    try {
        const LiveTranscriptData data = co_await api->liveTranscript(team, uriId, u"0"_s);
        if (!self || !current(epoch))
            co_return;
        QList<LiveTranscriptSegmentData> segments = data.segments;
        if (data.interimSegments)
            segments += *data.interimSegments;
        applyLiveTranscript(segments, data.speakers.value_or(SpeakerMetaMap{}));
    } catch (...) {
        // The transcript stays as seeded; the live notes are still tried.
    }
    if (!self || !api || !current(epoch) || m_finalSummaryLoaded)
        co_return;
    setFinalSummaryState(FinalSummaryState::Processing);
    try {
        const LiveSummaryData live = co_await api->liveSummary(team, uriId);
        if (!self || !current(epoch))
            co_return;
        if (hasContent(live.summary) && !m_finalSummaryLoaded) {
            setSummary(live.summary);
            setLiveFallback(true, m_usingLiveTranscript);
        }
    } catch (...) {
        // The summary stays as it was.
    }
}

void MeetingDetailModel::applyLiveTranscript(const QList<LiveTranscriptSegmentData> &segments,
                                             const SpeakerMetaMap &speakers)
{
    if (m_finalTranscriptLoaded)
        return;
    TranscriptGroups groups = TranscriptFormatter::groupsFromLive(segments, speakers);
    if (groups.isEmpty())
        return;
    ++m_transcriptVersion;
    setTranscript(std::move(groups));
    setTranscriptState(TranscriptState::Ready);
    setLiveFallback(m_usingLiveSummary, true);
}

void MeetingDetailModel::clearLiveFallback()
{
    if (m_usingLiveSummary)
        setSummary(std::nullopt);
    if (m_usingLiveTranscript) {
        ++m_transcriptVersion;
        setTranscript({});
        setTranscriptState(TranscriptState::Unavailable, u"This meeting was deleted."_s);
    }
    setLiveFallback(false, false);
    setFinalSummaryState(FinalSummaryState::Idle);
    m_liveSource = LiveSource::None;
    stopFinalAssetPolling();
    stopLiveUpdates();
    // Marking both halves resolved drops the snapshot and the meeting's marks.
    if (m_snapshots && m_snapshot) {
        m_snapshots->markFinalSummaryResolved(m_review.uriId);
        m_snapshots->markFinalTranscriptResolved(m_review.uriId);
    }
    m_snapshot.reset();
}

// ---- Versions

void MeetingDetailModel::updateVersions(const ReviewDetail &detail)
{
    m_versions = MeetingVersions::ofPrimaryRecording(detail);
    MeetingVersions::LiveKind live = MeetingVersions::LiveKind::none;
    if (m_liveSource == LiveSource::LocalRecording)
        live = MeetingVersions::LiveKind::localRecording;
    else if (m_liveSource == LiveSource::RemoteBot)
        live = MeetingVersions::LiveKind::remoteBot;
    const std::optional<QString> chosen =
        MeetingVersions::chooseSelection(m_versions, detail.status, live, m_selectedVersionId,
                                         m_snapshot ? m_snapshot->recordingFileId : std::nullopt);
    m_selectedVersionId = chosen;
    emit versionsChanged();
}

QCoro::Task<void> MeetingDetailModel::selectVersion(QString id)
{
    QPointer<MeetingDetailModel> self(this);
    setSelectedVersionId(id);
    setEditingTranscript(false);
    if (!m_detail)
        co_return;
    const Epoch epoch = m_epoch;
    const quint64 generation = ++m_versionGen;
    auto valid = [&] { return self && current(epoch) && generation == m_versionGen; };
    const ReviewDetail detail = *m_detail;
    setTranscriptState(TranscriptState::Loading);
    try {
        const auto summary = co_await fetchSummary(detail, selectedVersion());
        if (!valid())
            co_return;
        setSummary(summary);
    } catch (...) {
        if (!valid())
            co_return;
        reportFailure(std::current_exception());
    }
    co_await loadTranscript(detail, selectedVersion());
}

QCoro::Task<void> MeetingDetailModel::pinSelectedVersion()
{
    QPointer<MeetingDetailModel> self(this);
    const QString team = teamId();
    QPointer<APIClient> api = m_api;
    const std::optional<MeetingVersion> version = selectedVersion();
    if (team.isEmpty() || !api || !version)
        co_return;
    const Epoch epoch = m_epoch;
    try {
        co_await api->pinVersion(team, m_review.uriId, version->transcriptFile.id);
    } catch (...) {
        if (self && current(epoch))
            reportFailure(std::current_exception());
        co_return;
    }
    if (self && current(epoch))
        co_await load();
}

QCoro::Task<void> MeetingDetailModel::selectRecording(QString recordingId)
{
    QPointer<MeetingDetailModel> self(this);
    const QString team = teamId();
    QPointer<APIClient> api = m_api;
    if (team.isEmpty() || !api)
        co_return;
    if (m_detail && !m_detail->canEdit)
        co_return;
    const Epoch epoch = m_epoch;
    setSelectingRecordingId(recordingId);
    try {
        const APIClient::SelectPrimaryRecordingResult result =
            co_await api->selectPrimaryRecording(team, m_review.uriId, recordingId);
        if (!self || !current(epoch))
            co_return;
        setSelectedVersionId(std::nullopt);
        co_await load();
        if (!self || !current(epoch))
            co_return;
        if (result.queued) {
            m_finalSummaryLoaded = false;
            m_finalTranscriptLoaded = false;
            setFinalSummaryState(FinalSummaryState::Processing);
            setTranscriptState(TranscriptState::Loading);
            startFinalAssetPolling();
            // The service works the meeting over again from the chosen recording: once its
            // status moves on, the page loads what it made.
            if (m_detail && m_detail->status != ReviewStatus::ready &&
                m_detail->status != ReviewStatus::failed)
                startStatusWatch();
        }
    } catch (...) {
        if (self && current(epoch))
            reportFailure(std::current_exception());
    }
    if (self && current(epoch))
        setSelectingRecordingId(std::nullopt);
}
