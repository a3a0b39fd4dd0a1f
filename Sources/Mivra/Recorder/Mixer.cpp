/*
 * A worker thread wakes at fixed deadlines, runs one mixing pass over the two rings and gives any
 * block to the sink on that same thread. The lock and condition variable guard only the stop flag,
 * so start and stop must not run at the same time as each other.
 */
#include "Recorder/Mixer.h"

#include <chrono>
#include <cmath>
#include <pthread.h>

Mixer::~Mixer()
{
    stop();
}

void Mixer::start(std::shared_ptr<AudioRingBuffer> mic, std::shared_ptr<AudioRingBuffer> system,
                  int intervalMs, Sink sink)
{
    // The old thread is joined before the flag is cleared; otherwise it could miss its stop.
    stop();
    {
        std::lock_guard guard(m_lock);
        m_stopping = false;
    }
    m_thread = std::thread([this, mic = std::move(mic), system = std::move(system), intervalMs,
                            sink = std::move(sink)] {
        pthread_setname_np(pthread_self(), "mivra-mixer");
        using Clock = std::chrono::steady_clock;
        auto next = Clock::now();
        for (;;) {
            // Deadlines add up from the start instead of from the end of a pass, so work time
            // causes no drift: with 500 ms, ticks fall at 500, 1000, 1500. After a stall the late
            // passes run back to back.
            next += std::chrono::milliseconds(intervalMs);
            {
                std::unique_lock guard(m_lock);
                if (m_wake.wait_until(guard, next, [this] { return m_stopping; }))
                    return;
            }
            // Runs without the lock, so `stop` can set the flag meanwhile; the sink must not call
            // `stop`, which would join its own thread.
            if (std::optional<MixedBlock> block = mixPass(*mic, *system))
                sink(std::move(*block));
        }
    });
}

void Mixer::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

std::optional<MixedBlock> Mixer::mixPass(AudioRingBuffer &mic, AudioRingBuffer &system)
{
    // At 16 kHz this keeps 1.5 s of backlog, which three passes drain.
    mic.trim(ringKeep);
    system.trim(ringKeep);
    const std::vector<float> micSamples = mic.take(blockSamples);
    std::vector<float> systemSamples = system.take(blockSamples);
    if (micSamples.empty() && systemSamples.empty())
        return std::nullopt;
    MixedBlock block;
    block.micRMS = AudioMath::rms(micSamples);
    block.systemRMS = AudioMath::rms(systemSamples);
    // Zeros fill in for a short side: with 8000 microphone and 3000 system samples, the last 5000
    // are microphone alone.
    std::vector<float> mix(size_t(blockSamples), 0.0f);
    for (size_t i = 0; i < micSamples.size(); ++i)
        mix[i] += micSamples[i];
    for (size_t i = 0; i < systemSamples.size(); ++i)
        mix[i] += systemSamples[i];
    block.samples.resize(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        block.samples[i] = toSample(mix[i]);
    block.systemSamples = std::move(systemSamples);
    return block;
}

int16_t Mixer::toSample(float value)
{
    // A comparison with not-a-number is false, so it lands on full scale like any value ≥ 1.
    const float scaled = value < 1.0f ? std::max(value, -1.0f) * 32767.0f : 32767.0f;
    // 0.5 gives 16383.5 and so 16383; −1 gives −32767, so −32768 never occurs.
    return int16_t(std::trunc(scaled));
}

double Mixer::meterRMS(const std::vector<float> &samples)
{
    if (samples.empty())
        return 0;
    const float r = AudioMath::rms(samples);
    // An rms of 0.02 shows as √0.25 = 0.5.
    return std::min(std::sqrt(double(r) / 0.08), 1.0);
}
