// A three-hour meeting's transcript (20,000 segments, half with word timings, an overlay with
// speakers, splits and a block layout): grouping it into blocks, with its layout and without one
// (target < 30 ms), one search keystroke over its blocks (target < 10 ms) and one playback lookup
// (target < 2 µs).

#include "Transcript/TranscriptGroups.h"
#include "Transcript/TranscriptPlaybackIndex.h"
#include "Transcript/TranscriptSearchModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The ids tie the two halves together: the reassignments, splits and blocks in `overlay` name
// segments of `payload`, so both have to come from the same `generate` call. `length` is the upper
// bound for the playback times drawn in `main`.
struct Meeting {
    TranscriptFilePayload payload;
    ReviewFileMetadata overlay;
    double length = 0;
};

Meeting generate(int count)
{
    static const char *const words[] = {"we",      "should", "ship",    "the",    "release",
                                        "on",      "friday", "budget",  "review", "customer",
                                        "pricing", "next",   "quarter", "plan",   "agreed",
                                        "don't",   "café",   "naïve",   "über",   "straße"};
    // The fixed seed yields the same transcript on every run, which keeps timings comparable;
    // adding or reordering draws from `rng` changes the data.
    QRandomGenerator rng(42);
    Meeting m;
    m.payload.segments.reserve(count);
    QMap<QString, ReviewSpeakerMeta> speakers;
    for (int s = 0; s < 6; ++s)
        speakers.insert(u"S"_s + QString::number(s),
                        {u"Speaker %1"_s.arg(s), u"#2E9E62"_s, {}, {}, {}});
    QMap<QString, QString> reassigned;
    QMap<QString, QList<ReviewSegmentPart>> parts;
    QList<ReviewTranscriptBlock> blocks;
    double t = 0;
    for (int i = 0; i < count; ++i) {
        RawTranscriptSegment seg;
        seg.id = u"seg-"_s + QString::number(i);
        seg.setSpeaker(u"S"_s + QString::number(rng.bounded(6)), std::nullopt);
        const int n = 8 + int(rng.bounded(12));
        QList<TranscriptWord> timed;
        // `w` runs through the segment word by word: each word lasts 0.25 and the next starts 0.3
        // after it. Eight words from 0 put the last at 2.1 to 2.35, the segment's end at 2.4 and
        // the next segment's start at 2.6.
        double w = t;
        for (int k = 0; k < n; ++k) {
            const QString word = QString::fromUtf8(words[rng.bounded(int(std::size(words)))]);
            seg.text += (k ? u" "_s : QString()) + word;
            timed.append({word, w, w + 0.25});
            w += 0.3;
        }
        // The word timings are built together with the text, so this has to wait until the loop
        // above has completed `seg.text`.
        if (i % 2 == 0)
            seg.words = TranscriptWords(timed, seg.text);
        seg.start = t;
        seg.end = w;
        if (i % 50 == 0)
            reassigned.insert(*seg.id, u"S1"_s);
        // The first part keeps the segment's id and the rest gets the "-b" suffix. The cut at `t +
        // 1` always falls inside, as the shortest segment, eight words, lasts 2.4.
        if (i % 100 == 0)
            parts.insert(*seg.id, {{*seg.id, seg.text.left(10), t, t + 1},
                                   {*seg.id + u"-b"_s, seg.text.mid(10), t + 1, w}});
        // Blocks of up to three segments.
        if (i % 3 == 0)
            blocks.append({{}, false});
        // Segment 0 opens the first block, so `last()` always has one to return. A split segment's
        // second part must follow it in the same block.
        blocks.last().ids.append(*seg.id);
        if (i % 100 == 0)
            blocks.last().ids.append(*seg.id + u"-b"_s);
        // `seg` is moved from here, so everything that reads its id or text comes before.
        m.payload.segments.append(std::move(seg));
        t = w + 0.2;
    }
    m.overlay.speakers = speakers;
    m.overlay.segments = reassigned;
    m.overlay.parts = parts;
    m.overlay.blocks = blocks;
    m.length = t;
    return m;
}

// Runs `work` once more than `rounds` and drops the first run as a warm-up; the minimum leaves out
// runs slowed by other load. `rounds` must be at least 1, or the result stays at the maximum
// value.
template <typename F> qint64 fastestNs(int rounds, F &&work)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int r = 0; r < rounds + 1; ++r) {
        QElapsedTimer timer;
        timer.start();
        work();
        const qint64 ns = timer.nsecsElapsed();
        if (r > 0)
            best = std::min(best, ns);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Meeting m = generate(20000);
    const std::optional<ReviewFileMetadata> overlay = m.overlay;

    // Making the groups; the previous round's groups are released outside the timing.
    auto timeGrouping = [&](const std::optional<ReviewFileMetadata> &layout,
                            TranscriptGroups &groups) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int r = 0; r < 8; ++r) {
            // `previous` lives until the end of the iteration, after `ns` is read, so freeing the
            // old groups is not timed.
            const TranscriptGroups previous = std::exchange(groups, {});
            QElapsedTimer timer;
            timer.start();
            groups = TranscriptFormatter::groups(m.payload, layout);
            const qint64 ns = timer.nsecsElapsed();
            if (r > 0) // the first round warms up
                best = std::min(best, ns);
        }
        return best;
    };
    // Without a block layout every segment is a block of its own: the most blocks to make.
    std::optional<ReviewFileMetadata> unlaid = overlay;
    // Only the block layout goes; speakers, reassignments and splits stay in the overlay.
    unlaid->blocks.reset();
    TranscriptGroups perSegment;
    const qint64 perSegmentNs = timeGrouping(unlaid, perSegment);
    TranscriptGroups groups;
    const qint64 groupNs = timeGrouping(overlay, groups);

    TranscriptBlocksModel blocks;
    blocks.setGroups(groups);
    TranscriptSearchModel search;
    search.setSource(&blocks);
    // Typing "budget review", one keystroke at a time; the slowest keystroke counts.
    const QString typed = u"budget review"_s;
    qint64 keystrokeNs = 0;
    int matches = 0;
    for (qsizetype k = 1; k <= typed.size(); ++k) {
        const QString query = typed.left(k);
        keystrokeNs = std::max(keystrokeNs, fastestNs(5, [&] {
                                   // Clearing first makes each round a change from empty to the
                                   // query rather than the same query set again. The clearing is
                                   // timed too.
                                   search.setQuery(QString());
                                   search.setQuery(query);
                               }));
        // Overwritten for each prefix, so the reported count belongs to the full "budget review".
        matches = search.matchCount();
    }
    const qint64 accentNs = fastestNs(5, [&] {
        search.setQuery(QString());
        search.setQuery(u"strasse cafe"_s);
    });
    keystrokeNs = std::max(keystrokeNs, accentNs);

    const TranscriptPlaybackIndex index(groups);
    constexpr int lookups = 1'000'000;
    QRandomGenerator rng(7);
    // Drawn ahead of the timing, so the generator's cost stays out of the lookup figure.
    QList<double> times(lookups);
    for (double &time : times)
        time = rng.generateDouble() * m.length;
    // Summed over all passes, warm-up included, so only zero or non-zero means anything; using the
    // results also keeps the lookups from being optimised away.
    qsizetype hits = 0;
    const qint64 lookupNs = fastestNs(3, [&] {
        for (double time : times)
            hits += index.position(time, true).groupId.has_value();
    });

    // `arg` fills the lowest-numbered marker left, so the calls follow the numbers, not the
    // positions in the text: the seventh fills %7, though it appears before %4.
    QTextStream(stdout) << QStringLiteral(
                               "transcript: grouping %1 ms (%2 segments into %3 laid-out blocks; "
                               "%7 ms into %8 blocks of one segment; target < 30 ms); search "
                               "keystroke %4 ms (slowest, %5 blocks matched, target < 10 ms); "
                               "playback lookup %6 µs (target < 2 µs)")
                               .arg(groupNs / 1e6, 0, 'f', 2)
                               .arg(m.payload.segments.size())
                               .arg(groups.size())
                               .arg(keystrokeNs / 1e6, 0, 'f', 2)
                               .arg(matches)
                               .arg(lookupNs / 1e3 / lookups, 0, 'f', 3)
                               .arg(perSegmentNs / 1e6, 0, 'f', 2)
                               .arg(perSegment.size())
                        << (hits ? "" : " (no hits)") << Qt::endl;
    // Missing a target only shows in the printed line; the exit code stays 0.
    return 0;
}
