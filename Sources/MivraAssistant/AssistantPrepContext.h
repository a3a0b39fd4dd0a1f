#pragma once

// The personal and shared prep notes of a meeting as the assistant reads them: their prompt
// budget and the readable items shown in the overlay.

#include "MivraAssistant/AssistantEnum.h"

#include <QList>
#include <QString>

// Which prep notes a line comes from.
enum class AssistantPrepScope { Personal, Shared };
QString rawValue(AssistantPrepScope scope);
template <> const QList<AssistantPrepScope> &allCases<AssistantPrepScope>();

// Which notes matter more in this meeting; decides the two character budgets.
enum class AssistantPrepPriority { PersonalFirst, SharedFirst, Balanced };
QString rawValue(AssistantPrepPriority priority);
template <> const QList<AssistantPrepPriority> &allCases<AssistantPrepPriority>();

struct AssistantPrepBudget {
    int personal = 0;
    int shared = 0;
};
AssistantPrepBudget prepBudget(AssistantPrepPriority priority);

struct AssistantPrepContext {
    QString personalText;
    QString sharedText;
    bool personalAvailable = false;
    AssistantPrepPriority priority = AssistantPrepPriority::Balanced;

    bool usesSharedFallback() const { return false; }
    QString effectivePersonalText() const { return personalText; }
    // Both texts cut to the priority's budgets (in characters, no ellipsis).
    AssistantPrepContext budgeted() const;

    friend bool operator==(const AssistantPrepContext &, const AssistantPrepContext &) = default;
};

struct AssistantPreparedItem {
    QString title;
    QString details;
    QString sourceLine;
    AssistantPrepScope sourceScope = AssistantPrepScope::Personal;

    // Stable across changes of letter case, punctuation or spacing of the line.
    QString id() const;

    friend bool operator==(const AssistantPreparedItem &, const AssistantPreparedItem &) = default;
};

namespace AssistantPrepDisplay {

QList<AssistantPreparedItem> items(const QString &text, AssistantPrepScope scope);
QString displayTitle(const QString &line, AssistantPrepScope scope);

// Steps of the above, exposed for tests.
QStringList splitMarkup(const QString &text);
QStringList sourceLines(const QString &text);
QString readableLine(const QString &line);
bool isHeading(const QString &line, AssistantPrepScope scope);
QString interpretPersonal(const QString &line);

} // namespace AssistantPrepDisplay
