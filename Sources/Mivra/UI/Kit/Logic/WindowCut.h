#pragma once

// The shape a frameless window with see-through parts is cut to: the pieces it draws (round
// rectangles, capsules, a popover's arrow) together, in the window's own coordinates.

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QRegion>

namespace Kit {

// A rectangle with round corners of `radius` (a capsule at half its height, never more), or,
// when `points` holds three or more, that polygon.
struct WindowPiece {
    QRectF rect;
    qreal radius = 0;
    QPolygonF points;
};

// What the pieces cover together, to the pixel: a pixel whose middle lies inside a piece is kept.
// No pieces: an empty region (nothing is cut).
QRegion windowShape(const QList<WindowPiece> &pieces);

} // namespace Kit
