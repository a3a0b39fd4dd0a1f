#include "BuildPaths.h"
#include "CalendarTests.h"

#include "Await.h"
#include "CalendarDemo.h"
#include "Features/Calendar/CalendarLists.h"
#include "Features/Calendar/CalendarPageModel.h"
#include "QmlHarness.h"
#include "UI/Kit/Logic/AvatarStack.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>

using TestSupport::QmlHarness;
using namespace Qt::StringLiterals;

namespace {

QString output(const QString &name)
{
    return TestSupport::outputPath(name);
}

// The shown items named `name` under `item`, in tree order.
QList<QQuickItem *> shownItems(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> found;
    if (!item->isVisible())
        return found;
    if (item->objectName() == name)
        found << item;
    for (QQuickItem *child : item->childItems())
        found << shownItems(child, name);
    return found;
}

// The calendar page over the fixture's services, filling a window of `size`; null when it did
// not load.
QQuickItem *loadPage(WindowFixture &fixture, QmlHarness &qml, QSize size)
{
    QQuickItem *page =
        qml.loadItem(QUrl(u"qrc:/Mivra/Calendar/CalendarPage.qml"_s),
                     fixture.services({"api", "auth", "recorder", "navigator", "chrome"}), size);
    if (page)
        QmlHarness::fillWindow(page);
    return page;
}

} // namespace

void CalendarViewTests::everyModeWideAndNarrow()
{
    WindowFixture fixture;
    // The demo placed around 08:30 today, so today's later meetings can still be recorded.
    const QDateTime morning(QDate::currentDate(), QTime(8, 30));
    LocalService::addCalendarDemoEvents(*fixture.service, morning);
    fixture.app->chrome()->setWindowWidth(1400);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    for (const char *file :
         {"CalendarPage", "CalendarMonthView", "CalendarWeekView", "CalendarDayView",
          "CalendarDayEventRow", "CalendarRail", "CalendarSyncBanner"})
        QVERIFY2(qml.compiles(QUrl(u"qrc:/Mivra/Calendar/%1.qml"_s.arg(QLatin1String(file)))),
                 file);
    QQuickItem *page = loadPage(fixture, qml, QSize(1400, 900));
    QVERIFY(page);
    auto *model = qobject_cast<CalendarPageModel *>(page->property("page").value<QObject *>());
    QVERIFY(model);
    model->setClock([morning] { return morning; });
    model->setUrlOpener([](const QUrl &) { return true; });
    QTRY_VERIFY(model->hasEvents());
    QTRY_VERIFY(!model->busy());
    model->selectAllMembers();
    QTRY_VERIFY(!model->busy());

    const auto grabMode = [&](CalendarPageModel::Mode mode, const QString &name,
                              const QString &board) {
        model->setMode(mode);
        QTRY_VERIFY(!model->busy());
        QTRY_VERIFY(QmlHarness::find(page, board));
        QVERIFY(QmlHarness::laidOut(page->window()));
        QVERIFY(QmlHarness::grab(page->window(), output(name)));
    };
    // Week: seven columns; a free day says so.
    grabMode(CalendarPageModel::Mode::Week, u"calendar-week-wide.png"_s, u"weekView"_s);
    QCOMPARE(shownItems(page, u"weekColumn"_s).size(), 7);
    QVERIFY(!shownItems(page, u"weekCard"_s).isEmpty());
    QVERIFY(QmlHarness::find(page, u"calendarRail"_s)->isVisible());
    QVERIFY(QmlHarness::find(page, u"filter_microsoft"_s));
    // Held down, the connected calendar's schedule button dims; the other rests at 58 %.
    QVERIFY(model->googleConnected() && !model->microsoftConnected());
    QCOMPARE(QmlHarness::pressedOpacity(QmlHarness::find(page, u"scheduleGoogle"_s), false), 0.7);
    QCOMPARE(QmlHarness::find(page, u"scheduleOutlook"_s)->opacity(), 0.58);
    grabMode(CalendarPageModel::Mode::Month, u"calendar-month-wide.png"_s, u"monthView"_s);
    const QList<QQuickItem *> monthCells = shownItems(page, u"monthCell"_s);
    const int cells = int(monthCells.size());
    QVERIFY(cells == 28 || cells == 35 || cells == 42);
    // A cell is as high as what it shows, and at least 126; a week is as high as its fullest
    // day, and a shorter day sits in the middle of it.
    for (int week = 0; week < cells; week += 7) {
        qreal rowHeight = 0;
        for (int i = week; i < week + 7; ++i)
            rowHeight = qMax(rowHeight, monthCells[i]->parentItem()->height());
        qreal tallest = 0;
        for (int i = week; i < week + 7; ++i) {
            QQuickItem *cell = monthCells[i];
            QQuickItem *row = cell->parentItem();
            QCOMPARE(cell->height(), qMax(126.0, cell->property("contentHeight").toReal()));
            QCOMPARE(row->height(), rowHeight);
            QVERIFY(qAbs(cell->y() + cell->height() / 2 - row->height() / 2) <= 0.5);
            tallest = qMax(tallest, cell->height());
        }
        QCOMPARE(tallest, rowHeight);
    }
    // "+N more" under every day with more than three meetings, and nowhere else.
    int crowded = 0;
    for (const CalendarDay &day : model->monthDays()->days())
        crowded += day.entryCount > 3 ? 1 : 0;
    QCOMPARE(int(shownItems(page, u"moreLink"_s).size()), crowded);
    // A chip keeps 4 above and below its tallest part: its title, or a private meeting's badge.
    bool privateChip = false;
    for (QQuickItem *chip : shownItems(page, u"monthChip"_s)) {
        QQuickItem *parts = QmlHarness::find(chip, u"monthChipParts"_s);
        QVERIFY(parts);
        qreal top = chip->height();
        qreal bottom = 0;
        for (QQuickItem *part : parts->childItems()) {
            if (!part->isVisible() || part->height() <= 0)
                continue;
            const QRectF box =
                part->mapRectToItem(chip, QRectF(0, 0, part->width(), part->height()));
            top = qMin(top, box.top());
            bottom = qMax(bottom, box.bottom());
        }
        QVERIFY2(qAbs(top - 4) <= 0.5 && qAbs(chip->height() - 4 - bottom) <= 0.5,
                 qPrintable(u"%1 to %2 of %3"_s.arg(top).arg(bottom).arg(chip->height())));
        privateChip = privateChip || !shownItems(chip, u"chipPrivacy"_s).isEmpty();
    }
    QVERIFY(privateChip);
    grabMode(CalendarPageModel::Mode::Day, u"calendar-day-wide.png"_s, u"dayView"_s);

    // "Record" on today's first recordable meeting: a recurring one asks for the scope first.
    const QList<QQuickItem *> record = shownItems(page, u"recordButton"_s);
    QVERIFY(!record.isEmpty());
    QmlHarness::click(record.first());
    if (!model->actions()->recordScopeEventId().isEmpty()) {
        QQuickItem *dialog = nullptr;
        QTRY_VERIFY((dialog = QmlHarness::find(page, u"scopeDialog"_s)));
        QVERIFY(QmlHarness::laidOut(page->window()));
        QVERIFY(QmlHarness::grab(page->window(), output(u"calendar-scope-dialog.png"_s)));
        QmlHarness::click(QmlHarness::find(dialog, u"scopeChoice0"_s));
        QTRY_VERIFY(!QmlHarness::find(page, u"scopeDialog"_s));
    }
    QTRY_VERIFY(!model->actions()->isConfirming());
    QVERIFY(model->error().isEmpty());
    // The rail's "Start recording" hands the start over to the window.
    QSignalSpy startAsked(page, SIGNAL(startRecordingRequested()));
    QmlHarness::click(QmlHarness::find(page, u"startRecording"_s));
    QCOMPARE(startAsked.size(), 1);

    // Narrow: the rail leaves the page (a 1000-wide window, less its sidebar).
    fixture.app->chrome()->setWindowWidth(1000);
    page->window()->resize(752, 760);
    QTRY_VERIFY(!QmlHarness::find(page, u"calendarRail"_s)->isVisible());
    grabMode(CalendarPageModel::Mode::Day, u"calendar-day-narrow.png"_s, u"dayView"_s);
    grabMode(CalendarPageModel::Mode::Week, u"calendar-week-narrow.png"_s, u"weekView"_s);
    QCOMPARE(shownItems(page, u"weekColumn"_s).size(), 7);
    grabMode(CalendarPageModel::Mode::Month, u"calendar-month-narrow.png"_s, u"monthView"_s);

    // A chip opens the meeting's details panel; the header moves and comes back.
    const QList<QQuickItem *> chips = shownItems(page, u"monthChip"_s);
    QVERIFY(!chips.isEmpty());
    QmlHarness::click(chips.first());
    QVERIFY(!fixture.app->chrome()->meetingPanelId().isEmpty());
    QmlHarness::click(QmlHarness::find(page, u"nextButton"_s));
    QTRY_VERIFY(!model->busy());
    QmlHarness::click(QmlHarness::find(page, u"todayButton"_s));
    QCOMPARE(model->currentDay(), morning.date());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// While a meeting is being scheduled, a click on its "Scheduling" button or on another meeting's
// waiting "Record" does nothing: it does not reach the card below and open the details panel.
void CalendarViewTests::aWaitingRecordButtonKeepsItsClick()
{
    WindowFixture fixture;
    const QDateTime morning(QDate::currentDate(), QTime(8, 30));
    LocalService::addCalendarDemoEvents(*fixture.service, morning);
    auto held = std::make_shared<QList<LocalService::Reply>>();
    fixture.service->override(
        "POST", u"/calendar/events/:eventId/confirm"_s,
        [held](const LocalService::Request &, LocalService::Reply &reply) { held->append(reply); });
    fixture.app->chrome()->setWindowWidth(1400);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *page = loadPage(fixture, qml, QSize(1400, 900));
    QVERIFY(page);
    auto *model = qobject_cast<CalendarPageModel *>(page->property("page").value<QObject *>());
    model->setClock([morning] { return morning; });
    model->selectAllMembers();
    model->setMode(CalendarPageModel::Mode::Day);
    QTRY_VERIFY(model->hasEvents());
    QTRY_VERIFY(!model->busy());
    QTRY_VERIFY(shownItems(page, u"recordButton"_s).size() >= 2);
    QVERIFY(QmlHarness::laidOut(page->window()));

    QSignalSpy panels(fixture.app->chrome(), &WindowChrome::meetingPanelChanged);
    const QList<QQuickItem *> record = shownItems(page, u"recordButton"_s);
    QmlHarness::click(record.first());
    if (QQuickItem *dialog = QmlHarness::find(page, u"scopeDialog"_s))
        QmlHarness::click(QmlHarness::find(dialog, u"scopeChoice0"_s));
    QTRY_COMPARE(held->size(), 1);
    QVERIFY(model->actions()->isConfirming());
    QVERIFY(QmlHarness::laidOut(page->window()));
    QCOMPARE(record.first()->property("title").toString(), u"Scheduling"_s);
    QmlHarness::click(record.first());
    QmlHarness::click(record.last());
    QCOMPARE(panels.count(), 0);
    QCOMPARE(held->size(), 1);
    for (LocalService::Reply reply : *held)
        reply.error(500, u"internal"_s, u"Not now"_s);
    QTRY_VERIFY(!model->actions()->isConfirming());
}

void CalendarViewTests::theWeekSharesTheBoard_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<bool>("sidebarFolded");
    // 1100 with the sidebar open is the narrowest board: the rail shows from there.
    for (const int width : {980, 1100, 1200, 1920})
        for (const bool folded : {false, true})
            QTest::addRow("%d%s", width, folded ? " folded" : "") << width << folded;
}

// At every window size, with the sidebar open or folded, the seven days share the board's width
// (10 apart, Sunday ending at its edge): a drag across the board moves nothing sideways and no
// scroll bar shows. Every card reads: its title shows its first word or a start of it, its time
// its whole start time; titles and times break between words only, in at most two lines; a title
// beside the marks reads whole (one that would be cut there takes the row under them); the mark,
// the marks, the texts and the members stay inside the card and clear of each other.
void CalendarViewTests::theWeekSharesTheBoard()
{
    QFETCH(int, windowWidth);
    QFETCH(bool, sidebarFolded);
    WindowFixture fixture;
    const QDate today = QDate::currentDate();
    const QDateTime wednesday(today.addDays(3 - today.dayOfWeek()), QTime(9, 0));
    LocalService::addCalendarDemoEvents(*fixture.service, wednesday);
    // A private meeting of a series, with a long first word: the most marks a card shows.
    QJsonObject &state = fixture.service->state();
    QJsonArray events = state.value(u"calendarEvents"_s).toArray();
    const QString standUp = u"cd_standup_ana_"_s + wednesday.date().toString(u"yyyyMMdd");
    for (const QJsonValue &value : std::as_const(events)) {
        QJsonObject event = value.toObject();
        if (event.value(u"id"_s).toString() != standUp)
            continue;
        event.insert(u"id"_s, u"wk_private_series"_s);
        event.insert(u"meetingKey"_s, u"mk_wk_private_series"_s);
        event.insert(u"title"_s, u"Quarterly Northwind planning"_s);
        // The day's first card, so that it is in view however tall the cards are.
        const QDateTime early(wednesday.date(), QTime(7, 0));
        event.insert(u"start"_s, early.toUTC().toString(Qt::ISODateWithMs));
        event.insert(u"end"_s, early.addSecs(30 * 60).toUTC().toString(Qt::ISODateWithMs));
        event.insert(u"reviewId"_s, u"rv_wk_private_series"_s);
        event.insert(u"reviewUriId"_s, u"wk-private-series"_s);
        event.insert(u"reviewStatus"_s, u"scheduled"_s);
        event.insert(u"reviewAccessLevel"_s, u"private"_s);
        events.append(event);
        break;
    }
    state.insert(u"calendarEvents"_s, events);
    WindowChrome *chrome = fixture.app->chrome();
    chrome->setWindowWidth(windowWidth);
    chrome->setSidebarCollapsed(sidebarFolded);
    // The content card holds the page, one in from either edge, beside the sidebar; tall enough
    // that Wednesday's list builds its second card (the private series, after the all-day one)
    // however tall the banner above the board wraps.
    const QSize size(windowWidth - chrome->sidebarWidth() - 2, 900);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *page = loadPage(fixture, qml, size);
    QVERIFY(page);
    auto *model = qobject_cast<CalendarPageModel *>(page->property("page").value<QObject *>());
    model->setClock([wednesday] { return wednesday; });
    model->setMode(CalendarPageModel::Mode::Week);
    QTRY_VERIFY(model->hasEvents());
    model->selectAllMembers();
    QTRY_VERIFY(!model->busy());
    QQuickItem *week = nullptr;
    QTRY_VERIFY((week = QmlHarness::find(page, u"weekView"_s)));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(QmlHarness::grab(page->window(),
                             output(u"calendar-week-%1%2.png"_s.arg(windowWidth)
                                        .arg(sidebarFolded ? u"-folded"_s : QString()))));

    const QList<QQuickItem *> columns = shownItems(week, u"weekColumn"_s);
    QCOMPARE(columns.size(), 7);
    const qreal share = (week->width() - 60) / 7;
    QVERIFY(share > 0);
    const auto left = [week](QQuickItem *item) { return item->mapToItem(week, {0, 0}).x(); };
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(columns[i]->width(), share);
        QCOMPARE(left(columns[i]), i * (share + 10));
    }
    QCOMPARE(left(columns.last()) + share, week->width());
    // Dragged sideways over a day's cards, the board stays where it is.
    QQuickItem *cards = nullptr;
    for (QQuickItem *column : columns)
        if (!shownItems(column, u"weekCard"_s).isEmpty())
            cards = QmlHarness::find(column, u"weekCards"_s);
    QVERIFY(cards);
    QQuickWindow *window = page->window();
    const QPoint from = cards->mapToScene(QPointF(cards->width() / 2, 40)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(window, from - QPoint(30 * step, 0), 16);
    QTest::mouseRelease(window, Qt::LeftButton, {}, from - QPoint(300, 0));
    QVERIFY(QmlHarness::laidOut(window));
    for (int i = 0; i < 7; ++i)
        QCOMPARE(left(columns[i]), i * (share + 10));
    const std::function<bool(QQuickItem *)> scrollBarShown = [&](QQuickItem *item) {
        if (!item->isVisible())
            return false;
        if (item->inherits("QQuickScrollBar"))
            return true;
        const QList<QQuickItem *> children = item->childItems();
        return std::any_of(children.begin(), children.end(), scrollBarShown);
    };
    QVERIFY(!scrollBarShown(week));

    QList<QQuickItem *> cardList = shownItems(week, u"weekCard"_s);
    QVERIFY(!cardList.isEmpty());
    QVERIFY(std::any_of(cardList.begin(), cardList.end(), [](QQuickItem *card) {
        return !shownItems(card, u"weekCardSeries"_s).isEmpty() &&
               card->property("entry").value<CalendarEntryView>().isPrivate();
    }));
    // The first word of a text's first line.
    const auto firstWord = [](const QString &text) {
        return text.section(u'\n', 0, 0).split(u' ', Qt::SkipEmptyParts).value(0);
    };
    // Where an item draws, in the card: a text as wide and high as its lines.
    const auto box = [](QQuickItem *card, QQuickItem *item) {
        const bool text = item->property("contentWidth").isValid();
        const QSizeF size = text ? QSizeF(item->property("contentWidth").toReal(),
                                          item->property("contentHeight").toReal())
                                 : item->size();
        return item->mapRectToItem(card, QRectF(QPointF(0, 0), size));
    };
    for (QQuickItem *card : cardList) {
        QQuickItem *title = QmlHarness::find(card, u"weekCardTitle"_s);
        QQuickItem *time = QmlHarness::find(card, u"weekCardTime"_s);
        const QString shownTitle = title->property("text").toString();
        const QString shownTime = time->property("text").toString();
        const QString what = shownTitle + u" | "_s + shownTime;
        QString titleStart = firstWord(shownTitle);
        if (titleStart.endsWith(u'…'))
            titleStart.chop(1);
        QVERIFY2(!titleStart.isEmpty() &&
                     firstWord(title->property("fullText").toString()).startsWith(titleStart),
                 qPrintable(what));
        QVERIFY2(firstWord(shownTime) == firstWord(time->property("fullText").toString()),
                 qPrintable(what));
        QVERIFY2(title->x() == 0 || !title->property("shortened").toBool(),
                 qPrintable(what + u": cut beside the marks"_s));
        for (QQuickItem *text : {title, time}) {
            QVERIFY2(text->property("lineCount").toInt() <= 2, qPrintable(what));
            const qreal width = text->property("contentWidth").toReal();
            QVERIFY2(width <= text->width() + 0.5,
                     qPrintable(text->property("text").toString() + u" needs "_s +
                                QString::number(width) + u" of "_s +
                                QString::number(text->width())));
        }
        QList<QQuickItem *> parts = shownItems(card, u"weekCardMark"_s);
        QCOMPARE(parts.size(), 1);
        parts << QmlHarness::find(card, u"weekCardMarks"_s) << title << time;
        parts << shownItems(card, u"weekCardMembers"_s);
        const QRectF inside(0, 0, card->width(), card->height());
        for (int i = 0; i < parts.size(); ++i) {
            const QRectF drawn = box(card, parts[i]);
            QVERIFY2(inside.contains(drawn),
                     qPrintable(what + u": "_s + parts[i]->objectName() + u" leaves the card"_s));
            for (int j = i + 1; j < parts.size(); ++j)
                QVERIFY2(!drawn.intersects(box(card, parts[j])),
                         qPrintable(what + u": "_s + parts[i]->objectName() + u" covers "_s +
                                    parts[j]->objectName()));
        }
    }
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void CalendarViewTests::recurringBadgeIsOneNamedElement_data()
{
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("capsule");
    QTest::newRow("full") << false << false;
    QTest::newRow("full capsule") << false << true;
    QTest::newRow("compact capsule (week card)") << true << true;
    QTest::newRow("compact (narrow week card)") << true << false;
}

void CalendarViewTests::recurringBadgeIsOneNamedElement()
{
    QFETCH(bool, compact);
    QFETCH(bool, capsule);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *badge = qml.loadItemFromData(
        u"import QtQuick\nimport Mivra.Kit\nRecurringBadge { compact: %1; capsule: %2 }\n"_s
            .arg(compact ? u"true"_s : u"false"_s, capsule ? u"true"_s : u"false"_s)
            .toUtf8(),
        QSize(200, 60));
    QVERIFY2(badge, qPrintable(qml.warnings().join(u'\n')));
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(badge);
    QVERIFY(element);
    QCOMPARE(element->text(QAccessible::Name), u"Recurring meeting"_s);
    QCOMPARE(element->childCount(), 0);
    QmlHarness::hover(badge);
    QTRY_VERIFY(!shownItems(badge->window()->contentItem(), u"toolTipText"_s).isEmpty());
    QCOMPARE(shownItems(badge->window()->contentItem(), u"toolTipText"_s)
                 .first()
                 ->property("text")
                 .toString(),
             u"Recurring meeting"_s);
}

void CalendarViewTests::platformIconSizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("size");
    QTest::addColumn<qreal>("drawn");
    QTest::addColumn<qreal>("fallback"); // the dashed question mark's size; 0: none shows
    QTest::newRow("a logo fills its square") << u"brand:microsoft"_s << 13.0 << 13.0 << 0.0;
    QTest::newRow("the app's mark") << u"sparkles"_s << 13.0 << 13.0 << 0.0;
    QTest::newRow("any other video platform") << u"video"_s << 13.0 << 13.0 * 0.88 << 0.0;
    QTest::newRow("a larger video mark") << u"video"_s << 20.0 << 20.0 * 0.88 << 0.0;
    QTest::newRow("a missing logo") << u"brand:no-such-logo"_s << 14.0 << 14.0 << 11.0;
    QTest::newRow("a small missing logo") << u"brand:no-such-logo"_s << 11.0 << 11.0 << 8.0;
}

void CalendarViewTests::platformIconSizes()
{
    QFETCH(QString, name);
    QFETCH(qreal, size);
    QFETCH(qreal, drawn);
    QFETCH(qreal, fallback);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *icon = qml.loadItemFromData(
        u"import QtQuick\nimport Mivra.Calendar\n"
        "CalendarPlatformIcon { name: '%1'; size: %2; foreground: '#B91C1C' }\n"_s.arg(name)
            .arg(size)
            .toUtf8(),
        QSize(60, 60));
    QVERIFY2(icon, qPrintable(qml.warnings().join(u'\n')));
    QCOMPARE(icon->width(), size);
    QVERIFY(!icon->childItems().isEmpty());
    QQuickItem *picture = icon->childItems().first();
    QCOMPARE(picture->width(), drawn);
    // Centred in the full square.
    QVERIFY(qAbs(picture->x() + picture->width() / 2 - size / 2) <= 0.5);
    // A missing file shows the question mark in the colour of the text beside it, never a blank.
    const QList<QQuickItem *> missing = shownItems(icon, u"missingMark"_s);
    QCOMPARE(missing.size(), fallback > 0 ? 1 : 0);
    if (fallback > 0) {
        QCOMPARE(missing.first()->implicitWidth(), fallback);
        QCOMPARE(missing.first()->property("color").value<QColor>(), QColor(u"#B91C1C"_s));
        QVERIFY(!shownItems(icon, u"iconFallback"_s).isEmpty());
    }
}

void CalendarViewTests::theBannerNamesItsAction_data()
{
    QTest::addColumn<QJsonValue>("passport"); // undefined: the session has none
    QTest::addColumn<QString>("title");
    QTest::newRow("no passport") << QJsonValue(QJsonValue::Undefined) << u"Connect calendars"_s;
    QTest::newRow("no flags") << QJsonValue(QJsonObject{}) << u"Connect calendars"_s;
    QTest::newRow("both off") << QJsonValue(QJsonObject{{u"googleConnected"_s, false},
                                                        {u"microsoftConnected"_s, false}})
                              << u"Connect calendars"_s;
    QTest::newRow("Google on") << QJsonValue(QJsonObject{{u"googleConnected"_s, true}})
                               << u"Manage"_s;
    QTest::newRow("Microsoft on") << QJsonValue(QJsonObject{{u"googleConnected"_s, false},
                                                            {u"microsoftConnected"_s, true}})
                                  << u"Manage"_s;
}

// The banner stays whatever is connected; its button names what it leads to.
void CalendarViewTests::theBannerNamesItsAction()
{
    QFETCH(QJsonValue, passport);
    QFETCH(QString, title);
    WindowFixture fixture;
    QJsonObject &state = fixture.service->state();
    QJsonArray users = state.value(u"users"_s).toArray();
    for (QJsonValueRef user : users) {
        QJsonObject changed = user.toObject();
        if (changed.value(u"id"_s) != u"u_ana"_s)
            continue;
        if (passport.isUndefined())
            changed.remove(u"passport"_s);
        else
            changed.insert(u"passport"_s, passport);
        user = changed;
    }
    state.insert(u"users"_s, users);
    QVERIFY(TestSupport::await(fixture.auth()->refreshSession()));
    CalendarPageModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *banner =
        qml.loadItem(QUrl(u"qrc:/Mivra/Calendar/CalendarSyncBanner.qml"_s),
                     {{u"page"_s, QVariant::fromValue<QObject *>(&model)}}, QSize(900, 200));
    QVERIFY2(banner, qPrintable(qml.warnings().join(u'\n')));
    QVERIFY(banner->isVisible());
    QCOMPARE(QmlHarness::find(banner, u"manageCalendars"_s)->property("title").toString(), title);
}

void CalendarViewTests::coveredMemberDiscsKeepTheirInitials_data()
{
    QTest::addColumn<qreal>("diameter");
    QTest::addColumn<QString>("initials");
    // Wide pairs of letters, on discs whose pictures have whole widths (so that the two stacks
    // below are drawn alike, pixel for pixel).
    for (const qreal diameter : {10.0, 20.0, 30.0})
        for (const QString &initials : {u"AO"_s, u"DM"_s, u"CW"_s})
            QTest::addRow("%g %s", diameter, qPrintable(initials)) << diameter << initials;
}

// Discs `diameter` wide overlap by 0.3 of one; a disc the next one covers keeps its initials
// centred at full size (what shows of it is drawn as when it stands alone).
void CalendarViewTests::coveredMemberDiscsKeepTheirInitials()
{
    QFETCH(qreal, diameter);
    QFETCH(QString, initials);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *root = qml.loadItemFromData(
        u"import QtQuick\nimport Mivra.Calendar\nRectangle {\n    width: 120; height: 100; color: "
        u"'black'\n"
        "    CalendarMemberStack {\n        objectName: 'alone'\n        x: 10; y: 10\n"
        "        diameter: %1\n        memberCount: 1\n    }\n"
        "    CalendarMemberStack {\n        objectName: 'covered'\n        x: 10; y: 50\n"
        "        diameter: %1\n        memberCount: 3\n    }\n}\n"_s.arg(diameter)
            .toUtf8(),
        QSize(120, 100));
    const Kit::StackAvatar first{u"a"_s, u"A"_s, initials, {}, QColor(u"#2E5BFF"_s)};
    if (root) {
        QmlHarness::find(root, u"alone"_s)
            ->setProperty("members", QVariant::fromValue(QList<Kit::StackAvatar>{first}));
        QmlHarness::find(root, u"covered"_s)
            ->setProperty("members", QVariant::fromValue(QList<Kit::StackAvatar>{
                                         first,
                                         {u"b"_s, u"B"_s, u"BC"_s, {}, QColor(u"#10B981"_s)},
                                         {u"c"_s, u"C"_s, u"EF"_s, {}, QColor(u"#8B5CF6"_s)}}));
    }
    QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
    QQuickItem *stack = QmlHarness::find(root, u"covered"_s);
    const qreal step = stack->property("step").toReal();
    QCOMPARE(stack->property("size").toReal(), diameter);
    QCOMPARE(diameter - step, 0.3 * diameter);
    QCOMPARE(stack->implicitWidth(), 2 * step + diameter);
    QCOMPARE(stack->implicitHeight(), diameter);

    QVERIFY(QmlHarness::laidOut(root->window()));
    const QImage image = root->window()->grabWindow();
    const qreal ratio = image.devicePixelRatio();
    // The part of the first disc left of the next one's ring.
    const int width = int(std::floor((step - 1) * ratio));
    const int height = int(std::ceil(diameter * ratio));
    const QImage alone = image.copy(int(10 * ratio), int(10 * ratio), width, height);
    const QImage covered = image.copy(int(10 * ratio), int(50 * ratio), width, height);
    QCOMPARE(covered, alone);
    // The white ring is centred on the outline: the picture reaches half of it past the discs.
    QQuickItem *discs = stack->childItems().first();
    QCOMPARE(discs->x(), -0.5);
    QCOMPARE(discs->width(), stack->implicitWidth() + 1);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void CalendarViewTests::theMemberCountFollowsTheLastDisc_data()
{
    QTest::addColumn<qreal>("diameter");
    QTest::newRow("a week card's 14") << 14.0;
    QTest::newRow("a day row's 18") << 18.0;
}

// Five members show three discs, 0.3 of a disc over each other, then "+2" 0.15 of a disc after
// the third.
void CalendarViewTests::theMemberCountFollowsTheLastDisc()
{
    QFETCH(qreal, diameter);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *stack = qml.loadItemFromData(
        u"import QtQuick\nimport Mivra.Calendar\nCalendarMemberStack {\n    diameter: %1\n"
        u"    memberCount: 5\n}\n"_s.arg(diameter)
            .toUtf8(),
        QSize(120, 40));
    QVERIFY2(stack, qPrintable(qml.warnings().join(u'\n')));
    stack->setProperty("members", QVariant::fromValue(QList<Kit::StackAvatar>{
                                      {u"a"_s, u"A"_s, u"AB"_s, {}, QColor(u"#2E5BFF"_s)},
                                      {u"b"_s, u"B"_s, u"BC"_s, {}, QColor(u"#10B981"_s)},
                                      {u"c"_s, u"C"_s, u"CD"_s, {}, QColor(u"#8B5CF6"_s)}}));
    QVERIFY(QmlHarness::laidOut(stack->window()));
    QQuickItem *count = QmlHarness::find(stack, u"speakerCounterText"_s);
    QVERIFY(count && count->isVisible());
    QCOMPARE(count->property("text").toString(), u"+2"_s);
    const qreal discsEnd = 2 * 0.7 * diameter + diameter;
    QCOMPARE(count->x(), discsEnd + 0.15 * diameter);
    QCOMPARE(stack->implicitWidth(), discsEnd + 0.15 * diameter + count->implicitWidth());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The header's mode picker, a team chip and a filter chip do what a tap on them asks, and only
// where the control is drawn.
void CalendarViewTests::theControlsAnswerTheirTaps()
{
    WindowFixture fixture;
    const QDateTime morning(QDate::currentDate(), QTime(8, 30));
    LocalService::addCalendarDemoEvents(*fixture.service, morning);
    fixture.app->chrome()->setWindowWidth(1400);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *page = loadPage(fixture, qml, QSize(1400, 900));
    QVERIFY(page);
    auto *model = qobject_cast<CalendarPageModel *>(page->property("page").value<QObject *>());
    model->setClock([morning] { return morning; });
    QTRY_VERIFY(model->hasEvents());
    QTRY_VERIFY(!model->busy());
    QVERIFY(QmlHarness::laidOut(page->window()));

    // The picker's segments are month, week and day, in this order.
    QCOMPARE(model->mode(), CalendarPageModel::Mode::Week);
    QmlHarness::click(QmlHarness::find(page, u"modeDAY"_s));
    QCOMPARE(model->mode(), CalendarPageModel::Mode::Day);
    QmlHarness::click(QmlHarness::find(page, u"modeMONTH"_s));
    QCOMPARE(model->mode(), CalendarPageModel::Mode::Month);
    QmlHarness::click(QmlHarness::find(page, u"modeWEEK"_s));
    QCOMPARE(model->mode(), CalendarPageModel::Mode::Week);
    QmlHarness::click(QmlHarness::find(page, u"modeWEEK"_s));
    QCOMPARE(model->mode(), CalendarPageModel::Mode::Week);
    QTRY_VERIFY(!model->busy());

    // A team chip's corner is outside its disc; its middle switches the member on, with a ring
    // centred on the avatar's outline and a dot a point past its corner.
    QQuickItem *ben = QmlHarness::find(page, u"member_u_ben"_s);
    QVERIFY(ben && !ben->property("selected").toBool());
    QmlHarness::click(ben, QPointF(1, 1));
    QVERIFY(!model->selectedUserIds().contains(u"u_ben"_s));
    QmlHarness::click(ben);
    QCOMPARE(model->selectedUserIds(), (QSet<QString>{u"u_ana"_s, u"u_ben"_s}));
    QTRY_VERIFY(!model->busy());
    QTRY_VERIFY(ben->property("selected").toBool());
    QmlHarness::hover(QmlHarness::find(page, u"calendarTitle"_s)); // at rest, not enlarged
    QTRY_VERIFY(!ben->property("hovering").toBool());
    QQuickItem *ring = QmlHarness::find(ben, u"chipRing"_s);
    QQuickItem *dot = QmlHarness::find(ben, u"chipDot"_s);
    const QPointF centre = ring->mapToItem(ben, QPointF(ring->width() / 2, ring->height() / 2));
    QCOMPARE(centre, QPointF(ben->width() / 2, ben->height() / 2));
    QCOMPARE(ring->width(), 36.0 + 2.0); // 2 wide, from 17 to 19 off the centre
    const QPointF dotCentre = dot->mapToItem(ben, QPointF(dot->width() / 2, dot->height() / 2));
    QCOMPARE(dotCentre, centre + QPointF(18 + 1 - 5, 18 + 1 - 5));

    // A filter chip hides its option; hidden, it greys and darkens under the pointer, while a
    // shown one keeps its fill.
    const QList<QQuickItem *> filters = shownItems(page, u"filter_unscheduled"_s);
    QCOMPARE(filters.size(), 1);
    QQuickItem *chip = filters.first();
    const auto fill = [chip] {
        return chip->property("background")
            .value<QQuickItem *>()
            ->property("color")
            .value<QColor>();
    };
    // Only the capsule takes the click: its square corner is outside it.
    QmlHarness::click(chip, QPointF(1, 1));
    QVERIFY(!model->hasActiveFilters());
    QmlHarness::hover(chip);
    QTRY_VERIFY(chip->property("hovering").toBool());
    const QColor shownFill = fill();
    QmlHarness::click(chip);
    QVERIFY(model->hasActiveFilters());
    QTRY_VERIFY(!chip->property("active").toBool());
    const QColor hiddenHovered = fill();
    QVERIFY(hiddenHovered != shownFill);
    QmlHarness::hover(QmlHarness::find(page, u"calendarTitle"_s));
    QTRY_VERIFY(!chip->property("hovering").toBool());
    QVERIFY(fill() != hiddenHovered);
    QmlHarness::hover(chip);
    QTRY_COMPARE(fill(), hiddenHovered);
    QmlHarness::click(chip);
    QVERIFY(!model->hasActiveFilters());
    QTRY_COMPARE(fill(), shownFill);

    // An agenda row's "Join" capsule opens the link from its middle, not from its corner.
    QList<QUrl> opened;
    model->setUrlOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    model->setMode(CalendarPageModel::Mode::Day);
    QTRY_VERIFY(!model->busy());
    QVERIFY(QmlHarness::laidOut(page->window()));
    const QList<QQuickItem *> joins = shownItems(page, u"joinButton"_s);
    QVERIFY(!joins.isEmpty());
    QmlHarness::click(joins.first(), QPointF(1, 1));
    QVERIFY(opened.isEmpty());
    QmlHarness::click(joins.first());
    QCOMPARE(opened.size(), 1);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A message longer than the pane wraps inside the red row rather than running out of it.
void CalendarViewTests::aLongErrorWrapsInItsRow()
{
    WindowFixture fixture;
    fixture.app->chrome()->setWindowWidth(1000);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *page = loadPage(fixture, qml, QSize(1000, 760));
    QVERIFY(page);
    auto *model = qobject_cast<CalendarPageModel *>(page->property("page").value<QObject *>());
    QTRY_VERIFY(!model->busy());
    const QString message = u"The calendar service could not be reached "_s.repeated(6).trimmed();
    fixture.service->override("GET", u"/calendar/events"_s,
                              [message](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(500, u"server_error"_s, message);
                              });
    for (int i = 0; i < 4; ++i)
        model->next();
    QTRY_COMPARE(model->error(), message);
    QVERIFY(QmlHarness::laidOut(page->window()));
    QQuickItem *row = QmlHarness::find(page, u"errorRow"_s);
    QQuickItem *text = QmlHarness::find(row, u"errorText"_s);
    QVERIFY(row->isVisible());
    const QRectF box = text->mapRectToItem(
        row, QRectF(0, 0, text->property("contentWidth").toReal(), text->height()));
    QVERIFY2(box.right() <= row->width() - 12,
             qPrintable(u"%1 in %2"_s.arg(box.right()).arg(row->width())));
    QVERIFY(box.top() >= 0 && box.bottom() <= row->height());
    QVERIFY(text->property("lineCount").toInt() >= 2);
    QVERIFY(QmlHarness::grab(page->window(), output(u"calendar-error-narrow.png"_s)));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// Every column is rounded at all four corners (nothing white shows outside its outline), and its
// cards scroll through the whole body: the list is not cut short of the column's edges, while the
// cards sit 10 inside them at either end of the scroll.
void CalendarViewTests::weekColumnsKeepTheirRoundedFrame()
{
    WindowFixture fixture;
    const QDateTime morning(QDate::currentDate(), QTime(8, 30));
    LocalService::addCalendarDemoEvents(*fixture.service, morning);
    fixture.app->chrome()->setWindowWidth(1400);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    // Short enough that a busy day's cards overflow their column.
    QQuickItem *page = loadPage(fixture, qml, QSize(1400, 620));
    QVERIFY(page);
    auto *model = qobject_cast<CalendarPageModel *>(page->property("page").value<QObject *>());
    model->setClock([morning] { return morning; });
    QTRY_VERIFY(model->hasEvents());
    model->selectAllMembers();
    QTRY_VERIFY(!model->busy());
    QVERIFY(QmlHarness::laidOut(page->window()));

    const QImage picture = page->window()->grabWindow();
    const qreal ratio = picture.devicePixelRatio();
    const QList<QQuickItem *> columns = shownItems(page, u"weekColumn"_s);
    QCOMPARE(columns.size(), 7);
    bool overflowing = false;
    for (QQuickItem *column : columns) {
        const qreal w = column->width();
        const qreal h = column->height();
        for (const QPointF corner : {QPointF(0.5, 0.5), QPointF(w - 0.5, 0.5),
                                     QPointF(0.5, h - 0.5), QPointF(w - 0.5, h - 0.5)}) {
            const QPointF at = column->mapToScene(corner) * ratio;
            const QColor colour =
                picture.pixelColor(int(std::floor(at.x())), int(std::floor(at.y())));
            QVERIFY2(colour != QColor(Qt::white),
                     qPrintable(u"white outside the outline at %1,%2 of %3"_s.arg(corner.x())
                                    .arg(corner.y())
                                    .arg(column->property("weekday").toString())));
        }
        QQuickItem *body = QmlHarness::find(column, u"weekBody"_s);
        auto *cards = qobject_cast<QQuickItem *>(QmlHarness::find(column, u"weekCards"_s));
        if (!cards || !cards->isVisible())
            continue;
        const QRectF bodyBox = body->mapRectToItem(column, QRectF(0, 0, body->width(), h));
        QCOMPARE(cards->mapRectToItem(column, QRectF(0, 0, cards->width(), cards->height())),
                 bodyBox.intersected(QRectF(0, 0, w, h)));
        const auto cardBoxes = [&] {
            QList<QRectF> boxes;
            for (QQuickItem *card : shownItems(cards, u"weekCard"_s))
                boxes << card->mapRectToItem(cards, QRectF(0, 0, card->width(), card->height()));
            std::sort(boxes.begin(), boxes.end(),
                      [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
            return boxes;
        };
        QList<QRectF> boxes = cardBoxes();
        QVERIFY(!boxes.isEmpty());
        QCOMPARE(boxes.first().top(), 10.0);
        for (const QRectF &box : boxes) {
            QCOMPARE(box.left(), 10.0);
            QCOMPARE(box.right(), cards->width() - 10);
        }
        if (cards->property("contentHeight").toReal() + 20 <= cards->height())
            continue;
        overflowing = true;
        // Scrolled as far as it goes (the list sizes the cards it has not built by those it has,
        // so its end settles once the last ones are built).
        QMetaObject::invokeMethod(cards, "positionViewAtEnd");
        for (int i = 0; i < 3; ++i) {
            QVERIFY(QmlHarness::laidOut(page->window()));
            cards->setProperty("contentY", cards->property("originY").toReal() +
                                               cards->property("contentHeight").toReal() + 10 -
                                               cards->height());
        }
        QVERIFY(QmlHarness::laidOut(page->window()));
        boxes = cardBoxes();
        QCOMPARE(boxes.last().bottom(), cards->height() - 10);
    }
    QVERIFY(overflowing);
    QVERIFY(QmlHarness::grab(page->window(), output(u"calendar-week-short.png"_s)));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void CalendarViewTests::aWeekCardKeepsItsMarks_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<bool>("isPrivate");
    QTest::addColumn<bool>("recurring");
    QTest::addColumn<bool>("tight");  // marks 3 apart, the series mark without its capsule
    QTest::addColumn<bool>("beside"); // the title between the mark and the marks
    QTest::newRow("a series card of a 150 column") << 130.0 << false << true << false << true;
    QTest::newRow("a wide private series card") << 200.0 << true << true << false << true;
    // The capsule would leave the title under four letters and the "…".
    QTest::newRow("a series card of a 130 column") << 110.0 << false << true << true << true;
    // Even closed up, the marks would: the title takes the row under them, which holds them
    // 6 apart with their capsules.
    QTest::newRow("a private card of a 130 column") << 110.0 << true << false << false << false;
    QTest::newRow("a private series card of a 120 column")
        << 100.0 << true << true << false << false;
    // Closed up and wrapped onto a second line (the week's column at 1200 × 800).
    QTest::newRow("a private series card of a 70 column") << 62.0 << true << true << true << false;
}

// A card's marks stand 6 apart with the series mark on its violet capsule, as long as the title
// keeps a readable width beside them; else they close up, and where even that leaves the title
// too little the title takes a row of its own under the mark and the marks. The first row is as
// tall as its tallest part, the title (beside them) or the marks, and the time row starts 7 below
// the title.
void CalendarViewTests::aWeekCardKeepsItsMarks()
{
    QFETCH(qreal, width);
    QFETCH(bool, isPrivate);
    QFETCH(bool, recurring);
    QFETCH(bool, tight);
    QFETCH(bool, beside);
    CalendarEntryView entry;
    entry.id = u"e1"_s;
    entry.title = u"Sync"_s;
    entry.timeRange = u"9:00 AM – 9:15 AM"_s;
    entry.accent = QColor(u"#2563EB"_s);
    entry.hasApp = true;
    entry.iconName = u"brand:google-meet"_s;
    entry.recurring = recurring;
    entry.accessLevel = isPrivate ? u"private"_s : u"team"_s;
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *card = qml.loadItem(QUrl(u"qrc:/Mivra/Calendar/CalendarWeekEventCard.qml"_s),
                                    {{u"entry"_s, QVariant::fromValue(entry)}}, QSize(240, 120));
    QVERIFY2(card, qPrintable(qml.warnings().join(u'\n')));
    card->setWidth(width);
    QVERIFY(QmlHarness::laidOut(card->window()));

    QQuickItem *head = QmlHarness::find(card, u"weekCardHead"_s);
    QQuickItem *title = QmlHarness::find(card, u"weekCardTitle"_s);
    QQuickItem *marks = QmlHarness::find(card, u"weekCardMarks"_s);
    QQuickItem *timeRow = QmlHarness::find(card, u"weekCardTimeRow"_s);
    QVERIFY(head && title && marks && timeRow);
    QCOMPARE(marks->property("spacing").toReal(), tight ? 3.0 : 6.0);
    const QList<QQuickItem *> series = shownItems(card, u"weekCardSeries"_s);
    QCOMPARE(series.size(), recurring ? 1 : 0);
    if (recurring)
        QCOMPARE(series.first()->property("capsule").toBool(), !tight);
    QCOMPARE(title->property("text").toString(), u"Sync"_s);
    // The marks end the first row, after the 13 mark and 6.
    QCOMPARE(marks->x() + marks->width(), head->width());
    QVERIFY(marks->x() >= 19);
    for (QQuickItem *mark : marks->childItems())
        QVERIFY(!mark->isVisible() ||
                (mark->x() >= 0 && mark->x() + mark->width() <= marks->width()));
    const qreal markRow = qMax(13.0, marks->height());
    if (beside) {
        QVERIFY2(title->x() == 19 && title->x() + title->width() <= marks->x(),
                 qPrintable(u"title at %1, %2 wide, marks at %3"_s.arg(title->x())
                                .arg(title->width())
                                .arg(marks->x())));
        QCOMPARE(head->height(), qMax(title->height(), markRow));
    } else {
        QCOMPARE(title->x(), 0.0);
        QCOMPARE(title->width(), head->width());
        QCOMPARE(title->y(), markRow + 7);
        QCOMPARE(head->height(), title->y() + title->height());
    }
    // Only the narrowest private series card wraps its marks (no mark is taller than 17).
    QCOMPARE(marks->height() > 17, tight && !beside && isPrivate && recurring);
    QCOMPARE(timeRow->y() - (head->y() + head->height()), 7.0);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A click on a column's header or below its last card makes that day the selected one; a card
// opens its meeting and leaves the selected day as it was.
void CalendarViewTests::aClickOnTheWeekBoard()
{
    WindowFixture fixture;
    const QDateTime morning(QDate::currentDate(), QTime(8, 30));
    LocalService::addCalendarDemoEvents(*fixture.service, morning);
    fixture.app->chrome()->setWindowWidth(1400);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *page = loadPage(fixture, qml, QSize(1400, 900));
    QVERIFY(page);
    auto *model = qobject_cast<CalendarPageModel *>(page->property("page").value<QObject *>());
    model->setClock([morning] { return morning; });
    model->setMode(CalendarPageModel::Mode::Week);
    QTRY_VERIFY(model->hasEvents());
    model->selectAllMembers();
    QTRY_VERIFY(!model->busy());
    QTRY_VERIFY(QmlHarness::find(page, u"weekView"_s));
    QVERIFY(QmlHarness::laidOut(page->window()));

    const QList<QQuickItem *> columns = shownItems(page, u"weekColumn"_s);
    QCOMPARE(columns.size(), 7);
    const auto dayOf = [](QQuickItem *column) { return column->property("date").toDate(); };
    // Columns other than the selected one, with cards and room below the last of them.
    QList<QQuickItem *> roomy;
    for (QQuickItem *column : columns) {
        QQuickItem *cards = QmlHarness::find(column, u"weekCards"_s);
        if (dayOf(column) != model->selectedDay() && cards->isVisible() &&
            cards->property("contentHeight").toReal() + 60 < cards->height())
            roomy << column;
    }
    QVERIFY(roomy.size() >= 3);

    QSignalSpy panels(fixture.app->chrome(), &WindowChrome::meetingPanelChanged);
    // The header.
    QmlHarness::click(roomy[0], QPointF(roomy[0]->width() / 2, 20));
    QCOMPARE(model->selectedDay(), dayOf(roomy[0]));
    QCOMPARE(model->currentDay(), dayOf(roomy[0]));
    // The empty space under the last card.
    QVERIFY(QmlHarness::laidOut(page->window()));
    QQuickItem *cards = QmlHarness::find(roomy[1], u"weekCards"_s);
    const QPointF below = cards->mapToItem(
        roomy[1], QPointF(cards->width() / 2, cards->property("contentHeight").toReal() + 40));
    QmlHarness::click(roomy[1], below);
    QCOMPARE(model->selectedDay(), dayOf(roomy[1]));
    QCOMPARE(panels.count(), 0);
    // A card of another day.
    QVERIFY(QmlHarness::laidOut(page->window()));
    const QList<QQuickItem *> cardsOfThird = shownItems(roomy[2], u"weekCard"_s);
    QVERIFY(!cardsOfThird.isEmpty());
    QmlHarness::click(cardsOfThird.first());
    QCOMPARE(panels.count(), 1);
    QVERIFY(!fixture.app->chrome()->meetingPanelId().isEmpty());
    QCOMPARE(model->selectedDay(), dayOf(roomy[1]));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The banner's text column leaves at least 44 before its button (a gap of 14, a flexible space of
// at least 16, and 14 again), and so does the header between its titles and its tools: short of
// that, the tools go under the title.
void CalendarViewTests::theBannerAndHeaderKeepTheirGaps_data()
{
    QTest::addColumn<qreal>("spare"); // the pane's width beyond the titles and the tools
    QTest::addColumn<bool>("stacked");
    QTest::newRow("a gap under 44") << 30.0 << true;
    QTest::newRow("a gap of 44") << 44.0 << false;
    QTest::newRow("a wide gap") << 200.0 << false;
    QTest::newRow("past the widest column") << 700.0 << false;
}

void CalendarViewTests::theBannerAndHeaderKeepTheirGaps()
{
    QFETCH(qreal, spare);
    QFETCH(bool, stacked);
    WindowFixture fixture;
    fixture.app->chrome()->setWindowWidth(1000); // no rail: the pane is the page less 68
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *page = loadPage(fixture, qml, QSize(1000, 760));
    QVERIFY(page);
    auto *model = qobject_cast<CalendarPageModel *>(page->property("page").value<QObject *>());
    QTRY_VERIFY(!model->busy());
    QVERIFY(QmlHarness::laidOut(page->window()));
    QQuickItem *titles = QmlHarness::find(page, u"calendarTitles"_s);
    QQuickItem *tools = QmlHarness::find(page, u"calendarTools"_s);
    const qreal needed = titles->implicitWidth() + tools->implicitWidth();
    const QSize size(int(std::ceil(needed + spare)) + 68, 760);
    page->window()->resize(size);
    QVERIFY(QmlHarness::laidOutAt(page->window(), size));
    QTRY_COMPARE(page->width(), qreal(size.width()));
    QVERIFY(QmlHarness::laidOut(page->window()));

    const QRectF titlesBox = titles->mapRectToScene(QRectF(0, 0, titles->implicitWidth(), 1));
    const QRectF toolsBox = tools->mapRectToScene(QRectF(0, 0, tools->implicitWidth(), 1));
    if (stacked) {
        QVERIFY(toolsBox.top() >= titles->mapToScene(QPointF(0, titles->height())).y());
    } else {
        QCOMPARE(toolsBox.top() < titles->mapToScene(QPointF(0, titles->height())).y(), true);
        QVERIFY2(toolsBox.left() - titlesBox.right() >= 44,
                 qPrintable(QString::number(toolsBox.left() - titlesBox.right())));
    }

    // The column with its 34 insets is at most 1040 wide, centred in the page.
    QQuickItem *banner = QmlHarness::find(page, u"calendarBanner"_s);
    const qreal block = qMin(1040.0, page->width());
    const QRectF bannerBox = banner->mapRectToItem(page, QRectF(0, 0, banner->width(), 1));
    QCOMPARE(bannerBox.left(), (page->width() - block) / 2 + 34);
    QCOMPARE(bannerBox.width(), block - 68);

    // The banner's description fills its column up to 44 before the button, with 3 between its
    // lines (not under the last one) and the pills 9 below it.
    QQuickItem *texts = QmlHarness::find(page, u"bannerTexts"_s);
    QQuickItem *side = QmlHarness::find(page, u"bannerSide"_s);
    QCOMPARE(side->x() - (texts->x() + texts->width()), 44.0);
    QQuickItem *description = QmlHarness::find(page, u"bannerDescription"_s);
    const int lines = description->property("lineCount").toInt();
    QVERIFY(lines >= 2);
    const QFontMetricsF metrics(description->property("font").value<QFont>());
    QCOMPARE(description->height(), lines * (std::ceil(metrics.height()) + 3) - 3);
    QQuickItem *pills = QmlHarness::find(page, u"bannerPills"_s);
    QCOMPARE(pills->y() - (description->y() + description->height()), 9.0);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
