#pragma once

// The model behind one opened meeting: the meeting as last fetched, its summary (final, or live
// material standing in), action items, speakers, suggestions, findings, topic hits, versions and
// recordings, and the grouped transcript. It keeps itself current while the page is open (status
// watch of a scheduled meeting, the live view of a call the notetaker records, topic hits, and
// the poll that waits for the final summary and transcript) and carries out the page's actions.
//
// Every load, poll and refresh carries the meeting's epoch (renewed when the meeting or the
// workspace changes, and when the page stops the model) and its own generation, so an answer
// for an older load, another meeting or another workspace is dropped; a cancelled request never
// turns into a message.
//
// The transcript is the engine's: groups come from `TranscriptFormatter` (the finished file with
// its overlay, the local snapshot, or live segments), and the finished file is handed to the
// model's one `TranscriptDocument`, which holds the overlay, the edits and their saves. While the
// finished transcript is shown, the model's groups are the document's, so every edit, speaker
// assignment and approved suggestion shows here too. The page's notes are the page's own (each
// owner of notes holds an independent document).
//
// The model is the face the page and its panes use; the work is done by its parts:
// `MeetingDetailLoad` (the load and the version switches), `MeetingDetailPolls` (the polls, each
// on a `PollLoop`), `MeetingDetailActions` (the page's actions) and `MeetingDetailLists` (the
// small lists: action items, speakers, members, suggestions, findings, topic hits).

#include "API/APIClient.h"
#include "API/Models/LiveMeetingSnapshot.h"
#include "Auth/AuthManager.h"
#include "Contracts/LiveSnapshots.h"
#include "MeetingDetail/MeetingDetailLists.h"
#include "MeetingDetail/MeetingVersions.h"
#include "MeetingDetail/PlaybackMarkers.h"
#include "MeetingDetail/TranscriptLanes.h"
#include "Models/PageModel.h"
#include "Transcript/TranscriptDocument.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class MeetingDetailLoad;
class MeetingDetailPolls;
class MeetingDetailActions;

class MeetingDetailModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(APIClient *api READ api WRITE setApi NOTIFY dependenciesChanged)
    // When set, the model follows the session's active workspace.
    Q_PROPERTY(AuthManager *session READ session WRITE setSession NOTIFY dependenciesChanged)
    Q_PROPERTY(
        LiveSnapshots *snapshots READ snapshots WRITE setSnapshots NOTIFY dependenciesChanged)
    Q_PROPERTY(Review review READ review WRITE setReview NOTIFY reviewChanged)

    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString title READ currentTitle NOTIFY titleChanged)
    Q_PROPERTY(QString meetingStatus READ meetingStatus NOTIFY detailChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY detailChanged)

    Q_PROPERTY(QVariantList playbackMarkers READ playbackMarkerList NOTIFY summaryChanged)

    Q_PROPERTY(TranscriptState transcriptState READ transcriptState NOTIFY transcriptStateChanged)
    Q_PROPERTY(QVariantList speakerLanes READ speakerLaneList NOTIFY transcriptChanged)
    // The finished transcript, editable: overlay, segment edits, speakers and their saves.
    // A document handed to the transcript keeper is no longer the model's: it takes a fresh one.
    Q_PROPERTY(TranscriptDocument *transcriptDocument READ transcriptDocument NOTIFY
                   transcriptDocumentChanged)

    Q_PROPERTY(QVariantList actionItems READ actionItemList NOTIFY actionItemsChanged)

public:
    enum class TranscriptState { Unavailable, Loading, Ready };
    Q_ENUM(TranscriptState)
    enum class FinalSummaryState { Idle, Processing, Failed };
    Q_ENUM(FinalSummaryState)
    enum class LiveSource { None, LocalRecording, RemoteBot };

    // The polls' pauses; tests shorten them.
    struct Timings {
        int statusWatchMs = 10000;
        int liveTranscriptMs = 2000;
        int liveSummaryMs = 10000;
        int topicHitsMs = 4000;
        int finalAssetMs = 2000;
        int finalAssetProcessingMs = 5000;
    };

    explicit MeetingDetailModel(QObject *parent = nullptr);
    ~MeetingDetailModel() override;

    APIClient *api() const { return m_api; }
    void setApi(APIClient *api);
    AuthManager *session() const { return m_session; }
    void setSession(AuthManager *session);
    LiveSnapshots *snapshots() const { return m_snapshots; }
    void setSnapshots(LiveSnapshots *snapshots);
    const Review &review() const { return m_review; }
    // Another meeting drops everything shown and everything in flight.
    void setReview(const Review &review);
    // The meeting in full, fetched already by whoever opened it: the next load shows it instead of
    // asking for it again (once; another meeting or workspace drops it). Set after `setReview`.
    void setFetchedDetail(const ReviewDetail &detail) { m_fetchedDetail = detail; }
    void setTimings(const Timings &timings) { m_timings = timings; }
    const Timings &timings() const { return m_timings; }
    TranscriptDocument *transcriptDocument() const { return m_document; }

    // ---- State
    bool loading() const { return m_loading; }
    const std::optional<ReviewDetail> &detail() const { return m_detail; }
    bool hasDetail() const { return m_detail.has_value(); }
    const std::optional<LiveSummaryContent> &summary() const { return m_summary; }
    bool hasSummary() const { return m_summary.has_value(); }
    QStringList overview() const;
    const QList<ActionItem> &actionItems() const { return m_lists->actionItems(); }
    const TranscriptGroups &transcript() const { return m_transcript; }
    const QList<SpeakerTimelineLane> &speakerLanes() const { return m_speakerLanes; }
    std::optional<bool> speakerAnalyticsAvailable() const
    {
        return m_lists->speakerAnalyticsAvailable();
    }
    const QList<SpeakerStat> &speakers() const { return m_lists->speakers(); }
    const QList<TeamMemberUser> &teamMembers() const { return m_lists->teamMembers(); }
    const QList<SpeakerSuggestion> &speakerSuggestions() const
    {
        return m_lists->speakerSuggestions();
    }
    const QList<AssistantFinding> &assistantFindings() const
    {
        return m_lists->assistantFindings();
    }
    const TopicHits &topicHits() const { return m_lists->topicHits(); }
    // The finished transcript's overlay as shown (waiting edits laid over the service's) and its
    // raw segments: the document's.
    const std::optional<ReviewFileMetadata> &transcriptMetadata() const
    {
        return m_document->metadata();
    }
    const std::optional<TranscriptFilePayload> &rawTranscript() const
    {
        return m_document->rawTranscript();
    }
    const QList<MeetingVersion> &versions() const { return m_versions; }
    const std::optional<QString> &selectingRecordingId() const { return m_selectingRecordingId; }
    QString selectedVersionIdText() const { return m_selectedVersionId.value_or(QString()); }
    QString selectingRecordingIdText() const { return m_selectingRecordingId.value_or(QString()); }
    TranscriptState transcriptState() const { return m_transcriptState; }
    QString transcriptMessage() const { return m_transcriptMessage; }
    bool summaryRefreshing() const { return m_summaryRefreshing; }
    FinalSummaryState finalSummaryState() const { return m_finalSummaryState; }
    bool isUsingLiveSummaryFallback() const { return m_usingLiveSummary; }
    bool isUsingLiveTranscriptFallback() const { return m_usingLiveTranscript; }
    bool isEditingTranscript() const { return m_editingTranscript; }
    void setEditingTranscript(bool editing);
    int transcriptVersion() const { return m_transcriptVersion; }
    bool isRemoteLive() const { return m_remoteLive; }
    // The message of the last failed action (the load's own failure is `errorText`).
    QString actionError() const { return m_actionError; }
    const std::optional<QString> &editedTitle() const { return m_editedTitle; }
    LiveSource liveSource() const { return m_liveSource; }
    bool finalSummaryLoaded() const { return m_finalSummaryLoaded; }
    bool finalTranscriptLoaded() const { return m_finalTranscriptLoaded; }
    bool isFinalAssetPolling() const;
    bool isWatchingStatus() const;
    bool isPollingTopicHits() const;

    // Derived
    QString currentTitle() const;
    QString currentStyle() const;
    QString meetingStatus() const;
    bool canEdit() const { return !m_detail || m_detail->canEdit; }
    SpeakerMetaMap speakersMeta() const;
    std::optional<MeetingVersion> selectedVersion() const;
    std::optional<MeetingVersion> pinnedVersion() const;
    bool isViewingPinnedVersion() const;
    QList<PlaybackMarker> playbackMarkers() const;
    RecordingSelection recordingSelection() const;
    QString currentCode(const QStringList &segmentIds, const QString &fallback) const;
    // The pending suggestions for the transcript speaker `code`.
    QList<SpeakerSuggestion> suggestions(const QString &code) const
    {
        return m_lists->pendingSuggestions(code);
    }

    // ---- Loading and polling
    // The full (re)load; stops the polls first.
    QCoro::Task<void> load();
    // After the meeting's settings were saved elsewhere: forgets the edited title and style.
    QCoro::Task<void> reloadMeetingSettings();
    // The page goes away or hides: drops the load in flight and stops every poll.
    Q_INVOKABLE void stop();
    // Fetches the topic hits once now (after a tracker was added); false when the answer did
    // not apply. A failure keeps what is shown.
    QCoro::Task<bool> refreshTopicHits();
    Q_INVOKABLE void setFinalAssetPollingPaused(bool paused);
    void stopLiveUpdates();

    // ---- Versions and recordings
    QCoro::Task<void> selectVersion(QString id);
    QCoro::Task<void> pinSelectedVersion();
    QCoro::Task<void> selectRecording(QString recordingId);
    Q_INVOKABLE void showVersion(const QString &id) { selectVersion(id); }
    Q_INVOKABLE void makePrimaryRecording(const QString &id) { selectRecording(id); }

    // ---- Actions (MeetingDetailActions says what each does)
    QCoro::Task<void> toggleActionItem(ActionItem item);
    QCoro::Task<void> toggleActionItem(QString itemId, std::optional<QString> currentStatus);
    QCoro::Task<void> refreshSummaryAfterActionChange();
    QCoro::Task<void> refreshSummary();
    QCoro::Task<void> approveSuggestion(SpeakerSuggestion suggestion,
                                        std::optional<SpeakerSuggestionCandidate> candidate);
    // Removed at once; restored with the failure reported when the service refuses.
    QCoro::Task<void> dismissSuggestion(SpeakerSuggestion suggestion);
    // Links the transcript speaker `label` to a team member (`userId`) or a contact
    // (`contactId`); the entry the service answers (else the name and e-mail sent) becomes the
    // speaker's, then the statistics and the summary follow. False when nothing changed.
    QCoro::Task<bool> linkSpeaker(QString label, std::optional<QString> userId,
                                  std::optional<QString> contactId, std::optional<QString> email,
                                  QString name);
    // Removes the finding at once; when the service refuses, it is put back and the failure
    // reported.
    QCoro::Task<void> dismissAssistantFinding(AssistantFinding finding);
    QCoro::Task<std::optional<AssistantFinding>> classifyAssistantFinding(AssistantFinding finding);
    QCoro::Task<void> convertAssistantFinding(AssistantFinding finding, QString text);
    QCoro::Task<bool> updateTitle(QString title);
    QCoro::Task<void> updateStyle(QString style);
    QCoro::Task<bool> deleteMeeting();

    // The same for views: by id, with the outcome in signals.
    Q_INVOKABLE void toggleItem(const QString &itemId);
    Q_INVOKABLE void toggleBullet(const QString &itemId, const QString &currentStatus);
    Q_INVOKABLE void approveSpeakerSuggestion(const QString &suggestionId,
                                              const QString &candidateId);
    Q_INVOKABLE void dismissSpeakerSuggestion(const QString &suggestionId);
    Q_INVOKABLE void dismissFinding(const QString &findingId);
    Q_INVOKABLE void changeStyle(const QString &style) { updateStyle(style); }
    Q_INVOKABLE void remove();

    // Read from QML.
    QVariantList playbackMarkerList() const;
    QVariantList speakerLaneList() const;
    QVariantList actionItemList() const;

    // Whether an action item is done: "completed", or "complete" as older answers say.
    static bool isDone(const QString &status) { return MeetingDetailLists::isDone(status); }
    // Whether a summary is worth showing: an overview or a section.
    static bool hasContent(const std::optional<LiveSummaryContent> &summary);
    // Joining, in the waiting room or in the call.
    static bool isInCallPhase(ReviewStatus status);

Q_SIGNALS:
    void dependenciesChanged();
    void reviewChanged();
    void loadingChanged();
    void detailChanged();
    void titleChanged();
    void styleChanged();
    void summaryChanged();
    void finalSummaryStateChanged();
    void summaryRefreshingChanged();
    void liveFallbackChanged();
    void remoteLiveChanged();
    void transcriptStateChanged();
    void transcriptChanged();
    void editingTranscriptChanged();
    void actionItemsChanged();
    void speakersChanged();
    void teamMembersChanged();
    void speakerSuggestionsChanged();
    void assistantFindingsChanged();
    void topicHitsChanged();
    void versionsChanged();
    void selectingRecordingChanged();
    void actionErrorChanged();
    // The meeting was merged into another one: the page opens that one instead.
    void redirected(const QString &canonicalUriId);
    void meetingDeleted();
    void deleteFailed();
    void transcriptDocumentChanged();

protected:
    void clearData() override;
    void childEvent(QChildEvent *event) override;

private:
    friend class MeetingDetailLoad;
    friend class MeetingDetailPolls;
    friend class MeetingDetailActions;

    using Epoch = quint64;
    bool current(Epoch epoch) const { return epoch == m_epoch; }
    void renewEpoch();
    void resetShown();
    // Follows the transcript document's changes; a fresh document replaces one handed over.
    void connectDocument();
    void replaceHandedOverDocument();

    // Field writers that notify.
    void setLoading(bool loading);
    void setDetail(std::optional<ReviewDetail> detail);
    void setSummary(std::optional<LiveSummaryContent> summary);
    // `fromDocument`: the groups are the transcript document's, and follow its regroupings.
    void setTranscript(TranscriptGroups groups, bool fromDocument = false);
    // The document regrouped (an edit, a speaker, a reload): shown when its transcript is.
    void followDocument();
    // The document's talk statistics; an empty list keeps what is shown.
    void adoptSpeakerStats();
    void setTranscriptState(TranscriptState state, const QString &message = {});
    void setFinalSummaryState(FinalSummaryState state);
    void setSummaryRefreshing(bool refreshing);
    void setLiveFallback(bool summary, bool transcript);
    void setRemoteLive(bool live);
    void setSelectedVersionId(std::optional<QString> id);
    void setSelectingRecordingId(std::optional<QString> id);
    void setEditedTitle(std::optional<QString> title);
    void setEditedStyle(std::optional<QString> style);
    // Reports a failure of an action; a cancelled one stays silent.
    void reportFailure(const std::exception_ptr &failure);
    void setActionError(const QString &text);
    bool recordingProcessing() const;

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_session;
    QPointer<LiveSnapshots> m_snapshots;
    QMetaObject::Connection m_teamConnection;
    Review m_review;
    Timings m_timings;
    TranscriptDocument *m_document;
    // The parts, children of the model (so they outlive every guard that finds it gone).
    MeetingDetailLists *m_lists;
    MeetingDetailLoad *m_load;
    MeetingDetailPolls *m_polls;
    MeetingDetailActions *m_actions;
    Epoch m_epoch = 1;

    std::optional<ReviewDetail> m_detail;
    std::optional<ReviewDetail> m_fetchedDetail;
    std::optional<LiveSummaryContent> m_summary;
    TranscriptGroups m_transcript;
    bool m_transcriptFromDocument = false;
    QList<SpeakerTimelineLane> m_speakerLanes;
    QList<MeetingVersion> m_versions;
    std::optional<QString> m_selectedVersionId;
    std::optional<QString> m_selectingRecordingId;
    bool m_loading = true;
    TranscriptState m_transcriptState = TranscriptState::Loading;
    QString m_transcriptMessage;
    bool m_summaryRefreshing = false;
    FinalSummaryState m_finalSummaryState = FinalSummaryState::Idle;
    bool m_usingLiveSummary = false;
    bool m_usingLiveTranscript = false;
    bool m_editingTranscript = false;
    int m_transcriptVersion = 0;
    bool m_remoteLive = false;
    QString m_actionError;
    std::optional<QString> m_editedTitle;
    std::optional<QString> m_editedStyle;
    LiveSource m_liveSource = LiveSource::None;
    std::optional<LiveMeetingSnapshot> m_snapshot;
    bool m_finalSummaryLoaded = false;
    bool m_finalTranscriptLoaded = false;
};
