#include "ToolTipOwner.h"

#include <QPointerEvent>
#include <QQuickWindow>

ToolTipOwner::ToolTipOwner(QObject *parent) : QObject(parent) {}

void ToolTipOwner::setItem(QQuickItem *item)
{
    if (item == m_item)
        return;
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    if (item) {
        // An item's visible and enabled change with those of the items holding it.
        connect(item, &QQuickItem::visibleChanged, this, &ToolTipOwner::update);
        connect(item, &QQuickItem::enabledChanged, this, &ToolTipOwner::update);
        connect(item, &QQuickItem::windowChanged, this, &ToolTipOwner::watchWindow);
        connect(item, &QObject::destroyed, this, &ToolTipOwner::update);
    }
    watchWindow(item ? item->window() : nullptr);
    Q_EMIT itemChanged();
}

void ToolTipOwner::watchWindow(QQuickWindow *window)
{
    if (window != m_window) {
        if (m_window) {
            disconnect(m_window, nullptr, this, nullptr);
            m_window->removeEventFilter(this);
        }
        m_window = window;
        if (window) {
            connect(window, &QWindow::visibleChanged, this, &ToolTipOwner::update);
            window->installEventFilter(this);
        }
    }
    update();
}

bool ToolTipOwner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && m_item &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)) {
        auto *press = static_cast<QPointerEvent *>(event);
        const QPointF at = press->pointCount() > 0 ? press->point(0).scenePosition() : QPointF();
        if (m_item->isVisible() && m_item->contains(m_item->mapFromScene(at)))
            Q_EMIT pressed();
    }
    return QObject::eventFilter(watched, event);
}

void ToolTipOwner::update()
{
    // Read through the guards: a destroyed item (or window) reads as gone.
    const bool present = m_item && m_item->isVisible() && m_item->isEnabled() && m_window &&
                         m_item->window() == m_window && m_window->isVisible();
    if (present == m_present)
        return;
    m_present = present;
    Q_EMIT presentChanged();
    if (!present)
        Q_EMIT lost();
}
