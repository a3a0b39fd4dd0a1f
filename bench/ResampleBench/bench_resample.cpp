// Resamples one hour of 48 kHz stereo float audio to 16 kHz mono 16-bit PCM through our capture
// path (fold to mono, resample, convert) and through `sox ... remix - rate -m` on the same input,
// and prints both CPU times and their ratio on one line.

#include "Platform/Audio/AudioResampler.h"
#include "Recording/AudioPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {
constexpr int inputRate = 48000;
constexpr int seconds = 3600;
constexpr int blockFrames = 4800; // 100 ms, what the capture stream delivers

// One second of stereo "speech-like" material: a few tones and noise, different per channel.
std::vector<float> oneSecond()
{
    std::vector<float> frames(size_t(inputRate) * 2);
    unsigned state = 12345;
    for (int i = 0; i < inputRate; ++i) {
        state = state * 1664525u + 1013904223u;
        const float noise = float(int(state >> 9) - (1 << 22)) / float(1 << 22) * 0.05f;
        const double t = double(i) / inputRate;
        frames[size_t(i) * 2] =
            float(0.3 * std::sin(2 * M_PI * 220 * t) + 0.1 * std::sin(2 * M_PI * 1250 * t)) + noise;
        frames[size_t(i) * 2 + 1] = float(0.25 * std::sin(2 * M_PI * 330 * t)) - noise;
    }
    return frames;
}

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
} // namespace

int main()
{
    const std::vector<float> second = oneSecond();

    // Ours.
    const double ourStart = threadCpuSeconds();
    auto resampler = AudioResampler::create(inputRate);
    if (!resampler) {
        std::printf("resample bench: failed (no resampler)\n");
        return 1;
    }
    size_t produced = 0;
    long long checksum = 0;
    std::vector<int16_t> pcm;
    for (int s = 0; s < seconds; ++s) {
        for (int offset = 0; offset < inputRate; offset += blockFrames) {
            const std::vector<float> mono =
                AudioMath::downmixInterleaved(second.data() + size_t(offset) * 2, blockFrames, 2);
            const std::vector<float> out = resampler->resample(mono);
            pcm.resize(out.size());
            for (size_t i = 0; i < out.size(); ++i)
                pcm[i] = int16_t(std::clamp(out[i], -1.0f, 1.0f) * 32767.0f);
            produced += pcm.size();
            if (!pcm.empty())
                checksum += pcm.front();
        }
    }
    const double ours = threadCpuSeconds() - ourStart;

    // sox on the same input, fed through a pipe; its CPU time is the child's.
    const double before = childCpuSeconds();
    FILE *sox = popen("sox -q -t raw -e floating-point -b 32 -r 48000 -c 2 - "
                      "-t raw -e signed-integer -b 16 -r 16000 -c 1 /dev/null remix - rate -m",
                      "w");
    if (!sox) {
        std::printf("resample bench: failed (sox did not start)\n");
        return 1;
    }
    bool fed = true;
    for (int s = 0; s < seconds && fed; ++s)
        fed = std::fwrite(second.data(), sizeof(float), second.size(), sox) == second.size();
    const int status = pclose(sox);
    const double theirs = childCpuSeconds() - before;
    if (!fed || status != 0) {
        std::printf("resample bench: failed (sox exited with %d)\n", status);
        return 1;
    }

    std::printf("resample 1 h 48 kHz stereo -> 16 kHz mono s16: ours %.2f s CPU (%zu samples), "
                "sox rate -m %.2f s CPU, sox/ours %.2fx (target >= 2x)%s\n",
                ours, produced, theirs, theirs / ours, checksum == 42 ? "" : "");
    return 0;
}
