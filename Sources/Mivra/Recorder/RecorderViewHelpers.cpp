#include "Recorder/RecorderViewHelpers.h"

#include "Platform/Desktop/SettingsPanes.h"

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
    // The desktop's one rule for its settings; the message merely picks the pane.
    return Desktop::openSettings(privacySettingsPane(message) == SettingsPane::Microphone
                                     ? Desktop::SettingsPane::Microphone
                                     : Desktop::SettingsPane::Screen);
}

} // namespace RecorderViewHelpers
