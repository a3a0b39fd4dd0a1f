#include "MivraMeetingSettings/NotesTextMerge.h"

#include <QHashFunctions>
#include <QList>
#include <QStringView>
#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace NotesTextMerge {

namespace {

// Lines are compared as small integers: equal texts share one id.
using Ids = std::vector<int>;
using Pairs = std::vector<std::pair<int, int>>;

// The first line feed of `text` from `from` on, or -1. The bytes are searched for the line
// feed's byte, which is quick; a hit is a line feed only where the whole unit is one.
qsizetype nextLineFeed(QStringView text, qsizetype from)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.utf16());
    const size_t size = size_t(text.size()) * 2;
    for (size_t at = size_t(from) * 2; at < size;) {
        const void *hit = std::memchr(bytes + at, '\n', size - at);
        if (!hit)
            return -1;
        const size_t offset = size_t(static_cast<const unsigned char *>(hit) - bytes);
        if (text[qsizetype(offset / 2)] == u'\n')
            return qsizetype(offset / 2);
        at = offset + 1;
    }
    return -1;
}

// Equal texts share one id, found in a table open-addressed on each line's hash: a long note's
// lines are mostly the same three times over, and texts are compared only where hashes agree.
class Interner {
public:
    std::vector<QStringView> texts;

    Ids intern(const QList<QStringView> &lines)
    {
        if (m_slots.empty())
            grow(size_t(lines.size()));
        Ids result;
        result.reserve(size_t(lines.size()));
        for (QStringView line : lines)
            result.push_back(idOf(line));
        return result;
    }

    // The lines of a text (none in an empty one), each as its id. `like` holds the ids of a text
    // this one was likely made from: a line equal to the next one or few there takes its id
    // without the table, so a text edited here and there is mostly compared, not hashed.
    Ids internText(QStringView text, const Ids *like = nullptr)
    {
        Ids result;
        if (text.isEmpty())
            return result;
        if (m_slots.empty()) // a guess at the lines: the table grows as it needs
            grow(size_t(text.size() / 32) + 1);
        constexpr size_t lookAhead = 3;
        size_t next = 0;
        for (qsizetype from = 0;;) {
            const qsizetype end = nextLineFeed(text, from);
            const QStringView line = text.sliced(from, (end < 0 ? text.size() : end) - from);
            int id = -1;
            for (size_t ahead = 0; like && ahead < lookAhead && next + ahead < like->size();
                 ++ahead) {
                const int candidate = (*like)[next + ahead];
                if (texts[size_t(candidate)] == line) {
                    id = candidate;
                    next += ahead + 1;
                    break;
                }
            }
            result.push_back(id >= 0 ? id : idOf(line));
            if (end < 0)
                return result;
            from = end + 1;
        }
    }

private:
    struct Slot {
        size_t hash = 0;
        int id = -1;
    };
    std::vector<Slot> m_slots;
    size_t m_seed = QHashSeed::globalSeed();

    // Room for `count` texts with the table at most half full.
    void grow(size_t count)
    {
        size_t size = 64;
        while (size < 2 * count)
            size *= 2;
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
        for (const Slot &slot : old) {
            if (slot.id >= 0)
                *free(slot.hash) = slot;
        }
    }
    Slot *free(size_t hash)
    {
        const size_t mask = m_slots.size() - 1;
        size_t at = hash & mask;
        while (m_slots[at].id >= 0)
            at = (at + 1) & mask;
        return &m_slots[at];
    }
    int idOf(QStringView line)
    {
        const size_t hash = qHash(line, m_seed);
        const size_t mask = m_slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot &slot = m_slots[at];
            if (slot.id < 0)
                break;
            if (slot.hash == hash && texts[size_t(slot.id)] == line)
                return slot.id;
        }
        if (2 * (texts.size() + 1) > m_slots.size())
            grow(texts.size() + 1);
        *free(hash) = {hash, int(texts.size())};
        texts.push_back(line);
        return int(texts.size()) - 1;
    }
};

struct Span {
    const int *data;
    int size;
    int operator[](int i) const { return data[i]; }
    Span mid(int from, int to) const { return {data + from, to - from}; }
};

Span span(const Ids &ids)
{
    return {ids.data(), int(ids.size())};
}

constexpr int unreachable = INT_MAX / 2;

// Lines deleted plus lines inserted by a shortest edit from `a` to `b`: the greedy search for the
// furthest point each number of edits reaches on each diagonal, O((N+M)·D) time, linear space.
// Run from the end (`fromEnd`) it counts x and y back from the ends of the lists. With `levels`
// it also keeps the furthest x of every level d on its diagonals -d, -d+2 .. d, from d(d+1)/2 on.
int searchEdits(Span a, Span b, bool fromEnd, std::vector<int> *levels)
{
    const int n = a.size, m = b.size, offset = n + m + 1;
    const auto same = [&](int x, int y) {
        return fromEnd ? a[n - 1 - x] == b[m - 1 - y] : a[x] == b[y];
    };
    std::vector<int> furthest(size_t(2 * offset + 1), 0);
    for (int d = 0; d <= n + m; ++d) {
        bool done = false;
        for (int k = -d; k <= d; k += 2) {
            const size_t at = size_t(offset + k);
            int x = k == -d || (k != d && furthest[at - 1] < furthest[at + 1])
                        ? furthest[at + 1]
                        : furthest[at - 1] + 1;
            int y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            furthest[at] = x;
            if (levels)
                levels->push_back(x);
            done = done || (x >= n && y >= m);
        }
        if (done)
            return d;
    }
    return n + m;
}

// Below this many cells (one bit each) the walk's choices are kept for the whole band and walked
// in one pass; larger bands are first split in halves, so memory stays linear in the lists.
constexpr qint64 directBits = qint64(1) << 23;

// The cells of a band around the diagonals a shortest edit can use. Cell i of a row stands for
// diagonal k = kMin + i - 1, the point (x, x - k) of row x; a guard cell at each end.
struct Band {
    int kMin = 0;
    int width = 0;

    Band(int n, int m, int distance)
    {
        const int common = (n + m - distance) / 2;
        kMin = common - m;
        width = n - common - kMin + 1;
    }
};

struct Scratch {
    std::vector<int> reach;
    std::vector<int> cost, nextCost, entry, nextEntry, costAtMid;
    std::vector<quint64> skipsA;
    // Per row, the first and last cell a shortest edit can use there.
    std::vector<int> rowFirst, rowLast, forward, backward, unset;
};

// Keeping every level's reach from both ends costs D² cells; past this the rows keep the band.
constexpr qint64 levelBudget = qint64(1) << 19;

// A point can only be on a shortest edit when the fewest edits reaching it from the start plus the
// fewest reaching the end from it make `distance`. Lower bounds of both come from the furthest
// reach of every level from each end; each diagonal's hull of such points narrows the rows. On
// ordinary notes a shortest edit keeps to a few diagonals, far fewer than the band holds.
void narrowRows(Span a, Span b, int distance, const Band &band, Scratch &s)
{
    const int n = a.size, m = b.size;
    s.rowFirst.assign(size_t(n + 1), 1);
    s.rowLast.assign(size_t(n + 1), band.width);
    if (qint64(distance + 1) * (distance + 2) / 2 > levelBudget)
        return;
    s.forward.clear();
    s.backward.clear();
    searchEdits(a, b, false, &s.forward);
    searchEdits(a, b, true, &s.backward);
    const size_t levels = size_t(distance + 1) * size_t(distance + 2) / 2;
    if (s.forward.size() < levels || s.backward.size() < levels)
        return;
    const auto at = [](int d, int k) {
        return size_t(d) * size_t(d + 1) / 2 + size_t((k + d) / 2);
    };
    std::vector<std::pair<int, int>> hulls(size_t(band.width + 1), {1, 0});
    for (int i = 1; i <= band.width; ++i) {
        const int k = band.kMin + i - 1, back = n - m - k;
        const int start = std::max(0, k), end = std::min(n, m + k);
        int lo = INT_MAX, hi = -1;
        for (int d = std::abs(k); d <= distance; d += 2) {
            const int e = distance - d;
            if (e < std::abs(back))
                continue;
            const int from = std::max({d >= std::abs(k) + 2 ? s.forward[at(d - 2, k)] + 1 : start,
                                       n - s.backward[at(e, back)], start});
            const int to = std::min(s.forward[at(d, k)], end);
            if (from <= to) {
                lo = std::min(lo, from);
                hi = std::max(hi, to);
            }
        }
        if (lo <= hi)
            hulls[size_t(i)] = {lo, hi};
    }
    // Each row takes the first and the last diagonal whose hull holds it; `unset` skips rows
    // already given one, so each pass costs N + D.
    const auto find = [&](int x) {
        int root = x;
        while (s.unset[size_t(root)] != root)
            root = s.unset[size_t(root)];
        while (s.unset[size_t(x)] != root)
            x = std::exchange(s.unset[size_t(x)], root);
        return root;
    };
    for (auto *row : {&s.rowFirst, &s.rowLast}) {
        const bool first = row == &s.rowFirst;
        s.unset.resize(size_t(n + 2));
        for (int x = 0; x <= n + 1; ++x)
            s.unset[size_t(x)] = x;
        for (int j = 1; j <= band.width; ++j) {
            const int i = first ? j : band.width + 1 - j;
            const auto [lo, hi] = hulls[size_t(i)];
            for (int x = find(lo); x <= hi; x = find(x)) {
                (*row)[size_t(x)] = i;
                s.unset[size_t(x)] = x + 1;
            }
        }
    }
}

enum class Step { Match, SkipA, SkipB };

// The cells of row x filled: those inside the lists (0 <= y <= m) a shortest edit can use.
std::pair<int, int> rowCells(int x, int m, const Band &band, const Scratch &s)
{
    return {std::max({1, x - m - band.kMin + 1, s.rowFirst[size_t(x)]}),
            std::min({band.width, x - band.kMin + 1, s.rowLast[size_t(x)]})};
}

// Fills the row of edits left from each point of row x from the row below. The pairing walks from
// the start taking a match where the lines are equal, else skipping the line of `a` unless
// skipping the line of `b` leaves fewer edits (on a tie the line of `a` goes first); `step` hears
// that choice for every point of the row.
template <typename OnStep>
void costRow(Span a, Span b, int x, const Band &band, Scratch &s, OnStep &&step)
{
    const auto [first, last] = rowCells(x, b.size, band, s);
    int *cost = s.cost.data();
    int *below = s.nextCost.data();
    // Cells read here that were not filled count as unreachable.
    const auto [belowFirst, belowLast] =
        x + 1 == a.size ? std::pair(1, band.width) : rowCells(x + 1, b.size, band, s);
    for (int i = first; i <= std::min(belowFirst - 1, last + 1); ++i)
        below[i] = unreachable;
    for (int i = std::max(belowLast + 1, first); i <= last + 1; ++i)
        below[i] = unreachable;
    cost[first - 1] = unreachable;
    const int line = a[x];
    for (int i = first, y = x - band.kMin - first + 1; i <= last; ++i, --y) {
        if (y < b.size && line == b[y]) {
            cost[i] = below[i];
            step(i, Step::Match);
        } else {
            const int skipA = below[i + 1], skipB = cost[i - 1];
            cost[i] = std::min(skipA, skipB) + 1;
            step(i, skipA <= skipB ? Step::SkipA : Step::SkipB);
        }
    }
}

// Edits left from each point of the last row: the rest of `b` is inserted.
void startRows(Span a, Span b, int distance, const Band &band, Scratch &s)
{
    narrowRows(a, b, distance, band, s);
    for (auto *row : {&s.cost, &s.nextCost, &s.entry, &s.nextEntry})
        row->assign(size_t(band.width + 2), unreachable);
    for (int i = 1; i <= band.width; ++i) {
        const int y = a.size - (band.kMin + i - 1);
        if (y >= 0 && y <= b.size)
            s.nextCost[size_t(i)] = b.size - y;
    }
}

// Where the walk from the start first reaches line `mid` of `a`: the line of `b` there and the
// edits left from that point. Two rows of the band, N·(D+1) steps.
std::pair<int, int> crossing(Span a, Span b, int distance, int mid, Scratch &s)
{
    const Band band(a.size, b.size, distance);
    startRows(a, b, distance, band, s);
    for (int x = a.size - 1; x >= 0; --x) {
        if (x >= mid) {
            costRow(a, b, x, band, s, [](int, Step) {});
        } else {
            costRow(a, b, x, band, s, [&](int i, Step step) {
                const size_t at = size_t(i);
                s.entry[at] = step == Step::Match   ? s.nextEntry[at]
                              : step == Step::SkipA ? s.nextEntry[at + 1]
                                                    : s.entry[at - 1];
            });
        }
        if (x == mid) {
            s.costAtMid = s.cost;
            for (int i = 1; i <= band.width; ++i)
                s.entry[size_t(i)] = x - (band.kMin + i - 1);
        }
        std::swap(s.cost, s.nextCost);
        std::swap(s.entry, s.nextEntry);
    }
    const int y = s.nextEntry[size_t(1 - band.kMin)];
    return {y, s.costAtMid[size_t(mid - y - band.kMin + 1)]};
}

// Keeps one bit per cell of the band (whether the walk skips the line of `a` there), then walks.
void directPairs(Span a, Span b, int aOffset, int bOffset, int distance, const Band &band,
                 Scratch &s, Pairs &out)
{
    const size_t stride = size_t(band.width + 63) / 64;
    s.skipsA.assign(stride * size_t(a.size), 0);
    startRows(a, b, distance, band, s);
    for (int x = a.size - 1; x >= 0; --x) {
        quint64 *bits = s.skipsA.data() + stride * size_t(x);
        costRow(a, b, x, band, s, [bits](int i, Step step) {
            if (step == Step::SkipA)
                bits[size_t(i - 1) / 64] |= quint64(1) << ((i - 1) % 64);
        });
        std::swap(s.cost, s.nextCost);
    }
    int x = 0, y = 0;
    while (x < a.size && y < b.size) {
        if (a[x] == b[y]) {
            out.emplace_back(aOffset + x++, bOffset + y++);
            continue;
        }
        const int bit = x - y - band.kMin;
        if (s.skipsA[stride * size_t(x) + size_t(bit / 64)] >> (bit % 64) & 1)
            ++x;
        else
            ++y;
    }
}

// Splits at the middle line of `a` where the walk crosses it, so each half is paired by the same
// rule as the whole and the result is the one a full table of the two lists would give.
void walkPairs(Span a, Span b, int aOffset, int bOffset, int distance, Scratch &s, Pairs &out)
{
    for (;;) {
        int p = 0;
        while (p < a.size && p < b.size && a[p] == b[p]) {
            out.emplace_back(aOffset + p, bOffset + p);
            ++p;
        }
        a = a.mid(p, a.size);
        b = b.mid(p, b.size);
        aOffset += p;
        bOffset += p;
        if (a.size == 0 || b.size == 0)
            return;
        const Band band(a.size, b.size, distance);
        if (a.size == 1 || qint64(a.size) * band.width <= directBits) {
            directPairs(a, b, aOffset, bOffset, distance, band, s, out);
            return;
        }
        const int mid = a.size / 2;
        const auto [y, rest] = crossing(a, b, distance, mid, s);
        walkPairs(a.mid(0, mid), b.mid(0, y), aOffset, bOffset, distance - rest, s, out);
        a = a.mid(mid, a.size);
        b = b.mid(y, b.size);
        aOffset += mid;
        bOffset += y;
        distance = rest;
    }
}

// Keeping the reach of every level from the end costs D²/2 cells; past this the walk splits.
constexpr qint64 reachBudget = qint64(1) << 20;

size_t levelAt(int e, int k)
{
    return size_t(e) * size_t(e + 1) / 2 + size_t((k + e) / 2);
}

// The furthest point each number of edits e reaches from the ends on each diagonal, inside the
// lists: x and y count back from the ends, diagonal k = x - y, and `reach` holds for each level
// e = 0, 1 .. the distance the largest x on diagonals -e, -e+2 .. e (at levelAt(e, k)), or -1
// where e edits reach none of it. Every point of a diagonal before its furthest is reached too
// (the edits needed never fall along a diagonal). Returns the distance, or -1 past the budget.
int reachFromEnd(Span a, Span b, std::vector<int> &reach)
{
    const int n = a.size, m = b.size;
    reach.clear();
    for (int e = 0;; ++e) {
        if (qint64(e + 1) * (e + 2) / 2 > reachBudget)
            return -1;
        for (int k = -e; k <= e; k += 2) {
            int x = e == 0 ? 0 : -1;
            if (std::abs(k) <= e - 2) // what fewer edits reached
                x = reach[levelAt(e - 2, k)];
            if (e > 0 && k + 1 <= e - 1) {
                // Inserting a line of `b` from diagonal k + 1, from its furthest point that can.
                const int from = std::min(reach[levelAt(e - 1, k + 1)], m + k);
                if (from >= std::max(0, k + 1))
                    x = std::max(x, from);
            }
            if (e > 0 && k - 1 >= 1 - e) {
                // Deleting a line of `a` from diagonal k - 1.
                const int from = std::min(reach[levelAt(e - 1, k - 1)], n - 1);
                if (from >= std::max(0, k - 1))
                    x = std::max(x, from + 1);
            }
            if (x >= 0) {
                int y = x - k;
                while (x < n && y < m && a[n - 1 - x] == b[m - 1 - y]) {
                    ++x;
                    ++y;
                }
            }
            reach.push_back(x);
            if (k == n - m && x == n)
                return e;
        }
    }
}

// The pairing of the walk below with the fewest edits left from each point read off the reach
// from the end: the edits left at the walk's point are known (it keeps to a shortest edit), and
// those of its two neighbours differ from them by one, so one look tells whether skipping the
// line of `a` leaves one edit fewer. Linear in the lists past the search itself; false (nothing
// paired) when the reach of every level does not fit the budget.
bool reachPairs(Span a, Span b, Scratch &s, Pairs &out)
{
    const int n = a.size, m = b.size;
    int left = reachFromEnd(a, b, s.reach);
    if (left < 0)
        return false;
    int x = 0, y = 0;
    while (x < n && y < m) {
        if (a[x] == b[y]) {
            out.emplace_back(x++, y++);
            continue;
        }
        // The point past the line of `a`, counted from the ends.
        const int fromEnd = n - x - 1, k = fromEnd - (m - y), e = left - 1;
        if (std::abs(k) <= e && s.reach[levelAt(e, k)] >= fromEnd)
            ++x;
        else
            ++y;
        left = e;
    }
    return true;
}

// A longest common subsequence of two line lists as index pairs, for lists of any length.
Pairs lcsPairs(Span a, Span b)
{
    Pairs out;
    if (a.size == 0 || b.size == 0)
        return out;
    // Lines of `a` that `b` lacks never pair, and the walk skips each at once wherever it meets
    // it, so leaving them out pairs the rest the same way: a largely rewritten text costs little.
    // (Lines only `b` has can't go: the walk may skip lines of `a` before passing them.)
    const int ids = std::max(*std::max_element(a.data, a.data + a.size),
                             *std::max_element(b.data, b.data + b.size)) +
                    1;
    std::vector<quint8> inB(size_t(ids), 0);
    for (int j = 0; j < b.size; ++j)
        inB[size_t(b[j])] = 1;
    Ids keptA;
    std::vector<int> fromA;
    for (int i = 0; i < a.size; ++i) {
        if (inB[size_t(a[i])]) {
            keptA.push_back(a[i]);
            fromA.push_back(i);
        }
    }
    if (keptA.empty())
        return out;
    Scratch scratch;
    const Span kept = span(keptA);
    if (!reachPairs(kept, b, scratch, out))
        walkPairs(kept, b, 0, 0, searchEdits(kept, b, false, nullptr), scratch, out);
    for (auto &pair : out)
        pair.first = fromA[size_t(pair.first)];
    return out;
}

struct Hunk {
    int start = 0;
    int end = 0;
    Ids lines;
    bool isInsertion() const { return start == end; }
};

std::vector<Hunk> hunks(const Ids &base, const Ids &other)
{
    const int nb = int(base.size()), no = int(other.size());
    int p = 0;
    while (p < nb && p < no && base[size_t(p)] == other[size_t(p)])
        ++p;
    int s = 0;
    while (s < nb - p && s < no - p && base[size_t(nb - 1 - s)] == other[size_t(no - 1 - s)])
        ++s;
    const Span baseMiddle = span(base).mid(p, nb - s);
    const Span otherMiddle = span(other).mid(p, no - s);
    Pairs pairs = lcsPairs(baseMiddle, otherMiddle);
    pairs.emplace_back(baseMiddle.size, otherMiddle.size);

    std::vector<Hunk> result;
    int b = 0, c = 0;
    for (const auto &[e, f] : pairs) {
        if (b < e || c < f)
            result.push_back({p + b, p + e, Ids(otherMiddle.data + c, otherMiddle.data + f)});
        b = e + 1;
        c = f + 1;
    }
    return result;
}

// Lines only `a` has come before those only `b` has, at every gap between common lines.
Ids unionOf(const Ids &a, const Ids &b)
{
    Pairs pairs = lcsPairs(span(a), span(b));
    pairs.emplace_back(int(a.size()), int(b.size()));
    Ids result;
    int x = 0, y = 0;
    for (const auto &[f, g] : pairs) {
        result.insert(result.end(), a.begin() + x, a.begin() + f);
        result.insert(result.end(), b.begin() + y, b.begin() + g);
        if (f < int(a.size()))
            result.push_back(a[size_t(f)]);
        x = f + 1;
        y = g + 1;
    }
    return result;
}

bool overlaps(const Hunk &h, const Hunk &k)
{
    if (h.isInsertion() && k.isInsertion())
        return h.start == k.start;
    if (h.isInsertion())
        return k.start < h.start && h.start < k.end;
    if (k.isInsertion())
        return h.start < k.start && k.start < h.end;
    return h.start < k.end && k.start < h.end;
}

bool overlapsAny(const Hunk &h, const std::vector<const Hunk *> &cluster)
{
    return std::any_of(cluster.begin(), cluster.end(),
                       [&](const Hunk *k) { return overlaps(h, *k); });
}

Ids region(const Ids &base, int start, int end, const std::vector<const Hunk *> &side)
{
    Ids out;
    int pos = start;
    for (const Hunk *h : side) {
        out.insert(out.end(), base.begin() + pos, base.begin() + h->start);
        out.insert(out.end(), h->lines.begin(), h->lines.end());
        pos = h->end;
    }
    if (pos < end)
        out.insert(out.end(), base.begin() + pos, base.begin() + end);
    return out;
}

QString joined(const Ids &ids, const Interner &interner)
{
    if (ids.empty())
        return {};
    qsizetype size = -1;
    for (int id : ids)
        size += interner.texts[size_t(id)].size() + 1;
    // Written in place: the text is made once, at its final size.
    QString result(size, Qt::Uninitialized);
    QChar *out = result.data();
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            *out++ = u'\n';
        const QStringView line = interner.texts[size_t(ids[i])];
        std::copy(line.begin(), line.end(), out);
        out += line.size();
    }
    return result;
}

qsizetype offset(int line, qsizetype column, const QList<QStringView> &lines)
{
    qsizetype total = 0;
    for (int i = 0; i < line; ++i)
        total += lines[i].size() + 1;
    return total + std::min(column, lines[line].size());
}

qsizetype mapColumn(qsizetype column, QStringView oldLine, QStringView newLine)
{
    const qsizetype oldSize = oldLine.size(), newSize = newLine.size();
    qsizetype p = 0;
    while (p < oldSize && p < newSize && oldLine[p] == newLine[p])
        ++p;
    qsizetype s = 0;
    while (s < oldSize - p && s < newSize - p &&
           oldLine[oldSize - 1 - s] == newLine[newSize - 1 - s])
        ++s;
    if (column <= p)
        return column;
    if (column < oldSize - s)
        return newSize - s;
    return column + newSize - oldSize;
}

} // namespace

QString merge(const QString &base, const QString &local, const QString &remote)
{
    if (local == base || local == remote)
        return remote;
    if (remote == base)
        return local;

    Interner interner;
    const Ids baseIds = interner.internText(base);
    const Ids localIds = interner.internText(local, &baseIds);
    const Ids remoteIds = interner.internText(remote, &baseIds);
    const std::vector<Hunk> localHunks = hunks(baseIds, localIds);
    const std::vector<Hunk> remoteHunks = hunks(baseIds, remoteIds);

    Ids output;
    output.reserve(std::max(localIds.size(), remoteIds.size()));
    size_t li = 0, ri = 0;
    int cursor = 0;
    while (li < localHunks.size() || ri < remoteHunks.size()) {
        std::vector<const Hunk *> clusterLocal, clusterRemote;
        bool takeLocal;
        if (li >= localHunks.size()) {
            takeLocal = false;
        } else if (ri >= remoteHunks.size()) {
            takeLocal = true;
        } else {
            const Hunk &l = localHunks[li], &r = remoteHunks[ri];
            takeLocal =
                l.start < r.start || (l.start == r.start && l.isInsertion() && !r.isInsertion());
        }
        if (takeLocal)
            clusterLocal.push_back(&localHunks[li++]);
        else
            clusterRemote.push_back(&remoteHunks[ri++]);

        for (bool grew = true; grew;) {
            grew = false;
            if (li < localHunks.size() && overlapsAny(localHunks[li], clusterRemote)) {
                clusterLocal.push_back(&localHunks[li++]);
                grew = true;
            }
            if (ri < remoteHunks.size() && overlapsAny(remoteHunks[ri], clusterLocal)) {
                clusterRemote.push_back(&remoteHunks[ri++]);
                grew = true;
            }
        }

        int start = INT_MAX, end = 0;
        for (const auto *side : {&clusterLocal, &clusterRemote}) {
            for (const Hunk *h : *side) {
                start = std::min(start, h->start);
                end = std::max(end, h->end);
            }
        }
        if (cursor < start)
            output.insert(output.end(), baseIds.begin() + cursor, baseIds.begin() + start);
        const Ids localRegion = region(baseIds, start, end, clusterLocal);
        const Ids remoteRegion = region(baseIds, start, end, clusterRemote);
        const Ids *chosen = &localRegion;
        Ids both;
        if (clusterRemote.empty() || localRegion == remoteRegion) {
            chosen = &localRegion;
        } else if (clusterLocal.empty()) {
            chosen = &remoteRegion;
        } else if (start == end) {
            both = unionOf(localRegion, remoteRegion);
            chosen = &both;
        }
        output.insert(output.end(), chosen->begin(), chosen->end());
        cursor = std::max(cursor, end);
    }
    if (cursor < int(baseIds.size()))
        output.insert(output.end(), baseIds.begin() + cursor, baseIds.end());
    return joined(output, interner);
}

qsizetype mapLocation(qsizetype location, const QString &from, const QString &to)
{
    if (from == to)
        return location;
    const QList<QStringView> oldLines = QStringView(from).split(u'\n');
    const QList<QStringView> newLines = QStringView(to).split(u'\n');

    int line = 0;
    qsizetype lineStart = 0;
    for (; line < oldLines.size() - 1; ++line) {
        if (lineStart + oldLines[line].size() >= location)
            break;
        lineStart += oldLines[line].size() + 1;
    }
    const qsizetype column = std::clamp(location - lineStart, qsizetype(0), oldLines[line].size());

    Interner interner;
    const Ids oldIds = interner.intern(oldLines);
    const Ids newIds = interner.intern(newLines);
    int shift = 0;
    for (const Hunk &h : hunks(oldIds, newIds)) {
        if (h.start > line)
            break;
        if (h.end <= line) {
            shift += int(h.lines.size()) - (h.end - h.start);
            continue;
        }
        if (!h.lines.empty()) {
            const int newLine = shift + h.start + std::min(int(h.lines.size()) - 1, line - h.start);
            const qsizetype newColumn = mapColumn(column, oldLines[line], newLines[newLine]);
            return offset(newLine, newColumn, newLines);
        }
        const int newLine = shift + h.start;
        if (newLine < newLines.size())
            return offset(newLine, 0, newLines);
        return to.size();
    }
    return offset(line + shift, column, newLines);
}

} // namespace NotesTextMerge
