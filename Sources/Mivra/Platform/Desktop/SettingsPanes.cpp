#include "Platform/Desktop/SettingsPanes.h"

#include <QProcess>
#include <QStandardPaths>

#include <utility>

namespace Desktop {

namespace {

ProgramLauncher &launcher()
{
    static ProgramLauncher installed;
    return installed;
}

} // namespace

QList<QStringList> settingsCommands(SettingsPane pane, const QString &desktop)
{
    const auto gnome = [](const QString &panel) {
        return QStringList{QStringLiteral("gnome-control-center"), panel};
    };
    const auto plasma = [](const QString &module) {
        return QStringList{QStringLiteral("systemsettings"), module};
    };
    QList<QStringList> settings;
    QList<QStringList> tools;
    switch (pane) {
    case SettingsPane::Network:
        settings = {gnome(QStringLiteral("network")),
                    plasma(QStringLiteral("kcm_networkmanagement"))};
        tools = {{QStringLiteral("nm-connection-editor")}};
        break;
    case SettingsPane::Microphone:
        settings = {gnome(QStringLiteral("sound")), plasma(QStringLiteral("kcm_pulseaudio"))};
        tools = {{QStringLiteral("pavucontrol"), QStringLiteral("--tab=4")}};
        break;
    case SettingsPane::Screen:
        settings = {gnome(QStringLiteral("display")), plasma(QStringLiteral("kcm_kscreen"))};
        break;
    }
    // Plasma's own settings first there; GNOME's first on every other desktop.
    if (desktop.split(QLatin1Char(':')).contains(QLatin1String("KDE"), Qt::CaseInsensitive))
        std::swap(settings.first(), settings.last());
    return settings + tools;
}

std::optional<QStringList> settingsCommand(SettingsPane pane, const QString &desktop,
                                           const std::function<bool(const QString &)> &installed)
{
    for (const QStringList &command : settingsCommands(pane, desktop))
        if (installed(command.first()))
            return command;
    return std::nullopt;
}

bool openSettings(SettingsPane pane)
{
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    for (const QStringList &command : settingsCommands(pane, desktop)) {
        const QString program = QStandardPaths::findExecutable(command.first());
        if (program.isEmpty())
            continue;
        const QStringList arguments = command.mid(1);
        if (launcher() ? launcher()(program, arguments)
                       : QProcess::startDetached(program, arguments))
            return true;
    }
    return false;
}

void setProgramLauncher(ProgramLauncher replacement)
{
    launcher() = std::move(replacement);
}

} // namespace Desktop
