#pragma once

// Makes this program the desktop's handler of "mivra:" links: a desktop entry in
// $XDG_DATA_HOME/applications and the default in $XDG_CONFIG_HOME/mimeapps.list. The desktop then
// starts `mivra <link>`, which hands the link to the running instance. The entry's "Settings"
// action (the desktop's menu of the running mivra) starts `mivra --settings`, which opens the
// separate settings window.

#include <QString>

namespace Desktop::UrlSchemeHandler {

inline constexpr char kDesktopFile[] = "mivra.desktop";
// The argument of the entry's "Settings" action.
inline constexpr char kSettingsArgument[] = "--settings";

// Writes what is missing or stale; keeps every other line of mimeapps.list. False on a write error.
bool ensureRegistered(const QString &program, const QString &dataHome = {},
                      const QString &configHome = {});

} // namespace Desktop::UrlSchemeHandler
