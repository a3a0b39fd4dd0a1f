#pragma once

// Where the keyboard really is. On X11 the toolkit counts a window as focused as soon as it has
// asked the window manager for the keyboard (it reads its own request back), before the window
// manager gave it, or when it refused; the display server's input focus says where keys go.

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWindow;

namespace PlatformX11 {

// True when the X server's input focus is `window`; off X11, when it is the toolkit's focus
// window.
bool holdsInputFocus(const QWindow *window);

// Reports each time the display server gives the keyboard to a window of this program. Watches
// while it exists; off X11 it reports nothing.
class KeyboardArrivals : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit KeyboardArrivals(QObject *parent = nullptr);
    ~KeyboardArrivals() override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void arrived(quint32 window);

private:
    bool m_installed = false;
};

} // namespace PlatformX11
