// The whole road of a call recorded on this computer against the local service: a private sound
// server speaks into the virtual microphone, the recorder streams the call, the service hears it
// into live lines, the recorder stops and keeps them, and the meeting ends up ready with its
// transcript and notes.

#include "../RecorderTests/RecorderFixture.h"
#include "Pipeline.h"
#include "SpeechRecognizer.h"

#include "API/FilesApi.h"
#include "API/LiveApi.h"
#include "API/MeetingsApi.h"
#include "API/Models/LiveSummary.h"
#include "API/Models/LiveTranscript.h"
#include "API/Models/ReviewDetail.h"
#include "API/Models/Transcript.h"
#include "Await.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

using Phase = RecordingController::Phase;
using TestSupport::await;
using namespace RecorderTestKit;
using namespace Qt::Literals::StringLiterals;

namespace {
int heardRoadWords(const QString &text)
{
    int count = 0;
    for (const QString &word :
         {u"talk"_s, u"budget"_s, u"project"_s, u"need"_s, u"decide"_s, u"release"_s, u"date"_s,
          u"today"_s, u"marketing"_s, u"prepare"_s, u"launch"_s})
        if (text.toLower().contains(word))
            ++count;
    return count;
}
} // namespace

class LocalRoadTest : public QObject {
    Q_OBJECT

    DesktopKit::PulseServer m_pulse;
    QTemporaryDir m_audio;
    RecorderFixture m_fx;
    QString m_speech;

    RecordingController &recorder() { return *m_fx.recorder; }
    QString team() const { return m_fx.auth->activeTeamId().value_or(QString()); }

private Q_SLOTS:
    void initTestCase()
    {
        for (const char *tool : {"sox", "espeak-ng", "paplay", "pactl"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(u"%1 is not installed"_s.arg(QLatin1String(tool))));
        if (!LocalService::SpeechRecognizer::isAvailable(
                LocalService::SpeechRecognizer::defaultModelDir()))
            QSKIP("no speech recogniser or model in this build");
        QString why;
        if (!m_pulse.start(&why))
            QSKIP(qPrintable(u"no PulseAudio server: "_s + why));
        const QString raw = m_audio.filePath(u"speech-raw.wav"_s);
        m_speech = m_audio.filePath(u"speech.wav"_s);
        QVERIFY(
            runTool(u"espeak-ng"_s,
                    {u"-v"_s, u"en-us+klatt"_s, u"-s"_s, u"140"_s, u"-g"_s, u"8"_s, u"-w"_s, raw,
                     u"Good morning everyone. Let's talk about the budget for the new "
                     u"project. We need to decide the release date today. The marketing team "
                     u"will prepare the launch plan."_s}));
        QVERIFY(runTool(u"sox"_s, {raw, u"-r"_s, u"16000"_s, u"-c"_s, u"1"_s, m_speech}));
    }
    void init()
    {
        QVERIFY(m_fx.setUp());
        LocalService::Pipeline::Options options;
        options.recognition = true;
        options.stepMs = 300;
        m_fx.service->pipeline().setOptions(options);
    }
    void cleanup()
    {
        m_fx.tearDown();
        for (const QString &name : recordingFiles())
            QFile::remove(QDir(LocalRecordingStore::folder()).filePath(name));
    }
    void cleanupTestCase() { m_pulse.stop(); }

    void aRecordedCallIsHeardLiveAndEndsReady()
    {
        recorder().setTitle(u"Budget review"_s);
        recorder().setCaptureSystemAudio(false);
        recorder().start();
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Recording, 15000);
        const QString uriId = *recorder().reviewUriId();
        const std::unique_ptr<QProcess> mic = m_pulse.spawn(
            u"paplay"_s, {u"--device="_s + DesktopKit::PulseServer::micFeed(), m_speech});

        // While the call goes on, the service's live transcript fills with what was said.
        auto heardLive = [&] {
            QStringList texts;
            for (const LiveTranscriptSegmentData &segment :
                 await(m_fx.api->live().liveTranscript(team(), uriId, u"0"_s)).segments)
                texts.append(segment.text);
            return texts.join(u' ');
        };
        QTRY_VERIFY_WITH_TIMEOUT(heardRoadWords(heardLive()) >= 2, 120000);
        QCOMPARE(recorder().phase(), Phase::Recording);
        // The speech may have ended while the transcript was awaited (the events that ran meanwhile
        // saw the player exit), and waiting on a finished process reports failure.
        QVERIFY(mic->state() == QProcess::NotRunning || mic->waitForFinished(30000));
        QCOMPARE(mic->exitStatus(), QProcess::NormalExit);
        QCOMPARE(mic->exitCode(), 0);
        // The last sentence's pause: a second and a half recorded after the speech.
        const QString path = LocalRecordingStore::wavPath(uriId);
        const qint64 atEnd = QFileInfo(path).size();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() >= atEnd + 48000, 15000);

        recorder().stop();
        QTRY_COMPARE_WITH_TIMEOUT(recorder().phase(), Phase::Completed, 30000);
        // The recorder kept the lines heard live for the finished call's view.
        const std::optional<LiveMeetingSnapshot> snapshot = recorder().completedSnapshot();
        QVERIFY(snapshot);
        QStringList kept;
        for (const LiveMeetingSnapshot::TranscriptLine &line : snapshot->transcript)
            kept.append(line.segment.text);
        QVERIFY2(heardRoadWords(kept.join(u' ')) >= 2, qPrintable(kept.join(u" | "_s)));

        // Then the meeting is processed, and is ready with a transcript and notes.
        QTRY_COMPARE_WITH_TIMEOUT(
            ReviewStatuses::rawValue(await(m_fx.api->meetings().getReview(team(), uriId)).status),
            u"ready"_s, 30000);
        const ReviewDetail detail = await(m_fx.api->meetings().getReview(team(), uriId));
        QStringList transcript;
        for (const ReviewDetailFile &file : detail.files) {
            if (file.type != u"transcript"_s)
                continue;
            const QString token = await(m_fx.api->files().downloadToken(uriId));
            for (const RawTranscriptSegment &segment :
                 await(m_fx.api->files().transcriptFile(file.uploadId.value_or(QString()), file.id,
                                                        token))
                     .segments)
                transcript.append(segment.text);
        }
        QVERIFY2(heardRoadWords(transcript.join(u' ')) >= 2, qPrintable(transcript.join(u" | "_s)));
        const LiveSummaryContent summary = await(m_fx.api->live().getSummary(team(), uriId));
        QVERIFY(summary.overview && !summary.overview->isEmpty());
        for (const QString &sentence : *summary.overview)
            QVERIFY2(transcript.contains(sentence), qPrintable(sentence));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(LocalRoadTest, Gui)
#include "tst_localroad.moc"
