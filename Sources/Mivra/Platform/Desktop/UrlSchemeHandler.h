#pragma once

// Makes this program the desktop's handler of "mivra:" links: a desktop entry in
// $XDG_DATA_HOME/applications and the default in $XDG_CONFIG_HOME/mimeapps.list. The desktop then
// starts `mivra <link>`, which hands the link to the running instance.

#include <QString>

namespace Desktop::UrlSchemeHandler {

inline constexpr char kDesktopFile[] = "mivra.desktop";

// Writes what is missing or stale; keeps every other line of mimeapps.list. False on a write error.
bool ensureRegistered(const QString &program, const QString &dataHome = {},
                      const QString &configHome = {});

} // namespace Desktop::UrlSchemeHandler
