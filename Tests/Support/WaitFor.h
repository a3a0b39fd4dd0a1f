#pragma once

// Runs the event loop until a condition holds or the time is up, for programs without QtTest
// (benchmarks). True when the condition holds.

#include <QCoreApplication>
#include <QElapsedTimer>

namespace TestSupport {

template <typename Condition> bool waitFor(Condition condition, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

} // namespace TestSupport
