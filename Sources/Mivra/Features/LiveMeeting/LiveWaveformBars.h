#pragma once

// The waveform's 44 bars drawn as one item. Each bar an item of its own made the window work
// out 44 bindings and redraw 44 nodes at every tick of the motion clock, most of what a
// recording's screen cost while it stood still otherwise. A tick that leaves every bar as drawn
// (silence keeps them at their floor) draws nothing.

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <array>

class LiveWaveformBars : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The level the bars follow, whether they move, and where the waves are (seconds).
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY barsChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY barsChanged)
    Q_PROPERTY(double seconds READ seconds WRITE setSeconds NOTIFY barsChanged)
    // The bars' colour while active, and while still.
    Q_PROPERTY(QColor activeColor READ activeColor WRITE setActiveColor NOTIFY barsChanged)
    Q_PROPERTY(QColor idleColor READ idleColor WRITE setIdleColor NOTIFY barsChanged)
public:
    explicit LiveWaveformBars(QQuickItem *parent = nullptr);

    double level() const { return m_level; }
    void setLevel(double level);
    bool active() const { return m_active; }
    void setActive(bool active);
    double seconds() const { return m_seconds; }
    void setSeconds(double seconds);
    QColor activeColor() const { return m_activeColor; }
    void setActiveColor(const QColor &color);
    QColor idleColor() const { return m_idleColor; }
    void setIdleColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void barsChanged();
    // What the bars show changed: a new frame of them is drawn.
    void drawnChanged();

private:
    template <typename T> void set(T &field, const T &value);
    // Asks for a frame when the bars' heights or colour differ from the last asked for.
    void redrawIfChanged();

    double m_level = 0;
    bool m_active = false;
    double m_seconds = 0;
    QColor m_activeColor;
    QColor m_idleColor;
    std::array<double, 44> m_drawnHeights{};
    QColor m_drawnColor;
    bool m_drawn = false;
};
