#include "UI/AskViews/AskPanelPlacement.h"

#include <algorithm>

namespace AskPanels {

QPointF place(const QSizeF &layer, const QRectF &anchor, const QSizeF &panel, Opening opening,
              double gap)
{
    const double w = panel.width();
    const double h = panel.height();
    // Right edge first, then the left one, so a panel wider than the layer starts at the margin.
    const double x = std::max(std::min(layer.width() - w - kMargin, anchor.left()), kMargin);
    const double above = anchor.top() - gap - h;
    const double below = anchor.bottom() + gap;
    const bool fitsAbove = above >= kMargin;
    const bool fitsBelow = below + h <= layer.height() - kMargin;
    double y = opening == Opening::Below ? below : above;
    // Near an edge the panel turns to the side with room, else it is pushed inside.
    if (opening == Opening::Below && !fitsBelow && fitsAbove)
        y = above;
    else if (opening == Opening::Above && !fitsAbove && fitsBelow)
        y = below;
    y = std::max(std::min(layer.height() - h - kMargin, y), kMargin);
    return {x, y};
}

} // namespace AskPanels
