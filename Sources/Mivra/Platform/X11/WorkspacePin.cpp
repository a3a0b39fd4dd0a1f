#include "WorkspacePin.h"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace PlatformX11 {

namespace {

constexpr quint32 kAllWorkspaces = 0xFFFFFFFF;

// A connection with the EWMH atoms: a borrowed one, or one of its own closed when it leaves scope.
struct Ewmh {
    xcb_connection_t *connection = nullptr;
    xcb_ewmh_connection_t ewmh{};
    int screen = 0;
    bool owned = false;
    bool ready = false;

    explicit Ewmh(xcb_connection_t *borrowed = nullptr) : connection(borrowed)
    {
        if (!connection) {
            connection = xcb_connect(nullptr, &screen);
            owned = true;
        }
        if (xcb_connection_has_error(connection))
            return;
        ready = xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(connection, &ewmh),
                                            nullptr) != 0;
    }
    ~Ewmh()
    {
        if (ready)
            xcb_ewmh_connection_wipe(&ewmh);
        if (owned)
            xcb_disconnect(connection);
    }
    Ewmh(const Ewmh &) = delete;
    Ewmh &operator=(const Ewmh &) = delete;
};

} // namespace

bool showOnAllWorkspaces(quint32 window, void *connection)
{
    if (window == 0)
        return false;
    Ewmh x(static_cast<xcb_connection_t *>(connection));
    if (!x.ready)
        return false;
    xcb_ewmh_set_wm_desktop(&x.ewmh, window, kAllWorkspaces);
    xcb_ewmh_request_change_wm_desktop(&x.ewmh, x.screen, window, kAllWorkspaces,
                                       XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    return xcb_flush(x.connection) > 0;
}

void keepOnAllWorkspaces(QWindow *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!window || !x11)
        return;
    // Asked at each showing: the window manager reads the property when it maps the window, and
    // honours the request after.
    auto pin = [window, x11] {
        if (window->isVisible())
            showOnAllWorkspaces(quint32(window->winId()), x11->connection());
    };
    QObject::connect(window, &QWindow::visibleChanged, window, pin);
    pin();
}

std::optional<quint32> workspaceOf(quint32 window)
{
    Ewmh x;
    if (!x.ready || window == 0)
        return std::nullopt;
    uint32_t desktop = 0;
    if (!xcb_ewmh_get_wm_desktop_reply(&x.ewmh, xcb_ewmh_get_wm_desktop(&x.ewmh, window), &desktop,
                                       nullptr))
        return std::nullopt;
    return desktop;
}

} // namespace PlatformX11
