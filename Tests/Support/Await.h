#pragma once

// Runs a coroutine to its end from a plain test function, spinning the event loop meanwhile.
// Exceptions thrown by the task are rethrown here (QCoro::waitFor would hang on them), and a task
// that does not finish within the timeout fails with std::runtime_error.

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <exception>
#include <optional>
#include <stdexcept>

namespace TestSupport {

namespace detail {
template <typename T> struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};
template <> struct Outcome<void> {
    std::exception_ptr error;
    bool done = false;
};

template <typename T> QCoro::Task<> drive(QCoro::Task<T> task, Outcome<T> *outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else {
            T value = co_await std::move(task);
            outcome->value.emplace(std::move(value));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}
} // namespace detail

// The bound only ends a task that is stuck: on a busy machine a long answer may take tens of
// seconds to come and be read.
template <typename T> T await(QCoro::Task<T> task, int timeoutMs = 60000)
{
    detail::Outcome<T> outcome;
    auto runner = detail::drive(std::move(task), &outcome);
    QDeadlineTimer deadline(timeoutMs);
    while (!outcome.done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (!outcome.done)
        throw std::runtime_error("task did not finish in time");
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

} // namespace TestSupport
