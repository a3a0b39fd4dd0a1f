#include "Transcript/TranscriptPlaybackTracker.h"

#include "Models/WorkedApart.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

// From this many timed words on, a transcript is indexed off the window's thread (about 25 ms of
// work on a slow machine).
constexpr qsizetype wordsIndexedApart = 50'000;

qsizetype wordCount(const TranscriptGroups &groups)
{
    qsizetype words = 0;
    for (const MeetingTranscriptGroup &group : groups)
        words += group.wordTokens.size();
    return words;
}

} // namespace

TranscriptPlaybackTracker::TranscriptPlaybackTracker(QObject *parent) : QObject(parent) {}

// The index of a long transcript holds an entry for each of its words.
TranscriptPlaybackTracker::~TranscriptPlaybackTracker()
{
    WorkedApart::letGo(std::move(m_index));
}

void TranscriptPlaybackTracker::setTranscript(TranscriptBlocksModel *transcript)
{
    if (m_transcript == transcript)
        return;
    if (m_transcript)
        disconnect(m_transcript, nullptr, this, nullptr);
    m_transcript = transcript;
    if (m_transcript) {
        connect(m_transcript, &TranscriptBlocksModel::groupsChanged, this,
                [this] { rebuild(false); });
        connect(m_transcript, &QObject::destroyed, this, [this] {
            m_transcript = nullptr; // gone: nothing to follow
            rebuild(true);
        });
    }
    rebuild(true);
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

void TranscriptPlaybackTracker::rebuild(bool anew)
{
    const quint64 generation = ++m_generation;
    TranscriptGroups groups = m_transcript ? m_transcript->groups() : TranscriptGroups();
    if (wordCount(groups) < wordsIndexedApart) {
        WorkedApart::letGo(std::exchange(m_index, TranscriptPlaybackIndex(groups)));
        recompute();
        return;
    }
    if (anew) {
        WorkedApart::empty(m_index);
        recompute();
    }
    buildApart(std::move(groups), generation);
}

QCoro::Task<void> TranscriptPlaybackTracker::buildApart(TranscriptGroups groups, quint64 generation)
{
    QPointer<TranscriptPlaybackTracker> self(this);
    TranscriptPlaybackIndex index = co_await QtConcurrent::run(
        [](const TranscriptGroups &source) { return TranscriptPlaybackIndex(source); },
        std::move(groups));
    if (!self || generation != m_generation) {
        WorkedApart::letGo(std::move(index));
        co_return; // gone, or a newer transcript is being indexed
    }
    WorkedApart::letGo(std::exchange(m_index, std::move(index)));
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
