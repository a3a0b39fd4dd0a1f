#include "API/Models/MeetingRecords.h"
#include "BuildPaths.h"
#include "Look/Tokens.h"
#include "QmlHarness.h"
#include "UI/Kit/Motion.h"
#include "UI/Session/PermissionsGate.h"
#include "Uploads/PendingUploadManager.h"
#include "VisibleText.h"
#include "WindowFixture.h"

#include <QColor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJSValue>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>
#include <algorithm>
#include <functional>

using TestSupport::QmlHarness;

// A service record as the pages hand it over: a gadget.
namespace {

QString outputPath(const QString &name)
{
    return TestSupport::outputPath(name);
}

// An address on this computer where nothing listens.
QUrl closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
}

// The program's pending uploads, counting how often they are listed again.
class CountedUploads : public PendingUploadManager {
public:
    using PendingUploadManager::PendingUploadManager;
    void refresh() override
    {
        ++refreshes;
        PendingUploadManager::refresh();
    }
    int refreshes = 0;
};

} // namespace

// The signed-in window over the application's own centre (navigator, window chrome, sign-in
// against the local service) with stand-ins for the controllers still to come: layout at a wide
// and a tight size, the page switch, the toolbar, the menus, the drawers and the gate, driven by
// clicks and keys.
class MainWindowTests : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;
    QmlHarness *m_qml = nullptr;
    QQuickItem *m_scene = nullptr;

    App *app() const { return m_fixture->app.get(); }
    Navigator *nav() const { return app()->navigator(); }
    WindowChrome *chrome() const { return app()->chrome(); }
    TestRecorder &recorder() const { return m_fixture->recorder; }

    bool load(QSize size = QSize(1200, 780), bool signIn = true)
    {
        if (!m_fixture)
            m_fixture = std::make_unique<WindowFixture>(signIn);
        m_scene =
            m_qml->loadItemFromData("import QtQuick\nimport Mivra.Shell\n"
                                    "RootView { objectName: \"rootView\"; anchors.fill: parent }",
                                    size);
        return m_scene && find(QStringLiteral("rootScreen"));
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
    QString screenName() const
    {
        auto *item = find(QStringLiteral("rootScreen"))->property("item").value<QQuickItem *>();
        return item ? item->objectName() : QString();
    }
    // Lets positioners lay out what a state change just showed, as a rendered frame does.
    void frame()
    {
        QSignalSpy swapped(m_scene->window(), &QQuickWindow::frameSwapped);
        m_scene->window()->update();
        QVERIFY(swapped.wait(1000));
    }
    void clickText(QQuickItem *root, const QString &text)
    {
        QQuickItem *found = visibleItemReading(root, text);
        QVERIFY2(found, qPrintable(QStringLiteral("no visible item reads ") + text));
        QmlHarness::click(found);
    }
    std::function<void()> m_dismissalProbe;
    QList<QUrl> m_mailed;
    void verifyClean()
    {
        QVERIFY2(m_qml->warnings().isEmpty(), qPrintable(m_qml->warnings().join(u'\n')));
    }

public slots:
    void noteDismissal()
    {
        if (m_dismissalProbe)
            m_dismissalProbe();
    }
    // Stands for the mail program: "mailto:" links land here.
    void openMail(const QUrl &url) { m_mailed << url; }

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
        m_fixture.reset();
    }

    // The signed-in window builds what its first frame shows: tooltips, counts, the recording
    // chip and banner and the settings title are made when they show, not hidden in advance.
    void firstFrameBuildsOnlyWhatItShows()
    {
        QVERIFY(load());
        QVERIFY(find(QStringLiteral("sidebar")));
        const QList<QObject *> objects = m_scene->window()->findChildren<QObject *>();
        const auto tips = std::count_if(objects.begin(), objects.end(), [](QObject *object) {
            return object->inherits("QQuickPopup");
        });
        QCOMPARE(tips, 0);
        for (const char *name : {"recordingChip", "settingsTitle", "countPill", "countBubble"})
            QVERIFY2(!find(QString::fromLatin1(name)), name);
        QVERIFY(!find(QStringLiteral("recordingBanner"))->property("item").value<QObject *>());

        recorder().setPhase(Recorder::Phase::Recording);
        QVERIFY(findVisible(QStringLiteral("recordingChip")));
        QVERIFY(findVisible(QStringLiteral("recordingBanner")));
        recorder().setPhase(Recorder::Phase::Idle);
        QTRY_VERIFY(!find(QStringLiteral("recordingChip")));
        QVERIFY(!findVisible(QStringLiteral("recordingBanner")));
        nav()->openAccountSettings(AccountSettingsTab::Details);
        QVERIFY(findVisible(QStringLiteral("settingsTitle")));
        verifyClean();
    }

    void wideWindowLayout()
    {
        QVERIFY(load());
        verifyClean();
        QQuickItem *sidebar = find(QStringLiteral("sidebar"));
        QQuickItem *card = find(QStringLiteral("contentCard"));
        QQuickItem *toolbar = find(QStringLiteral("toolbar"));
        QVERIFY(sidebar && card && toolbar);
        QCOMPARE(chrome()->windowWidth(), 1200.0);
        QCOMPARE(sidebar->width(), 248.0);
        QCOMPARE(card->x(), 248.0);
        QCOMPARE(card->width(), 1200.0 - 248.0);
        QCOMPARE(card->mapToScene({0, 0}).y(), toolbar->height());
        QVERIFY(findVisible(QStringLiteral("searchField")));
        QVERIFY(find(QStringLiteral("navRow-today"))->property("isActive").toBool());
        QVERIFY(find(QStringLiteral("rowTitle"))->isVisible());
        QCOMPARE(pageTitle(), QStringLiteral("Today"));
        // The profile control holds its 32-point avatar with 8 above and below.
        QQuickItem *profile = find(QStringLiteral("profileControl"));
        QCOMPARE(profile->height(), 48.0);
        QCOMPARE(find(QStringLiteral("profileAvatar"))->mapToItem(profile, {0, 0}).y(), 8.0);
        // The Ask launcher sits 20 points inside the bottom-right corner while the dock is closed.
        QQuickItem *launcher = find(QStringLiteral("askLauncher"));
        QVERIFY(launcher && launcher->property("item").value<QQuickItem *>());
        const QPointF corner = launcher->mapToScene({launcher->width(), launcher->height()});
        QCOMPARE(corner, QPointF(1200 - 20, 780 - 20));
        QVERIFY(QmlHarness::grab(m_scene->window(),
                                 outputPath(QStringLiteral("main-window-wide.png"))));
        verifyClean();
    }

    // A page that paints its whole area still shows the card's rounded top corners.
    void pageIsClippedToTheCardsCorners()
    {
        QVERIFY(load());
        QQmlComponent fill(&m_qml->engine());
        fill.setData("import QtQuick\nRectangle { anchors.fill: parent; color: \"#ff0000\" }", {});
        auto *paint = qobject_cast<QQuickItem *>(fill.create());
        QVERIFY(paint);
        paint->setParent(page());
        paint->setParentItem(page());
        QQuickItem *card = find(QStringLiteral("contentCard"));
        const QPoint at = card->mapToScene({0, 0}).toPoint();
        const int right = at.x() + int(card->width()) - 1;
        frame();
        const QImage shot = m_scene->window()->grabWindow();
        const qreal scale = shot.devicePixelRatio();
        const auto pixel = [&](int x, int y) { return shot.pixelColor(QPoint(x, y) * scale); };
        const QColor chrome(QStringLiteral("#F5F6FD"));
        QCOMPARE(pixel(at.x() + 1, at.y() + 1), chrome);
        QCOMPARE(pixel(right - 1, at.y() + 1), chrome);
        QCOMPARE(pixel(at.x() + 30, at.y() + 30), QColor(Qt::red));
        QCOMPARE(pixel(right - 30, at.y() + 30).red(), 255);
        QVERIFY(QmlHarness::grab(m_scene->window(),
                                 outputPath(QStringLiteral("main-window-card-corners.png"))));
        verifyClean();
    }

    void tightWindowCollapsesSidebar()
    {
        QVERIFY(load(QSize(860, 640)));
        QQuickItem *sidebar = find(QStringLiteral("sidebar"));
        QVERIFY(chrome()->isTightWindow());
        QTRY_COMPARE(sidebar->width(), 64.0);
        QTRY_VERIFY(!find(QStringLiteral("rowTitle"))->isVisible());
        QTRY_COMPARE(find(QStringLiteral("navRow-today"))->height(), 40.0);
        QCOMPARE(find(QStringLiteral("profileControl"))->height(), 40.0);
        // The user's toggle changes nothing visible while the window stays tight.
        QmlHarness::click(find(QStringLiteral("sidebarToggle")));
        QVERIFY(chrome()->sidebarCollapsed());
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
        QCOMPARE(nav()->section(), Section::Home);
        QCOMPARE(pageTitle(), QStringLiteral("Meetings"));
        QVERIFY(meetings->property("isActive").toBool());

        QmlHarness::click(find(QStringLiteral("topicTrackerRow")));
        QCOMPARE(pageTitle(), QStringLiteral("Team Settings"));
        QCOMPARE(nav()->teamTab(), TeamSettingsTab::Topics);
        QVERIFY(find(QStringLiteral("topicTrackerRow"))->property("isActive").toBool());
        QVERIFY(!find(QStringLiteral("settingsRow"))->property("isActive").toBool());
        QVERIFY(!meetings->property("isActive").toBool());
        QVERIFY(findVisible(QStringLiteral("settingsTitle")));
        QVERIFY(!findVisible(QStringLiteral("searchField")));

        // Folding, a row's icon slides from its place to the rail's centre as the column
        // narrows: it never jumps to the middle of the row while the row is still wide.
        QQuickItem *icon = QmlHarness::find(meetings, QStringLiteral("rowIcon"));
        QVERIFY(icon);
        QCOMPARE(icon->x(), 12.0);
        // Whenever it moves, the icon is no further from its place than the fold has come of
        // the way to the row's middle (however few frames a busy machine draws).
        QObject *sidebar = find(QStringLiteral("sidebar"));
        qreal ahead = 0;
        const QMetaObject::Connection slid = connect(icon, &QQuickItem::xChanged, this, [&] {
            const qreal fold = sidebar->property("fold").toReal();
            const qreal middle = (meetings->width() - icon->width()) / 2;
            ahead = std::max(ahead, icon->x() - (12 + (middle - 12) * fold));
        });
        // Its title fades out rather than going at once.
        QQuickItem *title = QmlHarness::find(meetings, QStringLiteral("rowTitle"));
        QVERIFY(title && title->isVisible());
        QSignalSpy faded(title, &QQuickItem::opacityChanged);
        QmlHarness::click(find(QStringLiteral("sidebarToggle")));
        QTRY_COMPARE(find(QStringLiteral("sidebar"))->width(), 64.0);
        QTRY_VERIFY(!title->isVisible());
        QVERIFY(faded.size() > 0);
        disconnect(slid);
        QVERIFY2(ahead < 1, qPrintable(QString::number(ahead)));
        QTRY_COMPARE(icon->x(), (meetings->width() - icon->width()) / 2);
        QmlHarness::click(find(QStringLiteral("sidebarToggle")));
        QTRY_COMPARE(find(QStringLiteral("sidebar"))->width(), 248.0);
        QTRY_COMPARE(icon->x(), 12.0);
        verifyClean();
    }

    void pageSwitchAndMeetingIdentity()
    {
        QVERIFY(load());
        QQuickItem *back = find(QStringLiteral("backButton"));
        QCOMPARE(back->opacity(), 0.35);
        QVERIFY(!back->isEnabled());

        nav()->open(MeetingRecord(QStringLiteral("A"), QString(), QStringLiteral("Weekly sync")));
        QCOMPARE(pageTitle(), QStringLiteral("Weekly sync"));
        QQuickItem *pageA = page();
        QTRY_COMPARE(find(QStringLiteral("sidebar"))->width(), 64.0);
        nav()->open(MeetingRecord(QStringLiteral("B"), QString(), QStringLiteral("Weekly sync")));
        QVERIFY(page() != pageA);
        QCOMPARE(pageTitle(), QStringLiteral("Weekly sync"));

        // Records carrying the service's own record too; their id still gives each meeting its
        // own page.
        QQuickItem *pageB = page();
        Review retro;
        retro.id = QStringLiteral("C");
        retro.uriId = QStringLiteral("C");
        retro.title = QStringLiteral("Retro");
        nav()->open(MeetingRecords::of(retro));
        QVERIFY(page() != pageB);
        QCOMPARE(pageTitle(), QStringLiteral("Retro"));

        // Settings replace the meeting and give the sidebar back; the recorder is a focus page.
        nav()->openAccountSettings(AccountSettingsTab::Details);
        QCOMPARE(pageTitle(), QStringLiteral("Account Settings"));
        QTRY_COMPARE(find(QStringLiteral("sidebar"))->width(), 248.0);
        nav()->openRecorder();
        QCOMPARE(pageTitle(), QStringLiteral("Recorder"));
        QTRY_COMPARE(find(QStringLiteral("sidebar"))->width(), 64.0);

        QCOMPARE(back->opacity(), 1.0);
        QmlHarness::click(back);
        QCOMPARE(pageTitle(), QStringLiteral("Today"));
        QCOMPARE(back->opacity(), 0.35);
        QTRY_COMPARE(find(QStringLiteral("sidebar"))->width(), 248.0);
        verifyClean();
    }

    void toolbarButtons()
    {
        QVERIFY(load());
        QQuickItem *uploads = find(QStringLiteral("uploadsButton"));
        QCOMPARE(uploads->property("helpText").toString(), QStringLiteral("Uploads"));
        QVERIFY(!findVisible(QStringLiteral("uploadsBadge")));
        m_fixture->uploads.set(10, QString());
        QQuickItem *badge = find(QStringLiteral("uploadsBadge"));
        QVERIFY(badge->isVisible());
        QVERIFY(badge->width() > 15);
        m_fixture->uploads.set(10, QStringLiteral("r1"));
        QCOMPARE(uploads->property("helpText").toString(),
                 QStringLiteral("Uploading local recordings — 10 remaining"));
        QmlHarness::click(uploads);
        QCOMPARE(nav()->section(), Section::Uploading);
        QCOMPARE(pageTitle(), QStringLiteral("Uploading"));

        QQuickItem *status = find(QStringLiteral("statusButton"));
        QVERIFY(!status->property("pageCurrent").toBool());
        QmlHarness::click(status);
        QVERIFY(status->property("pageCurrent").toBool());
        nav()->openAccountSettings(AccountSettingsTab::Details);
        QVERIFY(!status->property("pageCurrent").toBool());
        nav()->goBack();

        chrome()->setProperty("searchQuery", QStringLiteral("roadmap"));
        QCOMPARE(find(QStringLiteral("searchText"))->property("text").toString(),
                 QStringLiteral("roadmap"));
        QmlHarness::click(find(QStringLiteral("searchText")));
        QVERIFY(chrome()->showSearch());
        QVERIFY(findVisible(QStringLiteral("searchOverlay")));
        verifyClean();
    }

    // The two round buttons' colours, each the first rule that holds: a running retry wins the
    // uploads circle's fill on every page, its page wins the icon, and hovering never changes an
    // outline.
    void toolbarButtonColours_data()
    {
        QTest::addColumn<bool>("status"); // the status button, else the uploads button
        QTest::addColumn<bool>("retrying");
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<QRgb>("fill");
        QTest::addColumn<double>("strokeBlue"); // the outline's blue opacity; 0: Pelto.border
        QTest::addColumn<QRgb>("label");
        using namespace Look::Pelto;
        constexpr QRgb white = 0xFFFFFF;
        QTest::newRow("uploads at rest")
            << false << false << false << false << white << 0.0 << secondary;
        QTest::newRow("uploads hovered") << false << false << false << true << hover << 0.0 << text;
        QTest::newRow("uploads page") << false << false << true << false << hover << 0.35 << blue;
        QTest::newRow("uploads page hovered")
            << false << false << true << true << hover << 0.35 << blue;
        QTest::newRow("retrying elsewhere")
            << false << true << false << false << blueSoft << 0.35 << blue;
        QTest::newRow("retrying hovered")
            << false << true << false << true << blueSoft << 0.35 << blue;
        QTest::newRow("retrying on its page")
            << false << true << true << true << blueSoft << 0.35 << blue;
        QTest::newRow("status at rest")
            << true << false << false << false << white << 0.0 << secondary;
        QTest::newRow("status hovered") << true << false << false << true << hover << 0.0 << text;
        QTest::newRow("status page hovered")
            << true << false << true << true << hover << 0.3 << blue;
    }
    void toolbarButtonColours()
    {
        QFETCH(bool, status);
        QFETCH(bool, retrying);
        QFETCH(bool, current);
        QFETCH(bool, hovered);
        QFETCH(QRgb, fill);
        QFETCH(double, strokeBlue);
        QFETCH(QRgb, label);
        QVERIFY(load());
        m_fixture->uploads.set(3, retrying ? QStringLiteral("r1") : QString());
        nav()->select(current ? (status ? Section::Status : Section::Uploading) : Section::Today);
        QQuickItem *button =
            find(status ? QStringLiteral("statusButton") : QStringLiteral("uploadsButton"));
        // Away first: a pointer resting where the last window had it moves nothing.
        QmlHarness::hover(find(QStringLiteral("searchText")));
        if (hovered)
            QmlHarness::hover(button);
        QTRY_COMPARE(button->property("hovering").toBool(), hovered);
        const auto colour = [button](const char *name) {
            return button->property(name).value<QColor>();
        };
        QCOMPARE(colour("fillColor"), Look::color(fill));
        QColor stroke = Look::color(strokeBlue > 0 ? Look::Pelto::blue : Look::Pelto::border);
        if (strokeBlue > 0)
            stroke.setAlphaF(float(strokeBlue));
        QCOMPARE(colour("strokeColor").rgba(), stroke.rgba());
        QCOMPARE(colour("labelColor"), Look::color(label));
        verifyClean();
    }

    void recordControlAndBanner()
    {
        QVERIFY(load());
        recorder().setTitle(QStringLiteral("Old title"));
        recorder().setCallUrl(QStringLiteral("https://old.example.com"));
        recorder().setCaptureMic(false);
        recorder().setCaptureSystemAudio(false);
        QVERIFY(findVisible(QStringLiteral("splitButton")));
        QVERIFY(!findVisible(QStringLiteral("recordingBanner")));
        QmlHarness::click(find(QStringLiteral("recordPart")));
        QCOMPARE(recorder().calls, QStringList{QStringLiteral("start")});
        QCOMPARE(recorder().title(), QString());
        QCOMPARE(recorder().callUrl(), QString());
        QVERIFY(recorder().captureMic());
        QVERIFY(recorder().captureSystemAudio());
        QCOMPARE(pageTitle(), QStringLiteral("Recorder"));
        // On the recorder page the chip shows, the banner does not.
        QVERIFY(findVisible(QStringLiteral("recordingChip")));
        QCOMPARE(find(QStringLiteral("recordingStatus"))->property("text").toString(),
                 QStringLiteral("Saving…"));
        QVERIFY(!findVisible(QStringLiteral("recordingBanner")));

        recorder().setPhase(Recorder::Phase::Recording);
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
        QCOMPARE(recorder().calls, (QStringList{"start", "pause", "stop"}));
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

        recorder().setPhase(Recorder::Phase::Completed);
        QVERIFY(!findVisible(QStringLiteral("recordingBanner")));
        QVERIFY(findVisible(QStringLiteral("splitButton")));
        verifyClean();
    }

    // With the window shown, the program's pending uploads are listed again once per switch of
    // workspace and once when a recording stops being busy; a recording starting lists nothing.
    void pendingUploadsFollowTheSession()
    {
        QVERIFY(load());
        CountedUploads pending(app()->api(), app()->auth(), &recorder());
        app()->setUploads(&pending);
        // Whatever was still on its way has come (a second listing would come at once).
        const auto settled = [&pending] {
            QTest::qWait(100);
            return pending.refreshes;
        };
        QCOMPARE(settled(), 0);
        m_fixture->auth()->selectTeam(QStringLiteral("tm_side"));
        QTRY_COMPARE(m_fixture->auth()->activeTeamId(), std::optional(QStringLiteral("tm_side")));
        QCOMPARE(settled(), 1);
        recorder().setPhase(Recorder::Phase::Recording);
        QCOMPARE(settled(), 1);
        recorder().setPhase(Recorder::Phase::Completed);
        QCOMPARE(settled(), 2);
        recorder().setPhase(Recorder::Phase::Idle);
        QCOMPARE(settled(), 2);
        m_fixture->auth()->switchAccount(QStringLiteral("u_ben"));
        QTRY_COMPARE(m_fixture->auth()->user()->id, QStringLiteral("u_ben"));
        QVERIFY(settled() >= 3);
        app()->setUploads(&m_fixture->uploads);
        verifyClean();
    }

    void recordMenuSchedulesThroughTheService()
    {
        QVERIFY(load());
        // Escape closes the menu whatever held the keyboard before it opened, every time.
        for (int opening = 0; opening < 2; ++opening) {
            find(QStringLiteral("searchField"))->forceActiveFocus();
            QmlHarness::click(find(QStringLiteral("chevronPart")));
            QVERIFY(chrome()->property("showRecordMenu").toBool());
            QTest::keyClick(m_scene->window(), Qt::Key_Escape);
            QVERIFY(!chrome()->property("showRecordMenu").toBool());
        }
        // The chevron toggles the menu.
        QmlHarness::click(find(QStringLiteral("chevronPart")));
        QVERIFY(chrome()->property("showRecordMenu").toBool());
        QmlHarness::click(find(QStringLiteral("chevronPart")));
        QVERIFY(!chrome()->property("showRecordMenu").toBool());

        chrome()->setProperty("showProfileMenu", true);
        QmlHarness::click(find(QStringLiteral("chevronPart")));
        QVERIFY(!chrome()->property("showProfileMenu").toBool());
        QVERIFY(chrome()->property("showRecordMenu").toBool());
        QQuickItem *menu = findVisible(QStringLiteral("recordDropdown"));
        QVERIFY(menu);
        QCOMPARE(menu->width(), 264.0);

        // Ana has no Microsoft calendar: that row is faint and inert.
        QQuickItem *outlook = find(QStringLiteral("outlookRow"));
        QCOMPARE(outlook->opacity(), 0.45);
        QmlHarness::click(outlook);
        QVERIFY(chrome()->property("showRecordMenu").toBool());

        // Her Google calendar is connected: the service's new link goes to the browser.
        QQuickItem *google = find(QStringLiteral("googleRow"));
        QCOMPARE(google->opacity(), 1.0);
        QmlHarness::click(google);
        QVERIFY(!chrome()->property("showRecordMenu").toBool());
        QTRY_COMPARE(m_fixture->opened.size(), 1);
        QCOMPARE(m_fixture->opened.first().host(), QStringLiteral("calendar.google.com"));
        QCOMPARE(m_fixture->requests(QStringLiteral("GET /calendar/generate-meet-url 200")), 1);

        // A rejected session reaches the account manager after the menu closed.
        m_fixture->service->endSession(QStringLiteral("demo-token"));
        m_fixture->service->override("GET", QStringLiteral("/calendar/generate-meet-url"),
                                     [](const LocalService::Request &, LocalService::Reply &reply) {
                                         reply.error(403, QStringLiteral("auth_invalid_session"),
                                                     QStringLiteral("no"));
                                     });
        chrome()->setProperty("showRecordMenu", true);
        QmlHarness::click(find(QStringLiteral("googleRow")));
        QTRY_VERIFY(m_fixture->needsLogin(QStringLiteral("u_ana")));
        // Ben's stored session takes over.
        QTRY_COMPARE(m_fixture->auth()->user()->id, QStringLiteral("u_ben"));
        QCOMPARE(m_fixture->opened.size(), 1);

        chrome()->setProperty("showRecordMenu", true);
        QmlHarness::click(find(QStringLiteral("addLiveMeetingRow")));
        QVERIFY(!chrome()->property("showRecordMenu").toBool());
        QVERIFY(chrome()->property("showAddLiveMeeting").toBool());
        QTRY_VERIFY(findVisible(QStringLiteral("drawerPanel")));
        verifyClean();
    }

    void clickAwayClosesTopMenuFirst()
    {
        QVERIFY(load());
        chrome()->setProperty("showProfileMenu", true);
        chrome()->setProperty("showRecordMenu", true);
        QQuickItem *card = find(QStringLiteral("contentCard"));
        QmlHarness::click(card, {card->width() / 2, card->height() / 3});
        QVERIFY(!chrome()->property("showRecordMenu").toBool());
        QVERIFY(chrome()->property("showProfileMenu").toBool());
        QmlHarness::click(card, {card->width() / 2, card->height() / 3});
        QVERIFY(!chrome()->property("showProfileMenu").toBool());
        verifyClean();
    }

    void profileMenuWorkspacesAndAccounts()
    {
        QVERIFY(load());
        QmlHarness::click(find(QStringLiteral("profileControl")));
        QVERIFY(chrome()->property("showProfileMenu").toBool());
        QQuickItem *menu = findVisible(QStringLiteral("profileDropdown"));
        QVERIFY(menu);
        QCOMPARE(menu->width(), 264.0);
        // Expanded wide window: 12 from the left, 106 above the bottom of the main row.
        QQuickItem *stack = find(QStringLiteral("layerStack"));
        QCOMPARE(menu->x(), 12.0);
        QCOMPARE(stack->height() - (menu->y() + menu->height()), 106.0);
        QCOMPARE(find(QStringLiteral("workspaceName"))->property("text").toString(),
                 QStringLiteral("Lumen Labs"));
        frame();
        QVERIFY(
            QmlHarness::grab(m_scene->window(), outputPath(QStringLiteral("profile-menu.png"))));

        // A workspace name ends the spacing, the flexible space's least width and the padding
        // before the row's edge.
        QList<QQuickItem *> names;
        const auto collect = [&](auto &&self, QQuickItem *item) -> void {
            if (item->objectName() == QLatin1String("teamName"))
                names << item;
            for (QQuickItem *child : item->childItems())
                self(self, child);
        };
        collect(collect, menu);
        QCOMPARE(names.size(), 2);
        for (QQuickItem *name : names)
            QCOMPARE(name->parentItem()->width() - (name->x() + name->width()), 20.0);

        // A workspace row switches and the menu stays open.
        clickText(menu, QStringLiteral("Ana's sandbox"));
        QCOMPARE(m_fixture->auth()->activeTeamId().value_or(QString()), QStringLiteral("tm_side"));
        QVERIFY(chrome()->property("showProfileMenu").toBool());
        QCOMPARE(find(QStringLiteral("workspaceName"))->property("text").toString(),
                 QStringLiteral("Ana's sandbox"));

        // Accounts page; Escape closes and the next opening is the main page.
        QmlHarness::click(find(QStringLiteral("switchAccountRow")));
        QVERIFY(findVisible(QStringLiteral("accountsPage")));
        frame();
        QVERIFY(QmlHarness::grab(m_scene->window(),
                                 outputPath(QStringLiteral("profile-accounts.png"))));
        clickText(menu, QStringLiteral("Ana Ortiz"));
        QVERIFY(chrome()->property("showProfileMenu").toBool());
        QCOMPARE(m_fixture->auth()->user()->id, QStringLiteral("u_ana"));
        QTest::keyClick(m_scene->window(), Qt::Key_Escape);
        QVERIFY(!chrome()->property("showProfileMenu").toBool());
        chrome()->setProperty("showProfileMenu", true);
        QVERIFY(findVisible(QStringLiteral("mainPage")));

        // Another active account: switch and show the home page.
        nav()->select(Section::Calendar);
        QmlHarness::click(find(QStringLiteral("switchAccountRow")));
        frame();
        clickText(menu, QStringLiteral("ben.clarke@lumenlabs.example"));
        QVERIFY(!chrome()->property("showProfileMenu").toBool());
        QCOMPARE(nav()->section(), Section::Home);
        QTRY_COMPARE(m_fixture->auth()->user()->id, QStringLiteral("u_ben"));
        verifyClean();
    }

    // With one workspace and none active the card reads "Workspace" and lists none. An account
    // waiting for a sign-in is muted and says so, active or not; a nameless one shows its e-mail
    // address on both lines.
    void profileMenuWithoutActiveWorkspaceAndAccountStates()
    {
        QVERIFY(load());
        Team only;
        only.id = QStringLiteral("tm_only");
        only.name = QStringLiteral("Only team");
        m_fixture->auth()->teamList()->setTeams({only});
        m_fixture->auth()->teamList()->setActiveTeamId(QStringLiteral("tm_gone"));
        const auto account = [](const char *id, const char *name, bool needsLogin) {
            MivraAccounts::StoredAccount stored;
            stored.userId = QLatin1String(id);
            stored.email = QLatin1String(id) + QStringLiteral("@example.com");
            stored.name = QLatin1String(name);
            stored.status = needsLogin ? MivraAccounts::AccountStatus::NeedsLogin
                                       : MivraAccounts::AccountStatus::Active;
            return stored;
        };
        m_fixture->auth()->accountList()->setAccounts({account("ana", "Ana Ortiz", true),
                                                       account("ben", "Ben Clarke", true),
                                                       account("cy", "", false)});
        m_fixture->auth()->accountList()->setSignedInUserId(QStringLiteral("ana"));
        chrome()->setProperty("showProfileMenu", true);
        frame();
        QCOMPARE(find(QStringLiteral("workspaceName"))->property("text").toString(),
                 QStringLiteral("Workspace"));
        QVERIFY(!findVisible(QStringLiteral("workspaceList")));
        QVERIFY(findVisible(QStringLiteral("inviteButton")));

        QmlHarness::click(find(QStringLiteral("switchAccountRow")));
        frame();
        QList<QQuickItem *> titles, subtitles, checks;
        const auto collect = [&](auto &&self, QQuickItem *item) -> void {
            if (item->objectName() == QLatin1String("accountTitle"))
                titles << item;
            else if (item->objectName() == QLatin1String("accountSubtitle"))
                subtitles << item;
            else if (item->objectName() == QLatin1String("checkMark"))
                checks << item;
            for (QQuickItem *child : item->childItems())
                self(self, child);
        };
        collect(collect, findVisible(QStringLiteral("accountsPage")));
        QCOMPARE(titles.size(), 3);
        const auto text = [](QQuickItem *item) { return item->property("text").toString(); };
        const auto colour = [](QQuickItem *item) {
            return item->property("color").value<QColor>().rgb();
        };
        QCOMPARE(text(titles[0]), QStringLiteral("Ana Ortiz"));
        QCOMPARE(text(subtitles[0]), QStringLiteral("Sign in again"));
        QCOMPARE(colour(titles[0]), QColor(Look::Pelto::muted).rgb());
        QCOMPARE(checks[0]->opacity(), 1.0);
        QCOMPARE(text(titles[1]), QStringLiteral("Ben Clarke"));
        QCOMPARE(text(subtitles[1]), QStringLiteral("Sign in again"));
        QCOMPARE(colour(titles[1]), QColor(Look::Pelto::muted).rgb());
        QCOMPARE(checks[1]->opacity(), 0.0);
        QCOMPARE(text(titles[2]), QStringLiteral("cy@example.com"));
        QCOMPARE(text(subtitles[2]), QStringLiteral("cy@example.com"));
        QCOMPARE(colour(titles[2]), QColor(Look::Pelto::text).rgb());
        // The texts end the row's spacing twice (around the flexible space) before the check.
        const auto right = [](QQuickItem *item) {
            return item->mapToScene(QPointF(item->width(), 0)).x();
        };
        for (int i = 0; i < titles.size(); ++i) {
            const qreal frame = checks[i]->parentItem()->mapToScene(QPointF(0, 0)).x();
            QCOMPARE(frame - right(titles[i]), 22.0);
            QCOMPARE(frame - right(subtitles[i]), 22.0);
        }
        QVERIFY(QmlHarness::grab(m_scene->window(),
                                 outputPath(QStringLiteral("profile-accounts-states.png"))));
        verifyClean();
    }

    // Escape closes an open menu though something else took the keyboard after it opened.
    void escapeClosesAMenuWhateverHasTheKeyboard_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::newRow("profile") << QStringLiteral("showProfileMenu");
        QTest::newRow("record") << QStringLiteral("showRecordMenu");
    }
    void escapeClosesAMenuWhateverHasTheKeyboard()
    {
        QFETCH(QString, menu);
        QVERIFY(load());
        chrome()->setProperty(menu.toUtf8().constData(), true);
        frame();
        auto *other = new QQuickItem(m_scene->window()->contentItem());
        other->forceActiveFocus();
        QCOMPARE(m_scene->window()->activeFocusItem(), other);
        QTest::keyClick(m_scene->window(), Qt::Key_Escape);
        QVERIFY(!chrome()->property(menu.toUtf8().constData()).toBool());
        delete other;
        verifyClean();
    }

    void profileMenuRefusesAccountChangesDuringAMeeting()
    {
        QVERIFY(load());
        recorder().setPhase(Recorder::Phase::Recording);
        QVERIFY(app()->meetingInProgress());
        chrome()->setProperty("showProfileMenu", true);
        QVERIFY(findVisible(QStringLiteral("finishMeetingNote")));
        QmlHarness::click(find(QStringLiteral("logoutRow")));
        QmlHarness::click(find(QStringLiteral("switchAccountRow")));
        QCOMPARE(m_fixture->auth()->user()->id, QStringLiteral("u_ana"));
        QVERIFY(m_fixture->auth()->isSignedIn());
        QVERIFY(findVisible(QStringLiteral("mainPage")));
        // Workspaces still switch.
        clickText(find(QStringLiteral("profileDropdown")), QStringLiteral("Ana's sandbox"));
        QCOMPARE(m_fixture->auth()->activeTeamId().value_or(QString()), QStringLiteral("tm_side"));

        recorder().setPhase(Recorder::Phase::Idle);
        QVERIFY(!findVisible(QStringLiteral("finishMeetingNote")));
        QmlHarness::click(find(QStringLiteral("logoutRow")));
        QVERIFY(!chrome()->property("showProfileMenu").toBool());
        // Ana's account is gone; Ben's stored session takes over.
        QTRY_COMPARE(m_fixture->auth()->user()->id, QStringLiteral("u_ben"));
        QCOMPARE(m_fixture->auth()->accounts().size(), 1);
        verifyClean();
    }

    // Each settings shortcut of the profile menu closes it and opens its page on its tab, whatever
    // tab was open before.
    void profileMenuShortcuts_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<SettingsRoute::Value>("route");
        QTest::addColumn<int>("tab");
        QTest::newRow("Account Settings")
            << QStringLiteral("accountSettingsRow") << SettingsRoute::Account
            << int(AccountSettingsTab::Details);
        QTest::newRow("Team Settings") << QStringLiteral("teamSettingsRow") << SettingsRoute::Team
                                       << int(TeamSettingsTab::General);
        QTest::newRow("Desktop App Settings")
            << QStringLiteral("desktopSettingsRow") << SettingsRoute::Account
            << int(AccountSettingsTab::Desktop);
        QTest::newRow("Invite Teammates row")
            << QStringLiteral("inviteRow") << SettingsRoute::Team << int(TeamSettingsTab::Members);
        QTest::newRow("Invite Teammates button")
            << QStringLiteral("inviteButton") << SettingsRoute::Team
            << int(TeamSettingsTab::Members);
    }
    void profileMenuShortcuts()
    {
        QFETCH(QString, row);
        QFETCH(SettingsRoute::Value, route);
        QFETCH(int, tab);
        QVERIFY(load());
        nav()->openAccountSettings(AccountSettingsTab::Security);
        nav()->openTeamSettings(TeamSettingsTab::Topics);
        nav()->select(Section::Calendar);
        chrome()->setProperty("showProfileMenu", true);
        frame();
        QQuickItem *shortcut = findVisible(row);
        QVERIFY(shortcut);
        if (row == QLatin1String("inviteButton")) {
            // The capsule takes the click, not the square around its rounded end; pressed, the
            // button dims.
            QmlHarness::click(shortcut, {1, 1});
            QVERIFY(chrome()->property("showProfileMenu").toBool());
            const QPoint middle =
                shortcut->mapToScene({shortcut->width() / 2, shortcut->height() / 2}).toPoint();
            QTest::mousePress(m_scene->window(), Qt::LeftButton, {}, middle);
            QCOMPARE(shortcut->opacity(), 0.7);
            QTest::mouseRelease(m_scene->window(), Qt::LeftButton, {}, middle);
        } else {
            QmlHarness::click(shortcut);
        }
        QVERIFY(!chrome()->property("showProfileMenu").toBool());
        QCOMPARE(nav()->route(), route);
        QCOMPARE(route == SettingsRoute::Account ? int(nav()->accountTab()) : int(nav()->teamTab()),
                 tab);
        verifyClean();
    }

    // "Contact Support" closes the menu and writes to support; the accounts page adds an account
    // and signs out, and refuses every account change once a meeting starts while it is open.
    void profileMenuSupportAndAccountsPage()
    {
        QVERIFY(load());
        m_mailed.clear();
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "openMail");
        const auto unset =
            qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); });
        chrome()->setProperty("showProfileMenu", true);
        frame();
        QmlHarness::click(find(QStringLiteral("supportRow")));
        QVERIFY(!chrome()->property("showProfileMenu").toBool());
        QCOMPARE(m_mailed, QList<QUrl>{QUrl(QStringLiteral("mailto:support@mivra.app"))});

        // "Add account" closes the menu and starts a sign-in in the browser; Ana stays.
        chrome()->setProperty("showProfileMenu", true);
        QmlHarness::click(find(QStringLiteral("switchAccountRow")));
        frame();
        QmlHarness::click(find(QStringLiteral("addAccountRow")));
        QVERIFY(!chrome()->property("showProfileMenu").toBool());
        QTRY_COMPARE(m_fixture->opened.size(), 1);
        QCOMPARE(m_fixture->auth()->user()->id, QStringLiteral("u_ana"));

        // A meeting starts while the accounts page is open: its account actions are refused.
        chrome()->setProperty("showProfileMenu", true);
        QmlHarness::click(find(QStringLiteral("switchAccountRow")));
        frame();
        recorder().setPhase(Recorder::Phase::Recording);
        frame();
        QVERIFY(findVisible(QStringLiteral("accountsFinishNote")));
        QQuickItem *menu = find(QStringLiteral("profileDropdown"));
        clickText(menu, QStringLiteral("ben.clarke@lumenlabs.example"));
        QmlHarness::click(find(QStringLiteral("addAccountRow")));
        QQuickItem *signOut = find(QStringLiteral("signOutRow"));
        QmlHarness::click(signOut);
        QVERIFY(chrome()->property("showProfileMenu").toBool());
        QVERIFY(findVisible(QStringLiteral("accountsPage")));
        // The refused row under the pointer shows no hover tint; enabled again, it does.
        const auto tint = [signOut] {
            return signOut->property("background")
                .value<QQuickItem *>()
                ->property("color")
                .value<QColor>()
                .alpha();
        };
        QCOMPARE(tint(), 0);
        QCOMPARE(m_fixture->auth()->user()->id, QStringLiteral("u_ana"));
        QVERIFY(m_fixture->auth()->isSignedIn());
        QCOMPARE(m_fixture->opened.size(), 1);
        frame();
        QVERIFY(QmlHarness::grab(m_scene->window(),
                                 outputPath(QStringLiteral("profile-accounts-locked.png"))));

        // Idle again: "Sign out" signs out and shows the home page, as "Logout" does.
        recorder().setPhase(Recorder::Phase::Idle);
        QVERIFY(!findVisible(QStringLiteral("accountsFinishNote")));
        QVERIFY(tint() > 0);
        nav()->select(Section::Calendar);
        QmlHarness::click(signOut);
        QVERIFY(!chrome()->property("showProfileMenu").toBool());
        QCOMPARE(nav()->section(), Section::Home);
        QTRY_COMPARE(m_fixture->auth()->user()->id, QStringLiteral("u_ben"));
        QCOMPARE(m_fixture->auth()->accounts().size(), 1);
        verifyClean();
    }

    void meetingDrawerFollowsItsTarget()
    {
        QVERIFY(load());
        chrome()->setMeetingPanel(QVariantMap{{"id", "A"}});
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
        chrome()->setMeetingPanel(QVariantMap{{"id", "B"}});
        auto *drawerB = layer->property("item").value<QQuickItem *>();
        QVERIFY(drawerB && drawerB != drawerA);
        QmlHarness::click(QmlHarness::find(drawerB, QStringLiteral("drawerBackdrop")), {40, 300});
        QCOMPARE(chrome()->meetingPanelId(), QStringLiteral("B"));
        QTRY_VERIFY(chrome()->meetingPanelId().isEmpty());
        QVERIFY(!layer->property("item").value<QQuickItem *>());

        // The live-meeting form closes through the dismiss action the drawer hands it.
        chrome()->setProperty("showAddLiveMeeting", true);
        auto *drawer =
            find(QStringLiteral("liveMeetingDrawerLayer"))->property("item").value<QQuickItem *>();
        QVERIFY(drawer);
        QCOMPARE(QmlHarness::find(drawer, QStringLiteral("drawerPanel"))->width(), 500.0);
        auto *form = QmlHarness::find(drawer, QStringLiteral("pageTitle"))->parentItem();
        QJSValue dismiss = form->property("dismiss").value<QJSValue>();
        QVERIFY(dismiss.isCallable());
        dismiss.call();
        QVERIFY(chrome()->property("showAddLiveMeeting").toBool());
        QTRY_VERIFY(!chrome()->property("showAddLiveMeeting").toBool());

        // Escape closes either drawer, though their content takes no focus.
        chrome()->setProperty("showAddLiveMeeting", true);
        QTest::keyClick(m_scene->window(), Qt::Key_Escape);
        QTRY_VERIFY(!chrome()->property("showAddLiveMeeting").toBool());
        chrome()->setMeetingPanel(QVariantMap{{"id", "C"}});
        QVERIFY(layer->property("item").value<QQuickItem *>());
        QTest::keyClick(m_scene->window(), Qt::Key_Escape);
        QTRY_VERIFY(chrome()->meetingPanelId().isEmpty());
        verifyClean();
    }

    // A meeting asked for by its id that cannot be opened says so until "OK".
    void aMeetingThatCannotBeOpenedShowsTheAlert()
    {
        m_fixture = std::make_unique<WindowFixture>();
        QQuickWindow *window = m_qml->loadWindow(QUrl(QStringLiteral("qrc:/Mivra/Shell/Main.qml")));
        QVERIFY(window);
        const auto found = [window](const char *name) {
            return QmlHarness::find(window, QString::fromLatin1(name));
        };
        QTRY_VERIFY(found("sidebar"));
        QVERIFY(!found("meetingUnavailableAlert"));
        // A tooltip open as the alert comes goes under its shade.
        QVERIFY(QmlHarness::laidOut(window));
        QmlHarness::hover(found("statusButton"), {15, 5});
        QmlHarness::hover(found("statusButton"));
        const auto tipShown = [window] {
            return visibleItemNamed(window->contentItem(), QStringLiteral("toolTipText"));
        };
        QTRY_VERIFY(tipShown());
        nav()->openMeetingId(QStringLiteral("no-such-meeting"));
        QTRY_VERIFY_WITH_TIMEOUT(found("meetingUnavailableAlert"), 10000);
        QTRY_VERIFY(!tipShown());
        QCOMPARE(found("alertMessage")->property("text").toString(),
                 QStringLiteral("Meeting unavailable"));
        QCOMPARE(found("alertDetail")->property("text").toString(),
                 QStringLiteral("This meeting may be private, deleted, or in another workspace."));
        QVERIFY(QmlHarness::laidOut(window));
        QVERIFY(
            QmlHarness::grab(window, outputPath(QStringLiteral("window-meeting-unavailable.png"))));
        QmlHarness::click(found("alertOkButton"));
        QTRY_VERIFY(!found("meetingUnavailableAlert"));
        QVERIFY(!app()->links()->unavailableShown());
        QVERIFY2(m_qml->warnings().isEmpty(), qPrintable(m_qml->warnings().join(u'\n')));
    }

    // A sign-in the account folder cannot keep says so over the window until "OK".
    void aSignInThatCannotBeKeptShowsTheAlert()
    {
        m_fixture = std::make_unique<WindowFixture>(false);
        const QString inTheWay = m_fixture->auth()->accountStore().directory();
        QFile blocker(inTheWay);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QQuickWindow *window = m_qml->loadWindow(QUrl(QStringLiteral("qrc:/Mivra/Shell/Main.qml")));
        QVERIFY(window);
        const auto found = [window](const char *name) {
            return QmlHarness::find(window, QString::fromLatin1(name));
        };
        m_fixture->signInWith(QStringLiteral("demo-token"));
        QTRY_VERIFY(found("sidebar"));
        QTRY_VERIFY(found("notSavedAlert"));
        QCOMPARE(found("alertMessage")->property("text").toString(),
                 QStringLiteral("Your sign-in is not saved"));
        QVERIFY(found("alertDetail")->property("text").toString().contains(inTheWay));
        QVERIFY(QmlHarness::laidOut(window));
        QVERIFY(
            QmlHarness::grab(window, outputPath(QStringLiteral("window-sign-in-not-kept.png"))));
        QmlHarness::click(found("alertOkButton"));
        QTRY_VERIFY(!found("notSavedAlert"));
        QVERIFY(m_fixture->auth()->notSaved().isEmpty());
        QVERIFY2(m_qml->warnings().isEmpty(), qPrintable(m_qml->warnings().join(u'\n')));
    }

    // Unsent saves an earlier run kept in a file that cannot be read are named over the window
    // until "OK".
    void unreadableUnsentSavesShowTheAlert()
    {
        m_fixture = std::make_unique<WindowFixture>();
        UnsentSaves &saves = *app()->unsentSaves();
        QVERIFY(QDir().mkpath(saves.filePath())); // a folder in the file's place
        saves.restore();
        QQuickWindow *window = m_qml->loadWindow(QUrl(QStringLiteral("qrc:/Mivra/Shell/Main.qml")));
        QVERIFY(window);
        const auto found = [window](const char *name) {
            return QmlHarness::find(window, QString::fromLatin1(name));
        };
        QTRY_VERIFY(found("sidebar"));
        QTRY_VERIFY(found("unsentSavesAlert"));
        QCOMPARE(found("alertMessage")->property("text").toString(),
                 QStringLiteral("Your unsent notes could not be read"));
        QVERIFY(found("alertDetail")->property("text").toString().contains(saves.filePath()));
        QVERIFY(QmlHarness::laidOut(window));
        QVERIFY(QmlHarness::grab(window,
                                 outputPath(QStringLiteral("window-unsent-saves-unreadable.png"))));
        QmlHarness::click(found("alertOkButton"));
        QTRY_VERIFY(!found("unsentSavesAlert"));
        QVERIFY(saves.problem().isEmpty());
        QVERIFY(QFileInfo(saves.filePath()).isDir());
        QVERIFY2(m_qml->warnings().isEmpty(), qPrintable(m_qml->warnings().join(u'\n')));
    }

    // The drawer closes with its own quicker slide and reports each dismissal only once the panel
    // is out of the window, so its owner never removes it mid-slide.
    void drawerReportsDismissalsAfterItsSlide()
    {
        QmlHarness &qml = *m_qml;
        QQuickItem *drawer = qml.loadItemFromData(
            "import QtQuick\nimport Mivra.Shell\nRightDrawer { anchors.fill: parent; "
            "panelWidth: 300; content: Component { Item {} } }",
            QSize(800, 600));
        QVERIFY2(drawer, qPrintable(qml.warnings().join(u'\n')));
        QQuickItem *panel = QmlHarness::find(drawer, QStringLiteral("drawerPanel"));
        QQuickItem *backdrop = QmlHarness::find(drawer, QStringLiteral("drawerBackdrop"));
        QTRY_COMPARE(panel->x(), 500.0);
        QList<QPair<qreal, qreal>> atDismissal;
        connect(drawer, SIGNAL(dismissed(QString)), this, SLOT(noteDismissal()));
        m_dismissalProbe = [&] { atDismissal.append({panel->x(), backdrop->opacity()}); };
        QMetaObject::invokeMethod(drawer, "dismiss");
        QMetaObject::invokeMethod(drawer, "dismiss");
        QVERIFY(atDismissal.isEmpty());
        QTRY_COMPARE(atDismissal.size(), 2);
        for (const auto &[x, opacity] : atDismissal) {
            QCOMPARE(x, 800.0 + 40.0);
            QCOMPARE(opacity, 0.0);
        }
        // A closed drawer's dismissal is reported at once.
        QMetaObject::invokeMethod(drawer, "dismiss");
        QCOMPARE(atDismissal.size(), 3);

        // With reduced motion a drawer stands open from the start and is out at once.
        Motion::setReduced(true);
        const auto motionBack = qScopeGuard([] { Motion::setReduced(false); });
        QQuickItem *still = qml.loadItemFromData(
            "import QtQuick\nimport Mivra.Shell\nRightDrawer { anchors.fill: parent; "
            "panelWidth: 300; content: Component { Item {} } }",
            QSize(800, 600));
        QVERIFY2(still, qPrintable(qml.warnings().join(u'\n')));
        panel = QmlHarness::find(still, QStringLiteral("drawerPanel"));
        backdrop = QmlHarness::find(still, QStringLiteral("drawerBackdrop"));
        QCOMPARE(panel->x(), 500.0);
        QCOMPARE(backdrop->opacity(), 0.25);
        connect(still, SIGNAL(dismissed(QString)), this, SLOT(noteDismissal()));
        QMetaObject::invokeMethod(still, "dismiss");
        QCOMPARE(atDismissal.size(), 4);
        QCOMPARE(atDismissal.last(), qMakePair(800.0 + 40.0, 0.0));
        m_dismissalProbe = nullptr;
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // The permissions card fades out as it fades in, taking no clicks while it goes.
    void permissionsCardFadesOut()
    {
        PermissionsGate::setChecks([] { return false; }, [] { return false; });
        QVERIFY(load());
        chrome()->setShowPermissionsGate(true);
        QQuickItem *layer = find(QStringLiteral("permissionsLayer"));
        QTRY_VERIFY(layer->property("item").value<QQuickItem *>());
        QTRY_COMPARE(layer->opacity(), 1.0);
        chrome()->setShowPermissionsGate(false);
        QVERIFY(layer->property("item").value<QQuickItem *>());
        QVERIFY(!layer->isEnabled());
        QTRY_VERIFY(layer->opacity() < 1.0);
        QTRY_VERIFY(!layer->property("item").value<QQuickItem *>());
        PermissionsGate::setChecks({}, {});
        verifyClean();
    }

    void worksBeforeTheRecorderExists()
    {
        m_fixture = std::make_unique<WindowFixture>();
        app()->setRecorder(nullptr);
        QVERIFY(load());
        QCOMPARE(app()->recorder()->phase(), Recorder::Phase::Idle);
        QVERIFY(findVisible(QStringLiteral("splitButton")));
        QVERIFY(!findVisible(QStringLiteral("recordingBanner")));
        // Starting without a recorder still shows the recorder page.
        QmlHarness::click(find(QStringLiteral("recordPart")));
        QCOMPARE(pageTitle(), QStringLiteral("Recorder"));
        verifyClean();
    }

    // A session is checked as the window starts (the stored one, at the program's start): while
    // it runs no screen is built, so a check that passes goes straight to the signed-in window
    // without building and drawing the sign-in screen first; a check still running after a pause
    // shows "Signing in…".
    void sessionCheckAtStartBuildsNoSignInScreenFirst()
    {
        m_fixture = std::make_unique<WindowFixture>(false);
        const auto checkSession = [this] {
            m_fixture->auth()->signInViaWebsite();
            m_fixture->auth()->handleCallback(
                TestSupport::signInCallback(QStringLiteral("token=demo-token")));
            QCOMPARE(m_fixture->auth()->state(), AuthManager::State::Validating);
            QVERIFY(!m_fixture->auth()->isSignedIn());
        };
        checkSession();
        QVERIFY(load());
        QVERIFY(!find(QStringLiteral("rootScreen"))->property("item").value<QQuickItem *>());
        QTRY_VERIFY(m_fixture->auth()->isSignedIn());
        QTRY_VERIFY(find(QStringLiteral("sidebar")));
        QCOMPARE(screenName(), QString()); // the signed-in window

        // A check that never ends: "Signing in…" after the pause.
        m_fixture->auth()->signOut();
        m_fixture->service->override("POST", QStringLiteral("/auth/info"),
                                     [](const LocalService::Request &, LocalService::Reply &) {});
        checkSession();
        QVERIFY(load());
        QVERIFY(!find(QStringLiteral("rootScreen"))->property("item").value<QQuickItem *>());
        QTRY_COMPARE(screenName(), QStringLiteral("loginScreen"));
        QVERIFY(findVisible(QStringLiteral("validatingBlock")));
        verifyClean();
    }

    // The service drops and comes back: the signed-in window comes back as it was left, the
    // open page itself (with its tab and what was typed) and the text that had the keyboard with
    // the keyboard again. Keys pressed while the offline screen shows reach nothing of the page.
    void offlineScreenKeepsThePageAndItsKeyboard()
    {
        QVERIFY(load());
        nav()->open(MeetingRecord(QStringLiteral("A"), QString(), QStringLiteral("Weekly sync")));
        QQuickItem *before = page();
        QQmlComponent editor(&m_qml->engine());
        editor.setData("import QtQuick\nTextEdit { width: 200; height: 40 }", QUrl());
        QPointer<QQuickItem> text = qobject_cast<QQuickItem *>(editor.create());
        QVERIFY(text);
        text->setParent(before);
        text->setParentItem(before);
        text->forceActiveFocus();
        QVERIFY(text->hasActiveFocus());
        QQuickWindow *window = m_scene->window();

        m_fixture->probe = closedPort();
        app()->connectivity()->checkNow();
        QTRY_COMPARE(screenName(), QStringLiteral("offlineScreen"));
        QVERIFY(text);
        QVERIFY(!text->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_X);
        QCOMPARE(text->property("text").toString(), QString());

        m_fixture->probe = m_fixture->service->baseUrl();
        app()->connectivity()->checkNow();
        QTRY_COMPARE(screenName(), QString());
        QCOMPARE(page(), before);
        QVERIFY(text);
        QTRY_VERIFY(text->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Y);
        QCOMPARE(text->property("text").toString(), QStringLiteral("y"));
        verifyClean();
    }

    void askDockAndGate()
    {
        QVERIFY(load());
        TestAskDock &dock = m_fixture->dock;
        QQuickItem *column = find(QStringLiteral("askDock"))->parentItem();
        auto dockItem = [this] {
            return find(QStringLiteral("askDock"))->property("item").value<QQuickItem *>();
        };
        // The dock slides in from the trailing edge: it starts with no width and widens to its
        // own, and slides out the same way, its view gone once it is out.
        QList<qreal> widths;
        connect(column, &QQuickItem::widthChanged, column,
                [&widths, column] { widths << column->width(); });
        dock.setOpen(true);
        QVERIFY(!find(QStringLiteral("askLauncher"))->property("item").value<QQuickItem *>());
        QVERIFY(dockItem());
        QVERIFY(column->width() < 380);
        QTRY_COMPARE(column->width(), 380.0);
        QVERIFY2(
            std::any_of(widths.cbegin(), widths.cend(), [](qreal w) { return w > 0 && w < 380; }),
            "no width between none and the dock's");
        widths.clear();
        dock.setOpen(false);
        QVERIFY(dockItem());
        QTRY_COMPARE(column->width(), 0.0);
        QTRY_VERIFY(!dockItem());
        QVERIFY(
            std::any_of(widths.cbegin(), widths.cend(), [](qreal w) { return w > 0 && w < 380; }));
        {
            // Without motion it comes and goes at once.
            Motion::setReduced(true);
            const auto motionBack = qScopeGuard([] { Motion::setReduced(false); });
            dock.setOpen(true);
            QCOMPARE(column->width(), 380.0);
            dock.setOpen(false);
            QCOMPARE(column->width(), 0.0);
            QVERIFY(!dockItem());
        }
        disconnect(column, &QQuickItem::widthChanged, column, nullptr);
        QmlHarness::click(find(QStringLiteral("askLauncher")));
        QVERIFY(dock.isOpen());

        // The gate: offline with no busy recording; back online while signed out restores once.
        QCOMPARE(screenName(), QString());
        m_fixture->probe = closedPort();
        app()->connectivity()->checkNow();
        QTRY_COMPARE(screenName(), QStringLiteral("offlineScreen"));
        // The stored session's check fails with a server error: signed out, the token kept.
        m_fixture->service->override("POST", QStringLiteral("/auth/info"),
                                     [](const LocalService::Request &, LocalService::Reply &reply) {
                                         reply.error(500, QStringLiteral("x"),
                                                     QStringLiteral("down"));
                                     });
        m_fixture->auth()->restore();
        QTRY_COMPARE(m_fixture->auth()->state(), AuthManager::State::SignedOut);
        QCOMPARE(screenName(), QStringLiteral("offlineScreen"));
        const int checks = m_fixture->requests(QStringLiteral("POST /auth/info 500"));
        m_fixture->probe = m_fixture->service->baseUrl();
        app()->connectivity()->checkNow();
        QTRY_COMPARE(screenName(), QStringLiteral("loginScreen"));
        QTRY_COMPARE(m_fixture->requests(QStringLiteral("POST /auth/info 500")), checks + 1);

        // A test (or the program) may hand another sign-in screen in after the window is built.
        QQmlComponent login(&m_qml->engine());
        login.setData("import QtQuick\nItem { objectName: \"realLogin\" }", QUrl());
        find(QStringLiteral("rootView"))->setProperty("loginScreen", QVariant::fromValue(&login));
        QCOMPARE(screenName(), QStringLiteral("realLogin"));
        verifyClean();
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(MainWindowTests, Gui)
#include "tst_mainwindow.moc"
