#pragma once

#include <QString>

namespace Desktop {

// `program` as it goes into the Exec key of a desktop entry: plain paths stay bare (some
// launchers, xdg-open's own, do not unquote); others are double-quoted with a backslash before
// the characters that need one inside the quotes.
QString quotedExec(const QString &program);

} // namespace Desktop
