// The automation's one-second loop with a clock the test moves: when a recording is stopped
// because its call ended (armed on the call window, then on the microphone), the "Recording saved"
// notice, which call the overlay shows, and the overlay's record button.

#include "AutomationHarness.h"
#include "AutomationTests.h"

#include "Notifications/AppNotifier.h"
#include "TakenNotifications.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using Phase = Recorder::Phase;

void AutomationLoopTests::autoStop_data()
{
    // One word per second: "w" the call window is on screen, "m" a call app uses the microphone,
    // "-" neither, "x" detection is off, "p" the auto-stop preference is off. The recording runs
    // from the start; `stopAt` is the second the automation stops it (-1: never).
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("stopAt");
    const QString quiet = QStringLiteral(" -").repeated(15);
    QTest::newRow("the call never seen") << QStringLiteral("-") + quiet + quiet << -1;
    QTest::newRow("window gone, no microphone") << QStringLiteral("w") + quiet << 11;
    QTest::newRow("window back within the wait") << QStringLiteral("w - - - - - w") + quiet << 17;
    QTest::newRow("microphone holds the call after its window goes")
        << QStringLiteral("wm") + QStringLiteral(" m").repeated(12) + quiet << 23;
    QTest::newRow("microphone released while the window stays")
        << QStringLiteral("wm wm wm") + QStringLiteral(" w").repeated(15) << 13;
    QTest::newRow("microphone before the window does not count")
        << QStringLiteral("m w") + quiet << 12;
    QTest::newRow("detection off freezes the wait")
        << QStringLiteral("w") + QStringLiteral(" x").repeated(25) << -1;
    QTest::newRow("preference off freezes the wait")
        << QStringLiteral("w") + QStringLiteral(" p").repeated(25) << -1;
    QTest::newRow("a frozen wait goes on when switched back")
        << QStringLiteral("w -") + QStringLiteral(" x").repeated(12) + quiet << 14;
}

void AutomationLoopTests::autoStop()
{
    QFETCH(QString, script);
    QFETCH(int, stopAt);
    AutomationHarness h;
    h.recorder.setPhase(Phase::Recording);
    int stoppedAt = -1;
    const QStringList seconds = script.split(u' ');
    for (int second = 0; second < seconds.size(); ++second) {
        const QString &word = seconds.at(second);
        h.detected = word.contains(u'w') ? std::optional(AutomationHarness::call(
                                               QStringLiteral("Weekly sync - Google Meet")))
                                         : std::nullopt;
        h.microphone = word.contains(u'm');
        h.detection = !word.contains(u'x');
        h.autoStop = !word.contains(u'p');
        h.automation->tick();
        if (h.recorder.calls.contains(QStringLiteral("stop")) && stoppedAt < 0)
            stoppedAt = second;
        h.now = h.now.addSecs(1);
    }
    QCOMPARE(stoppedAt, stopAt);
    QCOMPARE(h.recorder.calls.count(QStringLiteral("stop")), stopAt < 0 ? 0 : 1);
}

void AutomationLoopTests::recordingSavedNotice_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("uriId");
    QTest::addColumn<QString>("subtitle"); // "-": none
    QTest::addColumn<bool>("opensMeeting");
    QTest::newRow("titled, with its meeting") << " Weekly sync \n"
                                              << "m_42"
                                              << "Weekly sync" << true;
    QTest::newRow("blank title") << "   "
                                 << "m_42"
                                 << "-" << true;
    QTest::newRow("no meeting on the service") << "Weekly sync"
                                               << ""
                                               << "Weekly sync" << false;
}

void AutomationLoopTests::recordingSavedNotice()
{
    QFETCH(QString, title);
    QFETCH(QString, uriId);
    QFETCH(QString, subtitle);
    QFETCH(bool, opensMeeting);
    AutomationHarness h;
    h.recorder.setTitle(title);
    h.recorder.uriId = uriId;
    h.recorder.setPhase(Phase::Recording);
    h.detected = AutomationHarness::call(QStringLiteral("Weekly sync - Google Meet"));
    h.tick();
    h.detected.reset();
    for (int i = 0; i < 12 && h.recorder.phase() == Phase::Recording; ++i)
        h.tick();
    QCOMPARE(h.recorder.calls, QStringList{QStringLiteral("stop")});
    // Posted from the event loop, after the stop.
    QVERIFY(h.notices.isEmpty());
    QTRY_COMPARE(h.notices.size(), 1);
    const RecordingSavedNotice &notice = h.notices.first();
    QCOMPARE(notice.id, QStringLiteral("autostop-%1").arg(h.now.toSecsSinceEpoch()));
    QCOMPARE(notice.subtitle.value_or(QStringLiteral("-")), subtitle);
    QCOMPARE(notice.userInfo.value(QStringLiteral("meetingUriId")), uriId);
    QCOMPARE(notice.userInfo.isEmpty(), !opensMeeting);
    QCOMPARE(RecordingSavedNotice::category(), QStringLiteral("RECORDING_SAVED"));
}

using TestSupport::TakenNotifications;

// The notice an auto-stop posts reaches the desktop whole: its title, the meeting's title, the
// text, and the button that opens the meeting in the app.
void AutomationLoopTests::recordingSavedNoticeReachesTheDesktop()
{
    TakenNotifications center;
    AppNotifier::shared().setCenter(&center);
    AppNotifier::shared().configure();
    const auto detach = qScopeGuard([] { AppNotifier::shared().setCenter(nullptr); });
    AutomationHarness h(nullptr, nullptr, false);
    h.recorder.setTitle(QStringLiteral("Weekly sync"));
    h.recorder.uriId = QStringLiteral("m_42");
    h.recorder.setPhase(Phase::Recording);
    h.detected = AutomationHarness::call(QStringLiteral("Weekly sync - Google Meet"));
    h.tick();
    h.detected.reset();
    for (int i = 0; i < 12 && h.recorder.phase() == Phase::Recording; ++i)
        h.tick();
    QCOMPARE(h.recorder.calls, QStringList{QStringLiteral("stop")});
    QTRY_COMPARE(center.taken.size(), 1);

    const Desktop::NotificationRequest &posted = center.taken.first();
    QCOMPARE(posted.id, QStringLiteral("autostop-%1").arg(h.now.toSecsSinceEpoch()));
    QCOMPARE(posted.title, QStringLiteral("Recording saved"));
    QCOMPARE(posted.subtitle, QStringLiteral("Weekly sync"));
    QCOMPARE(posted.body, QStringLiteral("The meeting ended — your recording is uploading and "
                                         "notes will be ready shortly."));
    QCOMPARE(posted.actions.size(), 1);
    QCOMPARE(posted.actions.first().id, QStringLiteral("VIEW_MEETING"));
    QCOMPARE(posted.actions.first().title, QStringLiteral("View in mivra"));
    QCOMPARE(posted.userInfo.value(QStringLiteral("meetingUriId")), QStringLiteral("m_42"));
    QVERIFY(!posted.deliverAt.isValid() || posted.deliverAt <= QDateTime::currentDateTimeUtc());

    // Its button opens the meeting in the app.
    QSignalSpy opened(&AppNotifier::shared(), &AppNotifier::openAppUrl);
    Q_EMIT center.responded(posted.actions.first().id, posted.userInfo);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first().toUrl(), QUrl(QStringLiteral("mivra://meeting/m_42")));
}

void AutomationLoopTests::overlayFollowsTheCall()
{
    AutomationHarness h;
    const DetectedMeeting call =
        AutomationHarness::call(QStringLiteral("Design review - Google Meet"));
    h.detected = call;
    // A call on screen alone shows nothing: the user asks for its pill.
    h.tick();
    QVERIFY(h.presenter.calls.isEmpty());
    h.automation->showMeetingPill();
    const QString pill = QStringLiteral("detected-") + call.id();
    QCOMPARE(h.presenter.shown(), pill);
    h.tick();
    QCOMPARE(h.presenter.calls, QStringList{pill});

    // The recording takes the overlay and the pill's request goes with it.
    h.recorder.setPhase(Phase::Recording);
    h.tick();
    QCOMPARE(h.presenter.shown(), QStringLiteral("local"));
    QVERIFY(!h.automation->detectedOverlayRequested());
    h.recorder.setPhase(Phase::Uploading);
    h.tick();
    QVERIFY(!h.presenter.isShown());

    // The pill again, then its close button; and a pill whose call leaves the screen goes too.
    h.automation->showMeetingPill();
    QCOMPARE(h.presenter.shown(), pill);
    Q_EMIT h.presenter.closeRequested();
    QVERIFY(!h.presenter.isShown());
    h.tick();
    QVERIFY(!h.presenter.isShown());
    h.automation->showMeetingPill();
    h.detected.reset();
    h.tick();
    QVERIFY(!h.presenter.isShown());
    QVERIFY(!h.automation->detectedOverlayRequested());
}

void AutomationLoopTests::recordButtonKeepsABusyRecording_data()
{
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<bool>("callOnScreen");
    QTest::addColumn<bool>("starts");
    QTest::newRow("idle") << Phase::Idle << true << true;
    QTest::newRow("completed") << Phase::Completed << true << true;
    QTest::newRow("failed") << Phase::Failed << true << true;
    QTest::newRow("starting") << Phase::Starting << true << false;
    QTest::newRow("recording") << Phase::Recording << true << false;
    QTest::newRow("stopping") << Phase::Stopping << true << false;
    QTest::newRow("uploading") << Phase::Uploading << true << false;
    QTest::newRow("no call on screen") << Phase::Idle << false << false;
}

void AutomationLoopTests::recordButtonKeepsABusyRecording()
{
    QFETCH(Phase, phase);
    QFETCH(bool, callOnScreen);
    QFETCH(bool, starts);
    AutomationHarness h;
    h.recorder.setPhase(phase);
    h.recorder.setTitle(QStringLiteral("Earlier call"));
    h.recorder.setCallUrl(QStringLiteral("https://zoom.us/j/111"));
    h.recorder.setCaptureSystemAudio(false);
    if (callOnScreen)
        h.detected =
            AutomationHarness::call(QStringLiteral("Design review - Google Meet"),
                                    QStringLiteral("https://meet.google.com/abc-defg-hij"));
    Q_EMIT h.presenter.recordRequested();
    QCOMPARE(h.recorder.calls.contains(QStringLiteral("start")), starts);
    QCOMPARE(h.recorder.title(), starts ? QStringLiteral("Design review - Google Meet")
                                        : QStringLiteral("Earlier call"));
    QCOMPARE(h.recorder.callUrl(), starts ? QStringLiteral("https://meet.google.com/abc-defg-hij")
                                          : QStringLiteral("https://zoom.us/j/111"));
    QCOMPARE(h.recorder.captureSystemAudio(), starts);
}
