// The program's own recogniser on real audio: speech synthesised at test time is played into the
// private sound server's virtual microphones and captured as the recorder captures it. "Hey
// mivra" and a question must wake it and give a question of a few right words (the recogniser's
// error rate allows no more); twenty meeting sentences without the phrase must not wake it (five
// microphones of the test's own hear four each at once, each through a recogniser of its own: the
// sound server plays in real time, and one after another they take over a minute). The assistant of
// a call nothing records here hears the user through its own microphone, opened only with on-device
// listening on and closed when its session ends.

#include "FliteSpeech.h"
#include "Live/MeetingAssistantModel.h"
#include "Platform/Speech/WakeRecognizer.h"
#include "Preferences/DesktopPrefs.h"
#include "PulseServer.h"
#include "Recording/MicCapture.h"

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cmath>
#include <future>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A WAV file of the PCM, for paplay.
bool writeWav(const QString &path, const QByteArray &pcm)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    auto u32 = [&](quint32 v) { file.write(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&](quint16 v) { file.write(reinterpret_cast<const char *>(&v), 2); };
    file.write("RIFF");
    u32(36 + quint32(pcm.size()));
    file.write("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(16000);
    u32(32000);
    u16(2);
    u16(16);
    file.write("data");
    u32(quint32(pcm.size()));
    file.write(pcm);
    return true;
}

// Below this a sample is silence: the synthesised speech's silences are exact zeros, and the
// sound server's resampling keeps them near zero.
constexpr float kSound = 0.01f;

// The first and the last sample of `pcm` that are sound (-1 when none is).
std::pair<qint64, qint64> soundIn(const QByteArray &pcm)
{
    const auto *data = reinterpret_cast<const qint16 *>(pcm.constData());
    std::pair<qint64, qint64> span(-1, -1);
    for (qint64 i = 0; i < pcm.size() / 2; ++i) {
        if (std::abs(float(data[i]) / 32768.0f) > kSound) {
            if (span.first < 0)
                span.first = i;
            span.second = i;
        }
    }
    return span;
}

// A recogniser hearing a microphone through a capture, as the recorder hears it, which counts the
// samples the capture delivered and notes where the first and the last sound among them came (the
// capture thread writes these).
struct Ear {
    explicit Ear(const QString &microphone)
        : capture(microphone, [this](const std::vector<float> &block) { hear(block); })
    {
    }
    ~Ear() { capture.stop(); }

    void hear(const std::vector<float> &block)
    {
        const qint64 before = heard.load();
        for (size_t i = 0; i < block.size(); ++i) {
            if (std::abs(block[i]) > kSound) {
                if (firstSound.load() < 0)
                    firstSound = before + qint64(i);
                lastSound = before + qint64(i);
            }
        }
        recognizer.feed(block);
        heard = before + qint64(block.size());
    }
    qint64 decoded() const { return qint64(std::llround(recognizer.decodedSeconds() * 16000)); }

    WakeRecognizer recognizer;
    std::atomic<qint64> heard = 0;
    std::atomic<qint64> firstSound = -1;
    std::atomic<qint64> lastSound = -1;
    MicCapture capture; // last: stopped (by its destructor) before the rest goes
};

} // namespace

class VoiceListenerTest : public QObject {
    Q_OBJECT

    DesktopKit::PulseServer m_pulse;
    bool m_ready = false;
    QTemporaryDir m_dir;

    // One clip played into the sink `feed`, whose monitor the ear's microphone is.
    struct Clip {
        QByteArray pcm;
        QString feed;
        Ear *ear = nullptr;
    };

    // Plays the clips at once, each into its feed while its ear hears its microphone (a capture
    // hears all that is played after its start). True once every clip was played, its ear heard
    // all of it (its sound lasted no less long than the clip's: nothing was lost) and its
    // recogniser decoded the whole of it and two blocks more (a recogniser says what it heard in
    // a block before it counts the next one as decoded, so all it said of the clip is delivered
    // by then too).
    // Where a quiet edge of the speech crosses the sound threshold moves with the resampling on
    // its way through the sound server (72 samples, 4.5 ms, seen): an allowance for that, far
    // below a lost block of 1,600.
    static constexpr qint64 kEdgeSamples = 160;

    bool play(const QList<Clip> &clips, const QString &name)
    {
        std::vector<std::unique_ptr<QProcess>> players;
        for (qsizetype i = 0; i < clips.size(); ++i) {
            const QString wav = m_dir.filePath(u"%1-%2.wav"_s.arg(name).arg(i));
            if (clips[i].ear->capture.start() || !writeWav(wav, clips[i].pcm))
                return false;
            players.push_back(m_pulse.spawn(u"paplay"_s, {u"--device="_s + clips[i].feed, wav}));
        }
        for (qsizetype i = 0; i < clips.size(); ++i)
            if (!players[size_t(i)]->waitForFinished(int(clips[i].pcm.size() / 32) + 20000))
                return false;
        for (const Clip &clip : clips) {
            // The clip's end where its capture heard it (after its last sound, as long a silence
            // as follows that in the clip), and two blocks more.
            const auto [first, last] = soundIn(clip.pcm);
            const qint64 end = clip.pcm.size() / 2 - last + 2 * 1600;
            Ear &ear = *clip.ear;
            if (!QTest::qWaitFor(
                    [&] {
                        return ear.lastSound.load() >= 0 &&
                               ear.heard.load() >= ear.lastSound.load() + end;
                    },
                    30000) ||
                ear.lastSound.load() - ear.firstSound.load() < last - first - kEdgeSamples ||
                !QTest::qWaitFor([&] { return ear.decoded() >= ear.lastSound.load() + end; },
                                 30000)) {
                qWarning() << name << "heard" << ear.heard.load() << "sound"
                           << ear.firstSound.load() << ear.lastSound.load() << "decoded"
                           << ear.decoded() << "; the clip's sound" << first << last << "of"
                           << clip.pcm.size() / 2;
                return false;
            }
        }
        QCoreApplication::processEvents();
        return true;
    }

    // A virtual microphone of the test's own: `name`, fed through the sink `name`_feed; the
    // modules loaded for it go to `modules`.
    bool addMicrophone(const QString &name, QStringList *modules)
    {
        const QList<QStringList> loads = {{u"load-module"_s, u"module-null-sink"_s,
                                           u"sink_name=%1_feed"_s.arg(name), u"rate=48000"_s},
                                          {u"load-module"_s, u"module-remap-source"_s,
                                           u"source_name=%1"_s.arg(name),
                                           u"master=%1_feed.monitor"_s.arg(name)}};
        for (const QStringList &load : loads) {
            const std::optional<QString> module = m_pulse.run(u"pactl"_s, load);
            if (!module)
                return false;
            *modules << module->trimmed();
        }
        return true;
    }

    // The sound server's recording streams now.
    int recordingStreams() const
    {
        const std::optional<QString> listed =
            m_pulse.run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                                  QStringLiteral("source-outputs")});
        return listed ? int(listed->split(u'\n', Qt::SkipEmptyParts).size()) : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        if (!FliteSpeech::available())
            QSKIP("flite or sox missing");
        if (!WakeRecognizer::isAvailable())
            QSKIP("pocketsphinx or its model missing");
        m_ready = m_pulse.start(&why);
        if (!m_ready)
            QSKIP(qPrintable(QStringLiteral("no private sound server: ") + why));
    }
    void cleanupTestCase()
    {
        if (m_ready)
            m_pulse.stop();
    }

    void theWakePhraseAndAQuestionAreHeard()
    {
        Ear ear(DesktopKit::PulseServer::microphone());
        QSignalSpy woke(&ear.recognizer, &WakeRecognizer::woke);
        QSignalSpy asked(&ear.recognizer, &WakeRecognizer::question);
        const QByteArray speech =
            FliteSpeech::silence(0.5) +
            FliteSpeech::say(QStringLiteral("Let us look at the numbers.")) +
            FliteSpeech::silence(0.8) +
            FliteSpeech::say(QStringLiteral("hey mivvra, what did we decide about the budget")) +
            FliteSpeech::silence(2.0);
        QVERIFY(speech.size() > 16000 * 4);
        QVERIFY(play({{speech, DesktopKit::PulseServer::micFeed(), &ear}}, u"question"_s));
        QTRY_VERIFY_WITH_TIMEOUT(asked.count() >= 1, 10000);
        QVERIFY(woke.count() >= 1);
        const QString question = asked.first().first().toString();
        const QStringList expected = {QStringLiteral("what"),  QStringLiteral("did"),
                                      QStringLiteral("we"),    QStringLiteral("decide"),
                                      QStringLiteral("about"), QStringLiteral("the"),
                                      QStringLiteral("budget")};
        int right = 0;
        for (const QString &word : question.split(u' ', Qt::SkipEmptyParts))
            right += expected.contains(word) ? 1 : 0;
        QVERIFY2(right >= 3, qPrintable(question));
        QVERIFY2(!question.contains(QStringLiteral("mivra")), qPrintable(question));
    }

    // The twenty sentences take over a minute to say: five microphones hear four each, in turn.
    void meetingTalkDoesNotWakeIt()
    {
        constexpr int microphones = 5;
        QStringList modules;
        const auto unload = qScopeGuard([&] {
            for (auto module = modules.crbegin(); module != modules.crend(); ++module)
                m_pulse.run(u"pactl"_s, {u"unload-module"_s, *module});
        });
        std::vector<std::unique_ptr<Ear>> ears;
        QList<Clip> clips;
        int wakes = 0;
        for (int i = 0; i < microphones; ++i) {
            const QString microphone = u"meeting_mic%1"_s.arg(i);
            QVERIFY(addMicrophone(microphone, &modules));
            ears.push_back(std::make_unique<Ear>(microphone));
            connect(&ears.back()->recognizer, &WakeRecognizer::woke, this, [&wakes] { ++wakes; });
            clips.append({QByteArray(), microphone + u"_feed"_s, ears.back().get()});
        }
        const QStringList voices = {QStringLiteral("slt"), QStringLiteral("rms"),
                                    QStringLiteral("awb")};
        const QStringList sentences = FliteSpeech::meetingSentences();
        std::vector<std::future<QByteArray>> said; // side by side, as flite takes a while
        for (int i = 0; i < sentences.size(); ++i)
            said.push_back(std::async(std::launch::async, [&sentences, &voices, i] {
                return FliteSpeech::say(sentences[i], voices[i % voices.size()]);
            }));
        for (int i = 0; i < sentences.size(); ++i) {
            const QByteArray sentence = said[size_t(i)].get();
            QVERIFY(!sentence.isEmpty());
            clips[i % microphones].pcm += sentence + FliteSpeech::silence(0.6);
        }
        QVERIFY(play(clips, u"meeting"_s));
        for (int i = 0; i < microphones; ++i)
            QCOMPARE(ears[size_t(i)]->capture.activeDeviceId(), u"meeting_mic%1"_s.arg(i));
        QVERIFY2(wakes == 0, qPrintable(QStringLiteral("%1 wakes").arg(wakes)));
    }

    void theAssistantHearsItsOwnMicrophone()
    {
        const int streams = recordingStreams(); // the server's own (its virtual microphone's)
        QVERIFY(streams >= 0);
        MeetingAssistantModel::Timings timings;
        timings.voiceStartMs = 100;
        MeetingAssistantModel assistant;
        assistant.setTimings(timings);
        // A notetaker's call: no recorder, no service needed to hear a question.
        assistant.start(nullptr, nullptr, QStringLiteral("weekly-sync-77"), {}, {}, nullptr,
                        nullptr);

        // On-device listening off: the microphone stays closed.
        DesktopPrefs::shared().setVoiceWakeOnDevice(false);
        assistant.ask()->attachVoiceFromOwnMicrophone();
        QTest::qWait(300);
        QVERIFY(!assistant.ask()->ownMicrophoneOpen());
        QCOMPARE(assistant.ask()->voiceStatus(),
                 QStringLiteral("Voice: on-device listening off; using the live transcript"));
        QCOMPARE(recordingStreams(), streams);
        DesktopPrefs::shared().setVoiceWakeOnDevice(true);

        assistant.ask()->attachVoiceFromOwnMicrophone();
        // The recogniser loads its model off the main thread: slow on a busy machine.
        QTRY_VERIFY_WITH_TIMEOUT(assistant.ask()->ownMicrophoneOpen(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(assistant.ask()->voiceListener(), 30000);
        QCOMPARE(assistant.ask()->voiceStatus(), QStringLiteral("Voice: on-device (en-US)"));
        QCOMPARE(recordingStreams(), streams + 1);

        // Every question the ask panel showed: the recogniser's early guesses may be longer than
        // the question it settles on.
        QStringList heard;
        connect(assistant.ask(), &AssistantAskModel::changed, this, [&] {
            const QString question = assistant.ask()->question();
            if (!question.isEmpty() && (heard.isEmpty() || heard.last() != question))
                heard << question;
        });
        const QString wav = m_dir.filePath(QStringLiteral("own.wav"));
        QVERIFY(writeWav(wav, FliteSpeech::silence(0.5) +
                                  FliteSpeech::say(QStringLiteral(
                                      "hey mivvra, what did we decide about the budget")) +
                                  FliteSpeech::silence(2.5)));
        std::unique_ptr<QProcess> player(
            m_pulse.spawn(QStringLiteral("paplay"),
                          {QStringLiteral("--device=") + DesktopKit::PulseServer::micFeed(), wav}));
        QVERIFY(player->waitForFinished(30000));
        const QStringList expected = {QStringLiteral("what"), QStringLiteral("did"),
                                      QStringLiteral("decide"), QStringLiteral("about"),
                                      QStringLiteral("budget")};
        // The best of them: how many of the question's words it holds.
        const auto right = [&] {
            int best = 0;
            for (const QString &question : std::as_const(heard)) {
                int n = 0;
                for (const QString &word : question.split(u' ', Qt::SkipEmptyParts))
                    n += expected.contains(word) ? 1 : 0;
                best = std::max(best, n);
            }
            return best;
        };
        // Decoding keeps its pace only on a free core: a loaded machine may take far longer.
        QTRY_VERIFY2_WITH_TIMEOUT(right() >= 2, qPrintable(heard.join(u" | ")), 60000);

        // The session ends: the microphone is released.
        assistant.stop();
        QVERIFY(!assistant.ask()->ownMicrophoneOpen());
        QVERIFY(!assistant.ask()->voiceListener());
        QTRY_COMPARE(recordingStreams(), streams);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(VoiceListenerTest, Core)
#include "tst_voicelistener.moc"
