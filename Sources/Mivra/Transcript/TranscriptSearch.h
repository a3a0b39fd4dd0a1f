#pragma once

// One parsed transcript query: "@" words name speakers, the other words are text that matches
// regardless of case, accents and punctuation. Folding keeps a map back to the original text so
// matches highlight what the user sees. Pure; one base-letter table is built once.

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <optional>

// A range of a text in UTF-16 code units.
struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

struct FoldedText {
    QString folded;
    // For each UTF-16 code unit of `folded`, the range of the character of the source text it
    // came from ("ß" folds to "ss": both units point at the "ß").
    QList<TextRange> sourceRanges;
};

class TranscriptSearch {
public:
    // None for a query that is blank or has neither text nor a speaker word.
    static std::optional<TranscriptSearch> parse(const QString &query);

    // Accents and other combining marks removed, the letters without a decomposition ("ł", "ß",
    // "æ" ...) spelled in base letters; case kept.
    static FoldedText foldText(const QString &text);
    // The folded text alone (shares the text when nothing folds).
    static QString folded(const QString &text);

    // The speaker words without "@", joined with one space, lower-cased and folded.
    const std::optional<QString> &speakerQuery() const { return m_speakerQuery; }
    // The compiled text pattern; absent without text or when it failed to compile.
    const std::optional<QRegularExpression> &textRegex() const { return m_textRegex; }
    // The query has text (even when its pattern failed to compile, which then matches nothing).
    bool hasText() const { return m_hasText; }

    // Whether a speaker's display name contains the speaker words (true without any).
    bool matchesSpeaker(const QString &displayName) const;
    // Whether the text part matches a text already folded (true without a text part).
    bool matchesFolded(const QString &foldedText) const;
    // Where the text part matches in `text`, in match order; one range at most with `firstOnly`.
    QList<TextRange> matchRanges(const QString &text, bool firstOnly) const;

private:
    std::optional<QString> m_speakerQuery;
    std::optional<QRegularExpression> m_textRegex;
    bool m_hasText = false;
};
