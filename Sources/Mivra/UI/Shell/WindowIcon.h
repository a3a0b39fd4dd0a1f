#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <future>

namespace Shell {

// The program's window icon: the brand mark drawn ahead at the sizes an X window manager is
// given (16 to 128 pixels), so a new window sends them as they are; drawing the vector mark at
// each size instead (and loading the SVG icon plugin to do so) was a good part of the first
// window's creation on X.
QIcon windowIcon();

// The same pictures decoded on a thread of their own from the call on, and the icon made of them
// (on the application's thread, where pixmaps are made): the start decodes them while the
// services start and the window's modules load.
std::future<QList<QImage>> readWindowIconAhead();
QIcon windowIcon(const QList<QImage> &pictures);

} // namespace Shell
