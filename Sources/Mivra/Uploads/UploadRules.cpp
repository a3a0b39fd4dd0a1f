#include "Uploads/UploadRules.h"

#include "MivraModelText/ModelText.h"
#include "UI/Kit/Logic/LocaleDates.h"

using namespace Qt::StringLiterals;

namespace UploadRules {

bool belongsToAccount(const LocalRecordingMeta &meta, const Account &account)
{
    if (meta.userId)
        return account.userId && *account.userId == *meta.userId;
    if (!account.userId && account.teamIds.isEmpty())
        return false;
    return !meta.teamId || account.teamIds.contains(*meta.teamId);
}

QString uploadBlockReason(const std::optional<LocalRecordingMeta> &meta, const Account &account)
{
    if (!account.signedIn)
        return u"Sign in to upload"_s;
    if (meta && meta->userId && (!account.userId || *account.userId != *meta->userId))
        return u"Recorded under a different account"_s;
    if (meta && meta->teamId && !account.teamIds.contains(*meta->teamId))
        return u"Team no longer available on this account"_s;
    if (meta && meta->teamId)
        return u"Cannot upload under this account"_s;
    return u"Missing team — delete or re-record"_s;
}

QString rowBlockReason(const std::optional<LocalRecordingMeta> &meta, const Account &account)
{
    if (!account.signedIn)
        return u"Sign in to upload."_s;
    if (meta && meta->userId && (!account.userId || *account.userId != *meta->userId))
        return u"Recorded under a different account — delete only."_s;
    if (meta && meta->teamId && !account.teamIds.contains(*meta->teamId))
        return u"Team not available on this account — delete only."_s;
    if (meta && meta->teamId)
        return u"Cannot upload under this account — delete only."_s;
    return u"Missing team identity — delete only."_s;
}

QString unreadableAudioMessage(const QString &reason)
{
    return u"The recording's audio file cannot be read: "_s + reason;
}

qint64 estimatedDurationSeconds(const LocalRecording &recording)
{
    if (recording.meta && recording.meta->durationSeconds)
        return *recording.meta->durationSeconds;
    const quint64 size = recording.fileSizeBytes;
    return size < 44 ? 0 : qint64((size - 44) / 32000);
}

QDateTime startDate(const LocalRecording &recording, const std::optional<LocalRecordingMeta> &meta)
{
    if (meta && meta->startedAt && meta->startedAt->isValid())
        return *meta->startedAt;
    return recording.modifiedAt.addSecs(-estimatedDurationSeconds(recording));
}

QString dateText(const QDateTime &date)
{
    return Kit::abbreviatedDateTime(date.toLocalTime());
}

QString friendlyError(const QString &message)
{
    const QString trimmed = message.trimmed();
    if (trimmed.isEmpty())
        return u"Upload failed. Try again."_s;
    // Counted in characters as the reader sees them, so a cut never splits one.
    if (ModelText::characterCount(trimmed) <= 140)
        return trimmed;
    return ModelText::firstCharacters(trimmed, 137) + QChar(0x2026);
}

} // namespace UploadRules
