// The meeting page over a summary of 60 MB (2,000 bullets of 30 kB each, just under the answer
// cap), served by the local service running as a program of its own: the time from opening the
// meeting to the first frame that shows its bullets and to the frame with every bullet kept built,
// the window's longest stall on the way, and this process's resident memory before and at its
// peak. The page's files are compiled ahead, as the program compiles them before the first opening.

#include "App/App.h"
#include "BenchCentre.h"
#include "BenchMeasures.h"
#include "BuildPaths.h"
#include "Contracts/Navigator.h"
#include "Features/MeetingPage/MeetingPageModel.h"
#include "LocalServiceProgram.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "QmlHarness.h"
#include "WaitFor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QString meeting = u"weekly-product-sync-0224"_s;

// The demo seed with the meeting's summary replaced by 2,000 bullets of 30 kB each.
bool writeSeed(const QString &path)
{
    QFile demo(TestSupport::seedFile(QStringLiteral("demo.json")));
    if (!demo.open(QIODevice::ReadOnly))
        return false;
    QJsonObject state = QJsonDocument::fromJson(demo.readAll()).object();
    QJsonObject summaries = state.value(u"summaries"_s).toObject();
    QJsonObject summary = summaries.value(meeting).toObject();
    const QString text =
        u"Agreed to ship the importer behind a flag, with the migration notes. "_s.repeated(430)
            .left(30000);
    QJsonArray bullets;
    for (int i = 0; i < 2000; ++i)
        bullets.append(QJsonObject{{u"text"_s, text},
                                   {u"metadata"_s, QJsonObject{{u"kind"_s, u"decision"_s}}}});
    summary.insert(u"sections"_s, QJsonArray{QJsonObject{{u"heading"_s, u"Decisions"_s},
                                                         {u"bullets"_s, bullets}}});
    summaries.insert(meeting, summary);
    state.insert(u"summaries"_s, summaries);
    QFile seed(path);
    return seed.open(QIODevice::WriteOnly) &&
           seed.write(QJsonDocument(state).toJson(QJsonDocument::Compact)) > 0;
}

void collect(QQuickItem *item, const QString &name, int &count)
{
    if (item->objectName() == name)
        ++count;
    for (QQuickItem *child : item->childItems())
        collect(child, name, count);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString seed = dir.filePath(u"seed.json"_s);
    if (!writeSeed(seed)) {
        QTextStream(stderr) << "the seed was not written" << Qt::endl;
        return 1;
    }
    QProcess service;
    // The last --seed given is the one the service reads.
    const QUrl base = TestSupport::startLocalServiceProgram(
        service, TestSupport::builtProgram(QStringLiteral("mivra-local-service")),
        {u"--no-speech"_s, u"--seed"_s, seed});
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
    // The program compiles the meeting page's files ahead of its first opening (a moment after
    // its first page shows): so does the bench, and the page's creation below reads them compiled.
    QQmlComponent component(&engine, QUrl(u"qrc:/Mivra/MeetingPage/MeetingPage.qml"_s),
                            QQmlComponent::Asynchronous);
    if (!TestSupport::waitFor([&] { return !component.isLoading(); }, 60000) ||
        !component.isReady()) {
        QTextStream(stderr) << component.errorString() << Qt::endl;
        return 1;
    }
    TestSupport::resetPeak();
    const double baseMb = TestSupport::residentKiB() / 1024.0;

    centre.navigator()->open(MeetingRecord(meeting, meeting, u"Weekly"_s));
    QElapsedTimer clock;
    clock.start();
    QTimer heartbeat;
    // The longest wait between the turns of a timer due every 2 ms: on the whole way, and apart
    // from it, once the page was created (what the summary itself costs the window).
    qint64 lastBeat = 0, longestStall = 0, longestAfterCreation = 0, createdAt = -1;
    heartbeat.setInterval(2);
    QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
        const qint64 now = clock.elapsed();
        if (now - lastBeat > 30 && qEnvironmentVariableIsSet("SUMMARY_BENCH_DETAIL"))
            QTextStream(stderr) << "stall of " << now - lastBeat << " ms at " << lastBeat
                                << " ms (monotonic clock " << clock.msecsSinceReference() + lastBeat
                                << " ms)" << Qt::endl;
        longestStall = std::max(longestStall, now - lastBeat);
        if (createdAt >= 0 && lastBeat >= createdAt)
            longestAfterCreation = std::max(longestAfterCreation, now - lastBeat);
        lastBeat = now;
    });
    heartbeat.start();
    auto *page = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        bench.services({"api", "auth", "navigator", "chrome", "snapshots", "notesKeeper",
                        "transcriptKeeper", "saveKeeper", "linkOpener", "askDock", "overlay"})));
    createdAt = clock.elapsed();
    if (!page) {
        QTextStream(stderr) << component.errorString() << Qt::endl;
        return 1;
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    MeetingDetailModel *detail = page->property("pageModel").value<MeetingPageModel *>()->model();

    // Each frame counts the bullets built so far.
    qint64 firstShownAt = -1, allShownAt = -1;
    int shown = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        QQuickItem *sections = TestSupport::QmlHarness::find(page, u"summarySections"_s);
        int bullets = 0;
        if (sections)
            collect(sections, u"bulletText"_s, bullets);
        shown = std::max(shown, bullets);
        if (bullets > 0 && firstShownAt < 0)
            firstShownAt = clock.elapsed();
        if (bullets >= SummaryLimits::bullets && allShownAt < 0)
            allShownAt = clock.elapsed();
    });
    const bool done = TestSupport::waitFor(
        [&] {
            window.requestUpdate();
            return allShownAt >= 0 && !detail->loading();
        },
        240000);
    heartbeat.stop();
    detail->stop();
    const double peakMb = TestSupport::peakResidentKiB() / 1024.0;
    const double openMb = TestSupport::residentKiB() / 1024.0;
    delete page;
    service.terminate();
    service.waitForFinished(5000);
    if (!done) {
        QTextStream(stdout) << "SummaryBench: the 60 MB summary (2000 bullets of 30 kB) did not "
                            << "show within 240 s (" << shown << " bullets built)" << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "SummaryBench: a 60 MB summary (2000 bullets of 30 kB) shown, cut to "
                        << SummaryLimits::bullets << " bullets of " << SummaryLimits::lineCharacters
                        << " characters: first bullets " << firstShownAt
                        << " ms after opening, all " << allShownAt
                        << " ms, the window's longest stall " << longestStall
                        << " ms (creating the page " << createdAt
                        << " ms), once the page was created " << longestAfterCreation
                        << " ms (target < 50 ms); resident memory "
                        << QString::number(baseMb, 'f', 0) << " MB before opening, "
                        << QString::number(openMb, 'f', 0) << " MB open, peak "
                        << QString::number(peakMb, 'f', 0) << " MB" << Qt::endl;
    return 0;
}
