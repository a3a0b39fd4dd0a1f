#pragma once

// The user's desktop preferences: nine switches stored as booleans under "pref." keys in the user
// defaults, and launch at login, whose truth is the desktop's autostart entry (never stored here).
// One instance per process; views bind to its properties, controllers read them when they decide.

#include <QObject>
#include <functional>
#include <memory>

class UserDefaults;
namespace Desktop {
class LoginItemService;
}

class DesktopPrefs : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(QString launchAtLoginError READ launchAtLoginError NOTIFY launchAtLoginErrorChanged)
    Q_PROPERTY(bool notifyZoom READ notifyZoom WRITE setNotifyZoom NOTIFY notifyZoomChanged)
    Q_PROPERTY(bool notifyGoogleMeet READ notifyGoogleMeet WRITE setNotifyGoogleMeet NOTIFY
                   notifyGoogleMeetChanged)
    Q_PROPERTY(bool notifyTeams READ notifyTeams WRITE setNotifyTeams NOTIFY notifyTeamsChanged)
    Q_PROPERTY(bool notifySlack READ notifySlack WRITE setNotifySlack NOTIFY notifySlackChanged)
    Q_PROPERTY(bool eventReminders READ eventReminders WRITE setEventReminders NOTIFY
                   eventRemindersChanged)
    Q_PROPERTY(bool notifyBotJoinFailures READ notifyBotJoinFailures WRITE setNotifyBotJoinFailures
                   NOTIFY notifyBotJoinFailuresChanged)
    Q_PROPERTY(bool botMeetingOverlay READ botMeetingOverlay WRITE setBotMeetingOverlay NOTIFY
                   botMeetingOverlayChanged)
    Q_PROPERTY(bool autoStopOnMeetingLeave READ autoStopOnMeetingLeave WRITE
                   setAutoStopOnMeetingLeave NOTIFY autoStopOnMeetingLeaveChanged)
    Q_PROPERTY(bool voiceWakeOnDevice READ voiceWakeOnDevice WRITE setVoiceWakeOnDevice NOTIFY
                   voiceWakeOnDeviceChanged)

public:
    // Call platforms whose detected calls may raise the meeting prompt.
    enum class Platform { GoogleMeet, Teams, Zoom, Slack };
    Q_ENUM(Platform)

    // The process's instance: the standard user defaults and the XDG autostart entry. The first
    // access reads everything once.
    static DesktopPrefs &shared();

    // `loginItems` may be null (launch at login then reads off and cannot change).
    DesktopPrefs(UserDefaults &defaults, std::shared_ptr<Desktop::LoginItemService> loginItems,
                 QObject *parent = nullptr);
    ~DesktopPrefs() override;

    // Asks the desktop for notification permission; installed by the notification service. Without
    // one (no notification server) switching a notification preference on asks nothing.
    void setAuthorizationRequester(std::function<void()> requester);

    bool launchAtLogin() const { return m_launchAtLogin; }
    void setLaunchAtLogin(bool on);
    QString launchAtLoginError() const { return m_launchAtLoginError; }

    bool notifyZoom() const { return m_notifyZoom; }
    bool notifyGoogleMeet() const { return m_notifyGoogleMeet; }
    bool notifyTeams() const { return m_notifyTeams; }
    bool notifySlack() const { return m_notifySlack; }
    bool eventReminders() const { return m_eventReminders; }
    bool notifyBotJoinFailures() const { return m_notifyBotJoinFailures; }
    bool botMeetingOverlay() const { return m_botMeetingOverlay; }
    bool autoStopOnMeetingLeave() const { return m_autoStopOnMeetingLeave; }
    bool voiceWakeOnDevice() const { return m_voiceWakeOnDevice; }

    void setNotifyZoom(bool on);
    void setNotifyGoogleMeet(bool on);
    void setNotifyTeams(bool on);
    void setNotifySlack(bool on);
    void setEventReminders(bool on);
    void setNotifyBotJoinFailures(bool on);
    void setBotMeetingOverlay(bool on);
    void setAutoStopOnMeetingLeave(bool on);
    void setVoiceWakeOnDevice(bool on);

    bool notifies(Platform platform) const;

Q_SIGNALS:
    void launchAtLoginChanged();
    void launchAtLoginErrorChanged();
    void notifyZoomChanged();
    void notifyGoogleMeetChanged();
    void notifyTeamsChanged();
    void notifySlackChanged();
    void eventRemindersChanged();
    void notifyBotJoinFailuresChanged();
    void botMeetingOverlayChanged();
    void autoStopOnMeetingLeaveChanged();
    void voiceWakeOnDeviceChanged();

private:
    void store(bool &field, bool on, const char *key, void (DesktopPrefs::*changed)());
    void applyLaunchAtLogin();

    UserDefaults &m_defaults;
    std::shared_ptr<Desktop::LoginItemService> m_loginItems;
    std::function<void()> m_requestAuthorization;
    bool m_launchAtLogin = false;
    QString m_launchAtLoginError;
    bool m_revertingLaunchToggle = false;
    bool m_notifyZoom = true;
    bool m_notifyGoogleMeet = true;
    bool m_notifyTeams = true;
    bool m_notifySlack = true;
    bool m_eventReminders = false;
    bool m_notifyBotJoinFailures = false;
    bool m_botMeetingOverlay = true;
    bool m_autoStopOnMeetingLeave = false;
    bool m_voiceWakeOnDevice = true;
};
