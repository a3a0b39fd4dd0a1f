/*
 * Decides which recording a page presents, which state it shows and what may be played or
 * downloaded. The constructor works this out in five steps that must keep their order: the capture
 * narrows the files, these give the selected file, capture and file give the state, and the state
 * decides on playback. The other methods of the selection only read that result. A playback
 * request holds the selection it began with and compares it with the current one before accepting
 * a file.
 */
#include "MivraMeetingSettings/RecordingSelection.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString recordingKind = QStringLiteral("recording");
const QString audioKind = QStringLiteral("audio");

bool isKind(const RecordingMedia &file, const QString &kind)
{
    // A file without a kind matches no kind.
    return file.kind == kind;
}

template <typename T, typename Pred> std::optional<T> first(const QList<T> &list, Pred pred)
{
    // The list order decides between several matches, so the order in which files and captures are
    // passed in matters.
    for (const T &item : list) {
        if (pred(item))
            return item;
    }
    return std::nullopt;
}

std::optional<RecordingMedia> fileWithId(const QList<RecordingMedia> &files, const QString &id)
{
    return first(files, [&](const RecordingMedia &f) { return f.id == id; });
}

bool isUnfinished(std::optional<RecordingAvailability> a)
{
    // Failed counts as unfinished too; an absent state does not.
    return a == RecordingAvailability::processing || a == RecordingAvailability::failed;
}

bool isAbsentOrReady(std::optional<RecordingAvailability> a)
{
    return !a || *a == RecordingAvailability::ready;
}

QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

RecordingSelection::RecordingSelection(const QString &reviewId_, bool reviewIsReady,
                                       const QList<RecordingMedia> &files,
                                       const QList<RecordingCapture> &captures,
                                       const std::optional<QString> &primaryCaptureId,
                                       const std::optional<QString> &preferredFileId,
                                       const std::optional<QString> &preferredCaptureId,
                                       bool reviewAllowsPlayback)
    : reviewId(reviewId_)
{
    // 1. The capture the selection is scoped to.
    std::optional<QString> resolved;
    // The preferred file's own capture wins, then the preferred capture, then a capture naming
    // that file, then the primary one. If file f1 belongs to c1 while c2 is preferred, c1 is
    // resolved.
    if (preferredFileId) {
        if (auto file = fileWithId(files, *preferredFileId); file && file->captureId)
            resolved = file->captureId;
    }
    if (!resolved && preferredCaptureId)
        resolved = preferredCaptureId;
    if (!resolved && preferredFileId) {
        if (auto c = first(captures,
                           [&](const RecordingCapture &c) { return c.fileId == preferredFileId; }))
            resolved = c->id;
    }
    if (!resolved)
        resolved = primaryCaptureId;
    captureId = resolved;
    // The id may match no capture in the list; captureId is then set while capture stays empty, so
    // the two are tested separately below.
    if (resolved)
        capture = first(captures, [&](const RecordingCapture &c) { return c.id == *resolved; });

    // 2. The files of that capture.
    const bool anyCaptureIds = std::any_of(files.begin(), files.end(),
                                           [](const auto &f) { return f.captureId.has_value(); });
    // Without a resolved capture, only files lacking a capture id are in scope. With one, files
    // must carry its id, unless no file carries any. For c1, capture ids [c1, none] keep the first
    // file, while [none, none] keep both.
    for (const RecordingMedia &file : files) {
        if (!resolved ? !file.captureId : (!anyCaptureIds || file.captureId == resolved))
            m_scopedFiles.append(file);
    }
    const auto videoFile = first(m_scopedFiles, [](const RecordingMedia &f) {
        return isKind(f, recordingKind) && f.isVideo;
    });
    const auto recordingFile =
        first(m_scopedFiles, [](const RecordingMedia &f) { return isKind(f, recordingKind); });
    const auto audioFile =
        first(m_scopedFiles, [](const RecordingMedia &f) { return isKind(f, audioKind); });

    // 3. The file the page presents.
    const bool captureHasFile = capture && capture->fileId;
    // Explicit ids are looked up among all files, not just those in scope, and a failed lookup
    // leaves nothing selected instead of falling back to another file.
    if (preferredFileId)
        selectedFile = fileWithId(files, *preferredFileId);
    else if (captureHasFile)
        selectedFile = fileWithId(files, *capture->fileId);
    else
        selectedFile = videoFile ? videoFile : recordingFile ? recordingFile : audioFile;

    // 4. The state shown; a capture still producing its file makes the selection final at once.
    const auto captureAvailability = capture ? capture->availability : std::nullopt;
    // An unfinished capture overrides the file's own state, even a ready one.
    if (capture && isUnfinished(captureAvailability)) {
        availability = captureAvailability;
    } else if (selectedFile && (preferredFileId || isKind(*selectedFile, recordingKind))) {
        availability =
            selectedFile->availability ? selectedFile->availability : captureAvailability;
    } else if (capture && captureAvailability == RecordingAvailability::ready) {
        // The capture is ready but no recording file is selected, for example when only audio is
        // in scope. Showing this as processing keeps polling going.
        availability = RecordingAvailability::processing;
        return;
    } else if ((resolved || preferredFileId) &&
               std::any_of(files.begin(), files.end(), [](const RecordingMedia &f) {
                   return isKind(f, recordingKind) && f.availability.has_value();
               })) {
        // Since the list does report states for recordings, a selection without one is taken as
        // not there yet.
        availability = RecordingAvailability::processing;
        return;
    } else {
        availability = selectedFile ? selectedFile->availability : std::nullopt;
    }

    // 5. What the player may try.
    if (!reviewAllowsPlayback || isUnfinished(availability))
        return;
    // Ready is reached only with a selected file, which becomes the sole candidate, without
    // fallbacks.
    if (availability == RecordingAvailability::ready) {
        canPlay = true;
        if (selectedFile)
            candidates = {*selectedFile};
        return;
    }
    // No state is known from here on, so the review's readiness decides and several files may be
    // offered in order.
    if (!reviewIsReady)
        return;
    canPlay = true;
    const auto lead = (preferredFileId || captureHasFile) ? selectedFile : videoFile;
    // With no preferred or capture file, a non-video recording r1 and audio a1 give [a1, r1],
    // although r1 is the selected file. One file can fill two of these roles, hence the check by
    // id below.
    for (const auto &entry : {lead, audioFile, recordingFile}) {
        if (!entry || isUnfinished(entry->availability))
            continue;
        if (std::any_of(candidates.begin(), candidates.end(),
                        [&](const RecordingMedia &c) { return c.id == entry->id; }))
            continue;
        candidates.append(*entry);
    }
}

RecordingPlaybackIdentity RecordingSelection::playbackIdentity() const
{
    return {reviewId, capture, captureId, selectedFile, availability, candidates, canPlay};
}

bool RecordingSelection::shouldPoll() const
{
    return RecordingAvailabilityPolicy::shouldPoll(availability);
}

bool RecordingSelection::canDownload() const
{
    // An absent state allows downloads without consulting canPlay, whereas ready follows it and so
    // respects reviewAllowsPlayback.
    if (!availability)
        return true;
    if (*availability == RecordingAvailability::ready)
        return canPlay;
    return false;
}

RecordingRepresentationIdentity RecordingSelection::identity(const RecordingMedia &file) const
{
    const auto captureVersion = capture ? capture->version : std::nullopt;
    const auto captureAvailability = capture ? capture->availability : std::nullopt;
    // The file's own values come first and the capture's fill the gaps: a file without a version
    // under a capture at "v2" gets "v2".
    return {reviewId,
            file.captureId ? file.captureId : captureId,
            file.id,
            file.uploadId,
            file.version ? file.version : captureVersion,
            file.availability ? file.availability : captureAvailability};
}

std::optional<RecordingMedia> RecordingSelection::downloadableMedia(DownloadKind kind) const
{
    if (!canDownload())
        return std::nullopt;
    switch (kind) {
    case DownloadKind::transcript:
    case DownloadKind::summary:
        return std::nullopt;
    case DownloadKind::video:
        // Only the kind is checked, so a recording not marked as video also qualifies.
        if (selectedFile && isKind(*selectedFile, recordingKind) &&
            isAbsentOrReady(selectedFile->availability))
            return selectedFile;
        return std::nullopt;
    case DownloadKind::audio:
        for (const RecordingMedia &file : m_scopedFiles) {
            if (!isKind(file, audioKind))
                continue;
            // Once a state and a capture are known, the audio must name that capture. This matters
            // when no file carries a capture id, as all of them are then in scope.
            const bool fits = !availability || !captureId || file.captureId == captureId;
            if (!fits)
                continue;
            if (isAbsentOrReady(file.availability))
                return file;
            // The first fitting audio file settles the answer; later ones are not tried.
            return std::nullopt;
        }
        // A selected file that is not video can stand in for the audio, whatever its kind.
        if (selectedFile && !selectedFile->isVideo && isAbsentOrReady(selectedFile->availability))
            return selectedFile;
        return std::nullopt;
    }
    return std::nullopt;
}

QString RecordingRepresentationIdentity::cacheKey() const
{
    // A JSON array keeps the fields apart and null distinct from an empty text. Changing their
    // order or number changes every key, and with it every cache location.
    const QJsonArray fields = {reviewId,
                               optionalText(captureId),
                               fileId,
                               optionalText(uploadId),
                               optionalText(version),
                               availability ? QJsonValue(rawValue(*availability))
                                            : QJsonValue(QJsonValue::Null)};
    const QByteArray json = QJsonDocument(fields).toJson(QJsonDocument::Compact);
    QByteArray base64 = json.toBase64();
    // A "/" in the key would add a directory level to the cache path.
    base64.replace('/', '_').replace('+', '-');
    return QString::fromLatin1(base64);
}

QUrl RecordingRepresentationIdentity::cacheURL(const QUrl &directory,
                                               const QString &fileExtension) const
{
    QString path = directory.path();
    const QString key = cacheKey();
    // File systems limit the length of a single name, so the key is split into nested directories:
    // 300 characters give parts of 120, 120 and 60.
    for (qsizetype at = 0; at < key.size(); at += 120) {
        if (!path.endsWith(QLatin1Char('/')))
            path.append(QLatin1Char('/'));
        path.append(key.mid(at, 120));
    }
    if (!path.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/'));
    // The extension is expected without its dot: "mp4" gives "media.mp4".
    path.append(QStringLiteral("media.") + fileExtension);
    QUrl url = directory;
    url.setPath(path);
    return url;
}

// Each request built here gets a fresh id, so two made from equal selections can still be told
// apart.
RecordingPlaybackRequest::RecordingPlaybackRequest(const RecordingSelection &selection)
    : m_id(QUuid::createUuid()), m_selection(selection)
{
}

bool RecordingPlaybackRequest::accepts(const RecordingMedia &file,
                                       const std::optional<RecordingPlaybackRequest> &current,
                                       const std::optional<RecordingSelection> &selection) const
{
    // A late result is dropped once another request has become current or none is left.
    if (!current || !(*current == *this))
        return false;
    if (!selection || !(selection->playbackIdentity() == m_selection.playbackIdentity()))
        return false;
    // Candidates are compared by all their fields, so a file with the same id but a changed
    // version is refused.
    return m_selection.canPlay && m_selection.candidates.contains(file);
}
