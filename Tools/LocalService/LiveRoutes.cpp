/*
 * Answers a client that polls a meeting while it runs. Each route first resolves the review for
 * the requesting member, then picks between what is stored in the server's state and what the
 * pipeline has gathered so far; stored data wins. Nothing here writes state, so a poll can be
 * repeated freely and the client's own cursor is all that carries over between two transcript
 * requests.
 */
#include "MeetingJson.h"
#include "Pipeline.h"
#include "RouteHelpers.h"

#include <QJsonArray>

namespace LocalService {

// A call while it runs: the live transcript (cursor = segments seen), the live summary, and the
// finished summary. The live audio session and its socket are LiveAudioRoutes'. A meeting's stored
// transcript (the notetaker's calls, or one already processed) is its live transcript too; until
// it has one, what the pipeline heard on the live socket is.
void registerLiveRoutes(Server &server)
{
    Server *s = &server;
    // Registers a route under a review's path and runs `answer` only if requireMemberReview finds
    // the review. Otherwise nothing more happens here, so that function has to have filled the
    // reply. The handler holds its own copies of `s` and `answer` because it outlives this helper.
    auto withReview =
        [s](const char *method, const char *suffix,
            std::function<void(const QJsonObject &, const Request &, Reply &)> answer) {
            s->route(method, str("/team/:teamId/reviews/:uriId") + QLatin1String(suffix),
                     [s, answer](const Request &request, Reply &reply) {
                         if (const std::optional<MemberReview> found =
                                 requireMemberReview(*s, request, reply))
                             answer(found->review, request, reply);
                     });
        };

    withReview(
        "GET", "/live-transcript",
        [s](const QJsonObject &review, const Request &request, Reply &reply) {
            const QString uriId = review.value(str("uriId")).toString();
            bool ok = false;
            // A missing or unreadable "after" starts from the first segment, and a negative one is
            // raised to 0.
            const qsizetype after =
                std::max<qsizetype>(0, request.query.queryItemValue(str("after")).toLongLong(&ok));
            const QJsonObject live = s->pipeline().liveEntry(uriId);
            // The test is whether the transcripts map has the key, not whether that transcript has
            // segments: even an empty stored transcript hides the live one.
            if (!live.isEmpty() &&
                !s->state().value(str("transcripts")).toObject().contains(uriId)) {
                const QJsonArray all = live.value(str("segments")).toArray();
                // The cursor is the length of the full list, not the number of segments sent. With
                // 5 segments and after=3 the reply holds the segments at 3 and 4 and cursor "5";
                // asking with 5 then returns none until a sixth arrives.
                QJsonObject data{{str("cursor"), QString::number(all.size())},
                                 {str("segments"), QJsonArray()},
                                 {str("speakers"), live.value(str("speakers"))},
                                 {str("status"), review.value(str("status"))}};
                QJsonArray segments;
                for (qsizetype i = ok ? after : 0; i < all.size(); ++i)
                    segments.append(all.at(i));
                data.insert(str("segments"), segments);
                // The unfinished segment is sent under two keys, alone and as a one-element list.
                // It is not counted in the cursor, so a later poll can bring it again.
                if (live.value(str("interim")).isObject()) {
                    data.insert(str("interim"), live.value(str("interim")));
                    data.insert(str("interimSegments"), QJsonArray{live.value(str("interim"))});
                }
                reply.envelope(data);
                return;
            }
            // With neither a live entry nor a stored transcript, each lookup yields an empty
            // object and the reply is an empty list with cursor "0", not an error.
            const QJsonObject transcript =
                s->state().value(str("transcripts")).toObject().value(uriId).toObject();
            const QJsonArray all = transcript.value(str("segments")).toArray();
            const QJsonObject speakers = overlayOf(*s, review).value(str("speakers")).toObject();
            QJsonArray segments;
            for (qsizetype i = ok ? after : 0; i < all.size(); ++i) {
                // Live segments went out unchanged, but stored ones are reshaped: times in seconds
                // become whole milliseconds (1.5 gives 1500), and the speaker code becomes the
                // name from the overlay, or stays the code if the overlay has no name for it.
                const QJsonObject seg = all.at(i).toObject();
                const QString code = seg.value(str("speaker")).toString();
                segments.append(
                    QJsonObject{{str("id"), seg.value(str("id"))},
                                {str("startMs"), qint64(seg.value(str("start")).toDouble() * 1000)},
                                {str("endMs"), qint64(seg.value(str("end")).toDouble() * 1000)},
                                {str("speaker"),
                                 speakers.value(code).toObject().value(str("name")).toString(code)},
                                {str("text"), seg.value(str("text"))}});
            }
            reply.envelope(QJsonObject{{str("cursor"), QString::number(all.size())},
                                       {str("segments"), segments},
                                       {str("speakers"), speakers},
                                       {str("status"), review.value(str("status"))}});
        });

    withReview(
        "GET", "/live-summary", [s](const QJsonObject &review, const Request &, Reply &reply) {
            const QString uriId = review.value(str("uriId")).toString();
            const QJsonValue summary = s->state().value(str("summaries")).toObject().value(uriId);
            // These are the values for a stored summary, or for none at all. The branch for live
            // notes below overwrites both, since insert replaces an existing key.
            QJsonObject data{{str("status"), summary.isObject() ? str("ready") : str("processing")},
                             {str("updatedAt"), review.value(str("callAt"))}};
            if (summary.isObject()) {
                data.insert(str("summary"), summary);
            } else if (const QJsonObject notes = s->pipeline().liveSummary(uriId);
                       !notes.isEmpty()) {
                // Notes from the lines heard so far: still growing while the audio streams.
                const QJsonObject live = s->pipeline().liveEntry(uriId);
                // Once the audio stops streaming, the notes count as "ready" even though no
                // summary is stored.
                data.insert(str("status"), live.value(str("streaming")).toBool() ? str("generating")
                                                                                 : str("ready"));
                data.insert(str("updatedAt"), live.value(str("updatedAt")));
                data.insert(str("summary"), notes);
            }
            reply.envelope(data);
        });

    withReview("GET", "/summary", [s](const QJsonObject &review, const Request &, Reply &reply) {
        const QJsonValue summary = s->state()
                                       .value(str("summaries"))
                                       .toObject()
                                       .value(review.value(str("uriId")).toString());
        // Only a stored summary counts here. The live notes are not consulted, so this can answer
        // 404 while /live-summary already returns notes.
        if (!summary.isObject()) {
            reply.error(404, str("summary_not_found"), str("This meeting has no summary yet"));
            return;
        }
        reply.envelope(summary);
    });
}

} // namespace LocalService
