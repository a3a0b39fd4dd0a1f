#pragma once

// A private X display for one test: Xvfb on a free display number, optionally with openbox as an
// EWMH window manager, published through DISPLAY for this process and its children. Windows of
// "other programs" are xterms with a chosen title and class. Stopped when the object goes away.

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace DesktopKit {

class XServer {
public:
    XServer() = default;
    ~XServer();

    // Starts Xvfb (and openbox when `windowManager`), waits until both answer; false with `why`
    // set when it cannot run here. `screen`: the screen's size, "1280x800" by default.
    bool start(QString *why, bool windowManager = true,
               const QString &screen = QStringLiteral("1280x800"));
    void stop();
    QString display() const { return m_display; }

    // Opens an xterm titled `title` with WM_CLASS (`instance`, `className`) and waits until the
    // window manager lists it; returns its window id (0 when it did not appear).
    quint32 openWindow(const QString &title, const QString &instance = QStringLiteral("xterm"),
                       const QString &className = QStringLiteral("XTerm"));
    // Raises and focuses a window.
    void activate(quint32 window);
    void setTitle(quint32 window, const QString &title);
    // Asks the window manager to make a window full-screen, or no longer; whether it now is.
    bool setFullScreen(quint32 window, bool on);
    // Whether the X server shows `window` at the screen point `at`: the window on top of the stack
    // there is `window` or the window manager's frame around it.
    bool showsAt(quint32 window, QPoint at) const;
    // Whether some client holds the keyboard or the pointer (a pop-up's grab): another one's
    // grab is refused.
    bool inputGrabbed() const;
    // Maps a window another program puts over `area` itself, bypassing the window manager (as
    // full-screen players and games may); it stays until closeAll().
    quint32 openUnmanagedWindow(QRect area);
    // Raises a window this object made over every other window, as its program would.
    void raiseWindow(quint32 window);
    // Grabs the keyboard (and the pointer too with `pointer`) for a window this object made, as
    // another program's pop-up would, and holds it until releaseInput(); whether the server gave
    // it. Done once the server has it.
    bool grabInput(quint32 window, bool pointer = false);
    void releaseInput();
    // Gives the keyboard to a window this object made, as its program would; done once the server
    // has moved it.
    void focusWindow(quint32 window);
    // Moves the pointer to `at` on the screen; done once the server has moved it.
    void movePointer(QPoint at);
    // Opens a panel of the desktop along the screen's right (or bottom) edge, `thickness` px
    // across (a dock window that reserves its strip, on every workspace: the window manager's
    // free area loses it), and waits until the window manager says so; 0 when it did not.
    quint32 openPanel(int thickness, bool bottom = false);
    // Takes a manager selection of the screen ("_NET_WM_CM_S0": a compositor's,
    // "_NET_SYSTEM_TRAY_S0": a tray's) and says so on the root, as such a manager does when it
    // starts (though nothing is drawn or docked); its window, whose destroyWindow() ends it as the
    // manager's end does. 0 on failure.
    quint32 claimManagerSelection(const QByteArray &selection);
    // Takes a window this object made (a panel, an unmanaged window) off the display.
    void destroyWindow(quint32 window);
    void closeWindow(quint32 window);
    // Ends every window this object opened and waits until the window manager lists none.
    bool closeAll(int timeoutMs = 15000);

    // Runs an X tool (wmctrl, xdotool, xprop) on this display; its output, empty on failure.
    QString run(const QString &program, const QStringList &arguments, int timeoutMs = 5000) const;

private:
    QProcessEnvironment environment() const;
    xcb_connection_t *connection();
    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QProcess> m_wm;
    std::vector<std::unique_ptr<QProcess>> m_clients;
    // The connection that holds the unmanaged windows.
    xcb_connection_t *m_connection = nullptr;
    QString m_display;
};

} // namespace DesktopKit
