#pragma once

// On X the software renderer draws into a picture shared with the display server, a segment the
// server allocates and the window maps (the MIT-SHM extension). The first drawing into a new
// segment touches every page of it for the first time, one page fault each: about 900 of them for
// a 1200 x 780 window, and where a fault is dear (tens of microseconds in a virtual machine) that
// is most of the first frame. Asking the kernel for the whole segment at once, just before the
// frame is drawn, costs about a microsecond a page. A new segment is made when the window outgrows
// the last one: the picture is mapped again then. Without a shared segment (a remote display, no
// MIT-SHM, offscreen) nothing is done.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSize>

class QQuickWindow;

namespace Shell {

struct SharedMapping {
    quintptr start = 0;
    quintptr end = 0;
};

// The display server's shared segments in a /proc/<pid>/maps listing: writable shared mappings of
// a segment the server made (a memory file named by it or a System V segment) of at least
// `minBytes`, in the listing's order.
QList<SharedMapping> displaySegments(const QByteArray &maps, qint64 minBytes);

class WindowPictureMapping : public QObject {
    Q_OBJECT
public:
    // Only where the window draws with the software renderer on X (null elsewhere); the window
    // owns it.
    static WindowPictureMapping *attach(QQuickWindow *window);

    // Segments mapped at once so far.
    int mapped() const { return m_mapped; }

private:
    explicit WindowPictureMapping(QQuickWindow *window);
    void beforeRendering();

    QQuickWindow *m_window;
    QSize m_largest; // in device pixels: no new segment while the window stays within it
    int m_mapped = 0;
};

} // namespace Shell
