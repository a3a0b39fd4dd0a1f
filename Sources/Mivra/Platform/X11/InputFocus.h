#pragma once

// Where the keyboard really is. On X11 the toolkit counts a window as focused as soon as it has
// asked the window manager for the keyboard (it reads its own request back), before the window
// manager gave it, or when it refused; the display server says where keys go.

#include <QPoint>
#include <QSet>
#include <QtGlobal>
#include <optional>

class QWindow;
struct xcb_connection_t;

namespace PlatformX11 {

// True when the X server's input focus is `window`; off X11, when it is the toolkit's focus
// window.
bool holdsInputFocus(const QWindow *window);

// The middle of the window that has the X server's input focus, in screen coordinates; none off
// X11 or when no window has it.
std::optional<QPoint> inputFocusCentre();

// Tells whether windows of ours were given the keyboard since they asked for it, on a
// connection of its own: what the server sent before an answer is read with the answer, so a
// keyboard given and taken away again since is seen however late the toolkit reads its events.
// Off X11, whether the window is the toolkit's focus window.
class KeyboardWatch {
public:
    KeyboardWatch();
    ~KeyboardWatch();
    KeyboardWatch(const KeyboardWatch &) = delete;
    KeyboardWatch &operator=(const KeyboardWatch &) = delete;

    // From now on, a keyboard `window` is given counts. A window not made yet is not watched.
    void watch(const QWindow *window);
    // Whether `window` has had the keyboard since watch(), or has it now; false for a window not
    // made yet.
    bool hadKeyboard(const QWindow *window);
    // Gives the keyboard to `window`, one that bypasses the window manager (nothing else). The
    // toolkit asks with the time of the last event it read, which a focus change since (the
    // menu it replaces going away, the window manager giving the keyboard back to the call) makes
    // too old, and the server ignores it; this asks at the server's own time. Asked before the
    // window is mapped, it does nothing.
    void give(const QWindow *window);

private:
    void readEvents();

    xcb_connection_t *m_connection = nullptr;
    QSet<quint32> m_given;
};

} // namespace PlatformX11
