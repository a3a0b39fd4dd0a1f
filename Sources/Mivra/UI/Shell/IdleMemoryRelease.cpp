#include "UI/Shell/IdleMemoryRelease.h"

#include <QQuickWindow>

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
}

void IdleMemoryRelease::release()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    ++m_releases;
}

} // namespace Shell
