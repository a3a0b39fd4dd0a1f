// The Today page over a service that sends 2,000 events for today (far past the 200 it asks for,
// and reads): the process's resident memory once the page shows them and how long one refresh
// takes to apply. Then the page at rest over the demo workspace as a new user sees it (its own
// calendar back; two meetings processing, the notetaker meetings below the fold, one of them in the
// call): the processor time of the window thread and of the whole process over ten seconds
// without input, between refreshes. Over the application's own centre signed in against the
// local service.

#include "App/App.h"
#include "BenchCentre.h"
#include "BenchMeasures.h"
#include "CalendarDemo.h"
#include "Features/Today/TodayPageModel.h"
#include "LocalServiceFixture.h"
#include "StatusDemo.h"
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

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kEvents = 2000;

// 2,000 events of Ana's today, from a minute from now to the day's end, a few seconds apart.
QJsonArray benchEvents(const QDateTime &now)
{
    const QDateTime first = now.addSecs(60);
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    const qint64 step = qMax<qint64>(1, first.secsTo(midnight) / kEvents);
    QJsonArray events;
    for (int i = 0; i < kEvents; ++i) {
        const QDateTime start = first.addSecs(i * step);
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
    const int more = model->agendaMore();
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

    // The demo workspace as the program's service shows it: its calendar, the notetaker
    // meetings and those being processed; the page at the top.
    service->dropOverride("GET", u"/calendar/events"_s);
    LocalService::addStatusDemoMeetings(*service);
    LocalService::addCalendarDemoEvents(*service);
    // A laptop's window: the notetaker meetings lie below its bottom edge.
    window.resize(1280, 720);
    bench.app->chrome()->setWindowWidth(1280);
    page->setSize(window.size());
    model->refresh();
    if (!TestSupport::waitFor([&] { return !model->busy(); }, 60000))
        return 1;
    settle(1500);
    const int processing = model->processing()->rowCount();
    const int liveBots = model->liveBots()->rowCount();
    // Whether a live notetaker row lies below the window's bottom edge.
    bool botBelowFold = false;
    const std::function<void(QQuickItem *)> look = [&](QQuickItem *item) {
        if (item->objectName().startsWith(u"botRow-"_s) &&
            item->mapToScene(QPointF(0, 0)).y() >= window.height())
            botBelowFold = true;
        for (QQuickItem *child : item->childItems())
            look(child);
    };
    look(page);

    // At rest: ten seconds without input (the 30 s refresh does not fall in them).
    constexpr int restMs = 10000;
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::afterRendering, &app, [&] { ++frames; });
    const double cpuStart = TestSupport::threadCpuMs();
    const double processStart = TestSupport::processCpuMs();
    QElapsedTimer rest;
    rest.start();
    settle(restMs);
    const double wallMs = rest.nsecsElapsed() / 1e6;
    const double share = 100.0 * (TestSupport::threadCpuMs() - cpuStart) / wallMs;
    const double processShare = 100.0 * (TestSupport::processCpuMs() - processStart) / wallMs;

    const auto mb = [](qint64 kib) { return QString::number(kib / 1024.0, 'f', 1); };
    QTextStream(stdout) << "TodayBench: " << rows << " agenda rows and " << more << " more of "
                        << kEvents << " events today: resident " << mb(shown) << " MB ("
                        << mb(shown - before) << " MB for the page), a refresh applied in "
                        << QString::number(refreshMs, 'f', 0) << " ms; the demo workspace at rest ("
                        << processing << " processing, " << liveBots << " notetaker rows"
                        << (botBelowFold ? ", below the fold" : ", in view") << "): the process at "
                        << QString::number(processShare, 'f', 2)
                        << " % of a core (target < 2 %), the window thread at "
                        << QString::number(share, 'f', 2) << " %, over " << restMs / 1000
                        << " s at " << QString::number(frames * 1000.0 / restMs, 'f', 1)
                        << " frames a second" << Qt::endl;
    delete page;
    return 0;
}
