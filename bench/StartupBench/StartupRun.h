#pragma once

// Starts the mivra program as a user who signed in before: a private profile whose settings point
// at the in-process local service and whose account store holds a session, so the program
// restores the session and shows the signed-in window. The program reports its first frame of
// that window, its renderer and its resident memory, then quits. `onDisplay` runs it on the X
// display in DISPLAY (a private Xvfb) and lets it choose its renderer itself, as on a desktop
// without a GPU; otherwise it runs under the offscreen platform.

#include "BuildPaths.h"
#include "LocalServiceFixture.h"
#include "SignedInProfile.h"
#include "XServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <unistd.h>
#include <vector>

struct StartupSample {
    qint64 wallMs = 0; // from starting the process to its report
    qint64 residentKiB = 0;
    QString renderer; // "software (no GPU device, checked in 12 us)"
    // Where the time went, in order: "process start" (from starting the process to its main()
    // and from its report to this process), then the program's own phases.
    QList<std::pair<QString, double>> phases;
};

// The phases' medians over the samples, as "process start 40 ms, application 20 ms, ...".
inline QString medianPhases(const QList<StartupSample> &samples)
{
    if (samples.isEmpty())
        return {};
    QStringList out;
    for (const auto &[name, unused] : samples.first().phases) {
        Q_UNUSED(unused)
        std::vector<double> values;
        for (const StartupSample &sample : samples)
            for (const auto &[other, ms] : sample.phases)
                if (other == name)
                    values.push_back(ms);
        std::sort(values.begin(), values.end());
        out << QStringLiteral("%1 %2 ms").arg(name).arg(values[values.size() / 2], 0, 'f', 0);
    }
    return out.join(QStringLiteral(", "));
}

inline std::optional<StartupSample> runSignedInStartup(LocalService::Server &service,
                                                       bool onDisplay = false)
{
    TestSupport::SignedInProfile profile(service.baseUrl(), onDisplay);
    if (!profile.isReady())
        return std::nullopt;
    QProcess program;
    QProcessEnvironment env = profile.env;
    env.insert(QStringLiteral("MIVRA_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("signed-in"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::SeparateChannels);

    // The service answers from this process's event loop while the program starts.
    QEventLoop loop;
    QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&program, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    qint64 reportedAt = -1;
    QByteArray output;
    QObject::connect(&program, &QProcess::readyReadStandardOutput, &loop, [&] {
        output += program.readAllStandardOutput();
        if (reportedAt < 0 && output.contains("first frame after"))
            reportedAt = clock.elapsed();
    });
    clock.start();
    program.start(TestSupport::builtProgram(QStringLiteral("mivra")), {});
    loop.exec();
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(2000);
    }
    output += program.readAllStandardOutput();
    const QString text = QString::fromUtf8(output);
    const QRegularExpressionMatch rss =
        QRegularExpression(QStringLiteral("resident memory (\\d+) KiB")).match(text);
    const QRegularExpressionMatch renderer =
        QRegularExpression(QStringLiteral("renderer (.*)")).match(text);
    const QRegularExpressionMatch ownMs =
        QRegularExpression(QStringLiteral("first frame after (\\d+) ms")).match(text);
    if (reportedAt < 0 || !rss.hasMatch() || !ownMs.hasMatch())
        return std::nullopt;
    StartupSample sample{
        reportedAt, rss.captured(1).toLongLong(), renderer.captured(1).trimmed(), {}};
    sample.phases.append(
        {QStringLiteral("process start"), double(reportedAt - ownMs.captured(1).toLongLong())});
    const QRegularExpressionMatch phases =
        QRegularExpression(QStringLiteral("phases (.*)")).match(text);
    const QRegularExpression phase(QStringLiteral("^(.+) ([0-9.]+) ms$"));
    for (const QString &part : phases.captured(1).trimmed().split(QStringLiteral(", "))) {
        const QRegularExpressionMatch m = phase.match(part);
        if (m.hasMatch())
            sample.phases.append({m.captured(1), m.captured(2).toDouble()});
    }
    return sample;
}

// What the idle window shows: the sign-in spinner (the service never answers the session check,
// so "Signing in…" stays up), or the first page of the signed-in window (Today).
enum class IdleScreen { SignInSpinner, Today };

// Share of one core (percent) the program takes while it sits idle on `screen`. Measured over
// `seconds` after the loads and the entrance animations have ended.
inline std::optional<double> idleCpuShare(IdleScreen screen, bool onDisplay, int seconds = 5)
{
    auto service = TestSupport::startLocalService();
    if (screen == IdleScreen::SignInSpinner)
        service->override("POST", QStringLiteral("/auth/info"),
                          [](const LocalService::Request &, LocalService::Reply &) {});
    TestSupport::SignedInProfile profile(service->baseUrl(), onDisplay);
    if (!profile.isReady())
        return std::nullopt;
    QProcess program;
    program.setProcessEnvironment(profile.env);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(TestSupport::builtProgram(QStringLiteral("mivra")), {});
    if (!program.waitForStarted(5000))
        return std::nullopt;
    const auto cpuTicks = [&]() -> std::optional<qint64> {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(program.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return std::nullopt;
        // Fields after the parenthesised name: state is the 3rd, utime the 14th, stime the 15th.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return std::nullopt;
        return fields.at(11).toLongLong() + fields.at(12).toLongLong();
    };
    const auto wait = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    wait(screen == IdleScreen::SignInSpinner ? 2500 : 5000);
    const std::optional<qint64> before = cpuTicks();
    wait(seconds * 1000);
    const std::optional<qint64> after = cpuTicks();
    const bool stillRunning = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(2000);
    if (!before || !after || !stillRunning)
        return std::nullopt;
    return 100.0 * double(*after - *before) / double(sysconf(_SC_CLK_TCK)) / seconds;
}

inline std::optional<double> idleSpinnerCpuShare(bool onDisplay, int seconds = 5)
{
    return idleCpuShare(IdleScreen::SignInSpinner, onDisplay, seconds);
}

// A private X display for the runs on a display; null (with `why`) where Xvfb cannot run.
inline std::unique_ptr<DesktopKit::XServer> startDisplay(QString *why)
{
    auto display = std::make_unique<DesktopKit::XServer>();
    if (!display->start(why))
        return nullptr;
    return display;
}
