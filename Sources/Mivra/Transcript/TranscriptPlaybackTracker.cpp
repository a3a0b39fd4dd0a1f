#include "Transcript/TranscriptPlaybackTracker.h"

#include <cmath>

TranscriptPlaybackTracker::TranscriptPlaybackTracker(QObject *parent) : QObject(parent) {}

void TranscriptPlaybackTracker::setTranscript(TranscriptBlocksModel *transcript)
{
    if (m_transcript == transcript)
        return;
    if (m_transcript)
        disconnect(m_transcript, nullptr, this, nullptr);
    m_transcript = transcript;
    if (m_transcript) {
        connect(m_transcript, &TranscriptBlocksModel::groupsChanged, this,
                &TranscriptPlaybackTracker::rebuild);
        connect(m_transcript, &QObject::destroyed, this, [this] {
            m_transcript = nullptr; // gone: nothing to follow
            rebuild();
        });
    }
    rebuild();
    Q_EMIT transcriptChanged();
}

void TranscriptPlaybackTracker::setTime(double time)
{
    // NaN never equals itself: compare the bits' meaning, not the value.
    if (m_time == time || (std::isnan(m_time) && std::isnan(time)))
        return;
    m_time = time;
    Q_EMIT timeChanged();
    recompute();
}

void TranscriptPlaybackTracker::setReady(bool ready)
{
    if (m_ready == ready)
        return;
    m_ready = ready;
    Q_EMIT readyChanged();
    recompute();
}

int TranscriptPlaybackTracker::groupRow() const
{
    return m_transcript && m_position.groupId ? m_transcript->rowOfBlock(*m_position.groupId) : -1;
}

void TranscriptPlaybackTracker::rebuild()
{
    m_index =
        m_transcript ? TranscriptPlaybackIndex(m_transcript->groups()) : TranscriptPlaybackIndex();
    recompute();
}

void TranscriptPlaybackTracker::recompute()
{
    TranscriptPlaybackPosition next = m_index.position(m_time, m_ready);
    if (next == m_position)
        return;
    m_position = std::move(next);
    Q_EMIT positionChanged();
}
