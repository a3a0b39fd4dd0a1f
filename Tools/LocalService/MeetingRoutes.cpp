/*
 * Handles the HTTP routes that list, create, read and change meetings. A handler first checks that
 * the user belongs to the workspace and then, for a single meeting, that the user may see it;
 * these checks send the error themselves, so the handler just returns when they yield nothing. The
 * routes that change a meeting share one wrapper, which loads a copy of the record, lets a
 * callback edit it and stores it only if the callback returns true. Each callback has to send the
 * reply itself, on success as well as on failure. Stopping and restoring a meeting also updates
 * the status shown on its calendar events.
 */
#include "MeetingJson.h"
#include "Notetaker.h"
#include "RouteHelpers.h"
#include "VersionDemo.h"

#include <QDateTime>
#include <QJsonArray>
#include <algorithm>

namespace LocalService {

namespace {

// Gives the time as milliseconds since the epoch, the unit in which the list's callAtAfter and
// callAtBefore arrive.
qint64 millis(const QJsonValue &iso)
{
    return QDateTime::fromString(iso.toString(), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

constexpr int kPageSize = 20;

void listReviews(Server &s, const Request &request, Reply &reply)
{
    const QString teamId = request.param(str("teamId"));
    const std::optional<QJsonObject> user = requireMember(s, request, reply, teamId);
    if (!user)
        return;
    const QString userId = user->value(str("id")).toString();
    // Full decoding matters because a comma sent as %2C would otherwise stay encoded and the list
    // would not be split. A missing parameter gives an empty list, which means no filter.
    const QStringList statuses = request.query.queryItemValue(str("status"), QUrl::FullyDecoded)
                                     .split(u',', Qt::SkipEmptyParts);
    const QStringList exits = request.query.queryItemValue(str("exitReason"), QUrl::FullyDecoded)
                                  .split(u',', Qt::SkipEmptyParts);
    const QString after = request.query.queryItemValue(str("callAtAfter"));
    const QString before = request.query.queryItemValue(str("callAtBefore"));
    // A missing page, one that is not a number, zero and negative values all become page 1.
    const int page = std::max(1, request.query.queryItemValue(str("page")).toInt());

    QList<QJsonObject> rows;
    for (const QJsonValue &value : list(s, str("reviews"))) {
        const QJsonObject review = value.toObject();
        if (review.value(str("teamId")).toString() != teamId || !canSee(review, userId))
            continue;
        const QString status = review.value(str("status")).toString();
        // Merged meetings are left out even when the filter asks for them, as the meeting they
        // were linked to stands in for them. Deleted ones appear only when the status filter names
        // them.
        if (status == str("merged") || (statuses.isEmpty() && status == str("deleted")))
            continue;
        if (!statuses.isEmpty() && !statuses.contains(status))
            continue;
        if (!exits.isEmpty() && !exits.contains(review.value(str("exitReason")).toString()))
            continue;
        const qint64 callAt = millis(review.value(str("callAt")));
        // Both limits are inclusive: a meeting exactly at either one stays in the list.
        if (!after.isEmpty() && callAt < after.toLongLong())
            continue;
        if (!before.isEmpty() && callAt > before.toLongLong())
            continue;
        rows.push_back(review);
    }
    // Newest first. The sort is stable, so meetings with the same time keep their stored order and
    // do not move between pages from one request to the next.
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return millis(a.value(str("callAt"))) > millis(b.value(str("callAt")));
    });
    QJsonArray reviews;
    // Page 2 covers rows 20 to 39. A page past the end gives an empty list, not an error.
    for (qsizetype i = (page - 1) * kPageSize; i < rows.size() && i < page * kPageSize; ++i)
        reviews.append(reviewListJson(s, rows[i]));
    QJsonObject data{{str("reviews"), reviews}};
    // With 45 rows, pages 1 and 2 name a next page, while page 3 shows the last five and names
    // none, as 45 is not above 60.
    if (rows.size() > page * kPageSize)
        data.insert(str("nextPage"), page + 1);
    reply.envelope(data);
}

void initReview(Server &s, const Request &request, Reply &reply)
{
    const QString teamId = request.param(str("teamId"));
    const std::optional<QJsonObject> user = requireMember(s, request, reply, teamId);
    if (!user)
        return;
    QJsonObject body;
    if (!requireObjectBody(request, reply, body))
        return;
    // All checks come before the record is built, so a refused request leaves nothing in the
    // store.
    if (!body.value(str("title")).isString()) {
        reply.error(400, str("invalid_request"), str("title is required"));
        return;
    }
    const bool bot = body.value(str("dispatchBot")).toBool();
    // The notetaker needs a link to join by, and one made only of spaces counts as missing.
    if (bot && body.value(str("callUrl")).toString().trimmed().isEmpty()) {
        reply.error(400, str("invalid_call_url"),
                    str("A meeting link is required to send the notetaker"));
        return;
    }
    const QString id = newId(str("rv"));
    const QString uriId = newId(str("m"));
    const bool scheduled = body.contains(str("callAt"));
    // With the notetaker, a given callAt makes the meeting "scheduled" and none makes it "joining"
    // at once. A recording made locally starts as "in_call", dated now if no time was sent.
    // Missing choices fall back to team access, English and the general style.
    QJsonObject review{
        {str("id"), id},
        {str("uriId"), uriId},
        {str("teamId"), teamId},
        {str("title"), body.value(str("title"))},
        {str("ownerId"), user->value(str("id"))},
        {str("createdAt"), nowIso()},
        {str("callAt"), scheduled ? body.value(str("callAt")) : QJsonValue(nowIso())},
        {str("status"), bot ? (scheduled ? str("scheduled") : str("joining")) : str("in_call")},
        {str("recordedVia"),
         bot || scheduled ? str("bot") : body.value(str("source")).toString(str("macos"))},
        {str("accessLevel"), body.value(str("accessLevel")).toString(str("team"))},
        {str("viewerIds"), body.value(str("viewerUserIds")).toArray()},
        {str("language"), body.value(str("language")).toString(str("en"))},
        {str("style"), body.value(str("style")).toString(str("general"))}};
    // Copied only when sent, so that later reads can tell a missing value from an empty one.
    for (const char *key : {"callUrl", "recordVideo"})
        if (body.contains(QLatin1String(key)))
            review.insert(QLatin1String(key), body.value(QLatin1String(key)));
    // The record is stored before the notetaker is sent, because dispatch is given only the uriId
    // and the meeting has to be found under it. A scheduled meeting is not dispatched here.
    put(s, str("reviews"), review);
    if (bot && !scheduled)
        s.notetaker().dispatch(uriId);
    // The client needs the uriId for its later calls, since the routes find meetings by it and not
    // by "id".
    reply.envelope(QJsonObject{{str("id"), id},
                               {str("uriId"), uriId},
                               {str("attached"), false},
                               {str("title"), review.value(str("title"))},
                               {str("accessLevel"), review.value(str("accessLevel"))}});
}

void getReview(Server &s, const Request &request, Reply &reply)
{
    const std::optional<MemberReview> found = requireMemberReview(s, request, reply);
    if (!found)
        return;
    const QJsonObject &review = found->review;
    // A merged meeting answers only with where it went, so the client can open the other meeting
    // instead.
    if (review.value(str("status")).toString() == str("merged")) {
        reply.envelope(
            QJsonObject{{str("status"), str("merged")},
                        {str("canonical_review_uri_id"), review.value(str("mergedInto"))}});
        return;
    }
    reply.envelope(reviewDetailJson(s, review, found->user.value(str("id")).toString()));
}

} // namespace

// A meeting that does not exist, belongs to another workspace or is hidden from the user gets the
// same 404, so the answer does not reveal that a hidden meeting exists. The workspace has to be
// compared because the search by uriId covers the meetings of all workspaces.
std::optional<QJsonObject> requireReview(Server &server, const Request &request, Reply &reply,
                                         const QJsonObject &user, const QString &uriParam)
{
    const std::optional<QJsonObject> review =
        find(server, str("reviews"), str("uriId"), request.param(uriParam));
    if (!review || review->value(str("teamId")).toString() != request.param(str("teamId")) ||
        !canSee(*review, user.value(str("id")).toString())) {
        reply.error(404, str("review_not_found"), str("Meeting not found"));
        return std::nullopt;
    }
    return review;
}

// Membership is checked before the meeting is looked up, and the first check that fails has
// already answered. The returned user and meeting are copies, so a change to them has to be stored
// with put.
std::optional<MemberReview> requireMemberReview(Server &server, const Request &request,
                                                Reply &reply)
{
    const std::optional<QJsonObject> user =
        requireMember(server, request, reply, request.param(str("teamId")));
    if (!user)
        return std::nullopt;
    const std::optional<QJsonObject> review =
        requireReview(server, request, reply, *user, str("uriId"));
    if (!review)
        return std::nullopt;
    return MemberReview{*user, *review};
}

namespace {

// The calendar events a meeting was made for show its status.
void markEvents(Server &s, const QJsonObject &review)
{
    // Passes on the status the record holds now, so callers set the new status first. The record
    // itself need not be stored yet.
    const QString uriId = review.value(str("uriId")).toString();
    for (const QJsonValue &value : list(s, str("calendarEvents"))) {
        QJsonObject event = value.toObject();
        if (event.value(str("reviewUriId")).toString() == uriId) {
            event.insert(str("reviewStatus"), review.value(str("status")));
            put(s, str("calendarEvents"), event);
        }
    }
}

// A stopped meeting is "deleted" until restored.
void stopRecording(Server &s, QJsonObject &review)
{
    // The old status has to be saved before it is overwritten on the next line, as the restore
    // route puts it back. Only the record passed in is changed, and the caller stores it.
    review.insert(str("statusBeforeDelete"), review.value(str("status")));
    review.insert(str("status"), str("deleted"));
    markEvents(s, review);
}

// The meetings of the same series (and workspace) from this one's time on that have not started
// recording yet or are recording now.
void stopLaterInSeries(Server &s, const QJsonObject &review)
{
    // Both the recurring flag and a series id are needed. Without the check for an empty id, all
    // meetings outside a series would count as one series.
    const QString series = review.value(str("seriesId")).toString();
    if (!review.value(str("isRecurring")).toBool() || series.isEmpty())
        return;
    const QDateTime from =
        QDateTime::fromString(review.value(str("callAt")).toString(), Qt::ISODate);
    // Meetings that have moved past recording, such as those being analyzed or ready, are not in
    // this list and keep their status.
    static const QStringList stoppable{str("scheduled"), str("joining"), str("waiting_room"),
                                       str("in_call")};
    for (const QJsonValue &value : list(s, str("reviews"))) {
        QJsonObject other = value.toObject();
        const QDateTime at =
            QDateTime::fromString(other.value(str("callAt")).toString(), Qt::ISODate);
        // The meeting itself is skipped because its edited copy is still with the caller, which
        // stores it later. Others at exactly the same time are stopped too. If this meeting has no
        // readable time, there is no time limit and the whole series is considered.
        if (other.value(str("seriesId")).toString() != series ||
            other.value(str("teamId")) != review.value(str("teamId")) ||
            other.value(str("uriId")) == review.value(str("uriId")) ||
            !stoppable.contains(other.value(str("status")).toString()) ||
            (from.isValid() && at < from))
            continue;
        stopRecording(s, other);
        put(s, str("reviews"), other);
    }
}

} // namespace

// Meetings: list, create (local recording, notetaker now or later), read, change,
// cancel, restore, reprocess, merge, pin a version, choose the primary recording.
void registerMeetingRoutes(Server &server)
{
    anchorSeedDates(server);
    // The handlers keep this pointer and use it on every later request, so the server has to
    // outlive its routes.
    Server *s = &server;
    server.route("GET", str("/team/:teamId/reviews"),
                 [s](const Request &r, Reply &reply) { listReviews(*s, r, reply); });
    server.route("POST", str("/team/:teamId/reviews/init"),
                 [s](const Request &r, Reply &reply) { initReview(*s, r, reply); });
    server.route("GET", str("/team/:teamId/reviews/:uriId"),
                 [s](const Request &r, Reply &reply) { getReview(*s, r, reply); });

    // Changes to one meeting share the same checks; `change` edits the stored record.
    auto mutate =
        [s](const char *method, const char *suffix,
            std::function<bool(QJsonObject &, const QJsonObject &, const Request &, Reply &)>
                change) {
            // The callback is captured by value because the local variables here are gone by the
            // time a request arrives.
            s->route(method, str("/team/:teamId/reviews/:uriId") + QLatin1String(suffix),
                     [s, change](const Request &request, Reply &reply) {
                         std::optional<MemberReview> found =
                             requireMemberReview(*s, request, reply);
                         if (!found)
                             return;
                         QJsonObject body;
                         // A request without a body is fine and gives the callback an empty
                         // object, so cancel and restore can be called with nothing. A body that
                         // is sent has to be a JSON object.
                         if (!request.body.isEmpty() && !requireObjectBody(request, reply, body))
                             return;
                         // On false the callback has already sent the error, and its edits vanish
                         // with the copy.
                         if (!change(found->review, body, request, reply))
                             return;
                         put(*s, str("reviews"), found->review);
                     });
        };

    mutate(
        "PATCH", "",
        [](QJsonObject &review, const QJsonObject &body, const Request &, Reply &reply) {
            for (const char *key : {"title", "style", "language", "recordVideo", "accessLevel"}) {
                const QJsonValue v = body.value(QLatin1String(key));
                // Null removes the stored value, a missing key leaves it alone and anything else
                // replaces it. So {"title": "A", "style": null} renames the meeting, drops its
                // style and keeps its language.
                if (v.isNull())
                    review.remove(QLatin1String(key));
                else if (!v.isUndefined())
                    review.insert(QLatin1String(key), v);
            }
            // The request calls the list viewerUserIds but the record calls it viewerIds, as on
            // creation. The new list replaces the old one as a whole.
            if (body.contains(str("viewerUserIds")))
                review.insert(str("viewerIds"), body.value(str("viewerUserIds")));
            success(reply);
            return true;
        });
    mutate("POST", "/cancel",
           [s](QJsonObject &review, const QJsonObject &body, const Request &, Reply &reply) {
               // This scope drops the meeting's captures but leaves its status, so the meeting
               // stays in the list.
               if (body.value(str("scope")).toString() == str("capture")) {
                   review.insert(str("captures"), QJsonArray());
               } else {
                   stopRecording(*s, review);
                   // "applyToSeries": the later meetings of a recurring meeting's series stop too.
                   if (body.value(str("applyToSeries")).toBool())
                       stopLaterInSeries(*s, review);
               }
               success(reply);
               return true;
           });
    mutate("POST", "/restore",
           [s](QJsonObject &review, const QJsonObject &, const Request &, Reply &reply) {
               // Refusing other states keeps a restore from overwriting the status of a meeting
               // that is still in use.
               if (review.value(str("status")).toString() != str("deleted")) {
                   reply.error(409, str("not_deleted"), str("The meeting is not deleted"));
                   return false;
               }
               // The saved status is removed as it is used, so it does not linger in the record.
               // Without one the meeting becomes "ready". The status is set before the events are
               // marked because they copy it from the record.
               review.insert(str("status"),
                             review.take(str("statusBeforeDelete")).toString(str("ready")));
               markEvents(*s, review);
               success(reply);
               return true;
           });
    mutate("POST", "/reprocess",
           [](QJsonObject &review, const QJsonObject &, const Request &, Reply &reply) {
               review.insert(str("status"), str("analyzing"));
               success(reply);
               return true;
           });
    mutate("POST", "/merge",
           [s](QJsonObject &review, const QJsonObject &body, const Request &request, Reply &reply) {
               // Despite the name of this key, its value is compared with the uriId of the
               // meetings, not with their "id".
               const QString canonical = body.value(str("canonical_review_id")).toString();
               const std::optional<QJsonObject> target =
                   find(*s, str("reviews"), str("uriId"), canonical);
               // The target has to exist in the same workspace and be another meeting, as one
               // merged into itself would point to itself and drop out of the list.
               if (!target ||
                   target->value(str("teamId")).toString() != request.param(str("teamId")) ||
                   canonical == review.value(str("uriId")).toString()) {
                   reply.error(400, str("invalid_merge_target"),
                               str("Choose another meeting to link to"));
                   return false;
               }
               // From now on the list skips this meeting and reading it returns only mergedInto.
               // The target's record is not touched.
               review.insert(str("status"), str("merged"));
               review.insert(str("mergedInto"), canonical);
               success(reply);
               return true;
           });
    mutate(
        "POST", "/pin-version",
        [](QJsonObject &review, const QJsonObject &body, const Request &, Reply &reply) {
            const QString fileId = body.value(str("transcriptFileId")).toString();
            // An id other than the meeting's own transcript may belong to another run. pinOtherRun
            // sends the reply itself when it returns true, so the 404 is sent only when it returns
            // false.
            if (fileId != transcriptFileIdOf(review)) {
                if (pinOtherRun(review, fileId, reply))
                    return true;
                reply.error(404, str("file_not_found"), str("No such transcript version"));
                return false;
            }
            review.insert(str("pinned"), true);
            // The ids are built in the same way as in the meeting's file list, so the client can
            // find the pinned files there.
            reply.envelope(QJsonObject{
                {str("transcriptFileId"), fileId},
                {str("summaryFileId"), summaryFileIdOf(review)},
                {str("runId"), str("run_") + review.value(str("uriId")).toString() + str("_1")}});
            return true;
        });
    mutate(
        "POST", "/primary-recording",
        [s](QJsonObject &review, const QJsonObject &body, const Request &, Reply &reply) {
            const QString recordingId = body.value(str("recording_id")).toString();
            QJsonArray captures = review.value(str("captures")).toArray();
            bool found = false;
            for (QJsonValueRef capture : captures) {
                QJsonObject c = capture.toObject();
                // Every capture is written, not only the chosen one, so that the previous primary
                // loses its mark.
                c.insert(str("isPrimary"), c.value(str("id")).toString() == recordingId);
                found = found || c.value(str("id")).toString() == recordingId;
                capture = c;
            }
            // The record still has its old captures at this point because the loop changed a copy
            // of the array, so an unknown id changes nothing.
            if (!found) {
                reply.error(404, str("recording_not_found"), str("No such recording"));
                return false;
            }
            review.insert(str("captures"), captures);
            review.insert(str("status"), str("analyzing"));
            // Called after the new captures and status are in the record, so the switch starts
            // from the chosen recording.
            startRecordingSwitch(*s, review);
            reply.envelope(QJsonObject{{str("recording_id"), recordingId}, {str("queued"), true}});
            return true;
        });
}

} // namespace LocalService
