#pragma once

// Hands the heap's freed pages back to the system once a window has been still for a while after
// drawing. Opening a page, loading a long transcript or scrolling through it frees much of what it
// allocates, and the allocator keeps freed pages in the middle of its heap resident: several MB
// after one pass through a long meeting. A still window costs nothing (no timer runs); the
// release runs on a worker thread.

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>

class QQuickWindow;

namespace Shell {

class IdleMemoryRelease : public QObject {
    Q_OBJECT
public:
    explicit IdleMemoryRelease(QQuickWindow *window,
                               std::chrono::milliseconds stillFor = std::chrono::seconds(2));

    // Releases so far.
    int releases() const { return m_releases; }

private:
    void release();
    QTimer m_still;
    int m_releases = 0;
    // A trim runs; shared with it, which may outlive this object.
    std::shared_ptr<std::atomic<bool>> m_trimming = std::make_shared<std::atomic<bool>>(false);
};

} // namespace Shell
