#include "OverlayKeyboard.h"

#include <algorithm>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

// What the overlay asked of the keyboard, and what it got (debug level).
Q_LOGGING_CATEGORY(lcOverlayKeys, "mivra.overlay.keyboard", QtInfoMsg)

namespace {

// A refused grab is asked again every 50 ms for up to a second: another program's grab (a
// window manager's own, for a click) is that short.
constexpr int kGrabRetryMs = 50;
constexpr int kGrabTries = 20;

// An editable text field (it takes input-method events only while editable) under `scenePos`.
bool editableTextAt(QQuickItem *item, QPointF scenePos)
{
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    if (item->flags().testFlag(QQuickItem::ItemAcceptsInputMethod) &&
        (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) &&
        item->contains(item->mapFromScene(scenePos)))
        return true;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (editableTextAt(child, scenePos))
            return true;
    }
    return false;
}

} // namespace

OverlayKeyboard::OverlayKeyboard(QObject *parent) : QObject(parent)
{
    m_grabRetry.setInterval(kGrabRetryMs);
    m_grabRetry.setSingleShot(true);
    connect(&m_grabRetry, &QTimer::timeout, this, &OverlayKeyboard::grabNow);
    if (!qGuiApp)
        return;
    // Every action of the user in the program, seen before its window handles it: the latest
    // is the one the keyboard may answer.
    qGuiApp->installEventFilter(this);
    // A window of the overlay gave the keyboard to another: it goes back to never taking it.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow *now) { releaseExcept(now); });
}

OverlayKeyboard::~OverlayKeyboard()
{
    clear();
}

void OverlayKeyboard::setWindows(QWindow *toolbar, QWindow *content)
{
    m_toolbar = toolbar;
    m_content = content;
}

bool OverlayKeyboard::isOverlays(const QWindow *window) const
{
    for (const QWindow *w = window; w; w = w->transientParent()) {
        if (w == m_toolbar || w == m_content)
            return true;
    }
    return window && m_popups.contains(const_cast<QWindow *>(window));
}

bool OverlayKeyboard::answersUser() const
{
    return m_latest.action != 0 && isOverlays(m_latest.window);
}

bool OverlayKeyboard::userStaysForGrab() const
{
    // The user's latest action in the program is still the one that opened the pop-up.
    if (m_grab.action != m_latest.action)
        return false;
    if (!m_grabPlace)
        return true;
    const std::optional<PlatformX11::InputPlace> now = PlatformX11::inputPlace();
    if (!now)
        return true;
    const auto program = [](quint32 id) {
        const auto windows = QGuiApplication::allWindows();
        return id != 0 && std::any_of(windows.begin(), windows.end(), [id](const QWindow *w) {
                   return w->handle() && quint32(w->winId()) == id;
               });
    };
    // No other program's window took the keyboard, and the pointer stayed where it was or is
    // over a window of ours: actions the program does not see (a click into an already focused
    // window, typing there) went elsewhere otherwise.
    const bool keyboard = now->focus == m_grabPlace->focus || program(now->focus);
    const bool pointer = now->pointer == m_grabPlace->pointer || program(now->pointer);
    return keyboard && pointer;
}

void OverlayKeyboard::noteAction(QWindow *window, quint32 time, bool starts)
{
    if (starts) {
        m_latest = {window, ++m_actions, time};
        return;
    }
    // A release belongs to its press (or key): only its time is newer.
    if (m_latest.window == window)
        m_latest.time = std::max(m_latest.time, time);
}

bool OverlayKeyboard::take(QWindow *window)
{
    if (!window || !answersUser())
        return false;
    window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    if (!m_typing.contains(window))
        m_typing.append(window);
    m_give = {window, m_latest.action, m_latest.time};
    giveNow();
    return true;
}

void OverlayKeyboard::giveNow()
{
    QWindow *window = m_give.window;
    // A newer action of the user's wins: nothing waits for the window any more.
    if (!window || m_give.action != m_latest.action) {
        m_give = {};
        return;
    }
    const PlatformX11::FocusRequest result = PlatformX11::giveInputFocus(window, m_give.time);
    qCDebug(lcOverlayKeys) << "keyboard for" << window->title() << "at" << m_give.time << "->"
                           << int(result);
    switch (result) {
    case PlatformX11::FocusRequest::Sent:
        m_give = {};
        break;
    case PlatformX11::FocusRequest::NotViewable:
        // Asked again once the window is on screen (its exposure).
        break;
    case PlatformX11::FocusRequest::Unsupported:
        m_give = {};
        // Asked as it is being shown, a window may not be made yet (the toolkit says it is
        // visible before it makes it).
        if (!window->handle() && window->isVisible())
            window->create();
        window->requestActivate();
        break;
    }
}

void OverlayKeyboard::giveBack(QWindow *window)
{
    if (!window)
        return;
    window->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    m_typing.removeAll(window);
    if (m_give.window == window)
        m_give = {};
}

void OverlayKeyboard::releaseExcept(QWindow *focused)
{
    for (const QPointer<QWindow> &window : std::as_const(m_typing)) {
        if (window && window != focused)
            window->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }
    m_typing.removeIf([focused](const QPointer<QWindow> &w) { return !w || w != focused; });
}

void OverlayKeyboard::hold(QWindow *popup)
{
    if (!popup)
        return;
    m_popups.removeAll(nullptr);
    if (!m_popups.contains(popup))
        m_popups.append(popup);
    // Opened by the user in the overlay, or not at all: a pop-up without the keyboard and the
    // pointer would stand there with nothing to close it.
    if (!answersUser()) {
        qCDebug(lcOverlayKeys) << popup->title() << "opened with no action of the user's in it";
        popup->hide();
        return;
    }
    // A newer pop-up's grab takes over from the older one's (the same program's).
    m_grab = {popup, m_latest.action, m_latest.time};
    m_grabbed = false;
    m_grabTries = 0;
    m_grabPlace = PlatformX11::inputPlace();
    disconnect(m_grabGone);
    m_grabGone = connect(popup, &QObject::destroyed, this, [this] {
        if (m_grab.window)
            return;
        // The grab's window went: the server ended its grab; this ends what is left of it.
        if (m_grabbed)
            PlatformX11::releaseInput();
        m_grabbed = false;
        m_grabRetry.stop();
    });
    grabNow();
}

void OverlayKeyboard::grabNow()
{
    QPointer<QWindow> popup = m_grab.window;
    if (!popup || m_grabbed)
        return;
    PlatformX11::GrabRequest result = PlatformX11::GrabRequest::Refused;
    // Asked again only while the user is still with the overlay: one who went to another program
    // meanwhile gets no pop-up holding their keys.
    if (m_grabTries == 0 ? m_grab.action == m_latest.action : userStaysForGrab())
        result = PlatformX11::grabInput(popup, m_grab.time);
    qCDebug(lcOverlayKeys) << "grab for" << popup->title() << "at" << m_grab.time << "->"
                           << int(result) << "try" << m_grabTries;
    switch (result) {
    case PlatformX11::GrabRequest::Held:
        m_grabbed = true;
        return;
    case PlatformX11::GrabRequest::Unsupported:
        // Off X11: the toolkit's keyboard, and the pop-up closes when it loses it.
        popup->requestActivate();
        return;
    case PlatformX11::GrabRequest::Busy:
        if (++m_grabTries < kGrabTries) {
            m_grabRetry.start();
            return;
        }
        break;
    case PlatformX11::GrabRequest::Refused:
        break;
    }
    m_grab = {};
    popup->hide();
}

void OverlayKeyboard::letGo(QWindow *popup)
{
    if (!popup || m_grab.window != popup)
        return;
    const bool held = m_grabbed;
    m_grab = {};
    m_grabbed = false;
    m_grabRetry.stop();
    disconnect(m_grabGone);
    if (held)
        PlatformX11::releaseInput();
}

void OverlayKeyboard::clear()
{
    for (const QPointer<QWindow> &window : std::as_const(m_typing)) {
        if (window)
            window->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }
    m_typing.clear();
    m_give = {};
    letGo(m_grab.window);
}

bool OverlayKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWindowType())
        return false;
    auto *window = static_cast<QWindow *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *press = static_cast<QMouseEvent *>(event);
        // A press outside a pop-up that holds the pointer closes it, and reaches nothing else.
        if (holds(window) && !QRectF(QPointF(), window->size()).contains(press->position())) {
            window->hide();
            return true;
        }
        noteAction(window, quint32(press->timestamp()), true);
        // A text field of the pill or the panel pressed: its window takes the keyboard for the
        // typing.
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (quick && (window == m_toolbar || window == m_content) && !window->isActive() &&
            editableTextAt(quick->contentItem(), press->scenePosition()))
            take(window);
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        noteAction(window, quint32(key->timestamp()), !key->isAutoRepeat());
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
        noteAction(window, quint32(static_cast<QInputEvent *>(event)->timestamp()), false);
        break;
    case QEvent::Expose:
        // On screen now: what waited for it asks.
        if (window->isExposed() && m_give.window == window)
            giveNow();
        if (window->isExposed() && m_grab.window == window && !m_grabbed && !m_grabRetry.isActive())
            grabNow();
        break;
    default:
        break;
    }
    return false;
}
