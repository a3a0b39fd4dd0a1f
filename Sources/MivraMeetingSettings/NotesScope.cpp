/*
 * Converts the two notes scopes to and from their stored strings, labels and query value; parsing
 * compares against rawValue, so both directions agree.
 */
#include "MivraMeetingSettings/NotesScope.h"

QString rawValue(NotesScope scope)
{
    return scope == NotesScope::shared ? QStringLiteral("shared") : QStringLiteral("personal");
}

std::optional<NotesScope> notesScopeFromRawValue(const QString &raw)
{
    // Exact comparison: "Shared" or an empty string gives none, not a default scope.
    for (NotesScope scope : allNotesScopes()) {
        if (rawValue(scope) == raw)
            return scope;
    }
    return std::nullopt;
}

QList<NotesScope> allNotesScopes()
{
    return {NotesScope::shared, NotesScope::personal};
}

QString label(NotesScope scope)
{
    return scope == NotesScope::shared ? QStringLiteral("Shared") : QStringLiteral("Personal");
}

std::optional<QString> queryValue(NotesScope scope)
{
    if (scope == NotesScope::personal)
        return QStringLiteral("personal");
    return std::nullopt;
}
