// The Today page's rows offscreen: an agenda row's buttons for each kind of event, a need's
// button, the week strip's days with and without dots, the Now section with a stand-in recorder
// in each phase and its rows opening their meetings, and the recording scope question and the
// mark editor handled by key.

#include "BuildPaths.h"
#include "TodayTests.h"

#include "Await.h"
#include "Features/Today/TodayPageModel.h"
#include "QmlHarness.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <vector>

using TestSupport::QmlHarness;
using namespace Qt::StringLiterals;

namespace {

// Converts to UTC before formatting, so the text ends in Z and names the same instant whatever
// time zone the machine runs in. Qt::ISODate writes whole seconds, so milliseconds are dropped.
QString stamp(const QDateTime &date)
{
    return date.toUTC().toString(Qt::ISODate);
}

// False both when no item has that name and when the item exists but is hidden. isVisible() also
// turns false when a parent is hidden, so a button inside a hidden area counts as not shown.
bool shown(QQuickItem *root, const QString &name)
{
    QQuickItem *item = QmlHarness::find(root, name);
    return item && item->isVisible();
}

// The workspace's meetings, answered when the test lets them through.
struct HeldReviews {
    // Starts true, so requests made while the page loads stay unanswered and its loading state can
    // be checked before release().
    bool holding = true;
    QJsonArray reviews;
    // Each held reply is kept with the statuses its request asked for. The body is built only in
    // release(), so it holds what reviews contains then, not what it held when the request came
    // in.
    std::vector<std::pair<LocalService::Reply, QStringList>> waiting;

    explicit HeldReviews(LocalService::Server &service)
    {
        // The handler captures this, so the object has to stay at the same address for as long as
        // the service may call it. It must also be installed before the page loads, or the first
        // request gets past it.
        service.override(
            "GET", u"/team/:teamId/reviews"_s,
            [this](const LocalService::Request &request, LocalService::Reply &reply) {
                // One query value carries several statuses separated by commas. It is fully
                // decoded before the split, so a comma sent as %2C still separates them.
                const QStringList asked =
                    request.query.queryItemValue(u"status"_s, QUrl::FullyDecoded).split(u',');
                if (holding)
                    waiting.emplace_back(reply, asked);
                else
                    reply.envelope(page(asked));
            });
    }
    // Filters reviews as the real query would, keeping their order. With p1 transcribing and bot
    // in_call, a request for transcribing alone gets p1. When nothing matches, the answer is still
    // an envelope with an empty reviews array.
    QJsonObject page(const QStringList &asked) const
    {
        QJsonArray kept;
        for (const QJsonValue &review : reviews) {
            if (asked.contains(review[u"status"_s].toString()))
                kept.append(review);
        }
        return QJsonObject{{u"reviews"_s, kept}};
    }
    void release()
    {
        // Cleared before the held replies go out, so that a request arriving from then on is
        // answered at once and is not added to the list being walked.
        holding = false;
        for (auto &[reply, asked] : waiting)
            reply.envelope(page(asked));
        // Emptied so that a second release() cannot answer the same request twice.
        waiting.clear();
    }
};

// Builds a team meeting that began minutesAgo minutes before now: 10 puts callAt 600 seconds back.
// The other values derive from the id, so "p2" gives uriId "uri-p2" and title "Meeting p2".
QJsonObject review(const QString &id, const QString &status, int minutesAgo)
{
    QJsonObject review{
        {u"id"_s, id},
        {u"uriId"_s, u"uri-"_s + id},
        {u"title"_s, u"Meeting "_s + id},
        {u"status"_s, status},
        {u"accessLevel"_s, u"team"_s},
        {u"callAt"_s, stamp(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo))}};
    // Only a meeting still in its call carries a capture, a bot that is recording. The Now section
    // test relies on this kind of review for its notetaker row.
    if (status == u"in_call"_s)
        review.insert(u"captures"_s, QJsonArray{QJsonObject{{u"id"_s, u"c-"_s + id},
                                                            {u"source"_s, u"bot"_s},
                                                            {u"status"_s, u"recording"_s}}});
    return review;
}

} // namespace

// Five input flags, then the expected outcome. In the table, a notetaker gives the bot button in
// place of Record locally, and a linked meeting adds Prepare only on the next row. A next event
// that is over keeps Prepare at most, and a later one without a notetaker has just the chevron.
void TodayRowViewTests::agendaActionsFollowTheRow_data()
{
    QTest::addColumn<bool>("isNext");
    QTest::addColumn<bool>("isPast");
    QTest::addColumn<bool>("notetaker"); // the notetaker can be put on the call
    QTest::addColumn<bool>("hasMeeting");
    QTest::addColumn<bool>("confirming");
    // What the action area shows: Prepare, the notetaker button, Record locally, the chevron.
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QString>("botTitle");
    QTest::addColumn<bool>("botPrimary");

    // The last two values are compared only when the bot button is visible. In rows without it,
    // the empty title and false merely fill the columns.
    QTest::newRow("next, linked, notetaker possible")
        << true << false << true << true << false << "prepare bot"
        << "Record with bot" << true;
    QTest::newRow("next, scheduling") << true << false << true << false << true << "bot"
                                      << "Scheduling..." << true;
    QTest::newRow("next, no notetaker") << true << false << false << false << false << "local"
                                        << "" << false;
    QTest::newRow("next, linked, no notetaker")
        << true << false << false << true << false << "prepare local"
        << "" << false;
    QTest::newRow("next, over, linked") << true << true << false << true << false << "prepare"
                                        << "" << false;
    QTest::newRow("next, over, not linked") << true << true << false << false << false << ""
                                            << "" << false;
    // Linked like the first case, yet without Prepare and with a bot button that is not primary:
    // both of those belong to the next event alone.
    QTest::newRow("later, notetaker possible") << false << false << true << true << false << "bot"
                                               << "Record with bot" << false;
    QTest::newRow("later, scheduling") << false << false << true << false << true << "bot"
                                       << "Scheduling..." << false;
    QTest::newRow("later, no notetaker") << false << false << false << true << false << "chevron"
                                         << "" << false;
}

void TodayRowViewTests::agendaActionsFollowTheRow()
{
    QFETCH(bool, isNext);
    QFETCH(bool, isPast);
    QFETCH(bool, notetaker);
    QFETCH(bool, hasMeeting);
    QFETCH(bool, confirming);
    QFETCH(QString, shows);
    QFETCH(QString, botTitle);
    QFETCH(bool, botPrimary);
    const auto flag = [](bool on) { return on ? "true" : "false"; };
    // The title is deliberately too long for the row, so the spacing check further down measures a
    // title that has been cut to fit and not one that ends early by itself.
    const QByteArray source =
        QStringLiteral("import QtQuick\nimport Mivra.Today\nItem { width: 900; height: 140\n"
                       "AgendaRow { eventId: \"e\"; timeText: \"10:00 AM\"; subText: \"in 5 min\";"
                       " title: \"Quarterly planning with the whole product and design group, "
                       "every open question\"; platform: \"Google Meet\"; recurring: true;"
                       " statusKind: AgendaState.Off; statusText: \"Not recording\";"
                       " isNext: %1; isPast: %2; notetaker: %3; hasMeeting: %4; confirming: %5 }"
                       "}")
            .arg(flag(isNext), flag(isPast), flag(notetaker), flag(hasMeeting), flag(confirming))
            .toUtf8();
    QmlHarness qml;
    // Lets the engine resolve the Mivra modules from the resources. It has to come before the
    // load, because imports are resolved while the source is compiled.
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *root = qml.loadItemFromData(source, QSize(900, 140));
    QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
    QQuickItem *row = QmlHarness::find(root, u"agendaRow-e"_s);
    QVERIFY(row);
    QVERIFY(QmlHarness::laidOut(root->window()));

    QStringList visible;
    // The order of this list fixes the order of the words in the shows column: Prepare and the bot
    // button give "prepare bot", never the reverse. With nothing visible the join gives an empty
    // string, as in the case of an event that is over and not linked.
    for (const auto &[name, word] :
         {std::pair{"prepareButton", "prepare"}, std::pair{"botButton", "bot"},
          std::pair{"recordLocallyButton", "local"}, std::pair{"agendaChevron", "chevron"}}) {
        if (shown(row, QLatin1String(name)))
            visible << QLatin1String(word);
    }
    QCOMPARE(visible.join(u' '), shows);
    QQuickItem *bot = QmlHarness::find(row, u"botButton"_s);
    if (bot->isVisible()) {
        QCOMPARE(bot->property("title").toString(), botTitle);
        QCOMPARE(bot->property("primary").toBool(), botPrimary);
        // While scheduling, the button stays visible with its other title but is disabled, which
        // is also why the later click must send nothing.
        QCOMPARE(bot->isEnabled(), !confirming);
        // Only the pill takes the click: its square corner goes to the row beneath.
        QSignalSpy pressed(row, SIGNAL(recordWithBot()));
        QmlHarness::click(bot, QPointF(1, 1));
        QCOMPARE(pressed.size(), 0);
        QmlHarness::click(bot);
        // The spy counts both clicks, so a total of 1 comes from the second click alone. A
        // disabled button leaves it at 0.
        QCOMPARE(pressed.size(), confirming ? 0 : 1);
    }
    // The title stops 18 + 8 + 18 before the buttons; a past event is dimmed.
    QQuickItem *title = QmlHarness::find(row, u"agendaTitle"_s);
    QQuickItem *actions = QmlHarness::find(row, u"agendaActions"_s);
    // Checked first because the horizontal distance below means something only while the title and
    // the buttons share a line.
    QVERIFY(!row->property("stacked").toBool());
    // The title and the buttons have different parents, so both edges are mapped into the row
    // before they are compared. If the buttons start at 700, the title has to end at 656 or
    // before.
    const qreal titleEnd = title->mapToItem(row, QPointF(title->width(), 0)).x();
    const qreal actionsStart = actions->mapToItem(row, QPointF(0, 0)).x();
    QVERIFY2(titleEnd <= actionsStart - 44, qPrintable(u"%1 %2"_s.arg(titleEnd).arg(actionsStart)));
    // The dimming sits on the item two levels above the title, not on the title itself. Putting
    // another item between them in the QML would make this read the wrong opacity.
    QCOMPARE(title->parentItem()->parentItem()->opacity(), isPast ? 0.6 : 1.0);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The next meeting's row keeps its title beside Prepare and Record locally while the title fits
// there whole, or a long title keeps at least its first words; only a row too narrow for that
// puts the buttons under the title.
void TodayRowViewTests::agendaRowStacksOnlyWhenTitleAndButtonsDoNotFit_data()
{
    const QString longTitle =
        u"Quarterly planning with the whole product and design group, every open question"_s;
    // stacked says whether the buttons stand under the title, titleCut whether the title is
    // elided. They vary separately: the long title is cut at 900 and 600 while still beside the
    // buttons, and at 520 it is stacked and still cut.
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("stacked");
    QTest::addColumn<bool>("titleCut");
    QTest::newRow("beside the Ask dock, short title")
        << 592 << u"Design review"_s << false << false;
    QTest::newRow("long title in a wide row") << 900 << longTitle << false << true;
    QTest::newRow("long title, room for its first words") << 600 << longTitle << false << true;
    QTest::newRow("long title, no room for its first words") << 520 << longTitle << true << true;
    // Here the short title no longer fits beside the buttons, but once stacked it has the line to
    // itself and is shown whole.
    QTest::newRow("narrow, short title") << 330 << u"Design review"_s << true << false;
}

void TodayRowViewTests::agendaRowStacksOnlyWhenTitleAndButtonsDoNotFit()
{
    QFETCH(int, width);
    QFETCH(QString, title);
    QFETCH(bool, stacked);
    QFETCH(bool, titleCut);
    // The title is pasted into a QML string literal, so a title in the table must not contain a
    // double quote. The fixed flags, next and linked without a notetaker, are the ones that bring
    // up Prepare together with Record locally.
    const QByteArray source =
        QStringLiteral("import QtQuick\nimport Mivra.Today\nItem { width: %1; height: 200\n"
                       "AgendaRow { eventId: \"e\"; timeText: \"10:00 AM\"; subText: \"in 5 min\";"
                       " title: \"%2\"; platform: \"Google Meet\"; recurring: false;"
                       " statusKind: AgendaState.Off; statusText: \"Not recording\";"
                       " isNext: true; isPast: false; notetaker: false; hasMeeting: true;"
                       " confirming: false } }")
            .arg(width)
            .arg(title)
            .toUtf8();
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *root = qml.loadItemFromData(source, QSize(width, 200));
    QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
    QQuickItem *row = QmlHarness::find(root, u"agendaRow-e"_s);
    QVERIFY(QmlHarness::laidOut(root->window()));
    QQuickItem *titleText = QmlHarness::find(row, u"agendaTitle"_s);
    QQuickItem *actions = QmlHarness::find(row, u"agendaActions"_s);
    QVERIFY(shown(row, u"prepareButton"_s) && shown(row, u"recordLocallyButton"_s));

    QCOMPARE(row->property("stacked").toBool(), stacked);
    QCOMPARE(titleText->property("truncated").toBool(), titleCut);
    // The box starts at the title's top edge and is one unit high, so the stacked check below
    // compares the buttons' top with the title's first line and does not depend on how many lines
    // the title takes.
    const QRectF titleBox = titleText->mapRectToItem(row, QRectF(0, 0, titleText->width(), 1));
    // Uses the size the buttons ask for, not the size the layout gave them, so buttons squeezed
    // into too little room show up as passing the limit below.
    const QRectF actionBox = actions->mapRectToItem(
        row, QRectF(0, 0, actions->implicitWidth(), actions->implicitHeight()));
    // Holds in both arrangements: in the 592 wide row the buttons have to end at 570 or before.
    QVERIFY(actionBox.right() <= row->width() - 22);
    if (stacked)
        QVERIFY(actionBox.top() > titleBox.bottom());
    else
        QVERIFY2(titleBox.right() <= actionBox.left() - 44,
                 qPrintable(u"%1 %2"_s.arg(titleBox.right()).arg(actionBox.left())));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A bot-recording or processing row's title runs up to the lock when the meeting is private,
// and up to the row's 12 + 8 + 12 before the status when it is not (no room kept for a lock
// that is not drawn).
void TodayRowViewTests::liveRowTitleLeavesRoomForTheLockOnlyWhenShown_data()
{
    // Each value is the start of a QML object with its brace left open. The test adds the
    // properties both kinds of row share and then closes it, so an entry must not end with a
    // semicolon or a brace.
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("isPrivate");
    const QString bot = u"BotRecordingRow { reviewId: \"r\"; sinceText: \"\"; inCall: true;"
                        " statusWire: \"in_call\""_s;
    const QString processing = u"ProcessingRow { reviewId: \"r\"; statusLabel: \"Analyzing\""_s;
    QTest::newRow("bot row, team meeting") << bot << false;
    QTest::newRow("bot row, private meeting") << bot << true;
    QTest::newRow("processing row, team meeting") << processing << false;
    QTest::newRow("processing row, private meeting") << processing << true;
}

void TodayRowViewTests::liveRowTitleLeavesRoomForTheLockOnlyWhenShown()
{
    QFETCH(QString, row);
    QFETCH(bool, isPrivate);
    // The call to arg() applies only to the last literal, where %1 stands for isPrivate. The row's
    // own text is joined as it is, and the leading semicolon separates its last property from the
    // added ones.
    const QByteArray source =
        (u"import QtQuick\nimport Mivra.Today\nItem { width: 420; height: 100\n"_s + row +
         u"; width: 420; isPrivate: %1; title: \"Quarterly planning with the whole product and"
         " design group, every open question\" } }"_s.arg(isPrivate ? u"true"_s : u"false"_s))
            .toUtf8();
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *root = qml.loadItemFromData(source, QSize(420, 100));
    QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
    QVERIFY(QmlHarness::laidOut(root->window()));
    QQuickItem *title = QmlHarness::find(root, u"rowTitle"_s);
    QQuickItem *lock = QmlHarness::find(root, u"rowLock"_s);
    QQuickItem *status = QmlHarness::find(root, u"rowStatus"_s);
    QVERIFY(title && lock && status);
    // Without a cut title the exact positions below would prove nothing, since a short title ends
    // wherever its text does.
    QVERIFY(title->property("truncated").toBool());
    QCOMPARE(lock->isVisible(), isPrivate);
    const auto right = [root](QQuickItem *item) {
        return item->mapToItem(root, QPointF(item->width(), 0)).x();
    };
    const qreal statusLeft = status->mapToItem(root, QPointF(0, 0)).x();
    // The line ends with the lock when there is one and with the title otherwise, and either has
    // to end exactly 32 before the status. With the status at 360 that is 328; for a private
    // meeting the title then ends 5 before the lock's left edge.
    const qreal lineEnd = isPrivate ? right(lock) : right(title);
    QCOMPARE(lineEnd, statusLeft - 32);
    if (isPrivate)
        QCOMPARE(lock->mapToItem(root, QPointF(0, 0)).x(), right(title) + 5);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A need's button, chip or link, takes clicks only inside its rounded shape: its square corner
// does nothing.
void TodayRowViewTests::needButtonTakesClicksInItsShape_data()
{
    // The tone is QML source text placed in the row as an expression, so it is spelled as the enum
    // is in QML. Warn gives the chip, Info the link.
    QTest::addColumn<QString>("tone");
    QTest::newRow("chip") << u"NeedTone.Warn"_s;
    QTest::newRow("link") << u"NeedTone.Info"_s;
}

void TodayRowViewTests::needButtonTakesClicksInItsShape()
{
    QFETCH(QString, tone);
    const QByteArray source =
        QStringLiteral("import QtQuick\nimport Mivra.Today\nItem { width: 400; height: 140\n"
                       "NeedRow { needId: \"n\"; tone: %1; icon: \"mic\"; lead: \"Ana\";"
                       " rest: \" waits\"; html: \"<b>Ana</b> waits\"; actionTitle: \"Record\" }"
                       "}")
            .arg(tone)
            .toUtf8();
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *root = qml.loadItemFromData(source, QSize(400, 140));
    QVERIFY2(root, qPrintable(qml.warnings().join(u'\n')));
    QQuickItem *row = QmlHarness::find(root, u"need-n"_s);
    QQuickItem *button = QmlHarness::find(row, u"needButton"_s);
    QVERIFY(QmlHarness::laidOut(root->window()));
    QSignalSpy acted(row, SIGNAL(acted()));
    // Inside the button's rectangle but outside its shape. With a radius of 8 the corner's arc is
    // centred on (8, 8), and this point lies 7.5 away on each axis, about 10.6 in a straight line.
    QmlHarness::click(button, QPointF(0.5, 0.5));
    QCOMPARE(acted.size(), 0);
    QmlHarness::click(button);
    // The spy has been counting since before the corner click, so 1 means that only this second
    // click acted.
    QCOMPARE(acted.size(), 1);
    QCOMPARE(button->property("focusRadius").toReal(), 8.0); // the ring follows the shape
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// A day without meetings keeps the dots' row and the gap above it, so that its cell is as tall
// as a day with dots and its day number stands level with the others.
void TodayRowViewTests::weekDaysLineUpWithOrWithoutDots()
{
    // The strip gets a bare pointer to this list. Declared before the harness, it is destroyed
    // after it, so the QML never outlives its model.
    RowList<WeekDayRow> days;
    QList<WeekDayRow> rows;
    // A fixed Monday, so that index i agrees with the weekday i + 1 in Qt's numbering, where
    // Monday is 1. The week runs from 10 to 16 March.
    const QDate monday(2025, 3, 10);
    for (int i = 0; i < 7; ++i) {
        WeekDayRow row;
        row.date = monday.addDays(i).toString(Qt::ISODate);
        // The C locale keeps the names the same on every machine: MON, TUE and so on.
        row.weekday = QLocale::c().dayName(i + 1, QLocale::ShortFormat).toUpper();
        row.dayNumber = monday.addDays(i).day();
        // Wednesday the 12th is today, which leaves Monday and Tuesday in the past.
        row.isToday = i == 2;
        row.isPast = i < 2;
        // Tuesday gets two dots and Friday one. The other five days have none, so both kinds of
        // cell stand side by side in one strip.
        if (i == 1)
            row.dots = {WeekDot::Recorded, WeekDot::On};
        else if (i == 4)
            row.dots = {WeekDot::Off};
        rows << row;
    }
    days.setRows(rows);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *strip = qml.loadItem(
        QUrl(u"qrc:/Mivra/Today/WeekStrip.qml"_s),
        {{u"days"_s, QVariant::fromValue<QObject *>(&days)}, {u"width"_s, 560}}, QSize(600, 120));
    QVERIFY2(strip, qPrintable(qml.warnings().join(u'\n')));
    QVERIFY(QmlHarness::laidOut(strip->window()));
    // Saves a picture of the strip in the test output. Only the success of the grab is checked
    // here, not what the picture shows.
    QVERIFY(QmlHarness::grab(strip->window(), TestSupport::outputPath(u"today-week-strip.png"_s)));

    QList<QQuickItem *> cells;
    // Takes only the day cells, because the strip's child items may include others that are not
    // days.
    for (QQuickItem *child : strip->childItems())
        if (child->objectName() == u"weekDay")
            cells << child;
    QCOMPARE(cells.size(), 7);
    // 6 padding, the weekday, 5, the 26 circle, 5, the 8 of the dots, 6 padding.
    const QQuickItem *weekday =
        cells.first()->property("contentItem").value<QQuickItem *>()->childItems().first();
    // The weekday's height depends on the font, so it is measured; the rest adds up to 56. With a
    // weekday 14 high, a cell is 70 high and its dots start at 70 - 6 - 8 = 56.
    const qreal expected = 6 + weekday->height() + 5 + 26 + 5 + 8 + 6;
    for (QQuickItem *cell : cells) {
        QCOMPARE(cell->height(), expected);
        QQuickItem *dots = QmlHarness::find(cell, u"weekDots"_s);
        QVERIFY(dots);
        QCOMPARE(dots->mapToItem(strip, QPointF(0, 0)).y(), expected - 6 - 8);
    }
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The Now section: the empty line while loading and after, at most four processing rows with
// dividers between them, the recording card through the recorder's phases and pause, and each
// row opening what it shows.
void TodayRowViewTests::nowSectionFollowsTheRecorderAndOpensItsRows()
{
    WindowFixture fixture;
    // Installed before the page is loaded, so the page's first request for meetings is held and
    // the loading text stays up long enough to be seen.
    HeldReviews held(*fixture.service);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page = qml.loadItem(
        QUrl(QStringLiteral("qrc:/Mivra/Today/TodayPage.qml")),
        fixture.services({"api", "auth", "recorder", "navigator", "chrome"}), QSize(1360, 1600));
    QVERIFY(page);
    QmlHarness::fillWindow(page);
    fixture.app->chrome()->setWindowWidth(1360);
    auto *model = qobject_cast<TodayPageModel *>(page->property("todayModel").value<QObject *>());
    QVERIFY(model);
    // Gives an empty string when the line is missing or hidden, so one comparison covers both its
    // text and whether it is shown.
    const auto emptyText = [&] {
        QQuickItem *text = QmlHarness::find(page, u"nowEmptyText"_s);
        return text && text->isVisible() ? text->property("text").toString() : QString();
    };
    QTRY_COMPARE(emptyText(), u"Checking recordings and processing."_s);
    held.release();
    QTRY_COMPARE(emptyText(), u"Nothing recording or processing."_s);

    // Six meetings processing and nothing else: four rows, a divider above all but the first.
    for (int i = 1; i <= 6; ++i)
        held.reviews.append(review(u"p%1"_s.arg(i), u"transcribing"_s, 10 * i));
    TestSupport::await(model->refresh());
    // Waits for the fourth row before checking that the fifth is absent. Otherwise that check
    // could pass simply because no rows had appeared yet.
    QTRY_VERIFY(QmlHarness::find(page, u"processingRow-p4"_s));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QVERIFY(!QmlHarness::find(page, u"processingRow-p5"_s));
    QVERIFY(emptyText().isEmpty());
    QList<bool> dividers;
    for (int i = 1; i <= 4; ++i) {
        // The divider may lie outside the row's own item, so this climbs from the row to the
        // nearest ancestor that contains one. Running out of parents leaves null, which the check
        // after the loop reports.
        QQuickItem *entry = QmlHarness::find(page, u"processingRow-p%1"_s.arg(i));
        while (entry && !QmlHarness::find(entry, u"processingDivider"_s))
            entry = entry->parentItem();
        QVERIFY(entry);
        dividers << QmlHarness::find(entry, u"processingDivider"_s)->isVisible();
    }
    QCOMPARE(dividers, (QList<bool>{false, true, true, true}));

    // A processing row and a notetaker's row open their meetings.
    held.reviews.append(review(u"bot"_s, u"in_call"_s, 5));
    TestSupport::await(model->refresh());
    QTRY_VERIFY(QmlHarness::find(page, u"botRow-bot"_s));
    QVERIFY(QmlHarness::laidOut(page->window()));
    QQuickItem *firstDivider = QmlHarness::find(page, u"processingDivider"_s);
    QVERIFY(firstDivider->isVisible()); // the bot's row now stands above the first
    QmlHarness::click(QmlHarness::find(page, u"processingRow-p2"_s));
    QTRY_COMPARE(fixture.app->navigator()->openedMeeting().id(), u"p2"_s);
    QmlHarness::click(QmlHarness::find(page, u"botRow-bot"_s));
    QTRY_COMPARE(fixture.app->navigator()->openedMeeting().id(), u"bot"_s);

    // The card shows in every busy phase; only a running recording can be stopped, paused too.
    struct Phase {
        Recorder::Phase phase;
        bool paused;
        bool canStop;
    };
    for (const Phase &p : {Phase{Recorder::Phase::Starting, false, false},
                           Phase{Recorder::Phase::Recording, false, true},
                           Phase{Recorder::Phase::Recording, true, true},
                           Phase{Recorder::Phase::Stopping, false, false},
                           Phase{Recorder::Phase::Uploading, false, false}}) {
        fixture.recorder.setPhase(p.phase);
        // Set on every pass because the recorder is shared by all of them: the paused state of the
        // third pass must not carry over into Stopping.
        fixture.recorder.setPaused(p.paused);
        // The loop is not a data table with named rows, so a failure needs this text to tell which
        // phase it happened in.
        const QString which = u"phase %1, paused %2"_s.arg(int(p.phase)).arg(p.paused);
        QTRY_VERIFY2(shown(page, u"stopButton"_s), qPrintable(which));
        QQuickItem *card = QmlHarness::find(page, u"recordingCard"_s);
        // The stop button stays visible in every phase listed and is only disabled, which is why
        // waiting for it to show above does not depend on canStop.
        QVERIFY2(QmlHarness::find(card, u"stopButton"_s)->isEnabled() == p.canStop,
                 qPrintable(which));
        QQuickItem *pause = QmlHarness::find(card, u"pauseButton"_s);
        QCOMPARE(pause->property("title").toString(), p.paused ? u"Resume"_s : u"Pause"_s);
        QCOMPARE(pause->property("iconName").toString(), p.paused ? u"mic"_s : QString());
        QCOMPARE(shown(card, u"pausedLabel"_s), p.paused);
        QQuickItem *dot = QmlHarness::find(card, u"recordingDot"_s);
        QCOMPARE(dot->property("active").toBool(), !p.paused);
        // Holds the card's accent in whatever state it is, not always amber. The dot and the edge
        // must match it each time, and the last check of the loop requires the amber value when
        // paused and some other colour when not.
        const QColor amber = card->property("accent").value<QColor>();
        QCOMPARE(dot->property("color").value<QColor>(), amber);
        QCOMPARE(QmlHarness::find(card, u"recordingEdge"_s)->property("color").value<QColor>(),
                 amber);
        QCOMPARE(amber == QColor(0xF5, 0x9E, 0x0B), p.paused);
    }
    // The title opens the live meeting screen.
    QVERIFY(QmlHarness::laidOut(page->window()));
    QmlHarness::click(QmlHarness::find(page, u"recordingTitle"_s));
    QTRY_VERIFY(fixture.app->navigator()->showRecorder());
    fixture.recorder.setPhase(Recorder::Phase::Idle);
    // Accepts a card that has been removed as well as one that is only hidden.
    QTRY_VERIFY(!QmlHarness::find(page, u"recordingCard"_s) ||
                !QmlHarness::find(page, u"recordingCard"_s)->isVisible());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The mark editor on the recording card: Return and Save send the mark, Escape and the close
// button send nothing, and however it closes the remark field lets go of the keyboard, so what is
// typed afterwards does not land in the next mark's remark.
void TodayRowViewTests::markEditorLetsGoOfTheKeyboard_data()
{
    // Holds either the name of a key or the object name of the button to click. The test handles
    // "return" and "escape" itself and looks up anything else in the page.
    QTest::addColumn<QString>("closing");
    QTest::addColumn<bool>("sends");
    QTest::newRow("Return") << u"return"_s << true;
    QTest::newRow("Save") << u"saveMark"_s << true;
    QTest::newRow("Escape") << u"escape"_s << false;
    QTest::newRow("close button") << u"discardMark"_s << false;
}

void TodayRowViewTests::markEditorLetsGoOfTheKeyboard()
{
    QFETCH(QString, closing);
    QFETCH(bool, sends);
    WindowFixture fixture;
    // Set before the page loads, so the recording card with its mark button is there from the
    // start.
    fixture.recorder.setPhase(Recorder::Phase::Recording);
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page = qml.loadItem(
        QUrl(QStringLiteral("qrc:/Mivra/Today/TodayPage.qml")),
        fixture.services({"api", "auth", "recorder", "navigator", "chrome"}), QSize(1360, 1200));
    QVERIFY(page);
    QmlHarness::fillWindow(page);
    auto *model = qobject_cast<TodayPageModel *>(page->property("todayModel").value<QObject *>());
    QTRY_VERIFY(shown(page, u"markButton"_s));
    QVERIFY(QmlHarness::laidOut(page->window()));

    QmlHarness::click(QmlHarness::find(page, u"markButton"_s));
    // This pointer is used again after the editor has closed and reopened, so the test counts on
    // the field being kept, not created anew each time.
    QQuickItem *field = QmlHarness::find(page, u"markField"_s);
    QTRY_VERIFY(field->hasActiveFocus());
    // Sends the keys to the window, not to the field, so they go to whatever has the focus. That
    // is what lets the typing after closing show whether the field has let go.
    const auto type = [&](const char *keys) {
        for (const char *key = keys; *key; ++key)
            QTest::keyClick(page->window(), *key);
    };
    type("abc");
    QCOMPARE(model->noteText(), u"abc"_s);
    // Waits until the editor has fully faded in, so that every way of closing starts from the same
    // finished state.
    QTRY_COMPARE(QmlHarness::find(page, u"markEditor"_s)->opacity(), 1.0);

    if (closing == u"return"_s)
        QTest::keyClick(page->window(), Qt::Key_Return);
    else if (closing == u"escape"_s)
        QTest::keyClick(page->window(), Qt::Key_Escape);
    else
        QmlHarness::click(QmlHarness::find(page, closing));
    QCOMPARE(model->pendingMark(), QString());
    QCOMPARE(fixture.recorder.pendingNotes.size(), sends ? 1 : 0);
    // The sent note joins the mark and the remark with a spaced dash. Nothing is added to the
    // remark by the Return that sent it.
    if (sends)
        QCOMPARE(fixture.recorder.pendingNotes.first().second, u"1:05 \u2014 abc"_s);

    QVERIFY(!field->hasActiveFocus());
    type("zz");
    // Proves two things: closing cleared "abc", and "zz" did not reach the remark.
    QCOMPARE(model->noteText(), QString());
    QmlHarness::click(QmlHarness::find(page, u"markButton"_s));
    QTRY_VERIFY(field->hasActiveFocus());
    // Checks the field's own text as well as the model's, since a reopened editor must not show
    // the old remark.
    QCOMPARE(field->property("text").toString(), QString());
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

// The question before putting the notetaker on a recurring meeting closes on Escape and sends
// nothing.
void TodayRowViewTests::scopeQuestionClosesOnEscape()
{
    WindowFixture fixture;
    // An hour ahead, so the event has not begun and can still be given a notetaker.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(3600);
    // Put in place before the page loads, so its first fetch already finds the event. The call
    // link and isRecurring matter here: the first gives the notetaker a call to join, the second
    // makes the click ask about scope.
    fixture.service->state().insert(
        u"calendarEvents"_s,
        QJsonArray{QJsonObject{{u"id"_s, u"weekly"_s},
                               {u"userId"_s, u"u_ana"_s},
                               {u"title"_s, u"Weekly planning"_s},
                               {u"start"_s, stamp(start)},
                               {u"end"_s, stamp(start.addSecs(1800))},
                               {u"hangoutLink"_s, u"https://meet.google.com/abc-defg-hij"_s},
                               {u"isRecurring"_s, true}}});
    int confirms = 0;
    // Counts from before the page exists, so no confirm request, however early, is missed.
    fixture.service->setObserver([&confirms](const LocalService::Request &request) {
        if (request.method == "POST" && request.path.endsWith(u"/confirm"_s))
            ++confirms;
    });
    QmlHarness qml;
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *page = qml.loadItem(
        QUrl(QStringLiteral("qrc:/Mivra/Today/TodayPage.qml")),
        fixture.services({"api", "auth", "recorder", "navigator", "chrome"}), QSize(1360, 1000));
    QVERIFY(page);
    QmlHarness::fillWindow(page);
    auto *model = qobject_cast<TodayPageModel *>(page->property("todayModel").value<QObject *>());
    QTRY_VERIFY(QmlHarness::find(page, u"agendaRow-weekly"_s));
    // Searches the whole page without naming a row. That is enough because this event is the only
    // one in the calendar.
    QmlHarness::click(QmlHarness::find(page, u"botButton"_s));
    QTRY_VERIFY(shown(page, u"scopeDialog"_s));
    QCOMPARE(model->actions()->recordScopeEventId(), u"weekly"_s);
    QTest::keyClick(page->window(), Qt::Key_Escape);
    // The dialog has to be gone from the page, not just hidden: find() must return null.
    QTRY_VERIFY(!QmlHarness::find(page, u"scopeDialog"_s));
    QVERIFY(model->actions()->recordScopeEventId().isEmpty());
    // Complements the count below: a request that had been started but had not yet reached the
    // service would show here and not there.
    QVERIFY(!model->actions()->isConfirming());
    QCOMPARE(confirms, 0);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
