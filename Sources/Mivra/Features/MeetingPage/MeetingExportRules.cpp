/*
 * Picks the file a download kind stands for, proposes a name for it that fits a byte limit, and
 * decides whether a running request may still write. Transcripts and summaries are chosen from the
 * detail alone; video and audio also pass through the recording selection, which names a file that
 * must then be found in the detail. Nothing is kept between calls, so an answer holds only for the
 * detail and selection it was given.
 */
#include "MeetingExportRules.h"

#include "MivraModelText/ModelText.h"

using namespace Qt::StringLiterals;

namespace MeetingExportRules {

bool recordingDownloadable(const std::optional<RecordingSelection> &selection)
{
    return selection && selection->canDownload();
}

std::optional<ReviewDetailFile> fileFor(const ReviewDetail &detail,
                                        const std::optional<RecordingSelection> &selection,
                                        DownloadKind kind)
{
    const auto firstOfType = [&detail](const QString &type) -> std::optional<ReviewDetailFile> {
        // The first match wins, so the order of detail.files decides between files of one type.
        for (const ReviewDetailFile &file : detail.files)
            if (file.type == type)
                return file;
        return std::nullopt;
    };
    switch (kind) {
    case DownloadKind::transcript:
        return firstOfType(u"transcript"_s);
    case DownloadKind::summary: {
        for (const ReviewDetailFile &file : detail.files) {
            if (file.type != u"summary"_s)
                continue;
            const std::optional<QString> style =
                file.metadata ? file.metadata->style : std::optional<QString>();
            // A file without metadata counts as having no style, so it cannot match a detail that
            // names one.
            if (style == detail.style)
                return file;
        }
        // No summary in the detail's own style: the first summary of any style is offered before
        // giving up.
        return firstOfType(u"summary"_s);
    }
    case DownloadKind::video:
    case DownloadKind::audio: {
        if (!recordingDownloadable(selection))
            return std::nullopt;
        const std::optional<RecordingMedia> media = selection->downloadableMedia(kind);
        if (!media)
            return std::nullopt;
        // The selection only gives an id. If the detail lists no file with it, there is nothing to
        // download.
        for (const ReviewDetailFile &file : detail.files)
            if (file.id == media->id)
                return file;
        return std::nullopt;
    }
    }
    return std::nullopt;
}

QString titlePart(const std::optional<QString> &title)
{
    // The name starts with the date, so a title's leading dots never make a hidden file.
    return DownloadExport::sanitizedTitle(title);
}

QString fileName(const ReviewDetail &detail, const ReviewDetailFile &file, DownloadKind kind,
                 const QTimeZone &zone)
{
    const std::optional<QDateTime> callAt =
        detail.callAt ? std::optional<QDateTime>(detail.callAt->date()) : std::nullopt;
    const std::optional<QDateTime> createdAt =
        detail.createdAt ? std::optional<QDateTime>(detail.createdAt->date()) : std::nullopt;
    const QString title = titlePart(detail.title);
    const QString name = DownloadExport::fileName(callAt, createdAt, title, kind, file.name, zone);
    // Counted in UTF-8 bytes, not in QString's units. A name of 230 bytes with a 150-byte title is
    // 30 over, so the title is cut to at most 120 bytes.
    const qsizetype over = name.toUtf8().size() - maxFileNameBytes;
    if (over <= 0)
        return name;
    // Only the title gives way. When the excess is larger than the title, the limit is negative
    // and leftUtf8Bytes returns an empty text.
    const QString shorter = leftUtf8Bytes(title, title.toUtf8().size() - over);
    return DownloadExport::fileName(callAt, createdAt, shorter, kind, file.name, zone);
}

QString leftUtf8Bytes(const QString &text, qsizetype maxBytes)
{
    // Whole characters only: a name cut to fit never ends in half of one.
    const QList<qsizetype> bounds = ModelText::characterBoundaries(text);
    qsizetype end = 0;
    qsizetype bytes = 0;
    // Adds up one character at a time and moves the end only while the sum fits. For "aé€" and 3
    // bytes the sums are 1, 3 and 6, so "aé" is returned.
    for (qsizetype i = 1; i < bounds.size(); ++i) {
        bytes += QStringView(text).sliced(end, bounds[i] - end).toUtf8().size();
        if (bytes > maxBytes)
            break;
        end = bounds[i];
    }
    return text.left(end);
}

bool requestIsCurrent(bool cancelled, const std::optional<quint64> &currentRequest, quint64 request,
                      const std::optional<RecordingSelection> &snapshot,
                      const std::optional<RecordingSelection> &current)
{
    if (cancelled)
        return false;
    // An empty optional equals no number, so having no current request also ends here.
    if (currentRequest != request)
        return false;
    if (!snapshot)
        return true;
    // Past this test current equals a set snapshot, so it is set too and may be dereferenced
    // below.
    if (current != snapshot)
        return false;
    if (!current->availability)
        return true;
    switch (*current->availability) {
    case RecordingAvailability::ready:
        return current->canPlay;
    case RecordingAvailability::processing:
    case RecordingAvailability::failed:
        return false;
    }
    return false;
}

} // namespace MeetingExportRules
