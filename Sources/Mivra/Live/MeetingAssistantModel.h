#pragma once

// The in-call assistant of one call: while it runs, a step every 2 s reads the new part of the
// call's live transcript and asks a brain (the service's tick endpoint) for suggestions once the
// trigger says a call is due, feeds the answer into the suggestion feed and publishes the feed's
// cards, unread count and promise lines. Three failed calls in a row pause calls for 60 s.
//
// The owner (the live screen today, the call overlay later) makes one model per call, `start`s
// it with the call's live transcript and live summary, attaches the microphone (`attachVoice`)
// and `stop`s it before dropping it. A transcript that starts again shorter than what was
// consumed (a restarted live feed) resets the cursor, so the assistant does not fall silent.
// Main thread only; the clock can be set.
//
// Before its first step a session prepares: it loads the meeting's shared and personal notes,
// reads back its own status section from the personal notes (type and seat, covered lines,
// open cards, promises, the service's cursor), takes the default type and seat from the meeting,
// builds the context brief and the start-up briefing, and saves its status section. While it
// runs it keeps that section current (at most one rewrite every 20 s) and reports its reminders
// and "your area" cards to the service as the meeting's findings.
//
// The brain is the service's, or the computer's own language model when the user prefers it and
// it answers; a service brain that keeps failing hands over to the own model when there is one.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "MivraAssistant/AssistantAsk.h"
#include "MivraAssistant/AssistantContextRecords.h"
#include "MivraAssistant/AssistantFeed.h"
#include "MivraAssistant/AssistantMeetingType.h"
#include "MivraAssistant/AssistantMemory.h"
#include "MivraAssistant/AssistantPrepContext.h"
#include "MivraAssistant/AssistantStatusReport.h"
#include "MivraAssistant/AssistantTrigger.h"
#include "MivraAssistantEngine/OnDeviceLanguageModel.h"
#include "Preferences/UserDefaults.h"
#include "UI/LiveViews/LiveSummaryModel.h"
#include "UI/LiveViews/LiveTranscriptModel.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariantList>
#include <functional>
#include <memory>

class AssistantBrain;
class AssistantVoiceListener;
class CloudBrain;
class MicCapture;
class MicSampleFanout;

class MeetingAssistantModel : public QObject {
    Q_OBJECT
    // [{id, kind, text}] in the feed's order.
    Q_PROPERTY(QVariantList suggestions READ suggestionList NOTIFY feedChanged)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY feedChanged)
    // [{line, covered}]
    Q_PROPERTY(QVariantList promiseCoverage READ promiseList NOTIFY feedChanged)
    Q_PROPERTY(QString bubble READ bubble NOTIFY bubbleChanged)
    Q_PROPERTY(int pulse READ pulse NOTIFY feedChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY checksChanged)
    Q_PROPERTY(int checksRun READ checksRun NOTIFY checksChanged)
    Q_PROPERTY(int failureCount READ failureCount NOTIFY checksChanged)
    Q_PROPERTY(QString lastErrorText READ lastErrorText NOTIFY checksChanged)
    // "cloud" while the service judges the call; empty without a brain.
    Q_PROPERTY(QString activeBrainName READ activeBrainName NOTIFY checksChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    // The ask panel: closed, waiting, hearing a question, waiting for its answer, or failed.
    Q_PROPERTY(AskPhase askPhase READ askPhase NOTIFY askChanged)
    Q_PROPERTY(QString askQuestion READ askQuestion NOTIFY askChanged)
    Q_PROPERTY(QString askError READ askError NOTIFY askChanged)
    // [{id, question, answer, route, followUps, sources: [{label, url, seconds}], cards}], oldest
    // first; a card is {kind, title, items: [{actionItemId, text, status, assignee}], speakers:
    // [{name, talkTimePercent, you}]}.
    Q_PROPERTY(QVariantList askHistory READ askHistoryList NOTIFY askChanged)
    // [{label, question}], at most four: what the service suggests asking about this meeting.
    Q_PROPERTY(QVariantList askChips READ askChipList NOTIFY askChipsChanged)
    // The voice input's state in one line ("Voice: on-device (…)", "Voice: …; using the live
    // transcript").
    Q_PROPERTY(QString voiceStatus READ voiceStatus NOTIFY voiceStatusChanged)
    // Seconds the last successful brain call took (-1 before one) and when it ended.
    Q_PROPERTY(double lastTickSeconds READ lastTickSecondsValue NOTIFY checksChanged)
    Q_PROPERTY(QDateTime lastCheckAt READ lastCheckAt NOTIFY checksChanged)

    // Prep lines with their covered marks: [{line, covered}]; `prepCoverage` is the personal
    // lines followed by the shared agenda's.
    Q_PROPERTY(QVariantList prepCoverage READ prepCoverageList NOTIFY coverageChanged)
    Q_PROPERTY(QVariantList personalPrepCoverage READ personalCoverageList NOTIFY coverageChanged)
    Q_PROPERTY(QVariantList sharedAgendaCoverage READ sharedCoverageList NOTIFY coverageChanged)
    // The start-up briefing: what the assistant understood of the meeting, the user's talking
    // points [{id, title, details, sourcePrepLine}], the prepared personal points and shared
    // agenda [{id, title, details, sourceLine, sourceScope}].
    Q_PROPERTY(QString briefingSummary READ briefingSummary NOTIFY briefingChanged)
    Q_PROPERTY(QVariantList talkingPoints READ talkingPointList NOTIFY briefingChanged)
    Q_PROPERTY(QVariantList personalTalkingPoints READ personalPointList NOTIFY briefingChanged)
    Q_PROPERTY(QVariantList sharedAgendaItems READ sharedAgendaList NOTIFY briefingChanged)
    Q_PROPERTY(bool personalPrepAvailable READ personalPrepAvailable NOTIFY briefingChanged)
    Q_PROPERTY(bool usesSharedFallback READ usesSharedFallback NOTIFY briefingChanged)
    // Open items of earlier meetings the notes do not cover yet: [{id, text, sources: [{reviewId,
    // meetingTitle}]}].
    Q_PROPERTY(QVariantList carryovers READ carryoverList NOTIFY carryoversChanged)

    // What the assistant is tuned for: the meeting type's raw value ("general", "sales", …), the
    // user's seat (a seat value of the type), the user's goal, the kinds switched off for this
    // type and seat (raw values), and how far the background reaches ("this_meeting", "related",
    // "everything").
    Q_PROPERTY(
        QString meetingType READ meetingTypeName WRITE setMeetingTypeName NOTIFY themeChanged)
    Q_PROPERTY(QString side READ side WRITE setSide NOTIFY themeChanged)
    Q_PROPERTY(QString objective READ objective WRITE setObjective NOTIFY themeChanged)
    Q_PROPERTY(QStringList disabledKinds READ disabledKindNames NOTIFY themeChanged)
    Q_PROPERTY(
        QString contextLevel READ contextLevelName WRITE setContextLevelName NOTIFY themeChanged)
    // The meeting whose personal notes hold the assistant's status section (set once prepared).
    Q_PROPERTY(QString statusReviewUriId READ statusReviewUriIdText NOTIFY preparedChanged)

public:
    enum class AskPhase { Closed, Idle, Listening, Thinking, Failed };
    Q_ENUM(AskPhase)
    // Where the session's preparation (and with it the start-up briefing) stands.
    enum class Preparation { NotStarted, Preparing, Ready, Failed };
    Q_ENUM(Preparation)

    struct Timings {
        int stepMs = 2000;
        int bubbleMs = 5000;
        int pauseSeconds = 60;
        int askTickMs = 500;
        int spokenAnswerCloseMs = 60000;
        int failureCloseMs = 20000;
        // From attaching the microphone to starting the recogniser without the meeting's details.
        int voiceStartMs = 5000;
        // Between attempts to save the status section while preparing.
        int statusRetryMs = 500;
    };
    struct AskExchange {
        QString question;
        QString answer;
        std::optional<QString> route;
        QStringList followUps;
        QDateTime at;
        QUuid id = QUuid::createUuid();
        QList<AssistantAskSource> sources;
        QList<AssistantAskCard> cards;
        QList<AssistantAskMention> mentions;
    };

    explicit MeetingAssistantModel(QObject *parent = nullptr);
    ~MeetingAssistantModel() override;

    void setTimings(const Timings &timings);
    // Where the brain preference, context level, kind choices and the own model's address are
    // read (the standard user defaults unless set).
    void setDefaults(UserDefaults *defaults) { m_defaults = defaults; }
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }
    // How a line's speaker code reads as a name (by default the live transcript's name for it,
    // else the code itself).
    void setSpeakerNames(std::function<QString(const QString &)> names)
    {
        m_speakerName = std::move(names);
    }
    // Who spoke at a moment of the recording, for lines without a speaker code (the recorder's
    // speaker detection); none by default.
    void setSpeakerAt(std::function<std::optional<QString>(std::optional<double>)> speakerAt)
    {
        m_speakerAt = std::move(speakerAt);
    }

    // Starts a session for the meeting: picks the brain, prepares, then steps every 2 s. Without
    // an active workspace and without the computer's own model there is no brain and nothing
    // runs; a preparation that fails (no meeting details, the status section not saved) ends the
    // session before its first step.
    void start(APIClient *api, AuthManager *auth, const QString &reviewUriId,
               const QString &callUrl, const QStringList &attendeeNames,
               LiveTranscriptModel *transcription, LiveSummaryModel *liveSummary);
    void stop();
    bool running() const { return m_loop.isActive(); }
    // The session's preparation ended (`ok`: the steps run).
    bool isPrepared() const { return m_prepared; }
    Preparation preparation() const { return m_preparation; }
    // The meeting of the session started last.
    const QString &reviewUriId() const { return m_reviewUriId; }

    // The recorder's microphone for spoken questions: heard by the program's own recogniser once
    // the meeting's details arrived (or a few seconds after attaching), unless the user switched
    // on-device listening off; questions then come from the live transcript.
    void attachVoice(std::shared_ptr<MicSampleFanout> fanout);
    // For a call nothing records here (the notetaker's): the user's own microphone (the system's
    // default input), opened only with on-device listening on and closed when the session stops;
    // it is then attached as above. A microphone that does not open leaves the live transcript.
    void attachVoiceFromOwnMicrophone();
    bool ownMicrophoneOpen() const { return bool(m_ownMic); }
    AssistantVoiceListener *voiceListener() const { return m_voice.get(); }
    // The session's suggestion feed.
    const AssistantFeed &feed() const { return m_feed; }
    QString voiceStatus() const { return m_voiceStatus; }

    // One step of the loop (the loop calls it; tests call it with their clock).
    QCoro::Task<> step();

    QVariantList suggestionList() const;
    const QList<AssistantSuggestionItem> &suggestions() const { return m_feed.suggestions(); }
    int unreadCount() const { return m_feed.unreadCount(); }
    QVariantList promiseList() const;
    QString bubble() const { return m_bubble; }
    int pulse() const { return m_pulse; }
    bool paused() const { return m_paused; }
    int checksRun() const { return m_checksRun; }
    int failureCount() const { return m_failureCount; }
    QString lastErrorText() const { return m_lastErrorText; }
    QString activeBrainName() const { return m_activeBrainName; }
    int transcriptCursor() const { return m_transcriptCursor; }
    const std::optional<QString> &serverTranscriptCursor() const { return m_serverCursor; }
    bool inFlight() const { return m_inFlight; }

    double lastTickSecondsValue() const { return m_lastTickSeconds.value_or(-1); }
    QDateTime lastCheckAt() const { return m_lastCheckAt; }

    Q_INVOKABLE void markAllRead();
    // A bookmark card for that moment of the recording.
    Q_INVOKABLE void bookmark(double atSeconds);
    // Marks one card done (its text is remembered as resolved).
    Q_INVOKABLE void resolve(const QString &id);
    // Takes one card off the feed; an id the feed does not hold changes nothing.
    Q_INVOKABLE void dismissSuggestion(const QString &id);
    // The user ticked or unticked a briefing line ("personal" or "shared").
    Q_INVOKABLE void setPrepLineCovered(const QString &scope, const QString &line, bool covered);

    // Type, seat, objective and background reach. A new type moves the seat to the type's first
    // one; a new type or seat loads that pair's switched-off kinds; each change is written to
    // the status section; a new reach rebuilds the background.
    AssistantMeetingType meetingType() const { return m_meetingType; }
    void setMeetingType(AssistantMeetingType type);
    QString meetingTypeName() const { return rawValue(m_meetingType); }
    void setMeetingTypeName(const QString &raw);
    const QString &side() const { return m_side; }
    void setSide(const QString &side);
    const QString &objective() const { return m_objective; }
    void setObjective(const QString &objective);
    const AssistantKindSet &disabledKinds() const { return m_disabledKinds; }
    QStringList disabledKindNames() const;
    // Switches one kind off or on for this type and seat, and keeps the choice.
    void toggleKind(AssistantSuggestionKind kind);
    Q_INVOKABLE void toggleKindName(const QString &raw);
    AssistantContextLevel contextLevel() const { return m_contextLevel; }
    QString contextLevelName() const { return rawValue(m_contextLevel); }
    void setContextLevelName(const QString &raw);
    // The user picked the type or seat: the meeting's own no longer replace them.
    bool themeWasCustomized() const { return m_themeWasCustomized; }
    void setThemeWasCustomized(bool customized) { m_themeWasCustomized = customized; }

    // Prep coverage, briefing and carry-overs.
    QVariantList prepCoverageList() const;
    QVariantList personalCoverageList() const;
    QVariantList sharedCoverageList() const;
    const QList<AssistantCoverageLine> &personalPrepLines() const
    {
        return m_feed.personalPrepLines();
    }
    const QList<AssistantCoverageLine> &sharedAgendaLines() const
    {
        return m_feed.sharedAgendaLines();
    }
    const QString &briefingSummary() const { return m_briefingSummary; }
    const QList<AssistantTalkingPoint> &talkingPoints() const { return m_talkingPoints; }
    const QList<AssistantPreparedItem> &personalTalkingPoints() const
    {
        return m_personalTalkingPoints;
    }
    const QList<AssistantPreparedItem> &sharedAgendaItems() const { return m_sharedAgendaItems; }
    QVariantList talkingPointList() const;
    QVariantList personalPointList() const;
    QVariantList sharedAgendaList() const;
    bool personalPrepAvailable() const { return m_personalPrepAvailable; }
    bool usesSharedFallback() const { return m_usesSharedFallback; }
    const QList<AssistantCarryover> &carryovers() const { return m_carryovers; }
    QVariantList carryoverList() const;

    // The meeting's notes the session reads (shared) and writes its status section into
    // (personal). Stopping hands the personal document to a last save that outlives the model
    // (bounded like every flush); the model then holds a fresh one.
    PrepNotesModel *sharedNotes() const { return m_prep; }
    PrepNotesModel *personalNotes() const { return m_personalNotes; }
    const std::optional<QString> &statusReviewUriId() const { return m_statusReviewUriId; }
    QString statusReviewUriIdText() const { return m_statusReviewUriId.value_or(QString()); }
    bool statusDirty() const { return m_statusDirty; }
    // Rewrites the status section when it changed, the personal notes are loaded and 20 s passed
    // since the last rewrite; reports the reminder and "your area" cards as the meeting's
    // findings. The tick calls it; so does the overlay after the user ticks a briefing line.
    void writeStatusIfNeeded();
    // The live notes as the plain text the brain is given.
    static QString renderSummary(const std::optional<LiveSummaryContent> &content);
    // Speaker names heard in the live transcript (generic "Speaker 2" labels left out).
    const QSet<QString> &observedSpeakerNames() const { return m_observedNames; }
    const QStringList &baseAttendeeNames() const { return m_attendees; }

    // The ask panel. Opening it waits for a question (a spoken one still needs the wake phrase);
    // a typed question is sent at once (a wake phrase before it is dropped, 600 characters at
    // most); dismissing it abandons the question being heard.
    Q_INVOKABLE void openAsk();
    Q_INVOKABLE void dismissAsk();
    Q_INVOKABLE void submitTypedQuestion(const QString &text);
    // What a voice recogniser heard so far in its current utterance (the whole text each time).
    void observeVoice(const QString &cumulativeText, bool isFinal);
    // The user's speech in the live transcript, for a call heard without a voice recogniser.
    void observeAskSegments();
    AskPhase askPhase() const { return m_askPhase; }
    QString askQuestion() const { return m_askQuestion; }
    QString askError() const { return m_askError; }
    const QList<AskExchange> &askHistory() const { return m_askHistory; }
    QVariantList askHistoryList() const;
    // The overlay clears the conversation: exchanges and the chat they continued.
    Q_INVOKABLE void clearAskHistory();
    std::optional<QString> askChatId() const { return m_askChatId; }
    const QList<AssistantContextChip> &askChips() const { return m_askChips; }
    QVariantList askChipList() const;
    // Fetches the chips the service suggests for this meeting (a failure keeps the old ones).
    Q_INVOKABLE void refreshAskChips();
    // Changes an action item's status on the service; on success every answer card listing it
    // shows the new status. False without a workspace or when the service refused.
    QCoro::Task<bool> setActionItemStatus(QString actionItemId, QString status);
    Q_INVOKABLE void changeActionItemStatus(const QString &actionItemId, const QString &status);
    // Whether the live transcript, not a voice recogniser, brings spoken questions.
    void setHearsThroughTranscript(bool on) { m_transcriptAsks = on; }

    // Rebuilds the background the brain gets: the workspace's open action items and the ready
    // meetings of the last 30 days that relate to this one (all of them at the widest level), and
    // the topics the user is responsible for. A failed request counts as nothing of its kind. The
    // two requests run together; a rebuild that a newer one (or a new session) overtook applies
    // nothing.
    QCoro::Task<> rebuildContextBrief();
    const QString &contextBrief() const { return m_contextBrief; }
    const QStringList &responsibilityTopics() const { return m_responsibilityTopics; }
    const QList<AssistantActionItemCandidate> &openActionItems() const { return m_openItems; }
    void setContextLevel(AssistantContextLevel level);

Q_SIGNALS:
    void feedChanged();
    void bubbleChanged();
    void checksChanged();
    void runningChanged();
    void askChanged();
    // A spoken or typed question was answered (or failed); the voice recogniser starts afresh.
    void askSettled();
    // A step ended (tests wait for it).
    void stepped();
    void askChipsChanged();
    void voiceStatusChanged();
    void coverageChanged();
    void briefingChanged();
    void carryoversChanged();
    void themeChanged();
    // The preparation ended; `ok` when the steps run.
    void preparedChanged();
    void prepared(bool ok);
    // A briefing request ended (applied or not), for tests.
    void briefingRefreshed();
    // An action item's status changed on the service (from an answer card).
    void actionItemStatusChanged(const QString &actionItemId, const QString &status);

private:
    UserDefaults &defaults() const;
    void handleAsk(const std::optional<AssistantAskCapture::Event> &event);
    void setAsk(AskPhase phase, const QString &question, const QString &error = {});
    void scheduleAskClose(int ms);
    QCoro::Task<> submitAsk(QString question, QString source, QList<AssistantAskMention> mentions);
    QCoro::Task<> fetchAskChips(quint64 session);
    void showBubble(const QString &text);
    QString summaryText() const;
    QStringList peopleNames() const;
    std::optional<QString> speakerOf(const TranscriptSegment &segment) const;

    // The session: the brain's availability, then the preparation, then the steps.
    QCoro::Task<> runSession(quint64 session);
    void chooseBrain(bool onDeviceAnswers);
    QCoro::Task<bool> prepareSessionContext(quint64 session);
    QCoro::Task<> refreshStartupBriefing(QString teamId);
    AssistantPrepContext currentPrepContext(AssistantPrepPriority priority) const;
    QList<AssistantPreparedItem> deterministicItems(const AssistantPrepContext &context) const;
    static QList<AssistantPreparedItem> sharedItems(const AssistantPrepContext &context);
    static QList<AssistantPreparedItem> preparedItems(const QList<AssistantBriefingItem> &items,
                                                      AssistantPrepScope expectedScope);
    void setTalkingPointsFrom(const QList<AssistantPreparedItem> &items);
    void publishCoverage();
    void loadDisabledKinds();
    void upsertFindings();
    QCoro::Task<> sendFindings(QString teamId, QString reviewUriId,
                               QList<AssistantFindingDraft> drafts);
    // The service brain keeps failing: the computer's own model takes over when it answers.
    QCoro::Task<> swapBrainIfCurrentKeepsFailing(quint64 session);
    // Starts the listener on the pending microphone, with the meeting's language when known.
    void startVoiceListener(const std::optional<QString> &language = std::nullopt);
    void voiceListenerLoaded();
    QCoro::Task<> openOwnMicrophone(quint64 session, std::shared_ptr<MicSampleFanout> fanout);

    Timings m_timings;
    std::function<QDateTime()> m_now;
    std::function<QString(const QString &)> m_speakerName;
    std::function<std::optional<QString>(std::optional<double>)> m_speakerAt;
    QPointer<UserDefaults> m_defaults;
    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QPointer<LiveTranscriptModel> m_transcription;
    QPointer<LiveSummaryModel> m_summary;
    std::shared_ptr<AssistantBrain> m_brain;
    CloudBrain *m_cloud = nullptr; // m_brain, when it is the service's
    QString m_reviewUriId;
    std::optional<QString> m_userName;
    QStringList m_attendees;

    AssistantFeed m_feed;
    AssistantPauser m_pauser;
    AssistantTrigger m_trigger = AssistantTrigger::snappy();
    AssistantMeetingType m_meetingType = AssistantMeetingType::General;
    QString m_side;
    AssistantContextLevel m_contextLevel = AssistantContextLevel::Related;
    AssistantMeetingDescriptor m_meeting;
    QString m_contextBrief;
    QStringList m_responsibilityTopics;
    QList<AssistantActionItemCandidate> m_openItems;
    int m_ticksSinceBriefRefresh = 0;
    quint64 m_briefGeneration = 0; // the newest rebuild of the context brief
    int m_transcriptCursor = 0;
    std::optional<QString> m_serverCursor;
    bool m_inFlight = false;
    bool m_paused = false;
    int m_checksRun = 0;
    int m_failureCount = 0;
    int m_pulse = 0;
    QString m_lastErrorText;
    QString m_activeBrainName;
    QString m_bubble;
    AskPhase m_askPhase = AskPhase::Closed;
    QString m_askQuestion;
    QString m_askError;
    QList<AskExchange> m_askHistory;
    std::optional<QString> m_askChatId;
    AssistantAskCapture m_askCapture{2, 15, 300};
    QTimer m_askTimer;
    QTimer m_askClose;
    int m_askSegmentCursor = 0;
    QString m_askInterimKey;
    bool m_transcriptAsks = true;
    QList<AssistantContextChip> m_askChips;
    QTimer m_loop;
    QTimer m_bubbleTimer;
    quint64 m_session = 0;

    OnDeviceModelConfig m_onDevice;
    std::optional<double> m_lastTickSeconds;
    QDateTime m_lastCheckAt;
    QString m_objective;
    AssistantKindSet m_disabledKinds;
    QSet<QString> m_observedNames;
    bool m_themeWasCustomized = false;
    QString m_briefingSignature;
    QDateTime m_lastPrepWakeAt;
    QString m_lastPrepWakeKey;
    QList<AssistantCarryover> m_carryovers;

    PrepNotesModel *m_prep;
    PrepNotesModel *m_personalNotes;
    std::optional<QString> m_statusReviewUriId;
    bool m_statusDirty = false;
    QDateTime m_lastStatusWrite; // invalid: the distant past
    bool m_prepared = false;
    Preparation m_preparation = Preparation::NotStarted;

    QString m_briefingSummary;
    QList<AssistantTalkingPoint> m_talkingPoints;
    QList<AssistantPreparedItem> m_personalTalkingPoints;
    QList<AssistantPreparedItem> m_sharedAgendaItems;
    bool m_personalPrepAvailable = true;
    bool m_usesSharedFallback = false;

    QString m_voiceStatus;
    std::shared_ptr<MicSampleFanout> m_pendingFanout;
    std::unique_ptr<AssistantVoiceListener> m_loadingVoice; // its recogniser still loading
    std::unique_ptr<AssistantVoiceListener> m_voice;
    std::shared_ptr<MicCapture> m_ownMic; // the own microphone, while it records for the session
    QTimer m_voiceStart;
};
