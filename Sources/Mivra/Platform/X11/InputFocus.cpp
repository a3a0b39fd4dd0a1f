#include "InputFocus.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

namespace PlatformX11 {

namespace {
bool onX11()
{
    return qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb");
}

// The server's input focus on `connection`; 0 when it could not be asked.
xcb_window_t inputFocus(xcb_connection_t *connection)
{
    xcb_get_input_focus_reply_t *reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!reply)
        return 0;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    return focus;
}
} // namespace

bool holdsInputFocus(const QWindow *window)
{
    if (!window)
        return false;
    auto *display =
        onX11() ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!display || !display->connection())
        return QGuiApplication::focusWindow() == window;
    return inputFocus(display->connection()) == xcb_window_t(window->winId());
}

std::optional<QPoint> inputFocusCentre()
{
    auto *display =
        onX11() ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = display ? display->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const xcb_window_t focus = inputFocus(connection);
    // None and PointerRoot name no window.
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return std::nullopt;
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, focus), nullptr);
    if (!geometry)
        return std::nullopt;
    const xcb_window_t root = geometry->root;
    const int width = geometry->width, height = geometry->height;
    std::free(geometry);
    xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, focus, root, 0, 0), nullptr);
    if (!origin)
        return std::nullopt;
    const QPoint centre(origin->dst_x + width / 2, origin->dst_y + height / 2);
    std::free(origin);
    return centre;
}

KeyboardWatch::KeyboardWatch()
{
    if (!onX11())
        return;
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
}

KeyboardWatch::~KeyboardWatch()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

void KeyboardWatch::watch(const QWindow *window)
{
    // A window not made yet has no id to watch (asking for one would make it).
    if (!window || !window->handle() || !m_connection)
        return;
    const auto id = quint32(window->winId());
    // What came before does not count (read up to now with an answer).
    inputFocus(m_connection);
    readEvents();
    m_given.remove(id);
    const uint32_t mask = XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(m_connection, id, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

void KeyboardWatch::give(const QWindow *window)
{
    if (!window || !window->handle() || !m_connection ||
        !window->flags().testFlag(Qt::BypassWindowManagerHint))
        return;
    // Refused (not mapped yet, or gone): the error is read here and dropped.
    std::free(xcb_request_check(m_connection,
                                xcb_set_input_focus_checked(m_connection, XCB_INPUT_FOCUS_PARENT,
                                                            xcb_window_t(window->winId()),
                                                            XCB_CURRENT_TIME)));
}

bool KeyboardWatch::hadKeyboard(const QWindow *window)
{
    if (!window || !window->handle())
        return false;
    if (!m_connection)
        return QGuiApplication::focusWindow() == window;
    const auto id = quint32(window->winId());
    // The answer comes after every event the server sent before it.
    const bool now = inputFocus(m_connection) == id;
    readEvents();
    return now || m_given.contains(id);
}

void KeyboardWatch::readEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_queued_event(m_connection)) {
        if ((event->response_type & ~0x80) == XCB_FOCUS_IN) {
            const auto *focus = reinterpret_cast<const xcb_focus_in_event_t *>(event);
            // The pointer's window hears of a focus it does not get; a grab moves nothing.
            if (focus->detail != XCB_NOTIFY_DETAIL_POINTER && focus->mode != XCB_NOTIFY_MODE_GRAB &&
                focus->mode != XCB_NOTIFY_MODE_UNGRAB)
                m_given.insert(focus->event);
        }
        std::free(event);
    }
}

} // namespace PlatformX11
