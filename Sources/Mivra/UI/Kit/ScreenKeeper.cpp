/*
 * Brings registered windows back onto the screens after the screen layout changes. The screens'
 * signals all start one zero-delay, single-shot timer, whose timeout runs refit() over the kept
 * list and then emits screensChanged(). The static helpers work from the screens as they are at
 * the call and don't use the kept list.
 */
#include "ScreenKeeper.h"

#include "Platform/X11/InputFocus.h"
#include "UI/Kit/Logic/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace Kit {

namespace {

// `own` receives the index in the returned list of the screen `window` is on, or -1 when the
// window is null or its screen isn't listed.
QList<ScreenArea> screenAreas(const QWindow *window, qsizetype *own)
{
    QList<ScreenArea> areas;
    const auto screens = QGuiApplication::screens();
    *own = -1;
    for (QScreen *screen : screens) {
        if (window && window->screen() == screen)
            *own = areas.size();
        areas.append({screen->geometry(), screen->availableGeometry()});
    }
    return areas;
}

} // namespace

// The application object owns the keeper and deletes it. The guarded pointer then turns null, so
// no dangling pointer is handed out; without an application the result is null.
ScreenKeeper *ScreenKeeper::shared()
{
    static QPointer<ScreenKeeper> keeper;
    if (!keeper && qGuiApp)
        keeper = new ScreenKeeper(qGuiApp);
    return keeper;
}

ScreenKeeper::ScreenKeeper(QObject *parent) : QObject(parent)
{
    m_refit.setSingleShot(true);
    m_refit.setInterval(0);
    connect(&m_refit, &QTimer::timeout, this, &ScreenKeeper::refit);
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        m_refit.start();
    });
    // Starting a timer that is already running restarts it, so a burst of signals ends in a single
    // refit().
    connect(qGuiApp, &QGuiApplication::screenRemoved, &m_refit, qOverload<>(&QTimer::start));
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &m_refit, qOverload<>(&QTimer::start));
}

void ScreenKeeper::watch(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, &m_refit, qOverload<>(&QTimer::start));
    connect(screen, &QScreen::availableGeometryChanged, &m_refit, qOverload<>(&QTimer::start));
}

void ScreenKeeper::keep(QWindow *window, bool mayShrink, int margin)
{
    if (!window)
        return;
    // The old entry for this window goes first, so a window is never listed twice; entries of
    // destroyed windows are dropped on the same pass.
    m_kept.removeIf([window](const Kept &kept) { return !kept.window || kept.window == window; });
    m_kept.append({window, mayShrink, margin});
}

std::optional<QRect> ScreenKeeper::freeAreaFor(const QRect &frame, const QWindow *window)
{
    qsizetype own = -1;
    const QList<ScreenArea> areas = screenAreas(window, &own);
    const qsizetype screen = screenOf(frame, areas, own);
    if (screen < 0)
        return std::nullopt;
    return areas.at(screen).available;
}

QScreen *ScreenKeeper::mainScreen(const QWindow *fallback)
{
    // On X11 any program's window may have the keyboard; elsewhere only the toolkit knows.
    std::optional<QPoint> focus = PlatformX11::inputFocusCentre();
    if (!focus) {
        if (const QWindow *window = QGuiApplication::focusWindow())
            focus = window->geometry().center();
    }
    QScreen *screen = focus ? QGuiApplication::screenAt(*focus) : nullptr;
    if (!screen && fallback)
        screen = fallback->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

QPoint ScreenKeeper::popupOrigin(const QWindow *window, QPoint below, QPoint above)
{
    if (!window)
        return below;
    // The screen is chosen by the popup's rectangle at its place below the control, not by where
    // the window is now.
    const std::optional<QRect> area = freeAreaFor(QRect(below, window->size()), window);
    return area ? Kit::popupOrigin(*area, window->size(), below, above) : below;
}

void ScreenKeeper::refit()
{
    m_kept.removeIf([](const Kept &kept) { return !kept.window; });
    for (const Kept &kept : std::as_const(m_kept)) {
        QWindow *window = kept.window;
        if (window->windowStates() &
            (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
            continue;
        // The frame the window manager draws around a window counts: its title bar stays in
        // reach. The see-through room around what a window shows does not.
        const QMargins room(kept.margin, kept.margin, kept.margin, kept.margin);
        // What is fitted is the frame without the see-through room: a frame of 320 x 220 with a
        // margin of 10 counts as 300 x 200.
        const QRect frame = window->frameGeometry().marginsRemoved(room);
        const QMargins margins = window->frameMargins();
        // The minimum size is that of the window's content, so the frame is added and the room
        // taken off to measure it as `frame` is. A minimum of 200 x 100 without a frame and with a
        // margin of 10 gives 180 x 80. A window that may not shrink has its present size as the
        // least.
        const QSize least =
            kept.mayShrink
                ? window->minimumSize().grownBy(margins).shrunkBy(room).expandedTo(QSize(1, 1))
                : frame.size();
        qsizetype own = -1;
        const QRect fitted = keptOnScreen(frame, screenAreas(window, &own), least, own);
        // The fitted size is turned back into a content size, the reverse of the steps above: the
        // frame comes off and the room goes back on. The position below likewise needs the corner
        // of the whole frame, so the margin is subtracted.
        if (fitted.size() != frame.size())
            window->resize(fitted.size().shrunkBy(margins).grownBy(room));
        if (fitted.topLeft() != frame.topLeft())
            window->setFramePosition(fitted.topLeft() - QPoint(kept.margin, kept.margin));
    }
    Q_EMIT screensChanged();
}

} // namespace Kit
