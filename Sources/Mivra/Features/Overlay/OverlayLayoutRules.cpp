#include "OverlayLayoutRules.h"

#include <algorithm>

namespace OverlayLayoutRules {

namespace {

// `value` kept within [lo, max(hi, lo)]: the low edge wins when the range is empty.
double clampLowFirst(double value, double lo, double hi)
{
    return std::min(std::max(value, lo), std::max(hi, lo));
}

} // namespace

QPointF clampToolbarOrigin(const QRectF &available, QPointF origin, QSizeF size)
{
    return {clampLowFirst(origin.x(), available.left(), available.right() - size.width()),
            clampLowFirst(origin.y(), available.top(), available.bottom() - size.height())};
}

QPointF initialToolbarOrigin(const QRectF &available, const std::optional<QPointF> &savedTopRight,
                             QSizeF size)
{
    const QPointF topRight = savedTopRight.value_or(
        QPointF(available.right() - firstRightInset, available.top() + firstTopInset));
    return clampToolbarOrigin(available, QPointF(topRight.x() - size.width(), topRight.y()), size);
}

QRectF contentFrame(const QRectF &toolbar, QSizeF size, const std::optional<QRectF> &available)
{
    const double w = size.width();
    double h = size.height();
    double x = toolbar.center().x() - w / 2;
    double y = toolbar.bottom() + contentGap;
    if (available) {
        const double lo = available->left() + contentMargin;
        const double hi = available->right() - w - contentMargin;
        x = lo <= hi ? std::clamp(x, lo, hi) : lo;
        const double top = available->top() + contentMargin;
        const double bottom = available->bottom() - contentMargin;
        const double roomBelow = bottom - y;
        const double roomAbove = toolbar.top() - contentGap - top;
        if (h > roomBelow) {
            // No room below: above the toolbar; room on neither side: on the side with more,
            // only as tall as that room (under its least height if it must be), never over the
            // toolbar and its controls.
            const bool above = h <= roomAbove || roomAbove > roomBelow;
            if (h > roomAbove)
                h = std::max(std::max(roomBelow, roomAbove), 0.0);
            if (above)
                y = toolbar.top() - contentGap - h;
        }
    }
    return {x, y, w, h};
}

} // namespace OverlayLayoutRules
