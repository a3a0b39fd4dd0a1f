#pragma once

// Keeping a window on every workspace of the desktop (EWMH), for the in-call overlay: the call
// may be on any workspace, and the overlay follows the user there.

#include <QtGlobal>
#include <optional>

namespace PlatformX11 {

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
