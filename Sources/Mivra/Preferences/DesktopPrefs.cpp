/*
 * Keeps each switch in a member filled once at construction, so reading a preference never touches
 * the store; a setter updates the member, signals a real change and writes through to the user
 * defaults. Launch at login takes another path: its setter asks the login item service, and a
 * refusal puts the switch back and leaves an error text to show. No lock guards the members, so
 * calls belong on one thread.
 */
#include "Preferences/DesktopPrefs.h"

#include "Platform/Desktop/XdgAutostart.h"
#include "Preferences/UserDefaults.h"

DesktopPrefs &DesktopPrefs::shared()
{
    // Created on first use and never deleted, so the reference stays valid until the process ends.
    static DesktopPrefs *instance =
        new DesktopPrefs(UserDefaults::standard(), std::make_shared<Desktop::XdgAutostart>());
    return *instance;
}

DesktopPrefs::DesktopPrefs(UserDefaults &defaults,
                           std::shared_ptr<Desktop::LoginItemService> loginItems, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_loginItems(std::move(loginItems))
{
    m_launchAtLogin = m_loginItems && m_loginItems->isEnabled();
    // The fallback serves a key that is missing or holds neither a boolean nor a number; a stored
    // 0 reads as off even where the fallback is on.
    auto read = [&](const char *key, bool fallback) {
        return m_defaults.boolean(QLatin1String(key)).value_or(fallback);
    };
    m_notifyZoom = read("pref.notifyZoom", true);
    m_notifyGoogleMeet = read("pref.notifyGoogleMeet", true);
    m_notifyTeams = read("pref.notifyTeams", true);
    m_notifySlack = read("pref.notifySlack", true);
    m_eventReminders = read("pref.eventReminders", false);
    m_notifyBotJoinFailures = read("pref.notifyBotJoinFailures", false);
    m_botMeetingOverlay = read("pref.botMeetingOverlay", true);
    m_autoStopOnMeetingLeave = read("pref.autoStopOnMeetingLeave", false);
    m_voiceWakeOnDevice = read("pref.voiceWakeOnDevice", true);
}

DesktopPrefs::~DesktopPrefs() = default;

void DesktopPrefs::setAuthorizationRequester(std::function<void()> requester)
{
    m_requestAuthorization = std::move(requester);
}

// The signal goes out before the write, so a directly connected slot sees the new member but still
// the old stored value.
void DesktopPrefs::store(bool &field, bool on, const char *key, void (DesktopPrefs::*changed)())
{
    const bool differs = field != on;
    field = on;
    if (differs)
        Q_EMIT(this->*changed)();
    // Every assignment writes, also an unchanged value.
    m_defaults.setValue(QLatin1String(key), on);
}

void DesktopPrefs::setNotifyZoom(bool on)
{
    store(m_notifyZoom, on, "pref.notifyZoom", &DesktopPrefs::notifyZoomChanged);
}
void DesktopPrefs::setNotifyGoogleMeet(bool on)
{
    store(m_notifyGoogleMeet, on, "pref.notifyGoogleMeet", &DesktopPrefs::notifyGoogleMeetChanged);
}
void DesktopPrefs::setNotifyTeams(bool on)
{
    store(m_notifyTeams, on, "pref.notifyTeams", &DesktopPrefs::notifyTeamsChanged);
}
void DesktopPrefs::setNotifySlack(bool on)
{
    store(m_notifySlack, on, "pref.notifySlack", &DesktopPrefs::notifySlackChanged);
}
void DesktopPrefs::setEventReminders(bool on)
{
    store(m_eventReminders, on, "pref.eventReminders", &DesktopPrefs::eventRemindersChanged);
    // Asked on every switch-on, even when it was on already, and only after the preference is
    // stored.
    if (on && m_requestAuthorization)
        m_requestAuthorization();
}
void DesktopPrefs::setNotifyBotJoinFailures(bool on)
{
    store(m_notifyBotJoinFailures, on, "pref.notifyBotJoinFailures",
          &DesktopPrefs::notifyBotJoinFailuresChanged);
    if (on && m_requestAuthorization)
        m_requestAuthorization();
}
void DesktopPrefs::setBotMeetingOverlay(bool on)
{
    store(m_botMeetingOverlay, on, "pref.botMeetingOverlay",
          &DesktopPrefs::botMeetingOverlayChanged);
}
void DesktopPrefs::setAutoStopOnMeetingLeave(bool on)
{
    store(m_autoStopOnMeetingLeave, on, "pref.autoStopOnMeetingLeave",
          &DesktopPrefs::autoStopOnMeetingLeaveChanged);
}
void DesktopPrefs::setVoiceWakeOnDevice(bool on)
{
    store(m_voiceWakeOnDevice, on, "pref.voiceWakeOnDevice",
          &DesktopPrefs::voiceWakeOnDeviceChanged);
}

bool DesktopPrefs::notifies(Platform platform) const
{
    switch (platform) {
    case Platform::GoogleMeet:
        return m_notifyGoogleMeet;
    case Platform::Teams:
        return m_notifyTeams;
    case Platform::Zoom:
        return m_notifyZoom;
    case Platform::Slack:
        return m_notifySlack;
    }
    // Reached only by a value outside the enumeration.
    return false;
}

void DesktopPrefs::setLaunchAtLogin(bool on)
{
    const bool differs = m_launchAtLogin != on;
    m_launchAtLogin = on;
    if (differs)
        Q_EMIT launchAtLoginChanged();
    // While a failed change is being undone only the member and its signal follow; applying again
    // here would call the service a second time.
    if (!m_revertingLaunchToggle)
        applyLaunchAtLogin();
}

void DesktopPrefs::applyLaunchAtLogin()
{
    QString error;
    // The comma expression fills in the error and yields false, so a missing service takes the
    // same failure path as a refused change.
    const bool ok = m_loginItems
                        ? m_loginItems->setEnabled(m_launchAtLogin, &error)
                        : (error = QStringLiteral("launch at login is not available"), false);
    if (ok) {
        if (!m_launchAtLoginError.isEmpty()) {
            m_launchAtLoginError.clear();
            Q_EMIT launchAtLoginErrorChanged();
        }
        return;
    }
    m_launchAtLoginError = QStringLiteral("Couldn't update login items: ") + error;
    Q_EMIT launchAtLoginErrorChanged();
    // The switch returns to what the desktop still has, without a second attempt.
    m_revertingLaunchToggle = true;
    // A refused switch from off to on runs false, true, false: launchAtLoginChanged fires twice,
    // and the error text is already set at the second.
    setLaunchAtLogin(!m_launchAtLogin);
    m_revertingLaunchToggle = false;
}
