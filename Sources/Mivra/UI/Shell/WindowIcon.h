#pragma once

#include <QIcon>

namespace Shell {

// The program's window icon: the brand mark drawn ahead at the sizes an X window manager is
// given (16 to 128 pixels), so a new window sends them as they are; drawing the vector mark at
// each size instead (and loading the SVG icon plugin to do so) was a good part of the first
// window's creation on X.
QIcon windowIcon();

} // namespace Shell
