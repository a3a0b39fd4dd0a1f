#pragma once

// The in-call assistant of one call: while it runs, a step every 2 s reads the new part of the
// call's live transcript and asks a brain (the service's tick endpoint) for suggestions once the
// trigger says a call is due, feeds the answer into the suggestion feed and publishes the feed's
// cards, unread count and promise lines. Three failed calls in a row pause calls for 60 s.
//
// The owner (the live screen today, the call overlay later) makes one model per call, `start`s
// it with the call's live transcript and live summary and `stop`s it before dropping it. A
// transcript that starts again shorter than what was consumed (a restarted live feed) resets
// the cursor, so the assistant does not fall silent. Main thread only; the clock can be set.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "MivraAssistant/AssistantAsk.h"
#include "MivraAssistant/AssistantContextRecords.h"
#include "MivraAssistant/AssistantFeed.h"
#include "MivraAssistant/AssistantMeetingType.h"
#include "MivraAssistant/AssistantStatusReport.h"
#include "MivraAssistant/AssistantTrigger.h"
#include "UI/LiveViews/LiveSummaryModel.h"
#include "UI/LiveViews/LiveTranscriptModel.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <functional>
#include <memory>

class AssistantBrain;
class CloudBrain;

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
    // [{question, answer, route}], oldest first.
    Q_PROPERTY(QVariantList askHistory READ askHistoryList NOTIFY askChanged)

public:
    enum class AskPhase { Closed, Idle, Listening, Thinking, Failed };
    Q_ENUM(AskPhase)

    struct Timings {
        int stepMs = 2000;
        int bubbleMs = 5000;
        int pauseSeconds = 60;
        int askTickMs = 500;
        int spokenAnswerCloseMs = 60000;
        int failureCloseMs = 20000;
    };
    struct AskExchange {
        QString question;
        QString answer;
        std::optional<QString> route;
        QStringList followUps;
        QDateTime at;
    };

    explicit MeetingAssistantModel(QObject *parent = nullptr);
    ~MeetingAssistantModel() override;

    void setTimings(const Timings &timings) { m_timings = timings; }
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }
    // How a line's speaker code reads as a name (the code itself by default).
    void setSpeakerNames(std::function<QString(const QString &)> names)
    {
        m_speakerName = std::move(names);
    }

    // Starts a session for the meeting: picks the brain, then steps every 2 s. Without an active
    // workspace there is no brain and nothing runs.
    void start(APIClient *api, AuthManager *auth, const QString &reviewUriId,
               const QString &callUrl, const QStringList &attendeeNames,
               LiveTranscriptModel *transcription, LiveSummaryModel *liveSummary);
    void stop();
    bool running() const { return m_loop.isActive(); }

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

    Q_INVOKABLE void markAllRead();
    // When the last check of the call succeeded; none before the first.
    const std::optional<QDateTime> &lastCheckAt() const { return m_lastCheckAt; }
    // A card done (its related prep and promise lines count as covered) or dismissed; an id the
    // feed does not hold changes nothing.
    void resolve(const QUuid &id);
    void dismissSuggestion(const QUuid &id);
    // Marks the moment `atSeconds` into the recording: a "Bookmarked" card quoting the line then
    // spoken goes to the top of the feed and into the bubble, unless a bookmark lies within 30 s.
    Q_INVOKABLE void bookmark(double atSeconds);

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
    // Forgets the finished exchanges; the next question starts a new chat on the service.
    void clearAskHistory();
    // The meeting's attendees given at the start (the people a question may tag).
    const QStringList &attendeeNames() const { return m_attendees; }
    QVariantList askHistoryList() const;
    // Whether the live transcript, not a voice recogniser, brings spoken questions.
    void setHearsThroughTranscript(bool on) { m_transcriptAsks = on; }

    // Rebuilds the background the brain gets: the workspace's open action items and the ready
    // meetings of the last 30 days that relate to this one (all of them at the widest level), and
    // the topics the user is responsible for. A failed request counts as nothing of its kind.
    QCoro::Task<> rebuildContextBrief();
    const QString &contextBrief() const { return m_contextBrief; }
    const QStringList &responsibilityTopics() const { return m_responsibilityTopics; }
    const QList<AssistantActionItemCandidate> &openActionItems() const { return m_openItems; }
    void setContextLevel(AssistantContextLevel level) { m_contextLevel = level; }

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

private:
    void handleAsk(const std::optional<AssistantAskCapture::Event> &event);
    void setAsk(AskPhase phase, const QString &question, const QString &error = {});
    void scheduleAskClose(int ms);
    QCoro::Task<> submitAsk(QString question, QString source);
    void showBubble(const QString &text);
    QString summaryText() const;

    Timings m_timings;
    std::function<QDateTime()> m_now;
    std::function<QString(const QString &)> m_speakerName;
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
    int m_transcriptCursor = 0;
    std::optional<QString> m_serverCursor;
    bool m_inFlight = false;
    bool m_paused = false;
    std::optional<QDateTime> m_lastCheckAt;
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
    QTimer m_loop;
    QTimer m_bubbleTimer;
    quint64 m_session = 0;
};
