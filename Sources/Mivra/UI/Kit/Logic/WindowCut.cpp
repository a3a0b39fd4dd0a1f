#include "WindowCut.h"

#include <QPainterPath>
#include <algorithm>

namespace Kit {

QRegion windowShape(const QList<WindowPiece> &pieces)
{
    QRegion shape;
    for (const WindowPiece &piece : pieces) {
        QPainterPath outline;
        if (piece.points.size() >= 3) {
            outline.addPolygon(piece.points);
            outline.closeSubpath();
        } else if (!piece.rect.isEmpty()) {
            const qreal radius = std::clamp<qreal>(
                piece.radius, 0, std::min(piece.rect.width(), piece.rect.height()) / 2);
            outline.addRoundedRect(piece.rect, radius, radius);
        } else {
            continue;
        }
        shape += QRegion(outline.toFillPolygon().toPolygon(), Qt::WindingFill);
    }
    return shape;
}

} // namespace Kit
