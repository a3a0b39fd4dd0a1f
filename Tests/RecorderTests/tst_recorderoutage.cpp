// The service going away in the middle of a recording: the local service stops listening on its
// port while the recorder records on a private sound server, and comes back on the same port
// later. Nothing recorded is lost; a recording stopped while the service is away is not reported
// as completed, waits on the uploads page and reaches the service whole once it is back; one that
// ends after the service came back completes as usual. Either way the service ends up with one
// meeting whose chunks are the file. And the disk filling up: the recording ends there and says
// so, with what was written kept and uploaded.

#include "Features/Uploads/UploadsPageModel.h"
#include "RecorderFixture.h"
#include "Recording/LocalRecordingStore.h"
#include "Recording/SystemMicMute.h"
#include "Recording/UploadPump.h"
#include "Recording/WavWriter.h"
#include "Uploads/PendingUploadManager.h"
#include "Uploads/UploadRules.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>
#include <csignal>
#include <sys/resource.h>

using Phase = RecordingController::Phase;
using namespace RecorderTestKit;

class RecorderOutageTest : public QObject {
    Q_OBJECT

    DesktopKit::PulseServer m_pulse;
    QTemporaryDir m_audio;
    RecorderFixture m_fx;
    QString m_tone;
    std::unique_ptr<QProcess> m_player;
    // Attempts to send a chunk that found no service (no answer at all), so far.
    int m_refusedChunks = 0;

    RecordingController &recorder() { return *m_fx.recorder; }

    // A microphone-only recording of a tone (idle devices deliver nothing, so the tone runs
    // first, with a head start of real time: the sound server takes about two seconds to bring a
    // newly playing output to a capture, and nothing shows when before the recording starts); its
    // meeting id, empty when it did not start. The tone asks for a call's short latency: with
    // paplay's own (about 2 s) the device renders that much at once, and a short recording would
    // hold more sound than its clock.
    QString startRecording()
    {
        m_player = m_pulse.spawn(QStringLiteral("paplay"),
                                 {QStringLiteral("--latency-msec=40"),
                                  QStringLiteral("--device=") + DesktopKit::PulseServer::micFeed(),
                                  m_tone});
        QTest::qWait(1000);
        recorder().setCaptureSystemAudio(false);
        recorder().start();
        QDeadlineTimer deadline(15000);
        while (recorder().phase() == Phase::Starting && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return recorder().phase() == Phase::Recording ? *recorder().reviewUriId() : QString();
    }

    int meetingCount() const
    {
        return int(m_fx.service->state().value(QStringLiteral("reviews")).toArray().size());
    }

    // What the service stored of an upload's file: its chunks in index order.
    QByteArray storedFile(const QString &uploadUriId, const QString &fileId) const
    {
        QByteArray whole;
        for (int index = 0;; ++index) {
            const QString key =
                QStringLiteral("upload/%1/%2/%3").arg(uploadUriId, fileId).arg(index);
            if (!m_fx.service->blobs().contains(key))
                return whole;
            whole += m_fx.service->blobs().value(key);
        }
    }

    // The file on disk is whole: the header as written at the start, whole blocks, about
    // `seconds` long.
    static void checkWav(const QByteArray &wav, double seconds)
    {
        const qint64 data = wav.size() - 44;
        QVERIFY(data > 0);
        QCOMPARE(data % 16000, 0);
        QCOMPARE(wav.left(44), WavWriter::header());
        const double recorded = double(data) / 32000;
        QVERIFY2(recorded >= seconds - 1.0 && recorded <= seconds + 2.0,
                 qPrintable(QString::number(recorded)));
        QVERIFY2(rms(wav.mid(44)) > 0.1, qPrintable(QString::number(rms(wav.mid(44)))));
    }

    // The file as the service keeps it once the recording completed: it writes the two sizes
    // into the header, which were still open while the file streamed.
    static QByteArray asCompleted(QByteArray wav)
    {
        qToLittleEndian(quint32(wav.size() - 8), wav.data() + 4);
        qToLittleEndian(quint32(wav.size() - 44), wav.data() + 40);
        return wav;
    }

    // The meeting has moved on past the recording: the service took it.
    static bool holdsRecording(const QJsonObject &review)
    {
        return QStringList{"recorded", "transcribing", "transcribed", "analyzing", "ready"}
            .contains(review.value(QStringLiteral("status")).toString());
    }

private Q_SLOTS:
    void initTestCase()
    {
        for (const char *tool : {"sox", "paplay", "pactl"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        QString why;
        if (!m_pulse.start(&why))
            QSKIP(qPrintable(QStringLiteral("no PulseAudio server: ") + why));
        m_tone = m_audio.filePath(QStringLiteral("tone.wav"));
        QVERIFY(runTool(QStringLiteral("sox"),
                        {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                         QStringLiteral("-c"), QStringLiteral("2"), m_tone, QStringLiteral("synth"),
                         QStringLiteral("60"), QStringLiteral("sine"), QStringLiteral("440"),
                         QStringLiteral("vol"), QStringLiteral("0.5")}));
    }
    void init()
    {
        QVERIFY(m_fx.setUp());
        // A chunk's four attempts take 3 s instead of 12 s (the tests shorten them further where
        // nothing races them), and the live upload looks for a chunk to send four times as often.
        RecordingController::Timings timings = recorder().timings();
        timings.uploadSecondMs = 250;
        timings.uploadIntervalMs = 500;
        recorder().setTimings(timings);
        m_refusedChunks = 0;
        connect(m_fx.api->session(), &QNetworkAccessManager::finished, this,
                [this](QNetworkReply *reply) {
                    const QString path = reply->url().path();
                    const bool sendsChunk =
                        reply->request().attribute(QNetworkRequest::CustomVerbAttribute) ==
                            QByteArray("POST") &&
                        path.contains(QLatin1String("/file/")) &&
                        !path.endsWith(QLatin1String("/finalize")) &&
                        !path.endsWith(QLatin1String("/complete-recording"));
                    // No answer at all: the service was not there.
                    if (sendsChunk && reply->error() != QNetworkReply::NoError &&
                        !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                        ++m_refusedChunks;
                });
    }
    void cleanup()
    {
        if (m_player) {
            m_player->kill();
            m_player->waitForFinished(3000);
            m_player.reset();
        }
        m_fx.tearDown();
        SystemMicMute::unmute();
        for (const QString &name : recordingFiles())
            QFile::remove(QDir(LocalRecordingStore::folder()).filePath(name));
    }
    void cleanupTestCase() { m_pulse.stop(); }

    void aRecordingStoppedWhileTheServiceIsAwayIsUploadedLater()
    {
        // Nothing here races the retries: a chunk's four attempts take 1.2 s.
        RecordingController::Timings timings = recorder().timings();
        timings.uploadSecondMs = 100;
        recorder().setTimings(timings);
        const QString uriId = startRecording();
        QVERIFY(!uriId.isEmpty());
        const std::optional<LocalRecordingMeta> live = LocalRecordingStore::loadMeta(uriId);
        QVERIFY(live && live->uploadUriId && live->fileId);
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_fx.requests("POST", QStringLiteral("/file/") + *live->fileId).isEmpty(), 8000);
        const int meetings = meetingCount();
        // The uploads page as the window holds it: it never lists the recording under way.
        PendingUploadManager manager(m_fx.api.get(), m_fx.auth.get(), m_fx.recorder.get());
        manager.setSecondMs(50);
        UploadsPageModel page;
        page.setUploads(&manager);
        page.setRecorder(m_fx.recorder.get());
        page.refresh();
        QCOMPARE(page.count(), 0);
        QVERIFY(page.uploadsHeld());

        // The live upload finds the service gone while the recording goes on.
        m_fx.service->goAway();
        QTRY_VERIFY_WITH_TIMEOUT(m_refusedChunks > 0, 15000);
        QSignalSpy reconciled(&manager, &PendingUploadManager::reconciled);
        recorder().stop();
        // The rest of the file cannot go: the recording fails instead of claiming completion.
        QTRY_VERIFY_WITH_TIMEOUT(!recorder().isBusy(), 30000);
        QCOMPARE(recorder().phase(), Phase::Failed);
        QVERIFY(!recorder().failureMessage().isEmpty());
        QVERIFY(!recorder().completedSnapshot());

        const QByteArray wav = readFile(LocalRecordingStore::wavPath(uriId));
        checkWav(wav, double(recorder().clock()->elapsedSeconds()));
        std::optional<LocalRecordingMeta> meta = LocalRecordingStore::loadMeta(uriId);
        QVERIFY(meta);
        QCOMPARE(meta->status, LocalRecordingMeta::Status::Failed);
        QVERIFY(meta->lastError && !meta->lastError->isEmpty());

        // Meanwhile the page offers it by itself, saying why its upload failed; asking the
        // service whether it has the recording after all changes nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!reconciled.isEmpty(), 10000);
        QCOMPARE(manager.count(), 1);
        QVERIFY(manager.item(uriId));
        QVERIFY(manager.canUpload(*manager.item(uriId)));
        QCOMPARE(page.count(), 1);
        QCOMPARE(page.uploadableCount(), 1);
        QVERIFY(!page.uploadsHeld());
        const UploadRowRules::Row row = page.rows()->rows().constFirst();
        QCOMPARE(row.reviewUriId, uriId);
        QCOMPARE(row.statusKind, UploadState::UploadFailed);
        QVERIFY(row.canUpload);
        QCOMPARE(row.chipText, QStringLiteral("Failed"));
        QVERIFY(row.hintWarning);
        QVERIFY(!row.hint.isEmpty());
        QCOMPARE(row.hint, UploadRules::friendlyError(recorder().failureMessage()));
        QCOMPARE(LocalRecordingStore::loadMeta(uriId)->status, LocalRecordingMeta::Status::Failed);

        // Back on the same port: the upload button sends the file to the same meeting.
        QVERIFY(m_fx.service->comeBack());
        QSignalSpy finished(&manager, &PendingUploadManager::retryFinished);
        page.retry(uriId);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(finished.first().at(1).toBool(), true);
        meta = LocalRecordingStore::loadMeta(uriId);
        QCOMPARE(meta->status, LocalRecordingMeta::Status::Completed);
        QCOMPARE(manager.count(), 0);
        QCOMPARE(page.count(), 0);
        QCOMPARE(meetingCount(), meetings);
        QCOMPARE(meta->reviewId, live->reviewId);
        QVERIFY(
            holdsRecording(m_fx.stored(QStringLiteral("reviews"), QStringLiteral("uriId"), uriId)));
        QVERIFY(meta->uploadUriId && meta->fileId);
        QCOMPARE(storedFile(*meta->uploadUriId, *meta->fileId), asCompleted(wav));
        QCOMPARE(readFile(LocalRecordingStore::wavPath(uriId)), wav);
    }

    // The disk fills mid-recording: the recording stops there and fails with the writer's reason,
    // never as a clean completion; the file keeps what was written, and the meeting gets it whole.
    void aDiskThatFillsEndsTheRecordingAndSaysSo()
    {
        const QString uriId = startRecording();
        QVERIFY(!uriId.isEmpty());
        const QString path = LocalRecordingStore::wavPath(uriId);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() >= 44 + 2 * 16000, 15000);

        // The file-size limit stands in for a full disk: the next block fails part-way (EFBIG).
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = rlim_t(QFileInfo(path).size() + 5001);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        auto restore = qScopeGuard([&previous] { setrlimit(RLIMIT_FSIZE, &previous); });
        QTRY_VERIFY_WITH_TIMEOUT(recorder().phase() != Phase::Recording, 15000);
        restore.dismiss();
        setrlimit(RLIMIT_FSIZE, &previous);

        QTRY_VERIFY_WITH_TIMEOUT(!recorder().isBusy(), 30000);
        QCOMPARE(recorder().phase(), Phase::Failed);
        QVERIFY2(recorder().failureMessage().startsWith(
                     QStringLiteral("The recording could not be saved: File too large")),
                 qPrintable(recorder().failureMessage()));
        QVERIFY(!recorder().completedSnapshot());
        const QByteArray wav = readFile(path);
        QVERIFY(wav.size() >= 44 + 2 * 16000 && qint64(wav.size()) < qint64(limited.rlim_cur));
        QCOMPARE(wav.left(44), WavWriter::header());
        QCOMPARE((wav.size() - 44) % 16000, 0);
        // What was written reached the meeting, and the side file keeps the reason.
        const std::optional<LocalRecordingMeta> meta = LocalRecordingStore::loadMeta(uriId);
        QVERIFY(meta && meta->uploadUriId && meta->fileId);
        QCOMPARE(storedFile(*meta->uploadUriId, *meta->fileId), asCompleted(wav));
        QCOMPARE(m_fx.requests("POST", QStringLiteral("/complete-recording")).size(), 1);
        QCOMPARE(meta->lastError, recorder().failureMessage());
    }

    void aRecordingStoppedAfterTheServiceCameBackCompletes_data()
    {
        // How many attempts to send a chunk find the service away before it comes back.
        QTest::addColumn<int>("refused");
        QTest::addColumn<bool>("backAfterStop"); // back while the stop sends the rest
        // Back while the chunk is still being retried.
        QTest::newRow("shorter than a chunk's retries") << 1 << false;
        // Every attempt of a chunk failed, and the next pass tries it again.
        QTest::newRow("longer than a chunk's retries") << UploadPump::attempts + 1 << false;
        QTest::newRow("back while the rest is sent") << 1 << true;
    }
    void aRecordingStoppedAfterTheServiceCameBackCompletes()
    {
        QFETCH(int, refused);
        QFETCH(bool, backAfterStop);
        // A chunk's four attempts take 1.2 s, but 3 s where the service must be back before the
        // stop's run out.
        RecordingController::Timings timings = recorder().timings();
        timings.uploadSecondMs = backAfterStop ? 250 : 100;
        recorder().setTimings(timings);
        const QString uriId = startRecording();
        QVERIFY(!uriId.isEmpty());
        const std::optional<LocalRecordingMeta> live = LocalRecordingStore::loadMeta(uriId);
        QVERIFY(live && live->uploadUriId && live->fileId);
        const QString chunkPath = QStringLiteral("/file/") + *live->fileId;
        QTRY_VERIFY_WITH_TIMEOUT(!m_fx.requests("POST", chunkPath).isEmpty(), 15000);
        const int meetings = meetingCount();

        m_fx.service->goAway();
        int refusedBefore = m_refusedChunks;
        if (backAfterStop) {
            // Stopped once something was recorded while away; the refusals counted are those of
            // the rest's sending.
            const QString wavPath = LocalRecordingStore::wavPath(uriId);
            const qint64 atOutage = QFileInfo(wavPath).size();
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(wavPath).size() > atOutage, 15000);
            QObject scope;
            int atUpload = -1;
            connect(&recorder(), &Recorder::phaseChanged, &scope, [this, &atUpload] {
                if (recorder().phase() == Phase::Uploading && atUpload < 0)
                    atUpload = m_refusedChunks;
            });
            recorder().stop();
            QTRY_VERIFY_WITH_TIMEOUT(atUpload >= 0, 15000);
            refusedBefore = atUpload;
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_refusedChunks >= refusedBefore + refused, 30000);
        // Still at it: neither completed nor failed while the service is away.
        if (backAfterStop)
            QVERIFY(recorder().phase() == Phase::Stopping ||
                    recorder().phase() == Phase::Uploading);
        else
            QCOMPARE(recorder().phase(), Phase::Recording);
        const qsizetype sent = m_fx.requests("POST", chunkPath).size();
        QVERIFY(m_fx.service->comeBack());
        if (!backAfterStop) {
            // The recording goes on until the live upload sends again.
            QTRY_VERIFY_WITH_TIMEOUT(m_fx.requests("POST", chunkPath).size() > sent, 15000);
            recorder().stop();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!recorder().isBusy(), 30000);
        QCOMPARE(recorder().phase(), Phase::Completed);
        QCOMPARE(recorder().completedMeetingId(), uriId);

        const QByteArray wav = readFile(LocalRecordingStore::wavPath(uriId));
        checkWav(wav, double(recorder().clock()->elapsedSeconds()));
        QCOMPARE(LocalRecordingStore::loadMeta(uriId)->status,
                 LocalRecordingMeta::Status::Completed);
        // The live upload's chunks are the file, as the service keeps it once completed.
        const QByteArray expected = asCompleted(wav);
        const QByteArray stored = storedFile(*live->uploadUriId, *live->fileId);
        QCOMPARE(stored.size(), expected.size());
        QVERIFY(stored == expected);
        QCOMPARE(meetingCount(), meetings);
        QVERIFY(
            holdsRecording(m_fx.stored(QStringLiteral("reviews"), QStringLiteral("uriId"), uriId)));
        QCOMPARE(m_fx.requests("POST", QStringLiteral("/complete-recording")).size(), 1);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(RecorderOutageTest, Core)
#include "tst_recorderoutage.moc"
