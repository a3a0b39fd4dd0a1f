// The in-meeting overlay beside the signed-in window (offscreen): the time from the automation's
// show for a detected call to the toolbar's first rendered frame (the first call's, and the median
// of later calls'), and the resident memory the overlay (made, then shown) adds to the window
// alone.

#include "App/App.h"
#include "Automation/OverlaySource.h"
#include "BenchCentre.h"
#include "BenchMeasures.h"
#include "Features/Overlay/MeetingOverlayController.h"
#include "LocalServiceFixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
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

Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_OverlayPlugin)

namespace {

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Shows the overlay for a call and returns the milliseconds to its toolbar's first frame (-1 when
// none came within 10 s).
double showAndTime(MeetingOverlayController &overlay, const QString &title)
{
    QElapsedTimer clock;
    QEventLoop loop;
    double ms = -1;
    clock.start();
    overlay.show(OverlaySource::detected(
        DetectedMeeting{DetectedMeeting::Platform::zoom, title, std::nullopt, true}));
    QQuickWindow *toolbar = overlay.toolbarWindow();
    if (!toolbar)
        return -1;
    QObject::connect(toolbar, &QQuickWindow::frameSwapped, &loop, [&] {
        ms = clock.nsecsElapsed() / 1e6;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    auto service = TestSupport::startLocalService();
    TestSupport::BenchCentre bench(service->baseUrl());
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
    settle(3000); // the window's first loads and pictures
    const qint64 windowAlone = TestSupport::residentKiB();

    // Made with the program; its windows are made by the first show.
    MeetingOverlayController overlay(bench.app->api(), bench.app->auth(), &engine);
    settle(2000);
    const double first = showAndTime(overlay, QStringLiteral("Zoom Meeting"));
    settle(1000);
    const qint64 withOverlay = TestSupport::residentKiB();
    std::vector<double> later;
    for (int i = 0; i < 10; ++i) {
        overlay.hide();
        settle(50);
        later.push_back(showAndTime(overlay, QStringLiteral("Call %1").arg(i)));
    }
    overlay.hide();
    std::sort(later.begin(), later.end());
    const double median = later[later.size() / 2];
    const double addedMiB = double(withOverlay - windowAlone) / 1024;
    QTextStream(stdout) << QStringLiteral(
                               "overlay: detected call to first frame %1 ms first, %2 ms median "
                               "of 10 (target < 150 ms); resident memory over the window alone "
                               "%3 MB (target < 25 MB)")
                               .arg(first, 0, 'f', 1)
                               .arg(median, 0, 'f', 1)
                               .arg(addedMiB, 0, 'f', 1)
                        << Qt::endl;
    delete scene;
    return first >= 0 && first < 150 && addedMiB < 25 ? 0 : 1;
}
