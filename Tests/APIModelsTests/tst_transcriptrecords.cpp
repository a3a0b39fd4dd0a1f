// Transcript files and edit answers, speaker statistics and suggestions, topic trackers and the
// notes document with its patches.

#include "ModelTestUtil.h"

#include "API/Models/Notes.h"
#include "API/Models/Speakers.h"
#include "API/Models/TopicTrackers.h"
#include "API/Models/Transcript.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Checks how transcripts, speaker records, topic trackers and notes are read from JSON, and how
// note patches are written back to it. Model by model the cases settle what a field of the wrong
// shape does: take a default, read as absent, empty the list around it, or fail the whole decode.
// Transcript files have two readers, fromText over raw bytes and fromJson over a parsed document,
// and describe turns the segments of both into text lines so that the results can be compared.
// Tests with a _data slot take their rows from it, so the columns there and the QFETCH names must
// match.
static RawTranscriptSegment rawSegment(const char *json)
{
    return RawTranscriptSegment::fromJson(js(json));
}

// Every field of the segments, one line each, so two reads of a file compare as text.
static QStringList describe(const QList<RawTranscriptSegment> &segments)
{
    QStringList lines;
    const auto text = [](const std::optional<QString> &t) { return t.value_or(u"<none>"_s); };
    const auto time = [](std::optional<double> t) { return t ? QString::number(*t) : u"-"_s; };
    for (const RawTranscriptSegment &s : segments) {
        QString line = text(s.id) + u'|' + time(s.start) + u'|' + time(s.end) + u'|' + s.text +
                       u'|' + text(s.speakerCode()) + u'|' + text(s.speakerName()) + u'|';
        // An empty word list and no list at all must not look alike: the first leaves the line
        // ending in the bar, the second adds "<no words>". A word "w" from 1 to 2 adds "w@1-2".
        if (s.words)
            for (const TranscriptWord &w : *s.words)
                line += w.text + u'@' + QString::number(w.start) + u'-' + QString::number(w.end);
        else
            line += u"<no words>"_s;
        lines << line;
    }
    return lines;
}

// Qt Test finds the tests as private slots and runs them in the order declared. A slot named after
// another with _data added is not a test itself: it fills the table, and the slot it is named
// after runs once per row.
class TranscriptRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void segmentIdsAndTimes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("start"); // -1: absent
        QTest::newRow("number id") << QByteArray("{'id':42,'start':'12.5'}") << u"42"_s << 12.5;
        // Together with the next row this pins the rounding: cutting off the fraction would turn
        // 42.6 into 42, and rounding halves up would turn 42.5 into 43.
        QTest::newRow("rounded id") << QByteArray("{'id':42.6,'start':0}") << u"43"_s << 0.0;
        QTest::newRow("tie id") << QByteArray("{'id':42.5}") << u"42"_s << -1.0;
        // A whole id keeps every digit, past what a double holds.
        QTest::newRow("id past 2^53")
            << QByteArray("{'id':9007199254740993}") << u"9007199254740993"_s << -1.0;
        // The leading space keeps ' 12.5' from counting as a number, so the start comes from
        // startTime: 3, not 12.5.
        QTest::newRow("blank start falls back")
            << QByteArray("{'id':'s','start':' 12.5','startTime':3}") << u"s"_s << 3.0;
        // A null is treated like a missing key, for the id and for the start alike.
        QTest::newRow("null start")
            << QByteArray("{'id':null,'start':null,'startTime':3}") << u"<none>"_s << 3.0;
        // startTime may be numeric text as well. An id that is neither text nor a number, here
        // true, is dropped rather than turned into "true".
        QTest::newRow("word start")
            << QByteArray("{'id':true,'start':'x','startTime':'4'}") << u"<none>"_s << 4.0;
        QTest::newRow("exponent text") << QByteArray("{'start':'1e3'}") << u"<none>"_s << 1000.0;
    }
    void segmentIdsAndTimes()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, id);
        QFETCH(double, start);
        const auto s = rawSegment(json);
        QCOMPARE(s.id.value_or(u"<none>"_s), id);
        // -1 stands for an absent start, in the rows and here, so no row can use it as a real
        // time.
        QCOMPARE(s.start.value_or(-1), start);
    }

    void segmentSpeakerAndWords()
    {
        // A speaker comes either as plain text, which is its code, or as an object with a code, a
        // name or both.
        const auto code = rawSegment("{'speaker':'S1'}");
        QCOMPARE(code.speakerCode(), u"S1"_s);
        QVERIFY(!code.speakerName());
        const auto both = rawSegment("{'speaker':{'code':'S1','name':'Ann'}}");
        QCOMPARE(both.speakerCode(), u"S1"_s);
        QCOMPARE(both.speakerName(), u"Ann"_s);
        const auto nameOnly = rawSegment("{'speaker':{'name':'Ann'}}");
        QVERIFY(!nameOnly.speakerCode());
        // A missing code leaves the name readable, but a code of the wrong type drops the whole
        // speaker, name included.
        QVERIFY(!rawSegment("{'speaker':{'code':1,'name':'Ann'}}").speakerName());
        QVERIFY(!rawSegment("{'speaker':5}").speakerCode());
        // The second word has no times. One incomplete word drops the whole list, so words is
        // either complete or absent.
        QVERIFY(!rawSegment("{'words':[{'text':'a','start':0,'end':1},{'text':'b'}]}").words);
        // An empty list stays a list: words is set and holds nothing, unlike the absent list of
        // the line above.
        QVERIFY(rawSegment("{'words':[]}").words->isEmpty());
        QVERIFY(rawSegment("{}").text.isEmpty());
    }

    // Words are kept as ranges of their segment's text where they are found there, in order,
    // and in a buffer after it otherwise; either way each reads back as it was sent.
    void segmentWordsReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        // How many of the words must be found in the text itself; the remainder go to the buffer.
        QTest::addColumn<int>("inText");
        QTest::newRow("all in the text")
            << u"Customers keep"_s << QStringList{u"Customers"_s, u"keep"_s} << 2;
        QTest::newRow("repeated words, each in its place")
            << u"no no no"_s << QStringList{u"no"_s, u"no"_s, u"no"_s} << 3;
        // "bb" and "ccc" are found in order and make the 2. "zz", "yyy" and "w" go to the buffer,
        // and a miss must not move the place where the search for the next word starts.
        QTest::newRow("words not in the text, one after another in the buffer")
            << u"a bb ccc"_s << QStringList{u"zz"_s, u"bb"_s, u"yyy"_s, u"ccc"_s, u"w"_s} << 2;
        // "b" is found at index 2 and the search goes on after it, so "a" at index 0 is out of
        // reach and lands in the buffer, which leaves 1.
        QTest::newRow("out of order: the later one is not looked for behind")
            << u"a b"_s << QStringList{u"b"_s, u"a"_s} << 1;
        // The second "😀" must match the last one in the text, past "né", while "🎉" in between
        // comes from the buffer. Both emoji take two UTF-16 units, so a range counted in
        // characters would cut them wrongly.
        QTest::newRow("surrogate pairs and accents, in and out of the text")
            << u"😀 né 😀"_s << QStringList{u"😀"_s, u"🎉"_s, u"né"_s, u"😀"_s} << 3;
        // The comma and the full stop stay outside the ranges. The empty word counts as one in the
        // text, which makes 3.
        QTest::newRow("punctuation around words, an empty word")
            << u"Hello, world."_s << QStringList{u"Hello"_s, QString(), u"world"_s} << 3;
        QTest::newRow("no text") << QString() << QStringList{u"ghost"_s} << 0;
    }
    void segmentWordsReadBack()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QFETCH(int, inText);
        QJsonArray sent;
        // The times differ from word to word and are exact in binary, so a swapped or shifted pair
        // shows up: the third word runs from 2.25 to 2.75.
        for (qsizetype i = 0; i < words.size(); ++i)
            sent.append(
                QJsonObject{{u"text"_s, words[i]}, {u"start"_s, i + 0.25}, {u"end"_s, i + 0.75}});
        const RawTranscriptSegment s = RawTranscriptSegment::fromJson(
            QJsonObject{{u"id"_s, u"s1"_s}, {u"text"_s, text}, {u"words"_s, sent}});
        // QVERIFY leaves the function when it fails, so the dereferences below are reached only
        // with words set.
        QVERIFY(s.words);
        QCOMPARE(s.words->size(), words.size());
        QStringList read;
        for (const TranscriptWord &w : *s.words)
            read << w.text;
        QCOMPARE(read, words);
        for (qsizetype i = 0; i < words.size(); ++i) {
            QCOMPARE(s.words->at(i).start, i + 0.25);
            QCOMPARE(s.words->at(i).end, i + 0.75);
        }
        // Reading back correctly does not prove where a word is kept: with all of them in the
        // buffer the checks above would still pass. This count tells the two apart.
        QCOMPARE(s.words->wordsInText(), inText);
        QCOMPARE(s.text, text);
        // A copy reads the same, and the same words sent again compare equal.
        const TranscriptWords copy = *s.words;
        QVERIFY(copy == *s.words);
        // No words over the same text must not equal the real list. The second half exempts a row
        // without words, for which both sides would be the same.
        QVERIFY(TranscriptWords(QList<TranscriptWord>(), text) != *s.words || words.isEmpty());
    }

    // Segments of one speaker share one record of its code and name; each reads its own.
    void speakersSharedAcrossSegments()
    {
        // One speaker with code and name, the bare code, the first speaker again, a name alone,
        // and no speaker at all.
        const QList<RawTranscriptSegment> segments =
            TranscriptFilePayload::fromText(R"({"segments":[
                {"speaker":{"code":"S1","name":"Ann"}},{"speaker":"S1"},
                {"speaker":{"code":"S1","name":"Ann"}},{"speaker":{"name":"Ann"}},{}]})")
                ->segments;
        QCOMPARE(segments.size(), 5);
        // Addresses are compared, not values. This relies on speakerCode() returning a reference
        // into the shared record; returned by value, the two would never be the same object.
        QCOMPARE(&segments[0].speakerCode(), &segments[2].speakerCode());
        // The code is the same but the name is missing, so this needs a record of its own. Sharing
        // on the code alone would give the second segment the name "Ann", which it was not sent
        // with.
        QVERIFY(&segments[0].speakerCode() != &segments[1].speakerCode());
        QCOMPARE(segments[1].speakerCode(), u"S1"_s);
        QVERIFY(!segments[1].speakerName());
        QVERIFY(!segments[3].speakerCode());
        QCOMPARE(segments[3].speakerName(), u"Ann"_s);
        QVERIFY(!segments[4].speakerCode() && !segments[4].speakerName());
    }

    // A segment whose id the block layout lists next takes the layout's copy of it; an id out of
    // the layout's order, or missing from it, is read as sent. Either way every segment reads
    // the same as without a layout.
    void idsSharedWithLayout_data()
    {
        QTest::addColumn<QString>("layout"); // blocks split by '|', ids by ' '
        QTest::addColumn<QString>("shared"); // per segment with an id: 1 shares, 0 does not
        QTest::newRow("file order over blocks") << u"a b|c 7"_s << u"1111"_s;
        // Blocks without ids must be stepped over, at the start, in the middle and at the end, for
        // the next id to be found.
        QTest::newRow("empty blocks between") << u"|a||b c 7|"_s << u"1111"_s;
        // The layout expects "b" first, so "a" is read as sent and "b" stays next. "b" then
        // matches and "a" becomes next, which neither "c" nor "7" equals: 0100.
        QTest::newRow("out of order") << u"b a|c 7"_s << u"0100"_s;
        // After "a" the layout waits for "x", which never comes, so nothing later shares although
        // those ids are listed. There is no search ahead.
        QTest::newRow("an id the file lacks") << u"a x b c 7"_s << u"1000"_s;
        QTest::newRow("fewer ids than segments") << u"a b"_s << u"1100"_s;
        QTest::newRow("no layout") << QString() << u"0000"_s;
    }
    void idsSharedWithLayout()
    {
        QFETCH(QString, layout);
        QFETCH(QString, shared);
        QList<ReviewTranscriptBlock> blocks;
        // A null layout means no blocks at all. Splitting it would give one block without ids
        // instead, which is a different input.
        if (!layout.isNull())
            for (const QString &block : layout.split(u'|'))
                blocks.append({block.split(u' ', Qt::SkipEmptyParts), false});
        // The third segment has no id and must not use up a place in the layout. The last id is
        // the number 7 and has to match the layout's text "7".
        const QByteArray json = R"({"segments":[{"id":"a","text":"one"},{"id":"b"},{"text":"x"},
            {"id":"c","words":[{"text":"w","start":1,"end":2}]},{"id":7}]})";
        const std::optional<TranscriptFilePayload> read =
            TranscriptFilePayload::fromText(json, blocks);
        QVERIFY(read);
        // Sharing may change where an id is stored but nothing that can be read from the segments.
        QCOMPARE(describe(read->segments),
                 describe(TranscriptFilePayload::fromText(json)->segments));
        QString found;
        for (const RawTranscriptSegment &segment : read->segments) {
            // Segments without an id add no digit, so five segments give the four digits of the
            // shared column.
            if (!segment.id)
                continue;
            bool inLayout = false;
            // A QString copy shares its character data with the original, so equal pointers mean
            // the layout's own string was taken. Comparing the texts would not do, since an id
            // read as sent has the same text in a buffer of its own.
            for (const ReviewTranscriptBlock &block : std::as_const(blocks))
                for (const QString &id : block.ids)
                    inLayout = inLayout || id.constData() == segment.id->constData();
            found += inLayout ? u'1' : u'0';
        }
        QCOMPARE(found, shared);
    }

    void fileAndEditResult()
    {
        QVERIFY(TranscriptFilePayload::fromJson(js("{}")).segments.isEmpty());
        // One item that is not an object empties the whole list, the good segment included, but
        // does not fail the decode. A document that is not an object does fail, as two lines
        // below.
        QVERIFY(TranscriptFilePayload::fromJson(js("{'segments':[{},3]}")).segments.isEmpty());
        QCOMPARE(TranscriptFilePayload::fromJson(js("{'segments':[{},{}]}")).segments.size(), 2);
        VERIFY_DECODE_FAILS(TranscriptFilePayload::fromJson(js("[]")));
        // Metadata of the wrong type reads as absent, while an empty object counts as present.
        QVERIFY(!TranscriptEditResult::fromJson(js("{'metadata':'x'}")).metadata);
        QVERIFY(TranscriptEditResult::fromJson(js("{'metadata':{}}")).metadata);
    }

    // A file read segment by segment gives what the whole document gives; anything it cannot
    // follow the same way is left to the whole document (-1), which then says why.
    void fileReadSegmentBySegment_data()
    {
        QTest::addColumn<QByteArray>("json");
        // -1: the text gives no payload. That is not the same as 0, a payload without segments.
        QTest::addColumn<int>("segments");
        QTest::newRow("empty object") << QByteArray(" {} ") << 0;
        // The list under another key has to be skipped whole. The "]" inside a text must not be
        // taken for its end.
        QTest::newRow("no segments key") << QByteArray("{\"other\": [1, {\"a\": \"]\"}]}") << 0;
        QTest::newRow("segments not a list") << QByteArray("{\"segments\": {\"a\": 1}}") << 0;
        QTest::newRow("empty list") << QByteArray("{\n\t\"segments\" :\r [ ] }\n") << 0;
        // Brackets, commas and an escaped quote inside a text must not end it. The text closes
        // with an escaped backslash followed by its real quote; taking that quote for an escaped
        // one would run on past the end.
        QTest::newRow("brackets and quotes in texts")
            << QByteArray(
                   "{\"segments\": [{\"id\": \"a\", \"text\": \"x, ] } \\\" { [ \\\\\", \"start\": "
                   "1.5,\n"
                   "                \"speaker\": {\"code\": \"S1\", \"name\": \"Ann\"},\n"
                   "                \"words\": [{\"text\": \"x,\", \"start\": 1.5, \"end\": 2}]},\n"
                   "                {\"id\": 7, \"startTime\": \"3\", \"speaker\": \"S1\"}], "
                   "\"version\": 2}")
            << 2;
        // The key spells its second "e" as an escape and still means "segments", so comparing the
        // raw bytes of keys would miss it. The text mixes escapes, a surrogate pair and plain
        // UTF-8.
        QTest::newRow("escaped key and unicode")
            << QByteArray("{\"segm\\u0065nts\": [{\"text\": \"caf\\u00e9 \\ud83d\\ude00 ü\"}]}")
            << 1;
        // The whole document reads this as an empty list, as fileAndEditResult shows. Here no
        // payload comes back, rather than one holding the segment before the bad item.
        QTest::newRow("a segment that is not an object")
            << QByteArray("{\"segments\": [{}, 3]}") << -1;
        QTest::newRow("segments twice")
            << QByteArray("{\"segments\": [{}], \"segments\": []}") << -1;
        QTest::newRow("cut short") << QByteArray("{\"segments\": [{\"text\": \"a\"}") << -1;
        QTest::newRow("unclosed text") << QByteArray("{\"segments\": [{\"text\": \"a}]}") << -1;
        // The error comes after a segment list that is already closed, so the remainder of the
        // text must be checked too before a result is given.
        QTest::newRow("bad literal elsewhere")
            << QByteArray("{\"segments\": [], \"x\": tru}") << -1;
        QTest::newRow("bad segment") << QByteArray("{\"segments\": [{\"text\" \"a\"}]}") << -1;
        QTest::newRow("trailing comma") << QByteArray("{\"segments\": [{},]}") << -1;
        QTest::newRow("missing comma") << QByteArray("{\"segments\": [{} {}]}") << -1;
        QTest::newRow("text after the object") << QByteArray("{\"segments\": []} []") << -1;
        QTest::newRow("a list") << QByteArray("[]") << -1;
        QTest::newRow("nothing") << QByteArray("") << -1;
    }
    void fileReadSegmentBySegment()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, segments);
        const std::optional<TranscriptFilePayload> read = TranscriptFilePayload::fromText(json);
        QCOMPARE(read ? int(read->segments.size()) : -1, segments);
        // Rows expecting -1 end here, their result already compared.
        if (!read)
            return;
        QJsonParseError error;
        const QJsonDocument whole = QJsonDocument::fromJson(json, &error);
        // A text accepted segment by segment must also be valid JSON for Qt's own parser,
        // otherwise the two readers would disagree on what a transcript file is.
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(describe(read->segments),
                 describe(TranscriptFilePayload::fromJson(whole.object()).segments));
    }

    void speakerStats()
    {
        const QJsonValue empty = js("{}");
        const auto a = SpeakerStat::fromJson(empty), b = SpeakerStat::fromJson(empty);
        // Without a code the record gets one made up for it, in upper case. It is new on each
        // read, so two records read from the same empty object are not equal.
        QCOMPARE(a.code, a.code.toUpper());
        QVERIFY(a != b);
        const auto c = SpeakerStat::fromJson(js("{'code':'S','wpm':'120','talkTimePercent':40}"));
        QCOMPARE(c.code, u"S"_s);
        // Numeric text is not converted here, unlike a segment's start, so '120' leaves wpm unset
        // and the record equals one that never had it.
        QVERIFY(!c.wpm);
        QCOMPARE(c, SpeakerStat::fromJson(js("{'code':'S','talkTimePercent':40.0}")));
        // A number is no code either, so a made-up one takes its place: 36 characters, the length
        // of a UUID written with hyphens and without braces.
        QCOMPARE(SpeakerStat::fromJson(js("{'code':3}")).code.size(), 36);
    }

    // Both readings of the statistics (the live feeds' bare list and the meeting page's answer)
    // keep a speaker list past the limits only as far as a card shows it, each code once.
    void speakerStatsCutWhenRead_data()
    {
        QTest::addColumn<bool>("withFeatures");
        QTest::newRow("bare list") << false;
        QTest::newRow("answer with features") << true;
    }
    void speakerStatsCutWhenRead()
    {
        QFETCH(bool, withFeatures);
        const QString longName(2000, u'n');
        QJsonArray array;
        // "A" twice, the second ignored; then more speakers than are kept.
        array.append(QJsonObject{{u"code"_s, u"A"_s}, {u"name"_s, longName}, {u"wpm"_s, 120}});
        array.append(QJsonObject{{u"code"_s, u"A"_s}, {u"name"_s, u"Second"_s}});
        // With "A" this makes more different speakers than the limit, so the cut is reached even
        // though the repeated "A" does not count.
        for (int i = 0; i < SpeakerStatLimits::speakers + 50; ++i)
            array.append(QJsonObject{{u"code"_s, u"S%1"_s.arg(i)}, {u"email"_s, longName}});
        const QList<SpeakerStat> read =
            withFeatures ? *SpeakerStatsResponse::fromJson(
                                QJsonObject{{u"success"_s, true}, {u"data"_s, array}})
                                .data
                         : SpeakerStatList::fromJson(array).speakers;
        QCOMPARE(read.size(), SpeakerStatLimits::speakers);
        QCOMPARE(read.first().code, u"A"_s);
        // The ellipsis is part of the limit: a cut name is exactly textCharacters long, the mark
        // included.
        QCOMPARE(read.first().name->size(), SpeakerStatLimits::textCharacters);
        QVERIFY(read.first().name->endsWith(u'\u2026'));
        // The first "A" is kept as it came, with its own wpm; the later record is neither merged
        // in nor put in its place.
        QCOMPARE(*read.first().wpm, 120.0);
        QCOMPARE(read.at(1).code, u"S0"_s);
        QCOMPARE(read.at(1).email->size(), SpeakerStatLimits::textCharacters);
        // "A" takes one place and the numbering starts at S0, hence the 2. With a limit of 100 the
        // kept ones would be A and S0 to S98.
        QCOMPARE(read.last().code, u"S%1"_s.arg(SpeakerStatLimits::speakers - 2));
        // Within the limits a list is read as sent.
        const QList<SpeakerStat> small =
            SpeakerStatList::fromJson(js("[{'code':'B','name':'Bo'},{'code':'C'}]")).speakers;
        QCOMPARE(small.size(), 2);
        QCOMPARE(*small.first().name, u"Bo"_s);
        VERIFY_DECODE_FAILS(SpeakerStatList::fromJson(js("{'code':'B'}")));
    }

    void statsResponse()
    {
        // Analytics count as unavailable unless the answer says otherwise: with no features, with
        // no available flag, and with the flag false.
        QVERIFY(!SpeakerStatsResponse::fromJson(js("{'success':true}")).analyticsAvailable());
        QVERIFY(!SpeakerStatsResponse::fromJson(
                     js("{'success':true,'features':{'speakerAnalytics':{}}}"))
                     .analyticsAvailable());
        QCOMPARE(SpeakerStatsResponse::fromJson(
                     js("{'success':true,'features':{'speakerAnalytics':{'available':false}}}"))
                     .analyticsAvailable(),
                 false);
        VERIFY_DECODE_FAILS(SpeakerStatsResponse::fromJson(js("{'data':[]}")));
        // One bad item in data fails the whole answer, where a transcript file would just end up
        // with an empty list.
        VERIFY_DECODE_FAILS(SpeakerStatsResponse::fromJson(js("{'success':true,'data':[1]}")));
    }

    void suggestions()
    {
        // A null status falls back to "pending". The texts default to empty and the confidence to
        // 0, so even an object without an id decodes.
        const auto s = SpeakerSuggestion::fromJson(js("{'status':null}"));
        QVERIFY(s.id.isEmpty() && s.label.isEmpty() && s.name.isEmpty() && s.source.isEmpty());
        QCOMPARE(s.confidence, 0.0);
        QCOMPARE(s.status, u"pending"_s);
        // The second candidate lacks its required fields, and that empties the list, the complete
        // first one included.
        const auto withBad = SpeakerSuggestion::fromJson(js(
            "{'candidates':[{'id':'c','kind':'participant','name':'N','score':1,'matchedBy':'m'},"
            "{'id':'d'}]}"));
        QVERIFY(withBad.candidates.isEmpty());
        QVERIFY(
            SpeakerSuggestionsResponse::fromJson(js("{'suggestions':[1]}")).suggestions.isEmpty());
        const auto assign = AssignSpeakerResult::fromJson(js("{}"));
        QVERIFY(!assign.contactId && !assign.speaker);
    }

    void topicTrackers()
    {
        QVERIFY(TopicTracker::fromJson(js("{'id':'t','name':'n','scope':'team','phrases':[]}"))
                    .phrases.isEmpty());
        // The phrases may be empty, but the key has to be there.
        VERIFY_DECODE_FAILS(TopicTracker::fromJson(js("{'id':'t','name':'n','scope':'team'}")));
        const auto hit =
            TopicHit::fromJson(js("{'trackerId':'t','name':'n','phrase':'p','mode':'broad',"
                                  "'speaker':null,'quote':'q','source':'s'}"));
        QVERIFY(!hit.startMs && !hit.speaker);
        // A startMs may be missing, but one that is sent must be whole: 12.5 fails the decode
        // instead of being rounded as an id would be.
        VERIFY_DECODE_FAILS(TopicHit::fromJson(js("{'trackerId':'t','name':'n','phrase':'p','mode':"
                                                  "'b','quote':'q','source':'s','startMs':12.5}")));
        VERIFY_DECODE_FAILS(TopicHits::fromJson(js("{'team':[]}")));
        QVERIFY(TopicHits::fromJson(js("{'team':[],'personal':[]}")).team.isEmpty());
        const auto ab = TopicTracker::fromJson(js("{'id':'t','name':'n','scope':'team','phrases':["
                                                  "{'id':'a','phrase':'x','mode':'broad'},"
                                                  "{'id':'b','phrase':'y','mode':'broad'}]}"));
        const auto ba = TopicTracker::fromJson(js("{'id':'t','name':'n','scope':'team','phrases':["
                                                  "{'id':'b','phrase':'y','mode':'broad'},"
                                                  "{'id':'a','phrase':'x','mode':'broad'}]}"));
        // The order of the phrases is part of a tracker's value, so the same two phrases swapped
        // compare as different.
        QVERIFY(ab != ba);
    }

    void noteBlocks()
    {
        // Wrong types fall back field by field: type to "p", sortOrder to 0 even for the text '1',
        // and checked and version to absent.
        const auto b = NoteBlock::fromJson(
            js("{'id':'b','type':3,'checked':'yes','sortOrder':'1','version':null}"));
        QCOMPARE(b.type, u"p"_s);
        QVERIFY(b.html.isEmpty() && !b.checked && !b.version);
        QCOMPARE(b.sortOrder, 0.0);
        const auto snap =
            NotesSnapshot::fromJson(js("{'cursor':'c','blocks':[{'id':'a'},{'html':'x'}]}"));
        QCOMPARE(snap.cursor, u"c"_s);
        // The second block has no id, which empties the list but leaves the cursor readable.
        QVERIFY(snap.blocks.isEmpty());
        QVERIFY(!NotesSnapshot::fromJson(js("{'cursor':5}")).cursor);
        const auto page =
            NotePatchesPage::fromJson(js("{'patches':[{'id':12},{'id':'12'},{'id':12.5}]}"));
        QCOMPARE(page.patches[0].id, u"12"_s);
        QCOMPARE(page.patches[1].id, u"12"_s);
        // Ids come as numbers or as text and are kept as text. 12.5 becomes "12", the same tie
        // rule as for segment ids.
        QCOMPARE(page.patches[2].id, u"12"_s);
    }

    void notePatchBytes()
    {
        // The values are given by position: op, blockId, type, html, checked, sortOrder,
        // baseVersion. Unset ones are left out of the bytes altogether, not written as null.
        QCOMPARE((NotePatch{u"delete"_s, u"b"_s, {}, {}, {}, {}, {}}).toJson(),
                 q("{'op':'delete','blockId':'b'}"));
        // checked is set to false here and must be written; testing its value instead of its
        // presence would lose it.
        QCOMPARE(
            (NotePatch{u"insert"_s, u"n"_s, u"todo"_s, u"<b>x</b>"_s, false, 1536.5, {}}).toJson(),
            q("{'op':'insert','blockId':'n','type':'todo','html':'<b>x</b>','checked':false,"
              "'sortOrder':1536.5}"));
        // The same patch form wrapped in a "patches" list. A whole baseVersion is written without
        // a fraction, 3.0 as 3.
        QCOMPARE(
            NotePatch::bodyJson({{u"update"_s, u"b"_s, u"p"_s, u""_s, {}, {}, 3.0}}),
            q("{'patches':[{'op':'update','blockId':'b','type':'p','html':'','baseVersion':3}]}"));
    }
};

#include "SuiteRegistry.h"

// The moc file included below holds the meta-object code of the Q_OBJECT class above. It needs the
// full class definition, so it has to stay after it.
MIVRA_TEST_SUITE(TranscriptRecordsTest, Core)
#include "tst_transcriptrecords.moc"
