#pragma once

// Where a window the program places itself goes when the screens change (one took another size
// or free area, one came or went): back inside the free area of the screen it belongs to, moved
// as little as it can be. Screen coordinates, origin top left, y down.

#include <QList>
#include <QRect>
#include <QSize>

namespace Kit {

struct ScreenArea {
    QRect geometry;  // the whole screen
    QRect available; // less the desktop's panels: where windows go
};

// The screen a window with the frame `frame` belongs to: the one it overlaps most, else (it lies
// on none, as when its screen went away or shrank from under it) the nearest. Ties go to
// `preferred` (the window's own screen), then to the first listed (the primary). -1 without
// screens.
qsizetype screenOf(const QRect &frame, const QList<ScreenArea> &screens, qsizetype preferred = -1);

// `frame` inside `area`: as it is when it fits, else moved the least. A frame wider or taller than
// the area first shrinks to it, never below `minimum` (its own size for a window that keeps its
// size); what still does not fit keeps its left or top edge on the area's.
QRect fitInside(const QRect &frame, const QRect &area, QSize minimum);

// Both: `frame` inside the free area of its screen; unchanged when it lies wholly inside the
// screens' free areas (across two side by side too), or without screens.
QRect keptOnScreen(const QRect &frame, const QList<ScreenArea> &screens, QSize minimum,
                   qsizetype preferred = -1);

// Where a popup of `size` goes beside its control, inside `area`: at `below` (its origin under the
// control) when it fits there, else at `above` (over the control) when it fits there, else under
// the control as far inside as it can be.
QPoint popupOrigin(const QRect &area, QSize size, QPoint below, QPoint above);

} // namespace Kit
