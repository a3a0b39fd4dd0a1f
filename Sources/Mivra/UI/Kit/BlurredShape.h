#pragma once

// A soft shape: a rounded rectangle (a circle when the corner radius is half its side) filled with
// `color` and blurred with a Gaussian of `blur` / 2 deviation, the way shadows and glows are drawn.
// The shape is the item's rectangle inset by `inset` on every side; the blur spills into the
// inset, so give it at least 1.5 × `blur`. The blurred picture is made on the CPU and then only
// drawn, stretched over the item as one picture (PictureItem), so it shows the same under the
// software renderer and costs nothing per frame. Pictures are kept by size and look and shared:
// a list of cards of one size blurs once, and a shadow that comes and goes with a choice is not
// blurred again. A narrow blur of a shape with straight sides is not blurred at each size at all:
// its picture is put together from one small blurred picture per look (the corners as they are,
// the sides stretched along, the flat middle), so resizing it costs a copy. A wide blur is made
// on a smaller picture and stretched up (the blur leaves no detail to lose), cheap at any size.

#include "PictureItem.h"

#include <QColor>
#include <QImage>
#include <QtQml/qqmlregistration.h>

class BlurredShape : public PictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY lookChanged)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY lookChanged)
    Q_PROPERTY(qreal inset READ inset WRITE setInset NOTIFY lookChanged)
public:
    explicit BlurredShape(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    qreal blur() const { return m_blur; }
    void setBlur(qreal blur);
    qreal inset() const { return m_inset; }
    void setInset(qreal inset);

    // The blurred picture of a shape of `size` (pixels), made anew (at a reduced scale for wide
    // blurs); exposed for tests.
    static QImage render(QSize size, qreal inset, qreal cornerRadius, qreal blur,
                         const QColor &color);

    // The picture of a shape of `size` (pixels) as shown: put together from pieces where it can
    // be, else blurred whole; kept for the next shape of that size and look.
    static QImage shown(QSize size, qreal inset, qreal cornerRadius, qreal blur,
                        const QColor &color);
    // How many blurs were made since the program started (tests and a benchmark read it).
    static int blursMade();

Q_SIGNALS:
    void lookChanged();

protected:
    QImage picture(QSize pixels, qreal ratio) const override;

private:
    void lookChange();
    QColor m_color = Qt::black;
    qreal m_cornerRadius = 0;
    qreal m_blur = 8;
    qreal m_inset = 12;
};
