#pragma once

// A meeting's processing runs as versions: each transcript file paired with the summary file of
// the same run, recording and style; which versions belong to the primary recording; and which
// one the page shows.

#include "API/Models/ReviewDetail.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct MeetingVersion {
    QString id; // the run id, else the transcript file's id
    std::optional<QString> runId;
    ReviewDetailFile transcriptFile;
    std::optional<ReviewDetailFile> summaryFile;
    std::optional<QDateTime> createdAt;
    bool isPinned = false;
    std::optional<QString> recordingId;
    std::optional<QString> recordingFileId;
};

namespace MeetingVersions {

// Where the page's live material comes from, as far as the version choice cares.
enum class LiveKind { none, localRecording, remoteBot };

// Every version of the meeting: pinned first, then newest first; files that compare equal keep
// their order.
QList<MeetingVersion> all(const ReviewDetail &detail);

// The versions of the meeting's primary recording (a meeting without one keeps the versions that
// name no recording).
QList<MeetingVersion> ofPrimaryRecording(const ReviewDetail &detail);

// The version id to show after the versions were rebuilt. `current` is the id shown now;
// `snapshotRecordingFileId` is the recording file a just-finished local recording made.
std::optional<QString> chooseSelection(const QList<MeetingVersion> &kept, ReviewStatus status,
                                       LiveKind live, const std::optional<QString> &current,
                                       const std::optional<QString> &snapshotRecordingFileId);

// The first pinned version, else the first one.
std::optional<MeetingVersion> pinned(const QList<MeetingVersion> &versions);
std::optional<MeetingVersion> find(const QList<MeetingVersion> &versions,
                                   const std::optional<QString> &id);

} // namespace MeetingVersions
