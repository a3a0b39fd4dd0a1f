#include "InputFocus.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

namespace PlatformX11 {

namespace {
QNativeInterface::QX11Application *x11()
{
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}
} // namespace

bool holdsInputFocus(const QWindow *window)
{
    if (!window)
        return false;
    QNativeInterface::QX11Application *display = x11();
    if (!display)
        return QGuiApplication::focusWindow() == window;
    xcb_connection_t *connection = display->connection();
    xcb_get_input_focus_reply_t *reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!reply)
        return false;
    const bool held = reply->focus == xcb_window_t(window->winId());
    std::free(reply);
    return held;
}

KeyboardArrivals::KeyboardArrivals(QObject *parent) : QObject(parent)
{
    if (!x11())
        return;
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_installed = true;
}

KeyboardArrivals::~KeyboardArrivals()
{
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool KeyboardArrivals::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_FOCUS_IN)
        return false;
    const auto *focus = reinterpret_cast<const xcb_focus_in_event_t *>(event);
    // The pointer's window hears of a focus it does not get; a grab's start and end move nothing.
    if (focus->detail == XCB_NOTIFY_DETAIL_POINTER || focus->mode == XCB_NOTIFY_MODE_GRAB ||
        focus->mode == XCB_NOTIFY_MODE_UNGRAB)
        return false;
    Q_EMIT arrived(focus->event);
    return false;
}

} // namespace PlatformX11
