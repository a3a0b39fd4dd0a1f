#pragma once

// The monitors of the X screen (RandR), for recording one display rather than the whole screen,
// which spans every monitor.

#include <QList>
#include <QRect>
#include <optional>

namespace PlatformX11 {

struct DisplayArea {
    QRect area;
    bool primary = false;
};

// The monitors of $DISPLAY's screen in the server's order; without RandR's monitor list, the
// whole screen as one. Empty when there is no display.
QList<DisplayArea> displays();

// The display a screen video records: the primary one, else the first. Its size is cut to even
// numbers of pixels, as the video encoder needs. None without any display.
std::optional<QRect> firstDisplay(const QList<DisplayArea> &displays);

} // namespace PlatformX11
