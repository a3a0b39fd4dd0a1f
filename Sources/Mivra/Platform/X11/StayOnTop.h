#pragma once

// Keeping a window of ours over every other program's window, a focused full-screen one included.
// A window manager stacks a full-screen window with the keyboard over every window it manages
// ("above" ones too), so the in-call overlay and the floating cards bypass it (Qt's
// BypassWindowManagerHint: X's override-redirect), which also keeps them on every workspace and
// never gives them the keyboard on its own. Such a window is stacked only by the X server: one
// mapped later by another program may come over it, and then it is raised again.

class QWindow;

namespace PlatformX11 {

// Raises `window` again whenever a window that is not ours comes over it while it shows: at most
// ten times a second (against a program that keeps its own window on top), and once more when
// that allows it again if the window is still covered then. For a window that bypasses the
// window manager; does nothing off X11.
void keepOverOtherWindows(QWindow *window);

} // namespace PlatformX11
