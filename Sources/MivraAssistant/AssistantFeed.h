/*
 * Declares the state and operations behind one meeting's assistant cards. Changing calls such as
 * accept, restore and addAnswer receive the current time as an argument, and the plain list
 * accessors hand out references to the private lists. Prep lines, personal prep lines and
 * commitments are kept apart, each as text with a covered mark, and prepCoverage joins two of the
 * three. The unread counter is stored beside the cards, not derived from them, so code that
 * changes the cards has to keep it in step.
 */
#pragma once

// The in-call assistant's card feed for one meeting: which proposals become cards, the prep lines
// with their covered marks, the promises made during the meeting, bookmarks and answers.

#include "MivraAssistant/AssistantTypes.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

// Equality includes the mark, so the same text covered and uncovered compares as two different
// lines; to find a line, compare its text.
struct AssistantCoverageLine {
    QString line;
    bool covered = false;
    friend bool operator==(const AssistantCoverageLine &, const AssistantCoverageLine &) = default;
};

// An unknown speaker or time is nullopt, which compares unequal to an empty name or to 0.0. Known
// times compare as exact doubles.
struct AssistantOpenItem {
    QString text;
    std::optional<QString> speaker;
    std::optional<double> startSeconds;
    friend bool operator==(const AssistantOpenItem &, const AssistantOpenItem &) = default;
};

class AssistantFeed {
public:
    AssistantFeed() = default;

    // A text-distance hook the driver installs; no rule of the feed consults it.
    std::function<double(const QString &, const QString &)> similarityDistance;

    // This refers to the live list, so later changes to the feed show through it. Take a copy
    // before looping over cards and calling dismiss or resolve in the loop.
    const QList<AssistantSuggestionItem> &suggestions() const { return m_suggestions; }
    int unreadCount() const { return m_unreadCount; }
    const QList<AssistantCoverageLine> &prepLines() const { return m_prepLines; }
    const QList<AssistantCoverageLine> &personalPrepLines() const { return m_personalPrepLines; }
    const QList<AssistantCoverageLine> &commitmentLines() const { return m_commitmentLines; }
    const QStringList &resolvedTexts() const { return m_resolvedTexts; }
    const QList<AssistantCoverageLine> &sharedAgendaLines() const { return m_prepLines; }
    // Builds a new list, prep lines first and commitments after them, without the personal prep
    // lines. With two prep lines and three commitments, index 2 is the first commitment.
    QList<AssistantCoverageLine> prepCoverage() const { return m_prepLines + m_commitmentLines; }

    void setPrep(const QString &personal, const QString &shared);
    void setPrepLines(const QString &shared);
    void setCovered(AssistantPrepScope scope, const QString &line, bool covered);
    void markCovered(AssistantPrepScope scope, const QString &line)
    {
        setCovered(scope, line, true);
    }

    QList<AssistantSuggestionItem> accept(const AssistantTickOutput &output,
                                          const QList<AssistantSourceSegment> &sourceSegments,
                                          const QDateTime &now);
    void restore(const QList<AssistantOpenItem> &openItems, const QStringList &resolvedTexts,
                 const QStringList &openPromises, const QDateTime &now);
    // The result can be empty, so check it before use; addAnswer, by contrast, returns an item
    // outright.
    std::optional<AssistantSuggestionItem>
    addBookmark(const QList<AssistantSourceSegment> &segments, double atSeconds);
    AssistantSuggestionItem addAnswer(const QString &question, const QString &answer,
                                      const QStringList &sources,
                                      const std::optional<AssistantSourceSegment> &source,
                                      const QDateTime &now);
    QList<AssistantSuggestionItem> resurfaceStaleCommitments(const QDateTime &now, double after);

    // Resets the counter alone; the cards stay in the list.
    void markAllRead() { m_unreadCount = 0; }
    void dismiss(const QUuid &id);
    void removeKinds(const AssistantKindSet &kinds);
    void resolve(const QUuid &id);

    // The feed's line splitting: every Unicode line break, pieces trimmed of blanks, empties
    // dropped.
    static QStringList lines(const QString &text);

private:
    struct CommitmentMeta {
        QDateTime addedAt;
        bool resurfaced = false;
    };

    static QList<AssistantCoverageLine> reloaded(const QList<AssistantCoverageLine> &old,
                                                 const QString &text);
    static bool matchesCoverage(const QString &normalizedLine, const QSet<QString> &keys);
    static std::optional<AssistantSourceSegment>
    bestSource(const QString &key, const QList<AssistantSourceSegment> &segments);
    static bool isPlaceholder(const QString &key);
    void insertFront(const AssistantSuggestionItem &item, bool unread);

    QList<AssistantSuggestionItem> m_suggestions;
    int m_unreadCount = 0;
    QList<AssistantCoverageLine> m_prepLines;
    QList<AssistantCoverageLine> m_personalPrepLines;
    QList<AssistantCoverageLine> m_commitmentLines;
    QHash<QString, CommitmentMeta> m_commitmentMeta;
    QSet<QString> m_seenTexts;
    QStringList m_priorSuggestionTexts;
    QSet<QString> m_heldPersonalUnchecks;
    QSet<QString> m_heldSharedUnchecks;
    QSet<QString> m_seenPrepLineKinds;
    QStringList m_resolvedTexts;
};
