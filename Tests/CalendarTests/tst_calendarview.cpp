#include "BuildPaths.h"
#include "CalendarTests.h"

#include "CalendarDemo.h"
#include "Features/Calendar/CalendarPageModel.h"
#include "QmlHarness.h"
#include "UI/Kit/Logic/AvatarStack.h"
#include "WindowFixture.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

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
    QQuickItem *page = qml.loadItem(
        QUrl(u"qrc:/Mivra/Calendar/CalendarPage.qml"_s),
        fixture.services({"api", "auth", "recorder", "navigator", "chrome"}), QSize(1400, 900));
    QVERIFY(page);
    QmlHarness::fillWindow(page);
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
    grabMode(CalendarPageModel::Mode::Month, u"calendar-month-wide.png"_s, u"monthView"_s);
    const int cells = int(shownItems(page, u"monthCell"_s).size());
    QVERIFY(cells == 28 || cells == 35 || cells == 42);
    // "+N more" under every day with more than three meetings, and nowhere else.
    int crowded = 0;
    for (const CalendarDay &day : model->monthDays()->days())
        crowded += day.entryCount > 3 ? 1 : 0;
    QCOMPARE(int(shownItems(page, u"moreLink"_s).size()), crowded);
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
    QVERIFY(model->actionError().isEmpty());

    // Narrow: the rail leaves the page and opens over it from the header.
    fixture.app->chrome()->setWindowWidth(1000);
    page->window()->resize(1000, 760);
    QTRY_VERIFY(!QmlHarness::find(page, u"calendarRail"_s)->isVisible());
    grabMode(CalendarPageModel::Mode::Day, u"calendar-day-narrow.png"_s, u"dayView"_s);
    grabMode(CalendarPageModel::Mode::Week, u"calendar-week-narrow.png"_s, u"weekView"_s);
    // A board too narrow for seven readable columns scrolls sideways, and the selected day, even
    // the week's last, is in view.
    QQuickItem *week = QmlHarness::find(page, u"weekView"_s);
    QVERIFY(week->property("contentWidth").toReal() > week->width());
    const QDate sunday = morning.date().addDays(7 - morning.date().dayOfWeek());
    model->selectDay(sunday);
    QTRY_VERIFY(!model->busy());
    QVERIFY(QmlHarness::laidOut(page->window()));
    const QList<QQuickItem *> columns = shownItems(page, u"weekColumn"_s);
    QCOMPARE(columns.size(), 7);
    int selectedColumns = 0;
    for (QQuickItem *column : columns) {
        QVERIFY2(column->width() >= 128, qPrintable(QString::number(column->width())));
        if (!column->property("selected").toBool())
            continue;
        ++selectedColumns;
        const QRectF box = column->mapRectToItem(week, QRectF(0, 0, column->width(), 1));
        QVERIFY2(box.left() >= 0 && box.right() <= week->width(),
                 qPrintable(u"selected column at %1..%2 of %3"_s.arg(box.left())
                                .arg(box.right())
                                .arg(week->width())));
    }
    QCOMPARE(selectedColumns, 1);
    QVERIFY(QmlHarness::grab(page->window(), output(u"calendar-week-narrow-scrolled.png"_s)));
    // A narrow column's card keeps its texts inside (a long word breaks rather than running over
    // the card's right edge).
    QVERIFY(!shownItems(page, u"weekCard"_s).isEmpty());
    for (QQuickItem *card : shownItems(page, u"weekCard"_s))
        for (const QString &name : {u"weekCardTitle"_s, u"weekCardTime"_s})
            for (QQuickItem *text : shownItems(card, name)) {
                const QRectF box = text->mapRectToItem(
                    card, QRectF(0, 0, text->property("contentWidth").toReal(), text->height()));
                QVERIFY2(box.right() <= card->width() - 8,
                         qPrintable(text->property("text").toString() + u" ends at "_s +
                                    QString::number(box.right()) + u" in "_s +
                                    QString::number(card->width())));
            }
    QmlHarness::click(QmlHarness::find(page, u"railButton"_s));
    QTRY_VERIFY(QmlHarness::find(page, u"calendarRail"_s)->isVisible());
    QVERIFY(QmlHarness::grab(page->window(), output(u"calendar-rail-drawer.png"_s)));
    QmlHarness::click(QmlHarness::find(page, u"railClose"_s));
    QTRY_VERIFY(!QmlHarness::find(page, u"calendarRail"_s)->isVisible());
    // Escape closes the open rail as well, wherever the keyboard is.
    QmlHarness::click(QmlHarness::find(page, u"railButton"_s));
    QTRY_VERIFY(QmlHarness::find(page, u"calendarRail"_s)->isVisible());
    QTest::keyClick(page->window(), Qt::Key_Escape);
    QTRY_VERIFY(!QmlHarness::find(page, u"calendarRail"_s)->isVisible());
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

void CalendarViewTests::memberInitialsShowBesideTheNextDisc_data()
{
    QTest::addColumn<qreal>("diameter");
    QTest::addColumn<QString>("initials");
    // The month chip's, the week card's and the day row's stacks, with wide pairs of letters.
    for (const qreal diameter : {12.0, 14.0, 18.0})
        for (const QString &initials : {u"AO"_s, u"DM"_s, u"CW"_s})
            QTest::addRow("%g %s", diameter, qPrintable(initials)) << diameter << initials;
}

// A disc the next one overlaps still shows both of its initials (shrunk a little at most), not
// its first letter alone.
void CalendarViewTests::memberInitialsShowBesideTheNextDisc()
{
    QFETCH(qreal, diameter);
    QFETCH(QString, initials);
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *stack = qml.loadItemFromData(
        u"import QtQuick\nimport Mivra.Calendar\nCalendarMemberStack {\n"
        "    diameter: %1\n    memberCount: 3\n    members: ["
        "{id: 'a', name: 'A', initials: '%2', pictureUrl: '', color: '#2E5BFF'},"
        "{id: 'b', name: 'B', initials: 'BC', pictureUrl: '', color: '#10B981'},"
        "{id: 'c', name: 'C', initials: 'EF', pictureUrl: '', color: '#8B5CF6'}]\n}\n"_s
            .arg(diameter)
            .arg(initials)
            .toUtf8(),
        QSize(200, 60));
    QVERIFY2(stack, qPrintable(qml.warnings().join(u'\n')));
    const qreal size = stack->property("size").toReal();
    const qreal step = stack->property("step").toReal();
    const qreal ring = stack->property("ringWidth").toReal();
    QFont font = QGuiApplication::font();
    font.setPixelSize(int(stack->property("initialsPixelSize").toReal()));
    font.setWeight(QFont::Bold);
    const QFontMetricsF metrics(font);
    const Kit::InitialsFit fit =
        Kit::fitInitials(metrics.horizontalAdvance(initials),
                         metrics.horizontalAdvance(initials.left(1)), size, step, ring);
    QVERIFY2(!fit.firstOnly, qPrintable(u"scale %1"_s.arg(fit.scale)));
    // The coloured disc is `diameter` wide inside its ring; neighbours overlap by 0.3 of it.
    QCOMPARE(size - 2 * ring, diameter);
    QCOMPARE(size - step, 0.3 * diameter);
    QCOMPARE(stack->implicitWidth(), 2 * step + size);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
