#include "QmlHarness.h"
#include "UI/Shell/MeetingLinkScheduler.h"
#include "VisibleText.h"

#include <QDir>
#include <QGuiApplication>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ShellFakesPlugin)

using TestSupport::QmlHarness;

// A service record as the pages hand it over: a gadget.
struct TestReview {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
public:
    QString id;
    QString title;
};

namespace {

const QUrl sceneUrl(QStringLiteral("qrc:/Mivra/ShellFakes/Fakes/Scene.qml"));

QString outputPath(const QString &name)
{
    const QByteArray dir = qgetenv("MIVRA_TEST_OUTPUT_DIR");
    return QDir(dir.isEmpty() ? QStringLiteral(MIVRA_TEST_OUTPUT_DIR) : QString::fromLocal8Bit(dir))
        .filePath(name);
}

} // namespace

// The signed-in window over stand-in state objects: layout at a wide and a tight size, the page
// switch, the toolbar, the menus, the drawers and the shortcuts, driven by clicks and keys.
class MainWindowTests : public QObject {
    Q_OBJECT

    QmlHarness *m_qml = nullptr;
    QQuickItem *m_scene = nullptr;
    QObject *m_app = nullptr;
    QObject *m_auth = nullptr;
    QObject *m_recorder = nullptr;

    bool load(QSize size = QSize(1200, 780))
    {
        m_scene = m_qml->loadItem(sceneUrl, {}, size);
        if (!m_scene)
            return false;
        m_app = m_scene->property("app").value<QObject *>();
        m_auth = m_scene->property("auth").value<QObject *>();
        m_recorder = m_scene->property("recorder").value<QObject *>();
        return m_app && m_auth && m_recorder;
    }
    QQuickItem *find(const QString &name) const { return QmlHarness::find(m_scene, name); }
    QQuickItem *findVisible(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item && item->isVisible() ? item : nullptr;
    }
    QString pageTitle() const
    {
        QQuickItem *loader = find(QStringLiteral("pageLoader"));
        auto *page = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
        return page ? page->property("title").toString() : QString();
    }
    QQuickItem *page() const
    {
        return find(QStringLiteral("pageLoader"))->property("item").value<QQuickItem *>();
    }
    // Lets positioners lay out what a state change just showed, as a rendered frame does.
    void frame()
    {
        QSignalSpy swapped(m_scene->window(), &QQuickWindow::frameSwapped);
        m_scene->window()->update();
        QVERIFY(swapped.wait(1000));
    }
    QStringList authCalls() const { return m_auth->property("calls").toStringList(); }
    void clickText(QQuickItem *root, const QString &text)
    {
        QQuickItem *found = visibleItemReading(root, text);
        QVERIFY2(found, qPrintable(QStringLiteral("no visible item reads ") + text));
        QmlHarness::click(found);
    }
    void verifyClean()
    {
        QVERIFY2(m_qml->warnings().isEmpty(), qPrintable(m_qml->warnings().join(u'\n')));
    }

private slots:
    void init()
    {
        m_qml = new QmlHarness;
        // Our modules live in the resources; importing one from another looks there.
        m_qml->engine().addImportPath(QStringLiteral("qrc:/"));
    }
    void cleanup()
    {
        delete m_qml;
        m_qml = nullptr;
    }

    void wideWindowLayout()
    {
        QVERIFY(load());
        verifyClean();
        QQuickItem *sidebar = find(QStringLiteral("sidebar"));
        QQuickItem *card = find(QStringLiteral("contentCard"));
        QQuickItem *toolbar = find(QStringLiteral("toolbar"));
        QVERIFY(sidebar && card && toolbar);
        QCOMPARE(m_app->property("windowWidth").toDouble(), 1200.0);
        QCOMPARE(sidebar->width(), 248.0);
        QCOMPARE(card->x(), 248.0);
        QCOMPARE(card->width(), 1200.0 - 248.0);
        QCOMPARE(card->mapToScene({0, 0}).y(), toolbar->height());
        QVERIFY(findVisible(QStringLiteral("searchField")));
        QVERIFY(find(QStringLiteral("navRow-today"))->property("isActive").toBool());
        QVERIFY(find(QStringLiteral("rowTitle"))->isVisible());
        QCOMPARE(pageTitle(), QStringLiteral("Today"));
        // The Ask launcher sits 20 points inside the bottom-right corner while the dock is closed.
        QQuickItem *launcher = find(QStringLiteral("askLauncher"));
        QVERIFY(launcher && launcher->property("item").value<QQuickItem *>());
        const QPointF corner = launcher->mapToScene({launcher->width(), launcher->height()});
        QCOMPARE(corner, QPointF(1200 - 20, 780 - 20));
        QVERIFY(QmlHarness::grab(m_scene->window(),
                                 outputPath(QStringLiteral("main-window-wide.png"))));
        verifyClean();
    }

    void tightWindowCollapsesSidebar()
    {
        QVERIFY(load(QSize(860, 640)));
        QQuickItem *sidebar = find(QStringLiteral("sidebar"));
        QCOMPARE(m_app->property("isTightWindow").toBool(), true);
        QTRY_COMPARE(sidebar->width(), 64.0);
        QVERIFY(!find(QStringLiteral("rowTitle"))->isVisible());
        QTRY_COMPARE(find(QStringLiteral("navRow-today"))->height(), 40.0);
        // The user's toggle changes nothing visible while the window stays tight.
        QmlHarness::click(find(QStringLiteral("sidebarToggle")));
        QVERIFY(m_app->property("sidebarCollapsed").toBool());
        QCOMPARE(sidebar->width(), 64.0);
        QmlHarness::click(find(QStringLiteral("sidebarToggle")));
        QCOMPARE(sidebar->width(), 64.0);
        QVERIFY(QmlHarness::grab(m_scene->window(),
                                 outputPath(QStringLiteral("main-window-tight.png"))));
        m_scene->window()->resize(1000, 640);
        QTRY_COMPARE(sidebar->width(), 248.0);
        verifyClean();
    }

    void sidebarSwitchesPagesAndCollapses()
    {
        QVERIFY(load());
        QQuickItem *meetings = find(QStringLiteral("navRow-home"));
        QmlHarness::hover(meetings);
        QTRY_VERIFY(meetings->property("hovering").toBool());
        QmlHarness::click(meetings);
        QCOMPARE(m_app->property("selection").toString(), QStringLiteral("home"));
        QCOMPARE(pageTitle(), QStringLiteral("Meetings"));
        QVERIFY(meetings->property("isActive").toBool());

        QmlHarness::click(find(QStringLiteral("topicTrackerRow")));
        QCOMPARE(pageTitle(), QStringLiteral("Team Settings"));
        QVERIFY(find(QStringLiteral("topicTrackerRow"))->property("isActive").toBool());
        QVERIFY(!find(QStringLiteral("settingsRow"))->property("isActive").toBool());
        QVERIFY(!meetings->property("isActive").toBool());
        QVERIFY(findVisible(QStringLiteral("settingsTitle")));
        QVERIFY(!findVisible(QStringLiteral("searchField")));

        QmlHarness::click(find(QStringLiteral("sidebarToggle")));
        QTRY_COMPARE(find(QStringLiteral("sidebar"))->width(), 64.0);
        QmlHarness::click(find(QStringLiteral("sidebarToggle")));
        QTRY_COMPARE(find(QStringLiteral("sidebar"))->width(), 248.0);
        verifyClean();
    }

    void pageSwitchOrderAndMeetingIdentity()
    {
        QVERIFY(load());
        QQuickItem *back = find(QStringLiteral("backButton"));
        QCOMPARE(back->opacity(), 0.35);
        QVERIFY(!back->isEnabled());

        QVariantMap a{{"id", "A"}, {"title", "Weekly sync"}};
        QMetaObject::invokeMethod(m_app, "openMeeting", Q_ARG(QVariant, a));
        QCOMPARE(pageTitle(), QStringLiteral("Weekly sync"));
        QQuickItem *pageA = page();
        QTRY_COMPARE(find(QStringLiteral("sidebar"))->width(), 64.0);
        QVariantMap b{{"id", "B"}, {"title", "Weekly sync"}};
        m_app->setProperty("openedMeeting", b);
        QVERIFY(page() != pageA);
        QCOMPARE(pageTitle(), QStringLiteral("Weekly sync"));

        // Records arrive as gadgets too; their id still gives each meeting its own page.
        QQuickItem *pageB = page();
        m_app->setProperty("openedMeeting", QVariant::fromValue(TestReview{
                                                QStringLiteral("C"), QStringLiteral("Retro")}));
        QVERIFY(page() != pageB);
        QCOMPARE(pageTitle(), QStringLiteral("Retro"));

        m_app->setProperty("settingsRoute", QStringLiteral("account"));
        QCOMPARE(pageTitle(), QStringLiteral("Account Settings"));
        m_app->setProperty("showRecorder", true);
        QCOMPARE(pageTitle(), QStringLiteral("Recorder"));

        QCOMPARE(back->opacity(), 1.0);
        QmlHarness::click(back);
        QCOMPARE(pageTitle(), QStringLiteral("Account Settings"));
        QmlHarness::click(back);
        QCOMPARE(pageTitle(), QStringLiteral("Retro"));
        QmlHarness::click(back);
        QCOMPARE(pageTitle(), QStringLiteral("Today"));
        QTRY_COMPARE(find(QStringLiteral("sidebar"))->width(), 248.0);
        verifyClean();
    }

    void toolbarButtons()
    {
        QVERIFY(load());
        QQuickItem *uploads = find(QStringLiteral("uploadsButton"));
        QCOMPARE(uploads->property("helpText").toString(), QStringLiteral("Uploads"));
        QVERIFY(!findVisible(QStringLiteral("uploadsBadge")));
        QObject *pending = m_app->property("uploads").value<QObject *>();
        pending->setProperty("items", QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        QQuickItem *badge = find(QStringLiteral("uploadsBadge"));
        QVERIFY(badge->isVisible());
        QVERIFY(badge->width() > 15);
        pending->setProperty("retryingId", QStringLiteral("r1"));
        QCOMPARE(uploads->property("helpText").toString(),
                 QStringLiteral("Uploading local recordings — 10 remaining"));
        QmlHarness::click(uploads);
        QCOMPARE(m_app->property("selection").toString(), QStringLiteral("uploading"));
        QCOMPARE(pageTitle(), QStringLiteral("Uploading"));

        QQuickItem *status = find(QStringLiteral("statusButton"));
        QVERIFY(!status->property("pageCurrent").toBool());
        QmlHarness::click(status);
        QVERIFY(status->property("pageCurrent").toBool());
        m_app->setProperty("settingsRoute", QStringLiteral("account"));
        QVERIFY(!status->property("pageCurrent").toBool());
        m_app->setProperty("settingsRoute", QString());

        m_app->setProperty("searchQuery", QStringLiteral("roadmap"));
        QCOMPARE(find(QStringLiteral("searchText"))->property("text").toString(),
                 QStringLiteral("roadmap"));
        QmlHarness::click(find(QStringLiteral("searchText")));
        QVERIFY(m_app->property("showSearch").toBool());
        QVERIFY(findVisible(QStringLiteral("searchOverlay")));
        verifyClean();
    }

    void recordControlAndBanner()
    {
        QVERIFY(load());
        QVERIFY(findVisible(QStringLiteral("splitButton")));
        QVERIFY(!findVisible(QStringLiteral("recordingBanner")));
        QmlHarness::click(find(QStringLiteral("recordPart")));
        QCOMPARE(m_app->property("startRecordingCount").toInt(), 1);
        QCOMPARE(m_recorder->property("title").toString(), QString());
        QCOMPARE(m_recorder->property("callUrl").toString(), QString());
        QVERIFY(m_recorder->property("captureMic").toBool());
        QVERIFY(m_recorder->property("captureSystemAudio").toBool());
        QCOMPARE(pageTitle(), QStringLiteral("Recorder"));
        // On the recorder page the chip shows, the banner does not.
        QVERIFY(findVisible(QStringLiteral("recordingChip")));
        QCOMPARE(find(QStringLiteral("recordingStatus"))->property("text").toString(),
                 QStringLiteral("Saving…"));
        QVERIFY(!findVisible(QStringLiteral("recordingBanner")));

        m_recorder->setProperty("phase", QStringLiteral("recording"));
        QCOMPARE(find(QStringLiteral("recordingStatus"))->property("text").toString(),
                 QStringLiteral("1:05"));
        QmlHarness::click(find(QStringLiteral("backButton")));
        frame();
        QQuickItem *banner = findVisible(QStringLiteral("recordingBanner"));
        QVERIFY(banner);
        QCOMPARE(banner->height(), 52.0);
        QCOMPARE(find(QStringLiteral("bannerStatus"))->property("text").toString(),
                 QStringLiteral("Recording 1:05"));
        QCOMPARE(find(QStringLiteral("bannerTitle"))->property("text").toString(),
                 QStringLiteral("Untitled meeting"));
        QmlHarness::click(find(QStringLiteral("bannerPause")));
        QCOMPARE(find(QStringLiteral("bannerStatus"))->property("text").toString(),
                 QStringLiteral("Paused at 1:05"));
        QCOMPARE(find(QStringLiteral("bannerPause"))->property("label").toString(),
                 QStringLiteral("Resume"));
        QVERIFY(QmlHarness::grab(m_scene->window(),
                                 outputPath(QStringLiteral("main-window-recording.png"))));
        QmlHarness::click(find(QStringLiteral("bannerStop")));
        QCOMPARE(m_recorder->property("calls").toStringList(), (QStringList{"pause", "stop"}));
        QVERIFY(!findVisible(QStringLiteral("bannerPause")));
        QCOMPARE(find(QStringLiteral("bannerStatus"))->property("text").toString(),
                 QStringLiteral("Saving recording..."));
        // Open while stopping shows the recorder page, which hides the banner.
        QmlHarness::click(find(QStringLiteral("bannerOpen")));
        QCOMPARE(pageTitle(), QStringLiteral("Recorder"));
        QVERIFY(!findVisible(QStringLiteral("recordingBanner")));
        QmlHarness::click(find(QStringLiteral("backButton")));
        QVERIFY(findVisible(QStringLiteral("recordingBanner")));
        // The toolbar chip opens it too.
        QmlHarness::click(find(QStringLiteral("recordingChip")));
        QCOMPARE(pageTitle(), QStringLiteral("Recorder"));

        // The pending uploads are refreshed once when the recording stops being busy.
        QObject *pending = m_app->property("uploads").value<QObject *>();
        const int before = pending->property("refreshCount").toInt();
        m_recorder->setProperty("phase", QStringLiteral("completed"));
        QCOMPARE(pending->property("refreshCount").toInt(), before + 1);
        QVERIFY(!findVisible(QStringLiteral("recordingBanner")));
        QVERIFY(findVisible(QStringLiteral("splitButton")));
        verifyClean();
    }

    void pendingUploadsFollowTheSession()
    {
        QVERIFY(load());
        QObject *pending = m_app->property("uploads").value<QObject *>();
        QCOMPARE(pending->property("refreshCount").toInt(), 0);
        m_auth->setProperty("activeTeamId", QStringLiteral("t2"));
        QCOMPARE(pending->property("refreshCount").toInt(), 1);
        m_auth->setProperty("user", QVariantMap{{"id", "u2"}, {"email", "grace@example.com"}});
        QCOMPARE(pending->property("refreshCount").toInt(), 2);
        m_recorder->setProperty("phase", QStringLiteral("recording")); // starting counts nothing
        QCOMPARE(pending->property("refreshCount").toInt(), 2);
        verifyClean();
    }

    void recordMenu()
    {
        QVERIFY(load());
        QString opened;
        MeetingLinkScheduler::setOpener([&](const QString &link) {
            opened = link;
            return true;
        });
        MeetingLinkScheduler::setFetcher(
            [](bool google, QString) -> QCoro::Task<MeetingLinkScheduler::Outcome> {
                if (google)
                    co_return MeetingLinkScheduler::Outcome{
                        QStringLiteral("https://meet.example.com/x"), false};
                co_return MeetingLinkScheduler::Outcome{std::nullopt, true};
            });

        // Escape closes the menu whatever held the keyboard before it opened, every time.
        for (int opening = 0; opening < 2; ++opening) {
            find(QStringLiteral("searchField"))->forceActiveFocus();
            QmlHarness::click(find(QStringLiteral("chevronPart")));
            QVERIFY(m_app->property("showRecordMenu").toBool());
            QTest::keyClick(m_scene->window(), Qt::Key_Escape);
            QVERIFY(!m_app->property("showRecordMenu").toBool());
        }

        m_app->setProperty("showProfileMenu", true);
        QmlHarness::click(find(QStringLiteral("chevronPart")));
        QVERIFY(!m_app->property("showProfileMenu").toBool());
        QVERIFY(m_app->property("showRecordMenu").toBool());
        QQuickItem *menu = findVisible(QStringLiteral("recordDropdown"));
        QVERIFY(menu);
        QCOMPARE(menu->width(), 264.0);

        // Without a calendar connection the scheduling rows are faint and inert.
        QQuickItem *google = find(QStringLiteral("googleRow"));
        QCOMPARE(google->opacity(), 0.45);
        QmlHarness::click(google);
        QVERIFY(m_app->property("showRecordMenu").toBool());

        m_auth->setProperty("passport",
                            QVariantMap{{"googleConnected", true}, {"microsoftConnected", true}});
        QCOMPARE(google->opacity(), 1.0);
        QmlHarness::click(google);
        QVERIFY(!m_app->property("showRecordMenu").toBool());
        QTRY_COMPARE(opened, QStringLiteral("https://meet.example.com/x"));

        m_app->setProperty("showRecordMenu", true);
        QmlHarness::click(find(QStringLiteral("outlookRow")));
        QTRY_VERIFY(authCalls().contains(QStringLiteral("sessionRejected")));

        m_app->setProperty("showRecordMenu", true);
        QmlHarness::click(find(QStringLiteral("addLiveMeetingRow")));
        QVERIFY(!m_app->property("showRecordMenu").toBool());
        QVERIFY(m_app->property("showAddLiveMeeting").toBool());
        QTRY_VERIFY(findVisible(QStringLiteral("drawerPanel")));
        MeetingLinkScheduler::setFetcher({});
        MeetingLinkScheduler::setOpener([](const QString &) { return false; });
        verifyClean();
    }

    void clickAwayClosesTopMenuFirst()
    {
        QVERIFY(load());
        m_app->setProperty("showProfileMenu", true);
        m_app->setProperty("showRecordMenu", true);
        QQuickItem *card = find(QStringLiteral("contentCard"));
        QmlHarness::click(card, {card->width() / 2, card->height() / 3});
        QVERIFY(!m_app->property("showRecordMenu").toBool());
        QVERIFY(m_app->property("showProfileMenu").toBool());
        QmlHarness::click(card, {card->width() / 2, card->height() / 3});
        QVERIFY(!m_app->property("showProfileMenu").toBool());
        verifyClean();
    }

    void profileMenuWorkspacesAndAccounts()
    {
        QVERIFY(load());
        QmlHarness::click(find(QStringLiteral("profileControl")));
        QVERIFY(m_app->property("showProfileMenu").toBool());
        QQuickItem *menu = findVisible(QStringLiteral("profileDropdown"));
        QVERIFY(menu);
        QCOMPARE(menu->width(), 264.0);
        // Expanded wide window: 12 from the left, 106 above the bottom of the main row.
        QQuickItem *stack = find(QStringLiteral("layerStack"));
        QCOMPARE(menu->x(), 12.0);
        QCOMPARE(stack->height() - (menu->y() + menu->height()), 106.0);
        QCOMPARE(find(QStringLiteral("workspaceName"))->property("text").toString(),
                 QStringLiteral("Analytical Engines"));
        QVERIFY(
            QmlHarness::grab(m_scene->window(), outputPath(QStringLiteral("profile-menu.png"))));

        // A workspace row switches and the menu stays open.
        clickText(menu, QStringLiteral("Difference Co"));
        QVERIFY(authCalls().contains(QStringLiteral("selectTeam:t2:true")));
        QVERIFY(m_app->property("showProfileMenu").toBool());
        QCOMPARE(find(QStringLiteral("workspaceName"))->property("text").toString(),
                 QStringLiteral("Difference Co"));

        // Accounts page; Escape closes and the next opening is the main page.
        QmlHarness::click(find(QStringLiteral("switchAccountRow")));
        QVERIFY(findVisible(QStringLiteral("accountsPage")));
        frame();
        QVERIFY(QmlHarness::grab(m_scene->window(),
                                 outputPath(QStringLiteral("profile-accounts.png"))));
        clickText(menu, QStringLiteral("Ada Lovelace"));
        QVERIFY(m_app->property("showProfileMenu").toBool());
        QVERIFY(!authCalls().contains(QStringLiteral("switchAccount:u1")));
        QTest::keyClick(m_scene->window(), Qt::Key_Escape);
        QVERIFY(!m_app->property("showProfileMenu").toBool());
        m_app->setProperty("showProfileMenu", true);
        QVERIFY(findVisible(QStringLiteral("mainPage")));

        // Another active account: switch and show the home page.
        m_app->setProperty("selection", QStringLiteral("calendar"));
        QmlHarness::click(find(QStringLiteral("switchAccountRow")));
        frame();
        clickText(menu, QStringLiteral("grace@example.com")); // no name: the address is the title
        QVERIFY(authCalls().contains(QStringLiteral("switchAccount:u2")));
        QVERIFY(!m_app->property("showProfileMenu").toBool());
        QCOMPARE(m_app->property("selection").toString(), QStringLiteral("home"));
        verifyClean();
    }

    void profileMenuRefusesAccountChangesDuringAMeeting()
    {
        QVERIFY(load());
        m_recorder->setProperty("phase", QStringLiteral("recording"));
        m_app->setProperty("showProfileMenu", true);
        QVERIFY(findVisible(QStringLiteral("finishMeetingNote")));
        QmlHarness::click(find(QStringLiteral("logoutRow")));
        QmlHarness::click(find(QStringLiteral("switchAccountRow")));
        QVERIFY(authCalls().isEmpty());
        QVERIFY(findVisible(QStringLiteral("mainPage")));
        // Workspaces still switch.
        clickText(find(QStringLiteral("profileDropdown")), QStringLiteral("Difference Co"));
        QCOMPARE(authCalls(), QStringList{QStringLiteral("selectTeam:t2:true")});

        m_recorder->setProperty("phase", QStringLiteral("idle"));
        QVERIFY(!findVisible(QStringLiteral("finishMeetingNote")));
        QmlHarness::click(find(QStringLiteral("logoutRow")));
        QVERIFY(authCalls().contains(QStringLiteral("signOut")));
        QVERIFY(!m_app->property("showProfileMenu").toBool());
        verifyClean();
    }

    void meetingDrawerFollowsItsTarget()
    {
        QVERIFY(load());
        m_app->setProperty("meetingPanel", QVariantMap{{"id", "A"}});
        QQuickItem *layer = find(QStringLiteral("meetingDrawerLayer"));
        auto *drawerA = layer->property("item").value<QQuickItem *>();
        QVERIFY(drawerA);
        QQuickItem *panel = QmlHarness::find(drawerA, QStringLiteral("drawerPanel"));
        QTRY_COMPARE(panel->x(), 1200.0 - 560.0);
        QCOMPARE(panel->width(), 560.0);
        QCOMPARE(panel->y(), find(QStringLiteral("toolbar"))->height());
        QVERIFY(
            QmlHarness::grab(m_scene->window(), outputPath(QStringLiteral("meeting-drawer.png"))));

        // Another target replaces the drawer; the backdrop closes it after its animation.
        m_app->setProperty("meetingPanel", QVariantMap{{"id", "B"}});
        auto *drawerB = layer->property("item").value<QQuickItem *>();
        QVERIFY(drawerB && drawerB != drawerA);
        QmlHarness::click(QmlHarness::find(drawerB, QStringLiteral("drawerBackdrop")), {40, 300});
        QVERIFY(m_app->property("meetingPanel").isValid());
        QTRY_VERIFY(m_app->property("meetingPanel").isNull() ||
                    !m_app->property("meetingPanel").isValid());
        QVERIFY(!layer->property("item").value<QQuickItem *>());

        // The live-meeting form closes through the dismiss action the drawer hands it.
        m_app->setProperty("showAddLiveMeeting", true);
        auto *drawer =
            find(QStringLiteral("liveMeetingDrawerLayer"))->property("item").value<QQuickItem *>();
        QVERIFY(drawer);
        QCOMPARE(QmlHarness::find(drawer, QStringLiteral("drawerPanel"))->width(), 500.0);
        auto *form = QmlHarness::find(drawer, QStringLiteral("pageTitle"))->parentItem();
        QJSValue dismiss = form->property("dismiss").value<QJSValue>();
        QVERIFY(dismiss.isCallable());
        dismiss.call();
        QVERIFY(m_app->property("showAddLiveMeeting").toBool());
        QTRY_VERIFY(!m_app->property("showAddLiveMeeting").toBool());
        verifyClean();
    }

    void worksBeforeTheRecorderExists()
    {
        m_scene = m_qml->loadItemFromData(R"(
            import QtQuick
            import Mivra.Shell
            import Mivra.ShellFakes
            Item {
                anchors.fill: parent
                FakeApp { id: app }
                FakeAuth { id: auth }
                FakeConnectivity { id: connectivity }
                RootView {
                    anchors.fill: parent
                    app: app
                    auth: auth
                    connectivity: connectivity
                    recorder: null
                }
            })",
                                          QSize(1200, 780));
        QVERIFY(m_scene);
        QVERIFY(findVisible(QStringLiteral("splitButton")));
        QVERIFY(!findVisible(QStringLiteral("recordingBanner")));
        verifyClean();
    }

    void askDockAndGate()
    {
        QVERIFY(load());
        QObject *dock = m_app->property("askDock").value<QObject *>();
        dock->setProperty("isOpen", true);
        QVERIFY(!find(QStringLiteral("askLauncher"))->property("item").value<QQuickItem *>());
        QCOMPARE(find(QStringLiteral("askDock"))->parentItem()->width(), 380.0);
        dock->setProperty("isOpen", false);
        QCOMPARE(find(QStringLiteral("askDock"))->parentItem()->width(), 0.0);
        QmlHarness::click(find(QStringLiteral("askLauncher")));
        QVERIFY(dock->property("isOpen").toBool());

        // The gate: offline with no busy recording; back online while signed out restores once.
        QObject *connectivity = m_scene->property("connectivity").value<QObject *>();
        QQuickItem *screen = find(QStringLiteral("rootScreen"));
        connectivity->setProperty("state", QStringLiteral("disconnected"));
        QCOMPARE(screen->property("item").value<QQuickItem *>()->objectName(),
                 QStringLiteral("offlineScreen"));
        m_auth->setProperty("state", QStringLiteral("signedOut"));
        connectivity->setProperty("state", QStringLiteral("connected"));
        QCOMPARE(authCalls(), QStringList{QStringLiteral("restore")});
        QCOMPARE(screen->property("item").value<QQuickItem *>()->objectName(),
                 QStringLiteral("loginScreen"));

        // The program hands the real sign-in screen in after the window is built.
        QQmlComponent login(&m_qml->engine());
        login.setData("import QtQuick\nItem { objectName: \"realLogin\" }", QUrl());
        find(QStringLiteral("rootView"))->setProperty("loginScreen", QVariant::fromValue(&login));
        QCOMPARE(screen->property("item").value<QQuickItem *>()->objectName(),
                 QStringLiteral("realLogin"));
        verifyClean();
    }
};

QTEST_MAIN(MainWindowTests)
#include "tst_mainwindow.moc"
