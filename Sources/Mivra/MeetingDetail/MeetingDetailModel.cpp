#include "MeetingDetail/MeetingDetailModel.h"

#include "API/APIError.h"

using namespace Qt::StringLiterals;

MeetingDetailModel::MeetingDetailModel(QObject *parent)
    : PageModel(parent), m_document(new TranscriptDocument(this))
{
    connect(m_document, &TranscriptDocument::transcriptVersionChanged, this,
            &MeetingDetailModel::followDocument);
    connect(m_document, &TranscriptDocument::speakerStatsChanged, this,
            &MeetingDetailModel::adoptSpeakerStats);
    // Speakers were reassigned in the transcript: the summary names them again.
    connect(m_document, &TranscriptDocument::speakersAssigned, this, [this] { refreshSummary(); });
}

MeetingDetailModel::~MeetingDetailModel() = default;

void MeetingDetailModel::setApi(APIClient *api)
{
    if (api == m_api)
        return;
    m_api = api;
    m_document->setApi(api);
    emit dependenciesChanged();
}

void MeetingDetailModel::setSession(AuthManager *session)
{
    if (session == m_session)
        return;
    disconnect(m_teamConnection);
    m_session = session;
    if (session) {
        m_teamConnection = connect(session, &AuthManager::activeTeamIdChanged, this, [this] {
            setTeamId(m_session->activeTeamId().value_or(QString()));
        });
        setTeamId(session->activeTeamId().value_or(QString()));
    }
    emit dependenciesChanged();
}

void MeetingDetailModel::setSnapshots(LiveSnapshots *snapshots)
{
    if (snapshots == m_snapshots)
        return;
    m_snapshots = snapshots;
    emit dependenciesChanged();
}

void MeetingDetailModel::setReview(const Review &review)
{
    const bool other = review.uriId != m_review.uriId || review.id != m_review.id;
    m_review = review;
    if (other) {
        // Another meeting: what is shown and in flight belongs to the old one. Re-entering the
        // workspace drops the page's load and returns it to Idle (clearData runs).
        const QString team = teamId();
        if (team.isEmpty()) {
            cancel();
            clearData();
        } else {
            setTeamId(QString());
            setTeamId(team);
        }
    }
    emit reviewChanged();
}

void MeetingDetailModel::attach(const QString &name, QObject *part)
{
    if (QObject *old = m_parts.value(name); old && old != part && old->parent() == this)
        old->deleteLater();
    if (part && !part->parent())
        part->setParent(this);
    m_parts.insert(name, part);
}

void MeetingDetailModel::stop()
{
    cancel();
    stopFinalAssetPolling();
    stopLiveUpdates();
    renewEpoch();
}

void MeetingDetailModel::renewEpoch()
{
    ++m_epoch;
}

void MeetingDetailModel::clearData()
{
    stopFinalAssetPolling();
    stopLiveUpdates();
    renewEpoch();
    // The document follows the meeting and the workspace: either change drops what it holds and
    // the answers still on their way.
    m_document->setReviewUriId(m_review.uriId);
    m_document->setTeamId(teamId());
    resetShown();
}

void MeetingDetailModel::resetShown()
{
    setDetail(std::nullopt);
    setSummary(std::nullopt);
    setActionItems({});
    setTranscript({});
    m_speakerAnalyticsAvailable.reset();
    m_speakers.clear();
    emit speakersChanged();
    m_teamMembers.clear();
    emit teamMembersChanged();
    setSpeakerSuggestions({});
    setAssistantFindings({});
    m_topicHits = {};
    emit topicHitsChanged();
    m_versions.clear();
    setSelectedVersionId(std::nullopt);
    emit versionsChanged();
    setSelectingRecordingId(std::nullopt);
    setLoading(true);
    setTranscriptState(TranscriptState::Loading);
    setSummaryRefreshing(false);
    setFinalSummaryState(FinalSummaryState::Idle);
    setLiveFallback(false, false);
    setEditingTranscript(false);
    setActionError({});
    setEditedTitle(std::nullopt);
    setEditedStyle(std::nullopt);
    m_liveSource = LiveSource::None;
    m_snapshot.reset();
    m_finalSummaryLoaded = false;
    m_finalTranscriptLoaded = false;
}

// ---- Field writers

void MeetingDetailModel::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void MeetingDetailModel::setDetail(std::optional<ReviewDetail> detail)
{
    const QString oldTitle = currentTitle();
    const QString oldStyle = currentStyle();
    m_detail = std::move(detail);
    emit detailChanged();
    if (currentTitle() != oldTitle)
        emit titleChanged();
    if (currentStyle() != oldStyle)
        emit styleChanged();
}

void MeetingDetailModel::setSummary(std::optional<LiveSummaryContent> summary)
{
    m_summary = std::move(summary);
    emit summaryChanged();
}

void MeetingDetailModel::setTranscript(TranscriptGroups groups, bool fromDocument)
{
    m_transcript = std::move(groups);
    m_transcriptFromDocument = fromDocument;
    m_speakerLanes = TranscriptLanes::lanes(m_transcript, speakersMeta());
    emit transcriptChanged();
}

void MeetingDetailModel::followDocument()
{
    if (!m_transcriptFromDocument)
        return;
    ++m_transcriptVersion;
    setTranscript(m_document->groups(), true);
}

void MeetingDetailModel::adoptSpeakerStats()
{
    const QList<SpeakerStat> &stats = m_document->speakerStats();
    if (stats.isEmpty() && !m_document->speakerAnalyticsAvailable())
        return; // the document dropped its statistics, or has none yet
    m_speakerAnalyticsAvailable = m_document->speakerAnalyticsAvailable();
    if (!stats.isEmpty()) {
        m_speakers = stats;
        emit speakersChanged();
    }
}

void MeetingDetailModel::setTranscriptState(TranscriptState state, const QString &message)
{
    if (state == m_transcriptState && message == m_transcriptMessage)
        return;
    m_transcriptState = state;
    m_transcriptMessage = message;
    emit transcriptStateChanged();
}

void MeetingDetailModel::setFinalSummaryState(FinalSummaryState state)
{
    if (state == m_finalSummaryState)
        return;
    m_finalSummaryState = state;
    emit finalSummaryStateChanged();
}

void MeetingDetailModel::setSummaryRefreshing(bool refreshing)
{
    if (refreshing == m_summaryRefreshing)
        return;
    m_summaryRefreshing = refreshing;
    emit summaryRefreshingChanged();
}

void MeetingDetailModel::setLiveFallback(bool summary, bool transcript)
{
    if (summary == m_usingLiveSummary && transcript == m_usingLiveTranscript)
        return;
    m_usingLiveSummary = summary;
    m_usingLiveTranscript = transcript;
    emit liveFallbackChanged();
}

void MeetingDetailModel::setRemoteLive(bool live)
{
    if (live == m_remoteLive)
        return;
    m_remoteLive = live;
    emit remoteLiveChanged();
}

void MeetingDetailModel::setEditingTranscript(bool editing)
{
    if (editing == m_editingTranscript)
        return;
    m_editingTranscript = editing;
    emit editingTranscriptChanged();
}

void MeetingDetailModel::setActionItems(QList<ActionItem> items)
{
    m_actionItems = std::move(items);
    emit actionItemsChanged();
}

bool MeetingDetailModel::publishActionItems(quint64 ticket, const QList<ActionItem> &all)
{
    if (!m_itemReads.admit(ticket))
        return false;
    setActionItems(ofThisMeeting(all));
    return true;
}

void MeetingDetailModel::setSpeakerSuggestions(QList<SpeakerSuggestion> suggestions)
{
    m_speakerSuggestions = std::move(suggestions);
    emit speakerSuggestionsChanged();
}

void MeetingDetailModel::setAssistantFindings(QList<AssistantFinding> findings)
{
    m_assistantFindings = std::move(findings);
    emit assistantFindingsChanged();
}

void MeetingDetailModel::setSelectedVersionId(std::optional<QString> id)
{
    if (id == m_selectedVersionId)
        return;
    m_selectedVersionId = std::move(id);
    emit versionsChanged();
}

void MeetingDetailModel::setSelectingRecordingId(std::optional<QString> id)
{
    if (id == m_selectingRecordingId)
        return;
    m_selectingRecordingId = std::move(id);
    emit selectingRecordingChanged();
}

void MeetingDetailModel::setEditedTitle(std::optional<QString> title)
{
    const QString old = currentTitle();
    m_editedTitle = std::move(title);
    if (currentTitle() != old)
        emit titleChanged();
}

void MeetingDetailModel::setEditedStyle(std::optional<QString> style)
{
    const QString old = currentStyle();
    m_editedStyle = std::move(style);
    if (currentStyle() != old)
        emit styleChanged();
}

void MeetingDetailModel::setActionError(const QString &text)
{
    if (text == m_actionError)
        return;
    m_actionError = text;
    emit actionErrorChanged();
}

void MeetingDetailModel::reportFailure(const std::exception_ptr &failure)
{
    const FailureText text = describeFailure(failure);
    if (!text.isCancelled)
        setActionError(text.message);
}

// ---- Derived

QString MeetingDetailModel::currentTitle() const
{
    if (m_editedTitle)
        return *m_editedTitle;
    if (m_detail && m_detail->title)
        return *m_detail->title;
    return {};
}

QString MeetingDetailModel::currentStyle() const
{
    if (m_editedStyle)
        return *m_editedStyle;
    if (m_detail && m_detail->style)
        return *m_detail->style;
    return u"general"_s;
}

QString MeetingDetailModel::meetingStatus() const
{
    return m_detail ? ReviewStatuses::rawValue(m_detail->status) : QString();
}

QStringList MeetingDetailModel::overview() const
{
    return m_summary && m_summary->overview ? *m_summary->overview : QStringList();
}

SpeakerMetaMap MeetingDetailModel::speakersMeta() const
{
    const std::optional<ReviewFileMetadata> &overlay = transcriptMetadata();
    return overlay && overlay->speakers ? *overlay->speakers : SpeakerMetaMap{};
}

std::optional<MeetingVersion> MeetingDetailModel::selectedVersion() const
{
    return MeetingVersions::find(m_versions, m_selectedVersionId);
}

std::optional<MeetingVersion> MeetingDetailModel::pinnedVersion() const
{
    return MeetingVersions::pinned(m_versions);
}

bool MeetingDetailModel::isViewingPinnedVersion() const
{
    const auto selected = selectedVersion();
    const auto pinned = pinnedVersion();
    return !selected || !pinned || selected->id == pinned->id;
}

QList<PlaybackMarker> MeetingDetailModel::playbackMarkers() const
{
    return PlaybackMarkers::fromSummary(m_summary);
}

RecordingSelection MeetingDetailModel::recordingSelection() const
{
    if (!m_detail)
        return RecordingSelection(QString(), false, {}, {}, std::nullopt, std::nullopt,
                                  std::nullopt, true);
    const auto version = selectedVersion();
    return m_detail->recordingSelection(version ? version->recordingFileId : std::nullopt,
                                        version ? version->recordingId : std::nullopt);
}

bool MeetingDetailModel::recordingProcessing() const
{
    return recordingSelection().availability == RecordingAvailability::processing;
}

QString MeetingDetailModel::recordingAvailabilityText() const
{
    const auto availability = recordingSelection().availability;
    return availability ? rawValue(*availability) : QString();
}

QString MeetingDetailModel::currentCode(const QStringList &segmentIds,
                                        const QString &fallback) const
{
    const std::optional<ReviewFileMetadata> &overlay = transcriptMetadata();
    if (!overlay || !overlay->segments)
        return fallback;
    for (const QString &id : segmentIds) {
        const auto it = overlay->segments->constFind(id);
        if (it != overlay->segments->cend())
            return *it;
    }
    return fallback;
}

QList<SpeakerSuggestion> MeetingDetailModel::suggestions(const QString &code) const
{
    QList<SpeakerSuggestion> out;
    for (const SpeakerSuggestion &s : m_speakerSuggestions)
        if (s.label == code && s.status == u"pending"_s)
            out.append(s);
    return out;
}

bool MeetingDetailModel::hasContent(const std::optional<LiveSummaryContent> &summary)
{
    return summary && ((summary->overview && !summary->overview->isEmpty()) ||
                       (summary->sections && !summary->sections->isEmpty()));
}

bool MeetingDetailModel::isInCallPhase(ReviewStatus status)
{
    return status == ReviewStatus::joining || status == ReviewStatus::waitingRoom ||
           status == ReviewStatus::inCall;
}

bool MeetingDetailModel::isDone(const QString &status)
{
    return status == u"completed"_s || status == u"complete"_s;
}

QList<ActionItem> MeetingDetailModel::ofThisMeeting(const QList<ActionItem> &items) const
{
    QList<ActionItem> out;
    for (const ActionItem &item : items) {
        const bool byId = item.reviewId && *item.reviewId == m_review.id;
        const bool byRef = item.review && item.review->id && *item.review->id == m_review.id;
        if (byId || byRef)
            out.append(item);
    }
    return out;
}

// ---- Lists for views

QVariantList MeetingDetailModel::playbackMarkerList() const
{
    QVariantList out;
    for (const PlaybackMarker &m : playbackMarkers())
        out.append(QVariantMap{{u"id"_s, m.id},
                               {u"start"_s, m.start},
                               {u"end"_s, m.end},
                               {u"color"_s, m.color},
                               {u"label"_s, m.label}});
    return out;
}

QVariantList MeetingDetailModel::speakerLaneList() const
{
    QVariantList out;
    for (const SpeakerTimelineLane &lane : m_speakerLanes) {
        QVariantList ranges;
        for (const SpeakerTimelineRange &r : lane.ranges)
            ranges.append(QVariantMap{{u"start"_s, r.start}, {u"end"_s, r.end}});
        out.append(QVariantMap{{u"id"_s, lane.id},
                               {u"name"_s, lane.name},
                               {u"color"_s, lane.colorHex.value_or(QString())},
                               {u"pictureUrl"_s, lane.pictureUrl.value_or(QString())},
                               {u"ranges"_s, ranges},
                               {u"duration"_s, lane.duration},
                               {u"percent"_s, lane.percent}});
    }
    return out;
}

QVariantList MeetingDetailModel::actionItemList() const
{
    QVariantList out;
    for (const ActionItem &item : m_actionItems) {
        QVariantMap row{{u"id"_s, item.id},
                        {u"text"_s, item.text},
                        {u"status"_s, item.status},
                        {u"done"_s, isDone(item.status)},
                        {u"assignee"_s, item.assigneeText()}};
        out.append(row);
    }
    return out;
}

QVariantList MeetingDetailModel::suggestionList() const
{
    QVariantList out;
    for (const SpeakerSuggestion &s : m_speakerSuggestions) {
        QVariantList candidates;
        for (const SpeakerSuggestionCandidate &c : s.candidates)
            candidates.append(QVariantMap{
                {u"id"_s, c.id}, {u"name"_s, c.name}, {u"email"_s, c.email.value_or(QString())}});
        out.append(QVariantMap{{u"id"_s, s.id},
                               {u"label"_s, s.label},
                               {u"name"_s, s.name},
                               {u"status"_s, s.status},
                               {u"confidence"_s, s.confidence},
                               {u"candidates"_s, candidates}});
    }
    return out;
}

QVariantList MeetingDetailModel::findingList() const
{
    QVariantList out;
    for (const AssistantFinding &f : m_assistantFindings)
        out.append(QVariantMap{{u"id"_s, f.id},
                               {u"kind"_s, f.kind},
                               {u"text"_s, f.text},
                               {u"status"_s, f.status},
                               {u"actionable"_s, f.actionable.value_or(false)}});
    return out;
}

QVariantList MeetingDetailModel::versionList() const
{
    QVariantList out;
    for (const MeetingVersion &v : m_versions)
        out.append(QVariantMap{{u"id"_s, v.id},
                               {u"createdAt"_s, v.createdAt.value_or(QDateTime())},
                               {u"pinned"_s, v.isPinned},
                               {u"recordingId"_s, v.recordingId.value_or(QString())},
                               {u"selected"_s, m_selectedVersionId == v.id}});
    return out;
}
