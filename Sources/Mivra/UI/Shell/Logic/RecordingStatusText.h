#pragma once

#include "UI/Shell/Logic/ShellRules.h"

#include <QString>

#include <optional>

// Texts the toolbar chip and the recording banner show for the recorder's state.
namespace RecordingStatusText {

// The toolbar chip: the running clock while recording, else "Saving…".
QString chipText(ShellRules::RecordingPhase phase, qint64 elapsedSeconds);

// The banner's status next to its dot, with the upload's percentage while it runs.
QString bannerStatus(ShellRules::RecordingPhase phase, bool paused, qint64 elapsedSeconds,
                     quint64 uploadedBytes, quint64 recordedBytes);

// The banner's title: the attached meeting's title as it stands, else the trimmed recorder title.
QString bannerTitle(const std::optional<QString> &attachedMeetingTitle, const QString &title);

} // namespace RecordingStatusText
