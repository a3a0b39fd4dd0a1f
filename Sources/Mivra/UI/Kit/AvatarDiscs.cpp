#include "AvatarDiscs.h"

#include "Look/Colors.h"
#include "UI/Kit/Logic/AvatarStack.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <cmath>

using namespace Qt::StringLiterals;

AvatarDiscs::AvatarDiscs(QQuickItem *parent) : PictureItem(parent) {}

void AvatarDiscs::setPeople(const QList<Kit::StackAvatar> &people)
{
    if (people == m_people)
        return;
    m_people = people;
    changed();
}

void AvatarDiscs::setSize(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    changed();
}

void AvatarDiscs::setStep(qreal step)
{
    if (qFuzzyCompare(step, m_step))
        return;
    m_step = step;
    changed();
}

void AvatarDiscs::setRingWidth(qreal width)
{
    if (qFuzzyCompare(width, m_ringWidth))
        return;
    m_ringWidth = width;
    changed();
}

void AvatarDiscs::setInitialsPixelSize(int size)
{
    if (size == m_initialsPixelSize)
        return;
    m_initialsPixelSize = size;
    changed();
}

void AvatarDiscs::setRingOutside(bool outside)
{
    if (outside == m_ringOutside)
        return;
    m_ringOutside = outside;
    changed();
}

void AvatarDiscs::setFitCoveredInitials(bool fit)
{
    if (fit == m_fitCoveredInitials)
        return;
    m_fitCoveredInitials = fit;
    changed();
}

void AvatarDiscs::changed()
{
    redraw();
    emit lookChanged();
}

void AvatarDiscs::setLastCovered(bool covered)
{
    if (covered == m_lastCovered)
        return;
    m_lastCovered = covered;
    changed();
}

QImage AvatarDiscs::picture(QSize pixels, qreal ratio) const
{
    if (m_people.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QFont font = QGuiApplication::font();
    font.setPixelSize(std::max(1, m_initialsPixelSize));
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    const qreal ring = std::max<qreal>(0, m_ringWidth);
    const qreal margin = m_ringOutside ? ring / 2 : 0;
    for (qsizetype i = 0; i < m_people.size(); ++i) {
        const QRectF disc(margin + qreal(i) * m_step, margin, m_size, m_size);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_people[i].color);
        painter.drawEllipse(disc);
        painter.setPen(Qt::white);
        const bool covered = m_fitCoveredInitials && (i + 1 < m_people.size() || m_lastCovered);
        const QString &initials = m_people[i].initials;
        const QString first = Look::firstGrapheme(initials);
        const QFontMetricsF metrics(font);
        const Kit::InitialsFit fit =
            Kit::fitInitials(metrics.horizontalAdvance(initials), metrics.horizontalAdvance(first),
                             m_size, covered ? m_step : m_size, ring);
        QFont fitted = font;
        fitted.setPixelSize(std::max(1, int(std::round(m_initialsPixelSize * fit.scale))));
        painter.setFont(fitted);
        const qreal centre = disc.left() + fit.centerX;
        painter.drawText(QRectF(centre - m_size, disc.top(), 2 * m_size, m_size), Qt::AlignCenter,
                         fit.firstOnly ? first : initials);
        if (ring > 0) {
            painter.setPen(QPen(Qt::white, ring));
            painter.setBrush(Qt::NoBrush);
            const qreal inset = m_ringOutside ? 0 : ring / 2;
            painter.drawEllipse(disc.adjusted(inset, inset, -inset, -inset));
        }
    }
    return image;
}
