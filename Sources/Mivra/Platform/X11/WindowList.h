#pragma once

// The desktop's top-level windows as the window manager lists them (EWMH), front to back. Works on
// X11 and XWayland; on a display without EWMH support (or none at all) it reports itself
// unavailable.

#include <QList>
#include <QString>
#include <optional>

namespace PlatformX11 {

struct WindowInfo {
    quint32 id = 0;
    QString title;        // _NET_WM_NAME, else WM_NAME; exactly as set, not trimmed
    QString className;    // WM_CLASS class part ("Google-chrome")
    QString instance;     // WM_CLASS instance part ("google-chrome")
    qint64 processId = 0; // _NET_WM_PID, 0 when not set
    bool ordinary = true; // a normal application window (not a dock, menu, desktop or panel)
    bool hidden = false;  // minimised, on another workspace or otherwise not shown
};

class WindowList {
public:
    // Connects to $DISPLAY; unavailable when there is none or the window manager has no EWMH.
    WindowList();
    ~WindowList();
    WindowList(const WindowList &) = delete;
    WindowList &operator=(const WindowList &) = delete;

    bool isAvailable() const;
    // Front to back; nullopt when the list cannot be read (no display, no EWMH).
    std::optional<QList<WindowInfo>> windows();

private:
    struct Private;
    Private *d;
};

} // namespace PlatformX11
