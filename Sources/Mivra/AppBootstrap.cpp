#include "AppBootstrap.h"

#include "AppState.h"
#include "Auth/AuthManager.h"
#include "Config.h"
#include "ConnectivityMonitor.h"
#include "DesktopPrefs.h"
#include "IdleRecorder.h"
#include "MenuBarController.h"
#include "Notifications/AppNotifier.h"
#include "Platform/Desktop/DBusNotificationCenter.h"
#include "Platform/Desktop/KeyringTokenVault.h"
#include "Platform/Desktop/SingleInstance.h"
#include "Platform/Desktop/UrlSchemeHandler.h"
#include "Recording/SystemMicMute.h"
#include "UI/Session/PermissionsGate.h"
#include "UI/Session/SessionContext.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSystemTrayIcon>
#include <QTimer>

Q_LOGGING_CATEGORY(lcApp, "mivra.app")

namespace {

// Only web pages go to the browser.
bool openInBrowser(const QUrl &url)
{
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        return QDesktopServices::openUrl(url);
    return false;
}

} // namespace

AppBootstrap::AppBootstrap() : m_instance(std::make_unique<Desktop::SingleInstance>()) {}

AppBootstrap::~AppBootstrap()
{
    delete m_menuBar;
}

QStringList AppBootstrap::linksIn(const QStringList &arguments)
{
    QStringList links;
    for (const QString &argument : arguments.mid(1)) {
        if (argument.startsWith(QLatin1String("mivra:"), Qt::CaseInsensitive))
            links << argument;
    }
    return links;
}

bool AppBootstrap::handOver(const QStringList &links)
{
    return m_instance->handOver(links, 500);
}

QQuickWindow *AppBootstrap::start(QQmlApplicationEngine &engine, const QStringList &links)
{
    m_instance->listen();
    Desktop::UrlSchemeHandler::ensureRegistered(QCoreApplication::applicationFilePath());

    // The desktop's notification server, when the session bus has one.
    m_notifications = new Desktop::DBusNotificationCenter(QDBusConnection::sessionBus(), this);
    if (QDBusConnection::sessionBus().isConnected()) {
        AppNotifier::shared().setCenter(m_notifications);
        DesktopPrefs::shared().setAuthorizationRequester(
            [] { AppNotifier::shared().requestAuthorization(); });
    }
    SystemMicMute::restoreAfterCrash();

    AppState::Services services;
    services.openExternalUrl = openInBrowser;
    services.microphoneGranted = [] { return PermissionsGate::microphoneAvailable(); };
    services.screenCaptureGranted = [] { return PermissionsGate::screenAvailable(); };
    // Session tokens go to the desktop keyring when one runs, else to owner-only files.
    const QString accounts = MivraAccounts::AccountStore::defaultDirectory();
    services.accountStore = std::make_shared<MivraAccounts::AccountStore>(
        accounts, Desktop::preferredTokenVault(accounts));
    services.accountStore->prepareDirectory();
    m_app = new AppState(UserDefaults::standard(), services, this);
    m_recorder = new IdleRecorder(this);
    m_app->setRecorder(m_recorder);
    m_connectivity = new ConnectivityMonitor([] { return Config::apiURL(); }, this);
    SessionContext::instance()->setObjects(m_app, m_app->auth());
    m_app->launch();

    connect(m_instance.get(), &Desktop::SingleInstance::linksReceived, this,
            [this](const QStringList &received) {
                for (const QString &link : received)
                    m_app->handleIncomingURL(QUrl(link));
                m_app->focusMainWindow(true);
            });
    connect(qApp, &QCoreApplication::aboutToQuit, [] { SystemMicMute::unmute(); });

    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties(
        {{QStringLiteral("app"), QVariant::fromValue<QObject *>(m_app)},
         {QStringLiteral("auth"), QVariant::fromValue<QObject *>(m_app->auth())},
         {QStringLiteral("connectivity"), QVariant::fromValue<QObject *>(m_connectivity)},
         {QStringLiteral("recorder"), QVariant::fromValue<QObject *>(m_recorder)}});
    engine.load(QUrl(QStringLiteral("qrc:/Mivra/Shell/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return nullptr;
    m_window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!m_window)
        return nullptr;
    installSessionScreens(engine, m_window);
    QPointer<QQuickWindow> window = m_window;
    m_app->setOpenMainWindow([window] {
        if (!window)
            return;
        window->show();
        window->raise();
        window->requestActivate();
    });

    // Links this process was started with (the desktop starts the first instance for a link too).
    for (const QString &link : links)
        m_app->handleIncomingURL(QUrl(link));

    // The tray item and the keyboard shortcuts come once the event loop runs, as launching has
    // then finished.
    QTimer::singleShot(0, this, [this] {
        m_app->installShortcuts();
        m_menuBar = new MenuBarController(m_app);
        connect(m_menuBar, &MenuBarController::quitRequested, qApp, &QCoreApplication::quit);
        // With a tray, closing the window keeps mivra running there, and a start at login
        // ("--background", the autostart entry's argument) stays in the tray.
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            QApplication::setQuitOnLastWindowClosed(false);
            if (QCoreApplication::arguments().contains(QStringLiteral("--background")) && m_window)
                m_window->hide();
        }
    });
    return m_window;
}

void AppBootstrap::installSessionScreens(QQmlApplicationEngine &engine, QQuickWindow *window)
{
    QObject *rootView = window->property("rootView").value<QObject *>();
    if (!rootView) {
        qCWarning(lcApp) << "main window has no root view";
        return;
    }
    auto component = [&](const char *file) {
        auto *c = new QQmlComponent(
            &engine, QUrl(QStringLiteral("qrc:/Mivra/Session/") + QLatin1String(file)), this);
        if (c->isError())
            qCWarning(lcApp).noquote() << c->errorString();
        return c;
    };
    if (!rootView->setProperty("offlineScreen",
                               QVariant::fromValue(component("OfflineView.qml"))) ||
        !rootView->setProperty("loginScreen", QVariant::fromValue(component("LoginView.qml"))))
        qCWarning(lcApp) << "main window does not take the session screens";
    // The signed-in view is created and dropped by the root view; give each one the card.
    QQmlComponent *permissions = component("PermissionsGatePopup.qml");
    if (auto *loader = rootView->findChild<QObject *>(QStringLiteral("rootScreen"))) {
        auto install = [loader, permissions] {
            QObject *item = loader->property("item").value<QObject *>();
            if (item && item->property("permissionsPopup").isValid())
                item->setProperty("permissionsPopup", QVariant::fromValue(permissions));
        };
        // Loader's change signal is not public C++ API: relay it through a zero timer.
        const int index = loader->metaObject()->indexOfSignal("itemChanged()");
        if (index >= 0) {
            auto *relay = new QTimer(loader);
            relay->setSingleShot(true);
            relay->setInterval(0);
            QObject::connect(relay, &QTimer::timeout, loader, install);
            QMetaObject::connect(loader, index, relay, relay->metaObject()->indexOfSlot("start()"));
        }
        install();
    }
    QObject::connect(rootView, SIGNAL(appeared()), m_app, SLOT(mainWindowAppeared()));
}

void AppBootstrap::whenSignedIn(std::function<void()> then)
{
    AuthManager *auth = m_app->auth();
    if (auth->isSignedIn()) {
        then();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(auth, &AuthManager::stateChanged, this, [auth, then, connection] {
        if (!auth->isSignedIn())
            return;
        QObject::disconnect(*connection);
        then();
    });
}

qint64 AppBootstrap::residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}
