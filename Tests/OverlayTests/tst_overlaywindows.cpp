// The overlay as real windows on a small X screen (Xvfb with openbox) beside an xterm titled like
// a call: it stays above the call (in full screen too), never takes the keyboard from it (also when
// clicked) unless the user types into it (a note, an Ask's question) and never once the user went
// elsewhere, keeps inside the screen, and opens again where the user left it.

#include "AppStandIns.h"
#include "Automation/CallAssistantHost.h"
#include "Automation/OverlaySource.h"
#include "BuildPaths.h"
#include "Features/Overlay/MeetingOverlayController.h"
#include "Features/Overlay/MeetingOverlayState.h"
#include "Features/Overlay/OverlayContentModel.h"
#include "Features/Overlay/OverlayToolbarModel.h"
#include "Features/Overlay/Tabs/OverlayPrepModel.h"
#include "Features/Overlay/Tabs/OverlayTranscriptModel.h"
#include "Live/MeetingAssistantModel.h"
#include "Live/RemoteLiveSession.h"
#include "Platform/X11/InputFocus.h"
#include "Platform/X11/WorkspacePin.h"
#include "Preferences/DesktopPrefs.h"
#include "Preferences/UserDefaults.h"
#include "ShadowPicture.h"
#include "UnnamedButtons.h"
#include "WindowFixture.h"
#include "XServer.h"

#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

// The kit's and overlay's plugins are imported once for the program (tst_overlaycontrols.cpp).

namespace {

DesktopKit::XServer *display = nullptr;
QString displayProblem;
const QSize kScreen(900, 560);

QString run(const QString &program, const QStringList &arguments)
{
    return display->run(program, arguments).trimmed();
}

quint32 activeWindow()
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).toUInt();
}

QQuickItem *find(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = find(child, name))
            return found;
    }
    return nullptr;
}

void clickAt(QPoint global)
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
         QStringLiteral("click"), QStringLiteral("1")});
}

// Whether the window named `title` has the keyboard: keys typed now reach it. The toolkit counts
// a window as focused once it has asked for the keyboard; the display server's focus is where
// keys go. The window manager hands it over in its own time (seconds on a busy machine): waits for
// it allow 20 s.
bool holdsKeyboard(const QString &title)
{
    const QWindow *focus = QGuiApplication::focusWindow();
    return focus && focus->title() == title &&
           run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).toULongLong() ==
               focus->winId();
}

// Whether the pop-up named `title` holds the keyboard and the pointer: the toolkit sends it the
// keys, and no other program may grab them.
bool holdsInput(const QString &title)
{
    const QWindow *focus = QGuiApplication::focusWindow();
    return focus && focus->title() == title && focus->isVisible() && display->inputGrabbed();
}

// Where the keyboard is, for a wait for it that failed: the toolkit's focus window, the display
// server's input focus and the window manager's active window.
QString keyboardReport()
{
    const QWindow *focus = QGuiApplication::focusWindow();
    const QString server = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    QString named = QStringLiteral("none of ours");
    for (const QWindow *window : QGuiApplication::allWindows())
        if (QString::number(window->winId()) == server)
            named = u'"' + window->title() + u'"' + (window->isVisible() ? u""_s : u" (hidden)"_s);
    return QStringLiteral("toolkit focus %1, server focus %2 (%3), active %4")
        .arg(focus ? u'"' + focus->title() + u'"' : QStringLiteral("none"), server, named,
             run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}));
}

void pointAt(QPoint global)
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

QPoint centreOf(QQuickItem *item)
{
    return item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The pill at the size its content asks for, inside the screen and where the server has it: a
// click aimed at one of its controls lands there (a pill that grew past the screen's edge is
// moved back).
bool pillSettled(QQuickWindow *toolbar)
{
    QQuickItem *bar = find(toolbar->contentItem(), QStringLiteral("overlayToolbar"));
    const QRect at = toolbar->geometry();
    if (!QGuiApplication::primaryScreen()->availableGeometry().contains(at))
        return false;
    const QString server = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                           QString::number(toolbar->winId())});
    return bar && qCeil(bar->implicitWidth()) == at.width() &&
           server.contains(QStringLiteral("Position: %1,%2").arg(at.x()).arg(at.y())) &&
           server.contains(QStringLiteral("Geometry: %1x%2").arg(at.width()).arg(at.height()));
}

// The panel laid out again under a pill that moved, where the server has it.
bool panelSettled(QQuickWindow *panel, QQuickWindow *toolbar)
{
    const QRect at = panel->geometry();
    const QString server = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                           QString::number(panel->winId())});
    return !at.intersects(toolbar->geometry()) &&
           server.contains(QStringLiteral("Position: %1,%2").arg(at.x()).arg(at.y()));
}

// Whether a tooltip window of ours is on the screen.
bool toolTipShown()
{
    const auto windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(), [](QWindow *window) {
        return window->flags().testFlag(Qt::ToolTip) && window->isVisible();
    });
}

// Whether the X server shows the window at its middle: nothing else is over it there.
bool shown(QWindow *window)
{
    return display->showsAt(quint32(window->winId()), window->geometry().center());
}

QWindow *windowTitled(const QString &title)
{
    const auto windows = QGuiApplication::allWindows();
    const auto it = std::find_if(windows.begin(), windows.end(),
                                 [&](QWindow *window) { return window->title() == title; });
    return it == windows.end() ? nullptr : *it;
}

// The call in full screen (or not) with the keyboard.
void fullScreenCall(quint32 call, bool on)
{
    QVERIFY(display->setFullScreen(call, on));
    display->activate(call);
    QTRY_COMPARE(activeWindow(), call);
}

// Counts the presses a window gets.
struct PressCount : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++count;
        return false;
    }
};

DetectedMeeting call()
{
    return {DetectedMeeting::Platform::zoom, QStringLiteral("Zoom Meeting"), std::nullopt, true};
}

} // namespace

class OverlayWindowTests : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    quint32 m_call = 0;
    quint32 m_other = 0; // another program's window, to go to and come back from

    // The user goes to another window and back to the call: once the call has the keyboard
    // again, the window manager has raised it (it raises a window as it activates it).
    void raiseTheCall()
    {
        display->activate(m_other);
        QTRY_COMPARE(activeWindow(), m_other);
        display->activate(m_call);
        QTRY_COMPARE(activeWindow(), m_call);
    }

    std::unique_ptr<UserDefaults> defaults(const QString &name)
    {
        return std::make_unique<UserDefaults>(m_dir.filePath(name));
    }

private slots:
    void initTestCase()
    {
        if (!display)
            QSKIP(qPrintable(displayProblem));
        QCOMPARE(QGuiApplication::primaryScreen()->size(), kScreen);
        m_call = display->openWindow(QStringLiteral("Zoom Meeting"));
        QVERIFY(m_call);
        m_other = display->openWindow(QStringLiteral("Notes"));
        QVERIFY(m_other);
        display->activate(m_call);
        QTRY_COMPARE(activeWindow(), m_call);
        // Two workspaces to switch between, asked for again until the window manager (perhaps
        // still starting on a busy machine) has them.
        const auto twoWorkspaces = [] {
            run(QStringLiteral("wmctrl"), {QStringLiteral("-n"), QStringLiteral("2")});
            return run(QStringLiteral("wmctrl"), {QStringLiteral("-d")}).count(u'\n') == 1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(twoWorkspaces(), 60000);
    }

    void cleanup()
    {
        // A test that failed half-way leaves no full-screen call behind.
        if (display)
            display->setFullScreen(m_call, false);
    }

    void staysAboveTheCallAndLeavesItTheKeyboard()
    {
        auto store = defaults(QStringLiteral("top.json"));
        MeetingOverlayController overlay(nullptr, nullptr, nullptr, store.get());
        overlay.show(OverlaySource::detected(call()));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QVERIFY(toolbar);
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        QVERIFY(QTest::qWaitForWindowExposed(overlay.contentWindow()));
        const quint32 pill = quint32(toolbar->winId());
        const quint32 panel = quint32(overlay.contentWindow()->winId());
        QTRY_VERIFY(shown(toolbar));
        QCOMPARE(activeWindow(), m_call);
        // On every workspace, wherever the call is.
        QTRY_COMPARE(PlatformX11::workspaceOf(pill), std::optional<quint32>(0xFFFFFFFF));
        QTRY_COMPARE(PlatformX11::workspaceOf(panel), std::optional<quint32>(0xFFFFFFFF));

        // The call raised and focused again: the overlay stays above it.
        raiseTheCall();
        QTRY_VERIFY(shown(toolbar) && shown(overlay.contentWindow()));

        // A click on a tab chip works and leaves the keyboard with the call.
        QQuickItem *chip = find(toolbar->contentItem(), QStringLiteral("summaryTab"));
        QVERIFY(chip);
        clickAt(chip->mapToGlobal(QPointF(chip->width() / 2, chip->height() / 2)).toPoint());
        QTRY_COMPARE(overlay.state()->tab(), MeetingOverlayState::Tab::LiveNotes);
        QTest::qWait(300);
        QCOMPARE(activeWindow(), m_call);
        overlay.hide();
    }

    // A call in full screen with the keyboard (the window manager stacks it over every other
    // window): the pill and the panel show over it on every workspace, are clicked and dragged
    // without taking its keyboard, and go over a window another program puts on them.
    void showsOverAFullScreenCall()
    {
        auto store = defaults(QStringLiteral("full.json"));
        fullScreenCall(m_call, true);
        MeetingOverlayController overlay(nullptr, nullptr, nullptr, store.get());
        overlay.show(OverlaySource::detected(call()));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QQuickWindow *panel = overlay.contentWindow();
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QTRY_VERIFY(shown(toolbar));
        QTRY_VERIFY(shown(panel));
        QCOMPARE(activeWindow(), m_call);

        // The call raised and focused again.
        raiseTheCall();
        QTRY_VERIFY(shown(toolbar) && shown(panel));

        // A click on a chip and a drag by the background leave the call its keyboard.
        QQuickItem *chip = find(toolbar->contentItem(), QStringLiteral("summaryTab"));
        QVERIFY(chip);
        clickAt(centreOf(chip));
        QTRY_COMPARE(overlay.state()->tab(), MeetingOverlayState::Tab::LiveNotes);
        const QPoint before = toolbar->position();
        const QPoint grip = before + QPoint(4, toolbar->height() / 2);
        pointAt(grip);
        run(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 4; ++step)
            pointAt(grip + QPoint(-15 * step, 10 * step));
        run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        QTRY_COMPARE(toolbar->position(), before + QPoint(-60, 40));
        QTRY_VERIFY(shown(toolbar));
        QTRY_VERIFY(shown(panel));
        QTest::qWait(300);
        QCOMPARE(activeWindow(), m_call);

        // On another workspace, without the call.
        run(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QStringLiteral("1")});
        QTRY_VERIFY(run(QStringLiteral("wmctrl"), {QStringLiteral("-d")})
                        .section(u'\n', 1, 1)
                        .contains(QStringLiteral(" * ")));
        QTRY_VERIFY(shown(toolbar));
        QTRY_VERIFY(shown(panel));
        run(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QStringLiteral("0")});
        display->activate(m_call);
        QTRY_COMPARE(activeWindow(), m_call);

        // A window of another program put over the pill goes under it again.
        QVERIFY(display->openUnmanagedWindow(toolbar->geometry().adjusted(-10, -10, 10, 10)));
        QTRY_VERIFY(shown(toolbar));
        overlay.hide();
    }

    // Every part of the pill that is not a button drags it: its left end, the gaps, the clock and
    // the brand mark (which still opens the program when clicked without moving).
    void thePillDragsFromAnyPartThatIsNotAButton_data()
    {
        QTest::addColumn<QString>("grip");
        QTest::newRow("left end") << u"left end"_s;
        QTest::newRow("brand mark") << u"brand mark"_s;
        QTest::newRow("gap after the brand mark") << u"gap"_s;
        QTest::newRow("clock") << u"clock"_s;
    }

    void thePillDragsFromAnyPartThatIsNotAButton()
    {
        QFETCH(QString, grip);
        auto store = defaults(u"drag-"_s + grip + u".json"_s);
        MeetingOverlayController overlay(nullptr, nullptr, nullptr, store.get());
        QSignalSpy opened(&overlay, &MeetingOverlayController::openAppRequested);
        TestRecorder recorder;
        recorder.setPhase(Recorder::Phase::Recording);
        recorder.setElapsedSeconds(75);
        overlay.show(OverlaySource::local(&recorder));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        QTRY_VERIFY(pillSettled(toolbar));
        QQuickItem *pill = find(toolbar->contentItem(), u"overlayPill"_s);
        QQuickItem *brand = find(toolbar->contentItem(), u"overlayBrandMark"_s);
        QQuickItem *clock = find(toolbar->contentItem(), u"overlayClock"_s);
        QVERIFY(pill && brand && clock);
        QPoint at;
        if (grip == u"left end"_s)
            at = pill->mapToGlobal(QPointF(3, pill->height() / 2)).toPoint();
        else if (grip == u"brand mark"_s)
            at = centreOf(brand);
        else if (grip == u"gap"_s)
            at = brand->mapToGlobal(QPointF(brand->width() + 4, brand->height() / 2)).toPoint();
        else
            at = centreOf(clock);

        const QPoint before = toolbar->position();
        pointAt(at);
        // The mark still names itself while the pointer rests on it.
        if (grip == u"brand mark"_s)
            QTRY_VERIFY(toolTipShown());
        run(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 4; ++step)
            pointAt(at + QPoint(-15 * step, 10 * step));
        run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        QTRY_COMPARE(toolbar->position(), before + QPoint(-60, 40));
        QCOMPARE(opened.size(), 0);
        if (grip == u"brand mark"_s) {
            // Clicked once the pill and the panel under it are where they were moved.
            QTRY_VERIFY(pillSettled(toolbar) && panelSettled(overlay.contentWindow(), toolbar));
            clickAt(centreOf(brand));
            QTRY_COMPARE(opened.size(), 1);
            QCOMPARE(toolbar->position(), before + QPoint(-60, 40));
        }
        overlay.hide();
    }

    // Typing a note takes the keyboard for the popup only; then the overlay never takes it again.
    // Over a full-screen call, the popup shows while the user types.
    void takesTheKeyboardOnlyWhileTheUserTypes_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("window") << false;
        QTest::newRow("full screen") << true;
    }

    void takesTheKeyboardOnlyWhileTheUserTypes()
    {
        QFETCH(bool, fullScreen);
        fullScreenCall(m_call, fullScreen);
        auto store = defaults(QStringLiteral("typing.json"));
        MeetingOverlayController overlay(nullptr, nullptr, nullptr, store.get());
        TestRecorder recorder;
        recorder.setPhase(Recorder::Phase::Recording);
        recorder.setElapsedSeconds(247);
        overlay.show(OverlaySource::local(&recorder));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        display->activate(m_call);
        QTRY_COMPARE(activeWindow(), m_call);

        // The mark button (no assistant here) opens the note popup, which holds the keyboard.
        QQuickItem *mark = find(toolbar->contentItem(), QStringLiteral("markButton"));
        QVERIFY(mark);
        clickAt(mark->mapToGlobal(QPointF(mark->width() / 2, mark->height() / 2)).toPoint());
        QTRY_VERIFY(overlay.toolbar()->markPopupOpen());
        QTRY_VERIFY2_WITH_TIMEOUT(holdsInput(QStringLiteral("Mark moment")),
                                  qPrintable(keyboardReport()), 20000);
        QTRY_VERIFY(shown(windowTitled(QStringLiteral("Mark moment"))));
        QVERIFY(shown(toolbar));
        run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("pricing")});
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        QTRY_COMPARE(recorder.pendingNotes.size(), 1);
        QCOMPARE(recorder.pendingNotes.first().second, QStringLiteral("4:07 — pricing"));
        QVERIFY(!overlay.toolbar()->markPopupOpen());
        // Opened again it is empty; Escape closes it without a note.
        QTRY_COMPARE(overlay.toolbar()->markState(), OverlayToolbarModel::MarkState::Ready);
        clickAt(mark->mapToGlobal(QPointF(mark->width() / 2, mark->height() / 2)).toPoint());
        QTRY_VERIFY(overlay.toolbar()->markPopupOpen());
        QTRY_VERIFY2_WITH_TIMEOUT(holdsInput(QStringLiteral("Mark moment")),
                                  qPrintable(keyboardReport()), 20000);
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY(!overlay.toolbar()->markPopupOpen());
        QCOMPARE(recorder.pendingNotes.size(), 1);
        QTRY_VERIFY(!display->inputGrabbed());

        // Back in the call, a click on the pill leaves the keyboard there.
        display->activate(m_call);
        QTRY_COMPARE(activeWindow(), m_call);
        QVERIFY(toolbar->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QQuickItem *chip = find(toolbar->contentItem(), QStringLiteral("notesTab"));
        clickAt(chip->mapToGlobal(QPointF(chip->width() / 2, chip->height() / 2)).toPoint());
        QTRY_COMPARE(overlay.state()->tab(), MeetingOverlayState::Tab::MeetingNotes);
        QTest::qWait(300);
        QCOMPARE(activeWindow(), m_call);
        QVERIFY(shown(toolbar));
        overlay.hide();
    }

    // The mark button's context menu: its one entry opens the note popup at the time then.
    void theMarkButtonsMenuOpensTheNote()
    {
        auto store = defaults(QStringLiteral("menu.json"));
        MeetingOverlayController overlay(nullptr, nullptr, nullptr, store.get());
        TestRecorder recorder;
        recorder.setPhase(Recorder::Phase::Recording);
        recorder.setElapsedSeconds(65);
        overlay.show(OverlaySource::local(&recorder));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        QQuickItem *mark = find(toolbar->contentItem(), QStringLiteral("markButton"));
        QVERIFY(mark);
        const QPoint centre =
            mark->mapToGlobal(QPointF(mark->width() / 2, mark->height() / 2)).toPoint();
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
             QStringLiteral("click"), QStringLiteral("3")});
        QTRY_VERIFY(overlay.toolbar()->markMenuOpen());
        QVERIFY(!overlay.toolbar()->markPopupOpen());
        QQuickWindow *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow())));
        QQuickItem *entry = find(menu->contentItem(), QStringLiteral("addNoteEntry"));
        QVERIFY(entry);
        QCOMPARE(entry->property("contentItem").value<QQuickItem *>()->property("text"),
                 QVariant(QStringLiteral("Add note…")));
        recorder.setElapsedSeconds(70);
        clickAt(entry->mapToGlobal(QPointF(entry->width() / 2, entry->height() / 2)).toPoint());
        QTRY_VERIFY(overlay.toolbar()->markPopupOpen());
        QVERIFY(!overlay.toolbar()->markMenuOpen());
        QCOMPARE(overlay.toolbar()->markHeading(), QStringLiteral("Mark moment · 1:10"));
        // The popup holds the keyboard after the menu; Escape closes it without a note.
        QTRY_VERIFY2_WITH_TIMEOUT(holdsInput(QStringLiteral("Mark moment")),
                                  qPrintable(keyboardReport()), 20000);
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY(!overlay.toolbar()->markPopupOpen());
        QCOMPARE(recorder.pendingNotes.size(), 0);

        // Opened again, a press elsewhere closes it without a note, and what it held goes.
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
             QStringLiteral("click"), QStringLiteral("3")});
        QTRY_VERIFY(overlay.toolbar()->markMenuOpen());
        QTRY_VERIFY2_WITH_TIMEOUT(holdsInput(QStringLiteral("Mark moment menu")),
                                  qPrintable(keyboardReport()), 20000);
        clickAt(QPoint(40, kScreen.height() - 40));
        QTRY_VERIFY(!overlay.toolbar()->markMenuOpen());
        QVERIFY(!overlay.toolbar()->markPopupOpen());
        QTRY_VERIFY(!display->inputGrabbed());

        // From the keyboard: Return takes the menu's entry.
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
             QStringLiteral("click"), QStringLiteral("3")});
        QTRY_VERIFY(overlay.toolbar()->markMenuOpen());
        QTRY_VERIFY2_WITH_TIMEOUT(holdsInput(QStringLiteral("Mark moment menu")),
                                  qPrintable(keyboardReport()), 20000);
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        QTRY_VERIFY(overlay.toolbar()->markPopupOpen());
        QVERIFY(!overlay.toolbar()->markMenuOpen());
        QTRY_VERIFY2_WITH_TIMEOUT(holdsInput(QStringLiteral("Mark moment")),
                                  qPrintable(keyboardReport()), 20000);
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY(!overlay.toolbar()->markPopupOpen());
        overlay.hide();
    }

    // The note popup holds the keyboard and the pointer while open, as pop-ups do: the window
    // manager giving the keyboard back to the call changes nothing (the user types on), a press
    // outside closes it without a note (keeping what was typed), and what it held goes with it,
    // also when it is destroyed open.
    void theNotePopupHoldsTheKeyboardWhileOpen()
    {
        auto store = defaults(QStringLiteral("hold.json"));
        auto overlay =
            std::make_unique<MeetingOverlayController>(nullptr, nullptr, nullptr, store.get());
        TestRecorder recorder;
        recorder.setPhase(Recorder::Phase::Recording);
        recorder.setElapsedSeconds(125);
        overlay->show(OverlaySource::local(&recorder));
        QQuickWindow *toolbar = overlay->toolbarWindow();
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        display->activate(m_call);
        QTRY_COMPARE(activeWindow(), m_call);
        QQuickItem *mark = find(toolbar->contentItem(), QStringLiteral("markButton"));
        QVERIFY(mark);
        clickAt(centreOf(mark));
        QTRY_VERIFY2_WITH_TIMEOUT(holdsInput(QStringLiteral("Mark moment")),
                                  qPrintable(keyboardReport()), 20000);

        // The input focus goes to the call (as the window manager's focus fallback does): the
        // popup stays, and what the user types goes on into it.
        run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QString::number(m_call)});
        QTRY_COMPARE(run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).toUInt(),
                     m_call);
        run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("budget")});
        QTRY_COMPARE(overlay->toolbar()->markDraft(), QStringLiteral("budget"));
        QVERIFY(overlay->toolbar()->markPopupOpen());
        QVERIFY(holdsInput(QStringLiteral("Mark moment")));

        // A press outside closes it, writes nothing and keeps the typing for the next opening.
        clickAt(QPoint(40, kScreen.height() - 40));
        QTRY_VERIFY(!overlay->toolbar()->markPopupOpen());
        QVERIFY(recorder.pendingNotes.isEmpty());
        QCOMPARE(overlay->toolbar()->markDraft(), QStringLiteral("budget"));
        QTRY_VERIFY(!display->inputGrabbed());

        // Destroyed while open (the program ends): nothing stays held.
        clickAt(centreOf(mark));
        QTRY_VERIFY2_WITH_TIMEOUT(holdsInput(QStringLiteral("Mark moment")),
                                  qPrintable(keyboardReport()), 20000);
        overlay.reset();
        QTRY_VERIFY(!display->inputGrabbed());
    }

    // A window another program maps or raises over an open pop-up of the pill goes under it
    // again, as under the pill: the note the user types into stays in sight.
    void thePillsPopupsStayOverOtherWindows_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("note") << QStringLiteral("Mark moment");
        QTest::newRow("menu") << QStringLiteral("Mark moment menu");
    }

    void thePillsPopupsStayOverOtherWindows()
    {
        QFETCH(QString, title);
        auto store = defaults(QStringLiteral("popups.json"));
        MeetingOverlayController overlay(nullptr, nullptr, nullptr, store.get());
        TestRecorder recorder;
        recorder.setPhase(Recorder::Phase::Recording);
        recorder.setElapsedSeconds(40);
        overlay.show(OverlaySource::local(&recorder));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        display->activate(m_call);
        QTRY_COMPARE(activeWindow(), m_call);
        QQuickItem *mark = find(toolbar->contentItem(), QStringLiteral("markButton"));
        QVERIFY(mark);
        const QPoint centre = centreOf(mark);
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
             QStringLiteral("click"), title == u"Mark moment" ? u"1"_s : u"3"_s});
        QTRY_VERIFY2_WITH_TIMEOUT(holdsInput(title), qPrintable(keyboardReport()), 20000);
        QWindow *popup = windowTitled(title);
        QVERIFY(popup);
        QTRY_VERIFY(shown(popup));

        const quint32 other =
            display->openUnmanagedWindow(popup->geometry().adjusted(-10, -10, 10, 10));
        QVERIFY(other);
        QTRY_VERIFY(shown(popup));
        display->raiseWindow(other);
        QTRY_VERIFY(shown(popup));
        QVERIFY(holdsInput(title));

        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY(!popup->isVisible());
        QTRY_VERIFY(!display->inputGrabbed());
        display->destroyWindow(other);
        overlay.hide();
    }

    // Another program holds the keyboard when a pop-up of the pill opens, so its grab is refused
    // and asked again for a moment. That program letting go while the user stays with the overlay
    // gives the pop-up its grab; when the user went elsewhere first (another program's window took
    // the keyboard, or the pointer went over one), the pop-up closes quietly instead, holding
    // nothing and writing nothing.
    void aRefusedGrabIsAskedAgainWhileTheUserStays_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("stays");
        QTest::newRow("note: the other grab ends")
            << u"Mark moment"_s << u"other grab ends"_s << true;
        QTest::newRow("menu: the other grab ends")
            << u"Mark moment menu"_s << u"other grab ends"_s << true;
        QTest::newRow("note: another program's window takes the keyboard")
            << u"Mark moment"_s << u"focus elsewhere"_s << false;
        QTest::newRow("note: the pointer goes over another program's window")
            << u"Mark moment"_s << u"pointer elsewhere"_s << false;
    }

    void aRefusedGrabIsAskedAgainWhileTheUserStays()
    {
        QFETCH(QString, title);
        QFETCH(QString, meanwhile);
        QFETCH(bool, stays);
        auto store = defaults(QStringLiteral("refused.json"));
        MeetingOverlayController overlay(nullptr, nullptr, nullptr, store.get());
        TestRecorder recorder;
        recorder.setPhase(Recorder::Phase::Recording);
        recorder.setElapsedSeconds(50);
        overlay.show(OverlaySource::local(&recorder));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        QTRY_VERIFY(pillSettled(toolbar));
        display->activate(m_call);
        QTRY_COMPARE(activeWindow(), m_call);

        // The other program: a window of its own away from the overlay, holding the keyboard
        // until it lets go (the pointer stays free, so the user's click reaches the pill).
        const QRect away(20, kScreen.height() - 140, 160, 100);
        const quint32 other = display->openUnmanagedWindow(away);
        QVERIFY(other);
        const auto cleanUp = qScopeGuard([&] {
            display->releaseInput();
            display->destroyWindow(other);
            display->activate(m_call);
        });
        QVERIFY(display->grabInput(other));

        // What the user does meanwhile happens as the pop-up's grab is first refused once it is
        // on screen, so the next try meets it, however slow the machine.
        static std::function<void(const QString &)> onLog;
        static QtMessageHandler previous = nullptr;
        bool acted = false;
        onLog = [&](const QString &line) {
            QWindow *popup = windowTitled(title);
            if (acted || !popup || !popup->isExposed() ||
                !line.startsWith(u"grab for \"%1\""_s.arg(title)) ||
                !line.contains(u"-> %1 try"_s.arg(int(PlatformX11::GrabRequest::Busy))))
                return;
            acted = true;
            if (meanwhile == u"focus elsewhere")
                display->focusWindow(other);
            else if (meanwhile == u"pointer elsewhere")
                display->movePointer(away.center());
            // The other program lets go in every case: the next try would get the grab.
            display->releaseInput();
        };
        QLoggingCategory::setFilterRules(u"mivra.overlay.keyboard.debug=true"_s);
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &line) {
                if (onLog && qstrcmp(context.category, "mivra.overlay.keyboard") == 0)
                    onLog(line);
                if (previous)
                    previous(type, context, line);
            });
        const auto unhook = qScopeGuard([] {
            qInstallMessageHandler(previous);
            onLog = nullptr;
            QLoggingCategory::setFilterRules(QString());
        });

        QQuickItem *mark = find(toolbar->contentItem(), QStringLiteral("markButton"));
        QVERIFY(mark);
        const QPoint centre = centreOf(mark);
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
             QStringLiteral("click"), title == u"Mark moment" ? u"1"_s : u"3"_s});
        const auto open = [&] {
            return title == u"Mark moment" ? overlay.toolbar()->markPopupOpen()
                                           : overlay.toolbar()->markMenuOpen();
        };
        QTRY_VERIFY(open());
        QTRY_VERIFY(acted);
        if (stays) {
            QTRY_VERIFY2_WITH_TIMEOUT(holdsInput(title), qPrintable(keyboardReport()), 20000);
            QVERIFY(open());
            run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
            QTRY_VERIFY(!open());
        } else {
            QTRY_VERIFY(!open());
            QVERIFY(!windowTitled(title) || !windowTitled(title)->isVisible());
        }
        // Nothing of ours is held, and no note was written.
        QTRY_VERIFY(!display->inputGrabbed());
        QVERIFY(recorder.pendingNotes.isEmpty());
        overlay.hide();
    }

    // "Stop" from the pill: its tip goes with the recording and does not come back while the
    // pill is laid out again and then taken down.
    void theStopTipGoesWithTheRecording()
    {
        auto store = defaults(QStringLiteral("stop.json"));
        MeetingOverlayController overlay(nullptr, nullptr, nullptr, store.get());
        TestRecorder recorder;
        recorder.setPhase(Recorder::Phase::Recording);
        recorder.setElapsedSeconds(3599);
        overlay.show(OverlaySource::local(&recorder));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        QQuickItem *stop = find(toolbar->contentItem(), QStringLiteral("stopButton"));
        QVERIFY(stop);
        // The pill's icon buttons are named by their tips.
        const QStringList unnamed = TestSupport::unnamedButtons(toolbar->contentItem());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
        const auto tipShown = [] {
            for (QWindow *window : QGuiApplication::topLevelWindows())
                if (window->flags().testFlag(Qt::ToolTip) && window->isVisible())
                    return true;
            return false;
        };
        const QPoint centre =
            stop->mapToGlobal(QPointF(stop->width() / 2, stop->height() / 2)).toPoint();
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(centre.x()),
                                        QString::number(centre.y())});
        QTRY_VERIFY(tipShown());
        clickAt(centre);
        QTRY_COMPARE(recorder.phase(), Recorder::Phase::Stopping);
        // The pill is laid out again while the recording is saved (its clock grows, as after an
        // hour), then the automation takes it down.
        recorder.setElapsedSeconds(3600);
        QTest::qWait(900);
        QVERIFY(!tipShown());
        overlay.hide();
        QTest::qWait(700);
        QVERIFY(!tipShown());
    }

    // The pill's tip goes with the control it points at, however that goes: the pill taken down
    // (the tip's window stands by the pill's), the control hidden or destroyed, and the whole
    // walk of "Stop": pressed, the recording saved while the pill is laid out again (a hover
    // that ends and starts again asks for the tip again), the pill taken down.
    void aTipGoesWithItsControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("how");
        QTest::newRow("pill taken down") << u"stopButton"_s << u"hide"_s;
        QTest::newRow("control hidden") << u"muteButton"_s << u"mic off"_s;
        QTest::newRow("control destroyed") << u"hideButton"_s << u"recording starts"_s;
        QTest::newRow("stopped, laid out again, taken down") << u"stopButton"_s << u"stop"_s;
    }

    void aTipGoesWithItsControl()
    {
        QFETCH(QString, control);
        QFETCH(QString, how);
        auto store = defaults(QStringLiteral("tip.json"));
        MeetingOverlayController overlay(nullptr, nullptr, nullptr, store.get());
        TestRecorder recorder;
        recorder.setPhase(Recorder::Phase::Recording);
        recorder.setElapsedSeconds(125);
        recorder.setCaptureMic(true);
        // The pointer rests away from where the pill opens.
        pointAt(QPoint(40, kScreen.height() - 40));
        overlay.show(how == u"recording starts"_s ? OverlaySource::detected(call())
                                                  : OverlaySource::local(&recorder));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        QVERIFY(!toolTipShown());
        QQuickItem *item = find(toolbar->contentItem(), control);
        QVERIFY(item);
        pointAt(centreOf(item));
        QTRY_VERIFY(toolTipShown());

        if (how == u"hide"_s) {
            overlay.hide();
        } else if (how == u"mic off"_s) {
            recorder.setCaptureMic(false);
        } else if (how == u"recording starts"_s) {
            overlay.toolbar()->setSource(OverlaySource::local(&recorder));
        } else {
            const int width = toolbar->width();
            clickAt(centreOf(item));
            QTRY_COMPARE(recorder.phase(), Recorder::Phase::Stopping);
            recorder.setCaptureMic(false);
            QTRY_VERIFY(toolbar->width() < width);
            // Stop rests while the recording is stopped: its tip is gone before the pill goes,
            // though the pill's right end (the button) is back under the pointer.
            QVERIFY(!item->isEnabled());
            QTRY_VERIFY(!toolTipShown());
            overlay.hide();
        }
        QTRY_VERIFY(!toolTipShown());
        overlay.hide();
    }

    // A press on a text field of the panel (the transcript's search) gives the panel the keyboard
    // for the typing, over a full-screen call too; back in the call, the call has it again and
    // a click on the panel that is not on a field leaves it there.
    void aPressOnAPanelFieldTakesTheKeyboard_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("window") << false;
        QTest::newRow("full screen") << true;
    }

    void aPressOnAPanelFieldTakesTheKeyboard()
    {
        QFETCH(bool, fullScreen);
        WindowFixture fx;
        auto store = defaults(QStringLiteral("field.json"));
        MeetingOverlayController overlay(fx.app->api(), fx.auth(), nullptr, store.get());
        RemoteLiveSession session(Review::fromJson(QJsonObject{{"id", "rv_12"},
                                                               {"uriId", "design-crit-0310"},
                                                               {"title", "Design crit"},
                                                               {"status", "in_call"}}));
        overlay.state()->setTab(MeetingOverlayState::Tab::Transcript);
        overlay.show(OverlaySource::remote(&session));
        QQuickWindow *panel = overlay.contentWindow();
        QVERIFY(QTest::qWaitForWindowExposed(overlay.toolbarWindow()));
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        fullScreenCall(m_call, fullScreen);
        QTRY_VERIFY(pillSettled(overlay.toolbarWindow()) &&
                    panelSettled(panel, overlay.toolbarWindow()));
        QTRY_VERIFY(shown(panel));

        QQuickItem *search = find(panel->contentItem(), u"transcriptSearch"_s);
        QVERIFY(search);
        clickAt(search->mapToGlobal(QPointF(20, search->height() / 2)).toPoint());
        QTRY_VERIFY2_WITH_TIMEOUT(holdsKeyboard(QStringLiteral("mivra overlay panel")),
                                  qPrintable(keyboardReport()), 20000);
        run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("pricing")});
        QTRY_COMPARE(overlay.content()->transcript()->query(), u"pricing"_s);
        QVERIFY(shown(panel));

        // Back in the call: a press on the panel's background leaves it the keyboard.
        display->activate(m_call);
        QTRY_COMPARE(activeWindow(), m_call);
        QTRY_VERIFY(panel->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        clickAt(panel->geometry().topLeft() + QPoint(panel->width() / 4, panel->height() / 2));
        QTest::qWait(300);
        QVERIFY2(activeWindow() == m_call, qPrintable(keyboardReport()));
        QCOMPARE(overlay.content()->transcript()->query(), u"pricing"_s);
        overlay.hide();
    }

    // The Ask opened from the pill gives its panel the keyboard, so the question can be typed at
    // once, over a full-screen call too; also when the chip opens the panel (it takes the
    // keyboard as soon as it is on screen).
    void anAskWaitingForItsQuestionTakesTheKeyboard_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("expanded");
        QTest::newRow("window") << false << true;
        QTest::newRow("full screen") << true << true;
        QTest::newRow("panel closed") << false << false;
    }

    void anAskWaitingForItsQuestionTakesTheKeyboard()
    {
        QFETCH(bool, fullScreen);
        QFETCH(bool, expanded);
        WindowFixture fx;
        auto store = defaults(QStringLiteral("ask.json"));
        // Spoken questions come from the live transcript here (no microphone is opened).
        DesktopPrefs::shared().setVoiceWakeOnDevice(false);
        CallAssistantHost host(fx.app->api(), fx.auth(), store.get());
        MeetingOverlayController overlay(fx.app->api(), fx.auth(), nullptr, store.get());
        overlay.setCallAssistant(&host);
        RemoteLiveSession session(Review::fromJson(QJsonObject{{"id", "rv_12"},
                                                               {"uriId", "design-crit-0310"},
                                                               {"title", "Design crit"},
                                                               {"status", "in_call"}}));
        host.setRemoteSession(&session);
        overlay.state()->setExpanded(expanded);
        overlay.show(OverlaySource::remote(&session));
        QVERIFY(QTest::qWaitForWindowExposed(overlay.toolbarWindow()));
        if (expanded)
            QVERIFY(QTest::qWaitForWindowExposed(overlay.contentWindow()));
        else
            QVERIFY(!overlay.contentWindow()->isVisible());
        fullScreenCall(m_call, fullScreen);
        QVERIFY(overlay.assistant());

        QQuickItem *askChip = find(overlay.toolbarWindow()->contentItem(), u"askButton"_s);
        QVERIFY(askChip);
        QTRY_VERIFY(pillSettled(overlay.toolbarWindow()));
        clickAt(centreOf(askChip));
        QTRY_COMPARE(overlay.assistant()->ask()->phase(), AssistantAskModel::Phase::Idle);
        QTRY_VERIFY2_WITH_TIMEOUT(holdsKeyboard(QStringLiteral("mivra overlay panel")),
                                  qPrintable(keyboardReport()), 20000);
        QVERIFY(shown(overlay.contentWindow()));
        run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("who")});
        QQuickItem *draft =
            find(overlay.contentWindow()->contentItem(), QStringLiteral("askDraft"));
        QVERIFY(draft);
        QTRY_COMPARE(draft->property("text").toString(), QStringLiteral("who"));
        overlay.hide();
        host.setRemoteSession(nullptr);
        DesktopPrefs::shared().setVoiceWakeOnDevice(true);
    }

    // The user asks, goes to another program and types there while the answer comes: the answer
    // leaves the keyboard with that program, and nothing typed there reaches the Ask.
    void anAnswerLeavesTheKeyboardWhereTheUserWent()
    {
        WindowFixture fx;
        auto store = defaults(QStringLiteral("answer.json"));
        DesktopPrefs::shared().setVoiceWakeOnDevice(false);
        CallAssistantHost host(fx.app->api(), fx.auth(), store.get());
        MeetingOverlayController overlay(fx.app->api(), fx.auth(), nullptr, store.get());
        overlay.setCallAssistant(&host);
        RemoteLiveSession session(Review::fromJson(QJsonObject{{"id", "rv_12"},
                                                               {"uriId", "design-crit-0310"},
                                                               {"title", "Design crit"},
                                                               {"status", "in_call"}}));
        host.setRemoteSession(&session);
        // The service keeps its answers until the test lets them go, and counts the questions.
        const QString askRoute = u"/team/:teamId/assistant/ask"_s;
        QList<LocalService::Reply> held;
        fx.service->override("POST", askRoute,
                             [&held](const LocalService::Request &, LocalService::Reply &reply) {
                                 held.append(reply);
                             });
        overlay.show(OverlaySource::remote(&session));
        QVERIFY(QTest::qWaitForWindowExposed(overlay.toolbarWindow()));
        QVERIFY(overlay.assistant());
        display->activate(m_call);
        QTRY_COMPARE(activeWindow(), m_call);

        // The question, typed into the panel that the Ask chip opened.
        QQuickItem *askChip = find(overlay.toolbarWindow()->contentItem(), u"askButton"_s);
        QVERIFY(askChip);
        QTRY_VERIFY(pillSettled(overlay.toolbarWindow()));
        clickAt(centreOf(askChip));
        QTRY_VERIFY2_WITH_TIMEOUT(holdsKeyboard(QStringLiteral("mivra overlay panel")),
                                  qPrintable(keyboardReport()), 20000);
        run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("who owns it")});
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        QTRY_COMPARE(held.size(), 1);

        // The user goes to a terminal, and the answer comes while they type there.
        const quint32 terminal = display->openWindow(QStringLiteral("Terminal"));
        QVERIFY(terminal);
        display->activate(terminal);
        const auto serverFocus = [] {
            return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).toUInt();
        };
        QTRY_COMPARE(serverFocus(), terminal);
        // The program, too, knows the keyboard went (the user has been typing there a while).
        QTRY_VERIFY(!QGuiApplication::focusWindow());
        held.takeFirst().envelope(QJsonObject{{"answer", "Priya owns the budget."}});
        QTRY_COMPARE(overlay.assistant()->ask()->phase(), AssistantAskModel::Phase::Idle);
        run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("make all")});
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        QTest::qWait(500);
        QVERIFY2(serverFocus() == terminal, qPrintable(keyboardReport()));
        QVERIFY(held.isEmpty());
        QQuickItem *draft =
            find(overlay.contentWindow()->contentItem(), QStringLiteral("askDraft"));
        QVERIFY(draft);
        QCOMPARE(draft->property("text").toString(), QString());

        fx.service->dropOverride("POST", askRoute);
        display->closeWindow(terminal);
        display->activate(m_call);
        QTRY_COMPARE(activeWindow(), m_call);
        overlay.hide();
        host.setRemoteSession(nullptr);
        DesktopPrefs::shared().setVoiceWakeOnDevice(true);
    }

    // The user asks, then types into another field of the same panel (the transcript's search,
    // the meeting's notes) while the answer comes: the caret stays in that field, and the rest
    // of what they type, Return included, goes there too; no second question is sent.
    void anAnswerLeavesTheCaretInTheFieldTheUserTypesIn_data()
    {
        QTest::addColumn<MeetingOverlayState::Tab>("tab");
        QTest::addColumn<QString>("field");
        QTest::newRow("transcript search")
            << MeetingOverlayState::Tab::Transcript << u"transcriptSearch"_s;
        QTest::newRow("meeting notes") << MeetingOverlayState::Tab::MeetingNotes << u"prepEditor"_s;
    }

    void anAnswerLeavesTheCaretInTheFieldTheUserTypesIn()
    {
        QFETCH(MeetingOverlayState::Tab, tab);
        QFETCH(QString, field);
        WindowFixture fx;
        auto store = defaults(u"caret-"_s + field + u".json"_s);
        DesktopPrefs::shared().setVoiceWakeOnDevice(false);
        CallAssistantHost host(fx.app->api(), fx.auth(), store.get());
        MeetingOverlayController overlay(fx.app->api(), fx.auth(), nullptr, store.get());
        overlay.setCallAssistant(&host);
        RemoteLiveSession session(Review::fromJson(QJsonObject{{"id", "rv_12"},
                                                               {"uriId", "design-crit-0310"},
                                                               {"title", "Design crit"},
                                                               {"status", "in_call"}}));
        host.setRemoteSession(&session);
        const QString askRoute = u"/team/:teamId/assistant/ask"_s;
        QList<LocalService::Reply> held;
        fx.service->override("POST", askRoute,
                             [&held](const LocalService::Request &, LocalService::Reply &reply) {
                                 held.append(reply);
                             });
        overlay.state()->setTab(tab);
        overlay.show(OverlaySource::remote(&session));
        QVERIFY(QTest::qWaitForWindowExposed(overlay.toolbarWindow()));
        QVERIFY(overlay.assistant());
        display->activate(m_call);
        QTRY_COMPARE(activeWindow(), m_call);

        QQuickItem *askChip = find(overlay.toolbarWindow()->contentItem(), u"askButton"_s);
        QVERIFY(askChip);
        QTRY_VERIFY(pillSettled(overlay.toolbarWindow()));
        clickAt(centreOf(askChip));
        QTRY_VERIFY2_WITH_TIMEOUT(holdsKeyboard(QStringLiteral("mivra overlay panel")),
                                  qPrintable(keyboardReport()), 20000);
        QQuickWindow *panel = overlay.contentWindow();
        QQuickItem *draft = find(panel->contentItem(), u"askDraft"_s);
        QVERIFY(draft);
        QTRY_VERIFY(draft->hasActiveFocus());
        run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("who owns it")});
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        QTRY_COMPARE(held.size(), 1);

        // Into the other field, typed while the answer is on its way.
        QQuickItem *other = nullptr;
        QTRY_VERIFY((other = find(panel->contentItem(), field)) && other->isVisible() &&
                    other->isEnabled() && other->property("editable") != QVariant(false));
        const auto typed = [&] {
            return field == u"transcriptSearch"_s ? overlay.content()->transcript()->query()
                                                  : overlay.content()->prep()->editorText();
        };
        clickAt(other->mapToGlobal(QPointF(20, 8)).toPoint());
        QTRY_VERIFY(panel->activeFocusItem() && panel->activeFocusItem() != draft);
        run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("budget")});
        QTRY_VERIFY2(typed().contains(u"budget"_s), qPrintable(typed()));

        held.takeFirst().envelope(QJsonObject{{"answer", "Priya owns the budget."}});
        QTRY_COMPARE(overlay.assistant()->ask()->phase(), AssistantAskModel::Phase::Idle);
        // Past the moment the sidebar used to move the caret a second time.
        QTest::qWait(300);
        run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral(" review")});
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        QTRY_VERIFY2(typed().contains(u"budget review"_s), qPrintable(typed()));
        QCOMPARE(draft->property("text").toString(), QString());
        QVERIFY(held.isEmpty());
        QCOMPARE(overlay.assistant()->ask()->phase(), AssistantAskModel::Phase::Idle);

        fx.service->dropOverride("POST", askRoute);
        display->activate(m_call);
        QTRY_COMPARE(activeWindow(), m_call);
        overlay.hide();
        host.setRemoteSession(nullptr);
        DesktopPrefs::shared().setVoiceWakeOnDevice(true);
    }

    // This display runs no compositor: the pill, the panel and the note popup are cut to what
    // they draw. Around the pill's round ends and the panel's and the popup's corners the window
    // under them shows (white, not black) and takes the presses. Once a compositor runs they
    // keep their whole picture, and presses still go through their see-through parts.
    void theWindowsAreCutToTheirShapes()
    {
        // Under the overlay, a white window that counts the presses it gets.
        QQuickWindow below;
        below.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                       Qt::WindowDoesNotAcceptFocus);
        below.setColor(Qt::white);
        below.setGeometry(QRect(QPoint(0, 0), kScreen));
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));
        PressCount presses;
        below.installEventFilter(&presses);

        auto store = defaults(QStringLiteral("shape.json"));
        MeetingOverlayController overlay(nullptr, nullptr, nullptr, store.get());
        TestRecorder recorder;
        recorder.setPhase(Recorder::Phase::Recording);
        recorder.setElapsedSeconds(247);
        overlay.state()->setExpanded(true);
        overlay.show(OverlaySource::local(&recorder));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QQuickWindow *panel = overlay.contentWindow();
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QTRY_VERIFY(pillSettled(toolbar) && panelSettled(panel, toolbar));
        QTRY_VERIFY(shown(toolbar) && shown(panel));
        QQuickItem *pill = find(toolbar->contentItem(), u"overlayPill"_s);
        QVERIFY(pill);
        // Just outside the pill's round left end, and the panel's top corners.
        const QList<QPoint> outside{pill->mapToGlobal(QPointF(2, 2)).toPoint(),
                                    panel->geometry().topLeft() + QPoint(2, 2),
                                    panel->geometry().topRight() + QPoint(-2, 2)};
        const QPoint inside = centreOf(pill) + QPoint(0, pill->height() / 2 - 3);
        const auto screenshot = [](const QString &name) {
            const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            shot.save(TestSupport::outputPath(name));
            return shot;
        };
        const auto white = [](const QImage &shot, QPoint at) {
            return (shot.pixel(at) & 0xFFFFFF) == 0xFFFFFF;
        };
        QImage shot;
        QTRY_VERIFY((shot = screenshot(u"overlay-cut.png"_s), !white(shot, inside)));
        for (const QPoint &at : outside)
            QVERIFY2(white(shot, at), qPrintable(QStringLiteral("%1,%2 is #%3")
                                                     .arg(at.x())
                                                     .arg(at.y())
                                                     .arg(shot.pixel(at) & 0xFFFFFF, 6, 16)));
        for (int i = 0; i < outside.size(); ++i) {
            clickAt(outside.at(i));
            QTRY_COMPARE(presses.count, i + 1);
        }

        // The note popup under the mark button: its box's corners show what was there before
        // (the pill, the panel), and its arrow points up at the button.
        const QImage before = shot;
        QQuickItem *mark = find(toolbar->contentItem(), u"markButton"_s);
        QVERIFY(mark);
        clickAt(centreOf(mark));
        QTRY_VERIFY2_WITH_TIMEOUT(holdsInput(u"Mark moment"_s), qPrintable(keyboardReport()),
                                  20000);
        QWindow *popup = windowTitled(u"Mark moment"_s);
        QVERIFY(popup);
        const QPoint tip(qRound(mark->mapToGlobal(QPointF(mark->width() / 2, 0)).x()),
                         popup->y() + 4);
        QTRY_VERIFY(
            (shot = screenshot(u"overlay-cut-note.png"_s), shot.pixel(tip) != before.pixel(tip)));
        const QRect box = popup->geometry().adjusted(0, 7, 0, 0);
        for (const QPoint &at : {box.topLeft() + QPoint(1, 1), box.bottomRight() - QPoint(1, 1),
                                 QPoint(box.left() + 1, popup->y() + 2)})
            QVERIFY2(shot.pixel(at) == before.pixel(at),
                     qPrintable(QStringLiteral("%1,%2 is #%3, was #%4")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(shot.pixel(at) & 0xFFFFFF, 6, 16)
                                    .arg(before.pixel(at) & 0xFFFFFF, 6, 16)));
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY(!overlay.toolbar()->markPopupOpen());
        QTRY_VERIFY(!display->inputGrabbed());

        // No room under the button (the pill at the screen's bottom): the popover stands over
        // it, its arrow at its bottom edge pointing down at the button.
        overlay.moveToolbar(QPointF(toolbar->x(), kScreen.height()));
        QTRY_VERIFY(pillSettled(toolbar));
        clickAt(centreOf(mark));
        QTRY_VERIFY2_WITH_TIMEOUT(holdsInput(u"Mark moment"_s), qPrintable(keyboardReport()),
                                  20000);
        const QPointF markTop = mark->mapToGlobal(QPointF(mark->width() / 2, 0));
        QTRY_COMPARE(popup->geometry().bottom() + 1, qRound(markTop.y()));
        const QPoint tipDown(qRound(markTop.x()) - popup->x(), popup->height() - 3);
        QVERIFY(popup->mask().contains(tipDown));
        QVERIFY(!popup->mask().contains(QPoint(1, popup->height() - 3)));
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY(!overlay.toolbar()->markPopupOpen());
        QTRY_VERIFY(!display->inputGrabbed());

        // A compositor starts: the windows keep their whole picture (it shows their see-through
        // parts), and the pill's round end still lets presses through; it ends: cut again.
        const quint32 compositor = display->claimManagerSelection("_NET_WM_CM_S0");
        QVERIFY(compositor);
        QTRY_VERIFY(toolbar->mask().isEmpty() && panel->mask().isEmpty());
        clickAt(pill->mapToGlobal(QPointF(2, 2)).toPoint());
        QTRY_COMPARE(presses.count, int(outside.size()) + 1);
        display->destroyWindow(compositor);
        QTRY_VERIFY(!toolbar->mask().isEmpty() && !panel->mask().isEmpty());
        QVERIFY(!toolbar->mask().contains(pill->mapToScene(QPointF(2, 2)).toPoint()));
        QVERIFY(
            toolbar->mask().contains(pill->mapToScene(QPointF(pill->width() / 2, 2)).toPoint()));
        overlay.hide();
    }

    // Where a compositor runs, the pill and the panel cast a shadow: their windows grow around
    // them for it while the pill and the panel stay where they were, the pill's controls take
    // their presses and the shadow's room leaves them to the window under it. Dragged to a
    // corner, the pill (not its shadow) keeps inside the free area; hidden, the place kept is the
    // pill's. Without a compositor there is neither shadow nor room.
    void aCompositorShowsTheShadows()
    {
        QQuickWindow below;
        below.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                       Qt::WindowDoesNotAcceptFocus);
        below.setColor(Qt::white);
        below.setGeometry(QRect(QPoint(0, 0), kScreen));
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));
        PressCount presses;
        below.installEventFilter(&presses);

        auto store = defaults(QStringLiteral("shadow.json"));
        MeetingOverlayController overlay(nullptr, nullptr, nullptr, store.get());
        overlay.state()->setExpanded(true);
        overlay.show(OverlaySource::detected(call()));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QQuickWindow *panel = overlay.contentWindow();
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        // Where the X server has a window: as the toolkit does.
        const auto placed = [](QWindow *window) {
            const QRect at = window->geometry();
            const QString server =
                run(QStringLiteral("xdotool"),
                    {QStringLiteral("getwindowgeometry"), QString::number(window->winId())});
            return server.contains(QStringLiteral("Position: %1,%2").arg(at.x()).arg(at.y())) &&
                   server.contains(
                       QStringLiteral("Geometry: %1x%2").arg(at.width()).arg(at.height()));
        };
        QTRY_VERIFY(placed(toolbar) && placed(panel));
        QQuickItem *bar = find(toolbar->contentItem(), u"overlayToolbar"_s);
        QQuickItem *view = find(panel->contentItem(), u"overlayContent"_s);
        QQuickItem *pillShadow = find(toolbar->contentItem(), u"overlayPillShadow"_s);
        QQuickItem *panelShadow = find(panel->contentItem(), u"overlayPanelShadow"_s);
        QVERIFY(bar && view && pillShadow && panelShadow);
        const auto onScreen = [](QQuickItem *item) {
            return QRectF(item->mapToGlobal(QPointF(0, 0)), item->size()).toRect();
        };

        // No compositor: the windows are the pill and the panel.
        const QRect pill = onScreen(bar);
        const QRect card = onScreen(view);
        QCOMPARE(overlay.shadowMargin(), 0);
        QCOMPARE(toolbar->geometry(), pill);
        QCOMPARE(panel->geometry(), card);
        QVERIFY(!pillShadow->isVisible() && !panelShadow->isVisible());

        const quint32 compositor = display->claimManagerSelection("_NET_WM_CM_S0");
        QVERIFY(compositor);
        QTRY_VERIFY(overlay.shadowMargin() > 0);
        const int margin = overlay.shadowMargin();
        const QMargins room(margin, margin, margin, margin);
        QTRY_VERIFY(placed(toolbar) && placed(panel));
        QCOMPARE(toolbar->geometry(), pill.marginsAdded(room));
        QCOMPARE(panel->geometry(), card.marginsAdded(room));
        QCOMPARE(onScreen(bar), pill);
        QCOMPARE(onScreen(view), card);
        QVERIFY(pillShadow->isVisible() && panelShadow->isVisible());

        // The look: a shadow just outside the pill and the panel (deeper under them), nothing
        // at their windows' edges (it fades out inside the room).
        for (QQuickWindow *window : {toolbar, panel}) {
            const QString look = TestSupport::shadowPictureProblem(
                window, margin,
                window == toolbar ? u"overlay-shadow-pill.png"_s : u"overlay-shadow-panel.png"_s);
            QVERIFY2(look.isEmpty(), qPrintable(look));
        }

        // Presses on the shadow reach the window under it; the pill's controls still take theirs.
        const QList<QPoint> around{{pill.left() - 10, pill.center().y()},
                                   {pill.right() + 10, pill.center().y()},
                                   {card.left() - 10, card.center().y()}};
        for (int i = 0; i < around.size(); ++i) {
            clickAt(around.at(i));
            QTRY_COMPARE(presses.count, i + 1);
        }
        QQuickItem *expand = find(toolbar->contentItem(), u"overlayExpandButton"_s);
        QVERIFY(expand);
        clickAt(centreOf(expand));
        QTRY_VERIFY(!overlay.state()->expanded());
        clickAt(centreOf(expand));
        QTRY_VERIFY(overlay.state()->expanded());
        QCOMPARE(presses.count, int(around.size()));
        QTRY_COMPARE(onScreen(bar), pill);
        QTRY_VERIFY(placed(toolbar));

        // Dragged past the screen's bottom-left corner: the pill stays in the free area, its
        // shadow's room past the screen's edges; no room under it, the panel stands above it.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        overlay.moveToolbar(QPointF(-300, kScreen.height()));
        QTRY_COMPARE(onScreen(bar).bottomLeft(), area.bottomLeft());
        const QRect left = onScreen(bar);
        QTRY_COMPARE(onScreen(view).bottom() + 1 + 8, left.top());
        QTRY_VERIFY(placed(toolbar) && placed(panel));
        QCOMPARE(toolbar->geometry(), left.marginsAdded(room));
        QCOMPARE(panel->geometry(), onScreen(view).marginsAdded(room));

        // Hidden and shown again: the pill's own corner was kept, and it opens there.
        overlay.hide();
        QCOMPARE(store->number(u"overlay.topRightX"_s), std::optional<double>(left.right() + 1));
        QCOMPARE(store->number(u"overlay.topRightY"_s), std::optional<double>(left.top()));
        overlay.show(OverlaySource::detected(call()));
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        QTRY_VERIFY(placed(toolbar));
        QCOMPARE(onScreen(bar), left);

        // The compositor ends: no shadow and no room, the pill where it was.
        display->destroyWindow(compositor);
        QTRY_COMPARE(overlay.shadowMargin(), 0);
        QTRY_VERIFY(placed(toolbar) && placed(panel));
        QCOMPARE(toolbar->geometry(), left);
        QCOMPARE(onScreen(bar), left);
        QCOMPARE(panel->geometry(), onScreen(view));
        QVERIFY(!pillShadow->isVisible() && !panelShadow->isVisible());
        overlay.hide();
    }

    void keepsInsideASmallScreen()
    {
        auto store = defaults(QStringLiteral("small.json"));
        // Left on a larger screen, far right and low.
        store->setValues({{QStringLiteral("overlay.topRightX"), 2400},
                          {QStringLiteral("overlay.topRightY"), 1300}});
        MeetingOverlayController overlay(nullptr, nullptr, nullptr, store.get());
        overlay.show(OverlaySource::detected(call()));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        QVERIFY(QTest::qWaitForWindowExposed(overlay.contentWindow()));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTRY_COMPARE(toolbar->geometry().bottomRight(), screen.bottomRight());
        // No room under the toolbar: the panel stands above it, inside the screen's sides.
        const QRect panel = overlay.contentWindow()->geometry();
        QCOMPARE(panel.bottom() + 1 + 8, toolbar->geometry().top());
        QVERIFY(panel.left() >= screen.left() + 12 && panel.right() <= screen.right() - 12);
        overlay.hide();
    }

    void opensAgainWhereTheUserLeftIt()
    {
        auto store = defaults(QStringLiteral("again.json"));
        QPoint left;
        {
            MeetingOverlayController overlay(nullptr, nullptr, nullptr, store.get());
            overlay.show(OverlaySource::detected(call()));
            QVERIFY(QTest::qWaitForWindowExposed(overlay.toolbarWindow()));
            overlay.moveToolbar(QPointF(120, 90));
            QTRY_COMPARE(overlay.toolbarWindow()->position(), QPoint(120, 90));
            left = overlay.toolbarWindow()->geometry().topRight();
            overlay.hide();
        }
        // As after a restart: a new controller reading the same defaults.
        store = defaults(QStringLiteral("again.json"));
        MeetingOverlayController overlay(nullptr, nullptr, nullptr, store.get());
        overlay.show(OverlaySource::detected(call()));
        QQuickWindow *toolbar = overlay.toolbarWindow();
        QVERIFY(QTest::qWaitForWindowExposed(toolbar));
        QTRY_COMPARE(toolbar->geometry().topRight(), left);
        // Where the X server has it, too.
        const QString geometry =
            run(QStringLiteral("xdotool"),
                {QStringLiteral("getwindowgeometry"), QString::number(toolbar->winId())});
        QVERIFY2(geometry.contains(QStringLiteral("Position: 120,90")), qPrintable(geometry));
        overlay.hide();
    }
};

namespace {

int overlayWindowsMain(int argc, char **argv)
{
    // The display comes first: the application connects to it when it is made.
    DesktopKit::XServer server;
    if (server.start(&displayProblem, true,
                     QStringLiteral("%1x%2").arg(kScreen.width()).arg(kScreen.height()))) {
        display = &server;
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    int status = 0;
    {
        QGuiApplication app(argc, argv);
        OverlayWindowTests tests;
        status = QTest::qExec(&tests, argc, argv);
        if (display)
            display->closeAll(5000);
    }
    return status;
}

} // namespace

#include "SuiteRegistry.h"

MIVRA_TEST_PROGRAM(overlayWindowsMain)

#include "tst_overlaywindows.moc"
