#include "BlurredShape.h"

#include <QCache>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <atomic>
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

std::atomic<int> blurs{0};

// A shape's look in pixels, and its size when it is one picture.
struct ShapeLook {
    qreal inset = 0;
    qreal radius = 0;
    qreal blur = 0;
    QRgb color = 0;
    QSize size;
    bool operator==(const ShapeLook &) const = default;
};

size_t qHash(const ShapeLook &look, size_t seed = 0)
{
    return qHashMulti(seed, qRound(look.inset * 64), qRound(look.radius * 64),
                      qRound(look.blur * 64), look.color, look.size.width(), look.size.height());
}

// Pictures made so far, bounded in memory (KiB): the small pieces of each narrow look, and the
// pictures shown. A picture too large to keep is made each time it is needed (a hidden shape
// holds none).
QMutex madeLock;
QCache<ShapeLook, QImage> madePieces(1024);
QCache<ShapeLook, QImage> madeShown(4096);
constexpr qsizetype kLargestKept = 512;

qsizetype kib(const QImage &picture)
{
    return std::max<qsizetype>(1, picture.sizeInBytes() / 1024);
}

// A blur this narrow is made at full size; a wider one on a smaller picture.
bool narrow(qreal blur)
{
    return blur / 2 <= 3;
}

// The flat middle of the pieces' picture, in pixels.
constexpr int kMiddle = 4;

// The side of a corner piece, in pixels: from the outer edge of the blur past the corner's curve
// to where the curve no longer shows through the blur (three box passes reach three radii).
int cornerSide(qreal inset, qreal radius, qreal blur)
{
    return int(std::ceil(inset + radius + 3 * std::lround(std::max<qreal>(0, blur / 2)) + 2));
}

} // namespace

BlurredShape::BlurredShape(QQuickItem *parent) : PictureItem(parent) {}

void BlurredShape::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    lookChange();
}

void BlurredShape::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(m_cornerRadius, radius))
        return;
    m_cornerRadius = radius;
    lookChange();
}

void BlurredShape::setBlur(qreal blur)
{
    if (qFuzzyCompare(m_blur, blur))
        return;
    m_blur = blur;
    lookChange();
}

void BlurredShape::setInset(qreal inset)
{
    if (qFuzzyCompare(m_inset, inset))
        return;
    m_inset = inset;
    lookChange();
}

void BlurredShape::lookChange()
{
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
    ++blurs;
    QImage picture(small, QImage::Format_ARGB32_Premultiplied);
    picture.fill(color);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
    return picture;
}

QImage BlurredShape::shown(QSize size, qreal inset, qreal cornerRadius, qreal blur,
                           const QColor &color)
{
    if (size.isEmpty())
        return {};
    // The corner as drawn: never more than half the shape.
    const qreal shapeSide = std::min(size.width(), size.height()) - 2 * inset;
    const qreal radius = std::max<qreal>(0, std::min(cornerRadius, shapeSide / 2));
    const ShapeLook look{inset, radius, blur, color.rgba(), size};
    QMutexLocker locked(&madeLock);
    if (const QImage *kept = madeShown.object(look))
        return *kept;
    const int border = cornerSide(inset, radius, blur);
    const bool inPieces = narrow(blur) && shapeSide > 0 && size.width() >= 2 * border + kMiddle &&
                          size.height() >= 2 * border + kMiddle;
    QImage picture;
    if (!inPieces) {
        picture = render(size, inset, radius, blur, color);
    } else {
        // The small picture of the look: a shape whose corners are `border` square and whose
        // middle, from `border` to `border` + kMiddle, is the same in every column and row.
        ShapeLook small = look;
        small.size = QSize();
        QImage pieces;
        if (const QImage *kept = madePieces.object(small)) {
            pieces = *kept;
        } else {
            const int side = 2 * border + kMiddle;
            pieces = render(QSize(side, side), inset, radius, blur, color);
            madePieces.insert(small, new QImage(pieces), kib(pieces));
        }
        picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Along each side: the corner, the stretched middle, the other corner.
        const int xs[] = {0, border, size.width() - border, size.width()};
        const int ys[] = {0, border, size.height() - border, size.height()};
        const int from[] = {0, border + 1, border + kMiddle};
        const int span[] = {border, kMiddle - 2, border};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const QRect target(xs[column], ys[row], xs[column + 1] - xs[column],
                                   ys[row + 1] - ys[row]);
                if (row == 1 && column == 1)
                    painter.fillRect(target, color);
                else
                    painter.drawImage(target, pieces,
                                      QRect(from[column], from[row], span[column], span[row]));
            }
        }
    }
    if (kib(picture) <= kLargestKept)
        madeShown.insert(look, new QImage(picture), kib(picture));
    return picture;
}

int BlurredShape::blursMade()
{
    return blurs.load();
}

QImage BlurredShape::picture(QSize pixels, qreal ratio) const
{
    return shown(pixels, m_inset * ratio, m_cornerRadius * ratio, m_blur * ratio, m_color);
}
