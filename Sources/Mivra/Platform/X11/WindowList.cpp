#include "Platform/X11/WindowList.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

Q_LOGGING_CATEGORY(lcWindowList, "mivra.windows")

namespace PlatformX11 {

struct WindowList::Private {
    xcb_connection_t *connection = nullptr;
    xcb_ewmh_connection_t ewmh{};
    bool ewmhReady = false;
    int screen = 0;

    bool hasEwmh()
    {
        // A compliant window manager names its check window on the root; without it the client
        // list is not maintained.
        xcb_window_t check = 0;
        return xcb_ewmh_get_supporting_wm_check_reply(
                   &ewmh, xcb_ewmh_get_supporting_wm_check(&ewmh, ewmh.screens[screen]->root),
                   &check, nullptr) &&
               check != 0;
    }
};

WindowList::WindowList() : d(new Private)
{
    // No display at all (pure Wayland, headless): stay unavailable without touching xcb.
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        return;
    d->connection = xcb_connect(nullptr, &d->screen);
    if (xcb_connection_has_error(d->connection)) {
        xcb_disconnect(d->connection);
        d->connection = nullptr;
        return;
    }
    d->ewmhReady = xcb_ewmh_init_atoms_replies(
        &d->ewmh, xcb_ewmh_init_atoms(d->connection, &d->ewmh), nullptr);
}

WindowList::~WindowList()
{
    if (d->ewmhReady)
        xcb_ewmh_connection_wipe(&d->ewmh);
    if (d->connection)
        xcb_disconnect(d->connection);
    delete d;
}

bool WindowList::isAvailable() const
{
    return d->connection && d->ewmhReady && !xcb_connection_has_error(d->connection) &&
           d->hasEwmh();
}

namespace {
QString utf8Property(xcb_ewmh_connection_t *ewmh, xcb_get_property_cookie_t cookie)
{
    xcb_ewmh_get_utf8_strings_reply_t reply{};
    if (!xcb_ewmh_get_wm_name_reply(ewmh, cookie, &reply, nullptr))
        return {};
    QString text = QString::fromUtf8(reply.strings, int(reply.strings_len));
    xcb_ewmh_get_utf8_strings_reply_wipe(&reply);
    return text;
}

// WM_NAME is Latin-1 (STRING) or UTF-8 for most toolkits; xterm -T sets only this one.
QString legacyName(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                               nullptr);
    if (!reply)
        return {};
    const QByteArray bytes(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    const bool latin1 = reply->type == XCB_ATOM_STRING;
    free(reply);
    return latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
}

void readClass(xcb_connection_t *connection, xcb_window_t window, WindowInfo &info)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
        nullptr);
    if (!reply)
        return;
    const QByteArray bytes(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    free(reply);
    const QList<QByteArray> parts = bytes.split('\0');
    if (!parts.isEmpty())
        info.instance = QString::fromUtf8(parts.value(0));
    info.className = QString::fromUtf8(parts.value(1));
}
} // namespace

std::optional<QList<WindowInfo>> WindowList::windows()
{
    if (!isAvailable())
        return std::nullopt;
    xcb_ewmh_connection_t *ewmh = &d->ewmh;
    xcb_ewmh_get_windows_reply_t clients{};
    // The stacking list is bottom to top; the plain list is in mapping order. Prefer stacking.
    bool stacking = true;
    if (!xcb_ewmh_get_client_list_stacking_reply(
            ewmh, xcb_ewmh_get_client_list_stacking(ewmh, d->screen), &clients, nullptr)) {
        stacking = false;
        if (!xcb_ewmh_get_client_list_reply(ewmh, xcb_ewmh_get_client_list(ewmh, d->screen),
                                            &clients, nullptr))
            return std::nullopt;
    }
    QList<xcb_window_t> ids;
    for (uint32_t i = 0; i < clients.windows_len; ++i)
        ids.append(clients.windows[i]);
    xcb_ewmh_get_windows_reply_wipe(&clients);
    if (stacking)
        std::reverse(ids.begin(), ids.end());

    // The workspace shown: a window on another one is not on screen. Unknown (a window manager
    // without workspaces): every window counts.
    std::optional<uint32_t> shownDesktop;
    uint32_t desktop = 0;
    if (xcb_ewmh_get_current_desktop_reply(ewmh, xcb_ewmh_get_current_desktop(ewmh, d->screen),
                                           &desktop, nullptr))
        shownDesktop = desktop;

    QList<WindowInfo> result;
    for (xcb_window_t window : ids) {
        WindowInfo info;
        info.id = window;
        info.title = utf8Property(ewmh, xcb_ewmh_get_wm_name(ewmh, window));
        if (info.title.isEmpty())
            info.title = legacyName(d->connection, window);
        readClass(d->connection, window, info);
        uint32_t pid = 0;
        if (xcb_ewmh_get_wm_pid_reply(ewmh, xcb_ewmh_get_wm_pid(ewmh, window), &pid, nullptr))
            info.processId = pid;
        xcb_ewmh_get_atoms_reply_t types{};
        if (xcb_ewmh_get_wm_window_type_reply(ewmh, xcb_ewmh_get_wm_window_type(ewmh, window),
                                              &types, nullptr)) {
            for (uint32_t i = 0; i < types.atoms_len; ++i) {
                const xcb_atom_t type = types.atoms[i];
                if (type == ewmh->_NET_WM_WINDOW_TYPE_DOCK ||
                    type == ewmh->_NET_WM_WINDOW_TYPE_DESKTOP ||
                    type == ewmh->_NET_WM_WINDOW_TYPE_MENU ||
                    type == ewmh->_NET_WM_WINDOW_TYPE_DROPDOWN_MENU ||
                    type == ewmh->_NET_WM_WINDOW_TYPE_POPUP_MENU ||
                    type == ewmh->_NET_WM_WINDOW_TYPE_TOOLTIP ||
                    type == ewmh->_NET_WM_WINDOW_TYPE_NOTIFICATION ||
                    type == ewmh->_NET_WM_WINDOW_TYPE_SPLASH ||
                    type == ewmh->_NET_WM_WINDOW_TYPE_TOOLBAR ||
                    type == ewmh->_NET_WM_WINDOW_TYPE_UTILITY)
                    info.ordinary = false;
            }
            xcb_ewmh_get_atoms_reply_wipe(&types);
        }
        // On every workspace (sticky, 0xFFFFFFFF) counts; on another one does not.
        uint32_t windowDesktop = 0;
        if (shownDesktop &&
            xcb_ewmh_get_wm_desktop_reply(ewmh, xcb_ewmh_get_wm_desktop(ewmh, window),
                                          &windowDesktop, nullptr) &&
            windowDesktop != 0xFFFFFFFFu && windowDesktop != *shownDesktop)
            info.hidden = true;
        xcb_ewmh_get_atoms_reply_t states{};
        if (xcb_ewmh_get_wm_state_reply(ewmh, xcb_ewmh_get_wm_state(ewmh, window), &states,
                                        nullptr)) {
            for (uint32_t i = 0; i < states.atoms_len; ++i) {
                if (states.atoms[i] == ewmh->_NET_WM_STATE_HIDDEN)
                    info.hidden = true;
                if (states.atoms[i] == ewmh->_NET_WM_STATE_ABOVE)
                    info.ordinary = false; // floating level, like panels
            }
            xcb_ewmh_get_atoms_reply_wipe(&states);
        }
        result.append(info);
    }
    return result;
}

} // namespace PlatformX11
