#include "MeetingDetail/MeetingDetailState.h"

#include "API/APIError.h"
#include "MivraMeetingSettings/RecordingAvailability.h"
#include "Models/WorkedApart.h"

using namespace Qt::StringLiterals;

MeetingDetailState::MeetingDetailState(QObject *parent)
    : QObject(parent), m_lists(new MeetingDetailLists(this))
{
}

// A flooded meeting's detail, summary and transcript take the window a good part of a second to
// free.
MeetingDetailState::~MeetingDetailState()
{
    WorkedApart::letGo(std::move(m_review), std::move(m_detail), std::move(m_summary),
                       std::move(m_transcript), std::move(m_speakerLanes), std::move(m_snapshot),
                       std::move(m_versions), std::move(m_recordingSelection));
}

// ---- Writers that notify

void MeetingDetailState::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void MeetingDetailState::setDetail(std::optional<ReviewDetail> detail)
{
    const QString oldTitle = currentTitle();
    const QString oldStyle = currentStyle();
    WorkedApart::letGo(std::exchange(m_detail, std::move(detail)),
                       std::exchange(m_recordingSelection, std::nullopt));
    emit detailChanged();
    if (currentTitle() != oldTitle)
        emit titleChanged();
    if (currentStyle() != oldStyle)
        emit styleChanged();
}

void MeetingDetailState::setSummary(std::optional<LiveSummaryContent> summary)
{
    WorkedApart::letGo(std::exchange(m_summary, std::move(summary)));
    emit summaryChanged();
}

void MeetingDetailState::setSummaryRefreshing(bool refreshing)
{
    if (refreshing == m_summaryRefreshing)
        return;
    m_summaryRefreshing = refreshing;
    emit summaryRefreshingChanged();
}

void MeetingDetailState::setFinalSummaryState(FinalSummaryState state)
{
    if (state == m_finalSummaryState)
        return;
    m_finalSummaryState = state;
    emit finalSummaryStateChanged();
}

void MeetingDetailState::setTranscript(TranscriptGroups groups, bool newVersion, bool fromDocument)
{
    if (newVersion)
        ++m_transcriptVersion;
    TranscriptGroups before = std::exchange(m_transcript, std::move(groups));
    m_transcriptFromDocument = fromDocument;
    QList<SpeakerTimelineLane> lanesBefore =
        std::exchange(m_speakerLanes, TranscriptLanes::lanes(m_transcript, speakersMeta()));
    if (before.size() >= WorkedApart::entries)
        WorkedApart::letGo(std::move(before), std::move(lanesBefore));
    emit transcriptChanged();
}

void MeetingDetailState::followDocument()
{
    if (m_transcriptFromDocument)
        setTranscript(m_document->groups(), true, true);
}

void MeetingDetailState::setTranscriptState(TranscriptState state, const QString &message)
{
    if (state == m_transcriptState && message == m_transcriptMessage)
        return;
    m_transcriptState = state;
    m_transcriptMessage = message;
    emit transcriptStateChanged();
}

void MeetingDetailState::setEditingTranscript(bool editing)
{
    if (editing == m_editingTranscript)
        return;
    m_editingTranscript = editing;
    emit editingTranscriptChanged();
}

void MeetingDetailState::setLiveFallback(bool summary, bool transcript)
{
    if (summary == m_usingLiveSummary && transcript == m_usingLiveTranscript)
        return;
    m_usingLiveSummary = summary;
    m_usingLiveTranscript = transcript;
    emit liveFallbackChanged();
}

void MeetingDetailState::setLiveSource(LiveSource source)
{
    setLiveState(source, m_finalSummaryLoaded, m_finalTranscriptLoaded);
}

void MeetingDetailState::setFinalLoaded(bool summary, bool transcript)
{
    setLiveState(m_liveSource, summary, transcript);
}

void MeetingDetailState::setLiveState(LiveSource source, bool finalSummary, bool finalTranscript)
{
    if (source == m_liveSource && finalSummary == m_finalSummaryLoaded &&
        finalTranscript == m_finalTranscriptLoaded)
        return;
    m_liveSource = source;
    m_finalSummaryLoaded = finalSummary;
    m_finalTranscriptLoaded = finalTranscript;
    emit liveSourceChanged();
}

void MeetingDetailState::setSelectedVersionId(std::optional<QString> id)
{
    if (id == m_selectedVersionId)
        return;
    m_selectedVersionId = std::move(id);
    m_recordingSelection.reset();
    emit versionsChanged();
}

void MeetingDetailState::updateVersions(const ReviewDetail &detail)
{
    m_versions = MeetingVersions::ofPrimaryRecording(detail);
    MeetingVersions::LiveKind live = MeetingVersions::LiveKind::none;
    if (m_liveSource == LiveSource::LocalRecording)
        live = MeetingVersions::LiveKind::localRecording;
    else if (m_liveSource == LiveSource::RemoteBot)
        live = MeetingVersions::LiveKind::remoteBot;
    m_selectedVersionId =
        MeetingVersions::chooseSelection(m_versions, detail.status, live, m_selectedVersionId,
                                         m_snapshot ? m_snapshot->recordingFileId : std::nullopt);
    m_recordingSelection.reset();
    emit versionsChanged();
}

void MeetingDetailState::setEditedTitle(std::optional<QString> title)
{
    const QString old = currentTitle();
    m_editedTitle = std::move(title);
    if (currentTitle() != old)
        emit titleChanged();
}

void MeetingDetailState::setEditedStyle(std::optional<QString> style)
{
    const QString old = currentStyle();
    m_editedStyle = std::move(style);
    if (currentStyle() != old)
        emit styleChanged();
}

void MeetingDetailState::setActionError(const QString &text)
{
    if (text == m_actionError)
        return;
    m_actionError = text;
    emit actionErrorChanged();
}

void MeetingDetailState::reportFailure(const std::exception_ptr &failure)
{
    const FailureText text = describeFailure(failure);
    if (!text.isCancelled)
        setActionError(text.message);
}

// ---- Shared changes

void MeetingDetailState::applyFinalSummary(const LiveSummaryContent &summary)
{
    setSummary(summary);
    setFinalLoaded(true, m_finalTranscriptLoaded);
    setFinalSummaryState(FinalSummaryState::Idle);
    setLiveFallback(false, m_usingLiveTranscript);
    if (m_snapshots)
        m_snapshots->markFinalSummaryResolved(m_review.uriId);
}

void MeetingDetailState::markFinalTranscript()
{
    setFinalLoaded(m_finalSummaryLoaded, true);
    if (m_snapshots)
        m_snapshots->markFinalTranscriptResolved(m_review.uriId);
}

void MeetingDetailState::applyLiveSummary(const std::optional<LiveSummaryContent> &summary)
{
    if (!hasContent(summary) || m_finalSummaryLoaded)
        return;
    setSummary(summary);
    setLiveFallback(true, m_usingLiveTranscript);
}

void MeetingDetailState::applyLiveTranscript(const QList<TranscriptSegment> &segments,
                                             const SpeakerMetaMap &speakers)
{
    if (m_finalTranscriptLoaded)
        return;
    TranscriptGroups groups = TranscriptFormatter::groupsFromLive(segments, speakers);
    if (groups.isEmpty())
        return;
    setTranscript(std::move(groups), true);
    setTranscriptState(TranscriptState::Ready);
    setLiveFallback(m_usingLiveSummary, true);
}

void MeetingDetailState::clearLiveFallback()
{
    if (m_usingLiveSummary)
        setSummary(std::nullopt);
    if (m_usingLiveTranscript) {
        setTranscript({}, true);
        setTranscriptState(TranscriptState::Unavailable, u"This meeting was deleted."_s);
    }
    setLiveFallback(false, false);
    setFinalSummaryState(FinalSummaryState::Idle);
    setLiveSource(LiveSource::None);
    // Marking both halves resolved drops the snapshot and the meeting's marks.
    if (m_snapshots && m_snapshot) {
        m_snapshots->markFinalSummaryResolved(m_review.uriId);
        m_snapshots->markFinalTranscriptResolved(m_review.uriId);
    }
    m_snapshot.reset();
}

void MeetingDetailState::clear()
{
    setDetail(std::nullopt);
    setSummary(std::nullopt);
    m_lists->clear();
    setTranscript({}, false);
    WorkedApart::empty(m_versions, m_recordingSelection);
    setSelectedVersionId(std::nullopt);
    emit versionsChanged();
    setLoading(true);
    setTranscriptState(TranscriptState::Loading);
    setSummaryRefreshing(false);
    setFinalSummaryState(FinalSummaryState::Idle);
    setLiveFallback(false, false);
    setEditingTranscript(false);
    setActionError({});
    setEditedTitle(std::nullopt);
    setEditedStyle(std::nullopt);
    WorkedApart::empty(m_snapshot);
    setLiveState(LiveSource::None, false, false);
}

// ---- Derived

QString MeetingDetailState::currentTitle() const
{
    if (m_editedTitle)
        return *m_editedTitle;
    if (m_detail && m_detail->title)
        return *m_detail->title;
    return {};
}

QString MeetingDetailState::currentStyle() const
{
    if (m_editedStyle)
        return *m_editedStyle;
    if (m_detail && m_detail->style)
        return *m_detail->style;
    return u"general"_s;
}

SpeakerMetaMap MeetingDetailState::speakersMeta() const
{
    const std::optional<ReviewFileMetadata> &overlay = m_document->metadata();
    return overlay && overlay->speakers ? *overlay->speakers : SpeakerMetaMap{};
}

std::optional<MeetingVersion> MeetingDetailState::selectedVersion() const
{
    return MeetingVersions::find(m_versions, m_selectedVersionId);
}

std::optional<MeetingVersion> MeetingDetailState::pinnedVersion() const
{
    return MeetingVersions::pinned(m_versions);
}

RecordingSelection MeetingDetailState::recordingSelection() const
{
    if (!m_detail)
        return RecordingSelection(QString(), false, {}, {}, std::nullopt, std::nullopt,
                                  std::nullopt, true);
    if (!m_recordingSelection) {
        const auto version = selectedVersion();
        m_recordingSelection =
            m_detail->recordingSelection(version ? version->recordingFileId : std::nullopt,
                                         version ? version->recordingId : std::nullopt);
    }
    return *m_recordingSelection;
}

bool MeetingDetailState::recordingProcessing() const
{
    return RecordingAvailabilityPolicy::shouldPoll(recordingSelection().availability);
}

bool MeetingDetailState::hasContent(const std::optional<LiveSummaryContent> &summary)
{
    return summary && summary->hasContent();
}

bool MeetingDetailState::isInCallPhase(ReviewStatus status)
{
    return status == ReviewStatus::joining || status == ReviewStatus::waitingRoom ||
           status == ReviewStatus::inCall;
}
