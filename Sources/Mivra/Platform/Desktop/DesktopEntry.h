#pragma once

#include <QString>
#include <optional>

namespace Desktop {

// `program` as it is written into the Exec key of a desktop entry, so that a launcher starts
// exactly that file. Plain paths stay bare (some launchers, xdg-open's own, do not unquote).
// Others are double-quoted with a backslash before `"`, `` ` ``, `$` and `\`; then, as the key is
// a string value, every backslash is doubled and a newline, tab or carriage return written as
// `\n`, `\t`, `\r`; and `%` is doubled so that no part of the path reads as a field code. None
// when the path holds another control character, which an entry cannot carry.
std::optional<QString> quotedExec(const QString &program);

// The program's icon by name, as the entries' Icon key gives it.
inline constexpr char kIconName[] = "mivra";

// Puts the program's icon where the desktop looks it up by name:
// `dataHome`/icons/hicolor/scalable/apps/mivra.svg (XDG_DATA_HOME when empty). Rewrites it only
// when it differs. False on a write error.
bool installIcon(const QString &dataHome = {});

} // namespace Desktop
