#include "Transcript/TranscriptPlaybackIndex.h"

#include <algorithm>
#include <cmath>

namespace {

bool finite(const std::optional<double> &value)
{
    return value && std::isfinite(*value);
}

template <typename Entry> void sortByStart(QList<Entry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.start < b.start; });
}

// How many entries have started at `time`.
template <typename Entry> qsizetype startedCount(const QList<Entry> &entries, double time)
{
    return std::upper_bound(entries.cbegin(), entries.cend(), time,
                            [](double t, const Entry &e) { return t < e.start; }) -
           entries.cbegin();
}

// The last entry that has started, when it still covers `time`; earlier ones never count.
template <typename Entry> const Entry *activeRange(const QList<Entry> &entries, double time)
{
    const qsizetype n = startedCount(entries, time);
    if (n == 0)
        return nullptr;
    const Entry &candidate = entries[n - 1];
    return time <= candidate.end ? &candidate : nullptr;
}

} // namespace

TranscriptPlaybackIndex::TranscriptPlaybackIndex(const TranscriptGroups &groups) : m_source(groups)
{
    qsizetype slices = 0, tokens = 0;
    for (const MeetingTranscriptGroup &group : groups) {
        slices += group.segments.size();
        tokens += group.wordTokens.size();
    }
    m_groups.reserve(groups.size());
    m_segments.reserve(slices);
    m_words.reserve(tokens);
    for (qint32 g = 0; g < qint32(groups.size()); ++g) {
        const MeetingTranscriptGroup &group = groups[g];
        if (finite(group.start))
            m_groups.append({g, *group.start});
        for (qint32 s = 0; s < qint32(group.segments.size()); ++s) {
            const TranscriptSegmentSlice &slice = group.segments[s];
            if (!finite(slice.start))
                continue;
            const double start = *slice.start;
            const double end = slice.end ? std::max(*slice.end, start) : start;
            m_segments.append({g, s, start, end});
        }
        for (qint32 t = 0; t < qint32(group.wordTokens.size()); ++t) {
            const TranscriptWordToken &token = group.wordTokens[t];
            const std::optional<double> start = token.start(), end = token.end();
            if (!token.wordTimed || !finite(start) || !finite(end))
                continue;
            m_words.append({g, t, *start, std::max(*start, *end)});
        }
    }
    m_segments.squeeze();
    m_words.squeeze();
    sortByStart(m_groups);
    sortByStart(m_segments);
    sortByStart(m_words);
}

const TranscriptPlaybackIndex::GroupEntry *TranscriptPlaybackIndex::activeGroup(double time) const
{
    const qsizetype n = startedCount(m_groups, time);
    return n == 0 ? nullptr : &m_groups[n - 1];
}

TranscriptPlaybackPosition TranscriptPlaybackIndex::position(double time, bool ready) const
{
    if (!ready || !std::isfinite(time))
        return {};
    const RangeEntry *segment = activeRange(m_segments, time);
    const WordEntry *word = activeRange(m_words, time);
    const MeetingTranscriptGroup *wordGroup = word ? &m_source[word->group] : nullptr;
    TranscriptPlaybackPosition out;
    if (segment)
        out.segmentId = m_source[segment->group].segments[segment->slice].id;
    if (word)
        out.wordId = wordGroup->tokenId(wordGroup->wordTokens[word->token]);
    if (const GroupEntry *group = activeGroup(time))
        out.groupId = m_source[group->group].id;
    else if (segment)
        out.groupId = m_source[segment->group].id;
    else if (word)
        out.groupId = wordGroup->id;
    return out;
}
