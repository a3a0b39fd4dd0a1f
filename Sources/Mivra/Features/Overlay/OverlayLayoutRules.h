#pragma once

// Where the overlay's two windows go, in the screen's coordinates (origin top left, y down). The
// toolbar keeps its top-right corner where the user left it, clamped into the screen's free
// area; the content panel hangs centred 8 px under the toolbar, 12 px inside the free area's
// sides, and goes above the toolbar when it would pass the free area's bottom. It never passes
// the free area's top or bottom, and never lies over the toolbar: where it fits on neither side
// (a screen that became smaller) it goes on the side with more room, as tall as that room, shorter
// than its least height if it must be.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace OverlayLayoutRules {

constexpr double firstRightInset = 20; // the first show, from the free area's right edge
constexpr double firstTopInset = 12;   // and from its top
constexpr double contentGap = 8;       // between the toolbar and the content panel
constexpr double contentMargin = 12;   // between the content panel and the free area's edges

// The toolbar's top-left corner for a toolbar of `size`: `savedTopRight` (none on the first
// show) clamped so the toolbar lies inside `available`; a toolbar larger than the free area
// keeps its left and top edges on the free area's.
QPointF initialToolbarOrigin(const QRectF &available, const std::optional<QPointF> &savedTopRight,
                             QSizeF size);

// A toolbar dragged to `origin`, kept inside `available` by the same rule.
QPointF clampToolbarOrigin(const QRectF &available, QPointF origin, QSizeF size);

// The content panel's frame for `size` by the toolbar frame `toolbar`; without a screen
// (`available` none) it is centred under the toolbar, unclamped.
QRectF contentFrame(const QRectF &toolbar, QSizeF size, const std::optional<QRectF> &available);

// The corner stored for the next show: the toolbar frame's top-right.
inline QPointF topRightOf(const QRectF &toolbar)
{
    return {toolbar.x() + toolbar.width(), toolbar.y()};
}

} // namespace OverlayLayoutRules
