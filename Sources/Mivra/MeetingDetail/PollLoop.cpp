/*
 * Repeats a step in a coroutine that shares a small state block with its loop object. start() and
 * stop() both raise the generation in that block, and a run continues only while its own number is
 * still the latest.
 */
#include "MeetingDetail/PollLoop.h"

#include "API/APIError.h"

#include <QCoro/QCoroTimer>

PollLoop::PollLoop()
    : m_state(std::make_shared<State>()),
      m_sleep([](std::chrono::milliseconds pause) -> QCoro::Task<void> {
          co_await QCoro::sleepFor(pause);
      })
{
}

PollLoop::~PollLoop()
{
    stop();
}

void PollLoop::start(First first, Interval interval, Step step)
{
    m_state->running = true;
    const Run newest(m_state, ++m_state->generation);
    run(newest, first, std::move(interval), std::move(step), m_sleep, m_onFailure);
}

void PollLoop::stop()
{
    ++m_state->generation;
    m_state->running = false;
}

// Static, with everything passed by value, because a suspended run can outlive the PollLoop.
QCoro::Task<void> PollLoop::run(Run self, First first, Interval interval, Step step, Sleep sleep,
                                FailureHandler onFailure)
{
    bool pauseFirst = first == First::Pause;
    while (self.current()) {
        if (pauseFirst) {
            co_await sleep(interval());
            if (!self.current())
                co_return;
        }
        pauseFirst = true;
        bool again = true;
        // Kept for after the check below, so a replaced run never reports its failure. A cancelled
        // request leaves `again` true and polling goes on.
        std::exception_ptr failure;
        try {
            again = co_await step(self);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self.current())
            co_return;
        if (failure && !describeFailure(failure).isCancelled && onFailure)
            again = onFailure(failure);
        if (!again)
            break;
    }
    // Only the newest run clears the mark: a replaced one never touches its successor's.
    if (self.current())
        self.m_state->running = false;
}
