/*
 * Serves topic trackers over HTTP: listing, creating and deleting them, editing their phrases, and
 * searching a meeting's transcript for those phrases. Each handler first settles who is asking,
 * through requireMember or requireMemberReview, and then works on copies of the JSON kept under
 * "topicTrackers". A change therefore lasts only once put or setList has written it back. Answers
 * that carry a tracker pass through trackerJson, so the stored form and the sent form can differ.
 */
#include "RouteHelpers.h"

#include <QJsonArray>

namespace LocalService {

namespace {

// The form sent to clients: teamId and ownerId stay behind. toArray turns missing phrases into an
// empty array, so clients can count on a list.
QJsonObject trackerJson(const QJsonObject &tracker)
{
    return QJsonObject{{str("id"), tracker.value(str("id"))},
                       {str("name"), tracker.value(str("name"))},
                       {str("scope"), tracker.value(str("scope"))},
                       {str("phrases"), tracker.value(str("phrases")).toArray()}};
}

// Workspace trackers, and the signed-in user's own.
bool visible(const QJsonObject &tracker, const QString &teamId, const QString &userId)
{
    // The team must match for both scopes, so a personal tracker shows up only in the team it was
    // made in. withTracker applies the same test before changes, which means a team tracker can
    // also be changed by members who do not own it.
    return tracker.value(str("teamId")).toString() == teamId &&
           (tracker.value(str("scope")).toString() == str("team") ||
            tracker.value(str("ownerId")).toString() == userId);
}

// The owner is recorded for team trackers too, although `visible` looks at it only when the scope
// is not "team". The phrases start out empty; both callers insert their own array before storing
// the tracker.
QJsonObject newTracker(const QString &teamId, const QString &userId, const QString &name,
                       const QString &scope)
{
    return QJsonObject{{str("id"), newId(str("tt"))}, {str("teamId"), teamId},
                       {str("name"), name},           {str("scope"), scope},
                       {str("ownerId"), userId},      {str("phrases"), QJsonArray()}};
}

// Every phrase gets an id of its own, by which the DELETE route finds it later. The mode is kept
// and handed back as it was given.
QJsonObject phraseJson(const QString &phrase, const QString &mode)
{
    return QJsonObject{{str("id"), newId(str("tp"))}, {str("phrase"), phrase}, {str("mode"), mode}};
}

// Sends the 400 answer itself, so a caller that gets false must return without replying again.
// Trimming serves the test only: "  " is refused as a name, while " Pricing " is stored with its
// spaces.
bool validTracker(const QJsonObject &body, Reply &reply)
{
    const QString scope = body.value(str("scope")).toString();
    if (body.value(str("name")).toString().trimmed().isEmpty() ||
        (scope != str("team") && scope != str("personal"))) {
        reply.error(400, str("invalid_tracker"),
                    str("A tracker needs a name and a scope of team or personal"));
        return false;
    }
    return true;
}

} // namespace

// Topic trackers (workspace and personal), their phrases, trackers made from a meeting's phrase,
// and where a meeting's transcript said a tracked phrase.
void registerTopicRoutes(Server &server)
{
    // The handlers run after this function has returned, so each keeps its own copy of this
    // pointer.
    Server *s = &server;
    server.route(
        "GET", str("/team/:teamId/topic-trackers"), [s](const Request &request, Reply &reply) {
            const QString teamId = request.param(str("teamId"));
            // requireMember is given the reply so that it can refuse the request; on an empty
            // result the handler only has to return.
            const std::optional<QJsonObject> user = requireMember(*s, request, reply, teamId);
            if (!user)
                return;
            QJsonArray out;
            for (const QJsonValue &t : list(*s, str("topicTrackers")))
                if (visible(t.toObject(), teamId, user->value(str("id")).toString()))
                    out.append(trackerJson(t.toObject()));
            reply.envelope(out);
        });

    server.route(
        "POST", str("/team/:teamId/topic-trackers"), [s](const Request &request, Reply &reply) {
            const QString teamId = request.param(str("teamId"));
            const std::optional<QJsonObject> user = requireMember(*s, request, reply, teamId);
            QJsonObject body;
            // The order matters: validTracker needs the body that requireObjectBody fills in, and
            // the short circuit stops at the first refusal, so a request is not answered twice.
            if (!user || !requireObjectBody(request, reply, body) || !validTracker(body, reply))
                return;
            QJsonObject tracker =
                newTracker(teamId, user->value(str("id")).toString(),
                           body.value(str("name")).toString(), body.value(str("scope")).toString());
            QJsonArray phrases;
            // A body without "phrases" gives an empty array here, and the tracker is made with
            // none.
            for (const QJsonValue &p : body.value(str("phrases")).toArray())
                phrases.append(phraseJson(p.toObject().value(str("phrase")).toString(),
                                          p.toObject().value(str("mode")).toString()));
            tracker.insert(str("phrases"), phrases);
            put(*s, str("topicTrackers"), tracker);
            reply.envelope(trackerJson(tracker));
        });

    // The common start of the routes that name a tracker. A tracker the user may not see gets the
    // same 404 as one that does not exist, so the answer does not give away that it is there. What
    // comes back is a copy; on nullopt the request needs no further answer.
    auto withTracker = [s](const Request &request, Reply &reply) -> std::optional<QJsonObject> {
        const QString teamId = request.param(str("teamId"));
        const std::optional<QJsonObject> user = requireMember(*s, request, reply, teamId);
        if (!user)
            return std::nullopt;
        const std::optional<QJsonObject> tracker =
            find(*s, str("topicTrackers"), str("id"), request.param(str("trackerId")));
        if (!tracker || !visible(*tracker, teamId, user->value(str("id")).toString())) {
            reply.error(404, str("tracker_not_found"), str("Topic tracker not found"));
            return std::nullopt;
        }
        return tracker;
    };

    server.route("DELETE", str("/team/:teamId/topic-trackers/:trackerId"),
                 [s, withTracker](const Request &request, Reply &reply) {
                     if (!withTracker(request, reply))
                         return;
                     QJsonArray trackers = list(*s, str("topicTrackers"));
                     // The index is used unchecked because withTracker has just found a tracker
                     // with this id.
                     trackers.removeAt(
                         indexOf(trackers, str("id"), request.param(str("trackerId"))));
                     setList(*s, str("topicTrackers"), trackers);
                     success(reply);
                 });

    server.route("POST", str("/team/:teamId/topic-trackers/:trackerId/phrases"),
                 [s, withTracker](const Request &request, Reply &reply) {
                     std::optional<QJsonObject> tracker = withTracker(request, reply);
                     QJsonObject body;
                     if (!tracker || !requireObjectBody(request, reply, body))
                         return;
                     if (body.value(str("phrase")).toString().trimmed().isEmpty()) {
                         reply.error(400, str("invalid_phrase"), str("Enter a phrase"));
                         return;
                     }
                     // Both the array and the tracker are copies, so the longer array has to go
                     // back into the tracker, and the tracker into the state, before the answer is
                     // built.
                     QJsonArray phrases = tracker->value(str("phrases")).toArray();
                     phrases.append(phraseJson(body.value(str("phrase")).toString(),
                                               body.value(str("mode")).toString()));
                     tracker->insert(str("phrases"), phrases);
                     put(*s, str("topicTrackers"), *tracker);
                     reply.envelope(trackerJson(*tracker));
                 });

    server.route("DELETE", str("/team/:teamId/topic-trackers/:trackerId/phrases/:phraseId"),
                 [s, withTracker](const Request &request, Reply &reply) {
                     std::optional<QJsonObject> tracker = withTracker(request, reply);
                     if (!tracker)
                         return;
                     QJsonArray phrases = tracker->value(str("phrases")).toArray();
                     // Only this tracker's phrases are searched, so the id of another tracker's
                     // phrase ends in the 404 below.
                     const qsizetype at =
                         indexOf(phrases, str("id"), request.param(str("phraseId")));
                     if (at < 0) {
                         reply.error(404, str("phrase_not_found"), str("Phrase not found"));
                         return;
                     }
                     // Removing the last phrase leaves the tracker in place with an empty array.
                     phrases.removeAt(at);
                     tracker->insert(str("phrases"), phrases);
                     put(*s, str("topicTrackers"), *tracker);
                     reply.envelope(trackerJson(*tracker));
                 });

    server.route(
        "POST", str("/team/:teamId/reviews/:uriId/topic-trackers"),
        [s](const Request &request, Reply &reply) {
            const QString teamId = request.param(str("teamId"));
            // The meeting serves only to check access: the new tracker keeps no link to it and is
            // listed like the team's others.
            const std::optional<MemberReview> found = requireMemberReview(*s, request, reply);
            QJsonObject body;
            if (!found || !requireObjectBody(request, reply, body) || !validTracker(body, reply))
                return;
            QJsonObject tracker =
                newTracker(teamId, found->user.value(str("id")).toString(),
                           body.value(str("name")).toString(), body.value(str("scope")).toString());
            // Here the body carries one phrase in its own "phrase" and "mode" fields, not the
            // "phrases" array that the plain creating route reads.
            tracker.insert(str("phrases"),
                           QJsonArray{phraseJson(body.value(str("phrase")).toString(),
                                                 body.value(str("mode")).toString())});
            put(*s, str("topicTrackers"), tracker);
            reply.envelope(trackerJson(tracker));
        });

    server.route(
        "GET", str("/team/:teamId/reviews/:uriId/topic-hits"),
        [s](const Request &request, Reply &reply) {
            const QString teamId = request.param(str("teamId"));
            const std::optional<MemberReview> found = requireMemberReview(*s, request, reply);
            if (!found)
                return;
            // A missing step in this chain yields an empty object, so a meeting without a
            // transcript gives two empty lists and no error.
            const QJsonObject transcript = s->state()
                                               .value(str("transcripts"))
                                               .toObject()
                                               .value(found->review.value(str("uriId")).toString())
                                               .toObject();
            // Keyed by the speaker code that the segments carry.
            const QJsonObject speakers = transcript.value(str("speakers")).toObject();
            QJsonArray team, personal;
            for (const QJsonValue &t : list(*s, str("topicTrackers"))) {
                const QJsonObject tracker = t.toObject();
                if (!visible(tracker, teamId, found->user.value(str("id")).toString()))
                    continue;
                for (const QJsonValue &p : tracker.value(str("phrases")).toArray()) {
                    const QString phrase = p.toObject().value(str("phrase")).toString();
                    // One hit for each pairing of phrase and segment: a phrase said twice in a
                    // segment counts once, and a segment with two tracked phrases gives two hits.
                    // Hits are ordered by tracker, then phrase, then place in the transcript, so
                    // the list as a whole does not run in time order.
                    for (const QJsonValue &seg : transcript.value(str("segments")).toArray()) {
                        const QJsonObject o = seg.toObject();
                        // Matches inside words and whatever the case: "plan" is found in
                        // "Planning" and in "explanation".
                        if (!o.value(str("text")).toString().contains(phrase, Qt::CaseInsensitive))
                            continue;
                        // Times go from seconds to whole milliseconds, any rest cut off: 3.25
                        // becomes 3250. A speaker code without an entry gives an undefined value,
                        // which QJsonObject does not store, so such a hit has no "speaker" key.
                        QJsonObject hit{
                            {str("trackerId"), tracker.value(str("id"))},
                            {str("name"), tracker.value(str("name"))},
                            {str("phrase"), phrase},
                            {str("mode"), p.toObject().value(str("mode"))},
                            {str("quote"), o.value(str("text"))},
                            {str("source"), str("transcript")},
                            {str("startMs"), qint64(o.value(str("start")).toDouble() * 1000)},
                            {str("endMs"), qint64(o.value(str("end")).toDouble() * 1000)},
                            {str("speaker"), speakers.value(o.value(str("speaker")).toString())
                                                 .toObject()
                                                 .value(str("name"))}};
                        (tracker.value(str("scope")).toString() == str("team") ? team : personal)
                            .append(hit);
                    }
                }
            }
            reply.envelope(QJsonObject{{str("team"), team}, {str("personal"), personal}});
        });
}

} // namespace LocalService
