#include "App/App.h"
#include "Auth/AuthManager.h"
#include "BuildPaths.h"
#include "LocalServiceFixture.h"
#include "Models/ScreenModel.h"
#include "Preferences/Config.h"
#include "Preferences/UserDefaults.h"
#include "QmlHarness.h"
#include "SignInLink.h"
#include "VisibleText.h"

#include <QDir>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using TestSupport::QmlHarness;

namespace {

// The models below `object`, by object and by item (those of a page's tabs and panes included).
void collectModels(QObject *object, QSet<QObject *> &seen, QSet<ScreenModel *> &models)
{
    if (seen.contains(object))
        return;
    seen.insert(object);
    if (auto *model = qobject_cast<ScreenModel *>(object))
        models.insert(model);
    for (QObject *child : object->children())
        collectModels(child, seen, models);
    if (auto *item = qobject_cast<QQuickItem *>(object))
        for (QQuickItem *child : item->childItems())
            collectModels(child, seen, models);
}

// The card's page is made and none of its shown models still loads (a shown model starts loading
// at once; one that reads what the program already holds has nothing to wait for).
bool pageSettled(QQuickItem *card)
{
    QQuickItem *loader = QmlHarness::find(card, QStringLiteral("pageLoader"));
    auto *page = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    if (!page)
        return false;
    QSet<QObject *> seen;
    QSet<ScreenModel *> models;
    collectModels(page, seen, models);
    return std::none_of(models.begin(), models.end(), [](ScreenModel *model) {
        return model->isActive() &&
               (model->busy() || model->status() == PageModel::Status::Loading);
    });
}

} // namespace

// The program's main window over the application's own centre, signed in against the local
// service: what `scripts/run` shows, driven by clicks.
class AppWindowTests : public QObject {
    Q_OBJECT

private slots:
    void signedInWindowNavigatesAndSwitchesWorkspace()
    {
        auto service = TestSupport::startLocalService();
        const QString base = service->baseUrl().toString();
        Config::setAPIURL(base);
        Config::setDashboardURL(base);
        QList<QUrl> opened;
        App::Services services;
        services.openExternalUrl = [&](const QUrl &url) {
            opened << url;
            return true;
        };
        services.microphoneGranted = [] { return true; };
        services.screenCaptureGranted = [] { return true; };
        App app(UserDefaults::standard(), services);
        AuthManager *auth = app.auth();
        auth->signInViaWebsite();
        auth->handleCallback(TestSupport::signInCallback(QStringLiteral("token=demo-token")));
        QTRY_COMPARE(auth->state(), AuthManager::State::SignedIn);
        QTRY_COMPARE(auth->teamList()->count(), 2);

        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow *window = qml.loadWindow(QUrl(QStringLiteral("qrc:/Mivra/Shell/Main.qml")));
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("mivra"));
        QTRY_VERIFY(QmlHarness::find(window, QStringLiteral("sidebar")));
        const auto find = [&](const QString &name) { return QmlHarness::find(window, name); };
        QTRY_COMPARE(app.chrome()->windowWidth(), double(window->width()));

        QmlHarness::click(find(QStringLiteral("navRow-home")));
        QCOMPARE(app.navigator()->section(), Section::Home);
        QTRY_VERIFY(find(QStringLiteral("meetingsHomePage")));
        // A moment after the first page, a meeting's page is compiled ahead of its first opening
        // (and nothing of it is built).
        const auto meetingPageAhead = [&] {
            return find(QStringLiteral("contentCard"))
                ->property("meetingPageAhead")
                .value<QQmlComponent *>();
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            meetingPageAhead() && meetingPageAhead()->status() == QQmlComponent::Ready, 10000);
        QVERIFY(!find(QStringLiteral("meetingPage")));

        // The uploads entry shows the uploads page (nothing waits here).
        app.navigator()->select(Section::Uploading);
        QTRY_VERIFY(find(QStringLiteral("contentEmpty")) &&
                    find(QStringLiteral("contentEmpty"))->isVisible());
        QVERIFY(QmlHarness::grab(window,
                                 TestSupport::outputPath(QStringLiteral("window-uploads.png"))));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join('\n')));

        QmlHarness::click(find(QStringLiteral("settingsRow")));
        QCOMPARE(app.navigator()->route(), SettingsRoute::Account);
        QVERIFY(find(QStringLiteral("settingsTitle"))->isVisible());
        QmlHarness::click(find(QStringLiteral("backButton")));
        QCOMPARE(app.navigator()->route(), SettingsRoute::None);

        QmlHarness::click(find(QStringLiteral("sidebarToggle")));
        QVERIFY(app.chrome()->sidebarCollapsed());
        QTRY_COMPARE(find(QStringLiteral("sidebar"))->width(), 64.0);
        // The collapsed rail names a row in a tooltip to the right of its icon, over the page
        // rather than over the next row.
        QQuickItem *homeRow = find(QStringLiteral("navRow-home"));
        QmlHarness::hover(homeRow);
        QQuickItem *tip = nullptr;
        QTRY_VERIFY((tip = visibleItemNamed(window->contentItem(), QStringLiteral("toolTipText"))));
        QCOMPARE(tip->property("text").toString(), QStringLiteral("Meetings"));
        const QRectF tipBox = tip->parentItem()->mapRectToScene(
            QRectF(0, 0, tip->parentItem()->width(), tip->parentItem()->height()));
        QVERIFY2(tipBox.left() >= find(QStringLiteral("sidebar"))->width(),
                 qPrintable(QString::number(tipBox.left())));
        QVERIFY(qAbs(tipBox.center().y() - homeRow->mapToScene({0, homeRow->height() / 2}).y()) <=
                1);
        {
            QSignalSpy shown(window, &QQuickWindow::frameSwapped);
            window->update();
            QVERIFY(shown.wait(1000));
        }
        QVERIFY(QmlHarness::grab(
            window, TestSupport::outputPath(QStringLiteral("app-window-collapsed-tooltip.png"))));
        QmlHarness::hover(find(QStringLiteral("contentCard")));
        QmlHarness::click(find(QStringLiteral("sidebarToggle")));
        QTRY_COMPARE(find(QStringLiteral("sidebar"))->width(), 248.0);

        // The profile menu switches the workspace through the account manager.
        QmlHarness::click(find(QStringLiteral("profileControl")));
        QVERIFY(app.chrome()->property("showProfileMenu").toBool());
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        window->update();
        QVERIFY(swapped.wait(1000));
        QQuickItem *sandbox = nullptr;
        const auto search = [&](auto &&self, QQuickItem *item) -> void {
            if (sandbox || !item->isVisible())
                return;
            if (item->property("text").toString() == QStringLiteral("Ana's sandbox"))
                sandbox = item;
            for (QQuickItem *child : item->childItems())
                self(self, child);
        };
        search(search, find(QStringLiteral("profileDropdown")));
        QVERIFY(sandbox);
        QVERIFY(QmlHarness::grab(
            window, TestSupport::outputPath(QStringLiteral("app-window-profile-menu.png"))));
        QmlHarness::click(sandbox);
        QCOMPARE(auth->property("activeTeamId").toString(), QStringLiteral("tm_side"));
        QTRY_COMPARE(service->requestLog().count(QStringLiteral("PATCH /user/active-team 200")), 1);

        // Escape closes the menu.
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!app.chrome()->property("showProfileMenu").toBool());

        // The separate settings window is made while it is to show; asked for again while it is
        // open behind the main window, it comes forward; closing it says so.
        app.openSettingsWindow();
        QQuickWindow *settings = nullptr;
        QTRY_VERIFY(
            (settings = qobject_cast<QQuickWindow *>(find(QStringLiteral("settingsWindowLoader"))
                                                         ->property("item")
                                                         .value<QObject *>())));
        QTRY_VERIFY(settings->isVisible());
        window->requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), window);
        app.openSettingsWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), settings);
        settings->close();
        QTRY_VERIFY(!app.settingsWindowShown());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Tab walks each main page's controls: each one it reaches in the page shows the focus ring,
    // whole and in view.
    // Each showing of the main window, not only its first, lets the next request to reopen it
    // through at once.
    void everyShowingOfTheWindowLetsTheNextReopenThrough()
    {
        auto service = TestSupport::startLocalService();
        Config::setAPIURL(service->baseUrl().toString());
        App::Services services;
        services.openExternalUrl = [](const QUrl &) { return true; };
        App app(UserDefaults::standard(), services);
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow *window = qml.loadWindow(QUrl(QStringLiteral("qrc:/Mivra/Shell/Main.qml")));
        QVERIFY(window);
        int opened = 0;
        app.focus()->addMainWindow(window);
        app.focus()->setOpenMainWindow([&] {
            ++opened;
            window->show();
        });
        for (int round = 1; round <= 3; ++round) {
            window->hide(); // closed to the tray
            app.focus()->focusMainWindow(false);
            QCOMPARE(opened, round);
            QVERIFY(window->isVisible());
        }
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join('\n')));
    }

    void tabWalksThePagesControls_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("settings");
        QTest::newRow("today") << int(Section::Today) << -1;
        QTest::newRow("meetings") << int(Section::Home) << -1;
        QTest::newRow("calendar") << int(Section::Calendar) << -1;
        QTest::newRow("action items") << int(Section::ActionItems) << -1;
        QTest::newRow("account settings") << -1 << int(AccountSettingsTab::Desktop);
        QTest::newRow("workspace settings") << -1 << int(TeamSettingsTab::General);
    }
    void tabWalksThePagesControls()
    {
        QFETCH(int, section);
        QFETCH(int, settings);
        auto service = TestSupport::startLocalService();
        const QString base = service->baseUrl().toString();
        Config::setAPIURL(base);
        Config::setDashboardURL(base);
        App::Services services;
        services.openExternalUrl = [](const QUrl &) { return true; };
        services.microphoneGranted = [] { return true; };
        services.screenCaptureGranted = [] { return true; };
        App app(UserDefaults::standard(), services);
        AuthManager *auth = app.auth();
        auth->signInViaWebsite();
        auth->handleCallback(TestSupport::signInCallback(QStringLiteral("token=demo-token")));
        QTRY_COMPARE(auth->state(), AuthManager::State::SignedIn);

        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow *window = qml.loadWindow(QUrl(QStringLiteral("qrc:/Mivra/Shell/Main.qml")));
        QVERIFY(window);
        window->resize(1280, 800);
        QTRY_VERIFY(QmlHarness::find(window, QStringLiteral("sidebar")));
        if (section >= 0)
            app.navigator()->select(Section::Value(section));
        else if (settings == int(AccountSettingsTab::Desktop))
            app.navigator()->openAccountSettings(AccountSettingsTab::Desktop);
        else
            app.navigator()->openTeamSettings(TeamSettingsTab::Value(settings));
        QQuickItem *card = QmlHarness::find(window, QStringLiteral("contentCard"));
        QVERIFY(card);
        // The page and what it loads settle first.
        QTRY_VERIFY_WITH_TIMEOUT(pageSettled(card), 15000);
        QVERIFY(QmlHarness::laidOut(window));

        const auto inCard = [card](QQuickItem *item) {
            for (QQuickItem *up = item; up; up = up->parentItem())
                if (up == card)
                    return true;
            return false;
        };
        QList<QQuickItem *> reached;
        QString path;
        for (int press = 0; press < 150 && reached.size() < 6; ++press) {
            QTest::keyClick(window, Qt::Key_Tab);
            QQuickItem *item = window->activeFocusItem();
            if (!item || !inCard(item) || reached.contains(item))
                continue;
            path += QString::fromLatin1(item->metaObject()->className()) + u' ' +
                    item->objectName() + QStringLiteral("; ");
            // A kit control (its focus ring's corner radius says so) shows its ring.
            if (!item->property("focusRadius").isValid())
                continue;
            reached << item;
            QQuickItem *ring = nullptr;
            QTRY_VERIFY2((ring = QmlHarness::find(item, QStringLiteral("focusRing"))) &&
                             ring->isVisible(),
                         qPrintable(path));
            const QRectF at =
                ring->mapRectToItem(card, QRectF(0, 0, ring->width(), ring->height()));
            QVERIFY2(QRectF(0, 0, card->width(), card->height()).contains(at),
                     qPrintable(path + QStringLiteral(" ring at %1,%2 %3x%4")
                                           .arg(at.x())
                                           .arg(at.y())
                                           .arg(at.width())
                                           .arg(at.height())));
            if (reached.size() == 3) {
                QVERIFY(QmlHarness::laidOut(window));
                QVERIFY(QmlHarness::grab(
                    window,
                    TestSupport::outputPath(QStringLiteral("window-tab-%1.png")
                                                .arg(QString::fromLatin1(QTest::currentDataTag())
                                                         .replace(u' ', u'-')))));
            }
        }
        QVERIFY2(reached.size() >= 3, qPrintable(path));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(AppWindowTests, Gui)
#include "tst_appwindow.moc"
