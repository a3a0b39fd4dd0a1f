#pragma once

// Waits for the next emission of a signal that may fire more than once. QCoro's signal awaiter
// posts one queued call per emission and resumes on the first; a second emission before that
// call ran leaves a call to an awaiter that is gone by then (a crash). Here a relay passes on
// only the first emission, and goes away, with anything still posted to it, when the wait ends.

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>
#include <utility>

class SignalRelay : public QObject {
    Q_OBJECT
public:
    void pass()
    {
        if (!std::exchange(m_passed, true))
            emit passed();
    }

Q_SIGNALS:
    void passed();

private:
    bool m_passed = false;
};

template <typename Sender, typename Signal>
QCoro::Task<void> nextEmission(Sender *sender, Signal signal)
{
    SignalRelay relay;
    QObject::connect(sender, signal, &relay, &SignalRelay::pass);
    co_await qCoro(&relay, &SignalRelay::passed);
}
