/*
 * Turns a stored meeting record into the JSON that clients receive, as a short list row or as the
 * full detail page. Both copy a fixed set of keys from the record and then add what has to be
 * looked up elsewhere in the server's state: people, captures and transcript speakers. The detail
 * page goes on to list the meeting's files, whose ids are derived from the meeting's uriId, and
 * adds viewers and the calendar event. The speakers come from the overlay of edits when it has
 * them, and otherwise from the transcript.
 */
#include "MeetingJson.h"

#include "MediaRoutes.h"
#include "RouteHelpers.h"
#include "VersionDemo.h"

#include <QJsonArray>

namespace LocalService {

namespace {

// A key missing from the source stays missing in the result instead of turning into null, while a
// stored null is copied as null.
void copyKeys(const QJsonObject &from, QJsonObject &to, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        if (from.contains(QLatin1String(key)))
            to.insert(QLatin1String(key), from.value(QLatin1String(key)));
}

QJsonArray capturesJson(Server &server, const QJsonObject &review)
{
    QJsonArray out;
    for (const QJsonValue &value : review.value(str("captures")).toArray()) {
        QJsonObject capture = value.toObject();
        // The stored user id is taken out and replaced by the person it names. A capture without
        // one gets no "user" at all.
        const QString userId = capture.take(str("userId")).toString();
        if (!userId.isEmpty())
            capture.insert(str("user"), personJson(server, userId));
        out.append(capture);
    }
    return out;
}

// The calendar event the meeting was made for, as the meeting's record carries it: the viewer's
// role in it and its invitees, each marked as the viewer or not. None when no event names the
// meeting.
std::optional<QJsonObject> calendarEventJson(Server &server, const QJsonObject &review,
                                             const QString &viewerId)
{
    const QString uriId = review.value(str("uriId")).toString();
    // Addresses are compared in lower case, so "Ann@x" and "ann@x" count as the same invitee.
    const QString viewerEmail =
        personJson(server, viewerId).value(str("email")).toString().toLower();
    for (const QJsonValue &value : server.state().value(str("calendarEvents")).toArray()) {
        const QJsonObject event = value.toObject();
        // Without the check for an empty id, a meeting with no uriId would match every event that
        // names no meeting, as both read as empty strings.
        if (uriId.isEmpty() || event.value(str("reviewUriId")).toString() != uriId)
            continue;
        QJsonArray attendees;
        QString role;
        for (const QJsonValue &a : event.value(str("attendees")).toArray()) {
            QJsonObject attendee = a.toObject();
            // The viewer needs an address to match, or else invitees without one would be marked
            // as the viewer.
            const bool self = !viewerEmail.isEmpty() &&
                              attendee.value(str("email")).toString().toLower() == viewerEmail;
            attendee.insert(str("isSelf"), self);
            if (self)
                role =
                    attendee.value(str("organizer")).toBool() ? str("organizer") : str("attendee");
            attendees.append(attendee);
        }
        QJsonObject out{{str("attendees"), attendees}};
        // The role is left out when the viewer is not among the invitees.
        if (!role.isEmpty())
            out.insert(str("role"), role);
        // The first event that names the meeting decides, and later ones are not looked at.
        return out;
    }
    return std::nullopt;
}

} // namespace

QJsonObject documentFileJson(const QJsonObject &review, const QJsonValue &id, const QString &type,
                             const QJsonValue &createdAt, const QJsonObject &metadata)
{
    return QJsonObject{{str("id"), id},
                       {str("uploadId"), uploadIdOf(review)},
                       {str("name"), type + str(".json")},
                       {str("mimeType"), str("application/json")},
                       {str("type"), type},
                       {str("createdAt"), createdAt},
                       {str("metadata"), metadata}};
}

// A record without its own upload id gets one from its uriId, so "q3-planning-day" becomes
// "up_q3-planning-day". The fallback applies only when the value is not a string; a stored empty
// string is returned as it is.
QString uploadIdOf(const QJsonObject &review)
{
    return review.value(str("uploadUriId"))
        .toString(str("up_") + review.value(str("uriId")).toString());
}
// The file ids are computed and not stored, so a given uriId has to produce the same id on every
// call. For "q3-planning-day" the transcript is "f_q3-planning-day_t", and the summary and
// recording differ only in the ending.
QString transcriptFileIdOf(const QJsonObject &review)
{
    return str("f_") + review.value(str("uriId")).toString() + str("_t");
}
QString summaryFileIdOf(const QJsonObject &review)
{
    return str("f_") + review.value(str("uriId")).toString() + str("_s");
}
QString recordingFileIdOf(const QJsonObject &review)
{
    return str("f_") + review.value(str("uriId")).toString() + str("_rec");
}

// Works on a copy, so filling in the speakers does not change the stored overlay. Speakers in the
// overlay replace the transcript's whole set and are not merged with it. With neither an overlay
// nor a transcript the result has no "speakers" key.
QJsonObject overlayOf(Server &server, const QJsonObject &review)
{
    const QString uriId = review.value(str("uriId")).toString();
    QJsonObject overlay = server.state().value(str("overlays")).toObject().value(uriId).toObject();
    if (!overlay.contains(str("speakers")))
        overlay.insert(str("speakers"), server.state()
                                            .value(str("transcripts"))
                                            .toObject()
                                            .value(uriId)
                                            .toObject()
                                            .value(str("speakers")));
    return overlay;
}

QJsonObject reviewListJson(Server &server, const QJsonObject &review)
{
    QJsonObject out;
    copyKeys(review, out,
             {"id", "uriId", "title", "accessLevel", "callAt", "callUrl", "description", "status",
              "exitReason", "overview", "attendees", "language", "recordVideo", "recordedVia",
              "createdAt"});
    // The row's "summary" holds the record's short summary lines, not the summary document.
    if (review.contains(str("summaryLines")))
        out.insert(str("summary"), review.value(str("summaryLines")));
    out.insert(str("captures"), capturesJson(server, review));
    out.insert(str("owner"), personJson(server, review.value(str("ownerId")).toString()));
    QJsonArray speakers;
    const QJsonObject transcriptSpeakers =
        overlayOf(server, review).value(str("speakers")).toObject();
    // Speakers are stored as an object keyed by their code. The client gets an array, so the code
    // moves into each entry.
    for (auto it = transcriptSpeakers.begin(); it != transcriptSpeakers.end(); ++it) {
        QJsonObject speaker{{str("code"), it.key()}};
        copyKeys(it.value().toObject(), speaker, {"name", "color", "email", "pictureUrl"});
        speakers.append(speaker);
    }
    out.insert(str("transcriptSpeakers"), speakers);
    return out;
}

QJsonObject reviewDetailJson(Server &server, const QJsonObject &review, const QString &viewerId)
{
    QJsonObject out;
    copyKeys(review, out,
             {"id", "uriId", "title", "callAt", "callUrl", "description", "status", "exitReason",
              "style", "language", "recordVideo", "isRecurring", "recordedVia", "createdAt",
              "accessLevel", "overview"});
    if (review.contains(str("summaryLines")))
        out.insert(str("summary"), review.value(str("summaryLines")));
    const QJsonArray captures = capturesJson(server, review);
    out.insert(str("captures"), captures);
    // Should several captures be marked primary, the last one wins. With none marked the key is
    // missing, and the documents below then name no recording.
    for (const QJsonValue &capture : captures)
        if (capture.toObject().value(str("isPrimary")).toBool())
            out.insert(str("primary_recording_id"), capture.toObject().value(str("id")));
    const QString ownerId = review.value(str("ownerId")).toString();
    // Anyone who can open the meeting may edit it unless it is private, in which case only the
    // owner may. A record with no access level counts as not private.
    out.insert(str("can_edit"), ownerId == viewerId ||
                                    review.value(str("accessLevel")).toString() != str("private"));
    out.insert(str("canManagePrivacy"), ownerId == viewerId);
    out.insert(str("owner"), personJson(server, ownerId));

    const QString uriId = review.value(str("uriId")).toString();
    // The documents of a processing run name the recording they were made from: the primary
    // capture's.
    const QJsonValue primaryId = out.value(str("primary_recording_id"));
    QJsonArray files;
    const QJsonObject transcripts = server.state().value(str("transcripts")).toObject();
    // The fallback has to match the run id that the pin-version route answers with, "run_", the
    // uriId and "_1", so that the client can connect the two.
    const QString runId = review.value(str("runId")).toString(str("run_") + uriId + str("_1"));
    // The files are dated by the meeting's time, not by when its record was created.
    const QJsonValue created = review.value(str("callAt"));
    if (transcripts.contains(uriId)) {
        // The overlay travels as the transcript file's metadata, so the client gets the edits and
        // speaker names together with the file entry.
        QJsonObject metadata = overlayOf(server, review);
        metadata.insert(str("runId"), runId);
        // A meeting that says nothing about pinning has its own transcript pinned.
        metadata.insert(str("pinned"), review.value(str("pinned")).toBool(true));
        if (primaryId.isString())
            metadata.insert(str("recordingFileId"), recordingFileIdOf(review));
        QJsonObject transcript = documentFileJson(review, transcriptFileIdOf(review),
                                                  str("transcript"), created, metadata);
        if (primaryId.isString())
            transcript.insert(str("recording_id"), primaryId);
        files.append(transcript);
    }
    if (server.state().value(str("summaries")).toObject().contains(uriId)) {
        QJsonObject summary = documentFileJson(
            review, summaryFileIdOf(review), str("summary"), created,
            QJsonObject{{str("runId"), runId}, {str("style"), review.value(str("style"))}});
        if (primaryId.isString())
            summary.insert(str("recording_id"), primaryId);
        files.append(summary);
    }
    for (const QJsonValue &capture : captures) {
        const QJsonObject c = capture.toObject();
        // Captures in any other status have no file to download yet, so they appear in "captures"
        // but not in "files".
        if (c.value(str("status")).toString() != str("recorded"))
            continue;
        // A recording a test put in place is described by the type it was put with.
        const QByteArray putType =
            storedMediaType(server, uploadIdOf(review), recordingFileIdOf(review));
        const QString mimeType =
            putType.isEmpty() ? str("audio/wav") : QString::fromLatin1(putType);
        // The file id depends on the meeting alone, so recording_id is what tells the entries of
        // several captures apart.
        files.append(QJsonObject{
            {str("id"), recordingFileIdOf(review)},
            {str("uploadId"), uploadIdOf(review)},
            {str("name"),
             mimeType.startsWith(str("video/")) ? str("recording.mov") : str("recording.wav")},
            {str("mimeType"), mimeType},
            // A video is the meeting's recording; sound alone is its audio.
            {str("type"), mimeType.startsWith(str("video/")) ? str("recording") : str("audio")},
            {str("createdAt"), created},
            {str("recording_id"), c.value(str("id"))},
            {str("recordingAvailability"), str("ready")}});
    }
    out.insert(str("files"), files);

    QJsonArray participants;
    // The owner is the only participant listed here. The names and picture are filled in by the
    // loop further down.
    participants.append(QJsonObject{{str("userId"), ownerId}, {str("reason"), str("created")}});
    QJsonArray viewers;
    for (const QJsonValue &id : review.value(str("viewerIds")).toArray()) {
        QJsonObject viewer = personJson(server, id.toString());
        // People carry their id as "id", but viewers are sent with it as "userId", so the key is
        // renamed.
        viewer.insert(str("userId"), viewer.take(str("id")));
        viewers.append(viewer);
    }
    for (QJsonValueRef p : participants) {
        QJsonObject o = p.toObject();
        const QJsonObject person = personJson(server, o.value(str("userId")).toString());
        copyKeys(person, o, {"firstName", "lastName", "pictureUrl"});
        // o is a copy, so it has to be assigned back through the reference to reach the array.
        p = o;
    }
    out.insert(str("participants"), participants);
    out.insert(str("viewers"), viewers);
    QJsonArray speakers;
    const QJsonObject transcriptSpeakers =
        overlayOf(server, review).value(str("speakers")).toObject();
    for (auto it = transcriptSpeakers.begin(); it != transcriptSpeakers.end(); ++it) {
        QJsonObject speaker;
        // Unlike in the list row, the speaker's code and color are not sent here.
        copyKeys(it.value().toObject(), speaker, {"name", "email", "pictureUrl"});
        speakers.append(speaker);
    }
    out.insert(str("transcriptSpeakers"), speakers);
    if (const std::optional<QJsonObject> event = calendarEventJson(server, review, viewerId))
        out.insert(str("calendarEvent"), *event);
    // Comes last because it is handed the answer with its files and captures already in place.
    addRunsAndRecordings(server, review, out);
    return out;
}

} // namespace LocalService
