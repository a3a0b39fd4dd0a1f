/*
 * Moves and shrinks rectangles so that windows and popups lie inside a screen's free area. A
 * window is first tested against the free areas of all screens together; if part of it lies
 * outside, its screen is chosen by overlap or nearness and it is fitted into that screen's area.
 * Popups go through the same fitting step.
 */
#include "ScreenFit.h"

#include <QRegion>

#include <algorithm>

namespace Kit {

namespace {

// `value` kept within [lo, max(hi, lo)]: the low edge wins when the range is empty.
int clampLowFirst(int value, int lo, int hi)
{
    return std::min(std::max(value, lo), std::max(hi, lo));
}

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect both = a.intersected(b);
    // The area is computed in 64 bits, as the product of two int lengths can overflow an int.
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

// The square of the gap between two rectangles (0 when they touch or overlap).
qint64 gap(const QRect &a, const QRect &b)
{
    // The far edge is x plus width because QRect's right() is one less, which would put touching
    // rectangles 1 apart.
    const qint64 dx = std::max({0, b.left() - (a.x() + a.width()), a.left() - (b.x() + b.width())});
    const qint64 dy = std::max({0, b.top() - (a.y() + a.height()), a.top() - (b.y() + b.height())});
    return dx * dx + dy * dy;
}

// A length past `room` shrinks to it, but not below `least`.
int shrunk(int length, int room, int least)
{
    return length > room ? std::min(length, std::max(room, least)) : length;
}

} // namespace

qsizetype screenOf(const QRect &frame, const QList<ScreenArea> &screens, qsizetype preferred)
{
    qsizetype best = -1;
    qint64 bestOverlap = 0;
    qint64 bestGap = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const qint64 o = overlap(frame, screens.at(i).geometry);
        const qint64 g = o > 0 ? 0 : gap(frame, screens.at(i).geometry);
        // Overlap decides first, then the gap, then `preferred`; on a full tie the earlier screen
        // stays.
        const bool better =
            best < 0 || o > bestOverlap || (o == bestOverlap && g < bestGap) ||
            (o == bestOverlap && g == bestGap && i == preferred && best != preferred);
        if (better) {
            best = i;
            bestOverlap = o;
            bestGap = g;
        }
    }
    return best;
}

QRect fitInside(const QRect &frame, const QRect &area, QSize minimum)
{
    // A frame 1000 wide in an area 800 wide with a minimum of 900 becomes 900 wide and starts at
    // the area's left edge.
    const int w = shrunk(frame.width(), area.width(), minimum.width());
    const int h = shrunk(frame.height(), area.height(), minimum.height());
    return {clampLowFirst(frame.x(), area.x(), area.x() + area.width() - w),
            clampLowFirst(frame.y(), area.y(), area.y() + area.height() - h), w, h};
}

QRect keptOnScreen(const QRect &frame, const QList<ScreenArea> &screens, QSize minimum,
                   qsizetype preferred)
{
    QRegion free;
    for (const ScreenArea &screen : screens)
        free += screen.available;
    if (QRegion(frame).subtracted(free).isEmpty())
        return frame;
    const qsizetype screen = screenOf(frame, screens, preferred);
    return screen < 0 ? frame : fitInside(frame, screens.at(screen).available, minimum);
}

QPoint popupOrigin(const QRect &area, QSize size, QPoint below, QPoint above)
{
    const bool fitsBelow = below.y() + size.height() <= area.y() + area.height();
    const bool fitsAbove = above.y() >= area.y();
    // Passing the size as its own minimum rules out shrinking, so the popup is only moved.
    return fitInside(QRect(!fitsBelow && fitsAbove ? above : below, size), area, size).topLeft();
}

} // namespace Kit
