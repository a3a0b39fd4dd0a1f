#pragma once

// Long lists a tab read (thousands of topics or contacts, each with texts of its own) are freed
// on a worker thread: the window would spend a good part of a second handing their memory back
// as the tab closes or the list is read again.

#include <QThreadPool>

#include <utility>

namespace SettingsLists {

// Frees what it is given on a worker thread (on this one when the pool is gone), leaving it
// empty. Nothing else may read the values afterwards; what they share with other holders
// (implicitly shared texts) is counted atomically, so the last holder may free it on any thread.
template <typename... Held> void freeApart(Held &...held)
{
    if (QThreadPool *pool = QThreadPool::globalInstance())
        pool->start([... taken = std::exchange(held, {})]() mutable { ((taken = {}), ...); });
}

} // namespace SettingsLists
