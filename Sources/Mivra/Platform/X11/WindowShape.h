#pragma once

// A window's shape on X11. Without a compositing manager the X server draws the see-through
// pixels of a window black, so a window with round corners is cut to its shape (the toolkit's
// window mask: the X Shape extension's bounding shape, which also bounds where it takes presses).
// With one, those pixels show what lies behind them, edges smoothed; such a window keeps its
// whole picture and only its input shape is cut, so presses on its see-through corners reach the
// window under it.

#include <QObject>
#include <QtGlobal>

class QRegion;
class QSocketNotifier;
class QWindow;

namespace PlatformX11 {

// Whether a compositing manager draws the default screen (it owns the selection
// "_NET_WM_CM_S<screen>"), followed as compositors start and end. Main thread only.
class Compositing : public QObject {
    Q_OBJECT
public:
    // The one watch of the process; null off X11.
    static Compositing *shared();
    ~Compositing() override;

    bool running() const { return m_running; }

Q_SIGNALS:
    void runningChanged(bool running);

private:
    explicit Compositing(QObject *parent);
    void follow();
    void readEvents();

    struct Connection;
    Connection *m_x = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    bool m_running = false;
};

// Cuts where `window` takes the pointer to `region` (in the window's own coordinates); an empty
// region gives it its whole area back. Does nothing off X11, before the window is made, or
// without the Shape extension.
void setInputShape(QWindow *window, const QRegion &region);

} // namespace PlatformX11
