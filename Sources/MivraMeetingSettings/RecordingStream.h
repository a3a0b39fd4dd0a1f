#pragma once

// The stream address of a recording file (authorised by a download token in the query), what the
// probe's first bytes say about the container, and the throttle on renewing an expired token
// during playback. The probe itself (network I/O) lives with the API client.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

namespace RecordingStream {

inline constexpr int probeTimeoutMs = 20000;
inline constexpr qint64 probeMinBytes = 4;
inline constexpr qint64 probeMaxBytes = 12;

// "<base>/download/<upload>/file/<file>?token=..&inline=1[&recordingVersion=..]"; each id is
// percent-encoded as one path segment (PathSegment). None when an id is empty, "." or "..".
std::optional<QUrl> url(const QUrl &baseURL, const QString &uploadId, const QString &fileId,
                        const QString &token, const std::optional<QString> &version);
// Matroska and WebM open with the EBML signature 1A 45 DF A3.
bool isMatroska(const QByteArray &data);

} // namespace RecordingStream

// Allows one token renewal per 50 minutes, counted from the last issue or renewal.
struct RecordingStreamRenewal {
    explicit RecordingStreamRenewal(const QDateTime &issuedAt) : lastAttempt(issuedAt) {}
    bool beginRecovery(const QDateTime &now);
    QDateTime lastAttempt;
};
