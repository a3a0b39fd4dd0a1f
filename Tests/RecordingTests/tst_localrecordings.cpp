// The recordings folder: listing, side-file encoding and strict decoding, deletion, safe names,
// and who may upload a recording.

#include "Recording/LocalRecordingStore.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <utime.h>

namespace {
void writeFile(const QString &path, const QByteArray &bytes, std::optional<QDateTime> modified = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    if (modified) {
        utimbuf times{time_t(modified->toSecsSinceEpoch()), time_t(modified->toSecsSinceEpoch())};
        QCOMPARE(utime(QFile::encodeName(path).constData(), &times), 0);
    }
}

QString inFolder(const QString &name)
{
    return LocalRecordingStore::folder() + QLatin1Char('/') + name;
}
} // namespace

class LocalRecordingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QDir(LocalRecordingStore::folder()).removeRecursively(); }

    void listsWavFilesNewestFirstWithTheirSideFiles()
    {
        QVERIFY(LocalRecordingStore::allRecordings().isEmpty());
        const QDateTime day(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
        writeFile(inFolder(QStringLiteral("ten.wav")), "x", day);
        writeFile(inFolder(QStringLiteral("twelve.wav")), "xy", day.addSecs(7200));
        writeFile(inFolder(QStringLiteral("a.b.wav")), "", day.addSecs(3600));
        writeFile(inFolder(QStringLiteral("upper.WAV")), "");
        writeFile(inFolder(QStringLiteral("orphan.json")), "{}");
        LocalRecordingMeta meta;
        meta.reviewUriId = QStringLiteral("twelve");
        meta.teamId = QStringLiteral("t1");
        LocalRecordingStore::save(meta);

        const QList<LocalRecording> all = LocalRecordingStore::allRecordings();
        QStringList ids;
        for (const LocalRecording &r : all)
            ids << r.reviewUriId;
        QCOMPARE(ids, (QStringList{QStringLiteral("twelve"), QStringLiteral("a.b"),
                                   QStringLiteral("ten")}));
        QCOMPARE(all.first().fileSizeBytes, 2u);
        QCOMPARE(all.first().meta, meta);
        QCOMPARE(all.at(2).meta, std::nullopt);
    }

    void encodesSortedKeysWholeSecondsAndLeavesAbsentFieldsOut()
    {
        LocalRecordingMeta meta;
        meta.reviewUriId = QStringLiteral("abc");
        meta.startedAt = QDateTime(QDate(2026, 1, 5), QTime(9, 15, 0, 640), Qt::UTC);
        meta.durationSeconds = 42;
        meta.status = LocalRecordingMeta::Status::Failed;
        meta.lastError = QStringLiteral("Upload failed");
        LocalRecordingStore::save(meta);
        QFile file(inFolder(QStringLiteral("abc.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(!text.contains("title"));
        QVERIFY(!text.contains("null"));
        QVERIFY(text.contains("\"startedAt\": \"2026-01-05T09:15:00Z\""));
        QVERIFY(text.indexOf("durationSeconds") < text.indexOf("lastError"));
        QVERIFY(text.indexOf("lastError") < text.indexOf("reviewUriId"));
        const auto loaded = LocalRecordingStore::loadMeta(QStringLiteral("abc"));
        QVERIFY(loaded);
        QCOMPARE(loaded->startedAt->time(), QTime(9, 15, 0));
        QCOMPARE(loaded->durationSeconds, 42);
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("minimal") << QByteArray(R"({"reviewUriId":"a","status":"recording"})")
                                 << true;
        QTest::newRow("null duration, extra key")
            << QByteArray(
                   R"({"reviewUriId":"a","status":"completed","durationSeconds":null,"x":1})")
            << true;
        QTest::newRow("unknown status")
            << QByteArray(R"({"reviewUriId":"a","status":"uploading"})") << false;
        QTest::newRow("no id") << QByteArray(R"({"status":"failed"})") << false;
        QTest::newRow("fractional date")
            << QByteArray(
                   R"({"reviewUriId":"a","status":"failed","startedAt":"2026-01-05T09:15:00.5Z"})")
            << false;
        QTest::newRow("wrong type")
            << QByteArray(R"({"reviewUriId":"a","status":"failed","title":3})") << false;
        QTest::newRow("not json") << QByteArray("nope") << false;
    }
    void decoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QCOMPARE(LocalRecordingMeta::decode(json).has_value(), decodes);
    }

    void deletingAndUnsafeIds()
    {
        writeFile(inFolder(QStringLiteral("only.json")),
                  R"({"reviewUriId":"only","status":"failed"})");
        LocalRecordingStore::deleteRecording(QStringLiteral("only"));
        QVERIFY(!QFile::exists(inFolder(QStringLiteral("only.json"))));

        for (const QString &id :
             {QStringLiteral(".."), QStringLiteral("../x"), QStringLiteral("a/b"),
              QStringLiteral(""), QStringLiteral("a b")}) {
            QVERIFY2(!LocalRecordingStore::isSafeId(id), qPrintable(id));
            QVERIFY(LocalRecordingStore::wavPath(id).isEmpty());
        }
        LocalRecordingMeta escape;
        escape.reviewUriId = QStringLiteral("../escape");
        LocalRecordingStore::save(escape);
        QVERIFY(!QFile::exists(LocalRecordingStore::folder() + QStringLiteral("/../escape.json")));
    }

    void whoMayUpload_data()
    {
        QTest::addColumn<QString>("metaUser");
        QTest::addColumn<QString>("metaTeam");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("team");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("owner") << "u1"
                               << "t1"
                               << "u1"
                               << "t1" << true;
        QTest::newRow("other user") << "u1"
                                    << "t1"
                                    << "u2"
                                    << "t1" << false;
        QTest::newRow("no user") << "u1"
                                 << "t1"
                                 << ""
                                 << "t1" << false;
        QTest::newRow("other team") << "u1"
                                    << "t1"
                                    << "u1"
                                    << "t2" << false;
        QTest::newRow("meta without user") << ""
                                           << "t1"
                                           << "u9"
                                           << "t1" << true;
        QTest::newRow("meta without team") << "u1"
                                           << ""
                                           << "u1"
                                           << "t1" << false;
    }
    void whoMayUpload()
    {
        QFETCH(QString, metaUser);
        QFETCH(QString, metaTeam);
        QFETCH(QString, user);
        QFETCH(QString, team);
        QFETCH(bool, allowed);
        LocalRecording recording;
        LocalRecordingMeta meta;
        if (!metaUser.isEmpty())
            meta.userId = metaUser;
        if (!metaTeam.isEmpty())
            meta.teamId = metaTeam;
        recording.meta = meta;
        QCOMPARE(recording.canUpload(user.isEmpty() ? std::nullopt : std::optional(user), {team}),
                 allowed);
        QVERIFY(!LocalRecording().canUpload(user, {team}));
    }
};

QTEST_GUILESS_MAIN(LocalRecordingsTest)
#include "tst_localrecordings.moc"
