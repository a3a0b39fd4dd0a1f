// The action items board with 2,000 items over 300 meetings: how long re-filtering and
// regrouping takes after one filter change (the rules and the rows the list shows) and how long
// until the next rendered frame shows it, and how long an optimistic status change takes to reach
// the screen (the next rendered frame), over the application's own centre signed in against the
// local service.

#include "App/App.h"
#include "BenchCentre.h"
#include "BenchMeasures.h"
#include "Features/ActionItems/ActionItemsPageModel.h"
#include "LocalServiceFixture.h"
#include "WaitFor.h"

#include <QElapsedTimer>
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
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMeetings = 300;
constexpr int kItems = 2000;

// 300 meetings a day apart and 2,000 items over them: four statuses, a dozen assignees (contacts
// and labels), five requesters, some without a meeting.
void seed(LocalService::Server &service)
{
    // A reference to the service's live state. The arrays taken from it are copies, so each is
    // inserted back after it has grown.
    QJsonObject &state = service.state();
    QJsonArray reviews = state.value(u"reviews"_s).toArray();
    // Meeting m falls m days after this, so the last one, 299, was yesterday.
    const QDateTime first = QDateTime::currentDateTimeUtc().addDays(-kMeetings);
    for (int m = 0; m < kMeetings; ++m)
        reviews.append(QJsonObject{{u"id"_s, u"bench_rv_%1"_s.arg(m)},
                                   {u"uriId"_s, u"bench-meeting-%1"_s.arg(m)},
                                   {u"teamId"_s, u"tm_lumen"_s},
                                   {u"title"_s, u"Bench meeting %1"_s.arg(m)},
                                   {u"status"_s, u"ready"_s},
                                   {u"accessLevel"_s, u"team"_s},
                                   {u"ownerId"_s, u"u_ana"_s},
                                   {u"callAt"_s, first.addDays(m).toString(Qt::ISODate)},
                                   {u"createdAt"_s, first.addDays(m).toString(Qt::ISODate)}});
    state.insert(u"reviews"_s, reviews);
    const QStringList contacts{u"ct_ana"_s,   u"ct_ben"_s, u"ct_chen"_s, u"ct_dana"_s,
                               u"ct_priya"_s, u"ct_tom"_s, u"ct_lea"_s,  u"ct_legal"_s};
    const QStringList labels{u"Design team"_s, u"Facilities"_s, u"Legal"_s, u"Ops"_s};
    const QStringList owners{u"Ana Ortiz"_s, u"Ben Clarke"_s, u"Ops checklist"_s, u"Support rota"_s,
                             u"Chen Wei"_s};
    // "open" stands twice, so of the 2,000 items 1,000 are open, 500 completed and 500 dismissed.
    const QStringList statuses{u"open"_s, u"open"_s, u"completed"_s, u"dismissed"_s};
    QJsonArray items = state.value(u"actionItems"_s).toArray();
    for (int i = 0; i < kItems; ++i) {
        QJsonObject item{{u"id"_s, u"bench_ai_%1"_s.arg(i)},
                         {u"teamId"_s, u"tm_lumen"_s},
                         {u"status"_s, statuses[i % statuses.size()]},
                         {u"sortOrder"_s, 100 + i},
                         {u"text"_s, u"Follow up on point %1 of the meeting"_s.arg(i)},
                         {u"ownerText"_s, owners[i % owners.size()]},
                         {u"tsStart"_s, u"00:%1:10"_s.arg(i % 60, 2, 10, QLatin1Char('0'))},
                         {u"createdAt"_s, first.addDays(i % kMeetings).toString(Qt::ISODate)}};
        // Every 50th item has no meeting, 40 in all. The step of 7 shares no factor with 300, so
        // it scatters neighbouring items: item 43 goes to meeting 301 % 300 = 1. Meetings 0, 50,
        // 100, 150, 200 and 250 get no item this way.
        if (i % 50 != 0)
            item.insert(u"reviewId"_s, u"bench_rv_%1"_s.arg((i * 7) % kMeetings));
        // An item has either a label or a contact as its assignee, not both: item 9 gets
        // labels[1], item 10 contacts[2].
        if (i % 3 == 0)
            item.insert(u"assigneeLabel"_s, labels[i % labels.size()]);
        else
            item.insert(u"assigneeContactId"_s, contacts[i % contacts.size()]);
        items.append(item);
    }
    state.insert(u"actionItems"_s, items);
    // No evidence is asked for: the board lists the items only.
    state.insert(u"evidence"_s, QJsonObject());
}

// Takes a copy because it sorts. The list must not be empty; with an even count the upper of the
// two middle values is returned, index 150 of 300.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Needs at least one value, since max_element of an empty list points past the end.
double worst(const std::vector<double> &v)
{
    return *std::max_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    auto service = TestSupport::startLocalService();
    // Seeded before sign-in and before the page exists, so the first load already meets the full
    // data.
    seed(*service);
    TestSupport::BenchCentre bench(service->baseUrl());
    if (!bench.signIn()) {
        QTextStream(stderr) << "sign-in failed" << Qt::endl;
        return 1;
    }
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/Mivra/ActionItems/ActionItemsPage.qml"_s));
    auto *page = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        bench.services({"api", "auth", "navigator", "saveKeeper"})));
    // Null when the component failed to load or its root is not a QQuickItem; the error string
    // covers the first case.
    if (!page) {
        QTextStream(stderr) << component.errorString() << Qt::endl;
        return 1;
    }
    QQuickWindow window;
    window.resize(1200, 900);
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    window.show();
    auto *board =
        qobject_cast<ActionItemsPageModel *>(page->property("boardModel").value<QObject *>());
    // Strictly more than kItems: the board has to hold the seeded items and at least one of the
    // service's own before anything is timed.
    if (!TestSupport::waitFor([&] { return !board->loading() && board->items().size() > kItems; },
                              60000))
        return 1;
    const int loaded = int(board->items().size());

    // One filter change at a time: on, then off again, over the assignee, status and meeting.
    const QString assignee = board->items().at(5).assigneeKey();
    // Steps go in pairs, an even one setting a filter and the next clearing it, so callers have to
    // run through them in order from 0.
    const auto changeFilter = [&](int step) {
        switch (step) {
        case 0:
            board->setAssigneeFilter(assignee);
            break;
        case 1:
            board->setAssigneeFilter(QString());
            break;
        case 2:
            board->setStatusFilter(u"open"_s);
            break;
        case 3:
            board->setStatusFilter(QString());
            break;
        case 4:
            board->setOwnerFilter(u"Ops checklist"_s);
            break;
        case 5:
            board->setOwnerFilter(QString());
            break;
        }
    };
    std::vector<double> refilters;
    // The first 5 changes are warm-up and the other 300 are kept. The timer spans just the setter
    // call, so this measures what the model does before it returns, without any drawing.
    for (int n = 0; n < 305; ++n) {
        QElapsedTimer timer;
        timer.start();
        changeFilter(n % 6);
        if (n >= 5)
            refilters.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Lets events queued by those changes run now, so that they do not fall into the frame
    // timings.
    QCoreApplication::processEvents();

    // The first row's checkbox, again and again, then filter changes as above: the time from each
    // to the frame that shows it.
    auto firstRow = [&] {
        // Rows of other kinds can stand before the first task, so the rows are searched by kind.
        // Each toggle searches anew, because the change before it may have moved or hidden the
        // row.
        ActionItemBoardRows *rows = board->rows();
        for (int r = 0; r < rows->rowCount(); ++r) {
            const QModelIndex i = rows->index(r);
            if (ActionItemBoardRows::Kind(rows->data(i, ActionItemBoardRows::KindRole).toInt()) ==
                ActionItemBoardRows::Kind::Task)
                return rows->data(i, ActionItemBoardRows::ItemIdRole).toString();
        }
        return QString();
    };
    constexpr int warmUp = 3;
    constexpr int toggles = 33;
    constexpr int filterChanges = 24;
    std::vector<double> toFrame;
    std::vector<double> filterToFrame;
    // `into` points at one of the two vectors above, which outlive the event loop that fills them.
    struct FrameStep {
        std::function<void()> act;
        std::vector<double> *into; // none: a warm-up
    };
    std::vector<FrameStep> steps;
    for (int n = 0; n < warmUp + toggles; ++n)
        steps.push_back({[&] { board->toggleItem(firstRow()); }, n >= warmUp ? &toFrame : nullptr});
    // `n` is captured by value because the step runs long after this loop has ended. With n % 4
    // the owner filter is left out and the assignee and status filters take turns.
    for (int n = 0; n < warmUp + filterChanges; ++n)
        steps.push_back({[&, n] { changeFilter(n % 4); }, n >= warmUp ? &filterToFrame : nullptr});
    // Also serves as a flag: valid means a step has acted and waits for its frame. It starts out
    // invalid, so frames before the first step are not counted.
    QElapsedTimer clock;
    size_t done = 0;
    // The checkboxes wait while a change runs: each step starts once the last change ended.
    std::function<void()> step;
    // Declared before it is assigned so that the lambda can refer to itself and post itself again.
    step = [&] {
        if (board->savingCount() > 0) {
            QTimer::singleShot(10, &app, step);
            return;
        }
        // Started after the wait for saving and before the action, so the figure includes the
        // model's work but not the polling.
        clock.start();
        steps[done].act();
        // Asks for a frame even if the change alters nothing visible; without one the run would
        // stall until the time limit.
        window.update();
    };
    // frameSwapped may come from the render thread. With the application as context the handler
    // runs on the GUI thread, where `steps`, `done` and the clock are used without locking.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&] {
        if (!clock.isValid())
            return;
        const double ms = clock.nsecsElapsed() / 1e6;
        clock.invalidate();
        if (steps[done].into)
            steps[done].into->push_back(ms);
        if (++done == steps.size()) {
            QTimer::singleShot(0, &app, &QGuiApplication::quit);
            return;
        }
        // The pause lets further frames of this change pass while the clock is invalid, before the
        // next step starts it again.
        QTimer::singleShot(20, &app, step);
    });
    QTimer::singleShot(300, &app, step);
    // Ends the run with an error after 90 seconds, for example when the window never gets a frame.
    QTimer::singleShot(90000, &app, [&] { app.exit(1); });
    // The checks for empty lists also protect median and worst, which cannot take one.
    if (app.exec() != 0 || toFrame.empty() || filterToFrame.empty()) {
        QTextStream(stdout) << "ActionItemsBench: no frames" << Qt::endl;
        return 1;
    }
    const TestSupport::BenchNoise noise = TestSupport::measureBenchNoise();
    const auto ms = [](double v) { return QString::number(v, 'f', 2); };
    // The targets are printed for the reader and not enforced: a slow run still returns 0. The
    // noise figures show how far the machine itself may have stretched the times.
    QTextStream(stdout) << "ActionItemsBench: " << loaded << " items over " << kMeetings
                        << " meetings; re-filter and regroup after one filter change median "
                        << ms(median(refilters)) << " ms, max " << ms(worst(refilters))
                        << " ms (target < 5 ms), to the next frame median "
                        << ms(median(filterToFrame)) << " ms, max " << ms(worst(filterToFrame))
                        << " ms; optimistic toggle to the next frame median " << ms(median(toFrame))
                        << " ms, max " << ms(worst(toFrame))
                        << " ms (target < 16 ms); this machine stretches " << ms(noise.bestMs)
                        << " ms of fixed work up to " << ms(noise.worstMs) << " ms" << Qt::endl;
    // setParentItem sets the visual parent and not the owner, so the page is deleted by hand,
    // while the window, the engine and the services it was given still exist.
    delete page;
    return 0;
}
