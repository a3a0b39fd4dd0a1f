#pragma once

// Long lists the service sent Ask (ten thousand chats or chips) are worked out, and let go of,
// on a worker thread: freeing them alone took the window tens of milliseconds.

#include <QThreadPool>

#include <utility>

namespace AskApart {

// Lists this long or longer are worked out or let go of apart from the window.
inline constexpr qsizetype entries = 200;

// Lets go of what it is given on a worker thread. What the values share with other holders is
// counted atomically, so the last holder may free it on any thread.
template <typename... Held> void letGo(Held... held)
{
    QThreadPool::globalInstance()->start(
        [... taken = std::move(held)]() mutable { ((taken = {}), ...); });
}

} // namespace AskApart
