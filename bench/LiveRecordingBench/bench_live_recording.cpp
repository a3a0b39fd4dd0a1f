// What a recording costs while the user looks at it: the program (its real start-up, as a user
// who signed in before) records a call from a private PulseAudio server that plays a tone into
// the speakers and another into the microphone, shows the recording's live screen and the call
// overlay beside it on an X display without a GPU (Xvfb), and uploads to the local service, which
// runs as a process of its own. Prints on one line the program's CPU time over 20 s as a share of
// one core (target below 12 %). MIVRA_BENCH_THREADS=1 adds each thread's ticks over that time;
// MIVRA_BENCH_FRAMES=1 writes the frames each window drew every 5 s to the program's log
// (MIVRA_BENCH_LOG names it).
//
// The program runs as a second process of this benchmark (`--program`): the program's main, plus
// a start of the recording once signed in, as the record button does.

#include "App/App.h"
#include "App/AppBootstrap.h"
#include "BuildPaths.h"
#include "CallSound.h"
#include "Contracts/Recorder.h"
#include "LocalServiceProgram.h"
#include "SignedInProfile.h"
#include "UI/Shell/QuickBackend.h"
#include "XServer.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

constexpr int kMeasuredSeconds = 20;

// The program: main()'s start-up, then the recording started and its screen opened.
int programMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mivra"));
    QApplication::setApplicationDisplayName(QStringLiteral("mivra"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    const Shell::QuickBackendChoice backend = Shell::chooseQuickBackend();
    QQmlApplicationEngine engine;
    AppBootstrap bootstrap;
    bootstrap.setOpenExternalUrl([](const QUrl &) { return true; });
    QQuickWindow *window = bootstrap.start(engine, {});
    if (!window)
        return 1;
    bootstrap.whenSignedIn([&] {
        QTimer::singleShot(2000, &app, [&] {
            App *centre = bootstrap.app();
            centre->startRecordingAndOpen();
            QObject::connect(centre->recorder(), &Recorder::phaseChanged, &app, [&, centre] {
                if (centre->recorder()->phase() == Recorder::Phase::Recording) {
                    QTextStream(stdout)
                        << "recording (renderer " << (backend.software ? "software" : "default")
                        << ")" << Qt::endl;
                }
            });
        });
    });
    // Which windows show, for the report; with MIVRA_BENCH_FRAMES, the frames each drew.
    QTimer windows;
    auto frames = std::make_shared<QHash<QQuickWindow *, int>>();
    QObject::connect(&windows, &QTimer::timeout, &app, [frames] {
        int shown = 0;
        for (QWindow *w : QGuiApplication::topLevelWindows()) {
            shown += w->isVisible() ? 1 : 0;
            auto *quick = qobject_cast<QQuickWindow *>(w);
            if (!quick || !qEnvironmentVariableIsSet("MIVRA_BENCH_FRAMES"))
                continue;
            if (!frames->contains(quick))
                QObject::connect(quick, &QQuickWindow::frameSwapped, quick,
                                 [frames, quick] { ++(*frames)[quick]; });
            QTextStream(stderr) << "frames " << quick->objectName() << " "
                                << quick->metaObject()->className() << " " << quick->isVisible()
                                << " " << frames->value(quick) << Qt::endl;
            (*frames)[quick] = 0;
        }
        QTextStream(stdout) << "windows " << shown << Qt::endl;
    });
    windows.start(5000);
    return app.exec();
}

int fail(const QString &why)
{
    QTextStream(stdout) << "live recording: failed (" << why << ")" << Qt::endl;
    return 1;
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Each thread's name and CPU ticks (user and system), by thread id.
QMap<QString, std::pair<QString, qint64>> threadTicks(qint64 pid)
{
    QMap<QString, std::pair<QString, qint64>> out;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!stat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        out.insert(tid, {QString::fromUtf8(comm.readAll()).trimmed(),
                         fields.at(11).toLongLong() + fields.at(12).toLongLong()});
    }
    return out;
}

std::optional<qint64> cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Fields after the parenthesised name: utime is the 14th, stime the 15th.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    return fields.at(11).toLongLong() + fields.at(12).toLongLong();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--program") == 0)
        return programMain(argc, argv);

    QCoreApplication app(argc, argv);
    QString why;
    DesktopKit::XServer display;
    if (!display.start(&why)) {
        QTextStream(stdout) << "live recording: no X display (" << why << ")" << Qt::endl;
        return 0;
    }
    DesktopKit::PulseServer pulse;
    if (!pulse.start(&why))
        return fail(QStringLiteral("no PulseAudio server: ") + why);
    DesktopKit::CallSound sound;
    if (!sound.start(pulse, &why))
        return fail(why);
    QProcess service;
    const QUrl base = TestSupport::startLocalServiceProgram(
        service, TestSupport::builtProgram(QStringLiteral("mivra-local-service")));
    if (base.isEmpty())
        return fail(QStringLiteral("the local service did not start"));

    TestSupport::SignedInProfile profile(base, true);
    if (!profile.isReady())
        return fail(QStringLiteral("no profile"));
    QProcess program;
    program.setProcessEnvironment(profile.env);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.setStandardErrorFile(qEnvironmentVariableIsSet("MIVRA_BENCH_LOG")
                                     ? qEnvironmentVariable("MIVRA_BENCH_LOG")
                                     : QProcess::nullDevice());
    QByteArray output;
    QObject::connect(&program, &QProcess::readyReadStandardOutput, &app,
                     [&] { output += program.readAllStandardOutput(); });
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--program")});
    if (!program.waitForStarted(5000))
        return fail(QStringLiteral("the program did not start"));
    for (int i = 0;
         i < 300 && !output.contains("recording (") && program.state() == QProcess::Running; ++i)
        wait(100);
    if (!output.contains("recording ("))
        return fail(QStringLiteral("the recording did not start"));
    wait(5000); // the screen's loads, the overlay's entrance and the first uploads
    const std::optional<qint64> before = cpuTicks(program.processId());
    const auto threadsBefore = threadTicks(program.processId());
    if (qEnvironmentVariableIsSet("MIVRA_BENCH_PID"))
        QTextStream(stdout) << "program pid " << program.processId() << Qt::endl;
    wait(kMeasuredSeconds * 1000);
    const std::optional<qint64> after = cpuTicks(program.processId());
    // MIVRA_BENCH_THREADS=1: each busy thread's ticks over the measured time.
    if (qEnvironmentVariableIsSet("MIVRA_BENCH_THREADS")) {
        const auto threadsAfter = threadTicks(program.processId());
        for (auto it = threadsAfter.cbegin(); it != threadsAfter.cend(); ++it) {
            const qint64 ticks = it->second - threadsBefore.value(it.key()).second;
            if (ticks > 0)
                QTextStream(stdout) << it->first << " " << ticks << Qt::endl;
        }
    }
    const bool stillRunning = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(3000);
    sound.stop();
    service.terminate();
    service.waitForFinished(5000);
    if (!before || !after || !stillRunning)
        return fail(QStringLiteral("the program did not stay up"));
    const QString text = QString::fromUtf8(output);
    const QString renderer = text.section(QStringLiteral("recording ("), 1).section(u')', 0, 0);
    const QString windows = text.trimmed().section(u'\n', -1);
    const double share =
        100.0 * double(*after - *before) / double(sysconf(_SC_CLK_TCK)) / kMeasuredSeconds;
    std::printf("live recording with its screen and the call overlay: %.1f%% of one core over %d s "
                "on an X display without a GPU (%s, %s shown; target < 12%%)\n",
                share, kMeasuredSeconds, qPrintable(renderer), qPrintable(windows));
    return share < 12 ? 0 : 1;
}
