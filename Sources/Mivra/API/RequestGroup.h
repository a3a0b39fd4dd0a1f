#pragma once

// Requests that stand or fall together: the first to fail withdraws the others (those sent with
// cancellation()), so the caller can report it at once instead of waiting for the slowest. Every
// request is still awaited, so none outlives its caller unobserved; a withdrawn one ends quickly.

#include "API/RequestCancellation.h"

#include <QCoro/QCoroTask>
#include <exception>
#include <memory>
#include <optional>

class RequestGroup {
public:
    // What the group's other requests are sent with.
    Cancellation cancellation() const { return m_state->cancellation; }
    // The first failure of a request run through run(); null while none failed.
    std::exception_ptr failure() const { return m_state->failure; }

    // Awaits `task`; when it fails, keeps the failure (if first) and withdraws the others.
    template <typename T> QCoro::Task<std::optional<T>> run(QCoro::Task<T> task) const
    {
        // The state, not `this`, is what the request reaches once it waits.
        const std::shared_ptr<State> state = m_state;
        try {
            co_return co_await std::move(task);
        } catch (...) {
            if (!state->failure)
                state->failure = std::current_exception();
            state->cancellation->cancel();
        }
        co_return std::nullopt;
    }

private:
    struct State {
        std::shared_ptr<RequestCancellation> cancellation = std::make_shared<RequestCancellation>();
        std::exception_ptr failure;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
