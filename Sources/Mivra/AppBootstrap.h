#pragma once

// Everything the program builds once and keeps for its life: the single-instance socket, the
// desktop's notification server, the root state with its controllers, the connectivity monitor,
// the main window with the session screens, and (once the event loop runs) the tray item.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class AppState;
class ConnectivityMonitor;
class MenuBarController;
class QQmlApplicationEngine;
class QQuickWindow;
namespace Desktop {
class DBusNotificationCenter;
class SingleInstance;
} // namespace Desktop

class AppBootstrap : public QObject {
    Q_OBJECT
public:
    AppBootstrap();
    ~AppBootstrap() override;

    // The "mivra:" links among the launch arguments.
    static QStringList linksIn(const QStringList &arguments);
    // True when another instance is running and took `links`: this process should exit.
    bool handOver(const QStringList &links);

    // Builds the services and starts them (the root state's launch), then loads the main window.
    QQuickWindow *start(QQmlApplicationEngine &engine, const QStringList &links);

    AppState *app() const { return m_app; }
    // Runs `then` once the session is signed in (at once when it already is).
    void whenSignedIn(std::function<void()> then);
    // This process's resident memory (VmRSS), 0 when unknown.
    static qint64 residentKiB();

private:
    void installSessionScreens(QQmlApplicationEngine &engine, QQuickWindow *window);

    std::unique_ptr<Desktop::SingleInstance> m_instance;
    Desktop::DBusNotificationCenter *m_notifications = nullptr;
    AppState *m_app = nullptr;
    ConnectivityMonitor *m_connectivity = nullptr;
    QObject *m_recorder = nullptr;
    MenuBarController *m_menuBar = nullptr;
    QPointer<QQuickWindow> m_window;
};
