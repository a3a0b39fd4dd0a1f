#pragma once

// Starts the mivra program as a user who signed in before: a private profile whose settings point
// at the in-process local service and whose account store holds a session, so the program
// restores the session and shows the signed-in window. The program reports its first frame of
// that window and its resident memory, then quits.

#include "LocalServiceFixture.h"
#include "MivraAccounts/AccountStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>

struct StartupSample {
    qint64 wallMs = 0; // from starting the process to its report
    qint64 residentKiB = 0;
};

inline std::optional<StartupSample> runSignedInStartup(LocalService::Server &service)
{
    QTemporaryDir profile;
    for (const char *dir : {"home", "config/mivra", "data", "state", "cache", "runtime"})
        QDir().mkpath(profile.filePath(QLatin1String(dir)));
    QFile::setPermissions(profile.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile defaults(profile.filePath(QStringLiteral("config/mivra/defaults.json")));
    if (!defaults.open(QIODevice::WriteOnly))
        return std::nullopt;
    const QByteArray base = service.baseUrl().toString().toUtf8();
    defaults.write("{\"apiUrl\": \"" + base + "\", \"dashboardUrl\": \"" + base + "\"}\n");
    defaults.close();
    MivraAccounts::AccountStore store(profile.filePath(QStringLiteral("data/mivra")));
    store.upsert({QStringLiteral("u_ana"), QStringLiteral("ana.ortiz@lumenlabs.example"),
                  QStringLiteral("Ana Ortiz"), std::nullopt, QStringLiteral("tm_lumen"),
                  MivraAccounts::AccountStatus::Active},
                 QStringLiteral("demo-token"));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), profile.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), profile.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), profile.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), profile.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), profile.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), profile.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("MIVRA_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("signed-in"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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
    program.start(QStringLiteral(MIVRA_PROGRAM), {});
    loop.exec();
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(2000);
    }
    output += program.readAllStandardOutput();
    const QRegularExpressionMatch rss =
        QRegularExpression(QStringLiteral("resident memory (\\d+) KiB"))
            .match(QString::fromUtf8(output));
    if (reportedAt < 0 || !rss.hasMatch())
        return std::nullopt;
    return StartupSample{reportedAt, rss.captured(1).toLongLong()};
}
