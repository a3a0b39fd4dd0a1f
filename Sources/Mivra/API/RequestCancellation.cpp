#include "RequestCancellation.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

void RequestCancellation::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    Q_EMIT cancelled();
}

TransportError RequestCancellation::error()
{
    return TransportError(TransportError::Kind::Cancelled, QNetworkReply::OperationCanceledError,
                          QStringLiteral("The request was cancelled."));
}

QCoro::Task<bool>
RequestCancellation::sleepFor(std::shared_ptr<const RequestCancellation> cancellation,
                              std::chrono::milliseconds duration)
{
    if (cancellation && cancellation->isCancelled())
        co_return false;
    QTimer timer;
    timer.setSingleShot(true);
    // A cancellation ends the wait at once rather than when it would have run out.
    if (cancellation)
        QObject::connect(cancellation.get(), &RequestCancellation::cancelled, &timer,
                         [&timer] { timer.start(0); });
    timer.start(duration);
    co_await timer;
    co_return !(cancellation && cancellation->isCancelled());
}
