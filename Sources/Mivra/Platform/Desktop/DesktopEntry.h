#pragma once

#include <QString>

namespace Desktop {

// `program` as it goes into the Exec key of a desktop entry: plain paths stay bare (some
// launchers, xdg-open's own, do not unquote); others are double-quoted with a backslash before
// the characters that need one inside the quotes.
QString quotedExec(const QString &program);

// The program's icon by name, as the entries' Icon key gives it.
inline constexpr char kIconName[] = "mivra";

// Puts the program's icon where the desktop looks it up by name:
// `dataHome`/icons/hicolor/scalable/apps/mivra.svg (XDG_DATA_HOME when empty). Rewrites it only
// when it differs. False on a write error.
bool installIcon(const QString &dataHome = {});

} // namespace Desktop
