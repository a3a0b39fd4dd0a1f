#pragma once

// The look of a window that casts the kit's shadow where a compositor runs, read from its picture:
// the body is drawn, a shadow lies just outside it (deeper under it than over it or beside it),
// and nothing is at the window's edges (the shadow fades out inside its room). The picture is
// saved over white under `name`.

#include "BuildPaths.h"
#include "WaitFor.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QString>

namespace TestSupport {

// Empty when the picture looks so, else what was read.
inline QString shadowPictureProblem(QQuickWindow *window, int margin, const QString &name)
{
    const QMargins room(margin, margin, margin, margin);
    const QRect shape(QPoint(margin, margin), window->size().shrunkBy(room));
    QImage shot;
    const auto alpha = [&](QPoint at) { return qAlpha(shot.pixel(at)); };
    if (!waitFor([&] { return (shot = window->grabWindow(), alpha(shape.center()) > 200); }, 5000))
        return QStringLiteral("the body was never drawn");
    QImage overWhite(shot.size(), QImage::Format_RGB32);
    overWhite.fill(Qt::white);
    QPainter(&overWhite).drawImage(0, 0, shot);
    overWhite.save(outputPath(name));
    const int under = alpha({shape.center().x(), shape.bottom() + 6});
    const int over = alpha({shape.center().x(), shape.top() - 6});
    const int beside = alpha({shape.left() - 6, shape.center().y()});
    if (!(under > over && over > 0 && beside > 0))
        return QStringLiteral("shadow under %1, over %2, beside %3")
            .arg(under)
            .arg(over)
            .arg(beside);
    const QRect edge = shot.rect();
    for (int x = 0; x < edge.width(); ++x) {
        if (alpha({x, 0}) != 0 || alpha({x, edge.bottom()}) != 0)
            return QStringLiteral("a shadow at the window's top or bottom edge, x %1").arg(x);
    }
    for (int y = 0; y < edge.height(); ++y) {
        if (alpha({0, y}) != 0 || alpha({edge.right(), y}) != 0)
            return QStringLiteral("a shadow at the window's left or right edge, y %1").arg(y);
    }
    return {};
}

} // namespace TestSupport
