#pragma once

// Which of a meeting's two notes documents a screen shows: the team's shared notes or the user's.

#include <QList>
#include <QString>
#include <optional>

enum class NotesScope { shared, personal };

QString rawValue(NotesScope scope);
std::optional<NotesScope> notesScopeFromRawValue(const QString &raw);
QList<NotesScope> allNotesScopes();
QString label(NotesScope scope);
// The "scope" query value of notes requests; the shared notes are the default and send none.
std::optional<QString> queryValue(NotesScope scope);
