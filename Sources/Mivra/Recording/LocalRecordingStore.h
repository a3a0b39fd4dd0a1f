#pragma once

// The recordings folder: one WAV file per local recording, named after its meeting's URI id, with
// a JSON side file beside it saying which meeting, workspace, user and upload it belongs to and
// how far it got. The one place that names, lists, writes and deletes these files. Never reports
// an error: failures read as "nothing there" or leave the old file in place. The folder is the
// user's alone (0700), side files are 0600, and links in it are neither listed nor followed.

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

struct LocalRecordingMeta {
    enum class Status { Recording, Failed, Completed };

    std::optional<QString> reviewId;
    QString reviewUriId;
    std::optional<QString> teamId;
    std::optional<QString> userId;
    std::optional<QString> uploadUriId;
    std::optional<QString> fileId;
    std::optional<QString> title;
    std::optional<QDateTime> startedAt;
    std::optional<qint64> durationSeconds;
    Status status = Status::Recording;
    std::optional<QString> lastError;

    bool operator==(const LocalRecordingMeta &other) const = default;

    static QString statusName(Status status);
    static std::optional<Status> statusFromName(const QString &name);
    // The side file's bytes: sorted keys, absent fields left out, dates in whole UTC seconds.
    QByteArray encode() const;
    // Strict: any missing required key, wrong type, unknown status or bad date gives nothing.
    static std::optional<LocalRecordingMeta> decode(const QByteArray &bytes);
};

struct LocalRecording {
    QString reviewUriId;
    QString wavPath;
    quint64 fileSizeBytes = 0;
    QDateTime modifiedAt;
    std::optional<LocalRecordingMeta> meta;

    QString id() const { return reviewUriId; }
    bool operator==(const LocalRecording &other) const = default;
    // Whether this user, a member of `teamIds`, may upload the recording.
    bool canUpload(const std::optional<QString> &userId, const QSet<QString> &teamIds) const;
};

namespace LocalRecordingStore {

// $XDG_DATA_HOME/mivra/recordings, created when missing; empty when it cannot be made private.
QString folder();
// An id becomes a file name only when it is [A-Za-z0-9._-]+ and not "." or "..".
bool isSafeId(const QString &reviewUriId);
// Paths of a recording's files; empty for an unsafe id.
QString wavPath(const QString &reviewUriId);
QString metaPath(const QString &reviewUriId);
QString screenMoviePath(const QString &reviewUriId);

// Every recording in the folder, newest first (stable for equal dates).
QList<LocalRecording> allRecordings();
void save(const LocalRecordingMeta &meta);
std::optional<LocalRecordingMeta> loadMeta(const QString &reviewUriId);
// A side file that is there but cannot be read is moved aside, as it is, to
// "<id>-unreadable.json" (or "-unreadable-2.json" …), so the recording can be taken up again
// without writing over it. Returns where it went; empty when there was none or it could not move.
QString keepUnreadableMeta(const QString &reviewUriId);
void deleteMeta(const QString &reviewUriId);
void deleteRecording(const QString &reviewUriId);

} // namespace LocalRecordingStore
