// Finding calls among the windows of a private X display with an EWMH window manager, gating
// web-style titles on microphone use, and the announcement memory.

#include "MeetingDetection/AppIdentities.h"
#include "MeetingDetection/MeetingDetector.h"
#include "Platform/X11/Displays.h"
#include "Platform/X11/WindowList.h"
#include "Preferences/UserDefaults.h"
#include "PulseServer.h"
#include "XServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(QList<PlatformX11::DisplayArea>)

class MeetingDetectorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopKit::XServer> m_x;
    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
    QList<quint32> m_windows;

    std::unique_ptr<MeetingDetector> detector(std::function<bool()> mic = [] { return false; })
    {
        auto d = std::make_unique<MeetingDetector>(m_defaults.get());
        d->setMicrophoneCheck(std::move(mic));
        d->openDisplay();
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_x = std::make_unique<DesktopKit::XServer>();
        QString why;
        if (!m_x->start(&why))
            QSKIP(qPrintable(QStringLiteral("no X display: ") + why));
    }
    void init()
    {
        m_defaults =
            std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
    }
    void cleanup()
    {
        m_windows.clear();
        QVERIFY(m_x->closeAll());
        m_x->run(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QStringLiteral("0")});
    }
    void cleanupTestCase() { m_x.reset(); }

    void theWindowListReadsTitlesClassesAndOrder()
    {
        m_windows << m_x->openWindow(QStringLiteral("Notes"), QStringLiteral("editor"),
                                     QStringLiteral("Editor"));
        QVERIFY(m_windows.last());
        PlatformX11::WindowList list;
        QVERIFY(list.isAvailable());
        const auto windows = list.windows();
        QVERIFY(windows);
        QVERIFY(!windows->isEmpty());
        QCOMPARE(windows->first().title, QStringLiteral("Notes"));
        QCOMPARE(windows->first().className, QStringLiteral("Editor"));
        QCOMPARE(windows->first().instance, QStringLiteral("editor"));
    }

    // A Zoom window becomes current and is announced once; a new matching title is a new call.
    void aZoomCallIsFoundAndAnnouncedOnce()
    {
        m_windows << m_x->openWindow(QStringLiteral("Zoom Meeting"), QStringLiteral("zoom"),
                                     QStringLiteral("zoom"));
        auto d = detector();
        QVERIFY(d->isAvailable());
        QList<DetectedMeeting> announced;
        d->onDetect = [&](const DetectedMeeting &m) { announced << m; };
        d->scan();
        QVERIFY(d->current());
        QCOMPARE(d->current()->platform, DetectedMeeting::Platform::zoom);
        QCOMPARE(d->current()->id(), QStringLiteral("Zoom|Zoom Meeting"));
        QVERIFY(!d->current()->requiresMicrophone);
        d->scan();
        QCOMPARE(announced.size(), 1);

        m_x->setTitle(m_windows.last(), QStringLiteral("Zoom Webinar"));
        QTRY_VERIFY_WITH_TIMEOUT((d->scan(), announced.size() == 2), 15000);
        QCOMPARE(announced.last().windowTitle, QStringLiteral("Zoom Webinar"));
    }

    // Made, a detector has no display connection yet; its first scan opens one and finds the call
    // already on screen.
    void theFirstScanOpensTheDisplay()
    {
        m_windows << m_x->openWindow(QStringLiteral("Zoom Meeting"), QStringLiteral("zoom"),
                                     QStringLiteral("zoom"));
        MeetingDetector d(m_defaults.get());
        QVERIFY(!d.isAvailable());
        int announced = 0;
        d.onDetect = [&](const DetectedMeeting &) { ++announced; };
        d.scan();
        QVERIFY(d.isAvailable());
        QVERIFY(d.current());
        QCOMPARE(announced, 1);
    }

    // A Meet tab needs a call app or browser on the microphone before it is announced.
    void aMeetTitleWaitsForTheMicrophone()
    {
        m_windows << m_x->openWindow(QStringLiteral("Weekly sync - Google Meet"));
        bool micInUse = false;
        auto d = detector([&] { return micInUse; });
        int announcements = 0;
        d->onDetect = [&](const DetectedMeeting &) { ++announcements; };
        d->scan();
        QVERIFY(d->current());
        QCOMPARE(d->current()->platform, DetectedMeeting::Platform::googleMeet);
        QVERIFY(d->current()->requiresMicrophone);
        QCOMPARE(announcements, 0);
        micInUse = true;
        d->scan();
        QCOMPARE(announcements, 1);
    }

    void theFrontmostCallWins()
    {
        const quint32 zoom = m_x->openWindow(QStringLiteral("Zoom Meeting"), QStringLiteral("zoom"),
                                             QStringLiteral("zoom"));
        const quint32 slack = m_x->openWindow(QStringLiteral("Huddle with Dana"),
                                              QStringLiteral("slack"), QStringLiteral("Slack"));
        m_windows << zoom << slack;
        auto d = detector();
        m_x->activate(slack);
        QTRY_VERIFY_WITH_TIMEOUT(
            (d->scan(), d->current() && d->current()->platform == DetectedMeeting::Platform::slack),
            15000);
        m_x->activate(zoom);
        QTRY_VERIFY_WITH_TIMEOUT(
            (d->scan(), d->current() && d->current()->platform == DetectedMeeting::Platform::zoom),
            15000);
    }

    void switchingOffClearsAndIsRemembered()
    {
        m_windows << m_x->openWindow(QStringLiteral("Zoom Meeting"), QStringLiteral("zoom"),
                                     QStringLiteral("zoom"));
        auto d = detector();
        int announcements = 0;
        d->onDetect = [&](const DetectedMeeting &) { ++announcements; };
        d->scan();
        QVERIFY(d->current());
        d->setEnabled(false);
        QVERIFY(!d->current());
        QCOMPARE(m_defaults->value(QStringLiteral("meetingDetectionEnabled")), QJsonValue(false));
        QVERIFY(!MeetingDetector(m_defaults.get()).enabled());
        d->scan();
        QVERIFY(!d->current());
        d->setEnabled(true);
        d->scan();
        QCOMPARE(announcements, 1); // not again within six hours
        QVERIFY(MeetingDetector(m_defaults.get()).enabled());
    }

    void theAnnouncementIsForgottenAfterSixHours()
    {
        m_windows << m_x->openWindow(QStringLiteral("Zoom Meeting"), QStringLiteral("zoom"),
                                     QStringLiteral("zoom"));
        QDateTime now(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC);
        auto d = detector();
        d->setClock([&] { return now; });
        int announcements = 0;
        d->onDetect = [&](const DetectedMeeting &) { ++announcements; };
        d->scan();
        now = now.addSecs(21599);
        d->scan();
        QCOMPARE(announcements, 1);
        now = now.addSecs(1);
        d->scan();
        QCOMPARE(announcements, 2);
    }

    // Only what is on screen counts: a call window on a floating level, of a panel's or dock's
    // kind, minimised, or on another workspace never becomes current; one on every workspace
    // (sticky) or on the workspace shown does.
    void onlyWindowsOnScreenCount_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("current");
        QTest::newRow("above the others") << QStringLiteral("above") << false;
        QTest::newRow("minimised") << QStringLiteral("minimise") << false;
        QTest::newRow("a dock") << QStringLiteral("dock") << false;
        QTest::newRow("a utility panel") << QStringLiteral("utility") << false;
        QTest::newRow("on another workspace") << QStringLiteral("workspace") << false;
        QTest::newRow("on every workspace") << QStringLiteral("sticky") << true;
        QTest::newRow("its workspace shown") << QStringLiteral("switch") << true;
    }
    void onlyWindowsOnScreenCount()
    {
        QFETCH(QString, change);
        QFETCH(bool, current);
        m_x->run(QStringLiteral("wmctrl"), {QStringLiteral("-n"), QStringLiteral("2")});
        const quint32 window = m_x->openWindow(QStringLiteral("Zoom Meeting"),
                                               QStringLiteral("zoom"), QStringLiteral("zoom"));
        QVERIFY(window);
        m_windows << window;
        const QString id = QStringLiteral("0x") + QString::number(window, 16);
        auto d = detector();
        d->scan();
        QVERIFY(d->current());

        const auto wmctrl = [&](const QStringList &arguments) {
            m_x->run(QStringLiteral("wmctrl"),
                     QStringList{QStringLiteral("-i"), QStringLiteral("-r"), id} + arguments);
        };
        const auto setType = [&](const char *type) {
            m_x->run(QStringLiteral("xprop"),
                     {QStringLiteral("-id"), id, QStringLiteral("-f"),
                      QStringLiteral("_NET_WM_WINDOW_TYPE"), QStringLiteral("32a"),
                      QStringLiteral("-set"), QStringLiteral("_NET_WM_WINDOW_TYPE"),
                      QString::fromLatin1(type)});
        };
        if (change == u"above")
            wmctrl({QStringLiteral("-b"), QStringLiteral("add,above")});
        else if (change == u"minimise")
            m_x->run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), id});
        else if (change == u"dock")
            setType("_NET_WM_WINDOW_TYPE_DOCK");
        else if (change == u"utility")
            setType("_NET_WM_WINDOW_TYPE_UTILITY");
        else
            wmctrl({QStringLiteral("-t"), QStringLiteral("1")});
        if (change == u"sticky" || change == u"switch") {
            QTRY_VERIFY_WITH_TIMEOUT((d->scan(), !d->current()), 15000);
            if (change == u"sticky")
                m_x->run(QStringLiteral("xdotool"),
                         {QStringLiteral("set_desktop_for_window"), id, QStringLiteral("-1")});
            else
                m_x->run(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QStringLiteral("1")});
        }
        QTRY_VERIFY_WITH_TIMEOUT((d->scan(), d->current().has_value() == current), 15000);
    }

    // A screen video records one display: the primary monitor, else the first, cut to even
    // sizes for the encoder; a display without a monitor list is one display.
    void theFirstDisplayIsRecorded_data()
    {
        QTest::addColumn<QList<PlatformX11::DisplayArea>>("displays");
        QTest::addColumn<QRect>("recorded"); // null: none
        const QRect left(0, 0, 1920, 1080);
        const QRect right(1920, 0, 2560, 1440);
        QTest::newRow("none") << QList<PlatformX11::DisplayArea>() << QRect();
        QTest::newRow("one") << QList<PlatformX11::DisplayArea>{{left, false}} << left;
        QTest::newRow("the primary second")
            << QList<PlatformX11::DisplayArea>{{left, false}, {right, true}} << right;
        QTest::newRow("none primary: the first")
            << QList<PlatformX11::DisplayArea>{{right, false}, {left, false}} << right;
        QTest::newRow("odd sizes")
            << QList<PlatformX11::DisplayArea>{{QRect(100, 50, 1365, 767), true}}
            << QRect(100, 50, 1364, 766);
    }
    void theFirstDisplayIsRecorded()
    {
        QFETCH(QList<PlatformX11::DisplayArea>, displays);
        QFETCH(QRect, recorded);
        QCOMPARE(PlatformX11::firstDisplay(displays).value_or(QRect()), recorded);
    }
    void thePrivateDisplayIsOneDisplay()
    {
        const QList<PlatformX11::DisplayArea> displays = PlatformX11::displays();
        QCOMPARE(displays.size(), 1);
        QCOMPARE(displays.first().area, QRect(0, 0, 1280, 800));
    }

    void otherWindowsNeverMatch()
    {
        // A title that only a Zoom window may use, in an ordinary terminal; and an empty title.
        m_windows << m_x->openWindow(QStringLiteral("Zoom Meeting notes"));
        m_windows << m_x->openWindow(QStringLiteral(" "));
        auto d = detector();
        d->scan();
        QVERIFY(!d->current());
    }

    // A window of this application (by its process) is never a call, whatever its title says.
    void ownWindowsNeverMatch()
    {
        const quint32 window = m_x->openWindow(QStringLiteral("Weekly sync - Google Meet"));
        m_windows << window;
        m_x->run(QStringLiteral("xprop"),
                 {QStringLiteral("-id"), QString::number(window), QStringLiteral("-f"),
                  QStringLiteral("_NET_WM_PID"), QStringLiteral("32c"), QStringLiteral("-set"),
                  QStringLiteral("_NET_WM_PID"),
                  QString::number(QCoreApplication::applicationPid())});
        auto d = detector([] { return true; });
        QTRY_VERIFY_WITH_TIMEOUT((d->scan(), !d->current()), 15000);
    }

    void identities()
    {
        QCOMPARE(
            AppIdentities::forWindowClass(QStringLiteral("Navigator"), QStringLiteral("firefox"))
                ->bundleId,
            QStringLiteral("org.mozilla.firefox"));
        QCOMPARE(AppIdentities::forBinary(QStringLiteral("zoom"))->ownerName,
                 QStringLiteral("zoom.us"));
        QCOMPARE(AppIdentities::forBinary(QStringLiteral("teams-for-linux"))->bundleId,
                 QStringLiteral("com.microsoft.teams2"));
        QVERIFY(!AppIdentities::forBinary(QStringLiteral("xterm")));
    }

    // A call app's recording stream (a copy of pacat named "chrome") is what announces a Meet tab.
    void microphoneUseFromTheSoundServer()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pacat")).isEmpty())
            QSKIP("pacat is not installed");
        DesktopKit::PulseServer pulse;
        QString why;
        if (!pulse.start(&why))
            QSKIP(qPrintable(QStringLiteral("no PulseAudio server: ") + why));
        m_windows << m_x->openWindow(QStringLiteral("Meet - abc-defg-hij"),
                                     QStringLiteral("google-chrome"),
                                     QStringLiteral("Google-chrome"));
        auto d = std::make_unique<MeetingDetector>(m_defaults.get());
        int announcements = 0;
        d->onDetect = [&](const DetectedMeeting &) { ++announcements; };
        d->scan();
        QCOMPARE(d->current()->callUrl, QStringLiteral("https://meet.google.com/abc-defg-hij"));
        QCOMPARE(announcements, 0);
        auto call = pulse.recordAs(m_dir.filePath(QStringLiteral("chrome")));
        QVERIFY(call);
        QTRY_VERIFY_WITH_TIMEOUT((d->scan(), announcements == 1), 5000);
        call->kill();
        call->waitForFinished();
    }
};

// Without a window manager that keeps the EWMH list (or without any display), detection
// reports itself unavailable and publishes nothing.
class UnavailableDetectorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noWindowManager()
    {
        DesktopKit::XServer bare;
        QString why;
        if (!bare.start(&why, false))
            QSKIP(qPrintable(QStringLiteral("no X display: ") + why));
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("d.json")));
        MeetingDetector d(&defaults);
        d.openDisplay();
        QVERIFY(!d.isAvailable());
        d.scan();
        QVERIFY(!d.current());
    }
    void noDisplay()
    {
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("d.json")));
        MeetingDetector d(&defaults);
        d.openDisplay();
        QVERIFY(!d.isAvailable());
        qputenv("DISPLAY", display);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        UnavailableDetectorTest unavailable;
        status |= QTest::qExec(&unavailable, argc, argv);
    }
    {
        MeetingDetectorTest detector;
        status |= QTest::qExec(&detector, argc, argv);
    }
    return status;
}
#include "tst_meetingdetector.moc"
