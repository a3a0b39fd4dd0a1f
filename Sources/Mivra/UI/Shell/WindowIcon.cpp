#include "UI/Shell/WindowIcon.h"

#include <QImageReader>
#include <QPixmap>

namespace Shell {

QIcon windowIcon()
{
    QIcon icon;
    for (int size : {16, 32, 64, 128}) {
        // Read as PNG, said outright: a reader left to find the format asks every image plugin
        // first, loading them all (and their libraries) at start.
        QImageReader reader(QStringLiteral(":/Icons/window/mivra-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace Shell
