// The overlay's controller, its toolbar and its layout rules under the offscreen platform: where
// the windows go, what a repeated or another show does, the call's assistant (the program's one,
// shown for the call it runs for), the tab chips, the mark button's notes, and pictures of the
// pill for each kind of call.

#include "AppStandIns.h"
#include "Automation/CallAssistantHost.h"
#include "Automation/OverlaySource.h"
#include "BuildPaths.h"
#include "Features/Overlay/MeetingOverlayController.h"
#include "Features/Overlay/MeetingOverlayState.h"
#include "Features/Overlay/OverlayLayoutRules.h"
#include "Features/Overlay/OverlayToolbarModel.h"
#include "LayoutClashes.h"
#include "Live/MeetingAssistantModel.h"
#include "Live/RemoteLiveSession.h"
#include "Look/Tokens.h"
#include "Preferences/UserDefaults.h"
#include "QmlHarness.h"
#include "Recorder/RecordingController.h"
#include "RunSuites.h"
#include "WindowFixture.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <optional>

Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_OverlayPlugin)

using Tab = MeetingOverlayState::Tab;
using Mark = OverlayToolbarModel::MarkState;
using Phase = Recorder::Phase;
using TestSupport::QmlHarness;
using OptPoint = std::optional<QPointF>;
using OptRect = std::optional<QRectF>;

namespace {

// The recorder as the overlay sees it, with the meeting id the service gave the recording.
class MeetingRecorder : public TestRecorder {
public:
    QString meetingId;
    QString sessionReviewUriId() const override { return isBusy() ? meetingId : QString(); }
    void setMeetingId(const QString &id)
    {
        meetingId = id;
        Q_EMIT phaseChanged();
    }
};

DetectedMeeting call(const QString &title)
{
    return {DetectedMeeting::Platform::zoom, title, std::nullopt, true};
}

Review notetakerMeeting()
{
    return Review::fromJson(QJsonObject{{"id", "rev-77"},
                                        {"uriId", "weekly-sync-77"},
                                        {"title", "Weekly sync"},
                                        {"status", "recording"}});
}

// Runs `run` on each change of a property declared in QML (its signal has no C++ name).
class OnChange : public QObject {
    Q_OBJECT
public:
    OnChange(QObject *target, const char *property, std::function<void()> run)
        : m_run(std::move(run))
    {
        QQmlProperty(target, QString::fromLatin1(property))
            .connectNotifySignal(this, SLOT(changed()));
    }
private slots:
    void changed() { m_run(); }

private:
    std::function<void()> m_run;
};

// The window pictured; nothing in it lies over anything else or runs past its card.
void picture(QQuickWindow *window, const QString &name)
{
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(window,
                             TestSupport::outputPath(QStringLiteral("overlay-%1.png")).arg(name)));
    const QStringList clashes = TestSupport::layoutClashes(window->contentItem());
    QVERIFY2(clashes.isEmpty(), qPrintable(name + u'\n' + clashes.join(u'\n')));
}

} // namespace

// ---------------------------------------------------------------------------------------------

class OverlayLayoutTests : public QObject {
    Q_OBJECT
private slots:
    void toolbarOrigin_data()
    {
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<OptPoint>("saved");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPointF>("origin");
        const QRectF screen(0, 0, 1440, 875);
        QTest::newRow("first show: 20 in from the right, 12 under the top")
            << screen << OptPoint() << QSizeF(300, 44) << QPointF(1120, 12);
        QTest::newRow("saved corner kept")
            << screen << OptPoint(QPointF(900, 300)) << QSizeF(300, 44) << QPointF(600, 300);
        QTest::newRow("saved left of and above the free area")
            << QRectF(0, 70, 1440, 805) << OptPoint(QPointF(50, 50)) << QSizeF(300, 44)
            << QPointF(0, 70);
        QTest::newRow("saved on a larger screen")
            << QRectF(0, 0, 1280, 800) << OptPoint(QPointF(2500, 1400)) << QSizeF(300, 44)
            << QPointF(980, 756);
        QTest::newRow("a second screen's free area")
            << QRectF(1440, 30, 1024, 738) << OptPoint() << QSizeF(300, 44) << QPointF(2144, 42);
        QTest::newRow("wider than the screen: left edge on the free area's")
            << QRectF(0, 0, 800, 600) << OptPoint(QPointF(700, 20)) << QSizeF(900, 44)
            << QPointF(0, 20);
    }
    void toolbarOrigin()
    {
        QFETCH(QRectF, area);
        QFETCH(OptPoint, saved);
        QFETCH(QSizeF, size);
        QFETCH(QPointF, origin);
        QCOMPARE(OverlayLayoutRules::initialToolbarOrigin(area, saved, size), origin);
        // Saving and showing again puts it back where it was.
        const QRectF frame(origin, size);
        QCOMPARE(OverlayLayoutRules::initialToolbarOrigin(
                     area, OverlayLayoutRules::topRightOf(frame), size),
                 origin);
    }

    void contentFrame_data()
    {
        QTest::addColumn<QRectF>("toolbar");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<OptRect>("area");
        QTest::addColumn<QRectF>("frame");
        const OptRect screen = QRectF(0, 0, 1440, 875);
        QTest::newRow("centred 8 under the toolbar")
            << QRectF(500, 100, 300, 44) << QSizeF(560, 420) << screen
            << QRectF(370, 152, 560, 420);
        QTest::newRow("no room below: above the toolbar")
            << QRectF(500, 631, 300, 44) << QSizeF(560, 420) << screen
            << QRectF(370, 203, 560, 420);
        QTest::newRow("kept 12 inside the right edge")
            << QRectF(1120, 12, 300, 44) << QSizeF(560, 420) << screen << QRectF(868, 64, 560, 420);
        QTest::newRow("kept 12 inside the left edge")
            << QRectF(0, 12, 300, 44) << QSizeF(560, 420) << screen << QRectF(12, 64, 560, 420);
        QTest::newRow("wider than the free area: 12 inside its left edge")
            << QRectF(150, 10, 300, 44) << QSizeF(560, 300) << OptRect(QRectF(100, 0, 500, 800))
            << QRectF(112, 62, 560, 300);
        // A screen that became smaller (1440×900 to 1024×768) under a pill in its middle: the
        // panel fits neither below nor above, and never passes the free area's top or bottom.
        const OptRect small = QRectF(0, 0, 1024, 768);
        QTest::newRow("room on neither side: below, where there is more, as tall as that")
            << QRectF(500, 300, 300, 44) << QSizeF(560, 420) << small << QRectF(370, 352, 560, 404);
        QTest::newRow("room on neither side: above, where there is more, as tall as that")
            << QRectF(500, 400, 300, 44) << QSizeF(560, 420) << small << QRectF(370, 12, 560, 380);
        // Less room than its least height on either side: the side with more, shorter than that
        // height rather than over the toolbar's controls.
        QTest::newRow("less room than its least height: below, as tall as that")
            << QRectF(500, 200, 300, 44) << QSizeF(560, 420) << OptRect(QRectF(0, 0, 1024, 500))
            << QRectF(370, 252, 560, 236);
        QTest::newRow("less room than its least height: above, as tall as that")
            << QRectF(500, 280, 300, 44) << QSizeF(560, 420) << OptRect(QRectF(0, 0, 1024, 500))
            << QRectF(370, 12, 560, 260);
        QTest::newRow("a free area lower than its least height: below the toolbar at its top")
            << QRectF(500, 10, 300, 44) << QSizeF(560, 420) << OptRect(QRectF(0, 0, 1024, 300))
            << QRectF(370, 62, 560, 226);
        QTest::newRow("no screen: centred, unclamped")
            << QRectF(-100, 780, 300, 44) << QSizeF(560, 420) << OptRect()
            << QRectF(-230, 832, 560, 420);
    }
    void contentFrame()
    {
        QFETCH(QRectF, toolbar);
        QFETCH(QSizeF, size);
        QFETCH(OptRect, area);
        QFETCH(QRectF, frame);
        QCOMPARE(OverlayLayoutRules::contentFrame(toolbar, size, area), frame);
        // Never over the toolbar, whose controls stay in reach.
        QVERIFY(!frame.intersects(toolbar));
    }
};

// ---------------------------------------------------------------------------------------------

class OverlayToolbarTests : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    std::unique_ptr<UserDefaults> defaults()
    {
        static int n = 0;
        return std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("d%1.json").arg(++n)));
    }

private slots:
    void tabChipsOpenCloseAndSwitch()
    {
        auto store = defaults();
        MeetingOverlayState state(*store);
        OverlayToolbarModel toolbar(&state);
        toolbar.setSource(OverlaySource::detected(call(QStringLiteral("Zoom Meeting"))));
        QVERIFY(!toolbar.hasAssistant());
        QVERIFY(state.expanded());
        QCOMPARE(state.tab(), Tab::Transcript);
        // The active chip closes the panel and keeps its tab; again, it reopens on it.
        toolbar.selectTab(Tab::Transcript);
        QVERIFY(!state.expanded());
        QCOMPARE(state.tab(), Tab::Transcript);
        toolbar.selectTab(Tab::Transcript);
        QVERIFY(state.expanded());
        // Another chip switches while open; any chip opens a closed panel on its tab.
        toolbar.selectTab(Tab::LiveNotes);
        QVERIFY(state.expanded());
        QCOMPARE(state.tab(), Tab::LiveNotes);
        toolbar.toggleExpanded();
        toolbar.selectTab(Tab::MeetingNotes);
        QVERIFY(state.expanded());
        QCOMPARE(state.tab(), Tab::MeetingNotes);
    }

    void markNote_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        QTest::newRow("typed, trimmed") << 247 << QStringLiteral("  pricing   question \n")
                                        << QStringLiteral("4:07 — pricing   question");
        QTest::newRow("empty") << 247 << QString() << QStringLiteral("Moment marked at 4:07");
        QTest::newRow("blank") << 0 << QStringLiteral(" \n\t ")
                               << QStringLiteral("Moment marked at 0:00");
        QTest::newRow("past an hour")
            << 3753 << QStringLiteral("budget") << QStringLiteral("1:02:33 — budget");
    }
    void markNote()
    {
        QFETCH(int, seconds);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        QCOMPARE(OverlayToolbarModel::markNote(seconds, typed), note);
    }

    // The tick shows once the service has the note; the note is stamped when the popup opened.
    void aNoteTicksOnlyOnceTheServiceHasIt()
    {
        auto store = defaults();
        MeetingOverlayState state(*store);
        OverlayToolbarModel toolbar(&state);
        // The real wait for the service stays: nothing runs the event loop before it confirms.
        toolbar.setTimings({.tickMs = 200});
        MeetingRecorder recorder;
        recorder.setPhase(Phase::Recording);
        recorder.meetingId = QStringLiteral("design-review-1");
        recorder.setElapsedSeconds(247);
        toolbar.setSource(OverlaySource::local(&recorder));

        // Without an assistant the click opens the popup at the recording's time.
        toolbar.mark();
        QVERIFY(toolbar.markPopupOpen());
        QCOMPARE(toolbar.markHeading(), QStringLiteral("Mark moment · 4:07"));
        recorder.setElapsedSeconds(307);
        toolbar.saveMark(QStringLiteral(" pricing question "));
        QVERIFY(!toolbar.markPopupOpen());
        QCOMPARE(recorder.pendingNotes.size(), 1);
        QCOMPARE(recorder.pendingNotes.first().second, QStringLiteral("4:07 — pricing question"));
        QCOMPARE(toolbar.markState(), Mark::Sending);
        recorder.confirmNote(recorder.pendingNotes.first().first);
        QCOMPARE(toolbar.markState(), Mark::Marked);
        QTRY_COMPARE(toolbar.markState(), Mark::Ready);

        QVERIFY(toolbar.markDraft().isEmpty());

        // Dismissed: nothing written, no tick; what was typed waits for the next opening.
        toolbar.openMarkPopup();
        toolbar.setMarkDraft(QStringLiteral("budget owner"));
        toolbar.closeMarkPopup();
        toolbar.saveMark(QStringLiteral("late"));
        QVERIFY(recorder.pendingNotes.isEmpty());
        QCOMPARE(toolbar.markState(), Mark::Ready);
        toolbar.openMarkPopup();
        QCOMPARE(toolbar.markDraft(), QStringLiteral("budget owner"));
        toolbar.saveMark(toolbar.markDraft());
        QCOMPARE(recorder.pendingNotes.size(), 1);
        QVERIFY(toolbar.markDraft().isEmpty());
    }

    // Test timings only ever shorten: asked for longer ones, the tick still ends after its 1.2 s.
    void aNoteWaitingForTheMeetingTicksAtOnce()
    {
        auto store = defaults();
        MeetingOverlayState state(*store);
        OverlayToolbarModel toolbar(&state);
        toolbar.setTimings({.tickMs = 600000, .unsentAfterMs = 600000});
        MeetingRecorder recorder;
        recorder.setPhase(Phase::Starting);
        toolbar.setSource(OverlaySource::local(&recorder));
        toolbar.openMarkPopup();
        toolbar.saveMark(QString());
        QCOMPARE(recorder.pendingNotes.size(), 1);
        QCOMPARE(toolbar.markState(), Mark::Marked);
        QTRY_COMPARE_WITH_TIMEOUT(toolbar.markState(), Mark::Ready, 60000);
    }

    // Every mark starts its own confirmation and none is cancelled: a mark made while an earlier
    // one's confirmation runs ends with that earlier one, not a full interval after the last.
    void everyMarkStartsItsOwnConfirmation()
    {
        auto store = defaults();
        MeetingOverlayState state(*store);
        OverlayToolbarModel toolbar(&state);
        toolbar.setTimings({.tickMs = 400});
        MeetingRecorder recorder;
        recorder.setPhase(Phase::Starting); // notes wait for the meeting: each ticks at once
        toolbar.setSource(OverlaySource::local(&recorder));
        const auto markNow = [&] {
            toolbar.openMarkPopup();
            toolbar.saveMark(QStringLiteral("note"));
        };
        markNow(); // first confirmation
        markNow(); // second, due just after the first
        QCOMPARE(toolbar.markState(), Mark::Marked);

        // When the first ends, mark again: the second confirmation, still running, ends this one
        // long before a full interval (a check half an interval later sees it ended).
        std::optional<Mark> atCheck;
        bool markedAgain = false;
        connect(&toolbar, &OverlayToolbarModel::markChanged, this, [&] {
            if (markedAgain || toolbar.markState() != Mark::Ready)
                return;
            markedAgain = true;
            markNow();
            QTimer::singleShot(200, this, [&] { atCheck = toolbar.markState(); });
        });
        QTRY_VERIFY(atCheck.has_value());
        QCOMPARE(*atCheck, Mark::Ready);
        QCOMPARE(recorder.pendingNotes.size(), 3);
    }

    // A note nobody took shows the failure mark and is kept: the next click sends it again.
    void aNoteNotTakenIsKeptAndSentAgain()
    {
        auto store = defaults();
        MeetingOverlayState state(*store);
        OverlayToolbarModel toolbar(&state);
        toolbar.setTimings({.tickMs = 200, .unsentAfterMs = 150});
        MeetingRecorder recorder;
        recorder.setPhase(Phase::Recording);
        recorder.setElapsedSeconds(65);
        toolbar.setSource(OverlaySource::local(&recorder));
        toolbar.openMarkPopup();
        recorder.setPhase(Phase::Idle); // the recording ended meanwhile: nothing takes the note
        toolbar.saveMark(QStringLiteral("follow up with legal"));
        QCOMPARE(toolbar.markState(), Mark::Failed);
        QVERIFY(toolbar.markToolTip().contains(QStringLiteral("try again")));
        QVERIFY(recorder.pendingNotes.isEmpty());

        recorder.setPhase(Phase::Recording);
        recorder.meetingId = QStringLiteral("m-1");
        toolbar.mark();
        QCOMPARE(recorder.pendingNotes.size(), 1);
        QCOMPARE(recorder.pendingNotes.first().second,
                 QStringLiteral("1:05 — follow up with legal"));
        // Unsent for too long: the failure mark again, and the tick when it finally goes.
        QTRY_COMPARE(toolbar.markState(), Mark::Failed);
        QVERIFY(!toolbar.markPopupOpen());
        recorder.confirmNote(recorder.pendingNotes.first().first);
        QCOMPARE(toolbar.markState(), Mark::Marked);
    }

    void detectedAndNotetakerControls()
    {
        auto store = defaults();
        MeetingOverlayState state(*store);
        OverlayToolbarModel toolbar(&state);
        QStringList calls;
        toolbar.setHandlers([&] { calls << "open"; }, [&] { calls << "close"; },
                            [&] { calls << "record"; });
        toolbar.setSource(OverlaySource::detected(call(QStringLiteral("Zoom Meeting"))));
        QCOMPARE(toolbar.sourceKind(), OverlayToolbarModel::SourceKind::Detected);
        QVERIFY(toolbar.clockText().isEmpty());
        toolbar.record();
        toolbar.close();
        toolbar.openApp();
        toolbar.mark(); // no recording: nothing
        QVERIFY(!toolbar.markPopupOpen());
        QCOMPARE(calls, (QStringList{"record", "close", "open"}));

        RemoteLiveSession session(notetakerMeeting(), nullptr, QDateTime::currentDateTimeUtc());
        toolbar.setSource(OverlaySource::remote(&session));
        QCOMPARE(toolbar.sourceKind(), OverlayToolbarModel::SourceKind::Remote);
        QCOMPARE(toolbar.clockText(), QStringLiteral("0:00"));
    }
};

// ---------------------------------------------------------------------------------------------

// An overlay that shows the program's call assistant, and a recording of this machine's.
struct AssistedOverlay {
    explicit AssistedOverlay(WindowFixture &fx)
        : overlay(fx.app->api(), fx.auth(), &qml.engine(), &fx.defaults),
          host(fx.app->api(), fx.auth(), &fx.defaults)
    {
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        overlay.setCallAssistant(&host);
    }
    // The overlay shown for this machine's recording of a meeting; its assistant.
    MeetingAssistantModel *recording()
    {
        recorder.setPhase(Phase::Recording);
        recorder.meetingId = QStringLiteral("design-review-1");
        host.setRecorder(&recorder);
        overlay.show(OverlaySource::local(&recorder));
        return overlay.assistant();
    }
    QmlHarness qml;
    MeetingOverlayController overlay;
    CallAssistantHost host;
    MeetingRecorder recorder;
};

class OverlayControllerTests : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fx;

private slots:
    void initTestCase() { fx = std::make_unique<WindowFixture>(); }
    void cleanupTestCase() { fx.reset(); }

    void theSameCallShowsNothingNewAnotherReplacesIt()
    {
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        MeetingOverlayController overlay(fx->app->api(), fx->auth(), &qml.engine(), &fx->defaults);
        // Nothing shown: hiding is harmless, writes no position and drops a pending jump.
        overlay.state()->showInTranscript(12);
        overlay.hide();
        QVERIFY(!overlay.state()->hasNavigationRequest());
        QVERIFY(!fx->defaults.contains(QStringLiteral("overlay.topRightX")));
        // No call, no windows: they are made by the first show, however long the program ran.
        QTest::qWait(2000);
        QVERIFY(!overlay.toolbarWindow());
        QVERIFY(!overlay.contentWindow());

        overlay.show(OverlaySource::detected(call(QStringLiteral("Zoom Meeting"))));
        QVERIFY(overlay.isShown());
        QPointer<QQuickWindow> toolbar = overlay.toolbarWindow();
        QPointer<QQuickWindow> content = overlay.contentWindow();
        QVERIFY(toolbar && toolbar->isVisible());
        QVERIFY(toolbar->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(toolbar->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!overlay.assistant());
        // Expanded: the content panel hangs centred under the toolbar.
        QTRY_VERIFY(content->isVisible());
        QCOMPARE(content->geometry().top(), toolbar->geometry().bottom() + 1 + 8);
        QCOMPARE(content->size(), QSize(560, 420));

        overlay.show(OverlaySource::detected(call(QStringLiteral("Zoom Meeting"))));
        QCOMPARE(overlay.toolbarWindow(), toolbar.data());
        overlay.moveToolbar(QPointF(300, 200));
        const QRect moved = toolbar->geometry();

        // Collapsing takes the panel away; a new size while collapsed lays it out unseen.
        overlay.state()->setExpanded(false);
        QVERIFY(!content->isVisible());
        overlay.state()->setContentSize(QSizeF(700, 500));
        QVERIFY(!content->isVisible());
        overlay.state()->setExpanded(true);
        QCOMPARE(content->size(), QSize(700, 500));

        // Another call: the old overlay goes (its position saved) and the new toolbar opens where
        // the old one was, without the old call's assistant or pending jump.
        overlay.state()->showInTranscript(30);
        overlay.show(OverlaySource::detected(call(QStringLiteral("Standup"))));
        QCOMPARE(overlay.sourceKey(), QStringLiteral("detected-Zoom|Standup"));
        QVERIFY(!overlay.state()->hasNavigationRequest());
        QVERIFY(toolbar->isVisible());
        QCOMPARE(toolbar->geometry().topRight(), moved.topRight());
        QCOMPARE(*fx->defaults.number(QStringLiteral("overlay.topRightX")),
                 double(moved.x() + moved.width()));
        overlay.hide();
        overlay.hide();
        QVERIFY(!overlay.isShown());
        QVERIFY(!toolbar->isVisible() && !content->isVisible());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // The note popup opened by the user's click takes the keyboard (off X11 the toolkit's focus is
    // where keys go); closed some other way than by the model, the model's popup closes too, and it
    // opens again. Opened with no action of the user's in the overlay, it does not stay.
    void theNotePopupTakesTheKeyboardAndFollowsItsWindow()
    {
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        MeetingOverlayController overlay(fx->app->api(), fx->auth(), &qml.engine(), &fx->defaults);
        TestRecorder recorder;
        recorder.setPhase(Phase::Recording);
        overlay.show(OverlaySource::local(&recorder));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        overlay.toolbar()->openMarkPopup();
        QTRY_VERIFY(!overlay.toolbar()->markPopupOpen());

        QQuickItem *mark = QmlHarness::find(toolbar->contentItem(), QStringLiteral("markButton"));
        QVERIFY(mark);
        const auto clickMark = [&](Qt::MouseButton button) {
            QTest::mouseClick(
                toolbar, button, {},
                mark->mapToScene(QPointF(mark->width() / 2, mark->height() / 2)).toPoint());
        };
        clickMark(Qt::LeftButton);
        QTRY_VERIFY(QGuiApplication::focusWindow() &&
                    QGuiApplication::focusWindow()->title() == QStringLiteral("Mark moment"));
        QWindow *popup = QGuiApplication::focusWindow();
        picture(qobject_cast<QQuickWindow *>(popup), QStringLiteral("mark-popup"));
        popup->close();
        QTRY_VERIFY(!overlay.toolbar()->markPopupOpen());
        clickMark(Qt::LeftButton);
        QTRY_VERIFY(popup->isVisible());
        // The mark button's menu, in its own window, takes the keyboard too.
        overlay.toolbar()->closeMarkPopup();
        clickMark(Qt::RightButton);
        QTRY_VERIFY(QGuiApplication::focusWindow() &&
                    QGuiApplication::focusWindow()->title() == QStringLiteral("Mark moment menu"));
        picture(qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow()),
                QStringLiteral("mark-menu"));
        overlay.hide();
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Quitting with the overlay on screen (every window taken down first, then the program's
    // objects go): the place kept is the one of the last hiding.
    void quittingKeepsThePlaceOfTheLastHiding()
    {
        QTemporaryDir dir;
        UserDefaults store(dir.filePath(QStringLiteral("defaults.json")));
        const auto kept = [&store] {
            return QPointF(store.number(QStringLiteral("overlay.topRightX")).value_or(-1),
                           store.number(QStringLiteral("overlay.topRightY")).value_or(-1));
        };
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QPointF hidden;
        {
            MeetingOverlayController overlay(fx->app->api(), fx->auth(), &qml.engine(), &store);
            overlay.show(OverlaySource::detected(call(QStringLiteral("Zoom Meeting"))));
            overlay.moveToolbar(QPointF(120, 90));
            overlay.hide();
            hidden = kept();
            QCOMPARE(hidden,
                     OverlayLayoutRules::topRightOf(QRectF(overlay.toolbarWindow()->geometry())));

            overlay.show(OverlaySource::detected(call(QStringLiteral("Zoom Meeting"))));
            overlay.moveToolbar(QPointF(300, 200));
            overlay.toolbarWindow()->hide();
            overlay.contentWindow()->hide();
            overlay.hide();
            QCOMPARE(kept(), hidden);

            overlay.show(OverlaySource::detected(call(QStringLiteral("Zoom Meeting"))));
            overlay.moveToolbar(QPointF(260, 150));
        }
        QCOMPARE(kept(), hidden);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // The pill opens on the screen the user works on, the one whose window has the keyboard (the
    // second of two here), not on the primary one; also when it was left on another screen.
    void opensOnTheScreenWithTheKeyboard_data()
    {
        QTest::addColumn<OptPoint>("saved");
        QTest::newRow("first show") << OptPoint();
        QTest::newRow("left on the primary screen") << OptPoint(QPointF(700, 100));
    }
    void opensOnTheScreenWithTheKeyboard()
    {
        QFETCH(OptPoint, saved);
        const QList<QScreen *> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        QScreen *second = screens.at(1);
        QVERIFY(second != QGuiApplication::primaryScreen());
        QTemporaryDir dir;
        UserDefaults store(dir.filePath(QStringLiteral("defaults.json")));
        if (saved)
            store.setValues({{QStringLiteral("overlay.topRightX"), saved->x()},
                             {QStringLiteral("overlay.topRightY"), saved->y()}});
        // The call's window, with the keyboard, on the second screen.
        auto meeting = std::make_unique<QWindow>();
        meeting->setGeometry(
            QRect(second->geometry().topLeft() + QPoint(100, 100), QSize(400, 300)));
        meeting->show();
        meeting->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(meeting.get()));

        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        MeetingOverlayController overlay(fx->app->api(), fx->auth(), &qml.engine(), &store);
        overlay.show(OverlaySource::detected(call(QStringLiteral("Zoom Meeting"))));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QVERIFY(toolbar);
        const QRect area = second->availableGeometry();
        const QRect pill = toolbar->geometry();
        if (saved)
            QCOMPARE(pill.topLeft(), QPoint(area.left(), 100));
        else
            QCOMPARE(QPoint(pill.x() + pill.width(), pill.y()),
                     QPoint(area.x() + area.width() - 20, area.y() + 12));
        QCOMPARE(toolbar->screen(), second);
        overlay.hide();
        meeting.reset();
        QTRY_VERIFY(!QGuiApplication::focusWindow());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // This machine's recording shows the program's assistant once its meeting exists; hiding
    // the overlay only stops showing it, and the recording's end stops it.
    void theAssistantComesWithTheMeetingAndGoesWithTheRecording()
    {
        AssistedOverlay assisted(*fx);
        auto &[qml, overlay, host, recorder] = assisted;
        host.setRecorder(&recorder);
        recorder.setPhase(Phase::Recording);
        overlay.show(OverlaySource::local(&recorder));
        QVERIFY(!overlay.assistant());
        QVERIFY(!overlay.toolbar()->hasAssistant());
        recorder.setMeetingId(QStringLiteral("design-review-1"));
        QPointer<MeetingAssistantModel> assistant = overlay.assistant();
        QVERIFY(assistant);
        QCOMPARE(host.model(), assistant.data());
        // Started for that meeting: it prepares from the meeting's notes (this one has none on the
        // service, so its steps never run).
        QTRY_COMPARE(assistant->notes()->statusReviewUriIdText(),
                     QStringLiteral("design-review-1"));
        QVERIFY(overlay.toolbar()->hasAssistant());
        // Again for the same call: the same assistant.
        overlay.show(OverlaySource::local(&recorder));
        QCOMPARE(overlay.assistant(), assistant.data());

        // An Ask opens the panel of a collapsed overlay.
        overlay.state()->setExpanded(false);
        assistant->ask()->open();
        QVERIFY(overlay.state()->expanded());

        // The mark button now bookmarks into the assistant's feed, with the tick.
        recorder.setElapsedSeconds(95);
        overlay.toolbar()->mark();
        QVERIFY(!overlay.toolbar()->markPopupOpen());
        QCOMPARE(overlay.toolbar()->markState(), Mark::Marked);
        QCOMPARE(assistant->feed()->suggestions().size(), 1);
        QCOMPARE(assistant->feed()->suggestions().first().text,
                 QStringLiteral("Bookmarked at 1:35"));
        QCOMPARE(overlay.toolbar()->bubbleText(), QStringLiteral("Bookmarked at 1:35"));

        // Hidden: no longer shown, still the call's. Shown again: the same one.
        overlay.hide();
        QVERIFY(!overlay.assistant());
        QVERIFY(!overlay.toolbar()->hasAssistant());
        QCOMPARE(host.model(), assistant.data());
        overlay.show(OverlaySource::local(&recorder));
        QCOMPARE(overlay.assistant(), assistant.data());

        // A call the owner has no assistant for shows none.
        RemoteLiveSession session(notetakerMeeting());
        overlay.show(OverlaySource::remote(&session));
        QVERIFY(!overlay.assistant());
        overlay.show(OverlaySource::local(&recorder));

        // The recording stops: its assistant stops and goes, and Stop rests.
        QVERIFY(overlay.toolbar()->canStop());
        recorder.setPhase(Phase::Stopping);
        QVERIFY(!overlay.toolbar()->canStop());
        QVERIFY(!overlay.assistant());
        QVERIFY(!overlay.toolbar()->hasAssistant());
        QVERIFY(!host.model());
        QTRY_VERIFY(!assistant);
        overlay.hide();
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void theBubbleAndTheBounceMoveOnlyOnScreen()
    {
        // The assistant's line slides in under the pill and back out (keeping its words while it
        // leaves), and its chip bounces, on a pill on screen; a hidden pill just takes the end
        // state.
        AssistedOverlay assisted(*fx);
        auto &[qml, overlay, host, recorder] = assisted;
        recorder.setPhase(Phase::Recording);
        recorder.meetingId = QStringLiteral("design-review-1");
        host.setRecorder(&recorder);
        overlay.show(OverlaySource::local(&recorder));
        MeetingAssistantModel *assistant = overlay.assistant();
        QVERIFY(assistant);
        MeetingAssistantModel::Timings timings;
        timings.bubbleMs = 700;
        assistant->setTimings(timings);
        QQuickWindow *window = overlay.toolbarWindow();
        QQuickItem *bubble =
            QmlHarness::find(window->contentItem(), QStringLiteral("assistantBubble"));
        QVERIFY(bubble);
        QVERIFY(!bubble->isVisible());
        QQuickItem *chip =
            QmlHarness::find(window->contentItem(), QStringLiteral("assistantTabButton"));
        QVERIFY(chip);

        // Seen as they happen rather than by polling, which a busy machine's late frames can let
        // slip past a short bounce or a short exit.
        qreal highest = chip->scale();
        QObject::connect(chip, &QQuickItem::scaleChanged, chip,
                         [&] { highest = std::max(highest, chip->scale()); });
        bool leftWithItsWords = false;
        QObject::connect(overlay.toolbar(), &OverlayToolbarModel::bubbleChanged, bubble, [&] {
            if (overlay.toolbar()->bubbleText().isEmpty())
                leftWithItsWords = bubble->isVisible() && bubble->property("line").toString() ==
                                                              QStringLiteral("Bookmarked at 0:30");
        });
        assistant->feed()->bookmark(30);
        QVERIFY(bubble->property("shown").toReal() < 1);
        QTRY_VERIFY(highest > 1.1);
        QTRY_COMPARE(chip->scale(), 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(overlay.toolbar()->bubbleText().isEmpty(), 5000);
        QVERIFY(leftWithItsWords);
        QTRY_VERIFY(!bubble->isVisible());

        window->hide();
        assistant->feed()->bookmark(120);
        QCOMPARE(bubble->property("shown").toReal(), 1.0);
        QCOMPARE(bubble->property("line").toString(), QStringLiteral("Bookmarked at 2:00"));
        // Cut to the pill and the bubble: the gap beside the bubble is not the window's.
        const QPoint middle =
            bubble->mapToScene(QPointF(bubble->width() / 2, bubble->height() / 2)).toPoint();
        QVERIFY(window->mask().contains(middle));
        QVERIFY(!window->mask().contains(QPoint(0, middle.y())));
        QTest::qWait(100);
        QCOMPARE(chip->scale(), 1.0);
        overlay.hide();
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Every arrival of new cards ends the bounce 300 ms after itself, whatever came between: with
    // two arrivals at once and a third as the first one's end comes, the bounce ends at the
    // second's end, long before the third's.
    void everyArrivalEndsTheBounceItself()
    {
        AssistedOverlay assisted(*fx);
        auto &[qml, overlay, host, recorder] = assisted;
        MeetingAssistantModel *assistant = assisted.recording();
        QVERIFY(assistant);
        QQuickItem *chip = QmlHarness::find(overlay.toolbarWindow()->contentItem(),
                                            QStringLiteral("assistantTabButton"));
        QVERIFY(chip);
        QTimer probe;
        probe.setSingleShot(true);
        probe.setInterval(150);
        int ends = 0;
        bool endedBeforeProbe = false;
        OnChange watch(chip, "bouncing", [&] {
            if (chip->property("bouncing").toBool())
                return;
            if (++ends == 1) {
                assistant->feed()->bookmark(90);
                probe.start();
            } else if (ends == 2) {
                endedBeforeProbe = probe.isActive();
            }
        });
        assistant->feed()->bookmark(30);
        assistant->feed()->bookmark(60);
        QVERIFY(chip->property("bouncing").toBool());
        QTRY_COMPARE(ends, 2);
        QVERIFY(endedBeforeProbe);
        overlay.hide();
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A line that comes while the assistant tab is open waits: it shows once the panel closes
    // (within its time), and hides again when the tab opens.
    void theBubbleWaitsForTheAssistantTabToClose()
    {
        AssistedOverlay assisted(*fx);
        auto &[qml, overlay, host, recorder] = assisted;
        MeetingAssistantModel *assistant = assisted.recording();
        QVERIFY(assistant);
        QQuickItem *bubble = QmlHarness::find(overlay.toolbarWindow()->contentItem(),
                                              QStringLiteral("assistantBubble"));
        QVERIFY(bubble);
        overlay.state()->setTab(Tab::Assistant);
        overlay.state()->setExpanded(true);
        assistant->feed()->bookmark(30);
        QVERIFY(overlay.toolbar()->bubbleText().isEmpty());
        QTest::qWait(50);
        QVERIFY(!bubble->isVisible());

        overlay.toolbar()->toggleExpanded();
        QCOMPARE(overlay.toolbar()->bubbleText(), QStringLiteral("Bookmarked at 0:30"));
        QTRY_VERIFY(bubble->isVisible());
        QCOMPARE(bubble->property("line").toString(), QStringLiteral("Bookmarked at 0:30"));
        overlay.toolbar()->selectTab(Tab::Assistant);
        QVERIFY(overlay.toolbar()->bubbleText().isEmpty());
        QTRY_VERIFY(!bubble->isVisible());

        overlay.state()->setTab(Tab::Transcript);
        overlay.hide();
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // The grip sizes the panel by the pointer's movement on the screen, while the panel's window
    // grows (and moves) under the pointer; a release stores nothing more.
    void theGripFollowsThePointerOnTheScreen()
    {
        AssistedOverlay assisted(*fx);
        auto &overlay = assisted.overlay;
        assisted.recorder.setPhase(Phase::Recording);
        overlay.state()->setContentSize(QSizeF(560, 420));
        overlay.state()->setExpanded(true);
        overlay.show(OverlaySource::local(&assisted.recorder));
        QQuickWindow *panel = overlay.contentWindow();
        QVERIFY(panel && panel->isVisible());
        QTRY_COMPARE(panel->size(), QSize(560, 420));
        QVERIFY(QmlHarness::laidOut(panel));
        QQuickItem *grip = QmlHarness::find(panel->contentItem(), QStringLiteral("resizeGrip"));
        QVERIFY(grip);
        // The grip's 12-pt drawing stands 7 pt from the panel's right and bottom edges.
        QCOMPARE(grip->mapToScene(QPointF(grip->width(), grip->height())), QPointF(560, 420));
        QCOMPARE(grip->width(), 26.0);

        const QPoint start = panel->mapToGlobal(
            grip->mapToItem(nullptr, QPointF(grip->width() / 2, grip->height() / 2)).toPoint());
        const auto local = [panel](QPoint global) { return panel->mapFromGlobal(global); };
        QTest::mousePress(panel, Qt::LeftButton, {}, local(start));
        // Steps small enough for the pointer to stay inside the window (this panel, held at the
        // screen's right edge, grows to the left).
        const QList<QPoint> steps{{3, 6}, {6, 16}, {10, 26}, {8, 20}};
        for (const QPoint step : steps) {
            QTest::mouseMove(panel, local(start + step));
            QCOMPARE(overlay.state()->contentSize(), QSizeF(560 + step.x(), 420 + step.y()));
            QTRY_COMPARE(panel->size(), QSize(560 + step.x(), 420 + step.y()));
        }
        QSignalSpy stored(overlay.state(), &MeetingOverlayState::contentSizeChanged);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, local(start + steps.last()));
        QCOMPARE(stored.count(), 0);
        QCOMPARE(overlay.state()->contentSize(), QSizeF(568, 440));

        // The opacity slider opens above its button, the arrow's tip on the button's top edge, the
        // box inside the panel.
        QQuickItem *opacity =
            QmlHarness::find(panel->contentItem(), QStringLiteral("opacityButton"));
        QVERIFY(opacity);
        QCOMPARE(opacity->mapToScene(QPointF(0, opacity->height())), QPointF(0, 440));
        QmlHarness::click(opacity);
        QQuickItem *popover = nullptr;
        QTRY_VERIFY(
            (popover = QmlHarness::find(panel->contentItem(), QStringLiteral("opacityPopover"))) &&
            popover->isVisible());
        QVERIFY(QmlHarness::laidOut(panel));
        const QRectF box = popover->mapRectToScene(popover->boundingRect());
        QCOMPARE(box.bottom(), opacity->mapToScene(QPointF(0, 0)).y());
        QVERIFY(box.left() > 0);
        picture(panel, QStringLiteral("content-opacity"));

        // Taller than the screen has room for, the panel shows shorter; the grip sizes what shows,
        // so the first movement moves the panel's edge with the pointer.
        const QRect free = panel->screen()->availableGeometry();
        QQuickWindow *toolbar = overlay.toolbarWindow();
        overlay.moveToolbar(
            QPointF(toolbar->x(), free.top() + (free.height() - toolbar->height()) / 3));
        overlay.state()->setContentSize(QSizeF(560, MeetingOverlayState::maxHeight));
        const int room = free.bottom() + 1 - 12 - (toolbar->geometry().bottom() + 1 + 8);
        QVERIFY(room - 30 > MeetingOverlayState::minHeight &&
                room < MeetingOverlayState::maxHeight);
        QTRY_COMPARE(panel->height(), room);
        overlay.content()->dragResize(0, -30);
        overlay.content()->endResize();
        QCOMPARE(overlay.state()->contentSize(), QSizeF(560, room - 30));
        QTRY_COMPARE(panel->height(), room - 30);

        overlay.state()->setContentSize(MeetingOverlayState::defaultSize);
        overlay.hide();
        QVERIFY2(assisted.qml.warnings().isEmpty(),
                 qPrintable(assisted.qml.warnings().join(u'\n')));
    }

    // The Ask chip dismisses an open Ask only while the panel shows it; otherwise it opens the Ask
    // (an open one left as it is) and the panel.
    void theAskChipsRule_data()
    {
        QTest::addColumn<bool>("askOpen");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<bool>("askOpenAfter");
        QTest::newRow("closed, panel shown") << false << true << true;
        QTest::newRow("closed, panel collapsed") << false << false << true;
        QTest::newRow("open, panel shown: dismissed") << true << true << false;
        QTest::newRow("open, panel collapsed: shown again") << true << false << true;
    }
    void theAskChipsRule()
    {
        QFETCH(bool, askOpen);
        QFETCH(bool, expanded);
        QFETCH(bool, askOpenAfter);
        AssistedOverlay assisted(*fx);
        MeetingAssistantModel *assistant = assisted.recording();
        QVERIFY(assistant);
        MeetingOverlayController &overlay = assisted.overlay;
        OverlayToolbarModel *toolbar = overlay.toolbar();
        if (askOpen)
            assistant->ask()->open();
        overlay.state()->setExpanded(expanded);
        QCOMPARE(toolbar->askOpen(), askOpen);

        toolbar->toggleAsk();
        QCOMPARE(toolbar->askOpen(), askOpenAfter);
        // The panel is never closed by the chip.
        QVERIFY(overlay.state()->expanded());
        overlay.hide();
    }

    // What marks the assistant's suggestions read (the badge goes), and what leaves them unread.
    void theUnreadBadge_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("onAssistantTab");
        QTest::addColumn<int>("unreadAfter");
        QTest::addColumn<bool>("expandedAfter");
        QTest::newRow("assistant chip: opens the tab") << "assistant chip" << false << 0 << true;
        QTest::newRow("assistant chip on its open tab: collapses")
            << "assistant chip" << true << 3 << false;
        QTest::newRow("bubble") << "bubble" << false << 0 << true;
        QTest::newRow("a text tab") << "transcript chip" << true << 3 << true;
        QTest::newRow("the expand control") << "expand" << false << 3 << false;
    }
    void theUnreadBadge()
    {
        QFETCH(QString, action);
        QFETCH(bool, onAssistantTab);
        AssistedOverlay assisted(*fx);
        MeetingAssistantModel *assistant = assisted.recording();
        QVERIFY(assistant);
        MeetingOverlayController &overlay = assisted.overlay;
        OverlayToolbarModel *toolbar = overlay.toolbar();
        overlay.state()->setTab(onAssistantTab ? Tab::Assistant : Tab::Transcript);
        overlay.state()->setExpanded(true);
        // Every new card counts, on the open tab too: no badge, then one per card.
        QCOMPARE(toolbar->unreadCount(), 0);
        for (const QString &question :
             {QStringLiteral("Budget?"), QStringLiteral("Owner?"), QStringLiteral("Date?")})
            assistant->feed()->addAnswer(question, QStringLiteral("Answered in the call."), {},
                                         std::nullopt);
        QCOMPARE(toolbar->unreadCount(), 3);

        if (action == QLatin1String("assistant chip"))
            toolbar->selectTab(Tab::Assistant);
        else if (action == QLatin1String("bubble"))
            toolbar->openAssistantTab();
        else if (action == QLatin1String("transcript chip"))
            toolbar->selectTab(Tab::Transcript);
        else
            toolbar->toggleExpanded();
        QTEST(toolbar->unreadCount(), "unreadAfter");
        QTEST(overlay.state()->expanded(), "expandedAfter");
        // The shared defaults as the other tests expect them.
        overlay.state()->setTab(Tab::Transcript);
        overlay.state()->setExpanded(true);
        overlay.hide();
    }

    // The mute button reaches the recorder, and follows a mute made elsewhere (the recorder's
    // own screen): the red "mic-off" and "Unmute microphone" while muted.
    void theMuteButtonFollowsTheMicrophone()
    {
        AssistedOverlay assisted(*fx);
        auto &overlay = assisted.overlay;
        RecordingController mic(fx->app->api(), fx->auth());
        overlay.show(OverlaySource::local(&mic));
        QQuickItem *mute =
            QmlHarness::find(overlay.toolbarWindow()->contentItem(), QStringLiteral("muteButton"));
        QVERIFY(mute && mute->isVisible());
        const auto looks = [mute] {
            return QStringList{mute->property("iconName").toString(),
                               mute->property("iconColor").value<QColor>().name(),
                               mute->property("tipText").toString()};
        };
        const QStringList unmuted = looks();
        QCOMPARE(unmuted.first(), QStringLiteral("mic"));
        QCOMPARE(unmuted.last(), QStringLiteral("Mute microphone"));
        const QStringList muted{QStringLiteral("mic-off"), Look::color(Look::Pelto::red).name(),
                                QStringLiteral("Unmute microphone")};

        QmlHarness::click(mute);
        QVERIFY(mic.micMuted());
        QCOMPARE(looks(), muted);
        mic.toggleMute(); // from elsewhere
        QCOMPARE(looks(), unmuted);
        mic.toggleMute();
        QCOMPARE(looks(), muted);
        QmlHarness::click(mute);
        QVERIFY(!mic.micMuted());
        overlay.hide();
        QVERIFY2(assisted.qml.warnings().isEmpty(),
                 qPrintable(assisted.qml.warnings().join(u'\n')));
    }

    // The stop disc and the "Record" capsule are their buttons: a click in a corner of their
    // bounding box does nothing, one in the middle acts; their focus rings are round.
    void theCallButtonsTakeClicksInTheirShape_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("stop disc") << QStringLiteral("stopButton");
        QTest::newRow("Record capsule") << QStringLiteral("recordButton");
    }
    void theCallButtonsTakeClicksInTheirShape()
    {
        QFETCH(QString, button);
        AssistedOverlay assisted(*fx);
        auto &[qml, overlay, host, recorder] = assisted;
        QSignalSpy recordAsked(&overlay, &OverlayPresenter::recordRequested);
        const bool stop = button == QStringLiteral("stopButton");
        if (stop) {
            recorder.setPhase(Phase::Recording);
            overlay.show(OverlaySource::local(&recorder));
        } else {
            overlay.show(OverlaySource::detected(call(QStringLiteral("Zoom Meeting"))));
        }
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = QmlHarness::find(overlay.toolbarWindow()->contentItem(), button)) &&
                    item->isVisible());
        QVERIFY(QmlHarness::laidOut(overlay.toolbarWindow()));
        const auto acted = [&] {
            return stop ? int(recorder.calls.count(QStringLiteral("stop")))
                        : int(recordAsked.count());
        };
        QmlHarness::click(item, QPointF(1, 1));
        QCOMPARE(acted(), 0);
        QmlHarness::click(item, QPointF(item->width() - 1, item->height() - 1));
        QCOMPARE(acted(), 0);
        QCOMPARE(item->property("focusRadius").toReal(), item->height() / 2);
        QmlHarness::click(item);
        QCOMPARE(acted(), 1);
        overlay.hide();
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void picturesOfThePill()
    {
        AssistedOverlay assisted(*fx);
        auto &[qml, overlay, host, recorder] = assisted;
        recorder.setPhase(Phase::Recording);
        recorder.setElapsedSeconds(754);
        recorder.meetingId = QStringLiteral("design-review-1");
        host.setRecorder(&recorder);
        overlay.show(OverlaySource::local(&recorder));
        QVERIFY(overlay.assistant());
        overlay.assistant()->feed()->bookmark(30);
        QTRY_VERIFY(overlay.toolbarWindow()->width() > 300);
        // Once the bubble is in place.
        QTRY_COMPARE(QmlHarness::find(overlay.toolbarWindow()->contentItem(),
                                      QStringLiteral("assistantBubble"))
                         ->opacity(),
                     1.0);
        overlay.state()->setTab(Tab::Transcript);
        picture(overlay.toolbarWindow(), QStringLiteral("pill-local"));
        picture(overlay.contentWindow(), QStringLiteral("content-local"));

        overlay.show(OverlaySource::detected(call(QStringLiteral("Zoom Meeting"))));
        picture(overlay.toolbarWindow(), QStringLiteral("pill-detected"));
        RemoteLiveSession session(notetakerMeeting());
        overlay.show(OverlaySource::remote(&session));
        // The window follows the pill of another call (here without the bubble).
        QQuickItem *pill =
            QmlHarness::find(overlay.toolbarWindow()->contentItem(), QStringLiteral("overlayPill"));
        QTRY_COMPARE(overlay.toolbarWindow()->width(), int(pill->width()));
        QVERIFY(
            QmlHarness::find(overlay.toolbarWindow()->contentItem(), QStringLiteral("hideButton"))
                ->isVisible());
        picture(overlay.toolbarWindow(), QStringLiteral("pill-notetaker"));

        overlay.hide();
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }
};

namespace {

int overlayControlsMain(int argc, char **argv)
{
    // The offscreen platform's one screen, and a second one to its right.
    QTemporaryDir dir;
    const QString screens = dir.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true,
            "screens": [
              {"name": "", "x": 0, "y": 0, "width": 800, "height": 800,
               "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
              {"name": "Second", "x": 800, "y": 0, "width": 1024, "height": 768,
               "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toLocal8Bit());
    }
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<OverlayLayoutTests, OverlayToolbarTests, OverlayControllerTests>(
        argc, argv);
}

} // namespace

#include "SuiteRegistry.h"

MIVRA_TEST_PROGRAM(overlayControlsMain)

#include "tst_overlaycontrols.moc"
