// The pane's rules as tables: highlights from a summary, speaker chips and the query a chip
// writes, when playback moves the list, and the reading surface's ranges, highlights and the
// shapes drawn behind its words.

#include "Features/TranscriptPane/TranscriptPaneRules.h"
#include "Features/TranscriptPane/TranscriptWordsLayout.h"
#include "Features/TranscriptPane/TranscriptWordsText.h"
#include "TranscriptPaneTests.h"

#include <QFontMetricsF>
#include <QJsonDocument>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;
using namespace TranscriptPaneRules;

namespace {

// The chips all get the same grey because the tests that use them compare names alone.
QList<SpeakerChip> people(const QStringList &names)
{
    QList<SpeakerChip> out;
    for (const QString &name : names)
        out.append({name, QColor(Qt::gray)});
    return out;
}

// The fifth field stays empty, and start and timed have defaults, so a token can count as timed
// without having a start. The activeHighlight table relies on this: none of its tokens has a
// start, yet b#0 is the one that is untimed.
WordToken token(const QString &id, const QString &segment, const QString &text,
                std::optional<double> start = {}, bool timed = true)
{
    return {id, segment, text, start, {}, timed};
}

} // namespace

// An id is the kind and a number, and a time becomes seconds: "12:30" gives 12 * 60 + 30 = 750.
// The expected lists are compared in order, so they check the sorting too.
void TranscriptPaneRulesTests::highlights_data()
{
    QTest::addColumn<QByteArray>("summary");
    QTest::addColumn<QStringList>("expected"); // "id@start" ("-" for none)

    QTest::newRow("no summary") << QByteArray() << QStringList();
    // The number is the topic's place in the summary, not its place among those shown. The first
    // entry has no "topic" key and is dropped, yet Budget stays topic-1.
    QTest::newRow("a topic without text keeps its number")
        << R"({"topics":[{"description":"x"},{"topic":"Budget","time_range":{"start":"01:00"}}]})"_ba
        << QStringList{u"topic-1@60"_s};
    // For actions the number counts action bullets alone. The note ahead of B takes no number, so
    // B is action-1, and the count runs on into the third section, where C is action-2.
    QTest::newRow("action bullets are counted across sections")
        << R"({"sections":[
              {"bullets":[{"text":"A","metadata":{"kind":"action","timestamp":{"start":"1"}}}]},
              {"bullets":[{"text":"n","metadata":{"kind":"note"}},
                          {"text":"B","metadata":{"kind":"action","timestamp":{"start":"2"}}}]},
              {"bullets":[{"text":"C","metadata":{"kind":"action","timestamp":{"start":"3"}}}]}]})"_ba
        << QStringList{u"action-0@1"_s, u"action-1@2"_s, u"action-2@3"_s};
    QTest::newRow("only the exact kind is an action")
        << R"({"sections":[{"bullets":[{"text":"A","metadata":{"kind":"Action"}}]}]})"_ba
        << QStringList();
    // A missing timestamp sorts after the timed entries; read as zero, it would put the action
    // first.
    QTest::newRow("by time, untimed last")
        << R"({"topics":[{"topic":"T","time_range":{"start":"12:30"}}],
              "questions":[{"question":"Q","timestamp":{"start":"5:00"}}],
              "sections":[{"bullets":[{"text":"A","metadata":{"kind":"action"}}]}]})"_ba
        << QStringList{u"question-0@300"_s, u"topic-0@750"_s, u"action-0@-"_s};
    // Each time is 1 * 3600 + 2 * 60 + 3 = 3723. The JSON names sections first and topics last, so
    // the expected order can't come from the JSON: it is the fixed order of kinds, which equal
    // times must leave as it is.
    QTest::newRow("equal times keep topics, questions, actions")
        << R"({"sections":[{"bullets":[{"text":"A","metadata":{"kind":"action","timestamp":{"start":"1:02:03"}}}]}],
              "questions":[{"question":"Q","timestamp":{"start":"1:02:03"}}],
              "topics":[{"topic":"T","time_range":{"start":"1:02:03"}}]})"_ba
        << QStringList{u"topic-0@3723"_s, u"question-0@3723"_s, u"action-0@3723"_s};
    // Four parts give no time at all, while "12:xx" still gives 12. A topic of a single space
    // counts as having text, so topic-0 is kept and, being untimed, goes last.
    QTest::newRow("unreadable times and blank-but-present texts")
        << R"({"topics":[{"topic":" ","time_range":{"start":"1:2:3:4"}},
                         {"topic":"T","time_range":{"start":"12:xx"}}]})"_ba
        << QStringList{u"topic-1@12"_s, u"topic-0@-"_s};
}

void TranscriptPaneRulesTests::highlights()
{
    QFETCH(QByteArray, summary);
    QFETCH(QStringList, expected);
    std::optional<LiveSummaryContent> content;
    // Empty bytes leave content unset, which is the case of no summary rather than of a summary
    // with nothing in it.
    if (!summary.isEmpty())
        content = LiveSummaryContent::fromJson(QJsonDocument::fromJson(summary).object());
    QStringList got;
    // QString::number writes a double with six significant digits by default, so whole seconds
    // below a million print without a fraction or an exponent.
    for (const Highlight &h : TranscriptPaneRules::highlights(content))
        got.append(h.id + u'@' + (h.start ? QString::number(*h.start) : u"-"_s));
    QCOMPARE(got, expected);
}

// Whether the row is shown and which chips it holds are separate results: an @ word that matches
// nobody still gives a row, with no chips in it.
void TranscriptPaneRulesTests::mentions_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("replaceWhole");
    QTest::addColumn<QStringList>("chips");

    // The order matters: chips keep the speakers' order, and the limit of five cuts off Eve Hart,
    // the sixth.
    const QStringList all{u"Ana Lima"_s,     u"Ben Stone"_s, u"José Ruiz"_s,
                          u"Łukasz Nowak"_s, u"Dana Moss"_s, u"Eve Hart"_s};
    QTest::newRow("a lone @ offers the first five") << u"@"_s << true << false << all.mid(0, 5);
    // The match may lie inside a name, not just at its start: "an" is found in Ana and in Dana.
    QTest::newRow("the @ word being typed")
        << u"budget @an"_s << true << false << QStringList{u"Ana Lima"_s, u"Dana Moss"_s};
    QTest::newRow("plain text naming a speaker replaces the query")
        << u"ana"_s << true << true << QStringList{u"Ana Lima"_s, u"Dana Moss"_s};
    // The trailing space ends the @ word, so nothing is being typed that a chip could complete.
    QTest::newRow("a finished @ word offers nothing")
        << u"@ana "_s << false << false << QStringList();
    QTest::newRow("text that names nobody") << u"budget"_s << false << false << QStringList();
    QTest::newRow("an @ word that matches nobody shows an empty row")
        << u"@zz"_s << true << false << QStringList();
    QTest::newRow("accents aside") << u"@jose"_s << true << false << QStringList{u"José Ruiz"_s};
    // Ł has no Unicode decomposition, so dropping combining marks, which is enough for é, leaves
    // it as it is. It needs a mapping to L of its own.
    QTest::newRow("letters without a decomposition")
        << u"@LUKASZ"_s << true << false << QStringList{u"Łukasz Nowak"_s};
    // The last word has no @, and a query holding an @ elsewhere isn't taken as plain text naming
    // a speaker.
    QTest::newRow("text with an @ elsewhere") << u"@ana bud"_s << false << false << QStringList();
}

void TranscriptPaneRulesTests::mentions()
{
    QFETCH(QString, query);
    QFETCH(bool, shown);
    QFETCH(bool, replaceWhole);
    QFETCH(QStringList, chips);
    // Must list the same names in the same order as the data function, whose expected chips follow
    // from it.
    const QList<SpeakerChip> speakers = people({u"Ana Lima"_s, u"Ben Stone"_s, u"José Ruiz"_s,
                                                u"Łukasz Nowak"_s, u"Dana Moss"_s, u"Eve Hart"_s});
    const std::optional<MentionContext> context = mentionContext(query, speakers);
    QCOMPARE(context.has_value(), shown);
    // Without a context there is nothing to replace or offer, so such a row ends here.
    if (!context)
        return;
    QCOMPARE(context->replaceWholeQuery, replaceWhole);
    QStringList names;
    for (const SpeakerChip &chip : chipsFor(*context, speakers))
        names.append(chip.name);
    QCOMPARE(names, chips);
}

// Each word of the name gets its own @, and a space closes the last one. Without replaceWhole the
// text before the @ word stays: "budget @an" becomes "budget @Ana @Lima ".
void TranscriptPaneRulesTests::completion_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("replaceWhole");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the last word")
        << u"budget @an"_s << u"Ana Lima"_s << false << u"budget @Ana @Lima "_s;
    QTest::newRow("the whole query") << u"ana"_s << u"Ana Lima"_s << true << u"@Ana @Lima "_s;
    // Splitting must skip empty parts, or the extra spaces would leave bare @ signs in the query.
    QTest::newRow("runs of spaces in the name")
        << u"@"_s << u"Ana   Lima "_s << false << u"@Ana @Lima "_s;
}

void TranscriptPaneRulesTests::completion()
{
    QFETCH(QString, query);
    QFETCH(QString, name);
    QFETCH(bool, replaceWhole);
    QFETCH(QString, expected);
    const QString completed = completeSpeaker(query, name, replaceWhole);
    QCOMPARE(completed, expected);
    // Done: no chips any more.
    QVERIFY(!mentionContext(completed, people({name})));
}

// Three blocks by two speakers give two chips in order of first appearance. Ana's later blue
// doesn't replace her red. Ben's block is given no colour, so his name alone is compared.
void TranscriptPaneRulesTests::seenSpeakersKeepTheFirstColour()
{
    TranscriptGroups groups(3);
    groups[0].speakerName = u"Ana"_s;
    groups[0].speakerColor = QColor(Qt::red);
    groups[1].speakerName = u"Ben"_s;
    groups[2].speakerName = u"Ana"_s;
    groups[2].speakerColor = QColor(Qt::blue);
    const QList<SpeakerChip> seen = seenSpeakers(groups);
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0], (SpeakerChip{u"Ana"_s, QColor(Qt::red)}));
    QCOMPARE(seen[1].name, u"Ben"_s);
}

// Following needs all the conditions at once. Each row that expects false differs from the
// "playing" row in a single value, so a failure points at the condition that broke.
void TranscriptPaneRulesTests::follow_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("popover");
    QTest::addColumn<bool>("transcriptTab");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("follows");
    QTest::newRow("playing") << true << false << true << QString() << u"g"_s << true;
    // Spaces count as no query, but the lone @ in the next row stops following even though the
    // model's search treats it as no search and shows every block.
    QTest::newRow("a query of spaces") << true << false << true << u"  "_s << u"g"_s << true;
    QTest::newRow("a lone @") << true << false << true << u"@"_s << u"g"_s << false;
    QTest::newRow("paused") << false << false << true << QString() << u"g"_s << false;
    QTest::newRow("popover open") << true << true << true << QString() << u"g"_s << false;
    QTest::newRow("highlights tab") << true << false << false << QString() << u"g"_s << false;
    QTest::newRow("no block") << true << false << true << QString() << QString() << false;
}

void TranscriptPaneRulesTests::follow()
{
    QFETCH(bool, playing);
    QFETCH(bool, popover);
    QFETCH(bool, transcriptTab);
    QFETCH(QString, query);
    QFETCH(QString, group);
    QFETCH(bool, follows);
    QCOMPARE(shouldFollow({playing, popover, transcriptTab, query}, group), follows);
}

void TranscriptPaneRulesTests::wordRanges()
{
    TranscriptWordsLayout layout;
    // Words are joined by single spaces and positions count UTF-16 units: Hello is 0 to 4, world 6
    // to 10, and the emoji's surrogate pair 12 and 13.
    layout.rebuild({token(u"s#0"_s, u"s"_s, u"Hello"_s, 1.0),
                    token(u"s#1"_s, u"s"_s, u"world"_s, 2.0),
                    token(u"s#2"_s, u"s"_s, u"👋"_s, 3.0)});
    QCOMPARE(layout.text(), u"Hello world 👋"_s);
    QCOMPARE(layout.ranges(),
             (QList<TextRange>{{0, 5}, {6, 5}, {12, 2}})); // the emoji counts two units
    QCOMPARE(layout.tokenAt(5), -1);                       // the space
    // The argument is a character position, not a token index: 6 is the "w" of world, whose start
    // is 2.0.
    QCOMPARE(layout.clickTime(6), std::optional<double>(2.0));
    // The second half of the surrogate pair still belongs to the emoji, while 14, the end of the
    // text, belongs to no word.
    QCOMPARE(layout.tokenAt(13), 2);
    QCOMPARE(layout.tokenAt(14), -1);

    TranscriptWordsLayout empty;
    empty.rebuild({});
    QCOMPARE(empty.text(), QString());
    QCOMPARE(empty.tokenAt(0), -1);
    // With no word under the position, the hover stays as it was, and false reports no change.
    QVERIFY(!empty.setHover(0));
}

// The test's text is "one two x c1 c2 d c3", so the words start at 0, 4, 8, 10, 13, 16 and 18. A
// span runs from the segment's first word to the end of its last.
void TranscriptPaneRulesTests::activeHighlight_data()
{
    QTest::addColumn<QString>("wordId");
    QTest::addColumn<QString>("segmentId");
    QTest::addColumn<QList<int>>("words");
    QTest::addColumn<QString>("span"); // "start+length" or ""
    QTest::newRow("a timed word in its segment") << u"a#1"_s << u"a"_s << QList<int>{1} << u"0+7"_s;
    QTest::newRow("an untimed word is never the word, its segment still shows")
        << u"b#0"_s << u"b"_s << QList<int>{} << u"8+1"_s;
    QTest::newRow("tokens sharing an id are all highlighted")
        << u"c#0"_s << QString() << QList<int>{3, 4} << QString();
    // c1 starts at 10 and c3 ends at 20, so the length is 10 and the span includes d, which
    // belongs to another segment.
    QTest::newRow("a segment split by another spans what lies between")
        << QString() << u"c"_s << QList<int>{} << u"10+10"_s;
    QTest::newRow("nothing") << QString() << QString() << QList<int>{} << QString();
}

void TranscriptPaneRulesTests::activeHighlight()
{
    QFETCH(QString, wordId);
    QFETCH(QString, segmentId);
    QFETCH(QList<int>, words);
    QFETCH(QString, span);
    TranscriptWordsLayout layout;
    layout.rebuild({token(u"a#0"_s, u"a"_s, u"one"_s), token(u"a#1"_s, u"a"_s, u"two"_s),
                    token(u"b#0"_s, u"b"_s, u"x"_s, {}, false), token(u"c#0"_s, u"c"_s, u"c1"_s),
                    token(u"c#0"_s, u"c"_s, u"c2"_s), token(u"d#0"_s, u"d"_s, u"d"_s),
                    token(u"c#2"_s, u"c"_s, u"c3"_s)});
    // The first call after a rebuild counts as a change even when both ids are empty, as in the
    // "nothing" row.
    QVERIFY(layout.applyActive(wordId, segmentId));
    QCOMPARE(layout.activeIndexes(), words);
    const auto range = layout.activeSegmentRange();
    QCOMPARE(range ? u"%1+%2"_s.arg(range->start).arg(range->length) : QString(), span);
    // The same position again changes nothing.
    QVERIFY(!layout.applyActive(wordId, segmentId));
}

// Walks through the three results of update: Kept when just the times differ, Reset when the ids
// change under the same texts, and Rebuilt when the text itself changes.
void TranscriptPaneRulesTests::newTokensKeepOrResetTheHighlight()
{
    TranscriptWordsLayout layout;
    layout.rebuild(
        {token(u"a#0"_s, u"a"_s, u"one"_s, 1.0), token(u"a#1"_s, u"a"_s, u"two"_s, 2.0)});
    layout.applyActive(u"a#1"_s, u"a"_s);
    // Position 1 lies in "one", so the hover is on another word than the active one and its
    // clearing can be checked separately below.
    QVERIFY(layout.setHover(1));
    // New times only: the highlight stays, the new times are taken.
    QCOMPARE(layout.update(
                 {token(u"a#0"_s, u"a"_s, u"one"_s, 5.0), token(u"a#1"_s, u"a"_s, u"two"_s, 6.0)}),
             TranscriptWordsLayout::Update::Kept);
    QCOMPARE(layout.activeIndexes(), QList<int>{1});
    QCOMPARE(layout.clickTime(0), std::optional<double>(5.0));
    // Kept also preserves the remembered position, so applying it again is no change.
    QVERIFY(!layout.applyActive(u"a#1"_s, u"a"_s));
    // Same texts, new ids: cleared, so the same position is worked out again.
    QCOMPARE(layout.update({token(u"z#0"_s, u"z"_s, u"one"_s), token(u"a#1"_s, u"z"_s, u"two"_s)}),
             TranscriptWordsLayout::Update::Reset);
    QVERIFY(layout.activeIndexes().isEmpty());
    QVERIFY(!layout.hoverIndex());
    // After the reset the same position counts as new. The word is found by its id a#1, although
    // no token belongs to segment a any more.
    QVERIFY(layout.applyActive(u"a#1"_s, u"a"_s));
    QCOMPARE(layout.activeIndexes(), QList<int>{1});
    // A new text rebuilds.
    QCOMPARE(layout.update({token(u"a#0"_s, u"a"_s, u"uno"_s)}),
             TranscriptWordsLayout::Update::Rebuilt);
    QCOMPARE(layout.text(), u"uno"_s);
}

// The words cover characters 0-3, 4-7, 8-13 and 14-18, with the end excluded. The order of the
// expected shapes matters too: the square under a played word comes before its rounded shape.
void TranscriptPaneRulesTests::wordBackgrounds_data()
{
    // Over "one two three four": segment a is "one two three", b is "four".
    QTest::addColumn<QString>("wordId");
    QTest::addColumn<QString>("segmentId");
    QTest::addColumn<int>("hover");  // a token, -1 for none
    QTest::addColumn<int>("wrapAt"); // where the second line starts; 0 for one line
    // "S": the segment's square band, "W": the played word's rounded shape, "H": the hovered
    // word's; then the characters covered and, on the second line, "line 1".
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing") << QString() << QString() << -1 << 0 << QStringList();
    // The band is cut at the played word into 0-4, 4-7 and 7-13, each piece meeting the next, so
    // the spaces on both sides stay covered.
    QTest::newRow("the played word is rounded on a square of the band's colour")
        << u"a#1"_s << u"a"_s << -1 << 0
        << QStringList{u"S 0-4"_s, u"S 4-7"_s, u"W 4-7"_s, u"S 7-13"_s};
    QTest::newRow("the played word outside the segment keeps the square under it")
        << u"b#0"_s << QString() << -1 << 0 << QStringList{u"S 14-18"_s, u"W 14-18"_s};
    // Unlike the played word, a hovered one gets no square beneath it: the band ends at 8, where
    // the grey shape begins.
    QTest::newRow("a hovered word of the segment is rounded grey, the band stops before it")
        << QString() << u"a"_s << 2 << 0 << QStringList{u"S 0-8"_s, u"H 8-13"_s};
    QTest::newRow("hovering the played word leaves it the played word")
        << u"a#1"_s << QString() << 1 << 0 << QStringList{u"S 4-7"_s, u"W 4-7"_s};
    // The first line keeps the space at 7, so its band reaches 8, the same character at which the
    // second line's band starts.
    QTest::newRow("a segment over two lines has a band on each")
        << QString() << u"a"_s << -1 << 8 << QStringList{u"S 0-8"_s, u"S 8-13 line 1"_s};
}

void TranscriptPaneRulesTests::wordBackgrounds()
{
    QFETCH(QString, wordId);
    QFETCH(QString, segmentId);
    QFETCH(int, hover);
    QFETCH(int, wrapAt);
    QFETCH(QStringList, expected);
    TranscriptWordsLayout layout;
    layout.rebuild({token(u"a#0"_s, u"a"_s, u"one"_s), token(u"a#1"_s, u"a"_s, u"two"_s),
                    token(u"a#2"_s, u"a"_s, u"three"_s), token(u"b#0"_s, u"b"_s, u"four"_s)});
    layout.applyActive(wordId, segmentId);
    // The table gives a token index but setHover takes a character position, so the word's start
    // is passed.
    if (hover >= 0)
        layout.setHover(layout.ranges().at(hover).start);
    const QString text = layout.text();
    // The document and the metrics must share this font, since the shapes' edges are turned back
    // into characters by measuring text with it.
    QFont font;
    font.setPixelSize(16);
    const QFontMetricsF metrics(font);
    QTextDocument document;
    document.setDefaultFont(font);
    // With no margin the text starts at x = 0 and y = 0, which the edge and line checks below
    // assume.
    document.setDocumentMargin(0);
    document.setPlainText(text);
    // Two characters into the word after the break no longer fit.
    document.setTextWidth(wrapAt ? metrics.horizontalAdvance(text.left(wrapAt + 2)) : 1000);

    // Each shape read back as its kind and the characters whose edges it spans on its line.
    QStringList seen;
    for (const WordBackground &b : TranscriptWordsText::backgroundsOf(layout, document)) {
        // Half a line's height separates the first line from the second; the table has no text of
        // more than two lines.
        const bool second = b.area.y() > metrics.height() / 2;
        const int lineStart = second ? wrapAt : 0;
        // Finds the character whose left edge is at x by measuring the text from the start of the
        // line up to each position. The 0.75 pixel tolerance absorbs rounding between the layout
        // and the metrics.
        const auto charAt = [&](qreal x) {
            for (int i = lineStart; i <= text.size(); ++i) {
                if (std::abs(metrics.horizontalAdvance(text.mid(lineStart, i - lineStart)) - x) <
                    0.75)
                    return i;
            }
            // No expected entry contains -1, so an edge that falls between characters fails the
            // comparison.
            return -1;
        };
        // Colour and corner radius must both match for a shape to get its letter. Any other
        // pairing stays "?", which no row expects.
        QString kind = u"?"_s;
        if (b.fill == TranscriptWordsText::segmentColor && b.cornerRadius == 0)
            kind = u"S"_s;
        else if (b.fill == TranscriptWordsText::wordColor && b.cornerRadius == 4)
            kind = u"W"_s;
        else if (b.fill == TranscriptWordsText::hoverColor && b.cornerRadius == 4)
            kind = u"H"_s;
        // A shape has to fill the line's height, with one pixel allowed for rounding.
        QVERIFY(b.area.height() >= metrics.height() - 1);
        seen.append(u"%1 %2-%3%4"_s.arg(kind)
                        .arg(charAt(b.area.left()))
                        .arg(charAt(b.area.right()))
                        .arg(second ? u" line 1"_s : QString()));
    }
    QCOMPARE(seen, expected);
}
