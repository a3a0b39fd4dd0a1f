/*
 * Drives a private Xvfb display by two routes. Child processes do the window manager's part: run()
 * starts wmctrl, xdotool or xprop with environment(), which points them at m_display, and
 * openWindow() keeps its xterms in m_clients. Plain X requests go over m_connection, which
 * connection() opens on first use and which holds the unmanaged windows, panels, selections and
 * grabs until closeAll() or stop() drops it. Both routes need m_display, so start() has to succeed
 * first. The server and the window manager act asynchronously, so many methods end by polling with
 * waitUntil() or with a request whose reply proves that the earlier ones were handled.
 */
#include "XServer.h"

#include <algorithm>

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <cstring>
#include <xcb/xcb.h>

namespace DesktopKit {

namespace {
// Polls `done` every 50 ms. The time limit does not interrupt `done` itself, so a condition that
// runs a tool can overrun it by that tool's own timeout.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (done())
            return true;
        QThread::msleep(50);
    }
    // One last look: the condition may have come true during the final sleep, and with a timeout
    // of 0 this is the check that counts.
    return done();
}
} // namespace

XServer::~XServer()
{
    stop();
}

// Children get the display from m_display rather than from this process's DISPLAY, because start()
// probes the server before it exports the variable. WAYLAND_DISPLAY is dropped since a toolkit
// that finds it may open its windows on the Wayland session instead.
QProcessEnvironment XServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

bool XServer::start(QString *why, bool windowManager, const QString &screen)
{
    // Checked before anything is started, so a missing tool leaves nothing to clean up and `why`
    // can name it.
    for (const char *tool : {"Xvfb", "xterm", "xprop", "wmctrl", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            *why = QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
            return false;
        }
    }
    if (windowManager && QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
        *why = QStringLiteral("openbox is not installed");
        return false;
    }
    // Xvfb takes a free display number itself (its lock file is made exclusively, so two tests
    // starting at once never share a server) and writes it to the given descriptor, stdout here.
    auto xvfb = std::make_unique<QProcess>();
    xvfb->setStandardErrorFile(QProcess::nullDevice());
    // With the default screen the last -screen argument becomes "1280x800x24": width, height and a
    // depth of 24 bits.
    xvfb->start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                 QStringLiteral("0"), screen + QStringLiteral("x24"), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp")});
    // One budget of 30 s covers both the process start and the wait for the number.
    QDeadlineTimer started(30000);
    // The process is only starting when start() returns; the wait for its line needs it running.
    xvfb->waitForStarted(int(started.remainingTime()));
    // Output may arrive in pieces, so this goes on until a whole line is buffered, the process
    // ends or the budget is spent.
    while (xvfb->state() == QProcess::Running && !xvfb->canReadLine() && !started.hasExpired())
        xvfb->waitForReadyRead(int(std::max<qint64>(1, started.remainingTime())));
    bool numbered = false;
    // `numbered` tells display 0 from text that is no number: "0" gives 0 with the flag set, while
    // a missing line leaves the flag false.
    const int number = xvfb->canReadLine() ? xvfb->readLine().trimmed().toInt(&numbered) : -1;
    if (!numbered || xvfb->state() != QProcess::Running) {
        *why = QStringLiteral("Xvfb did not start");
        // The process still belongs to the local variable here, so stop() would not reach it.
        xvfb->kill();
        xvfb->waitForFinished(2000);
        return false;
    }
    // Set before the probe below, because run() builds the child's DISPLAY from it: number 99
    // gives ":99".
    m_display = QStringLiteral(":%1").arg(number);
    m_xvfb = std::move(xvfb);
    // Having a number does not prove that clients can connect, so xprop has to read the root
    // window once. Its limit of 2 s leaves room for several attempts within the 10 s.
    if (!waitUntil(
            [&] {
                return !run(QStringLiteral("xprop"), {QStringLiteral("-root")}, 2000).isEmpty();
            },
            10000)) {
        *why = QStringLiteral("Xvfb did not answer on %1").arg(m_display);
        stop();
        return false;
    }
    qputenv("DISPLAY", m_display.toUtf8());
    if (!windowManager)
        return true;
    m_wm = std::make_unique<QProcess>();
    m_wm->setProcessEnvironment(environment());
    m_wm->setStandardOutputFile(QProcess::nullDevice());
    m_wm->setStandardErrorFile(QProcess::nullDevice());
    m_wm->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // A window manager that follows EWMH puts this property on the root, and xprop then prints
    // "window id # 0x...". Without the property xprop still prints a message, so non-empty output
    // would not be enough.
    const bool managed = waitUntil(
        [&] {
            return run(QStringLiteral("xprop"),
                       {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QStringLiteral("window id"));
        },
        10000);
    if (!managed) {
        *why = QStringLiteral("openbox did not take the display");
        // Xvfb is already a member by now, so stop() ends it together with openbox and clears
        // m_display.
        stop();
        return false;
    }
    return true;
}

// Takes things down from the clients to the server, so that none of them loses its display while
// still in use. Each step skips what was not set up, which lets start() call this halfway through
// and the destructor call it after an explicit stop().
void XServer::stop()
{
    if (m_connection) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    for (auto &client : m_clients) {
        client->kill();
        client->waitForFinished(2000);
    }
    m_clients.clear();
    // Borrowed pointers in the order of shutdown, the window manager before its server; m_wm is
    // null when start() was asked for none. terminate() comes first because Xvfb removes its lock
    // file and socket on an orderly exit, which a kill would prevent.
    for (auto *process : {m_wm.get(), m_xvfb.get()}) {
        if (!process)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
    m_wm.reset();
    m_xvfb.reset();
    // The next server may take the same number: wait until this one has let go of it.
    if (!m_display.isEmpty()) {
        // ":99" becomes "99", which gives /tmp/.X99-lock and /tmp/.X11-unix/X99. After 5 s the
        // shutdown goes on even if they are still there.
        const QString number = m_display.mid(1);
        waitUntil(
            [&] {
                return !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) &&
                       !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
            },
            5000);
        m_display.clear();
    }
}

// Blocks until the tool ends. A tool that cannot start, runs too long or exits with a non-zero
// code gives an empty string, and so does one that succeeds silently, so callers look at the text
// or at the resulting state.
QString XServer::run(const QString &program, const QStringList &arguments, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        // Killed and waited for here, so that no child is still running when the local QProcess is
        // destroyed.
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
}

bool XServer::closeAll(int timeoutMs)
{
    // The server destroys a client's windows and releases its grabs and selections when its
    // connection closes, so this one step ends everything made through connection(). The ids
    // handed out for those windows are void afterwards; the next call that needs a connection
    // opens a new one.
    if (m_connection) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    for (auto &client : m_clients) {
        client->kill();
        client->waitForFinished(5000);
    }
    m_clients.clear();
    // The window manager drops the killed xterms from its list a little later, so the list is
    // polled until it is empty.
    return waitUntil(
        [&] { return run(QStringLiteral("wmctrl"), {QStringLiteral("-l")}).trimmed().isEmpty(); },
        timeoutMs);
}

quint32 XServer::openWindow(const QString &title, const QString &instance, const QString &className)
{
    auto client = std::make_unique<QProcess>();
    client->setProcessEnvironment(environment());
    client->setStandardOutputFile(QProcess::nullDevice());
    client->setStandardErrorFile(QProcess::nullDevice());
    client->start(QStringLiteral("xterm"),
                  {QStringLiteral("-name"), instance, QStringLiteral("-class"), className,
                   QStringLiteral("-T"), title});
    if (!client->waitForStarted(5000))
        return 0;
    // Read before the process object is moved into m_clients.
    const qint64 pid = client->processId();
    // Stored before the search, so an xterm whose window never shows up is still ended by
    // closeAll() or stop().
    m_clients.push_back(std::move(client));
    quint32 window = 0;
    // Found by the process id the window manager records for it.
    waitUntil(
        [&] {
            const QStringList lines =
                run(QStringLiteral("wmctrl"), {QStringLiteral("-lp")}).split(QLatin1Char('\n'));
            for (const QString &line : lines) {
                // A line such as "0x01200003  0 4242 host title" splits into id, workspace,
                // process id and the rest; simplified() collapses the padding so that the process
                // id is at index 2. The base 16 conversion accepts the 0x prefix.
                const QStringList parts = line.simplified().split(QLatin1Char(' '));
                if (parts.size() >= 3 && parts.at(2).toLongLong() == pid) {
                    window = parts.at(0).toUInt(nullptr, 16);
                    return true;
                }
            }
            return false;
        },
        20000);
    return window;
}

void XServer::activate(quint32 window)
{
    // -i makes wmctrl take the argument as a window id instead of matching titles. The id is
    // padded to eight digits: 0x1200003 becomes "0x01200003".
    run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"),
                                   QStringLiteral("0x%1").arg(window, 8, 16, QLatin1Char('0'))});
}

void XServer::setTitle(quint32 window, const QString &title)
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("set_window"), QStringLiteral("--name"), title, QString::number(window)});
}

void XServer::closeWindow(quint32 window)
{
    // -c is a polite request to close, passed on through the window manager, and this returns
    // without waiting for the window to go. The xterm's process object stays in m_clients until
    // closeAll() or stop().
    run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"),
                                   QStringLiteral("0x%1").arg(window, 8, 16, QLatin1Char('0'))});
}

bool XServer::setFullScreen(quint32 window, bool on)
{
    const QString id = QStringLiteral("0x%1").arg(window, 8, 16, QLatin1Char('0'));
    run(QStringLiteral("wmctrl"),
        {QStringLiteral("-i"), QStringLiteral("-r"), id, QStringLiteral("-b"),
         (on ? QStringLiteral("add") : QStringLiteral("remove")) + QStringLiteral(",fullscreen")});
    // wmctrl just sends the request, so the window's own state property is polled until it agrees
    // with `on`.
    return waitUntil(
        [&] {
            const bool full = run(QStringLiteral("xprop"),
                                  {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")})
                                  .contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN"));
            return full == on;
        },
        10000);
}

bool XServer::showsAt(quint32 window, QPoint at) const
{
    // A connection of its own keeps this const and independent of m_connection. xcb_connect()
    // returns an object even on failure, and that has to be disconnected too.
    xcb_connection_t *connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The windows on the root from the top of the stack down: the first one drawn at the point.
    xcb_window_t top = XCB_WINDOW_NONE;
    if (xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr)) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        // The server lists children from the bottom of the stack to the top, so the walk starts at
        // the end and stops at the first match.
        for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && !top; --i) {
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(
                connection, xcb_get_geometry(connection, children[i]), nullptr);
            // Unmapped and input-only windows draw nothing and are passed over, as is a window
            // that vanished since the list was made, whose replies are null. The position is the
            // border's outer corner while the size excludes the border, so a width of 800 with a
            // border of 1 covers 802 pixels.
            if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT &&
                QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                      geometry->height + 2 * geometry->border_width)
                    .contains(at))
                top = children[i];
            free(attributes);
            free(geometry);
        }
        free(tree);
    }
    // `window` itself, or inside that window (the window manager's frame).
    bool shown = false;
    // Climbs from `window` towards the root. For a managed xterm the first step compares the xterm
    // itself, the next its parent, and so on up to the frame that lies directly on the root; an
    // unmanaged window matches at the first step.
    for (xcb_window_t w = window; w != XCB_WINDOW_NONE && w != root && !shown;) {
        shown = w == top;
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, w), nullptr);
        w = tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
        free(tree);
    }
    xcb_disconnect(connection);
    return shown;
}

bool XServer::inputGrabbed() const
{
    // The separate connection matters: the server would let the holder of a grab take it again, so
    // asking over m_connection would miss what grabInput() holds.
    xcb_connection_t *connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Another client's grab refuses this one. Asked as of long ago, a free keyboard or pointer
    // refuses it too (older than their last grab) and keeps that time: a grab asked for now would
    // make the user's actions before it too old for a program to grab with.
    constexpr xcb_timestamp_t kLongAgo = 1;
    bool grabbed = false;
    if (xcb_grab_keyboard_reply_t *keyboard =
            xcb_grab_keyboard_reply(connection,
                                    xcb_grab_keyboard(connection, false, root, kLongAgo,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr)) {
        // Other refusals, such as the one for a time that is too old, mean that nobody else holds
        // the keyboard.
        grabbed = keyboard->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
        free(keyboard);
    }
    if (xcb_grab_pointer_reply_t *pointer = xcb_grab_pointer_reply(
            connection,
            xcb_grab_pointer(connection, false, root, XCB_EVENT_MASK_BUTTON_PRESS,
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                             kLongAgo),
            nullptr)) {
        grabbed = grabbed || pointer->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
        free(pointer);
    }
    // Gives back a grab that was granted after all. The server ignores a release older than the
    // grab, so it carries the same time.
    xcb_ungrab_keyboard(connection, kLongAgo);
    xcb_ungrab_pointer(connection, kLongAgo);
    // The reply proves that the releases were handled before the answer is returned.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return grabbed;
}

// Opens the shared connection on first use and gives null when it is broken. Methods that use
// m_connection directly call this first.
xcb_connection_t *XServer::connection()
{
    if (!m_connection)
        m_connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    return xcb_connection_has_error(m_connection) ? nullptr : m_connection;
}

quint32 XServer::openUnmanagedWindow(QRect area)
{
    if (!connection())
        return 0;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const xcb_window_t window = xcb_generate_id(m_connection);
    // The values must follow the order of the mask's bits, from low to high: background pixel,
    // then override-redirect. The 1 switches override-redirect on, which keeps the window manager
    // from framing or moving the window.
    const uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(area.x()),
                      int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(m_connection, window);
    // Mapped once the server has answered a request sent after it.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return window;
}

void XServer::raiseWindow(quint32 window)
{
    if (!connection())
        return;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // Sends the request without waiting for it, so the new stacking order may take effect after
    // this returns.
    xcb_flush(m_connection);
}

// The window must be viewable, or the server refuses the grab. The keyboard is asked for first and
// the pointer only once the keyboard is held.
bool XServer::grabInput(quint32 window, bool pointer)
{
    if (!connection())
        return false;
    xcb_grab_keyboard_reply_t *keyboard =
        xcb_grab_keyboard_reply(m_connection,
                                xcb_grab_keyboard(m_connection, false, window, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    bool held = keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS;
    free(keyboard);
    if (held && pointer) {
        xcb_grab_pointer_reply_t *presses = xcb_grab_pointer_reply(
            m_connection,
            xcb_grab_pointer(m_connection, false, window, XCB_EVENT_MASK_BUTTON_PRESS,
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                             XCB_CURRENT_TIME),
            nullptr);
        held = presses && presses->status == XCB_GRAB_STATUS_SUCCESS;
        free(presses);
    }
    // All or nothing: if the pointer was refused, the keyboard already taken is given back.
    if (!held)
        releaseInput();
    return held;
}

// Releasing what this connection does not hold has no effect, so grabInput() can call this
// whichever of the two was refused.
void XServer::releaseInput()
{
    if (!connection())
        return;
    xcb_ungrab_pointer(m_connection, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void XServer::focusWindow(quint32 window)
{
    if (!connection())
        return;
    // The server rejects the request for a window that is not viewable. Should the window vanish
    // later, the focus falls back to whatever window is under the pointer.
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void XServer::movePointer(QPoint at)
{
    if (!connection())
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // With no source window the move is unconditional, and with the root as destination the
    // coordinates are those of the screen.
    xcb_warp_pointer(m_connection, XCB_NONE, root, 0, 0, 0, 0, int16_t(at.x()), int16_t(at.y()));
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

namespace {
// Creates the atom when the name is new to the server, so the result is none only when the request
// fails. Every call waits for a reply.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return found;
}
} // namespace

quint32 XServer::openPanel(int thickness, bool bottom)
{
    if (!connection())
        return 0;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const int screenWidth = screen->width_in_pixels;
    const int screenHeight = screen->height_in_pixels;
    // On a 1280x800 screen with a thickness of 40, the bottom strip is 1280x40 at (0, 760) and the
    // right one 40x800 at (1240, 0).
    const QRect strip = bottom ? QRect(0, screenHeight - thickness, screenWidth, thickness)
                               : QRect(screenWidth - thickness, 0, thickness, screenHeight);
    const xcb_window_t window = xcb_generate_id(m_connection);
    const uint32_t values[] = {screen->black_pixel};
    // Override-redirect is left off, unlike in openUnmanagedWindow(): the window manager has to
    // manage the panel to honour its reservation.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(strip.x()),
                      int16_t(strip.y()), uint16_t(strip.width()), uint16_t(strip.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      values);
    // This and the properties below are set before the window is mapped, since the window manager
    // reads them when it takes the window on.
    const xcb_atom_t dock = atom(m_connection, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window,
                        atom(m_connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    // In EWMH this value of the desktop property means all workspaces.
    const uint32_t everywhere = 0xFFFFFFFF;
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window,
                        atom(m_connection, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &everywhere);
    // Left, right, top, bottom, then the start and end of each strip.
    uint32_t strut[12] = {};
    // The ends are inclusive, hence the minus one: on a screen 1280 wide the bottom strip runs
    // from 0 to 1279.
    if (bottom) {
        strut[3] = uint32_t(thickness);
        strut[10] = 0;
        strut[11] = uint32_t(screenWidth - 1);
    } else {
        strut[1] = uint32_t(thickness);
        strut[6] = 0;
        strut[7] = uint32_t(screenHeight - 1);
    }
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window,
                        atom(m_connection, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                        strut);
    xcb_map_window(m_connection, window);
    // The wait below talks to the server through xprop, not this connection, so the buffered
    // requests have to be pushed out here.
    xcb_flush(m_connection);
    // The window manager's free area of the first workspace: x, y, width, height.
    const bool reserved = waitUntil(
        [&] {
            const QString area = run(QStringLiteral("xprop"),
                                     {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
            // "_NET_WORKAREA(CARDINAL) = 0, 0, 1280, 760" gives four values after the equals sign,
            // and 760 matches 800 - 40 for a bottom panel. Further workspaces add values that are
            // not read. The exact comparison expects no other panel to take space from the same
            // dimension.
            const QStringList values = area.section(u'=', 1).split(u',');
            if (values.size() < 4)
                return false;
            return bottom ? values.at(3).trimmed().toInt() == screenHeight - thickness
                          : values.at(2).trimmed().toInt() == screenWidth - thickness;
        },
        20000);
    if (!reserved) {
        // A panel that was not honoured must not stay on the display after the 0 is returned.
        destroyWindow(window);
        return 0;
    }
    return window;
}

// Follows the usual steps of a manager: take the selection with a window, announce it on the root,
// then confirm the ownership.
quint32 XServer::claimManagerSelection(const QByteArray &name)
{
    if (!connection())
        return 0;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const xcb_window_t window = xcb_generate_id(m_connection);
    // An input-only window that is never mapped; it exists to own the selection, which the server
    // frees when the window is destroyed.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t selection = atom(m_connection, name.constData());
    xcb_set_selection_owner(m_connection, window, selection, XCB_CURRENT_TIME);
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = screen->root;
    message.type = atom(m_connection, "MANAGER");
    // The announcement carries the time, the selection and the owner's window, in that order. It
    // is sent to clients that watch the root for structure changes.
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = selection;
    message.data.data32[2] = window;
    xcb_send_event(m_connection, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    // Taking a selection has no reply, so the server is asked who owns it now. The answer also
    // shows that the announcement before it was handled.
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
    const bool owned = owner && owner->owner == window;
    free(owner);
    if (!owned) {
        destroyWindow(window);
        return 0;
    }
    return window;
}

void XServer::destroyWindow(quint32 window)
{
    if (!connection())
        return;
    xcb_destroy_window(m_connection, window);
    // Waits for a reply, so the window, and a selection it owned, are gone when this returns.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

} // namespace DesktopKit
