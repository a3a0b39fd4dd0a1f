/*
 * Keeps a block's word tokens, their joined text and one range per token in step, and maps
 * character positions to tokens and back. update decides how much survives new tokens; applyActive
 * and setHover then change the highlight state and report whether a redraw is needed. Highlights
 * are stored as token indexes and text ranges, so they hold only for the token list they were
 * computed from.
 */
#include "Features/TranscriptPane/TranscriptWordsLayout.h"

QList<WordToken> TranscriptWordsLayout::tokensOf(const MeetingTranscriptGroup &group)
{
    QList<WordToken> out;
    out.reserve(group.wordTokens.size());
    for (const TranscriptWordToken &token : group.wordTokens)
        out.append({group.tokenId(token), group.tokenSegmentId(token), group.tokenText(token),
                    token.start(), token.end(), token.wordTimed});
    return out;
}

QString TranscriptWordsLayout::joinedText(const QList<WordToken> &tokens)
{
    QString text;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (i > 0)
            text += u' ';
        text += tokens[i].text;
    }
    return text;
}

void TranscriptWordsLayout::computeRanges()
{
    m_ranges.clear();
    m_ranges.reserve(m_tokens.size());
    qsizetype offset = 0;
    for (qsizetype i = 0; i < m_tokens.size(); ++i) {
        // Counts the single space joinedText puts between tokens; the two must agree. "Hi" and
        // "all" get start 0, length 2 and start 3, length 3.
        if (i > 0)
            offset += 1;
        m_ranges.append({offset, m_tokens[i].text.size()});
        offset += m_tokens[i].text.size();
    }
}

void TranscriptWordsLayout::clearHighlights()
{
    m_hover.reset();
    m_activeIndexes.clear();
    m_segmentRange.reset();
    m_activeKey.reset();
}

void TranscriptWordsLayout::rebuild(const QList<WordToken> &tokens)
{
    m_tokens = tokens;
    computeRanges();
    m_joined = joinedText(tokens);
    clearHighlights();
}

TranscriptWordsLayout::Update TranscriptWordsLayout::update(const QList<WordToken> &tokens)
{
    if (joinedText(tokens) != m_joined) {
        rebuild(tokens);
        return Update::Rebuilt;
    }
    // Equal text can still be split differently: one token "a b" and two tokens "a" and "b" join
    // to the same string.
    bool same = tokens.size() == m_tokens.size();
    for (qsizetype i = 0; same && i < tokens.size(); ++i)
        same = tokens[i].id == m_tokens[i].id && tokens[i].segmentId == m_tokens[i].segmentId;
    // Taken even when ids and segments match, because the times may have changed and clickTime
    // reads them from here.
    m_tokens = tokens;
    computeRanges();
    if (same)
        return Update::Kept;
    // This also forgets the last applied key, so the next applyActive computes the indexes anew
    // even for an unchanged position.
    clearHighlights();
    return Update::Reset;
}

bool TranscriptWordsLayout::applyActive(const QString &wordId, const QString &segmentId)
{
    const QString key = wordId + u'|' + segmentId;
    if (m_activeKey == key)
        return false;
    m_activeKey = key;
    m_activeIndexes.clear();
    m_segmentRange.reset();
    // Both stay -1 when no token belongs to the segment, which leaves the segment range unset.
    int first = -1, last = -1;
    for (qsizetype i = 0; i < m_tokens.size(); ++i) {
        const WordToken &token = m_tokens[i];
        if (!wordId.isEmpty() && token.wordTimed && token.id == wordId)
            m_activeIndexes.append(int(i));
        if (!segmentId.isEmpty() && token.segmentId == segmentId) {
            if (first < 0)
                first = int(i);
            last = int(i);
        }
    }
    if (first >= 0 && last < m_ranges.size()) {
        const qsizetype from = m_ranges[first].start;
        // The end is exclusive: tokens at 0 (length 2) and 7 (length 4) give a range from 0 with
        // length 11.
        const qsizetype to = m_ranges[last].start + m_ranges[last].length;
        m_segmentRange = TextRange{from, to - from};
    }
    return true;
}

int TranscriptWordsLayout::tokenAt(int charIndex) const
{
    if (charIndex < 0)
        return -1;
    for (qsizetype i = 0; i < m_ranges.size(); ++i) {
        const TextRange &r = m_ranges[i];
        if (r.start <= charIndex && charIndex < r.start + r.length)
            return int(i);
        // Ranges ascend, so no later one can hold the character: in "Hi all", index 2 is the space
        // and the search stops at "all".
        if (r.start > charIndex)
            break;
    }
    return -1;
}

bool TranscriptWordsLayout::setHover(int charIndex)
{
    const int index = tokenAt(charIndex);
    if (index < 0) {
        if (!m_hover)
            return false;
        m_hover.reset();
        return true;
    }
    // Moving within the same word changes nothing to draw.
    if (m_hover == index)
        return false;
    m_hover = index;
    return true;
}

std::optional<double> TranscriptWordsLayout::clickTime(int charIndex) const
{
    const int index = tokenAt(charIndex);
    return index < 0 ? std::nullopt : m_tokens[index].start;
}
