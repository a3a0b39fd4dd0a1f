#include "PictureItem.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <cmath>

PictureItem::PictureItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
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
    // Shown again: the picture dropped while hidden is made anew.
    if (change == ItemVisibleHasChanged)
        update();
    QQuickItem::itemChange(change, value);
}

QSGNode *PictureItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QQuickWindow *shownIn = window();
    const qreal ratio = shownIn ? shownIn->effectiveDevicePixelRatio() : 1;
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (!shownIn || !isVisible() || pixels.isEmpty()) {
        delete old;
        m_pictureStale = true;
        return nullptr;
    }
    auto *node = static_cast<QSGImageNode *>(old);
    if (!node || m_pictureStale) {
        const QImage drawn = picture(pixels, ratio);
        delete old;
        m_pictureStale = false;
        if (drawn.isNull())
            return nullptr;
        node = shownIn->createImageNode();
        node->setTexture(shownIn->createTextureFromImage(drawn));
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
    }
    node->setRect(boundingRect());
    return node;
}
