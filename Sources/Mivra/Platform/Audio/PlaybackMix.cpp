/*
 * Sums separately queued mono streams into one signal, paced by a frame count and not by when
 * samples arrive. add() queues a stream's samples, clock() raises the debt m_owed and has mix()
 * hand over what exceeds the lag, and flush() hands over the rest. mix() takes up to the same
 * number of frames from the front of each queue, so equal queue positions are summed.
 */
#include "Platform/Audio/PlaybackMix.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace PlatformAudio {

PlaybackMix::PlaybackMix(size_t lag, size_t ahead, Output output)
    : m_lag(lag), m_most(lag + ahead), m_output(std::move(output))
{
}

void PlaybackMix::open(uint32_t stream)
{
    Stream &entry = m_streams[stream];
    entry.started = false;
    entry.closed = false;
}

void PlaybackMix::close(uint32_t stream)
{
    const auto found = m_streams.find(stream);
    if (found == m_streams.end())
        return;
    if (found->second.pending.empty())
        m_streams.erase(found);
    else
        found->second.closed = true;
}

void PlaybackMix::add(uint32_t stream, const float *samples, size_t frames)
{
    const auto found = m_streams.find(stream);
    if (found == m_streams.end() || found->second.closed || frames == 0)
        return;
    Stream &entry = found->second;
    // Zeros pad the first block so that it ends where the owed stretch ends: with 4800 frames
    // owed, an empty queue and a block of 480, 4320 zeros go in first. The exchange makes this
    // happen once per open().
    if (!std::exchange(entry.started, true) && m_owed > entry.pending.size() + frames)
        entry.pending.insert(entry.pending.end(), m_owed - entry.pending.size() - frames, 0.0f);
    entry.pending.insert(entry.pending.end(), samples, samples + frames);
    // A stream ahead of the output's clock (it began with a burst) is kept close to it.
    if (entry.pending.size() > m_most)
        entry.pending.erase(entry.pending.begin(),
                            entry.pending.begin() + long(entry.pending.size() - m_most));
}

void PlaybackMix::clock(size_t frames)
{
    m_owed += frames;
    if (m_owed <= m_lag)
        return;
    // With a lag of 4800 and 5280 owed, 480 frames go out.
    mix(m_owed - m_lag);
    m_owed = m_lag;
}

void PlaybackMix::flush()
{
    mix(m_owed);
    m_owed = 0;
}

void PlaybackMix::mix(size_t frames)
{
    if (frames == 0)
        return;
    m_mix.assign(frames, 0.0f);
    for (auto it = m_streams.begin(); it != m_streams.end();) {
        std::deque<float> &pending = it->second.pending;
        const size_t take = std::min(frames, pending.size());
        for (size_t i = 0; i < take; ++i)
            m_mix[i] += pending[i];
        pending.erase(pending.begin(), pending.begin() + long(take));
        it = it->second.closed && pending.empty() ? m_streams.erase(it) : std::next(it);
    }
    if (m_output)
        m_output(m_mix.data(), frames);
}

} // namespace PlatformAudio
