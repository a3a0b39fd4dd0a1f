// The Today page over a service that sends 2,000 events for today (far past the 200 it asks for):
// the process's resident memory once the page shows them, how long one refresh takes to apply,
// and the window thread's time while the page rests (no input, between refreshes; the demo's live
// notetaker meeting keeps its dot stepping), over the application's own centre signed in against
// the local service.

#include "App/App.h"
#include "BenchCentre.h"
#include "BenchMeasures.h"
#include "Features/Today/TodayPageModel.h"
#include "LocalServiceFixture.h"
#include "WaitFor.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int kEvents = 2000;

// 2,000 events of Ana's today, a few minutes apart, half of them still ahead.
QJsonArray benchEvents(const QDateTime &now)
{
    const QDateTime midnight(now.date(), QTime(0, 0));
    const qint64 step = qMax<qint64>(1, midnight.secsTo(midnight.addDays(1)) / kEvents);
    QJsonArray events;
    for (int i = 0; i < kEvents; ++i) {
        const QDateTime start = midnight.addSecs(i * step);
        events.append(
            QJsonObject{{u"id"_s, u"bench_%1"_s.arg(i)},
                        {u"title"_s, u"Bench meeting %1"_s.arg(i)},
                        {u"start"_s, start.toUTC().toString(Qt::ISODate)},
                        {u"end"_s, start.addSecs(600).toUTC().toString(Qt::ISODate)},
                        {u"hangoutLink"_s, u"https://meet.google.com/abc-defg-%1"_s.arg(i)},
                        {u"meetingPlatform"_s, u"google_meet"_s},
                        {u"isRecurring"_s, i % 5 == 0},
                        {u"confirmed"_s, i % 3 == 0},
                        {u"user"_s, QJsonObject{{u"id"_s, u"u_ana"_s}}}});
    }
    return events;
}

// Runs the event loop for `ms` (waiting, not spinning).
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QJsonArray events = benchEvents(QDateTime::currentDateTime());

    auto service = TestSupport::startLocalService();
    service->override("GET", u"/calendar/events"_s,
                      [events](const LocalService::Request &, LocalService::Reply &reply) {
                          reply.envelope(events);
                      });
    TestSupport::BenchCentre bench(service->baseUrl());
    if (!bench.signIn()) {
        QTextStream(stderr) << "sign-in failed" << Qt::endl;
        return 1;
    }
    const qint64 before = TestSupport::residentKiB();
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/Mivra/Today/TodayPage.qml"_s));
    auto *page = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        bench.services({"api", "auth", "recorder", "navigator", "chrome"})));
    if (!page) {
        QTextStream(stderr) << component.errorString() << Qt::endl;
        return 1;
    }
    QQuickWindow window;
    window.resize(1400, 900);
    bench.app->chrome()->setWindowWidth(1400);
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    window.show();
    auto *model = qobject_cast<TodayPageModel *>(page->property("todayModel").value<QObject *>());
    if (!TestSupport::waitFor([&] { return !model->loading() && !model->busy(); }, 60000))
        return 1;
    const int rows = model->agenda()->rowCount();
    settle(1000);
    const qint64 shown = TestSupport::residentKiB();

    // One refresh, from the request to its lists in place.
    QElapsedTimer refresh;
    refresh.start();
    model->refresh();
    if (!TestSupport::waitFor([&] { return !model->busy(); }, 60000))
        return 1;
    const double refreshMs = refresh.nsecsElapsed() / 1e6;
    settle(500);

    // At rest: ten seconds without input (the 30 s refresh does not fall in them).
    constexpr int restMs = 10000;
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::afterRendering, &app, [&] { ++frames; });
    const double cpuStart = TestSupport::threadCpuMs();
    QElapsedTimer rest;
    rest.start();
    settle(restMs);
    const double share =
        100.0 * (TestSupport::threadCpuMs() - cpuStart) / (rest.nsecsElapsed() / 1e6);

    const auto mb = [](qint64 kib) { return QString::number(kib / 1024.0, 'f', 1); };
    QTextStream(stdout) << "TodayBench: " << rows << " agenda rows of " << kEvents
                        << " events today: resident " << mb(shown) << " MB (" << mb(shown - before)
                        << " MB for the page), a refresh applied in "
                        << QString::number(refreshMs, 'f', 0) << " ms, the window thread at rest "
                        << QString::number(share, 'f', 2) << " % of a core over " << restMs / 1000
                        << " s at " << frames * 1000 / restMs
                        << " frames a second, the live notetaker's dot stepping (target < 2 %)"
                        << Qt::endl;
    delete page;
    return 0;
}
