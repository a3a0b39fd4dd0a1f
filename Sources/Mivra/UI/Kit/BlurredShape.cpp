#include "BlurredShape.h"

#include <QPainter>
#include <cmath>
#include <vector>

namespace {

// One box pass of radius `r` along a line of `count` samples `step` apart; outside is clear.
void boxLine(uchar *line, int count, int step, int r, std::vector<int> &scratch)
{
    scratch.assign(count, 0);
    for (int i = 0; i < count; ++i)
        scratch[i] = line[i * step];
    const int window = 2 * r + 1;
    int sum = 0;
    for (int i = 0; i <= r && i < count; ++i)
        sum += scratch[i];
    for (int i = 0; i < count; ++i) {
        line[i * step] = uchar(sum / window);
        if (i + r + 1 < count)
            sum += scratch[i + r + 1];
        if (i - r >= 0)
            sum -= scratch[i - r];
    }
}

// Three box passes each way: close enough to a Gaussian that no step shows.
void blurMask(QImage &mask, int r)
{
    if (r < 1)
        return;
    std::vector<int> scratch;
    const int w = mask.width();
    const int h = mask.height();
    const int stride = int(mask.bytesPerLine());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxLine(mask.scanLine(y), w, 1, r, scratch);
        for (int x = 0; x < w; ++x)
            boxLine(mask.bits() + x, h, stride, r, scratch);
    }
}

} // namespace

BlurredShape::BlurredShape(QQuickItem *parent) : PictureItem(parent) {}

void BlurredShape::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    redraw();
    emit lookChanged();
}

void BlurredShape::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(m_cornerRadius, radius))
        return;
    m_cornerRadius = radius;
    redraw();
    emit lookChanged();
}

void BlurredShape::setBlur(qreal blur)
{
    if (qFuzzyCompare(m_blur, blur))
        return;
    m_blur = blur;
    redraw();
    emit lookChanged();
}

void BlurredShape::setInset(qreal inset)
{
    if (qFuzzyCompare(m_inset, inset))
        return;
    m_inset = inset;
    redraw();
    emit lookChanged();
}

QImage BlurredShape::render(QSize size, qreal inset, qreal cornerRadius, qreal blur,
                            const QColor &color)
{
    if (size.isEmpty())
        return {};
    // A wide blur is made on a smaller picture and scaled up: the blur leaves no detail to lose.
    const qreal sigma = std::max<qreal>(0, blur / 2);
    const qreal scale = sigma > 3 ? 3 / sigma : 1;
    const QSize small(std::max(1, int(std::ceil(size.width() * scale))),
                      std::max(1, int(std::ceil(size.height() * scale))));
    QImage mask(small, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const QRectF shape =
            QRectF(QPointF(0, 0), QSizeF(size)).adjusted(inset, inset, -inset, -inset);
        const qreal radius = std::min({cornerRadius, shape.width() / 2, shape.height() / 2});
        if (shape.isValid())
            painter.drawRoundedRect(shape, radius, radius);
    }
    blurMask(mask, int(std::lround(sigma * scale)));
    QImage picture(small, QImage::Format_ARGB32_Premultiplied);
    picture.fill(color);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
    return picture;
}

QImage BlurredShape::picture(QSize pixels, qreal ratio) const
{
    return render(pixels, m_inset * ratio, m_cornerRadius * ratio, m_blur * ratio, m_color);
}
