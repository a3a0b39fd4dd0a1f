/*
 * Prepares the shared memory that carries a window's picture to the X server, so its pages are
 * mapped before the software renderer draws into them. attach() ties an object to a window where
 * this applies, and beforeRendering() then runs ahead of each frame but works only when the window
 * has outgrown its earlier sizes. It reads the process's memory map, and displaySegments() picks
 * the segments large enough for the picture.
 */
#include "UI/Shell/WindowPictureMapping.h"

#include "Platform/Memory/Populate.h"

#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace Shell {

QList<SharedMapping> displaySegments(const QByteArray &maps, qint64 minBytes)
{
    QList<SharedMapping> out;
    for (const QByteArray &line : maps.split('\n')) {
        // "7f12a0000000-7f12a0396000 rw-s 00000000 00:01 1234   /memfd:xorg (deleted)"
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The path is the sixth field, so mappings without a name drop out here. "rw-s" keeps
        // those that are writable and shared.
        if (fields.size() < 6 || fields.at(1) != "rw-s")
            continue;
        const QByteArray path = fields.mid(5).join(' ');
        if (!path.startsWith("/memfd:xorg") && !path.startsWith("/SYSV"))
            continue;
        const QList<QByteArray> range = fields.at(0).split('-');
        bool startOk = false;
        bool endOk = false;
        // The sample range spans 0x396000, or 3,760,128 bytes: enough for 1280 x 720 pixels at 4
        // bytes each, 3,686,400. A range without a dash leaves endOk false.
        const SharedMapping mapping{quintptr(range.value(0).toULongLong(&startOk, 16)),
                                    quintptr(range.value(1).toULongLong(&endOk, 16))};
        if (startOk && endOk && mapping.end > mapping.start &&
            qint64(mapping.end - mapping.start) >= minBytes)
            out << mapping;
    }
    return out;
}

WindowPictureMapping *WindowPictureMapping::attach(QQuickWindow *window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return nullptr;
    // The window becomes the parent and deletes the object, so the caller must not.
    return new WindowPictureMapping(window);
}

WindowPictureMapping::WindowPictureMapping(QQuickWindow *window) : QObject(window), m_window(window)
{
    // The software renderer draws on the window's own thread, right after this signal.
    connect(window, &QQuickWindow::beforeRendering, this, &WindowPictureMapping::beforeRendering,
            Qt::DirectConnection);
}

void WindowPictureMapping::beforeRendering()
{
    // Counted in device pixels: 800 x 600 at a ratio of 2 is 1600 x 1200, which asks for segments
    // of at least 7,680,000 bytes.
    const QSize pixels = m_window->size() * m_window->effectiveDevicePixelRatio();
    if (pixels.width() <= m_largest.width() && pixels.height() <= m_largest.height())
        return;
    // Stored before the map is opened, so a failed read is not repeated on every frame of the same
    // size.
    m_largest = m_largest.expandedTo(pixels);
#ifdef Q_OS_LINUX
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    // The new segment is among these; pages already mapped (another window's segment drawn
    // before) cost nothing more.
    const QList<SharedMapping> segments =
        displaySegments(maps.readAll(), qint64(pixels.width()) * pixels.height() * 4);
    for (const SharedMapping &segment : segments)
        if (Memory::populateForWriting(reinterpret_cast<void *>(segment.start),
                                       segment.end - segment.start))
            ++m_mapped;
#endif
}

} // namespace Shell
