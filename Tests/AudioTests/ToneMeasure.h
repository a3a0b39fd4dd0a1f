#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// The pitch of a recorded tone, from its upward zero crossings; 0 with fewer than two crossings.
inline double frequencyOf(const std::vector<float> &samples, double rate)
{
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * rate / double(last - first) : 0;
}

// The amplitude of the `frequency` component of a block (Goertzel): 0.5 for a sine of peak 0.5.
inline double toneAmplitude(const float *samples, size_t count, double frequency, double rate)
{
    const double w = 2 * M_PI * frequency / rate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < count; ++i) {
        const double s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return count ? 2 * std::sqrt(std::max(power, 0.0)) / double(count) : 0;
}
