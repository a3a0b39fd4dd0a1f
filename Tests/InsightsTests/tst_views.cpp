// The insights' views offscreen: every file loads without a warning, and the sidebar, the strips,
// the banner with its sheet and the track-phrase card over a loaded meeting, wide and narrow,
// with pictures under build/test-output/.

#include "API/TopicsApi.h"
#include "BuildPaths.h"
#include "Features/Insights/FindingsBannerModel.h"
#include "Features/Insights/TrackPhraseModel.h"
#include "HeldRoute.h"
#include "InsightsFixture.h"
#include "InsightsTests.h"
#include "QmlHarness.h"

#include <QDir>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>

// The QML modules are linked in statically, so each plugin has to be referenced by name. Without
// its line here a module's types would not be registered, and an import of it in the scenes below
// would fail.
Q_IMPORT_QML_PLUGIN(Mivra_InsightsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_MeetingDetailPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ModelsPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_TranscriptPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_PlaybackPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_MeetingPlugin)

using namespace Qt::StringLiterals;
using InsightsTest::Fixture;
using TestSupport::QmlHarness;

namespace {

// The meeting that the fixture's extras, findings and topics hang on. Its id is also spelled out
// in the request path counted at the end of the track-phrase test, so the two have to change
// together.
const QString harborCall = u"harbor-discovery-call"_s;

QString output(const QString &name)
{
    return TestSupport::outputPath(name);
}

// A meeting page's left column and the parts of its main pane these views go into.
const QByteArray scene = R"(
import QtQuick
import Mivra.Kit
import Mivra.MeetingDetail
import Mivra.Insights

Rectangle {
    id: page
    property MeetingDetailModel detail: null
    property bool collapsed: false
    property real lastSeek: -1
    width: parent ? parent.width : 1400
    height: parent ? parent.height : 900
    color: MvPalette.gray50

    InsightsSidebar {
        objectName: "sidebar"
        width: implicitWidth
        height: page.height
        detail: page.detail
        collapsed: page.collapsed
        onCollapseToggled: page.collapsed = !page.collapsed
        onSeekRequested: seconds => page.lastSeek = seconds
    }
    Rectangle {
        x: page.collapsed ? 48 : 288
        width: 1
        height: page.height
        color: MvPalette.gray200
    }
    Column {
        id: main
        x: (page.collapsed ? 48 : 288) + 24
        y: 24
        width: page.width - x - 24
        height: page.height - 48
        spacing: 16

        FindingsBanner {
            objectName: "banner"
            width: parent.width
            detail: page.detail
        }
        // The two strips one above the other, as the summary tab places them.
        Column {
            objectName: "strips"
            width: parent.width
            spacing: 12

            TopicTrackerStrip {
                objectName: "workspaceTopics"
                width: parent.width
                detail: page.detail
                family: TopicFamily.Team
                onSeekRequested: seconds => page.lastSeek = seconds
            }
            TopicTrackerStrip {
                objectName: "yourTopics"
                width: parent.width
                detail: page.detail
                family: TopicFamily.Personal
                onSeekRequested: seconds => page.lastSeek = seconds
            }
        }
        Rectangle {
            objectName: "pane"
            width: parent.width
            height: Math.max(120, main.height - y)
            radius: 8
            color: "white"
            border.color: MvPalette.gray200

            MvText {
                objectName: "selection"
                x: 24
                y: parent.height - 50
                text: "I'll send pricing for forty seats and a pilot proposal."
                font.pixelSize: 14
                color: MvPalette.gray900
            }
            TrackPhrasePopover {
                objectName: "popover"
                anchors.fill: parent
                detail: page.detail
            }
        }
    }
}
)";

// Harbor's summary with time stamps and a tracked topic, pinned findings and a personal tracker.
void prepare(Fixture &f)
{
    // The tests lean on these values: two questions give the section count of 2, and "0:18"
    // becomes a seek to 18 seconds. The second question names nobody and the second topic has no
    // end time, so the cards also meet the optional fields left out.
    f.setSummaryExtras(
        harborCall,
        QJsonArray{
            QJsonObject{{u"question"_s, u"What happens to action items after the meeting?"_s},
                        {u"askedBy"_s, u"Ana Ortiz"_s},
                        {u"answeredBy"_s, u"Priya Nair"_s},
                        {u"timestamp"_s, QJsonObject{{u"start"_s, u"0:18"_s}}}},
            QJsonObject{{u"question"_s, u"Do you need approval first?"_s},
                        {u"timestamp"_s, QJsonObject{{u"start"_s, u"0:30"_s}}}}},
        QJsonArray{QJsonObject{{u"topic"_s, u"Pricing"_s},
                               {u"description"_s, u"Forty seats and a pilot proposal"_s},
                               {u"time_range"_s,
                                QJsonObject{{u"start"_s, u"0:42"_s}, {u"end"_s, u"0:48"_s}}}},
                   QJsonObject{{u"topic"_s, u"Planning today"_s},
                               {u"description"_s, u"A spreadsheet, and notes get lost"_s},
                               {u"time_range"_s, QJsonObject{{u"start"_s, u"0:10"_s}}}}});
    // Waits for the server's answer, so the tracker exists before the meeting is opened. Its name
    // and personal scope come back in the track-phrase test, where typing "SEA" has to leave this
    // single offer.
    TestSupport::await(f.api().topics().createTopicTracker(u"tm_lumen"_s, u"Seats"_s, u"personal"_s,
                                                           {u"seats"_s}, u"broad"_s));
    // The order counts: the reminder is expected as row 0 of the banner's model, and its text as
    // the start value of the action item sheet.
    f.seedFindings(harborCall, {{u"reminder"_s, u"Ben will send the deck to Priya"_s},
                                {u"your_area"_s, u"Security questionnaire for procurement"_s}});
    // Opened last, so the meeting loads with the extras, the tracker and the findings already in
    // place.
    f.open(harborCall);
}

// Builds the page and then hands it the fixture's meeting, so the views first exist without one
// and fill in through their bindings. Gives null when the scene does not load, which callers
// check. The page points into the fixture: declare the Fixture before the QmlHarness, so that the
// scene is torn down first.
QQuickItem *loadScene(QmlHarness &qml, Fixture &f, QSize size)
{
    // The modules are compiled into the resources, so the engine has to look for imports there as
    // well.
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *page = qml.loadItemFromData(scene, size);
    if (page)
        page->setProperty("detail", QVariant::fromValue(&f.detail));
    return page;
}

// Runs the event loop for a fixed time, so that layouts and short transitions come to rest before
// a picture or a measurement. Where there is a condition to wait for, the tests use QTRY_ checks
// instead.
void settle()
{
    QTest::qWait(150);
}

} // namespace

// Compiles each file of the module singly, then creates the placed components with no meeting set,
// which is when a binding that reads through a null detail would warn.
void InsightsViewTests::everyFileLoadsCleanly()
{
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    // Listed from the resources rather than by hand, so a new view is covered as soon as it is
    // part of the module.
    const QStringList files = QDir(u":/Mivra/Insights"_s).entryList({u"*.qml"_s});
    // A wrong or empty resource path lists nothing, and the loop below would then pass without
    // checking a single file.
    QVERIFY(files.size() >= 13); // the section and rail button views are the kit's now
    for (const QString &file : files) {
        // This compiles the file and resolves its imports but creates no object, so required
        // properties need no values here.
        QQmlComponent component(&qml.engine(), QUrl(u"qrc:/Mivra/Insights/"_s + file));
        QVERIFY2(component.isReady(), qPrintable(file + u": "_s + component.errorString()));
    }
    // The components the page places stand on their own, before the page hands them a meeting.
    QQuickItem *alone = qml.loadItemFromData(R"(
        import QtQuick
        import Mivra.Insights
        Column {
            InsightsSidebar { width: 288; height: 400 }
            TopicTrackerStrip {}
            FindingsBanner {}
            TrackPhrasePopover { width: 400; height: 300 }
        }
    )");
    QVERIFY(alone);
    // Runtime warnings do not make loading fail, so they are compared separately, with their text
    // as the failure message.
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Follows the sidebar through its states in one scene: wide, collapsed to the rail, then expanded
// again in a narrow window. The steps build on each other, since the rail's button is only worth
// testing after Topics was closed by hand.
void InsightsViewTests::sidebarWideAndNarrow()
{
    Fixture f;
    prepare(f);
    QmlHarness qml;
    QQuickItem *page = loadScene(qml, f, QSize(1400, 900));
    QVERIFY(page);

    // The first speaker's card is expanded with its statistics.
    const QString first = f.detail.speakers().first().code;
    QQuickItem *card = nullptr;
    // The cards are created once the speakers reach the view, so the search itself is repeated.
    // The pointer is assigned inside the condition and stays usable afterwards.
    QTRY_VERIFY((card = QmlHarness::find(page, u"speakerCard-"_s + first)));
    // Looked up anew on each try, and the null check comes first, because the statistics may not
    // be built yet.
    QTRY_VERIFY(QmlHarness::find(card, u"speakerStatistics"_s) &&
                QmlHarness::find(card, u"speakerStatistics"_s)->isVisible());
    QQuickItem *questions = QmlHarness::find(page, u"questionsSection"_s);
    QCOMPARE(QmlHarness::find(questions, u"sectionCountText"_s)->property("text").toString(),
             u"2"_s);
    settle();
    QVERIFY(QmlHarness::grab(page->window(), output(u"insights-wide.png"_s)));

    // A question's time seeks.
    QQuickItem *time = QmlHarness::find(questions, u"questionTime"_s);
    QVERIFY(time && time->isVisible());
    QmlHarness::click(time);
    // The click travels from the card through the sidebar's seekRequested into the page's
    // lastSeek. That property starts at -1, so 18 can only come from this click.
    QTRY_COMPARE(page->property("lastSeek").toDouble(), 18.0);

    // Collapsed with Topics closed: the rail's Topics button expands with Topics open again.
    QmlHarness::click(
        QmlHarness::find(QmlHarness::find(page, u"topicsSection"_s), u"sectionHeader"_s));
    // Topics has to be really closed before the sidebar collapses. Otherwise finding it open later
    // would say nothing about the rail's button.
    QTRY_VERIFY(!QmlHarness::find(QmlHarness::find(page, u"topicsSection"_s), u"sectionBody"_s)
                     ->isVisible());
    QVERIFY(!QmlHarness::find(page, u"insightsRail"_s)); // built only while collapsed
    QmlHarness::click(QmlHarness::find(page, u"insightsToggle"_s));
    QTRY_VERIFY(page->property("collapsed").toBool());
    QTRY_VERIFY(QmlHarness::find(page, u"insightsRail"_s) &&
                QmlHarness::find(page, u"insightsRail"_s)->isVisible());
    // Resized while collapsed, so the rail is pictured in the narrow window and the sidebar then
    // expands at that size.
    page->window()->resize(980, 700);
    settle();
    QVERIFY(QmlHarness::grab(page->window(), output(u"insights-collapsed-narrow.png"_s)));
    QmlHarness::click(QmlHarness::find(page, u"railTopics"_s));
    QTRY_VERIFY(!page->property("collapsed").toBool());
    // Expanding alone is not enough: the section closed above has to be open again, as the rail's
    // button names it.
    QTRY_VERIFY(QmlHarness::find(QmlHarness::find(page, u"topicsSection"_s), u"sectionBody"_s)
                    ->isVisible());
    settle();
    QVERIFY(QmlHarness::grab(page->window(), output(u"insights-narrow.png"_s)));
    // Checked at the very end, so that warnings from the collapsing, resizing and expanding count
    // too, not just those from loading.
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A summary of thousands of questions and topics from a broken service: the sidebar counts the
// ones kept, builds cards for what is in reach of its view and more as it scrolls, and shows
// every kept one by the end.
void InsightsViewTests::aLongSummaryBuildsItsCardsAsTheSidebarScrolls()
{
    Fixture f;
    QJsonArray questions, topics;
    // The number has to stay above both SummaryLimits values. With fewer entries than a limit, the
    // count shown could not equal that limit and the test would no longer exercise the cut.
    for (int i = 0; i < 5000; ++i) {
        questions.append(QJsonObject{{u"question"_s, u"Question %1, asked at length?"_s.arg(i)},
                                     {u"askedBy"_s, u"Ana Ortiz"_s}});
        topics.append(QJsonObject{{u"topic"_s, u"Topic %1"_s.arg(i)},
                                  {u"description"_s, u"What was said of it"_s}});
    }
    f.setSummaryExtras(harborCall, questions, topics);
    f.open(harborCall);
    QmlHarness qml;
    QQuickItem *page = loadScene(qml, f, QSize(1400, 900));
    QVERIFY(page);
    QQuickItem *section = QmlHarness::find(page, u"questionsSection"_s);
    // Waits for the first count only. The topics come with the same summary, so their count is
    // compared right after without another wait.
    QTRY_COMPARE(QmlHarness::find(section, u"sectionCountText"_s)->property("text").toString(),
                 QString::number(SummaryLimits::questions));
    QCOMPARE(QmlHarness::find(QmlHarness::find(page, u"topicsSection"_s), u"sectionCountText"_s)
                 ->property("text")
                 .toString(),
             QString::number(SummaryLimits::topics));
    // Counts the items of that object name that exist now in the tree below the page, whether in
    // view or not. That is what tells built cards from merely counted ones.
    const auto built = [page](const QString &name) {
        int count = 0;
        // A std::function, because a lambda held in auto cannot call itself by name.
        const std::function<void(QQuickItem *)> look = [&](QQuickItem *item) {
            count += item->objectName() == name;
            for (QQuickItem *child : item->childItems())
                look(child);
        };
        look(page);
        return count;
    };
    // Counted after a layout pass, since which cards are in reach depends on the positions and
    // heights it gives.
    QVERIFY(QmlHarness::laidOut(page->window()));
    const int first = built(u"questionText"_s);
    // The lower bound shows that building has begun, the upper one that it stopped far short of
    // all the kept questions. 80 is a generous ceiling for a 900 pixel high window, not an exact
    // expectation.
    QVERIFY2(first > 0 && first < 80, qPrintable(QString::number(first)));
    QVERIFY2(built(u"topicTitle"_s) < 80, qPrintable(QString::number(built(u"topicTitle"_s))));
    // Scrolled down to the end again and again, it builds the rest.
    QQuickItem *scroll = QmlHarness::find(page, u"insightsScroll"_s);
    // The lambda runs anew on each try, so every check also scrolls. New cards make the content
    // taller, which moves the end further down for the next try. It needs many rounds, hence 30
    // seconds in place of the default timeout.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // The end is the content height less the visible height: 5000 of content in a view of
            // 900 scrolls to 4100. The maximum with 0 keeps content shorter than the view from
            // giving a negative position.
            scroll->setProperty(
                "contentY",
                std::max(0.0, scroll->property("contentHeight").toReal() - scroll->height()));
            return built(u"questionText"_s) == SummaryLimits::questions &&
                   built(u"topicTitle"_s) == SummaryLimits::topics;
        }(),
        30000);
    QVERIFY(QmlHarness::grab(page->window(), output(u"insights-long-summary.png"_s)));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Takes one meeting through a topic match, both ways of settling a finding and a wrapped quote.
// Later steps need the earlier ones: the banner only empties because one finding was converted
// before the other is dismissed, and the last step measures the match opened at the start.
void InsightsViewTests::stripsAndBanner()
{
    Fixture f;
    prepare(f);
    QmlHarness qml;
    QQuickItem *page = loadScene(qml, f, QSize(1400, 900));
    QVERIFY(page);

    // Tapping the workspace's "Pricing" chip shows its match and seeks to it.
    QQuickItem *strips = QmlHarness::find(page, u"strips"_s);
    QQuickItem *chip = nullptr;
    QTRY_VERIFY((chip = QmlHarness::find(strips, u"chip-tt_pricing"_s)));
    settle();
    QmlHarness::click(chip);
    // Doubles are compared with a relative tolerance here, so the value need not match 42.96 to
    // the last bit.
    QTRY_COMPARE(page->property("lastSeek").toDouble(), 42.96);
    // Both strips are the same component with the same inner names, so the search starts from the
    // workspace's strip and not from their common column.
    QQuickItem *match =
        QmlHarness::find(QmlHarness::find(strips, u"workspaceTopics"_s), u"currentMatch"_s);
    QTRY_VERIFY(match->isVisible());
    // The match is one line on the quote's first baseline, " · " and the time right after the
    // quote; a quote longer than the strip wraps beside them, never pushing them below.
    QQuickItem *quote = QmlHarness::find(match, u"matchText"_s);
    QQuickItem *dot = QmlHarness::find(match, u"matchDot"_s);
    QQuickItem *time = QmlHarness::find(match, u"matchTime"_s);
    QVERIFY(quote && dot && time);
    QVERIFY(dot->isVisible() && time->isVisible());
    // The quote, the dot and the time may have different parents, so boxes and baselines are
    // compared in scene coordinates.
    const auto sceneBox = [](QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    const auto baseline = [](QQuickItem *item) {
        return item->mapToScene({0, item->baselineOffset()}).y();
    };
    // Shared by the one-line and the wrapped case. The dot has to start where the quote's widest
    // line ends, not where its item ends: a quote at 100 with a widest line of 300 puts the dot at
    // 400, even if the item is 320 wide.
    const auto besideTheQuote = [&] {
        const qreal widestLine = quote->property("contentWidth").toReal();
        QVERIFY(widestLine <= quote->width());
        QCOMPARE(sceneBox(dot).left(), sceneBox(quote).left() + widestLine);
        QCOMPARE(sceneBox(time).left(), sceneBox(dot).right());
        // Half a pixel of slack for fractional text widths at the strip's right edge.
        QVERIFY(sceneBox(time).right() <= sceneBox(match).left() + match->width() + 0.5);
        // An item's baseline offset is that of its first line, so this also holds the dot and the
        // time to the top line of a wrapped quote.
        QCOMPARE(baseline(dot), baseline(quote));
        QCOMPARE(baseline(time), baseline(quote));
    };
    QVERIFY(QmlHarness::laidOut(page->window()));
    besideTheQuote();
    // A failed QVERIFY or QCOMPARE inside the lambda returns from the lambda only, so the test has
    // to ask and leave by itself.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(quote->property("lineCount").toInt() == 1);

    // "Add action item" on the unclassified reminder: classified actionable, the sheet opens.
    QQuickItem *banner = QmlHarness::find(page, u"banner"_s);
    auto *model = banner->property("banner").value<FindingsBannerModel *>();
    QVERIFY(model);
    // Row 0 is the reminder that prepare seeded first. Its id is read from the model because the
    // banner's rows carry it in their object names.
    const QString deck = model->rows()->value(0, "findingId").toString();
    QQuickItem *row = QmlHarness::find(banner, u"finding-"_s + deck);
    // Its two buttons stand 10 apart along their tops.
    QQuickItem *add = QmlHarness::find(row, u"addActionItem"_s);
    QQuickItem *dismiss = QmlHarness::find(row, u"dismissFinding"_s);
    // Measured in the row's coordinates, so the two buttons compare even if they sit in different
    // inner items.
    const QRectF addBox = add->mapRectToItem(row, QRectF(0, 0, add->width(), add->height()));
    const QRectF dismissBox =
        dismiss->mapRectToItem(row, QRectF(0, 0, dismiss->width(), dismiss->height()));
    QCOMPARE(dismissBox.left() - addBox.right(), 10.0);
    QCOMPARE(dismissBox.top(), addBox.top());
    {
        // While the finding is classified both its buttons rest, dimmed.
        TestSupport::HeldRoute classify(
            f.server(), "POST",
            u"/team/:teamId/reviews/:uriId/assistant-findings/:findingId/classify"_s);
        // The held reply keeps the finding in its classifying state for as long as the checks
        // take. With a route that answers at once the buttons could be enabled again before they
        // are looked at.
        QmlHarness::click(add);
        // Once the request has arrived at the server the busy state is certain, so the loop below
        // can check without waiting.
        QTRY_COMPARE(classify.count(), 1);
        for (QQuickItem *button : {add, dismiss}) {
            QVERIFY(!button->isEnabled());
            QVERIFY(button->property("restOpacity").toReal() < 1);
        }
        // The answer is let through while the route object still exists, and the buttons have to
        // recover before the sheet is looked for.
        classify.stopHolding();
        QTRY_VERIFY(add->isEnabled() && dismiss->isEnabled());
    }
    QTRY_VERIFY(model->sheetOpen());
    QQuickItem *field = nullptr;
    // Searched from the window rather than the banner, and retried, since the sheet's field may
    // appear a little after the model reports it open.
    QTRY_VERIFY((field = QmlHarness::find(page->window(), u"convertText"_s)) && field->isVisible());
    QCOMPARE(field->property("text").toString(), u"Ben will send the deck to Priya"_s);
    settle();
    QVERIFY(QmlHarness::grab(page->window(), output(u"insights-banner-sheet.png"_s)));
    // Held down, the sheet's button dims.
    QCOMPARE(QmlHarness::pressedOpacity(QmlHarness::find(page->window(), u"createActionItem"_s)),
             0.7);
    // No further click is needed: the press measured above also ends in a release on the button,
    // which creates the action item. Of the two seeded findings one is left, and the sheet closes.
    QTRY_COMPARE(model->rows()->count(), 1);
    QTRY_VERIFY(!field->isVisible());

    // Narrow, the last finding dismissed: the banner takes no room.
    page->window()->resize(980, 700);
    settle();
    QVERIFY(QmlHarness::grab(page->window(), output(u"insights-strips-narrow.png"_s)));
    // Just one finding remains, so the first dismiss button found in the banner is the right one.
    QmlHarness::click(QmlHarness::find(banner, u"dismissFinding"_s));
    QTRY_VERIFY(!banner->isVisible());
    // Hidden is not enough. The height has to be zero as well, for the strips below to move up.
    QCOMPARE(banner->height(), 0.0);

    // A strip narrower than the quote: the quote wraps beside " · " and the time.
    const qreal quoteWidth = quote->width();
    QQuickItem *workspaceStrip = QmlHarness::find(strips, u"workspaceTopics"_s);
    // Room for the dot, the time and six tenths of the quote's present width. With a quote of 400,
    // a dot of 10 and a time of 40 the strip becomes 290 wide, so the quote cannot stay on one
    // line.
    workspaceStrip->setWidth(quoteWidth * 0.6 + dot->width() + time->width());
    // Makes sure the quote did wrap. Otherwise the second round of besideTheQuote would only
    // repeat the one-line case.
    QTRY_VERIFY(quote->property("lineCount").toInt() > 1);
    QVERIFY(QmlHarness::laidOut(page->window()));
    besideTheQuote();
    settle();
    QVERIFY(QmlHarness::grab(page->window(), output(u"insights-strip-wrapped-match.png"_s)));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Opens the card four times and closes it in a different way each time: by a resize, a click
// beside it, Escape, and adding the topic. The single request counted at the end covers all four.
void InsightsViewTests::trackPhraseCard()
{
    Fixture f;
    prepare(f);
    QmlHarness qml;
    QQuickItem *page = loadScene(qml, f, QSize(1400, 900));
    QVERIFY(page);
    QQuickItem *popover = QmlHarness::find(page, u"popover"_s);
    QQuickItem *selection = QmlHarness::find(page, u"selection"_s);
    auto *track = popover->property("track").value<TrackPhraseModel *>();
    QVERIFY(track);

    // Selected near the bottom of the pane: the card opens above the selection.
    settle(); // the page laid out (a resize of the pane closes the card)
    // openFor is called by name through the meta-object, with argument types that have to fit its
    // parameters. A call that fails shows up in the check of shown() just below. The blanks around
    // the phrase are there on purpose, since the card has to show it trimmed.
    QMetaObject::invokeMethod(popover, "openFor", Q_ARG(QString, u"  forty seats "_s),
                              Q_ARG(QQuickItem *, selection));
    QVERIFY(track->shown());
    QQuickItem *card = QmlHarness::find(popover, u"trackPhraseCard"_s);
    QTRY_VERIFY(card->isVisible());
    QTRY_VERIFY(track->suggestions()->count() > 0);
    // Retried because the card may still change its height while it fills. Its lower edge has to
    // end at or above the selection's top, so the selected words stay readable.
    QTRY_VERIFY(card->y() + card->height() <= selection->y());
    QCOMPARE(card->x(), selection->x());
    QCOMPARE(QmlHarness::find(card, u"topicPhrase"_s)->property("text").toString(),
             u"forty seats"_s);
    QVERIFY(QmlHarness::find(card, u"scopeSwitch"_s)->isVisible()); // Ana administers
    settle();
    QVERIFY(QmlHarness::grab(page->window(), output(u"track-phrase-wide.png"_s)));

    // The pane resized: the card closes.
    page->window()->resize(980, 700);
    QTRY_VERIFY(!track->shown());
    QVERIFY(!popover->isVisible());
    // The earlier card pointer is stale from here on, which is why each later opening searches for
    // the card again.
    QVERIFY(!QmlHarness::find(popover, u"trackPhraseCard"_s)); // built only while open
    settle();

    // A click beside the card closes it without sending anything.
    QMetaObject::invokeMethod(popover, "openFor", Q_ARG(QString, u"forty seats"_s),
                              Q_ARG(QQuickItem *, selection));
    QTRY_VERIFY((card = QmlHarness::find(popover, u"trackPhraseCard"_s)) && card->isVisible());
    // With the page 980 wide and the sidebar open the pane is 980 - 312 - 24 = 644 wide, so the
    // click lands at 634, 10. The card starts at the selection's left edge, far from that corner.
    QmlHarness::click(popover, QPointF(popover->width() - 10, 10));
    QTRY_VERIFY(!track->shown());

    // Narrow: opened again, Escape closes it; then added.
    QMetaObject::invokeMethod(popover, "openFor", Q_ARG(QString, u"pilot proposal"_s),
                              Q_ARG(QQuickItem *, selection));
    QTRY_VERIFY((card = QmlHarness::find(popover, u"trackPhraseCard"_s)) && card->isVisible());
    settle();
    QVERIFY(QmlHarness::grab(page->window(), output(u"track-phrase-narrow.png"_s)));

    // Typing a name filters the offers; picking one writes its name into the field.
    QQuickItem *name = QmlHarness::find(card, u"topicName"_s);
    // The field has to take the focus by itself when the card opens. The keys below go to the
    // window and reach whichever item has the focus.
    QTRY_VERIFY(name->hasActiveFocus());
    for (const char key : {'S', 'E', 'A'})
        QTest::keyClick(page->window(), key);
    QCOMPARE(track->name(), u"SEA"_s);
    // Capital "SEA" still finds "Seats", so the filter has to ignore case.
    QTRY_COMPARE(track->suggestions()->count(), 1);
    // The server gave the tracker its id, so it is read from the one row left and not written out
    // here.
    const QString seats = track->suggestions()->value(0, "trackerId").toString();
    QQuickItem *offer = nullptr;
    QTRY_VERIFY((offer = QmlHarness::find(card, u"suggestion-"_s + seats)));
    settle();
    QmlHarness::click(offer);
    QTRY_COMPARE(name->property("text").toString(), u"Seats"_s);
    // Picking an offer takes over its scope as well as its name: "Seats" was created as a personal
    // tracker.
    QCOMPARE(track->scope(), u"personal"_s);
    // The click on the offer may have moved the focus, and Escape is sent to the focused item, so
    // the field gets it back first.
    name->forceActiveFocus();
    QTest::keyClick(page->window(), Qt::Key_Escape);
    QTRY_VERIFY(!track->shown());
    QMetaObject::invokeMethod(popover, "openFor", Q_ARG(QString, u"pilot proposal"_s),
                              Q_ARG(QQuickItem *, selection));
    QTRY_VERIFY((card = QmlHarness::find(popover, u"trackPhraseCard"_s)) && card->isVisible());
    QmlHarness::click(QmlHarness::find(card, u"addTopic"_s));
    QTRY_VERIFY(!track->shown());
    // Exactly one over the whole test: adding sent it, and the three other ways of closing sent
    // nothing.
    QCOMPARE(f.count(u"POST /team/tm_lumen/reviews/harbor-discovery-call/topic-trackers"_s), 1);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Nothing a person's name says is lost to a narrow sidebar: a question's "Asked by" line wraps
// beside its time link, and a speaker's card, one line by design, shows a name cut short whole
// in its tip (a name shown whole has none).
void InsightsViewTests::longNamesShowWhole()
{
    // No fixture here: the cards get their values directly, so names and widths are fully under
    // the test's control.
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *root = qml.loadItemFromData(R"(
        import QtQuick
        import Mivra.Kit
        import Mivra.Insights
        Column {
            width: 220
            spacing: 8
            QuestionCard {
                width: 220
                question: "Who signs off?"
                askedBy: "Asked by Maximiliana Featherstonehaugh of Procurement"
                answeredBy: ""
                timeShown: true
                timeLabel: "00:18"
                timeText: "0:18"
            }
            SpeakerStatCard {
                objectName: "longName"
                width: 220
                speaker: ({code: "s1", name: "Maximiliana Featherstonehaugh", talkTimePercent: 40})
            }
            SpeakerStatCard {
                objectName: "shortName"
                width: 220
                speaker: ({code: "s2", name: "Eli", talkTimePercent: 20})
            }
        }
    )",
                                            QSize(260, 400));
    QVERIFY(root);
    // Line counts and truncation are only settled after a layout pass.
    QVERIFY(QmlHarness::laidOut(root->window()));
    QQuickItem *asked = QmlHarness::find(root, u"askedBy"_s);
    QQuickItem *time = QmlHarness::find(root, u"questionTime"_s);
    QVERIFY(!asked->property("truncated").toBool());
    QVERIFY(asked->property("lineCount").toInt() > 1);
    // The line's right edge may not pass the time link's left edge, both taken in the root's
    // coordinates. Wrapping alone would not rule out an overlap.
    QVERIFY(asked->mapToItem(root, QPointF(asked->width(), 0)).x() <=
            time->mapToItem(root, QPointF(0, 0)).x());

    // Both cards name their label speakerName, so each search starts from its own card.
    QQuickItem *longName =
        QmlHarness::find(QmlHarness::find(root, u"longName"_s), u"speakerName"_s);
    QQuickItem *shortName =
        QmlHarness::find(QmlHarness::find(root, u"shortName"_s), u"speakerName"_s);
    // The two preconditions of the tip checks: at this width the long name is cut and the short
    // one is not. A change of font or padding that breaks them is reported here and not as a
    // missing tip.
    QVERIFY(longName->property("truncated").toBool());
    QVERIFY(!shortName->property("truncated").toBool());
    // Gathers the texts of the tips showing now, from the window's content item down, because a
    // tip may be placed outside the cards. Hidden ones are skipped, as they may stay in the tree.
    const auto tips = [root] {
        QStringList texts;
        const std::function<void(QQuickItem *)> look = [&](QQuickItem *item) {
            if (item->objectName() == u"toolTipText"_s && item->isVisible())
                texts << item->property("text").toString();
            for (QQuickItem *child : item->childItems())
                look(child);
        };
        look(root->window()->contentItem());
        return texts;
    };
    QmlHarness::hover(longName);
    // Compared as a whole list, so exactly one tip may show. Retried since a tip can open with a
    // delay.
    QTRY_COMPARE(tips(), QStringList{u"Maximiliana Featherstonehaugh"_s});
    QVERIFY(QmlHarness::grab(root->window(), output(u"insights-long-names.png"_s)));
    QmlHarness::hover(shortName);
    // Moving on to the short name has to close the first tip without leaving one of its own.
    QTRY_VERIFY(tips().isEmpty());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
