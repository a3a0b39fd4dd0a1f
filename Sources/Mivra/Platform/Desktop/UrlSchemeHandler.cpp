#include "Platform/Desktop/UrlSchemeHandler.h"

#include "Platform/Desktop/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace Desktop::UrlSchemeHandler {

namespace {

const QString kMime = QStringLiteral("x-scheme-handler/mivra");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeIfChanged(const QString &path, const QByteArray &content)
{
    if (QFile::exists(path) && readAll(path) == content)
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return file.commit();
}

// Sets the scheme's default in [Default Applications], keeping everything else as it is.
QByteArray withDefault(const QByteArray &existing)
{
    QList<QByteArray> lines = existing.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QByteArray entry = kMime.toUtf8() + '=' + kDesktopFile;
    qsizetype section = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray trimmed = lines.at(i).trimmed();
        if (trimmed == "[Default Applications]") {
            section = i;
            continue;
        }
        if (section >= 0 && trimmed.startsWith('['))
            break;
        if (section >= 0 && trimmed.startsWith(kMime.toUtf8() + '=')) {
            lines[i] = entry;
            return lines.join('\n') + '\n';
        }
    }
    if (section < 0) {
        if (!lines.isEmpty())
            lines.append(QByteArray());
        lines.append("[Default Applications]");
        section = lines.size() - 1;
    }
    lines.insert(section + 1, entry);
    return lines.join('\n') + '\n';
}

} // namespace

bool ensureRegistered(const QString &program, const QString &dataHome, const QString &configHome)
{
    const QString data = dataHome.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             : dataHome;
    const QString config =
        configHome.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            : configHome;
    const std::optional<QString> exec = quotedExec(program);
    if (!exec)
        return false;
    const QByteArray entry =
        QStringLiteral("[Desktop Entry]\nType=Application\nName=mivra\n"
                       "Comment=Meeting notes\nExec=%1 %u\nIcon=%3\n"
                       "Terminal=false\nNoDisplay=true\nMimeType=%2;\n"
                       "Actions=settings;\n\n"
                       "[Desktop Action settings]\nName=Settings\n"
                       "Exec=%1 %4\n")
            .arg(*exec, kMime, QLatin1String(kIconName), QLatin1String(kSettingsArgument))
            .toUtf8();
    const QString entryPath =
        QDir(data).filePath(QStringLiteral("applications/") + QLatin1String(kDesktopFile));
    const QString mimeapps = QDir(config).filePath(QStringLiteral("mimeapps.list"));
    return installIcon(data) && writeIfChanged(entryPath, entry) &&
           writeIfChanged(mimeapps, withDefault(readAll(mimeapps)));
}

} // namespace Desktop::UrlSchemeHandler
