// The Today page offscreen over the application's own centre: wide (two columns) and narrow
// (one), with a recording under way and the mark editor open; pictures saved for review.

#include "BuildPaths.h"
#include "TodayTests.h"

#include "Contracts/MeetingPanelTarget.h"
#include "Features/Today/TodayPageModel.h"
#include "HeldRoute.h"
#include "QmlHarness.h"
#include "RoundTrip.h"
#include "UI/Kit/Motion.h"
#include "WindowFixture.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <functional>

using TestSupport::QmlHarness;
using namespace Qt::StringLiterals;

namespace {

QString output(const QString &name)
{
    return TestSupport::outputPath(name);
}

QString isoTime(const QDateTime &date)
{
    return date.toUTC().toString(Qt::ISODate);
}

QJsonObject anaEvent(const QString &id, const QString &title, int minutes,
                     const QJsonObject &extra = {})
{
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(60 * minutes);
    QJsonObject event{
        {QStringLiteral("id"), id},
        {QStringLiteral("userId"), QStringLiteral("u_ana")},
        {QStringLiteral("title"), title},
        {QStringLiteral("start"), isoTime(start)},
        {QStringLiteral("end"), isoTime(start.addSecs(1800))},
        {QStringLiteral("hangoutLink"), QStringLiteral("https://meet.google.com/abc-defg-hij")},
        {QStringLiteral("isRecurring"), false}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        event.insert(it.key(), it.value());
    return event;
}

// The Today page over the fixture's services, filling a window of `size`; null when it did not
// load.
QQuickItem *loadPage(WindowFixture &fixture, TestSupport::QmlHarness &qml, QSize size)
{
    QQuickItem *page =
        qml.loadItem(QUrl(QStringLiteral("qrc:/Mivra/Today/TodayPage.qml")),
                     fixture.services({"api", "auth", "recorder", "navigator", "chrome"}), size);
    if (page)
        TestSupport::QmlHarness::fillWindow(page);
    return page;
}

} // namespace

void TodayViewTests::pageWideAndNarrow()
{
    WindowFixture fixture;
    QJsonArray events{
        anaEvent(QStringLiteral("v1"), QStringLiteral("Design review"), 45),
        anaEvent(QStringLiteral("v2"), QStringLiteral("Weekly planning"), 150,
                 {{QStringLiteral("isRecurring"), true}, {QStringLiteral("confirmed"), true}}),
        anaEvent(QStringLiteral("v3"), QStringLiteral("Customer onboarding"), 60 * 26)};
    fixture.service->state().insert(QStringLiteral("calendarEvents"), events);
    fixture.recorder.setTitles(QStringLiteral("Roadmap sync"), QString());
    fixture.recorder.setPhase(Recorder::Phase::Recording);

    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QVERIFY(qml.compiles(QUrl(QStringLiteral("qrc:/Mivra/Today/TodayPage.qml"))));
    QQuickItem *page = loadPage(fixture, qml, QSize(1360, 1400));
    QVERIFY(page);
    fixture.app->chrome()->setWindowWidth(1360);
    auto *model = qobject_cast<TodayPageModel *>(page->property("todayModel").value<QObject *>());
    QVERIFY(model);
    QTRY_VERIFY(!model->loading());
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("agendaRow-v1")));
    QVERIFY(QmlHarness::find(page, QStringLiteral("recordingCard"))->isVisible());
    QVERIFY(QmlHarness::find(page, QStringLiteral("weekSection")));
    // Wide: the week and the needs beside the main column.
    QQuickItem *main = QmlHarness::find(page, QStringLiteral("todayMainColumn"));
    QQuickItem *side = QmlHarness::find(page, QStringLiteral("todaySideColumn"));
    QVERIFY(main && side);
    QVERIFY(side->mapToScene(QPointF(0, 0)).x() > main->mapToScene(QPointF(main->width(), 0)).x());
    QCOMPARE(side->width(), 292.0);

    // The mark editor opens on the card.
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("markButton")));
    QQuickItem *editor = QmlHarness::find(page, QStringLiteral("markEditor"));
    QTRY_VERIFY(editor->isVisible());
    QCOMPARE(model->pendingMark(), QStringLiteral("1:05"));
    // It fades and slides in, then stays; closed, it fades out and goes.
    QTRY_COMPARE(editor->opacity(), 1.0);
    QCOMPARE(editor->height(), editor->childItems().first()->height());
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("today-wide.png"))));

    // The first event gets the notetaker (the refresh that follows keeps the page as it is).
    QQuickItem *row = QmlHarness::find(page, QStringLiteral("agendaRow-v1"));
    QCOMPARE(row->property("statusKind").toInt(), int(AgendaState::Off));
    model->actions()->requestConfirmation(QStringLiteral("v1"));
    QTRY_COMPARE(model->actions()->confirmingEventId(), QString());
    // The row shows it in place (its file is read when the list first gets rows).
    QTRY_COMPARE(row->property("statusKind").toInt(), int(AgendaState::Bot));
    QCOMPARE(QmlHarness::find(page, QStringLiteral("agendaRow-v1")), row);
    model->dismissMark();
    QTRY_VERIFY(!editor->isVisible());
    QCOMPARE(editor->height(), 0.0);

    // Narrow: one column, the week and the needs below the summaries.
    page->window()->resize(1000, 2200);
    fixture.app->chrome()->setWindowWidth(1000);
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("todaySideColumn")) &&
                QmlHarness::find(page, QStringLiteral("todaySideColumn"))->width() ==
                    main->width());
    side = QmlHarness::find(page, QStringLiteral("todaySideColumn"));
    QQuickItem *recent = QmlHarness::find(page, QStringLiteral("recentSection"));
    QTRY_VERIFY(side->mapToScene(QPointF(0, 0)).y() >
                recent->mapToScene(QPointF(0, recent->height())).y());
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("today-narrow.png"))));

    // A window of the usual size with the Ask dock open leaves the page little room: one column,
    // and each agenda row shows its whole title with its buttons inside the row.
    fixture.app->chrome()->setWindowWidth(1280);
    page->window()->resize(660, 2400);
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("todaySideColumn")) &&
                QmlHarness::find(page, QStringLiteral("todaySideColumn"))->width() ==
                    main->width());
    QTRY_COMPARE(main->width(), 660.0 - 68);
    for (const char *id : {"agendaRow-v1", "agendaRow-v2", "agendaRow-v3"}) {
        QQuickItem *agendaRow = QmlHarness::find(page, QLatin1String(id));
        QVERIFY(agendaRow);
        QQuickItem *title = QmlHarness::find(agendaRow, QStringLiteral("agendaTitle"));
        QQuickItem *actions = QmlHarness::find(agendaRow, QStringLiteral("agendaActions"));
        QVERIFY2(!title->property("truncated").toBool(), id);
        const QRectF inRow = actions->mapRectToItem(
            agendaRow, QRectF(0, 0, actions->implicitWidth(), actions->implicitHeight()));
        QVERIFY2(inRow.right() <= agendaRow->width() && inRow.bottom() <= agendaRow->height(), id);
    }
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("today-beside-ask.png"))));

    // A recent summary opens its meeting.
    QQuickItem *summary = nullptr;
    const std::function<void(QQuickItem *)> look = [&](QQuickItem *item) {
        if (!summary && item->objectName().startsWith(QLatin1String("recentRow-")))
            summary = item;
        for (QQuickItem *child : item->childItems())
            look(child);
    };
    look(page);
    QVERIFY(summary);
    const QString reviewId = summary->objectName().mid(int(qstrlen("recentRow-")));
    QmlHarness::click(summary);
    QTRY_COMPARE(fixture.app->navigator()->openedMeeting().id(), reviewId);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A day of 200 meetings lists its first ones, building the rows the page shows, not all of them;
// scrolling down the page brings the later ones, and last the line that counts those left out,
// which opens the calendar.
void TodayViewTests::aLongAgendaBuildsOnlyTheRowsInView()
{
    WindowFixture fixture;
    QJsonArray events;
    // Tomorrow's day, from 1 o'clock: every meeting lies ahead of the service's own clock too (a
    // meeting under way by the wall clock would be shown as such), whatever the time of the run.
    const QDate day = QDate::currentDate().addDays(1);
    const QDateTime first(day, QTime(1, 0));
    for (int i = 0; i < 200; ++i)
        events.append(
            anaEvent(QStringLiteral("e%1").arg(i), QStringLiteral("Meeting %1").arg(i),
                     int(QDateTime::currentDateTime().secsTo(first.addSecs(i * 300)) / 60)));
    fixture.service->state().insert(QStringLiteral("calendarEvents"), events);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page = loadPage(fixture, qml, QSize(1360, 900));
    QVERIFY(page);
    fixture.app->chrome()->setWindowWidth(1360);
    auto *model = qobject_cast<TodayPageModel *>(page->property("todayModel").value<QObject *>());
    QTRY_VERIFY(!model->loading());
    // Early in the day, so every meeting of it is still ahead.
    model->setClock(QDateTime(day, QTime(0, 1)), QTimeZone::systemTimeZone(), QLocale());
    const int rows = model->agenda()->rowCount();
    QCOMPARE(rows, TodayRules::agendaTodayLimit);
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("agendaRow-e0")));
    QVERIFY(QmlHarness::laidOut(page->window()));
    const auto built = [&] {
        int count = 0;
        const std::function<void(QQuickItem *)> look = [&](QQuickItem *item) {
            if (item->objectName().startsWith(QLatin1String("agendaRow-")) && item->isVisible())
                ++count;
            for (QQuickItem *child : item->childItems())
                look(child);
        };
        look(page);
        return count;
    };
    QVERIFY2(built() < 30, qPrintable(QString::number(built())));
    // The agenda is as tall as all its rows: the page scrolls past them to the sections below.
    QQuickItem *agenda = QmlHarness::find(page, QStringLiteral("agendaRows"));
    QVERIFY(agenda->height() > rows * 70);
    QQuickItem *scroll = QmlHarness::find(page, QStringLiteral("todayScroll"));
    const QString last = model->agenda()->value(rows - 1, QStringLiteral("eventId")).toString();
    const qreal lastY = agenda
                            ->mapToItem(scroll->property("contentItem").value<QQuickItem *>(),
                                        QPointF(0, agenda->height() - 100))
                            .y();
    scroll->setProperty("contentY", lastY - 400);
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("agendaRow-") + last));
    QQuickItem *lastRow = QmlHarness::find(page, QStringLiteral("agendaRow-") + last);
    QVERIFY(lastRow->isVisible());
    const qreal shownAt = lastRow->mapToItem(scroll, QPointF(0, 0)).y();
    QVERIFY2(shownAt >= 0 && shownAt < scroll->height(), qPrintable(QString::number(shownAt)));
    QVERIFY2(built() < 30, qPrintable(QString::number(built())));
    QQuickItem *more = QmlHarness::find(page, QStringLiteral("agendaMore"));
    QVERIFY(more && more->isVisible());
    QCOMPARE(QmlHarness::find(more, QStringLiteral("agendaMoreText"))->property("text").toString(),
             QStringLiteral("%1 more meetings today").arg(200 - rows));
    QVERIFY(QmlHarness::grab(page->window(), output(QStringLiteral("today-long-agenda.png"))));
    QmlHarness::click(more);
    QTRY_COMPARE(fixture.app->navigator()->section(), Section::Calendar);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Below a long agenda the now section's rows are not made until they come into view (the first
// of each kind at once: its height stands for the others), and made, they leave the section's
// height as it was.
void TodayViewTests::nowRowsAreMadeAsTheyComeIntoView()
{
    WindowFixture fixture;
    QJsonArray events;
    for (int i = 0; i < 30; ++i)
        events.append(
            anaEvent(QStringLiteral("e%1").arg(i), QStringLiteral("Meeting %1").arg(i), 60 + i));
    fixture.service->state().insert(QStringLiteral("calendarEvents"), events);
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [](const LocalService::Request &request, LocalService::Reply &reply) {
            const QString asked =
                request.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
            const bool live = asked.contains(QStringLiteral("in_call"));
            QJsonArray reviews;
            for (int i = 0; i < 8 && asked != QStringLiteral("ready"); ++i) {
                const QString id = (live ? QStringLiteral("bot%1") : QStringLiteral("p%1")).arg(i);
                reviews.append(
                    QJsonObject{{QStringLiteral("id"), id},
                                {QStringLiteral("uriId"), id},
                                {QStringLiteral("title"), QStringLiteral("Meeting ") + id},
                                {QStringLiteral("status"),
                                 live ? QStringLiteral("in_call") : QStringLiteral("transcribing")},
                                {QStringLiteral("accessLevel"),
                                 i % 2 ? QStringLiteral("private") : QStringLiteral("team")},
                                {QStringLiteral("callAt"),
                                 isoTime(QDateTime::currentDateTimeUtc().addSecs(-60 * (i + 1)))},
                                {QStringLiteral("captures"),
                                 QJsonArray{QJsonObject{
                                     {QStringLiteral("id"), QStringLiteral("c") + id},
                                     {QStringLiteral("source"), QStringLiteral("bot")},
                                     {QStringLiteral("status"), QStringLiteral("recording")}}}}});
            }
            reply.envelope(QJsonObject{{QStringLiteral("reviews"), reviews}});
        });
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page = loadPage(fixture, qml, QSize(1360, 1000));
    QVERIFY(page);
    fixture.app->chrome()->setWindowWidth(1360);
    auto *model = qobject_cast<TodayPageModel *>(page->property("todayModel").value<QObject *>());
    QTRY_COMPARE(model->liveBots()->rowCount(), 8);
    QTRY_COMPARE(model->processing()->rowCount(), 4);
    QVERIFY(QmlHarness::laidOut(page->window()));
    const auto made = [&](const QString &prefix) {
        QStringList names;
        const std::function<void(QQuickItem *)> look = [&](QQuickItem *item) {
            if (item->objectName().startsWith(prefix))
                names << item->objectName();
            for (QQuickItem *child : item->childItems())
                look(child);
        };
        look(page);
        return names;
    };
    QCOMPARE(made(QStringLiteral("botRow-")), QStringList{QStringLiteral("botRow-bot0")});
    QCOMPARE(made(QStringLiteral("processingRow-")),
             QStringList{QStringLiteral("processingRow-p0")});

    QQuickItem *scroll = QmlHarness::find(page, QStringLiteral("todayScroll"));
    QQuickItem *now = QmlHarness::find(page, QStringLiteral("nowSection"));
    const qreal nowHeight = now->height();
    const qreal nowY =
        now->mapToItem(scroll->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
    scroll->setProperty("contentY", nowY);
    QTRY_COMPARE(made(QStringLiteral("botRow-")).size(), 8);
    QTRY_COMPARE(made(QStringLiteral("processingRow-")).size(), 4);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QCOMPARE(now->height(), nowHeight);
    QmlHarness::click(QmlHarness::find(page, QStringLiteral("botRow-bot7")));
    QTRY_COMPARE(fixture.app->navigator()->openedMeeting().id(), QStringLiteral("bot7"));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The failure is built only when a first load fails; it replaces the dashboard, and Retry brings
// the dashboard back.
void TodayViewTests::failedFirstLoadShowsTheErrorWithRetry()
{
    WindowFixture fixture;
    failActionItemsOnce(*fixture.service);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page = loadPage(fixture, qml, QSize(1200, 800));
    QVERIFY(page);
    auto *model = qobject_cast<TodayPageModel *>(page->property("todayModel").value<QObject *>());
    QVERIFY(model);
    QVERIFY(!QmlHarness::find(page, QStringLiteral("todayStates")));

    QTRY_COMPARE(model->contentState(), ContentState::Error);
    QQuickItem *states = QmlHarness::find(page, QStringLiteral("todayStates"));
    QVERIFY(states && states->isVisible());
    QCOMPARE(QmlHarness::find(states, QStringLiteral("contentErrorText"))->property("text"),
             QVariant(QStringLiteral("Action items are resting")));
    QVERIFY(!QmlHarness::find(page, QStringLiteral("todayScroll"))->isVisible());

    QmlHarness::click(QmlHarness::find(states, QStringLiteral("contentRetry")));
    QTRY_COMPARE(model->contentState(), ContentState::List);
    QTRY_VERIFY(!QmlHarness::find(page, QStringLiteral("todayStates")));
    QVERIFY(QmlHarness::find(page, QStringLiteral("todayScroll"))->isVisible());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A click on an agenda row opens its meeting when the service linked one, and otherwise (also
// when that meeting was deleted) the event's details beside the page; an id no longer listed
// opens nothing.
void TodayViewTests::agendaRowClickOpensTheMeetingOrTheDetails()
{
    WindowFixture fixture;
    fixture.service->state().insert(
        QStringLiteral("calendarEvents"),
        QJsonArray{anaEvent(QStringLiteral("linked"), QStringLiteral("Linked review"), 45,
                            {{QStringLiteral("reviewUriId"), QStringLiteral("uri-linked")},
                             {QStringLiteral("reviewStatus"), QStringLiteral("ready")}}),
                   anaEvent(QStringLiteral("gone"), QStringLiteral("Deleted review"), 90,
                            {{QStringLiteral("reviewUriId"), QStringLiteral("uri-gone")},
                             {QStringLiteral("reviewStatus"), QStringLiteral("deleted")}}),
                   anaEvent(QStringLiteral("plain"), QStringLiteral("Plain event"), 120)});
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page = loadPage(fixture, qml, QSize(1360, 1000));
    QVERIFY(page);
    fixture.app->chrome()->setWindowWidth(1360);
    QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("agendaRow-plain")));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QSignalSpy requested(fixture.app->navigator(), &Navigator::meetingRequested);
    const auto panel = [&] {
        return fixture.app->chrome()->meetingPanel().value<MeetingPanelTarget>();
    };
    const auto clickRow = [&](const QString &id) {
        QQuickItem *row = QmlHarness::find(page, QStringLiteral("agendaRow-") + id);
        QmlHarness::click(row, QPointF(40, row->height() / 2));
    };

    clickRow(QStringLiteral("linked"));
    QTRY_COMPARE(requested.size(), 1);
    QCOMPARE(requested.first().first().toString(), QStringLiteral("uri-linked"));
    QVERIFY(!fixture.app->chrome()->meetingPanel().isValid());

    for (const QString &id : {QStringLiteral("gone"), QStringLiteral("plain")}) {
        clickRow(id);
        QTRY_COMPARE(panel().event.value<CalendarEvent>().id, id);
        QCOMPARE(panel().reviewUriId, std::nullopt);
    }
    QCOMPARE(requested.size(), 1);

    fixture.app->chrome()->setMeetingPanel(QVariant());
    QMetaObject::invokeMethod(page, "openEvent", Q_ARG(QString, QStringLiteral("nope")),
                              Q_ARG(bool, false));
    QVERIFY(!fixture.app->chrome()->meetingPanel().isValid());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Each section's link stands on its heading's baseline and opens its page: the agenda's and the
// week's "Calendar", the recent summaries' "All meetings"; a day of the week opens the calendar.
void TodayViewTests::sectionLinksOpenTheirPages()
{
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page = loadPage(fixture, qml, QSize(1360, 1400));
    QVERIFY(page);
    fixture.app->chrome()->setWindowWidth(1360);
    auto *model = qobject_cast<TodayPageModel *>(page->property("todayModel").value<QObject *>());
    QTRY_VERIFY(!model->loading());
    QVERIFY(QmlHarness::laidOut(page->window()));

    const std::function<void(QQuickItem *, QList<QQuickItem *> &)> collect =
        [&](QQuickItem *item, QList<QQuickItem *> &found) {
            if (item->objectName() == u"sectionLink" && item->isVisible())
                found << item;
            for (QQuickItem *child : item->childItems())
                collect(child, found);
        };
    QList<QQuickItem *> links;
    collect(page, links);
    Navigator *navigator = fixture.app->navigator();
    QMap<QString, Section::Value> opened;
    for (QQuickItem *link : std::as_const(links)) {
        const QString section = link->parentItem()->property("title").toString();
        // The heading and its link stand on one text baseline.
        const auto baseline = [](QQuickItem *text) {
            return text->mapToScene(QPointF(0, text->baselineOffset())).y();
        };
        QCOMPARE(baseline(QmlHarness::find(link->parentItem(), QStringLiteral("sectionTitle"))),
                 baseline(QmlHarness::find(link, QStringLiteral("sectionLinkText"))));
        navigator->select(Section::Today);
        QSignalSpy changed(navigator, &Navigator::changed);
        QmlHarness::click(link);
        QTRY_VERIFY(changed.size() > 0);
        QVERIFY2(!opened.contains(section), qPrintable(section));
        opened.insert(section, navigator->section());
    }
    const QMap<QString, Section::Value> expected{
        {QStringLiteral("Agenda"), Section::Calendar},
        {QStringLiteral("Recent summaries"), Section::Home},
        {QStringLiteral("This week"), Section::Calendar}};
    QCOMPARE(opened, expected);

    // A day of the week strip opens the calendar too, from inside its rounded shape only: a click
    // in its box's corner does nothing.
    QQuickItem *day = QmlHarness::find(page, QStringLiteral("weekDay"));
    QVERIFY(day);
    navigator->select(Section::Today);
    QmlHarness::click(day, QPointF(1, 1));
    QmlHarness::click(day, QPointF(day->width() - 1, day->height() - 1));
    QCOMPARE(navigator->section(), Section::Today);
    QmlHarness::click(day);
    QTRY_COMPARE(navigator->section(), Section::Calendar);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A speaker's hover label near the top of a card is drawn over the card's border, not under it.
void TodayViewTests::speakerLabelDrawsOverTheCardBorder()
{
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *root = qml.loadItemFromData(R"(import QtQuick
import Mivra.Kit
import Mivra.Today
Rectangle {
    width: 300; height: 160; color: "white"
    TodaySurface {
        objectName: "surface"
        x: 20; y: 60; width: 260; height: 80
        Item {
            x: 100; y: 21; width: 32; height: 32
            SpeakerHoverLabel { objectName: "label"; text: "Ana Ortiz and a longer name"; shown: true }
        }
    }
})",
                                            QSize(300, 160));
    QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
    QVERIFY(QmlHarness::laidOut(root->window()));
    QQuickItem *label = QmlHarness::find(root, QStringLiteral("label"));
    QQuickItem *surface = QmlHarness::find(root, QStringLiteral("surface"));
    const QPointF top = surface->mapToScene(QPointF(0, 0));
    const QRectF pill = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
    QVERIFY(pill.top() < top.y() && pill.bottom() > top.y() + 2);
    const QImage shot = root->window()->grabWindow();
    const qreal scale = shot.devicePixelRatio();
    // Along the card's top edge under the pill, only the pill's dark fill shows.
    for (int x = int(pill.left()) + 10; x < int(pill.right()) - 10; x += 7) {
        const QColor pixel = shot.pixelColor(QPoint(x, int(top.y())) * scale);
        QVERIFY2(pixel.lightness() < 80,
                 qPrintable(QStringLiteral("%1: %2").arg(x).arg(pixel.name())));
    }
    QVERIFY(QmlHarness::grab(root->window(), output(QStringLiteral("today-surface-tip.png"))));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Two columns from a window 1100 wide with the sidebar open (the page then 850 wide), one below
// it; a page squeezed by the Ask dock in a wide window also takes one column.
void TodayViewTests::columnsFollowTheWindowWidth()
{
    WindowFixture fixture;
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page = loadPage(fixture, qml, QSize(850, 1400));
    QVERIFY(page);
    auto *model = qobject_cast<TodayPageModel *>(page->property("todayModel").value<QObject *>());
    QTRY_VERIFY(!model->loading());
    struct Case {
        double window;
        int page;
        bool twoColumns;
    };
    for (const Case &c : {Case{1100, 850, true}, Case{1099, 849, false}, Case{0, 1360, true},
                          Case{1280, 660, false}}) {
        fixture.app->chrome()->setWindowWidth(c.window);
        page->window()->resize(c.page, 1400);
        const QString which = QStringLiteral("window %1, page %2").arg(c.window).arg(c.page);
        QTRY_COMPARE_WITH_TIMEOUT(page->width(), double(c.page), 5000);
        QCOMPARE(page->property("compact").toBool(), !c.twoColumns);
        QQuickItem *main = QmlHarness::find(page, QStringLiteral("todayMainColumn"));
        QTRY_VERIFY(QmlHarness::find(page, QStringLiteral("todaySideColumn")));
        QQuickItem *side = QmlHarness::find(page, QStringLiteral("todaySideColumn"));
        QVERIFY2((side->width() == 292.0) == c.twoColumns, qPrintable(which));
        QVERIFY2((side->mapToScene(QPointF(0, 0)).x() >
                  main->mapToScene(QPointF(main->width(), 0)).x()) == c.twoColumns,
                 qPrintable(which));
        // The column with its insets of 34 is at most 1080 wide, centred in the page.
        const qreal left = main->mapToScene(QPointF(0, 0)).x();
        const qreal right =
            c.twoColumns ? side->mapToScene(QPointF(side->width(), 0)).x() : left + main->width();
        const qreal column = std::min(1080.0, double(c.page)) - 68;
        QVERIFY2(qAbs(right - left - column) < 0.5,
                 qPrintable(which + QStringLiteral(": %1 wide").arg(right - left)));
        QVERIFY2(qAbs(left - (c.page - column) / 2) < 0.5, qPrintable(which));
    }
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The text bars of a loading agenda row stop 14 + 8 + 14 before the row's right-hand bar,
// however narrow the card (with the Ask dock open the page can be under 350 wide), and take all
// of that room when it is short; a wide card gives the bars their full widths.
void TodayViewTests::agendaSkeletonBarsFitTheCard_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 700;
    QTest::newRow("just wide enough") << 511;
    QTest::newRow("narrow") << 400;
    QTest::newRow("beside the Ask dock") << 330;
}

void TodayViewTests::agendaSkeletonBarsFitTheCard()
{
    QFETCH(int, width);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *skeleton = qml.loadItemFromData(
        QStringLiteral("import QtQuick\nimport Mivra.Today\nTodaySkeleton { width: %1; rows: 3 }")
            .arg(width)
            .toUtf8(),
        QSize(width, 300));
    QVERIFY2(skeleton, qPrintable(qml.warnings().join(u'\n')));
    QVERIFY(QmlHarness::laidOut(skeleton->window()));

    const std::function<void(QQuickItem *, const QString &, QList<QQuickItem *> &)> collect =
        [&](QQuickItem *item, const QString &name, QList<QQuickItem *> &found) {
            if (item->objectName() == name && item->isVisible())
                found << item;
            for (QQuickItem *child : item->childItems())
                collect(child, name, found);
        };
    QList<QQuickItem *> actions, titles, lines;
    collect(skeleton, QStringLiteral("agendaActionBar"), actions);
    collect(skeleton, QStringLiteral("agendaTitleBar"), titles);
    collect(skeleton, QStringLiteral("agendaLineBar"), lines);
    QCOMPARE(actions.size(), 3);
    QCOMPARE(titles.size(), 3);
    QCOMPARE(lines.size(), 3);
    const auto left = [](QQuickItem *item) { return item->mapToScene(QPointF(0, 0)).x(); };
    for (int row = 0; row < 3; ++row) {
        const QString which = QStringLiteral("row %1").arg(row);
        QCOMPARE(actions[row]->width(), 96.0);
        QCOMPARE(left(actions[row]) + 96, width - 22.0);
        for (QQuickItem *bar : {titles[row], lines[row]}) {
            QVERIFY2(bar->width() >= 0, qPrintable(which));
            QVERIFY2(left(bar) + bar->width() <= left(actions[row]) - 36, qPrintable(which));
        }
        if (width < 511 && row != 1)
            QCOMPARE(left(titles[row]) + titles[row]->width(), left(actions[row]) - 36);
    }
    if (width >= 511) {
        QCOMPARE(titles[0]->width(), 240.0);
        QCOMPARE(titles[1]->width(), 180.0);
        QCOMPARE(lines[0]->width(), 200.0);
    }
    QVERIFY(QmlHarness::grab(skeleton->window(),
                             output(QStringLiteral("today-skeleton-%1.png").arg(width))));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A loading skeleton breathes between full and 55 % opacity; with reduced motion it stays at
// full opacity throughout, and it stops at once when reduced motion comes on.
void TodayViewTests::skeletonHoldsStillWithReducedMotion()
{
    const auto motionBack = qScopeGuard([] { Motion::setReduced(false); });
    Motion::setReduced(true);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *skeleton = qml.loadItemFromData(
        "import QtQuick\nimport Mivra.Today\nTodaySkeleton { width: 600; rows: 3 }",
        QSize(600, 300));
    QVERIFY2(skeleton, qPrintable(qml.warnings().join(u'\n')));
    int changes = 0;
    QObject::connect(skeleton, &QQuickItem::opacityChanged, skeleton, [&] { ++changes; });
    // Longer than a breath would take to show.
    QTest::qWait(1500);
    QCOMPARE(changes, 0);
    QCOMPARE(skeleton->opacity(), 1.0);

    Motion::setReduced(false);
    QTRY_VERIFY(skeleton->opacity() < 0.9);
    Motion::setReduced(true);
    QCOMPARE(skeleton->opacity(), 1.0);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// One notetaker request runs at a time. While it runs every "Record with bot" of the page, in
// the agenda and among the needs, rests (the request's own says "Scheduling..."), and a press
// reaching the page anyway sends nothing; once it is answered the others act again.
void TodayViewTests::recordButtonsWaitForTheRunningRequest_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("busyTitle");

    QTest::newRow("the same agenda row")
        << u"agendaRow-first/botButton"_s << u"agendaRow-first/botButton"_s << u"Scheduling..."_s;
    QTest::newRow("another agenda row")
        << u"agendaRow-first/botButton"_s << u"agendaRow-second/botButton"_s << u"Scheduling..."_s;
    QTest::newRow("another event's need")
        << u"agendaRow-first/botButton"_s << u"need-record-second/needButton"_s
        << u"Scheduling..."_s;
    QTest::newRow("the need, then its agenda row")
        << u"need-record-first/needButton"_s << u"agendaRow-first/botButton"_s
        << u"Scheduling..."_s;
}

void TodayViewTests::recordButtonsWaitForTheRunningRequest()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, busyTitle);

    WindowFixture fixture;
    fixture.service->state().insert(u"calendarEvents"_s,
                                    QJsonArray{anaEvent(u"first"_s, u"First call"_s, 45),
                                               anaEvent(u"second"_s, u"Second call"_s, 90)});
    TestSupport::HeldRoute held(*fixture.service, "POST", u"/calendar/events/:eventId/confirm"_s);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *page = loadPage(fixture, qml, QSize(1360, 1000));
    QVERIFY(page);
    fixture.app->chrome()->setWindowWidth(1360);
    const auto at = [page](const QString &path) {
        QQuickItem *item = page;
        for (const QString &name : path.split(u'/'))
            item = item ? QmlHarness::find(item, name) : nullptr;
        return item && item->isVisible() ? item : nullptr;
    };
    QTRY_VERIFY(at(first) && at(second));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(at(first)->isEnabled() && at(second)->isEnabled());

    QmlHarness::click(at(first));
    QTRY_COMPARE(held.count(), 1);
    QTRY_VERIFY(at(first) && !at(first)->isEnabled());
    // The request's own button says what runs; where it is a need, its agenda row does too.
    const QString running = first.startsWith(u"need") ? u"agendaRow-first/botButton"_s : first;
    QCOMPARE(at(running)->property("title").toString(), busyTitle);
    QTRY_VERIFY(at(second) && !at(second)->isEnabled());
    QCOMPARE(at(second)->property("restOpacity").toReal() < 1, true);
    QmlHarness::click(at(second));
    QVERIFY(QMetaObject::invokeMethod(at(second), "clicked"));
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(held.count(), 1);
    QCOMPARE(held.request(0).param(u"eventId"_s), u"first"_s);

    // Answered: the other event's buttons act again.
    held.stopHolding();
    const QString other = second.contains(u"second") ? second : u"agendaRow-second/botButton"_s;
    QTRY_VERIFY(at(other) && at(other)->isEnabled());
    QCOMPARE(held.count(), 1);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
