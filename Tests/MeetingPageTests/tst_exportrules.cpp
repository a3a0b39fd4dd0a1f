/*
 * Checks the rules for exporting a meeting's files: how a download is named, where a long name is
 * cut, whether a request still counts, and which file answers a kind of download. The table-driven
 * tests come in pairs: Qt Test calls the slot ending in _data first, then runs its partner once
 * per row, where QFETCH reads the columns by name and type. A changed column therefore has to
 * change in both. The summary test has no table and alters one meeting step by step.
 */
#include "MeetingPageTests.h"

#include "Features/MeetingPage/MeetingExportRules.h"

#include <QTest>

// addColumn and QFETCH need types known to Qt's metatype system, so both optionals are declared at
// global scope, before the tables that use them.
Q_DECLARE_METATYPE(std::optional<quint64>)
Q_DECLARE_METATYPE(std::optional<RecordingSelection>)

using namespace Qt::StringLiterals;
using namespace MeetingExportRules;

void ExportRulesTests::titlePart_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << u"Weekly sync"_s << u"Weekly sync"_s;
    // The name starts with the date, so dots at the title's start are kept as written.
    QTest::newRow("path climb") << u"../../etc/passwd"_s << u".. .. etc passwd"_s;
    QTest::newRow("absolute path") << u"/tmp/x"_s << u"tmp x"_s;
    QTest::newRow("leading dot") << u".NET review"_s << u".NET review"_s;
    QTest::newRow("hidden file") << u".bashrc"_s << u".bashrc"_s;
    QTest::newRow("only dots") << u"..."_s << u"..."_s;
    QTest::newRow("dots and spaces") << u" . .profile"_s << u". .profile"_s;
    QTest::newRow("control characters") << u"a\nb\tc\x01"_s << u"a b c"_s;
    // U+202E shows the text after it from right to left, so "fdp.exe" would read as "exe.pdf". The
    // escape takes exactly four digits, which leaves the f in the title.
    QTest::newRow("bidi override") << u"invoice\u202Efdp.exe"_s << u"invoice fdp.exe"_s;
    QTest::newRow("nul") << QString(u"x"_s + QChar(0) + u"y"_s) << u"x y"_s;
    QTest::newRow("forbidden only") << u"/\\?%*:|\"<>"_s << u"Untitled"_s;
    QTest::newRow("empty") << QString() << u"Untitled"_s;
    QTest::newRow("long") << QString(200, u'a') << QString(80, u'a');
}

void ExportRulesTests::titlePart()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);
    // Qualified because the test slot has the same name and would be found first inside this
    // class.
    const QString part = MeetingExportRules::titlePart(title);
    QCOMPARE(part, expected);
    QVERIFY(!part.contains(u'/'));

    ReviewDetail detail;
    detail.title = title;
    ReviewDetailFile file;
    // Only the extension may survive from this name, in lower case. For the title "/tmp/x" the
    // result must end in "-tmp x_transcript.json".
    file.name = u"../x.JSON"_s;
    const QString name = fileName(detail, file, DownloadKind::transcript, QTimeZone::utc());
    QVERIFY2(!name.contains(u'/') && !name.startsWith(u'.'), qPrintable(name));
    QVERIFY2(name.endsWith(u'-' + expected + u"_transcript.json"_s), qPrintable(name));
}

void ExportRulesTests::namesFitInBytes_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("unit");               // the title is made of this, repeated
    const QString cjk = u"\u4f1a"_s;                 // 3 bytes
    const QString emoji = u"\U0001F44D\U0001F3FD"_s; // with a skin tone: 8 bytes
    const QString keycap = u"1\uFE0F\u20E3"_s;       // 7 bytes
    const QString combining = u"e\u0301\u0323"_s;    // two marks: 5 bytes
    // Two code points of 4 bytes each. A cut between them is still valid UTF-8 but leaves half a
    // flag, so keeping code points whole is not enough.
    const QString flag = u"\U0001F1EB\U0001F1EE"_s;  // 8 bytes
    QTest::newRow("ascii") << QString(200, u'a') << u"a"_s;
    QTest::newRow("cjk") << cjk.repeated(80) << cjk;
    QTest::newRow("emoji with a modifier") << emoji.repeated(80) << emoji;
    QTest::newRow("keycaps") << keycap.repeated(80) << keycap;
    QTest::newRow("combining marks") << combining.repeated(80) << combining;
    QTest::newRow("flags") << flag.repeated(80) << flag;
    QTest::newRow("short cjk stays whole") << cjk.repeated(20) << cjk;
}

void ExportRulesTests::namesFitInBytes()
{
    QFETCH(QString, title);
    QFETCH(QString, unit);
    ReviewDetail detail;
    detail.title = title;
    detail.callAt = FlexibleDate{
        double(QDateTime(QDate(2025, 3, 4), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch())};
    ReviewDetailFile file;
    file.name = u"recording.webm"_s;
    // The start time and the zone are both UTC, so the expected date does not depend on the
    // machine's own zone.
    const QString name = fileName(detail, file, DownloadKind::video, QTimeZone::utc());
    QVERIFY2(name.toUtf8().size() <= maxFileNameBytes, qPrintable(name));
    // The prefix and the suffix are 11 characters each, and the slice below relies on that.
    // Another date format, kind or extension needs new numbers there.
    QVERIFY2(name.startsWith(u"2025-03-04-"_s) && name.endsWith(u"_video.webm"_s),
             qPrintable(name));
    // The title part is whole characters of the title: a run of the unit, never a piece of one.
    const QString part = name.mid(11, name.size() - 11 - 11);
    QVERIFY(!part.isEmpty());
    // size() counts UTF-16 units, not bytes: the flag has 4, so a remainder of 2 would mean half a
    // flag was kept.
    QCOMPARE(part.size() % unit.size(), 0);
    QCOMPARE(part, unit.repeated(part.size() / unit.size()));
    // As long as it may be: one more character would not fit (or the title is whole).
    const qsizetype room = maxFileNameBytes - name.toUtf8().size();
    // Compared with titlePart's result, not the raw title, because that step shortens too: 200
    // letters are down to 80 before the byte limit applies.
    QVERIFY(part == MeetingExportRules::titlePart(title) || room < unit.toUtf8().size());

    // The cut itself, at every byte budget around a character's end.
    for (qsizetype bytes = 0; bytes < 3 * unit.toUtf8().size(); ++bytes) {
        // For an 8-byte flag the budgets run from 0 to 23: 7 must give nothing, 15 one flag and 16
        // two.
        const QString left = leftUtf8Bytes(title, bytes);
        QVERIFY(left.toUtf8().size() <= bytes);
        QCOMPARE(left.size() % unit.size(), 0);
        QCOMPARE(left.size() / unit.size(), bytes / unit.toUtf8().size());
    }
}

namespace {
RecordingSelection selectionWith(std::optional<RecordingAvailability> availability, bool canPlay,
                                 const QString &reviewId = u"r1"_s)
{
    RecordingSelection selection(reviewId, true, {}, {}, std::nullopt, std::nullopt, std::nullopt,
                                 true);
    // Set after construction, so a row can combine the two freely, such as ready but not playable.
    selection.availability = availability;
    selection.canPlay = canPlay;
    return selection;
}
} // namespace

void ExportRulesTests::requestIsCurrent_data()
{
    using Sel = std::optional<RecordingSelection>;
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<std::optional<quint64>>("current");
    QTest::addColumn<Sel>("snapshot");
    QTest::addColumn<Sel>("now");
    QTest::addColumn<bool>("expected");
    const Sel ready = selectionWith(RecordingAvailability::ready, true);
    const Sel unknown = selectionWith(std::nullopt, false);
    // Must equal the literal 7 that requestIsCurrent() passes as the request's own number;
    // otherwise the rows expecting true would fail.
    const std::optional<quint64> mine = 7;
    QTest::newRow("cancelled") << true << mine << Sel() << Sel() << false;
    QTest::newRow("cancelled recording") << true << mine << ready << ready << false;
    QTest::newRow("no current request")
        << false << std::optional<quint64>() << Sel() << Sel() << false;
    QTest::newRow("newer request") << false << std::optional<quint64>(8) << Sel() << Sel() << false;
    // An empty snapshot marks a request that does not depend on a recording, so a selection
    // present now must not cancel it.
    QTest::newRow("document, selection ignored") << false << mine << Sel() << ready << true;
    // Both selections are ready and playable and differ only in the review id, so the id alone
    // must reject the request. The Sel() wrapper gives the value the column's exact type.
    QTest::newRow("selection changed")
        << false << mine << ready << Sel(selectionWith(RecordingAvailability::ready, true, u"r2"_s))
        << false;
    QTest::newRow("selection gone") << false << mine << ready << Sel() << false;
    QTest::newRow("ready and playable") << false << mine << ready << ready << true;
    // canPlay is false here and the request still counts: playability matters once the
    // availability is known to be ready, as the next row shows.
    QTest::newRow("availability unknown") << false << mine << unknown << unknown << true;
    const Sel readyNoPlay = selectionWith(RecordingAvailability::ready, false);
    QTest::newRow("ready, not playable") << false << mine << readyNoPlay << readyNoPlay << false;
    // canPlay stays true here and in the failed row, so only the availability can be the cause of
    // the refusal.
    const Sel processing = selectionWith(RecordingAvailability::processing, true);
    QTest::newRow("processing") << false << mine << processing << processing << false;
    const Sel failed = selectionWith(RecordingAvailability::failed, true);
    QTest::newRow("failed") << false << mine << failed << failed << false;
}

void ExportRulesTests::requestIsCurrent()
{
    using Sel = std::optional<RecordingSelection>;
    QFETCH(bool, cancelled);
    QFETCH(std::optional<quint64>, current);
    QFETCH(Sel, snapshot);
    QFETCH(Sel, now);
    QFETCH(bool, expected);
    QCOMPARE(MeetingExportRules::requestIsCurrent(cancelled, current, 7, snapshot, now), expected);
}

void ExportRulesTests::summaryFollowsTheMeetingStyle()
{
    ReviewDetail detail;
    // Without a style the file gets no metadata at all, so the "plain" summary also covers a
    // missing metadata object.
    const auto summary = [](const QString &id, std::optional<QString> style) {
        ReviewDetailFile file;
        file.id = id;
        file.type = u"summary"_s;
        if (style) {
            ReviewFileMetadata metadata;
            metadata.style = style;
            file.metadata = metadata;
        }
        return file;
    };
    // The order matters: "general" comes first to serve as the fallback, while "sales" and "plain"
    // come later, so they can be chosen only by matching the style.
    detail.files = {summary(u"general"_s, u"general"_s), summary(u"sales"_s, u"sales"_s),
                    summary(u"plain"_s, std::nullopt)};
    detail.style = u"sales"_s;
    QCOMPARE(fileFor(detail, std::nullopt, DownloadKind::summary)->id, u"sales"_s);
    detail.style = std::nullopt; // no style on both sides counts as equal
    QCOMPARE(fileFor(detail, std::nullopt, DownloadKind::summary)->id, u"plain"_s);
    detail.style = u"board"_s; // none in that style: the first summary
    QCOMPARE(fileFor(detail, std::nullopt, DownloadKind::summary)->id, u"general"_s);
    // The meeting holds only summaries, and another kind must give an empty result instead of
    // falling back to the first file.
    QVERIFY(!fileFor(detail, std::nullopt, DownloadKind::transcript));
    // A recording still processing is not offered.
    QVERIFY(!fileFor(detail, selectionWith(RecordingAvailability::processing, true),
                     DownloadKind::audio));
}
