// The calendar page with 500 events of four members around this month: how long rebuilding the
// event index takes with filters on (the filter, the sort, the grouping of copies, the days), how
// long switching month -> week -> day -> month takes to the next rendered frame, and what the week
// board (seven columns and their cards, each with its soft shadow) costs at rest, over the
// application's own centre signed in against the local service.

#include "App/App.h"
#include "Auth/AuthManager.h"
#include "BenchCentre.h"
#include "BenchMeasures.h"
#include "Features/Calendar/CalendarEventIndex.h"
#include "Features/Calendar/CalendarPageModel.h"
#include "LocalServiceFixture.h"
#include "UI/Kit/BlurredShape.h"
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

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// 500 events over the five weeks around `now`: four members' calendars, every second meeting on
// two of them (one meeting key), four platforms, three sources, some recorded.
QJsonArray benchEvents(const QDateTime &now)
{
    const QStringList members{u"u_ana"_s, u"u_ben"_s, u"u_chen"_s, u"u_dana"_s};
    const QStringList links{u"https://meet.google.com/abc-defg-hij"_s,
                            u"https://teams.microsoft.com/l/meetup-join/x"_s,
                            u"https://zoom.us/j/123"_s, u"https://whereby.com/room"_s};
    const QStringList sources{u"google"_s, u"microsoft"_s, u"platform"_s};
    QJsonArray events;
    const QDateTime first = now.addDays(-17);
    for (int i = 0; events.size() < 500; ++i) {
        const QDateTime start = first.addSecs(qint64(i) * 2 * 3600 + (i % 3) * 900);
        const QString key = u"mk_bench_%1"_s.arg(i);
        for (int copy = 0; copy < (i % 2 ? 2 : 1) && events.size() < 500; ++copy) {
            QJsonObject e{{u"id"_s, u"bench_%1_%2"_s.arg(i).arg(copy)},
                          {u"title"_s, u"Bench meeting %1"_s.arg(i)},
                          {u"start"_s, start.toUTC().toString(Qt::ISODate)},
                          {u"end"_s, start.addSecs(1800).toUTC().toString(Qt::ISODate)},
                          {u"source"_s, sources[i % sources.size()]},
                          {u"hangoutLink"_s, links[i % links.size()]},
                          {u"meetingKey"_s, key},
                          {u"isRecurring"_s, i % 5 == 0},
                          {u"confirmed"_s, i % 3 == 0},
                          {u"userId"_s, members[(i + copy) % members.size()]}};
            events.append(e);
        }
    }
    return events;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double worst(const std::vector<double> &v)
{
    return *std::max_element(v.begin(), v.end());
}

// Runs the event loop for `ms` (waiting, not spinning).
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The soft shadows shown under `item`.
int shadowsShown(QQuickItem *item)
{
    if (!item->isVisible())
        return 0;
    int shown = qobject_cast<BlurredShape *>(item) ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        shown += shadowsShown(child);
    return shown;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QDateTime now = QDateTime::currentDateTime();
    const QJsonArray seeded = benchEvents(now);

    // The index alone: the records as the client decodes them, filters on.
    QList<CalendarEvent> events;
    for (const QJsonValue &value : seeded) {
        QJsonObject o = value.toObject();
        o.insert(u"user"_s, QJsonObject{{u"id"_s, o.take(u"userId"_s)}});
        events.append(CalendarEvent::fromJson(o));
    }
    CalendarEventIndex::Filters filters;
    filters.hiddenSources = {u"platform"_s};
    filters.hiddenApps = {u"Video call"_s};
    filters.hiddenStatuses = {u"unscheduled"_s};
    std::vector<double> rebuilds;
    CalendarEventIndex index;
    for (int n = 0; n < 205; ++n) {
        QElapsedTimer timer;
        timer.start();
        index.rebuild(events, n % 2 ? filters : CalendarEventIndex::Filters{}, u"u_ana"_s);
        if (n >= 5)
            rebuilds.push_back(timer.nsecsElapsed() / 1e6);
    }

    // The page over the service.
    auto service = TestSupport::startLocalService();
    QJsonArray stored = service->state().value(u"calendarEvents"_s).toArray();
    for (const QJsonValue &e : seeded)
        stored.append(e);
    service->state().insert(u"calendarEvents"_s, stored);
    TestSupport::BenchCentre bench(service->baseUrl());
    App &centre = *bench.app;
    if (!bench.signIn()) {
        QTextStream(stderr) << "sign-in failed" << Qt::endl;
        return 1;
    }
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/Mivra/Calendar/CalendarPage.qml"_s));
    auto *page = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        bench.services({"api", "auth", "recorder", "navigator", "chrome"})));
    if (!page) {
        QTextStream(stderr) << component.errorString() << Qt::endl;
        return 1;
    }
    QQuickWindow window;
    window.resize(1400, 900);
    centre.chrome()->setWindowWidth(1400);
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    window.show();
    auto *model = qobject_cast<CalendarPageModel *>(page->property("page").value<QObject *>());
    if (!TestSupport::waitFor([&] { return model->hasEvents() && !model->busy(); }))
        return 1;
    model->selectAllMembers();
    if (!TestSupport::waitFor([&] { return !model->busy(); }))
        return 1;
    model->setMode(CalendarPageModel::Mode::Month);
    if (!TestSupport::waitFor([&] { return !model->busy(); }))
        return 1;
    const int loaded = int(model->index().events().size());

    const CalendarPageModel::Mode cycle[] = {CalendarPageModel::Mode::Week,
                                             CalendarPageModel::Mode::Day,
                                             CalendarPageModel::Mode::Month};
    constexpr int warmUp = 3;
    constexpr int switches = 45;
    // Every fourth step only redraws (no change): what any frame of this window costs here.
    std::vector<double> toWeek, toDay, toMonth, unchanged;
    // The window thread's own processor time for the same steps (what a busy machine's waits
    // leave out): switches of every mode together, and frames without changes.
    std::vector<double> switchCpu, unchangedCpu;
    double cpuAtStart = 0;
    double firstDay = 0; // the day board's first showing, which makes its items
    QElapsedTimer clock;
    int done = 0;
    std::vector<double> synchronous; // the model's rebuild and the board's items, before layout
    int redraws = 0;
    bool redrawing = false;
    const auto next = [&] {
        clock.start();
        cpuAtStart = TestSupport::threadCpuMs();
        redrawing = done % 3 == 0 && redraws < done / 3;
        if (redrawing) {
            ++redraws;
            page->update();
            window.update();
            return;
        }
        model->setMode(cycle[done % 3]);
        synchronous.push_back(clock.nsecsElapsed() / 1e6);
        window.update();
    };
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&] {
        if (!clock.isValid())
            return;
        const double ms = clock.nsecsElapsed() / 1e6;
        const double cpu = TestSupport::threadCpuMs() - cpuAtStart;
        clock.invalidate();
        if (redrawing) {
            unchanged.push_back(ms);
            unchangedCpu.push_back(cpu);
            QTimer::singleShot(20, &app, next);
            return;
        }
        if (done >= warmUp) {
            std::vector<double> *into[] = {&toWeek, &toDay, &toMonth};
            into[done % 3]->push_back(ms);
            switchCpu.push_back(cpu);
        } else if (done == 1) {
            firstDay = ms;
        }
        if (++done == warmUp + switches) {
            QTimer::singleShot(0, &app, &QGuiApplication::quit);
            return;
        }
        QTimer::singleShot(20, &app, next);
    });
    QTimer::singleShot(300, &app, next);
    QTimer::singleShot(60000, &app, [&] { app.exit(1); });
    if (app.exec() != 0 || toMonth.empty()) {
        QTextStream(stdout) << "CalendarBench: no frames" << Qt::endl;
        return 1;
    }

    // At rest on the week board: nothing changes, so nothing may be drawn; the shadows were
    // blurred once per look, not once per shadow.
    model->setMode(CalendarPageModel::Mode::Week);
    settle(1000);
    const int shadows = shadowsShown(page);
    constexpr int restMs = 5000;
    int restFrames = 0;
    QObject::connect(&window, &QQuickWindow::afterRendering, &app, [&] { ++restFrames; });
    const double cpuStart = TestSupport::threadCpuMs();
    QElapsedTimer rest;
    rest.start();
    settle(restMs);
    const double restShare =
        100.0 * (TestSupport::threadCpuMs() - cpuStart) / (rest.nsecsElapsed() / 1e6);

    const TestSupport::BenchNoise noise = TestSupport::measureBenchNoise();
    const auto ms = [](double v) { return QString::number(v, 'f', 2); };
    QTextStream(stdout)
        << "CalendarBench: index rebuild of 500 events with filters median " << ms(median(rebuilds))
        << " ms, max " << ms(worst(rebuilds)) << " ms (target < 3 ms); with " << loaded
        << " events loaded, switching to the next frame: month->week median " << ms(median(toWeek))
        << " ms max " << ms(worst(toWeek)) << ", week->day median " << ms(median(toDay))
        << " ms max " << ms(worst(toDay)) << ", day->month median " << ms(median(toMonth))
        << " ms max " << ms(worst(toMonth)) << ", week->day the first time " << ms(firstDay)
        << " ms (target < 30 ms each; of it the mode's own work, items included, median "
        << ms(median(synchronous)) << " ms; a frame without changes median "
        << ms(unchanged.empty() ? 0 : median(unchanged)) << " ms); this machine stretches "
        << ms(noise.bestMs) << " ms of fixed work up to " << ms(noise.worstMs)
        << " ms; the window thread's own time for a switch median " << ms(median(switchCpu))
        << " ms, for a frame without changes median "
        << ms(unchangedCpu.empty() ? 0 : median(unchangedCpu)) << " ms; the week board at rest ("
        << shadows << " soft shadows from " << BlurredShape::blursMade()
        << " blurs in all): the window thread " << QString::number(restShare, 'f', 2)
        << " % of a core over " << restMs / 1000 << " s, " << restFrames
        << " frames (target: none, < 0.5 %)" << Qt::endl;
    delete page;
    return 0;
}
