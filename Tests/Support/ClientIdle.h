#pragma once

// A wait for a client's late answers to come and go, for checks that an answer arriving after the
// page moved on (or went away) changed nothing: none of the session's requests is under way (an
// answer that came was handed to its caller in the same turn of the event loop; one the client
// gave up on was aborted), and no answer is being decoded on a thread pool (the shared one and the
// application's own) with its result still to be handed back.

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadPool>

namespace TestSupport {

// How many of the session's requests have no answer yet (nor were given up).
inline int requestsUnderWay(const QNetworkAccessManager *session)
{
    int count = 0;
    const auto replies = session->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (const QNetworkReply *reply : replies)
        count += reply->isFinished() ? 0 : 1;
    return count;
}

// No task runs on the shared thread pool or on one the application owns.
inline bool poolsIdle()
{
    if (QThreadPool::globalInstance()->activeThreadCount() > 0)
        return false;
    const auto pools = QCoreApplication::instance()->findChildren<QThreadPool *>();
    for (const QThreadPool *pool : pools)
        if (pool->activeThreadCount() > 0)
            return false;
    return true;
}

// The client is idle: nothing under way, nothing decoding, and what a finished decoding handed
// back delivered. Runs the event loop once; meant for QTRY_VERIFY_WITH_TIMEOUT, with a bound a
// loaded machine cannot reach (a minute): it only ends a wait for a client that never settles.
inline bool clientIdle(const QNetworkAccessManager *session)
{
    if (requestsUnderWay(session) > 0 || !poolsIdle())
        return false;
    QCoreApplication::processEvents();
    return requestsUnderWay(session) == 0 && poolsIdle();
}

} // namespace TestSupport
