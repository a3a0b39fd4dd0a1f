/*
 * Keeps a growing answer parsed and rendered by redoing only its changed tail. An update caps the
 * text, finds the first line that differs, rolls the parser back to the checkpoint taken before
 * that line and reads on from there. The resulting blocks are compared with the rendered ones, and
 * equal ones are reused. One checkpoint and one start offset are held per line, so the two lists
 * must stay the same length.
 */
#include "MivraAskText/AskAnswerDocument.h"

#include "MivraModelText/ModelText.h"

#include <algorithm>

namespace AskText {

namespace {

// The rendered HTML has citation labels and links built in, so a difference in any of these makes
// old HTML unusable.
bool sameContext(const Context &a, const Context &b)
{
    return a.sources == b.sources && a.scopeId == b.scopeId && a.clockLinks == b.clockLinks;
}

} // namespace

QString capped(const QString &markdown, bool *shortened)
{
    // Never inside a character: a cut by length ends where a whole one does.
    const bool tooLong = markdown.size() > AnswerLimits::characters;
    qsizetype end =
        tooLong ? ModelText::characterStart(markdown, AnswerLimits::characters) : markdown.size();
    // Remembered to tell later which limit decided the end.
    const qsizetype lengthCut = end;
    // The line break that ends the last line kept.
    qsizetype at = -1;
    for (int line = 0; line < AnswerLimits::lines; ++line) {
        at = markdown.indexOf(u'\n', at + 1);
        if (at < 0 || at >= end)
            break;
        // The break that ends the last allowed line: the text stops just before it.
        if (line == AnswerLimits::lines - 1)
            end = at;
    }
    const bool cut = end < markdown.size();
    // A cut by the line limit already falls on a line's end, so only a cut by length moves back.
    if (cut && tooLong && end == lengthCut && end > 0) {
        // Cut by length: back to the last whole line when there is one. (A first character
        // longer than the whole limit leaves nothing.)
        const qsizetype lastBreak = markdown.lastIndexOf(u'\n', end - 1);
        // A break at position 0 would leave nothing, so it does not count; one overlong line stays
        // cut within the line.
        if (lastBreak > 0)
            end = lastBreak;
    }
    if (shortened)
        *shortened = cut;
    return cut ? markdown.left(end) : markdown;
}

// The text must be the whole answer so far, not just the new part. It may also shrink or change in
// the middle; then more lines are read again.
AnswerDocument::Change AnswerDocument::update(const QString &markdown, const Context &context)
{
    QString text = capped(markdown, &m_shortened);
    if (text.contains(u'\r'))
        text.remove(u'\r');

    // The lines up to the first changed character keep their state.
    const qsizetype common =
        std::mismatch(m_text.cbegin(), m_text.cend(), text.cbegin(), text.cend()).first -
        m_text.cbegin();
    // Line i is untouched when its line break lies inside the common part.
    int keep = 0;
    if (!m_lineStarts.isEmpty()) {
        const auto past = std::upper_bound(m_lineStarts.cbegin() + 1, m_lineStarts.cend(), common);
        keep = int(past - (m_lineStarts.cbegin() + 1));
    }

    // Copied, because the checkpoints are cut back below.
    const Checkpoint at = keep < m_checkpoints.size() ? m_checkpoints[keep] : Checkpoint{};
    m_closed.resize(at.blockCount);
    // Lines after the checkpoint can only add blocks or extend the last list, so two counts are
    // enough to undo them: a list with 2 items then and 5 now goes back to 2.
    if (!m_closed.isEmpty() && m_closed.last().kind == Block::Kind::List)
        m_closed.last().items.resize(at.lastItems);
    m_pending.clear();
    m_lineStarts.resize(keep);
    m_checkpoints.resize(keep);
    // Only the number of open paragraph lines is stored. They are the lines directly before
    // `keep`, so they are taken from the text again, trimmed as readLine trims them.
    for (int line = keep - at.pendingLines; line < keep; ++line) {
        const qsizetype start = m_lineStarts[line];
        const qsizetype stop = text.indexOf(u'\n', start);
        m_pending.push_back(ModelText::trimSpacesAndTabs(text.mid(start, stop - start)));
    }

    qsizetype start = keep == 0 ? 0 : -1;
    if (keep > 0) {
        // The start of line `keep`: just past the previous line's break.
        start = text.indexOf(u'\n', m_lineStarts[keep - 1]) + 1;
    }
    // Each checkpoint holds the state before its line, so it has to be taken before readLine
    // changes that state. Text after the last break, even when empty, counts as a line.
    while (true) {
        Checkpoint cp;
        cp.blockCount = int(m_closed.size());
        cp.lastItems = m_closed.isEmpty() ? 0 : int(m_closed.last().items.size());
        cp.pendingLines = int(m_pending.size());
        m_lineStarts.push_back(start);
        m_checkpoints.push_back(cp);
        const qsizetype stop = text.indexOf(u'\n', start);
        detail::readLine(text.mid(start, stop < 0 ? -1 : stop - start), m_closed, m_pending);
        if (stop < 0)
            break;
        start = stop + 1;
    }
    m_text = text;

    // The open paragraph is closed only on copies. Closing m_pending itself would stop the next
    // update from adding lines to it.
    QList<Block> now = m_closed;
    QStringList open = m_pending;
    detail::closeParagraph(now, open);

    const bool contextChanged = !m_hasContext || !sameContext(context, m_context);
    // Stored before the loop below because render reads m_context.
    m_context = context;
    m_hasContext = true;

    Change change;
    change.previousCount = int(m_rendered.size());
    // The last block closed at the checkpoint may be a list that has gained items, so comparing
    // starts one block earlier: 5 closed blocks start at index 4.
    const int from = contextChanged ? 0 : std::max(0, at.blockCount - 1);
    QList<RenderedBlock> rendered = m_rendered.mid(0, from);
    for (int i = from; i < now.size(); ++i) {
        const RenderedBlock *previous =
            !contextChanged && i < m_rendered.size() ? &m_rendered[i] : nullptr;
        if (previous && previous->block == now[i]) {
            rendered.push_back(*previous);
            continue;
        }
        if (change.first < 0)
            change.first = i;
        rendered.push_back(render(now[i], previous));
    }
    // No block differs but some at the end are gone: going from 5 blocks to 3 gives first = 3.
    if (change.first < 0 && now.size() != m_rendered.size())
        change.first = int(std::min(now.size(), m_rendered.size()));
    m_rendered = rendered;
    return change;
}

// `previous` is the old block at the same index, or null when its HTML may not be reused. Items
// are compared by position, so one inserted in the middle renders those after it again unless
// their text happens to match.
RenderedBlock AnswerDocument::render(const Block &block, const RenderedBlock *previous) const
{
    RenderedBlock out{block, {}, {}};
    switch (block.kind) {
    case Block::Kind::Heading:
        out.html = inlineHtml(block.text, m_context, kHeadingSize, true);
        break;
    case Block::Kind::Paragraph:
        out.html = inlineHtml(block.text, m_context, kBodySize);
        break;
    case Block::Kind::List:
        for (qsizetype i = 0; i < block.items.size(); ++i) {
            const bool same = previous && previous->block.kind == Block::Kind::List &&
                              i < previous->block.items.size() &&
                              previous->block.items[i] == block.items[i];
            out.itemHtml.push_back(same ? previous->itemHtml[i]
                                        : inlineHtml(block.items[i], m_context, kBodySize));
        }
        break;
    }
    return out;
}

} // namespace AskText
