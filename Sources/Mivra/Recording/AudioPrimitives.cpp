#include "Recording/AudioPrimitives.h"

#include <algorithm>
#include <cmath>

void AudioRingBuffer::append(const float *samples, size_t count)
{
    if (count == 0)
        return;
    std::lock_guard guard(m_lock);
    m_samples.insert(m_samples.end(), samples, samples + count);
}

std::vector<float> AudioRingBuffer::take(long long count)
{
    std::lock_guard guard(m_lock);
    const long long n = std::min<long long>(count, (long long)m_samples.size());
    if (n < 1)
        return {};
    std::vector<float> result(m_samples.begin(), m_samples.begin() + n);
    m_samples.erase(m_samples.begin(), m_samples.begin() + n);
    return result;
}

void AudioRingBuffer::trim(long long count)
{
    std::lock_guard guard(m_lock);
    const long long keep = std::max<long long>(count, 0);
    if ((long long)m_samples.size() > keep)
        m_samples.erase(m_samples.begin(), m_samples.end() - keep);
}

void AudioRingBuffer::removeAll()
{
    std::lock_guard guard(m_lock);
    m_samples.clear();
}

size_t AudioRingBuffer::size() const
{
    std::lock_guard guard(m_lock);
    return m_samples.size();
}

void AtomicLevel::noteLevel(double level)
{
    std::lock_guard guard(m_lock);
    m_value = std::max(level, m_value * 0.6);
}

double AtomicLevel::readAndDecay()
{
    std::lock_guard guard(m_lock);
    const double value = m_value;
    m_value = value * 0.85;
    return value;
}

namespace AudioMath {

std::vector<float> downmixInterleaved(const float *samples, size_t frames, int channels)
{
    std::vector<float> mono(frames, 0.0f);
    if (!samples || channels < 1)
        return mono;
    if (channels == 1) {
        std::copy(samples, samples + frames, mono.begin());
        return mono;
    }
    const float scale = 1.0f / float(channels);
    for (size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += samples[i * size_t(channels) + size_t(c)];
        mono[i] = sum * scale;
    }
    return mono;
}

std::vector<float> downmixPlanar(const std::vector<std::vector<float>> &channels, size_t frames)
{
    std::vector<float> mono(frames, 0.0f);
    for (const auto &channel : channels) {
        const size_t n = std::min(frames, channel.size());
        for (size_t i = 0; i < n; ++i)
            mono[i] += channel[i];
    }
    if (channels.size() > 1) {
        const float scale = 1.0f / float(channels.size());
        for (float &value : mono)
            value *= scale;
    }
    return mono;
}

float rms(const float *samples, size_t count)
{
    if (count == 0)
        return 0;
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return float(std::sqrt(sum / double(count)));
}

} // namespace AudioMath
