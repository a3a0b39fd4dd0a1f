// The tray menu as the desktop shows it, made without a tray: the header counting with the
// recording clock while the menu is open, the detection switch, the rows as menu items, "Record
// detected meeting" reading the call on screen when chosen, and a scheduled update check that
// names the update only while mivra has the focus (through the desktop's notifications here).

#include "App/App.h"
#include "AppFixture.h"
#include "AppStandIns.h"
#include "MeetingDetection/MeetingDetector.h"
#include "Notifications/AppNotifier.h"
#include "TakenNotifications.h"
#include "Tray/MenuBarController.h"
#include "Updates/UpdateMonitor.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWindow>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The menu as it is when the user opens it.
QMenu *openMenu(MenuBarController &tray)
{
    tray.makeMenu();
    Q_EMIT tray.menu()->aboutToShow();
    return tray.menu();
}

QAction *item(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

using TestSupport::TakenNotifications;

} // namespace

class TrayTests : public QObject {
    Q_OBJECT
private slots:
    void theHeaderCountsWithTheRecordingClock()
    {
        AppFixture f;
        TestRecorder recorder;
        f.app->setRecorder(&recorder);
        recorder.setPhase(Recorder::Phase::Recording);
        recorder.setElapsedSeconds(5);
        MenuBarController tray(f.app.get());
        QMenu *menu = openMenu(tray);
        QAction *header = menu->actions().first();
        QCOMPARE(header->text(), u"mivra — Recording · 0:05"_s);
        // Each tick shows at once.
        recorder.setElapsedSeconds(6);
        QCOMPARE(header->text(), u"mivra — Recording · 0:06"_s);
        recorder.setElapsedSeconds(7);
        QCOMPARE(header->text(), u"mivra — Recording · 0:07"_s);
        Q_EMIT menu->aboutToHide();
        recorder.setElapsedSeconds(8);
        QCOMPARE(header->text(), u"mivra — Recording · 0:07"_s);
    }

    // The switch writes the stored setting and the header says so; rows become items with their
    // keys, labels are disabled, a waiting update is bold, and each item runs its action.
    void theMenuItemsAndTheDetectionSwitch()
    {
        const QString version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(u"9.9.9"_s);
        const auto restore = qScopeGuard([&] { QCoreApplication::setApplicationVersion(version); });
        AppFixture f;
        f.service->override("GET", u"/desktop/linux/latest.json"_s,
                            [](const LocalService::Request &, LocalService::Reply &reply) {
                                reply.send(200, "{\"version\":\"10.2.1\"}");
                            });
        QTRY_COMPARE(f.app->updateMonitor()->availableVersion(), u"10.2.1"_s);
        MenuBarController tray(f.app.get());
        tray.setDetectedCall(
            [] { return detected(DetectedMeeting::Platform::zoom, u"Zoom Meeting"_s); });
        QMenu *menu = openMenu(tray);
        QAction *header = menu->actions().at(0);
        QAction *detection = menu->actions().at(1);
        QCOMPARE(header->text(), u"mivra — Watching for meetings"_s);
        QVERIFY(!header->isEnabled());
        QVERIFY(detection->isCheckable() && detection->isChecked());
        QCOMPARE(detection->toolTip(),
                 u"Watch for Zoom, Meet, and Teams calls and offer to record"_s);
        QVERIFY(!item(menu, u"Zoom: Zoom Meeting"_s)->isEnabled());
        QVERIFY(item(menu, u"Record detected meeting"_s)->isEnabled());
        QCOMPARE(item(menu, u"Settings…"_s)->shortcut(), QKeySequence(u"Ctrl+,"_s));
        QCOMPARE(item(menu, u"Quit"_s)->shortcut(), QKeySequence(u"Ctrl+Q"_s));
        QVERIFY(item(menu, u"Update to mivra 10.2.1…"_s)->font().bold());
        QVERIFY(!item(menu, u"Open mivra"_s)->font().bold());

        detection->trigger();
        QVERIFY(!f.app->detector()->enabled());
        QCOMPARE(f.defaults.value(u"meetingDetectionEnabled"_s), QJsonValue(false));
        QCOMPARE(header->text(), u"mivra — Meeting detection off"_s);

        item(menu, u"Settings…"_s)->trigger();
        QCOMPARE(f.app->navigator()->route(), SettingsRoute::Account);
        QSignalSpy quit(f.app.get(), &App::quitRequested);
        item(menu, u"Quit"_s)->trigger();
        QCOMPARE(quit.size(), 1);
    }

    // The call's title and link go to the recorder before it starts; a call gone by the time the
    // row is chosen leaves the recorder's fields alone.
    void recordDetectedMeetingTakesTheCallOnScreen()
    {
        AppFixture f;
        TestRecorder recorder;
        f.app->setRecorder(&recorder);
        recorder.setCaptureSystemAudio(false);
        std::optional<DetectedMeeting> call = detected(
            DetectedMeeting::Platform::zoom, u"Zoom Meeting"_s, u"https://zoom.us/j/123456789"_s);
        MenuBarController tray(f.app.get());
        tray.setDetectedCall([&] { return call; });
        item(openMenu(tray), u"Record detected meeting"_s)->trigger();
        QCOMPARE(recorder.calls, QStringList{u"start"_s});
        QCOMPARE(recorder.title(), u"Zoom Meeting"_s);
        QCOMPARE(recorder.callUrl(), u"https://zoom.us/j/123456789"_s);
        QVERIFY(recorder.captureSystemAudio());

        recorder.setPhase(Recorder::Phase::Idle);
        recorder.setTitle(QString());
        recorder.setCallUrl(QString());
        QAction *record = item(openMenu(tray), u"Record detected meeting"_s);
        call.reset(); // the call ended while the menu was open
        record->trigger();
        QCOMPARE(recorder.calls, (QStringList{u"start"_s, u"start"_s}));
        QCOMPARE(recorder.title(), QString());
        QCOMPARE(recorder.callUrl(), QString());
    }

    // Panels draw the icon as it is: on a light and on a dark panel alike much of the mark
    // stands out from the panel, badged or not.
    void theIconReadsOnLightAndDarkPanels()
    {
        const auto luminance = [](const QColor &c) {
            const auto linear = [](qreal v) {
                return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) +
                   0.0722 * linear(c.blueF());
        };
        for (const bool badged : {false, true}) {
            for (const QColor panel : {QColor(Qt::white), QColor(0x20, 0x20, 0x20)}) {
                QImage shown(18, 18, QImage::Format_ARGB32_Premultiplied);
                shown.fill(panel);
                QPainter(&shown).drawImage(0, 0, MenuBarController::iconImage(badged));
                int standingOut = 0;
                for (int y = 0; y < 18; ++y)
                    for (int x = 0; x < 18; ++x) {
                        const qreal a = luminance(shown.pixelColor(x, y)) + 0.05;
                        const qreal b = luminance(panel) + 0.05;
                        standingOut += std::max(a, b) / std::min(a, b) >= 3 ? 1 : 0;
                    }
                QVERIFY2(
                    standingOut >= 18 * 18 / 3,
                    qPrintable(
                        u"%1 of 324 pixels stand out on %2"_s.arg(standingOut).arg(panel.name())));
            }
        }
    }

    // The user's picture is scaled up or down to fit whole inside the round view: both ends of
    // its long side show, and beside its short side the circle stays clear.
    void theProfilePictureFitsWholeInItsCircle_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(80, 20);
        QTest::newRow("tall") << QSize(15, 60);
        QTest::newRow("square, smaller than the view") << QSize(20, 20);
    }
    void theProfilePictureFitsWholeInItsCircle()
    {
        QFETCH(QSize, size);
        const bool wide = size.width() >= size.height();
        // Blue, the ends of its long side red (a tenth of it each).
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        {
            QPainter p(&picture);
            const int end = (wide ? size.width() : size.height()) / 10;
            p.fillRect(wide ? QRect(0, 0, end, size.height()) : QRect(0, 0, size.width(), end),
                       Qt::red);
            p.fillRect(wide ? QRect(size.width() - end, 0, end, size.height())
                            : QRect(0, size.height() - end, size.width(), end),
                       Qt::red);
        }
        const QImage drawn = MenuBarController::avatarImage(picture, u"AB"_s);
        QCOMPARE(drawn.size(), QSize(64, 64));
        // A pixel by its place along the picture's long side and across it.
        const auto at = [&](int along, int across) {
            return wide ? drawn.pixelColor(along, across) : drawn.pixelColor(across, along);
        };
        const auto red = [](const QColor &c) { return c.red() > 200 && c.blue() < 60; };
        const auto blue = [](const QColor &c) { return c.blue() > 200 && c.red() < 60; };
        QVERIFY2(red(at(3, 32)) && red(at(60, 32)),
                 qPrintable(at(3, 32).name() + u' ' + at(60, 32).name()));
        QVERIFY(blue(at(32, 32)));
        const int across =
            64 * std::min(size.width(), size.height()) / std::max(size.width(), size.height());
        if (across < 40)
            QCOMPARE(at(32, 32 - across / 2 - 6).alpha(), 0);
        QCOMPARE(drawn.pixelColor(1, 1).alpha(), 0); // outside the circle
    }

    // A scheduled check publishes the update either way; it names it only while a window of
    // mivra is active. The start's check answers before the tray item exists, and this desktop
    // has no tray: the offer waits for the item, which tells it through the desktop's
    // notifications, once.
    void aScheduledCheckOffersTheUpdateOnlyInFocus_data()
    {
        QTest::addColumn<bool>("inFocus");
        QTest::newRow("another application in front") << false;
        QTest::newRow("mivra in front") << true;
    }
    void aScheduledCheckOffersTheUpdateOnlyInFocus()
    {
        QFETCH(bool, inFocus);
        const QString version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(u"9.9.9"_s);
        const auto restore = qScopeGuard([&] { QCoreApplication::setApplicationVersion(version); });
        TakenNotifications center;
        AppNotifier::shared().setCenter(&center);
        const auto detach = qScopeGuard([] { AppNotifier::shared().setCenter(nullptr); });
        QWindow window;
        if (inFocus) {
            window.resize(400, 300);
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
        }
        QCOMPARE(QGuiApplication::applicationState() == Qt::ApplicationActive, inFocus);
        AppFixture f; // its check at start is the scheduled one
        f.service->override("GET", u"/desktop/linux/latest.json"_s,
                            [](const LocalService::Request &, LocalService::Reply &reply) {
                                reply.send(200, "{\"version\":\"10.2.1\"}");
                            });
        QTRY_COMPARE(f.app->updateMonitor()->availableVersion(), u"10.2.1"_s);
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        auto tray = std::make_unique<MenuBarController>(f.app.get());
        QCOMPARE(center.taken.size(), inFocus ? 1 : 0);
        if (inFocus) {
            QCOMPARE(center.taken.at(0).title, u"mivra"_s);
            QCOMPARE(center.taken.at(0).body, u"mivra 10.2.1 is available."_s);
        }
        tray = std::make_unique<MenuBarController>(f.app.get());
        QCOMPARE(center.taken.size(), inFocus ? 1 : 0);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(TrayTests, Widgets)
#include "tst_tray.moc"
