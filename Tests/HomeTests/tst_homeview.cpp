/*
 * Drives the meetings home page, its right rail and the sheet for adding a live meeting by loading
 * their QML, sending real clicks and keys, and checking both what is drawn and what the models,
 * navigator and chrome hold afterwards. Page and sheet tests build a WindowFixture, whose
 * LocalService answers the requests, then a QmlHarness that loads the item, and reach the view
 * model through a property of that item. Loading, popups and layout finish later than the call
 * that starts them, so the tests poll with the QTRY macros and call laidOut before they measure or
 * grab. Service records, overrides and observers must be in place before the action whose request
 * they are meant to affect. Items are found by object name, and that lookup also returns hidden
 * items, which is why visibility is checked separately.
 */
#include "BuildPaths.h"
#include "HomeTests.h"

#include "API/Models/Review.h"
#include "Await.h"
#include "Contracts/MeetingPanelTarget.h"
#include "Features/Home/AddLiveMeetingModel.h"
#include "Features/Home/MeetingsViewModel.h"
#include "QmlHarness.h"
#include "RoundTrip.h"
#include "RouteHelpers.h"
#include "UnnamedButtons.h"
#include "WindowFixture.h"

#include <algorithm>

#include <QClipboard>
#include <QDesktopServices>
#include <QFont>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using TestSupport::await;
using TestSupport::QmlHarness;
using namespace Qt::StringLiterals;

namespace {

// A shown item named `name` whose text is `text`, anywhere in the window (popups included).
QQuickItem *shownText(QQuickItem *item, const QString &name, const QString &text)
{
    // isVisible is the effective visibility, false as soon as an ancestor is hidden, so a hidden
    // item ends the search of its whole branch.
    if (!item->isVisible())
        return nullptr;
    // An item without a text property yields an invalid variant here, which reads as an empty
    // string, so items of any type can be tested.
    if (item->objectName() == name && item->property("text").toString() == text)
        return item;
    // Depth first, in child order: the first match wins. A null result therefore means "not shown
    // now", and callers poll for it when they wait for a menu or tooltip to go.
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = shownText(child, name, text))
            return found;
    return nullptr;
}

QString output(const QString &name)
{
    return TestSupport::outputPath(name);
}

// The right edge of what `item` draws, in scene coordinates: clipping ancestors cut it.
qreal drawnRight(QQuickItem *item)
{
    // The walk starts at the parent, so the item's own clip plays no part. Example: an item ending
    // at 500 inside a clipping row that ends at 480 gives 480, and a wider clipping list around
    // both changes nothing.
    qreal right = item->mapToScene(QPointF(item->width(), 0)).x();
    for (QQuickItem *above = item->parentItem(); above; above = above->parentItem()) {
        // An ancestor that does not clip lets its children draw past its edge, so only clipping
        // ones may lower the result.
        if (above->clip())
            right = qMin(right, above->mapToScene(QPointF(above->width(), 0)).x());
    }
    return right;
}

// Every shown item under `item` whose type name starts with `type`.
void collect(QQuickItem *item, const char *type, QList<QQuickItem *> &found)
{
    if (!item->isVisible())
        return;
    // A type defined in QML gets a class name with a generated suffix after its own name, so only
    // the start can be compared. The same test also accepts longer type names that begin alike.
    if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String(type)))
        found << item;
    // The children of a match are searched too, so an icon inside a badge is recorded beside the
    // badge when both types are asked for.
    for (QQuickItem *child : item->childItems())
        collect(child, type, found);
}

qreal top(const QQuickItem *item)
{
    // Scene coordinates make items with different parents comparable, which the gap checks below
    // rely on.
    return item->mapToScene(QPointF(0, 0)).y();
}

qreal bottom(const QQuickItem *item)
{
    return item->mapToScene(QPointF(0, item->height())).y();
}

// Every shown item under `item` named `name`.
void named(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (!item->isVisible())
        return;
    // Matches are appended and the list is never cleared, so a caller needs a fresh list for each
    // count. A parent comes before its children and siblings keep their child order, which lets
    // callers pair up two lists by index.
    if (item->objectName() == name)
        found << item;
    for (QQuickItem *child : item->childItems())
        named(child, name, found);
}

MeetingsViewModel *homeModel(QQuickItem *page)
{
    // Gives null when the page has no such property or it holds another type, so callers can check
    // the pointer before using it.
    return qobject_cast<MeetingsViewModel *>(page->property("homeModel").value<QObject *>());
}

// The page at 1360 x 880 on the fixture's services, filling its window as in the main window.
QQuickItem *loadHomePage(QmlHarness &qml, WindowFixture &fixture)
{
    QQuickItem *page = qml.loadItem(
        QUrl(QStringLiteral("qrc:/Mivra/Home/MeetingsHomePage.qml")),
        fixture.services({"api", "auth", "navigator", "chrome", "askDock"}), QSize(1360, 880));
    if (!page)
        return nullptr;
    // Ties the page to its window, so that a later resize of the window alone changes the page's
    // width too.
    QmlHarness::fillWindow(page);
    // The chrome keeps a window width of its own. The tests set it by hand here and again after
    // each resize of this page's window, since the layout's choice between rail and feed is tested
    // against it.
    fixture.app->chrome()->setWindowWidth(1360);
    return page;
}

} // namespace

// One long walk over a single loaded page: each step leaves the navigator, the panel and the dock
// in the state the next one starts from. The goBack calls, the return to Section::Home and the
// clearing of the panel are therefore part of the test, and moving a block means moving its reset
// with it.
void HomeViewTests::pageWideAndNarrow()
{
    WindowFixture fixture;
    fixture.app->navigator()->select(Section::Home);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    // Each component is compiled on its own, so a broken one is reported by its file name instead
    // of as a page that fails to load.
    for (const char *file : {"MeetingsHomePage", "FeedRow", "FeedHeader", "HomeRightRail",
                             "UpcomingRow", "UpcomingCard", "FeedRowActions", "FeedRowMenu"})
        QVERIFY2(
            qml.compiles(QUrl(QStringLiteral("qrc:/Mivra/Home/%1.qml").arg(QLatin1String(file)))),
            file);
    QVERIFY(qml.compiles(QUrl(QStringLiteral("qrc:/Mivra/Kit/MeetingSpeakerStack.qml"))));
    QQuickItem *page = loadHomePage(qml, fixture);
    QVERIFY(page);
    MeetingsViewModel *model = homeModel(page);
    QVERIFY(model);
    // The feed and the upcoming lists become ready separately, so both are waited for before the
    // rail and the rows are examined.
    QTRY_COMPARE(model->status(), PageModel::Status::Ready);
    QTRY_VERIFY(model->upcomingLoaded());
    QQuickItem *rail = QmlHarness::find(page, QStringLiteral("homeRail"));
    QVERIFY(rail && rail->isVisible());
    QCOMPARE(rail->width(), 370.0);
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("feedRow-rv_10")));
    QCOMPARE(QmlHarness::find(page, QStringLiteral("feedCount"))->property("text").toString(),
             QStringLiteral("9 shown"));
    // Positions and pictures mean something only once pending layouts have run, so this comes
    // before the grab and the measurements below.
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("home-wide.png"))));

    // Covered avatars keep their initials centred at full size, like the top one; the white ring
    // (the counter's grey one too) lies on each circle's outline, half outside.
    int stacked = 0;
    // Counts what the loop really met. Without these totals the checks inside would pass on a feed
    // that has no stacked avatars at all.
    int counters = 0;
    // The list's rows are children of its content item, not of the list itself, so that item is
    // fetched first.
    const auto *feedRows = QmlHarness::find(page, QStringLiteral("feedList"))
                               ->property("contentItem")
                               .value<QQuickItem *>();
    for (QQuickItem *row : feedRows->childItems()) {
        QList<QQuickItem *> bubbles;
        named(row, QStringLiteral("speakerBubble"), bubbles);
        if (bubbles.size() >= 2)
            ++stacked;
        // The lookup also finds a hidden counter, and a row that hides no speakers must not be
        // counted.
        if (QQuickItem *counter = QmlHarness::find(row, QStringLiteral("speakerCounter"));
            counter && counter->isVisible()) {
            ++counters;
            // The border is an object of its own, so its width is read in two steps. It has to be
            // 0 because the outline is expected from a separate ring.
            QCOMPARE(counter->property("border").value<QObject *>()->property("width").toReal(),
                     0.0);
        }
        for (QQuickItem *bubble : bubbles) {
            QQuickItem *ring = QmlHarness::find(bubble, QStringLiteral("avatarRing"));
            QVERIFY(ring);
            // One pixel wider on each side: a bubble 28 wide, say, needs a ring 30 wide that
            // starts at -1, -1 and ends at 29.
            QCOMPARE(ring->width(), bubble->width() + 2);
            QCOMPARE(ring->mapToItem(bubble, QPointF(0, 0)), QPointF(-1, -1));
            QList<QQuickItem *> initials;
            named(bubble, QStringLiteral("initials"), initials);
            // Only shown initials are collected, so a bubble that shows none passes without these
            // checks.
            for (QQuickItem *text : initials) {
                QCOMPARE(text->property("font").value<QFont>().pixelSize(), 13);
                QCOMPARE(text->property("text").toString(),
                         bubble->property("initials").toString());
                // The text's centre may miss the bubble's by less than half a pixel, since a
                // text's width is seldom a whole number.
                QVERIFY(qAbs(text->mapToItem(bubble, QPointF(text->width() / 2, 0)).x() -
                             bubble->width() / 2) < 0.5);
            }
        }
    }
    // The loop above proves something only if at least one row had two or more bubbles and one
    // showed a counter.
    QVERIFY(stacked > 0);
    QVERIFY(counters > 0);

    // A click on a row's body expands it and collapses the one before.
    QQuickItem *row = QmlHarness::find(page, QStringLiteral("feedRow-rv_09"));
    QVERIFY(row);
    // A point 20 below the row's top lies in its header however tall the row grows, whereas the
    // middle of an expanded row would fall on its summary.
    QmlHarness::click(row, QPointF(row->width() / 2, 20));
    QCOMPARE(model->expandedReviewId(), QStringLiteral("rv_09"));
    // The title opens the meeting instead.
    QmlHarness::click(QmlHarness::find(row, QStringLiteral("rowTitle")));
    QTRY_COMPARE(fixture.app->navigator()->openedMeetingId(), QStringLiteral("rv_09"));
    // Opening the meeting through the title must leave the expanded row as it was.
    QCOMPARE(model->expandedReviewId(), QStringLiteral("rv_09"));
    // Leaves the meeting again, so that the steps that follow act on the home page.
    fixture.app->navigator()->goBack();

    // The row's menu and its link tooltip are made when first wanted, and show where they did.
    QQuickItem *menuButton = QmlHarness::find(row, QStringLiteral("rowMenu"));
    QmlHarness::click(menuButton);
    QQuickItem *entry = nullptr;
    // The assignment sits inside the polled condition, so the search is repeated until the menu
    // has been made, and the entry found last is kept for the steps below. The search starts at
    // the window's content item because a popup is not a child of the row.
    QTRY_VERIFY((entry = shownText(page->window()->contentItem(), QStringLiteral("menuRowLabel"),
                                   QStringLiteral("Copy link"))));
    // The entry must lie below the button and start to its left by less than 190. With the button
    // at x 1000, for instance, the entry's left edge has to be between 810 and 1000.
    const QPointF button = menuButton->mapToScene(QPointF(0, 0));
    const QPointF entryAt = entry->mapToScene(QPointF(0, 0));
    QVERIFY(entryAt.y() > button.y() + menuButton->height());
    QVERIFY(entryAt.x() < button.x() && entryAt.x() > button.x() - 190);
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("home-row-menu.png"))));
    QmlHarness::click(entry);
    QTRY_VERIFY(!shownText(page->window()->contentItem(), QStringLiteral("menuRowLabel"),
                           QStringLiteral("Copy link")));
    // The expected link is built by the model from the row's own uriId, so the test does not fix
    // the form of the address.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             model->meetingWebLink(row->property("uriId").toString()));
    QmlHarness::hover(QmlHarness::find(row, QStringLiteral("copyLink")));
    QTRY_VERIFY(shownText(page->window()->contentItem(), QStringLiteral("toolTipText"),
                          QStringLiteral("Copy meeting link")));
    // Takes the pointer off the icon again, so its hover does not reach into the rail's steps.
    QmlHarness::hover(row, QPointF(row->width() / 2, 20));

    // The rail: an event without a meeting asks for the details panel (a new target each time,
    // whose changes reload the upcoming lists); a notetaker meeting opens its page.
    QQuickItem *northwind =
        QmlHarness::find(page, QStringLiteral("upcoming-event-ev_northwind_qbr"));
    QVERIFY(northwind);
    QmlHarness::click(QmlHarness::find(northwind, QStringLiteral("upcomingOpen")));
    const QVariant target = fixture.app->chrome()->meetingPanel();
    QVERIFY(target.canConvert<MeetingPanelTarget>());
    // A copy is kept: its id is compared with that of the target made by the second click, and its
    // notifyChanged is called further down.
    const MeetingPanelTarget first = target.value<MeetingPanelTarget>();
    QCOMPARE(first.event.value<CalendarEvent>().id, QStringLiteral("ev_northwind_qbr"));
    QVERIFY(!first.reviewUriId);
    QmlHarness::click(QmlHarness::find(northwind, QStringLiteral("upcomingOpen")));
    // The same event pressed twice must give two different ids, so that the second request counts
    // as a new one.
    QVERIFY(fixture.app->chrome()->meetingPanel().value<MeetingPanelTarget>().id != first.id);
    int upcomingAsks = 0;
    // The observer sees requests without answering them. The callAtAfter parameter is what tells
    // the upcoming lists' request from the feed's.
    fixture.service->setObserver([&](const LocalService::Request &request) {
        if (request.query.hasQueryItem(QStringLiteral("callAtAfter")))
            ++upcomingAsks;
    });
    // The notice must bring its request even while the model is inactive. The count is read before
    // the model is made active again, so a request caused by that cannot be mistaken for it.
    model->setActive(false);
    first.notifyChanged();
    QTRY_COMPARE(upcomingAsks, 1);
    model->setActive(true);
    // An empty variant clears the panel, so the later checks that none is open speak of their own
    // clicks.
    fixture.app->chrome()->setMeetingPanel({});
    // A meeting row's two text lines lie inside its clickable content, clear of the padding.
    QQuickItem *botRow = QmlHarness::find(page, QStringLiteral("upcoming-review-rv_11"));
    QQuickItem *botTexts = QmlHarness::find(botRow, QStringLiteral("upcomingTexts"));
    QQuickItem *botOpen = QmlHarness::find(botRow, QStringLiteral("upcomingOpen"));
    QVERIFY(top(botTexts) >= top(botOpen) && bottom(botTexts) <= bottom(botOpen));
    // The row is taller than its clickable content by exactly 12, the room around that content.
    QCOMPARE(botRow->height(), botOpen->height() + 12);
    // Once the event links a meeting, it opens that meeting's page and no panel.
    QJsonObject linked =
        LocalService::find(*fixture.service, QStringLiteral("calendarEvents"), QStringLiteral("id"),
                           QStringLiteral("ev_northwind_qbr"))
            .value_or(QJsonObject());
    // A record that was not found comes back as an empty object. Failing here names the cause,
    // instead of storing a record with nothing but the link in it.
    QVERIFY(!linked.isEmpty());
    linked.insert(QStringLiteral("reviewUriId"), QStringLiteral("roadmap-q2-planning"));
    // The change is made in the service, not in the model, so the row can learn of it only through
    // the reload that follows.
    LocalService::put(*fixture.service, QStringLiteral("calendarEvents"), linked);
    model->retry();
    // The row is looked up afresh at each attempt, because a reload may replace the list's items.
    // The pointer taken before the reload is not used again for the same reason.
    QTRY_COMPARE(QmlHarness::find(page, QStringLiteral("upcoming-event-ev_northwind_qbr"))
                     ->property("linkedUriId")
                     .toString(),
                 QStringLiteral("roadmap-q2-planning"));
    // The spy has to exist before the click. It checks both that one request is made and that it
    // carries the linked meeting's uriId, not the event's id.
    QSignalSpy meetingAsked(fixture.app->navigator(), &Navigator::meetingRequested);
    QmlHarness::click(
        QmlHarness::find(QmlHarness::find(page, QStringLiteral("upcoming-event-ev_northwind_qbr")),
                         QStringLiteral("upcomingOpen")));
    QCOMPARE(meetingAsked.size(), 1);
    QCOMPARE(meetingAsked.first().first().toString(), QStringLiteral("roadmap-q2-planning"));
    QVERIFY(!fixture.app->chrome()->meetingPanel().isValid());
    QmlHarness::click(
        QmlHarness::find(QmlHarness::find(page, QStringLiteral("upcoming-review-rv_11")),
                         QStringLiteral("upcomingOpen")));
    QTRY_COMPARE(fixture.app->navigator()->openedMeetingId(), QStringLiteral("rv_11"));
    fixture.app->navigator()->goBack();

    // Both settings cards open the workspace's general settings, and nothing else.
    Navigator *navigator = fixture.app->navigator();
    for (const char *card : {"meetingPreferences", "transcriptionLanguage"}) {
        // A click on the card leaves the home section for the settings, so every round starts by
        // going back to it.
        navigator->select(Section::Home);
        QmlHarness::click(QmlHarness::find(page, QLatin1String(card)));
        QCOMPARE(navigator->route(), SettingsRoute::Team);
        QCOMPARE(navigator->teamTab(), TeamSettingsTab::General);
        QCOMPARE(navigator->openedMeetingId(), QString());
        // The panel was cleared earlier, so a valid one here could only come from this click.
        QVERIFY(!fixture.app->chrome()->meetingPanel().isValid());
    }
    navigator->select(Section::Home);

    // The Ask dock folds the rail to icons. Each item closes the dock; "Transcription language"
    // opens the workspace's general settings too, "Upcoming meetings" nothing more.
    fixture.dock.setOpen(true);
    QQuickItem *folded = QmlHarness::find(page, QStringLiteral("foldedRail"));
    // The folded rail takes the place of the full one only after the dock's change has reached the
    // layout, hence the polling. The full rail is checked straight afterwards.
    QTRY_VERIFY(folded->isVisible());
    QVERIFY(!rail->isVisible());
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("home-folded.png"))));
    QmlHarness::click(QmlHarness::find(folded, QStringLiteral("foldedUpcoming")));
    QVERIFY(!fixture.dock.isOpen());
    // The route stays None and the section Home: this icon closes the dock without going anywhere.
    QCOMPARE(navigator->route(), SettingsRoute::None);
    QCOMPARE(navigator->section(), Section::Home);
    // The previous click closed the dock, so it is opened again for the second icon.
    fixture.dock.setOpen(true);
    QTRY_VERIFY(folded->isVisible());
    QmlHarness::click(QmlHarness::find(folded, QStringLiteral("foldedLanguage")));
    QVERIFY(!fixture.dock.isOpen());
    QCOMPARE(navigator->route(), SettingsRoute::Team);
    QCOMPARE(navigator->teamTab(), TeamSettingsTab::General);
    navigator->select(Section::Home);

    // Below 1100 the rail and its expand button give way to the feed.
    page->window()->resize(1000, 760);
    // Goes with the resize above: 1000 lies under the 1100 limit, so the rail has to go.
    fixture.app->chrome()->setWindowWidth(1000);
    QTRY_VERIFY(!rail->isVisible());
    // In a narrow window the button must be hidden too, since there is no room for the rail it
    // would bring back.
    QVERIFY(!QmlHarness::find(page, QStringLiteral("expandRail"))->isVisible());
    model->setSearchQuery(QStringLiteral("zzz"));
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("contentNoMatch"))->isVisible());
    // An empty query lifts the filter, and the rows must come back before the narrow page is
    // grabbed.
    model->setSearchQuery({});
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("feedRow-rv_10")));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("home-narrow.png"))));

    // Collapsing the rail in a wide window leaves the expand button.
    page->window()->resize(1360, 880);
    fixture.app->chrome()->setWindowWidth(1360);
    QTRY_VERIFY(rail->isVisible());
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("collapseRail")));
    // The choice is kept by the chrome, not by the page, and the expand button's visibility
    // follows from it.
    QVERIFY(fixture.app->chrome()->property("homeRailCollapsed").toBool());
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("expandRail"))->isVisible());
    // The recordings card of a meeting with one recording shows nothing; the speaker stack's rule
    // serves pages that hold a meeting record.
    QQuickItem *recordings = qml.loadItemFromData(
        "import QtQuick\nimport Mivra.Home\nRecordingsSectionView { width: 600 }");
    QVERIFY(recordings);
    // The record comes from the loaded feed, so the card gets the same kind of value a page would
    // hand it.
    recordings->setProperty("review", model->meeting(QStringLiteral("rv_10")));
    QVERIFY(!recordings->isVisible());
    QQuickItem *stack = qml.loadItemFromData(
        "import QtQuick\nimport Mivra.Kit\nimport Mivra.Home\nMeetingSpeakerStack { property var "
        "meeting\n"
        "readonly property var stack: SpeakerStackLogic.stackOf(meeting)\n"
        "speakers: stack.speakers; hiddenCount: stack.hiddenCount; names: stack.names }");
    QVERIFY(stack);
    stack->setProperty("meeting", model->meeting(QStringLiteral("rv_10")));
    // The stack is computed in QML from the meeting property, so a speaker's name showing up
    // proves that the binding ran on a plain meeting record.
    QVERIFY(stack->property("names").toString().contains(QStringLiteral("Ana")));

    // Another workspace without meetings: the spinner, then "No meetings yet"; never the old rows.
    fixture.auth()->selectTeam(QStringLiteral("tm_side"));
    // The empty state may not exist yet when the polling starts, so it is tested for null before
    // its visibility is read.
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("feedNoMeetings")) &&
                QmlHarness::find(page, QStringLiteral("feedNoMeetings"))->isVisible());
    // Not one row of the former workspace may remain in the list once the new one is shown to be
    // empty.
    QCOMPARE(QmlHarness::find(page, QStringLiteral("feedList"))->property("count").toInt(), 0);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("home-empty.png"))));

    // "Schedule Now" opens the dashboard's calendar page in the browser.
    m_opened.clear();
    // Sends https links to this object's openWeb slot, so the click is recorded in m_opened and no
    // browser starts.
    QDesktopServices::setUrlHandler(u"https"_s, this, "openWeb");
    // The handler is global to the process. The guard removes it on every way out, including the
    // early return of a failed check, so it cannot catch links opened by later tests.
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(u"https"_s); });
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("scheduleNow")));
    // Comparing the whole list also proves that the link was opened exactly once.
    QCOMPARE(m_opened, QList<QUrl>{QUrl(model->dashboardCalendarLink())});

    // More meetings than a page: "View More" reads "Loading..." while the next page loads, and a
    // second press then asks for nothing more.
    QJsonArray reviews = fixture.service->state().value(u"reviews"_s).toArray();
    // The meetings lie six hours apart in the past, which gives each its own time: the first is 6
    // hours old, the last 25 * 6 = 150 hours. All belong to the side workspace, which is the one
    // selected now.
    for (int i = 0; i < 25; ++i)
        reviews.append(QJsonObject{
            {u"id"_s, u"more_%1"_s.arg(i)},
            {u"uriId"_s, u"more-%1"_s.arg(i)},
            {u"teamId"_s, u"tm_side"_s},
            {u"title"_s, u"Pipeline review #%1"_s.arg(i)},
            {u"callAt"_s,
             QDateTime::currentDateTimeUtc().addSecs(-3600 * 6 * (i + 1)).toString(Qt::ISODate)},
            {u"status"_s, u"ready"_s},
            {u"accessLevel"_s, u"team"_s},
            {u"ownerId"_s, u"u_ana"_s},
            {u"recordedVia"_s, u"bot"_s},
            {u"captures"_s, QJsonArray()}});
    // The array taken above is a copy, so it has to be put back before the service can serve the
    // new meetings.
    fixture.service->state().insert(u"reviews"_s, reviews);
    await(model->refresh());
    QQuickItem *viewMore = nullptr;
    QTRY_VERIFY((viewMore = QmlHarness::find(page, QStringLiteral("viewMore"))) &&
                viewMore->isVisible());
    // Kept so that the failed load of the next page can be shown to leave the list as long as it
    // was.
    const int firstPage = model->feed()->meetingCount();
    QList<LocalService::Reply> held;
    // A request for a further page gets no answer yet: its reply is stored, which keeps the button
    // in its loading state for as long as the test needs. A request without a page parameter fails
    // at once, so reloading the first page could not pass for loading the next.
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [&](const LocalService::Request &request, LocalService::Reply &reply) {
            if (request.query.hasQueryItem(u"page"_s))
                held.append(reply);
            else
                reply.error(500, u"internal"_s, u"not here"_s);
        });
    // Looks the label up at each call and gives an empty string when it is not there, so polling
    // on it is possible while the button changes.
    const auto label = [&] {
        const QQuickItem *text = QmlHarness::find(viewMore, QStringLiteral("viewMoreLabel"));
        return text ? text->property("text").toString() : QString();
    };
    QCOMPARE(label(), u"View More"_s);
    // Scrolled to the list's end (its rows may still settle their heights as they come).
    QQuickItem *list = QmlHarness::find(page, QStringLiteral("feedList"));
    // Scrolls to the end and reports whether the button's lower edge is inside the window. With
    // originY 0, a content height of 2000 and a list 700 high, contentY becomes 1300; content
    // shorter than the list gives a negative end, which is raised to 0. The list estimates the
    // heights of rows it has not made, so each attempt computes the end again.
    const auto inView = [&] {
        const qreal end = list->property("originY").toReal() +
                          list->property("contentHeight").toReal() - list->height();
        list->setProperty("contentY", std::max<qreal>(end, 0));
        return QmlHarness::laidOut(page->window()) &&
               viewMore->mapToScene(QPointF(0, viewMore->height())).y() <= page->window()->height();
    };
    QTRY_VERIFY(inView());
    QmlHarness::click(viewMore);
    QTRY_COMPARE(held.size(), 1);
    QCOMPARE(label(), u"Loading..."_s);
    QmlHarness::click(viewMore);
    // That nothing happens cannot be polled for: a second request is given 50 ms to arrive before
    // the count is compared.
    QTest::qWait(50);
    QCOMPARE(held.size(), 1);
    // That page fails: the button reads "View More" again, for another try, over the failure.
    held.first().error(500, u"internal"_s, u"The list is resting"_s);
    QTRY_COMPARE(label(), u"View More"_s);
    QVERIFY(viewMore->isVisible());
    // A failed page must not cost the user the meetings already listed.
    QCOMPARE(model->feed()->meetingCount(), firstPage);
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("feedError"))->isVisible());
    // The harness gathers QML warnings throughout the test, so this check comes last to cover
    // every step before it.
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void HomeViewTests::railEntriesAreButtons_data()
{
    // An empty spoken column means that the name is derived from the entry's own title, as the
    // upcoming rows' texts depend on the seeded data. The opens column selects which check follows
    // the key press.
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QString>("opens");
    QTest::newRow("preferences card")
        << u"meetingPreferences"_s << u"Meeting preferences Auto-join and recap settings"_s
        << u"settings"_s;
    QTest::newRow("language card")
        << u"transcriptionLanguage"_s << u"Transcription language English"_s << u"settings"_s;
    QTest::newRow("event row") << u"upcoming-event-ev_northwind_qbr"_s << QString() << u"panel"_s;
    QTest::newRow("meeting row") << u"upcoming-review-rv_11"_s << QString() << u"meeting"_s;
}

// The rail's cards and upcoming rows are buttons: read out by name, reached with Tab (showing the
// focus ring), run with Space, dimmed while pressed.
void HomeViewTests::railEntriesAreButtons()
{
    QFETCH(QString, holder);
    QFETCH(QString, spoken);
    QFETCH(QString, opens);
    WindowFixture fixture;
    fixture.app->navigator()->select(Section::Home);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page = loadHomePage(qml, fixture);
    QVERIFY(page);
    MeetingsViewModel *model = homeModel(page);
    // The upcoming rows exist only once their lists are loaded, so this is waited for before an
    // entry is searched.
    QTRY_VERIFY(model->upcomingLoaded());
    QQuickItem *entry = nullptr;
    QTRY_VERIFY((entry = QmlHarness::find(page, holder)));
    // A card is itself the button, while an upcoming row contains one, so the holder's type
    // decides which item is tested.
    QQuickItem *button = entry->inherits("QQuickAbstractButton")
                             ? entry
                             : QmlHarness::find(entry, QStringLiteral("upcomingOpen"));
    QVERIFY(button && button->inherits("QQuickAbstractButton"));
    QVERIFY(QmlHarness::laidOut(page->window()));
    // The space after the title matters: it proves that the name goes on with further words after
    // the complete title, so a longer word that merely begins alike does not pass.
    if (spoken.isEmpty())
        QVERIFY2(TestSupport::accessibleName(button).startsWith(
                     entry->property("title").toString() + u' '),
                 qPrintable(TestSupport::accessibleName(button)));
    else
        QCOMPARE(TestSupport::accessibleName(button), spoken);
    QCOMPARE(QmlHarness::pressedOpacity(button, false), 0.7);

    // Tab walks the page's controls in turn until it reaches this one.
    QQuickWindow *window = page->window();
    // Key focus goes to the active window, so it is activated before the first Tab.
    window->requestActivate();
    // The limit of 400 presses turns a control that Tab cannot reach into a failed check instead
    // of an endless loop.
    for (int presses = 0; presses < 400 && !button->hasActiveFocus(); ++presses)
        QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(button->hasActiveFocus());
    // visualFocus is true only when the focus came by keyboard, so setting the focus from code
    // would not do in place of the Tab presses.
    QVERIFY(button->property("visualFocus").toBool());
    QTest::keyClick(window, Qt::Key_Space);
    Navigator *navigator = fixture.app->navigator();
    // Settings and panel are compared at once, while the meeting page is polled for. Any other
    // value of the column falls into the last branch, so a new kind of target needs a branch of
    // its own.
    if (opens == u"settings") {
        QCOMPARE(navigator->route(), SettingsRoute::Team);
        QCOMPARE(navigator->teamTab(), TeamSettingsTab::General);
    } else if (opens == u"panel") {
        QVERIFY(fixture.app->chrome()->meetingPanel().isValid());
    } else {
        QTRY_COMPARE(navigator->openedMeetingId(), u"rv_11"_s);
    }
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void HomeViewTests::chipsAndCardsTakeClicksInTheirShape_data()
{
    // cornerTaken states whether a click one pixel inside the corner of the item's box counts, and
    // the expected totals in the test follow from it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cornerTaken");
    QTest::newRow("date chip") << u"chip-Today"_s << false;
    QTest::newRow("processing chip") << u"chip-Processing & failed"_s << false;
    QTest::newRow("preferences card") << u"meetingPreferences"_s << true;
    QTest::newRow("language card") << u"transcriptionLanguage"_s << true;
}

// A filter chip answers inside its capsule only, not in the corners of its box; a rail card
// answers anywhere in its rectangle, the corners outside its rounding too.
void HomeViewTests::chipsAndCardsTakeClicksInTheirShape()
{
    QFETCH(QString, name);
    QFETCH(bool, cornerTaken);
    WindowFixture fixture;
    fixture.app->navigator()->select(Section::Home);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page = loadHomePage(qml, fixture);
    QVERIFY(page);
    QTRY_VERIFY(homeModel(page)->upcomingLoaded());
    QQuickItem *button = nullptr;
    QTRY_VERIFY((button = QmlHarness::find(page, name)));
    QVERIFY(QmlHarness::laidOut(page->window()));
    // The signal is given by its signature because the item is held as a plain QQuickItem, whose
    // class declares no clicked signal.
    QSignalSpy clicked(button, SIGNAL(clicked()));
    // One pixel in from the corner lies outside a capsule. With a height of 32, for example, the
    // end's centre is at 16, 16 and the radius is 16, while the point 1, 1 is about 21 away.
    QmlHarness::hover(button, QPointF(1, 1));
    // Hovering has to follow the same shape as clicking, or a chip would light up where a press
    // does nothing.
    QCOMPARE(button->property("hovering").toBool(), cornerTaken);
    QmlHarness::click(button, QPointF(1, 1));
    // The spy's count runs on through all three clicks: a card goes 1, 2, 3, while a chip stays at
    // 0, 0 and reaches 1 only with the last click.
    QCOMPARE(clicked.size(), cornerTaken ? 1 : 0);
    QmlHarness::click(button, QPointF(button->width() - 1, button->height() - 1));
    QCOMPARE(clicked.size(), cornerTaken ? 2 : 0);
    QmlHarness::click(button);
    QCOMPARE(clicked.size(), cornerTaken ? 3 : 1);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Compares the right edge of each badge as drawn, clipping included, with the left edge of the
// row's copy-link icon, at three window widths. A badge may therefore be cut off by its line, but
// it must never run under the actions.
void HomeViewTests::rowFactsStayClearOfTheActions()
{
    WindowFixture fixture;
    // Meetings still in the works from the extension, beside the seed's failed one: every badge
    // the facts line has, on rows of the first screen.
    const auto mark = [&fixture](const QString &uriId, const QString &status) {
        QJsonObject review = LocalService::find(*fixture.service, QStringLiteral("reviews"),
                                                QStringLiteral("uriId"), uriId)
                                 .value_or(QJsonObject());
        // A failed check inside the lambda marks the test as failed and returns from the lambda
        // only.
        QVERIFY(!review.isEmpty());
        // The status, the private access and the extension as source are set together, so that one
        // row carries several badges at once.
        review.insert(QStringLiteral("status"), status);
        review.insert(QStringLiteral("accessLevel"), QStringLiteral("private"));
        review.insert(QStringLiteral("recordedVia"), QStringLiteral("extension"));
        LocalService::put(*fixture.service, QStringLiteral("reviews"), review);
    };
    // Both records are changed before the page is loaded, so its first request already brings
    // them.
    mark(QStringLiteral("one-on-one-ana-ben"), QStringLiteral("transcribing"));
    mark(QStringLiteral("roadmap-q2-planning"), QStringLiteral("analyzing"));
    fixture.app->navigator()->select(Section::Home);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page = loadHomePage(qml, fixture);
    QVERIFY(page);
    MeetingsViewModel *model = homeModel(page);
    QTRY_COMPARE(model->status(), PageModel::Status::Ready);
    // Meetings in the works and failed ones are listed with the "Processing & failed" switch on.
    model->setShowHiddenStatuses(true);
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("feedRow-rv_10")));
    model->toggleExpanded(QStringLiteral("rv_09")); // its chevron joins the badges

    // The widths cover the page with its rail, the page below the 1100 limit, and a narrower one
    // where the line is shortest.
    for (const int width : {1360, 1000, 760}) {
        page->window()->resize(width, 880);
        fixture.app->chrome()->setWindowWidth(width);
        // The page follows its window, but not necessarily at once, and measuring before it does
        // would repeat the former width.
        QTRY_COMPARE(page->width(), qreal(width));
        QVERIFY(QmlHarness::laidOut(page->window()));
        QVERIFY(QmlHarness::grab(page->window(),
                                 output(QStringLiteral("home-badges-%1.png").arg(width))));
        // Starts again for every width, so each layout has to show its badges.
        int badges = 0;
        for (const char *id : {"rv_10", "rv_09", "rv_13"}) {
            QQuickItem *row =
                QmlHarness::find(page, QStringLiteral("feedRow-") + QLatin1String(id));
            QVERIFY2(row, id);
            // The left edge of the copy-link icon stands for the start of the whole action area.
            const qreal actions =
                QmlHarness::find(row, QStringLiteral("copyLink"))->mapToScene(QPointF(0, 0)).x();
            QList<QQuickItem *> drawn;
            // The prefixes are gathered into one list, so an icon drawn inside a badge is measured
            // as an item of its own.
            for (const char *type : {"StatusBadge", "MvBadge", "MeetingPrivacyBadge", "Lucide"})
                collect(row, type, drawn);
            for (QQuickItem *item : drawn) {
                // The action icons themselves are Lucide icons right of the line.
                if (item->mapToScene(QPointF(0, 0)).x() >= actions)
                    continue;
                ++badges;
                // The message names the row, the width, the type and both edges, because one check
                // serves every combination.
                QVERIFY2(drawnRight(item) <= actions,
                         qPrintable(QStringLiteral("%1 at %2: %3 ends at %4, the actions at %5")
                                        .arg(QLatin1String(id))
                                        .arg(width)
                                        .arg(QLatin1String(item->metaObject()->className()))
                                        .arg(drawnRight(item))
                                        .arg(actions)));
            }
        }
        // Three rows have to show nine items or more between them. Otherwise a row that hid its
        // badges would pass for one that kept them clear.
        QVERIFY(badges >= 9);
    }
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void HomeViewTests::railKeepsItsGaps_data()
{
    // labelCut says whether the card's label is expected to be elided. The longer language name
    // leaves too little room for the label, the short one leaves enough.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("labelCut");
    QTest::newRow("short name") << "de"
                                << "German" << false;
    QTest::newRow("name too long for both") << "nb"
                                            << "Norwegian Bokm\u00e5l" << true;
}

// The rail's rows keep their gaps: the language card's label gives way (elided) to the
// language's name, 32 apart; the upcoming rows' texts stop 24 before their marks (14 before the
// end without marks); the preferences card's badges share one centre line.
void HomeViewTests::railKeepsItsGaps()
{
    QFETCH(QString, code);
    QFETCH(QString, language);
    QFETCH(bool, labelCut);
    WindowFixture fixture(false);
    QJsonObject team = LocalService::find(*fixture.service, QStringLiteral("teams"),
                                          QStringLiteral("id"), QStringLiteral("tm_lumen"))
                           .value();
    // The language is changed before the sign-in below, so that the session starts with the
    // changed workspace record.
    team.insert(QStringLiteral("language"), code);
    LocalService::put(*fixture.service, QStringLiteral("teams"), team);
    fixture.signInWith(QStringLiteral("demo-token"));
    fixture.app->navigator()->select(Section::Home);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page = loadHomePage(qml, fixture);
    QVERIFY(page);
    MeetingsViewModel *model = homeModel(page);
    QTRY_COMPARE(model->status(), PageModel::Status::Ready);
    QTRY_VERIFY(model->upcomingLoaded());
    QVERIFY(QmlHarness::laidOut(page->window()));

    QQuickItem *card = QmlHarness::find(page, QStringLiteral("transcriptionLanguage"));
    QQuickItem *label = QmlHarness::find(card, QStringLiteral("languageLabel"));
    QQuickItem *name = QmlHarness::find(card, QStringLiteral("teamLanguage"));
    QVERIFY(label && name);
    QCOMPARE(name->property("text").toString(), language);
    // Both edges are taken in scene coordinates, since the items compared here sit in different
    // parents.
    const auto left = [](const QQuickItem *item) { return item->mapToScene(QPointF(0, 0)).x(); };
    const auto right = [](const QQuickItem *item) {
        return item->mapToScene(QPointF(item->width(), 0)).x();
    };
    // The 0.01 allows for rounding of fractional positions. If the name starts at 1300, the label
    // has to end at 1268 or before.
    QVERIFY2(right(label) + 32 <= left(name) + 0.01,
             qPrintable(QStringLiteral("label ends at %1, the name starts at %2")
                            .arg(right(label))
                            .arg(left(name))));
    QCOMPARE(label->property("truncated").toBool(), labelCut);
    // Only the label may be shortened; the language's name is always shown whole.
    QVERIFY(!name->property("truncated").toBool());
    // The name also stays 16 clear of the card's right edge, so it cannot make room for the label
    // by moving outwards.
    QVERIFY(right(name) <= right(card) - 16 + 0.01);

    QQuickItem *check = QmlHarness::find(page, QStringLiteral("preferencesCheck"));
    QQuickItem *chevron = QmlHarness::find(page, QStringLiteral("preferencesChevron"));
    QVERIFY(check && chevron);
    // Centres are compared, not tops, because the two badges may differ in height.
    QCOMPARE(check->mapToScene(QPointF(0, check->height() / 2)).y(),
             chevron->mapToScene(QPointF(0, chevron->height() / 2)).y());

    QList<QQuickItem *> rows;
    // Only shown texts below the rail are collected, which leaves out rows that are hidden at the
    // moment.
    named(QmlHarness::find(page, QStringLiteral("homeRail")), QStringLiteral("upcomingTexts"),
          rows);
    QVERIFY(!rows.isEmpty());
    int withMarks = 0;
    for (QQuickItem *texts : rows) {
        QQuickItem *content = texts->parentItem();
        QQuickItem *marks = QmlHarness::find(content, QStringLiteral("upcomingMarks"));
        QVERIFY(marks);
        // A row without marks may still hold a visible but empty container, so its width is
        // checked as well.
        const bool marked = marks->isVisible() && marks->width() > 0;
        withMarks += marked ? 1 : 0;
        // Two cases: with marks starting at 1280 the texts must end by 1256; without marks, in
        // content ending at 1340, they must end by 1326.
        const qreal end = marked ? left(marks) - 24 : right(content) - 14;
        QVERIFY2(
            right(texts) <= end + 0.01,
            qPrintable(QStringLiteral("texts end at %1, at most %2").arg(right(texts)).arg(end)));
    }
    // At least one row has to have marks, or the first of the two cases would go untested.
    QVERIFY(withMarks > 0);
    // The language code in the name keeps the pictures of the two data rows from overwriting each
    // other.
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("home-rail-%1.png").arg(code))));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Covers the date field in three ways: stepping with the arrow keys, choosing in the calendar, and
// a date that does not exist. The steps build on each other: the hour changed by the keys is the
// one the calendar has to keep.
void HomeViewTests::addLiveMeetingCalendar()
{
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QVERIFY2(qml.compiles(QUrl(QStringLiteral("qrc:/Mivra/Home/CallAtField.qml"))), "");
    QQuickItem *sheet =
        qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Home/AddLiveMeetingSheet.qml")),
                     fixture.services({"api", "auth", "chrome"}), QSize(500, 900));
    QVERIFY(sheet);
    // The sheet does not take the window's size by itself here, so it is given that size once by
    // hand.
    sheet->setSize(sheet->window()->size());
    auto *form = qobject_cast<AddLiveMeetingModel *>(sheet->property("form").value<QObject *>());
    QVERIFY(form);
    form->setCallAtText(QStringLiteral("2026-12-13 09:30"));

    // Up and Down step the part under the caret.
    QQuickItem *input = QmlHarness::find(sheet, QStringLiteral("dateInput"));
    QmlHarness::click(input);
    QTRY_VERIFY(input->hasActiveFocus());
    // In "2026-12-13 09:30" position 9 lies between the two digits of the day, so Up makes 13 into
    // 14. Position 12 below lies between the digits of the hour, so Down makes 09 into 08.
    input->setProperty("cursorPosition", 9);
    QTest::keyClick(sheet->window(), Qt::Key_Up);
    QCOMPARE(form->callAtText(), QStringLiteral("2026-12-14 09:30"));
    input->setProperty("cursorPosition", 12);
    QTest::keyClick(sheet->window(), Qt::Key_Down);
    QCOMPARE(form->callAtText(), QStringLiteral("2026-12-14 08:30"));
    // Writing a new text would normally move the caret. It has to stay, or a second key press
    // would step another part.
    QCOMPARE(input->property("cursorPosition").toInt(), 12);

    // The calendar opens on the chosen month; a day keeps the time and closes it.
    QmlHarness::click(QmlHarness::find(sheet, QStringLiteral("openCalendar")));
    QQuickItem *month = nullptr;
    // The calendar is a popup, so it is searched from the window's content item and not from the
    // sheet.
    QTRY_VERIFY(
        (month = QmlHarness::find(sheet->window()->contentItem(), QStringLiteral("shownMonth"))) &&
        month->isVisible());
    QCOMPARE(month->property("text").toString(), QStringLiteral("December 2026"));
    QmlHarness::click(
        QmlHarness::find(sheet->window()->contentItem(), QStringLiteral("nextMonth")));
    // Going on from December has to change the year as well.
    QCOMPARE(month->property("text").toString(), QStringLiteral("January 2027"));
    QVERIFY(QmlHarness::laidOut(sheet->window()));
    QVERIFY(
        QmlHarness::grab(sheet->window(), output(QStringLiteral("add-live-meeting-calendar.png"))));
    QQuickItem *day = QmlHarness::find(sheet->window()->contentItem(), QStringLiteral("day-21"));
    QVERIFY(day);
    QmlHarness::click(day);
    // The day is taken from the month shown, not from the one chosen before, and 08:30 is the time
    // left by the arrow keys.
    QCOMPARE(form->callAtText(), QStringLiteral("2027-01-21 08:30"));
    QTRY_VERIFY(!month->isVisible());

    // A date that is none: the box turns red and nothing is sent.
    form->setCallAtText(QStringLiteral("2027-02-31 08:30"));
    // The link is filled in so that the date is what holds the sending back.
    form->setProperty("link", QStringLiteral("https://meet.google.com/abc-defg-hij"));
    QmlHarness::click(QmlHarness::find(sheet, QStringLiteral("startCapturing")));
    QTRY_VERIFY(QmlHarness::find(sheet, QStringLiteral("sheetError"))->isVisible());
    // Together with the shown error this proves that the press was refused in the form and no
    // submission was begun.
    QVERIFY(!form->submitting());
    QVERIFY(QmlHarness::laidOut(sheet->window()));
    QVERIFY(
        QmlHarness::grab(sheet->window(), output(QStringLiteral("add-live-meeting-bad-date.png"))));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Follows one row from collapsed to expanded and back, with the model's expandedReviewId as the
// measure: the header and "Hide" change it, the summary and the link icon do not.
void HomeViewTests::expandedRowTogglesFromItsHeaderOnly()
{
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page = loadHomePage(qml, fixture);
    QVERIFY(page);
    MeetingsViewModel *model = homeModel(page);
    QTRY_COMPARE(model->status(), PageModel::Status::Ready);
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = QmlHarness::find(page, QStringLiteral("feedRow-rv_09"))));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QmlHarness::click(row, QPointF(row->width() / 2, 20));
    QCOMPARE(model->expandedReviewId(), QStringLiteral("rv_09"));
    // The summary can be found before it is shown, so its visibility is what tells whether the row
    // is open.
    QQuickItem *summary = QmlHarness::find(row, QStringLiteral("rowSummary"));
    QTRY_VERIFY(summary->isVisible());
    QVERIFY(QmlHarness::laidOut(page->window()));
    // The feed column and the rail scroll without an indicator.
    QList<QQuickItem *> bars;
    // Both searches add to the same list, so one check covers the feed and the rail.
    collect(QmlHarness::find(page, QStringLiteral("feedList")), "QQuickScrollBar", bars);
    collect(QmlHarness::find(page, QStringLiteral("homeRail")), "QQuickScrollBar", bars);
    QVERIFY(bars.isEmpty());

    // The grey covers the header only; the emoji sits on its text's first baseline.
    QQuickItem *background = QmlHarness::find(row, QStringLiteral("rowHeaderBackground"));
    QVERIFY(background->height() <= summary->y());
    QQuickItem *line = QmlHarness::find(summary, QStringLiteral("summaryLine"));
    QQuickItem *emoji = QmlHarness::find(summary, QStringLiteral("summaryEmoji"));
    QVERIFY(line && emoji);
    // Baseline offsets count from each item's own top, so both are mapped to the scene before they
    // are compared. Text and emoji may then differ in size and position and still share a line.
    QCOMPARE(emoji->mapToScene(QPointF(0, emoji->baselineOffset())).y(),
             line->mapToScene(QPointF(0, line->baselineOffset())).y());

    // A click on the summary does nothing; "Hide" collapses; the link icon copies the link and
    // leaves the row as it is.
    QmlHarness::click(line, QPointF(line->width() / 2, line->height() / 2));
    QCOMPARE(model->expandedReviewId(), QStringLiteral("rv_09"));
    // The emoji is an item of its own beside the text, so it is clicked separately.
    QmlHarness::click(emoji);
    QCOMPARE(model->expandedReviewId(), QStringLiteral("rv_09"));
    QmlHarness::click(QmlHarness::find(row, QStringLiteral("copyLink")));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             model->meetingWebLink(row->property("uriId").toString()));
    QCOMPARE(model->expandedReviewId(), QStringLiteral("rv_09"));
    QmlHarness::click(QmlHarness::find(row, QStringLiteral("rowHide")));
    QCOMPARE(model->expandedReviewId(), QString());
    QTRY_VERIFY(!summary->isVisible());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Checks the layout of a failed first load and then of a search on top of it. The error stays in
// both, always 26 below whatever block is shown above it.
void HomeViewTests::failedLoadShowsItsErrorBelowTheEmptyState()
{
    WindowFixture fixture;
    // Set before the page is loaded, so that its very first request fails and no earlier rows are
    // there to be kept.
    fixture.service->override("GET", QStringLiteral("/team/:teamId/reviews"),
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(500, QStringLiteral("internal"),
                                              QStringLiteral("The list is resting"));
                              });
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page = loadHomePage(qml, fixture);
    QVERIFY(page);
    MeetingsViewModel *model = homeModel(page);
    QTRY_COMPARE(model->status(), PageModel::Status::Error);
    // The header, the empty state and the failure in red below it; no error block with Retry.
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("feedNoMeetings"))->isVisible());
    QVERIFY(QmlHarness::find(page, QStringLiteral("feedCount"))->isVisible());
    QQuickItem *error = QmlHarness::find(page, QStringLiteral("feedError"));
    QTRY_VERIFY(error && error->isVisible());
    QCOMPARE(error->property("text").toString(), QStringLiteral("The list is resting"));
    QQuickItem *empty = QmlHarness::find(page, QStringLiteral("feedNoMeetings"));
    // Placed once the layouts have run since the error appeared: 26 below the empty state, whose
    // "Schedule Now" stands 20 below its text.
    QVERIFY(QmlHarness::laidOut(page->window()));
    QCOMPARE(top(error) - bottom(empty), 26.0);
    QCOMPARE(top(QmlHarness::find(empty, QStringLiteral("scheduleNow"))) -
                 bottom(QmlHarness::find(empty, QStringLiteral("noMeetingsText"))),
             20.0);
    // Either state is accepted: a retry button that was never made, or one that is hidden.
    const QQuickItem *retry = QmlHarness::find(page, QStringLiteral("contentRetry"));
    QVERIFY(!retry || !retry->isVisible());
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("home-failed.png"))));

    // A search that keeps nothing: "No matches" 60 below the header's own gap, the failure
    // still below it.
    model->setSearchQuery(QStringLiteral("zzz"));
    QQuickItem *noMatch = QmlHarness::find(page, QStringLiteral("contentNoMatch"));
    QTRY_VERIFY(noMatch->isVisible());
    QVERIFY(error->isVisible());
    QVERIFY(QmlHarness::laidOut(page->window()));
    // The header's own gap of 26 comes on top of the 60, so 86 in all.
    QCOMPARE(top(noMatch) - bottom(QmlHarness::find(page, QStringLiteral("feedHeader"))),
             26.0 + 60.0);
    QCOMPARE(top(error) - bottom(noMatch), 26.0);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A long name and source give way before the status chip, elided, on a narrow card.
void HomeViewTests::recordingsRowGivesWayToItsChip()
{
    // No service is needed here: the card is fed with records built from JSON and needs only the
    // QML engine.
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *card = qml.loadItemFromData(
        "import QtQuick\nimport Mivra.Home\nRecordingsSectionView { width: 320 }");
    QVERIFY(card);
    // Builds one recording by its id, the recorder's first name and whether it is the primary one.
    // The other values are alike, so the rows differ only in what the test is about.
    const auto capture = [](const QString &id, const QString &firstName, bool primary) {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("source"), QStringLiteral("macos")},
                           {QStringLiteral("status"), QStringLiteral("recorded")},
                           {QStringLiteral("isPrimary"), primary},
                           {QStringLiteral("durationSeconds"), 5400},
                           {QStringLiteral("user"),
                            QJsonObject{{QStringLiteral("id"), QStringLiteral("u_") + id},
                                        {QStringLiteral("firstName"), firstName},
                                        {QStringLiteral("lastName"), QStringLiteral("Ortiz")}}}};
    };
    const Review review = Review::fromJson(QJsonObject{
        {QStringLiteral("id"), QStringLiteral("rv")},
        {QStringLiteral("uriId"), QStringLiteral("rv")},
        {QStringLiteral("status"), QStringLiteral("ready")},
        {QStringLiteral("captures"),
         QJsonArray{capture(QStringLiteral("a"), QStringLiteral("Ana"), true),
                    capture(QStringLiteral("b"),
                            QStringLiteral("Maximiliana Bartholomea Constantina Wilhelmina"),
                            false)}}});
    card->setProperty("review", QVariant::fromValue(review));
    // With two recordings the card shows itself, whereas the one fed with a single recording
    // earlier in this document stays hidden.
    QTRY_VERIFY(card->isVisible());
    QVERIFY(QmlHarness::laidOut(card->window()));
    QList<QQuickItem *> names;
    QList<QQuickItem *> sources;
    QList<QQuickItem *> chips;
    named(card, QStringLiteral("captureName"), names);
    named(card, QStringLiteral("captureSource"), sources);
    named(card, QStringLiteral("captureChip"), chips);
    QCOMPARE(names.size(), 2);
    QCOMPARE(chips.size(), 2);
    // The three lists were gathered in the same tree order, so index i is the same row in each.
    // Index 0 is the primary recording with the short name.
    for (int i = 0; i < 2; ++i) {
        const qreal chipLeft = chips[i]->mapToScene(QPointF(0, 0)).x();
        // At least 8 must remain between the text's right edge and the chip.
        QVERIFY(names[i]->mapToScene(QPointF(names[i]->width(), 0)).x() <= chipLeft - 8);
        QVERIFY(sources[i]->mapToScene(QPointF(sources[i]->width(), 0)).x() <= chipLeft - 8);
    }
    // The short name keeps its whole text; the long one is cut.
    QVERIFY(!names[0]->property("truncated").toBool());
    QVERIFY(names[1]->property("truncated").toBool());
    QVERIFY(!QmlHarness::find(card, QStringLiteral("unlistedRecordings"))->isVisible());

    // A service that lists thousands of recordings: the card lists the first hundred (primary
    // first, then the longest) and says how many more there are; a repeated id is one recording.
    QJsonArray many;
    // The ids run modulo 2400, so the last 100 entries repeat c0 to c99 and 2400 distinct
    // recordings remain. The one with i equal to 7 is primary, and each duration equals its index,
    // which gives the sorting something to work on.
    for (int i = 0; i < 2500; ++i) {
        QJsonObject one = capture(u"c%1"_s.arg(i % 2400), u"Ana"_s, i == 7);
        one[QStringLiteral("durationSeconds")] = i;
        many.append(one);
    }
    card->setProperty("review", QVariant::fromValue(Review::fromJson(
                                    QJsonObject{{QStringLiteral("id"), QStringLiteral("rv")},
                                                {QStringLiteral("uriId"), QStringLiteral("rv")},
                                                {QStringLiteral("status"), QStringLiteral("ready")},
                                                {QStringLiteral("captures"), many}})));
    // Counts anew at each call, since the rows are made after the property is set and the polling
    // needs the current number.
    const auto chipCount = [card] {
        QList<QQuickItem *> found;
        named(card, QStringLiteral("captureChip"), found);
        return found.size();
    };
    QTRY_COMPARE(chipCount(), 100);
    QQuickItem *unlisted = QmlHarness::find(card, QStringLiteral("unlistedRecordings"));
    QVERIFY(unlisted->isVisible());
    // 2500 entries less 100 repeated ids make 2400 recordings; less the 100 listed, 2300 are left
    // to mention.
    QCOMPARE(unlisted->property("text").toString(), u"2300 more recordings are not listed here."_s);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// "Start Capturing" pressed again while the meeting is sent: it rests reading "Starting..." and
// the sheet holds (no closing), and the press sends nothing more; the texts stay as they were
// sent, the fields resting (a key pressed in them changes nothing), so the sheet closes with what
// the meeting was started with.
void HomeViewTests::startPressedWhileItIsSent()
{
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QVERIFY(qml.compiles(QUrl(QStringLiteral("qrc:/Mivra/Home/AddLiveMeetingSheet.qml"))));
    QQuickItem *sheet =
        qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Home/AddLiveMeetingSheet.qml")),
                     fixture.services({"api", "auth", "chrome"}), QSize(500, 1100));
    QVERIFY2(sheet, qPrintable(qml.warnings().join(u'\n')));
    sheet->setSize(sheet->window()->size());
    auto *form = qobject_cast<AddLiveMeetingModel *>(sheet->property("form").value<QObject *>());
    QVERIFY(form);
    // The sheet loads its roster on its own. Waiting for it keeps that request and its layout
    // change out of the steps below.
    QTRY_COMPARE(form->rosterStatus(), AddLiveMeetingModel::RosterStatus::RosterLoaded);
    QVERIFY(QmlHarness::laidOut(sheet->window()));
    const QString name = QStringLiteral("Sync");
    const QString link = QStringLiteral("https://meet.google.com/abc-defg-hij");
    form->setProperty("name", name);
    form->setProperty("link", link);
    // The meeting's request is held; every one sent is counted.
    std::optional<LocalService::Reply> held;
    QList<LocalService::Request> sent;
    // The handler stores the reply without answering it, so the submission stays under way until
    // the test ends. The list of requests is what would reveal a second one.
    fixture.service->override(
        "POST", QStringLiteral("/team/:teamId/reviews/init"),
        [&held, &sent](const LocalService::Request &request, LocalService::Reply &reply) {
            sent << request;
            held = reply;
        });
    QQuickItem *start = QmlHarness::find(sheet, QStringLiteral("startCapturing"));
    QmlHarness::click(start);
    // Once the reply is held, the request has reached the service and the submission is certain to
    // be running.
    QTRY_VERIFY(held.has_value());
    QVERIFY(form->submitting());
    QTRY_VERIFY(!start->isEnabled());
    QCOMPARE(start->property("title").toString(), QStringLiteral("Starting..."));
    QVERIFY(!QmlHarness::find(sheet, QStringLiteral("closeSheet"))->isEnabled());
    QVERIFY(!QmlHarness::find(sheet, QStringLiteral("cancelSheet"))->isEnabled());
    QmlHarness::click(start);
    // Emits the signal directly, past the disabled state that already stops a real click, so the
    // form itself has to refuse a second start.
    QVERIFY(QMetaObject::invokeMethod(start, "clicked"));
    QQuickItem *nameInput = QmlHarness::find(sheet, QStringLiteral("nameInput"));
    QmlHarness::click(nameInput);
    // The key goes to the name field, which must ignore it. The comparisons at the end would
    // otherwise find a changed name.
    QTest::keyClick(sheet->window(), Qt::Key_S);
    for (const char *field : {"nameInput", "linkInput", "dateInput"})
        QVERIFY2(QmlHarness::find(sheet, QLatin1String(field))->property("readOnly").toBool(),
                 field);
    // A complete exchange with the service gives a wrongly sent second request time to arrive
    // before the count is taken.
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(sent.size(), 1);
    // The body must carry the name as it was at the first press.
    QCOMPARE(sent.first().json().toObject().value(u"title"_s).toString(), name);
    QCOMPARE(form->property("name").toString(), name);
    QCOMPARE(form->property("link").toString(), link);
    QCOMPARE(nameInput->property("text").toString(), name);
}

// A name typed with the keyboard is what is sent; whether the service takes the meeting (the sheet
// asks to close) or refuses it (the form stays, showing the message), the field that held it
// stays sound when the sheet goes.
void HomeViewTests::typedNameIsSent_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << true;
    QTest::newRow("refused") << false;
}

void HomeViewTests::typedNameIsSent()
{
    // Both cases share all steps. Only the service's answer differs, and with it the closing
    // signal and the error.
    QFETCH(bool, accepted);
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *sheet =
        qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Home/AddLiveMeetingSheet.qml")),
                     fixture.services({"api", "auth", "chrome"}), QSize(500, 1100));
    QVERIFY2(sheet, qPrintable(qml.warnings().join(u'\n')));
    sheet->setSize(sheet->window()->size());
    auto *form = qobject_cast<AddLiveMeetingModel *>(sheet->property("form").value<QObject *>());
    QVERIFY(form);
    QTRY_COMPARE(form->rosterStatus(), AddLiveMeetingModel::RosterStatus::RosterLoaded);
    QVERIFY(QmlHarness::laidOut(sheet->window()));
    QQuickItem *nameInput = QmlHarness::find(sheet, QStringLiteral("nameInput"));
    // The field takes the focus by itself when the sheet opens, so the keys below are sent to the
    // window without a click first.
    QTRY_VERIFY(nameInput->hasActiveFocus());
    // Typing key by key takes the path from the field to the form, which setting the form's
    // property would skip. The view ends before the literal's closing zero, so no stray key is
    // sent.
    for (const char key : QByteArrayView("Team sync"))
        QTest::keyClick(sheet->window(), key);
    QCOMPARE(form->property("name").toString(), QStringLiteral("Team sync"));
    form->setProperty("link", QStringLiteral("https://meet.google.com/abc-defg-hij"));

    QList<QJsonObject> bodies;
    // An observer only looks on, so it records the body in both cases, whether the service answers
    // in its own way or through the override below.
    fixture.service->setObserver([&bodies](const LocalService::Request &request) {
        if (request.path.endsWith(QStringLiteral("/reviews/init")))
            bodies << request.json().toObject();
    });
    if (!accepted)
        fixture.service->override("POST", QStringLiteral("/team/:teamId/reviews/init"),
                                  [](const LocalService::Request &, LocalService::Reply &reply) {
                                      reply.error(422, QStringLiteral("invalid_link"),
                                                  QStringLiteral("That link is not a meeting"));
                                  });
    QSignalSpy closed(form, &AddLiveMeetingModel::closeRequested);
    QmlHarness::click(QmlHarness::find(sheet, QStringLiteral("startCapturing")));
    // Not submitting is also true before the request has started, so the recorded body is required
    // as well to show that it really went out.
    QTRY_VERIFY(!form->submitting() && !bodies.isEmpty());
    QCOMPARE(bodies.size(), 1);
    QCOMPARE(bodies.first().value(u"title"_s).toString(), QStringLiteral("Team sync"));
    QCOMPARE(closed.count(), accepted ? 1 : 0);
    QCOMPARE(form->error(), accepted ? QString() : QStringLiteral("That link is not a meeting"));
    // The field can be edited again after either outcome, with its text intact.
    QVERIFY(!nameInput->property("readOnly").toBool());
    QCOMPARE(nameInput->property("text").toString(), QStringLiteral("Team sync"));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Goes through a held submission first and a refused one afterwards, on the same sheet. The
// override and the link of the first part are taken back before the second begins.
void HomeViewTests::addLiveMeetingSheet()
{
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QVERIFY2(qml.compiles(QUrl(QStringLiteral("qrc:/Mivra/Home/AddLiveMeetingSheet.qml"))), "");
    QQuickItem *sheet =
        qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Home/AddLiveMeetingSheet.qml")),
                     fixture.services({"api", "auth", "chrome"}), QSize(500, 1100));
    QVERIFY(sheet);
    sheet->setSize(sheet->window()->size());
    auto *form = qobject_cast<AddLiveMeetingModel *>(sheet->property("form").value<QObject *>());
    QVERIFY(form);
    QTRY_COMPARE(form->rosterStatus(), AddLiveMeetingModel::RosterStatus::RosterLoaded);
    QVERIFY(QmlHarness::find(sheet, QStringLiteral("nameInput"))->hasActiveFocus());

    // While a submission runs, the summary type's menu alone is disabled; the language menu
    // still opens.
    std::optional<LocalService::Reply> held;
    // Keeps the reply instead of answering, so the menus can be examined for as long as the
    // submission runs.
    fixture.service->override(
        "POST", QStringLiteral("/team/:teamId/reviews/init"),
        [&held](const LocalService::Request &, LocalService::Reply &reply) { held = reply; });
    form->setProperty("link", QStringLiteral("https://meet.google.com/abc-defg-hij"));
    QmlHarness::click(QmlHarness::find(sheet, QStringLiteral("startCapturing")));
    QTRY_VERIFY(held.has_value());
    QVERIFY(form->submitting());
    QVERIFY(!QmlHarness::find(sheet, QStringLiteral("summaryTypeMenu"))->isEnabled());
    for (const char *menu : {"recordingMenu", "languageMenu", "visibilityMenu"})
        QVERIFY2(QmlHarness::find(sheet, QLatin1String(menu))->isEnabled(), menu);
    QQuickItem *languages = QmlHarness::find(sheet, QStringLiteral("languageMenu"));
    // The first click opens the menu, the second on the same button shuts it. One known entry
    // stands for the open list.
    QmlHarness::click(languages);
    QTRY_VERIFY(shownText(sheet->window()->contentItem(), QStringLiteral("menuRowLabel"),
                          QStringLiteral("Czech")));
    QmlHarness::click(languages);
    QTRY_VERIFY(!shownText(sheet->window()->contentItem(), QStringLiteral("menuRowLabel"),
                           QStringLiteral("Czech")));
    // Answering the held request with an error ends the submission and leaves the sheet open for
    // the second part.
    held->error(500, QStringLiteral("internal"), QStringLiteral("Not now"));
    QTRY_VERIFY(!form->submitting());
    QVERIFY(QmlHarness::find(sheet, QStringLiteral("summaryTypeMenu"))->isEnabled());
    fixture.service->dropOverride("POST", QStringLiteral("/team/:teamId/reviews/init"));
    // With the link empty, the press further down has to end in the sheet's error.
    form->setProperty("link", QString());

    form->setVisibility(QStringLiteral("private"));
    // Taking the first member relies on the roster having been loaded, which was waited for at the
    // start.
    form->addViewer(form->selectableMembers().first().value);
    QmlHarness::click(QmlHarness::find(sheet, QStringLiteral("startCapturing")));
    QTRY_VERIFY(QmlHarness::find(sheet, QStringLiteral("sheetError"))->isVisible());
    QVERIFY(QmlHarness::laidOut(sheet->window()));
    QVERIFY(QmlHarness::grab(sheet->window(), output(QStringLiteral("add-live-meeting.png"))));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Runs the sheet inside the whole window, where the drawer around it and the chrome's
// showAddLiveMeeting flag take part. Setting the flag opens the sheet, and each way of closing it
// has to bring the flag back to false.
void HomeViewTests::windowShowsTheHomePageAndSheet()
{
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow *window = qml.loadWindow(QUrl(QStringLiteral("qrc:/Mivra/Shell/Main.qml")));
    QVERIFY(window);
    fixture.app->navigator()->select(Section::Home);
    QTRY_VERIFY(QmlHarness::find(window, QStringLiteral("meetingsHomePage")));
    fixture.app->chrome()->setProperty("showAddLiveMeeting", true);
    QQuickItem *sheet = nullptr;
    QTRY_VERIFY((sheet = QmlHarness::find(window, QStringLiteral("addLiveMeetingSheet"))));
    // The sheet closes through the drawer (its Cancel button lies below the fold here).
    QVERIFY(QmlHarness::find(sheet, QStringLiteral("cancelSheet"))->isEnabled());
    // close is a method of the QML item, so it is called by name.
    QMetaObject::invokeMethod(sheet, "close");
    QTRY_VERIFY(!fixture.app->chrome()->property("showAddLiveMeeting").toBool());
    // Escape closes it too while its name field has the focus.
    fixture.app->chrome()->setProperty("showAddLiveMeeting", true);
    // The sheet is looked up again after every opening, since the one from before may have been
    // destroyed on closing.
    QTRY_VERIFY((sheet = QmlHarness::find(window, QStringLiteral("addLiveMeetingSheet"))));
    QTRY_VERIFY(QmlHarness::find(sheet, QStringLiteral("nameInput"))->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!fixture.app->chrome()->property("showAddLiveMeeting").toBool());

    // While the notetaker request runs, the sheet stays: its close button is disabled like
    // Cancel, and neither Escape nor a click on the backdrop closes it. Afterwards they do.
    std::optional<LocalService::Reply> held;
    fixture.service->override(
        "POST", QStringLiteral("/team/:teamId/reviews/init"),
        [&held](const LocalService::Request &, LocalService::Reply &reply) { held = reply; });
    fixture.app->chrome()->setProperty("showAddLiveMeeting", true);
    QTRY_VERIFY((sheet = QmlHarness::find(window, QStringLiteral("addLiveMeetingSheet"))));
    QTRY_VERIFY(QmlHarness::find(sheet, QStringLiteral("nameInput"))->hasActiveFocus());
    auto *form = qobject_cast<AddLiveMeetingModel *>(sheet->property("form").value<QObject *>());
    QVERIFY(form);
    form->setProperty("link", QStringLiteral("https://meet.google.com/abc-defg-hij"));
    // The layer found by name only holds the drawer in its item property, and the drawer's own
    // properties are needed below.
    QQuickItem *drawer = QmlHarness::find(window, QStringLiteral("liveMeetingDrawerLayer"))
                             ->property("item")
                             .value<QQuickItem *>();
    QVERIFY(drawer);
    // Waits until the drawer is fully open, so that the clicks do not fall on items that are still
    // moving.
    QTRY_COMPARE(drawer->property("openness").toReal(), 1.0);
    // The form is submitted directly because the sheet's lower buttons are out of view in this
    // window.
    form->submit();
    QTRY_VERIFY(held.has_value());
    QVERIFY(form->submitting());
    QQuickItem *closeButton = QmlHarness::find(sheet, QStringLiteral("closeSheet"));
    QVERIFY(!closeButton->isEnabled());
    QVERIFY(!QmlHarness::find(sheet, QStringLiteral("cancelSheet"))->isEnabled());
    QmlHarness::click(closeButton);
    QTest::keyClick(window, Qt::Key_Escape);
    QQuickItem *backdrop = QmlHarness::find(drawer, QStringLiteral("drawerBackdrop"));
    // Twenty pixels from the left edge the backdrop is not covered by the sheet. The same click
    // closes the drawer once the request is over, which shows that it lands where it should.
    QmlHarness::click(backdrop, QPointF(20, backdrop->height() / 2));
    // Neither the disabled button, nor Escape, nor the backdrop may have started the closing: the
    // drawer still counts as appeared and the chrome's flag is still set.
    QVERIFY(drawer->property("appeared").toBool());
    QVERIFY(fixture.app->chrome()->property("showAddLiveMeeting").toBool());
    // The failure ends the submission without closing the sheet, so the ways of closing can be
    // tried again on the same one.
    held->error(500, QStringLiteral("internal"), QStringLiteral("Not now"));
    QTRY_VERIFY(!form->submitting());
    QVERIFY(closeButton->isEnabled());
    QmlHarness::click(backdrop, QPointF(20, backdrop->height() / 2));
    // appeared turns false with the click itself, while the chrome's flag may follow later and is
    // therefore polled for.
    QVERIFY(!drawer->property("appeared").toBool());
    QTRY_VERIFY(!fixture.app->chrome()->property("showAddLiveMeeting").toBool());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
