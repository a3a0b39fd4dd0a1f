#include "MeetingDetail/MeetingDetailModel.h"

#include "API/APIError.h"
#include "MeetingDetail/MeetingDetailActions.h"
#include "MeetingDetail/MeetingDetailLoad.h"
#include "MeetingDetail/MeetingDetailPolls.h"

#include <QChildEvent>

using namespace Qt::StringLiterals;

MeetingDetailModel::MeetingDetailModel(QObject *parent)
    : PageModel(parent), m_document(new TranscriptDocument(this)),
      m_lists(new MeetingDetailLists(this)), m_load(new MeetingDetailLoad(*this)),
      m_polls(new MeetingDetailPolls(*this)), m_actions(new MeetingDetailActions(*this))
{
    // The lists' changes are the model's.
    connect(m_lists, &MeetingDetailLists::actionItemsChanged, this,
            &MeetingDetailModel::actionItemsChanged);
    connect(m_lists, &MeetingDetailLists::speakersChanged, this,
            &MeetingDetailModel::speakersChanged);
    connect(m_lists, &MeetingDetailLists::teamMembersChanged, this,
            &MeetingDetailModel::teamMembersChanged);
    connect(m_lists, &MeetingDetailLists::speakerSuggestionsChanged, this,
            &MeetingDetailModel::speakerSuggestionsChanged);
    connect(m_lists, &MeetingDetailLists::assistantFindingsChanged, this,
            &MeetingDetailModel::assistantFindingsChanged);
    connect(m_lists, &MeetingDetailLists::topicHitsChanged, this,
            &MeetingDetailModel::topicHitsChanged);
    connectDocument();
}

MeetingDetailModel::~MeetingDetailModel() = default;

void MeetingDetailModel::connectDocument()
{
    connect(m_document, &TranscriptDocument::transcriptVersionChanged, this,
            &MeetingDetailModel::followDocument);
    connect(m_document, &TranscriptDocument::speakerStatsChanged, this,
            &MeetingDetailModel::adoptSpeakerStats);
    // Speakers were reassigned in the transcript: the summary names them again.
    connect(m_document, &TranscriptDocument::speakersAssigned, this, [this] { refreshSummary(); });
}

void MeetingDetailModel::childEvent(QChildEvent *event)
{
    PageModel::childEvent(event);
    // The document was taken over (the transcript keeper finishes its saves once the page is
    // gone, then deletes it): nothing here may reach it any more.
    if (event->removed() && event->child() == m_document)
        replaceHandedOverDocument();
}

void MeetingDetailModel::replaceHandedOverDocument()
{
    TranscriptDocument *handedOver = m_document;
    disconnect(handedOver, nullptr, this, nullptr);
    m_document = new TranscriptDocument(this);
    m_document->setApi(m_api);
    m_document->setKeeper(handedOver->keeper());
    m_document->setReviewUriId(m_review.uriId);
    m_document->setTeamId(teamId());
    connectDocument();
    emit transcriptDocumentChanged();
}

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

// ---- The parts' work

QCoro::Task<void> MeetingDetailModel::load()
{
    return m_load->load();
}

QCoro::Task<void> MeetingDetailModel::reloadMeetingSettings()
{
    return m_load->reloadMeetingSettings();
}

QCoro::Task<void> MeetingDetailModel::selectVersion(QString id)
{
    return m_load->selectVersion(std::move(id));
}

QCoro::Task<void> MeetingDetailModel::pinSelectedVersion()
{
    return m_load->pinSelectedVersion();
}

QCoro::Task<void> MeetingDetailModel::selectRecording(QString recordingId)
{
    return m_load->selectRecording(std::move(recordingId));
}

bool MeetingDetailModel::isFinalAssetPolling() const
{
    return m_polls->isFinalAssetPolling();
}

bool MeetingDetailModel::isWatchingStatus() const
{
    return m_polls->isWatchingStatus();
}

bool MeetingDetailModel::isPollingTopicHits() const
{
    return m_polls->isPollingTopicHits();
}

QCoro::Task<bool> MeetingDetailModel::refreshTopicHits()
{
    return m_polls->refreshTopicHits();
}

void MeetingDetailModel::setFinalAssetPollingPaused(bool paused)
{
    m_polls->setFinalAssetPollingPaused(paused);
}

void MeetingDetailModel::stopLiveUpdates()
{
    m_polls->stopLiveUpdates();
}

QCoro::Task<void> MeetingDetailModel::toggleActionItem(ActionItem item)
{
    return m_actions->toggleActionItem(std::move(item));
}

QCoro::Task<void> MeetingDetailModel::toggleActionItem(QString itemId,
                                                       std::optional<QString> currentStatus)
{
    // (Plain functions over the actions' coroutines: an argument converted at a coroutine's
    // call is destroyed twice by the compiler we build with, so conversions happen here.)
    const std::optional<qint64> sortOrder;
    return m_actions->toggleById(std::move(itemId), std::move(currentStatus), sortOrder);
}

QCoro::Task<void> MeetingDetailModel::refreshSummaryAfterActionChange()
{
    return m_actions->refreshSummaryAfterActionChange();
}

QCoro::Task<void> MeetingDetailModel::refreshSummary()
{
    return m_actions->refreshSummary();
}

QCoro::Task<void>
MeetingDetailModel::approveSuggestion(SpeakerSuggestion suggestion,
                                      std::optional<SpeakerSuggestionCandidate> candidate)
{
    return m_actions->approve(std::move(suggestion), std::move(candidate));
}

QCoro::Task<void> MeetingDetailModel::dismissSuggestion(SpeakerSuggestion suggestion)
{
    return m_actions->dismissSuggestion(std::move(suggestion));
}

QCoro::Task<bool> MeetingDetailModel::linkSpeaker(QString label, std::optional<QString> userId,
                                                  std::optional<QString> contactId,
                                                  std::optional<QString> email, QString name)
{
    return m_actions->linkSpeaker(std::move(label), std::move(userId), std::move(contactId),
                                  std::move(email), std::move(name));
}

QCoro::Task<void> MeetingDetailModel::dismissAssistantFinding(AssistantFinding finding)
{
    return m_actions->dismissAssistantFinding(std::move(finding));
}

QCoro::Task<std::optional<AssistantFinding>>
MeetingDetailModel::classifyAssistantFinding(AssistantFinding finding)
{
    return m_actions->classifyAssistantFinding(std::move(finding));
}

QCoro::Task<void> MeetingDetailModel::convertAssistantFinding(AssistantFinding finding,
                                                              QString text)
{
    return m_actions->convertAssistantFinding(std::move(finding), std::move(text));
}

QCoro::Task<bool> MeetingDetailModel::updateTitle(QString title)
{
    return m_actions->updateTitle(std::move(title));
}

QCoro::Task<void> MeetingDetailModel::updateStyle(QString style)
{
    return m_actions->updateStyle(std::move(style));
}

QCoro::Task<bool> MeetingDetailModel::deleteMeeting()
{
    return m_actions->deleteMeeting();
}

void MeetingDetailModel::toggleItem(const QString &itemId)
{
    if (const ActionItem *item = MeetingDetailLists::withId(actionItems(), itemId))
        toggleActionItem(*item);
}

void MeetingDetailModel::toggleBullet(const QString &itemId, const QString &currentStatus)
{
    if (itemId.isEmpty())
        return; // a bullet that names no item has nothing to change
    toggleActionItem(itemId, currentStatus.isEmpty() ? std::nullopt
                                                     : std::optional<QString>(currentStatus));
}

void MeetingDetailModel::approveSpeakerSuggestion(const QString &suggestionId,
                                                  const QString &candidateId)
{
    const SpeakerSuggestion *s = MeetingDetailLists::withId(speakerSuggestions(), suggestionId);
    if (!s)
        return;
    std::optional<SpeakerSuggestionCandidate> candidate;
    for (const SpeakerSuggestionCandidate &c : s->candidates)
        if (c.id == candidateId)
            candidate = c;
    approveSuggestion(*s, candidate);
}

void MeetingDetailModel::dismissSpeakerSuggestion(const QString &suggestionId)
{
    if (const SpeakerSuggestion *s = MeetingDetailLists::withId(speakerSuggestions(), suggestionId))
        dismissSuggestion(*s);
}

void MeetingDetailModel::dismissFinding(const QString &findingId)
{
    if (const AssistantFinding *f = MeetingDetailLists::withId(assistantFindings(), findingId))
        dismissAssistantFinding(*f);
}

void MeetingDetailModel::remove()
{
    m_actions->remove();
}

void MeetingDetailModel::stop()
{
    cancel();
    m_polls->stopFinalAssets();
    stopLiveUpdates();
    renewEpoch();
}

void MeetingDetailModel::renewEpoch()
{
    ++m_epoch;
}

void MeetingDetailModel::clearData()
{
    m_fetchedDetail.reset();
    m_polls->stopFinalAssets();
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
    m_lists->clear();
    setTranscript({});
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
    m_lists->adoptSpeakerStats(m_document->speakerStats(), m_document->speakerAnalyticsAvailable());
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
    return m_lists->actionItemRows();
}
