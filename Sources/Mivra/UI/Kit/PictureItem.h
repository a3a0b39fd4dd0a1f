#pragma once

// An item that shows a picture it draws itself on the CPU, at the item's size in device pixels,
// stretched over the item. The picture is drawn once and then only shown: again after the size
// changed or the subclass calls redraw() (its look changed). An item never shown (inside a card or
// dialog not opened yet, say) holds no picture; one hidden after it showed keeps it for when it
// shows again (a board or tab switched back to costs no drawing), until its size or look changes.

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class PictureItem : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit PictureItem(QQuickItem *parent = nullptr);

    // Pictures drawn so far by every item (tests and diagnostics).
    static int picturesDrawn();

protected:
    // The picture for an item of `pixels` device pixels (never empty) at `ratio` device pixels
    // per item unit; a null picture draws nothing.
    virtual QImage picture(QSize pixels, qreal ratio) const;
    // The look changed: the picture is drawn anew for the next frame.
    void redraw();

    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    bool m_pictureStale = true; // the look or the size changed since the picture was made
};
