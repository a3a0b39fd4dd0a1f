#pragma once

// Which recording of a meeting the page plays, in which order the player tries its files, which
// file a download fetches, and the identities that tell a stale load from a current one.

#include "MivraMeetingSettings/DownloadExport.h"
#include "MivraMeetingSettings/RecordingAvailability.h"

#include <QDir>
#include <QList>
#include <QUrl>
#include <QUuid>

struct RecordingRepresentationIdentity {
    QString reviewId;
    std::optional<QString> captureId;
    QString fileId;
    std::optional<QString> uploadId;
    std::optional<QString> version;
    std::optional<RecordingAvailability> availability;

    // A file-system-safe name (URL-safe Base64 of the identity's JSON array).
    QString cacheKey() const;
    // The key cut into directory levels of 120 characters, then "media.<extension>".
    QUrl cacheURL(const QUrl &directory, const QString &fileExtension) const;
    bool operator==(const RecordingRepresentationIdentity &) const = default;
};

struct RecordingPlaybackIdentity {
    QString reviewId;
    std::optional<RecordingCapture> capture;
    std::optional<QString> captureId;
    std::optional<RecordingMedia> selectedFile;
    std::optional<RecordingAvailability> availability;
    QList<RecordingMedia> candidates;
    bool canPlay = false;
    bool operator==(const RecordingPlaybackIdentity &) const = default;
};

class RecordingSelection {
public:
    RecordingSelection(const QString &reviewId, bool reviewIsReady,
                       const QList<RecordingMedia> &files, const QList<RecordingCapture> &captures,
                       const std::optional<QString> &primaryCaptureId,
                       const std::optional<QString> &preferredFileId,
                       const std::optional<QString> &preferredCaptureId, bool reviewAllowsPlayback);

    QString reviewId;
    std::optional<RecordingMedia> selectedFile;
    std::optional<RecordingCapture> capture;
    std::optional<QString> captureId;
    std::optional<RecordingAvailability> availability;
    QList<RecordingMedia> candidates;
    bool canPlay = false;

    RecordingPlaybackIdentity playbackIdentity() const;
    bool shouldPoll() const;
    bool canDownload() const;
    RecordingRepresentationIdentity identity(const RecordingMedia &file) const;
    std::optional<RecordingMedia> downloadableMedia(DownloadKind kind) const;

    bool operator==(const RecordingSelection &) const = default;

private:
    QList<RecordingMedia> m_scopedFiles; // the resolved capture's files; part of equality
};

// One load of the player; a newer request makes the older one accept nothing.
class RecordingPlaybackRequest {
public:
    explicit RecordingPlaybackRequest(const RecordingSelection &selection);
    const RecordingSelection &selection() const { return m_selection; }
    bool accepts(const RecordingMedia &file, const std::optional<RecordingPlaybackRequest> &current,
                 const std::optional<RecordingSelection> &selection) const;
    bool operator==(const RecordingPlaybackRequest &) const = default;

private:
    QUuid m_id;
    RecordingSelection m_selection;
};
