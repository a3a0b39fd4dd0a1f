// The insights' rules as tables: tracked topics, time links, strip chips and stepping, pinned
// finding rows, and the track-phrase card's phrase, request, suggestions and placement.

#include "Features/Insights/InsightsRules.h"
#include "Features/Insights/TopicStripModel.h"
#include "InsightsTests.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace InsightsRules;

namespace {

// An omitted start or speaker stays an absent optional, so a hit built from two arguments is a
// match without a time, not one at 0 ms.
TopicHit hit(const QString &trackerId, const QString &name, std::optional<qint64> startMs = {},
             std::optional<QString> speaker = {}, const QString &quote = u"quote"_s)
{
    TopicHit h;
    h.trackerId = trackerId;
    h.name = name;
    h.quote = quote;
    h.startMs = startMs;
    h.speaker = speaker;
    return h;
}

// Keeps absent and empty apart: a null pointer gives no value, while "" gives a present but empty
// string. Several tables expect different results for the two.
std::optional<QString> text(const char *value)
{
    // Has to come before the conversion: fromUtf8 turns a null pointer into a null QString, and
    // the optional would then hold a value.
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

} // namespace

void InsightsRulesTests::trackedTopics_data()
{
    // A QFETCH finds its column by this name and type, and the rows stream their values in the
    // order of these calls, so the three have to change together.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("team");
    QTest::addColumn<QStringList>("personal");
    QTest::addColumn<int>("hits");
    // The title and the three names all reduce to one key, and hits from the team and personal
    // lists add up: 2 + 1 = 3.
    QTest::newRow("trimmed, case ignored, both lists")
        << u" Pricing\n"_s << QStringList{u"pricing"_s, u"Pricing"_s} << QStringList{u"PRICING "_s}
        << 3;
    // A longer name has a key of its own, so looking up "Pricing" finds nothing and value() falls
    // back to 0.
    QTest::newRow("no partial match")
        << u"Pricing"_s << QStringList{u"Pricing model"_s} << QStringList{} << 0;
    QTest::newRow("no hits") << u"Pricing"_s << QStringList{} << QStringList{} << 0;
    // Blank is not a special case: the empty title and the name of two spaces share the empty key,
    // hence one hit.
    QTest::newRow("empty title") << u""_s << QStringList{u"  "_s} << QStringList{} << 1;
}

void InsightsRulesTests::trackedTopics()
{
    QFETCH(QString, title);
    QFETCH(QStringList, team);
    QFETCH(QStringList, personal);
    QFETCH(int, hits);
    TopicHits all;
    // The ids differ with the spelling and the list, so a total of 3 can only come from counting
    // by name, not by tracker id.
    for (const QString &name : team)
        all.team.append(hit(u"t-"_s + name, name));
    for (const QString &name : personal)
        all.personal.append(hit(u"p-"_s + name, name));
    // The title has to pass through topicKey, since the counts are stored under normalized names
    // and a raw title such as " Pricing\n" would miss them.
    QCOMPARE(trackedTopicCounts(all).value(topicKey(title)), hits);
}

// Covers how a written time becomes a label and a position in seconds, and how the optional hint
// changes the reading of a time that lies beyond it.
void InsightsRulesTests::timeLinks_data()
{
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<double>("hint"); // 0: none
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("label");
    QTest::addColumn<std::optional<double>>("seconds");
    using S = std::optional<double>;
    QTest::newRow("mm:ss") << text("12:34") << 0.0 << true << u"12:34"_s << S(754);
    QTest::newRow("seconds") << text("45") << 0.0 << true << u"00:45"_s << S(45);
    QTest::newRow("h:mm:ss") << text("1:02:03") << 0.0 << true << u"1:02:03"_s << S(3723);
    // Without a hint the minutes may exceed 59: 75 * 60 + 30 = 4530 seconds, and the label is
    // rewritten with an hour.
    QTest::newRow("long minutes, no hint")
        << text("75:30") << 0.0 << true << u"1:15:30"_s << S(4530);
    // Read as minutes, 75:30 would be 4530 seconds, past the hint of 1800. It is taken as 75.3
    // seconds instead, and the label drops the fraction.
    QTest::newRow("long minutes healed")
        << text("75:30") << 1800.0 << true << u"01:15"_s << S(75.3);
    // 754 seconds lie below the hint of 1800, so the minutes reading stands.
    QTest::newRow("within the hint") << text("12:34") << 1800.0 << true << u"12:34"_s << S(754);
    // Text that can't be parsed is still shown as written, but has no seconds to go to.
    QTest::newRow("unreadable") << text("abc") << 0.0 << true << u"abc"_s << S();
    QTest::newRow("empty") << text("") << 0.0 << false << u""_s << S();
    QTest::newRow("absent") << text(nullptr) << 0.0 << false << u""_s << S();
}

void InsightsRulesTests::timeLinks()
{
    QFETCH(std::optional<QString>, text);
    QFETCH(double, hint);
    QFETCH(bool, shown);
    QFETCH(QString, label);
    QFETCH(std::optional<double>, seconds);
    const TimeLink link = timeLink(text, hint > 0 ? std::optional<double>(hint) : std::nullopt);
    QCOMPARE(link.shown, shown);
    QCOMPARE(link.label, label);
    // Comparing presence first protects the dereference below: a failed QCOMPARE leaves the
    // function before an absent value could be read.
    QCOMPARE(link.seconds.has_value(), seconds.has_value());
    // 75.3 has no exact binary form, hence the fuzzy comparison. It is relative, so it would not
    // suit a row that expects exactly 0 seconds.
    if (seconds)
        QVERIFY(qFuzzyCompare(*link.seconds, *seconds));
}

void InsightsRulesTests::topicRangeEnd()
{
    QCOMPARE(rangeEnd(u"15:30"_s, std::nullopt), u"15:30"_s);
    // The end of a range follows the same rule as a time link: beyond the hint of 1800, 75:30
    // becomes 75.3 seconds and reads 01:15.
    QCOMPARE(rangeEnd(u"75:30"_s, 1800.0), u"01:15"_s);
    QCOMPARE(rangeEnd(u"later"_s, std::nullopt), u"later"_s);
    // An empty name and a missing one both give an empty line, so the prefix does not appear
    // alone.
    QCOMPARE(personLine(u"Asked by "_s, u""_s), QString());
    QCOMPARE(personLine(u"Asked by "_s, std::nullopt), QString());
    QCOMPARE(personLine(u"Asked by "_s, u"Ana"_s), u"Asked by Ana"_s);
}

// Hits are grouped by tracker id, not by name, and the chips follow the order in which each id
// first occurs: four hits for a, b, a, c make three chips.
void InsightsRulesTests::chipsGroupByTracker()
{
    const QList<Chip> grouped =
        chips({hit(u"a"_s, u"CRM"_s, 1000), hit(u"b"_s, u"Pricing"_s, 2000),
               hit(u"a"_s, u"crm (renamed)"_s, 3000), hit(u"c"_s, u"Slack"_s, 4000)});
    QCOMPARE(grouped.size(), 3);
    QCOMPARE(chipLabel(grouped.at(0)), u"CRM (2)"_s); // the first hit's name
    QCOMPARE(chipLabel(grouped.at(1)), u"Pricing (1)"_s);
    QCOMPARE(chipLabel(grouped.at(2)), u"Slack (1)"_s);
    // Hits keep their order within a chip, so the renamed third hit is the second one of the first
    // chip.
    QCOMPARE(grouped.at(0).hits.at(1).startMs, std::optional<qint64>(3000));
    QVERIFY(chips({}).isEmpty());
}

void InsightsRulesTests::stripStepsThroughMatches()
{
    TopicStripModel strip;
    // The spy has to exist before the first tap, as it records only the signals sent after its
    // creation.
    QSignalSpy seeks(&strip, &TopicStripModel::seekRequested);
    strip.setHits({hit(u"a"_s, u"A"_s, 61500, u"Ana"_s, u"first"_s), hit(u"b"_s, u"B"_s, 3723000),
                   hit(u"a"_s, u"A"_s, std::nullopt, {}, u"second"_s)});
    // Setting hits builds the chips but selects nothing; a match line appears only after a tap.
    QVERIFY(!strip.matchShown());
    QCOMPARE(strip.chips()->count(), 2);

    // First tap: A's first match, seeking to its exact start.
    strip.tap(u"a"_s);
    QCOMPARE(strip.chips()->value(0, "active").toBool(), true);
    QCOMPARE(strip.matchText(), u"\u201Cfirst\u201D \u2014 Ana"_s);
    QCOMPARE(strip.matchTime(), u"01:01"_s);
    QCOMPARE(seeks.size(), 1);
    // The seek keeps the fraction that the label drops: 61500 ms is sent as 61.5 seconds and shown
    // as 01:01.
    QCOMPARE(seeks.last().at(0).toDouble(), 61.5);

    // Second tap: the match without a start is current, and nothing seeks.
    strip.tap(u"a"_s);
    QCOMPARE(strip.cursor(), 1);
    QCOMPARE(strip.matchText(), u"\u201Csecond\u201D"_s);
    QCOMPARE(strip.matchTime(), QString());
    // The count is still the one from the first tap, which proves that a match without a start
    // sends no seek at all.
    QCOMPARE(seeks.size(), 1);

    // Third tap wraps around.
    strip.tap(u"a"_s);
    QCOMPARE(strip.cursor(), 0);
    // The cursor went from 1 back to 0, as A has two matches, and landing on a match with a start
    // seeks again even though it was visited before.
    QCOMPARE(seeks.size(), 2);

    // Another chip starts at its first match; back on A starts over.
    strip.tap(u"b"_s);
    QCOMPARE(strip.matchTime(), u"1:02:03"_s);
    QCOMPARE(strip.chips()->value(0, "active").toBool(), false);
    strip.tap(u"a"_s);
    // This second tap moves A to cursor 1. Without it, the check for 0 after the visit to B could
    // not tell a restart from a remembered position.
    strip.tap(u"a"_s);
    strip.tap(u"b"_s);
    strip.tap(u"a"_s);
    QCOMPARE(strip.cursor(), 0);
    QCOMPARE(strip.activeTrackerId(), std::optional<QString>(u"a"_s));
    strip.tap(u"unknown"_s); // nothing changes
    QCOMPARE(strip.activeTrackerId(), std::optional<QString>(u"a"_s));
}

void InsightsRulesTests::stripAfterRefresh()
{
    TopicStripModel strip;
    strip.setHits(
        {hit(u"a"_s, u"A"_s, 1000), hit(u"a"_s, u"A"_s, 2000), hit(u"a"_s, u"A"_s, 3000)});
    strip.tap(u"a"_s);
    strip.tap(u"a"_s);
    strip.tap(u"a"_s);
    // The first tap puts the cursor at 0, so three taps end on index 2, the last of three matches.
    QCOMPARE(strip.cursor(), 2);
    // The refresh keeps the tracker and the cursor; a shorter list hides the line.
    strip.setHits({hit(u"a"_s, u"A"_s, 1000), hit(u"a"_s, u"A"_s, 2000)});
    // Index 2 no longer exists in a list of two, so no match can be shown, although the chip's
    // tracker stays active.
    QVERIFY(!strip.matchShown());
    QCOMPARE(strip.activeTrackerId(), std::optional<QString>(u"a"_s));
    // The next tap goes on from the cursor, modulo the new count.
    strip.tap(u"a"_s);
    // The kept cursor gives (2 + 1) % 2 = 1. A strip that had reset itself on the refresh would be
    // at 0 here.
    QCOMPARE(strip.cursor(), 1);
    QVERIFY(strip.matchShown());
    // The tracker vanishing hides the line; nothing is drawn without hits.
    strip.setHits({});
    QVERIFY(!strip.matchShown());
    QCOMPARE(strip.chips()->count(), 0);
}

void InsightsRulesTests::matchLine_data()
{
    QTest::addColumn<std::optional<QString>>("speaker");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no speaker") << text(nullptr) << u"\u201CWe use HubSpot\u201D"_s;
    QTest::newRow("speaker") << text("Ben") << u"\u201CWe use HubSpot\u201D \u2014 Ben"_s;
    // Only an absent speaker drops the dash; an empty one keeps it, with nothing behind. The
    // finding source line treats an empty speaker differently.
    QTest::newRow("empty speaker") << text("") << u"\u201CWe use HubSpot\u201D \u2014 "_s;
}

void InsightsRulesTests::matchLine()
{
    QFETCH(std::optional<QString>, speaker);
    QFETCH(QString, expected);
    QCOMPARE(matchText(hit(u"a"_s, u"CRM"_s, 0, speaker, u"We use HubSpot"_s)), expected);
}

void InsightsRulesTests::findingRows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<std::optional<bool>>("actionable");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("action");
    using B = std::optional<bool>;
    const int none = int(FindingAction::None);
    QTest::newRow("actionable reminder")
        << u"reminder"_s << B(true) << u"Reminder"_s << int(FindingAction::OpenSheet);
    // An absent flag means the reminder was not classified yet and asks for that, whereas an
    // explicit false in the next row offers no action.
    QTest::newRow("unclassified reminder")
        << u"reminder"_s << B() << u"Reminder"_s << int(FindingAction::Classify);
    QTest::newRow("reminder, not actionable") << u"reminder"_s << B(false) << u"Reminder"_s << none;
    // The flag counts for reminders only: even a true one gives this kind no action.
    QTest::newRow("your area") << u"your_area"_s << B(true) << u"Your area"_s << none;
    // Unknown kinds fall back to the reminder label but not to its actions, so label and action
    // must be decided separately.
    QTest::newRow("other kind") << u"note"_s << B() << u"Reminder"_s << none;
    // The label here comes from the fallback, not from a match. If case were ignored, the true
    // flag would yield OpenSheet.
    QTest::newRow("kind is case-sensitive") << u"Reminder"_s << B(true) << u"Reminder"_s << none;
}

void InsightsRulesTests::findingRows()
{
    QFETCH(QString, kind);
    QFETCH(std::optional<bool>, actionable);
    QFETCH(QString, label);
    QFETCH(int, action);
    AssistantFinding f;
    f.kind = kind;
    f.actionable = actionable;
    QCOMPARE(findingKindLabel(kind), label);
    QCOMPARE(int(findingAction(f)), action);
}

void InsightsRulesTests::findingSourceLine_data()
{
    QTest::addColumn<std::optional<double>>("start");
    QTest::addColumn<std::optional<QString>>("speaker");
    QTest::addColumn<QString>("line");
    using D = std::optional<double>;
    // Seconds are cut, not rounded: 185.9 is 3 * 60 + 5 and a fraction, so it reads 03:05 and not
    // 03:06.
    QTest::newRow("start only") << D(185.9) << text(nullptr) << u"03:05"_s;
    QTest::newRow("start and speaker") << D(185.9) << text("Ben") << u"03:05 \u00B7 Ben"_s;
    // An empty speaker also removes the separator, so the line ends with the time.
    QTest::newRow("empty speaker") << D(185.9) << text("") << u"03:05"_s;
    QTest::newRow("past an hour") << D(3723) << text(nullptr) << u"1:02:03"_s;
    // The start carries the whole line: without it the speaker is left out too.
    QTest::newRow("speaker without start") << D() << text("Ben") << u""_s;
}

void InsightsRulesTests::findingSourceLine()
{
    QFETCH(std::optional<double>, start);
    QFETCH(std::optional<QString>, speaker);
    QFETCH(QString, line);
    AssistantFinding f;
    f.sourceStartSeconds = start;
    f.sourceSpeaker = speaker;
    // The namespace is needed because this test method has the same name and would hide the free
    // function. The same goes for openingPhrase, trackRequest and pickableTrackers below.
    QCOMPARE(InsightsRules::findingSourceLine(f), line);
}

void InsightsRulesTests::createNeedsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("empty") << u""_s << false;
    // Newlines and tabs count as blank here, unlike in a track request, where a lone line break is
    // accepted.
    QTest::newRow("spaces and newlines") << u"  \n\t "_s << false;
    QTest::newRow("text with outer spaces") << u"  Send deck "_s << true;
}

void InsightsRulesTests::createNeedsText()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QCOMPARE(canCreateActionItem(text), enabled);
}

// The selection is trimmed and then cut to 120 characters as a reader counts them, which can be
// more than 120 QChars.
void InsightsRulesTests::openingPhrase_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<std::optional<QString>>("phrase");
    const QString long300 = QString(300, u'x');
    QTest::newRow("trimmed") << u"\n  HubSpot CRM \t"_s << text("HubSpot CRM");
    // A blank selection gives no phrase at all rather than an empty one.
    QTest::newRow("only spaces") << u"   \n "_s << text(nullptr);
    QTest::newRow("300 characters") << long300 << std::optional<QString>(QString(120, u'x'));
    // A character outside the basic plane at the cut stays whole.
    const QString emoji = QString(119, u'a') + u"\U0001F600"_s + u"b"_s;
    // 119 letters and the emoji are 120 characters but 121 QChars. A cut at 120 QChars would leave
    // half of the pair; the b is character 121 and goes.
    QTest::newRow("surrogate pair at the cut")
        << emoji << std::optional<QString>(QString(119, u'a') + u"\U0001F600"_s);
    // Characters as the reader sees them: a flag, a family joined by zero-width joiners and a
    // letter with a combining accent are each one, kept whole or left out whole.
    const QString flag = u"\U0001F1EB\U0001F1EE"_s;
    // Each flag is two code points, or four QChars, yet one character. The first is number 120 and
    // stays whole, the second is number 121 and is dropped.
    QTest::newRow("flag at the cut")
        << QString(119, u'a') + flag + flag << std::optional<QString>(QString(119, u'a') + flag);
    const QString family = u"\U0001F469\u200D\U0001F469\u200D\U0001F467"_s;
    // The family takes eight QChars, three pairs and two joiners, and still counts as the 120th
    // character, so only the b is lost.
    QTest::newRow("joined emoji at the cut") << QString(119, u'a') + family + u"b"_s
                                             << std::optional<QString>(QString(119, u'a') + family);
    const QString accented = u"e\u0301"_s;
    // The accented letter is one character of two QChars, which leaves room for 119 of the 149
    // letters that follow.
    QTest::newRow("combining accents count once")
        << accented + QString(149, u'x') << std::optional<QString>(accented + QString(119, u'x'));
    QTest::newRow("accent after the 120th letter stays with it")
        << QString(119, u'a') + accented + u"z"_s
        << std::optional<QString>(QString(119, u'a') + accented);
}

void InsightsRulesTests::openingPhrase()
{
    QFETCH(QString, selection);
    QFETCH(std::optional<QString>, phrase);
    QCOMPARE(InsightsRules::openingPhrase(selection), phrase);
}

void InsightsRulesTests::trackRequest_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("sentName");
    QTest::addColumn<QString>("sentPhrase");
    QTest::newRow("outer spaces trimmed, phrase names it")
        << u"  HubSpot \t"_s << u""_s << true << u"HubSpot"_s << u"HubSpot"_s;
    // A name of spaces counts as no name, so the phrase stands in for it.
    QTest::newRow("blank name") << u"HubSpot"_s << u"   "_s << true << u"HubSpot"_s << u"HubSpot"_s;
    QTest::newRow("own name") << u"HubSpot"_s << u" CRM "_s << true << u"CRM"_s << u"HubSpot"_s;
    // A name can't replace the phrase: without a phrase there is no request.
    QTest::newRow("only spaces") << u"   "_s << u"CRM"_s << false << u""_s << u""_s;
    QTest::newRow("empty") << u""_s << u""_s << false << u""_s << u""_s;
    // Line breaks are not trimmed here (the card opens with a phrase without them).
    QTest::newRow("line break kept") << u"\n"_s << u""_s << true << u"\n"_s << u"\n"_s;
}

void InsightsRulesTests::trackRequest()
{
    QFETCH(QString, phrase);
    QFETCH(QString, name);
    QFETCH(bool, sent);
    QFETCH(QString, sentName);
    QFETCH(QString, sentPhrase);
    // The check that enables adding and the function that builds the request have to agree on
    // every row, or the card could offer an action that yields nothing.
    QCOMPARE(canAddTopic(phrase), sent);
    const std::optional<TrackRequest> request =
        InsightsRules::trackRequest(phrase, name, u" team"_s);
    QCOMPARE(request.has_value(), sent);
    // Rows without a request end here, before the optional is dereferenced.
    if (!request)
        return;
    QCOMPARE(request->name, sentName);
    QCOMPARE(request->phrase, sentPhrase);
    QCOMPARE(request->scope, u" team"_s); // as it is
}

void InsightsRulesTests::pickableTrackers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("admin, nothing typed")
        << u""_s << true << QStringList{u"Sales CRM"_s, u"Pricing"_s, u"CRM notes"_s};
    // Of the three trackers only "CRM notes" has the personal scope; the two with the team scope
    // are offered to administrators only.
    QTest::newRow("member: no workspace trackers") << u""_s << false << QStringList{u"CRM notes"_s};
    QTest::newRow("containment ignores case")
        << u"crm"_s << true << QStringList{u"Sales CRM"_s, u"CRM notes"_s};
    QTest::newRow("typed name trimmed") << u" PRIC \n"_s << true << QStringList{u"Pricing"_s};
    QTest::newRow("spaces filter nothing")
        << u"   "_s << true << QStringList{u"Sales CRM"_s, u"Pricing"_s, u"CRM notes"_s};
    QTest::newRow("no match") << u"zzz"_s << true << QStringList{};
}

void InsightsRulesTests::pickableTrackers()
{
    QFETCH(QString, name);
    QFETCH(bool, admin);
    QFETCH(QStringList, offered);
    // The list order matters: the offered names are compared in sequence, so filtering must not
    // reorder the trackers.
    const QList<TopicTracker> trackers{{u"1"_s, u"Sales CRM"_s, u"team"_s, {}},
                                       {u"2"_s, u"Pricing"_s, u"team"_s, {}},
                                       {u"3"_s, u"CRM notes"_s, u"personal"_s, {}}};
    QStringList names;
    for (const TopicTracker &t : InsightsRules::pickableTrackers(trackers, name, admin))
        names << t.name;
    QCOMPARE(names, offered);
}

void InsightsRulesTests::administrator_data()
{
    QTest::addColumn<std::optional<QString>>("active");
    QTest::addColumn<bool>("admin");
    QTest::newRow("admin of the active team") << text("t1") << true;
    QTest::newRow("member of the active team") << text("t2") << false;
    QTest::newRow("role unknown") << text("t3") << false;
    QTest::newRow("no such team") << text("t9") << false;
    QTest::newRow("no active team") << text(nullptr) << false;
}

void InsightsRulesTests::administrator()
{
    QFETCH(std::optional<QString>, active);
    QFETCH(bool, admin);
    Team t1, t2, t3;
    t1.id = u"t1"_s;
    t1.memberRole = u"admin"_s;
    t2.id = u"t2"_s;
    t2.memberRole = u"member"_s;
    // This team's role is left unset, for the row with the unknown role, which must not count as
    // administrator.
    t3.id = u"t3"_s;
    QCOMPARE(isAdmin({t1, t2, t3}, active), admin);
}

// The card goes 8 below its anchor, or above when it would not fit, and stays 8 inside the pane.
// The first row gives y = 50 + 20 + 8 = 78.
void InsightsRulesTests::placement_data()
{
    QTest::addColumn<QRectF>("anchor");
    QTest::addColumn<QSizeF>("pane");
    QTest::addColumn<QPointF>("origin");
    const QSizeF pane(800, 600);
    QTest::newRow("below, left edges aligned")
        << QRectF(100, 50, 200, 20) << pane << QPointF(100, 78);
    // Below, the card would end at 500 + 20 + 8 + 260 = 788, past the pane's 600, so it moves
    // above, to y = 232.
    QTest::newRow("near the bottom: above")
        << QRectF(100, 500, 200, 20) << pane << QPointF(100, 500 - 260 - 8);
    // From x = 700 the card would reach 1020 in a pane of 800, so it is pushed left to 472.
    QTest::newRow("near the right: pushed left")
        << QRectF(700, 50, 60, 20) << pane << QPointF(800 - 320 - 8, 78);
    QTest::newRow("left of the pane: 8 in") << QRectF(-40, 50, 60, 20) << pane << QPointF(8, 78);
    // Below, it would end at 538 in a pane 400 high; above, it would start at 250 - 260 - 8 = -18.
    // The top margin then wins.
    QTest::newRow("no room above either: 8 from the top")
        << QRectF(100, 250, 60, 20) << QSizeF(800, 400) << QPointF(100, 8);
    // Fitting the right edge would need x = 200 - 320 - 8 = -128. The left and top margins take
    // precedence, so the card overflows on the right and at the bottom.
    QTest::newRow("pane smaller than the card")
        << QRectF(100, 100, 60, 20) << QSizeF(200, 150) << QPointF(8, 8);
}

void InsightsRulesTests::placement()
{
    QFETCH(QRectF, anchor);
    QFETCH(QSizeF, pane);
    QFETCH(QPointF, origin);
    // Before the card was measured it is placed as 320 × 260.
    QCOMPARE(popoverOrigin(anchor, defaultPopoverSize(), pane), origin);
}

// A speaker is hidden only when all four figures are present and zero; a missing figure is
// unknown, not zero, and keeps the card.
void InsightsRulesTests::silentSpeakersShowNoCard_data()
{
    QTest::addColumn<SpeakerStat>("speaker");
    QTest::addColumn<bool>("shown");
    SpeakerStat silent;
    silent.code = u"Speaker 1"_s;
    silent.wpm = 0;
    silent.talkTimePercent = 0;
    silent.totalWords = 0;
    silent.totalDuration = 0;
    SpeakerStat named;
    named.code = u"ana"_s;
    named.name = u"Ana Ortiz"_s;
    // Copied after the zeros were set, so each variant differs from the hidden speaker in just one
    // figure.
    SpeakerStat spoke = silent;
    spoke.totalWords = 15;
    SpeakerStat partly = silent;
    partly.totalDuration = std::nullopt;
    QTest::newRow("every figure zero: an empty recording") << silent << false;
    QTest::newRow("a name without figures") << named << true;
    QTest::newRow("one figure above zero") << spoke << true;
    QTest::newRow("a figure missing") << partly << true;
}

void InsightsRulesTests::silentSpeakersShowNoCard()
{
    QFETCH(SpeakerStat, speaker);
    QFETCH(bool, shown);
    QCOMPARE(showsSpeaker(speaker), shown);
}
