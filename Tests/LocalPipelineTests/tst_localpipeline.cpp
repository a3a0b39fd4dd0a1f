// The local service's processing of a recorded meeting, driven the way the program drives it:
// the client's live audio streamer on the live socket, the API client for uploads, polls and
// files, all over loopback. Speech comes from espeak-ng (skipped when it is not installed); the
// recogniser is pocketsphinx (skipped when the build or the machine lacks it).

#include "Await.h"
#include "LocalServiceFixture.h"
#include "MeetingSummary.h"
#include "Pipeline.h"
#include "SpeechRecognizer.h"
#include "WavFile.h"

#include "API/FilesApi.h"
#include "API/LiveApi.h"
#include "API/MeetingsApi.h"
#include "API/Models/LiveSummary.h"
#include "API/Models/LiveTranscript.h"
#include "API/Models/ReviewDetail.h"
#include "API/Models/Speakers.h"
#include "API/Models/Transcript.h"
#include "API/TranscriptApi.h"
#include "API/UploadsApi.h"
#include "Recording/LiveAudioStreamer.h"

#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

using TestSupport::await;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString team = u"tm_lumen"_s;
const QString spoken = u"Good morning everyone. Let's talk about the budget for the new project. "
                       u"We need to decide the release date today. The marketing team will "
                       u"prepare the launch plan."_s;
// Words of the sentences above that the recogniser must get right in a few places at least.
const QStringList expectedWords = {u"talk"_s,  u"about"_s,     u"budget"_s,  u"project"_s,
                                   u"need"_s,  u"decide"_s,    u"release"_s, u"date"_s,
                                   u"today"_s, u"marketing"_s, u"prepare"_s, u"launch"_s};

// How long a wait for the recogniser to be done with the speech may take: it decodes as fast as
// a processor allows, on a busy machine several times the speech's length, and the waits end as
// soon as it is done.
constexpr int kDecodedMs = 180000;

int heardWords(const QString &text)
{
    int count = 0;
    const QString lower = text.toLower();
    for (const QString &word : expectedWords)
        if (lower.contains(word))
            ++count;
    return count;
}

// 16 kHz mono samples of `text` spoken by espeak-ng, or none without espeak-ng.
std::optional<std::vector<int16_t>> speech(const QString &text)
{
    const QString espeak = QStandardPaths::findExecutable(u"espeak-ng"_s);
    if (espeak.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"speech.wav"_s);
    QProcess process;
    process.start(espeak, {u"-v"_s, u"en-us+klatt"_s, u"-s"_s, u"140"_s, u"-g"_s, u"8"_s, u"-w"_s,
                           path, text});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray wav = file.readAll();
    if (wav.size() < 44)
        return std::nullopt;
    // espeak-ng writes one channel of 16-bit samples at its own rate; take them to 16 kHz.
    const quint32 rate = qFromLittleEndian<quint32>(wav.constData() + 24);
    const qsizetype data = wav.indexOf("data") + 8;
    const qsizetype count = (wav.size() - data) / 2;
    auto at = [&](qsizetype i) {
        return double(qFromLittleEndian<qint16>(wav.constData() + data + 2 * i));
    };
    std::vector<int16_t> out;
    const qsizetype outCount = qsizetype(double(count) * 16000 / rate);
    for (qsizetype i = 0; i < outCount; ++i) {
        const double pos = double(i) * rate / 16000;
        const qsizetype k = qsizetype(pos);
        const double frac = pos - double(k);
        const double v = k + 1 < count ? at(k) * (1 - frac) + at(k + 1) * frac : at(k);
        out.push_back(int16_t(std::lround(v)));
    }
    // A second of quiet at the end, as a call has, so the last sentence ends with a pause.
    out.insert(out.end(), 16000, 0);
    return out;
}

QByteArray wavOf(const std::vector<int16_t> &samples, quint32 rate = 16000)
{
    QByteArray pcm(qsizetype(samples.size() * 2), Qt::Uninitialized);
    for (size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian(samples[i], pcm.data() + 2 * i);
    return LocalService::wavFile(pcm, rate);
}

} // namespace

class LocalPipelineTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalService::Server> m_server;
    std::unique_ptr<APIClient> m_api;

    void startService(bool recognition, const QString &modelDir = {})
    {
        m_server = TestSupport::startLocalService();
        LocalService::Pipeline::Options options;
        options.recognition = recognition;
        if (!modelDir.isEmpty())
            options.modelDir = modelDir;
        options.stepMs = 300;
        m_server->pipeline().setOptions(options);
        const QUrl base = m_server->baseUrl();
        m_api = std::make_unique<APIClient>([base] { return base; },
                                            [] { return std::optional<QString>(u"demo-token"_s); });
    }

    static bool canRecognise()
    {
        return LocalService::SpeechRecognizer::isAvailable(
            LocalService::SpeechRecognizer::defaultModelDir());
    }

    // Hands the samples to the streamer as the recorder does, in blocks of 0.5 s.
    static void appendAll(LiveAudioStreamer &streamer, const std::vector<int16_t> &samples)
    {
        for (size_t at = 0; at < samples.size(); at += 8000) {
            std::vector<int16_t> block(samples.begin() + qsizetype(at),
                                       samples.begin() +
                                           qsizetype(std::min(samples.size(), at + 8000)));
            block.resize(8000, 0);
            streamer.append(block);
            QTest::qWait(20); // the pace of the audio, 25 times as fast as it was spoken
        }
    }

    // Streams the samples and ends the stream.
    void stream(const QString &uriId, const std::vector<int16_t> &samples)
    {
        LiveAudioStreamer streamer;
        LiveAudioStreamer::Timings timings;
        timings.finishGraceMs = 100;
        streamer.setTimings(timings);
        streamer.start(m_api.get(), team, uriId);
        appendAll(streamer, samples);
        await(streamer.finish());
    }

    LiveTranscriptData liveTranscript(const QString &uriId)
    {
        return await(m_api->live().liveTranscript(team, uriId, u"0"_s));
    }

    static QString joined(const QList<LiveTranscriptSegmentData> &segments)
    {
        QStringList texts;
        for (const LiveTranscriptSegmentData &s : segments)
            texts.append(s.text);
        return texts.join(u' ');
    }

    // Uploads the WAV in two chunks and completes the recording with the recorder's spans.
    void uploadAndComplete(const InitReviewData &review, const QByteArray &wav,
                           const QList<SpeakerSpan> &spans)
    {
        const InitUploadData upload = await(m_api->uploads().initUpload(
            team, review.id, u"Budget review"_s, u"recording.wav"_s, u"audio/wav"_s));
        const QString fileId = upload.files.first().id;
        const qsizetype half = wav.size() / 2;
        await(m_api->uploads().uploadChunk(team, upload.uriId, fileId, 0, wav.left(half)));
        await(m_api->uploads().uploadChunk(team, upload.uriId, fileId, 1, wav.mid(half)));
        await(m_api->uploads().finalizeFile(team, upload.uriId, fileId));
        await(m_api->uploads().finalizeUpload(team, upload.uriId));
        const std::optional<QString> meeting = await(m_api->uploads().completeRecording(
            team, upload.uriId, fileId, QDateTime::currentDateTimeUtc(), spans));
        QCOMPARE(meeting, review.uriId);
    }

    // The statuses the meeting shows, asked for again and again, until it is ready (or the
    // recogniser had all the time it may take to decode an upload).
    QStringList statusesUntilReady(const QString &uriId)
    {
        QStringList seen;
        const bool ready = QTest::qWaitFor(
            [&] {
                const QString status = ReviewStatuses::rawValue(
                    await(m_api->meetings().getReview(team, uriId)).status);
                if (seen.isEmpty() || seen.last() != status)
                    seen.append(status);
                return status == u"ready"_s;
            },
            kDecodedMs);
        Q_UNUSED(ready); // the caller checks the last status seen
        return seen;
    }

    // The finished transcript's segments, read as the meeting page reads them.
    QList<RawTranscriptSegment> finalTranscript(const ReviewDetail &detail)
    {
        for (const ReviewDetailFile &file : detail.files) {
            if (file.type != u"transcript"_s)
                continue;
            const QString token = await(m_api->files().downloadToken(detail.uriId));
            return await(m_api->files().transcriptFile(file.uploadId.value_or(QString()), file.id,
                                                       token))
                .segments;
        }
        return {};
    }

private Q_SLOTS:
    void cleanup()
    {
        m_api.reset();
        m_server.reset();
    }

    void streamedSpeechGivesLiveLinesAndStatistics()
    {
        if (!canRecognise())
            QSKIP("no speech recogniser or model in this build");
        const std::optional<std::vector<int16_t>> samples = speech(spoken);
        if (!samples)
            QSKIP("espeak-ng is not installed");
        startService(true);
        const InitReviewData review =
            await(m_api->meetings().initReview(team, u"Budget review"_s, std::nullopt));

        // The socket also tells who speaks when; an unnamed span among them names nobody.
        LiveAudioStreamer streamer;
        streamer.start(m_api.get(), team, review.uriId, [] {
            return QList<SpeakerSpan>{{u"Ana Ortiz"_s, 0, 60}, {QString(), 60, 61}};
        });
        appendAll(streamer, *samples);
        // Lines arrive while the socket is still open, and the notes are being written.
        QTRY_VERIFY_WITH_TIMEOUT(heardWords(joined(liveTranscript(review.uriId).segments)) >= 3,
                                 kDecodedMs);
        const LiveTranscriptData live = liveTranscript(review.uriId);
        QCOMPARE(live.status, u"in_call"_s);
        QVERIFY(live.speakers);
        for (const LiveTranscriptSegmentData &segment : live.segments) {
            QVERIFY(segment.startMs && segment.endMs);
            QVERIFY(*segment.startMs < *segment.endMs);
            QVERIFY(live.speakers->contains(segment.speaker.value_or(QString())));
        }
        // Asking from the cursor gives nothing new.
        QVERIFY(await(m_api->live().liveTranscript(team, review.uriId, live.cursor))
                    .segments.isEmpty());
        const LiveSummaryData notes = await(m_api->live().liveSummary(team, review.uriId));
        QCOMPARE(notes.status, u"generating"_s);
        QVERIFY(notes.summary && notes.summary->overview && !notes.summary->overview->isEmpty());

        const QList<SpeakerStat> stats =
            await(m_api->transcript().speakerStats(team, review.uriId));
        QCOMPARE(stats.size(), 1);
        QCOMPARE(stats.first().name, u"Ana Ortiz"_s);
        QVERIFY(stats.first().totalWords.value_or(0) >= 5);
        QCOMPARE(stats.first().talkTimePercent.value_or(0), 100.0);
        QVERIFY(stats.first().totalDuration.value_or(0) > 1);

        await(streamer.finish());
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_server->pipeline().liveEntry(review.uriId).value(u"streaming"_s).toBool(),
            kDecodedMs);
        QCOMPARE(await(m_api->live().liveSummary(team, review.uriId)).status, u"ready"_s);
        QVERIFY(!liveTranscript(review.uriId).interim);
    }

    // The service recognises the streamed speech as fast as a processor allows: on a machine
    // busy with other work that takes several times the speech's length, so the waits for it are
    // long (they end as soon as it is done).
    void completedRecordingBecomesReady_data()
    {
        QTest::addColumn<bool>("recognition");
        QTest::addColumn<bool>("live");
        QTest::newRow("lines heard live") << true << true;
        QTest::newRow("no live session: the upload is decoded") << true << false;
        QTest::newRow("no recogniser") << false << true;
    }
    void completedRecordingBecomesReady()
    {
        QFETCH(bool, recognition);
        QFETCH(bool, live);
        if (recognition && !canRecognise())
            QSKIP("no speech recogniser or model in this build");
        const std::optional<std::vector<int16_t>> samples = speech(spoken);
        if (!samples)
            QSKIP("espeak-ng is not installed");
        // Without a recogniser: recognition asked for, but its model is not there.
        startService(true, recognition ? QString() : u"/nonexistent/model"_s);
        const InitReviewData review =
            await(m_api->meetings().initReview(team, u"Budget review"_s, std::nullopt));
        QString heardLive;
        if (live) {
            stream(review.uriId, *samples);
            QTRY_VERIFY_WITH_TIMEOUT(
                !m_server->pipeline().liveEntry(review.uriId).value(u"streaming"_s).toBool(),
                kDecodedMs);
            heardLive = joined(liveTranscript(review.uriId).segments);
        }
        if (!recognition) {
            // The audio arrived, and nothing was made of it.
            QVERIFY(
                m_server->pipeline().liveEntry(review.uriId).value(u"audioSeconds"_s).toDouble() >
                10);
            QVERIFY(heardLive.isEmpty());
            // Talk time still comes from the audio's level.
            const QList<SpeakerStat> stats =
                await(m_api->transcript().speakerStats(team, review.uriId));
            QCOMPARE(stats.size(), 1);
            QCOMPARE(stats.first().talkTimePercent.value_or(0), 100.0);
            QVERIFY(stats.first().totalDuration.value_or(0) > 5);
            QCOMPARE(stats.first().totalWords.value_or(-1), 0.0);
            QCOMPARE(await(m_api->live().liveSummary(team, review.uriId)).status, u"processing"_s);
        }
        const double seconds = double(samples->size()) / 16000;
        uploadAndComplete(
            review, wavOf(*samples),
            {{u"Ana Ortiz"_s, 0, seconds / 2}, {u"Ben Clarke"_s, seconds / 2, seconds}});

        QCOMPARE(statusesUntilReady(review.uriId),
                 (QStringList{u"transcribing"_s, u"analyzing"_s, u"ready"_s}));
        const ReviewDetail detail = await(m_api->meetings().getReview(team, review.uriId));
        const QList<RawTranscriptSegment> transcript = finalTranscript(detail);
        const LiveSummaryContent summary = await(m_api->live().getSummary(team, review.uriId));
        QVERIFY(summary.overview && !summary.overview->isEmpty());
        if (!recognition) {
            QVERIFY(transcript.isEmpty());
            QCOMPARE(summary.overview->first(), u"No speech was recognised in this recording."_s);
            return;
        }
        QStringList texts, codes;
        for (const RawTranscriptSegment &segment : transcript) {
            texts.append(segment.text);
            codes.append(segment.speakerCode().value_or(QString()));
        }
        QVERIFY2(heardWords(texts.join(u' ')) >= 3, qPrintable(texts.join(u" | "_s)));
        // The recorder's spans name the speakers: the first half is Ana's, the second Ben's.
        QCOMPARE(codes.first(), u"spk_0"_s);
        QCOMPARE(codes.last(), u"spk_1"_s);
        QStringList names;
        for (const ReviewTranscriptSpeaker &speaker : detail.transcriptSpeakers)
            names.append(speaker.name.value_or(QString()));
        QCOMPARE(names, (QStringList{u"Ana Ortiz"_s, u"Ben Clarke"_s}));
        QVERIFY(summary.sections && !summary.sections->isEmpty());
        // The notes are made of what was said.
        for (const QString &sentence : *summary.overview)
            QVERIFY2(texts.contains(sentence), qPrintable(sentence));
        if (live) {
            // The final transcript is what was heard live.
            QCOMPARE(texts.join(u' '), heardLive);
        }
        // The meeting now has its recording, and it is the uploaded file.
        QCOMPARE(detail.captures.size(), 1);
        QCOMPARE(detail.captures.first().status, u"recorded"_s);
    }

    void uploadThatIsNotSixteenKilohertzGivesNoLines()
    {
        if (!canRecognise())
            QSKIP("no speech recogniser or model in this build");
        startService(true);
        const InitReviewData review =
            await(m_api->meetings().initReview(team, u"Budget review"_s, std::nullopt));
        uploadAndComplete(review, wavOf(std::vector<int16_t>(44100, 1000), 44100), {});
        QCOMPARE(statusesUntilReady(review.uriId).last(), u"ready"_s);
        QVERIFY(finalTranscript(await(m_api->meetings().getReview(team, review.uriId))).isEmpty());
    }

    void notesComeFromWhatWasSaid()
    {
        using LocalService::SpokenLine;
        const QList<SpokenLine> lines = {
            {u"Good morning everyone."_s, u"Ana"_s, 0, 1},
            {u"The budget for the launch is too small."_s, u"Ana"_s, 1, 4},
            {u"What is the launch date for the budget?"_s, u"Ben"_s, 4, 6},
            {u"We decided to move the launch to May."_s, u"Ana"_s, 6, 9},
            {u"I will send the budget plan tomorrow."_s, u"Ben"_s, 9, 12},
        };
        const QJsonObject summary = LocalService::summaryOf(u"Sync"_s, lines);
        const LiveSummaryContent content = LiveSummaryContent::fromJson(summary);
        QCOMPARE(content.title, u"Sync"_s);
        QCOMPARE(content.overview->size(), 2);
        QStringList headings;
        for (const LiveSummarySection &section : *content.sections)
            headings.append(section.heading.value_or(QString()));
        QCOMPARE(headings, (QStringList{u"Key points"_s, u"Decisions"_s, u"Next steps"_s}));
        QCOMPARE(content.sections->at(1).bullets->first().text,
                 u"We decided to move the launch to May."_s);
        QCOMPARE(content.sections->at(2).bullets->first().metadata->owner, u"Ben"_s);
        QCOMPARE(content.questions->size(), 1);
        QCOMPARE(content.questions->first().question, u"What is the launch date for the budget?"_s);
        QCOMPARE(content.questions->first().askedBy, u"Ben"_s);
        QStringList topics;
        for (const LiveSummaryTopic &topic : *content.topics)
            topics.append(topic.topic.value_or(QString()));
        QCOMPARE(topics, (QStringList{u"Budget"_s, u"Launch"_s}));
        // Nothing said: the notes say so instead of being empty.
        QCOMPARE(LocalService::summaryOf(u"Sync"_s, {}).value(u"overview"_s).toArray().size(), 1);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(LocalPipelineTest, Gui)
#include "tst_localpipeline.moc"
