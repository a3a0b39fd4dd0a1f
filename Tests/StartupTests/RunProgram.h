#pragma once

// Runs the program with the environment set on `program` until it exits (a minute at the most,
// then it is killed), while this process's event loop lets the local service answer it.

#include "BuildPaths.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

inline void runProgramServing(QProcess &program)
{
    QEventLoop loop;
    QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&program, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    program.start(TestSupport::builtProgram(QStringLiteral("mivra")), {});
    loop.exec();
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(2000);
    }
}
