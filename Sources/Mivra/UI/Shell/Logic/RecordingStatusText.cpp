#include "UI/Shell/Logic/RecordingStatusText.h"

#include "UI/Kit/Logic/TextHelpers.h"
#include "ViewLogic/UploadProgressLogic.h"

namespace RecordingStatusText {

using ShellRules::RecordingPhase;

QString chipText(RecordingPhase phase, qint64 elapsedSeconds)
{
    if (phase == RecordingPhase::Recording)
        return Kit::formatDuration(elapsedSeconds);
    return QStringLiteral("Saving…");
}

QString bannerStatus(RecordingPhase phase, bool paused, qint64 elapsedSeconds,
                     quint64 uploadedBytes, quint64 recordedBytes)
{
    if (phase == RecordingPhase::Recording) {
        return (paused ? QStringLiteral("Paused at ") : QStringLiteral("Recording ")) +
               Kit::formatDuration(elapsedSeconds);
    }
    if (phase == RecordingPhase::Uploading) {
        if (const auto percent =
                UploadProgressLogic::displayedPercent(uploadedBytes, recordedBytes))
            return QStringLiteral("Saving recording… %1%").arg(*percent);
    }
    return QStringLiteral("Saving recording...");
}

QString bannerTitle(const std::optional<QString> &attachedMeetingTitle, const QString &title)
{
    if (attachedMeetingTitle && !attachedMeetingTitle->trimmed().isEmpty())
        return *attachedMeetingTitle;
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Untitled meeting") : trimmed;
}

} // namespace RecordingStatusText
