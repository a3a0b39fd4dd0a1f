#pragma once

// The desktop's settings programs: which one opens the network, sound (microphone) or display
// (screen capture) settings, the one rule every screen that offers such a button uses.

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

namespace Desktop {

enum class SettingsPane { Network, Microphone, Screen };

// The commands that open `pane`, the desktop's own settings program first. `desktop` is
// XDG_CURRENT_DESKTOP: a colon-separated list such as "ubuntu:GNOME" or "KDE".
QList<QStringList> settingsCommands(SettingsPane pane, const QString &desktop);
// The first of those whose program `installed` says is there; none when no settings program is.
std::optional<QStringList> settingsCommand(SettingsPane pane, const QString &desktop,
                                           const std::function<bool(const QString &)> &installed);

// Starts the first of those commands installed on this machine that starts; false when none does,
// so the screen can say what to do by hand. Fixed programs and arguments only.
bool openSettings(SettingsPane pane);

using ProgramLauncher = std::function<bool(const QString &program, const QStringList &arguments)>;
// Replaces the way a program is started (tests); an empty one restores it.
void setProgramLauncher(ProgramLauncher launcher);

} // namespace Desktop
