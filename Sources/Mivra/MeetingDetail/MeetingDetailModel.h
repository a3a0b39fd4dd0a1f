#pragma once

// The model behind one opened meeting, the face its page and panes read: the meeting as last
// fetched, its summary (final, or live material standing in), action items, speakers,
// suggestions, findings, topic hits, versions and recordings, and the grouped transcript.
//
// The work is done by three parts it owns, each reached as a property: `loader` (the load, and
// the version or primary recording shown), `polls` (the status watch, the live view of a call
// the notetaker records, the topic hits, and the poll that waits for the final summary and
// transcript) and `actions` (what the page does to the meeting). What they share is the
// meeting's `MeetingDetailState`, which the model hands them and reads for the page.
//
// Every load, poll and action carries the meeting's epoch (renewed when the meeting or the
// workspace changes, and when the page stops the model), so an answer for another meeting or
// workspace is dropped; a cancelled request never turns into a message.
//
// The transcript is the engine's: groups come from `TranscriptFormatter` (the finished file with
// its overlay, the local snapshot, or live segments), and the finished file is handed to the
// model's one `TranscriptDocument`, which holds the overlay, the edits and their saves. While the
// finished transcript is shown, the model's groups are the document's, so every edit, speaker
// assignment and approved suggestion shows here too.

#include "Auth/AuthManager.h"
#include "MeetingDetail/MeetingDetailActions.h"
#include "MeetingDetail/MeetingDetailFetch.h"
#include "MeetingDetail/MeetingDetailLoad.h"
#include "MeetingDetail/MeetingDetailPolls.h"
#include "MeetingDetail/MeetingDetailState.h"
#include "MeetingDetail/PlaybackMarkers.h"
#include "Models/PageModel.h"
#include "Transcript/SpeakerPicture.h"

#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class MeetingDetailModel : public PageModel, private MeetingDetailLoad::Page {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(APIClient *api READ api WRITE setApi NOTIFY dependenciesChanged)
    // When set, the model follows the session's active workspace.
    Q_PROPERTY(AuthManager *session READ session WRITE setSession NOTIFY dependenciesChanged)
    Q_PROPERTY(
        LiveSnapshots *snapshots READ snapshots WRITE setSnapshots NOTIFY dependenciesChanged)
    Q_PROPERTY(Review review READ review WRITE setReview NOTIFY reviewChanged)

    Q_PROPERTY(MeetingDetailLoad *loader READ loader CONSTANT)
    Q_PROPERTY(MeetingDetailPolls *polls READ polls CONSTANT)
    Q_PROPERTY(MeetingDetailActions *actions READ actions CONSTANT)

    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString title READ currentTitle NOTIFY titleChanged)
    Q_PROPERTY(QString meetingStatus READ meetingStatus NOTIFY detailChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY detailChanged)

    Q_PROPERTY(QVariantList playbackMarkers READ playbackMarkerList NOTIFY summaryChanged)

    Q_PROPERTY(MeetingDetailState::TranscriptState transcriptState READ transcriptState NOTIFY
                   transcriptStateChanged)
    Q_PROPERTY(QVariantList speakerLanes READ speakerLaneList NOTIFY transcriptChanged)
    // The finished transcript, editable: overlay, segment edits, speakers and their saves.
    // A document handed to the transcript keeper is no longer the model's: it takes a fresh one.
    Q_PROPERTY(TranscriptDocument *transcriptDocument READ transcriptDocument NOTIFY
                   transcriptDocumentChanged)

    Q_PROPERTY(QVariantList actionItems READ actionItemList NOTIFY actionItemsChanged)
    // Moves whenever a block speaker's picture may have changed (the speakers' entries, the
    // workspace's members, the signed-in user): bindings calling `speakerPicture` read it.
    Q_PROPERTY(
        int speakerPicturesRevision READ speakerPicturesRevision NOTIFY speakerPicturesChanged)

public:
    using TranscriptState = MeetingDetailState::TranscriptState;
    using FinalSummaryState = MeetingDetailState::FinalSummaryState;
    using LiveSource = MeetingDetailState::LiveSource;

    explicit MeetingDetailModel(QObject *parent = nullptr);
    ~MeetingDetailModel() override;

    APIClient *api() const { return m_state->api(); }
    void setApi(APIClient *api);
    AuthManager *session() const { return m_session; }
    void setSession(AuthManager *session);
    LiveSnapshots *snapshots() const { return m_state->snapshots(); }
    void setSnapshots(LiveSnapshots *snapshots);
    const Review &review() const { return m_state->review(); }
    // Another meeting drops everything shown and everything in flight.
    void setReview(const Review &review);
    TranscriptDocument *transcriptDocument() const { return m_document; }

    // ---- The parts
    MeetingDetailLoad *loader() const { return m_load; }
    MeetingDetailPolls *polls() const { return m_polls; }
    MeetingDetailActions *actions() const { return m_actions; }
    // The page goes away or hides: drops the load in flight and stops every poll.
    Q_INVOKABLE void stop();

    // ---- State
    bool loading() const { return m_state->loading(); }
    const std::optional<ReviewDetail> &detail() const { return m_state->detail(); }
    bool hasDetail() const { return detail().has_value(); }
    const std::optional<LiveSummaryContent> &summary() const { return m_state->summary(); }
    bool hasSummary() const { return summary().has_value(); }
    QStringList overview() const;
    const QList<ActionItem> &actionItems() const { return lists().actionItems(); }
    const TranscriptGroups &transcript() const { return m_state->transcript(); }
    const QList<SpeakerTimelineLane> &speakerLanes() const { return m_state->speakerLanes(); }
    std::optional<bool> speakerAnalyticsAvailable() const
    {
        return lists().speakerAnalyticsAvailable();
    }
    const QList<SpeakerStat> &speakers() const { return lists().speakers(); }
    const QList<TeamMemberUser> &teamMembers() const { return lists().teamMembers(); }
    const QList<SpeakerSuggestion> &speakerSuggestions() const
    {
        return lists().speakerSuggestions();
    }
    const QList<AssistantFinding> &assistantFindings() const { return lists().assistantFindings(); }
    const TopicHits &topicHits() const { return lists().topicHits(); }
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
    const QList<MeetingVersion> &versions() const { return m_state->versions(); }
    QString selectedVersionIdText() const
    {
        return m_state->selectedVersionId().value_or(QString());
    }
    TranscriptState transcriptState() const { return m_state->transcriptState(); }
    QString transcriptMessage() const { return m_state->transcriptMessage(); }
    bool summaryRefreshing() const { return m_state->summaryRefreshing(); }
    FinalSummaryState finalSummaryState() const { return m_state->finalSummaryState(); }
    bool isUsingLiveSummaryFallback() const { return m_state->usingLiveSummary(); }
    bool isUsingLiveTranscriptFallback() const { return m_state->usingLiveTranscript(); }
    bool isEditingTranscript() const { return m_state->isEditingTranscript(); }
    void setEditingTranscript(bool editing) { m_state->setEditingTranscript(editing); }
    int transcriptVersion() const { return m_state->transcriptVersion(); }
    // The message of the last failed action (the load's own failure is `errorText`).
    QString actionError() const { return m_state->actionError(); }
    const std::optional<QString> &editedTitle() const { return m_state->editedTitle(); }
    LiveSource liveSource() const { return m_state->liveSource(); }
    bool finalSummaryLoaded() const { return m_state->finalSummaryLoaded(); }
    bool finalTranscriptLoaded() const { return m_state->finalTranscriptLoaded(); }

    // Derived
    QString currentTitle() const { return m_state->currentTitle(); }
    QString currentStyle() const { return m_state->currentStyle(); }
    QString meetingStatus() const;
    bool canEdit() const { return !detail() || detail()->canEdit; }
    SpeakerMetaMap speakersMeta() const { return m_state->speakersMeta(); }
    // The picture a transcript block's speaker shows, reading or editing; "" for none.
    Q_INVOKABLE QString speakerPicture(const QString &code, const QString &name) const;
    int speakerPicturesRevision() const { return m_speakerPicturesRevision; }
    std::optional<MeetingVersion> selectedVersion() const { return m_state->selectedVersion(); }
    std::optional<MeetingVersion> pinnedVersion() const { return m_state->pinnedVersion(); }
    bool isViewingPinnedVersion() const;
    QList<PlaybackMarker> playbackMarkers() const;
    RecordingSelection recordingSelection() const { return m_state->recordingSelection(); }
    QString currentCode(const QStringList &segmentIds, const QString &fallback) const;
    // The pending suggestions for the transcript speaker `code`.
    QList<SpeakerSuggestion> suggestions(const QString &code) const
    {
        return lists().pendingSuggestions(code);
    }

    // Read from QML.
    QVariantList playbackMarkerList() const;
    QVariantList speakerLaneList() const;
    QVariantList actionItemList() const { return lists().actionItemRows(); }

    // Whether an action item is done: "completed", or "complete" as older answers say.
    static bool isDone(const QString &status) { return MeetingDetailLists::isDone(status); }
    // Whether a summary is worth showing: an overview or a section.
    static bool hasContent(const std::optional<LiveSummaryContent> &summary)
    {
        return MeetingDetailState::hasContent(summary);
    }
    // Joining, in the waiting room or in the call.
    static bool isInCallPhase(ReviewStatus status)
    {
        return MeetingDetailState::isInCallPhase(status);
    }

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
    void liveSourceChanged();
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
    void actionErrorChanged();
    void transcriptDocumentChanged();
    void speakerPicturesChanged();

protected:
    void clearData() override;
    void childEvent(QChildEvent *event) override;

private:
    // The load's progress is the page's status.
    // A reload starts without the last load's failure; it says so again if it fails too.
    PageModel::Token beginPageLoad() override
    {
        const PageModel::Token token = beginLoad();
        clearErrorText();
        return token;
    }
    bool pageLoadApplies(PageModel::Token token) const override { return applies(token); }
    void finishPageLoad(PageModel::Token token) override { finishLoad(token, false); }
    void failPageLoad(PageModel::Token token, const std::exception_ptr &failure) override
    {
        failLoad(token, failure);
    }
    void cancelPageLoad() override { cancel(); }

    MeetingDetailLists &lists() const { return m_state->lists(); }
    // Follows the transcript document's changes; a fresh document replaces one handed over.
    void connectDocument();
    void bumpSpeakerPictures();
    // Bumps the pictures when the document's speaker entries changed what they show.
    void followSpeakerEntries();
    void replaceHandedOverDocument();

    QPointer<AuthManager> m_session;
    QMetaObject::Connection m_teamConnection;
    QMetaObject::Connection m_userConnection;
    int m_speakerPicturesRevision = 0;
    // The document's speaker entries as the pictures last read them.
    QMap<QString, TranscriptSpeakers::PictureSource> m_pictureSources;
    TranscriptDocument *m_document;
    // The state and the parts, children of the model (so they outlive every guard that finds
    // it gone).
    MeetingDetailState *m_state;
    MeetingDetailFetch *m_fetch;
    MeetingDetailPolls *m_polls;
    MeetingDetailLoad *m_load;
    MeetingDetailActions *m_actions;
};
