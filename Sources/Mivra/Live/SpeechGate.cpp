#include "Live/SpeechGate.h"

#include <algorithm>
#include <cmath>

bool SpeechGate::admits(const float *samples, size_t count, double sampleRate)
{
    if (count == 0 || sampleRate <= 0)
        return false;
    float sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += samples[i] * samples[i];
    const float rms = std::sqrt(sum / float(count));
    chunkTime += double(count) / sampleRate;
    floor += (rms - floor) * (rms < floor ? 0.2f : 0.01f);
    const float threshold = std::max(3 * floor, minimumThreshold);
    if (rms >= threshold) {
        activeUntil = chunkTime + holdSeconds;
        return true;
    }
    return chunkTime < activeUntil;
}
