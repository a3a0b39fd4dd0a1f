/*
 * Pins down the text, colours and figures that the Ask views derive from raw data: rows for
 * earlier chats, suggestion chips, action-item cards and talk-time cards. Each test pairs a
 * `_data` function, which fills a table, with a function of the same name that Qt Test runs once
 * per row. QFETCH finds a column by name and type, so a change to either must be made in both
 * halves. Inputs go through the real model or card builder, and times are measured from a fixed
 * moment instead of the clock.
 */
#include "AskTests.h"

#include "Features/Ask/AskSessionsModel.h"
#include "Look/Tokens.h"
#include "UI/AskViews/AskViewTypes.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Both sides of the time sum use this moment: ago() counts back from it and the model gets it
// through setNow(), so "2 hours ago" reads the same on whatever day the tests run.
const QDateTime kNow = QDateTime(QDate(2025, 3, 5), QTime(12, 0), Qt::UTC);

// Gives the time as milliseconds since the epoch, or nothing for a negative count, which is how
// the tables write a chat without an update time. For 7200 it is 10:00 UTC on the same day.
std::optional<FlexibleDate> ago(qint64 seconds)
{
    if (seconds < 0)
        return std::nullopt;
    return FlexibleDate{double(kNow.addSecs(-seconds).toMSecsSinceEpoch())};
}

QColor rgb(QRgb value)
{
    return Look::color(value);
}

} // namespace

void AskRulesTests::sessionRows_data()
{
    // A title (absent: "-"), seconds since the last update (-1: none), the scope's title (empty:
    // none), and the row's title and subtitle.
    QTest::addColumn<QString>("title");
    QTest::addColumn<qint64>("updated");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("no title") << u"-"_s << qint64(-1) << QString() << u"Untitled chat"_s
                              << QString();
    // An empty title is still a title, so it gets no placeholder; "Untitled chat" stands in only
    // where the title is unset.
    QTest::newRow("an empty title stays empty")
        << QString() << qint64(-1) << QString() << QString() << QString();
    QTest::newRow("time and meeting") << u"Launch"_s << qint64(2 * 3600) << u"Weekly sync"_s
                                      << u"Launch"_s << u"2 hours ago \u00B7 Weekly sync"_s;
    QTest::newRow("meeting alone")
        << u"Launch"_s << qint64(-1) << u"Weekly sync"_s << u"Launch"_s << u"Weekly sync"_s;
    QTest::newRow("one minute") << u"x"_s << qint64(60) << QString() << u"x"_s << u"1 minute ago"_s;
    QTest::newRow("seconds") << u"x"_s << qint64(5) << QString() << u"x"_s << u"5 seconds ago"_s;
    // The largest whole unit wins and the remainder is dropped: 50 seconds past three days still
    // read "3 days ago", as 15 days read "2 weeks ago" and 400 days "1 year ago" below.
    QTest::newRow("days") << u"x"_s << qint64(3 * 86400 + 50) << QString() << u"x"_s
                          << u"3 days ago"_s;
    QTest::newRow("weeks") << u"x"_s << qint64(15 * 86400) << QString() << u"x"_s
                           << u"2 weeks ago"_s;
    QTest::newRow("a year") << u"x"_s << qint64(400 * 86400) << QString() << u"x"_s
                            << u"1 year ago"_s;
}

void AskRulesTests::sessionRows()
{
    QFETCH(QString, title);
    QFETCH(qint64, updated);
    QFETCH(QString, scope);
    QFETCH(QString, shownTitle);
    QFETCH(QString, subtitle);
    AssistantChatSummary chat;
    chat.id = u"c1"_s;
    // The "-" marker leaves the title unset, which an empty string in the table could not express.
    if (title != u"-"_s)
        chat.title = title;
    if (!scope.isEmpty())
        chat.scope = AssistantChatScope{u"m1"_s, scope, std::nullopt};
    chat.updatedAt = ago(updated);
    AskSessionsModel model;
    model.setNow(kNow);
    model.setChats({chat});
    const QModelIndex row = model.index(0);
    QCOMPARE(model.data(row, AskSessionsModel::TitleRole).toString(), shownTitle);
    QCOMPARE(model.data(row, AskSessionsModel::SubtitleRole).toString(), subtitle);
    QVERIFY(!model.data(row, AskSessionsModel::ActiveRole).toBool());
    // No chat is active until its id is named here. The same index is read again afterwards, so
    // the test counts on the row staying where it was.
    model.setActive(u"c1"_s);
    QVERIFY(model.data(row, AskSessionsModel::ActiveRole).toBool());
}

void AskRulesTests::suggestionTones_data()
{
    // The tone travels as an int, which needs no metatype of its own; colours() gets it cast back,
    // setTone() takes it as it is.
    QTest::addColumn<int>("tone");
    QTest::addColumn<bool>("hovering");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("border"); // transparent: none
    using namespace Look::Palette;
    const QColor none = Qt::transparent;
    QColor faintBlue = rgb(blue50);
    // In the 8-bit values the test compares, an alpha of 0.6 is 153 of 255.
    faintBlue.setAlphaF(0.6f);
    QTest::newRow("starter") << int(SuggestionTone::Starter) << false << rgb(gray50) << rgb(gray700)
                             << none;
    QTest::newRow("starter, hovered")
        << int(SuggestionTone::Starter) << true << rgb(gray100) << rgb(gray900) << none;
    QTest::newRow("context") << int(SuggestionTone::Context) << false << faintBlue << rgb(blue900)
                             << rgb(blue100);
    QTest::newRow("context, hovered: the fill alone changes")
        << int(SuggestionTone::Context) << true << rgb(blue100) << rgb(blue900) << rgb(blue100);
    QTest::newRow("follow-up: no fill")
        << int(SuggestionTone::FollowUp) << false << none << rgb(gray700) << rgb(gray200);
    QTest::newRow("follow-up, hovered")
        << int(SuggestionTone::FollowUp) << true << rgb(gray50) << rgb(gray700) << rgb(gray300);
}

void AskRulesTests::suggestionTones()
{
    QFETCH(int, tone);
    QFETCH(bool, hovering);
    QFETCH(QColor, fill);
    QFETCH(QColor, text);
    QFETCH(QColor, border);
    const AskSuggestionLook::Colours colours =
        AskSuggestionLook::colours(SuggestionTone::Value(tone), hovering);
    // Comparing rgba() looks at the 8-bit channels alone, where QColor's own equality also minds
    // the colour model and finer precision. A missing fill must therefore be exactly
    // Qt::transparent, which is transparent black.
    QCOMPARE(colours.fill.rgba(), fill.rgba());
    QCOMPARE(colours.text.rgba(), text.rgba());
    // Whether there is a border is settled first; its colour counts only where one is expected, so
    // an invisible border may have whatever red, green and blue it likes.
    QCOMPARE(colours.border.alpha() == 0, border.alpha() == 0);
    if (border.alpha() > 0)
        QCOMPARE(colours.border.rgba(), border.rgba());
    // What the chip binds to follows its tone and the pointer.
    AskSuggestionLook look;
    look.setTone(tone);
    look.setHovering(hovering);
    QCOMPARE(look.fill().rgba(), colours.fill.rgba());
    QCOMPARE(look.text().rgba(), colours.text.rgba());
}

void AskRulesTests::actionItemCards_data()
{
    // An item's status and owner, its meeting (empty: none) and title, its date, the dock's
    // scope; what its row shows.
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("assignee"); // "-": none
    QTest::addColumn<QString>("meetingId");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QColor>("pillText");
    QTest::addColumn<QColor>("pillFill");
    QTest::addColumn<bool>("completes"); // else it reopens
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("note");
    using namespace Look::Palette;
    // 10:00 UTC is still March 4 at offsets from -10 to +13 hours, so reading it as UTC or as
    // local time gives the same day there.
    const QString day = u"2025-03-04T10:00:00Z"_s;
    QTest::newRow("open, another meeting")
        << u"open"_s << u"Ben Ito"_s << u"m2"_s << day << u"m1"_s << rgb(blue700) << rgb(blue50)
        << true << u"Ben Ito"_s << u"Design review, Mar 4"_s;
    // The meeting's title is left out of the note when its id equals the scope, since the dock is
    // already about that meeting; the row above, with m2 under scope m1, keeps both parts.
    QTest::newRow("completed, no owner, the scoped meeting: its day alone")
        << u"completed"_s << u"-"_s << u"m1"_s << day << u"m1"_s << rgb(emerald700)
        << rgb(emerald50) << false << u"Unassigned"_s << u"Mar 4"_s;
    // The service writes both words for a done item (the meeting page's toggle sends
    // "complete", Ask's card "completed"): both read as done.
    QTest::newRow("complete, as the meeting page writes it")
        << u"complete"_s << u"Ana"_s << u"m1"_s << QString() << u"m1"_s << rgb(emerald700)
        << rgb(emerald50) << false << u"Ana"_s << QString();
    QTest::newRow("dismissed: grey, reopens")
        << u"dismissed"_s << u"Ana"_s << QString() << QString() << QString() << rgb(gray500)
        << rgb(gray100) << false << u"Ana"_s << QString();
    // A date that cannot be read adds nothing to the note, not even its raw word.
    QTest::newRow("another word: blue, as written, reopens")
        << u"in_review"_s << u"Ana"_s << QString() << u"soon"_s << QString() << rgb(blue700)
        << rgb(blue50) << false << u"Ana"_s << QString();
    // The capital makes this an unknown word, not a done one. Its pill is the same blue as an open
    // item's, so only `completes` tells the two apart.
    QTest::newRow("words are exact")
        << u"Completed"_s << u"Ana"_s << QString() << QString() << QString() << rgb(blue700)
        << rgb(blue50) << false << u"Ana"_s << QString();
    QTest::newRow("no scope: a meeting's title shows")
        << u"open"_s << u"Ana"_s << u"m1"_s << QString() << QString() << rgb(blue700) << rgb(blue50)
        << true << u"Ana"_s << u"Design review"_s;
}

void AskRulesTests::actionItemCards()
{
    QFETCH(QString, status);
    QFETCH(QString, assignee);
    QFETCH(QString, meetingId);
    QFETCH(QString, date);
    QFETCH(QString, scope);
    QFETCH(QColor, pillText);
    QFETCH(QColor, pillFill);
    QFETCH(bool, completes);
    QFETCH(QString, owner);
    QFETCH(QString, note);
    AssistantAskCardActionItem item;
    item.actionItemId = u"ai_1"_s;
    item.text = u"Send the pricing note"_s;
    item.status = status;
    if (assignee != u"-"_s)
        item.assignee = assignee;
    if (!meetingId.isEmpty())
        item.meetingId = meetingId;
    // Set for every row, also those without a meeting id: their empty notes show that the title
    // appears only together with an id.
    item.meetingTitle = u"Design review"_s;
    if (!date.isEmpty())
        item.date = date;
    const QList<AskCard> cards =
        AskCard::of({AssistantAskCard{u"action_items"_s, QList{item}, {}, {}, {}}}, scope);
    // A failed QCOMPARE returns from the test, so first() below is never called on an empty list.
    QCOMPARE(cards.size(), 1);
    QCOMPARE(cards.first().kind, AskCardKind::Actions);
    // The reference points into `cards`, which must stay a named list for as long as the row is
    // read.
    const AskCardItem &row = cards.first().items.first();
    QCOMPARE(row.status, status); // the raw word
    QCOMPARE(row.pillText.rgba(), pillText.rgba());
    QCOMPARE(row.pillFill.rgba(), pillFill.rgba());
    QCOMPARE(row.isOpen, completes);
    QCOMPARE(row.owner, owner);
    QCOMPARE(row.note, note);
}

void AskRulesTests::talkTimeCards_data()
{
    QTest::addColumn<qint64>("percent");
    QTest::addColumn<double>("minutes");
    QTest::addColumn<double>("fraction"); // of the bar
    QTest::addColumn<QString>("figures");
    // The bar's fraction is the percentage over 100, held between 0.02 and 1, while the figures
    // keep the raw number: 42 gives 0.42, and 150 fills the bar yet still reads "150%".
    QTest::newRow("silent: the 2 % floor") << qint64(0) << 0.0 << 0.02 << u"0% \u00B7 0m"_s;
    // Minutes lose an empty decimal: 12.0 reads "12m", 3.5 reads "3.5m".
    QTest::newRow("whole minutes") << qint64(42) << 12.0 << 0.42 << u"42% \u00B7 12m"_s;
    QTest::newRow("half minutes") << qint64(7) << 3.5 << 0.07 << u"7% \u00B7 3.5m"_s;
    QTest::newRow("one decimal") << qint64(30) << 12.4 << 0.30 << u"30% \u00B7 12.4m"_s;
    QTest::newRow("past the whole: a full bar")
        << qint64(150) << 60.0 << 1.0 << u"150% \u00B7 60m"_s;
}

void AskRulesTests::talkTimeCards()
{
    QFETCH(qint64, percent);
    QFETCH(double, minutes);
    QFETCH(double, fraction);
    QFETCH(QString, figures);
    const AssistantAskCardSpeaker speaker{u"Ana Ortiz"_s, percent, minutes, true};
    // Four cards go in and one comes out. The "chart" card carries a speaker on purpose, so it is
    // dropped for its kind and not for lack of rows.
    const QList<AskCard> cards = AskCard::of(
        {AssistantAskCard{u"speakers"_s, {}, {}, u"Weekly sync"_s, QList{speaker}},
         // Cards of no kind the view knows, or without rows, take no place.
         AssistantAskCard{u"speakers"_s, {}, {}, {}, QList<AssistantAskCardSpeaker>{}},
         AssistantAskCard{u"action_items"_s, QList<AssistantAskCardActionItem>{}, {}, {}, {}},
         AssistantAskCard{u"chart"_s, {}, {}, {}, QList{speaker}}},
        QString());
    QCOMPARE(cards.size(), 1);
    QCOMPARE(cards.first().header, u"TALK TIME \u00B7 WEEKLY SYNC"_s);
    const AskSpeakerRow &row = cards.first().speakers.first();
    QVERIFY(row.you);
    // QCOMPARE on doubles allows a tiny relative difference, so a fraction worked out by division
    // still matches the literal in the table.
    QCOMPARE(row.fraction, fraction);
    QCOMPARE(row.figures, figures);
}
