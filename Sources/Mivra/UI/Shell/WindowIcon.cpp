#include "UI/Shell/WindowIcon.h"

#include <QImageReader>
#include <QPixmap>

namespace Shell {

namespace {

QList<QImage> readPictures()
{
    QList<QImage> pictures;
    for (int size : {16, 32, 64, 128}) {
        // Read as PNG, said outright: a reader left to find the format asks every image plugin
        // first, loading them all (and their libraries) at start.
        QImageReader reader(QStringLiteral(":/Icons/window/mivra-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        pictures.append(reader.read());
    }
    return pictures;
}

} // namespace

QIcon windowIcon()
{
    return windowIcon(readPictures());
}

std::future<QList<QImage>> readWindowIconAhead()
{
    return std::async(std::launch::async, readPictures);
}

QIcon windowIcon(const QList<QImage> &pictures)
{
    QIcon icon;
    for (const QImage &picture : pictures)
        icon.addPixmap(QPixmap::fromImage(picture));
    return icon;
}

} // namespace Shell
