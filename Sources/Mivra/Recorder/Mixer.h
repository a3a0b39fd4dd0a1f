#pragma once

// Every half second turns what the microphone and the system-audio capture delivered into one
// block of 8000 signed 16-bit samples (16 kHz mono), on a thread of its own, and hands each block
// to a callback in tick order. Touches only the two rings, each under its own lock.

#include "Recording/AudioPrimitives.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct MixedBlock {
    std::vector<int16_t> samples; // exactly blockSamples
    float micRMS = 0;
    float systemRMS = 0;
    std::vector<float> systemSamples;
};

class Mixer {
public:
    static constexpr long long blockSamples = 8000;
    static constexpr long long ringKeep = 24000;

    using Sink = std::function<void(MixedBlock block)>;

    Mixer() = default;
    ~Mixer();
    Mixer(const Mixer &) = delete;
    Mixer &operator=(const Mixer &) = delete;

    // Runs a pass every `intervalMs`, the first one interval after the start.
    void start(std::shared_ptr<AudioRingBuffer> mic, std::shared_ptr<AudioRingBuffer> system,
               int intervalMs, Sink sink);
    // Ends the thread; a pass under way finishes first. Harmless when not running.
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

    // One pass: trims each ring to its newest 24000 samples, takes up to 8000 from each and adds
    // them; none when both gave nothing.
    static std::optional<MixedBlock> mixPass(AudioRingBuffer &mic, AudioRingBuffer &system);
    // A mixed value as a 16-bit sample: clamped to −1…1 (not-a-number counts as full scale),
    // scaled by 32767 and truncated toward zero.
    static int16_t toSample(float value);
    // Input level shown by the meter: √(rms / 0.08) capped at 1; 0 for an empty block.
    static double meterRMS(const std::vector<float> &samples);

private:
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopping = false;
};
