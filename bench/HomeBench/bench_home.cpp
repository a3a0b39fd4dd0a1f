// The meetings home with 1,000 meetings loaded, over the application's own centre signed in
// against the local service: how long one search keystroke takes to narrow the feed (the model's
// filter and the row changes it announces), how long the list's layout after it takes (delegates
// made or reused for rows that came into view), and how many list delegates an upcoming poll that
// changes nothing creates (none: the rows it would show are the rows shown). HOME_BENCH_DETAIL=1
// prints every keystroke with the row changes it announced.

#include "App/App.h"
#include "Auth/AuthManager.h"
#include "Await.h"
#include "BenchCentre.h"
#include "BenchMeasures.h"
#include "Features/Home/MeetingsViewModel.h"
#include "LocalServiceFixture.h"
#include "QmlHarness.h"
#include "WaitFor.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

void seed(LocalService::Server &service, int count)
{
    QJsonArray reviews = service.state().value(QStringLiteral("reviews")).toArray();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QStringList topics{QStringLiteral("Pipeline review"), QStringLiteral("Design sync"),
                             QStringLiteral("Customer call with Northwind"),
                             QStringLiteral("Engineering stand-up"), QStringLiteral("Hiring loop")};
    for (int i = 0; i < count; ++i) {
        reviews.append(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("bench_%1").arg(i)},
            {QStringLiteral("uriId"), QStringLiteral("bench-%1").arg(i)},
            {QStringLiteral("teamId"), QStringLiteral("tm_side")},
            {QStringLiteral("title"), topics[i % topics.size()] + QStringLiteral(" %1").arg(i)},
            {QStringLiteral("callAt"),
             now.addSecs(-3600 * 5 * (i + 1)).toString(Qt::ISODateWithMs)},
            {QStringLiteral("status"), QStringLiteral("ready")},
            {QStringLiteral("accessLevel"), QStringLiteral("team")},
            {QStringLiteral("ownerId"), QStringLiteral("u_ana")},
            {QStringLiteral("recordedVia"), QStringLiteral("bot")},
            {QStringLiteral("captures"), QJsonArray()},
            {QStringLiteral("overview"),
             QJsonArray{QStringLiteral("Decisions and follow-ups of meeting %1.").arg(i)}}});
    }
    service.state().insert(QStringLiteral("reviews"), reviews);
}

void spin(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Counts delegates a list view creates: items that join its content item for the first time.
struct DelegateCounter {
    QSet<QQuickItem *> seen;
    int created = 0;
    void watch(QQuickItem *list)
    {
        auto *content = list->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *child : content->childItems())
            seen.insert(child);
        QObject::connect(content, &QQuickItem::childrenChanged, content, [this, content] {
            for (QQuickItem *child : content->childItems()) {
                if (!seen.contains(child)) {
                    seen.insert(child);
                    ++created;
                }
            }
        });
    }
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    auto service = TestSupport::startLocalService();
    seed(*service, 1000);
    TestSupport::BenchCentre bench(service->baseUrl());
    App &centre = *bench.app;
    if (!bench.signIn()) {
        QTextStream(stderr) << "sign-in failed" << Qt::endl;
        return 1;
    }
    centre.auth()->selectTeam(QStringLiteral("tm_side"));
    TestSupport::waitFor(
        [&] { return centre.auth()->activeTeamId() == QStringLiteral("tm_side"); });

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Mivra/Home/MeetingsHomePage.qml")));
    auto *page = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        bench.services({"api", "auth", "navigator", "chrome", "askDock"})));
    if (!page) {
        QTextStream(stderr) << component.errorString() << Qt::endl;
        return 1;
    }
    QQuickWindow window;
    window.resize(1360, 880);
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    centre.chrome()->setWindowWidth(1360);
    window.show();
    auto *model = qobject_cast<MeetingsViewModel *>(page->property("homeModel").value<QObject *>());
    if (!TestSupport::waitFor([&] { return model->status() == PageModel::Status::Ready; }))
        return 1;
    while (model->hasNextPage())
        TestSupport::await(model->loadMore(), 30000);
    const int loaded = int(model->reviews().size());
    spin(300);

    // One keystroke at a time: "pipeline" typed, then erased.
    const QString word = QStringLiteral("pipeline");
    std::vector<double> keystrokes;
    std::vector<double> layouts; // the list's layout that follows each keystroke
    std::vector<double> keystrokeCpu;
    auto *feedList = TestSupport::QmlHarness::find(page, QStringLiteral("feedList"));
    int inserts = 0;
    int removes = 0;
    int changes = 0;
    QObject::connect(model->feed(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    QObject::connect(model->feed(), &QAbstractItemModel::rowsRemoved, [&] { ++removes; });
    QObject::connect(model->feed(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    for (int round = 0; round < 3; ++round) {
        for (int n = 1; n <= word.size() * 2; ++n) {
            const int length = n <= word.size() ? n : word.size() * 2 - n;
            inserts = removes = changes = 0;
            QElapsedTimer timer;
            const double cpuBefore = TestSupport::threadCpuMs();
            timer.start();
            model->setSearchQuery(word.left(length));
            keystrokes.push_back(timer.nsecsElapsed() / 1e6);
            keystrokeCpu.push_back(TestSupport::threadCpuMs() - cpuBefore);
            timer.restart();
            QMetaObject::invokeMethod(feedList, "forceLayout");
            layouts.push_back(timer.nsecsElapsed() / 1e6);
            if (qEnvironmentVariableIsSet("HOME_BENCH_DETAIL"))
                QTextStream(stderr)
                    << length << ": " << keystrokes.back() << " ms, layout " << layouts.back()
                    << " ms; " << inserts << " insertions, " << removes << " removals, " << changes
                    << " changes" << Qt::endl;
            spin(20);
            // HOME_BENCH_GC=1 collects the QML heap between keystrokes: what is left of the worst
            // case is the keystroke's own work, without the collector's pauses.
            if (qEnvironmentVariableIsSet("HOME_BENCH_GC"))
                engine.collectGarbage();
        }
    }
    std::sort(keystrokes.begin(), keystrokes.end());
    std::sort(layouts.begin(), layouts.end());
    std::sort(keystrokeCpu.begin(), keystrokeCpu.end());
    // The same keystrokes on a feed no view watches: the filter and the row diff alone.
    FeedListModel detached;
    detached.setItems(model->reviews(), QDateTime::currentDateTime());
    std::vector<double> modelOnly;
    for (int n = 1; n <= word.size() * 2; ++n) {
        const int length = n <= word.size() ? n : word.size() * 2 - n;
        QElapsedTimer timer;
        timer.start();
        detached.setFilter({word.left(length), HomeRules::MeetingDateFilter::all, false},
                           QDateTime::currentDateTime());
        modelOnly.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(modelOnly.begin(), modelOnly.end());

    // A poll that changes nothing, while the page shows everything.
    DelegateCounter feedRows;
    feedRows.watch(TestSupport::QmlHarness::find(page, QStringLiteral("feedList")));
    DelegateCounter upcomingRows;
    upcomingRows.watch(TestSupport::QmlHarness::find(page, QStringLiteral("upcomingList")));
    model->setActive(false); // this poll is ours
    spin(200);
    TestSupport::await(model->refreshUpcoming());
    spin(300);

    const TestSupport::BenchNoise noise = TestSupport::measureBenchNoise();
    QTextStream(stdout) << "HomeBench: " << loaded
                        << " meetings; search keystroke re-filter median "
                        << QString::number(keystrokes[keystrokes.size() / 2], 'f', 2) << " ms, p95 "
                        << QString::number(keystrokes[keystrokes.size() * 95 / 100], 'f', 2)
                        << " ms, max " << QString::number(keystrokes.back(), 'f', 2)
                        << " ms (processor time max "
                        << QString::number(keystrokeCpu.back(), 'f', 2)
                        << " ms; target < 5 ms; the model alone: max "
                        << QString::number(modelOnly.back(), 'f', 2)
                        << " ms); the list's layout after it median "
                        << QString::number(layouts[layouts.size() / 2], 'f', 2) << " ms, max "
                        << QString::number(layouts.back(), 'f', 2) << " ms; unchanged poll created "
                        << feedRows.created + upcomingRows.created << " delegates (target 0); "
                        << "this machine stretches " << QString::number(noise.bestMs, 'f', 2)
                        << " ms of fixed work up to " << QString::number(noise.worstMs, 'f', 2)
                        << " ms" << Qt::endl;
    delete page;
    return 0;
}
