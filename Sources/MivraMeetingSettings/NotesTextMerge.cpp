#include "MivraMeetingSettings/NotesTextMerge.h"

#include <QHash>
#include <QList>
#include <QStringView>
#include <algorithm>
#include <climits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace NotesTextMerge {

namespace {

// Lines are compared as small integers: equal texts share one id.
using Ids = std::vector<int>;
using Pairs = std::vector<std::pair<int, int>>;

// The quadratic table is only built below this many cells.
constexpr qint64 cellBudget = 1000000;

struct Interner {
    QHash<QStringView, int> ids;
    std::vector<QStringView> texts;

    Ids intern(const QList<QStringView> &lines)
    {
        Ids result;
        result.reserve(lines.size());
        for (QStringView line : lines) {
            auto it = ids.constFind(line);
            if (it == ids.constEnd()) {
                it = ids.insert(line, int(texts.size()));
                texts.push_back(line);
            }
            result.push_back(*it);
        }
        return result;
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

// The longest common subsequence by the bottom-up table; on a tie the line of `a` is skipped.
void tablePairs(Span a, Span b, int aOffset, int bOffset, Pairs &out)
{
    const int n = a.size, m = b.size;
    const qint64 width = m + 1;
    std::vector<qint32> table(size_t((n + 1) * width), 0);
    const auto at = [&](int i, int j) -> qint32 & { return table[size_t(i * width + j)]; };
    for (int i = n - 1; i >= 0; --i) {
        for (int j = m - 1; j >= 0; --j)
            at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
    int i = 0, j = 0;
    while (i < n && j < m) {
        if (a[i] == b[j]) {
            out.emplace_back(i + aOffset, j + bOffset);
            ++i;
            ++j;
        } else if (at(i + 1, j) < at(i, j + 1)) {
            ++j;
        } else {
            ++i;
        }
    }
}

void pairsInto(Span a, Span b, int aOffset, int bOffset, Pairs &out);

// Past the table's budget: anchor on lines that occur once on each side (in increasing order on
// both), then match the stretches between anchors, each of which is usually small enough for the
// table. Without any anchor and nothing in common at the ends, no pairs.
void anchoredPairs(Span a, Span b, int aOffset, int bOffset, Pairs &out)
{
    int prefix = 0;
    while (prefix < a.size && prefix < b.size && a[prefix] == b[prefix])
        ++prefix;
    int suffix = 0;
    while (suffix < a.size - prefix && suffix < b.size - prefix &&
           a[a.size - 1 - suffix] == b[b.size - 1 - suffix])
        ++suffix;
    for (int k = 0; k < prefix; ++k)
        out.emplace_back(aOffset + k, bOffset + k);
    if (prefix > 0 || suffix > 0) {
        pairsInto(a.mid(prefix, a.size - suffix), b.mid(prefix, b.size - suffix), aOffset + prefix,
                  bOffset + prefix, out);
    } else {
        struct Count {
            int inA = 0, inB = 0, posA = 0, posB = 0;
        };
        std::unordered_map<int, Count> counts;
        counts.reserve(size_t(a.size + b.size));
        for (int i = 0; i < a.size; ++i) {
            Count &c = counts[a[i]];
            ++c.inA;
            c.posA = i;
        }
        for (int j = 0; j < b.size; ++j) {
            Count &c = counts[b[j]];
            ++c.inB;
            c.posB = j;
        }
        Pairs unique;
        for (int i = 0; i < a.size; ++i) {
            const Count &c = counts[a[i]];
            if (c.inA == 1 && c.inB == 1)
                unique.emplace_back(i, c.posB);
        }
        // Longest increasing run of b positions (patience sorting).
        std::vector<int> tails, tailIndex, previous(unique.size(), -1);
        for (int k = 0; k < int(unique.size()); ++k) {
            const int value = unique[size_t(k)].second;
            const auto it = std::lower_bound(tails.begin(), tails.end(), value);
            const int slot = int(it - tails.begin());
            if (it == tails.end()) {
                tails.push_back(value);
                tailIndex.push_back(k);
            } else {
                *it = value;
                tailIndex[size_t(slot)] = k;
            }
            previous[size_t(k)] = slot > 0 ? tailIndex[size_t(slot - 1)] : -1;
        }
        Pairs anchors;
        for (int k = tailIndex.empty() ? -1 : tailIndex.back(); k >= 0; k = previous[size_t(k)])
            anchors.push_back(unique[size_t(k)]);
        std::reverse(anchors.begin(), anchors.end());
        int ai = 0, bj = 0;
        for (const auto &[i, j] : anchors) {
            pairsInto(a.mid(ai, i), b.mid(bj, j), aOffset + ai, bOffset + bj, out);
            out.emplace_back(aOffset + i, bOffset + j);
            ai = i + 1;
            bj = j + 1;
        }
        if (!anchors.empty())
            pairsInto(a.mid(ai, a.size), b.mid(bj, b.size), aOffset + ai, bOffset + bj, out);
    }
    for (int k = suffix; k > 0; --k)
        out.emplace_back(aOffset + a.size - k, bOffset + b.size - k);
}

void pairsInto(Span a, Span b, int aOffset, int bOffset, Pairs &out)
{
    if (a.size == 0 || b.size == 0)
        return;
    if (qint64(a.size) * qint64(b.size) <= cellBudget)
        tablePairs(a, b, aOffset, bOffset, out);
    else
        anchoredPairs(a, b, aOffset, bOffset, out);
}

Pairs lcsPairs(Span a, Span b)
{
    Pairs out;
    pairsInto(a, b, 0, 0, out);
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

QList<QStringView> mergeLines(QStringView text)
{
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

QString joined(const Ids &ids, const Interner &interner)
{
    qsizetype size = 0;
    for (int id : ids)
        size += interner.texts[size_t(id)].size() + 1;
    QString result;
    result.reserve(size);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            result.append(u'\n');
        result.append(interner.texts[size_t(ids[i])]);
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
    const Ids baseIds = interner.intern(mergeLines(base));
    const Ids localIds = interner.intern(mergeLines(local));
    const Ids remoteIds = interner.intern(mergeLines(remote));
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
