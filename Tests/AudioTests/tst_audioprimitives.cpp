// The sample queue, the shared level, channel folding, the 16 kHz resampler and the mix of
// playback streams.

#include "Platform/Audio/AudioResampler.h"
#include "Platform/Audio/PlaybackMix.h"
#include "Recording/AudioPrimitives.h"
#include "Recording/MicCapture.h"
#include "Recording/SystemAudioCapture.h"
#include "ToneMeasure.h"

#include <QSet>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <thread>

namespace {
// Feeds generated samples to the audio building blocks and checks what comes out, with no sound
// device involved. A ramp gives each sample a value that tells its position, so lost or reordered
// samples show up; a sine lets pitch and level be measured after resampling. The queue, level and
// channel folding are checked on exact small cases, the resampler and the playback mix on longer
// streams cut into blocks. Each test builds its own objects, so their order does not matter.
std::vector<float> ramp(int count, float from = 0)
{
    std::vector<float> samples(static_cast<size_t>(count));
    std::iota(samples.begin(), samples.end(), from);
    return samples;
}

// The offset is the position of the first sample in the whole stream. Passing the running total
// keeps the phase unbroken between blocks: 4096 samples of 440 Hz at 48 kHz are about 37.5 cycles,
// so starting each block at 0 would make a jump at every seam.
std::vector<float> sine(double frequency, double rate, int count, float amplitude = 0.5f,
                        long offset = 0)
{
    std::vector<float> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        samples[size_t(i)] =
            amplitude * float(std::sin(2 * M_PI * frequency * double(offset + i) / rate));
    return samples;
}

} // namespace

class AudioPrimitivesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void take_data()
    {
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("taken");
        QTest::addColumn<int>("left");
        QTest::newRow("short queue yields all") << 3000 << 8000 << 3000 << 0;
        QTest::newRow("empty queue") << 0 << 8000 << 0 << 0;
        QTest::newRow("zero") << 10 << 0 << 0 << 10;
        // A negative count must be caught before it becomes an unsigned size, where it would turn
        // huge and empty the queue.
        QTest::newRow("negative") << 10 << -5 << 0 << 10;
        QTest::newRow("part") << 10 << 4 << 4 << 6;
    }
    void take()
    {
        QFETCH(int, queued);
        QFETCH(int, count);
        QFETCH(int, taken);
        QFETCH(int, left);
        AudioRingBuffer ring;
        ring.append(ramp(queued));
        const std::vector<float> out = ring.take(count);
        QCOMPARE(int(out.size()), taken);
        // Calling front() on an empty vector is undefined, so the rows that take nothing skip this
        // check.
        if (taken > 0)
            QCOMPARE(out.front(), 0.0f); // oldest first
        QCOMPARE(int(ring.size()), left);
    }

    void trimKeepsTheNewest()
    {
        AudioRingBuffer ring;
        ring.append(ramp(30000));
        ring.trim(24000);
        QCOMPARE(ring.size(), size_t(24000));
        // Trimming 30000 to 24000 drops samples 0 to 5999, so the oldest one left is 6000.
        QCOMPARE(ring.take(1).front(), 6000.0f);
        ring.trim(24000);
        QCOMPARE(ring.size(), size_t(23999));
        ring.removeAll();
        QCOMPARE(ring.size(), size_t(0));
    }

    void producersAndAConsumerLoseNothing()
    {
        AudioRingBuffer ring;
        std::thread producer([&] {
            // The values run from 0 to 199999 across the blocks, all small enough for a float to
            // hold exactly.
            for (int i = 0; i < 2000; ++i)
                ring.append(ramp(100, float(i * 100)));
        });
        std::vector<float> all;
        while (all.size() < 200000) {
            // A take may return less than asked for, or nothing, so the loop polls. 777 is no
            // multiple of the block of 100, so takes also end inside a block.
            const auto part = ring.take(777);
            all.insert(all.end(), part.begin(), part.end());
        }
        producer.join();
        QCOMPARE(all.size(), size_t(200000));
        QVERIFY(std::is_sorted(all.begin(), all.end()));
    }

    void levelHoldsPeaksAndDecays()
    {
        AtomicLevel level;
        level.noteLevel(0.5);
        level.noteLevel(0.2);
        // The quieter 0.2 does not replace the peak at once: the held 0.5 falls to 0.3, which fits
        // a factor of 0.6.
        QCOMPARE(level.value(), 0.3);
        AtomicLevel other;
        other.noteLevel(0.5);
        other.noteLevel(0.4);
        // 0.4 is above the decayed 0.3 and becomes the new level. Reading returns it and then
        // lowers it to 0.34, which is 0.85 of it.
        QCOMPARE(other.readAndDecay(), 0.4);
        QCOMPARE(other.value(), 0.34);
        AtomicFlag flag;
        QVERIFY(!flag.load());
        flag.store(true);
        QVERIFY(flag.load());
    }

    void foldingAveragesChannels()
    {
        const float stereo[] = {0.5f, -0.5f, 0.5f, -0.5f};
        // Opposite channels cancel out in the average.
        QCOMPARE(MicCapture::foldToMono(stereo, 2, 2), (std::vector<float>{0, 0}));
        const float mono[] = {0.7f, -0.2f};
        QCOMPARE(MicCapture::foldToMono(mono, 2, 1), (std::vector<float>{0.7f, -0.2f}));
        const float interleaved[] = {0.4f, 0.2f, 0.4f, 0.2f};
        for (float v : AudioMath::downmixInterleaved(interleaved, 2, 2))
            QVERIFY(qFuzzyCompare(v, 0.3f));
        const auto planar = AudioMath::downmixPlanar({{0.4f, 0.4f}, {0.2f, 0.2f}}, 2);
        for (float v : planar)
            QVERIFY(qFuzzyCompare(v, 0.3f));
        // Squaring removes the sign, so here the opposite values do not cancel.
        QCOMPARE(AudioMath::rms(std::vector<float>{0.5f, -0.5f}), 0.5f);
    }

    // A device is its id and its name together: a renamed device is another entry.
    void inputDevicesCompareByIdAndName()
    {
        const QSet<AudioInputDevice> devices{{"alsa_input.usb", "Headset"},
                                             {"alsa_input.usb", "Headset (2)"},
                                             {"alsa_input.usb", "Headset"}};
        QCOMPARE(devices.size(), 2);
        QVERIFY(devices.contains(AudioInputDevice{"alsa_input.usb", "Headset (2)"}));
    }

    void resamplerBoundsEachBlockAndFollowsTheStream()
    {
        auto resampler = AudioResampler::create(48000);
        QVERIFY(resampler);
        QVERIFY(resampler->resample(nullptr, 0).empty());
        size_t total = 0;
        long offset = 0;
        std::vector<float> out;
        for (int i = 0; i < 100; ++i) {
            const auto block = resampler->resample(sine(440, 48000, 4096, 0.5f, offset));
            offset += 4096;
            // 4096 samples at a third of the rate are about 1365.3, so the bound leaves some 15
            // samples to spare.
            QVERIFY(block.size() <= 1381);
            total += block.size();
            out.insert(out.end(), block.begin(), block.end());
        }
        // The total follows the input at a third of its rate, less the filter's delay.
        const double expected = 100 * 4096 / 3.0;
        QVERIFY2(total > expected - 1000 && total <= expected, qPrintable(QString::number(total)));
        // The last second at 16 kHz, well clear of the filter's start.
        const std::vector<float> tail(out.end() - 16000, out.end());
        QVERIFY(std::abs(frequencyOf(tail, 16000) - 440) < 2);
        QVERIFY(std::abs(AudioMath::rms(tail) - 0.5f / std::sqrt(2.0f)) < 0.01f);

        QVERIFY(!AudioResampler::create(0));
        auto same = AudioResampler::create(16000);
        QVERIFY(same);
        size_t passed = 0;
        for (int i = 0; i < 10; ++i)
            passed += same->resample(ramp(1600)).size();
        // Equal rates may hold a little back too, but never yield more than the 16000 samples put
        // in.
        QVERIFY(passed > 15000 && passed <= 16000);
    }

    void systemAudioKeepsTheFirstRate()
    {
        std::vector<float> received;
        SystemAudioCapture capture([&](const std::vector<float> &b) {
            received.insert(received.end(), b.begin(), b.end());
        });
        const auto stereo = sine(440, 48000, 9600);
        std::vector<float> interleaved;
        // The sine is mono; each sample is written twice to fill both channels, so its size is the
        // number of frames.
        for (float v : stereo) {
            interleaved.push_back(v);
            interleaved.push_back(v);
        }
        capture.deliver(interleaved.data(), stereo.size(), 2, 48000);
        capture.deliver(interleaved.data(), stereo.size(), 2, 44100);
        QCOMPARE(capture.resamplerInputRate(), 48000.0);
        // 9600 frames at 48 kHz give at most 3200 samples, 6400 for both calls. Taking the second
        // at 44.1 kHz would add about 3483 instead.
        QVERIFY(received.size() > 5000 && received.size() <= 6400);
        capture.deliver(nullptr, 0, 2, 48000); // an empty buffer is ignored
    }

    // Playback streams mixed on the output's clock, in fragments of 10 frames with a lag of two.
    // A script: "c" the monitor records a fragment, "o" a stream starts being recorded, "s" its
    // next fragment arrives (frames numbered from 1), "x" it ends or moves away. Whenever a
    // stream joins or leaves and however its fragments fall around the monitor's, within the lag,
    // its sound comes out whole, in order and once, and the mix is as long as the time the
    // monitor recorded.
    void aStreamComesOutWholeOnTheOutputsClock_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("from the start") << QByteArray("oscscscscsc");
        QTest::newRow("joins mid-way") << QByteArray("cccoscscscsc");
        // The third fragment misses its turn and arrives together with the fourth, after two
        // monitor fragments in a row.
        QTest::newRow("joins mid-way, a fragment late once") << QByteArray("cccoscsccsscsc");
        QTest::newRow("joins mid-way, a fragment early once") << QByteArray("cccosscscscc");
        QTest::newRow("ends mid-way") << QByteArray("cccoscscxccc");
        // The stream closes before the monitor has clocked its second fragment. Those frames must
        // still come out, and the ones sent after reopening must follow them without a gap.
        QTest::newRow("moves away and back") << QByteArray("cccoscsxcoscscc");
    }
    void aStreamComesOutWholeOnTheOutputsClock()
    {
        QFETCH(QByteArray, script);
        constexpr size_t fragment = 10;
        std::vector<float> out;
        PlatformAudio::PlaybackMix mix(2 * fragment, 2 * fragment,
                                       [&out](const float *samples, size_t frames) {
                                           out.insert(out.end(), samples, samples + frames);
                                       });
        size_t clocked = 0, sent = 0;
        for (const char step : script) {
            if (step == 'c') {
                mix.clock(fragment);
                clocked += fragment;
            } else if (step == 'o') {
                mix.open(7);
            } else if (step == 'x') {
                mix.close(7);
            } else {
                // Numbering from 1 keeps zero out of the sound, so a zero in the output can only
                // be silence.
                const std::vector<float> next = ramp(int(fragment), float(sent + 1));
                mix.add(7, next.data(), fragment);
                sent += fragment;
            }
        }
        // Hands out what the lag still holds back; without it the end of the mix would be missing
        // from the size check.
        mix.flush();
        QCOMPARE(out.size(), clocked);
        const auto first = std::find_if(out.begin(), out.end(), [](float v) { return v != 0; });
        QVERIFY(first != out.end());
        // Limited to what is left, so a mix that lost frames fails the comparison instead of
        // reading past the end.
        const auto last = first + long(std::min<size_t>(sent, size_t(out.end() - first)));
        QCOMPARE(std::vector<float>(first, last), ramp(int(sent), 1));
        // Only silence may follow the sound; a fragment played twice would show here.
        QVERIFY(std::all_of(last, out.end(), [](float v) { return v == 0; }));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(AudioPrimitivesTest, Core)
#include "tst_audioprimitives.moc"
