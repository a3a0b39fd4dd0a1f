#pragma once

// Small thread-safe pieces between the capture threads and the recorder's mixer: a sample queue,
// a shared flag and a peak-hold level. Each guards its state with its own mutex, held only for
// the one operation; none calls out while holding it.

#include <mutex>
#include <vector>

// First-in first-out queue of 16 kHz mono float samples. Unbounded; the mixer trims it.
class AudioRingBuffer {
public:
    void append(const float *samples, size_t count);
    void append(const std::vector<float> &samples) { append(samples.data(), samples.size()); }
    // Removes and returns up to `count` samples from the front; never waits for more.
    std::vector<float> take(long long count);
    // Keeps only the newest `count` samples.
    void trim(long long count);
    void removeAll();
    size_t size() const;

private:
    mutable std::mutex m_lock;
    std::vector<float> m_samples;
};

class AtomicFlag {
public:
    explicit AtomicFlag(bool value = false) : m_value(value) {}
    bool load() const
    {
        std::lock_guard guard(m_lock);
        return m_value;
    }
    void store(bool value)
    {
        std::lock_guard guard(m_lock);
        m_value = value;
    }

private:
    mutable std::mutex m_lock;
    bool m_value;
};

// Peak-hold meter level: capture raises it, the meter timer reads and decays it.
class AtomicLevel {
public:
    void noteLevel(double level);
    double readAndDecay();
    double value() const
    {
        std::lock_guard guard(m_lock);
        return m_value;
    }

private:
    mutable std::mutex m_lock;
    double m_value = 0;
};

namespace AudioMath {
// Average of the channels of interleaved frames; one channel passes unscaled.
std::vector<float> downmixInterleaved(const float *samples, size_t frames, int channels);
// Average of separate channel buffers (each at least `frames` long, shorter ones add zeros).
std::vector<float> downmixPlanar(const std::vector<std::vector<float>> &channels, size_t frames);
// Root mean square of a block; 0 for an empty one.
float rms(const float *samples, size_t count);
inline float rms(const std::vector<float> &samples)
{
    return rms(samples.data(), samples.size());
}
} // namespace AudioMath
