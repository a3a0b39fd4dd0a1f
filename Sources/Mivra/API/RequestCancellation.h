#pragma once

// A caller's way to withdraw the requests it started: cancel() stops those under way (they end as
// a cancelled transfer, whatever the service answers), and a request sent with it afterwards ends
// the same way without reaching the service. Once cancelled it stays so; work that goes on takes
// a new one.

#include "API/APIError.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <chrono>
#include <memory>

class RequestCancellation : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isCancelled() const { return m_cancelled; }
    void cancel();

    // The error a withdrawn request ends in.
    static TransportError error();
    // Waits `duration`, or less when `cancellation` is cancelled meanwhile (then false).
    static QCoro::Task<bool> sleepFor(std::shared_ptr<const RequestCancellation> cancellation,
                                      std::chrono::milliseconds duration);

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

// What an operation is handed to withdraw its requests with; null: they run to their end.
using Cancellation = std::shared_ptr<const RequestCancellation>;
