/*
 * Watches presses in the button's window through an event filter and remembers whether the last
 * one hit the button and whether the popup was shown then. toggle() weighs that memory against the
 * present state and only emits a request; opening or closing is left to the receiver. The filter
 * follows the button from window to window.
 */
#include "PopupToggle.h"

#include <QMouseEvent>
#include <QQuickWindow>
#include <QTouchEvent>
#include <algorithm>

PopupToggle::PopupToggle(QObject *parent) : QObject(parent) {}

void PopupToggle::setButton(QQuickItem *button)
{
    if (button == m_button)
        return;
    if (m_button)
        disconnect(m_button, nullptr, this, nullptr);
    m_button = button;
    if (button)
        connect(button, &QQuickItem::windowChanged, this, &PopupToggle::watchWindow);
    watchWindow(button ? button->window() : nullptr);
    Q_EMIT buttonChanged();
}

void PopupToggle::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    // The window's overlay takes a press outside its popups before the filters installed ahead
    // of it: once a popup shows, this one goes first again.
    if (shown && m_window) {
        m_window->removeEventFilter(this);
        m_window->installEventFilter(this);
    }
    Q_EMIT shownChanged();
}

void PopupToggle::watchWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
    // A press seen in the former window says nothing about a click in the new one.
    m_pressedOnButton = false;
}

bool PopupToggle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && m_button &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)) {
        auto *press = static_cast<QPointerEvent *>(event);
        const QPointF at = press->pointCount() > 0 ? press->point(0).scenePosition() : QPointF();
        m_pressedOnButton = m_button->isVisible() && m_button->contains(m_button->mapFromScene(at));
        m_shownAtPress = m_shown;
    }
    // The press is only noted: the base class returns false, so it still reaches the popups and
    // items.
    return QObject::eventFilter(watched, event);
}

void PopupToggle::toggle()
{
    // A click from the keyboard has no press of its own: the popup's state now counts.
    const bool wasShown = m_pressedOnButton ? m_shownAtPress : m_shown;
    // One press counts for one click. Left set, it would make a later keyboard click use the state
    // from an old press.
    m_pressedOnButton = false;
    if (wasShown)
        Q_EMIT closeRequested();
    else
        Q_EMIT openRequested();
}

QRectF PopupToggle::menuPlace(qreal wanted, qreal gap, qreal margins) const
{
    if (!m_button || !m_button->window())
        return QRectF(0, (m_button ? m_button->height() : 0) + gap, 0, wanted);
    const qreal top = m_button->mapToScene(QPointF()).y();
    const qreal below = m_button->window()->height() - top - m_button->height() - gap - margins;
    const qreal above = top - gap - margins;
    // In a window 600 high, with the button at 400 and 30 high, gap 4 and margins 8, there is 158
    // below and 388 above. A menu of 200 then opens above, at y -204 with room 388; one of 150
    // opens below, at y 34.
    const bool under = wanted <= below || below >= above;
    const qreal room = std::max<qreal>(0, under ? below : above);
    return QRectF(0, under ? m_button->height() + gap : -std::min(wanted, room) - gap, 0, room);
}
