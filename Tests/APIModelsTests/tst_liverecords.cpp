// Records of a running meeting: the tolerant live transcript, the structured summary (decoded and
// encoded), and the answers and bodies around a recording this client makes.

#include "ModelTestUtil.h"

#include "API/Models/LiveSummary.h"
#include "API/Models/LiveTranscript.h"
#include "API/Models/RecordingLifecycle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Feeds short JSON texts to the decoders for the live transcript, the live summary and the
// recording calls, and pins which wrong values are dropped and which fail the decode. Test
// functions with a _data partner run once per row and fetch that row's columns by name. The
// segment tests share one decoding helper, while the summary tests compare decoded members,
// encoded bytes and the two ways of reading a text. No state passes between the tests, so they can
// run in any order.
static LiveTranscriptSegmentData liveSegment(const char *json)
{
    return LiveTranscriptSegmentData::fromJson(js(json));
}

// Qt Test finds the private slots by name through the meta-object, so a new case has to be a
// private slot. Q_OBJECT sits in a .cpp file here, which is why the generated .moc is included
// after the class.
class LiveRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void transcriptEnvelopeShape()
    {
        // Cursor and segments are enough for an envelope. The optional members must then come back
        // absent, not as empty containers.
        const auto d = LiveTranscriptData::fromJson(js("{'cursor':'c','segments':[]}"));
        QVERIFY(d.segments.isEmpty() && !d.interim && !d.interimSegments && !d.speakers &&
                !d.status);
        VERIFY_DECODE_FAILS(LiveTranscriptData::fromJson(js("{'segments':[]}")));
        // One entry that is not an object fails the envelope; the bad entry is not just left out
        // of the list.
        VERIFY_DECODE_FAILS(LiveTranscriptData::fromJson(js("{'cursor':'c','segments':['x']}")));
        // Status may be missing, but a status of the wrong type is not treated as missing.
        VERIFY_DECODE_FAILS(
            LiveTranscriptData::fromJson(js("{'cursor':'c','segments':[],'status':1}")));
        VERIFY_DECODE_FAILS(
            LiveTranscriptData::fromJson(js("{'cursor':'c','segments':[],'speakers':{'a':1}}")));
        // Inside a speaker entry the rule is looser: the numeric name does not fail the decode,
        // and the entry stays under its key S1. A segment with no fields is accepted as well.
        const auto withSpeakers = LiveTranscriptData::fromJson(
            js("{'cursor':'c','segments':[{}],'speakers':{'S1':{'name':2}},'interim':{'id':'i'}}"));
        QVERIFY(withSpeakers.speakers->contains(u"S1"_s));
        QCOMPARE(withSpeakers.interim->id, u"i"_s);
    }

    void segmentIds_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::newRow("int") << QByteArray("{'id':7}") << u"7"_s;
        // A numeric id becomes the text of a whole number, so the exponent must not survive: 7.0e3
        // gives 7000.
        QTest::newRow("exponent") << QByteArray("{'id':7.0e3}") << u"7000"_s;
        // Fractions are rounded, not cut off: 12.7 gives 13.
        QTest::newRow("fraction") << QByteArray("{'id':12.7}") << u"13"_s;
        // An empty text is still a text, so it is kept and no id is made up in its place.
        QTest::newRow("empty text") << QByteArray("{'id':''}") << u""_s;
    }
    void segmentIds()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, id);
        QCOMPARE(liveSegment(json).id, id);
    }

    // A boolean is neither text nor number, so the segment gets a made-up id; 36 is the length of
    // a UUID with hyphens and without braces. Decoding the same JSON twice gives two ids, so such
    // an id cannot match a segment across decodes.
    void segmentWithoutUsableIdGetsFreshUuid()
    {
        const auto a = liveSegment("{'id':true}"), b = liveSegment("{'id':true}");
        QCOMPARE(a.id.size(), 36);
        QVERIFY(a.id != b.id);
        QVERIFY(!a.startMs && !a.endMs && !a.speaker && a.text.isEmpty());
    }

    // Keys in seconds are scaled by 1000 and keys in milliseconds are taken as they are. The rows
    // also pin which key wins when several are given.
    void segmentTimes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        // -1 stands for absent.
        QTest::newRow("seconds and text")
            << QByteArray("{'start':1.25,'end':'2.5'}") << 1250LL << 2500LL;
        // Spaces around a number in a text are ignored. There is no end key, so the end is the
        // start plus the duration: 900 + 100 = 1000.
        QTest::newRow("ms text and duration")
            << QByteArray("{'startMs':' 900 ','durationMs':100}") << 900LL << 1000LL;
        // The duration is used just when no end is given, so 400 stands and the 9 is ignored.
        QTest::newRow("end beats duration")
            << QByteArray("{'startMs':1,'endMs':400,'duration':9}") << 1LL << 400LL;
        // A duration has nothing to count from without a start, so it yields neither time.
        QTest::newRow("duration alone") << QByteArray("{'duration':3}") << -1LL << -1LL;
        // A key with an unreadable value does not end the search: startMs is skipped and start, in
        // seconds, gives 2000.
        QTest::newRow("unreadable first key")
            << QByteArray("{'startMs':true,'start':2}") << 2000LL << -1LL;
        // Ties round away from zero on both sides, 2.5 to 3 and -2.5 to -3, and a negative time is
        // kept as it is.
        QTest::newRow("half away from zero")
            << QByteArray("{'startMs':2.5,'endMs':-2.5}") << 3LL << -3LL;
        // 1e300 does not fit in a qint64, so it counts as unreadable and the next key is tried
        // instead of converting it.
        QTest::newRow("huge moves on")
            << QByteArray("{'startMs':1e300,'start_ms':5}") << 5LL << -1LL;
        // Number parsers may accept the word nan, yet it must not count as a time. The search goes
        // on to timestamp, which is in seconds.
        QTest::newRow("nan word") << QByteArray("{'startMs':'nan','timestamp':'1'}") << 1000LL
                                  << -1LL;
    }
    void segmentTimes()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        const auto s = liveSegment(json);
        // Absent is folded into -1 here, so a row cannot tell a missing time from a real -1. Don't
        // use -1 as an expected time.
        QCOMPARE(s.startMs.value_or(-1), start);
        QCOMPARE(s.endMs.value_or(-1), end);
    }

    void segmentSpeaker_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("speaker");
        QTest::newRow("plain trimmed") << QByteArray("{'speaker':'  Ann '}") << u"Ann"_s;
        QTest::newRow("object name before code")
            << QByteArray("{'speaker':{'code':'S1','name':'Ann'}}") << u"Ann"_s;
        // A speaker object settles the matter even when it holds nothing usable: its blank id
        // gives no speaker, and the speakerName beside it is not consulted.
        QTest::newRow("object blocks top level")
            << QByteArray("{'speaker':{'id':'  '},'speakerName':'Bo'}") << u"<none>"_s;
        // A blank text does fall through to the keys beside it, where speakerLabel comes ahead of
        // speakerName.
        QTest::newRow("blank uses label before name")
            << QByteArray("{'speaker':'  ','speakerName':'N','speakerLabel':'L'}") << u"L"_s;
        // With a number in speaker, the snake-case speaker_name is preferred to speakerName.
        QTest::newRow("number uses snake name")
            << QByteArray("{'speaker':3,'speakerName':'N','speaker_name':'SN'}") << u"SN"_s;
        // The numeric speakerId is passed over, and the search inside the object goes on to
        // speaker_id.
        QTest::newRow("speaker id fallback key")
            << QByteArray("{'speaker':{'speakerId':4,'speaker_id':'X'}}") << u"X"_s;
    }
    void segmentSpeaker()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, speaker);
        QCOMPARE(liveSegment(json).speaker.value_or(u"<none>"_s), speaker);
    }

    // Encoding leaves out what is absent and keeps what is present but empty, so an empty object
    // and an empty sections list both survive the round trip.
    void summaryRoundTrip()
    {
        const auto empty = LiveSummaryContent::fromJson(js("{}"));
        QVERIFY(!empty.title && !empty.sections);
        QCOMPARE(empty.toJson(), QByteArray("{}"));
        // Both spellings of the time range are given with different starts to show which one wins:
        // 0:10 from time_range. Encoding then writes the snake-case key alone.
        const auto c = LiveSummaryContent::fromJson(
            js("{'title':'T','sections':[],'topics':[{'topic':'x','timeRange':{'start':'1'},"
               "'time_range':{'start':'0:10'}}]}"));
        QVERIFY(c.sections && c.sections->isEmpty());
        QCOMPARE(*c.topics->first().timeRange->start, u"0:10"_s);
        QCOMPARE(c.toJson(), q("{'title':'T','sections':[],'topics':[{'topic':'x','time_range':{'"
                               "start':'0:10'}}]}"));
    }

    // A summary gives no partial result: one wrong type, even deep inside a later section, fails
    // it as a whole.
    void summaryFailsWhole()
    {
        VERIFY_DECODE_FAILS(LiveSummaryContent::fromJson(
            js("{'sections':[{'heading':'ok'},{'bullets':[{'metadata':'text'}]}]}")));
        // The text 'true' is not taken for a boolean.
        VERIFY_DECODE_FAILS(LiveSummaryContent::fromJson(
            js("{'sections':[{'bullets':[{'actionItem':{'manuallyEdited':'true'}}]}]}")));
        VERIFY_DECODE_FAILS(LiveSummaryContent::fromJson(js("{'overview':[1]}")));
        VERIFY_DECODE_FAILS(LiveSummaryData::fromJson(js("{'updatedAt':'soon'}")));
        // A null summary counts as absent, whereas an unreadable time fails the record. A numeric
        // updatedAt is in milliseconds, so 1000 stays 1000.
        const auto d = LiveSummaryData::fromJson(js("{'updatedAt':1000,'summary':null}"));
        QCOMPARE(d.updatedAt->msecsSinceEpoch, 1000.0);
        QVERIFY(!d.summary);
    }

    // A summary far past what anyone reads (megabytes of bullets from a broken service) is cut
    // when it is read, so no view lays it all out, and says so; one within the limits is kept
    // as it came.
    void oversizedSummaryIsCutWhenRead()
    {
        using namespace SummaryLimits;
        const QString longText = u"word "_s.repeated(600); // 3,000 characters
        // An emoji takes two UTF-16 units in a QString, so a limit counted in units would cut this
        // text at half as many emoji, or through the middle of one.
        const QString emoji = u"\U0001F600"_s.repeated(lineCharacters + 5);
        // Two sections of 300 bullets each, then more sections than are kept.
        QJsonArray bullets;
        for (int i = 0; i < 300; ++i)
            bullets.append(QJsonObject{{u"text"_s, i == 1 ? emoji : longText},
                                       {u"actionItem"_s, QJsonObject{{u"text"_s, longText}}}});
        QJsonArray sections;
        // The local array hides the constant of the same name from the using directive, so the
        // limit has to be written with its namespace.
        for (int i = 0; i < SummaryLimits::sections + 2; ++i)
            sections.append(i < 2 ? QJsonObject{{u"heading"_s, longText}, {u"bullets"_s, bullets}}
                                  : QJsonObject{{u"heading"_s, u"More"_s}});
        QJsonArray overview;
        for (int i = 0; i < overviewLines + 3; ++i)
            overview.append(longText);
        // The start is past the limit and the end is not, so the end must come through unchanged
        // beside a cut start.
        const QJsonObject time{{u"start"_s, longText}, {u"end"_s, u"1:00"_s}};
        QJsonArray questions, topics;
        for (int i = 0; i < SummaryLimits::questions + 5; ++i)
            questions.append(QJsonObject{{u"question"_s, longText},
                                         {u"askedBy"_s, longText},
                                         {u"answeredBy"_s, longText},
                                         {u"timestamp"_s, time}});
        for (int i = 0; i < SummaryLimits::topics + 5; ++i)
            topics.append(QJsonObject{
                {u"topic"_s, longText}, {u"description"_s, longText}, {u"time_range"_s, time}});
        const auto c = LiveSummaryContent::fromJson(QJsonObject{{u"overview"_s, overview},
                                                                {u"sections"_s, sections},
                                                                {u"questions"_s, questions},
                                                                {u"topics"_s, topics}});
        QVERIFY(c.shortened);
        QCOMPARE(c.questions->size(), qsizetype(SummaryLimits::questions));
        QCOMPARE(c.topics->size(), qsizetype(SummaryLimits::topics));
        // The last entries kept are checked, which shows that the texts are cut up to the end of
        // each list.
        const LiveSummaryQuestion &question = c.questions->last();
        for (const std::optional<QString> &text :
             {question.question, question.askedBy, question.answeredBy, question.timestamp->start,
              c.topics->last().topic, c.topics->last().description,
              c.topics->last().timeRange->start})
            QCOMPARE(text->size(), qsizetype(lineCharacters));
        QCOMPARE(*c.topics->last().timeRange->end, u"1:00"_s);
        QCOMPARE(c.overview->size(), overviewLines);
        QCOMPARE(c.sections->size(), qsizetype(SummaryLimits::sections));
        QCOMPARE(c.sections->at(0).bullets->size(), 300);
        // The bullet limit is shared by the sections: the first uses 300 of it and the second gets
        // the rest. The sum holds while the limit lies between 300 and 600.
        QCOMPARE(c.sections->at(1).bullets->size(), qsizetype(SummaryLimits::bullets - 300));
        const LiveSummaryBullet &first = c.sections->first().bullets->first();
        // The closing ellipsis counts towards the limit, so a cut text is exactly lineCharacters
        // long, not one more.
        QCOMPARE(first.text->size(), qsizetype(lineCharacters));
        QVERIFY(first.text->endsWith(QChar(0x2026)));
        QVERIFY(first.actionItem->text->endsWith(QChar(0x2026)));
        QCOMPARE(c.overview->first().size(), qsizetype(lineCharacters));
        QCOMPARE(c.sections->first().heading->size(), qsizetype(lineCharacters));
        // Cut between characters, never inside one.
        QCOMPARE(*c.sections->first().bullets->at(1).text,
                 u"\U0001F600"_s.repeated(lineCharacters - 1) + QChar(0x2026));

        // The limit is inclusive: a text of exactly that length is neither cut nor flagged.
        const QString fits = u"x"_s.repeated(lineCharacters);
        const auto within = LiveSummaryContent::fromJson(QJsonObject{
            {u"overview"_s, QJsonArray{fits}},
            {u"sections"_s,
             QJsonArray{QJsonObject{{u"bullets"_s, QJsonArray{QJsonObject{{u"text"_s, fits}}}}}}}});
        QVERIFY(!within.shortened);
        QCOMPARE(*within.sections->first().bullets->first().text, fits);
    }

    // A summary's text read a section and a bullet at a time gives what the whole document
    // gives, cut and all; what the piecewise read cannot take (a wrong type, a doubled key) is
    // left to the whole read, which reports it.
    void summaryReadPieceByPiece_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("piecewise");
        QTest::newRow("empty") << q("{}") << true;
        // A null list is taken as absent, not as a wrong type, so the piecewise read can handle
        // it.
        QTest::newRow("nulls") << q("{'title':null,'sections':null,'overview':['a']}") << true;
        QTest::newRow("sections") << q("{'title':'T','sections':[{'heading':'H','bullets':null},"
                                       "{'time_range':{'start':'1'},'bullets':[{'text':'b',"
                                       "'metadata':{'kind':'decision'}},{'actionItem':{'text':"
                                       "' a '}}]},{}],'topics':[{'topic':'x'}]}")
                                  << true;
        // The first bullet is good, so the reader has already taken something when it meets the
        // bad one. It must still return nothing at all.
        QTest::newRow("wrong type") << q("{'sections':[{'bullets':[{'text':'ok'},{'metadata':"
                                         "'text'}]}]}")
                                    << false;
        QTest::newRow("bullets not a list") << q("{'sections':[{'bullets':{}}]}") << false;
        // A QJsonObject holds one value per key, so reading both lists in turn could give another
        // result than the whole read.
        QTest::newRow("sections twice") << q("{'sections':[],'sections':[{}]}") << false;
        QTest::newRow("not an object") << q("[]") << false;

        using namespace SummaryLimits;
        const QString longText = u"word "_s.repeated(600);
        QJsonArray bullets;
        for (int i = 0; i < 300; ++i)
            bullets.append(QJsonObject{{u"text"_s, longText},
                                       {u"actionItem"_s, QJsonObject{{u"text"_s, longText}}}});
        QJsonArray sections;
        // Besides the first two, the very last section has bullets too. It lies past the section
        // limit, so both reads must drop it along with its bullets.
        for (int i = 0; i < SummaryLimits::sections + 2; ++i)
            sections.append(i < 2 || i == SummaryLimits::sections + 1
                                ? QJsonObject{{u"heading"_s, longText}, {u"bullets"_s, bullets}}
                                : QJsonObject{{u"heading"_s, u"More"_s}});
        QJsonArray questions, topics, overview;
        for (int i = 0; i < SummaryLimits::questions + 5; ++i)
            questions.append(QJsonObject{{u"question"_s, longText}, {u"askedBy"_s, u"Ana"_s}});
        // Numbered topics make the encoded texts differ if the two reads keep different entries.
        for (int i = 0; i < SummaryLimits::topics + 5; ++i)
            topics.append(QJsonObject{{u"topic"_s, u"t%1"_s.arg(i)}, {u"description"_s, longText}});
        for (int i = 0; i < overviewLines + 5; ++i)
            overview.append(longText);
        QTest::newRow("past the limits") << QJsonDocument(QJsonObject{{u"title"_s, longText},
                                                                      {u"overview"_s, overview},
                                                                      {u"sections"_s, sections},
                                                                      {u"questions"_s, questions},
                                                                      {u"topics"_s, topics}})
                                                .toJson()
                                         << true;
        QTest::newRow("questions and topics past the limits, no sections")
            << QJsonDocument(QJsonObject{{u"questions"_s, questions}, {u"topics"_s, topics}})
                   .toJson()
            << true;
        QTest::newRow("a question of the wrong type")
            << q("{'questions':[{'question':'ok'},{'question':1}]}") << false;
        QTest::newRow("an overview line of the wrong type") << q("{'overview':['a',2]}") << false;
        QTest::newRow("topics twice") << q("{'topics':[],'topics':[{}]}") << false;
    }
    void summaryReadPieceByPiece()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, piecewise);
        const std::optional<LiveSummaryContent> read = LiveSummaryContent::fromText(text);
        QCOMPARE(read.has_value(), piecewise);
        if (!read)
            return;
        const QJsonDocument document = QJsonDocument::fromJson(text);
        // The whole read is the reference: contents are compared through the encoded bytes, and
        // the flag must agree as well.
        const LiveSummaryContent whole = LiveSummaryContent::fromJson(document.object());
        QCOMPARE(read->toJson(), whole.toJson());
        QCOMPARE(read->shortened, whole.shortened);
    }

    void bulletDisplayTextAndEquality()
    {
        const auto bullet = [](const char *json) { return LiveSummaryBullet::fromJson(js(json)); };
        // A bullet shows its action item's text, trimmed. If that is blank it falls back to its
        // own text, which keeps its leading space.
        QCOMPARE(bullet("{'text':'b','actionItem':{'text':'  act  '}}").displayText(), u"act"_s);
        QCOMPARE(bullet("{'text':' b','actionItem':{'text':'   '}}").displayText(), u" b"_s);
        QCOMPARE(bullet("{}").displayText(), QString());
        // An owner that is present but empty is not the same as no owner, so the two bullets
        // differ.
        const auto a = bullet("{'metadata':{'kind':'note'}}");
        const auto b = bullet("{'metadata':{'kind':'note','owner':''}}");
        QVERIFY(a != b);
        QCOMPARE(a, bullet("{'metadata':{'kind':'note'}}"));
        // Equal bullets must hash alike, or lookups in a QHash or QSet would miss them.
        QCOMPARE(qHash(a), qHash(bullet("{'metadata':{'kind':'note'}}")));
    }

    void initReview()
    {
        const auto d =
            InitReviewData::fromJson(js("{'id':'i','uriId':'u','attached':'yes','title':3}"));
        // Optional fields of the wrong type read as absent here, while a numeric id fails the
        // answer.
        QVERIFY(!d.attached && !d.title && !d.accessLevel);
        VERIFY_DECODE_FAILS(InitReviewData::fromJson(js("{'id':1,'uriId':'u'}")));
    }

    void initUpload()
    {
        QVERIFY(InitUploadData::fromJson(js("{'id':'i','uriId':'u','files':[]}")).files.isEmpty());
        // A file entry with nothing but an id is incomplete and fails the whole answer, though an
        // empty list is fine.
        VERIFY_DECODE_FAILS(
            InitUploadData::fromJson(js("{'id':'i','uriId':'u','files':[{'id':'f'}]}")));
    }

    void completeRecording()
    {
        QVERIFY(!CompleteRecordingData::fromJson(js("{}")).meetingId);
        // The meeting id is looked for at the top level, so one nested under data is not found and
        // reads as absent, not as an error.
        QVERIFY(!CompleteRecordingData::fromJson(js("{'data':{'meetingId':'m'}}")).meetingId);
        QVERIFY(!CompleteRecordingData::fromJson(js("{'meetingId':null}")).meetingId);
        VERIFY_DECODE_FAILS(CompleteRecordingData::fromJson(js("{'meetingId':3}")));
        VERIFY_DECODE_FAILS(CompleteRecordingData::fromJson(js("[]")));
    }

    void speakerSpanBodies()
    {
        const QList<SpeakerSpan> spans{{u"Me"_s, 0.5, 1.25}, {u"Them"_s, 2, 3}};
        QCOMPARE(spans[0].toJson(), q("{'name':'Me','start':0.5,'end':1.25}"));
        // Without spans the list is still written, as []. The start time is written in UTC with
        // its milliseconds: 1700000000123 ends in 20.123Z.
        QCOMPARE(completeRecordingBody({}, QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC)),
                 q("{'speakers':[],'startedAt':'2023-11-14T22:13:20.123Z','source':'macos'}"));
        // Bytes are compared, so the key order counts: name, start, end, where a QJsonObject would
        // sort them. Whole seconds are written without a decimal point.
        QCOMPARE(speakerEventsMessage(spans),
                 q("{'type':'speaker.events','events':[{'name':'Me','start':0.5,'end':1.25},"
                   "{'name':'Them','start':2,'end':3}]}"));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(LiveRecordsTest, Core)
#include "tst_liverecords.moc"
