#pragma once

// Where tests and benchmarks find what the build made: the programs they start, the local
// service's seeds and the folder for the pictures view tests save. The build writes these paths
// into `mivra-build-paths` at the top of the build folder, read here at run time, so no path is
// compiled into an object and a checkout in another folder shares every compiled file.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>

namespace TestSupport {

namespace BuildPathsDetail {

inline QHash<QString, QString> readBuildPaths()
{
    QHash<QString, QString> paths;
    // The running executable lies somewhere below the build folder.
    QDir dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
    for (;;) {
        QFile file(dir.filePath(QStringLiteral("mivra-build-paths")));
        if (file.open(QIODevice::ReadOnly)) {
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                const qsizetype equals = line.indexOf(u'=');
                if (equals > 0)
                    paths.insert(line.left(equals), line.mid(equals + 1));
            }
            break;
        }
        if (!dir.cdUp())
            break;
    }
    return paths;
}

} // namespace BuildPathsDetail

// The path the build recorded under `key` ("mivra", "mivra-local-service",
// "recording-test-child", "seed", "test-output"); empty when there is none.
inline QString buildPath(const QString &key)
{
    static const QHash<QString, QString> paths = BuildPathsDetail::readBuildPaths();
    return paths.value(key);
}

// A program the build made, by its target name.
inline QString builtProgram(const QString &name)
{
    return buildPath(name);
}

// A seed file of the local service.
inline QString seedFile(const QString &name)
{
    return QDir(buildPath(QStringLiteral("seed"))).filePath(name);
}

// The folder where view tests save pictures for review: $MIVRA_TEST_OUTPUT_DIR when set, else
// build/test-output.
inline QString outputDir()
{
    const QByteArray dir = qgetenv("MIVRA_TEST_OUTPUT_DIR");
    return dir.isEmpty() ? buildPath(QStringLiteral("test-output")) : QString::fromLocal8Bit(dir);
}

// A file in outputDir(); an empty name gives the folder with its closing separator, so that
// `outputPath({}) + name` names a file inside it.
inline QString outputPath(const QString &name)
{
    return name.isEmpty() ? QDir(outputDir()).path() + u'/' : QDir(outputDir()).filePath(name);
}

} // namespace TestSupport
