#include "WindowCut.h"

#include "Platform/X11/WindowShape.h"

WindowCut::WindowCut(QObject *parent) : QObject(parent)
{
    if (PlatformX11::Compositing *compositing = PlatformX11::Compositing::shared())
        connect(compositing, &PlatformX11::Compositing::runningChanged, this, &WindowCut::apply);
}

void WindowCut::setWindow(QWindow *window)
{
    if (window == m_window)
        return;
    disconnect(m_shown);
    m_window = window;
    m_inputCut = false;
    // A window is made as it is first shown: its input shape is given then.
    if (window)
        m_shown = connect(window, &QWindow::visibleChanged, this, [this](bool shown) {
            if (shown)
                apply();
        });
    apply();
    Q_EMIT windowChanged();
}

void WindowCut::setRects(const QList<QRectF> &rects)
{
    if (rects == m_rects)
        return;
    m_rects = rects;
    reshape();
}

void WindowCut::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    reshape();
}

void WindowCut::setPolygon(const QList<QPointF> &polygon)
{
    if (polygon == m_polygon)
        return;
    m_polygon = polygon;
    reshape();
}

void WindowCut::reshape()
{
    QList<Kit::WindowPiece> pieces;
    for (const QRectF &rect : std::as_const(m_rects))
        pieces.append({rect, m_radius, {}});
    if (m_polygon.size() >= 3)
        pieces.append({{}, 0, QPolygonF(m_polygon)});
    const QRegion shape = Kit::windowShape(pieces);
    Q_EMIT shapeChanged();
    if (shape == m_shape)
        return;
    m_shape = shape;
    apply();
}

void WindowCut::apply()
{
    if (!m_window)
        return;
    const PlatformX11::Compositing *compositing = PlatformX11::Compositing::shared();
    if (compositing && compositing->running()) {
        m_window->setMask(QRegion());
        PlatformX11::setInputShape(m_window, m_shape);
        m_inputCut = m_window->handle() != nullptr;
        return;
    }
    m_window->setMask(m_shape);
    if (m_inputCut)
        PlatformX11::setInputShape(m_window, QRegion());
    m_inputCut = false;
}
