// The Slack share panel of an Ask answer over a workspace with 3,000 channels, against the local
// service: how long until the opened panel shows its channels, how much resident memory it adds,
// and the time from one keystroke in its filter to the next rendered frame (median and worst of
// 40 keystrokes; targets < 50 ms a keystroke and < 50 MB for the panel).

#include "BenchCentre.h"
#include "BenchMeasures.h"
#include "Features/Ask/AskDockModel.h"
#include "Features/Ask/AskSlackShareModel.h"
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

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The channels are put into the service's state before sign-in, so the panel finds them on its
// first load. One window then serves both measurements: opening runs from creating the panel to
// the first frame after its model reports Loaded, and each keystroke runs from setFilter() to the
// frame that nextFrame() waits for. The exit code is 0 only if the median keystroke and the added
// memory both stay under 50.
constexpr int kChannels = 3000;

void seed(LocalService::Server &service)
{
    const QStringList words{u"design"_s, u"sales"_s,   u"eng"_s,    u"support"_s, u"ops"_s,
                            u"launch"_s, u"pricing"_s, u"hiring"_s, u"infra"_s,   u"random"_s};
    QJsonArray channels;
    // Channel 1234 gets the id C01234 and the name ops-support-1234: its last digit picks the
    // first word, its tens digit the second.
    for (int i = 0; i < kChannels; ++i)
        channels.append(QJsonObject{
            {u"id"_s, u"C%1"_s.arg(i, 5, 10, QLatin1Char('0'))},
            {u"name"_s,
             u"%1-%2-%3"_s.arg(words[i % words.size()], words[(i / 10) % words.size()]).arg(i)}});
    // value() hands out copies, so the changed team goes back into slack and slack back into the
    // state; the other keys of both are kept.
    QJsonObject slack = service.state().value(u"slack"_s).toObject();
    QJsonObject team = slack.value(u"tm_lumen"_s).toObject();
    team.insert(u"channels"_s, channels);
    slack.insert(u"tm_lumen"_s, team);
    service.state().insert(u"slack"_s, slack);
}

// Takes a copy, so the caller's order survives the sort. The list must not be empty; for 40 values
// the result is index 20, the upper of the middle two.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    auto service = TestSupport::startLocalService();
    seed(*service);
    TestSupport::BenchCentre centre(service->baseUrl());
    if (!centre.signIn()) {
        QTextStream(stderr) << "slack share bench: sign-in failed" << Qt::endl;
        return 1;
    }
    AskDockModel dock(centre.app->api(), centre.app->auth(), centre.app->navigator(),
                      centre.app->linkOpener(), centre.defaults);
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/Mivra/Ask/AskSlackSharePanel.qml"_s));
    QQuickWindow window;
    window.resize(400, 600);
    window.show();
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&frames] { ++frames; });
    // Notes the frame count before asking for an update, then waits for it to rise; false means
    // that no frame came within 20 s.
    const auto nextFrame = [&] {
        const int seen = frames;
        window.update();
        return TestSupport::waitFor([&] { return frames > seen; }, 20000);
    };
    // Draws the empty window first, so its own first frame is not charged to the panel's time or
    // memory.
    nextFrame();

    const qint64 before = TestSupport::residentKiB();
    QElapsedTimer opening;
    opening.start();
    auto *panel = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{u"dock"_s, QVariant::fromValue(&dock)}, {u"turnId"_s, u"t1"_s}}));
    if (!panel) {
        QTextStream(stderr) << component.errorString() << Qt::endl;
        return 1;
    }
    panel->setParentItem(window.contentItem());
    auto *share = panel->property("share").value<AskSlackShareModel *>();
    if (!TestSupport::waitFor(
            [&] { return share->loadState() == AskSlackShareModel::LoadState::Loaded; }, 60000))
        return 1;
    nextFrame();
    const double openMs = opening.nsecsElapsed() / 1e6;
    const qint64 after = TestSupport::residentKiB();
    // Read before any filter is set, so it counts the whole list.
    const int rows = share->rowCount();

    // Typing a name and taking it back, key by key.
    const QString typed = u"pricing-eng-1"_s;
    QStringList filters;
    for (int i = 1; i <= typed.size(); ++i)
        filters << typed.left(i);
    for (int i = typed.size() - 1; i >= 0; --i)
        filters << typed.left(i);
    // Typing gives 13 filters and taking back another 13, down to the empty one. The 20 added here
    // start again from "p", which makes 46.
    while (filters.size() < 46)
        filters << filters.at(filters.size() % typed.size());
    std::vector<double> keystrokes;
    for (int n = 0; n < filters.size(); ++n) {
        QElapsedTimer timer;
        timer.start();
        share->setFilter(filters.at(n));
        if (!nextFrame())
            return 1;
        // The first six are warm-up, which leaves the 40 samples.
        if (n >= 6)
            keystrokes.push_back(timer.nsecsElapsed() / 1e6);
    }
    // From KiB to MiB: a growth of 51200 KiB gives 50, which already misses the target.
    const double addedMB = (after - before) / 1024.0;
    const double worst = *std::max_element(keystrokes.begin(), keystrokes.end());
    // Printed beside the results to help judge them; it does not affect the exit code.
    const TestSupport::BenchNoise noise = TestSupport::measureBenchNoise();
    const auto ms = [](double v) { return QString::number(v, 'f', 2); };
    QTextStream(stdout) << "SlackShareBench: " << rows << " channels, open " << ms(openMs)
                        << " ms, +" << QString::number(addedMB, 'f', 1)
                        << " MB resident; filter keystroke to frame median "
                        << ms(median(keystrokes)) << " ms, worst " << ms(worst) << " ms over "
                        << keystrokes.size() << " (targets < 50 ms, < 50 MB; machine noise "
                        << ms(noise.bestMs) << "–" << ms(noise.worstMs) << " ms)" << Qt::endl;
    delete panel;
    return median(keystrokes) < 50 && addedMB < 50 ? 0 : 1;
}
