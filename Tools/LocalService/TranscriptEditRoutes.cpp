/*
 * Lays users' edits over a recorded transcript and applies new ones. The PATCH handler runs its
 * ops in order on local copies of the overlay's parts, blocks and speaker codes, each op seeing
 * what the earlier ones did, and stores the three together after the last. piecesOf gives it the
 * current segments, split or whole, to look ids up in. In the other direction,
 * editedTranscriptJson folds the parts back into one segment per recorded segment, with the edited
 * text and the current speaker.
 */
#include "MeetingJson.h"
#include "RouteHelpers.h"

#include <QJsonArray>

namespace LocalService {

namespace {

// The displayable segments: a raw segment, or the parts it was split into.
struct Piece {
    QString id;
    // The recorded segment's id, which is the key into the overlay's parts; for a segment without
    // parts it equals `id`.
    QString parentId;
    QString text;
    double start = 0;
    double end = 0;
};

// Keeps transcript order, which the default block layout relies on. Segments without an id are
// passed over, since no op could name them. An empty parts array counts as no parts, and a missing
// end falls back to the start, giving a piece of zero length.
QList<Piece> piecesOf(const QJsonArray &raw, const QJsonObject &parts)
{
    QList<Piece> out;
    for (const QJsonValue &value : raw) {
        const QJsonObject seg = value.toObject();
        const QString id = seg.value(str("id")).toString();
        if (id.isEmpty())
            continue;
        const QJsonArray split = parts.value(id).toArray();
        if (!split.isEmpty()) {
            for (const QJsonValue &p : split) {
                const QJsonObject part = p.toObject();
                const double start = part.value(str("start")).toDouble();
                out.append({part.value(str("id")).toString(), id,
                            part.value(str("text")).toString(), start,
                            part.value(str("end")).toDouble(start)});
            }
        } else {
            const double start = seg.value(str("start")).toDouble();
            out.append({id, id, seg.value(str("text")).toString(), start,
                        seg.value(str("end")).toDouble(start)});
        }
    }
    return out;
}

QJsonObject partJson(const QString &id, const QString &text, double start, double end)
{
    return QJsonObject{
        {str("id"), id}, {str("text"), text}, {str("start"), start}, {str("end"), end}};
}

// (block, position) of a segment id in the layout, or (-1, -1).
std::pair<qsizetype, qsizetype> blockOf(const QJsonArray &blocks, const QString &id)
{
    // The first match wins; callers test the block index for a negative value before using either
    // number.
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        const QJsonArray ids = blocks.at(b).toObject().value(str("ids")).toArray();
        for (qsizetype k = 0; k < ids.size(); ++k)
            if (ids.at(k).toString() == id)
                return {b, k};
    }
    return {-1, -1};
}

// Every block written by an edit is marked manual, including those of a default layout that the
// edit had to spell out.
QJsonObject blockJson(const QJsonArray &ids)
{
    return QJsonObject{{str("ids"), ids}, {str("manual"), true}};
}

// Takes `from` up to but not including `to`, cut off at the end of the array: [a, b, c] from 1 to
// 3 gives [b, c].
QJsonArray slice(const QJsonArray &ids, qsizetype from, qsizetype to)
{
    QJsonArray out;
    for (qsizetype i = from; i < to && i < ids.size(); ++i)
        out.append(ids.at(i));
    return out;
}

} // namespace

// Returns one segment for each recorded segment that still has text: parts are joined with spaces,
// blank ones skipped, and a segment whose parts are all blank is dropped. The stored segments
// themselves are not changed.
QJsonObject editedTranscriptJson(Server &server, const QJsonObject &review)
{
    const QString uriId = review.value(str("uriId")).toString();
    const QJsonArray raw = storedSegments(server, uriId);
    const QJsonObject overlay = overlayOf(server, review);
    const QJsonObject parts = overlay.value(str("parts")).toObject();
    // Maps segment ids to speaker codes, and takes precedence over the recorded speaker.
    const QJsonObject reassigned = overlay.value(str("segments")).toObject();
    const QJsonObject speakers = overlay.value(str("speakers")).toObject();
    QJsonArray segments;
    for (const QJsonValue &value : raw) {
        QJsonObject segment = value.toObject();
        const QString id = segment.value(str("id")).toString();
        const QJsonArray split = parts.value(id).toArray();
        if (!split.isEmpty()) {
            QStringList texts;
            for (const QJsonValue &part : split)
                if (const QString text = part.toObject().value(str("text")).toString().trimmed();
                    !text.isEmpty())
                    texts.append(text);
            if (texts.isEmpty())
                continue;
            segment.insert(str("text"), texts.join(u' '));
            segment.remove(str("words")); // timed for the text as recorded
        }
        // The recorded speaker may be a bare code or an object holding one; either way it is only
        // the fallback for a segment without a string in `reassigned`.
        const QJsonValue speaker = segment.value(str("speaker"));
        const QString code = reassigned.value(id).toString(
            speaker.isObject() ? speaker.toObject().value(str("code")).toString()
                               : speaker.toString());
        const QJsonValue name = speakers.value(code).toObject().value(str("name"));
        // A code with a known name becomes an object of both, a code without one stays a plain
        // string, and with no code at all the speaker is left as recorded.
        if (!code.isEmpty() && name.isString())
            segment.insert(str("speaker"), QJsonObject{{str("code"), code}, {str("name"), name}});
        else if (!code.isEmpty())
            segment.insert(str("speaker"), code);
        segments.append(segment);
    }
    return QJsonObject{{str("segments"), segments}, {str("speakers"), speakers}};
}

// Text and block edits of a meeting's transcript. The transcript file stays as it was recorded;
// the edits live in the overlay beside it (parts of split or edited segments, the block layout,
// the speakers of new parts), which the meeting's transcript document carries as its metadata.
// A request is applied whole or not at all.
void registerTranscriptEditRoutes(Server &server)
{
    Server *s = &server;
    server.route(
        "PATCH", str("/team/:teamId/reviews/:uriId/transcript/segments"),
        [s](const Request &request, Reply &reply) {
            const std::optional<MemberReview> found = requireMemberReview(*s, request, reply);
            if (!found)
                return;
            QJsonObject body;
            if (!requireObjectBody(request, reply, body))
                return;
            if (!body.value(str("ops")).isArray()) {
                reply.error(400, str("invalid_request"), str("ops are required"));
                return;
            }
            const QString uriId = found->review.value(str("uriId")).toString();
            const QJsonArray raw = storedSegments(*s, uriId);
            // Copies from here on: the state changes only at setEntry, so returning on a bad op
            // discards the ops before it too.
            QJsonObject overlay = entry(*s, str("overlays"), uriId).toObject();
            QJsonObject parts = overlay.value(str("parts")).toObject();
            QJsonArray blocks = overlay.value(str("blocks")).toArray();
            // Despite its name this is the overlay's "segments" map, from segment id to speaker
            // code; the names under "speakers" are not touched here.
            QJsonObject speakers = overlay.value(str("segments")).toObject();
            // The last op that sets it wins; it tells the client which segment to put the cursor
            // in.
            QString cursor;
            for (const QJsonValue &value : body.value(str("ops")).toArray()) {
                const QJsonObject op = value.toObject();
                const QString type = op.value(str("type")).toString();
                const QString segmentId = op.value(str("segmentId")).toString();
                // Rebuilt for every op, because an earlier one may have changed the parts: a
                // second op can name the newSegmentId of the first.
                const QList<Piece> pieces = piecesOf(raw, parts);
                // Points into `pieces`, so it is valid only within this round of the loop and
                // while that list stays unchanged.
                const Piece *piece = nullptr;
                for (const Piece &p : pieces)
                    if (p.id == segmentId)
                        piece = &p;
                if (!piece) {
                    reply.error(404, str("segment_not_found"), str("Segment not found"));
                    return;
                }
                QJsonArray list = parts.value(piece->parentId).toArray();
                if (type == str("editText")) {
                    // A blank text clears the segment; it keeps its place, shown nowhere.
                    if (!op.value(str("text")).isString()) {
                        reply.error(400, str("invalid_text"), str("The text is required"));
                        return;
                    }
                    const QString text = op.value(str("text")).toString().trimmed();
                    // The first edit of a segment makes a single part with the segment's own id
                    // and times, so an entry in `parts` does not by itself mean the segment was
                    // split.
                    if (list.isEmpty()) {
                        list.append(partJson(piece->id, text, piece->start, piece->end));
                    } else {
                        for (qsizetype i = 0; i < list.size(); ++i) {
                            QJsonObject part = list.at(i).toObject();
                            if (part.value(str("id")).toString() == piece->id) {
                                part.insert(str("text"), text);
                                list.replace(i, part);
                            }
                        }
                    }
                    parts.insert(piece->parentId, list);
                } else if (type == str("split")) {
                    const QString newId = op.value(str("newSegmentId")).toString();
                    // A missing or non-numeric offset reads as 0 and is refused below.
                    const qsizetype offset = op.value(str("charOffset")).toInteger();
                    const QString left = piece->text.left(offset).trimmed();
                    const QString right = piece->text.mid(offset).trimmed();
                    // The offset must lie strictly inside the text, which also keeps the division
                    // below from dividing by zero. Halves that are blank after trimming are
                    // refused as well. QString's left and mid accept offsets outside the text, so
                    // testing after the calls is enough.
                    if (newId.isEmpty() || offset <= 0 || offset >= piece->text.size() ||
                        left.isEmpty() || right.isEmpty()) {
                        reply.error(400, str("invalid_split"),
                                    str("The split must fall inside the segment"));
                        return;
                    }
                    // Estimates the time by the share of characters: offset 5 of 20 in a piece
                    // from 10 to 14 seconds cuts at 11.
                    const double cut = piece->start + (piece->end - piece->start) * double(offset) /
                                                          piece->text.size();
                    // The left half keeps the old id, so block and speaker entries that name it
                    // still hold; only the right half is new to them.
                    const QJsonObject leftPart = partJson(piece->id, left, piece->start, cut);
                    const QJsonObject rightPart = partJson(newId, right, cut, piece->end);
                    qsizetype at = -1;
                    for (qsizetype i = 0; i < list.size() && at < 0; ++i)
                        if (list.at(i).toObject().value(str("id")).toString() == piece->id)
                            at = i;
                    // No position means the segment had no parts yet. Otherwise the halves take
                    // the old part's place, to keep the order: splitting a in [a, b] gives [a,
                    // new, b].
                    if (at < 0) {
                        list = QJsonArray{leftPart, rightPart};
                    } else {
                        list.replace(at, leftPart);
                        list.insert(at + 1, rightPart);
                    }
                    parts.insert(piece->parentId, list);
                    const auto [b, k] = blockOf(blocks, piece->id);
                    // The block is divided at the same point: [x, p, y] split at p becomes [x, p]
                    // and [new, y]. With no stored layout there is nothing to divide.
                    if (b >= 0) {
                        const QJsonArray ids = blocks.at(b).toObject().value(str("ids")).toArray();
                        QJsonArray first = slice(ids, 0, k);
                        first.append(piece->id);
                        QJsonArray second{newId};
                        for (const QJsonValue &id : slice(ids, k + 1, ids.size()))
                            second.append(id);
                        blocks.replace(b, blockJson(first));
                        blocks.insert(b + 1, blockJson(second));
                    }
                    // The piece's own code comes first, then that of the recorded segment. Writing
                    // it for both halves gives the new id an entry too; with no reassignment
                    // nothing is written.
                    const QJsonValue code = speakers.contains(piece->id)
                                                ? speakers.value(piece->id)
                                                : speakers.value(piece->parentId);
                    if (code.isString()) {
                        speakers.insert(piece->id, code);
                        speakers.insert(newId, code);
                    }
                    cursor = newId;
                } else if (type == str("splitBlock") || type == str("merge")) {
                    // Without a layout of its own the transcript shows one block per segment.
                    if (blocks.isEmpty())
                        for (const Piece &p : pieces)
                            blocks.append(blockJson(QJsonArray{p.id}));
                    const auto [b, k] = blockOf(blocks, piece->id);
                    // A piece that the stored layout does not list leaves this op without effect,
                    // and the ops after it still run.
                    if (b < 0)
                        continue;
                    const QJsonArray ids = blocks.at(b).toObject().value(str("ids")).toArray();
                    // At the first segment of a block there is nothing to split off, and the op
                    // changes nothing. Splitting [a, b, c] at c gives [a, b] and [c].
                    if (type == str("splitBlock") && k >= 1) {
                        blocks.replace(b, blockJson(slice(ids, 0, k)));
                        blocks.insert(b + 1, blockJson(slice(ids, k, ids.size())));
                        cursor = piece->id;
                    } else if (type == str("merge") && b >= 1) {
                        // The whole block joins the one before it, wherever in it the named
                        // segment stands; the first block has none before it and stays.
                        QJsonArray joined = blocks.at(b - 1).toObject().value(str("ids")).toArray();
                        for (const QJsonValue &id : ids)
                            joined.append(id);
                        blocks.replace(b - 1, blockJson(joined));
                        blocks.removeAt(b);
                    }
                } else {
                    reply.error(400, str("invalid_op"), str("Unknown edit %1").arg(type));
                    return;
                }
            }
            // Only these three keys are replaced; anything else in the overlay, such as the
            // speaker names, is kept.
            overlay.insert(str("parts"), parts);
            overlay.insert(str("blocks"), blocks);
            overlay.insert(str("segments"), speakers);
            setEntry(*s, str("overlays"), uriId, overlay);
            // Read after setEntry, so the answer shows the overlay with the new edits in it.
            QJsonObject data{{str("metadata"), overlayOf(*s, found->review)}};
            if (!cursor.isEmpty())
                data.insert(str("cursorSegmentId"), cursor);
            reply.envelope(data);
        });
}

} // namespace LocalService
