#include "InputFocus.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

namespace PlatformX11 {

namespace {

// The toolkit's own connection: requests on it reach the server after the toolkit's (a window
// shown just before is mapped by then), and a grab's events come to the toolkit.
xcb_connection_t *toolkitConnection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return display ? display->connection() : nullptr;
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

// While a pop-up of ours holds the keyboard, keys go to it wherever the input focus moves (a
// window manager handing it to the window it last had, say). The toolkit would follow such a move
// to another window of ours and send that window the pop-up's keys: those moves are not shown to
// it.
class WhileGrabbed : public QAbstractNativeEventFilter {
public:
    bool holding = false;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (!holding || type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const uint8_t kind = event->response_type & ~0x80;
        if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT)
            return false;
        return reinterpret_cast<const xcb_focus_in_event_t *>(event)->mode ==
               XCB_NOTIFY_MODE_WHILE_GRABBED;
    }
};

WhileGrabbed &whileGrabbed()
{
    static WhileGrabbed *filter = [] {
        auto *made = new WhileGrabbed;
        qGuiApp->installNativeEventFilter(made);
        return made;
    }();
    return *filter;
}

GrabRequest grabResult(uint8_t status)
{
    switch (status) {
    case XCB_GRAB_STATUS_SUCCESS:
        return GrabRequest::Held;
    case XCB_GRAB_STATUS_INVALID_TIME:
        return GrabRequest::Refused;
    default: // already grabbed, not viewable, frozen
        return GrabRequest::Busy;
    }
}

} // namespace

bool holdsInputFocus(const QWindow *window)
{
    if (!window)
        return false;
    xcb_connection_t *connection = toolkitConnection();
    if (!connection)
        return QGuiApplication::focusWindow() == window;
    return inputFocus(connection) == xcb_window_t(window->winId());
}

std::optional<QPoint> inputFocusCentre()
{
    xcb_connection_t *connection = toolkitConnection();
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

std::optional<InputPlace> inputPlace()
{
    xcb_connection_t *connection = toolkitConnection();
    if (!connection)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // One round trip for both.
    const xcb_get_input_focus_cookie_t focus = xcb_get_input_focus(connection);
    const xcb_query_pointer_cookie_t pointer = xcb_query_pointer(connection, root);
    InputPlace place;
    if (xcb_get_input_focus_reply_t *reply =
            xcb_get_input_focus_reply(connection, focus, nullptr)) {
        place.focus = reply->focus;
        std::free(reply);
    }
    if (xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(connection, pointer, nullptr)) {
        place.pointer = reply->child;
        std::free(reply);
    }
    return place;
}

FocusRequest giveInputFocus(const QWindow *window, quint32 time)
{
    xcb_connection_t *connection = toolkitConnection();
    if (!window || !connection || !window->flags().testFlag(Qt::BypassWindowManagerHint))
        return FocusRequest::Unsupported;
    if (!window->handle() || !window->isVisible())
        return FocusRequest::NotViewable;
    // A time older than the last focus change is ignored by the server, without an error; a
    // window not mapped yet is an error (BadMatch).
    xcb_generic_error_t *error = xcb_request_check(
        connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT,
                                                xcb_window_t(window->winId()), time));
    const bool refused = error != nullptr;
    std::free(error);
    return refused ? FocusRequest::NotViewable : FocusRequest::Sent;
}

GrabRequest grabInput(const QWindow *window, quint32 time)
{
    xcb_connection_t *connection = toolkitConnection();
    if (!window || !connection)
        return GrabRequest::Unsupported;
    if (!window->handle() || !window->isVisible())
        return GrabRequest::Busy;
    const auto id = xcb_window_t(window->winId());
    // Every key to the pop-up; every press, motion and release to it as well, outside it too
    // (there it closes the pop-up), not to the window under the pointer.
    xcb_grab_keyboard_reply_t *keyboard = xcb_grab_keyboard_reply(
        connection,
        xcb_grab_keyboard(connection, false, id, time, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const GrabRequest keys = keyboard ? grabResult(keyboard->status) : GrabRequest::Busy;
    std::free(keyboard);
    if (keys != GrabRequest::Held)
        return keys;
    const uint16_t events = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                            XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                            XCB_EVENT_MASK_LEAVE_WINDOW;
    xcb_grab_pointer_reply_t *pointer =
        xcb_grab_pointer_reply(connection,
                               xcb_grab_pointer(connection, false, id, events, XCB_GRAB_MODE_ASYNC,
                                                XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, time),
                               nullptr);
    const GrabRequest presses = pointer ? grabResult(pointer->status) : GrabRequest::Busy;
    std::free(pointer);
    if (presses != GrabRequest::Held) {
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
        return presses;
    }
    whileGrabbed().holding = true;
    return presses;
}

void releaseInput()
{
    xcb_connection_t *connection = toolkitConnection();
    if (!connection)
        return;
    whileGrabbed().holding = false;
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    xcb_flush(connection);
}

} // namespace PlatformX11
