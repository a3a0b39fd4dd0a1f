#pragma once

// Backing off after repeated failed ticks, and the "# Assistant" status section kept at the end of
// the user's personal notes so open cards, promises and coverage survive a restart.

#include "MivraAssistant/AssistantFeed.h"
#include "MivraAssistant/AssistantTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AssistantPauser {
public:
    void recordFailure(const QDateTime &now);
    void recordSuccess();
    bool isPaused(const QDateTime &now) const;

private:
    int m_consecutiveFailures = 0;
    std::optional<QDateTime> m_pausedUntil;
};

struct AssistantStatusDisplay {
    QString title;
    QStringList rows;
    friend bool operator==(const AssistantStatusDisplay &,
                           const AssistantStatusDisplay &) = default;
};

namespace AssistantStatusReport {

struct ParsedStatus {
    QList<AssistantOpenItem> openItems;
    QStringList resolvedTexts;
    QStringList openPromises;
    std::optional<QString> transcriptCursor;
    QStringList coveredPersonalLines;
    QStringList coveredSharedLines;
    bool usesSharedFallback = false;
    std::optional<QString> themeType;
    std::optional<QString> themeSide;
    friend bool operator==(const ParsedStatus &, const ParsedStatus &) = default;
};

inline const QString heading = QStringLiteral("# Assistant");

// The full form the driver writes.
QString render(const QList<AssistantSuggestionItem> &suggestions, const QStringList &resolvedTexts,
               const QList<AssistantCoverageLine> &personalCoverage,
               const QList<AssistantCoverageLine> &sharedCoverage,
               const QList<AssistantCoverageLine> &promiseCoverage, bool usesSharedFallback,
               const std::optional<QString> &themeType, const std::optional<QString> &promiseSide,
               const QString &objective, const std::optional<QString> &transcriptCursor);
// The short form: one prep-coverage list, no per-line coverage.
QString render(const QList<AssistantSuggestionItem> &suggestions, const QStringList &resolvedTexts,
               const QList<AssistantCoverageLine> &prepCoverage,
               const QList<AssistantCoverageLine> &promiseCoverage,
               const std::optional<QString> &themeType, const std::optional<QString> &promiseSide,
               const QString &objective, const std::optional<QString> &transcriptCursor);

ParsedStatus parse(const QString &notes);
std::optional<QString> section(const QString &notes);
QString strippingSection(const QString &notes);
QString editableUserText(const QString &notes);
QString replacingUserText(const QString &storedNotes, const QString &editedText);
QString splice(const QString &notes, const QString &report);
std::optional<AssistantStatusDisplay> display(const QString &notes);

// An open card's text and recording anchor, read back from a rendered line body.
AssistantOpenItem splitAnchor(const QString &body);

} // namespace AssistantStatusReport
