#include "LongMeetingDemo.h"
#include "MediaRoutes.h"
#include "MeetingJson.h"
#include "RouteHelpers.h"
#include "VersionDemo.h"
#include "WavFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace LocalService {

namespace {

// A quiet 440 Hz tone as a 16 kHz mono WAV file of `seconds`, made range by range as a player
// asks (an hour of it is 115 MB): something to play for seeded recordings.
MediaSource toneRecording(int seconds)
{
    constexpr quint32 rate = 16000;
    const qint64 samples = qint64(rate) * seconds;
    return MediaSource{wavSize(samples), [samples](qint64 from, qint64 length) {
                           return wavRange(
                               samples, rate,
                               [](qint64 n) {
                                   return qint16(2000 *
                                                 std::sin(2 * M_PI * 440.0 * double(n) / rate));
                               },
                               from, length);
                       }};
}

// As long as the meeting's recording is said to be (its primary capture's length) and never
// shorter than its transcript, so every line can be played; 2 s at least.
int toneSeconds(Server &server, const QJsonObject &review)
{
    double seconds = 2;
    for (const QJsonValue &capture : review.value(str("captures")).toArray())
        if (capture.toObject().value(str("isPrimary")).toBool())
            seconds =
                std::max(seconds, capture.toObject().value(str("durationSeconds")).toDouble());
    const QJsonObject transcript = server.state()
                                       .value(str("transcripts"))
                                       .toObject()
                                       .value(review.value(str("uriId")).toString())
                                       .toObject();
    for (const QJsonValue &segment : transcript.value(str("segments")).toArray())
        seconds = std::max(seconds, segment.toObject().value(str("end")).toDouble() + 1);
    return int(std::ceil(seconds));
}

} // namespace

// A meeting's documents under "/download/": a short-lived token per meeting, then each file by
// its upload and file id with that token in the query.
void registerDownloadRoutes(Server &server)
{
    Server *s = &server;
    server.route("POST", str("/download/:uriId/verify"), [s](const Request &request, Reply &reply) {
        const std::optional<QJsonObject> user = requireUser(*s, request, reply);
        if (!user)
            return;
        const std::optional<QJsonObject> review =
            find(*s, str("reviews"), str("uriId"), request.param(str("uriId")));
        if (!review || !canSee(*review, user->value(str("id")).toString())) {
            reply.error(404, str("review_not_found"), str("Meeting not found"));
            return;
        }
        QJsonObject body;
        if (!requireObjectBody(request, reply, body))
            return;
        if (body.value(str("mode")).toString() != str("download")) {
            reply.error(400, str("invalid_mode"), str("Unknown token mode"));
            return;
        }
        QJsonObject tokens = s->state().value(str("downloadTokens")).toObject();
        if (body.value(str("renew")).toBool()) {
            const QString old = request.query.queryItemValue(str("token"), QUrl::FullyDecoded);
            if (tokens.value(old).toString() != review->value(str("uriId")).toString()) {
                reply.error(403, str("invalid_download_token"),
                            str("The download token is not valid"));
                return;
            }
            // A renewal makes the token already in a stream's address good again (and hands
            // out a fresh one besides).
            renewDownloadToken(*s, old);
        }
        const QString token = newId(str("dl"));
        tokens.insert(token, review->value(str("uriId")));
        s->state().insert(str("downloadTokens"), tokens);
        reply.envelope(QJsonObject{{str("token"), token}});
    });

    server.route(
        "GET", str("/download/:uploadId/file/:fileId"), [s](const Request &request, Reply &reply) {
            const QString token = request.query.queryItemValue(str("token"), QUrl::FullyDecoded);
            const QString uriOfToken =
                s->state().value(str("downloadTokens")).toObject().value(token).toString();
            const QString uploadId = request.param(str("uploadId"));
            const QString fileId = request.param(str("fileId"));
            if (uriOfToken.isEmpty() || isTokenExpired(*s, token)) {
                reply.error(403, str("invalid_download_token"),
                            str("The download token is not valid"));
                return;
            }
            // A recording put in place for playback, streamed in ranges.
            if (const QByteArray media = storedMedia(*s, uploadId, fileId); !media.isEmpty()) {
                sendMedia(request, reply, media, storedMediaType(*s, uploadId, fileId));
                return;
            }
            // A recording uploaded through the chunk routes.
            if (const std::optional<QJsonObject> upload =
                    find(*s, str("uploads"), str("uriId"), uploadId)) {
                const QJsonArray files = upload->value(str("files")).toArray();
                const qsizetype at = indexOf(files, str("id"), fileId);
                if (at >= 0) {
                    sendMedia(request, reply, uploadedFile(*s, uploadId, fileId),
                              files.at(at)
                                  .toObject()
                                  .value(str("mimeType"))
                                  .toString(str("application/octet-stream"))
                                  .toUtf8());
                    return;
                }
            }
            const std::optional<QJsonObject> review =
                find(*s, str("reviews"), str("uriId"), uriOfToken);
            if (!review || uploadIdOf(*review) != uploadId) {
                reply.error(404, str("file_not_found"), str("File not found"));
                return;
            }
            const QString uriId = review->value(str("uriId")).toString();
            if (fileId == transcriptFileIdOf(*review)) {
                reply.json(editedTranscriptJson(*s, *review));
            } else if (fileId == summaryFileIdOf(*review)) {
                reply.json(s->state().value(str("summaries")).toObject().value(uriId).toObject());
            } else if (fileId == recordingFileIdOf(*review)) {
                // A recording this service received, else the long demo meeting's own, else a
                // tone of the meeting's length.
                const QByteArray uploaded =
                    uploadedFile(*s, review->value(str("uploadUriId")).toString(),
                                 review->value(str("uploadFileId")).toString());
                if (uploaded.isEmpty() && uriId == QLatin1String(longMeetingUriId))
                    sendLongMeetingRecording(request, reply);
                else if (uploaded.isEmpty())
                    sendMedia(request, reply, toneRecording(toneSeconds(*s, *review)), "audio/wav");
                else
                    sendMedia(request, reply, uploaded, "audio/wav");
            } else if (const std::optional<QJsonObject> other = otherRunDocument(*review, fileId)) {
                reply.json(*other);
            } else {
                reply.error(404, str("file_not_found"), str("File not found"));
            }
        });
}

} // namespace LocalService
