/*
 * Decides what the tray menu says and offers, from a snapshot of plain values and without side
 * effects. build() lists the entries from top to bottom: header, account, recording and meeting
 * rows, uploads, then the app's own items. Each entry carries a string id that the controller
 * hands to its trigger() when the item is chosen, so text can change freely but ids have to stay
 * in step with it. Status texts of a live meeting pass through one helper, which gives the labels
 * and the conditions the same reading.
 */
#include "Tray/MenuBarModel.h"

#include "MivraMeetingSettings/BotMeetingLogic.h"
#include "UI/Kit/Logic/TextHelpers.h"

namespace MenuBarModel {

namespace {
// A status text that names no status reads as an unknown one.
BotMeetingStatus botStatus(const std::optional<QString> &status)
{
    // An absent status ends up as unknown too, so callers need no check of their own.
    return status ? botMeetingStatusFromRawValue(*status).value_or(BotMeetingStatus::unknown)
                  : BotMeetingStatus::unknown;
}

bool botInLiveCall(const std::optional<QString> &status)
{
    return BotMeetingLogic::isLive(botStatus(status));
}

Entry separator()
{
    // The values fill Entry by position: kind, text, action id, enabled, shortcut, highlighted.
    // Reordering its fields would break these helpers without always failing to compile.
    return {Entry::Kind::Separator, {}, {}, false, {}, false};
}

Entry action(const QString &text, const QString &id, bool enabled = true, const QString &key = {})
{
    return {Entry::Kind::Action, text, id, enabled, key, false};
}

Entry label(const QString &text)
{
    return {Entry::Kind::Label, text, {}, false, {}, false};
}
} // namespace

QString statusSubtitle(const Snapshot &snapshot)
{
    // An ongoing recording takes precedence over the detection state, so its clock shows even with
    // detection off.
    if (snapshot.recorderPhase == Recorder::Phase::Recording)
        return QStringLiteral("Recording · ") + Kit::formatDuration(snapshot.elapsedSeconds);
    return snapshot.detectionEnabled ? QStringLiteral("Watching for meetings")
                                     : QStringLiteral("Meeting detection off");
}

QString botLabel(const std::optional<QString> &status)
{
    return BotMeetingLogic::botActionTitle(botStatus(status));
}

QList<Entry> build(const Snapshot &s)
{
    QList<Entry> entries;
    entries.append({Entry::Kind::Header,
                    QStringLiteral("mivra"),
                    QStringLiteral("toggleDetection"),
                    true,
                    {},
                    false});
    entries.append(separator());
    if (s.userName)
        entries.append(
            {Entry::Kind::Profile, *s.userName, QStringLiteral("openProfile"), true, {}, false});
    else
        entries.append(action(QStringLiteral("Sign in to mivra"), QStringLiteral("signIn")));
    entries.append(separator());

    // While recording, only stop and discard are offered; the live meeting and the detected call
    // are left out.
    const bool recording = s.recorderPhase == Recorder::Phase::Recording;
    if (recording) {
        entries.append(action(QStringLiteral("Stop and save"), QStringLiteral("stopRecording")));
        entries.append(
            action(QStringLiteral("Discard recording"), QStringLiteral("discardRecording")));
    } else {
        if (s.liveBotStatus) {
            entries.append(
                label(botLabel(s.liveBotStatus) + QStringLiteral(": ") + s.liveBotTitle));
            entries.append(
                action(QStringLiteral("Open live meeting"), QStringLiteral("openLiveMeeting")));
            // The overlay row needs a status that counts as live, whereas the row that opens the
            // meeting needs only a status.
            if (botInLiveCall(s.liveBotStatus))
                entries.append(
                    action(QStringLiteral("Show live overlay"), QStringLiteral("showLiveOverlay")));
            entries.append(separator());
        }
        if (s.detectedPlatform)
            entries.append(label(*s.detectedPlatform + QStringLiteral(": ") + s.detectedTitle));
        // The recording phase was handled above, so a busy recorder here is in some other phase.
        // The start row then stays visible but greyed.
        const bool idle = !Recorder::isBusy(s.recorderPhase);
        entries.append(action(s.detectedPlatform ? QStringLiteral("Record detected meeting")
                                                 : QStringLiteral("Start recording"),
                              QStringLiteral("startRecording"), idle));
        // The pill is offered for a detected call only while no bot is live in a meeting. With
        // both present, the menu shows the overlay row and not this one.
        if (s.detectedPlatform && !botInLiveCall(s.liveBotStatus))
            entries.append(
                action(QStringLiteral("Show meeting pill"), QStringLiteral("showMeetingPill")));
    }
    // Three waiting uploads read "Pending uploads (3)"; at zero the row is left out.
    if (s.pendingUploads > 0)
        entries.append(action(QStringLiteral("Pending uploads (%1)").arg(s.pendingUploads),
                              QStringLiteral("openUploads")));
    entries.append(separator());
    entries.append(action(QStringLiteral("Open mivra"), QStringLiteral("openMain")));
    Entry update =
        action(s.availableVersion.isEmpty()
                   ? QStringLiteral("Check for Updates…")
                   : QStringLiteral("Update to mivra ") + s.availableVersion + QStringLiteral("…"),
               QStringLiteral("checkForUpdates"));
    // A known version changes the wording and makes the row bold, but the id stays the same, so
    // both wordings run the same check.
    update.highlighted = !s.availableVersion.isEmpty();
    entries.append(update);
    entries.append(action(QStringLiteral("Settings…"), QStringLiteral("openSettings"), true,
                          QStringLiteral(",")));
    entries.append(separator());
    entries.append(
        action(QStringLiteral("Quit"), QStringLiteral("quit"), true, QStringLiteral("q")));
    return entries;
}

} // namespace MenuBarModel
