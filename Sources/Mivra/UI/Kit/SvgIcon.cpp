/*
 * Reads an icon's SVG bytes from its file, keeps them in caches shared by the process and renders
 * them for PictureItem to show. The name, template and brand settings decide which bytes are used,
 * so their setters go through reload(); colour and greying change only the rendering, so theirs
 * just call redraw(). picture() tints template icons that aren't brand icons, and greys last.
 */
#include "SvgIcon.h"

#include "UI/Icons/Icons.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>

namespace {
// `lock` guards `files`. lookUp() holds it through the file read as well, so two threads that want
// the same icon don't both read it.
struct IconCache {
    QMutex lock;
    QHash<QString, QByteArray> files;
};
IconCache &lucideCache()
{
    static IconCache cache;
    return cache;
}
IconCache &brandCache()
{
    static IconCache cache;
    return cache;
}
QAtomicInt reads;

// A missing, unreadable or empty file gives an empty array and isn't cached, so the next call for
// it tries again.
QByteArray lookUp(IconCache &cache, const QString &key, const QString &name)
{
    QMutexLocker locker(&cache.lock);
    const auto it = cache.files.constFind(key);
    if (it != cache.files.constEnd())
        return *it;
    if (!Icons::exists(name))
        return {};
    QFile file(Icons::path(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    reads.ref();
    const QByteArray bytes = file.readAll();
    if (!bytes.isEmpty())
        cache.files.insert(key, bytes);
    return bytes;
}
} // namespace

SvgIcon::SvgIcon(QQuickItem *parent) : PictureItem(parent) {}

int SvgIcon::fileReads()
{
    return reads.loadRelaxed();
}

void SvgIcon::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    reload();
    emit nameChanged();
}

void SvgIcon::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    redraw();
    emit colorChanged();
}

void SvgIcon::setTemplate(bool value)
{
    if (value == m_template)
        return;
    m_template = value;
    reload();
    emit templateChanged();
}

void SvgIcon::setBrand(bool value)
{
    if (value == m_brand)
        return;
    m_brand = value;
    reload();
    emit brandChanged();
}

void SvgIcon::setGreyed(bool value)
{
    if (value == m_greyed)
        return;
    m_greyed = value;
    redraw();
    emit greyedChanged();
}

void SvgIcon::reload()
{
    // Taken before m_svg is replaced, so that availableChanged() goes out only when the answer
    // differs.
    const bool wasAvailable = isAvailable();
    // Keys in the lucide cache carry the template flag, so one name can have two entries,
    // "name#true" and "name#false", both read from the same file.
    if (m_brand)
        m_svg = lookUp(brandCache(), m_name, m_name);
    else
        m_svg = lookUp(lucideCache(),
                       m_name + (m_template ? QStringLiteral("#true") : QStringLiteral("#false")),
                       m_name);
    if (wasAvailable != isAvailable())
        emit availableChanged();
    redraw();
}

namespace {
QImage draw(QByteArray svg, QSize pixels, const QColor &color, bool tinted)
{
    if (svg.isEmpty() || pixels.isEmpty())
        return {};
    // `svg` is this function's own copy, so the cached bytes keep their "currentColor". HexRgb
    // leaves out the alpha, which is applied as the painter's opacity further down.
    if (tinted)
        svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Fit inside the item, keeping the icon's aspect ratio, centred.
    QSizeF size = renderer.defaultSize();
    // An icon of 24 x 24 in 40 x 20 pixels is scaled to 20 x 20 and starts at x 10, y 0.
    size.scale(pixels.width(), pixels.height(), Qt::KeepAspectRatio);
    const QRectF target((pixels.width() - size.width()) / 2, (pixels.height() - size.height()) / 2,
                        size.width(), size.height());
    if (tinted && color.alphaF() < 1)
        painter.setOpacity(color.alphaF());
    renderer.render(&painter, target);
    return image;
}
} // namespace

QImage SvgIcon::picture(QSize pixels, qreal) const
{
    QImage image = draw(m_svg, pixels, m_color, m_template && !m_brand);
    if (m_greyed && !image.isNull()) {
        // Premultiplied channels mix linearly, so the grey of the premultiplied colour is the
        // premultiplied grey.
        for (int y = 0; y < image.height(); ++y) {
            // The image is in a 32-bit ARGB format, one QRgb a pixel, which is what makes this
            // cast valid.
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Half-transparent red is stored as (128, 0, 0) with alpha 128; its grey is 128 *
                // 11 / 32 = 44, and the alpha stays 128.
                const int grey = qGray(line[x]);
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
            }
        }
    }
    return image;
}

// Renders without an item, always tinted and never greyed. It shares the "#true" cache entries
// with template items, so an icon already shown by one isn't read again.
QImage SvgIcon::templateIcon(const QString &name, QSize pixels, const QColor &color)
{
    return draw(lookUp(lucideCache(), name + QStringLiteral("#true"), name), pixels, color, true);
}
