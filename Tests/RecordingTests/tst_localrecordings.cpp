// The recordings folder: listing, side-file encoding and strict decoding, deletion, safe names,
// owner-only modes and links, and who may upload a recording.

#include "Recording/LocalRecordingStore.h"
#include "Recording/WavWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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

    // Recordings and side files are the user's alone, also when an older file was left open to
    // others; a link in the folder is never listed, read or written through.
    void filesAreOwnerOnlyAndLinksAreNotFollowed()
    {
        const auto ownerRw = QFileDevice::ReadUser | QFileDevice::WriteUser;
        QCOMPARE(QFileInfo(LocalRecordingStore::folder()).permissions() & 0x0777,
                 ownerRw | QFileDevice::ExeUser);
        writeFile(inFolder(QStringLiteral("old.wav")), "open to all");
        QVERIFY(QFile::setPermissions(inFolder(QStringLiteral("old.wav")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadOther));
        for (const QString &id : {QStringLiteral("new"), QStringLiteral("old")}) {
            auto writer = WavWriter::create(LocalRecordingStore::wavPath(id));
            QVERIFY(writer);
            QCOMPARE(QFileInfo(LocalRecordingStore::wavPath(id)).permissions() & 0x0777, ownerRw);
        }
        LocalRecordingMeta meta;
        meta.reviewUriId = QStringLiteral("new");
        LocalRecordingStore::save(meta);
        QCOMPARE(QFileInfo(LocalRecordingStore::metaPath(QStringLiteral("new"))).permissions() &
                     0x0777,
                 ownerRw);

        // Links to files elsewhere, planted under a recording's names.
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("outside"));
        LocalRecordingMeta planted;
        planted.reviewUriId = QStringLiteral("linked");
        const QByteArray original = planted.encode();
        writeFile(outside, original);
        for (const QString &name : {QStringLiteral("linked.wav"), QStringLiteral("linked.json"),
                                    QStringLiteral("other.wav")})
            QVERIFY(QFile::link(outside, inFolder(name)));
        QVERIFY(!LocalRecordingStore::loadMeta(QStringLiteral("linked")));
        QStringList ids;
        for (const LocalRecording &r : LocalRecordingStore::allRecordings())
            ids << r.reviewUriId;
        ids.sort();
        QCOMPARE(ids, (QStringList{QStringLiteral("new"), QStringLiteral("old")}));
        QString error;
        QVERIFY(!WavWriter::create(LocalRecordingStore::wavPath(QStringLiteral("other")), &error));
        QVERIFY(!error.isEmpty());
        planted.title = QStringLiteral("saved over the link");
        LocalRecordingStore::save(planted);
        QVERIFY(!QFileInfo(inFolder(QStringLiteral("linked.json"))).isSymLink());
        QCOMPARE(LocalRecordingStore::loadMeta(QStringLiteral("linked")), planted);
        QFile target(outside);
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), original); // the file elsewhere was never written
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

        // A recording's files: the sound, its screen movie (and one in the earlier WebM form),
        // the side file; another recording's stay.
        QCOMPARE(LocalRecordingStore::screenMoviePath(QStringLiteral("rec")),
                 inFolder(QStringLiteral("rec-screen.mov")));
        const QStringList files{QStringLiteral("rec.wav"), QStringLiteral("rec-screen.mov"),
                                QStringLiteral("rec-screen.webm"), QStringLiteral("rec.json")};
        for (const QString &name : files + QStringList{QStringLiteral("other-screen.mov")})
            writeFile(inFolder(name), "x");
        LocalRecordingStore::deleteRecording(QStringLiteral("rec"));
        for (const QString &name : files)
            QVERIFY2(!QFile::exists(inFolder(name)), qPrintable(name));
        QVERIFY(QFile::exists(inFolder(QStringLiteral("other-screen.mov"))));

        for (const QString &id :
             {QStringLiteral(".."), QStringLiteral("../x"), QStringLiteral("a/b"),
              QStringLiteral(""), QStringLiteral("a b"), QStringLiteral("abc\n")}) {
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

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(LocalRecordingsTest, Core)
#include "tst_localrecordings.moc"
