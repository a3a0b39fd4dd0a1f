#pragma once

// The local service as a program of its own, as the real service is (its work then never runs on
// the measured process's threads): started on a free port with the demo seed.

#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace TestSupport {

// Starts `program` (the local service's executable) in `process` with `extra` arguments; its
// address, or an empty URL when it did not start or said something else.
inline QUrl startLocalServiceProgram(QProcess &process, const QString &program,
                                     const QStringList &extra = {})
{
    process.start(program, QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                       QStringLiteral("--quiet"), QStringLiteral("--seed"),
                                       QStringLiteral(MIVRA_LOCAL_SERVICE_SEED_DIR "/demo.json")} +
                               extra);
    if (!process.waitForReadyRead(30000))
        return {};
    const QUrl base(QString::fromUtf8(process.readLine()).trimmed().section(QLatin1Char(' '), -1));
    return base.isValid() && base.port() > 0 ? base : QUrl();
}

} // namespace TestSupport
