/*
 * Works on a review's JSON: lists its "otherRuns" as further files of the meeting detail, pins one
 * of them, returns their contents, and turns its captures into recording records. The listing, the
 * pin and the document lookup meet through the file ids kept in each run. pinOtherRun and
 * startRecordingSwitch change the caller's review in place and do not store it; the delayed half
 * of the switch looks the review up again and stores it itself. The rest builds a demo meeting
 * whose data reaches these paths.
 */
#include "VersionDemo.h"

#include "MeetingJson.h"
#include "Pipeline.h"
#include "RouteHelpers.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

namespace LocalService {

namespace {

// The current run holds the pin unless "pinned" is present and false: a missing key, or a value
// that is not a boolean, counts as pinned there. Then the run whose id equals "pinnedRunId" is the
// pinned one.
bool otherRunPinned(const QJsonObject &review, const QJsonObject &run)
{
    return review.contains(str("pinned")) && !review.value(str("pinned")).toBool(true) &&
           review.value(str("pinnedRunId")).toString() == run.value(str("runId")).toString();
}

// A recording's user in the recording records' own (snake_case) keys.
QJsonObject recordingUser(Server &server, const QString &userId)
{
    const QJsonObject person = personJson(server, userId);
    // A field the person lacks comes back undefined, and inserting undefined into a QJsonObject
    // leaves the key out, so the record omits it instead of holding null.
    return QJsonObject{{str("id"), person.value(str("id"))},
                       {str("first_name"), person.value(str("firstName"))},
                       {str("last_name"), person.value(str("lastName"))},
                       {str("email"), person.value(str("email"))},
                       {str("picture_url"), person.value(str("pictureUrl"))}};
}

// Keeps the order of "captures" and joins each one to its state by capture id, since states live
// in a separate object and not in the capture.
QJsonArray recordingsJson(Server &server, const QJsonObject &review)
{
    const QJsonObject states = review.value(str("recordingStates")).toObject();
    QJsonArray out;
    for (const QJsonValue &value : review.value(str("captures")).toArray()) {
        const QJsonObject c = value.toObject();
        // A capture without an entry in "recordingStates" is reported as "processed". In the demo
        // meeting that applies to cap_launch_bot and cap_launch_old.
        QJsonObject r{{str("id"), c.value(str("id"))},
                      {str("source"), c.value(str("source"))},
                      {str("status"), c.value(str("status"))},
                      {str("processing_state"),
                       states.value(c.value(str("id")).toString()).toString(str("processed"))},
                      {str("is_primary"), c.value(str("isPrimary")).toBool()}};
        // The test is for the key, not the value, so a duration of 0 is still sent.
        if (c.contains(str("durationSeconds")))
            r.insert(str("duration_seconds"), c.value(str("durationSeconds")));
        if (c.contains(str("startedAt")))
            r.insert(str("started_at"), c.value(str("startedAt")));
        // This key keeps its camelCase spelling in the record, unlike its neighbours.
        // startRecordingSwitch sets it on the primary capture and takes it away again.
        if (c.contains(str("recordingAvailability")))
            r.insert(str("recordingAvailability"), c.value(str("recordingAvailability")));
        // A capture made by nobody in particular, such as the demo's bot, has no "userId" and gets
        // no "user" object.
        if (const QString userId = c.value(str("userId")).toString(); !userId.isEmpty())
            r.insert(str("user"), recordingUser(server, userId));
        out.append(r);
    }
    return out;
}

} // namespace

// Appends to the files already in `detail`, so the current run's documents have to be there
// beforehand to be listed first.
void addRunsAndRecordings(Server &server, const QJsonObject &review, QJsonObject &detail)
{
    // Comes before the check for other runs, because a meeting can have recordings to list and no
    // further runs.
    if (review.contains(str("recordingStates")))
        detail.insert(str("recordings"), recordingsJson(server, review));
    const QJsonArray runs = review.value(str("otherRuns")).toArray();
    if (runs.isEmpty())
        return;
    // This is a copy of the detail's array; the appended files reach the detail through the insert
    // at the end.
    QJsonArray files = detail.value(str("files")).toArray();
    // Built once, as it depends on the review alone. Each run copies it and then overwrites the
    // run id and the pin with its own.
    const QJsonObject overlay = overlayOf(server, review);
    for (const QJsonValue &value : runs) {
        const QJsonObject run = value.toObject();
        const QString runId = run.value(str("runId")).toString();
        QJsonObject metadata = overlay;
        metadata.insert(str("runId"), runId);
        metadata.insert(str("pinned"), otherRunPinned(review, run));
        QJsonObject transcript =
            documentFileJson(review, run.value(str("transcriptFileId")), str("transcript"),
                             run.value(str("createdAt")), metadata);
        // The summary carries the run id but no pin: pinOtherRun finds a run by its transcript
        // file.
        QJsonObject summary =
            documentFileJson(review, run.value(str("summaryFileId")), str("summary"),
                             run.value(str("createdAt")), QJsonObject{{str("runId"), runId}});
        if (run.contains(str("recordingId"))) {
            transcript.insert(str("recording_id"), run.value(str("recordingId")));
            summary.insert(str("recording_id"), run.value(str("recordingId")));
        }
        files.append(transcript);
        files.append(summary);
    }
    detail.insert(str("files"), files);
}

// Matches transcript ids only, so a summary's file id gives false and leaves the review as it was.
// On true the caller still has to store the changed review.
bool pinOtherRun(QJsonObject &review, const QString &fileId, Reply &reply)
{
    for (const QJsonValue &value : review.value(str("otherRuns")).toArray()) {
        const QJsonObject run = value.toObject();
        if (run.value(str("transcriptFileId")).toString() != fileId)
            continue;
        // Both keys are needed, as otherRunPinned reads them together. Pinning
        // f_launch-readiness-review_t2 sets "pinned" to false and "pinnedRunId" to
        // run_launch-readiness-review_2.
        review.insert(str("pinned"), false);
        review.insert(str("pinnedRunId"), run.value(str("runId")));
        reply.envelope(QJsonObject{{str("transcriptFileId"), fileId},
                                   {str("summaryFileId"), run.value(str("summaryFileId"))},
                                   {str("runId"), run.value(str("runId"))}});
        return true;
    }
    return false;
}

// Expects "isPrimary" to be on the new recording already. It does not set the meeting's status:
// the review must be stored as "analyzing" by the time the timer fires, or the second half does
// nothing.
void startRecordingSwitch(Server &server, QJsonObject &review)
{
    if (!review.contains(str("recordingStates")))
        return;
    // The new primary recording's media is being prepared again meanwhile.
    auto markPrimary = [](QJsonObject &r, bool processing) {
        // Both values are copies, so the changes count only once they are inserted back after the
        // loop.
        QJsonArray captures = r.value(str("captures")).toArray();
        QJsonObject states = r.value(str("recordingStates")).toObject();
        // Iterating by QJsonValueRef lets the assignment at the end of the body write the edited
        // object back into the array.
        for (QJsonValueRef value : captures) {
            QJsonObject c = value.toObject();
            if (!c.value(str("isPrimary")).toBool())
                continue;
            if (processing) {
                // The capture's availability and its entry in the states change together, because
                // recordingsJson reports them from these two places.
                c.insert(str("recordingAvailability"), str("processing"));
                states.insert(c.value(str("id")).toString(), str("processing"));
            } else {
                c.remove(str("recordingAvailability"));
                states.insert(c.value(str("id")).toString(), str("processed"));
            }
            value = c;
        }
        r.insert(str("captures"), captures);
        r.insert(str("recordingStates"), states);
    };
    markPrimary(review, true);
    // The callback keeps the id and not the review, whose reference may be dead by then. Looking
    // it up again also keeps changes stored in the meantime.
    const QString uriId = review.value(str("uriId")).toString();
    QPointer<Server> s(&server);
    // The server is the timer's context object, so the callback is dropped if the server is
    // destroyed first, and `s` is still set when it runs.
    QTimer::singleShot(server.pipeline().options().stepMs, &server, [s, uriId, markPrimary] {
        std::optional<QJsonObject> now = find(*s, str("reviews"), str("uriId"), uriId);
        // A meeting that was removed, or whose status has moved on from "analyzing", is left as it
        // is.
        if (!now || now->value(str("status")).toString() != str("analyzing"))
            return;
        markPrimary(*now, false);
        now->insert(str("status"), str("ready"));
        put(*s, str("reviews"), *now);
    });
}

// The id decides the shape of the answer: an object around the segments for a transcript, the
// summary object itself for a summary. None means that no run in "otherRuns" has the file.
std::optional<QJsonObject> otherRunDocument(const QJsonObject &review, const QString &fileId)
{
    for (const QJsonValue &value : review.value(str("otherRuns")).toArray()) {
        const QJsonObject run = value.toObject();
        if (run.value(str("transcriptFileId")).toString() == fileId)
            return QJsonObject{{str("segments"), run.value(str("segments"))}};
        // A run that names a summary file but holds no summary gives an empty object, not none.
        if (run.value(str("summaryFileId")).toString() == fileId)
            return run.value(str("summary")).toObject();
    }
    return std::nullopt;
}

namespace {

QJsonObject segment(const QString &id, double start, double end, const char *speaker,
                    const char *text)
{
    return QJsonObject{{str("id"), id},
                       {str("start"), start},
                       {str("end"), end},
                       {str("speaker"), QLatin1String(speaker)},
                       {str("text"), QLatin1String(text)}};
}

// The meeting's words as one run heard them; `variant` picks the run's small differences.
QJsonArray segments(const QString &prefix, int variant)
{
    // The first line changes between variants 0 and 1 and the second between 1 and 2, so each of
    // the three runs differs from the others in at least one line.
    const char *first = variant == 0 ? "Let's check where the launch stands."
                                     : "Let's check where the launch stands today.";
    const char *second = variant < 2
                             ? "The release notes are drafted, the store listing is not."
                             : "Release notes are drafted; the store listing is still open.";
    // Times and speakers are the same in every variant. The prefix keeps segment ids apart between
    // runs: launch-readiness-review-s00 in the current run, launch-readiness-review-r2-s00 in run
    // 2.
    return QJsonArray{
        segment(prefix + str("-s00"), 2.0, 6.5, "spk_0", first),
        segment(prefix + str("-s01"), 7.2, 13.0, "spk_1", second),
        segment(prefix + str("-s02"), 13.8, 19.4, "spk_0",
                "Then the listing is the blocker. Who takes it?"),
        segment(prefix + str("-s03"), 20.1, 26.0, "spk_1",
                "I will, with screenshots from the design team by Thursday."),
    };
}

// Only the overview sentence depends on the variant; 2 and above share the last wording.
QJsonObject summary(int variant)
{
    const char *overview = variant == 0 ? "The launch is on track apart from the store listing."
                           : variant == 1
                               ? "The launch is on track; the store listing is the one blocker."
                               : "One blocker remains before launch: the store listing.";
    return QJsonObject{
        {str("title"), str("Launch readiness review")},
        {str("overview"), QJsonArray{QLatin1String(overview)}},
        {str("sections"),
         QJsonArray{QJsonObject{
             {str("heading"), str("Open items")},
             {str("bullets"),
              QJsonArray{QJsonObject{
                  {str("text"), str("Store listing with new screenshots")},
                  {str("metadata"), QJsonObject{{str("kind"), str("action")},
                                                {str("owner"), str("Ben Clarke")}}}}}}}}},
        {str("questions"), QJsonArray()},
        {str("topics"), QJsonArray()}};
}

} // namespace

void addVersionDemoMeeting(Server &server)
{
    const QString uriId = str("launch-readiness-review");
    // The program calls this after reading its seed and state file, so a meeting kept from an
    // earlier start is found here and its pins and other changes survive.
    if (find(server, str("reviews"), str("uriId"), uriId))
        return;
    // The one base time, two days back in UTC. All dates are minutes from it: at(-24 * 60) is a
    // day before the call, and run 3 at 26 * 60 still lies about 22 hours in the past.
    const QDateTime call = QDateTime::currentDateTimeUtc().addDays(-2);
    auto at = [&](qint64 minutes) {
        return call.addSecs(60 * minutes).toString(Qt::ISODateWithMs);
    };
    auto capture = [&](const char *id, const char *source, const char *status, bool primary,
                       const char *userId, int seconds) {
        QJsonObject c{{str("id"), QLatin1String(id)},
                      {str("source"), QLatin1String(source)},
                      {str("status"), QLatin1String(status)},
                      {str("isPrimary"), primary},
                      {str("startedAt"), at(0)},
                      {str("durationSeconds"), seconds}};
        // A null `userId` leaves the key out, which is how the bot's recording comes to have no
        // user.
        if (userId)
            c.insert(str("userId"), QLatin1String(userId));
        return c;
    };
    // Exactly one capture is primary, the bot's, and the runs below name it as their recording.
    // The others vary source, status, length and user to give the list different rows.
    const QJsonArray captures{
        capture("cap_launch_bot", "bot", "recorded", true, nullptr, 3570),
        capture("cap_launch_mac", "macos", "recorded", false, "u_ana", 3512),
        capture("cap_launch_ext", "extension", "recorded", false, "u_ben", 1260),
        capture("cap_launch_late", "extension", "recorded", false, "u_dana", 95),
        capture("cap_launch_failed", "extension", "failed", false, "u_chen", 40),
        capture("cap_launch_old", "macos", "discarded", false, "u_ana", 600),
    };
    // Numbers count the current run as 1, so this is called from 2 up and passes n - 1 as the
    // variant. Run 2 gets variant 1, the files ending in _t2 and _s2, and a creation time three
    // hours after the call.
    auto run = [&](int n, qint64 minutes) {
        const QString runId = str("run_%1_%2").arg(uriId).arg(n);
        return QJsonObject{{str("runId"), runId},
                           {str("createdAt"), at(minutes)},
                           {str("recordingId"), str("cap_launch_bot")},
                           {str("transcriptFileId"), str("f_%1_t%2").arg(uriId).arg(n)},
                           {str("summaryFileId"), str("f_%1_s%2").arg(uriId).arg(n)},
                           {str("segments"), segments(uriId + str("-r%1").arg(n), n - 1)},
                           {str("summary"), summary(n - 1)}};
    };
    const QJsonObject review{
        {str("id"), str("rv_launch")},
        {str("uriId"), uriId},
        {str("teamId"), str("tm_lumen")},
        {str("title"), str("Launch readiness review")},
        {str("status"), str("ready")},
        {str("style"), str("tm")},
        {str("callAt"), at(0)},
        {str("createdAt"), at(-24 * 60)},
        {str("accessLevel"), str("team")},
        {str("ownerId"), str("u_ana")},
        {str("recordedVia"), str("bot")},
        {str("language"), str("en")},
        {str("captures"), captures},
        {str("recordingStates"), QJsonObject{{str("cap_launch_mac"), str("unprocessed")},
                                             {str("cap_launch_ext"), str("processed")},
                                             {str("cap_launch_late"), str("processing")},
                                             {str("cap_launch_failed"), str("failed")}}},
        {str("otherRuns"), QJsonArray{run(2, 3 * 60), run(3, 26 * 60)}},
        {str("overview"), summary(0).value(str("overview"))}};
    put(server, str("reviews"), review);
    // The current run is not in "otherRuns": its transcript and summary are stored under the
    // meeting's own id, with variant 0, the same one the review's "overview" is taken from.
    setEntry(
        server, str("transcripts"), uriId,
        QJsonObject{{str("segments"), segments(uriId, 0)},
                    {str("speakers"),
                     QJsonObject{{str("spk_0"), QJsonObject{{str("name"), str("Ana Ortiz")}}},
                                 {str("spk_1"), QJsonObject{{str("name"), str("Ben Clarke")}}}}}});
    setEntry(server, str("summaries"), uriId, summary(0));
}

} // namespace LocalService
