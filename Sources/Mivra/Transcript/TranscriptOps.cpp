/*
 * Replays a list of edits, in order, over a copy of a transcript's edit overlay and returns the
 * changed overlay with the id of the segment where the cursor belongs. Each edit looks up its
 * target in an id map of the segments as they stand after splits, or in the block layout, and an
 * edit whose target or data is missing is skipped. Text edits and segment splits are written to
 * the parts lists, block edits to the layout. The id map is derived from the raw segments and the
 * parts, so it has to follow each change to them before the next edit runs.
 */
#include "Transcript/TranscriptOps.h"

#include "MivraModelText/ModelText.h"
#include "Transcript/TranscriptGroups.h"

#include <QHash>

using namespace Qt::StringLiterals;
using APIClientTypes::SegmentOp;

namespace TranscriptOps {

namespace {

// An effective segment with its times always present.
struct Eff {
    QString id;
    // Id of the raw segment this came from, and the key into the parts lists; equal to `id` when
    // the raw segment is not split.
    QString parentId;
    QString text;
    double start = 0;
    double end = 0;
    // Present only while the text is still the raw segment's own; parts carry none.
    std::optional<TranscriptWords> words;
};

using Parts = QMap<QString, QList<ReviewSegmentPart>>;
using Blocks = QList<ReviewTranscriptBlock>;

// Lists what can be edited now: a raw segment's parts replace it, and a raw segment without an id
// is left out. An absent start counts as 0 and an absent end as the start, which gives a span of
// zero length.
QHash<QString, Eff> effectiveMap(const QList<RawTranscriptSegment> &raw, const Parts &parts)
{
    QHash<QString, Eff> map;
    map.reserve(raw.size());
    for (const RawTranscriptSegment &segment : raw) {
        if (!segment.id)
            continue;
        const auto split = parts.constFind(*segment.id);
        // An empty parts list counts as no split, so the raw segment stays in the map.
        if (split != parts.cend() && !split->isEmpty()) {
            for (const ReviewSegmentPart &part : *split) {
                const double start = part.start.value_or(0);
                map.insert(part.id, {part.id, *segment.id, part.text, start,
                                     part.end.value_or(start), std::nullopt});
            }
        } else {
            const double start = segment.start.value_or(0);
            map.insert(*segment.id, {*segment.id, *segment.id, segment.text, start,
                                     segment.end.value_or(start), segment.words});
        }
    }
    return map;
}

struct BlockPosition {
    qsizetype block;
    qsizetype position;
};

// Returns the first block holding the id; an empty layout gives nothing.
std::optional<BlockPosition> findBlock(const Blocks &blocks, const QString &id)
{
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        const qsizetype k = blocks[b].ids.indexOf(id);
        if (k >= 0)
            return BlockPosition{b, k};
    }
    return std::nullopt;
}

struct SplitParts {
    ReviewSegmentPart left;
    ReviewSegmentPart right;
};

// Joins the words from `from` up to but not including `to` with single spaces.
QString joinedWords(const TranscriptWords &words, qsizetype from, qsizetype to)
{
    QString out;
    for (qsizetype i = from; i < to; ++i) {
        if (i > from)
            out += u' ';
        out += words.textAt(i);
    }
    return out;
}

// Cuts `e` at `offset` UTF-16 code units; nothing when the cut falls at an end or leaves one side
// blank.
std::optional<SplitParts> splitSegment(const Eff &e, qint64 offset, const QString &rightId)
{
    const qsizetype length = e.text.size();
    // An offset past the end becomes the length and is refused below, as is zero or a negative
    // one.
    const qsizetype p = qsizetype(std::min<qint64>(offset, length));
    if (p < 1 || p >= length)
        return std::nullopt;
    QString leftText = ModelText::trimHorizontal(e.text.left(p));
    QString rightText = ModelText::trimHorizontal(e.text.mid(p));
    if (leftText.isEmpty() || rightText.isEmpty())
        return std::nullopt;
    double leftEnd = 0, rightStart = 0;
    const qsizetype n = e.words ? e.words->size() : 0;
    // With two or more timed words the cut moves to a word boundary, and both texts are rebuilt
    // from the words so that they agree with the times taken from them.
    if (n >= 2) {
        const TranscriptWords &words = *e.words;
        qsizetype cut = n;
        qsizetype q = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const qsizetype w = words.textAt(i).size();
            // `q` is where word i starts if the words are joined by single spaces. For "good day
            // all", offset 6 falls inside "day" (5 to 8), so cut is 2 and "day" stays left; offset
            // 5 is just before it, so cut is 1 and "day" goes right.
            if (q + w >= p) {
                cut = q < p ? i + 1 : i;
                break;
            }
            q += w + 1;
        }
        // Leaves at least one word on each side: offset 10 in "good day all" gives cut 3, which
        // becomes 2, so "all" still goes right.
        const qsizetype edge = std::max<qsizetype>(std::min(cut, n - 1), 1);
        leftText = joinedWords(words, 0, edge);
        rightText = joinedWords(words, edge, n);
        leftEnd = words.endAt(edge - 1);
        rightStart = words.startAt(edge);
    } else {
        // Without usable word times the moment is interpolated by characters: offset 10 of 40 in a
        // span from 10 s to 20 s gives 12.5 s.
        const double t = e.start + (double(p) / double(length)) * (e.end - e.start);
        leftEnd = rightStart = t;
    }
    // The left half keeps the old id, so references to the segment still resolve.
    return SplitParts{{e.id, leftText, e.start, leftEnd}, {rightId, rightText, rightStart, e.end}};
}

} // namespace

Result apply(const std::optional<ReviewFileMetadata> &metadata, const QList<SegmentOp> &ops,
             const QList<RawTranscriptSegment> &rawSegments)
{
    // Works on copies; an absent overlay or field starts out empty.
    QMap<QString, ReviewSpeakerMeta> speakers =
        metadata && metadata->speakers ? *metadata->speakers : QMap<QString, ReviewSpeakerMeta>();
    QMap<QString, QString> segments =
        metadata && metadata->segments ? *metadata->segments : QMap<QString, QString>();
    Parts parts = metadata && metadata->parts ? *metadata->parts : Parts();
    Blocks blocks = metadata && metadata->blocks ? *metadata->blocks : Blocks();
    std::optional<QString> cursor;
    QHash<QString, Eff> map = effectiveMap(rawSegments, parts);

    for (const SegmentOp &op : ops) {
        if (op.type == editText) {
            const auto at = map.find(op.segmentId);
            if (at == map.end() || !op.text)
                continue;
            // A segment cannot be emptied by editing: a blank text changes nothing.
            const QString text = op.text->trimmed();
            if (text.isEmpty())
                continue;
            Eff &e = *at;
            QList<ReviewSegmentPart> &list = parts[e.parentId];
            if (!list.isEmpty()) {
                for (ReviewSegmentPart &part : list)
                    if (part.id == e.id)
                        part.text = text;
            } else {
                // An edited raw segment becomes a list with a single part under its own id, which
                // is how an edit without a split is stored.
                list = {{e.id, text, e.start, e.end}};
            }
            // The map is not rebuilt here, so the entry is updated by hand for later edits in the
            // list. The word times go because they describe the old text; a later split then
            // interpolates.
            e.text = text;
            e.words.reset();
        } else if (op.type == merge) {
            // Without a layout no segment is in a block: the edit is left to the service.
            const std::optional<BlockPosition> found = findBlock(blocks, op.segmentId);
            // The first block has no predecessor to join.
            if (!found || found->block < 1)
                continue;
            ReviewTranscriptBlock joined{blocks[found->block - 1].ids + blocks[found->block].ids,
                                         true};
            blocks.replace(found->block - 1, joined);
            blocks.removeAt(found->block);
        } else if (op.type == splitBlock) {
            const std::optional<BlockPosition> found = findBlock(blocks, op.segmentId);
            // At position 0 the segment already starts its block.
            if (!found || found->position < 1)
                continue;
            // A copy, since the block is overwritten before its tail is read. Splitting [a, b, c]
            // at b gives [a] and [b, c].
            const QStringList ids = blocks[found->block].ids;
            blocks.replace(found->block, {ids.first(found->position), true});
            blocks.insert(found->block + 1, {ids.sliced(found->position), true});
            cursor = op.segmentId;
        } else {
            const auto at = map.constFind(op.segmentId);
            if (at == map.cend() || !op.charOffset || !op.newSegmentId)
                continue;
            const Eff e = *at;
            const std::optional<SplitParts> cut = splitSegment(e, *op.charOffset, *op.newSegmentId);
            if (!cut)
                continue;
            QList<ReviewSegmentPart> &list = parts[e.parentId];
            if (!list.isEmpty()) {
                qsizetype index = -1;
                for (qsizetype i = 0; i < list.size() && index < 0; ++i)
                    if (list[i].id == e.id)
                        index = i;
                if (index >= 0) {
                    list.replace(index, cut->left);
                    // The right half goes directly after the left, keeping the parts in spoken
                    // order.
                    list.insert(index + 1, cut->right);
                } else {
                    list.append(cut->left);
                    list.append(cut->right);
                }
            } else {
                list = {cut->left, cut->right};
            }
            // The block is divided as well: splitting b of [a, b, c] into b and n gives [a, b] and
            // [n, c].
            if (const std::optional<BlockPosition> found = findBlock(blocks, op.segmentId)) {
                const QStringList ids = blocks[found->block].ids;
                QStringList first = ids.first(found->position);
                first.append(cut->left.id);
                QStringList second{cut->right.id};
                second += ids.sliced(found->position + 1);
                blocks.replace(found->block, {first, true});
                blocks.insert(found->block + 1, {second, true});
            }
            std::optional<QString> code;
            // The segment's own entry wins over its raw segment's, and both halves receive it;
            // with neither, nothing is written.
            if (const auto own = segments.constFind(op.segmentId); own != segments.cend())
                code = *own;
            else if (const auto parent = segments.constFind(e.parentId); parent != segments.cend())
                code = *parent;
            if (code) {
                segments.insert(cut->right.id, *code);
                segments.insert(cut->left.id, *code);
            }
            // Rebuilt so that later edits can target the new right id. Earlier text edits survive
            // because they were also stored in the parts.
            map = effectiveMap(rawSegments, parts);
            cursor = cut->right.id;
        }
    }

    Result result;
    result.metadata.speakers = std::move(speakers);
    result.metadata.segments = std::move(segments);
    result.metadata.parts = std::move(parts);
    result.metadata.blocks = std::move(blocks);
    result.cursorSegmentId = std::move(cursor);
    return result;
}

} // namespace TranscriptOps
