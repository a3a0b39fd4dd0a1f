#include "UI/Shell/IdleMemoryRelease.h"

#include "API/DecodingHeap.h"

#include <QQuickWindow>
#include <QThreadPool>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Shell {

IdleMemoryRelease::IdleMemoryRelease(QQuickWindow *window, std::chrono::milliseconds stillFor)
    : QObject(window)
{
    m_still.setSingleShot(true);
    m_still.setInterval(stillFor);
    connect(&m_still, &QTimer::timeout, this, &IdleMemoryRelease::release);
    // Frames may be swapped on the render thread; the restart runs here.
    connect(window, &QQuickWindow::frameSwapped, this, [this] { m_still.start(); });
    // The heap is handed back here, once the window is still, not after each decoding under the
    // window's feet.
    DecodingHeap::setTrimAfterDecoding(false);
}

void IdleMemoryRelease::release()
{
#ifdef __GLIBC__
    // The trim walks the whole heap holding the allocator's lock: on this thread a heap of
    // hundreds of megabytes would hold the window up for as long. On a worker thread the window
    // waits only for an allocation it makes meanwhile. One trim at a time.
    if (!m_trimming->exchange(true)) {
        QThreadPool::globalInstance()->start([trimming = m_trimming] {
            malloc_trim(0);
            trimming->store(false);
        });
    }
#endif
    ++m_releases;
}

} // namespace Shell
