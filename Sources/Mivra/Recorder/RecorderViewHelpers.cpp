#include "Recorder/RecorderViewHelpers.h"

#include <QProcess>
#include <QStandardPaths>

namespace RecorderViewHelpers {

bool offersPrivacySettings(const QString &message)
{
    return message.contains(QLatin1String("system settings"), Qt::CaseInsensitive);
}

SettingsPane privacySettingsPane(const QString &message)
{
    return message.contains(QLatin1String("Microphone")) ? SettingsPane::Microphone
                                                         : SettingsPane::ScreenCapture;
}

bool openPrivacySettings(const QString &message)
{
    // Fixed programs and arguments only; the message merely picks between them.
    const bool microphone = privacySettingsPane(message) == SettingsPane::Microphone;
    const QString gnome = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    if (!gnome.isEmpty())
        return QProcess::startDetached(
            gnome, {microphone ? QStringLiteral("sound") : QStringLiteral("privacy")});
    if (microphone) {
        const QString mixer = QStandardPaths::findExecutable(QStringLiteral("pavucontrol"));
        if (!mixer.isEmpty())
            return QProcess::startDetached(mixer, {QStringLiteral("--tab=4")});
    }
    return false;
}

} // namespace RecorderViewHelpers
