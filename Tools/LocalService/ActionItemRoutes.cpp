/*
 * Serves the action items of a team over HTTP routes and builds the evidence shown with them.
 * Handlers check membership first, then read or change JSON objects held in the server's state.
 * Lookups hand back copies, so an edit counts once it is stored again with put or inserted into
 * the state. Evidence is derived from the meeting transcript the first time an item is shown, kept
 * under the item's id, and from then on read from there. Splitting rewrites that kept evidence,
 * marking passages as moved on the source item and handing active copies to a new one.
 */
#include "RouteHelpers.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <algorithm>

namespace LocalService {

namespace {

// Fractions of a second are cut off and minutes do not roll over into hours: 75.9 gives "01:15"
// and 3725 gives "62:05".
QString clock(double seconds)
{
    return QString::asprintf("%02d:%02d", int(seconds) / 60, int(seconds) % 60);
}

// Copies a short list of fields instead of the whole contact, and leaves out those the contact
// lacks. An unknown id gives an empty object, so a caller that inserts the result still writes the
// key.
QJsonObject contactJson(Server &s, const QString &id)
{
    const std::optional<QJsonObject> c = find(s, str("contacts"), str("id"), id);
    if (!c)
        return {};
    QJsonObject out{{str("id"), id}};
    for (const char *key : {"displayName", "email", "pictureUrl", "userId"})
        if (c->contains(QLatin1String(key)))
            out.insert(QLatin1String(key), c->value(QLatin1String(key)));
    return out;
}

// The passages of the item's meeting that speak to it: segments sharing a longer word with the
// item's text (at least the first two segments, so every item has something to show).
QJsonArray evidenceOf(Server &s, const QJsonObject &item)
{
    // This is a copy of the whole evidence map, which is why the new entry has to be written back
    // at the end. An entry that exists wins even when it is an empty array, so later edits to the
    // item's text or the transcript do not change its evidence. That also protects the result of a
    // split from being derived again.
    QJsonObject all = s.state().value(str("evidence")).toObject();
    const QString id = item.value(str("id")).toString();
    if (all.contains(id))
        return all.value(id).toArray();
    QJsonArray out;
    const std::optional<QJsonObject> review =
        find(s, str("reviews"), str("id"), item.value(str("reviewId")).toString());
    // Without a review there is no transcript to search; the empty result is still stored and
    // returned on later calls.
    if (review) {
        const QString uriId = review->value(str("uriId")).toString();
        const QJsonObject transcript =
            s.state().value(str("transcripts")).toObject().value(uriId).toObject();
        const QJsonObject speakers = transcript.value(str("speakers")).toObject();
        // Splits on runs of anything that is not a letter, in any script, so digits and
        // punctuation separate words: "Q3-budget" yields "q" and "budget".
        static const QRegularExpression nonWord(str("[^\\p{L}]+"),
                                                QRegularExpression::UseUnicodePropertiesOption);
        QStringList words;
        for (const QString &w :
             item.value(str("text")).toString().toLower().split(nonWord, Qt::SkipEmptyParts))
            if (w.size() >= 5)
                words << w;
        const QJsonArray segments = transcript.value(str("segments")).toArray();
        // Stops at three passages, so later segments are not looked at once the list is full.
        for (qsizetype i = 0; i < segments.size() && out.size() < 3; ++i) {
            const QJsonObject seg = segments.at(i).toObject();
            const QString text = seg.value(str("text")).toString();
            // This is a substring test on lowercased text, so "report" in the item also matches
            // "reported" in a segment.
            const bool match = std::any_of(words.begin(), words.end(), [&text](const QString &w) {
                return text.toLower().contains(w);
            });
            // Segments 0 and 1 pass with or without a match, because out can hold no more than i
            // entries at that point. From segment 2 on a match is required. With matches at 4 and
            // 7 the result is segments 0, 1 and 4, and the loop ends before reaching 7.
            if (!match && !(i < 2 && out.size() <= i))
                continue;
            const double start = seg.value(str("start")).toDouble();
            // The candidate id carries the segment's index in the transcript, not its place in
            // this list, so the passages 0, 1 and 4 of one item end in _0, _1 and _4. The split
            // route finds passages by this id. The score is one of two fixed values, chosen by
            // whether a word matched.
            out.append(QJsonObject{
                {str("candidate_id"), str("cand_%1_%2").arg(id).arg(i)},
                {str("text"), text},
                {str("recording_id"), str("cap_") + uriId},
                {str("ts_start"), clock(start)},
                {str("ts_end"), clock(seg.value(str("end")).toDouble())},
                {str("meeting"),
                 QJsonObject{{str("uri_id"), uriId}, {str("title"), review->value(str("title"))}}},
                {str("quotes"),
                 QJsonArray{QJsonObject{
                     {str("speaker"), speakers.value(seg.value(str("speaker")).toString())
                                          .toObject()
                                          .value(str("name"))},
                     {str("seconds"), start},
                     {str("text"), text}}}},
                {str("meeting_date"), review->value(str("callAt"))},
                {str("polarity"), str("positive")},
                {str("generation_status"), str("active")},
                {str("match_method"), str("embedding")},
                {str("similarity_score"), match ? 0.86 : 0.61},
                {str("linked_at"), item.value(str("createdAt"))}});
        }
    }
    // Storing the list here means that plain reads also change the state the first time an item is
    // shown.
    all.insert(id, out);
    s.state().insert(str("evidence"), all);
    return out;
}

// Builds the client's view of an item from a fixed list of fields, so a stored field that is not
// named here, such as teamId, stays out of the reply. Contacts and the review are looked up at the
// time of the call, so they show their current values.
QJsonObject itemJson(Server &s, const QJsonObject &item)
{
    QJsonObject out;
    for (const char *key : {"id", "reviewId", "status", "sortOrder", "text", "description",
                            "assigneeLabel", "createdAt", "updatedAt", "tsStart", "tsEnd"})
        if (item.contains(QLatin1String(key)))
            out.insert(QLatin1String(key), item.value(QLatin1String(key)));
    if (item.contains(str("assigneeContactId")))
        out.insert(str("assigneeContact"),
                   contactJson(s, item.value(str("assigneeContactId")).toString()));
    if (item.contains(str("ownerContactId")))
        out.insert(str("ownerContact"),
                   contactJson(s, item.value(str("ownerContactId")).toString()));
    if (item.contains(str("ownerText")))
        out.insert(str("ownerText"), item.value(str("ownerText")));
    const QJsonArray evidence = evidenceOf(s, item);
    QJsonArray compact;
    // A set, because several passages can come from one recording and should count once.
    QSet<QString> recordings;
    int active = 0;
    for (const QJsonValue &e : evidence) {
        const QJsonObject o = e.toObject();
        // Passages that were split off stay in the stored list with another status. Skipping them
        // keeps the counts in step with the compact list: three passages with one moved give an
        // evidence_count of 2.
        if (o.value(str("generation_status")).toString() != str("active"))
            continue;
        ++active;
        recordings.insert(o.value(str("recording_id")).toString());
        compact.append(QJsonObject{{str("candidate_id"), o.value(str("candidate_id"))},
                                   {str("text"), o.value(str("text"))},
                                   {str("recording_id"), o.value(str("recording_id"))},
                                   {str("generation_status"), o.value(str("generation_status"))},
                                   {str("match_method"), o.value(str("match_method"))}});
    }
    out.insert(str("evidence_count"), active);
    out.insert(str("recording_count"), int(recordings.size()));
    out.insert(str("evidence"), compact);
    // The key is left out when the review is not found; the item itself is still returned.
    if (const std::optional<QJsonObject> review =
            find(s, str("reviews"), str("id"), item.value(str("reviewId")).toString()))
        out.insert(
            str("review"),
            QJsonObject{{str("id"), review->value(str("id"))},
                        {str("uriId"), review->value(str("uriId"))},
                        {str("title"), review->value(str("title"))},
                        {str("accessLevel"), review->value(str("accessLevel"))},
                        {str("callAt"), review->value(str("callAt"))},
                        {str("createdAt"), review->value(str("createdAt"))},
                        {str("user"), personJson(s, review->value(str("ownerId")).toString())}});
    return out;
}

// Being in the right team is not enough when the item belongs to a review: canSee must also agree
// for this user. An item whose review cannot be found is visible to the whole team.
bool visible(Server &s, const QJsonObject &item, const QString &teamId, const QString &userId)
{
    if (item.value(str("teamId")).toString() != teamId)
        return false;
    const std::optional<QJsonObject> review =
        find(s, str("reviews"), str("id"), item.value(str("reviewId")).toString());
    return !review || canSee(*review, userId);
}

} // namespace

// Action items of a workspace: list, read, status changes and reordering, create, update, and the
// evidence behind an item with splitting a selection off into a new item.
void registerActionItemRoutes(Server &server)
{
    // The handlers run after this function has returned, so they capture this pointer by value and
    // the server must outlive them. The same goes for withItem, a local that is copied into the
    // handlers using it.
    Server *s = &server;
    // Shared entry check for the routes that name one item. An empty result means the request is
    // already refused, so callers just return. The item handed back is a copy.
    auto withItem = [s](const Request &request, Reply &reply,
                        const QString &param) -> std::optional<QJsonObject> {
        const QString teamId = request.param(str("teamId"));
        const std::optional<QJsonObject> user = requireMember(*s, request, reply, teamId);
        if (!user)
            return std::nullopt;
        const std::optional<QJsonObject> item =
            find(*s, str("actionItems"), str("id"), request.param(param));
        // A hidden item gets the same answer as a missing one, so the reply does not reveal that
        // it exists.
        if (!item || !visible(*s, *item, teamId, user->value(str("id")).toString())) {
            reply.error(404, str("action_item_not_found"), str("Action item not found"));
            return std::nullopt;
        }
        return item;
    };

    server.route(
        "GET", str("/team/:teamId/action-items"), [s](const Request &request, Reply &reply) {
            const QString teamId = request.param(str("teamId"));
            const std::optional<QJsonObject> user = requireMember(*s, request, reply, teamId);
            if (!user)
                return;
            // A missing status parameter reads as an empty string, which turns the filter off.
            const QString status = request.query.queryItemValue(str("status"));
            QJsonArray out;
            for (const QJsonValue &value : list(*s, str("actionItems"))) {
                const QJsonObject item = value.toObject();
                if (visible(*s, item, teamId, user->value(str("id")).toString()) &&
                    (status.isEmpty() || item.value(str("status")).toString() == status))
                    out.append(itemJson(*s, item));
            }
            reply.envelope(out);
        });

    server.route("GET", str("/team/:teamId/action-items/:id"),
                 [s, withItem](const Request &request, Reply &reply) {
                     if (const std::optional<QJsonObject> item =
                             withItem(request, reply, str("id")))
                         reply.envelope(itemJson(*s, *item));
                 });

    server.route(
        "PATCH", str("/team/:teamId/action-items"), [s](const Request &request, Reply &reply) {
            if (!requireMember(*s, request, reply, request.param(str("teamId"))))
                return;
            QJsonObject body;
            if (!requireObjectBody(request, reply, body))
                return;
            if (!body.value(str("items")).isArray()) {
                reply.error(400, str("invalid_request"), str("items is required"));
                return;
            }
            // Changes are applied and stored one at a time, in the order of the array. An empty
            // array is accepted and changes nothing.
            for (const QJsonValue &value : body.value(str("items")).toArray()) {
                const QJsonObject change = value.toObject();
                std::optional<QJsonObject> item =
                    find(*s, str("actionItems"), str("id"), change.value(str("id")).toString());
                const QString status = change.value(str("status")).toString();
                // Each change must carry a known status, even when it is sent for its sortOrder: a
                // missing status reads as empty and is answered with 400. An unknown id is
                // reported first, as 404.
                if (!item || (status != str("open") && status != str("completed") &&
                              status != str("dismissed"))) {
                    reply.error(item ? 400 : 404,
                                item ? str("invalid_status") : str("action_item_not_found"),
                                item ? str("Unknown status") : str("Action item not found"));
                    return;
                }
                item->insert(str("status"), status);
                if (change.contains(str("sortOrder")))
                    item->insert(str("sortOrder"), change.value(str("sortOrder")));
                item->insert(str("updatedAt"), nowIso());
                put(*s, str("actionItems"), *item);
            }
            success(reply);
        });

    server.route(
        "POST", str("/team/:teamId/action-items"), [s](const Request &request, Reply &reply) {
            const QString teamId = request.param(str("teamId"));
            const std::optional<QJsonObject> user = requireMember(*s, request, reply, teamId);
            if (!user)
                return;
            QJsonObject body;
            if (!requireObjectBody(request, reply, body))
                return;
            // Trimming happens for the test alone; the text is stored as it was sent.
            if (body.value(str("text")).toString().trimmed().isEmpty()) {
                reply.error(400, str("invalid_text"), str("An action item needs a text"));
                return;
            }
            // Starts from the whole body, then sets the id, team and status over it, so values the
            // client sent under those keys are replaced. The order matters for that reason.
            QJsonObject item = body;
            item.insert(str("id"), newId(str("ai")));
            item.insert(str("teamId"), teamId);
            item.insert(str("status"), str("open"));
            // The one who asks is the requester, through their contact.
            for (const QJsonValue &c : list(*s, str("contacts")))
                if (c.toObject().value(str("userId")) == user->value(str("id")) &&
                    c.toObject().value(str("teamId")).toString() == teamId)
                    item.insert(str("ownerContactId"), c.toObject().value(str("id")));
            item.insert(str("createdAt"), nowIso());
            item.insert(str("updatedAt"), nowIso());
            put(*s, str("actionItems"), item);
            reply.envelope(QJsonObject{{str("id"), item.value(str("id"))}});
        });

    server.route("PATCH", str("/team/:teamId/action-items/:id"),
                 [s, withItem](const Request &request, Reply &reply) {
                     std::optional<QJsonObject> item = withItem(request, reply, str("id"));
                     if (!item)
                         return;
                     QJsonObject body;
                     if (!requireObjectBody(request, reply, body))
                         return;
                     // What the body leaves out stays as it is; a null clears it.
                     for (auto it = body.begin(); it != body.end(); ++it) {
                         // Removing the key instead of storing null matters to itemJson, which
                         // tests whether a key is present: a cleared assigneeContactId makes
                         // assigneeContact vanish from the reply.
                         if (it.value().isNull())
                             item->remove(it.key());
                         else
                             item->insert(it.key(), it.value());
                     }
                     item->insert(str("updatedAt"), nowIso());
                     put(*s, str("actionItems"), *item);
                     success(reply);
                 });

    server.route("GET", str("/team/:teamId/action-items/:id/evidence"),
                 [s, withItem](const Request &request, Reply &reply) {
                     const std::optional<QJsonObject> item = withItem(request, reply, str("id"));
                     if (!item)
                         return;
                     const bool history =
                         request.query.queryItemValue(str("include_history")) == str("true");
                     // Text that is not a number converts to 0, which gives a limit of 1 and,
                     // below, an offset of 0. A limit of 500 becomes 100.
                     const int limit =
                         std::clamp(request.query.queryItemValue(str("limit")).toInt(), 1, 100);
                     const int offset =
                         std::max(0, request.query.queryItemValue(str("offset")).toInt());
                     // Filtering comes before paging, so the offset and total count the passages
                     // this request may list, not the stored ones.
                     QJsonArray matching;
                     for (const QJsonValue &e : evidenceOf(*s, *item))
                         if (history || e.toObject().value(str("generation_status")).toString() ==
                                            str("active"))
                             matching.append(e);
                     QJsonArray page;
                     // An offset past the end gives an empty page while the total stays correct.
                     for (qsizetype i = offset; i < matching.size() && i < offset + limit; ++i)
                         page.append(matching.at(i));
                     reply.envelope(QJsonObject{
                         {str("items"), page},
                         {str("pagination"), QJsonObject{{str("limit"), limit},
                                                         {str("offset"), offset},
                                                         {str("total"), int(matching.size())}}}});
                 });

    server.route(
        "POST", str("/team/:teamId/action-items/:id/split"),
        [s, withItem](const Request &request, Reply &reply) {
            std::optional<QJsonObject> item = withItem(request, reply, str("id"));
            if (!item)
                return;
            QJsonObject body;
            if (!requireObjectBody(request, reply, body))
                return;
            const QString key = body.value(str("idempotency_key")).toString();
            QJsonObject done = s->state().value(str("splits")).toObject();
            // This lookup has to come before the passages are checked. On a repeated request they
            // are already marked as moved and would be refused as stale; the stored result returns
            // the same new item id instead.
            if (done.contains(key)) {
                reply.envelope(done.value(key));
                return;
            }
            const QJsonArray ids = body.value(str("candidate_ids")).toArray();
            // Read before evidenceOf, which may add this item's entry to the state. The copy here
            // can lack that entry, but it is set from the local list before the map is written
            // back.
            QJsonObject all = s->state().value(str("evidence")).toObject();
            QJsonArray evidence = evidenceOf(*s, *item);
            int active = 0;
            for (const QJsonValue &e : evidence)
                active += e.toObject().value(str("generation_status")).toString() == str("active");
            // At least one active passage must remain with the source: with three active, one or
            // two can be moved, and an item with a single one cannot be split.
            if (ids.isEmpty() || ids.size() >= active) {
                reply.error(409, str("action_evidence_split_all"),
                            str("Leave at least one passage with the item"));
                return;
            }
            QJsonArray moved;
            for (const QJsonValue &id : ids) {
                // Works on the local list, so a refusal halfway through leaves the stored evidence
                // unmarked. A candidate named twice is refused as well, because its first pass has
                // already set it to moved.
                const qsizetype at = indexOf(evidence, str("candidate_id"), id.toString());
                if (at < 0 ||
                    evidence.at(at).toObject().value(str("generation_status")).toString() !=
                        str("active")) {
                    reply.error(409, str("action_evidence_stale"),
                                str("The evidence changed; reload it"));
                    return;
                }
                // One passage becomes two records. The source keeps it as moved with the time it
                // was unlinked, so include_history can still list it; the new item gets an active
                // copy without that time. Both keep the same candidate_id.
                QJsonObject e = evidence.at(at).toObject();
                e.insert(str("generation_status"), str("moved"));
                e.insert(str("unlinked_at"), nowIso());
                evidence.replace(at, e);
                e.insert(str("generation_status"), str("active"));
                e.remove(str("unlinked_at"));
                moved.append(e);
            }
            // The trailing underscore keeps the variable from hiding the newId function inside its
            // own initializer.
            const QString newId_ = newId(str("ai"));
            // The review id is carried over so the new item falls under the same visibility rule
            // as its source. The loop above has added one entry per requested id and ids is not
            // empty, so moved has a first element to take the text from.
            put(*s, str("actionItems"),
                QJsonObject{{str("id"), newId_},
                            {str("teamId"), item->value(str("teamId"))},
                            {str("reviewId"), item->value(str("reviewId"))},
                            {str("status"), str("open")},
                            {str("text"), moved.first().toObject().value(str("text"))},
                            {str("createdAt"), nowIso()},
                            {str("updatedAt"), nowIso()}});
            all.insert(item->value(str("id")).toString(), evidence);
            // Storing the moved passages under the new id keeps evidenceOf from deriving a fresh
            // list for the new item.
            all.insert(newId_, moved);
            s->state().insert(str("evidence"), all);
            const QJsonObject result{{str("source_action_item_id"), item->value(str("id"))},
                                     {str("new_action_item_id"), newId_}};
            // Recorded after the item and evidence are stored, so a remembered key stands for a
            // completed split.
            done.insert(key, result);
            s->state().insert(str("splits"), done);
            reply.envelope(result);
        });
}

} // namespace LocalService
