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
// toolkit's own event mask on the root stays as it is). A check asks the server for the stack, so
// it runs only for what may cover one of ours (a window mapped, restacked or moved onto one of
// ours, or one of ours moved), and at most once a frame however many windows move meanwhile.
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
        connect(window, &QWindow::visibleChanged, this, [this] { schedule(); });
    }

private:
    static constexpr int kFrameMs = 16;    // the least time between two checks
    static constexpr int kRaises = 10;     // raises of one window
    static constexpr int kBudgetMs = 1000; // a second

    explicit StackWatch(QObject *parent) : QObject(parent)
    {
        m_check.setSingleShot(true);
        m_check.setTimerType(Qt::PreciseTimer);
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
        connect(m_notifier, &QSocketNotifier::activated, this, &StackWatch::eventsCame);
        m_read.setSingleShot(true);
        m_read.setTimerType(Qt::PreciseTimer);
        connect(&m_read, &QTimer::timeout, this, [this] {
            readEvents();
            m_notifier->setEnabled(true);
        });
        m_ready = true;
    }
    ~StackWatch() override
    {
        delete m_notifier;
        xcb_disconnect(m_connection);
    }

    // A check within `delayMs` (sooner if one is already due sooner), and never sooner than a
    // frame after the last one.
    void schedule(int delayMs = 0)
    {
        if (m_lastCheck.isValid())
            delayMs = int(std::max<qint64>(delayMs, kFrameMs - m_lastCheck.elapsed()));
        delayMs = std::max(delayMs, 0);
        if (!m_check.isActive() || m_check.remainingTime() > delayMs)
            m_check.start(delayMs);
    }

    // Whether a window another program configured where it does may now cover one of ours: it
    // overlaps one of them as they were last seen.
    bool mayCover(const QRect &area) const
    {
        return std::any_of(m_shown.begin(), m_shown.end(),
                           [&](const QRect &own) { return own.intersects(area); });
    }

    // The server sent events: read a frame after the last reading at the soonest, so a program
    // that moves its windows without pause wakes this one only once a frame.
    void eventsCame()
    {
        m_notifier->setEnabled(false);
        const qint64 since = m_lastRead.isValid() ? m_lastRead.elapsed() : kFrameMs;
        m_read.start(int(std::max<qint64>(0, kFrameMs - since)));
    }

    // A top-level window mapped, restacked, or moved or restacked over one of ours: they are
    // checked once the queue is read.
    void readEvents()
    {
        m_lastRead.start();
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            switch (event->response_type & 0x7f) {
            case XCB_MAP_NOTIFY:
            case XCB_CIRCULATE_NOTIFY:
                schedule();
                break;
            case XCB_CONFIGURE_NOTIFY: {
                const auto *configure = reinterpret_cast<xcb_configure_notify_event_t *>(event);
                const QRect area(configure->x, configure->y,
                                 configure->width + 2 * configure->border_width,
                                 configure->height + 2 * configure->border_width);
                const auto own = m_shown.find(configure->window);
                if (own != m_shown.end()) {
                    *own = area;
                    schedule();
                } else if (mayCover(area)) {
                    schedule();
                }
                break;
            }
            default:
                break;
            }
            free(event);
        }
    }

    void check()
    {
        m_lastCheck.start();
        m_windows.removeAll(nullptr);
        QList<QWindow *> shown;
        for (const QPointer<QWindow> &window : std::as_const(m_windows)) {
            if (window->isVisible() && window->handle())
                shown.append(window);
        }
        m_shown.clear();
        if (!shown.isEmpty()) {
            QSet<xcb_window_t> ours;
            const auto all = QGuiApplication::allWindows();
            for (QWindow *window : all) {
                if (window->handle())
                    ours.insert(xcb_window_t(window->winId()));
            }
            const QList<bool> covered = coveredOf(shown, ours);
            bool raised = false;
            int retryMs = -1;
            for (qsizetype i = 0; i < shown.size(); ++i) {
                if (!covered.at(i))
                    continue;
                const int waitMs = raiseWait(shown.at(i));
                if (waitMs == 0) {
                    shown.at(i)->raise();
                    raised = true;
                } else if (retryMs < 0 || waitMs < retryMs) {
                    retryMs = waitMs;
                }
            }
            // Sent now: the toolkit sends what it asked the server once its event loop idles,
            // which a busy loop may not do for a while.
            if (raised) {
                if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
                    xcb_flush(x11->connection());
            }
            // Still covered once the raises allowed are spent: looked at again when they are
            // allowed again, though nothing else moves by then.
            if (retryMs > 0)
                schedule(retryMs);
        }
        // What came while the answers were read is in the queue, where the notifier misses it.
        readEvents();
    }

    // For each of `windows`: whether a viewable window that is not ours is stacked over it and
    // overlaps it. Two round trips for all of them: the stack, then the geometry of ours and the
    // state and geometry of every window above the lowest of ours. Notes where ours are.
    QList<bool> coveredOf(const QList<QWindow *> &windows, const QSet<xcb_window_t> &own)
    {
        QList<bool> covered(windows.size(), false);
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (!tree)
            return covered;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        QList<int> at(windows.size(), count);
        QList<xcb_get_geometry_cookie_t> ownGeometries;
        int lowest = count;
        for (qsizetype i = 0; i < windows.size(); ++i) {
            const xcb_window_t id = xcb_window_t(windows.at(i)->winId());
            for (int c = 0; c < count; ++c) {
                if (children[c] == id)
                    at[i] = c;
            }
            lowest = std::min(lowest, at.at(i));
            ownGeometries << xcb_get_geometry(m_connection, id);
        }
        QList<xcb_get_window_attributes_cookie_t> attributes;
        QList<xcb_get_geometry_cookie_t> geometries;
        for (int c = lowest + 1; c < count; ++c) {
            attributes << xcb_get_window_attributes(m_connection, children[c]);
            geometries << xcb_get_geometry(m_connection, children[c]);
        }
        QList<QRect> areas;
        for (qsizetype i = 0; i < windows.size(); ++i) {
            xcb_get_geometry_reply_t *g =
                xcb_get_geometry_reply(m_connection, ownGeometries.at(i), nullptr);
            areas << (g ? QRect(g->x, g->y, g->width, g->height) : QRect());
            if (g)
                m_shown.insert(xcb_window_t(windows.at(i)->winId()), areas.last());
            free(g);
        }
        for (int c = lowest + 1; c < count; ++c) {
            xcb_get_window_attributes_reply_t *a = xcb_get_window_attributes_reply(
                m_connection, attributes.at(c - lowest - 1), nullptr);
            xcb_get_geometry_reply_t *g =
                xcb_get_geometry_reply(m_connection, geometries.at(c - lowest - 1), nullptr);
            if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE &&
                a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT && !own.contains(children[c])) {
                const QRect area(g->x, g->y, g->width + 2 * g->border_width,
                                 g->height + 2 * g->border_width);
                for (qsizetype i = 0; i < windows.size(); ++i) {
                    if (c > at.at(i) && areas.at(i).intersects(area))
                        covered[i] = true;
                }
            }
            free(a);
            free(g);
        }
        free(tree);
        return covered;
    }

    // Another program that also keeps its window on top would raise it back each time: ten
    // raises a second at most, so the two never spin. 0: `window` may be raised now (counted);
    // else the milliseconds until it may.
    int raiseWait(QWindow *window)
    {
        Raises &raises = m_raises[window];
        if (!raises.since.isValid() || raises.since.elapsed() > kBudgetMs) {
            raises.since.start();
            raises.count = 0;
            raises.told = false;
        }
        if (raises.count < kRaises) {
            ++raises.count;
            return 0;
        }
        if (!raises.told)
            qCInfo(lcStayOnTop) << "another window keeps coming over" << window->title();
        raises.told = true;
        return int(std::max<qint64>(1, kBudgetMs + 1 - raises.since.elapsed()));
    }

    struct Raises {
        QElapsedTimer since;
        int count = 0;
        bool told = false;
    };

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_check;
    QElapsedTimer m_lastCheck;
    QTimer m_read;
    QElapsedTimer m_lastRead;
    QList<QPointer<QWindow>> m_windows;
    // Where ours that showed at the last check are, as the server has them.
    QHash<xcb_window_t, QRect> m_shown;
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
