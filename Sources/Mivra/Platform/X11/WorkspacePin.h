#pragma once

// Keeping a window on every workspace of the desktop (EWMH), for the in-call overlay and the
// floating cards: the call may be on any workspace, and they follow the user there.

#include <QtGlobal>
#include <optional>

class QWindow;

namespace PlatformX11 {

// Keeps `window` on all workspaces each time it shows, on the toolkit's own connection (so the
// request follows the window's map). Does nothing off X11.
void keepOnAllWorkspaces(QWindow *window);

// Asks the window manager to show the X window `window` on all workspaces: the window's
// _NET_WM_DESKTOP property (read when the window is mapped) and the request to change it (for a
// window already shown). `connection` is the xcb connection that maps the window (the toolkit's),
// so the request reaches the window manager after the map; null opens one of its own. Does nothing
// without an X display; returns whether the request went out.
bool showOnAllWorkspaces(quint32 window, void *connection = nullptr);

// The window's _NET_WM_DESKTOP as the window manager keeps it; nullopt when unset or unknown.
// 0xFFFFFFFF means all workspaces.
std::optional<quint32> workspaceOf(quint32 window);

} // namespace PlatformX11
