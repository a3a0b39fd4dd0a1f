// The live meeting screen offscreen over a real recording: a private sound server feeds the
// recorder, the local service takes the meeting, serves its live transcript and summary, and
// keeps its notes and style. The control bar's actions must reach the recorder, the notes must
// load, follow and be saved after the screen is gone, and the view must load without a warning.
// The screen and the overlay show the program's one assistant of the call.
// Pictures land in test-output.

#include "../RecorderTests/RecorderFixture.h"
#include "Automation/CallAssistantHost.h"
#include "Automation/OverlaySource.h"
#include "BuildPaths.h"
#include "Features/LiveMeeting/LiveMeetingModel.h"
#include "Features/Overlay/MeetingOverlayController.h"
#include "QmlHarness.h"
#include "Recorder/RecorderLiveFeeds.h"
#include "Recording/SystemMicMute.h"
#include "UI/Kit/Motion.h"
#include "UI/Kit/MotionTicks.h"
#include "UI/NotesEditor/MeetingTab.h"

#include <algorithm>

#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using TestSupport::QmlHarness;
using namespace Qt::StringLiterals;
using Phase = RecordingController::Phase;

namespace {

bool shown(QQuickItem *item)
{
    return item && item->isVisible() && item->width() > 0 && item->height() > 0;
}

void picture(QQuickItem *item, const QString &name)
{
    QVERIFY(QmlHarness::laidOut(item->window()));
    QVERIFY(QmlHarness::grab(item->window(),
                             TestSupport::outputPath(QStringLiteral("live-%1.png")).arg(name)));
}

// The text of the tooltip out under `root`, if any.
QString openTip(QObject *root)
{
    for (QObject *object : root->findChildren<QObject *>())
        if (object->inherits("QQuickToolTip") && object->property("opened").toBool())
            return object->property("text").toString();
    return {};
}

void resize(QQuickItem *view, QSize size)
{
    view->window()->resize(size);
    view->setSize(size);
}

QString notesText(LocalService::Server &service, const QString &uriId)
{
    const QJsonDocument state(service.state().value(QStringLiteral("notes")).toObject());
    return QString::fromUtf8(state.toJson()).contains(uriId) ? QString::fromUtf8(state.toJson())
                                                             : QString();
}

// The live screen of `fx`'s recording at 1360 x 820, with `host` as the call's assistant.
QQuickItem *loadLiveView(QmlHarness &qml, RecorderFixture &fx, CallAssistantHost &host)
{
    QQuickItem *view = qml.loadItem(
        QUrl(QStringLiteral("qrc:/Mivra/LiveMeeting/LiveMeetingView.qml")),
        {{QStringLiteral("recorder"), QVariant::fromValue<Recorder *>(fx.recorder.get())},
         {QStringLiteral("api"), QVariant::fromValue(fx.api.get())},
         {QStringLiteral("auth"), QVariant::fromValue(fx.auth.get())},
         {QStringLiteral("callAssistant"), QVariant::fromValue<CallAssistant *>(&host)}},
        QSize(1360, 820));
    if (view)
        view->setSize(QSizeF(1360, 820));
    return view;
}

// The screen of `fx`'s recorder, `size` large, when no recording runs yet.
QQuickItem *loadIdleLiveView(QmlHarness &qml, RecorderFixture &fx, QSize size)
{
    QQuickItem *view = qml.loadItem(
        QUrl(QStringLiteral("qrc:/Mivra/LiveMeeting/LiveMeetingView.qml")),
        {{QStringLiteral("recorder"), QVariant::fromValue<Recorder *>(fx.recorder.get())},
         {QStringLiteral("api"), QVariant::fromValue(fx.api.get())},
         {QStringLiteral("auth"), QVariant::fromValue(fx.auth.get())}},
        size);
    if (view)
        view->setSize(QSizeF(size));
    return view;
}

// A microphone list as the system gives it: ids and names.
using Devices = QList<QPair<QString, QString>>;

// `item`'s bounds in `frame`'s coordinates.
QRectF boundsIn(QQuickItem *item, QQuickItem *frame)
{
    return item->mapRectToItem(frame, QRectF(0, 0, item->width(), item->height()));
}

// The sidebar's cards named `name`, top to bottom.
QList<QQuickItem *> cardsNamed(QQuickItem *view, const QString &name)
{
    QList<QQuickItem *> cards;
    QList<QQuickItem *> items{view};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->objectName() == name && item->isVisible())
            cards.append(item);
        items.append(item->childItems());
    }
    std::sort(cards.begin(), cards.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    return cards;
}

QList<QQuickItem *> speakerCards(QQuickItem *view)
{
    return cardsNamed(view, QStringLiteral("speakerCard"));
}

// The question or topic cards of the sidebar, top to bottom: each its title and the line under
// it ("-" when none shows).
QList<QStringList> insightCards(QQuickItem *view, const QString &name)
{
    QList<QStringList> texts;
    for (QQuickItem *card : cardsNamed(view, name)) {
        QQuickItem *detail = QmlHarness::find(card, QStringLiteral("insightDetail"));
        texts.append(
            {QmlHarness::find(card, QStringLiteral("insightTitle"))->property("text").toString(),
             shown(detail) ? detail->property("text").toString() : QStringLiteral("-")});
    }
    return texts;
}

// The count badge of a sidebar section, "" when it shows none.
QString sectionBadge(QQuickItem *view, const QString &section)
{
    QQuickItem *count =
        QmlHarness::find(QmlHarness::find(view, section), QStringLiteral("sectionCount"));
    return count->isVisible() ? QmlHarness::find(count, QStringLiteral("sectionCountText"))
                                    ->property("text")
                                    .toString()
                              : QString();
}

QList<bool> expandedCards(QQuickItem *view)
{
    QList<bool> expanded;
    for (QQuickItem *card : speakerCards(view))
        expanded.append(card->property("expanded").toBool());
    return expanded;
}

} // namespace

class LiveMeetingViewTest : public QObject {
    Q_OBJECT

    DesktopKit::PulseServer m_pulse;
    bool m_sound = false;
    QTemporaryDir m_audio;
    QString m_tone;

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_sound = QStandardPaths::findExecutable(QStringLiteral("sox")).size() > 0 &&
                  QStandardPaths::findExecutable(QStringLiteral("paplay")).size() > 0 &&
                  m_pulse.start(&why);
        if (m_sound) {
            m_tone = m_audio.filePath(QStringLiteral("tone.wav"));
            m_sound = RecorderTestKit::runTool(
                QStringLiteral("sox"),
                {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                 QStringLiteral("-c"), QStringLiteral("2"), m_tone, QStringLiteral("synth"),
                 QStringLiteral("60"), QStringLiteral("sine"), QStringLiteral("440"),
                 QStringLiteral("vol"), QStringLiteral("0.4")});
        }
    }
    void cleanupTestCase()
    {
        if (m_sound)
            m_pulse.stop();
    }

    // While it syncs the upload cloud bobs and fades together (down and opaque, up and at 0.72);
    // synced, it settles still and opaque. Reduced motion keeps it still throughout.
    void theSyncIconBobsUntilSyncedAndFollowsReducedMotion()
    {
        const auto motionBack = qScopeGuard([] { Motion::setReduced(false); });
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *chip = qml.loadItemFromData(
            "import QtQuick\nimport Mivra.LiveMeeting\nRecordingSyncChip { x: 20; y: 20 }",
            QSize(200, 80));
        QVERIFY2(chip, qPrintable(qml.warnings().join(u'\n')));
        QQuickItem *icon = QmlHarness::find(chip, QStringLiteral("syncIcon"));
        QVERIFY(icon);
        const auto lift = [icon] { return icon->property("lift").toDouble(); };
        // The cloud moves on the kit's slow steps (every second tick of the motion clock), the
        // ticks a spinner draws on, so a window with both draws no frames for the bob alone.
        auto *clock = qml.engine().singletonInstance<MotionTicks *>(
            qmlTypeId("Mivra.Kit", 1, 0, "MotionTicks"));
        QVERIFY(clock);
        QList<int> movedAt; // the clock's count at each move
        const QMetaObject::Connection moves =
            connect(icon, &QQuickItem::opacityChanged, this,
                    [&movedAt, clock] { movedAt.append(clock->count()); });
        QTRY_VERIFY(icon->opacity() < 0.75 && lift() < -1.1);
        QTRY_VERIFY(icon->opacity() > 0.97 && lift() > 1.1);
        QVERIFY(icon->opacity() >= 0.72);
        disconnect(moves);
        // (The first move is where it starts, at any tick.)
        QVERIFY(movedAt.size() > 3);
        for (qsizetype i = 2; i < movedAt.size(); ++i)
            QVERIFY2(
                movedAt.at(i) % 2 == movedAt.at(1) % 2,
                qPrintable(u"moved at ticks %1 and %2"_s.arg(movedAt.at(1)).arg(movedAt.at(i))));

        chip->setProperty("synced", true);
        QTRY_VERIFY(icon->opacity() == 1.0 && lift() == 0.0);
        QCOMPARE(QmlHarness::find(chip, QStringLiteral("syncText"))->property("text").toString(),
                 QStringLiteral("Synced"));
        picture(chip, QStringLiteral("sync-synced"));

        // Syncing again bobs again; reduced motion stops it at once, at rest.
        chip->setProperty("synced", false);
        QTRY_VERIFY(icon->opacity() < 0.9);
        picture(chip, QStringLiteral("sync-syncing"));
        Motion::setReduced(true);
        QCOMPARE(icon->opacity(), 1.0);
        QCOMPARE(lift(), 0.0);
        QVERIFY(!icon->property("bobbing").toBool());
        chip->setProperty("synced", true);
        chip->setProperty("synced", false);
        QVERIFY(!icon->property("bobbing").toBool());
        QCOMPARE(icon->opacity(), 1.0);
        Motion::setReduced(false);
        QTRY_VERIFY(icon->opacity() < 0.9);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Before the first notes, the summary pane waits: "Listening for the conversation" with
    // sparkles while the service has none, then "Preparing live summary…" with sound bars once
    // it is writing them.
    void theSummaryPaneWaitsForTheFirstNotes()
    {
        if (!m_sound)
            QSKIP("no private sound server");
        RecorderFixture fx;
        QVERIFY(fx.setUp());
        fx.recorder->liveFeeds()->setPeriods({0.25, 300, 300});
        bool writing = false;
        fx.service->override("GET", QStringLiteral("/team/:teamId/reviews/:uriId/live-summary"),
                             [&writing](const LocalService::Request &, LocalService::Reply &reply) {
                                 reply.envelope(QJsonObject{{QStringLiteral("status"),
                                                             writing ? QStringLiteral("generating")
                                                                     : QStringLiteral("ready")}});
                             });
        fx.recorder->start();
        QTRY_COMPARE_WITH_TIMEOUT(fx.recorder->phase(), Phase::Recording, 15000);
        CallAssistantHost host(fx.api.get(), fx.auth.get(), fx.defaults.get());
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *view = loadLiveView(qml, fx, host);
        QVERIFY2(view, qPrintable(qml.warnings().join(u'\n')));
        const auto text = [view](const char *name) {
            QQuickItem *item = QmlHarness::find(view, QString::fromLatin1(name));
            return item ? item->property(name == QByteArray("listeningIcon") ? "name" : "text")
                              .toString()
                        : QString();
        };
        QTRY_COMPARE(text("listeningTitle"), QStringLiteral("Listening for the conversation"));
        QCOMPARE(text("listeningIcon"), QStringLiteral("sparkles"));
        writing = true;
        QTRY_COMPARE_WITH_TIMEOUT(text("listeningTitle"),
                                  QStringLiteral("Preparing live summary\u2026"), 20000);
        QCOMPARE(text("listeningIcon"), QStringLiteral("audio-lines"));
        fx.recorder->stop();
        QTRY_VERIFY_WITH_TIMEOUT(fx.recorder->phase() == Phase::Completed ||
                                     fx.recorder->phase() == Phase::Failed,
                                 30000);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A long summary's sections are made a few at a time as the screen scrolls toward them, and
    // its box lists the first twenty action items with a count of the rest.
    void aLongSummaryIsMadeAsTheScreenComesNearIt()
    {
        if (!m_sound)
            QSKIP("no private sound server");
        RecorderFixture fx;
        QVERIFY(fx.setUp());
        fx.recorder->liveFeeds()->setPeriods({0.25, 300, 300});
        QJsonArray sections;
        for (int i = 0; i < 12; ++i) {
            QJsonArray bullets;
            for (int j = 0; j < 3; ++j)
                bullets.append(QJsonObject{
                    {QStringLiteral("text"), QStringLiteral("Follow-up %1.%2").arg(i).arg(j)},
                    {QStringLiteral("metadata"),
                     QJsonObject{{QStringLiteral("kind"), QStringLiteral("action")}}}});
            sections.append(
                QJsonObject{{QStringLiteral("heading"), QStringLiteral("Part %1").arg(i)},
                            {QStringLiteral("bullets"), bullets}});
        }
        fx.service->override(
            "GET", QStringLiteral("/team/:teamId/reviews/:uriId/live-summary"),
            [&sections](const LocalService::Request &, LocalService::Reply &reply) {
                reply.envelope(QJsonObject{
                    {QStringLiteral("status"), QStringLiteral("ready")},
                    {QStringLiteral("summary"),
                     QJsonObject{{QStringLiteral("overview"), QJsonArray{QStringLiteral("Long.")}},
                                 {QStringLiteral("sections"), sections}}}});
            });
        fx.recorder->start();
        QTRY_COMPARE_WITH_TIMEOUT(fx.recorder->phase(), Phase::Recording, 15000);
        CallAssistantHost host(fx.api.get(), fx.auth.get(), fx.defaults.get());
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *view = loadLiveView(qml, fx, host);
        QVERIFY2(view, qPrintable(qml.warnings().join(u'\n')));
        auto *model = view->property("model").value<LiveMeetingModel *>();
        QVERIFY(model);
        QTRY_VERIFY_WITH_TIMEOUT(model->hasSummaryContent(), 10000);
        QQuickItem *list = QmlHarness::find(view, QStringLiteral("summarySections"));
        QVERIFY(list);
        const auto made = [list] {
            const QList<QQuickItem *> children = list->childItems();
            return std::count_if(children.cbegin(), children.cend(), [](const QQuickItem *item) {
                return item->property("section").isValid();
            });
        };
        QCOMPARE(model->summarySections()->total(), 12);
        // The view is short: what it shows and one more view's height below are made.
        view->setHeight(300);
        auto *scroller = QmlHarness::find(view, QStringLiteral("liveSummary"))
                             ->property("flickable")
                             .value<QQuickItem *>();
        QVERIFY(scroller);
        QTRY_VERIFY(made() > 0);
        QVERIFY(made() < 12);
        QTRY_COMPARE(made(), model->summarySections()->count());
        // Scrolled to the end, again and again: every section is made.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                scroller->setProperty("contentY",
                                      std::max(0.0, scroller->property("contentHeight").toReal() -
                                                        scroller->height()));
                return made() == 12;
            }(),
            10000);
        QQuickItem *unlisted = QmlHarness::find(view, QStringLiteral("unlistedActionItems"));
        QVERIFY(unlisted && unlisted->isVisible());
        QCOMPARE(unlisted->property("text").toString(),
                 QStringLiteral("16 more action items are not listed here."));
        fx.recorder->stop();
        QTRY_VERIFY_WITH_TIMEOUT(fx.recorder->phase() == Phase::Completed ||
                                     fx.recorder->phase() == Phase::Failed,
                                 30000);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // At every width of the main column, down to the 280 it is held at, the header's buttons stay
    // inside the column and every control of the bar inside its card; the bar has one 72-high
    // row where the column has room for it.
    void everyControlStaysInsideItsColumn_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneRow");
        // The sidebar takes 289; a split area of 675 holds the main column at 280.
        QTest::newRow("column held at 280") << 289 + 675 << false;
        QTest::newRow("narrow window") << 1100 << false;
        QTest::newRow("working window") << 1500 << true;
        QTest::newRow("wide window") << 1900 << true;
    }
    void everyControlStaysInsideItsColumn()
    {
        QFETCH(int, width);
        QFETCH(bool, oneRow);
        RecorderFixture fx;
        QVERIFY(fx.setUp());
        fx.recorder->setCallUrl(QStringLiteral("https://meet.example.com/abc-defg"));
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *view = loadIdleLiveView(qml, fx, QSize(width, 800));
        QVERIFY2(view, qPrintable(qml.warnings().join(u'\n')));
        QVERIFY(QmlHarness::laidOut(view->window()));
        QQuickItem *column = QmlHarness::find(view, QStringLiteral("liveMainPane"));
        if (width == 289 + 675)
            QCOMPARE(column->width(), 280.0);

        QQuickItem *header = QmlHarness::find(view, QStringLiteral("liveHeader"));
        const QRectF headerBounds(0, 0, header->width(), header->height());
        QList<QRectF> buttons;
        for (const char *name : {"styleButton", "actionItemsButton", "joinButton"}) {
            QQuickItem *button = QmlHarness::find(header, QString::fromLatin1(name));
            QVERIFY(button && button->isVisible());
            const QRectF bounds = boundsIn(button, header);
            QVERIFY2(headerBounds.contains(bounds), name);
            for (const QRectF &other : buttons)
                QVERIFY2(!other.intersects(bounds), name);
            buttons.append(bounds);
        }

        QQuickItem *bar = QmlHarness::find(view, QStringLiteral("liveControlBar"));
        QVERIFY(boundsIn(bar, column).left() >= 0 &&
                boundsIn(bar, column).right() <= column->width());
        const QRectF card(0, 0, bar->width(), bar->height());
        QList<QRectF> controls;
        for (const char *name : {"micPicker", "muteButton", "liveWaveform", "pauseButton",
                                 "liveClock", "stopButton"}) {
            QQuickItem *control = QmlHarness::find(bar, QString::fromLatin1(name));
            QVERIFY(control);
            if (!control->isVisible())
                continue;
            const QRectF bounds = boundsIn(control, bar);
            QVERIFY2(card.adjusted(12, 0, -12, 0).contains(bounds), name);
            for (const QRectF &other : controls)
                QVERIFY2(!other.intersects(bounds), name);
            controls.append(bounds);
        }
        QCOMPARE(bar->height() == 72.0, oneRow);
        if (oneRow) {
            for (const QRectF &bounds : controls)
                QCOMPARE(bounds.center().y(), 36.0);
            // The waveform at its own width; the two groups share the room it leaves, the
            // transport (the wider) keeping its content whole.
            const QRectF wave =
                boundsIn(QmlHarness::find(bar, QStringLiteral("liveWaveform")), bar);
            QCOMPARE(wave.width(), qBound(160.0, 0.24 * bar->width(), 240.0));
            const double room = bar->width() - 48 - 40 - wave.width();
            QQuickItem *transportGroup = QmlHarness::find(bar, QStringLiteral("liveTransport"));
            QQuickItem *inputsGroup = QmlHarness::find(bar, QStringLiteral("liveInputs"));
            QVERIFY(transportGroup && inputsGroup);
            const double transport = transportGroup->width();
            QVERIFY(transport > inputsGroup->width());
            QCOMPARE(wave.left(), 24 + room - qMax(room / 2, transport) + 20);
        }
        picture(view, QStringLiteral("column-%1").arg(width));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // A screen without room for the open insights beside its two columns (the recorder page of
    // the smallest window, 730 wide beside the window's sidebar) keeps the rail in its place,
    // whatever was kept, and the columns fit: the transcript keeps its 390 and ends at the
    // screen's edge. The rail's buttons open the sidebar over the columns, where a click beside it
    // folds it again; the kept choice is not touched. With room, the kept choice is back.
    void aNarrowScreenOpensTheInsightsOverTheColumns()
    {
        RecorderFixture fx;
        QVERIFY(fx.setUp());
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *view = loadIdleLiveView(qml, fx, QSize(730, 620));
        QVERIFY2(view, qPrintable(qml.warnings().join(u'\n')));
        auto *model = view->property("model").value<LiveMeetingModel *>();
        LiveInsightFolds *folds = model->folds();
        QVERIFY(!folds->collapsed());
        QQuickItem *sidebar = QmlHarness::find(view, QStringLiteral("liveInsights"));
        QQuickItem *split = QmlHarness::find(view, QStringLiteral("liveSplit"));
        QQuickItem *transcript = QmlHarness::find(view, QStringLiteral("liveTranscript"));
        const auto railed = [&] {
            return QmlHarness::laidOut(view->window()) && sidebar->width() == 48.0 &&
                   split->x() == 49.0 && !folds->over();
        };
        QVERIFY(railed());
        QVERIFY(QmlHarness::find(view, QStringLiteral("insightsRail"))->isVisible());
        QCOMPARE(transcript->width(), 390.0);
        QCOMPARE(boundsIn(transcript, view).right(), 730.0);
        picture(view, QStringLiteral("narrow-rail"));

        // Opened over the columns, which stay where they are.
        QmlHarness::click(QmlHarness::find(view, QStringLiteral("insightsPanelButton")));
        QVERIFY(folds->over());
        QVERIFY(QmlHarness::laidOut(view->window()));
        QCOMPARE(sidebar->width(), 288.0);
        QCOMPARE(split->x(), 49.0);
        QVERIFY(QmlHarness::find(view, QStringLiteral("speakersSection"))->isVisible());
        picture(view, QStringLiteral("narrow-insights-over"));
        // A click beside it folds it.
        QmlHarness::click(view, QPointF(600, 300));
        QVERIFY(railed());
        // A rail button opens it over the columns with its section open.
        QmlHarness::click(QmlHarness::find(view, QStringLiteral("railQuestions")));
        QVERIFY(folds->over());
        QmlHarness::click(QmlHarness::find(view, QStringLiteral("insightsPanelButton")));
        QVERIFY(railed());
        QVERIFY(!folds->collapsed());

        // The default window's recorder page (950 wide beside the window's open sidebar): the
        // open sidebar keeps its place beside the columns, the transcript giving 14 of its 390.
        resize(view, QSize(950, 620));
        QVERIFY(QmlHarness::laidOut(view->window()));
        QCOMPARE(sidebar->width(), 288.0);
        QCOMPARE(split->x(), 289.0);
        QVERIFY(!folds->over());
        QCOMPARE(transcript->width(), 376.0);
        QCOMPARE(boundsIn(transcript, view).right(), 950.0);
        picture(view, QStringLiteral("default-window"));

        // With room the kept choice stands: open beside the columns, then folded by the user;
        // narrow again, opened over the columns, it stays folded where there is room.
        resize(view, QSize(1360, 620));
        QVERIFY(QmlHarness::laidOut(view->window()));
        QCOMPARE(sidebar->width(), 288.0);
        QCOMPARE(split->x(), 289.0);
        QmlHarness::click(QmlHarness::find(view, QStringLiteral("insightsPanelButton")));
        QVERIFY(folds->collapsed());
        resize(view, QSize(730, 620));
        QVERIFY(railed());
        QmlHarness::click(QmlHarness::find(view, QStringLiteral("insightsPanelButton")));
        QVERIFY(folds->over());
        QVERIFY(folds->collapsed());
        resize(view, QSize(1360, 620));
        QVERIFY(QmlHarness::laidOut(view->window()));
        QVERIFY(!folds->over());
        QCOMPARE(sidebar->width(), 48.0);
        QCOMPARE(split->x(), 49.0);
        folds->setCollapsed(false);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // The Speakers section shows the names heard until the statistics carry a number, then one
    // card per speaker of the statistics (those without numbers too), and the names again when
    // the numbers go. One card is expanded at a time, a second click folds it, and a speaker
    // whose code is empty is no different. The transcript's badge counts the provisional line.
    // The microphone menu: "System default", then a divider and the devices only when there are
    // any; at most one entry checked, none when the chosen device is not listed. It opens just
    // above its picker, inside the window, also after the window changed size, and is as wide as
    // its widest entry. The keys work it as a menu: Up and Down, Return, Escape. The bar switches
    // the recorder's meter on while it is on screen.
    void theMicrophoneMenu_data()
    {
        QTest::addColumn<Devices>("devices");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("checked");
        const Devices two{{QStringLiteral("mic-a"), QStringLiteral("Desk")},
                          {QStringLiteral("mic-b"), QStringLiteral("Headset")}};
        QTest::newRow("no devices")
            << Devices() << QString() << QStringLiteral("systemDefaultEntry");
        QTest::newRow("default") << two << QString() << QStringLiteral("systemDefaultEntry");
        QTest::newRow("a device") << two << QStringLiteral("mic-b")
                                  << QStringLiteral("deviceEntry-mic-b");
        QTest::newRow("not listed") << two << QStringLiteral("mic-gone") << QString();
        QTest::newRow("a long name")
            << Devices{{QStringLiteral("mic-long"),
                        QStringLiteral(
                            "Built-in Audio HD Audio Controller Analog Stereo Microphone "
                            "(Rear Input, Second Card)")}}
            << QString() << QStringLiteral("systemDefaultEntry");
    }
    void theMicrophoneMenu()
    {
        QFETCH(Devices, devices);
        QFETCH(QString, selected);
        QFETCH(QString, checked);
        RecorderFixture fx;
        QVERIFY(fx.setUp());
        fx.recorder->selectInputDevice(selected);
        auto qml = std::make_unique<QmlHarness>();
        qml->engine().addImportPath(QStringLiteral("qrc:/"));
        QVERIFY(!fx.recorder->meterVisible());
        QQuickItem *view = loadIdleLiveView(*qml, fx, QSize(1360, 820));
        QVERIFY2(view, qPrintable(qml->warnings().join(u'\n')));
        QTRY_VERIFY(fx.recorder->meterVisible());
        auto *model = view->property("model").value<LiveMeetingModel *>();
        model->setDeviceLister([devices]() -> QCoro::Task<Devices> { co_return devices; });
        QmlHarness::click(QmlHarness::find(view, QStringLiteral("micPicker")));
        QQuickItem *content = view->window()->contentItem();
        QTRY_VERIFY(shown(QmlHarness::find(content, QStringLiteral("micMenu"))));
        QTRY_COMPARE(model->devices()->count(), devices.size());
        QCOMPARE(shown(QmlHarness::find(content, QStringLiteral("micMenuDivider"))),
                 !devices.isEmpty());
        QStringList entries{QStringLiteral("systemDefaultEntry")};
        for (const auto &device : devices)
            entries << QStringLiteral("deviceEntry-") + device.first;
        for (const QString &entry : entries)
            QCOMPARE(QmlHarness::find(content, entry)->property("selected").toBool(),
                     entry == checked);
        QQuickItem *picker = QmlHarness::find(view, QStringLiteral("micPicker"));
        // Opened just above the picker, its left edge at the picker's, whole inside the window;
        // every title whole where the window has room.
        const auto opensAtThePicker = [&](bool roomForTitles) -> QString {
            QQuickItem *menu = QmlHarness::find(content, QStringLiteral("micMenu"));
            if (!QmlHarness::laidOut(view->window()))
                return QStringLiteral("not laid out");
            const QRectF at = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
            const QRectF button =
                picker->mapRectToScene(QRectF(0, 0, picker->width(), picker->height()));
            const QString where = QStringLiteral("menu %1,%2 %3x%4, picker %5,%6")
                                      .arg(at.x())
                                      .arg(at.y())
                                      .arg(at.width())
                                      .arg(at.height())
                                      .arg(button.x())
                                      .arg(button.y());
            if (qAbs(at.bottom() + 6 - button.top()) >= 0.5)
                return QStringLiteral("not just above: ") + where;
            if (at.left() < 0 || at.top() < 0 || at.right() > content->width() ||
                at.bottom() > content->height())
                return QStringLiteral("outside the window: ") + where;
            if (!roomForTitles)
                return {};
            if (qAbs(at.left() - button.left()) >= 0.5)
                return QStringLiteral("not at the picker: ") + where;
            for (const QString &entry : entries)
                if (QmlHarness::find(QmlHarness::find(content, entry), QStringLiteral("entryTitle"))
                        ->property("truncated")
                        .toBool())
                    return entry + QStringLiteral(" cut");
            return {};
        };
        QCOMPARE(opensAtThePicker(true), QString());
        // Lit for the keys: the checked entry, else the first (never one the pointer passed
        // over while the menu found its size).
        const QString lit = checked.isEmpty() ? QStringLiteral("systemDefaultEntry") : checked;
        for (const QString &entry : entries)
            QCOMPARE(QmlHarness::find(content, entry)->property("current").toBool(), entry == lit);
        QVERIFY(QmlHarness::grab(
            view->window(),
            TestSupport::outputPath(QStringLiteral("live-mic-menu-%1.png"))
                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'))));
        // The window changes size under the open menu, and before it opens again.
        resize(view, QSize(1000, 700));
        QCOMPARE(opensAtThePicker(true), QString());
        QTest::keyClick(view->window(), Qt::Key_Escape);
        QTRY_VERIFY(!shown(QmlHarness::find(content, QStringLiteral("micMenu"))));
        resize(view, QSize(700, 640));
        QmlHarness::click(picker);
        QTRY_VERIFY(shown(QmlHarness::find(content, QStringLiteral("micMenu"))));
        // A very long name may push the menu left of the picker in a narrow window.
        const bool longName = std::any_of(devices.cbegin(), devices.cend(), [](const auto &device) {
            return device.second.size() > 40;
        });
        QCOMPARE(opensAtThePicker(!longName), QString());
        // The keys: Down moves to the next entry, Return takes it and closes the menu; Escape
        // closes it and keeps the choice.
        QTest::keyClick(view->window(), Qt::Key_Down);
        QTest::keyClick(view->window(), Qt::Key_Return);
        QTRY_VERIFY(!shown(QmlHarness::find(content, QStringLiteral("micMenu"))));
        // The menu opens on the checked entry, else on the first.
        const int chosen =
            std::min(int(std::max(0, int(entries.indexOf(checked)))) + 1, int(entries.size()) - 1);
        const QString next = chosen == 0 ? QString() : devices.at(chosen - 1).first;
        QCOMPARE(fx.recorder->selectedInputDeviceID(), next);
        QmlHarness::click(picker);
        QTRY_VERIFY(shown(QmlHarness::find(content, QStringLiteral("micMenu"))));
        QTest::keyClick(view->window(), Qt::Key_Up);
        QTest::keyClick(view->window(), Qt::Key_Escape);
        QTRY_VERIFY(!shown(QmlHarness::find(content, QStringLiteral("micMenu"))));
        QCOMPARE(fx.recorder->selectedInputDeviceID(), next);
        QmlHarness::click(picker);
        QTRY_VERIFY(shown(QmlHarness::find(content, QStringLiteral("micMenu"))));
        // "System default" chooses no device.
        QmlHarness::click(QmlHarness::find(content, QStringLiteral("systemDefaultEntry")));
        QVERIFY(fx.recorder->selectedInputDeviceID().isEmpty());
        QVERIFY(model->systemDefaultSelected());
        QVERIFY2(qml->warnings().isEmpty(), qPrintable(qml->warnings().join(u'\n')));
        qml.reset();
        QVERIFY(!fx.recorder->meterVisible());
        fx.tearDown();
    }

    void theSpeakersSectionFollowsTheStatistics()
    {
        RecorderFixture fx;
        QVERIFY(fx.setUp());
        const QJsonObject ann{{QStringLiteral("code"), QStringLiteral("spk_0")},
                              {QStringLiteral("name"), QStringLiteral("Ann Lee")}};
        const QJsonObject bo{{QStringLiteral("code"), QString()},
                             {QStringLiteral("name"), QStringLiteral("Bo Chen")}};
        const QJsonObject cy{{QStringLiteral("code"), QStringLiteral("spk_2")},
                             {QStringLiteral("name"), QStringLiteral("Cy Diaz")}};
        const auto with = [](QJsonObject speaker, const char *key, int value) {
            speaker.insert(QLatin1String(key), value);
            return speaker;
        };
        auto stats = std::make_shared<QJsonArray>(
            QJsonArray{with(ann, "segmentCount", 3), with(bo, "segmentCount", 1)});
        fx.service->override("GET", QStringLiteral("/team/:teamId/reviews/:uriId/speakers"),
                             [stats](const LocalService::Request &, LocalService::Reply &reply) {
                                 reply.envelope(*stats);
                             });
        const auto line = [](const char *id, int at, const char *text) {
            return QJsonObject{{QStringLiteral("id"), QLatin1String(id)},
                               {QStringLiteral("startMs"), at},
                               {QStringLiteral("endMs"), at + 2000},
                               {QStringLiteral("speaker"), QStringLiteral("Ann Lee")},
                               {QStringLiteral("text"), QLatin1String(text)}};
        };
        fx.service->override(
            "GET", QStringLiteral("/team/:teamId/reviews/:uriId/live-transcript"),
            [line](const LocalService::Request &, LocalService::Reply &reply) {
                reply.envelope(QJsonObject{
                    {QStringLiteral("cursor"), QStringLiteral("1")},
                    {QStringLiteral("segments"), QJsonArray{line("a1", 0, "Shall we start?")}},
                    {QStringLiteral("interim"), line("a2", 2000, "The budget is")},
                    {QStringLiteral("interimSegments"),
                     QJsonArray{line("a2", 2000, "The budget is")}},
                    {QStringLiteral("status"), QStringLiteral("in_call")}});
            });
        const QString team = *fx.auth->activeTeamId();
        RecorderLiveFeeds *feeds = fx.recorder->liveFeeds();
        feeds->transcription()->start(fx.api.get(), team, QStringLiteral("u_live"), 0.25);
        feeds->speakerStats()->start(fx.api.get(), team, QStringLiteral("u_live"), 250);

        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *view = loadIdleLiveView(qml, fx, QSize(1360, 820));
        QVERIFY2(view, qPrintable(qml.warnings().join(u'\n')));
        auto *model = view->property("model").value<LiveMeetingModel *>();
        QQuickItem *speakers = QmlHarness::find(view, QStringLiteral("speakersSection"));
        const auto badge = [speakers] {
            QQuickItem *count = QmlHarness::find(speakers, QStringLiteral("sectionCount"));
            return count->isVisible() ? QmlHarness::find(count, QStringLiteral("sectionCountText"))
                                            ->property("text")
                                            .toString()
                                      : QString();
        };

        // One line said, one still being heard: both counted, one name listed.
        QTRY_COMPARE_WITH_TIMEOUT(model->lineCount(), 2, 10000);
        QCOMPARE(QmlHarness::find(view, QStringLiteral("lineCountText"))->property("text"),
                 QVariant(QStringLiteral("2")));
        QTRY_COMPARE_WITH_TIMEOUT(feeds->speakerStats()->count(), 2, 10000);
        QVERIFY(!model->hasSpeakerAnalytics());
        QCOMPARE(model->heardSpeakers()->count(), 1);
        QCOMPARE(badge(), QStringLiteral("1"));
        QVERIFY(speakerCards(view).isEmpty());

        // A number for one speaker: a card for each, none expanded.
        *stats = QJsonArray{with(ann, "talkTimePercent", 60), bo, cy};
        QTRY_VERIFY_WITH_TIMEOUT(model->hasSpeakerAnalytics(), 10000);
        QTRY_COMPARE(speakerCards(view).size(), 3);
        QCOMPARE(badge(), QStringLiteral("3"));
        QCOMPARE(expandedCards(view), QList<bool>({false, false, false}));

        // One expanded at a time; the expanded one folds on a second click; a speaker without
        // numbers does not expand.
        const auto clickCard = [view](int index) {
            QVERIFY(QmlHarness::laidOut(view->window()));
            QmlHarness::click(
                QmlHarness::find(speakerCards(view).at(index), QStringLiteral("speakerHeader")));
        };
        clickCard(0);
        QCOMPARE(expandedCards(view), QList<bool>({true, false, false}));
        *stats = QJsonArray{with(ann, "talkTimePercent", 60), with(bo, "talkTimePercent", 40), cy};
        QTRY_VERIFY_WITH_TIMEOUT(
            speakerCards(view).at(1)->property("speaker").toMap().contains("talkTimePercent"),
            10000);
        QCOMPARE(expandedCards(view), QList<bool>({true, false, false})); // kept over a refresh
        clickCard(1);
        QCOMPARE(expandedCards(view), QList<bool>({false, true, false}));
        clickCard(1);
        QCOMPARE(expandedCards(view), QList<bool>({false, false, false}));
        clickCard(2);
        QCOMPARE(expandedCards(view), QList<bool>({false, false, false}));
        picture(view, QStringLiteral("speaker-cards"));

        // Statistics of more speakers than are listed: twenty cards, the badge counts every
        // speaker and a note the ones without a card; fewer again, and the note goes.
        const auto unlistedNote = [view]() -> QString {
            for (QQuickItem *item : view->findChildren<QQuickItem *>())
                if (item->isVisible() &&
                    item->property("text").toString().endsWith(u" not listed here."_s))
                    return item->property("text").toString();
            return {};
        };
        QCOMPARE(unlistedNote(), QString());
        QJsonArray crowd;
        for (int i = 0; i < 23; ++i)
            crowd.append(QJsonObject{{u"code"_s, u"spk_%1"_s.arg(i)},
                                     {u"name"_s, u"Guest %1"_s.arg(i + 1)},
                                     {u"talkTimePercent"_s, 4}});
        *stats = crowd;
        QTRY_COMPARE_WITH_TIMEOUT(model->speakerCount(), 23, 10000);
        QTRY_COMPARE(speakerCards(view).size(), 20);
        QCOMPARE(model->speakerCards()->rows().first().speaker.value("name"),
                 QVariant(u"Guest 1"_s));
        QCOMPARE(model->speakerCards()->rows().last().speaker.value("name"),
                 QVariant(u"Guest 20"_s));
        QCOMPARE(badge(), QStringLiteral("23"));
        QTRY_COMPARE(unlistedNote(), u"3 more speakers are not listed here."_s);
        crowd.removeLast();
        crowd.removeLast();
        *stats = crowd;
        QTRY_COMPARE_WITH_TIMEOUT(unlistedNote(), u"1 more speaker is not listed here."_s, 10000);
        *stats = QJsonArray{with(ann, "talkTimePercent", 60), bo, cy};
        QTRY_COMPARE_WITH_TIMEOUT(speakerCards(view).size(), 3, 10000);
        QCOMPARE(unlistedNote(), QString());

        // A speaker the statistics list again and again is one card and counted once.
        QJsonArray repeated;
        for (int i = 0; i < 30; ++i)
            repeated.append(with(ann, "talkTimePercent", 60));
        repeated.append(with(cy, "talkTimePercent", 40));
        *stats = repeated;
        QTRY_COMPARE_WITH_TIMEOUT(badge(), QStringLiteral("2"), 10000);
        QTRY_COMPARE(speakerCards(view).size(), 2);
        QCOMPARE(unlistedNote(), QString());

        // The numbers gone: the names again.
        *stats = QJsonArray{with(ann, "segmentCount", 3)};
        QTRY_VERIFY_WITH_TIMEOUT(!model->hasSpeakerAnalytics(), 10000);
        QTRY_VERIFY(speakerCards(view).isEmpty());
        QCOMPARE(badge(), QStringLiteral("1"));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
        feeds->transcription()->stop();
        feeds->speakerStats()->stop();
    }

    void theScreenRunsARecording()
    {
        if (!m_sound)
            QSKIP("no private sound server");
        RecorderFixture fx;
        QVERIFY(fx.setUp());
        fx.recorder->liveFeeds()->setPeriods({0.25, 300, 300});
        auto tone = std::unique_ptr<QProcess>(m_pulse.spawn(
            QStringLiteral("paplay"),
            {QStringLiteral("--device=") + DesktopKit::PulseServer::micFeed(), m_tone}));
        fx.recorder->setTitle(QStringLiteral("Design review"));
        fx.recorder->setCallUrl(QStringLiteral("  https://meet.example.com/abc-defg  "));
        // The program's one owner of the call's assistant.
        CallAssistantHost host(fx.api.get(), fx.auth.get(), fx.defaults.get());
        host.setRecorder(fx.recorder.get());
        fx.recorder->start();
        QTRY_COMPARE_WITH_TIMEOUT(fx.recorder->phase(), Phase::Recording, 15000);
        const QString uriId = *fx.recorder->reviewUriId();

        // What the service knows of the call: lines and a summary with questions and topics.
        QJsonArray segments;
        const QStringList said = {QStringLiteral("Let us go through the budget for the launch."),
                                  QStringLiteral("Marketing asked for another ten thousand."),
                                  QStringLiteral("Can we move the event spend into next quarter?"),
                                  QStringLiteral("Yes, I will check with finance by Friday.")};
        for (int i = 0; i < said.size(); ++i)
            segments.append(
                QJsonObject{{QStringLiteral("id"), QStringLiteral("s%1").arg(i)},
                            {QStringLiteral("start"), i * 6.0},
                            {QStringLiteral("end"), i * 6.0 + 5},
                            {QStringLiteral("speaker"),
                             i % 2 ? QStringLiteral("Ben Ortiz") : QStringLiteral("Priya Raman")},
                            {QStringLiteral("text"), said[i]}});
        QJsonObject transcripts =
            fx.service->state().value(QStringLiteral("transcripts")).toObject();
        transcripts.insert(uriId, QJsonObject{{QStringLiteral("segments"), segments}});
        fx.service->state().insert(QStringLiteral("transcripts"), transcripts);
        QJsonObject summaries = fx.service->state().value(QStringLiteral("summaries")).toObject();
        summaries.insert(
            uriId,
            QJsonObject{
                {QStringLiteral("overview"),
                 QJsonArray{QStringLiteral("{{speaker: Priya Raman}} says the budget is short."),
                            QStringLiteral("Event spend may move to next quarter.")}},
                {QStringLiteral("sections"),
                 QJsonArray{QJsonObject{
                     {QStringLiteral("heading"), QStringLiteral("Budget")},
                     {QStringLiteral("bullets"),
                      QJsonArray{QJsonObject{{QStringLiteral("text"),
                                              QStringLiteral("Finance to confirm by Friday")}},
                                 QJsonObject{{QStringLiteral("text"),
                                              QStringLiteral("Check the event spend with finance")},
                                             {QStringLiteral("metadata"),
                                              QJsonObject{{QStringLiteral("kind"),
                                                           QStringLiteral("action")},
                                                          {QStringLiteral("owner"),
                                                           QStringLiteral(" Ben Ortiz ")}}}}}}}}},
                {QStringLiteral("questions"),
                 QJsonArray{
                     QJsonObject{{QStringLiteral("question"),
                                  QStringLiteral("Can we move the event spend into next quarter?")},
                                 {QStringLiteral("askedBy"), QStringLiteral("Priya Raman")}},
                     QJsonObject{
                         {QStringLiteral("question"), QStringLiteral("Who signs off the budget?")},
                         {QStringLiteral("askedBy"), QString()}}}},
                {QStringLiteral("topics"),
                 QJsonArray{QJsonObject{{QStringLiteral("topic"), QStringLiteral("Launch budget")},
                                        {QStringLiteral("description"), QString()}},
                            QJsonObject{{QStringLiteral("topic"), QStringLiteral("Event spend")},
                                        {QStringLiteral("description"),
                                         QStringLiteral("Whether it moves to next quarter.")}}}}});
        fx.service->state().insert(QStringLiteral("summaries"), summaries);

        auto qml = std::make_unique<QmlHarness>();
        qml->engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *view = loadLiveView(*qml, fx, host);
        QVERIFY2(view, qPrintable(qml->warnings().join(u'\n')));
        auto *model = view->property("model").value<LiveMeetingModel *>();
        QVERIFY(model);
        QList<QUrl> opened;
        model->header()->setUrlOpener([&](const QUrl &url) {
            opened.append(url);
            return true;
        });

        // The header, the summary and the insights follow the recording.
        QVERIFY(QmlHarness::find(view, QStringLiteral("liveTitle"))
                    ->property("text")
                    .toString()
                    .endsWith(QStringLiteral(" - Design review")));
        QTRY_VERIFY_WITH_TIMEOUT(model->hasSummaryContent(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(model->lineCount(), 4, 5000);
        QCOMPARE(model->questions()->count(), 2);
        QCOMPARE(model->topics()->count(), 2);
        // The insights' cards: "Asked by" only under a question with a name, a description only
        // under a topic with one; both sections counted.
        QTRY_COMPARE(insightCards(view, QStringLiteral("questionCard")),
                     QList<QStringList>(
                         {{QStringLiteral("Can we move the event spend into next quarter?"),
                           QStringLiteral("Asked by Priya Raman")},
                          {QStringLiteral("Who signs off the budget?"), QStringLiteral("-")}}));
        QCOMPARE(insightCards(view, QStringLiteral("topicCard")),
                 QList<QStringList>({{QStringLiteral("Launch budget"), QStringLiteral("-")},
                                     {QStringLiteral("Event spend"),
                                      QStringLiteral("Whether it moves to next quarter.")}}));
        QCOMPARE(sectionBadge(view, QStringLiteral("questionsSection")), QStringLiteral("2"));
        QCOMPARE(sectionBadge(view, QStringLiteral("topicsSection")), QStringLiteral("2"));
        QVERIFY(shown(QmlHarness::find(view, QStringLiteral("autoUpdatingBanner"))));
        // The summary is the kit's view, as on the meeting page: speakers named, the action
        // bullets once more in the box, with their owner.
        QTRY_VERIFY(shown(QmlHarness::find(view, QStringLiteral("liveSummaryBody"))));
        QQuickItem *summaryBody = QmlHarness::find(view, QStringLiteral("liveSummaryBody"));
        QCOMPARE(QmlHarness::find(summaryBody, QStringLiteral("overviewLine"))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Priya Raman says the budget is short."));
        QQuickItem *actions = QmlHarness::find(summaryBody, QStringLiteral("summaryActionItems"));
        QTRY_VERIFY(shown(actions));
        QVERIFY(QmlHarness::find(actions, QStringLiteral("bulletText"))
                    ->property("text")
                    .toString()
                    .contains(QStringLiteral("Ben Ortiz")));
        QVERIFY(QmlHarness::find(view, QStringLiteral("bannerSubtitle"))
                    ->property("text")
                    .toString()
                    .endsWith(QStringLiteral(" · Notes refresh as the conversation continues.")));

        // The clock ticks and the same summary and lines come again: nothing the views build
        // rows from is signalled (a rebuilt row loses the text selected in it).
        {
            QSignalSpy summary(model, &LiveMeetingModel::summaryChanged);
            QSignalSpy questions(model, &LiveMeetingModel::questionsChanged);
            QSignalSpy topics(model, &LiveMeetingModel::topicsChanged);
            QSignalSpy cards(model, &LiveMeetingModel::speakersChanged);
            QSignalSpy heard(model, &LiveMeetingModel::heardSpeakersChanged);
            QSignalSpy clock(model, &LiveMeetingModel::clockChanged);
            QTRY_VERIFY_WITH_TIMEOUT(clock.count() >= 2, 5000);
            QCOMPARE(summary.count(), 0);
            QCOMPARE(questions.count(), 0);
            QCOMPARE(topics.count(), 0);
            QCOMPARE(cards.count(), 0);
            QCOMPARE(heard.count(), 0);
            // A new topic is signalled alone.
            QJsonObject changed = fx.service->state()
                                      .value(QStringLiteral("summaries"))
                                      .toObject()
                                      .value(uriId)
                                      .toObject();
            QJsonArray moreTopics = changed.value(QStringLiteral("topics")).toArray();
            moreTopics.append(QJsonObject{{QStringLiteral("topic"), QStringLiteral("Finance")},
                                          {QStringLiteral("description"), QString()}});
            changed.insert(QStringLiteral("topics"), moreTopics);
            QJsonObject all = fx.service->state().value(QStringLiteral("summaries")).toObject();
            all.insert(uriId, changed);
            fx.service->state().insert(QStringLiteral("summaries"), all);
            QTRY_COMPARE_WITH_TIMEOUT(model->topics()->count(), 3, 5000);
            QCOMPARE(topics.count(), 1);
            QCOMPARE(summary.count(), 0);
            QCOMPARE(questions.count(), 0);
        }
        QVERIFY(model->recorder());
        QTRY_VERIFY(model->prep()->loaded());
        QVERIFY(model->prep()->isLive());
        // The call's assistant runs while the recording runs, once it prepared: the screen and the
        // overlay show the same one, and the service sees one session prepare (one briefing).
        MeetingOverlayController overlay(fx.api.get(), fx.auth.get(), &qml->engine(),
                                         fx.defaults.get());
        overlay.setCallAssistant(&host);
        overlay.show(OverlaySource::local(fx.recorder.get()));
        QPointer<MeetingAssistantModel> assistant = model->assistant();
        QVERIFY(assistant);
        QCOMPARE(overlay.assistant(), assistant.data());
        QCOMPARE(host.model(), assistant.data());
        QTRY_VERIFY_WITH_TIMEOUT(assistant->running(), 10000);
        QCOMPARE(assistant->checks()->activeBrainName(), QStringLiteral("cloud"));
        QTest::qWait(1000);
        const auto briefings = [&fx, &uriId] {
            return std::count_if(fx.seen.cbegin(), fx.seen.cend(), [&uriId](const auto &r) {
                return r.method == "POST" &&
                       r.path.endsWith(uriId + QStringLiteral("/assistant/briefing"));
            });
        };
        QCOMPARE(briefings(), 1);
        // The overlay going leaves the call's assistant running for the screen.
        overlay.hide();
        QVERIFY(!overlay.assistant());
        QCOMPARE(model->assistant(), assistant.data());
        QVERIFY(assistant->running());

        // "Join" opens the trimmed call link.
        QmlHarness::click(QmlHarness::find(view, QStringLiteral("joinButton")));
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://meet.example.com/abc-defg"))});

        QTRY_VERIFY_WITH_TIMEOUT(fx.recorder->elapsedSeconds() >= 1, 10000); // the clock moves
        picture(view, QStringLiteral("summary-wide"));
        // The live summary's and the upload's chips end the details row at its trailing edge:
        // on the author's line when the column has room, else on a line of their own.
        QQuickItem *meta = QmlHarness::find(view, QStringLiteral("liveMeta"));
        QQuickItem *statusChips = QmlHarness::find(view, QStringLiteral("liveStatusChips"));
        const auto chipsAtTheEnd = [meta, statusChips] {
            return QmlHarness::laidOut(meta->window()) &&
                   statusChips->x() + statusChips->width() == meta->width() && statusChips->x() > 0;
        };
        QVERIFY(chipsAtTheEnd());
        resize(view, QSize(1900, 820));
        QTRY_VERIFY(chipsAtTheEnd() && statusChips->y() == 0.0);
        QCOMPARE(meta->height(), 26.0);
        picture(view, QStringLiteral("header-wide"));
        resize(view, QSize(1360, 820));

        // The control bar's capsules are its buttons: a click in a bounding corner does nothing,
        // their focus rings are round.
        const auto untouched = [&fx] {
            return !fx.recorder->micMuted() && !fx.recorder->isPaused() &&
                   fx.recorder->phase() == Phase::Recording;
        };
        QVERIFY(untouched());
        for (const char *name : {"muteButton", "pauseButton", "stopButton"}) {
            QQuickItem *button = QmlHarness::find(view, QString::fromLatin1(name));
            QmlHarness::click(button, QPointF(1, 1));
            QVERIFY2(untouched(), name);
            QmlHarness::click(button, QPointF(button->width() - 1, button->height() - 1));
            QVERIFY2(untouched(), name);
            QCOMPARE(button->property("focusRadius").toReal(), button->height() / 2);
        }
        // The middle of a capsule takes the click; a button held down dims.
        QCOMPARE(QmlHarness::pressedOpacity(QmlHarness::find(view, QStringLiteral("muteButton"))),
                 0.7);
        QVERIFY(fx.recorder->micMuted());
        QCOMPARE(QmlHarness::find(view, QStringLiteral("muteButton"))
                     ->property("contentItem")
                     .value<QQuickItem *>()
                     ->property("text"),
                 QVariant(QStringLiteral("Unmute")));
        QmlHarness::click(QmlHarness::find(view, QStringLiteral("muteButton")));
        QVERIFY(!fx.recorder->micMuted());
        QmlHarness::click(QmlHarness::find(view, QStringLiteral("pauseButton")));
        QVERIFY(fx.recorder->isPaused());
        QVERIFY(!model->running() || model->isPaused());
        QCOMPARE(QmlHarness::find(view, QStringLiteral("liveBadgeText"))->property("text"),
                 QVariant(QStringLiteral("Paused")));
        // A paused recording can still be stopped.
        QVERIFY(QmlHarness::find(view, QStringLiteral("stopButton"))->isEnabled());
        picture(view, QStringLiteral("paused-wide"));
        QmlHarness::click(QmlHarness::find(view, QStringLiteral("pauseButton")));
        QVERIFY(!fx.recorder->isPaused());

        QmlHarness::click(QmlHarness::find(view, QStringLiteral("micPicker")));
        const QString entry =
            QStringLiteral("deviceEntry-") + DesktopKit::PulseServer::microphone();
        QTRY_VERIFY_WITH_TIMEOUT(shown(QmlHarness::find(view->window()->contentItem(), entry)),
                                 5000);
        picture(view, QStringLiteral("mic-menu"));
        QmlHarness::click(QmlHarness::find(view->window()->contentItem(), entry));
        QCOMPARE(fx.recorder->selectedInputDeviceID(), DesktopKit::PulseServer::microphone());
        QVERIFY(!model->systemDefaultSelected());

        // The summary style changes at once and is sent to the meeting. While it is saved the
        // button takes no click but stays fully drawn; the action items button rests faded.
        QQuickItem *styleButton = QmlHarness::find(view, QStringLiteral("styleButton"));
        QCOMPARE(styleButton->opacity(), 1.0);
        QQuickItem *actionItems = QmlHarness::find(view, QStringLiteral("actionItemsButton"));
        QCOMPARE(actionItems->opacity(), 0.45);
        // It cannot act, but says why when pointed at.
        QmlHarness::hover(view, QPointF(view->width() - 4, view->height() / 2));
        QCOMPARE(openTip(view), QString());
        QmlHarness::hover(actionItems);
        QTRY_COMPARE(openTip(view),
                     QStringLiteral("Action items are available after the recording ends"));
        QmlHarness::hover(view, QPointF(view->width() - 4, view->height() / 2));
        const auto stylePatches = [&fx, &uriId](qsizetype from) {
            QStringList styles;
            for (qsizetype i = from; i < fx.seen.size(); ++i)
                if (fx.seen[i].method == "PATCH" && fx.seen[i].path.endsWith(uriId) &&
                    fx.seen[i].body.contains("\"style\""))
                    styles << QString::fromUtf8(fx.seen[i].body);
            return styles;
        };
        QmlHarness::click(styleButton);
        QTRY_VERIFY(shown(QmlHarness::find(view, QStringLiteral("styleRow-standup"))));
        picture(view, QStringLiteral("style-open"));
        const int before = int(fx.seen.size());
        QmlHarness::click(QmlHarness::find(view, QStringLiteral("styleRow-standup")));
        QCOMPARE(model->stylePicker()->currentStyle(), QStringLiteral("standup"));
        QVERIFY(model->stylePicker()->saving());
        QVERIFY(!styleButton->isEnabled());
        QCOMPARE(styleButton->opacity(), 1.0);
        // A second choice while the first is saved is dropped.
        model->stylePicker()->choose(QStringLiteral("interview"));
        QCOMPARE(model->stylePicker()->currentStyle(), QStringLiteral("standup"));
        QTRY_VERIFY(!model->stylePicker()->saving());
        QCOMPARE(stylePatches(before).size(), 1);
        QVERIFY(stylePatches(before).first().contains(QStringLiteral("\"style\":\"standup\"")));
        QCOMPARE(model->stylePicker()->currentStyle(), QStringLiteral("standup"));
        // Choosing the style in force sends nothing.
        model->stylePicker()->choose(QStringLiteral("standup"));
        QVERIFY(!model->stylePicker()->saving());
        // A style the service refuses shows while it is sent, then the previous one comes back.
        fx.service->override("PATCH", QStringLiteral("/team/:teamId/reviews/:uriId"),
                             [](const LocalService::Request &, LocalService::Reply &reply) {
                                 reply.error(500, QStringLiteral("internal"),
                                             QStringLiteral("Could not save"));
                             });
        model->stylePicker()->choose(QStringLiteral("sales-call"));
        QCOMPARE(model->stylePicker()->currentStyle(), QStringLiteral("sales-call"));
        QCOMPARE(styleButton->property("label").toString(), QStringLiteral("Sales Call"));
        QTRY_VERIFY(!model->stylePicker()->saving());
        QCOMPARE(model->stylePicker()->currentStyle(), QStringLiteral("standup"));
        QCOMPARE(styleButton->property("label").toString(), QStringLiteral("Standup"));
        fx.service->dropOverride("PATCH", QStringLiteral("/team/:teamId/reviews/:uriId"));

        // The scope picker's tips are the live screen's own words.
        QStringList scopeTips;
        for (const NotesScopeOption &option : model->notesScope()->options()->rows())
            scopeTips << option.help;
        QCOMPARE(scopeTips,
                 (QStringList{QStringLiteral("Shared notes - everyone on the meeting can edit"),
                              QStringLiteral("Private notes - only you can see these")}));

        // The notes tab, narrow, with the sidebar folded.
        model->setMainTab(MeetingTab::Notes);
        model->prep()->setEditableText(QStringLiteral("Budget: ask finance about Q3"));
        resize(view, QSize(900, 760));
        model->folds()->setCollapsed(true);
        QTRY_VERIFY(chipsAtTheEnd() && statusChips->y() > 0);
        picture(view, QStringLiteral("notes-narrow"));
        model->folds()->setCollapsed(false);
        // A change of the text, typed or not, is saved a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(notesText(*fx.service, uriId).contains(QStringLiteral("about Q3")),
                                 10000);
        QVERIFY2(qml->warnings().isEmpty(), qPrintable(qml->warnings().join(u'\n')));

        // The screen goes at once: the edit is still saved.
        model->prep()->setEditableText(QStringLiteral("Budget: ask finance about Q3 and Q4"));
        qml.reset();
        QTRY_VERIFY_WITH_TIMEOUT(
            notesText(*fx.service, uriId).contains(QStringLiteral("Q3 and Q4")), 10000);

        // A screen that goes before its notes arrive never starts following them.
        fx.service->override(
            "GET", QStringLiteral("/team/:teamId/reviews/:uriId/notes"),
            [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.after(800, [](LocalService::Reply late) {
                    late.envelope(QJsonObject{{QStringLiteral("cursor"), QStringLiteral("0")},
                                              {QStringLiteral("blocks"), QJsonArray()}});
                });
            });
        NotesSaveKeeper keeper;
        LiveMeetingModel brief;
        brief.setRecorder(fx.recorder.get());
        brief.setApi(fx.api.get());
        brief.setAuth(fx.auth.get());
        brief.setNotesKeeper(&keeper);
        QSignalSpy followed(&brief, &LiveMeetingModel::notesFollowed);
        brief.setShown(true);
        brief.setShown(false);
        // The notes arrive: following them would start as they are taken in.
        QTRY_VERIFY_WITH_TIMEOUT(brief.prep()->loaded(), 10000);
        QCOMPARE(followed.count(), 0);
        QVERIFY(!brief.prep()->isLive());

        // Once stopped, the recording is being saved: the header says so and the transport is
        // off.
        auto saving = std::make_unique<QmlHarness>();
        saving->engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *savingView = saving->loadItem(
            QUrl(QStringLiteral("qrc:/Mivra/LiveMeeting/LiveMeetingView.qml")),
            {{QStringLiteral("recorder"), QVariant::fromValue<Recorder *>(fx.recorder.get())},
             {QStringLiteral("api"), QVariant::fromValue(fx.api.get())},
             {QStringLiteral("auth"), QVariant::fromValue(fx.auth.get())}},
            QSize(1360, 820));
        QVERIFY2(savingView, qPrintable(saving->warnings().join(u'\n')));
        savingView->setSize(QSizeF(1360, 820));
        QCOMPARE(QmlHarness::find(savingView, QStringLiteral("liveBadgeText"))->property("text"),
                 QVariant(QStringLiteral("recording")));
        QmlHarness::click(QmlHarness::find(savingView, QStringLiteral("stopButton")));
        QVERIFY(brief.saving());
        QVERIFY(!brief.running());
        QCOMPARE(QmlHarness::find(savingView, QStringLiteral("liveBadgeText"))->property("text"),
                 QVariant(QStringLiteral("Saving…")));
        for (const char *button : {"pauseButton", "stopButton"}) {
            QQuickItem *off = QmlHarness::find(savingView, QString::fromLatin1(button));
            QVERIFY(!off->isEnabled());
            QCOMPARE(off->opacity(), 0.4);
        }
        picture(savingView, QStringLiteral("saving-wide"));
        QVERIFY2(saving->warnings().isEmpty(), qPrintable(saving->warnings().join(u'\n')));
        saving.reset();
        // The recording's end stops its assistant (the screen shows none any more).
        QTRY_VERIFY(!assistant);
        QVERIFY(!host.model());
        QTRY_COMPARE_WITH_TIMEOUT(fx.recorder->phase(), Phase::Completed, 30000);
        tone->kill();
        tone->waitForFinished(3000);
        tone.reset();
        fx.tearDown();
        SystemMicMute::unmute();
    }

    // Without the microphone the picker and mute rest faded and take no click; pause and
    // "Stop & save" still work.
    void aRecordingWithoutTheMicrophone()
    {
        if (!m_sound)
            QSKIP("no private sound server");
        RecorderFixture fx;
        QVERIFY(fx.setUp());
        fx.recorder->setCaptureMic(false);
        fx.recorder->start();
        QTRY_COMPARE_WITH_TIMEOUT(fx.recorder->phase(), Phase::Recording, 15000);
        auto qml = std::make_unique<QmlHarness>();
        qml->engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *view = loadIdleLiveView(*qml, fx, QSize(1360, 820));
        QVERIFY2(view, qPrintable(qml->warnings().join(u'\n')));
        for (const char *name : {"micPicker", "muteButton"}) {
            QQuickItem *off = QmlHarness::find(view, QString::fromLatin1(name));
            QVERIFY(!off->isEnabled());
            QCOMPARE(off->opacity(), 0.4);
        }
        const bool muted = fx.recorder->micMuted();
        QmlHarness::click(QmlHarness::find(view, QStringLiteral("muteButton")));
        QCOMPARE(fx.recorder->micMuted(), muted);
        QmlHarness::click(QmlHarness::find(view, QStringLiteral("pauseButton")));
        QVERIFY(fx.recorder->isPaused());
        QmlHarness::click(QmlHarness::find(view, QStringLiteral("stopButton")));
        QTRY_VERIFY_WITH_TIMEOUT(fx.recorder->phase() != Phase::Recording, 10000);
        QVERIFY2(qml->warnings().isEmpty(), qPrintable(qml->warnings().join(u'\n')));
        qml.reset();
        QTRY_COMPARE_WITH_TIMEOUT(fx.recorder->phase(), Phase::Completed, 30000);
        fx.tearDown();
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(LiveMeetingViewTest, Gui)
#include "tst_livemeetingviews.moc"
