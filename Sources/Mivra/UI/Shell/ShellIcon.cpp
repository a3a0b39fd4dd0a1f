/*
 * Draws a named SVG resource in one colour. The setters store their value and signal the change;
 * paint() gets the recoloured text from tintedSvg() and renders it over the item's bounds. The
 * cache holds files as read, before colouring, so one entry serves every colour of an icon.
 */
#include "UI/Shell/ShellIcon.h"

#include <QCache>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

ShellIcon::ShellIcon(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

void ShellIcon::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
    update();
}

void ShellIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void ShellIcon::setSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    emit sizeChanged();
}

QByteArray ShellIcon::tintedSvg(const QString &name, const QColor &color)
{
    // Names are plain file names; anything else never reaches the resource system.
    static const QRegularExpression safeName(QStringLiteral("^[a-z0-9-]+$"));
    if (!safeName.match(name).hasMatch())
        return {};
    static QCache<QString, QByteArray> files(200);
    if (!files.contains(name)) {
        QFile file(QStringLiteral(":/Icons/%1.svg").arg(name));
        // A file that cannot be opened is cached as empty text, so it is not looked up again on
        // each repaint and paint() draws nothing.
        files.insert(
            name, new QByteArray(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()));
    }
    QByteArray svg = *files.object(name);
    // HexRgb drops the alpha, which paint() applies as opacity: half-transparent red becomes
    // "#ff0000" drawn at about 0.5.
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    return svg;
}

void ShellIcon::paint(QPainter *painter)
{
    const QByteArray svg = tintedSvg(m_name, m_color);
    if (svg.isEmpty())
        return;
    QSvgRenderer renderer(svg);
    painter->setOpacity(m_color.alphaF());
    renderer.render(painter, boundingRect());
}
