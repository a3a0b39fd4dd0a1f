#pragma once

// Waits that run the event loop without QtTest (benchmarks use them too).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace TestSupport {

// Runs the event loop until a condition holds or the time is up. True when the condition holds.
template <typename Condition> bool waitFor(Condition condition, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

// As waitFor, but sleeping while no event is due: the thread spends only what the events cost,
// so a benchmark can measure its busy share meanwhile (waitFor never sleeps).
template <typename Condition> bool sleepUntil(Condition condition, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    // Wakes the wait now and then, to see the time run out.
    QTimer tick;
    tick.start(50);
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return condition();
}

// Runs the event loop until every timer of this thread started before with an interval of at most
// `ms` has fired, however late a busy machine runs them: timers fire in the order they fall due,
// and a timer of ours falls due a tenth later (a coarse timer may fire up to 5% late).
inline void passTimer(int ms)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(ms + ms / 10 + 1);
    loop.exec();
}

} // namespace TestSupport
