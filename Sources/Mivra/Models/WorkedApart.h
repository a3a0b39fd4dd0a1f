#pragma once

// Long lists the service sent (ten thousand meetings, items, chats or contacts, each with texts of
// its own) are worked out, and let go of, on a worker thread: the window would spend a good part
// of a second on them.

#include <QThreadPool>

#include <utility>

namespace WorkedApart {

// Lists this long or longer are worked out, and freed, apart from the window.
inline constexpr qsizetype entries = 200;

// Lets go of what it is given on a worker thread (on this one when the pool is gone). What the
// values share with other holders (implicitly shared texts) is counted atomically, so the last
// holder may free it on any thread.
template <typename... Held> void letGo(Held... held)
{
    if (QThreadPool *pool = QThreadPool::globalInstance())
        pool->start([... taken = std::move(held)]() mutable { ((taken = {}), ...); });
}

// Empties what it is given, freeing the former values on a worker thread.
template <typename... Held> void empty(Held &...held)
{
    letGo(std::exchange(held, {})...);
}

} // namespace WorkedApart
