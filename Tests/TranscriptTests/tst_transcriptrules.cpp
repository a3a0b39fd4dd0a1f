// The transcript's rules without a service: grouping a file with its edit overlay, live and
// snapshot runs, word tokens, edit operations on the overlay, search queries and their matches,
// timestamps, the playback index, and which picture a block's speaker shows.

#include "tst_transcriptrules.h"

#include "API/Models/LiveMeetingSnapshot.h"
#include "Transcript/MeetingTime.h"
#include "Transcript/SpeakerPicture.h"
#include "Transcript/TranscriptGroups.h"
#include "Transcript/TranscriptOps.h"
#include "Transcript/TranscriptPlaybackIndex.h"
#include "Transcript/TranscriptSearch.h"
#include "Transcript/TranscriptSearchModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using SegmentOp = APIClientTypes::SegmentOp;

// The edit operations travel through a QTest data column as a QList, which goes by way of
// QMetaType. The macro specialises a Qt template, so it has to stand at global scope, before the
// unnamed namespace opens.
Q_DECLARE_METATYPE(APIClientTypes::SegmentOp)

namespace {

// Text that is not valid JSON parses to a null document, whose object is empty. A typing slip in a
// fixture therefore shows up as a payload without segments, not as a parse error.
TranscriptFilePayload payloadFrom(const char *json)
{
    return TranscriptFilePayload::fromJson(QJsonDocument::fromJson(json).object());
}

// Empty text stands for "no overlay at all" and gives nullopt, which is not the same input as an
// overlay that is present but has no fields. The pointer itself must not be null, since its first
// character is read at once.
std::optional<ReviewFileMetadata> overlayFrom(const char *json)
{
    if (!*json)
        return std::nullopt;
    return ReviewFileMetadata::fromJson(QJsonDocument::fromJson(json).object());
}

// QString::number writes six significant digits, so a time worked out as a share of a segment,
// such as 16.8, compares as short text without rounding noise. An absent time becomes "-".
QString number(std::optional<double> value)
{
    return value ? QString::number(*value) : u"-"_s;
}

// "id|code|name|text" per group, joined with ";".
QString describe(const TranscriptGroups &groups)
{
    QStringList out;
    for (const MeetingTranscriptGroup &g : groups)
        out.append(g.id + u'|' + g.speakerCode + u'|' + g.speakerName + u'|' + g.text);
    return out.join(u';');
}

// Writes each token as id=text@start-end and adds "?" when the times are not the word's own. Ids
// and texts are asked of the group, as the token alone does not give them here. A missing end also
// prints as "-", so "x#0=a@10--?" reads as start 10, no end, untimed.
QString describeTokens(const MeetingTranscriptGroup &group)
{
    QStringList out;
    for (const TranscriptWordToken &t : group.wordTokens)
        out.append(group.tokenId(t) + u'=' + group.tokenText(t) + u'@' + number(t.start()) + u'-' +
                   number(t.end()) + (t.wordTimed ? QString() : u"?"_s));
    return out.join(u' ');
}

// Flattens an edit result to one line so that a row can compare parts, blocks, segment speakers
// and cursor together. The three containers are dereferenced unchecked, so apply() has to fill
// them even when it was given no overlay. Empty ones leave two spaces in a row, as in "parts
// blocks  segments  cursor -", and the expected texts must keep these.
QString describe(const TranscriptOps::Result &result)
{
    QStringList parts;
    for (auto it = result.metadata.parts->cbegin(); it != result.metadata.parts->cend(); ++it) {
        QStringList pieces;
        for (const ReviewSegmentPart &p : *it)
            pieces.append(p.id + u':' + p.text + u'@' + number(p.start) + u'-' + number(p.end));
        parts.append(it.key() + u"=["_s + pieces.join(u',') + u']');
    }
    QStringList blocks;
    for (const ReviewTranscriptBlock &b : *result.metadata.blocks)
        blocks.append(u'[' + b.ids.join(u',') + u']');
    QStringList segments;
    for (auto it = result.metadata.segments->cbegin(); it != result.metadata.segments->cend(); ++it)
        segments.append(it.key() + u'>' + it.value());
    return u"parts "_s + parts.join(u' ') + u" blocks "_s + blocks.join(QString()) +
           u" segments "_s + segments.join(u',') + u" cursor "_s +
           result.cursorSegmentId.value_or(u"-"_s);
}

// The fields are filled by position, so the argument order has to follow the member order of
// SegmentOp. The id of a split's right-hand side is handed in with the operation, which lets the
// expected text name it.
SegmentOp op(const QString &type, const QString &segment, std::optional<QString> text = {},
             std::optional<qint64> offset = {}, std::optional<QString> newId = {})
{
    return SegmentOp{type, segment, text, offset, newId};
}

// Shared by the grouping, colour, search and model tests, so a change here moves their
// expectations too. It mixes speakers given as an object and as a bare code, one segment of spaces
// only (s2) and one without an id; only s1, s3 and s4 show when there is no overlay.
const char *const threeSpeakers = R"({"segments":[
    {"id":"s1","start":0,"end":4,"text":"Hello there","speaker":{"code":"S1","name":"Ana"}},
    {"id":"s2","start":4,"end":8,"text":"  ","speaker":"S2"},
    {"id":"s3","start":8,"end":12,"text":"Budget first","speaker":{"code":"S2","name":"Ben"}},
    {"start":12,"end":13,"text":"no id","speaker":"S1"},
    {"id":"s4","start":13,"end":16,"text":"Fine","speaker":"S3"}]})";

} // namespace

// Payload and overlay are JSON text, and a null overlay column reaches the formatter as no
// overlay. The expected column is in the "id|code|name|text" form of describe().
void TranscriptRulesTests::fileGrouping_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<QString>("expected");

    const QString plain = QString::fromUtf8(threeSpeakers);
    // The speaker of s4 is a bare code with no name and there is no entry to look one up in, so
    // the code S3 serves as the name as well.
    QTest::newRow("no overlay: one group per non-blank segment, raw names, no id never shown")
        << plain << QString() << u"s1|S1|Ana|Hello there;s3|S2|Ben|Budget first;s4|S3|S3|Fine"_s;
    QTest::newRow("reassigned segment shows under the new speaker's entry")
        << plain << uR"({"segments":{"s1":"S9"},"speakers":{"S9":{"name":"Cleo"}}})"_s
        << u"s1|S9|Cleo|Hello there;s3|S2|Ben|Budget first;s4|S3|S3|Fine"_s;
    // Neither p1 nor p2 is listed under "segments", so both take S3 from s1. The spaces around the
    // text of p2 are trimmed before it is shown.
    QTest::newRow("a part without a mapping inherits its parent's")
        << plain
        << uR"({"segments":{"s1":"S3"},"parts":{"s1":[{"id":"p1","text":"Hello"},
              {"id":"p2","text":" there ","start":2}]}})"_s
        // S3 has no entry: the name is the raw segment's own.
        << u"p1|S3|Ana|Hello;p2|S3|Ana|there;s3|S2|Ben|Budget first;s4|S3|S3|Fine"_s;
    // "c1 " and "\tc1" are the same contact once trimmed, so s3 moves from S2 to S1 and takes the
    // name Ana from that entry. S1 wins although the overlay's text writes S2 before it. S3 has no
    // contact and stays by itself.
    QTest::newRow("codes sharing a trimmed contact show as the first code")
        << plain << uR"({"speakers":{"S2":{"name":"Ben","contactId":"c1 "},
              "S1":{"name":"Ana","contactId":"\tc1"},"S3":{"name":"Cy"}}})"_s
        << u"s1|S1|Ana|Hello there;s3|S1|Ana|Budget first;s4|S3|Cy|Fine"_s;
    // S1 and S3 hold the same address once spaces and case are set aside, so s4 shows as S1 and
    // Ana. S2 has no entry and keeps the name Ben from the raw segment.
    QTest::newRow("e-mails equal but for case and spaces unify")
        << plain << uR"({"speakers":{"S3":{"name":"Cy","email":" ANA@x.io"},"S1":{"name":"Ana",
              "email":"ana@X.io "}}})"_s
        << u"s1|S1|Ana|Hello there;s3|S2|Ben|Budget first;s4|S1|Ana|Fine"_s;
    QTest::newRow("a contact id wins over a shared e-mail")
        << plain << uR"({"speakers":{"S1":{"name":"Ana","contactId":"c1","email":"a@x.io"},
              "S3":{"name":"Cy","contactId":"c2","email":"a@x.io"}}})"_s
        << u"s1|S1|Ana|Hello there;s3|S2|Ben|Budget first;s4|S3|Cy|Fine"_s;
    QTest::newRow("no code, no name, no entry: '?'")
        << uR"({"segments":[{"id":"a","text":"Who"}]})"_s << QString() << u"a|?|?|Who"_s;
    // The blank s2 leads the first block, so it gives the block its id and speaker even though it
    // adds no text; that is why the name is S2 and not Ben. The text follows the block's order, s3
    // before s1. A block of s2 alone has nothing to show, "zz" names no segment, and s4 is hidden
    // because no block lists it.
    QTest::newRow("blocks: unlisted hidden, blank block dropped, blank first leads")
        << plain << uR"({"blocks":[{"ids":["s2","s3","s1"]},{"ids":["s2"]},{"ids":["zz"]}]})"_s
        << u"s2|S2|S2|Budget first Hello there"_s;

    // The service repeating a segment id: a block shows the last segment of that id, and a
    // segment's speaker comes from the last raw record of its id.
    const QString repeated = uR"({"segments":[
        {"id":"a","text":"First","speaker":{"code":"S1","name":"Ana"}},
        {"id":"b","text":"Mid","speaker":{"code":"S2","name":"Ben"}},
        {"id":"a","text":"Second","speaker":{"code":"S3","name":"Cy"}}]})"_s;
    QTest::newRow("repeated id: a block shows the last")
        << repeated << uR"({"blocks":[{"ids":["a","b"]}]})"_s << u"a|S3|Cy|Second Mid"_s;
    QTest::newRow("repeated id: listed twice, the last both times")
        << repeated << uR"({"blocks":[{"ids":["a","b","a"]}]})"_s << u"a|S3|Cy|Second Mid Second"_s;
    // Without blocks the segments are walked in file order, so both records called "a" show, each
    // with its own text. The speaker is looked up by id, however, so even "First" appears under S3
    // and Cy although its own record says Ana.
    QTest::newRow("repeated id: without blocks both show, the last record's speaker")
        << repeated << QString() << u"a|S3|Cy|First;b|S2|Ben|Mid;a|S3|Cy|Second"_s;
    // The mapping changes the code to S2, but S2 has no overlay entry, so the name is still read
    // from the last raw record of "a", which is Cy and not Ben.
    QTest::newRow("repeated id: a reassignment still wins")
        << repeated << uR"({"segments":{"a":"S2"},"blocks":[{"ids":["b"]},{"ids":["a"]}]})"_s
        << u"b|S2|Ben|Mid;a|S2|Cy|Second"_s;
    // The parts p1 and p2 belong to "a" and stand on either side of "b" in one block. The block
    // takes its speaker from p1, which gets S3 and Cy from the last record of "a".
    QTest::newRow("repeated split id: its parts from the last, its speaker too")
        << repeated << uR"({"parts":{"a":[{"id":"p1","text":"One"},{"id":"p2","text":"Two"}]},
              "blocks":[{"ids":["p1","b","p2"]}]})"_s
        << u"p1|S3|Cy|One Mid Two"_s;
}

// Runs one row of the table. The byte arrays made by toUtf8() are temporaries that live until the
// end of the full expression, so the character pointers taken from them stay valid while both
// parsers read.
void TranscriptRulesTests::fileGrouping()
{
    QFETCH(QString, payload);
    QFETCH(QString, overlay);
    QFETCH(QString, expected);
    const TranscriptGroups groups = TranscriptFormatter::groups(
        payloadFrom(payload.toUtf8().constData()), overlayFrom(overlay.toUtf8().constData()));
    QCOMPARE(describe(groups), expected);
}

// Checks what describe() leaves out: the ids and slices kept for a blank segment, the start time
// and the speaker colours. Here s2 leads the first block and has no text, and s4 is in no block.
void TranscriptRulesTests::groupFieldsAndColours()
{
    const TranscriptGroups groups = TranscriptFormatter::groups(
        payloadFrom(threeSpeakers),
        overlayFrom(R"({"speakers":{"S1":{"name":"Ana","color":"#2E9E62"},"S2":{"color":"bad"}},
                       "blocks":[{"ids":["s2","s3"]},{"ids":["s1"]}]})"));
    // QCOMPARE leaves the test function when it fails, so the indexing below is not reached with a
    // list that is too short.
    QCOMPARE(groups.size(), 2);
    const MeetingTranscriptGroup &blank = groups[0];
    QCOMPARE(blank.segmentIds, (QStringList{u"s2"_s, u"s3"_s}));
    QCOMPARE(blank.segments.size(), 1); // the blank segment has no slice
    // The start is that of the blank s2, 4 s, and not the 8 s of s3, the first segment with words
    // to show.
    QCOMPARE(blank.start, 4.0);
    QCOMPARE(blank.speakerName, u"S2"_s); // entry without a name shows its code
    // "bad" is no colour Qt can read, so S2 gets the same value that a speaker without an entry
    // gets at the end of this test. A QColor made from a bare RGB number is opaque, which is why
    // it can equal one read from "#2E9E62".
    QCOMPARE(blank.speakerColor, QColor(0x64748B));
    QCOMPARE(groups[1].speakerColor, QColor(0x2E9E62));
    // A speaker without an entry takes the palette's colour.
    QCOMPARE(TranscriptFormatter::groups(payloadFrom(threeSpeakers), {}).last().speakerColor,
             QColor(0x64748B));
}

void TranscriptRulesTests::wordTokens_data()
{
    QTest::addColumn<QString>("segment");
    QTest::addColumn<QString>("expected");
    // The six letters share the segment's 6 s, one second each: a takes 10-11, bb 11-13 and ccc
    // 13-16. Spaces take no time; counting them would give 0.75 s per character.
    QTest::newRow("interpolated by characters")
        << uR"({"id":"x","start":10,"end":16,"text":"a bb ccc"})"_s
        << u"x#0=a@10-11 x#1=bb@11-13 x#2=ccc@13-16"_s;
    // Without an end there is no span to share out, so each word keeps the slice's start, has no
    // end and is marked untimed. The double space does not produce an empty token.
    QTest::newRow("no end: the slice's times, untimed")
        << uR"({"id":"x","start":10,"text":"a bb  ccc"})"_s
        << u"x#0=a@10--? x#1=bb@10--? x#2=ccc@10--?"_s;
    // The service gave "a bb" as a single word, so it stays one token and is not split again at
    // the space. Its times are the service's 1-2, not a share of 0-9, and the number in the id
    // counts tokens, which makes ccc x#1.
    QTest::newRow("service words kept as they are")
        << uR"({"id":"x","start":0,"end":9,"text":"a bb ccc","words":[{"text":"a bb","start":1,
              "end":2},{"text":"ccc","start":5,"end":6}]})"_s
        << u"x#0=a bb@1-2 x#1=ccc@5-6"_s;
    // The second word does not occur in "a b a", so its token shows the word's own text in place
    // of a piece of the segment. The word after it still gets its token and its own times.
    QTest::newRow("service words outside the text keep their text")
        << uR"({"id":"x","start":0,"end":9,"text":"a b a","words":[{"text":"a","start":1,
              "end":2},{"text":"😀","start":2,"end":3},{"text":"a","start":3,"end":4}]})"_s
        << u"x#0=a@1-2 x#1=😀@2-3 x#2=a@3-4"_s;
    // Three characters over 6 s make 2 s each: the emoji takes 0-2 and the two letters 2-6. The
    // emoji is two UTF-16 units, so counting units would give it 0-3 instead.
    QTest::newRow("characters, not code units")
        << uR"({"id":"x","start":0,"end":6,"text":"😀 né"})"_s << u"x#0=😀@0-2 x#1=né@2-6"_s;
}

void TranscriptRulesTests::wordTokens()
{
    QFETCH(QString, segment);
    QFETCH(QString, expected);
    const QByteArray json = "{\"segments\":[" + segment.toUtf8() + "]}";
    const TranscriptGroups groups = TranscriptFormatter::groups(payloadFrom(json.constData()), {});
    QCOMPARE(groups.size(), 1);
    QCOMPARE(describeTokens(groups.first()), expected);
}

void TranscriptRulesTests::liveRuns()
{
    // 100 + 100 + 120 characters of one name make one run; one more line starts another.
    const QString a(100, u'a'), c(120, u'c');
    // Builds a snapshot line starting at 1500 ms, while the helper after it builds a live line
    // starting at 1.5 s. It is the same moment in the unit each source uses.
    auto seg = [](const char *id, const QString &text, std::optional<QString> speaker) {
        LiveTranscriptSegmentData s;
        s.id = QString::fromLatin1(id);
        s.text = text;
        s.speaker = speaker;
        s.startMs = 1500;
        return s;
    };
    auto line = [](const char *id, const QString &text, std::optional<QString> speaker) {
        return TranscriptSegment{QString::fromLatin1(id), text, 1.5, std::nullopt, false, speaker};
    };
    const QMap<QString, ReviewSpeakerMeta> speakers{
        {u"S1"_s, {u"Ana"_s, u"#2E9E62"_s, {}, {}, {}}}};
    const TranscriptGroups live = TranscriptFormatter::groupsFromLive(
        {line("1", a, u"S1"_s), line("2", a, u"S1"_s), line("3", c, u"S1"_s),
         line("4", u"x"_s, u"S1"_s), line("5", u"  "_s, u"S2"_s), line("6", u"hi"_s, u"S2"_s),
         line("7", u"yo"_s, u"S1"_s), line("8", u"anon"_s, std::nullopt)},
        speakers);
    QCOMPARE(live.size(), 5);
    QCOMPARE(live[0].segmentIds, (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    QCOMPARE(live[0].speakerName, u"Ana"_s);
    QCOMPARE(live[0].speakerCode, u"S1"_s);
    QCOMPARE(live[0].start, 1.5);
    QCOMPARE(live[1].segmentIds, QStringList{u"4"_s});
    QCOMPARE(live[2].speakerName, u"S2"_s);            // no entry: the code
    QCOMPARE(live[3].segmentIds, QStringList{u"7"_s}); // does not rejoin the first run
    QCOMPARE(live[4].speakerName, u"Speaker"_s);

    LiveMeetingSnapshot snapshot;
    // Only the first element names std::tuple; it fixes the element type, and the plain braces
    // after it are converted to that. The third text is one character longer than in the live case
    // above, to step just over the limit.
    for (const auto &[id, name, text] :
         {std::tuple{"1", "Ana", a}, {"2", "Ana", a}, {"3", "Ana", c + u'c'}, {"4", "Ben", a}})
        snapshot.transcript.append({seg(id, text, {}),
                                    false,
                                    {QString::fromLatin1(name), {}, {}, QColor(Qt::red).rgba()}});
    const TranscriptGroups frozen = TranscriptFormatter::groups(snapshot);
    // The first two lines hold 200 characters and 200 + 121 passes 320, so the third begins a
    // second run under the same name. The line by Ben makes the third run.
    QCOMPARE(frozen.size(), 3); // 321 characters start a new run
    // These snapshot lines carry a name but no speaker code, so the name serves as the code. The
    // colour likewise comes from the line itself and not from a table of speakers.
    QCOMPARE(frozen[0].speakerCode, u"Ana"_s);
    QCOMPARE(frozen[0].speakerColor, QColor(Qt::red));

    // The line joining a run counts without its outer spaces; the run counts its lines as they
    // came: 300 + 20 joins (320), and the next character no longer does (300 + 21 + 1).
    const QString n300(300, u'n'), spaced = u" "_s + QString(20, u'm');
    LiveMeetingSnapshot padded;
    for (const auto &[id, text] : {std::pair{"1", n300}, {"2", spaced}, {"3", u"x"_s}})
        padded.transcript.append({seg(id, text, {}), false, {u"Ana"_s, {}, {}, 0}});
    const TranscriptGroups paddedRuns = TranscriptFormatter::groups(padded);
    QCOMPARE(paddedRuns.size(), 2);
    QCOMPARE(paddedRuns[0].segmentIds, (QStringList{u"1"_s, u"2"_s}));
    // The same three lines go through the live path as well, because both sources must count
    // spaces alike. Otherwise a meeting could be cut into different runs once it is frozen into a
    // snapshot.
    const TranscriptGroups paddedLive = TranscriptFormatter::groupsFromLive(
        {line("1", n300, u"S1"_s), line("2", spaced, u"S1"_s), line("3", u"x"_s, u"S1"_s)},
        speakers);
    QCOMPARE(paddedLive.size(), 2);
    QCOMPARE(paddedLive[0].segmentIds, (QStringList{u"1"_s, u"2"_s}));
}

// An edited segment's words come from its new text (the service's words were of the old one);
// the segment beside it keeps the service's.
void TranscriptRulesTests::editedTextTakesItsOwnWords()
{
    const TranscriptFilePayload payload = payloadFrom(R"({"segments":[
        {"id":"s1","start":0,"end":6,"text":"no no","speaker":"A","words":[
            {"text":"no","start":0,"end":1},{"text":"no","start":2,"end":3}]},
        {"id":"s2","start":6,"end":8,"text":"ça 😀","speaker":"A","words":[
            {"text":"ça","start":6,"end":7},{"text":"😀","start":7,"end":8}]}]})");
    // The edit is returned as overlay metadata and the payload's segments are only read, so the
    // new text appears only when the payload is grouped together with that metadata.
    const TranscriptOps::Result edited = TranscriptOps::apply(
        std::nullopt, {op(u"editText"_s, u"s1"_s, u"yes 😀 no"_s)}, payload.segments);
    const TranscriptGroups groups = TranscriptFormatter::groups(payload, edited.metadata);
    // Both segments have speaker A and yet stay two groups: segments of a file are not joined into
    // runs the way live lines are.
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups.first().text, u"yes 😀 no"_s);
    // The new text has 3 + 1 + 2 characters over 6 s, so "yes" takes 0-3, the emoji 3-4 and "no"
    // 4-6. The word "no" is in the old text too, but must not pick up its old times of 0-1 or 2-3.
    QCOMPARE(describeTokens(groups.first()) + u' ' + describeTokens(groups.last()),
             u"s1#0=yes@0-3 s1#1=😀@3-4 s1#2=no@4-6 s2#0=ça@6-7 s2#1=😀@7-8"_s);
    // The file itself is as it was read.
    QCOMPARE(payload.segments.first().words->at(1).text, u"no"_s);
    QCOMPARE(payload.segments.first().words->at(1).start, 2.0);
}

// Each row applies its operations in order to one payload and overlay and states the whole result,
// so a side effect on parts, blocks, speakers or cursor shows up as well.
void TranscriptRulesTests::editOps_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<QList<SegmentOp>>("ops");
    QTest::addColumn<QString>("expected");

    const QString one = uR"({"segments":[{"id":"s1","start":10,"end":20,"text":"abcd efghi"}]})"_s;
    // The text has ten units over 10 s, the space included, so offset 4 cuts at 14 s. The right
    // side begins with the space, which is trimmed off.
    QTest::newRow("split at 4: times by share of text, right side trimmed")
        << one << QString() << QList{op(u"split"_s, u"s1"_s, {}, 4, u"n1"_s)}
        << u"parts s1=[s1:abcd@10-14,n1:efghi@14-20] blocks  segments  cursor n1"_s;
    // One unit further on, the space falls to the left side and is trimmed there. The texts match
    // the row above, but the cut moves to 15 s, because the time follows the offset given and not
    // the trimmed text.
    QTest::newRow("split at 5: same texts, cut at 15 s")
        << one << QString() << QList{op(u"split"_s, u"s1"_s, {}, 5, u"n1"_s)}
        << u"parts s1=[s1:abcd@10-15,n1:efghi@15-20] blocks  segments  cursor n1"_s;
    // Offset 0 and offset 10, the full length, would each leave one side empty. Such an operation
    // is dropped whole: no part list is created and the cursor is not set.
    QTest::newRow("split at either end: nothing")
        << one << QString()
        << QList{op(u"split"_s, u"s1"_s, {}, 0, u"n1"_s), op(u"split"_s, u"s1"_s, {}, 10, u"n2"_s)}
        << u"parts  blocks  segments  cursor -"_s;
    // The emoji makes up two of six units, so offset 2 falls right behind it and cuts at 2 s. Word
    // tokens count it as one character instead, so the two ways of sharing out time must not be
    // mixed.
    QTest::newRow("offset in UTF-16 units: the emoji counts 2")
        << uR"({"segments":[{"id":"s1","start":0,"end":6,"text":"😀 abc"}]})"_s << QString()
        << QList{op(u"split"_s, u"s1"_s, {}, 2, u"n1"_s)}
        << u"parts s1=[s1:😀@0-2,n1:abc@2-6] blocks  segments  cursor n1"_s;
    // Offset 3 lies between the two letters of "bb". With word timings the cut moves to the end of
    // that word for text and time alike, which gives 2 s; a share by length would have given 3/8
    // of 3 s, or 1.125 s, in the middle of a word.
    QTest::newRow("split with word timings cuts between words")
        << uR"({"segments":[{"id":"s1","start":0,"end":3,"text":"a bb ccc","words":[
              {"text":"a","start":0,"end":1},{"text":"bb","start":1,"end":2},
              {"text":"ccc","start":2,"end":3}]}]})"_s
        << QString() << QList{op(u"split"_s, u"s1"_s, {}, 3, u"n1"_s)}
        << u"parts s1=[s1:a bb@0-2,n1:ccc@2-3] blocks  segments  cursor n1"_s;
    // "BB" cannot be found in "a bb ccc" because the case differs, so the words cannot be placed
    // in the text. Both sides are then put together from the words themselves, and the left one
    // reads "a BB".
    QTest::newRow("split with a word not in the text: the words' texts on both sides")
        << uR"({"segments":[{"id":"s1","start":0,"end":3,"text":"a bb ccc","words":[
              {"text":"a","start":0,"end":1},{"text":"BB","start":1,"end":2},
              {"text":"ccc","start":2,"end":3}]}]})"_s
        << QString() << QList{op(u"split"_s, u"s1"_s, {}, 3, u"n1"_s)}
        << u"parts s1=[s1:a BB@0-2,n1:ccc@2-3] blocks  segments  cursor n1"_s;
    // The new n1 opens a block of its own and takes along what followed s1, here s2. It also gets
    // its own copy of s1's mapping to B, so both halves are listed under "segments".
    QTest::newRow("split inside a block splits the block and copies the speaker")
        << uR"({"segments":[{"id":"s0","text":"x"},{"id":"s1","start":10,"end":20,
              "text":"abcd efghi"},{"id":"s2","text":"y"}]})"_s
        << uR"({"segments":{"s1":"B"},"blocks":[{"ids":["s0","s1","s2"]}]})"_s
        << QList{op(u"split"_s, u"s1"_s, {}, 4, u"n1"_s)}
        << u"parts s1=[s1:abcd@10-14,n1:efghi@14-20] blocks [s0,s1][n1,s2] segments n1>B,s1>B cursor n1"_s;
    // The blank edit is skipped and does not clear the text, and "zz" matches no segment. The
    // single part keeps the segment's id and its times of 10-20. The cursor stays absent, as
    // replacing text does not move it.
    QTest::newRow("edit text: trimmed, the last one wins, unsplit becomes a one-part list")
        << one << QString()
        << QList{op(u"editText"_s, u"s1"_s, u" \n"_s), op(u"editText"_s, u"s1"_s, u" new "_s),
                 op(u"editText"_s, u"zz"_s, u"x"_s)}
        << u"parts s1=[s1:new@10-20] blocks  segments  cursor -"_s;
    // The part p2 runs from 12 to 20 s and has five units, so offset 3 gives 12 + 3/5 of 8 = 16.8
    // s. The time is shared within the part and not within the whole segment, and n1 goes into the
    // same list right after p2.
    QTest::newRow("edit then split a part of an already split segment")
        << one << uR"({"parts":{"s1":[{"id":"s1","text":"ab","start":10,"end":12},
              {"id":"p2","text":"cd ef","start":12,"end":20}]}})"_s
        << QList{op(u"editText"_s, u"p2"_s, u"cd ef"_s), op(u"split"_s, u"p2"_s, {}, 3, u"n1"_s)}
        << u"parts s1=[s1:ab@10-12,p2:cd@12-16.8,n1:ef@16.8-20] blocks  segments  cursor n1"_s;
    QTest::newRow("edit text to blank changes nothing")
        << one << QString() << QList{op(u"editText"_s, u"s1"_s, u" \n"_s)}
        << u"parts  blocks  segments  cursor -"_s;
    const QString three = uR"({"segments":[{"id":"a","text":"x"},{"id":"b","text":"y"},
                             {"id":"c","text":"z"}]})"_s;
    // Without a layout no segment is in a block: the service decides what such edits do.
    QTest::newRow("block edits without a layout: nothing")
        << three << QString()
        << QList{op(u"merge"_s, u"b"_s), op(u"splitBlock"_s, u"b"_s), op(u"merge"_s, u"c"_s)}
        << u"parts  blocks  segments  cursor -"_s;
    const QString blocks = uR"({"blocks":[{"ids":["a","b"]},{"ids":["c"]}]})"_s;
    QTest::newRow("merge into the block above") << three << blocks << QList{op(u"merge"_s, u"c"_s)}
                                                << u"parts  blocks [a,b,c] segments  cursor -"_s;
    // The segment b sits in the first block, which has no block above it to join, and "zz" is in
    // no block. Neither operation is an error; the layout just stays as it was.
    QTest::newRow("merge of the first block or an unlisted segment: nothing")
        << three << blocks << QList{op(u"merge"_s, u"b"_s), op(u"merge"_s, u"zz"_s)}
        << u"parts  blocks [a,b][c] segments  cursor -"_s;
    // Splitting at a would leave an empty block in front, so it does nothing. Splitting at b then
    // cuts [a,b] in two and puts the cursor on b, while the block of c is untouched.
    QTest::newRow("split block at a later segment; at a first segment nothing")
        << three << blocks << QList{op(u"splitBlock"_s, u"a"_s), op(u"splitBlock"_s, u"b"_s)}
        << u"parts  blocks [a][b][c] segments  cursor b"_s;
    QTest::newRow("split block at a block's first segment keeps the cursor absent")
        << three << blocks << QList{op(u"splitBlock"_s, u"c"_s)}
        << u"parts  blocks [a,b][c] segments  cursor -"_s;
}

void TranscriptRulesTests::editOps()
{
    QFETCH(QString, payload);
    QFETCH(QString, overlay);
    QFETCH(QList<SegmentOp>, ops);
    QFETCH(QString, expected);
    const TranscriptOps::Result result =
        TranscriptOps::apply(overlayFrom(overlay.toUtf8().constData()), ops,
                             payloadFrom(payload.toUtf8().constData()).segments);
    QCOMPARE(describe(result), expected);
    // Holds for all rows: the result has a speakers table even when there was no overlay, while
    // the run id and the style stay absent because no overlay in the table provides them.
    QVERIFY(result.metadata.speakers && !result.metadata.runId && !result.metadata.style);
}

void TranscriptRulesTests::searchParsing_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<bool>("hasText");
    QTest::newRow("spaces only") << u"   "_s << false << QString() << false;
    QTest::newRow("lone @") << u" @ "_s << false << QString() << false;
    QTest::newRow("speaker only") << u"@ann"_s << true << u"ann"_s << false;
    // The words marked with @ are joined by a space into one speaker query, in lower case;
    // "budget" is left over as the text to find.
    QTest::newRow("two speakers and text")
        << u"@Sales @Support budget"_s << true << u"sales support"_s << true;
    // Unicode does not break Ł down into L and a mark, so stripping accents alone would not turn
    // it into a plain letter. The folding has to map it by itself.
    QTest::newRow("folded speaker") << u"@Łódź"_s << true << u"lodz"_s << false;
}

void TranscriptRulesTests::searchParsing()
{
    QFETCH(QString, query);
    QFETCH(bool, valid);
    QFETCH(QString, speaker);
    QFETCH(bool, hasText);
    const std::optional<TranscriptSearch> search = TranscriptSearch::parse(query);
    QCOMPARE(search.has_value(), valid);
    // For an invalid query the comparison above was the whole test, and there is no search object
    // left to ask.
    if (!search)
        return;
    QCOMPARE(search->speakerQuery().value_or(QString()), speaker);
    QCOMPARE(search->hasText(), hasText);
    // A pattern exists exactly when there is text to find, so a query for a speaker alone gives
    // none.
    QCOMPARE(search->textRegex().has_value(), hasText);
}

void TranscriptRulesTests::searchMatches_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("firstOnly");
    QTest::addColumn<QString>("expected"); // the matched pieces of the text

    // The apostrophe may be passed over between two letters and is still part of the highlighted
    // piece, since the range runs from the first matched letter to the last.
    QTest::newRow("punctuation and case between letters")
        << u"dont stop"_s << u"Don't STOP"_s << false << u"Don't STOP"_s;
    QTest::newRow("curly apostrophe") << u"dont"_s << u"we Don’t"_s << false << u"Don’t"_s;
    // The space in the query has to meet a space in the text. The apostrophe between n and t does
    // not count as one, so nothing is found.
    QTest::newRow("a query space needs a text space")
        << u"don t"_s << u"Don't STOP"_s << false << QString();
    QTest::newRow("accents and base letters") << u"lodz"_s << u"in Łódź."_s << false << u"Łódź"_s;
    // Folded, the text is "Strasse", and the six letters sought end on the first s that came from
    // ß. Half a letter cannot be highlighted, so the whole ß is taken: six folded letters become
    // five of the text.
    QTest::newRow("part of an expansion highlights the whole letter")
        << u"strass"_s << u"Straße"_s << false << u"Straß"_s;
    // The accent is a code unit of its own behind the e. The range has to include it, or the
    // highlight would cut the mark off its letter.
    QTest::newRow("combining marks stay with their letter")
        << u"cafe"_s << u"Cafe\u0301 noir"_s << false << u"Cafe\u0301"_s;
    QTest::newRow("all matches") << u"an"_s << u"Ana and Jan"_s << false << u"An|an|an"_s;
    QTest::newRow("first only") << u"an"_s << u"Ana and Jan"_s << true << u"An"_s;
    // The query's brackets and plus sign have to be escaped when the pattern is built; read as
    // regular expression syntax, "(a+b)" would match "ab" but not this text.
    QTest::newRow("metacharacters match themselves")
        << u"(a+b)"_s << u"sum (a+b) here"_s << false << u"(a+b)"_s;
    QTest::newRow("speaker-only search highlights nothing")
        << u"@ana"_s << u"ana"_s << false << QString();
}

void TranscriptRulesTests::searchMatches()
{
    QFETCH(QString, query);
    QFETCH(QString, text);
    QFETCH(bool, firstOnly);
    QFETCH(QString, expected);
    const std::optional<TranscriptSearch> search = TranscriptSearch::parse(query);
    QVERIFY(search);
    QStringList pieces;
    // The ranges count UTF-16 units of the original text and not of its folded form, so they can
    // be passed straight to mid().
    for (const TextRange &r : search->matchRanges(text, firstOnly))
        pieces.append(text.mid(r.start, r.length));
    QCOMPARE(pieces.join(u'|'), expected);
}

// Folding can lengthen a text, so a list beside the folded text says for each of its letters which
// piece of the source it came from. matchRanges() has to report positions in the source, and such
// a map leads back to them.
void TranscriptRulesTests::foldingMap()
{
    const FoldedText f = TranscriptSearch::foldText(u"Straße"_s);
    QCOMPARE(f.folded, u"Strasse"_s);
    QCOMPARE(f.sourceRanges.size(), 7);
    // The ß is at index 4 and folds to two letters, so folded positions 4 and 5 both point to the
    // one source unit there. Case is kept at this stage: the S remains a capital.
    QCOMPARE(f.sourceRanges[4], (TextRange{4, 1}));
    QCOMPARE(f.sourceRanges[5], (TextRange{4, 1}));
    QCOMPARE(TranscriptSearch::folded(u"ÆØ Þór"_s), u"AEO Thor"_s);
    const std::optional<TranscriptSearch> speaker = TranscriptSearch::parse(u"@jose"_s);
    // Both sides are folded and part of the name is enough, so "jose" finds "José Díaz".
    QVERIFY(speaker->matchesSpeaker(u"José Díaz"_s));
    QVERIFY(!speaker->matchesSpeaker(u"Ana"_s));
}

void TranscriptRulesTests::searchFiltering_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("searching");
    QTest::addColumn<QString>("rows"); // block ids shown
    QTest::newRow("blank: everything") << u"  "_s << false << u"s1,s3,s4"_s;
    QTest::newRow("lone @: everything") << u"@"_s << false << u"s1,s3,s4"_s;
    QTest::newRow("speaker only") << u"@ben"_s << true << u"s3"_s;
    // The speaker and the text have to match in the same block. The block of Ana does not contain
    // "budget", and the one that does belongs to Ben, so no row is left.
    QTest::newRow("speaker and text, no match") << u"@ana budget"_s << true << QString();
    QTest::newRow("text across speakers") << u"e"_s << true << u"s1,s3,s4"_s;
    // Punctuation between letters may be skipped, but a space may not, so "Hello there" is not
    // found without its space.
    QTest::newRow("a missing space is no punctuation") << u"hellothere"_s << true << QString();
    QTest::newRow("text, case ignored") << u"BUDGET"_s << true << u"s3"_s;
}

void TranscriptRulesTests::searchFiltering()
{
    QFETCH(QString, query);
    QFETCH(bool, searching);
    QFETCH(QString, rows);
    // The blocks are declared before the search model, which is given their address. Locals are
    // destroyed in reverse order, so the source outlives the model that reads from it.
    TranscriptBlocksModel blocks;
    blocks.setGroups(TranscriptFormatter::groups(payloadFrom(threeSpeakers), {}));
    TranscriptSearchModel search;
    search.setSource(&blocks);
    search.setQuery(query);
    QCOMPARE(search.searching(), searching);
    QStringList shown;
    for (int row = 0; row < search.rowCount(); ++row)
        shown.append(search.data(search.index(row), TranscriptBlocksModel::BlockIdRole).toString());
    QCOMPARE(shown.join(u','), rows);
}

// The blocks keep the list they are given rather than a copy (a long meeting's list is shared by
// the document, the detail and the pane); a regrouping with the same blocks is taken whole and
// tells the views about the changed rows only.
void TranscriptRulesTests::blocksKeepTheListGiven()
{
    const TranscriptGroups groups = TranscriptFormatter::groups(payloadFrom(threeSpeakers), {});
    QCOMPARE(groups.size(), 3);
    TranscriptBlocksModel blocks;
    blocks.setGroups(groups);
    // Equal data pointers show that the model shares the list's storage; equal contents alone
    // would also pass for a full copy.
    QCOMPARE(blocks.groups().constData(), groups.constData());
    QCOMPARE(blocks.rowOfBlock(u"s4"_s), 2);

    // Writing through the copy detaches it from the first list, so the model's current groups stay
    // unchanged and only row 1 differs between the two lists.
    TranscriptGroups renamed = groups;
    renamed[1].speakerName = u"Zed"_s;
    // The spies are set up after the first fill, so they count only the signals of the later
    // setGroups() calls.
    QSignalSpy changed(&blocks, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&blocks, &QAbstractItemModel::modelReset);
    blocks.setGroups(renamed);
    QCOMPARE(blocks.groups().constData(), renamed.constData());
    QCOMPARE(reset.size(), 0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toModelIndex().row(), 1);
    QCOMPARE(changed[0][1].toModelIndex().row(), 1);
    QCOMPARE(blocks.data(blocks.index(1), TranscriptBlocksModel::SpeakerNameRole).toString(),
             u"Zed"_s);
    // The same list again has no changed row, so the count must stay at the one signal from
    // before.
    blocks.setGroups(renamed);
    QCOMPARE(changed.size(), 1);
}

// The second column is a length in seconds used as a hint, and the last one is the value after
// that hint has been weighed. Where there is no hint, or the time is plausible, both results are
// the same.
void TranscriptRulesTests::timestamps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("hint");    // 0: none
    QTest::addColumn<double>("seconds"); // -1: none
    QTest::addColumn<double>("healed");
    QTest::newRow("one field") << u"75"_s << 0.0 << 75.0 << 75.0;
    QTest::newRow("two fields") << u"01:15"_s << 0.0 << 75.0 << 75.0;
    QTest::newRow("three fields") << u"1:00:05"_s << 0.0 << 3605.0 << 3605.0;
    QTest::newRow("four fields") << u"1:2:3:4"_s << 0.0 << -1.0 << -1.0;
    QTest::newRow("empty") << QString() << 0.0 << -1.0 << -1.0;
    QTest::newRow("lone colon") << u":"_s << 0.0 << -1.0 << -1.0;
    // The piece "xx" is dropped before the fields are given their places, so 1 and 30 count as
    // minutes and seconds: 60 + 30 = 90, not an hour and 30 s.
    QTest::newRow("non-numeric piece dropped") << u"1:xx:30"_s << 0.0 << 90.0 << 90.0;
    // "02 " with its space is not taken as a number and is dropped, which leaves "01" as the only
    // field, read as one second.
    QTest::newRow("trailing space does not parse") << u"01:02 "_s << 0.0 << 1.0 << 1.0;
    QTest::newRow("fractional minutes") << u"1.5:30"_s << 0.0 << 120.0 << 120.0;
    QTest::newRow("empty pieces dropped") << u"1::30"_s << 0.0 << 90.0 << 90.0;
    QTest::newRow("within the margin") << u"11:59"_s << 600.0 << 719.0 << 719.0;
    // With a hint of 600 s, 719 s is still accepted and 721 s is not. The two fields are then read
    // as seconds and a fraction, so 12:01 becomes 12.01 s.
    QTest::newRow("past the margin: m.s") << u"12:01"_s << 600.0 << 721.0 << 12.01;
    QTest::newRow("far past") << u"83:45"_s << 600.0 << 5025.0 << 83.45;
    QTest::newRow("three fields never re-read") << u"1:00:00"_s << 600.0 << 3600.0 << 3600.0;
    // Read the other way the value is 500.10 s, which is still far beyond the hint of 60 s. As
    // neither reading fits, the first one, 500 * 60 + 10 = 30010, is kept.
    QTest::newRow("m.s still too long") << u"500:10"_s << 60.0 << 30010.0 << 30010.0;
}

void TranscriptRulesTests::timestamps()
{
    QFETCH(QString, text);
    QFETCH(double, hint);
    QFETCH(double, seconds);
    QFETCH(double, healed);
    // A null string in the table means no timestamp at all and is passed as nullopt. In the
    // comparisons -1 stands for "no result", which works because no row expects a negative time.
    const std::optional<QString> input = text.isNull() ? std::nullopt : std::optional(text);
    QCOMPARE(MeetingTime::seconds(input).value_or(-1), seconds);
    QCOMPARE(MeetingTime::healedSeconds(input, hint > 0 ? std::optional(hint) : std::nullopt)
                 .value_or(-1),
             healed);
}

void TranscriptRulesTests::clockTexts()
{
    QCOMPARE(MeetingTime::clock(0.0), u"00:00"_s);
    // Fractions are cut off and not rounded, so the clock does not show a second before it has
    // been reached.
    QCOMPARE(MeetingTime::clock(59.9), u"00:59"_s);
    QCOMPARE(MeetingTime::clock(3599), u"59:59"_s);
    // The hour field appears only from 3600 s on and is not padded, while minutes and seconds keep
    // two digits. In the same way 43389 is 12 hours, 3 minutes and 9 seconds.
    QCOMPARE(MeetingTime::clock(3600), u"1:00:00"_s);
    QCOMPARE(MeetingTime::clock(36000), u"10:00:00"_s);
    QCOMPARE(MeetingTime::clock(43389), u"12:03:09"_s);
    QCOMPARE(MeetingTime::clock(-5.5), u"00:00"_s); // never "00:-5"
    QVERIFY(!MeetingTime::clock(std::nan("")));
    QVERIFY(!MeetingTime::clock(std::numeric_limits<double>::infinity()));
    QVERIFY(!MeetingTime::clock(std::nullopt));
    QVERIFY(MeetingTime::clock(1e300)); // held at the 64-bit range, never undefined
}

void TranscriptRulesTests::playbackLookup_data()
{
    QTest::addColumn<double>("time");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("expected"); // segment|word|group
    QTest::newRow("before everything") << 0.5 << true << u"-|-|-"_s;
    // The first group has no start and so cannot be found by time. The segment under the playhead
    // is known, though, and names the group it belongs to.
    QTest::newRow("before the first group start: the segment's group")
        << 1.0 << true << u"early|-|early"_s;
    QTest::newRow("segment end included") << 4.0 << true << u"early|-|early"_s;
    // Both outer (10-30) and inner (12-13) cover 12.5, and the one that started later wins. The
    // group is called outer because a block takes the id of its first segment.
    QTest::newRow("inner segment and its word") << 12.5 << true << u"inner|inner#0|outer"_s;
    // The last segment started before 20 s is inner, and it ended at 13. The lookup does not go
    // back to outer, which still covers this time, so no segment is lit and only the group
    // remains.
    QTest::newRow("overlap: only the last started counts") << 20.0 << true << u"-|-|outer"_s;
    QTest::newRow("gap keeps the group") << 31.0 << true << u"-|-|outer"_s;
    // A segment without an end covers just its own start, 40. Its words have no times of their
    // own, so no word is lit either.
    QTest::newRow("open-ended segment only at its start") << 40.0 << true << u"point|-|point"_s;
    QTest::newRow("just after it") << 40.01 << true << u"-|-|point"_s;
    QTest::newRow("not ready") << 12.5 << false << u"-|-|-"_s;
    QTest::newRow("NaN") << std::nan("") << true << u"-|-|-"_s;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << true << u"-|-|-"_s;
}

void TranscriptRulesTests::playbackLookup()
{
    QFETCH(double, time);
    QFETCH(bool, ready);
    QFETCH(QString, expected);
    // The first group has no start of its own; the second holds [10, 30] and [12, 13]
    // overlapping; the third's tokens are untimed and never light up.
    const TranscriptGroups groups = TranscriptFormatter::groups(
        payloadFrom(R"({"segments":[
            {"id":"early","start":1,"end":4,"text":"early words"},
            {"id":"outer","start":10,"end":30,"text":"outer"},
            {"id":"inner","start":12,"end":13,"text":"inner"},
            {"id":"point","start":40,"text":"one two"}]})"),
        overlayFrom(R"({"blocks":[{"ids":["early"]},{"ids":["outer","inner"]},
                       {"ids":["point"]}]})"));
    TranscriptGroups unstarted = groups;
    unstarted[0].start.reset();
    // Left in place, the token "early" would be interpolated from 1 s on and would light up at
    // 1.0, where the row expects no word.
    unstarted[0].wordTokens.clear(); // and no words of its own
    const TranscriptPlaybackIndex index(unstarted);
    const TranscriptPlaybackPosition p = index.position(time, ready);
    QCOMPARE(p.segmentId.value_or(u"-"_s) + u'|' + p.wordId.value_or(u"-"_s) + u'|' +
                 p.groupId.value_or(u"-"_s),
             expected);
}

// A hundred segments of two timed words, a second apart, the 16th and 17th starting together:
// every lookup finds what a walk over all of them would, wherever the entries fall.
void TranscriptRulesTests::playbackLookupLongTranscript()
{
    // Segment 16 is moved back to 15 s, the start of segment 15, to make a tie. Nothing starts at
    // 16 s, but the loop asks at startOf(i) and so never lands in that hole.
    const auto startOf = [](int i) { return i == 16 ? 15.0 : double(i); };
    QJsonArray segments;
    for (int i = 0; i < 100; ++i) {
        const double start = startOf(i);
        segments.append(QJsonObject{
            {u"id"_s, u"s%1"_s.arg(i)},
            {u"start"_s, start},
            {u"end"_s, start + 0.5},
            {u"text"_s, u"a b"_s},
            {u"words"_s,
             QJsonArray{
                 QJsonObject{{u"text"_s, u"a"_s}, {u"start"_s, start}, {u"end"_s, start + 0.2}},
                 QJsonObject{
                     {u"text"_s, u"b"_s}, {u"start"_s, start + 0.25}, {u"end"_s, start + 0.5}}}}});
    }
    // The groups are a temporary that is gone before the first lookup, so the index has to keep
    // for itself whatever it needs to answer.
    const TranscriptPlaybackIndex index(TranscriptFormatter::groups(
        TranscriptFilePayload::fromJson(QJsonObject{{u"segments"_s, segments}}), {}));
    const auto describe = [&index](double time) {
        const TranscriptPlaybackPosition p = index.position(time, true);
        return p.segmentId.value_or(u"-"_s) + u'|' + p.wordId.value_or(u"-"_s);
    };
    QCOMPARE(describe(-1), u"-|-"_s);
    for (int i = 0; i < 100; ++i) {
        // Of two that started together the later one counts.
        const QString id = u"s%1"_s.arg(i == 15 ? 16 : i);
        const double start = startOf(i);
        QCOMPARE(describe(start), id + u"|"_s + id + u"#0"_s);
        QCOMPARE(describe(start + 0.1), id + u"|"_s + id + u"#0"_s);
        QCOMPARE(describe(start + 0.3), id + u"|"_s + id + u"#1"_s);
        QCOMPARE(describe(start + 0.5), id + u"|"_s + id + u"#1"_s);
        // The segment ends at +0.5 and the next one starts no earlier than +1, so +0.75 is always
        // a gap. The check before it hits the end exactly, as both sides compute start + 0.5 the
        // same way, and the end still counts.
        QCOMPARE(describe(start + 0.75), u"-|-"_s);
    }
}

void TranscriptRulesTests::speakerPicture_data()
{
    QTest::addColumn<bool>("entry"); // the speaker has an entry in the overlay
    QTest::addColumn<QString>("metaPicture");
    QTest::addColumn<QString>("metaEmail");
    QTest::addColumn<QStringList>("members"); // "email|picture"
    QTest::addColumn<QString>("userName");    // "" for nobody signed in
    QTest::addColumn<QString>("expected");
    QTest::newRow("the overlay's picture first")
        << true << u"https://p/meta"_s << u"ana@x"_s << QStringList{u"ana@x|https://p/member"_s}
        << u"Ana Lima"_s << u"https://p/meta"_s;
    // The overlay entry has an address but no picture, so the team is searched by that address.
    // Nobody is signed in, which rules out the user's picture as the source of the result.
    QTest::newRow("a member by e-mail, case aside")
        << true << QString() << u"Ana@X"_s << QStringList{u"ana@x|https://p/member"_s} << QString()
        << u"https://p/member"_s;
    // The first member with this address has an empty picture, and the second is not tried in its
    // place. The search goes on to the signed-in user, whose name equals the speaker's once spaces
    // and case are set aside.
    QTest::newRow("the first matching member decides, even without a picture")
        << true << QString() << u"ana@x"_s << QStringList{u"ANA@x|"_s, u"ana@x|https://p/second"_s}
        << u"  ana lima "_s << u"https://p/user"_s;
    QTest::newRow("nobody matches")
        << true << QString() << u"ana@x"_s << QStringList() << u"Someone"_s << QString();
    // Without an entry there is no e-mail to compare, so the member cannot be found although one
    // is listed. Only the name is left to match.
    QTest::newRow("no entry: the signed-in user by name, spaces and case aside")
        << false << QString() << QString() << QStringList{u"ana@x|https://p/member"_s}
        << u"ANA LIMA"_s << u"https://p/user"_s;
    QTest::newRow("nobody signed in")
        << true << QString() << QString() << QStringList() << QString() << QString();
}

void TranscriptRulesTests::speakerPicture()
{
    QFETCH(bool, entry);
    QFETCH(QString, metaPicture);
    QFETCH(QString, metaEmail);
    QFETCH(QStringList, members);
    QFETCH(QString, userName);
    QFETCH(QString, expected);
    QMap<QString, ReviewSpeakerMeta> speakers;
    ReviewSpeakerMeta meta;
    // Picture and e-mail are set only when the row has them, so that an empty column means an
    // absent field and not one holding an empty string.
    if (!metaPicture.isEmpty())
        meta.pictureUrl = metaPicture;
    if (!metaEmail.isEmpty())
        meta.email = metaEmail;
    // For rows without an entry the table of speakers stays empty and the code spk_0 finds nothing
    // in it.
    if (entry)
        speakers.insert(u"spk_0"_s, meta);
    QList<TeamMemberUser> team;
    for (const QString &m : members) {
        TeamMemberUser member;
        member.email = m.section(u'|', 0, 0);
        member.pictureUrl = m.section(u'|', 1);
        team.append(member);
    }
    std::optional<AuthUser> user;
    if (!userName.isEmpty()) {
        user = AuthUser();
        // This address appears in no row, so the user can be matched by name only and not by
        // e-mail.
        user->email = u"me@x"_s;
        user->firstName = userName;
        user->pictureUrl = u"https://p/user"_s;
    }
    // The speaker's name is passed with spaces around it, so the rows that end in the user's
    // picture also show that this side of the comparison is trimmed.
    const std::optional<QString> picture =
        TranscriptSpeakers::picture(speakers, team, user, u"spk_0"_s, u" Ana Lima "_s);
    QCOMPARE(picture.value_or(QString()), expected);
}
