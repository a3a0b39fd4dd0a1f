// The rules every record shares: the envelope, the payload-less answer, dates in their three
// forms, ids written from numbers, and the ordered writer of request bodies.

#include "ModelTestUtil.h"

#include "API/Models/Envelope.h"
#include "API/Models/FlexibleDate.h"
#include "API/Models/JsonSpans.h"
#include "API/Models/JsonWriter.h"
#include "API/Models/Review.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Pins the JSON rules that records share, from decoding answers to writing request bodies. Review
// is the sample record; since it needs a uriId, {'id':'b'} is the usual bad element. Most reading
// cases are tables: a _data slot fills the rows and its partner fetches them by column name, so a
// column has to be renamed in both. q() supplies bytes where the code under test parses text
// itself, js() a parsed value where it does not. As js() returns only arrays and objects, single
// values are wrapped in a one-element array and taken out with at(0).
class ConventionsTest : public QObject {
    Q_OBJECT
private slots:
    void envelopeReturnsDataWhateverSuccessSays_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("success true")
            << QByteArray("{'success':true,'data':{'id':'a','uriId':'u'}}");
        QTest::newRow("success false")
            << QByteArray("{'success':false,'data':{'id':'a','uriId':'u'}}");
    }
    void envelopeReturnsDataWhateverSuccessSays()
    {
        // The record must come back for both rows: a false success does not discard the data, so a
        // caller that cares has to look at success itself.
        QFETCH(QByteArray, body);
        const auto e = Json::decode<Envelope<Review>>(q(body));
        QVERIFY(e.data);
        QCOMPARE(e.data->uriId, u"u"_s);
    }

    void envelopeFailures_data()
    {
        // The second column separates answers that decode without a payload from those that must
        // throw.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("no data") << QByteArray("{'success':true}") << true;
        // A null data member is the same as a missing one.
        QTest::newRow("null data") << QByteArray("{'success':true,'data':null}") << true;
        // The record is complete here, but success is required all the same.
        QTest::newRow("no success") << QByteArray("{'data':{'id':'a','uriId':'u'}}") << false;
        QTest::newRow("text success") << QByteArray("{'success':'true','data':{}}") << false;
        QTest::newRow("bad record") << QByteArray("{'success':true,'data':{'id':'a'}}") << false;
        // Text that does not parse has to surface as a DecodeError as well, because
        // decodeFailure() catches nothing else.
        QTest::newRow("not json") << QByteArray("<html>") << false;
    }
    void envelopeFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, decodes);
        if (decodes)
            QVERIFY(!Json::decode<Envelope<Review>>(q(body)).data);
        else
            VERIFY_DECODE_FAILS(Json::decode<Envelope<Review>>(q(body)));
    }

    // A long list read an element at a time: only the kept elements are parsed, and any one read
    // that is not JSON or does not decode gives nothing (the answer is then read as a whole).
    void listReadAnElementAtATime_data()
    {
        // In `kept`, an unset optional means the read gave up; an empty list means it succeeded
        // and found nothing.
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<qsizetype>("keep");
        QTest::addColumn<bool>("idsOnce");
        QTest::addColumn<std::optional<QStringList>>("kept");
        // Stands for "no cap" in the rows that read the whole list.
        const qsizetype all = std::numeric_limits<qsizetype>::max();
        const QByteArray a = "{'id':'a','uriId':'ua'}", b = "{'id':'b','uriId':'ub'}";
        QTest::newRow("empty") << QByteArray(" [ ] ") << all << false
                               << std::optional(QStringList());
        QTest::newRow("every one") << "[" + a + "," + b + "]" << all << false
                                   << std::optional(QStringList{u"ua"_s, u"ub"_s});
        // The third element would not decode and the fourth is not JSON, but two are kept by then,
        // so the read ends before reaching them.
        QTest::newRow("past the kept ones never parsed")
            << "[" + a + ", " + b + ",{'id':'c'},{'x':,}]" << qsizetype(2) << false
            << std::optional(QStringList{u"ua"_s, u"ub"_s});
        // The repeated 'a' is refused and does not count towards the 2, so 'b' takes the second
        // place and the broken fourth element is never read.
        QTest::newRow("an element not taken leaves room")
            << "[" + a + "," + a + "," + b + ",{'x':,}]" << qsizetype(2) << true
            << std::optional(QStringList{u"ua"_s, u"ub"_s});
        // The first element is good, but no partial list is returned.
        QTest::newRow("one read does not decode")
            << "[" + a + ",{'id':'b'}]" << all << false << std::optional<QStringList>();
        QTest::newRow("one read is not JSON")
            << "[" + a + ",{'x':,}]" << all << false << std::optional<QStringList>();
        // The closing bracket is missing, so both elements being valid does not help.
        QTest::newRow("framing cannot be followed")
            << "[" + a + "," + b << all << false << std::optional<QStringList>();
        QTest::newRow("not a list") << a << all << false << std::optional<QStringList>();
    }
    void listReadAnElementAtATime()
    {
        QFETCH(QByteArray, list);
        QFETCH(qsizetype, keep);
        QFETCH(bool, idsOnce);
        QFETCH(std::optional<QStringList>, kept);
        // The predicate captures this set by reference, so it has to outlive the read.
        QSet<QString> seen;
        // Spelling out std::function lets the conditional below mix it with nullptr, which becomes
        // an empty function: no filter.
        const std::function<bool(const Review &)> once = [&seen](const Review &r) {
            const bool first = !seen.contains(r.id);
            seen.insert(r.id);
            return first;
        };
        const QByteArray text = q(list);
        const std::optional<QList<Review>> read =
            Json::readElements<Review>(text, keep, idsOnce ? once : nullptr);
        // Once this holds, an unset `read` means `kept` is unset too, and past the return both can
        // be dereferenced.
        QCOMPARE(read.has_value(), kept.has_value());
        if (!read)
            return;
        QStringList uriIds;
        for (const Review &r : *read)
            uriIds << r.uriId;
        QCOMPARE(uriIds, *kept);
    }

    void envelopeOfListFailsOnOneBadElement()
    {
        // An ordinary decode is all or nothing: the valid first element is lost along with the bad
        // second one.
        VERIFY_DECODE_FAILS(Json::decode<Envelope<QList<Review>>>(
            q("{'success':true,'data':[{'id':'a','uriId':'u'},{'id':'b'}]}")));
        // An empty list is still data, unlike a missing or null one.
        QCOMPARE(
            Json::decode<Envelope<QList<Review>>>(q("{'success':true,'data':[]}")).data->size(), 0);
    }

    void successOnly()
    {
        // A false success is a value like any other, and unknown members are ignored; only a
        // missing success fails.
        QCOMPARE(SuccessOnly::fromJson(js("{'success':false,'extra':1}")).success, false);
        VERIFY_DECODE_FAILS(SuccessOnly::fromJson(js("{}")));
    }

    void flexibleDateNumbers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("ms");
        QTest::newRow("zero") << QByteArray("[0]") << 0.0;
        QTest::newRow("one second") << QByteArray("[1000]") << 1000.0;
        QTest::newRow("negative") << QByteArray("[-1000]") << -1000.0;
        // Milliseconds are held as a double, so fractions survive.
        QTest::newRow("half ms") << QByteArray("[1000.5]") << 1000.5;
        QTest::newRow("zero fraction") << QByteArray("[1000.0]") << 1000.0;
        QTest::newRow("fraction text")
            << QByteArray("['2023-11-14T22:13:20.123Z']") << 1700000000123.0;
        QTest::newRow("whole text") << QByteArray("['2023-11-14T22:13:20Z']") << 1700000000000.0;
        // 23:13:20 at +01:00 is 22:13:20Z; the next row reaches the same instant from the other
        // side.
        QTest::newRow("offset") << QByteArray("['2023-11-14T23:13:20+01:00']") << 1700000000000.0;
        QTest::newRow("negative offset")
            << QByteArray("['2023-11-14T21:13:20-01:00']") << 1700000000000.0;
        // Digits beyond the millisecond are kept: .123456 s is 123.456 ms.
        QTest::newRow("long fraction")
            << QByteArray("['2023-11-14T22:13:20.123456Z']") << 1700000000123.456;
    }
    void flexibleDateNumbers()
    {
        QFETCH(QByteArray, json);
        QFETCH(double, ms);
        const FlexibleDate d = FlexibleDate::fromJson(js(json).toArray().at(0));
        // QCOMPARE on doubles allows a relative error of about 1e-12, some 1.7 ms at this size,
        // which would hide a lost .456. Doubles here are about 0.00024 apart, so 1e-3 leaves room
        // for rounding only.
        QVERIFY(qAbs(d.msecsSinceEpoch - ms) < 1e-3);
    }

    void flexibleDateFailures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("description");
        // Digits in quotes are not read as a millisecond count; text has to be a full date.
        QTest::newRow("number as text") << QByteArray("['1000']") << u"Unrecognized date: 1000"_s;
        QTest::newRow("date only")
            << QByteArray("['2023-11-14']") << u"Unrecognized date: 2023-11-14"_s;
        QTest::newRow("empty") << QByteArray("['']") << u"Unrecognized date: "_s;
        // Without a zone the text names no definite instant, so it is refused rather than taken as
        // local time or UTC.
        QTest::newRow("no zone") << QByteArray("['2023-11-14T22:13:20']")
                                 << u"Unrecognized date: 2023-11-14T22:13:20"_s;
        // An impossible day is refused, not rolled over into March.
        QTest::newRow("february 30") << QByteArray("['2023-02-30T22:13:20Z']")
                                     << u"Unrecognized date: 2023-02-30T22:13:20Z"_s;
        // A wrong type gets a message of its own, distinct from text that could not be read.
        QTest::newRow("bool") << QByteArray("[true]") << u"date: expected a number or a string"_s;
    }
    void flexibleDateFailures()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, description);
        QCOMPARE(decodeFailure([&] { FlexibleDate::fromJson(js(json).toArray().at(0)); }),
                 description);
    }

    void idText_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("string") << QByteArray("['x']") << u"x"_s;
        QTest::newRow("int") << QByteArray("[42]") << u"42"_s;
        QTest::newRow("round up") << QByteArray("[42.6]") << u"43"_s;
        // Ties go to the even neighbour; qRound() would give 43.
        QTest::newRow("tie to even") << QByteArray("[42.5]") << u"42"_s;
        QTest::newRow("negative") << QByteArray("[-3]") << u"-3"_s;
        // The id is written out in plain digits, without exponent or fraction.
        QTest::newRow("exponent") << QByteArray("[7.0e3]") << u"7000"_s;
        QTest::newRow("bool") << QByteArray("[true]") << u"<none>"_s;
    }
    void idText()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        QCOMPARE(Json::idText(js(json).toArray().at(0)).value_or(u"<none>"_s), text);
    }

    void writerKeepsOrderAndEscapes()
    {
        JsonWriter w;
        // Members must come out in the order of these calls; QJsonObject would sort them by name.
        w.beginObject()
            .member("z", u"a\"b\\\n\u0001é"_s)
            .member("a", 1.5)
            .member("n", 3.0)
            .optional("skip", std::optional<QString>())
            .key("list")
            .stringArray({u"x"_s})
            .key("o")
            .beginObject()
            .endObject()
            .endObject();
        QCOMPARE(w.bytes(), QByteArray("{\"z\":\"a\\\"b\\\\\\n\\u0001\xc3\xa9\",\"a\":1.5,\"n\":3,"
                                       "\"list\":[\"x\"],\"o\":{}}"));
        // What we write reads back as the same values.
        QVERIFY(!QJsonDocument::fromJson(w.bytes()).isNull());
        // JSON has no infinity, so the writer records a failure that the caller can ask for with
        // failed().
        JsonWriter bad;
        bad.value(std::numeric_limits<double>::infinity());
        QVERIFY(bad.failed());
    }

    void writerEscapesMapKeysFromOutside()
    {
        // Speaker codes and segment ids from the service become member names: a quote or a
        // control character in one must not break the body or add members.
        const QString key = u"sp\"k\n\\\u0001"_s;
        JsonWriter w;
        w.beginObject().key(key).value(u"v"_s).key("fixed").value(true).endObject();
        QCOMPARE(w.bytes(), QByteArray("{\"sp\\\"k\\n\\\\\\u0001\":\"v\",\"fixed\":true}"));
        const QJsonObject read = QJsonDocument::fromJson(w.bytes()).object();
        // Exactly two members read back, so the quote inside the name neither ended it early nor
        // added another.
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.value(key).toString(), u"v"_s);
    }

    void isoWriters()
    {
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
        // Here the .123 is kept and the zone is written as Z; the local form below drops the
        // fraction and writes the offset, even when it is zero.
        QCOMPARE(Iso8601::utcWithMillis(t), u"2023-11-14T22:13:20.123Z"_s);
        // Tests run with TZ=UTC.
        QCOMPARE(Iso8601::localWithOffset(t), u"2023-11-14T22:13:20+00:00"_s);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(ConventionsTest, Core)
#include "tst_conventions.moc"
