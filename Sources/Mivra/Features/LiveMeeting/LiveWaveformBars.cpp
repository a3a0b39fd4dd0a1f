/*
 * Turns level, activity, time and colours into bar heights and paints them. Each setter goes
 * through set, which lets redrawIfChanged compare the new picture with the last one before
 * announcing the property change. Painting uses only the stored heights and colour, so it shows
 * exactly what was compared.
 */
#include "LiveWaveformBars.h"

#include "LiveMeetingRules.h"

#include <QPainter>

LiveWaveformBars::LiveWaveformBars(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    redrawIfChanged();
}

template <typename T> void LiveWaveformBars::set(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    redrawIfChanged();
    Q_EMIT barsChanged();
}

void LiveWaveformBars::redrawIfChanged()
{
    // The header spells the array's size as a number; this stops the build if the rules' bar count
    // moves away from it.
    static_assert(std::tuple_size_v<decltype(m_drawnHeights)> == LiveMeetingRules::waveformBars);
    std::array<double, LiveMeetingRules::waveformBars> heights;
    for (int i = 0; i < LiveMeetingRules::waveformBars; ++i)
        heights[i] = LiveMeetingRules::waveformBarHeight(m_level, m_active, m_seconds, i);
    const QColor color = m_active ? m_activeColor : m_idleColor;
    // Only the colour in use counts, so a new idle colour while active asks for no frame. The flag
    // lets the very first picture through.
    if (m_drawn && heights == m_drawnHeights && color == m_drawnColor)
        return;
    m_drawn = true;
    m_drawnHeights = heights;
    m_drawnColor = color;
    update();
    Q_EMIT drawnChanged();
}

void LiveWaveformBars::setLevel(double level)
{
    set(m_level, level);
}

void LiveWaveformBars::setActive(bool active)
{
    set(m_active, active);
}

void LiveWaveformBars::setSeconds(double seconds)
{
    set(m_seconds, seconds);
}

void LiveWaveformBars::setActiveColor(const QColor &color)
{
    set(m_activeColor, color);
}

void LiveWaveformBars::setIdleColor(const QColor &color)
{
    set(m_idleColor, color);
}

void LiveWaveformBars::paint(QPainter *painter)
{
    // 2-point bars 5 points apart with round ends, centred on the item's middle line.
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_drawnColor);
    const double origin = LiveMeetingRules::waveformOrigin(width());
    for (int i = 0; i < LiveMeetingRules::waveformBars; ++i) {
        const double barHeight = m_drawnHeights[i];
        // A bar 14 high in an item 20 high starts at 3.
        painter->drawRoundedRect(QRectF(origin + 5 * i, (height() - barHeight) / 2, 2, barHeight),
                                 1, 1);
    }
}
