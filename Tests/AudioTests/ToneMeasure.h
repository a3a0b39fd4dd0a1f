#pragma once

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
