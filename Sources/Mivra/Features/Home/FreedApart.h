#pragma once

#include <QThreadPool>

#include <utility>

namespace FeedLists {

// Lists of this many meetings or more are worked out, or freed, on a worker thread: the window
// would spend a good part of a second on ten thousand of them.
inline constexpr qsizetype workedApart = 200;

// Frees what it is given on a worker thread (the window's own thread when the pool is gone).
// Nothing else may read the values afterwards; what they share with other holders (implicitly
// shared texts) is counted atomically, so the last holder may free it on any thread.
template <typename... Held> void freeApart(Held &...held)
{
    if (QThreadPool *pool = QThreadPool::globalInstance()) {
        pool->start([... taken = std::exchange(held, {})]() mutable { ((taken = {}), ...); });
    }
}

} // namespace FeedLists
