#pragma once

// Small helpers of the recorder's views: the way from a recording failure to the settings that
// fix it.

#include <QList>
#include <QString>

namespace RecorderViewHelpers {

enum class SettingsPane { Microphone, ScreenCapture };

// Whether the failure card offers its settings button: the message sends the user to the
// system settings.
bool offersPrivacySettings(const QString &message);
// The pane the message is about.
SettingsPane privacySettingsPane(const QString &message);
// Opens the desktop's settings for that pane where a known settings program is installed; false
// when there is none (the card then keeps its text as the help).
bool openPrivacySettings(const QString &message);

} // namespace RecorderViewHelpers
