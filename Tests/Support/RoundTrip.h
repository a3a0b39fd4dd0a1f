#pragma once

// Waits that stand for "whatever was on its way has arrived", for checks that something did not
// happen (a request not sent, a late answer that changed nothing). A request sent through a
// session after the others and answered has gone out behind them: what the client sent before
// has reached the service, and what the service answered before has been read by the client.

#include "API/APIClient.h"
#include "Await.h"
#include "Server.h"

#include <QNetworkAccessManager>
#include <QTest>

namespace TestSupport {

// Sends a request no route knows through `session` (the client's own when none) and waits for
// its answer. False when it does not come in time.
inline bool roundTrip(APIClient &api, QNetworkAccessManager *session = nullptr,
                      int timeoutMs = 15000)
{
    try {
        APIClient::Request request =
            api.makeRequest(QStringLiteral("/test/round-trip"), QByteArrayLiteral("GET"));
        await(api.send(std::move(request), session ? session : api.session()), timeoutMs);
        return true;
    } catch (...) {
        return false;
    }
}

// Waits until the service's log holds `count` answers whose line contains `part` ("GET
// /team/tm_lumen/reviews 200"), then makes a round trip through `session`: those answers have
// reached the client's callers by then. False when either does not come in time.
inline bool answersRead(LocalService::Server &service, APIClient &api, const QString &part,
                        int count, QNetworkAccessManager *session = nullptr, int timeoutMs = 15000)
{
    if (!QTest::qWaitFor([&] { return service.requestLog().filter(part).size() >= count; },
                         timeoutMs))
        return false;
    return roundTrip(api, session, timeoutMs);
}

} // namespace TestSupport
