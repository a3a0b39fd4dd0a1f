#pragma once

// The reading surface of one transcript block as text: the word tokens joined with single spaces,
// each token's range in that text (UTF-16 units), and which ranges are highlighted: the word being
// played (only a word with its own timing), the span of the segment being played (from its first
// token to its last, whatever lies between), and the word under the pointer. The text is rebuilt
// only when the words' texts change, so a selection survives new timings. Pure.

#include "Transcript/TranscriptGroups.h"
#include "Transcript/TranscriptSearch.h"

#include <QList>
#include <QString>
#include <optional>

struct WordToken {
    QString id;
    QString segmentId;
    QString text;
    std::optional<double> start;
    std::optional<double> end;
    bool wordTimed = false;
};

class TranscriptWordsLayout {
public:
    enum class Update { Rebuilt, Kept, Reset };

    // The tokens of a block, in order.
    static QList<WordToken> tokensOf(const MeetingTranscriptGroup &group);
    static QString joinedText(const QList<WordToken> &tokens);

    // Takes new tokens: a different text rebuilds everything; the same text with the same token
    // ids and segments keeps the highlight state; else the highlight state is cleared.
    Update update(const QList<WordToken> &tokens);
    void rebuild(const QList<WordToken> &tokens);
    // Applies the playback position; false when it is the one applied last (nothing to redraw).
    bool applyActive(const QString &wordId, const QString &segmentId);
    // The pointer over a character (-1: away); true when the hovered token changed.
    bool setHover(int charIndex);
    // The token whose range holds the character, or -1 (a space, past the end).
    int tokenAt(int charIndex) const;
    // The time a click on that character seeks to (none on a space or for an untimed token).
    std::optional<double> clickTime(int charIndex) const;

    const QString &text() const { return m_joined; }
    const QList<WordToken> &tokens() const { return m_tokens; }
    const QList<TextRange> &ranges() const { return m_ranges; }
    const QList<int> &activeIndexes() const { return m_activeIndexes; }
    const std::optional<TextRange> &activeSegmentRange() const { return m_segmentRange; }
    std::optional<int> hoverIndex() const { return m_hover; }

private:
    void computeRanges();
    void clearHighlights();

    QList<WordToken> m_tokens;
    QList<TextRange> m_ranges;
    QString m_joined;
    std::optional<int> m_hover;
    QList<int> m_activeIndexes;
    std::optional<TextRange> m_segmentRange;
    std::optional<QString> m_activeKey;
};
