#pragma once

// One repeating poll: a step (a request and what its answer changes), then a pause, and again,
// until the step says it is done or the loop is stopped. Every start is a new run; a run that
// was replaced or stopped ends at its next check and never touches its successor. The step gets
// its run, so after each of its own awaits it can ask whether its answer still applies.
//
// A step that throws is tried again after the next pause; its failure goes to the failure
// handler (which may end the loop), except a cancelled request, which stays silent. The pause is
// a timer unless a test steps the loop by hand (`setSleep`).

#include <QCoro/QCoroTask>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class PollLoop {
    struct State {
        quint64 generation = 0;
        bool running = false;
    };

public:
    // A run of the loop as its step sees it.
    class Run {
    public:
        Run() = default;
        // The run is still the loop's newest and has not been stopped.
        bool current() const { return m_state && m_state->generation == m_generation; }

    private:
        friend class PollLoop;
        Run(std::shared_ptr<State> state, quint64 generation)
            : m_state(std::move(state)), m_generation(generation)
        {
        }
        std::shared_ptr<State> m_state;
        quint64 m_generation = 0;
    };

    // True: poll again after the pause. False: the loop is done.
    using Step = std::function<QCoro::Task<bool>(Run)>;
    // The pause before the next step, read before each pause.
    using Interval = std::function<std::chrono::milliseconds()>;
    // A failed step (never a cancelled request); false ends the loop.
    using FailureHandler = std::function<bool(const std::exception_ptr &)>;
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
    // What a run does first.
    enum class First { Step, Pause };

    PollLoop();
    ~PollLoop();
    PollLoop(const PollLoop &) = delete;
    PollLoop &operator=(const PollLoop &) = delete;

    void setSleep(Sleep sleep) { m_sleep = std::move(sleep); }
    void setFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }

    // Starts a new run; the one before ends at its next check.
    void start(First first, Interval interval, Step step);
    // Ends the run at its next check; a step in flight finds its run no longer current.
    void stop();
    // A run is under way (cleared by the run itself when it ends, or by a stop).
    bool isRunning() const { return m_state->running; }

private:
    static QCoro::Task<void> run(Run self, First first, Interval interval, Step step, Sleep sleep,
                                 FailureHandler onFailure);

    std::shared_ptr<State> m_state;
    Sleep m_sleep;
    FailureHandler m_onFailure;
};
