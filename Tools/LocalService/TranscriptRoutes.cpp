/*
 * Answers requests about who speaks in a meeting: talk statistics, matches between speaker codes
 * and contacts, and moves of segments from one speaker to another. The transcript itself is not
 * rewritten here; changes go into an overlay stored under the meeting's uriId, where "speakers" is
 * keyed by code and "segments" maps a segment id to its new code. Statistics and suggestions are
 * computed anew for each request, so nothing derived has to be kept in step with an edit. The
 * editing handlers load the overlay, change local copies and store them with setOverlay only after
 * their checks have passed. withReview puts the membership check and the body parsing in front of
 * each handler.
 */
#include "MeetingJson.h"
#include "Pipeline.h"
#include "RouteHelpers.h"

#include <QJsonArray>
#include <QSet>

namespace LocalService {

namespace {

// The overlay entry as stored, for handlers that will write it back. A meeting without an entry
// yields an empty object, so a first edit needs no special case.
QJsonObject overlayState(Server &s, const QString &uriId)
{
    return entry(s, str("overlays"), uriId).toObject();
}

// Callers pass the complete overlay, not just the changed keys: they start from overlayState so
// that keys they do not touch, such as "dismissedSuggestions" during a speaker change, are carried
// along.
void setOverlay(Server &s, const QString &uriId, const QJsonObject &overlay)
{
    setEntry(s, str("overlays"), uriId, overlay);
}

// Talk statistics per speaker code, after the overlay's reassignments; while a meeting recorded
// here has no transcript yet, of the lines heard live so far, or (nothing recognised) of the time
// the streamed audio was loud enough to be speech.
} // namespace

// Sums seconds, words and segments per code first, then writes one row per entry of "speakers". A
// speaker who never spoke therefore still gets a row of zeros, while a code without a speaker
// entry gets none, although its time counts in the total.
QJsonArray statsOf(Server &s, const QJsonObject &review)
{
    const QString uriId = review.value(str("uriId")).toString();
    const QJsonObject overlay = overlayOf(s, review);
    QJsonObject speakers = overlay.value(str("speakers")).toObject();
    const QJsonObject reassigned = overlay.value(str("segments")).toObject();
    QJsonArray segments = storedSegments(s, uriId);
    QJsonObject voiced;
    // The test is for the transcript's key, not for its segments: once a transcript is stored,
    // even an empty one, the live lines are no longer used. Speakers and segments are swapped
    // together because the live codes belong to the live speakers.
    if (!s.state().value(str("transcripts")).toObject().contains(uriId)) {
        const QJsonObject live = s.pipeline().liveEntry(uriId);
        if (!live.isEmpty()) {
            speakers = live.value(str("speakers")).toObject();
            segments = Pipeline::transcriptSegmentsOf(live);
            voiced = live.value(str("voicedSeconds")).toObject();
        }
    }
    // Keyed by speaker code. Reading a code that was never added gives 0, which the rows below
    // rely on.
    QHash<QString, double> seconds, words;
    QHash<QString, int> count;
    double total = 0;
    for (const QJsonValue &value : std::as_const(segments)) {
        const QJsonObject seg = value.toObject();
        // A reassignment wins over the segment's own speaker; toString falls back to the latter
        // when the overlay has no entry for the id. With segment s1 spoken by A and an overlay of
        // s1 to B, its time, words and count all go to B.
        const QString code = reassigned.value(seg.value(str("id")).toString())
                                 .toString(seg.value(str("speaker")).toString());
        const double d = seg.value(str("end")).toDouble() - seg.value(str("start")).toDouble();
        seconds[code] += d;
        // Skipping empty parts keeps double or leading spaces from counting as words: "so  we
        // start" is 3 words, and an empty text is 0.
        words[code] += seg.value(str("text")).toString().split(u' ', Qt::SkipEmptyParts).size();
        count[code] += 1;
        total += d;
    }
    if (segments.isEmpty()) {
        for (auto it = voiced.begin(); it != voiced.end(); ++it) {
            seconds[it.key()] = it.value().toDouble();
            total += it.value().toDouble();
        }
    }
    QJsonArray out;
    for (auto it = speakers.begin(); it != speakers.end(); ++it) {
        const QJsonObject meta = it.value().toObject();
        // Both ratios guard against division by zero. With 30 of 40 seconds and 90 words, a
        // speaker gets 75 percent and 60 * 90 / 30 = 180 wpm. Each percentage is rounded by
        // itself, so three equal shares give 33 each and add up to 99.
        QJsonObject stat{
            {str("code"), it.key()},
            {str("totalDuration"), seconds.value(it.key())},
            {str("totalWords"), words.value(it.key())},
            {str("segmentCount"), count.value(it.key())},
            {str("talkTimePercent"), total > 0 ? qRound(100 * seconds.value(it.key()) / total) : 0},
            {str("wpm"), seconds.value(it.key()) > 0
                             ? qRound(60 * words.value(it.key()) / seconds.value(it.key()))
                             : 0}};
        // Optional details are copied only when present, so a client sees a missing key rather
        // than a null.
        for (const char *key : {"name", "color", "pictureUrl", "contactId", "email"})
            if (meta.contains(QLatin1String(key)))
                stat.insert(QLatin1String(key), meta.value(QLatin1String(key)));
        out.append(stat);
    }
    return out;
}

namespace {

// Suggestions for speakers still known only by a guest's name: a contact with that name.
QJsonArray suggestionsOf(Server &s, const QJsonObject &review)
{
    // Suggestions are not stored. They are rebuilt from the overlay and the contacts on each call,
    // and the approve handler searches this same list, so it accepts just what would be offered at
    // that moment.
    const QString uriId = review.value(str("uriId")).toString();
    const QJsonObject overlay = overlayOf(s, review);
    const QJsonArray dismissed =
        overlayState(s, uriId).value(str("dismissedSuggestions")).toArray();
    QJsonArray out;
    const QJsonObject speakers = overlay.value(str("speakers")).toObject();
    for (auto it = speakers.begin(); it != speakers.end(); ++it) {
        const QJsonObject meta = it.value().toObject();
        // A speaker who already has a contactId is linked, which is also how an approved
        // suggestion drops out of the list.
        if (meta.contains(str("contactId")))
            continue;
        // The id is built from the meeting and the speaker code alone, so it stays the same
        // between calls and a stored dismissal keeps matching. Meeting abc and code S1 give
        // "sug_abc_S1". Changing this format would bring dismissed suggestions back.
        const QString id = str("sug_") + uriId + u'_' + it.key();
        if (dismissed.contains(id))
            continue;
        QJsonArray candidates;
        for (const QJsonValue &c : list(s, str("contacts"))) {
            const QJsonObject contact = c.toObject();
            // The comparison is exact, including case and spaces. Several contacts may share a
            // name, and each of them becomes a candidate.
            if (contact.value(str("displayName")).toString() == meta.value(str("name")).toString())
                candidates.append(QJsonObject{{str("id"), contact.value(str("id"))},
                                              {str("kind"), str("contact")},
                                              {str("name"), contact.value(str("displayName"))},
                                              {str("email"), contact.value(str("email"))},
                                              {str("contactId"), contact.value(str("id"))},
                                              {str("score"), 0.92},
                                              {str("matchedBy"), str("name")}});
        }
        if (candidates.isEmpty())
            continue;
        // The first match, in the order of the contact list, is the one proposed; the others
        // remain selectable through "candidates".
        out.append(QJsonObject{{str("id"), id},
                               {str("label"), it.key()},
                               {str("name"), meta.value(str("name"))},
                               {str("contactId"), candidates.first().toObject().value(str("id"))},
                               {str("confidence"), 0.92},
                               {str("evidence"), str("Matched the calendar invitation")},
                               {str("source"), str("calendar")},
                               {str("status"), str("pending")},
                               {str("candidates"), candidates}});
    }
    return out;
}

// Builds only the fields a contact decides. The email is left out when the contact has none, so
// merging the result into a speaker does not replace a known email with null.
QJsonObject speakerFromContact(const QJsonObject &contact)
{
    QJsonObject meta{{str("name"), contact.value(str("displayName"))},
                     {str("contactId"), contact.value(str("id"))}};
    if (contact.contains(str("email")))
        meta.insert(str("email"), contact.value(str("email")));
    return meta;
}

} // namespace

// A meeting's transcript edits and speakers: statistics, suggestions (dismiss, approve), linking a
// speaker to a person and speaker changes of segments (text and block edits: TranscriptEditRoutes).
void registerTranscriptRoutes(Server &server)
{
    Server *s = &server;
    // Registers a route below the review's path and wraps its handler. The inner lambda holds
    // `answer` by value because it runs long after this call has returned; `s` is a plain pointer,
    // so the server must outlive its routes.
    auto withReview =
        [s](const char *method, const QString &suffix,
            std::function<void(const QJsonObject &, const QJsonObject &, const Request &, Reply &)>
                answer) {
            s->route(method, str("/team/:teamId/reviews/:uriId") + suffix,
                     [s, answer](const Request &request, Reply &reply) {
                         const std::optional<MemberReview> found =
                             requireMemberReview(*s, request, reply);
                         if (!found)
                             return;
                         QJsonObject body;
                         // A body is optional at this level: an empty one reaches the handler as
                         // an empty object, and handlers that need fields check for them. A body
                         // that is present must be a JSON object.
                         if (!request.body.isEmpty() && !requireObjectBody(request, reply, body))
                             return;
                         answer(found->review, body, request, reply);
                     });
        };

    withReview("GET", str("/speakers"),
               [s](const QJsonObject &review, const QJsonObject &, const Request &, Reply &reply) {
                   reply.json(QJsonObject{
                       {str("success"), true},
                       {str("data"), statsOf(*s, review)},
                       {str("features"), QJsonObject{{str("speakerAnalytics"),
                                                      QJsonObject{{str("available"), true}}}}}});
               });

    withReview("GET", str("/speaker-suggestions"),
               [s](const QJsonObject &review, const QJsonObject &, const Request &, Reply &reply) {
                   reply.envelope(QJsonObject{{str("suggestions"), suggestionsOf(*s, review)}});
               });

    withReview(
        "POST", str("/speaker-suggestions/:suggestionId/dismiss"),
        [s](const QJsonObject &review, const QJsonObject &, const Request &request, Reply &reply) {
            const QString uriId = review.value(str("uriId")).toString();
            QJsonObject overlay = overlayState(*s, uriId);
            QJsonArray dismissed = overlay.value(str("dismissedSuggestions")).toArray();
            // The id is not compared with the current suggestions. A repeated dismissal adds a
            // duplicate, which changes nothing because suggestionsOf only asks whether the id is
            // contained.
            dismissed.append(request.param(str("suggestionId")));
            overlay.insert(str("dismissedSuggestions"), dismissed);
            setOverlay(*s, uriId, overlay);
            success(reply);
        });

    withReview(
        "POST", str("/speaker-suggestions/:suggestionId/approve"),
        [s](const QJsonObject &review, const QJsonObject &body, const Request &request,
            Reply &reply) {
            const QJsonArray suggestions = suggestionsOf(*s, review);
            // A suggestion that was dismissed, or whose speaker has been linked since, is no
            // longer in the rebuilt list and ends in the 404 below.
            const qsizetype at =
                indexOf(suggestions, str("id"), request.param(str("suggestionId")));
            if (at < 0) {
                reply.error(404, str("suggestion_not_found"), str("Suggestion not found"));
                return;
            }
            const QJsonObject suggestion = suggestions.at(at).toObject();
            // The client may name another contact in "candidateId"; without a string there, the
            // suggested contact is taken.
            const QString contactId = body.value(str("candidateId"))
                                          .toString(suggestion.value(str("contactId")).toString());
            const std::optional<QJsonObject> contact =
                find(*s, str("contacts"), str("id"), contactId);
            if (!contact) {
                reply.error(404, str("contact_not_found"), str("Contact not found"));
                return;
            }
            const QString uriId = review.value(str("uriId")).toString();
            QJsonObject overlay = overlayState(*s, uriId);
            QJsonObject speakers = overlayOf(*s, review).value(str("speakers")).toObject();
            QJsonObject meta = speakers.value(suggestion.value(str("label")).toString()).toObject();
            const QJsonObject fromContact = speakerFromContact(*contact);
            // Merging key by key overwrites name, contactId and perhaps email, but keeps the
            // speaker's other details such as "color" and "pictureUrl".
            for (auto it = fromContact.begin(); it != fromContact.end(); ++it)
                meta.insert(it.key(), it.value());
            speakers.insert(suggestion.value(str("label")).toString(), meta);
            overlay.insert(str("speakers"), speakers);
            setOverlay(*s, uriId, overlay);
            reply.envelope(QJsonObject{{str("contactId"), contactId}, {str("speaker"), meta}});
        });

    withReview(
        "POST", str("/speakers/assign"),
        [s](const QJsonObject &review, const QJsonObject &body, const Request &, Reply &reply) {
            const QString label = body.value(str("label")).toString();
            const QString uriId = review.value(str("uriId")).toString();
            QJsonObject overlay = overlayState(*s, uriId);
            QJsonObject speakers = overlayOf(*s, review).value(str("speakers")).toObject();
            // This check comes before any contact is created, so a wrong label leaves no stray
            // contact behind.
            if (label.isEmpty() || !speakers.contains(label)) {
                reply.error(404, str("speaker_not_found"),
                            str("No such speaker in this transcript"));
                return;
            }
            QJsonObject meta = speakers.value(label).toObject();
            QString contactId = body.value(str("contactId")).toString();
            // An explicit contactId wins, then a userId, then a new contact. The userId's first
            // two characters are replaced by the contact prefix, so "u_42" becomes "ct_42".
            if (contactId.isEmpty() && !body.value(str("userId")).toString().isEmpty())
                contactId = str("ct_") + body.value(str("userId")).toString().mid(2);
            if (contactId.isEmpty()) {
                // A new person: the workspace learns a contact.
                contactId = newId(str("ct"));
                QJsonObject contact{{str("id"), contactId},
                                    {str("teamId"), review.value(str("teamId"))},
                                    {str("displayName"), body.value(str("name"))},
                                    {str("source"), str("manual")}};
                if (body.contains(str("email")))
                    contact.insert(str("email"), body.value(str("email")));
                put(*s, str("contacts"), contact);
            }
            // Without a name in the request the speaker keeps the present one.
            meta.insert(str("name"),
                        body.value(str("name")).toString(meta.value(str("name")).toString()));
            meta.insert(str("contactId"), contactId);
            if (body.contains(str("email")))
                meta.insert(str("email"), body.value(str("email")));
            speakers.insert(label, meta);
            overlay.insert(str("speakers"), speakers);
            setOverlay(*s, uriId, overlay);
            reply.envelope(QJsonObject{{str("contactId"), contactId}, {str("speaker"), meta}});
        });

    withReview(
        "PATCH", str("/transcript"),
        [s](const QJsonObject &review, const QJsonObject &body, const Request &, Reply &reply) {
            // Both objects must be there, but either may be empty, for example to add a speaker
            // without moving a segment.
            if (!body.value(str("speakers")).isObject() ||
                !body.value(str("segments")).isObject()) {
                reply.error(400, str("invalid_request"), str("speakers and segments are required"));
                return;
            }
            const QString uriId = review.value(str("uriId")).toString();
            QJsonObject overlay = overlayState(*s, uriId);
            QJsonObject speakers = overlayOf(*s, review).value(str("speakers")).toObject();
            const QJsonObject added = body.value(str("speakers")).toObject();
            // New speakers are merged before the segments are checked, so one request can
            // introduce a speaker and move segments to that code. An entry for an existing code
            // replaces it whole.
            for (auto it = added.begin(); it != added.end(); ++it)
                speakers.insert(it.key(), it.value());
            QJsonObject segments = overlay.value(str("segments")).toObject();
            const QJsonObject moved = body.value(str("segments")).toObject();
            for (auto it = moved.begin(); it != moved.end(); ++it) {
                // One unknown code rejects the entire request. Only local copies have changed so
                // far, so returning here leaves the stored overlay as it was.
                if (!speakers.contains(it.value().toString())) {
                    reply.error(400, str("unknown_speaker"),
                                str("Unknown speaker %1").arg(it.value().toString()));
                    return;
                }
                // Earlier moves of other segments stay, and a segment moved again takes the newest
                // code.
                segments.insert(it.key(), it.value());
            }
            overlay.insert(str("speakers"), speakers);
            overlay.insert(str("segments"), segments);
            setOverlay(*s, uriId, overlay);
            // The overlay is read again after storing, so the answer reflects the saved state.
            reply.envelope(QJsonObject{{str("metadata"), overlayOf(*s, review)}});
        });
}

} // namespace LocalService
