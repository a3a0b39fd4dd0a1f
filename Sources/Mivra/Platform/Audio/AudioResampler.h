#pragma once

// Streaming conversion of mono float samples from a capture rate to 16 kHz mono. The converter
// keeps its filter history and any input it could not yet turn into output from one call to the
// next, for the life of the object; nothing resets or drains it. One owner, one thread.

#include <memory>
#include <vector>

struct soxr;
namespace Soxr {
struct Library;
}

class AudioResampler {
public:
    static constexpr double outputRate = 16000.0;

    // Null when the rate is not usable or the converter cannot be built (libsoxr, opened on the
    // first call, missing included).
    static std::unique_ptr<AudioResampler> create(double inputSampleRate);
    ~AudioResampler();
    AudioResampler(const AudioResampler &) = delete;
    AudioResampler &operator=(const AudioResampler &) = delete;

    double inputSampleRate() const { return m_inputRate; }
    double ratio() const { return m_ratio; }

    // Converts one block; at most floor(count × ratio) + 16 samples come out, the rest of what
    // the block yields follows with the next call. Empty for empty input or on a converter error.
    std::vector<float> resample(const float *input, size_t count);
    std::vector<float> resample(const std::vector<float> &input)
    {
        return resample(input.data(), input.size());
    }

private:
    AudioResampler() = default;
    const Soxr::Library *m_lib = nullptr;
    soxr *m_soxr = nullptr;
    double m_inputRate = 0;
    double m_ratio = 0;
};
