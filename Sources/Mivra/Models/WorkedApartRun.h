#pragma once

// Working a list out on a worker thread only when it is long (`WorkedApart::entries`, or what the
// caller counts as long): a short one costs less here than the trip.

#include "Models/WorkedApart.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <type_traits>
#include <utility>

namespace WorkedApart {

// `work(args...)`: on a worker thread when `apart`, here (at once) otherwise. Whoever awaits it
// looks again, after a worker's turn, at whether what it works for is still wanted.
template <typename Work, typename... Args>
QCoro::Task<std::invoke_result_t<Work, Args...>> run(bool apart, Work work, Args... args)
{
    if (!apart)
        co_return std::invoke(std::move(work), std::move(args)...);
    co_return co_await QtConcurrent::run(std::move(work), std::move(args)...);
}

} // namespace WorkedApart
