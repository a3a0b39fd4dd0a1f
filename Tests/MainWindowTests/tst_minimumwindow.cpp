// The window at its smallest size: every page it shows, with the sidebar open and folded to its
// rail, with the Ask dock open at its widest beside it, and with each page's dividers at their
// limits, draws nothing past the window's right edge nor past the edge of the scroll area or card
// that holds it (a column running past either is cut mid-word), scrolls nothing sideways, lays no
// control over another and draws no text past its card (`TestSupport::layoutClashes`).
// One window, signed in against the local service, the pages switched in it; the recorder page
// shows a real recording (a private sound server feeds the program's recorder). Pictures of each
// page and arrangement land in test-output.

#include "BuildPaths.h"
#include "Features/Ask/AskDockModel.h"
#include "LayoutClashes.h"
#include "ProgramRecorder.h"
#include "PulseServer.h"
#include "QmlHarness.h"
#include "Recording/LiveAudioStreamer.h"
#include "WindowFixture.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

using TestSupport::QmlHarness;
using Phase = Recorder::Phase;

namespace {

// `item` named by itself or its type, after its nearest named ancestors.
QString describe(QQuickItem *item)
{
    QStringList names;
    for (QQuickItem *at = item; at && names.size() < 3; at = at->parentItem()) {
        if (!at->objectName().isEmpty())
            names.prepend(at->objectName());
        else if (at == item)
            names.prepend(QString::fromLatin1(at->metaObject()->className()));
    }
    return names.join(QStringLiteral(" > "));
}

// Sideways scroll areas a page asks for, by object name: their content runs past their edges
// by design and is not walked. The members table scrolls in a card narrower than its columns at
// their least (beside the Ask dock in a small window).
const QStringList sidewaysByDesign = {QStringLiteral("membersTable")};

// A horizontal scroll bar or indicator with something to scroll.
bool showsSidewaysBar(QQuickItem *item)
{
    return (item->inherits("QQuickScrollBar") || item->inherits("QQuickScrollIndicator")) &&
           item->property("orientation").toInt() == Qt::Horizontal &&
           item->property("size").toDouble() < 0.999;
}

// Whether `item` or something in it shows text or a picture or takes the pointer: what a reader
// misses when it is cut.
bool carriesContent(QQuickItem *item)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return false;
    if (item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
        item->inherits("QQuickTextEdit") || item->inherits("QQuickImage") ||
        item->inherits("QQuickAbstractButton") || item->inherits("QQuickMouseArea"))
        return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(), carriesContent);
}

// The items drawn past `limit` under `item`: the outermost of each, with its right edge. The
// limit starts as the window's width and narrows to the right edge of each item that clips (a
// scroll area, a card cut to its corners), so a column cut at the edge of its scroll area is
// found as well as one cut by the window; under a clip, a bare shape cut at its edge is how a
// rounded corner, a squared-off half or a row of bars is drawn, and only what carries text, a
// picture or a control counts. A scroll area whose content is wider than itself is found too:
// the column it holds is out of view or reached only by dragging sideways. A shadow's soft edge
// is not walked.
void overflowing(QQuickItem *item, double limit, bool clipped, QStringList &found)
{
    if (!item->isVisible() || item->inherits("BlurredShape"))
        return;
    // Checked before the opacity: an indicator fades out between scrolls.
    if (showsSidewaysBar(item)) {
        found << QStringLiteral("%1 shows a sideways scroll bar").arg(describe(item));
        return;
    }
    if (item->opacity() <= 0)
        return;
    const QRectF bounds = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (item->width() > 0 && item->height() > 0 && bounds.right() > limit + 0.5) {
        if (!clipped || carriesContent(item))
            found << QStringLiteral("%1 ends at %2, past %3")
                         .arg(describe(item))
                         .arg(bounds.right())
                         .arg(limit);
        return;
    }
    if (item->inherits("QQuickFlickable")) {
        const double content = item->property("contentWidth").toDouble();
        if (content > item->width() + 0.5) {
            if (!sidewaysByDesign.contains(item->objectName()))
                found << QStringLiteral("%1 scrolls sideways: %2 of content in %3")
                             .arg(describe(item))
                             .arg(content)
                             .arg(item->width());
            return;
        }
    }
    if (item->clip() || item->inherits("QQuickFlickable")) {
        limit = std::min(limit, bounds.right());
        clipped = true;
    }
    for (QQuickItem *child : item->childItems())
        overflowing(child, limit, clipped, found);
}

} // namespace

class MinimumWindowTests : public QObject {
    Q_OBJECT

    DesktopKit::PulseServer m_pulse;
    bool m_sound = false;
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<AskDockModel> m_dock;
    std::unique_ptr<QmlHarness> m_qml;
    QQuickWindow *m_window = nullptr;
    RecordingController *m_recording = nullptr;
    // What the arrangements of the current page broke, each line after its picture's name.
    QStringList m_found;

    App *app() const { return m_fixture->app.get(); }
    QQuickItem *find(const QString &name) const
    {
        return QmlHarness::find(m_window->contentItem(), name);
    }
    QObject *pageModel(const QString &page, const char *property) const
    {
        QQuickItem *item = find(page);
        return item ? item->property(property).value<QObject *>() : nullptr;
    }
    // Waits until the service has had no request for a moment (the page's loads are in), then
    // for the layout; a page that keeps polling is taken as it is after a few seconds. A list
    // builds the rows just past its edges in the background: a row being built is not drawn and
    // lies wherever it was made (over the first row) until the list places it, so the layout is
    // taken when no row is being built and no item waits for its layout pass.
    void settle()
    {
        const QStringList &log = m_fixture->service->requestLog();
        qsizetype seen = -1;
        QElapsedTimer quiet;
        const QDeadlineTimer deadline(6000);
        while (!deadline.hasExpired()) {
            if (log.size() != seen) {
                seen = log.size();
                quiet.restart();
            } else if (quiet.elapsed() > 400) {
                break;
            }
            QTest::qWait(50);
        }
        const QQmlIncubationController *building = m_qml->engine().incubationController();
        const QDeadlineTimer built(15000);
        for (;;) {
            QVERIFY(QTest::qWaitFor(
                [&] { return !building || building->incubatingObjectCount() == 0; }, 15000));
            QVERIFY(QmlHarness::laidOut(m_window));
            // A row placed may bring the next into the list's reach.
            if (!building || building->incubatingObjectCount() == 0)
                break;
            QVERIFY(!built.hasExpired());
        }
    }
    // The window as it is now, pictured and checked; what it breaks is kept for the row's end.
    void check(const QString &picture)
    {
        settle();
        QVERIFY(QmlHarness::grab(
            m_window, TestSupport::outputPath(QStringLiteral("minimum-%1.png").arg(picture))));
        QVERIFY(find(QStringLiteral("pageLoader"))->property("item").value<QQuickItem *>());
        QStringList found;
        overflowing(m_window->contentItem(), m_window->width(), false, found);
        found << TestSupport::layoutClashes(m_window->contentItem());
        for (const QString &line : std::as_const(found))
            m_found << picture + QStringLiteral(": ") + line;
    }
    void resizeWindow(int width)
    {
        m_window->resize(width, 620);
        QTRY_COMPARE(m_window->contentItem()->width(), double(width));
    }
    void setSidebarFolded(bool folded)
    {
        app()->chrome()->setSidebarCollapsed(folded);
        QTRY_COMPARE(find(QStringLiteral("sidebar"))->width(), folded ? 64.0 : 248.0);
    }
    // The Ask dock beside the page, at its widest (as wide as the window lets it be); closed
    // again.
    void setDockOpen(bool open)
    {
        if (open)
            m_dock->resize(640);
        m_dock->setOpen(open);
        QQuickItem *dock = find(QStringLiteral("askDock"));
        QVERIFY(dock);
        // The dock slides in and out a frame at a time: on a busy machine, with frames of this
        // window slow to draw, that takes seconds.
        constexpr int slid = 30000;
        if (open) {
            QTRY_VERIFY_WITH_TIMEOUT(dock->property("item").value<QQuickItem *>(), slid);
            QTRY_VERIFY_WITH_TIMEOUT(dock->parentItem()->width() > 0 &&
                                         dock->parentItem()->width() == dock->width(),
                                     slid);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(dock->parentItem()->width(), 0.0, slid);
        }
    }
    // The page's own narrowest arrangements: its dividers at their limits, its side columns open.
    void checkDividers(const QString &page)
    {
        if (page == QStringLiteral("meeting")) {
            QObject *model = pageModel(QStringLiteral("meetingPage"), "pageModel");
            QVERIFY(model);
            // The transcript pane at its least (the insights folded): its highlights, and the
            // transcript being edited.
            // Found afresh while waiting: the button may be made after the wait begins (the
            // transcript pane shows once the meeting's transcript is in: slow on a busy machine).
            const auto press = [this](const QString &name) {
                QQuickItem *button = nullptr;
                QTRY_VERIFY_WITH_TIMEOUT(
                    (button = find(name)) && button->isVisible() && button->isEnabled(), 15000);
                QmlHarness::click(button);
            };
            press(QStringLiteral("highlightsTab"));
            check(page + QStringLiteral("-highlights"));
            press(QStringLiteral("transcriptTab"));
            press(QStringLiteral("editButton"));
            check(page + QStringLiteral("-editing"));
            press(QStringLiteral("editButton"));
            auto *preferences = model->property("preferences").value<QObject *>();
            QVERIFY(preferences);
            // The insights open (the user opened them after the small window folded them).
            preferences->setProperty("insightsCollapsed", false);
            for (const double fraction : {0.3, 0.7}) {
                model->setProperty("leftFraction", fraction);
                check(QStringLiteral("%1-insights-%2").arg(page).arg(fraction));
            }
            // The dock beside them leaves the main pane too little: they fold to their rail and
            // open over the panes.
            setDockOpen(true);
            check(page + QStringLiteral("-insights-dock"));
            QVERIFY(!model->property("insightsOpen").toBool());
            QVERIFY(QMetaObject::invokeMethod(model, "toggleInsights"));
            QTRY_VERIFY(model->property("insightsOver").toBool());
            check(page + QStringLiteral("-insights-over-dock"));
            QVERIFY(QMetaObject::invokeMethod(model, "toggleInsights"));
            setDockOpen(false);
            preferences->setProperty("insightsCollapsed", true);
        } else if (page == QStringLiteral("recorder-live")) {
            QObject *model = pageModel(QStringLiteral("liveMeeting"), "model");
            QQuickItem *split = find(QStringLiteral("liveSplit"));
            QVERIFY(model && split);
            // The divider dragged to each end of the split, the dock closed and open.
            for (const bool dock : {false, true}) {
                setDockOpen(dock);
                for (const bool wide : {false, true}) {
                    QVERIFY(QMetaObject::invokeMethod(model, "dragDivider", Q_ARG(double, 0),
                                                      Q_ARG(double, split->width()),
                                                      Q_ARG(double, wide ? split->width() : 0)));
                    check(page + (dock ? QStringLiteral("-dock") : QString()) +
                          (wide ? QStringLiteral("-main-widest")
                                : QStringLiteral("-main-narrowest")));
                }
            }
            setDockOpen(false);
            // The insights open: beside the columns where they fit, else over them; so too with
            // the dock beside the screen.
            auto *folds = model->property("folds").value<QObject *>();
            QVERIFY(folds);
            const bool collapsed = folds->property("collapsed").toBool();
            for (const bool dock : {false, true}) {
                setDockOpen(dock);
                const QString name = page + (dock ? QStringLiteral("-dock") : QString());
                if (folds->property("fitsBeside").toBool()) {
                    folds->setProperty("collapsed", false);
                    check(name + QStringLiteral("-insights-beside"));
                } else {
                    QVERIFY(QMetaObject::invokeMethod(folds, "toggle"));
                    QTRY_VERIFY(folds->property("over").toBool());
                    check(name + QStringLiteral("-insights-over"));
                    QVERIFY(QMetaObject::invokeMethod(folds, "toggle"));
                }
                folds->setProperty("collapsed", collapsed);
            }
            setDockOpen(false);
        } else if (page == QStringLiteral("meeting-panel")) {
            // The panel's settings tab.
            QQuickItem *tabs = find(QStringLiteral("panelTabs"));
            QVERIFY(tabs);
            QQuickItem *settings = QmlHarness::find(tabs, QStringLiteral("tab1"));
            QVERIFY(settings);
            QmlHarness::click(settings);
            check(page + QStringLiteral("-settings"));
        } else if (page == QStringLiteral("action-items")) {
            // An item open in the editor.
            QQuickItem *row = nullptr;
            QTRY_VERIFY((row = find(QStringLiteral("rowText"))) && row->isVisible());
            QmlHarness::click(row);
            QQuickItem *editor = nullptr;
            QTRY_VERIFY((editor = find(QStringLiteral("actionItemEditor"))) && editor->isVisible());
            check(page + QStringLiteral("-editor"));
            setDockOpen(true);
            check(page + QStringLiteral("-editor-dock"));
            setDockOpen(false);
            QObject *board = find(QStringLiteral("pageLoader"))
                                 ->property("item")
                                 .value<QQuickItem *>()
                                 ->property("boardModel")
                                 .value<QObject *>();
            QVERIFY(board && QMetaObject::invokeMethod(board, "closeEditor"));
        }
    }
    void startRecording()
    {
        app()->recorder()->prepareForCall(QStringLiteral("Quarterly planning with the design team"),
                                          QStringLiteral("https://meet.google.com/abc-defg-hij"));
        app()->recorder()->start();
        QTRY_COMPARE_WITH_TIMEOUT(m_recording->phase(), Phase::Recording, 15000);
        // What the service heard so far: the transcript pane's lines.
        const QString uriId = m_recording->reviewUriId().value_or(QString());
        QVERIFY(!uriId.isEmpty());
        TestSupport::seedTranscript(
            *m_fixture->service, uriId,
            {QStringLiteral("Let us look at the settings page before the release goes out."),
             QStringLiteral("The notifications toggle still reads the old default value."),
             QStringLiteral("I can fix that today and send a build tonight for review.")});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_sound = m_pulse.start(&why);
        m_fixture = std::make_unique<WindowFixture>();
        // The program's own recorder, so the recorder page shows its live screen.
        m_fixture->app->setRecorder(nullptr);
        m_recording = TestSupport::plugProgramRecorder(*m_fixture->app);
        LiveAudioStreamer::Timings live;
        live.finishGraceMs = 100;
        m_recording->liveStreamer()->setTimings(live);
        // The program's own Ask dock, so its view opens beside the pages.
        m_dock = std::make_unique<AskDockModel>(app()->api(), app()->auth(), app()->navigator(),
                                                app()->linkOpener(), m_fixture->defaults);
        app()->setAskDock(m_dock.get());
        m_qml = std::make_unique<QmlHarness>();
        m_qml->engine().addImportPath(QStringLiteral("qrc:/"));
        m_window = m_qml->loadWindow(QUrl(QStringLiteral("qrc:/Mivra/Shell/Main.qml")));
        QVERIFY(m_window);
        QCOMPARE(m_window->minimumSize(), QSize(980, 620));
        m_window->resize(m_window->minimumSize());
        QTRY_VERIFY(find(QStringLiteral("sidebar")));
        QTRY_COMPARE(m_window->contentItem()->width(), 980.0);
        // The window builds what its views make in the background.
        QVERIFY(m_qml->engine().incubationController());
    }
    void cleanupTestCase()
    {
        if (m_recording && m_recording->isBusy()) {
            m_recording->discard();
            QTRY_VERIFY_WITH_TIMEOUT(!m_recording->isBusy(), 10000);
        }
        if (m_qml)
            QVERIFY2(m_qml->warnings().isEmpty(), qPrintable(m_qml->warnings().join(u'\n')));
        m_qml.reset();
        if (m_fixture)
            m_fixture->app->setAskDock(&m_fixture->dock);
        m_dock.reset();
        m_fixture.reset();
        if (m_sound)
            m_pulse.stop();
    }

    // Each page as it opens (the sidebar open, or folded on a focus page), then with the sidebar
    // the other way, then with the sidebar open and the Ask dock at its widest, then in the
    // page's own narrowest arrangements. The live recording comes last but one: the other pages
    // would show its banner; then the same recording saved.
    void everyPageFitsTheWindow_data()
    {
        QTest::addColumn<QString>("page");
        for (const char *page : {"today",
                                 "home",
                                 "calendar-MONTH",
                                 "calendar-WEEK",
                                 "calendar-DAY",
                                 "action-items",
                                 "uploads",
                                 "status",
                                 "search",
                                 "meeting",
                                 "meeting-panel",
                                 "account-Details",
                                 "account-Integrations",
                                 "account-ApiTokens",
                                 "account-Security",
                                 "account-Desktop",
                                 "team-General",
                                 "team-Members",
                                 "team-Contacts",
                                 "team-Topics",
                                 "recorder-waiting",
                                 "recorder-live",
                                 "recorder-saved"})
            QTest::newRow(page) << QString::fromLatin1(page);
    }
    void everyPageFitsTheWindow()
    {
        QFETCH(QString, page);
        m_found.clear();
        Navigator *nav = app()->navigator();
        const auto section = [nav](Section::Value value) { nav->select(value); };
        app()->chrome()->setShowSearch(false);
        if (page == QStringLiteral("today")) {
            section(Section::Today);
        } else if (page == QStringLiteral("home")) {
            section(Section::Home);
        } else if (page.startsWith(QStringLiteral("calendar-"))) {
            section(Section::Calendar);
            QQuickItem *mode = nullptr;
            QTRY_VERIFY((mode = find(QStringLiteral("mode") + page.mid(9))) && mode->isVisible());
            QVERIFY(QmlHarness::laidOut(m_window));
            QmlHarness::click(mode);
        } else if (page == QStringLiteral("action-items")) {
            section(Section::ActionItems);
        } else if (page == QStringLiteral("uploads")) {
            section(Section::Uploading);
        } else if (page == QStringLiteral("status")) {
            section(Section::Status);
        } else if (page == QStringLiteral("search")) {
            section(Section::Today);
            app()->chrome()->setShowSearch(true);
        } else if (page == QStringLiteral("meeting")) {
            nav->openMeetingId(QStringLiteral("weekly-product-sync-0224"));
        } else if (page == QStringLiteral("meeting-panel")) {
            nav->openMeetingId(QStringLiteral("weekly-product-sync-0224"));
            QObject *model = nullptr;
            QTRY_VERIFY((model = pageModel(QStringLiteral("meetingPage"), "pageModel")));
            QVERIFY(QMetaObject::invokeMethod(model, "openMeetingSettings"));
            QQuickItem *panel = nullptr;
            QTRY_VERIFY((panel = find(QStringLiteral("meetingDetailsPanel"))) &&
                        panel->isVisible());
        } else if (page.startsWith(QStringLiteral("account-"))) {
            const QMetaEnum tabs = QMetaEnum::fromType<AccountSettingsTab::Value>();
            nav->openAccountSettings(
                AccountSettingsTab::Value(tabs.keyToValue(page.mid(8).toLatin1().constData())));
        } else if (page.startsWith(QStringLiteral("team-"))) {
            const QMetaEnum tabs = QMetaEnum::fromType<TeamSettingsTab::Value>();
            nav->openTeamSettings(
                TeamSettingsTab::Value(tabs.keyToValue(page.mid(5).toLatin1().constData())));
        } else if (page == QStringLiteral("recorder-waiting")) {
            nav->openRecorder();
            QTRY_VERIFY(find(QStringLiteral("recorderWaiting")) &&
                        find(QStringLiteral("recorderWaiting"))->isVisible());
        } else if (page == QStringLiteral("recorder-live")) {
            if (!m_sound)
                QSKIP("no private sound server");
            startRecording();
            nav->openRecorder();
            QTRY_VERIFY(find(QStringLiteral("liveMeeting")));
            // The lines the service heard are in.
            QObject *screen = pageModel(QStringLiteral("liveMeeting"), "model");
            QVERIFY(screen);
            QTRY_VERIFY_WITH_TIMEOUT(screen->property("lineCount").toInt() >= 3, 10000);
        } else if (page == QStringLiteral("recorder-saved")) {
            if (!m_sound)
                QSKIP("no private sound server");
            if (m_recording->phase() != Phase::Recording)
                startRecording();
            // Saved while another page shows: the recorder page then shows the saved card (saved
            // under its eyes, it would hand over to the meeting's page).
            section(Section::Today);
            app()->recorder()->stop();
            QTRY_COMPARE_WITH_TIMEOUT(m_recording->phase(), Phase::Completed, 30000);
            nav->openRecorder();
            QTRY_VERIFY(find(QStringLiteral("resultCard")) &&
                        find(QStringLiteral("resultCard"))->isVisible());
        }
        settle();

        const bool folded = find(QStringLiteral("sidebar"))->width() < 100;
        check(page + (folded ? QStringLiteral("-rail") : QStringLiteral("-sidebar")));
        setSidebarFolded(!folded);
        check(page + (folded ? QStringLiteral("-sidebar") : QStringLiteral("-rail")));
        // The narrowest page: the sidebar open and the dock at its widest; so too in the
        // narrowest window that is not compact, where the calendar and the meetings page show
        // their side rails and the meeting page its insights.
        setSidebarFolded(false);
        setDockOpen(true);
        check(page + QStringLiteral("-dock"));
        resizeWindow(1100);
        check(page + QStringLiteral("-1100-dock"));
        setDockOpen(false);
        resizeWindow(980);
        setSidebarFolded(folded);
        checkDividers(page);
        if (page == QStringLiteral("recorder-live")) {
            // The same screen in a roomy window, for comparison.
            m_window->resize(1600, 900);
            QTRY_COMPARE(m_window->contentItem()->width(), 1600.0);
            check(QStringLiteral("wide-") + page);
            resizeWindow(980);
        }
        app()->chrome()->setMeetingPanel(QVariant());
        QVERIFY2(m_found.isEmpty(), qPrintable(m_found.join(u'\n')));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(MinimumWindowTests, Gui)
#include "tst_minimumwindow.moc"
