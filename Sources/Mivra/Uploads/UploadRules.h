#pragma once

// The rules of the pending uploads that need no I/O: whose recording a listing keeps, why an
// upload is refused, how long a recording lasts, and how a stored error reads on screen.

#include "Recording/LocalRecordingStore.h"

#include <QSet>
#include <QString>
#include <optional>

namespace UploadRules {

// The signed-in account as the rules see it.
struct Account {
    bool signedIn = false;
    std::optional<QString> userId;
    QSet<QString> teamIds;
};

// Whether a side file belongs to the account for the listing: its user when it names one;
// else any account with a user or a workspace, as long as the side file's workspace (if any) is
// one of the account's. Looser than LocalRecording::canUpload: a side file without a workspace
// is listed so it can be deleted.
bool belongsToAccount(const LocalRecordingMeta &meta, const Account &account);

// Why the account may not upload a recording, written into its side file when the user asks for
// it anyway: "Sign in to upload", "Recorded under a different account", "Team no longer available
// on this account", "Cannot upload under this account" or "Missing team — delete or re-record".
QString uploadBlockReason(const std::optional<LocalRecordingMeta> &meta, const Account &account);

// The line a blocked recording shows on the uploads page: the reason that actually holds for the
// signed-in account, with "— delete only." (its only action).
QString rowBlockReason(const std::optional<LocalRecordingMeta> &meta, const Account &account);

// The side file's length when it has one; else the WAV file's audio (size less the 44-byte
// header) at 32,000 bytes a second, in whole seconds.
qint64 estimatedDurationSeconds(const LocalRecording &recording);

// When the recording began: the side file's start, else the file's last change less its length.
QDateTime startDate(const LocalRecording &recording, const std::optional<LocalRecordingMeta> &meta);

// A date as recordings are titled and listed: the medium date and the short time, local.
QString dateText(const QDateTime &date);

// A stored error as the page shows it: trimmed; "Upload failed. Try again." when nothing is left;
// cut to 137 characters and "…" when longer than 140 characters.
QString friendlyError(const QString &message);

// The failure of a recording whose audio file cannot be read, with the system's reason.
QString unreadableAudioMessage(const QString &reason);

// The message a side file keeps for an interrupted recording.
inline constexpr const char *interruptedMessage = "Recording interrupted";

} // namespace UploadRules
