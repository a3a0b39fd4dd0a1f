// Round trips of a small JSON request to the in-process local service over loopback HTTP: the floor
// under every service-facing benchmark.

#include "Await.h"
#include "LocalServiceFixture.h"

#include <QCoro/QCoroNetworkReply>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextStream>

// Sends GET requests strictly one after another and counts the replies that finish without an
// error. main runs it once as a warm-up and once under the clock, on the same network manager, so
// the timed run can reuse what the first set up. The exit code is 0 only if every timed request
// succeeded.
static QCoro::Task<int> roundTrips(QNetworkAccessManager *network, QUrl url, int count)
{
    int ok = 0;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<QNetworkReply> reply(network->get(QNetworkRequest(url)));
        co_await reply.get();
        ok += reply->error() == QNetworkReply::NoError;
    }
    co_return ok;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto server = TestSupport::startLocalService({});
    QNetworkAccessManager network;
    const QUrl url = server->baseUrl().resolved(QUrl(QStringLiteral("/health")));
    TestSupport::await(roundTrips(&network, url, 50)); // warm-up
    constexpr int count = 2000;
    QElapsedTimer timer;
    timer.start();
    const int ok = TestSupport::await(roundTrips(&network, url, count), 60000);
    // Failed requests count in the time as well: 300 ms for 2,000 requests prints as 300 * 1000 /
    // 2000 = 150 us each.
    const double ms = timer.nsecsElapsed() / 1e6;
    QTextStream(stdout) << QStringLiteral(
                               "local service round trip: %1 us per request (%2 of %3 ok)")
                               .arg(ms * 1000 / count, 0, 'f', 1)
                               .arg(ok)
                               .arg(count)
                        << Qt::endl;
    return ok == count ? 0 : 1;
}
