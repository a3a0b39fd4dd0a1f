/*
 * Turns transcripts into the blocks shown: speaker, joined text and word tokens. A transcript file
 * goes through `FileGrouping`, which lays the overlay's splits over the raw segments, picks
 * speakers after unifying their codes, and makes one group per stored block, or per segment when
 * there are no blocks. Live and snapshot lines are resolved to `Line` values first and then joined
 * into runs by display name and length. Both paths end in `wordTokens`, whose tokens index a
 * group's own slices, and `tokenText` reads them back. While a file is grouped, its working data
 * points into the payload and the overlay, so neither may change before the result is returned.
 */
#include "Transcript/TranscriptGroups.h"

#include "API/Models/LiveMeetingSnapshot.h"
#include "Look/Colors.h"
#include "Look/Tokens.h"
#include "MivraModelText/ModelText.h"

#include <QColor>
#include <QHash>
#include <QVarLengthArray>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace TranscriptFormatter {

namespace {

// Goes with an overlay entry's colour text; a speaker with no entry gets `paletteSpeaker()`
// instead.
constexpr quint32 defaultSpeakerColor = 0x64748B;

QColor paletteSpeaker()
{
    return QColor::fromRgb(Look::Palette::speaker);
}

QColor colorOf(const ReviewSpeakerMeta &meta)
{
    return Look::colorFromHex(meta.color.value_or(QString()), defaultSpeakerColor);
}

// Code-point order of the canonical (NFC) forms, which UTF-16 order is not above U+D7FF.
QList<uint> codePointKey(const QString &code)
{
    // For example, U+1F600 begins with the UTF-16 unit D83D and would sort before U+FF01, while by
    // code point it comes after.
    return code.normalized(QString::NormalizationForm_C).toUcs4();
}

// Speaker codes that name the same person (same contact id, else same e-mail) show as the
// alphabetically first of them.
QHash<QString, QString> unification(const QMap<QString, ReviewSpeakerMeta> &speakers)
{
    struct Entry {
        QList<uint> key;
        QString code;
        const ReviewSpeakerMeta *meta;
    };
    QList<Entry> entries;
    entries.reserve(speakers.size());
    for (auto it = speakers.cbegin(); it != speakers.cend(); ++it)
        entries.append({codePointKey(it.key()), it.key(), &it.value()});
    // The map is walked in key order and the sort is stable, so codes whose canonical forms are
    // equal keep a fixed order and the same one wins on each run.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.key < b.key; });
    QHash<QString, QString> firstByIdentity;
    QHash<QString, QString> unify;
    for (const Entry &e : std::as_const(entries)) {
        // The contact id decides before the e-mail, which counts only when there is no contact id.
        // A speaker with contact 7 and e-mail x and another with just e-mail x therefore stay
        // apart. The e-mail ignores case, the contact id does not.
        const QString contact = ModelText::trimHorizontal(e.meta->contactId.value_or(QString()));
        const QString email =
            ModelText::trimHorizontal(e.meta->email.value_or(QString())).toLower();
        // The prefixes keep a contact id from matching an e-mail that happens to have the same
        // text.
        QString identity;
        if (!contact.isEmpty())
            identity = u"contact:"_s + contact;
        else if (!email.isEmpty())
            identity = u"email:"_s + email;
        // Speakers with neither id nor e-mail stand for themselves; sharing the empty identity
        // would merge them all into one person.
        if (identity.isEmpty()) {
            unify.insert(e.code, e.code);
            continue;
        }
        // Entries come in sorted order, so the first code met for an identity is the smallest. If
        // S1 and S2 share a contact, S1 is stored first and S2 then maps to S1.
        const auto first = firstByIdentity.constFind(identity);
        if (first != firstByIdentity.cend()) {
            unify.insert(e.code, *first);
        } else {
            firstByIdentity.insert(identity, e.code);
            unify.insert(e.code, e.code);
        }
    }
    return unify;
}

// One displayable segment: an unsplit raw segment or one part of a split one. It points into the
// payload and the overlay, which outlive the grouping.
struct Effective {
    const QString *id;
    // For an unsplit segment this is the same address as `id`; `resolve` compares the two
    // pointers, not the texts, to recognise a part.
    const QString *parentId;
    const QString *text;
    std::optional<double> start;
    std::optional<double> end;
    // Null for a part of a split segment, whose tokens are then cut from its own text.
    const std::optional<TranscriptWords> *words = nullptr;
    qsizetype rawIndex; // the raw segment its speaker is read from: the last of its id
};

struct Resolved {
    QString code;
    QString name;
    QColor color;
};

// Groups one file once: the constructor prepares the overlay lookups and `run` does the rest.
// `buildEffective` appends to its lists without clearing them, so each grouping needs a new
// object.
class FileGrouping {
public:
    FileGrouping(const TranscriptFilePayload &payload,
                 const std::optional<ReviewFileMetadata> &meta)
        : m_payload(payload)
    {
        static const QMap<QString, ReviewSpeakerMeta> noSpeakers;
        static const QMap<QString, QString> noSegments;
        static const QMap<QString, QList<ReviewSegmentPart>> noParts;
        static const QList<ReviewTranscriptBlock> noBlocks;
        m_speakers = meta && meta->speakers ? &*meta->speakers : &noSpeakers;
        m_segments = meta && meta->segments ? &*meta->segments : &noSegments;
        m_parts = meta && meta->parts ? &*meta->parts : &noParts;
        m_blocks = meta && meta->blocks ? &*meta->blocks : &noBlocks;
        m_unify = unification(*m_speakers);
        // The keys are views of the overlay's own strings, which spares copies but ties this table
        // to the overlay's lifetime.
        m_reassigned.reserve(m_segments->size());
        for (auto it = m_segments->cbegin(); it != m_segments->cend(); ++it)
            m_reassigned.insert(QStringView(it.key()), &it.value());
    }

    TranscriptGroups run()
    {
        // Has to come first and finish: the loops below take pointers to elements of
        // `m_effective`, which would dangle if the list grew later.
        buildEffective();
        TranscriptGroups out;
        // With stored blocks, a segment that no block lists is not shown; without them each
        // segment is a candidate for its own group.
        if (!m_blocks->isEmpty()) {
            out.reserve(m_blocks->size());
            QList<const Effective *> members;
            // Blocks mostly list the segments in file order: each id is first tried against the
            // segment after the one found last (the one of its id when no id repeats), and only
            // a layout out of that order looks ids up.
            qsizetype next = 0;
            for (const ReviewTranscriptBlock &block : *m_blocks) {
                members.clear();
                for (const QString &id : block.ids) {
                    // With segments a, b, c, d and blocks [a, b] and [d, c], a and b match in
                    // turn; d does not match c, so d and c are both looked up. When ids repeat,
                    // this shortcut is skipped, since the lookup must find the last segment of an
                    // id.
                    if (!m_repeats && next < m_effective.size() && *m_effective[next].id == id) {
                        members.append(&m_effective[next++]);
                        continue;
                    }
                    next = m_effective.size(); // in order no more: look up from here on
                    // An id that no segment or part has is passed over, and a block left without
                    // members makes no group.
                    const auto at = m_effectiveById.constFind(QStringView(id));
                    if (at != m_effectiveById.cend())
                        members.append(&m_effective[*at]);
                }
                if (!members.isEmpty())
                    makeGroup(members, out);
            }
        } else {
            out.reserve(m_effective.size());
            for (const Effective &e : std::as_const(m_effective))
                makeGroup({&e}, out);
        }
        return out;
    }

private:
    // Lists the displayable segments in file order, replacing a split segment by its parts in
    // place, then indexes them by id.
    void buildEffective()
    {
        const QList<RawTranscriptSegment> &raw = m_payload.segments;
        // An empty part list is left out here, so its segment is shown whole instead of vanishing.
        QHash<QStringView, const QList<ReviewSegmentPart> *> split;
        for (auto it = m_parts->cbegin(); it != m_parts->cend(); ++it)
            if (!it->isEmpty())
                split.insert(QStringView(it.key()), &it.value());
        m_effective.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const RawTranscriptSegment &segment = raw[i];
            // Splits, blocks and reassignments all refer to segments by id, so one without an id
            // is left out.
            if (!segment.id)
                continue;
            const QString &id = *segment.id;
            if (const QList<ReviewSegmentPart> *parts =
                    split.isEmpty() ? nullptr : split.value(QStringView(id))) {
                for (const ReviewSegmentPart &part : *parts)
                    m_effective.append(
                        {&part.id, &id, &part.text, part.start, part.end, nullptr, i});
            } else {
                m_effective.append(
                    {&id, &id, &segment.text, segment.start, segment.end, &segment.words, i});
            }
        }
        // Every segment by id; a later segment with the same id wins.
        m_effectiveById.reserve(m_effective.size());
        for (qsizetype i = 0; i < m_effective.size(); ++i)
            m_effectiveById.insert(QStringView(*m_effective[i].id), i);
        // Inserting an id again overwrites its entry. Ids a, b, a give three segments but two
        // entries, which is how a repeat is noticed; a repeated part id counts as well.
        m_repeats = m_effectiveById.size() < m_effective.size();
        if (!m_repeats)
            return;
        // The service repeated a segment id: what a segment's speaker is read from is the last
        // raw segment of its id.
        QHash<QStringView, qsizetype> lastRaw;
        for (qsizetype i = 0; i < raw.size(); ++i)
            if (raw[i].id)
                lastRaw.insert(QStringView(*raw[i].id), i);
        // Only the speaker source moves; text and times stay. If the first a was spoken by S1 and
        // the last by S2, both take S2 as their raw speaker.
        for (Effective &e : m_effective)
            e.rawIndex = lastRaw.value(QStringView(*e.parentId), e.rawIndex);
    }

    // The raw segment a displayable one takes its speaker from: the last of its id.
    const RawTranscriptSegment *rawOf(const Effective &e) const
    {
        return &m_payload.segments[e.rawIndex];
    }

    // What a speaker code stands for: the code shown after unification, and the overlay's name
    // and colour when it has an entry.
    struct CodeInfo {
        QString key; // the code before unification
        QString shown;
        bool known = false;
        QString name;
        QColor color;
    };

    CodeInfo infoOf(const QString &code) const
    {
        // Name and colour come from the entry of the unified code, not the original one: if S2 is
        // unified to S1, its segments show S1's name. A code without an entry maps to itself and
        // stays not `known`.
        CodeInfo info{code, m_unify.value(code, code), false, {}, {}};
        if (const auto meta = m_speakers->constFind(info.shown); meta != m_speakers->cend()) {
            info.known = true;
            info.name = meta->name.value_or(info.shown);
            info.color = colorOf(*meta);
        }
        return info;
    }

    // Transcripts have few speakers: a short list compared by text beats hashing every group's
    // code; past it, codes are worked out each time.
    CodeInfo codeInfo(const QString &code) const
    {
        // Returned by value, so callers may move from the result without harming the list, and
        // later appends cannot invalidate it.
        for (const CodeInfo &info : std::as_const(m_codes))
            if (info.key == code)
                return info;
        CodeInfo info = infoOf(code);
        if (m_codes.size() < 32)
            m_codes.append(info);
        return info;
    }

    // The nearest source wins: a reassignment of the segment or part itself, then one of the
    // segment it was split from, then the raw speaker code, the raw speaker name and finally "?".
    // With a assigned to S1 and its part p2 to S2, p2 shows S2 and a's other parts S1.
    Resolved resolve(const Effective &e) const
    {
        const RawTranscriptSegment *raw = rawOf(e);
        static const QString unknown = u"?"_s;
        const QString *code = nullptr;
        if (!m_reassigned.isEmpty()) {
            code = m_reassigned.value(QStringView(*e.id));
            if (!code && e.parentId != e.id)
                code = m_reassigned.value(QStringView(*e.parentId));
        }
        if (!code)
            code = raw->speakerCode()   ? &*raw->speakerCode()
                   : raw->speakerName() ? &*raw->speakerName()
                                        : &unknown;
        // Without an overlay entry, the name shown is the raw segment's speaker name, or the code
        // if it has none.
        CodeInfo info = codeInfo(*code);
        if (info.known)
            return {std::move(info.shown), std::move(info.name), info.color};
        return {info.shown, raw->speakerName() ? *raw->speakerName() : info.shown,
                paletteSpeaker()};
    }

    // Needs at least one member. Blank members give no slice, yet their ids stay in `segmentIds`,
    // so that list can be longer than `segments` and the two must not be indexed together.
    void makeGroup(const QList<const Effective *> &members, TranscriptGroups &out) const
    {
        QList<TranscriptSegmentSlice> slices;
        slices.reserve(members.size());
        for (const Effective *e : members) {
            QString text = e->text->trimmed();
            if (text.isEmpty())
                continue;
            slices.append({*e->id, e->start, e->end, std::move(text),
                           e->words ? *e->words : std::optional<TranscriptWords>()});
        }
        // A block with nothing but blank text is not shown.
        if (slices.isEmpty())
            return;
        // Id, speaker and start come from the first member listed, even when its text is blank and
        // it has no slice.
        const Effective &first = *members.first();
        Resolved speaker = resolve(first);
        MeetingTranscriptGroup group;
        group.id = *first.id;
        group.speakerCode = std::move(speaker.code);
        group.speakerName = std::move(speaker.name);
        group.speakerColor = speaker.color;
        group.start = first.start;
        group.segmentIds.reserve(members.size());
        for (const Effective *e : members)
            group.segmentIds.append(*e->id);
        if (slices.size() == 1) {
            group.text = slices.first().text;
        } else {
            // One space between neighbours plus the texts: "Hi" and "there" need 1 + 2 + 5 = 8
            // units.
            qsizetype length = slices.size() - 1;
            for (const TranscriptSegmentSlice &s : std::as_const(slices))
                length += s.text.size();
            group.text.reserve(length);
            for (const TranscriptSegmentSlice &s : std::as_const(slices)) {
                if (!group.text.isEmpty())
                    group.text += u' ';
                group.text += s.text;
            }
        }
        // Must run before the slices are moved into the group on the next line; the tokens' slice
        // numbers stay valid because the order does not change.
        group.wordTokens = wordTokens(slices);
        group.segments = std::move(slices);
        out.append(std::move(group));
    }

    const TranscriptFilePayload &m_payload;
    const QMap<QString, ReviewSpeakerMeta> *m_speakers;
    const QMap<QString, QString> *m_segments;
    const QMap<QString, QList<ReviewSegmentPart>> *m_parts;
    const QList<ReviewTranscriptBlock> *m_blocks;
    QHash<QString, QString> m_unify;
    QHash<QStringView, const QString *> m_reassigned; // the overlay's segment -> speaker code
    mutable QList<CodeInfo> m_codes;                  // codes met so far
    // Not to be changed once `buildEffective` is done: group members are pointers into it.
    QList<Effective> m_effective;
    QHash<QStringView, qsizetype> m_effectiveById;
    bool m_repeats = false; // some segment id stands for more than one segment
};

// A live or snapshot line with its resolved speaker.
struct Line {
    QString id;
    std::optional<double> start;
    std::optional<double> end;
    QString text;          // trimmed
    qsizetype length = 0;  // characters of the untrimmed text
    qsizetype trimmed = 0; // characters of `text`
    QString name;
    QColor color;
    std::optional<QString> code;
};

std::optional<double> seconds(const std::optional<qint64> &ms)
{
    return ms ? std::optional<double>(double(*ms) / 1000.0) : std::nullopt;
}

// Consecutive lines of one display name form a run while it stays within the character limit:
// the untrimmed texts of the run's lines and the trimmed text of the line joining it.
TranscriptGroups runsToGroups(const QList<Line> &lines, bool codeFromSegment)
{
    QList<QList<Line>> runs;
    qsizetype runLength = 0;
    // Runs are compared by display name, so two codes with the same name join under the first
    // line's code. If the limit were 100, a run of 90 would take a line of 10 but not one of 11. A
    // line that starts a run is not checked, so a single long line stays whole, and the joining
    // spaces are not counted.
    for (const Line &line : lines) {
        if (!runs.isEmpty() && runs.last().first().name == line.name &&
            runLength + line.trimmed <= maxRunCharacters) {
            runs.last().append(line);
            runLength += line.length;
            continue;
        }
        runs.append({line});
        runLength = line.length;
    }
    TranscriptGroups out;
    out.reserve(runs.size());
    for (const QList<Line> &run : runs) {
        const Line &first = run.first();
        MeetingTranscriptGroup group;
        group.id = first.id;
        // Without a usable code the display name stands in for it.
        group.speakerCode = codeFromSegment && first.code ? *first.code : first.name;
        group.speakerName = first.name;
        group.speakerColor = first.color;
        group.start = first.start;
        for (const Line &l : run) {
            group.segmentIds.append(l.id);
            group.segments.append({l.id, l.start, l.end, l.text, std::nullopt});
            if (!group.text.isEmpty())
                group.text += u' ';
            group.text += l.text;
        }
        // Runs after the loop because the tokens number the finished list of slices.
        group.wordTokens = wordTokens(group.segments);
        out.append(std::move(group));
    }
    return out;
}

} // namespace

TranscriptGroups groups(const TranscriptFilePayload &payload,
                        const std::optional<ReviewFileMetadata> &metadata)
{
    // The temporary and its pointers end with this call; the returned groups hold their own
    // strings.
    return FileGrouping(payload, metadata).run();
}

TranscriptGroups groups(const LiveMeetingSnapshot &snapshot)
{
    QList<Line> lines;
    lines.reserve(snapshot.transcript.size());
    for (const LiveMeetingSnapshot::TranscriptLine &line : snapshot.transcript) {
        // Blank lines go before runs are formed, so a blank line of B between two lines of A does
        // not break A's run. Unlike in a file's groups, their ids are lost too.
        const QString text = line.segment.text.trimmed();
        if (text.isEmpty())
            continue;
        lines.append({line.segment.id, seconds(line.segment.startMs), seconds(line.segment.endMs),
                      text, ModelText::characterCount(line.segment.text),
                      ModelText::characterCount(text), line.speaker.name,
                      QColor::fromRgba(line.speaker.rgb), std::nullopt});
    }
    return runsToGroups(lines, false);
}

// Speakers are looked up by their code as it is, without unification, so codes of one person join
// only if their names are equal.
TranscriptGroups groupsFromLive(const QList<TranscriptSegment> &segments,
                                const QMap<QString, ReviewSpeakerMeta> &speakers)
{
    QList<Line> lines;
    lines.reserve(segments.size());
    for (const TranscriptSegment &segment : segments) {
        const QString text = segment.text.trimmed();
        if (text.isEmpty())
            continue;
        Line line{segment.id,
                  segment.startSeconds,
                  segment.endSeconds,
                  text,
                  ModelText::characterCount(segment.text),
                  ModelText::characterCount(text),
                  {},
                  {},
                  segment.speaker};
        // Consecutive lines without a speaker share this name and can therefore form one run.
        if (!segment.speaker || segment.speaker->isEmpty()) {
            line.name = u"Speaker"_s;
            line.color = paletteSpeaker();
        } else if (const auto meta = speakers.constFind(*segment.speaker);
                   meta != speakers.cend()) {
            line.name = meta->name.value_or(*segment.speaker);
            line.color = colorOf(*meta);
        } else {
            line.name = *segment.speaker;
            line.color = paletteSpeaker();
        }
        lines.append(std::move(line));
    }
    return runsToGroups(lines, true);
}

// Works in two passes: the first measures the pieces and counts all tokens, so the list is sized
// once; the second fills it. Both must apply the same test for slices with words, or the writes
// through `out` would no longer match the count.
QList<TranscriptWordToken> wordTokens(const QList<TranscriptSegmentSlice> &slices)
{
    // First the pieces between spaces of the slices without words: (offset, length, characters).
    struct Piece {
        qsizetype from;
        qsizetype length;
        qsizetype characters;
    };
    QVarLengthArray<Piece, 128> pieces;
    // Holds one closing entry more than there are slices, so slice n owns the pieces from
    // `firstPiece[n]` up to `firstPiece[n + 1]`. For "a b", a slice with words and "c" it reads 0,
    // 2, 2, 3.
    QVarLengthArray<qsizetype, 8> firstPiece; // per slice, where its pieces begin
    qsizetype count = 0;
    for (const TranscriptSegmentSlice &slice : slices) {
        firstPiece.append(pieces.size());
        if (slice.words && !slice.words->isEmpty()) {
            count += slice.words->size();
            continue;
        }
        const QString &text = slice.text;
        const char16_t *data = reinterpret_cast<const char16_t *>(text.constData());
        // Only the plain space separates pieces; a tab or line break inside the text stays in its
        // piece. Trailing spaces leave an empty range, which the length check below drops.
        for (qsizetype i = 0, size = text.size(); i < size;) {
            while (i < size && data[i] == u' ')
                ++i;
            const qsizetype from = i;
            bool simple = true; // no combining marks, surrogates or CR: one unit, one character
            while (i < size && data[i] != u' ') {
                simple = simple && data[i] < 0x300 && data[i] != u'\r';
                ++i;
            }
            if (i > from)
                pieces.append(
                    {from, i - from,
                     simple ? i - from
                            : ModelText::characterCount(QStringView(text).mid(from, i - from))});
        }
        count += pieces.size() - firstPiece.last();
    }
    firstPiece.append(pieces.size());

    QList<TranscriptWordToken> tokens;
    tokens.resize(count);
    TranscriptWordToken *out = tokens.data();
    for (qsizetype n = 0; n < slices.size(); ++n) {
        const TranscriptSegmentSlice &slice = slices[n];
        // Length -1 marks a token whose text is in the word list at its index; `tokenText` depends
        // on that mark.
        if (slice.words && !slice.words->isEmpty()) {
            const TranscriptWords &words = *slice.words;
            for (qsizetype k = 0; k < words.size(); ++k)
                *out++ = {n, k, 0, -1, words.startAt(k), words.endAt(k), true};
            continue;
        }
        const Piece *begin = pieces.data() + firstPiece[n];
        const qsizetype many = firstPiece[n + 1] - firstPiece[n];
        // Shares the slice's time among its pieces by character count. "ab c def" from 10 to 16 s
        // has 2, 1 and 3 characters, giving 10 to 12, 12 to 13 and 13 to 16. Missing, equal or
        // reversed times take the other branch, where each piece carries the slice's own times and
        // the last field is false.
        if (slice.start && slice.end && *slice.start < *slice.end && many > 0) {
            qsizetype total = 0;
            for (qsizetype k = 0; k < many; ++k)
                total += begin[k].characters;
            const double end = *slice.end;
            const double span = end - *slice.start;
            double cursor = *slice.start;
            for (qsizetype k = 0; k < many; ++k) {
                // Rounding could leave the sum just beside the end, so the last piece is set to
                // end exactly there and no piece runs past it.
                double pieceEnd = cursor + span * double(begin[k].characters) / double(total);
                if (pieceEnd > end || k == many - 1)
                    pieceEnd = end;
                *out++ = {n, k, begin[k].from, begin[k].length, cursor, pieceEnd, true};
                cursor = pieceEnd;
            }
        } else {
            for (qsizetype k = 0; k < many; ++k)
                *out++ = {n, k, begin[k].from, begin[k].length, slice.start, slice.end, false};
        }
    }
    return tokens;
}

} // namespace TranscriptFormatter

QString MeetingTranscriptGroup::tokenText(const TranscriptWordToken &token) const
{
    // The token must come from this group, as its numbers index this group's slices; a slice
    // number out of range gives an empty text.
    if (token.slice < 0 || token.slice >= segments.size())
        return {};
    const TranscriptSegmentSlice &slice = segments[token.slice];
    if (token.length < 0)
        return slice.words && token.index < slice.words->size()
                   ? slice.words->textAt(token.index).toString()
                   : QString();
    return slice.text.mid(token.from, token.length);
}
