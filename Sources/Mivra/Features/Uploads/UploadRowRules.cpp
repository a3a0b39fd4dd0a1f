#include "UploadRowRules.h"

#include "UI/Kit/Logic/TextHelpers.h"
#include "Uploads/UploadRules.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace UploadRowRules {

bool wasInterrupted(const std::optional<LocalRecordingMeta> &meta)
{
    return meta && (meta->status == LocalRecordingMeta::Status::Recording ||
                    meta->lastError == QLatin1String(UploadRules::interruptedMessage));
}

namespace {
bool hasError(const std::optional<LocalRecordingMeta> &meta)
{
    if (wasInterrupted(meta) || !meta)
        return false;
    return (meta->lastError && !meta->lastError->isEmpty()) ||
           meta->status == LocalRecordingMeta::Status::Failed;
}

QString sizeText(quint64 bytes)
{
    return QLocale().formattedDataSize(qint64(bytes), 1, QLocale::DataSizeSIFormat);
}
} // namespace

Row build(const Input &input)
{
    const LocalRecording &item = input.item;
    const std::optional<LocalRecordingMeta> &meta = item.meta;
    Row row;
    row.reviewUriId = item.reviewUriId;
    row.retrying = input.retrying;
    row.queued = input.queued;
    row.canUpload = input.canUpload;
    row.progress = input.retrying ? input.progress : 0;
    row.finalizing = input.retrying && input.finalizing;
    row.retryDisabled = !input.canUpload || input.busy;
    row.barValue = row.finalizing ? 1.0 : std::max(row.progress, 0.02);

    const bool interrupted = wasInterrupted(meta);
    const bool failed = hasError(meta);
    if (row.finalizing) {
        row.statusKind = UploadState::Finishing;
        row.chipText = u"Finishing up…"_s;
    } else if (row.retrying) {
        row.statusKind = UploadState::InProgress;
        row.chipText = u"Uploading %1%"_s.arg(qint64(row.progress * 100));
    } else if (row.queued) {
        row.statusKind = UploadState::InQueue;
        row.chipText = u"Queued"_s;
    } else if (!row.canUpload) {
        row.statusKind = UploadState::Blocked;
        row.chipText = u"Other account"_s;
    } else if (interrupted) {
        row.statusKind = UploadState::Interrupted;
        row.chipText = u"Interrupted"_s;
    } else if (failed) {
        row.statusKind = UploadState::UploadFailed;
        row.chipText = u"Failed"_s;
    } else {
        row.statusKind = UploadState::Ready;
        row.chipText = u"Waiting"_s;
    }

    QString errorDetail;
    if (!row.retrying && meta && meta->lastError && !meta->lastError->isEmpty() &&
        *meta->lastError != QLatin1String(UploadRules::interruptedMessage))
        errorDetail = UploadRules::friendlyError(*meta->lastError);
    if (!row.canUpload)
        row.hint = input.blockText;
    else if (!errorDetail.isEmpty())
        row.hint = errorDetail;
    else if (row.retrying)
        row.hint.clear();
    else if (row.queued)
        row.hint = u"Waiting for the current upload to finish."_s;
    else if (interrupted)
        row.hint = u"Recording stopped before upload finished. Upload to recover it."_s;
    else if (failed)
        row.hint.clear();
    else
        row.hint = u"Ready when you are."_s;
    row.hintWarning =
        row.statusKind == UploadState::Interrupted || row.statusKind == UploadState::UploadFailed;

    const QDateTime modified = item.modifiedAt;
    if (meta && meta->title && !meta->title->trimmed().isEmpty())
        row.title = *meta->title;
    else
        row.title = u"Meeting "_s + UploadRules::dateText(modified);
    const QDateTime started = meta && meta->startedAt ? *meta->startedAt : modified;
    row.subtitle = UploadRules::dateText(started) + u"  ·  "_s +
                   Kit::formatDuration(UploadRules::estimatedDurationSeconds(item)) + u"  ·  "_s +
                   sizeText(item.fileSizeBytes);
    return row;
}

} // namespace UploadRowRules
