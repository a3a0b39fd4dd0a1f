#pragma once

// The local service as a program of its own, as the real service is (its work then never runs on
// the measured process's threads): started on a free port with the demo seed.

#include "BuildPaths.h"

#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace TestSupport {

// Starts `program` (the local service's executable) in `process` with `extra` arguments; its
// address, or an empty URL when it did not start or said something else. With `logRequests` it
// writes a line for each request it answers to its standard error.
inline QUrl startLocalServiceProgram(QProcess &process, const QString &program,
                                     const QStringList &extra = {}, bool logRequests = false)
{
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--seed"),
                          TestSupport::seedFile(QStringLiteral("demo.json"))};
    if (!logRequests)
        arguments << QStringLiteral("--quiet");
    process.start(program, arguments + extra);
    if (!process.waitForReadyRead(30000))
        return {};
    const QUrl base(QString::fromUtf8(process.readLine()).trimmed().section(QLatin1Char(' '), -1));
    return base.isValid() && base.port() > 0 ? base : QUrl();
}

} // namespace TestSupport
