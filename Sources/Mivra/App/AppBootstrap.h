#pragma once

// Everything the program builds once and keeps for its life: the single-instance socket, the
// desktop's notification server, the application's centre (`App`) with its services, the main
// window, and (once the event loop runs) the keyboard shortcuts and the tray item.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class App;
class MenuBarController;
class RecordingAutomation;
class QQmlApplicationEngine;
class QQuickWindow;
class UserDefaults;
namespace Desktop {
class DBusNotificationCenter;
class SingleInstance;
} // namespace Desktop

class AppBootstrap : public QObject {
    Q_OBJECT
public:
    AppBootstrap();
    ~AppBootstrap() override;

    // What the launch arguments ask of the program, in order: their "mivra:" links, and
    // "--settings" (the desktop entry's "Settings" action) for the separate settings window.
    static QStringList requestsIn(const QStringList &arguments);
    // True when another instance is running and took `requests`: this process should exit.
    bool handOver(const QStringList &requests);

    // Whether the launch arguments ask for a start at login ("--background", the autostart
    // entry's argument).
    static bool inBackground(const QStringList &arguments);
    // A start at login: with a tray to stay in, the main window is made hidden and shows only
    // when the user asks for it (the tray, a link, starting mivra again); it is never mapped
    // before, which would let the window manager give it the keyboard. Set before start().
    void setInBackground(bool background) { m_background = background; }

    // Builds the services and starts them (the centre's launch), then loads the main window and
    // carries out `requests`.
    QQuickWindow *start(QQmlApplicationEngine &engine, const QStringList &requests);

    App *app() const { return m_app; }
    MenuBarController *menuBar() const { return m_menuBar; }
    RecordingAutomation *automation() const { return m_automation; }
    // Runs `then` once the session is signed in (at once when it already is).
    void whenSignedIn(std::function<void()> then);
    // This process's resident memory (VmRSS), 0 when unknown.
    static qint64 residentKiB();

    // Where start-up's time goes, for smoke runs and the start-up benchmark: the end of each
    // phase on `clock` (started first thing in main). start() marks its own phases.
    void setStartupClock(const QElapsedTimer *clock) { m_startupClock = clock; }
    void markStartup(const QString &phase);
    // "application 21 ms, QML engine 4 ms, ...": each phase's own length, in order.
    QString startupPhases() const;

    // For tests: where links go instead of the browser (the sign-in page too).
    void setOpenExternalUrl(std::function<bool(const QUrl &)> open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Routes the links among `requests`; true when the settings window was asked for too.
    bool routeLinks(const QStringList &requests);
    // The main window was closed: the first time on a desktop without a tray, a notification
    // says mivra keeps running and how to bring it back or quit.
    void tellKeptRunning();
    // Runs `then` once the window has drawn the first frame of its first screen (the sign-in
    // screen or the signed-in window), or soon when `now`.
    void afterFirstScreenFrame(bool now, std::function<void()> then);

    std::unique_ptr<Desktop::SingleInstance> m_instance;
    Desktop::DBusNotificationCenter *m_notifications = nullptr;
    App *m_app = nullptr;
    MenuBarController *m_menuBar = nullptr;
    RecordingAutomation *m_automation = nullptr;
    QPointer<QQuickWindow> m_window;
    // A tray item shows the program while no window does.
    bool m_staysInTray = false;
    bool m_background = false;
    std::function<bool(const QUrl &)> m_openExternalUrl;
    // The sign-in page goes through the desktop's opener, whose exit status says whether a
    // browser came up; none: through `m_openExternalUrl`.
    std::function<void(const QUrl &, std::function<void(bool)>)> m_openSignInPage;
    const QElapsedTimer *m_startupClock = nullptr;
    QList<std::pair<QString, qint64>> m_startupMarks;
};
