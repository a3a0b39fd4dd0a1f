// The answer stream's event reader on its own: the quick payload reader (and the reading of the
// final record) must agree with the JSON document on every payload, and the events must not
// depend on where the bytes are cut.

#include "API/AnswerEventParser.h"
#include "API/AnswerEvents.h"
#include "MivraModelText/ModelText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Holds copies of the bytes, since the parser's callback gets views that need not outlive the
// call; the defaulted comparison lets whole lists of events go through QCOMPARE.
struct Event {
    QByteArray name;
    QByteArray data;
    bool operator==(const Event &) const = default;
};

// Feeds the pieces to one parser in order, then ends the input, and returns the events in the
// order they were handed on. The same body cut differently must therefore give equal lists.
QList<Event> readEvents(const QList<QByteArray> &pieces)
{
    QList<Event> events;
    AnswerEventParser parser([&events](QByteArrayView name, QByteArrayView data) {
        events.append({name.toByteArray(), data.toByteArray()});
    });
    for (const QByteArray &piece : pieces) {
        // The reader may keep nothing that points into the bytes once they are handed back.
        QByteArray bytes(piece.constData(), piece.size());
        parser.feed(bytes);
        // Overwrites the bytes just fed, so a view kept into them would show up as '#' in a later
        // event and fail the comparison. The buffer is a copy of its own, which leaves the
        // caller's pieces as they were.
        bytes.fill('#');
    }
    // Must follow the last piece: an event that no blank line closed, such as the last one in
    // cutsDoNotChangeTheEvents, comes out here.
    parser.finish();
    return events;
}

} // namespace

// Checks by comparison: the quick reader against QJsonDocument on the same bytes, and one body
// against itself cut in many places. The payload and record rows therefore carry no expected
// result.
class AnswerEventTests : public QObject {
    Q_OBJECT
private slots:
    void payloadReadsLikeTheDocument_data()
    {
        QTest::addColumn<QByteArray>("payload");
        const QByteArray prose = "Part 12 of the answer, with the decisions and who owns them.";
        QTest::newRow("plain") << "{\"text\":\"" + prose + "\"}";
        QTest::newRow("empty") << QByteArray("{\"text\":\"\"}");
        // Texts that end just before, on and just after 16 and 32 bytes, where a reader working in
        // blocks would change over to its remainder.
        for (int size : {1, 15, 16, 17, 31, 32, 33})
            QTest::addRow("length %d", size) << "{\"text\":\"" + QByteArray(size, 'x') + "\"}";
        QTest::newRow("utf-8") << QByteArray("{\"text\":\"Caf\xc3\xa9 \xf0\x9f\x98\x80 done\"}");
        // The prose is 60 ASCII bytes, so the first byte outside ASCII comes only after a long run
        // that needs no decoding.
        QTest::newRow("utf-8 past 16") << "{\"text\":\"" + prose + "\xe2\x82\xac\"}";
        QTest::newRow("escapes") << QByteArray(
            "{\"text\":\"a \\\"quoted\\\" \\\\ \\/ \\n\\t\\r\\b\\f end\"}");
        QTest::newRow("\\u") << QByteArray("{\"text\":\"caf\\u00e9 \\u20AC\"}");
        QTest::newRow("surrogate pair") << QByteArray("{\"text\":\"\\ud83d\\ude00\"}");
        QTest::newRow("lone surrogate") << QByteArray("{\"text\":\"\\ud83d x\"}");
        QTest::newRow("quote past 16") << QByteArray("{\"text\":\"0123456789abcdefghij\\\"k\"}");
        QTest::newRow("raw control byte") << QByteArray("{\"text\":\"a\x01b\"}");
        QTest::newRow("raw tab past 16") << QByteArray("{\"text\":\"0123456789abcdefgh\tij\"}");
        // The blank after \x7f ends the C++ escape; a letter b straight after it would be read as
        // another hex digit.
        QTest::newRow("DEL") << QByteArray("{\"text\":\"a\x7f b\"}");
        QTest::newRow("invalid utf-8") << QByteArray("{\"text\":\"a\xff b\"}");
        // C0 80 is a two-byte spelling of U+0000, which UTF-8 forbids. The next row spells U+D800,
        // half of a surrogate pair, and the one past U+10FFFF would be U+110000.
        QTest::newRow("overlong") << QByteArray("{\"text\":\"a\xc0\x80 b\"}");
        QTest::newRow("encoded surrogate") << QByteArray("{\"text\":\"a\xed\xa0\x80 b\"}");
        QTest::newRow("truncated") << QByteArray("{\"text\":\"a\xe2\x82\"}");
        QTest::newRow("past U+10FFFF") << QByteArray("{\"text\":\"a\xf4\x90\x80\x80\"}");
        QTest::newRow("noncharacter") << QByteArray("{\"text\":\"a\xef\xbf\xbf\"}");
        QTest::newRow("white space") << QByteArray(" { \"text\" :\n\"spaced\" } ");
        // The "text" inside "more" belongs to the inner object, so a reader that looked for the
        // key without following the nesting would find the number 1 instead of "x".
        QTest::newRow("other keys first")
            << QByteArray("{\"id\":3,\"more\":{\"text\":1},\"text\":\"x\"}");
        // Which of the two values counts is left to the document; the quick reader has to make the
        // same choice.
        QTest::newRow("duplicate key") << QByteArray("{\"text\":\"a\",\"text\":\"b\"}");
        QTest::newRow("nested object") << QByteArray("{\"text\":{\"text\":\"x\"}}");
        QTest::newRow("number") << QByteArray("{\"text\":12}");
        QTest::newRow("unclosed after a number") << QByteArray("{\"text\":\"x\",\"n\":12");
        QTest::newRow("bare number") << QByteArray("12");
        QTest::newRow("null") << QByteArray("{\"text\":null}");
        QTest::newRow("missing") << QByteArray("{\"name\":\"x\"}");
        QTest::newRow("longer key") << QByteArray("{\"texts\":\"x\"}");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("array") << QByteArray("[\"text\",\"x\"]");
        QTest::newRow("trailing bytes") << QByteArray("{\"text\":\"x\"}x");
        QTest::newRow("two objects") << QByteArray("{\"text\":\"a\"},{\"text\":\"b\"}");
        QTest::newRow("not json") << QByteArray("Part 1 of the answer");
        QTest::newRow("empty payload") << QByteArray();
        QTest::newRow("cut short") << QByteArray("{\"text\":\"x");
        // Escapes among long runs and UTF-8, as a long answer of bullets has them.
        QByteArray bullets;
        for (int i = 0; i < 300; ++i)
            bullets += "- Point " + QByteArray::number(i) + " of the plan, the call set\\n";
        QTest::newRow("bullets") << "{\"text\":\"" + bullets + "\"}";
        QTest::newRow("utf-8 between escapes") << QByteArray(
            "{\"text\":\"Caf\xc3\xa9\\n\xe2\x82\xac 5\\t\\\"ok\\\"\xf0\x9f\x98\x80\"}");
        QTest::newRow("escape first and last") << QByteArray("{\"text\":\"\\nmiddle\\n\"}");
        // The backslash takes the quote into the text, so the string stays open to the end of the
        // payload. In the next row the backslash is itself escaped, and the quote does close the
        // string.
        QTest::newRow("escaped closing quote") << QByteArray("{\"text\":\"abc\\\"}");
        QTest::newRow("backslash at the end") << QByteArray("{\"text\":\"abc\\\\\"}");
        QTest::newRow("short \\u") << QByteArray("{\"text\":\"a\\u12\"}");
        QTest::newRow("\\u with a bad digit") << QByteArray("{\"text\":\"a\\u00g1 b\"}");
        QTest::newRow("\\u0000") << QByteArray("{\"text\":\"a\\u0000b\"}");
        QTest::newRow("unknown escape") << QByteArray("{\"text\":\"a\\x41 b\"}");
        QTest::newRow("bare quote after an escape") << QByteArray("{\"text\":\"a\\n\"b\"}");
        QTest::newRow("control byte after an escape") << QByteArray("{\"text\":\"a\\n\x02\"}");
        QTest::newRow("invalid utf-8 after an escape") << QByteArray("{\"text\":\"a\\n\xff\"}");
        // Two bytes of a euro sign stand before the escape and the third after it; they must not
        // be joined into one character across it.
        QTest::newRow("utf-8 cut by an escape") << QByteArray("{\"text\":\"a\xe2\x82\\n\xac\"}");
    }

    void payloadReadsLikeTheDocument()
    {
        QFETCH(QByteArray, payload);
        // Both outputs start from the same marker, so comparing them also shows whether a reader
        // that fails leaves its output alone: the two must do the same.
        QString quick = u"untouched"_s;
        QString document = u"untouched"_s;
        const bool quickOk = AnswerEventParser::stringField(payload, "text"_L1, quick);
        const bool documentOk =
            AnswerEventParser::stringFieldViaDocument(payload, "text"_L1, document);
        QCOMPARE(quickOk, documentOk);
        QCOMPARE(quick, document);
        // QString compares a null and an empty string as equal, so this difference needs a check
        // of its own.
        QCOMPARE(quick.isNull(), document.isNull());

        // The payload is a view into the stream's bytes: what follows it must not be read.
        const QByteArray stream = payload + "9\"}\n\n";
        // The view stops before the added tail, which would change the result if it were read:
        // "12" would become 129, and the open string of the "cut short" row would be closed and
        // read as "x9".
        const QByteArrayView view = QByteArrayView(stream).first(payload.size());
        QString quickInStream = u"untouched"_s;
        QString documentInStream = u"untouched"_s;
        QCOMPARE(AnswerEventParser::stringField(view, "text"_L1, quickInStream), quickOk);
        QCOMPARE(AnswerEventParser::stringFieldViaDocument(view, "text"_L1, documentInStream),
                 documentOk);
        QCOMPARE(quickInStream, quick);
        QCOMPARE(documentInStream, document);
    }

    // A text past the limit is read up to it, cut where no escape or character is split; the rest
    // must still be part of the one string.
    void longTextIsCutAtTheLimit_data()
    {
        QTest::addColumn<QByteArray>("unit"); // repeated past the limit
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("readable");
        QTest::newRow("lines") << QByteArray("- a point\\n") << QByteArray() << true;
        QTest::newRow("utf-8") << QByteArray("\xe2\x82\xac") << QByteArray() << true;
        QTest::newRow("\\u escapes") << QByteArray("\\u20ac") << QByteArray() << true;
        QTest::newRow("pairs") << QByteArray("\\ud83d\\ude00 ") << QByteArray() << true;
        // Cut at the limit, between a pair's two escapes, inside a letter's marks, inside an
        // emoji sequence: the character there is left out whole.
        QTest::newRow("a pair cut between its escapes")
            << QByteArray("a\\ud83d\\ude00") << QByteArray() << true;
        QTest::newRow("a letter's marks cut")
            << QByteArray("e") + QByteArray("\xcc\x81").repeated(20) << QByteArray() << true;
        QTest::newRow("an emoji sequence cut")
            << QByteArray("a\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d"
                          "\xf0\x9f\x91\xa7")
            << QByteArray() << true;
        // The defect lies 3000 bytes in, well past the limit of 1000, and must still make the
        // whole text unreadable.
        QTest::newRow("bare quote past the limit")
            << QByteArray("ab") << QByteArray("\",\"x\":\"") << false;
        QTest::newRow("broken escape past the limit")
            << QByteArray("ab") << QByteArray("\\q") << false;
    }
    void longTextIsCutAtTheLimit()
    {
        QFETCH(QByteArray, unit);
        QFETCH(QByteArray, tail);
        QFETCH(bool, readable);
        constexpr qsizetype limit = 1000;
        QByteArray body;
        while (body.size() < 3 * limit)
            body += unit;
        body += tail;
        QString cut;
        QCOMPARE(AnswerEventParser::jsonString(body, cut, limit), readable);
        if (!readable)
            return;
        QString whole;
        QVERIFY(AnswerEventParser::stringFieldViaDocument("{\"text\":\"" + body + "\"}", "text"_L1,
                                                          whole));
        QVERIFY(whole.startsWith(cut));
        QVERIFY(cut.size() < whole.size());
        // characterStart gives back the same offset only when it lies between two characters, so
        // this shows that the cut splits none.
        QCOMPARE(ModelText::characterStart(whole, cut.size()), cut.size());
        // Every whole unit within the limit is kept, and nothing past it.
        const qsizetype perUnit = whole.size() / (body.size() / unit.size());
        QVERIFY(cut.size() >= (limit / unit.size()) * perUnit);
        QVERIFY(cut.size() <= (limit / unit.size() + 1) * perUnit);
    }

    // However the event spells its text, no more of it than the limit is read.
    void everyFormOfATextIsCutAtTheLimit_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray ascii(3000, 'x');
        // Six bytes a unit: 166 units take 996 bytes, and a cut at byte 1000 would fall inside the
        // next letter's second mark. That letter has to go whole, which leaves at most 996 bytes.
        const QByteArray marks = QByteArray("e\xcc\x81\xcc\x81 ").repeated(500);
        QTest::newRow("plain ASCII") << "{\"text\":\"" + ascii + "\"}";
        QTest::newRow("a space after the colon") << "{\"text\": \"" + ascii + "\"}";
        QTest::newRow("a second key") << "{\"text\":\"" + ascii + "\",\"more\":1}";
        QTest::newRow("marks, a space after the colon") << "{\"text\": \"" + marks + "\"}";
        QTest::newRow("escapes, a second key")
            << "{\"more\":1,\"text\":\"" + QByteArray("a\\n").repeated(1000) + "\"}";
    }
    void everyFormOfATextIsCutAtTheLimit()
    {
        QFETCH(QByteArray, data);
        constexpr qsizetype limit = 1000;
        QString whole;
        QVERIFY(AnswerEventParser::stringFieldViaDocument(data, "text"_L1, whole));
        QString cut;
        QVERIFY(AnswerEventParser::stringField(data, "text"_L1, cut, limit));
        // The limit is measured on the decoded text in UTF-8. Counting UTF-16 units instead would
        // let 1500 bytes of the accented text through.
        QVERIFY2(cut.toUtf8().size() <= limit, qPrintable(QString::number(cut.toUtf8().size())));
        QVERIFY(whole.startsWith(cut));
        QCOMPARE(ModelText::characterStart(whole, cut.size()), cut.size());
    }

    // The "done" record repeats the whole answer: its long strings are read apart from the rest,
    // and the record must read exactly as the document reads it, or fail where the document does.
    void doneRecordReadsLikeTheDocument_data()
    {
        QTest::addColumn<QByteArray>("record");
        QByteArray bullets;
        for (int i = 0; i < 3000; ++i)
            bullets += "- Point " + QByteArray::number(i) + " of the plan, \\\"the call\\\" set\\n";
        // Guards the rows below: the bullets come to about 131,000 bytes, and with 64 KiB or less
        // the rows called long would no longer hold a long string full of escapes.
        QVERIFY(bullets.size() > 64 * 1024);
        const QByteArray plain(70 * 1024, 'x');
        QTest::newRow("short") << QByteArray(
            "{\"answer\":\"Yes\\n- one\",\"followUps\":[\"Why?\"]}");
        QTest::newRow("long answer") << "{\"answer\":\"" + bullets + "\",\"followUps\":[\"Why?\"]}";
        QTest::newRow("long strings deep and as a key")
            << "{\"answer\":\"" + plain + "\",\"sources\":[{\"label\":\"" + bullets + "\"}],\"" +
                   bullets + "\":1,\"chat\":{\"id\":\"c1\"}}";
        QTest::newRow("long answer, invalid utf-8")
            << "{\"answer\":\"" + bullets + "\xff\",\"followUps\":[]}";
        QTest::newRow("long answer, record cut short") << "{\"answer\":\"" + bullets + "\",\"f\":[";
        QTest::newRow("long answer never closed") << "{\"answer\":\"" + bullets;
        QTest::newRow("array") << "[\"" + bullets + "\",2]";
    }
    void doneRecordReadsLikeTheDocument()
    {
        QFETCH(QByteArray, record);
        QJsonParseError expectedError;
        const QJsonDocument expected = QJsonDocument::fromJson(record, &expectedError);
        // Stays empty unless the callback runs, which tells a refused record from one that was
        // read.
        std::optional<QJsonValue> read;
        AnswerEvents events({}, {}, [&read](const QJsonValue &payload) {
            read = payload;
            return QString();
        });
        events.feed("event: done\ndata: " + record + "\n\n");
        events.finish();
        // Where the document fails, the callback must not run and the error must end in the
        // document's own offset. That offset counts from the start of the whole record, so reading
        // long strings apart must not shift it.
        if (expectedError.error != QJsonParseError::NoError) {
            QVERIFY(!read);
            QVERIFY(!events.isAnswered());
            QVERIFY(events.error());
            QVERIFY2(events.error()->message.endsWith(u"at offset %1"_s.arg(expectedError.offset)),
                     qPrintable(events.error()->message));
            return;
        }
        QVERIFY(events.isAnswered());
        QVERIFY(read);
        QCOMPARE(*read,
                 expected.isArray() ? QJsonValue(expected.array()) : QJsonValue(expected.object()));
    }

    // Every place the bytes can be cut gives the same events: a line, a "data:" prefix, a
    // carriage return and the line feed after it may all arrive in separate pieces.
    void cutsDoNotChangeTheEvents()
    {
        // The tool event and the dropped one end in a blank line. The others are closed by the
        // comment and id lines, by the next event line or by the end of the input. Data after the
        // comment has lost the name "answer" and comes out as "message".
        const QByteArray body = "event: tool\r\ndata: {\"name\":\"search\"}\r\n\r\n"
                                "event: answer\ndata:{\"text\":\ndata: \"two lines\"}\n"
                                ": keep-alive\nid: 7\ndata: dropped\n\n"
                                "event:answer\ndata:   {\"text\":\"no blank line\"}   \n"
                                "event: done\ndata: {}";
        const QList<Event> whole = readEvents({body});
        const QList<Event> expected = {
            {"tool", "{\"name\":\"search\"}"},
            {"answer", "{\"text\":\n\"two lines\"}"},
            {"message", "dropped"},
            {"answer", "{\"text\":\"no blank line\"}"},
            {"done", "{}"},
        };
        QCOMPARE(whole, expected);
        for (qsizetype cut = 1; cut < body.size(); ++cut) {
            QCOMPARE(readEvents({body.first(cut), body.sliced(cut)}), expected);
            // Moving the second cut seven bytes at a time takes a sample of the three-piece
            // splits; the two-piece splits above are complete.
            for (qsizetype second = cut + 1; second < body.size(); second += 7)
                QCOMPARE(readEvents({body.first(cut), body.sliced(cut, second - cut),
                                     body.sliced(second)}),
                         expected);
        }
        // One byte per piece puts a cut at every place at once.
        QList<QByteArray> bytes;
        for (const char c : body)
            bytes << QByteArray(1, c);
        QCOMPARE(readEvents(bytes), expected);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(AnswerEventTests, Core)
#include "tst_answerevents.moc"
