#include "MivraMeetingSettings/DownloadExport.h"
#include "MivraMeetingSettings/RecordingSelection.h"
#include "MivraMeetingSettings/SpeakerTimeline.h"

#include <QJsonDocument>
#include <QTest>
#include <cmath>

using A = RecordingAvailability;

namespace {

RecordingMedia media(const QString &id, const QString &kind, bool video = false,
                     std::optional<A> availability = {}, std::optional<QString> capture = {})
{
    return {id, "up-" + id, std::move(capture), kind, video, availability, {}};
}

RecordingSelection select(const QList<RecordingMedia> &files,
                          const QList<RecordingCapture> &captures,
                          std::optional<QString> primary = {}, std::optional<QString> file = {},
                          std::optional<QString> capture = {}, bool ready = true,
                          bool allows = true)
{
    return RecordingSelection("rev", ready, files, captures, primary, file, capture, allows);
}

QStringList ids(const QList<RecordingMedia> &files)
{
    QStringList result;
    for (const auto &f : files)
        result << f.id;
    return result;
}

SpeakerTimelineSegment seg(double start, double end, const QString &code, const QString &name = {},
                           std::optional<QString> contact = {})
{
    return {start, end, code, name.isEmpty() ? code : name, {}, {}, std::move(contact)};
}

} // namespace

class RecordingTests : public QObject {
    Q_OBJECT
private slots:
    void availabilityReading()
    {
        const QJsonObject object =
            QJsonDocument::fromJson(
                R"({"null":null,"empty":"","blank":" ","caps":"READY","num":1,"ok":"ready","bad":"failed"})")
                .object();
        QCOMPARE(decodeRecordingAvailability(object, "missing"), std::nullopt);
        QCOMPARE(decodeRecordingAvailability(object, "null"), std::nullopt);
        QCOMPARE(decodeRecordingAvailability(object, "empty"), std::nullopt);
        QCOMPARE(decodeRecordingAvailability(object, "blank"), A::processing);
        QCOMPARE(decodeRecordingAvailability(object, "caps"), A::processing);
        QCOMPARE(decodeRecordingAvailability(object, "num"), A::processing);
        QCOMPARE(decodeRecordingAvailability(object, "ok"), A::ready);
        QCOMPARE(decodeRecordingAvailability(object, "bad"), A::failed);
        QCOMPARE(recordingAvailabilityFromRawValue("Ready"), std::nullopt);
        QVERIFY(RecordingAvailabilityPolicy::canPlay(std::nullopt));
        QVERIFY(!RecordingAvailabilityPolicy::shouldPoll(std::nullopt));
        QCOMPARE(RecordingAvailabilityPolicy::message(std::nullopt), std::nullopt);
        QCOMPARE(RecordingAvailabilityPolicy::message(A::failed), "Recording processing failed.");
    }

    void availabilityPolicy_data()
    {
        QTest::addColumn<std::optional<A>>("availability");
        QTest::addColumn<bool>("canPlay");
        QTest::addColumn<bool>("shouldPoll");
        QTest::addColumn<QString>("message");
        QTest::newRow("processing") << std::optional(A::processing) << false << true
                                    << QStringLiteral("Recording will be available soon.");
        QTest::newRow("failed") << std::optional(A::failed) << false << false
                                << QStringLiteral("Recording processing failed.");
        QTest::newRow("ready") << std::optional(A::ready) << true << false << QString();
        QTest::newRow("absent") << std::optional<A>() << true << false << QString();
    }

    void availabilityPolicy()
    {
        QFETCH(std::optional<A>, availability);
        QFETCH(bool, canPlay);
        QFETCH(bool, shouldPoll);
        QFETCH(QString, message);
        QCOMPARE(RecordingAvailabilityPolicy::canPlay(availability), canPlay);
        QCOMPARE(RecordingAvailabilityPolicy::shouldPoll(availability), shouldPoll);
        QCOMPARE(RecordingAvailabilityPolicy::message(availability).value_or(QString()), message);
    }

    void selectionWithoutFiles()
    {
        const auto s = select({}, {});
        QCOMPARE(s.availability, std::nullopt);
        QVERIFY(s.canPlay);
        QVERIFY(s.candidates.isEmpty() && !s.selectedFile);
    }

    void readyCaptureWithAudioOnly()
    {
        const auto s =
            select({media("a", "audio", false, {}, "c")}, {{"c", {}, A::ready, {}}}, "c");
        QCOMPARE(s.availability, A::processing);
        QVERIFY(!s.canPlay && s.candidates.isEmpty());
        QCOMPARE(s.selectedFile->id, "a");
        QVERIFY(s.shouldPoll() && !s.canDownload());
    }

    void failedCaptureWins()
    {
        const auto s = select({media("v", "recording", true, A::ready, "c")},
                              {{"c", "v", A::failed, {}}}, "c");
        QCOMPARE(s.availability, A::failed);
        QVERIFY(s.candidates.isEmpty());
    }

    void preferredFileMissing()
    {
        const QList<RecordingCapture> captures = {{"c1", "f9", {}, {}}, {"c2", {}, {}, {}}};
        QCOMPARE(select({}, captures, "c2", "f9", "pc").captureId, "pc");
        QCOMPARE(select({}, captures, "c2", "f9").captureId, "c1");
        QCOMPARE(select({}, captures, "c2", "nothing").captureId, "c2");
        QVERIFY(!select({}, captures, "c2", "f9").selectedFile);
    }

    void scoping()
    {
        // No file carries a capture id: every file is in scope for a resolved capture.
        const auto all = select({media("v", "recording", true), media("a", "audio")}, {}, "c");
        QCOMPARE(ids(all.candidates), QStringList({"v", "a"}));
        // Mixed files, no resolved capture: only those without a capture id.
        const auto loose =
            select({media("x", "recording", true, {}, "c"), media("a", "audio")}, {});
        QCOMPARE(loose.selectedFile->id, "a");
    }

    void candidatesOrder()
    {
        // Video first, then audio; the first "recording" file is the video itself, not repeated.
        const auto s = select(
            {media("v", "recording", true), media("a", "audio"), media("r", "recording")}, {});
        QCOMPARE(ids(s.candidates), QStringList({"v", "a"}));
        // Audio is tried before a non-video recording file.
        const auto t = select({media("r", "recording"), media("a", "audio")}, {});
        QCOMPARE(ids(t.candidates), QStringList({"a", "r"}));
        // Not ready on the server: nothing to play yet.
        QVERIFY(!select({media("v", "recording", true)}, {}, {}, {}, {}, false).canPlay);
    }

    void downloads()
    {
        const auto recording = select({media("r", "recording"), media("a", "audio")}, {}, {}, "r");
        QCOMPARE(recording.downloadableMedia(DownloadKind::video)->id, "r");
        QCOMPARE(recording.downloadableMedia(DownloadKind::audio)->id, "a");
        QCOMPARE(recording.downloadableMedia(DownloadKind::transcript), std::nullopt);
        const auto audio = select({media("a", "audio")}, {}, {}, "a");
        QCOMPARE(audio.downloadableMedia(DownloadKind::video), std::nullopt);
        // Ready selection with a capture id: an audio file without capture id does not fit.
        const auto scoped = select(
            {media("v", "recording", true, A::ready, "c"), media("a", "audio", false, A::ready)},
            {{"c", "v", A::ready, {}}}, "c");
        QCOMPARE(scoped.availability, A::ready);
        QCOMPARE(scoped.downloadableMedia(DownloadKind::audio), std::nullopt);
    }

    void identitiesAndRequests()
    {
        auto file = media("v", "recording", true);
        const auto s = select({file, media("a", "audio")}, {{"c", "v", {}, "v2"}}, "c");
        const auto identity = s.identity(file);
        QCOMPARE(identity.captureId, "c");
        QCOMPARE(identity.version, "v2");
        QCOMPARE(identity.uploadId, "up-v");

        RecordingPlaybackRequest first(s);
        QVERIFY(first.accepts(file, first, s));
        // Same playback identity, other scoped files: still accepted.
        const auto widened =
            select({file, media("a", "audio"), media("x", "other")}, {{"c", "v", {}, "v2"}}, "c");
        QCOMPARE(widened.playbackIdentity(), s.playbackIdentity());
        QVERIFY(!(widened == s));
        QVERIFY(first.accepts(file, first, widened));
        RecordingPlaybackRequest second(s);
        QVERIFY(!(second == first));
        QVERIFY(!first.accepts(file, second, s));
        QVERIFY(!first.accepts(media("zzz", "recording"), first, s));
    }

    void cacheLocation()
    {
        const RecordingRepresentationIdentity identity{"rev", {}, "f", {}, {}, A::ready};
        const QByteArray json = QByteArray::fromBase64(
            identity.cacheKey().replace('_', '/').replace('-', '+').toLatin1());
        QCOMPARE(json, QByteArray(R"(["rev",null,"f",null,null,"ready"])"));
        // A long key is cut into 120-character directory levels.
        const RecordingRepresentationIdentity longer{QString(152, 'r'), {}, "f", {}, {}, {}};
        const QString key = longer.cacheKey();
        QCOMPARE(key.size(), 240);
        const QUrl url = longer.cacheURL(QUrl::fromLocalFile("/cache"), "mp4");
        QCOMPARE(url.path(), "/cache/" + key.left(120) + "/" + key.mid(120) + "/media.mp4");
    }

    void speakerLanes()
    {
        using SpeakerTimeline::lanes;
        QVERIFY(lanes({}).isEmpty());
        QVERIFY(lanes({seg(1, 1, "a"), seg(2, 1, "a"), seg(NAN, 3, "a"), seg(0, INFINITY, "a")})
                    .isEmpty());
        const auto gaps = [](double secondStart) {
            return lanes({seg(0, 10, "a"), seg(secondStart, 20, "a")})[0].ranges.size();
        };
        QCOMPARE(gaps(11.5), 1);
        QCOMPARE(gaps(12), 1);
        QCOMPARE(gaps(12.5), 2);
        const auto overlap = lanes({seg(0, 10, "a"), seg(5, 8, "a")});
        QCOMPARE(overlap[0].ranges, (QList<SpeakerTimelineRange>{{0, 10}}));
        QCOMPARE(overlap[0].duration, 13.0);

        const auto contact =
            lanes({seg(5, 6, "S2", "Later", "c1"), seg(0, 1, "S1", "Earlier", "c1"),
                   seg(2, 3, "S3", "Loose", "")});
        QCOMPARE(contact.size(), 2);
        QCOMPARE(contact[0].id, "c1");
        QCOMPARE(contact[0].name, "Earlier");
        QCOMPARE(contact[1].id, "S3");

        const auto thirds = lanes({seg(0, 1, "a"), seg(1, 2, "b"), seg(2, 3, "c")});
        QCOMPARE(thirds[0].percent + thirds[1].percent + thirds[2].percent, 99);
        const auto rounding = lanes({seg(0, 1, "a"), seg(1, 8, "b")});
        QCOMPARE(rounding[0].percent, 88);
        QCOMPARE(rounding[1].percent, 13);
        const auto names = lanes({seg(0, 1, "x", "bob"), seg(1, 2, "y", "Bob")});
        QCOMPARE(names[0].name, "Bob");
    }

    void exportNames()
    {
        using namespace DownloadExport;
        const QTimeZone utc = QTimeZone::utc();
        const QDateTime call(QDate(2025, 3, 5), QTime(10, 0), utc);
        QCOMPARE(fileName(call, call.addDays(-3), "Q1 review: plan/next steps",
                          DownloadKind::transcript, std::nullopt, utc),
                 "2025-03-05-Q1 review plan next steps_transcript.json");
        const QString today =
            QDateTime::currentDateTime().toTimeZone(utc).date().toString("yyyy-MM-dd");
        QVERIFY(
            fileName({}, {}, {}, DownloadKind::summary, {}, utc).startsWith(today + "-Untitled_"));
        QCOMPARE(sanitizedTitle(std::nullopt), "Untitled");
        QCOMPARE(sanitizedTitle(" / / / "), "Untitled");
        QCOMPARE(sanitizedTitle("a\tb\n\nc   d"), "a b c d");
        QCOMPARE(sanitizedTitle(QString(100, 'x')), QString(80, 'x'));
        QCOMPARE(sanitizedTitle(QString(79, 'x') + " yyy"), QString(79, 'x'));
        QCOMPARE(sanitizedTitle(QString::fromUtf8("e\u0301\u200Bz")),
                 QString::fromUtf8("e\u0301 z"));
        QCOMPARE(exportExtension("Recording.MOV", DownloadKind::video), "mov");
        QCOMPARE(exportExtension("clip.mp4?x", DownloadKind::video), "mp4");
        QCOMPARE(exportExtension("noext", DownloadKind::audio), "m4a");
        QCOMPARE(exportExtension("clip.mp4\n", DownloadKind::audio), "m4a");
        QCOMPARE(downloadKindFromRawValue("Video"), std::nullopt);
        QCOMPARE(label(DownloadKind::audio), "Audio");
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(RecordingTests, Core)
#include "tst_recording.moc"
