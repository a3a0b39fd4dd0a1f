// The program's own recogniser on real audio: speech synthesised at test time is played into the
// private sound server's virtual microphone and captured as the recorder captures it. "Hey
// mivra" and a question must wake it and give a question of a few right words (the recogniser's
// error rate allows no more); twenty meeting sentences without the phrase must not wake it. The
// assistant of a call nothing records here hears the user through its own microphone, opened
// only with on-device listening on and closed when its session ends.

#include "FliteSpeech.h"
#include "Live/MeetingAssistantModel.h"
#include "Platform/Speech/WakeRecognizer.h"
#include "Preferences/DesktopPrefs.h"
#include "PulseServer.h"
#include "Recording/MicCapture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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

} // namespace

class VoiceListenerTest : public QObject {
    Q_OBJECT

    DesktopKit::PulseServer m_pulse;
    bool m_ready = false;
    QTemporaryDir m_dir;

    // Plays `pcm` into the virtual microphone while `recognizer` hears it through a capture.
    bool play(WakeRecognizer &recognizer, const QByteArray &pcm, const QString &name)
    {
        const QString wav = m_dir.filePath(name + QStringLiteral(".wav"));
        if (!writeWav(wav, pcm))
            return false;
        MicCapture capture(
            DesktopKit::PulseServer::microphone(),
            [&recognizer](const std::vector<float> &block) { recognizer.feed(block); });
        if (capture.start())
            return false;
        QTest::qWait(300);
        std::unique_ptr<QProcess> player(
            m_pulse.spawn(QStringLiteral("paplay"),
                          {QStringLiteral("--device=") + DesktopKit::PulseServer::micFeed(), wav}));
        const bool done = player->waitForFinished(int(pcm.size() / 32) + 20000);
        QTest::qWait(1500); // the last block reaches the recogniser
        capture.stop();
        return done;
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
        WakeRecognizer recognizer;
        QSignalSpy woke(&recognizer, &WakeRecognizer::woke);
        QSignalSpy asked(&recognizer, &WakeRecognizer::question);
        const QByteArray speech =
            FliteSpeech::silence(0.5) +
            FliteSpeech::say(QStringLiteral("Let us look at the numbers.")) +
            FliteSpeech::silence(0.8) +
            FliteSpeech::say(QStringLiteral("hey mivvra, what did we decide about the budget")) +
            FliteSpeech::silence(2.0);
        QVERIFY(speech.size() > 16000 * 4);
        QVERIFY(play(recognizer, speech, QStringLiteral("question")));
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

    void meetingTalkDoesNotWakeIt()
    {
        WakeRecognizer recognizer;
        QSignalSpy woke(&recognizer, &WakeRecognizer::woke);
        QByteArray speech;
        const QStringList voices = {QStringLiteral("slt"), QStringLiteral("rms"),
                                    QStringLiteral("awb")};
        const QStringList sentences = FliteSpeech::meetingSentences();
        for (int i = 0; i < sentences.size(); ++i)
            speech += FliteSpeech::say(sentences[i], voices[i % voices.size()]) +
                      FliteSpeech::silence(0.6);
        QVERIFY(play(recognizer, speech, QStringLiteral("meeting")));
        QVERIFY2(woke.isEmpty(), qPrintable(QStringLiteral("%1 wakes").arg(woke.count())));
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
        QTRY_VERIFY_WITH_TIMEOUT(assistant.ask()->ownMicrophoneOpen(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(assistant.ask()->voiceListener(), 5000);
        QCOMPARE(assistant.ask()->voiceStatus(), QStringLiteral("Voice: on-device (en-US)"));
        QCOMPARE(recordingStreams(), streams + 1);

        QString heard; // the longest question the ask panel showed
        connect(assistant.ask(), &AssistantAskModel::changed, this, [&] {
            if (assistant.ask()->question().size() > heard.size())
                heard = assistant.ask()->question();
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
        const auto right = [&] {
            int n = 0;
            for (const QString &word : heard.split(u' ', Qt::SkipEmptyParts))
                n += expected.contains(word) ? 1 : 0;
            return n;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(right() >= 2, qPrintable(heard), 15000);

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
