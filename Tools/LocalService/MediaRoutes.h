#pragma once

// Recordings as a player streams them: ranged GETs (206 with Content-Range, 416 past the end)
// written at the reader's pace, and the download tokens' lifetime (an expired token is refused
// until the meeting's token is renewed).

#include "Server.h"

#include <functional>

namespace LocalService {

// A recording as a player reads it: its size, and any of its byte ranges made when asked for
// (a generated recording is never held whole).
struct MediaSource {
    qint64 size = 0;
    std::function<QByteArray(qint64 from, qint64 length)> read;
};

// Answers a GET of `media` honouring its "Range" header (one range: "a-b", "a-" or "-n").
void sendMedia(const Request &request, Reply &reply, const MediaSource &media,
               const QByteArray &contentType);
void sendMedia(const Request &request, Reply &reply, const QByteArray &bytes,
               const QByteArray &contentType);
// The bytes stored as the recording of a meeting's upload file, or empty.
QByteArray storedMedia(Server &server, const QString &uploadId, const QString &fileId);
QByteArray storedMediaType(Server &server, const QString &uploadId, const QString &fileId);
// Makes `bytes` the recording of the meeting `reviewUriId` (its recording file); false when the
// meeting has none. Tests use it to play a recording they made.
bool putRecording(Server &server, const QString &reviewUriId, const QByteArray &bytes,
                  const QByteArray &contentType = "audio/wav");

// Download tokens: whether one is expired, expiring every token issued so far (as an hour passing
// would), and lifting the expiry on renewal.
bool isTokenExpired(Server &server, const QString &token);
void expireDownloadTokens(Server &server);
void renewDownloadToken(Server &server, const QString &token);

} // namespace LocalService
