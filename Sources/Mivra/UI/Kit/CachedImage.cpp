#include "CachedImage.h"

#include "UI/Kit/Logic/AvatarImageCache.h"

#include <QPainter>
#include <QPainterPath>

CachedImage::CachedImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(&Kit::AvatarImageCache::shared(), &Kit::AvatarImageCache::loaded, this,
            [this](const QUrl &url, const QImage &image) {
                if (url == m_url && !image.isNull() && !(m_keepFirst && hasImage()))
                    setImage(image);
            });
}

void CachedImage::setUrl(const QUrl &url)
{
    if (url == m_url)
        return;
    m_url = url;
    emit urlChanged();
    if (isComponentComplete())
        refresh();
}

void CachedImage::setCrop(bool crop)
{
    if (crop == m_crop)
        return;
    m_crop = crop;
    update();
    emit cropChanged();
}

void CachedImage::setKeepFirst(bool keep)
{
    if (keep == m_keepFirst)
        return;
    m_keepFirst = keep;
    emit keepFirstChanged();
}

void CachedImage::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    update();
    emit radiusChanged();
}

void CachedImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    refresh();
}

void CachedImage::refresh()
{
    if (m_keepFirst && hasImage())
        return;
    Kit::AvatarImageCache &cache = Kit::AvatarImageCache::shared();
    const QImage cached = m_url.isValid() ? cache.cached(m_url) : QImage();
    // A new address drops the old picture: the cache's copy or nothing until it arrives.
    setImage(cached);
    if (cached.isNull() && m_url.isValid() && !m_url.isEmpty())
        cache.load(m_url);
}

void CachedImage::setImage(const QImage &image)
{
    const bool had = hasImage();
    m_image = image;
    update();
    if (had != hasImage())
        emit hasImageChanged();
}

void CachedImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    const QRectF target(0, 0, width(), height());
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(target, m_radius, m_radius);
        painter->setClipPath(clip);
    }
    if (!m_crop) {
        painter->drawImage(target, m_image);
        return;
    }
    QSizeF source = target.size();
    source.scale(m_image.size(), Qt::KeepAspectRatio);
    const QRectF from((m_image.width() - source.width()) / 2,
                      (m_image.height() - source.height()) / 2, source.width(), source.height());
    painter->drawImage(target, m_image, from);
}
