// The voice listener's cost and speed on synthesised speech: the CPU it takes as a share of one
// core while it listens to meeting talk (a few minutes of it, fed as fast as it decodes, scaled
// to real time), and the median delay from the end of "hey mivra" to the wake, in audio time.
// Targets: under 15 % of a core, under 400 ms. One line.

#include "FliteSpeech.h"
#include "Platform/Speech/WakeRecognizer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Feeds in 100 ms blocks and waits until the recogniser has decoded all of it.
void feedAll(WakeRecognizer &recognizer, const QByteArray &pcm)
{
    const std::vector<float> samples = FliteSpeech::samples(pcm);
    const double before = recognizer.decodedSeconds();
    for (size_t at = 0; at < samples.size(); at += 1600) {
        recognizer.feed(samples.data() + at, std::min<size_t>(1600, samples.size() - at));
        // Keep the queue short, as a live microphone would.
        while (recognizer.decodedSeconds() + 5 < before + double(at) / 16000)
            QTest::qWait(5);
    }
    const double total = before + double(samples.size() / 1600 * 1600) / 16000;
    while (recognizer.decodedSeconds() + 0.05 < total)
        QTest::qWait(5);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!FliteSpeech::available() || !WakeRecognizer::isAvailable()) {
        std::printf("voice_listener: skipped (flite, sox or pocketsphinx missing)\n");
        return 0;
    }
    const QStringList voices = {QStringLiteral("slt"), QStringLiteral("rms"),
                                QStringLiteral("awb")};

    // CPU on meeting talk.
    QByteArray talk;
    const QStringList sentences = FliteSpeech::meetingSentences();
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < sentences.size(); ++i)
            talk += FliteSpeech::say(sentences[i], voices[(i + round) % voices.size()]) +
                    FliteSpeech::silence(0.8);
    const double talkSeconds = double(talk.size()) / 32000;
    WakeRecognizer listening;
    if (!QTest::qWaitFor([&listening] { return listening.isLoaded(); }, 20000)) {
        std::printf("voice_listener: the decoder did not load\n");
        return 1;
    }
    const double cpuBefore = processCpuSeconds();
    feedAll(listening, talk);
    const double cpu = processCpuSeconds() - cpuBefore;

    // Wake delay: "hey mivra" said alone, then the question, in each voice.
    QList<double> delays;
    for (const QString &voice : voices) {
        WakeRecognizer recognizer;
        QSignalSpy woke(&recognizer, &WakeRecognizer::woke);
        const QByteArray lead =
            FliteSpeech::silence(1.0) +
            FliteSpeech::say(QStringLiteral("Let us look at the numbers."), voice) +
            FliteSpeech::silence(0.6);
        const QByteArray phrase = FliteSpeech::say(QStringLiteral("hey mivvra"), voice);
        const QByteArray rest =
            FliteSpeech::say(QStringLiteral("what did we decide about the budget"), voice) +
            FliteSpeech::silence(2.0);
        const double phraseEnd = double(lead.size() + phrase.size()) / 32000;
        feedAll(recognizer, lead + phrase + rest);
        QTest::qWait(50);
        if (!woke.isEmpty())
            delays << std::max(0.0, woke.first().first().toDouble() - phraseEnd);
    }
    std::sort(delays.begin(), delays.end());
    const double median = delays.isEmpty() ? -1 : delays[delays.size() / 2];
    std::printf("voice_listener: cpu %.1f%% of a core on %.0f s of meeting talk (target < 15%%), "
                "wake delay median %.0f ms over %lld of %lld wakes (target < 400 ms)\n",
                100 * cpu / talkSeconds, talkSeconds, median * 1000, qlonglong(delays.size()),
                qlonglong(voices.size()));
    return 0;
}
