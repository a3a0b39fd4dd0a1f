#pragma once

// The mix of playback streams recorded one by one, on the pace of the output they play on. The
// output's monitor says how much time passed (`clock`); the same length of mix is handed over,
// `lag` frames later, so the streams' own deliveries, which come about a fragment at a time and
// not always before the monitor's, can catch up. A stream that stalls leaves silence in its part.
//
// A stream's first sound is what plays as it arrives: it takes its place at the end of the stretch
// the mix still owes, not at its start, so a stream that joins mid-way (a new program, one that
// moved to this output) has the whole lag to arrive in, as the others have. A stream that ends
// (or moves away) is still heard to its last frame received.
//
// Mono; not thread-safe (the capture calls it with its loop's lock held).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace PlatformAudio {

class PlaybackMix {
public:
    using Output = std::function<void(const float *samples, size_t frames)>;

    // `ahead`: how far past the lag a stream may run ahead of the monitor (it began with a
    // burst) before its oldest frames are let go.
    PlaybackMix(size_t lag, size_t ahead, Output output);

    // A stream opened again (it moved back) goes on after what it still has to play.
    void open(uint32_t stream);
    // Nothing more is taken from the stream; what it delivered is still mixed.
    void close(uint32_t stream);

    // A stream's next frames; ignored for a stream not open.
    void add(uint32_t stream, const float *samples, size_t frames);
    // The output's monitor recorded `frames` more.
    void clock(size_t frames);
    // Hands over everything owed (the capture ends).
    void flush();

private:
    struct Stream {
        std::deque<float> pending; // received, not mixed yet
        bool started = false;
        bool closed = false;
    };
    void mix(size_t frames);

    size_t m_lag;
    size_t m_most;
    Output m_output;
    std::map<uint32_t, Stream> m_streams;
    size_t m_owed = 0; // frames the monitor recorded that the mix has not handed over
    std::vector<float> m_mix;
};

} // namespace PlatformAudio
