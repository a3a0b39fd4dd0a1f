// The meeting page over the local service's three-hour demo meeting (20,000 segments), in the
// application's own centre signed in to the local service running as a program of its own (as
// the real service is): the time from the transcript arriving to the page's first frame with it,
// the longest the window stalls while the meeting loads, the worst frame while the transcript
// pane is scrolled from top to bottom, and the resident memory of this process, the client, with
// the meeting open. Then the same for the mivra program itself, window and all: signed in, it
// opens the meeting from a "mivra:" link as the desktop would, and its resident memory is read
// once the page has settled.

#include "App/App.h"
#include "BenchCentre.h"
#include "BenchMeasures.h"
#include "BuildPaths.h"
#include "Contracts/Navigator.h"
#include "Features/MeetingPage/MeetingPageModel.h"
#include "Features/TranscriptPane/TranscriptPaneModel.h"
#include "LocalServiceProgram.h"
#include "LongMeetingDemo.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "QmlHarness.h"
#include "SignedInProfile.h"
#include "WaitFor.h"
#include "XServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct ProgramMemory {
    double settledMb = 0; // at rest: eight seconds after the meeting's files were served
    double peakMb = 0;    // the most on the way there
};

// The mivra program signed in against a fresh local service, opening the long meeting from a
// link, under the offscreen platform or (`onDisplay`) on the X display in DISPLAY with the
// renderer it chooses itself; empty when it did not start or the meeting's files were never
// asked for.
std::optional<ProgramMemory> programWithMeetingOpen(bool onDisplay)
{
    QProcess service;
    const QUrl base = TestSupport::startLocalServiceProgram(
        service, TestSupport::builtProgram(QStringLiteral("mivra-local-service")),
        {u"--no-speech"_s}, true);
    if (base.isEmpty())
        return std::nullopt;
    TestSupport::SignedInProfile profile(base, onDisplay);
    QProcess program;
    program.setProcessEnvironment(profile.env);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    QStringList arguments{u"mivra://meeting/"_s + QLatin1String(LocalService::longMeetingUriId)};
    // For a closer look, the program can run under a wrapper (a heap profiler, say): its words,
    // then the program and its arguments.
    const QStringList wrapper =
        qEnvironmentVariable("MEETING_PAGE_BENCH_WRAPPER").split(u' ', Qt::SkipEmptyParts);
    if (wrapper.isEmpty())
        program.start(TestSupport::builtProgram(QStringLiteral("mivra")), arguments);
    else
        program.start(wrapper.first(),
                      wrapper.mid(1) +
                          QStringList{TestSupport::builtProgram(QStringLiteral("mivra"))} +
                          arguments);
    if (!profile.isReady() || !program.waitForStarted(5000))
        return std::nullopt;
    ProgramMemory out;
    QElapsedTimer clock;
    clock.start();
    qint64 lastDownloadAt = -1;
    qint64 kib = 0;
    // Under a wrapper the program runs slower: it may be given longer to settle.
    const qint64 settle = qEnvironmentVariableIntValue("MEETING_PAGE_BENCH_SETTLE_MS") > 0
                              ? qEnvironmentVariableIntValue("MEETING_PAGE_BENCH_SETTLE_MS")
                              : 8000;
    while (program.state() == QProcess::Running && clock.elapsed() < 60000 + settle &&
           (lastDownloadAt < 0 || clock.elapsed() - lastDownloadAt < settle)) {
        service.waitForReadyRead(100);
        if (service.readAllStandardError().contains(" /download/"))
            lastDownloadAt = clock.elapsed();
        kib = TestSupport::residentKiB(program.processId());
        out.peakMb = std::max(out.peakMb, kib / 1024.0);
    }
    out.settledMb = kib / 1024.0;
    const bool settled = program.state() == QProcess::Running && lastDownloadAt >= 0;
    if (qEnvironmentVariableIsSet("MEETING_PAGE_BENCH_DETAIL"))
        TestSupport::printMappings(program.processId());
    if (!wrapper.isEmpty()) {
        // The wrapper's own children go first, so it can finish what it writes.
        QFile children(u"/proc/%1/task/%1/children"_s.arg(program.processId()));
        if (children.open(QIODevice::ReadOnly))
            for (const QByteArray &child : children.readAll().split(' '))
                if (const int pid = child.toInt(); pid > 0)
                    ::kill(pid, SIGKILL);
        program.waitForFinished(60000);
    }
    program.kill();
    program.waitForFinished(5000);
    service.terminate();
    service.waitForFinished(5000);
    if (!settled)
        return std::nullopt;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QProcess service;
    const QUrl base = TestSupport::startLocalServiceProgram(
        service, TestSupport::builtProgram(QStringLiteral("mivra-local-service")),
        {u"--no-speech"_s});
    if (base.isEmpty()) {
        QTextStream(stderr) << "the local service did not start" << Qt::endl;
        return 1;
    }
    TestSupport::BenchCentre bench(base);
    App &centre = *bench.app;
    if (!bench.signIn()) {
        QTextStream(stderr) << "sign-in failed" << Qt::endl;
        return 1;
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QQuickWindow window;
    window.resize(1400, 900);
    centre.chrome()->setWindowWidth(1400);
    window.show();
    TestSupport::waitFor([&] { return window.isExposed(); }, 5000);
    QCoreApplication::processEvents();
    // A meeting opens from a page the window has drawn: its fonts are loaded and the kit's text
    // and buttons made once before. A line of text and a button stand in for that page.
    {
        QQmlComponent first(&engine);
        first.setData("import QtQuick\nimport Mivra.Kit\nColumn { MvText { text: \"Meetings\" } "
                      "MvPrimaryButton { title: \"Open on web\"; iconName: \"arrow-up-right\" } }",
                      QUrl(u"qrc:/FirstPage.qml"_s));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(first.create()));
        if (!item) {
            QTextStream(stderr) << first.errorString() << Qt::endl;
            return 1;
        }
        item->setParentItem(window.contentItem());
        window.grabWindow();
    }
    const double baseMb = TestSupport::residentKiB() / 1024.0;

    // Open the meeting as the window does; the clock starts when the transcript arrives.
    const QString uriId = QString::fromLatin1(LocalService::longMeetingUriId);
    centre.navigator()->open(MeetingRecord(uriId, uriId, u"Q3 planning day"_s));
    QElapsedTimer clock;
    clock.start();
    QQmlComponent component(&engine, QUrl(u"qrc:/Mivra/MeetingPage/MeetingPage.qml"_s));
    auto *page = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        bench.services({"api", "auth", "navigator", "chrome", "snapshots", "notesKeeper",
                        "transcriptKeeper", "saveKeeper", "linkOpener", "askDock", "overlay"})));
    if (!page) {
        QTextStream(stderr) << component.errorString() << Qt::endl;
        return 1;
    }
    // The window's longest stall while the meeting loads: a timer due every 2 ms notes the
    // longest wait between its turns, until the transcript's first frame.
    // Apart from it, the longest once the page has drawn its first frame: what the meeting's
    // loading itself costs the window, without building the page.
    bool arrived = false;
    qint64 arrivedAt = 0, firstFrameAt = -1;
    QTimer heartbeat;
    qint64 lastBeat = clock.elapsed(), longestStall = 0, longestAfterBuild = 0, pageShownAt = -1;
    heartbeat.setInterval(2);
    QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
        const qint64 now = clock.elapsed();
        if (now - lastBeat > 30 && qEnvironmentVariableIsSet("MEETING_PAGE_BENCH_DETAIL"))
            QTextStream(stderr) << "stall of " << now - lastBeat << " ms at " << lastBeat
                                << " ms (monotonic clock " << clock.msecsSinceReference() + lastBeat
                                << " ms)" << Qt::endl;
        longestStall = std::max(longestStall, now - lastBeat);
        if (pageShownAt >= 0 && lastBeat >= pageShownAt)
            longestAfterBuild = std::max(longestAfterBuild, now - lastBeat);
        lastBeat = now;
    });
    heartbeat.start();
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    auto *pageModel = page->property("pageModel").value<MeetingPageModel *>();
    MeetingDetailModel *detail = pageModel->model();
    QObject::connect(detail, &MeetingDetailModel::transcriptChanged, detail, [&] {
        if (!arrived && !detail->transcript().isEmpty()) {
            arrived = true;
            arrivedAt = clock.nsecsElapsed();
        }
    });
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (pageShownAt < 0)
            pageShownAt = clock.elapsed();
        if (arrived && firstFrameAt < 0)
            firstFrameAt = clock.nsecsElapsed();
    });
    if (!TestSupport::waitFor([&] { return firstFrameAt >= 0 && !detail->loading(); }, 120000)) {
        QTextStream(stderr) << "no frame after the transcript arrived" << Qt::endl;
        return 1;
    }
    detail->stop();
    heartbeat.stop();
    const double firstFrameMs = (firstFrameAt - arrivedAt) / 1e6;
    const double openMs = firstFrameAt / 1e6;
    QQuickItem *pane = TestSupport::QmlHarness::find(page, u"transcriptPane"_s);
    auto *model = pane->property("paneModel").value<TranscriptPaneModel *>();
    const int groups = model->groupCount();
    const double openMb = TestSupport::residentKiB() / 1024.0;
    if (qEnvironmentVariableIsSet("MEETING_PAGE_BENCH_DETAIL")) {
        QFile rollup(u"/proc/self/smaps_rollup"_s);
        if (rollup.open(QIODevice::ReadOnly))
            QTextStream(stderr) << rollup.readAll();
    }

    // Top to bottom, half a screen a frame (a fast fling); each frame is drawn at once (polish,
    // sync, render). Three passes: the first alone builds every block for the first time; a
    // frame's figure "of three" is its best pass, which keeps out what other programs on the
    // machine cost it while keeping what the pane itself costs at that place.
    QQuickItem *list = TestSupport::QmlHarness::find(pane, u"transcriptList"_s);
    const double step = list->height() / 2;
    std::vector<double> firstPass, bestOfThree;
    for (int pass = 0; pass < 3; ++pass) {
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        window.grabWindow();
        double y = list->property("contentY").toDouble();
        for (size_t n = 0; n < 100000; ++n) {
            if (list->property("atYEnd").toBool())
                break;
            y += step;
            QElapsedTimer frame;
            frame.start();
            list->setProperty("contentY", y);
            const QImage shot = window.grabWindow();
            const double ms = frame.nsecsElapsed() / 1e6;
            if (shot.isNull())
                return 1;
            if (pass == 0) {
                firstPass.push_back(ms);
                bestOfThree.push_back(ms);
            } else if (n < bestOfThree.size()) {
                bestOfThree[n] = std::min(bestOfThree[n], ms);
            }
            if (qEnvironmentVariableIsSet("MEETING_PAGE_BENCH_DETAIL") && ms > 8)
                QTextStream(stderr) << "pass " << pass << " frame " << n << " at " << y << ": "
                                    << ms << " ms" << Qt::endl;
            y = list->property("contentY").toDouble();
            QCoreApplication::processEvents();
        }
    }
    auto stats = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        struct {
            double median, p99, worst;
        } out{0, 0, 0};
        if (!v.empty())
            out = {v[v.size() / 2], v[v.size() * 99 / 100], v.back()};
        return out;
    };
    const auto first = stats(firstPass);
    const auto best = stats(bestOfThree);
    const double scrolledMb = TestSupport::residentKiB() / 1024.0;

    delete page;
    service.terminate();
    service.waitForFinished(5000);
    const auto figure = [](const std::optional<ProgramMemory> &memory) {
        return memory ? u"%1 MB at rest, %2 MB at most while it loaded"_s
                            .arg(memory->settledMb, 0, 'f', 0)
                            .arg(memory->peakMb, 0, 'f', 0)
                      : u"not measured (the program did not open the meeting)"_s;
    };
    const std::optional<ProgramMemory> program = programWithMeetingOpen(false);
    QString onDisplay;
    {
        DesktopKit::XServer display;
        QString why;
        onDisplay = display.start(&why, false)
                        ? figure(programWithMeetingOpen(true)) + u" on an X display without a GPU"_s
                        : u"no X display (%1)"_s.arg(why);
    }
    const QString programFigure = figure(program) + u" offscreen, "_s + onDisplay;

    const TestSupport::BenchNoise noise = TestSupport::measureBenchNoise();
    QTextStream(stdout) << "MeetingPageBench: " << groups << " blocks of 20000 segments; "
                        << "transcript to first frame " << QString::number(firstFrameMs, 'f', 1)
                        << " ms (target < 250 ms; load to first frame "
                        << QString::number(openMs, 'f', 0) << " ms, the window's longest stall "
                        << "while it loaded " << longestStall << " ms, once the page had drawn "
                        << longestAfterBuild << " ms, target < 50 ms); scroll top to bottom, "
                        << firstPass.size() << " frames: worst "
                        << QString::number(best.worst, 'f', 2) << " ms of three passes (target < "
                        << "16 ms; median " << QString::number(best.median, 'f', 2) << ", p99 "
                        << QString::number(best.p99, 'f', 2) << "), first pass alone worst "
                        << QString::number(first.worst, 'f', 2) << " ms, p99 "
                        << QString::number(first.p99, 'f', 2)
                        << " ms; resident memory (the page in "
                        << "a bare window, no idle release) open "
                        << QString::number(openMb, 'f', 0) << " MB, after scrolling "
                        << QString::number(scrolledMb, 'f', 0) << " MB ("
                        << QString::number(baseMb, 'f', 0)
                        << " MB before opening); the program with its window and the meeting "
                        << "open: " << programFigure
                        << " (target < 130 MB); this machine stretches "
                        << QString::number(noise.bestMs, 'f', 2) << " ms of fixed work up to "
                        << QString::number(noise.worstMs, 'f', 2) << " ms" << Qt::endl;
    return program ? 0 : 1;
}
