#include "App/AppBootstrap.h"

#include "API/APIClient.h"
#include "API/Models/MeetingRecords.h"
#include "App/App.h"
#include "Auth/AuthManager.h"
#include "Automation/CallAssistantHost.h"
#include "Automation/RecordingAutomation.h"
#include "Features/Ask/AskDockModel.h"
#include "Features/Overlay/BotOverlayPromptPanel.h"
#include "Features/Overlay/MeetingOverlayController.h"
#include "Features/Overlay/OverlayContentModel.h"
#include "Features/Recorder/MeetingPromptPanel.h"
#include "MeetingDetection/MeetingDetector.h"
#include "Notifications/AppNotifier.h"
#include "Platform/Desktop/DBusNotificationCenter.h"
#include "Platform/Desktop/KeyringTokenVault.h"
#include "Platform/Desktop/ReducedMotion.h"
#include "Platform/Desktop/SingleInstance.h"
#include "Platform/Desktop/UrlSchemeHandler.h"
#include "Platform/X11/StayOnTop.h"
#include "Platform/X11/WorkspacePin.h"
#include "Preferences/DesktopPrefs.h"
#include "Preferences/UserDefaults.h"
#include "Recorder/RecordingController.h"
#include "Tray/MenuBarController.h"
#include "UI/Kit/Logic/Links.h"
#include "UI/Kit/Motion.h"
#include "UI/Kit/ScreenKeeper.h"
#include "UI/Session/PermissionsGate.h"
#include "Updates/UpdateMonitor.h"
#include "Uploads/PendingUploadManager.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlFileSelector>
#include <QQuickWindow>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

namespace {

// Only web pages go to the browser.
bool openInBrowser(const QUrl &url)
{
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        return QDesktopServices::openUrl(url);
    return false;
}

// A floating card's window, made in `engine` when `panel` first shows a card: a top-level window
// of its own, not the main window's (it shows while that is hidden or was never shown), kept on
// every workspace like the overlay. The panel owns it.
template <typename Panel>
void makeCardWindowOnFirstShow(QQmlEngine &engine, Panel *panel, void (Panel::*changed)(),
                               const QString &file)
{
    auto made = std::make_shared<QMetaObject::Connection>();
    *made = QObject::connect(
        panel, changed, panel, [panel, made, file, engine = QPointer<QQmlEngine>(&engine)] {
            if (!engine || !panel->isShown())
                return;
            QObject::disconnect(*made);
            QQmlComponent component(engine, QUrl(file));
            QObject *object = component.createWithInitialProperties(
                {{QStringLiteral("panel"), QVariant::fromValue(panel)}});
            auto *window = qobject_cast<QWindow *>(object);
            if (!window) {
                qWarning() << "a floating card's window does not load:" << component.errorString();
                delete object;
                return;
            }
            QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
            object->setParent(panel);
            PlatformX11::keepOnAllWorkspaces(window);
            PlatformX11::keepOverOtherWindows(window);
        });
}

} // namespace

AppBootstrap::AppBootstrap()
    : m_instance(std::make_unique<Desktop::SingleInstance>()), m_openExternalUrl(openInBrowser),
      m_openSignInPage([](const QUrl &url, std::function<void(bool)> done) {
          Kit::launchWebLink(url, qApp, std::move(done));
      })
{
}

AppBootstrap::~AppBootstrap()
{
    delete m_menuBar;
}

void AppBootstrap::setOpenExternalUrl(std::function<bool(const QUrl &)> open)
{
    m_openExternalUrl = std::move(open);
    m_openSignInPage = nullptr;
}

bool AppBootstrap::inBackground(const QStringList &arguments)
{
    return arguments.mid(1).contains(QLatin1String("--background"));
}

QStringList AppBootstrap::requestsIn(const QStringList &arguments)
{
    QStringList requests;
    for (const QString &argument : arguments.mid(1)) {
        if (argument.startsWith(QLatin1String("mivra:"), Qt::CaseInsensitive) ||
            argument == QLatin1String(Desktop::UrlSchemeHandler::kSettingsArgument))
            requests << argument;
    }
    return requests;
}

bool AppBootstrap::handOver(const QStringList &requests)
{
    return m_instance->handOver(requests, 500);
}

bool AppBootstrap::routeLinks(const QStringList &requests)
{
    bool settings = false;
    for (const QString &request : requests) {
        if (request == QLatin1String(Desktop::UrlSchemeHandler::kSettingsArgument))
            settings = true;
        else
            m_app->links()->handleIncomingURL(request);
    }
    return settings;
}

QQuickWindow *AppBootstrap::start(QQmlApplicationEngine &engine, const QStringList &requests)
{
    m_instance->listen();

    // The desktop's notification server, when the session bus has one.
    m_notifications = new Desktop::DBusNotificationCenter(QDBusConnection::sessionBus(), this);
    if (QDBusConnection::sessionBus().isConnected()) {
        AppNotifier::shared().setCenter(m_notifications);
        DesktopPrefs::shared().setAuthorizationRequester(
            [] { AppNotifier::shared().requestAuthorization(); });
    }
    // The desktop's wish for reduced motion, asked in the background; views start with motion.
    // gsettings, asked where no portal answers, waits for the first screen's frame.
    auto *motion = new Desktop::ReducedMotion(QDBusConnection::sessionBus(), this);
    connect(motion, &Desktop::ReducedMotion::reducedChanged, this, &Motion::setReduced);
    motion->start();

    App::Services services;
    services.openExternalUrl = m_openExternalUrl;
    services.openSignInPage = m_openSignInPage;
    services.microphoneGranted = [] { return PermissionsGate::microphoneAvailable(); };
    services.screenCaptureGranted = [] { return PermissionsGate::screenAvailable(); };
    // Session tokens go to the desktop keyring when one runs, else to owner-only files.
    const QString accounts = MivraAccounts::AccountStore::defaultDirectory();
    services.accountStore = std::make_shared<MivraAccounts::AccountStore>(
        accounts, Desktop::preferredTokenVault(accounts));
    services.accountStore->prepareDirectory();
    m_app = new App(UserDefaults::standard(), services, this);
    // The one recording engine of the process, over the shared client and sign-in; the centre's
    // child, so it goes (keeping what was captured, lifting the microphone mute) before them.
    m_app->setRecording(new RecordingController(m_app->api(), m_app->auth(), m_app));
    // The pending uploads follow whichever recorder the application has.
    auto *uploads = new PendingUploadManager(m_app->api(), m_app->auth(), m_app->recorder(), m_app);
    connect(m_app, &App::recorderChanged, uploads,
            [app = m_app, uploads] { uploads->setRecorder(app->recorder()); });
    m_app->setUploads(uploads);
    // The one Ask conversation of the process, behind the window's dock and launcher.
    auto *askDock = new AskDockModel(m_app->api(), m_app->auth(), m_app->navigator(),
                                     m_app->linkOpener(), UserDefaults::standard(), m_app);
    m_app->setAskDock(askDock);
    // A quit ends an answer still streaming: its connection is not read while the saves go out.
    connect(m_app, &App::quitting, askDock->chat(), &AskChatModel::stop);
    // The recording automation: the overlay's driver, the notetaker's live meetings, the
    // auto-stop. The window reaches it as its overlay.
    RecordingAutomation::Services automationServices;
    automationServices.api = m_app->api();
    automationServices.auth = m_app->auth();
    m_automation = new RecordingAutomation(m_app->recorder(), m_app->detector(),
                                           std::move(automationServices), m_app);
    connect(m_app, &App::recorderChanged, m_automation,
            [app = m_app, automation = m_automation] { automation->setRecorder(app->recorder()); });
    m_automation->onOpenRecorder = [app = m_app] {
        app->navigator()->openRecorder();
        app->focus()->focusMainWindow(false);
    };
    m_automation->onOpenMeeting = [app = m_app](const Review &review) {
        app->navigator()->open(MeetingRecords::of(review));
        app->focus()->focusMainWindow(false);
    };
    m_app->setOverlay(m_automation);
    // The one assistant of the call under way: this machine's recording or the watched notetaker
    // call. The live screen and the overlay show its model.
    auto *callAssistant = new CallAssistantHost(m_app->api(), m_app->auth(), nullptr, m_app);
    callAssistant->setRecorder(m_app->recorder());
    connect(m_app, &App::recorderChanged, callAssistant,
            [app = m_app, callAssistant] { callAssistant->setRecorder(app->recorder()); });
    connect(m_automation, &RecordingAutomation::remoteSessionChanged, callAssistant,
            [automation = m_automation, callAssistant] {
                callAssistant->setRemoteSession(automation->remoteSession());
            });
    m_app->setCallAssistant(callAssistant);
    m_app->launch([automation = m_automation] { automation->start(); });
    // A reply starts travelling only once the event loop runs, and the window's modules load
    // before that: start the requests made while launching (the stored session's check first)
    // now, so their answers come while the window loads.
    for (QNetworkReply *reply : m_app->api()->session()->findChildren<QNetworkReply *>())
        QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
    markStartup(QStringLiteral("services"));
    // The stored session's check with the service, as its answer arrives (before the window
    // reacts to the new state: QML's handlers run ahead of every connection).
    if (m_startupClock && !m_app->auth()->isSignedIn()) {
        auto checked = std::make_shared<QMetaObject::Connection>();
        *checked = connect(m_app->api()->session(), &QNetworkAccessManager::finished, this,
                           [this, checked](QNetworkReply *reply) {
                               if (!reply->url().path().endsWith(QLatin1String("/auth/info")))
                                   return;
                               QObject::disconnect(*checked);
                               markStartup(QStringLiteral("session check"));
                           });
    }

    connect(m_instance.get(), &Desktop::SingleInstance::linksReceived, this,
            [this](const QStringList &received) {
                // A start for the settings window alone brings only that window forward; links,
                // or a plain start again, bring the main window, and the settings window comes
                // above it.
                const bool settings = routeLinks(received);
                if (!settings || received.size() > 1)
                    m_app->focus()->focusMainWindow(true);
                if (settings)
                    m_app->openSettingsWindow();
            });

    // Qt's application engine asks its file selector about every file it reads: a look for a
    // "+selector" folder through every resource tree of the program (a few per QML module), a
    // quarter of what loading the window's modules costs. The program has no such folders, so the
    // selector (made on the engine's first load, or when asked for) goes before that load.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QQmlFileSelector::get(&engine);
    QT_WARNING_POP
    for (QQmlAbstractUrlInterceptor *interceptor : engine.urlInterceptors())
        engine.removeUrlInterceptor(interceptor);
    engine.addImportPath(QStringLiteral("qrc:/"));
    // A start at login with a tray to stay in makes the window hidden: mapped, even for an
    // instant, it could take the keyboard from what the user does meanwhile.
    if (m_background && QSystemTrayIcon::isSystemTrayAvailable())
        engine.setInitialProperties({{QStringLiteral("visible"), false}});
    engine.load(QUrl(QStringLiteral("qrc:/Mivra/Shell/Main.qml")));
    markStartup(QStringLiteral("modules and window"));
    if (engine.rootObjects().isEmpty())
        return nullptr;
    m_window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!m_window)
        return nullptr;
    // A screen that shrinks or goes away leaves the window inside the free area of a screen
    // (smaller if need be).
    if (Kit::ScreenKeeper *keeper = Kit::ScreenKeeper::shared())
        keeper->keep(m_window, true);
    // The in-call overlay, in the window's engine; the automation shows and hides it. Notes typed
    // into it are kept by the application's keeper when the overlay hides before they are saved.
    auto *overlay =
        new MeetingOverlayController(m_app->api(), m_app->auth(), &engine, nullptr, m_automation);
    overlay->content()->setNotesKeeper(m_app->notesKeeper());
    overlay->setCallAssistant(m_app->callAssistant());
    m_automation->setPresenter(overlay);
    // The floating cards: the meeting prompt of a detected call, and the card that offers the live
    // view of a notetaker meeting (shown while the offer stands). Each window (and its module) is
    // made when its first card comes.
    auto *meetingPrompt = new MeetingPromptPanel(m_app);
    meetingPrompt->setCallPrompt(m_app->callPrompt());
    makeCardWindowOnFirstShow(engine, meetingPrompt, &MeetingPromptPanel::cardChanged,
                              QStringLiteral("qrc:/Mivra/RecorderScreen/MeetingPromptWindow.qml"));
    auto *botPrompt = new BotOverlayPromptPanel(m_automation->botPrompt(), m_automation);
    makeCardWindowOnFirstShow(engine, botPrompt, &BotOverlayPromptPanel::changed,
                              QStringLiteral("qrc:/Mivra/Overlay/BotOverlayPromptWindow.qml"));
    QPointer<QQuickWindow> window = m_window;
    m_app->focus()->addMainWindow(m_window);
    m_app->focus()->setOpenMainWindow([window] {
        if (!window)
            return;
        window->show();
        window->raise();
        window->requestActivate();
    });

    // What this process was started for (the desktop starts the first instance for a link, or
    // for its settings window, too).
    if (routeLinks(requests))
        m_app->openSettingsWindow();

    // The keyboard shortcuts come once the event loop runs, as launching has then finished.
    QTimer::singleShot(0, this, [this] {
        m_app->installShortcuts();
        // The tray's Quit and Ctrl+Q in any window end the program the same way.
        connect(m_app, &App::quitRequested, qApp, &QCoreApplication::quit);
    });
    // Quitting hides every window at once, while the saves still waiting are sent.
    connect(m_app, &App::quitting, this, [] {
        for (QWindow *window : QGuiApplication::topLevelWindows())
            window->hide();
    });
    // Closing the window never ends the program, tray or not: call detection, prompts and
    // reminders go on, a recording goes on, and starting mivra again (the desktop entry, a link)
    // brings the window back as it was. The session ending or a termination signal quits.
    QApplication::setQuitOnLastWindowClosed(false);
    m_window->installEventFilter(this);
    m_app->handleTerminationSignals();
    // The tray item (its menu, icon and the desktop's tray) comes after the first frame of the
    // window's first screen, so it never delays that frame; a start at login makes it at once.
    const bool background = m_background;
    afterFirstScreenFrame(background, [this, background, motion] {
        // What the first screen does not need: the "mivra:" link registration (files written
        // and synced), gsettings' answer on motion (a process started), the system's network
        // backend (plugins, GIO, the system bus), the call detector's display connection (round
        // trips to the X server; its first scan is seconds away) and the update check.
        Desktop::UrlSchemeHandler::ensureRegistered(QCoreApplication::applicationFilePath());
        motion->allowHelpers();
        m_app->connectivity()->watchSystemNetwork();
        m_app->detector()->openDisplay();
        m_app->updateMonitor()->start();
        m_menuBar = new MenuBarController(m_app);
        // With a tray, closing the window keeps mivra running there, and a start at login stays
        // in the tray (its window was made hidden, unless the tray came only now).
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            m_staysInTray = true;
            if (background && m_window)
                m_window->hide();
        }
    });
    return m_window;
}

bool AppBootstrap::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close)
        tellKeptRunning();
    return QObject::eventFilter(watched, event);
}

void AppBootstrap::tellKeptRunning()
{
    // A tray item shows the program is still there; without one, the first close says so once.
    static const QString shownKey = QStringLiteral("closedWindowNoticeShown");
    if (m_staysInTray || UserDefaults::standard().boolean(shownKey).value_or(false))
        return;
    QCoro::connect(
        AppNotifier::shared().schedule(
            QStringLiteral("mivra-kept-running"), QStringLiteral("mivra is still running"),
            std::nullopt,
            QStringLiteral("It keeps watching for calls and reminders with its window closed. "
                           "Open mivra again to bring the window back; to quit, press Ctrl+Q in "
                           "the window."),
            std::nullopt, {}, QDateTime::currentDateTimeUtc()),
        this, [](bool shown) {
            if (shown)
                UserDefaults::standard().setValue(shownKey, true);
        });
}

void AppBootstrap::afterFirstScreenFrame(bool now, std::function<void()> then)
{
    auto done = std::make_shared<bool>(false);
    auto once = [done, then = std::move(then)] {
        if (*done)
            return;
        *done = true;
        then();
    };
    if (now || !m_window) {
        QTimer::singleShot(0, this, once);
        return;
    }
    // A window that draws nothing for a while (hidden, never exposed) does not hold it up.
    QTimer::singleShot(2000, this, once);
    // While the stored session is checked, the window shows no screen yet: its first frame is
    // the one after the check.
    auto afterFrame = [this, once] {
        if (!m_window)
            return;
        // Frames may be swapped on the render thread; `then` runs here, after that frame.
        connect(
            m_window, &QQuickWindow::frameSwapped, this,
            [this, once] { QTimer::singleShot(0, this, once); },
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        m_window->update();
    };
    AuthManager *auth = m_app->auth();
    if (auth->state() != AuthManager::State::Validating) {
        afterFrame();
        return;
    }
    auto checked = std::make_shared<QMetaObject::Connection>();
    *checked = connect(auth, &AuthManager::stateChanged, this, [auth, checked, afterFrame] {
        if (auth->state() == AuthManager::State::Validating)
            return;
        QObject::disconnect(*checked);
        // After the window's own handlers have built the new screen.
        afterFrame();
    });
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

void AppBootstrap::markStartup(const QString &phase)
{
    if (m_startupClock)
        m_startupMarks.append({phase, m_startupClock->nsecsElapsed()});
}

QString AppBootstrap::startupPhases() const
{
    QStringList phases;
    qint64 previous = 0;
    for (const auto &[phase, at] : m_startupMarks) {
        phases << QStringLiteral("%1 %2 ms").arg(phase).arg((at - previous) / 1e6, 0, 'f', 1);
        previous = at;
    }
    return phases.join(QStringLiteral(", "));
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
