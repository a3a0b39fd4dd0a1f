#include "App/App.h"
#include "App/AppBootstrap.h"
#include "Auth/AuthManager.h"
#include "Features/Ask/AskDockModel.h"
#include "LocalServiceFixture.h"
#include "MeetingDetection/MeetingDetector.h"
#include "MivraAccounts/AccountStore.h"
#include "Notifications/AppNotifier.h"
#include "Platform/Desktop/SingleInstance.h"
#include "Preferences/Config.h"
#include "Preferences/UserDefaults.h"
#include "QmlHarness.h"
#include "SignInLink.h"
#include "TakenNotifications.h"
#include "Tray/MenuBarController.h"
#include "Updates/UpdateMonitor.h"
#include "VisibleText.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using TestSupport::QmlHarness;

namespace {
// Whether a shared library whose file name starts with `name` is mapped into this process.
bool loadedLibrary(const QByteArray &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/" + name);
}
// Whether the update feed was asked for.
bool askedForUpdates(const LocalService::Server &service)
{
    return !service.requestLog().filter(QStringLiteral("GET /desktop/linux/latest.json")).isEmpty();
}
// The local service, with the program pointed at it and Ana's saved sign-in: a returning user.
std::unique_ptr<LocalService::Server> startSignedIn()
{
    auto service = TestSupport::startLocalService();
    const QString base = service->baseUrl().toString();
    Config::setAPIURL(base);
    Config::setDashboardURL(base);
    MivraAccounts::AccountStore(MivraAccounts::AccountStore::defaultDirectory())
        .upsert({QStringLiteral("u_ana"), QStringLiteral("ana.ortiz@lumenlabs.example"),
                 QStringLiteral("Ana Ortiz"), std::nullopt, QStringLiteral("tm_lumen"),
                 MivraAccounts::AccountStatus::Active, std::nullopt},
                QStringLiteral("demo-token"));
    return service;
}

} // namespace

// The program's own wiring: the real start-up (single instance, services, the window, the tray)
// against the local service, each control that reaches the service driven as a person would.
class ProgramTests : public QObject {
    Q_OBJECT

private slots:
    // A returning user's first frame of the signed-in window: what it does not show (the menus,
    // the Ask dock, the call prompt's and the notetaker card's windows, the tray) is made later,
    // and each still comes when asked for.
    void theFirstSignedInFrameBuildsOnlyWhatItShows()
    {
        auto service = startSignedIn();
        const QString accounts = MivraAccounts::AccountStore::defaultDirectory();
        {
            AppBootstrap bootstrap;
            bootstrap.setOpenExternalUrl([](const QUrl &) { return true; });
            QQmlApplicationEngine engine;
            QElapsedTimer sinceStart;
            sinceStart.start();
            QQuickWindow *window = bootstrap.start(engine, {});
            QVERIFY(window);
            App *app = bootstrap.app();
            const auto find = [&](const QString &name) { return QmlHarness::find(window, name); };

            struct AtFirstFrame {
                bool seen = false;
                bool signedIn = false;
                bool tray = false;
                qint64 at = 0;
                QStringList menus;
                int windows = 0;
                bool askDock = false;
                bool layoutsModule = false;
                bool updateAsked = false;
                bool display = false;
            } first;
            bootstrap.whenSignedIn([&] {
                QObject::connect(
                    window, &QQuickWindow::frameSwapped, window,
                    [&] {
                        first.seen = true;
                        first.signedIn = find(QStringLiteral("sidebar"));
                        first.tray = bootstrap.menuBar();
                        first.at = sinceStart.elapsed();
                        for (const QString &menu :
                             {QStringLiteral("profileDropdown"), QStringLiteral("recordDropdown")})
                            if (find(menu))
                                first.menus << menu;
                        first.windows = int(QGuiApplication::topLevelWindows().size());
                        first.askDock =
                            find(QStringLiteral("askDock"))->property("item").value<QQuickItem *>();
                        first.layoutsModule = loadedLibrary("libQt6QuickLayouts");
                        first.updateAsked = askedForUpdates(*service);
                        first.display = app->detector()->isAvailable();
                    },
                    Qt::SingleShotConnection);
                window->update();
            });
            QTRY_VERIFY(first.seen);
            QVERIFY(first.signedIn);
            // A session check slower than two seconds lets the tray come before the window.
            QVERIFY(!first.tray || first.at >= 2000);
            QCOMPARE(first.menus, QStringList());
            QCOMPARE(first.windows, 1);
            QVERIFY(!first.askDock);
            // Nothing the first frame shows (the permissions gate included) needs the layouts
            // module: loading it delays that frame.
            QVERIFY(!first.layoutsModule);
            // Nor the update check, nor the call detector's display connection.
            QVERIFY(!first.updateAsked);
            QVERIFY(!first.display);

            // Then the tray comes, and each part when it is first asked for.
            QTRY_VERIFY(bootstrap.menuBar());
            QTRY_VERIFY(askedForUpdates(*service));
            app->chrome()->setShowPermissionsGate(false);
            app->chrome()->setProperty("showProfileMenu", true);
            QTRY_VERIFY(find(QStringLiteral("profileDropdown")) &&
                        find(QStringLiteral("profileDropdown"))->isVisible());
            app->chrome()->setProperty("showProfileMenu", false);
            QTRY_VERIFY(!find(QStringLiteral("profileDropdown"))->isVisible());
            app->askDock()->setOpen(true);
            QTRY_VERIFY(find(QStringLiteral("askDock"))->property("item").value<QQuickItem *>());
        }
        QDir(accounts).removeRecursively();
    }

    void everyControlReachesTheService()
    {
        auto service = TestSupport::startLocalService();
        const QString base = service->baseUrl().toString();
        Config::setAPIURL(base);
        Config::setDashboardURL(base);

        // Newer than any release the feed offers: the update check finds this one up to date.
        QCoreApplication::setApplicationVersion(QStringLiteral("999.0.0"));
        AppBootstrap bootstrap;
        QList<QUrl> opened;
        bootstrap.setOpenExternalUrl([&](const QUrl &url) {
            opened << url;
            return true;
        });
        QQmlApplicationEngine engine;
        QQuickWindow *window = bootstrap.start(engine, {});
        QVERIFY(window);
        App *app = bootstrap.app();
        QVERIFY(app && App::instance() == app);
        app->chrome()->setShowPermissionsGate(false); // no sound server here
        const auto find = [&](const QString &name) { return QmlHarness::find(window, name); };
        const auto visible = [&](const QString &name) {
            QQuickItem *item = find(name);
            return item && item->isVisible() ? item : nullptr;
        };
        const auto frame = [&] {
            QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
            window->update();
            return swapped.wait(1000);
        };

        // Signed out: the sign-in screen sends the browser to the dashboard, whose link back
        // signs in.
        QTRY_VERIFY(visible(QStringLiteral("continueButton")));
        QmlHarness::click(find(QStringLiteral("continueButton")));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().path(), QStringLiteral("/authorize-app"));
        app->links()->handleIncomingURL(
            TestSupport::signInCallback(QStringLiteral("token=demo-token")));
        QTRY_VERIFY(find(QStringLiteral("sidebar")));
        QTRY_COMPARE(app->auth()->teams().size(), 2);
        QTRY_VERIFY(bootstrap.menuBar());

        // The desktop's "Settings" action starts mivra again with "--settings": the running one
        // opens its separate settings window. The tray's "Settings…" then opens the account
        // settings in the main window, and leaves the settings window open.
        QCOMPARE(AppBootstrap::requestsIn({QStringLiteral("/usr/bin/mivra"),
                                           QStringLiteral("--settings"),
                                           QStringLiteral("--background")}),
                 QStringList{QStringLiteral("--settings")});
        QVERIFY(Desktop::SingleInstance().handOver({QStringLiteral("--settings")}));
        QTRY_VERIFY(app->settingsWindowShown());
        QQuickWindow *settings = nullptr;
        QTRY_VERIFY(
            (settings = qobject_cast<QQuickWindow *>(find(QStringLiteral("settingsWindowLoader"))
                                                         ->property("item")
                                                         .value<QObject *>())));
        QTRY_VERIFY(settings->isVisible());
        bootstrap.menuBar()->trigger(QStringLiteral("openSettings"));
        QCOMPARE(app->navigator()->route(), SettingsRoute::Account);
        QCOMPARE(app->navigator()->accountTab(), AccountSettingsTab::Details);
        QVERIFY(window->isVisible());
        QVERIFY(settings->isVisible());
        settings->close();
        QTRY_VERIFY(!app->settingsWindowShown());
        app->navigator()->goBack();

        // The record menu's scheduling row: the service's new meeting link goes to the browser.
        QmlHarness::click(find(QStringLiteral("chevronPart")));
        QVERIFY(frame());
        QmlHarness::click(find(QStringLiteral("googleRow")));
        QTRY_COMPARE(opened.size(), 2);
        QCOMPARE(opened.last().host(), QStringLiteral("calendar.google.com"));
        QCOMPARE(service->requestLog().count(QStringLiteral("GET /calendar/generate-meet-url 200")),
                 1);

        // A meeting link opens the meeting from the service.
        app->links()->handleIncomingURL(
            QUrl(QStringLiteral("mivra://meeting/harbor-discovery-call")));
        QTRY_COMPARE(app->navigator()->page(), AppPage::Meeting);
        QTRY_VERIFY(find(QStringLiteral("meetingPage")));
        // The page builds its panes over the next turns.
        QTRY_VERIFY(find(QStringLiteral("breadcrumbTitle")));
        QTRY_COMPARE(find(QStringLiteral("breadcrumbTitle"))->property("text").toString(),
                     app->navigator()->pageTitle());
        QmlHarness::click(find(QStringLiteral("backButton")));
        QCOMPARE(app->navigator()->page(), AppPage::Today);

        // The profile menu's workspace row tells the service.
        QmlHarness::click(find(QStringLiteral("profileControl")));
        QVERIFY(frame());
        QQuickItem *sandbox = visibleItemReading(find(QStringLiteral("profileDropdown")),
                                                 QStringLiteral("Ana's sandbox"));
        QVERIFY(sandbox);
        QmlHarness::click(sandbox);
        QTRY_COMPARE(service->requestLog().count(QStringLiteral("PATCH /user/active-team 200")), 1);

        // The tray's update row asks the release feed (which was asked once at start).
        QTRY_COMPARE(
            service->requestLog().count(QStringLiteral("GET /desktop/linux/latest.json 200")), 1);
        QSignalSpy checked(app->updateMonitor(), &UpdateMonitor::userCheckFinished);
        bootstrap.menuBar()->trigger(QStringLiteral("checkForUpdates"));
        QVERIFY(checked.wait(5000));
        QCOMPARE(checked.first().first().toString(), QStringLiteral("You're up to date."));
        QCOMPARE(service->requestLog().count(QStringLiteral("GET /desktop/linux/latest.json 200")),
                 2);

        // Signing out from the profile menu shows the sign-in screen again.
        QTest::keyClick(window, Qt::Key_Escape);
        QmlHarness::click(find(QStringLiteral("profileControl")));
        QVERIFY(frame());
        QmlHarness::click(find(QStringLiteral("logoutRow")));
        QTRY_VERIFY(!app->auth()->isSignedIn());
        QTRY_VERIFY(visible(QStringLiteral("continueButton")));

        // Ctrl+Q in the window ends the program as the tray's Quit does.
        QSignalSpy quit(app, &App::quitRequested);
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quit.size(), 1);
    }

    // Closing the window, with no tray to stay in (there is none under the offscreen platform),
    // leaves the program running: the first time a notification says so, and starting mivra
    // again brings the window back as it was.
    void closingTheWindowKeepsTheProgramRunning()
    {
        auto service = startSignedIn();
        const QString accounts = MivraAccounts::AccountStore::defaultDirectory();
        UserDefaults::standard().remove(QStringLiteral("closedWindowNoticeShown"));
        {
            AppBootstrap bootstrap;
            bootstrap.setOpenExternalUrl([](const QUrl &) { return true; });
            QQmlApplicationEngine engine;
            QQuickWindow *window = bootstrap.start(engine, {});
            QVERIFY(window);
            App *app = bootstrap.app();
            TestSupport::TakenNotifications notifications;
            AppNotifier::shared().setCenter(&notifications);
            app->chrome()->setShowPermissionsGate(false); // no sound server here
            QTRY_VERIFY(app->auth()->isSignedIn());
            QTRY_VERIFY(bootstrap.menuBar());
            app->navigator()->select(Section::Calendar);
            QSignalSpy quitting(app, &App::quitting);

            window->close();
            QTRY_COMPARE(notifications.taken.size(), 1);
            QVERIFY(!window->isVisible());
            QCOMPARE(notifications.taken.first().title, QStringLiteral("mivra is still running"));
            QVERIFY(notifications.taken.first().body.contains(QStringLiteral("Ctrl+Q")));
            QVERIFY(quitting.isEmpty());

            // Started again (the desktop entry): the running one shows its window, on its page.
            QVERIFY(Desktop::SingleInstance().handOver({}));
            QTRY_VERIFY(window->isVisible());
            QCOMPARE(app->navigator()->page(), AppPage::Calendar);

            // Closed again: still running, and nothing said twice.
            window->close();
            QTRY_VERIFY(!window->isVisible());
            QCoreApplication::processEvents();
            QCOMPARE(notifications.taken.size(), 1);
            QVERIFY(quitting.isEmpty());
            AppNotifier::shared().setCenter(nullptr);
        }
        QDir(accounts).removeRecursively();
    }

    // A quit ends an answer still streaming: the service sees its connection go as the windows
    // hide, not once the saves are out and the process ends.
    void aQuitEndsAStreamingAnswer()
    {
        auto service = startSignedIn();
        const QString accounts = MivraAccounts::AccountStore::defaultDirectory();
        QPointer<LocalService::Stream> stream;
        bool closed = false;
        service->override("POST", QStringLiteral("/team/:teamId/assistant/ask/stream"),
                          [&](const LocalService::Request &, LocalService::Reply &reply) {
                              stream = reply.stream();
                              QObject::connect(stream, &LocalService::Stream::closed, stream,
                                               [&closed] { closed = true; });
                              // A step every few milliseconds, and never an end.
                              auto *writer = new QTimer(stream);
                              QObject::connect(writer, &QTimer::timeout, stream, [&stream] {
                                  stream->event(R"({"name":"search_meetings"})", "tool");
                              });
                              writer->start(5);
                          });
        {
            AppBootstrap bootstrap;
            bootstrap.setOpenExternalUrl([](const QUrl &) { return true; });
            QQmlApplicationEngine engine;
            QQuickWindow *window = bootstrap.start(engine, {});
            QVERIFY(window);
            App *app = bootstrap.app();
            QTRY_VERIFY(app->auth()->isSignedIn());
            auto *dock = qobject_cast<AskDockModel *>(app->askDock());
            QVERIFY(dock);
            dock->chat()->sendQuestion(QStringLiteral("Where did we land?"));
            QTRY_VERIFY(stream && dock->chat()->turns()->turns().value(0).stepCount() > 2);
            QVERIFY(!closed);
            app->requestQuit();
            QTRY_VERIFY(closed);
        }
        QDir(accounts).removeRecursively();
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(ProgramTests, Widgets)
#include "tst_program.moc"
