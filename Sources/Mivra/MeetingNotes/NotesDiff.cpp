/*
 * Compares the blocks with the edited text as two lists of normalised rows and writes the
 * difference as update, delete and insert patches. The rows that stay come from lcsPairs, which
 * picks its method by input size; diffPatches then walks the gaps between those pairs in order.
 * The pairs must ascend on both sides, since each gap starts right after the previous pair.
 * Nothing is kept between calls.
 */
#include "MeetingNotes/NotesDiff.h"

#include "MeetingNotes/NotesText.h"

#include <QUuid>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace NotesDiff {

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// Up to this many cells the table of common-subsequence lengths is filled whole.
constexpr qint64 tableCells = 250000;
// Past this many edits between the common ends the rows are paired by position.
constexpr int maxEdits = 2000;

// A view into a list's rows that owns nothing: the list must outlive it unchanged. It lets the
// searches run on the middle of a list, with offsets turning their indexes back into positions in
// the whole list.
struct Slice {
    const Row *data;
    int size;
    const Row &operator[](int i) const { return data[i]; }
};

// Cell (i, j) holds the longest common length of a from i and b from j. Filling from the end lets
// the walk go forward and emit ascending pairs; the extra last row and column stay 0 as the base.
// For a = X, Y and b = Y, X both ways on from (0, 0) are worth 1, so X is passed over and the
// result is (1, 0).
void tablePairs(Slice a, Slice b, int aOffset, int bOffset, Pairs &out)
{
    const int n = a.size, m = b.size;
    const size_t width = size_t(m + 1);
    std::vector<int> table(size_t(n + 1) * width, 0);
    const auto at = [&](int i, int j) -> int & { return table[size_t(i) * width + size_t(j)]; };
    for (int i = n - 1; i >= 0; --i)
        for (int j = m - 1; j >= 0; --j)
            at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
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

// The greedy shortest-edit search, keeping each level's furthest reach (d² cells in all) to walk
// back the matches. False when more than `maxEdits` edits are needed.
bool editPairs(Slice a, Slice b, int aOffset, int bOffset, Pairs &out)
{
    const int n = a.size, m = b.size;
    std::vector<std::vector<int>> levels;
    // Level d has only the diagonals -d to d in steps of 2, so halving k + d packs them into d + 1
    // slots: for d = 3, k = -3, -1, 1, 3 lie at 0, 1, 2, 3.
    const auto reach = [&](int d, int k) { return levels[size_t(d)][size_t((k + d) / 2)]; };
    int found = -1;
    // A diagonal k is x - y, with x old rows and y new rows consumed. Each level stores the
    // furthest x per diagonal after d edits, built from the level before, so the first d to reach
    // both ends is the smallest.
    for (int d = 0; d <= std::min(n + m, maxEdits) && found < 0; ++d) {
        std::vector<int> level(size_t(d + 1));
        for (int k = -d; k <= d; k += 2) {
            int x;
            // The lowest diagonal can only be entered by an insertion (x stays) and the highest
            // only by a deletion (x grows by one). Between them the neighbour reaching further
            // wins, and a tie takes the deletion.
            if (d == 0)
                x = 0;
            else if (k == -d || (k != d && reach(d - 1, k - 1) < reach(d - 1, k + 1)))
                x = reach(d - 1, k + 1);
            else
                x = reach(d - 1, k - 1) + 1;
            int y = x - k;
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            level[size_t((k + d) / 2)] = x;
            if (x >= n && y >= m)
                found = d;
        }
        levels.push_back(std::move(level));
    }
    if (found < 0)
        return false;
    Pairs reversed;
    int x = n, y = m;
    // Walks from the ends back to the origin, one edit per level. For a = A, B and b = A, X, B,
    // found is 1: level 1 yields (1, 2) and steps over the inserted X to (1, 1), then level 0
    // yields (0, 0). Reversed, that is (0, 0), (1, 2).
    for (int d = found; d >= 0; --d) {
        const int k = x - y;
        int startX = 0, startY = 0, prevX = 0, prevY = 0;
        if (d > 0) {
            // Must stay the same test as in the forward search, ties included, or the walk leaves
            // the path whose reaches were stored.
            const bool down = k == -d || (k != d && reach(d - 1, k - 1) < reach(d - 1, k + 1));
            const int prevK = down ? k + 1 : k - 1;
            prevX = reach(d - 1, prevK);
            prevY = prevX - prevK;
            startX = down ? prevX : prevX + 1;
            startY = startX - k;
        }
        while (x > startX && y > startY) {
            --x;
            --y;
            reversed.emplace_back(x + aOffset, y + bOffset);
        }
        x = prevX;
        y = prevY;
    }
    out.insert(out.end(), reversed.rbegin(), reversed.rend());
    return true;
}

} // namespace

// `checked` is decided from the member `type`, already normalised, because the parameter may have
// been moved from. This relies on `type` being declared before `checked`.
Row::Row(QString type, std::optional<bool> checked, QString text)
    : type(NotesText::isKnownType(type) ? std::move(type) : u"p"_s),
      checked(this->type == "todo"_L1 ? checked : std::nullopt), text(std::move(text))
{
}

Row rowOf(const NoteBlock &block)
{
    return Row(block.type, block.checked, NotesText::plain(block.html));
}

Pairs lcsPairs(const QList<Row> &older, const QList<Row> &newer)
{
    Pairs pairs;
    const int n = int(older.size()), m = int(newer.size());
    if (n == 0 || m == 0)
        return pairs;
    // Multiplied as 64-bit so that long lists can't overflow int. 500 by 500 rows still just fit
    // the table.
    if (qint64(n) * qint64(m) <= tableCells) {
        tablePairs({older.data(), n}, {newer.data(), m}, 0, 0, pairs);
        return pairs;
    }
    // Past the table the common ends are paired first and the rest by a shortest-edit search:
    // pairing by position would rewrite every block after one line inserted near the top, in
    // many batches that, cut short by a failure, leave the service's notes with lines shifted,
    // doubled or lost.
    int head = 0;
    while (head < n && head < m && older[head] == newer[head]) {
        pairs.emplace_back(head, head);
        ++head;
    }
    // The tail may not reach into the head: for old A and new A, A the head takes the only old row
    // and the tail stays 0, so no row is paired twice.
    int tail = 0;
    while (tail < n - head && tail < m - head && older[n - 1 - tail] == newer[m - 1 - tail])
        ++tail;
    const Slice a{older.data() + head, n - head - tail};
    const Slice b{newer.data() + head, m - head - tail};
    if (a.size > 0 && b.size > 0) {
        if (qint64(a.size) * qint64(b.size) <= tableCells) {
            tablePairs(a, b, head, head, pairs);
        } else if (!editPairs(a, b, head, head, pairs)) {
            // editPairs adds nothing to `pairs` when it gives up, so only the head's pairs precede
            // these.
            for (int i = 0; i < std::min(a.size, b.size); ++i)
                if (a[i] == b[i])
                    pairs.emplace_back(head + i, head + i);
        }
    }
    // Counts down to keep the pairs ascending: with n = 10 and tail = 2 the old rows come as 8,
    // then 9.
    for (int t = tail; t > 0; --t)
        pairs.emplace_back(n - t, m - t);
    return pairs;
}

QList<Row> rowsOf(const QList<NoteBlock> &blocks)
{
    QList<Row> rows;
    rows.reserve(blocks.size());
    for (const NoteBlock &block : blocks)
        rows.push_back(rowOf(block));
    return rows;
}

QList<NotePatch> diffPatches(const QString &text, const QList<NoteBlock> &blocks,
                             const std::function<QString()> &newId)
{
    return diffPatches(text, blocks, rowsOf(blocks), newId);
}

QList<NotePatch> diffPatches(const QString &text, const QList<NoteBlock> &blocks,
                             const QList<Row> &oldRows, const std::function<QString()> &newId)
{
    const auto makeId = [&] {
        return newId ? newId() : QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    };
    QList<NotesText::ParsedLine> lines;
    QList<Row> newRows;
    // Splitting an empty text would give one empty line and so an empty block; with no lines at
    // all, clearing the text deletes every block.
    if (!text.isEmpty()) {
        const QStringList split = text.split(u'\n');
        lines.reserve(split.size());
        newRows.reserve(split.size());
        for (const QString &line : split) {
            NotesText::ParsedLine parsed = NotesText::parse(line);
            newRows.emplace_back(parsed.type, parsed.checked, parsed.text);
            lines.push_back(std::move(parsed));
        }
    }
    Pairs pairs = lcsPairs(oldRows, newRows);
    const int blockCount = int(blocks.size()), lineCount = int(lines.size());
    // A closing pair just past both ends, so that whatever follows the last kept row is handled as
    // one more gap. It names no real block or line.
    pairs.emplace_back(blockCount, lineCount);

    const auto write = [&](NotePatch &patch, const NotesText::ParsedLine &line) {
        patch.type = line.type;
        patch.html = NotesText::escape(line.text);
        if (line.type == "todo"_L1)
            patch.checked = line.checked.value_or(false);
    };

    QList<NotePatch> patches;
    int i0 = 0, j0 = 0;
    for (const auto &[bi, lj] : pairs) {
        int i = i0, j = j0;
        while (i < bi) {
            if (j >= lj) {
                for (; i < bi; ++i) {
                    NotePatch patch;
                    patch.op = u"delete"_s;
                    patch.blockId = blocks.at(i).id;
                    patches.push_back(std::move(patch));
                }
                break;
            }
            NotePatch patch;
            patch.op = u"update"_s;
            patch.blockId = blocks.at(i).id;
            write(patch, lines.at(j));
            patch.baseVersion = blocks.at(i).version;
            patches.push_back(std::move(patch));
            ++i;
            ++j;
        }
        const int m = lj - j;
        if (m > 0) {
            // Lines are left over only when every block of the gap was updated, none deleted, so
            // block bi - 1 still stands as the lower neighbour. Before the first block the lower
            // bound lies 1024 below it.
            double c = 0;
            if (bi >= 1)
                c = blocks.at(bi - 1).sortOrder;
            else if (blockCount > 0)
                c = blocks.first().sortOrder - 1024;
            // New lines split the span evenly: three between 1024 and 2048 get 1280, 1536 and
            // 1792. At the end the bound is set so the step is 1024: two after 2048 get 3072 and
            // 4096.
            const double b = bi < blockCount ? blocks.at(bi).sortOrder : c + double(m + 1) * 1024;
            for (int k = 1; k <= m; ++k) {
                NotePatch patch;
                patch.op = u"insert"_s;
                patch.blockId = makeId();
                write(patch, lines.at(j + k - 1));
                patch.sortOrder = c + ((b - c) / double(m + 1)) * double(k);
                patches.push_back(std::move(patch));
            }
        }
        i0 = bi + 1;
        j0 = lj + 1;
    }
    return patches;
}

} // namespace NotesDiff
