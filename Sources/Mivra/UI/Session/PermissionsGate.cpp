#include "UI/Session/PermissionsGate.h"

#include "UI/Session/SessionContext.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace {
PermissionsGate::Check g_microphone;
PermissionsGate::Check g_screen;
} // namespace

void PermissionsGate::setChecks(Check microphone, Check screen)
{
    g_microphone = std::move(microphone);
    g_screen = std::move(screen);
}

bool PermissionsGate::microphoneAvailable()
{
    if (g_microphone)
        return g_microphone();
    // A PulseAudio-compatible sound server (PulseAudio or PipeWire's) listens here.
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() &&
           QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("pulse/native")));
}

bool PermissionsGate::screenAvailable()
{
    if (g_screen)
        return g_screen();
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

PermissionsGate::PermissionsGate(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &PermissionsGate::refresh);
    m_micGranted = microphoneAvailable();
    m_screenGranted = screenAvailable();
}

void PermissionsGate::setChrome(WindowChrome *chrome)
{
    if (m_chrome == chrome)
        return;
    m_chrome = chrome;
    Q_EMIT chromeChanged();
}

void PermissionsGate::setActive(bool active)
{
    if (active == m_timer.isActive())
        return;
    if (active)
        m_timer.start();
    else
        m_timer.stop();
    Q_EMIT activeChanged();
}

void PermissionsGate::refresh()
{
    const bool mic = microphoneAvailable();
    const bool screen = screenAvailable();
    if (mic != m_micGranted || screen != m_screenGranted) {
        m_micGranted = mic;
        m_screenGranted = screen;
        Q_EMIT grantsChanged();
    }
    if (m_micGranted && m_screenGranted && m_chrome)
        m_chrome->setShowPermissionsGate(false);
}

void PermissionsGate::grantMic()
{
    if (!microphoneAvailable())
        openSettings(QStringLiteral("microphone"),
                     QStringLiteral("No sound settings program was found. Start a sound server "
                                    "(PulseAudio or PipeWire) with a microphone; mivra notices "
                                    "within a second."));
    refresh();
}

void PermissionsGate::grantScreen()
{
    if (!m_screenAttempted) {
        m_screenAttempted = true;
        Q_EMIT grantsChanged();
    }
    if (!screenAvailable())
        openSettings(QStringLiteral("screen"),
                     QStringLiteral("No display settings program was found. Log in to an X11 "
                                    "(or XWayland) session so mivra can read window titles and "
                                    "system audio."));
    refresh();
}

void PermissionsGate::openSettings(const QString &pane, const QString &help)
{
    // Without a settings program the button would do nothing visible: say what to do instead.
    const QString shown = SessionContext::instance()->openPrivacySettings(pane) ? QString() : help;
    if (shown != m_settingsHelp) {
        m_settingsHelp = shown;
        Q_EMIT grantsChanged();
    }
}
