#include "StayOnTop.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <xcb/xcb.h>

Q_LOGGING_CATEGORY(lcStayOnTop, "mivra.x11.stack")

namespace PlatformX11 {

namespace {

// Watches the stacking of the screen's top-level windows on a connection of its own (the
// toolkit's own event mask on the root stays as it is).
class StackWatch : public QObject {
public:
    static StackWatch *shared()
    {
        static QPointer<StackWatch> watch;
        if (!watch && qGuiApp)
            watch = new StackWatch(qGuiApp);
        return watch;
    }

    void add(QWindow *window)
    {
        if (!m_ready || m_windows.contains(window))
            return;
        m_windows.append(window);
        connect(window, &QObject::destroyed, this, [this, window] { m_raises.remove(window); });
        // A window shown again may have been covered while it was hidden.
        connect(window, &QWindow::visibleChanged, this, [this] { m_check.start(); });
    }

private:
    explicit StackWatch(QObject *parent) : QObject(parent)
    {
        m_check.setSingleShot(true);
        m_check.setInterval(0);
        connect(&m_check, &QTimer::timeout, this, &StackWatch::check);
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        m_notifier =
            new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &StackWatch::readEvents);
        m_ready = true;
    }
    ~StackWatch() override
    {
        delete m_notifier;
        xcb_disconnect(m_connection);
    }

    // A top-level window mapped, moved or restacked: ours are checked once the queue is read.
    void readEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            switch (event->response_type & 0x7f) {
            case XCB_MAP_NOTIFY:
            case XCB_CONFIGURE_NOTIFY:
            case XCB_CIRCULATE_NOTIFY:
                m_check.start();
                break;
            default:
                break;
            }
            free(event);
        }
    }

    void check()
    {
        m_windows.removeAll(nullptr);
        if (std::none_of(m_windows.begin(), m_windows.end(),
                         [](const QPointer<QWindow> &window) { return window->isVisible(); }))
            return;
        QSet<xcb_window_t> ours;
        const auto all = QGuiApplication::allWindows();
        for (QWindow *window : all) {
            if (window->handle())
                ours.insert(xcb_window_t(window->winId()));
        }
        for (const QPointer<QWindow> &window : std::as_const(m_windows)) {
            if (window->isVisible() && window->handle() &&
                covered(xcb_window_t(window->winId()), ours) && mayRaise(window))
                window->raise();
        }
        // What came while the answers were read is in the queue, where the notifier misses it.
        readEvents();
    }

    // Whether a viewable window that is not ours is stacked over `window` and overlaps it.
    bool covered(xcb_window_t window, const QSet<xcb_window_t> &ours) const
    {
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        xcb_get_geometry_reply_t *own =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        bool over = false;
        if (tree && own) {
            const QRect area(own->x, own->y, own->width, own->height);
            const xcb_window_t *children = xcb_query_tree_children(tree);
            const int count = xcb_query_tree_children_length(tree);
            int at = count;
            for (int i = 0; i < count; ++i) {
                if (children[i] == window)
                    at = i;
            }
            // The windows above it, asked about all at once.
            QList<xcb_get_window_attributes_cookie_t> attributes;
            QList<xcb_get_geometry_cookie_t> geometries;
            for (int i = at + 1; i < count; ++i) {
                attributes << xcb_get_window_attributes(m_connection, children[i]);
                geometries << xcb_get_geometry(m_connection, children[i]);
            }
            for (int i = 0; i < attributes.size(); ++i) {
                xcb_get_window_attributes_reply_t *a =
                    xcb_get_window_attributes_reply(m_connection, attributes[i], nullptr);
                xcb_get_geometry_reply_t *g =
                    xcb_get_geometry_reply(m_connection, geometries[i], nullptr);
                const xcb_window_t child = children[at + 1 + i];
                if (!over && a && g && a->map_state == XCB_MAP_STATE_VIEWABLE &&
                    a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT && !ours.contains(child) &&
                    area.intersects(QRect(g->x, g->y, g->width + 2 * g->border_width,
                                          g->height + 2 * g->border_width)))
                    over = true;
                free(a);
                free(g);
            }
        }
        free(tree);
        free(own);
        return over;
    }

    // Another program that also keeps its window on top would raise it back each time: ten
    // raises a second at most, so the two never spin.
    bool mayRaise(QWindow *window)
    {
        Raises &raises = m_raises[window];
        if (!raises.since.isValid() || raises.since.elapsed() > 1000) {
            raises.since.start();
            raises.count = 0;
        }
        if (raises.count == 10)
            qCInfo(lcStayOnTop) << "another window keeps coming over" << window->title();
        return ++raises.count <= 10;
    }

    struct Raises {
        QElapsedTimer since;
        int count = 0;
    };

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_check;
    QList<QPointer<QWindow>> m_windows;
    QHash<QWindow *, Raises> m_raises;
    bool m_ready = false;
};

} // namespace

void keepOverOtherWindows(QWindow *window)
{
    if (!window || !qGuiApp || !qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return;
    if (StackWatch *watch = StackWatch::shared())
        watch->add(window);
}

} // namespace PlatformX11
