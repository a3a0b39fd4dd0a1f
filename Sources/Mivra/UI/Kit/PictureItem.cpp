/*
 * Keeps a picture drawn on the CPU as a texture in a scene graph node and draws it again only when
 * it is marked stale. Size changes and redraw() set the stale flag; updatePaintNode() reads it,
 * asks the subclass's picture() for a new image and hands the node to the scene graph.
 */
#include "PictureItem.h"

#include <QAtomicInt>
#include <QQuickWindow>
#include <QSGImageNode>
#include <cmath>

namespace {
// Atomic, since the scene graph may call updatePaintNode() on a render thread while another thread
// reads the count.
QAtomicInt drawnPictures;
} // namespace

PictureItem::PictureItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

int PictureItem::picturesDrawn()
{
    return drawnPictures.loadRelaxed();
}

QImage PictureItem::picture(QSize, qreal) const
{
    return {};
}

void PictureItem::redraw()
{
    m_pictureStale = true;
    update();
}

void PictureItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    if (newGeometry.size() != oldGeometry.size())
        redraw();
    QQuickItem::geometryChange(newGeometry, oldGeometry);
}

void PictureItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    // Shown again: the picture kept, or dropped as stale while hidden, is in place for the frame.
    if (change == ItemVisibleHasChanged)
        update();
    QQuickItem::itemChange(change, value);
}

QSGNode *PictureItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QQuickWindow *shownIn = window();
    const qreal ratio = shownIn ? shownIn->effectiveDevicePixelRatio() : 1;
    // Rounded up so that a part of a pixel is covered too: 10.5 units at a ratio of 1.5 make
    // 15.75, drawn as 16.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    // Hidden as it was: the picture waits for the item to show again.
    if (old && !isVisible() && !m_pictureStale)
        return old;
    if (!shownIn || !isVisible() || pixels.isEmpty()) {
        delete old;
        m_pictureStale = true;
        return nullptr;
    }
    auto *node = static_cast<QSGImageNode *>(old);
    if (!node || m_pictureStale) {
        const QImage drawn = picture(pixels, ratio);
        drawnPictures.ref();
        delete old;
        m_pictureStale = false;
        if (drawn.isNull())
            return nullptr;
        node = shownIn->createImageNode();
        node->setTexture(shownIn->createTextureFromImage(drawn));
        // The node deletes its texture along with itself, so `delete old` above frees both.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
    }
    node->setRect(boundingRect());
    return node;
}
