/*
 * Turns a playback time into the ids of the slice, word and group being spoken. The constructor
 * gathers the timed entries into three lists, sorts each by start and takes marks from the slice
 * and word lists; position() then only searches. Entries hold places in m_source, not times, so
 * both depend on the same groups staying there. The span helpers read optional times without
 * checking them and rely on the constructor having left out entries that lack them.
 */
#include "Transcript/TranscriptPlaybackIndex.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

bool finite(const std::optional<double> &value)
{
    // A NaN start would compare false with everything and break the ordering that sorting and
    // binary search need.
    return value && std::isfinite(*value);
}

// Entries mostly come in time order already: then only checked. Otherwise each start is read once
// from the groups and the entries are sorted beside their starts (equal starts keep their order).
template <typename Entry, typename Span> void sortByStart(QList<Entry> &entries, Span span)
{
    const auto earlier = [&span](const Entry &a, const Entry &b) {
        return span(a).first < span(b).first;
    };
    if (std::is_sorted(entries.cbegin(), entries.cend(), earlier))
        return;
    std::vector<std::pair<double, Entry>> keyed;
    keyed.reserve(size_t(entries.size()));
    for (const Entry &entry : std::as_const(entries))
        keyed.emplace_back(span(entry).first, entry);
    // Compares starts alone: the default order of pairs would go on to compare the entries, which
    // define no order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i] = keyed[size_t(i)].second;
}

// How many entries have started at `time`.
template <typename Entry, typename Span>
qsizetype startedCount(const QList<Entry> &entries, double time, Span span)
{
    // An entry starting exactly at `time` counts as started: starts 0, 5, 5, 9 give 3 at time 5,
    // and 0 before time 0. The last started entry is therefore at the count minus one.
    return std::upper_bound(entries.cbegin(), entries.cend(), time,
                            [&span](double t, const Entry &e) { return t < span(e).first; }) -
           entries.cbegin();
}

// Every markStride-th entry's start: a lookup first searches these, in one small array, and
// then only the entries between two marks, whose times are read from the groups.
constexpr qsizetype markStride = 16;

template <typename Entry, typename Span>
QList<double> startMarks(const QList<Entry> &entries, Span span)
{
    QList<double> marks;
    // Rounded up so that a short last stretch has its mark too: 33 entries give (33 + 15) / 16 = 3
    // marks, for entries 0, 16 and 32.
    marks.reserve((entries.size() + markStride - 1) / markStride);
    for (qsizetype i = 0; i < entries.size(); i += markStride)
        marks.append(span(entries[i]).first);
    return marks;
}

// startedCount, searching the marks first.
template <typename Entry, typename Span>
qsizetype startedCount(const QList<Entry> &entries, const QList<double> &marks, double time,
                       Span span)
{
    const qsizetype marked = std::upper_bound(marks.cbegin(), marks.cend(), time) - marks.cbegin();
    // The first mark is entry 0's start, so when it has not started nothing has.
    if (marked == 0)
        return 0;
    // The mark before has started and the next has not: the count lies between them.
    const auto first = entries.cbegin() + (marked - 1) * markStride + 1;
    // With 40 entries and two marks started, entries 17 to 31 are searched; if all of them have
    // started the result is 32, the entry known not to have. With three marks started the end is
    // capped at 40 instead of 48.
    const auto last = entries.cbegin() + std::min(entries.size(), marked * markStride);
    return std::upper_bound(first, last, time,
                            [&span](double t, const Entry &e) { return t < span(e).first; }) -
           entries.cbegin();
}

// The last entry that has started, when it still covers `time`; earlier ones never count.
template <typename Entry, typename Span>
const Entry *activeRange(const QList<Entry> &entries, const QList<double> &marks, double time,
                         Span span)
{
    const qsizetype n = startedCount(entries, marks, time, span);
    if (n == 0)
        return nullptr;
    const Entry &candidate = entries[n - 1];
    // The end is inclusive. With spans 0-10 and 2-3, time 5 gives nothing: the second started last
    // and is over, and the first is not tried again.
    return time <= span(candidate).second ? &candidate : nullptr;
}

// Gives groups the shape the templates expect; only the start is read, as sorting and counting
// never look at the end.
const auto groupSpan = [](const TranscriptPlaybackIndex::GroupEntry &e) {
    return std::pair(e.start, e.start);
};

} // namespace

TranscriptPlaybackIndex::TranscriptPlaybackIndex(const TranscriptGroups &groups) : m_source(groups)
{
    // Upper bounds, since untimed slices and tokens are skipped below; the squeeze calls give the
    // surplus back.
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
        // A group without a usable start is left out of m_groups, yet its slices and words are
        // still indexed; position() can then name the group through them.
        if (finite(group.start))
            m_groups.append({g, *group.start});
        for (qint32 s = 0; s < qint32(group.segments.size()); ++s)
            if (finite(group.segments[s].start))
                m_segments.append({g, s});
        for (qint32 t = 0; t < qint32(group.wordTokens.size()); ++t) {
            const TranscriptWordToken &token = group.wordTokens[t];
            // Both times are required here because tokenSpan() dereferences both, while a slice
            // may lack an end.
            if (token.wordTimed && finite(token.start()) && finite(token.end()))
                m_words.append({g, t});
        }
    }
    m_segments.squeeze();
    m_words.squeeze();
    sortByStart(m_groups, groupSpan);
    sortByStart(m_segments, [this](const ItemEntry &e) { return sliceSpan(e); });
    sortByStart(m_words, [this](const ItemEntry &e) { return tokenSpan(e); });
    // Marks are taken only after sorting: their search needs rising starts, and mark i has to
    // belong to entry i * 16.
    m_segmentMarks = startMarks(m_segments, [this](const ItemEntry &e) { return sliceSpan(e); });
    m_wordMarks = startMarks(m_words, [this](const ItemEntry &e) { return tokenSpan(e); });
}

std::pair<double, double> TranscriptPlaybackIndex::sliceSpan(const ItemEntry &e) const
{
    const TranscriptSegmentSlice &slice = m_source[e.group].segments[e.item];
    const double start = *slice.start;
    // A slice without an end covers just its start, so one starting at 4 is active at exactly 4.
    // An end before the start is raised to it: 4 to 3 becomes 4 to 4.
    return {start, slice.end ? std::max(*slice.end, start) : start};
}

std::pair<double, double> TranscriptPlaybackIndex::tokenSpan(const ItemEntry &e) const
{
    const TranscriptWordToken &token = m_source[e.group].wordTokens[e.item];
    const double start = *token.start();
    return {start, std::max(start, *token.end())};
}

const TranscriptPlaybackIndex::GroupEntry *TranscriptPlaybackIndex::activeGroup(double time) const
{
    // No end is checked, so a group stays active through pauses: with starts 0 and 10, time 9.9
    // gives the first and 10 the second.
    const qsizetype n = startedCount(m_groups, time, groupSpan);
    return n == 0 ? nullptr : &m_groups[n - 1];
}

TranscriptPlaybackPosition TranscriptPlaybackIndex::position(double time, bool ready) const
{
    if (!ready || !std::isfinite(time))
        return {};
    // Slice and word are looked up independently, so either can be found without the other.
    const ItemEntry *segment = activeRange(m_segments, m_segmentMarks, time,
                                           [this](const ItemEntry &e) { return sliceSpan(e); });
    const ItemEntry *word = activeRange(m_words, m_wordMarks, time,
                                        [this](const ItemEntry &e) { return tokenSpan(e); });
    const MeetingTranscriptGroup *wordGroup = word ? &m_source[word->group] : nullptr;
    TranscriptPlaybackPosition out;
    if (segment)
        out.segmentId = m_source[segment->group].segments[segment->item].id;
    if (word)
        out.wordId = wordGroup->tokenId(wordGroup->wordTokens[word->item]);
    // The last started group wins even when the slice or word lies in another one. Only when no
    // group has started does the slice's group stand in, then the word's.
    if (const GroupEntry *group = activeGroup(time))
        out.groupId = m_source[group->group].id;
    else if (segment)
        out.groupId = m_source[segment->group].id;
    else if (word)
        out.groupId = wordGroup->id;
    return out;
}
