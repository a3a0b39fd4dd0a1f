#pragma once

// Where the keyboard is, and taking it for a window of ours in answer to the user's own action.
// On X11 the toolkit counts a window as focused as soon as it has asked for the keyboard (it reads
// its own request back), before the window manager gave it, or when it refused; the display
// server says where keys go. A window that bypasses the window manager takes the keyboard itself:
// always at the time of the user's action that asked for it (the server's time of that press or
// key), never at the current time, so that the server refuses it once the user has gone
// elsewhere since (a focus change or a grab of theirs is newer than that action).

#include <QPoint>
#include <QtGlobal>
#include <optional>

class QWindow;

namespace PlatformX11 {

// True when the X server's input focus is `window`; off X11, when it is the toolkit's focus
// window.
bool holdsInputFocus(const QWindow *window);

// The middle of the window that has the X server's input focus, in screen coordinates; none off
// X11 or when no window has it.
std::optional<QPoint> inputFocusCentre();

// Where the user is on the display: the window with the X server's input focus, and the
// top-level window under the pointer (for another program's window, the window manager's frame
// around it; 0: none). None off X11.
struct InputPlace {
    quint32 focus = 0;
    quint32 pointer = 0;
};
std::optional<InputPlace> inputPlace();

enum class FocusRequest {
    Sent,        // the server took the request: it moved the focus unless someone changed it since
    NotViewable, // the window is not on screen (yet): ask again once it is
    Unsupported, // not X11, or a window the window manager manages
};

// Gives the keyboard to `window` (one that bypasses the window manager) at `time`, the server's
// time of the user's action that asked for it.
FocusRequest giveInputFocus(const QWindow *window, quint32 time);

enum class GrabRequest {
    Held,        // the keyboard and the pointer go to `window` until released
    Busy,        // another program holds a grab, or the window is not on screen yet
    Refused,     // a grab or a press elsewhere is newer than `time`
    Unsupported, // not X11
};

// Holds the keyboard and the pointer for `window` (a pop-up), as of `time`, the server's time of
// the user's action that opened it: every key and every press, outside the window too, goes to
// it. Both or neither.
GrabRequest grabInput(const QWindow *window, quint32 time);
// Lets the keyboard and the pointer go again. The server also ends the grab when the window goes
// off screen.
void releaseInput();

} // namespace PlatformX11
