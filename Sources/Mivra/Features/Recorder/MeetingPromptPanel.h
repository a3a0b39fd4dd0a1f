#pragma once

// The floating card shown when a call is detected: "Meeting started in <platform>", with inviting
// the notetaker, recording the call here, and closing. One per process, reused for every prompt;
// a new prompt replaces the card shown, and an untouched card closes by itself after 30 s (the
// caller's dismiss action is not run then). The panel does not know how the notetaker is invited
// or a recording starts: the caller hands it the three actions. With `callPrompt` set it shows
// the application's prompts with the call prompt's actions. Main thread only.

#include "Contracts/CallPrompt.h"
#include "Contracts/DetectedMeeting.h"
#include "MivraMeetingSettings/BotMeetingLogic.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <functional>
#include <optional>

class QTimer;

// What inviting the notetaker came to.
struct MeetingBotInviteResult {
    enum class Kind { alreadyInvited, invited };
    Kind kind = Kind::invited;
    BotMeetingStatus status = BotMeetingStatus::unknown; // of `alreadyInvited`
    static MeetingBotInviteResult invited() { return {}; }
    static MeetingBotInviteResult alreadyInvited(BotMeetingStatus status)
    {
        return {Kind::alreadyInvited, status};
    }
};

class MeetingPromptPanel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CallPrompt *callPrompt READ callPrompt WRITE setCallPrompt NOTIFY callPromptChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY cardChanged)
    Q_PROPERTY(QString meetingId READ meetingId NOTIFY cardChanged)
    // Changes with each card shown (the window goes to the top right again) and each closing.
    Q_PROPERTY(int card READ card NOTIFY cardChanged)
    Q_PROPERTY(QString title READ title NOTIFY cardChanged)
    Q_PROPERTY(QString inviteTitle READ inviteTitle NOTIFY stateChanged)
    Q_PROPERTY(bool inviteEnabled READ inviteEnabled NOTIFY stateChanged)
    // The invite button's look follows the bot's status alone, not a running invitation.
    Q_PROPERTY(bool inviteLooksEnabled READ inviteLooksEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool recordEnabled READ recordEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool recordLooksEnabled READ recordLooksEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool inviting READ isInviting NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
public:
    using InviteAction = std::function<QCoro::Task<MeetingBotInviteResult>()>;
    using Action = std::function<void()>;

    explicit MeetingPromptPanel(QObject *parent = nullptr);
    ~MeetingPromptPanel() override;

    CallPrompt *callPrompt() const { return m_callPrompt; }
    void setCallPrompt(CallPrompt *prompt);
    // How long an untouched card stays (30 s; tests shorten it, never lengthen it).
    static constexpr int timeoutMs = 30000;
    void setTimeoutMs(int ms) { m_timeoutMs = std::clamp(ms, 0, timeoutMs); }

    void show(const DetectedMeeting &meeting, std::optional<BotMeetingStatus> botStatus,
              InviteAction onInviteBot, Action onRecord, Action onDismiss);
    // Follows the bot of the call shown (by the call's id); another call's update changes nothing.
    void updateBotStatus(const QString &callId, std::optional<BotMeetingStatus> status);
    // Closes the card, if any, without running the caller's actions.
    Q_INVOKABLE void dismiss();

    // The card's buttons.
    Q_INVOKABLE void inviteBot();
    Q_INVOKABLE void record();
    Q_INVOKABLE void close();

    bool isShown() const { return m_meeting.has_value(); }
    int card() const { return int(m_card); }
    QString meetingId() const { return m_meeting ? m_meeting->id() : QString(); }
    QString title() const;
    std::optional<BotMeetingStatus> botStatus() const { return m_botStatus; }
    QString inviteTitle() const;
    bool inviteEnabled() const { return inviteLooksEnabled() && !m_inviting; }
    bool inviteLooksEnabled() const;
    bool recordEnabled() const { return recordLooksEnabled() && !m_inviting; }
    bool recordLooksEnabled() const;
    bool isInviting() const { return m_inviting; }
    QString errorMessage() const { return m_errorMessage; }

Q_SIGNALS:
    void callPromptChanged();
    void cardChanged();
    void stateChanged();

private:
    QCoro::Task<> runInvite(quint64 card);
    void setInviting(bool inviting);

    QPointer<CallPrompt> m_callPrompt;
    std::optional<DetectedMeeting> m_meeting;
    std::optional<BotMeetingStatus> m_botStatus;
    InviteAction m_onInviteBot;
    Action m_onRecord;
    Action m_onDismiss;
    bool m_inviting = false;
    QString m_errorMessage;
    quint64 m_card = 0; // the card shown; a new one makes older answers and timeouts stale
    int m_timeoutMs = timeoutMs;
    QTimer *m_timeout;
};
