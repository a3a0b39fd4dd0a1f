#include "Platform/Desktop/XdgAutostart.h"

#include "Platform/Desktop/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace Desktop {

XdgAutostart::XdgAutostart(QString program, QString autostartDir)
    : m_program(program.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(program)),
      m_dir(autostartDir.isEmpty()
                ? QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                      .filePath(QStringLiteral("autostart"))
                : std::move(autostartDir))
{
}

QString XdgAutostart::entryPath() const
{
    return QDir(m_dir).filePath(QStringLiteral("mivra.desktop"));
}

bool XdgAutostart::isEnabled() const
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An entry the user switched off in the desktop's settings stays on disk, hidden.
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed == "Hidden=true" || trimmed == "X-GNOME-Autostart-enabled=false")
            return false;
    }
    return true;
}

bool XdgAutostart::setEnabled(bool enabled, QString *error)
{
    if (!enabled) {
        if (QFile::exists(entryPath()) && !QFile::remove(entryPath())) {
            if (error)
                *error = QStringLiteral("could not remove %1").arg(entryPath());
            return false;
        }
        return true;
    }
    const std::optional<QString> exec = quotedExec(m_program);
    if (!exec) {
        if (error)
            *error = QStringLiteral("the program's path cannot be written into a desktop entry");
        return false;
    }
    if (!QDir().mkpath(m_dir)) {
        if (error)
            *error = QStringLiteral("could not create %1").arg(m_dir);
        return false;
    }
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=mivra\n"
                                         "Comment=Meeting notes\nExec=%1 --background\n"
                                         "Icon=%2\nTerminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(*exec, QLatin1String(kIconName));
    file.write(entry.toUtf8());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace Desktop
