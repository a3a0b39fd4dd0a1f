#include "Recording/LocalRecordingStore.h"

#include "MivraAccounts/PrivateFiles.h"
#include "Preferences/Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

QString LocalRecordingMeta::statusName(Status status)
{
    switch (status) {
    case Status::Recording:
        return QStringLiteral("recording");
    case Status::Failed:
        return QStringLiteral("failed");
    case Status::Completed:
        return QStringLiteral("completed");
    }
    return {};
}

std::optional<LocalRecordingMeta::Status> LocalRecordingMeta::statusFromName(const QString &name)
{
    for (Status status : {Status::Recording, Status::Failed, Status::Completed})
        if (statusName(status) == name)
            return status;
    return std::nullopt;
}

QByteArray LocalRecordingMeta::encode() const
{
    QJsonObject object; // QJsonObject keeps its keys sorted, which is the order the file wants
    auto put = [&object](const char *key, const std::optional<QString> &value) {
        if (value)
            object.insert(QLatin1String(key), *value);
    };
    put("reviewId", reviewId);
    object.insert(QStringLiteral("reviewUriId"), reviewUriId);
    put("teamId", teamId);
    put("userId", userId);
    put("uploadUriId", uploadUriId);
    put("fileId", fileId);
    put("title", title);
    if (startedAt && startedAt->isValid())
        object.insert(QStringLiteral("startedAt"),
                      startedAt->toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'")));
    if (durationSeconds)
        object.insert(QStringLiteral("durationSeconds"), qint64(*durationSeconds));
    object.insert(QStringLiteral("status"), statusName(status));
    put("lastError", lastError);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

namespace {
// RFC 3339 date-time in whole seconds, with Z or an offset.
std::optional<QDateTime> parseDate(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})\\z"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

// Reads an optional string; false when present with another type.
bool optionalString(const QJsonObject &object, const char *key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}
} // namespace

std::optional<LocalRecordingMeta> LocalRecordingMeta::decode(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    LocalRecordingMeta meta;
    const QJsonValue uri = object.value(QStringLiteral("reviewUriId"));
    const QJsonValue status = object.value(QStringLiteral("status"));
    if (!uri.isString() || !status.isString())
        return std::nullopt;
    meta.reviewUriId = uri.toString();
    const auto parsedStatus = statusFromName(status.toString());
    if (!parsedStatus)
        return std::nullopt;
    meta.status = *parsedStatus;
    if (!optionalString(object, "reviewId", meta.reviewId) ||
        !optionalString(object, "teamId", meta.teamId) ||
        !optionalString(object, "userId", meta.userId) ||
        !optionalString(object, "uploadUriId", meta.uploadUriId) ||
        !optionalString(object, "fileId", meta.fileId) ||
        !optionalString(object, "title", meta.title) ||
        !optionalString(object, "lastError", meta.lastError))
        return std::nullopt;
    std::optional<QString> started;
    if (!optionalString(object, "startedAt", started))
        return std::nullopt;
    if (started) {
        meta.startedAt = parseDate(*started);
        if (!meta.startedAt)
            return std::nullopt;
    }
    const QJsonValue duration = object.value(QStringLiteral("durationSeconds"));
    if (!duration.isUndefined() && !duration.isNull()) {
        const double number = duration.toDouble(std::nan(""));
        if (!duration.isDouble() || std::floor(number) != number || std::abs(number) > 9.0e15)
            return std::nullopt;
        meta.durationSeconds = qint64(number);
    }
    return meta;
}

bool LocalRecording::canUpload(const std::optional<QString> &user,
                               const QSet<QString> &teamIds) const
{
    if (!meta)
        return false;
    if (meta->userId && (!user || *user != *meta->userId))
        return false;
    if (!meta->teamId || !teamIds.contains(*meta->teamId))
        return false;
    return true;
}

namespace LocalRecordingStore {

QString folder()
{
    return Config::recordingsDir();
}

bool isSafeId(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]+\\z"));
    return id != QLatin1String(".") && id != QLatin1String("..") && pattern.match(id).hasMatch();
}

namespace {
QString pathFor(const QString &id, const QString &suffix)
{
    if (!isSafeId(id))
        return {};
    const QString dir = folder();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + id + suffix;
}
} // namespace

QString wavPath(const QString &id)
{
    return pathFor(id, QStringLiteral(".wav"));
}

QString metaPath(const QString &id)
{
    return pathFor(id, QStringLiteral(".json"));
}

QString screenMoviePath(const QString &id)
{
    return pathFor(id, QStringLiteral("-screen.mov"));
}

std::optional<LocalRecordingMeta> loadMeta(const QString &id)
{
    const QString path = metaPath(id);
    if (path.isEmpty())
        return std::nullopt;
    QByteArray bytes;
    if (!MivraAccounts::readFileNoFollow(path, &bytes))
        return std::nullopt;
    return LocalRecordingMeta::decode(bytes);
}

QString keepUnreadableMeta(const QString &id)
{
    const QString path = metaPath(id);
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if ((!info.exists() && !info.isSymLink()) || loadMeta(id))
        return {};
    const QDir dir = info.dir();
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? id + QStringLiteral("-unreadable.json")
                                    : id + QStringLiteral("-unreadable-%1.json").arg(n);
        const QFileInfo aside(dir.filePath(name));
        if (aside.exists() || aside.isSymLink())
            continue;
        return QFile::rename(path, aside.filePath()) ? aside.filePath() : QString();
    }
    return {};
}

QList<LocalRecording> allRecordings()
{
    const QString path = folder();
    if (path.isEmpty())
        return {};
    const QDir dir(path);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    QList<LocalRecording> recordings;
    for (const QFileInfo &entry : entries) {
        // A link is not a recording of ours, whatever it points at.
        if (entry.suffix() != QLatin1String("wav") || entry.isSymLink())
            continue;
        LocalRecording recording;
        const QString name = entry.fileName();
        recording.reviewUriId = name.left(name.size() - 4);
        recording.wavPath = entry.absoluteFilePath();
        recording.fileSizeBytes = quint64(std::max<qint64>(entry.size(), 0));
        const QDateTime modified = entry.lastModified().toUTC();
        recording.modifiedAt =
            modified.isValid() ? modified : QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
        // The side file is matched by name alone; ids that are unsafe as names have none.
        recording.meta = loadMeta(recording.reviewUriId);
        recordings.append(recording);
    }
    std::stable_sort(recordings.begin(), recordings.end(),
                     [](const LocalRecording &a, const LocalRecording &b) {
                         return a.modifiedAt > b.modifiedAt;
                     });
    return recordings;
}

void save(const LocalRecordingMeta &meta)
{
    const QString path = metaPath(meta.reviewUriId);
    if (path.isEmpty())
        return;
    MivraAccounts::writePrivateFile(path, meta.encode());
}

void deleteMeta(const QString &id)
{
    const QString path = metaPath(id);
    if (!path.isEmpty())
        QFile::remove(path);
}

void deleteRecording(const QString &id)
{
    if (!isSafeId(id))
        return;
    QFile::remove(wavPath(id));
    QFile::remove(screenMoviePath(id));
    // Earlier versions wrote the screen video as WebM: it goes with its recording too.
    QFile::remove(pathFor(id, QStringLiteral("-screen.webm")));
    deleteMeta(id);
}

} // namespace LocalRecordingStore
