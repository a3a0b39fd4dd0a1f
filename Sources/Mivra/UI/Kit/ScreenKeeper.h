#pragma once

// Keeps the windows the program places itself on screen. When a screen takes another size or
// free area, or a screen comes or goes, every kept window (shown or hidden: a hidden one shows
// again where it was) is brought back inside the free area of the screen it belongs to
// (Kit::keptOnScreen); then `screensChanged` tells the windows that place themselves by a rule of
// their own (the overlay's pill and panel, a popup under its button). Windows that are maximised,
// full screen or minimised are left to the window manager. The screens' many signals of one
// change come together: windows are fitted once per turn of the event loop. One per process, on
// the main thread.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <optional>

class QScreen;
class QWindow;

namespace Kit {

class ScreenKeeper : public QObject {
    Q_OBJECT
public:
    static ScreenKeeper *shared();

    // `window` kept on screen from now on (until it is destroyed). With `mayShrink`, a window
    // larger than the free area is made smaller, down to its minimum size; else it keeps its size
    // and its left and top edges on the area's. A window with `margin` of see-through room on
    // every side (a floating window's shadow) is kept by what it shows inside that room: the room
    // may reach past the area. Kept again, the newer call's terms hold.
    void keep(QWindow *window, bool mayShrink = false, int margin = 0);

    // The free area of the screen a window with the frame `frame` belongs to (`window`'s own
    // screen wins a tie); none without screens.
    static std::optional<QRect> freeAreaFor(const QRect &frame, const QWindow *window = nullptr);
    // The screen the user works on: the one of the window that has the keyboard (another
    // program's too); else `fallback`'s screen, else the primary screen. Null without screens.
    static QScreen *mainScreen(const QWindow *fallback = nullptr);
    // Where the popup `window` goes beside its control (Kit::popupOrigin) in the free area of the
    // screen under its control.
    static QPoint popupOrigin(const QWindow *window, QPoint below, QPoint above);

Q_SIGNALS:
    // A screen changed, came or went; the kept windows are already back on screen.
    void screensChanged();

private:
    explicit ScreenKeeper(QObject *parent);
    void watch(QScreen *screen);
    void refit();

    struct Kept {
        QPointer<QWindow> window;
        bool mayShrink = false;
        int margin = 0;
    };
    QList<Kept> m_kept;
    QTimer m_refit;
};

} // namespace Kit
