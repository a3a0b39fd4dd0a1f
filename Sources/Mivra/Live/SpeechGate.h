#pragma once

// Lets through only the microphone blocks that carry speech, so the recogniser idles while nobody
// talks: a block is speech when its level (RMS) reaches three times the running background level
// (at least 0.004); the background follows quieter input quickly and louder input slowly, and
// after the last loud block the gate stays open for 1.2 s of audio. Time is the audio's own clock
// (the samples seen), not the wall clock. Used on one thread (the capture's).

#include <cstddef>

struct SpeechGate {
    static constexpr float initialFloor = 0.002f;
    static constexpr float minimumThreshold = 0.004f;
    static constexpr double holdSeconds = 1.2;

    float floor = initialFloor;
    double activeUntil = 0;
    double chunkTime = 0;

    // Whether this block goes to the recogniser; an empty block is refused and changes nothing.
    bool admits(const float *samples, size_t count, double sampleRate);
};
