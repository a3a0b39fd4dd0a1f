#include "WindowShape.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegion>
#include <QSocketNotifier>
#include <QWindow>
#include <QtMath>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

Q_LOGGING_CATEGORY(lcWindowShape, "mivra.x11.shape")

namespace PlatformX11 {

namespace {

xcb_connection_t *toolkitsConnection()
{
    auto *display =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return display ? display->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t *connection, const QByteArray &name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// The Shape extension's requests this program sends (its protocol, version 1.1): ShapeRectangles
// and ShapeMask, on the input kind.
xcb_extension_t shapeExtension = {"SHAPE", 0};
constexpr uint8_t kShapeRectangles = 1;
constexpr uint8_t kShapeMask = 2;
constexpr uint8_t kShapeSet = 0;
constexpr uint8_t kShapeInput = 2;
constexpr uint8_t kUnsorted = 0;

struct ShapeRectanglesRequest {
    uint8_t major;
    uint8_t minor;
    uint16_t length;
    uint8_t operation;
    uint8_t kind;
    uint8_t ordering;
    uint8_t pad;
    uint32_t window;
    int16_t x;
    int16_t y;
};
static_assert(sizeof(ShapeRectanglesRequest) == 16);

struct ShapeMaskRequest {
    uint8_t major;
    uint8_t minor;
    uint16_t length;
    uint8_t operation;
    uint8_t kind;
    uint16_t pad;
    uint32_t window;
    int16_t x;
    int16_t y;
    uint32_t pixmap;
};
static_assert(sizeof(ShapeMaskRequest) == 20);

} // namespace

// The watch's own connection: its events (a compositor's arrival on the root, its window's end)
// never mix with the toolkit's, whose event mask on the root stays as it is.
struct Compositing::Connection {
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t selection = XCB_ATOM_NONE;
    xcb_atom_t manager = XCB_ATOM_NONE;
    xcb_window_t owner = XCB_WINDOW_NONE;
};

Compositing *Compositing::shared()
{
    static QPointer<Compositing> watch;
    if (!watch && toolkitsConnection())
        watch = new Compositing(qGuiApp);
    return watch;
}

Compositing::Compositing(QObject *parent) : QObject(parent), m_x(new Connection)
{
    int screen = 0;
    m_x->connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(m_x->connection))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_x->connection));
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    m_x->root = it.data->root;
    m_x->selection = atomNamed(m_x->connection, "_NET_WM_CM_S" + QByteArray::number(screen));
    m_x->manager = atomNamed(m_x->connection, "MANAGER");
    // A manager that takes a selection says so to every client on the root (its MANAGER message).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_x->connection, m_x->root, XCB_CW_EVENT_MASK, &mask);
    m_notifier =
        new QSocketNotifier(xcb_get_file_descriptor(m_x->connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &Compositing::readEvents);
    follow();
}

Compositing::~Compositing()
{
    delete m_notifier;
    if (m_x->connection)
        xcb_disconnect(m_x->connection);
    delete m_x;
}

void Compositing::follow()
{
    // The owner, watched for its end; asked again once watched, in case it ended meanwhile.
    for (int round = 0; round < 4; ++round) {
        xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
            m_x->connection, xcb_get_selection_owner(m_x->connection, m_x->selection), nullptr);
        const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
        free(reply);
        if (owner == m_x->owner)
            break;
        m_x->owner = owner;
        if (owner != XCB_WINDOW_NONE) {
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_x->connection, owner, XCB_CW_EVENT_MASK, &mask);
        }
    }
    xcb_flush(m_x->connection);
    const bool running = m_x->owner != XCB_WINDOW_NONE;
    if (running == m_running)
        return;
    m_running = running;
    qCInfo(lcWindowShape) << (running ? "a compositor runs" : "no compositor runs");
    Q_EMIT runningChanged(running);
}

void Compositing::readEvents()
{
    bool changed = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_x->connection)) {
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
            if (message->type == m_x->manager && message->data.data32[1] == m_x->selection)
                changed = true;
            break;
        }
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window == m_x->owner)
                changed = true;
            break;
        default:
            break;
        }
        free(event);
    }
    if (changed)
        follow();
}

void setInputShape(QWindow *window, const QRegion &region)
{
    xcb_connection_t *connection = toolkitsConnection();
    if (!connection || !window || !window->handle())
        return;
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(connection, &shapeExtension);
    if (!shape || !shape->present)
        return;
    const auto xid = uint32_t(window->winId());
    const qreal ratio = window->devicePixelRatio();
    struct iovec parts[4];
    if (region.isEmpty()) {
        // The default input shape again: the whole window.
        ShapeMaskRequest request = {};
        request.operation = kShapeSet;
        request.kind = kShapeInput;
        request.window = xid;
        request.pixmap = XCB_PIXMAP_NONE;
        parts[2] = {&request, sizeof(request)};
        xcb_protocol_request_t protocol = {1, &shapeExtension, kShapeMask, 1};
        xcb_send_request(connection, 0, parts + 2, &protocol);
    } else {
        std::vector<xcb_rectangle_t> rectangles;
        for (const QRect &rect : region) {
            const QRect device(QPoint(qFloor(rect.left() * ratio), qFloor(rect.top() * ratio)),
                               QPoint(qCeil((rect.right() + 1) * ratio) - 1,
                                      qCeil((rect.bottom() + 1) * ratio) - 1));
            rectangles.push_back({int16_t(device.x()), int16_t(device.y()),
                                  uint16_t(device.width()), uint16_t(device.height())});
        }
        ShapeRectanglesRequest request = {};
        request.operation = kShapeSet;
        request.kind = kShapeInput;
        request.ordering = kUnsorted;
        request.window = xid;
        parts[2] = {&request, sizeof(request)};
        parts[3] = {rectangles.data(), rectangles.size() * sizeof(xcb_rectangle_t)};
        xcb_protocol_request_t protocol = {2, &shapeExtension, kShapeRectangles, 1};
        xcb_send_request(connection, 0, parts + 2, &protocol);
    }
    xcb_flush(connection);
}

} // namespace PlatformX11
