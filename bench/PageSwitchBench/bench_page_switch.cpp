// Switching between two sections of the signed-in window: the time from the navigator's change to
// the next rendered frame, over the application's own centre signed in against the local service.

#include "App/App.h"
#include "Auth/AuthManager.h"
#include "BenchCentre.h"
#include "LocalServiceFixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <vector>

// The run is a chain on the event loop: next() selects a section, starts the clock and asks for a
// frame, then the frameSwapped handler takes the sample and queues the following switch. A valid
// clock means that a switch is still waiting for its frame. The exit code depends on the median
// alone; the worst time is only printed.
Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ShellPlugin)

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    auto service = TestSupport::startLocalService();
    TestSupport::BenchCentre bench(service->baseUrl());
    App &centre = *bench.app;
    if (!bench.signIn()) {
        QTextStream(stderr) << "sign-in failed" << Qt::endl;
        return 1;
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Mivra.Shell\nRootView { anchors.fill: parent }",
                      QUrl());
    auto *scene = qobject_cast<QQuickItem *>(component.create());
    if (!scene) {
        QTextStream(stderr) << component.errorString() << Qt::endl;
        return 1;
    }
    QQuickWindow window;
    window.resize(1200, 780);
    scene->setParentItem(window.contentItem());
    window.show();
    Navigator *navigator = centre.navigator();

    constexpr int warmUp = 5;
    constexpr int switches = 60;
    std::vector<double> samples;
    QElapsedTimer clock;
    int done = 0;
    const auto next = [&] {
        navigator->select(done % 2 ? Section::Today : Section::Home);
        clock.start();
        // Asks for a frame even if the switch left nothing to redraw; without one the chain would
        // stop.
        window.update();
    };
    // With app as context the handler runs on the GUI thread even when a render thread emits the
    // signal, so it can share clock and samples with next() without a lock.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&] {
        if (!clock.isValid())
            return;
        // done is still the index of this switch: 0 to 4 are dropped, 5 to 64 give the 60 samples.
        if (done >= warmUp)
            samples.push_back(clock.nsecsElapsed() / 1e6);
        clock.invalidate();
        if (++done == warmUp + switches) {
            QTimer::singleShot(0, &app, &QGuiApplication::quit);
            return;
        }
        QTimer::singleShot(0, &app, next);
    });
    QTimer::singleShot(200, &app, next);
    // Ends a stalled run: the non-zero code fails the check after exec().
    QTimer::singleShot(30000, &app, [&] { app.exit(1); });
    if (app.exec() != 0 || samples.empty()) {
        QTextStream(stdout) << "page switch: no frames" << Qt::endl;
        return 1;
    }
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    const double worst = samples.back();
    QTextStream(stdout) << QStringLiteral(
                               "page switch to next frame: median %1 ms, worst %2 ms over %3 "
                               "switches (target < 50 ms)")
                               .arg(median, 0, 'f', 2)
                               .arg(worst, 0, 'f', 2)
                               .arg(samples.size())
                        << Qt::endl;
    // The visual parent does not own the item, so it is deleted here, while its engine and window
    // still exist.
    delete scene;
    return median < 50 ? 0 : 1;
}
