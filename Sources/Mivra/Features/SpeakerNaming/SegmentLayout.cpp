#include "Features/SpeakerNaming/SegmentLayout.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace SegmentEditing {

namespace {

SegmentOp op(const QString &type, const QString &segmentId)
{
    return SegmentOp{type, segmentId, {}, {}, {}};
}

qsizetype leadingSpace(QStringView text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n].isSpace())
        ++n;
    return n;
}

} // namespace

SegmentLayout::SegmentLayout(QList<Slice> slices) : m_slices(std::move(slices))
{
    int at = 0;
    m_ranges.reserve(m_slices.size());
    for (const Slice &slice : std::as_const(m_slices)) {
        m_ranges.append({at, at + int(slice.text.size())});
        if (at > 0)
            m_joined += u' ';
        m_joined += slice.text;
        at += int(slice.text.size()) + 1;
    }
}

void SegmentLayout::contentsChange(int position, int removed, int added)
{
    const int p = position;
    if (removed > 0) {
        const auto collapse = [p, removed](int x) {
            if (x <= p)
                return x;
            return x >= p + removed ? x - removed : p;
        };
        for (Range &r : m_ranges) {
            r.start = collapse(r.start);
            r.end = collapse(r.end);
        }
    }
    if (added <= 0)
        return;
    // The inserted text belongs to the first segment that holds the position, ends included;
    // between two segments (never with a single joining space) to the next one.
    qsizetype owner = -1;
    for (qsizetype i = 0; i < m_ranges.size() && owner < 0; ++i)
        if (m_ranges[i].start <= p && p <= m_ranges[i].end)
            owner = i;
    if (owner < 0) {
        for (qsizetype i = 0; i < m_ranges.size() && owner < 0; ++i)
            if (m_ranges[i].start > p) {
                owner = i;
                m_ranges[i].start = p;
            }
    }
    for (qsizetype i = 0; i < m_ranges.size(); ++i) {
        Range &r = m_ranges[i];
        if (r.start > p || (r.start == p && owner >= 0 && i > owner))
            r.start += added;
        if (r.end > p || (r.end == p && owner >= 0 && i >= owner))
            r.end += added;
    }
}

QString SegmentLayout::overlay(const QList<SegmentOp> &edits)
{
    QString text = m_joined;
    // From the last segment back, so the bounds of the ones still to do have not moved.
    for (qsizetype i = m_slices.size() - 1; i >= 0; --i) {
        const auto edit = std::find_if(edits.cbegin(), edits.cend(), [&](const SegmentOp &op) {
            return op.segmentId == m_slices[i].id && op.text;
        });
        if (edit == edits.cend())
            continue;
        const Range r = m_ranges[i];
        text.replace(r.start, r.length(), *edit->text);
        contentsChange(r.start, r.length(), int(edit->text->size()));
    }
    return text;
}

Range SegmentLayout::clamped(qsizetype i, qsizetype textLength) const
{
    Range r = m_ranges[i];
    // Whatever follows the last segment's start is the last segment's.
    if (i == m_ranges.size() - 1)
        r.end = int(textLength);
    r.start = std::clamp(r.start, 0, int(textLength));
    r.end = std::clamp(r.end, r.start, int(textLength));
    return r;
}

QList<SegmentOp> SegmentLayout::pendingEdits(QStringView text) const
{
    QList<SegmentOp> out;
    for (qsizetype i = 0; i < m_slices.size(); ++i) {
        const Range r = clamped(i, text.size());
        const QString now = text.mid(r.start, r.length()).trimmed().toString();
        // A segment cannot be emptied by editing: a cleared one keeps its text.
        if (!now.isEmpty() && now != m_slices[i].text.trimmed()) {
            SegmentOp edit = op(u"editText"_s, m_slices[i].id);
            edit.text = now;
            out.append(std::move(edit));
        }
    }
    return out;
}

qsizetype SegmentLayout::segmentAt(int position) const
{
    for (qsizetype i = 0; i < m_ranges.size(); ++i)
        if (m_ranges[i].end >= position)
            return i;
    return -1;
}

QList<SegmentOp> SegmentLayout::split(QStringView text, int caret,
                                      const std::function<QString()> &newSegmentId) const
{
    if (caret <= 0 || caret >= text.size())
        return {};
    const qsizetype i = segmentAt(caret);
    if (i < 0)
        return {};
    const Range r = clamped(i, text.size());
    const QStringView now = text.mid(r.start, r.length());
    const qsizetype length = now.trimmed().size();
    if (length == 0)
        return {};
    // Offsets count in the segment's trimmed text, the text its edit sends.
    const qsizetype local = std::clamp<qsizetype>(caret - r.start - leadingSpace(now), 0, length);
    SegmentOp cut;
    if (local == 0) {
        if (i == 0)
            return {};
        cut = op(u"splitBlock"_s, m_slices[i].id);
    } else if (local == length) {
        if (i == m_slices.size() - 1)
            return {};
        cut = op(u"splitBlock"_s, m_slices[i + 1].id);
    } else {
        cut = op(u"split"_s, m_slices[i].id);
        cut.charOffset = local;
        cut.newSegmentId = newSegmentId();
    }
    QList<SegmentOp> out = pendingEdits(text);
    out.append(std::move(cut));
    return out;
}

QList<SegmentOp> SegmentLayout::merge(QStringView text) const
{
    if (m_slices.isEmpty())
        return {};
    QList<SegmentOp> out = pendingEdits(text);
    out.append(op(u"merge"_s, m_slices.first().id));
    return out;
}

std::optional<SegmentLayout::WordAndSegment> SegmentLayout::wordAndSegment(QStringView text,
                                                                           int index) const
{
    const qsizetype i = segmentAt(index);
    if (i < 0 || index < 0)
        return std::nullopt;
    const Range r = clamped(i, text.size());
    const int length = r.length();
    int p = std::min(length, std::max(index - r.start, 0));
    if (index - r.start >= length && p > 0)
        --p;
    int h = p;
    while (h > 0 && text[r.start + h - 1] != u' ')
        --h;
    int e = p;
    while (e < length && text[r.start + e] != u' ')
        ++e;
    WordAndSegment out;
    out.word = h < e ? Range{r.start + h, r.start + e} : Range{r.start + p, r.start + p};
    out.segment = r;
    return out;
}

} // namespace SegmentEditing
