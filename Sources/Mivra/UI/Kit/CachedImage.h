#pragma once

// Draws a picture of the shared picture cache. It shows whatever the cache holds for `url` at
// once (no placeholder flash) and otherwise asks the cache to load it.

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class CachedImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    // Fill: stretched to the item (false) or scaled to fill and cropped (true).
    Q_PROPERTY(bool crop READ crop WRITE setCrop NOTIFY cropChanged)
    // Keep the first picture shown for the item's life, also when `url` changes.
    Q_PROPERTY(bool keepFirst READ keepFirst WRITE setKeepFirst NOTIFY keepFirstChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY hasImageChanged)
    // Corner radius the picture is clipped to.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    explicit CachedImage(QQuickItem *parent = nullptr);

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    bool crop() const { return m_crop; }
    void setCrop(bool crop);
    bool keepFirst() const { return m_keepFirst; }
    void setKeepFirst(bool keep);
    bool hasImage() const { return !m_image.isNull(); }
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void urlChanged();
    void cropChanged();
    void keepFirstChanged();
    void hasImageChanged();
    void radiusChanged();

protected:
    void componentComplete() override;

private:
    void refresh();
    void setImage(const QImage &image);
    QUrl m_url;
    QImage m_image;
    bool m_crop = false;
    bool m_keepFirst = false;
    qreal m_radius = 0;
};
