/*
 * Keeps notes documents as JSON in the server's state and lets callers read, patch and follow
 * them. Each route goes through one wrapper that finds the review for the caller and works out the
 * document's key before the route's own code runs. A patch batch is applied to copies, stored as a
 * whole, and then announced to the streams registered under the same key. Log ids and the cursor
 * come from one rising counter, so a client can hand back its last cursor and receive what
 * followed. The list of open streams lives in memory, outside the stored document.
 */
#include "RouteHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <algorithm>
#include <memory>

namespace LocalService {

namespace {

// Shared notes are one document per meeting; personal notes one per meeting and user.
QString documentKey(const Request &request, const QJsonObject &user)
{
    // A scope other than "personal", or none, means the shared document. For meeting m1 and user
    // u7 the keys are "m1|personal|u7" and "m1|shared"; the user id comes from the caller's
    // record, not from the query.
    const QString scope = request.query.queryItemValue(str("scope"));
    const QString uriId = request.param(str("uriId"));
    return scope == str("personal") ? uriId + str("|personal|") + user.value(str("id")).toString()
                                    : uriId + str("|shared");
}

// Anything that is not an object reads as an empty one, so notes never written to behave as a
// document with no blocks and a cursor of 0.
QJsonObject document(Server &s, const QString &key)
{
    return entry(s, str("notes"), key).toObject();
}

void setDocument(Server &s, const QString &key, const QJsonObject &doc)
{
    setEntry(s, str("notes"), key, doc);
}

// The blocks are stored in the order they were added; sorting happens only here, on a copy. Blocks
// with equal sortOrder keep their stored order, and a missing sortOrder counts as 0.
QJsonObject snapshot(const QJsonObject &doc)
{
    QList<QJsonObject> blocks;
    for (const QJsonValue &b : doc.value(str("blocks")).toArray())
        blocks.push_back(b.toObject());
    std::stable_sort(blocks.begin(), blocks.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(str("sortOrder")).toDouble() < b.value(str("sortOrder")).toDouble();
    });
    QJsonArray out;
    for (const QJsonObject &b : blocks)
        out.append(b);
    return QJsonObject{{str("cursor"), QString::number(doc.value(str("seq")).toInt())},
                       {str("blocks"), out}};
}

// Carries only the id and the actor. The block and the operation stay in the log, so a listener
// has to read the notes to see the change itself.
QByteArray patchEvent(const QJsonObject &entry)
{
    return QJsonDocument(QJsonObject{{str("id"), entry.value(str("id"))},
                                     {str("actorUserId"), entry.value(str("actorUserId"))}})
        .toJson(QJsonDocument::Compact);
}

using Streams = QHash<QString, QList<QPointer<Stream>>>;

} // namespace

// A meeting's notes: the document of blocks, block patches (with a version check), the patch log
// after a cursor, and an event stream that announces each stored patch as it happens.
void registerNotesRoutes(Server &server)
{
    // The handlers outlive this function, so they capture a plain pointer to the server, which
    // must live as long as the routes, and a shared pointer to the stream registry.
    Server *s = &server;
    auto streams = std::make_shared<Streams>();
    // Wraps a route's code so that it receives the user and the document key ready made. The
    // suffix is added to the common notes path.
    auto withNotes =
        [s](const char *method, const char *suffix,
            std::function<void(const QJsonObject &, const QString &, const Request &, Reply &)>
                answer) {
            s->route(method, str("/team/:teamId/reviews/:uriId/notes") + QLatin1String(suffix),
                     [s, answer](const Request &request, Reply &reply) {
                         const std::optional<MemberReview> found =
                             requireMemberReview(*s, request, reply);
                         if (!found)
                             return;
                         answer(found->user, documentKey(request, found->user), request, reply);
                     });
        };

    withNotes("GET", "",
              [s](const QJsonObject &, const QString &key, const Request &, Reply &reply) {
                  reply.envelope(snapshot(document(*s, key)));
              });

    withNotes(
        "PATCH", "",
        [s, streams](const QJsonObject &user, const QString &key, const Request &request,
                     Reply &reply) {
            QJsonObject body;
            if (!requireObjectBody(request, reply, body))
                return;
            // From here to setDocument() only copies change. An error return in the middle of the
            // batch therefore drops the patches before it too: either the whole batch is stored or
            // none of it.
            QJsonObject doc = document(*s, key);
            QJsonArray blocks = doc.value(str("blocks")).toArray();
            QJsonArray log = doc.value(str("patches")).toArray();
            int seq = doc.value(str("seq")).toInt();
            QList<QJsonObject> fresh;
            for (const QJsonValue &value : body.value(str("patches")).toArray()) {
                const QJsonObject patch = value.toObject();
                const QString op = patch.value(str("op")).toString();
                const QString blockId = patch.value(str("blockId")).toString();
                // Looked up again for each patch, because earlier patches in the batch may have
                // added, removed or shifted blocks.
                const qsizetype at = indexOf(blocks, str("id"), blockId);
                if (blockId.isEmpty() ||
                    (op != str("insert") && op != str("update") && op != str("delete"))) {
                    reply.error(400, str("invalid_patch"),
                                str("Each patch needs an op and a blockId"));
                    return;
                }
                if (op != str("insert") && at < 0) {
                    reply.error(404, str("block_not_found"),
                                str("Block %1 not found").arg(blockId));
                    return;
                }
                // The check is optional and compares with the state after earlier patches in the
                // batch: two updates to a block at version 3 must carry 3 and then 4. An insert of
                // a new id has nothing to compare with and passes.
                if (patch.contains(str("baseVersion")) && at >= 0 &&
                    patch.value(str("baseVersion")).toInt() !=
                        blocks.at(at).toObject().value(str("version")).toInt()) {
                    reply.error(409, str("notes_conflict"), str("The block changed meanwhile"));
                    return;
                }
                if (op == str("delete")) {
                    // The index is valid here, since a delete of an unknown block was already
                    // answered with 404.
                    blocks.removeAt(at);
                } else {
                    // An insert whose id already exists changes that block instead of adding a
                    // second one. A new block defaults to the end: with three blocks stored it
                    // gets sortOrder 3. Its version 0 becomes 1 below.
                    QJsonObject block = at >= 0
                                            ? blocks.at(at).toObject()
                                            : QJsonObject{{str("id"), blockId},
                                                          {str("type"), str("paragraph")},
                                                          {str("html"), QString()},
                                                          {str("sortOrder"), double(blocks.size())},
                                                          {str("version"), 0}};
                    // Only fields present in the patch are written; the others keep their values.
                    for (const char *field : {"type", "html", "checked", "sortOrder"})
                        if (patch.contains(QLatin1String(field)))
                            block.insert(QLatin1String(field), patch.value(QLatin1String(field)));
                    block.insert(str("version"), block.value(str("version")).toInt() + 1);
                    block.insert(str("origin"), user.value(str("id")));
                    if (at >= 0)
                        blocks.replace(at, block);
                    else
                        blocks.append(block);
                }
                // Counted before use: at seq 5 a batch of two gets ids 6 and 7, and the cursor
                // becomes 7. Deletes are logged as well.
                const QJsonObject entry{{str("id"), QString::number(++seq)},
                                        {str("actorUserId"), user.value(str("id"))},
                                        {str("blockId"), blockId},
                                        {str("op"), op}};
                log.append(entry);
                fresh.push_back(entry);
            }
            doc.insert(str("blocks"), blocks);
            doc.insert(str("patches"), log);
            doc.insert(str("seq"), seq);
            // Stored before the events go out, so a listener that reads the notes on an event
            // finds the change in them.
            setDocument(*s, key, doc);
            // value() gives a copy of the list and adds no entry for a key without listeners. A
            // QPointer turns null when its stream is destroyed, hence the test.
            for (const QPointer<Stream> &stream : streams->value(key))
                if (stream)
                    for (const QJsonObject &entry : fresh)
                        stream->event(patchEvent(entry), "patch");
            reply.envelope(snapshot(doc));
        });

    withNotes("GET", "/patches",
              [s](const QJsonObject &, const QString &key, const Request &request, Reply &reply) {
                  const QJsonObject doc = document(*s, key);
                  // A missing or non-numeric cursor becomes 0, which returns the whole log.
                  const int after = request.query.queryItemValue(str("after")).toInt();
                  QJsonArray patches;
                  // Ids are stored as strings but compared as numbers; as text, "10" would sort
                  // before "9".
                  for (const QJsonValue &entry : doc.value(str("patches")).toArray())
                      if (entry.toObject().value(str("id")).toString().toInt() > after)
                          patches.append(QJsonObject{
                              {str("id"), entry.toObject().value(str("id"))},
                              {str("actorUserId"), entry.toObject().value(str("actorUserId"))}});
                  reply.envelope(
                      QJsonObject{{str("cursor"), QString::number(doc.value(str("seq")).toInt())},
                                  {str("patches"), patches}});
              });

    withNotes(
        "GET", "/stream",
        [s, streams](const QJsonObject &user, const QString &key, const Request &request,
                     Reply &reply) {
            // The query token must be the caller's own session.
            const QString token = request.query.queryItemValue(str("token"), QUrl::FullyDecoded);
            // The "sessions" object maps a token to a user id, compared here with the user the
            // wrapper found.
            if (s->state().value(str("sessions")).toObject().value(token).toString() !=
                user.value(str("id")).toString()) {
                reply.error(403, str("auth_invalid_session"), str("The stream token is not valid"));
                return;
            }
            QPointer<Stream> stream = reply.stream();
            if (!stream)
                return;
            const int after = request.query.queryItemValue(str("after")).toInt();
            // Sends what the client missed since its cursor before the stream is registered, so
            // older patches arrive ahead of live ones. Streams that have closed are cleared from
            // the list at this point, when another one opens on the same key.
            for (const QJsonValue &entry : document(*s, key).value(str("patches")).toArray())
                if (entry.toObject().value(str("id")).toString().toInt() > after)
                    stream->event(patchEvent(entry.toObject()), "patch");
            (*streams)[key].removeAll(nullptr);
            (*streams)[key].push_back(stream);
        });
}

} // namespace LocalService
