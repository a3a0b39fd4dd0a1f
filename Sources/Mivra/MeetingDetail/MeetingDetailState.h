#pragma once

// What the parts of an opened meeting share. The meeting itself: the review, its workspace, the
// client, this machine's recording snapshots, and the epoch every answer is checked against
// (renewed when the meeting or the workspace changes and when the page stops). And what is shown
// of it: the detail, the summary (final, or live material standing in), the transcript and its
// state, the versions and the one shown, the title and style as edited, and the last action's
// failure. Each write notifies. The model owns the state and hands it to its parts, which write
// it; the model reads it for the page.

#include "API/APIClient.h"
#include "API/Models/LiveMeetingSnapshot.h"
#include "Contracts/LiveSnapshots.h"
#include "MeetingDetail/MeetingDetailLists.h"
#include "MeetingDetail/MeetingVersions.h"
#include "MeetingDetail/TranscriptLanes.h"
#include "Transcript/TranscriptDocument.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <optional>

class MeetingDetailState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The state of a meeting belongs to its MeetingDetailModel.")
public:
    enum class TranscriptState { Unavailable, Loading, Ready };
    Q_ENUM(TranscriptState)
    enum class FinalSummaryState { Idle, Processing, Failed };
    Q_ENUM(FinalSummaryState)
    // Where the live stand-ins shown come from.
    enum class LiveSource { None, LocalRecording, RemoteBot };
    Q_ENUM(LiveSource)
    using Epoch = quint64;

    explicit MeetingDetailState(QObject *parent = nullptr);
    ~MeetingDetailState() override;

    // ---- The meeting
    APIClient *api() const { return m_api; }
    void setApi(APIClient *api) { m_api = api; }
    LiveSnapshots *snapshots() const { return m_snapshots; }
    void setSnapshots(LiveSnapshots *snapshots) { m_snapshots = snapshots; }
    const Review &review() const { return m_review; }
    void setReview(const Review &review) { m_review = review; }
    QString teamId() const { return m_teamId; }
    void setTeamId(const QString &teamId) { m_teamId = teamId; }
    // The signed-in account's id (none without a session): whose writes the keeper holds.
    QString userId() const { return m_userId; }
    void setUserId(const QString &userId) { m_userId = userId; }
    Epoch epoch() const { return m_epoch; }
    // The answer of work started in `epoch` may still apply.
    bool current(Epoch epoch) const { return epoch == m_epoch; }
    void renewEpoch() { ++m_epoch; }
    // The editable finished transcript; the model replaces one the transcript keeper took over.
    TranscriptDocument *document() const { return m_document; }
    void setDocument(TranscriptDocument *document) { m_document = document; }
    MeetingDetailLists &lists() const { return *m_lists; }

    // ---- What is shown
    bool loading() const { return m_loading; }
    void setLoading(bool loading);
    const std::optional<ReviewDetail> &detail() const { return m_detail; }
    void setDetail(std::optional<ReviewDetail> detail);
    const std::optional<LiveSummaryContent> &summary() const { return m_summary; }
    void setSummary(std::optional<LiveSummaryContent> summary);
    bool summaryRefreshing() const { return m_summaryRefreshing; }
    void setSummaryRefreshing(bool refreshing);
    FinalSummaryState finalSummaryState() const { return m_finalSummaryState; }
    void setFinalSummaryState(FinalSummaryState state);

    const TranscriptGroups &transcript() const { return m_transcript; }
    const QList<SpeakerTimelineLane> &speakerLanes() const { return m_speakerLanes; }
    // Counts the transcripts shown (each new one, each regrouping of the document's).
    int transcriptVersion() const { return m_transcriptVersion; }
    // `newVersion`: another transcript than the one shown. `fromDocument`: the groups are the
    // document's, and follow its regroupings.
    void setTranscript(TranscriptGroups groups, bool newVersion, bool fromDocument = false);
    // The document is about to take other groups: until they are shown, they are not followed.
    void unfollowDocument() { m_transcriptFromDocument = false; }
    // The document regrouped (an edit, a speaker, a reload): shown when its transcript is.
    void followDocument();
    TranscriptState transcriptState() const { return m_transcriptState; }
    QString transcriptMessage() const { return m_transcriptMessage; }
    void setTranscriptState(TranscriptState state, const QString &message = {});
    bool isEditingTranscript() const { return m_editingTranscript; }
    void setEditingTranscript(bool editing);

    // The live stand-ins: their source, the local snapshot, which halves stand in, and which
    // final halves were shown. A change of the source or of the final halves is told
    // (`liveSourceChanged`): what is offered only for final content follows it.
    LiveSource liveSource() const { return m_liveSource; }
    void setLiveSource(LiveSource source);
    const std::optional<LiveMeetingSnapshot> &snapshot() const { return m_snapshot; }
    void setSnapshot(std::optional<LiveMeetingSnapshot> snapshot) { m_snapshot = snapshot; }
    bool usingLiveSummary() const { return m_usingLiveSummary; }
    bool usingLiveTranscript() const { return m_usingLiveTranscript; }
    void setLiveFallback(bool summary, bool transcript);
    bool finalSummaryLoaded() const { return m_finalSummaryLoaded; }
    bool finalTranscriptLoaded() const { return m_finalTranscriptLoaded; }
    void setFinalLoaded(bool summary, bool transcript);
    // Both at once, told once.
    void setLiveState(LiveSource source, bool finalSummary, bool finalTranscript);

    // The versions of the primary recording, and the one shown (none: the pinned one).
    const QList<MeetingVersion> &versions() const { return m_versions; }
    const std::optional<QString> &selectedVersionId() const { return m_selectedVersionId; }
    void setSelectedVersionId(std::optional<QString> id);
    std::optional<MeetingVersion> selectedVersion() const;
    std::optional<MeetingVersion> pinnedVersion() const;
    // The versions of `detail`, with the one to show chosen again.
    void updateVersions(const ReviewDetail &detail);
    // The recording to play of the detail and version shown, worked out once for each of them
    // (the player and the downloads ask it at every step).
    RecordingSelection recordingSelection() const;
    bool recordingProcessing() const;

    const std::optional<QString> &editedTitle() const { return m_editedTitle; }
    void setEditedTitle(std::optional<QString> title);
    const std::optional<QString> &editedStyle() const { return m_editedStyle; }
    void setEditedStyle(std::optional<QString> style);
    QString currentTitle() const;
    QString currentStyle() const;
    SpeakerMetaMap speakersMeta() const;

    QString actionError() const { return m_actionError; }
    void setActionError(const QString &text);
    // Reports a failure of an action; a cancelled one stays silent.
    void reportFailure(const std::exception_ptr &failure);

    // ---- Changes the load and the polls share
    void applyFinalSummary(const LiveSummaryContent &summary);
    void markFinalTranscript();
    // Live notes shown until the final summary arrives.
    void applyLiveSummary(const std::optional<LiveSummaryContent> &summary);
    // Live transcript segments shown until the final transcript arrives.
    void applyLiveTranscript(const QList<TranscriptSegment> &segments,
                             const SpeakerMetaMap &speakers);
    // The meeting was deleted: the live stand-ins and their snapshot go.
    void clearLiveFallback();
    // Nothing shown (another meeting or workspace).
    void clear();

    // Whether a summary is worth showing: an overview or a section.
    static bool hasContent(const std::optional<LiveSummaryContent> &summary);
    // Joining, in the waiting room or in the call.
    static bool isInCallPhase(ReviewStatus status);

Q_SIGNALS:
    void loadingChanged();
    void detailChanged();
    void titleChanged();
    void styleChanged();
    void summaryChanged();
    void summaryRefreshingChanged();
    void finalSummaryStateChanged();
    void transcriptChanged();
    void transcriptStateChanged();
    void editingTranscriptChanged();
    void liveFallbackChanged();
    void liveSourceChanged();
    void versionsChanged();
    void actionErrorChanged();

private:
    QPointer<APIClient> m_api;
    QPointer<LiveSnapshots> m_snapshots;
    Review m_review;
    QString m_teamId;
    QString m_userId;
    Epoch m_epoch = 1;
    TranscriptDocument *m_document = nullptr;
    MeetingDetailLists *m_lists;

    bool m_loading = true;
    std::optional<ReviewDetail> m_detail;
    std::optional<LiveSummaryContent> m_summary;
    bool m_summaryRefreshing = false;
    FinalSummaryState m_finalSummaryState = FinalSummaryState::Idle;
    TranscriptGroups m_transcript;
    bool m_transcriptFromDocument = false;
    QList<SpeakerTimelineLane> m_speakerLanes;
    int m_transcriptVersion = 0;
    TranscriptState m_transcriptState = TranscriptState::Loading;
    QString m_transcriptMessage;
    bool m_editingTranscript = false;
    LiveSource m_liveSource = LiveSource::None;
    std::optional<LiveMeetingSnapshot> m_snapshot;
    bool m_usingLiveSummary = false;
    bool m_usingLiveTranscript = false;
    bool m_finalSummaryLoaded = false;
    bool m_finalTranscriptLoaded = false;
    QList<MeetingVersion> m_versions;
    std::optional<QString> m_selectedVersionId;
    mutable std::optional<RecordingSelection> m_recordingSelection;
    std::optional<QString> m_editedTitle;
    std::optional<QString> m_editedStyle;
    QString m_actionError;
};
