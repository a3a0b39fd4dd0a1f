/*
 * Gives the route handlers their common steps: working out who is asking, reading and writing the
 * JSON state, and answering in a uniform shape. Everything works on the one object behind
 * server.state(), where lists are arrays searched by a field and tables are objects looked up by
 * key. Qt's JSON values are copied out, so each change here is made on a copy and then stored
 * back. The require helpers send the error reply themselves, so a caller that gets nothing back
 * must return without answering again. anchorSeedDates is the exception in scope, as it rewrites
 * the whole state.
 */
#include "RouteHelpers.h"

#include <QDateTime>
#include <QUuid>

namespace LocalService {

std::optional<QJsonObject> requireUser(Server &server, const Request &request, Reply &reply)
{
    const QByteArray token = request.bearerToken();
    // Only a request with no Authorization header at all gets 401. A header that yields no token
    // goes on to the session lookup like a token nobody knows.
    if (token.isEmpty() && request.header("authorization").isEmpty()) {
        reply.error(401, QStringLiteral("auth_required"), QStringLiteral("Sign in to continue"));
        return std::nullopt;
    }
    // Sessions map a token to a user id. A missing table or token reads as an empty string here,
    // so one check covers both.
    const QString userId = server.state()
                               .value(QStringLiteral("sessions"))
                               .toObject()
                               .value(QString::fromUtf8(token))
                               .toString();
    if (userId.isEmpty()) {
        reply.error(403, QStringLiteral("auth_invalid_session"),
                    QStringLiteral("Your session is no longer valid"));
        return std::nullopt;
    }
    const std::optional<QJsonObject> user =
        find(server, QStringLiteral("users"), QStringLiteral("id"), userId);
    // A session can name a user who is no longer in the list. That gets the same 403 as an unknown
    // token.
    if (!user) {
        reply.error(403, QStringLiteral("auth_invalid_session"),
                    QStringLiteral("Your session is no longer valid"));
        return std::nullopt;
    }
    return user;
}

std::optional<QJsonObject> requireMember(Server &server, const Request &request, Reply &reply,
                                         const QString &teamId)
{
    std::optional<QJsonObject> user = requireUser(server, request, reply);
    if (!user)
        return std::nullopt;
    const std::optional<QJsonObject> team =
        find(server, QStringLiteral("teams"), QStringLiteral("id"), teamId);
    // An unknown team is treated as one without members, so the 404 is the same whether the
    // workspace does not exist or the user is outside it.
    const QJsonArray members =
        team ? team->value(QStringLiteral("memberIds")).toArray() : QJsonArray();
    if (!members.contains(user->value(QStringLiteral("id")))) {
        reply.error(404, QStringLiteral("team_not_found"), QStringLiteral("Workspace not found"));
        return std::nullopt;
    }
    return user;
}

QJsonArray list(Server &server, const QString &key)
{
    return server.state().value(key).toArray();
}

void setList(Server &server, const QString &key, const QJsonArray &items)
{
    server.state().insert(key, items);
}

QJsonValue entry(Server &server, const QString &table, const QString &key)
{
    return server.state().value(table).toObject().value(key);
}

void setEntry(Server &server, const QString &table, const QString &key, const QJsonValue &value)
{
    // A table that does not exist yet reads as an empty object, so the first entry creates it.
    QJsonObject all = server.state().value(table).toObject();
    all.insert(key, value);
    server.state().insert(table, all);
}

qsizetype indexOf(const QJsonArray &items, const QString &field, const QString &value)
{
    // An element that is not an object, or lacks the field, compares as an empty string, so
    // callers should pass a non-empty value.
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i).toObject().value(field).toString() == value)
            return i;
    return -1;
}

std::optional<QJsonObject> find(Server &server, const QString &key, const QString &field,
                                const QString &value)
{
    const QJsonArray items = list(server, key);
    const qsizetype i = indexOf(items, field, value);
    if (i < 0)
        return std::nullopt;
    return items.at(i).toObject();
}

void put(Server &server, const QString &key, const QJsonObject &item)
{
    QJsonArray items = list(server, key);
    const qsizetype i =
        indexOf(items, QStringLiteral("id"), item.value(QStringLiteral("id")).toString());
    // An item already in the list is replaced whole at its old position, fields missing from the
    // new one included; a new item goes to the end.
    if (i < 0)
        items.append(item);
    else
        items.replace(i, item);
    setList(server, key, items);
}

QString newId(const QString &prefix)
{
    // Id128 prints the UUID as 32 hex digits without dashes, of which the first 12 are kept:
    // newId("item") gives "item_" and 12 digits.
    return prefix + u'_' + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

QByteArray uploadedFile(Server &server, const QString &uploadUriId, const QString &fileId)
{
    const std::optional<QJsonObject> upload =
        find(server, QStringLiteral("uploads"), QStringLiteral("uriId"), uploadUriId);
    if (!upload)
        return {};
    const QJsonArray files = upload->value(QStringLiteral("files")).toArray();
    const qsizetype at = indexOf(files, QStringLiteral("id"), fileId);
    if (at < 0)
        return {};
    QByteArray bytes;
    const int count = files.at(at).toObject().value(QStringLiteral("chunks")).toInt();
    // Each chunk is a blob of its own, numbered from 0: with "chunks" at 3 the blobs ending in /0,
    // /1 and /2 are joined in that order.
    for (int i = 0; i < count; ++i)
        bytes += server.blob(QStringLiteral("upload/%1/%2/%3").arg(uploadUriId, fileId).arg(i));
    return bytes;
}

QString nowIso()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

bool requireObjectBody(const Request &request, Reply &reply, QJsonObject &body)
{
    const QJsonValue value = request.json();
    // A body that is an array or a bare value is refused too, and the caller's object is left
    // untouched.
    if (!value.isObject()) {
        reply.error(400, QStringLiteral("invalid_request"),
                    QStringLiteral("Expected a JSON object"));
        return false;
    }
    body = value.toObject();
    return true;
}

void success(Reply &reply)
{
    reply.json(QJsonObject{{QStringLiteral("success"), true}});
}

} // namespace LocalService

namespace LocalService {

namespace {

// Walks a JSON value recursively and returns it with its timestamps moved by the given days.
// Object keys, numbers and strings that are not timestamps come back unchanged.
QJsonValue shifted(const QJsonValue &value, qint64 days)
{
    if (value.isString()) {
        const QString text = value.toString();
        // A cheap shape test before the costlier parse. A UTC moment to the second,
        // yyyy-MM-ddTHH:mm:ssZ, is exactly 20 characters, so plain dates fall below the limit and
        // stay as they are.
        if (text.size() >= 20 && text.at(4) == u'-' && text.at(10) == u'T') {
            const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
            if (moment.isValid())
                return moment.addDays(days).toUTC().toString(text.contains(u'.') ? Qt::ISODateWithMs
                                                                                 : Qt::ISODate);
        }
        return value;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            array.replace(i, shifted(array.at(i), days));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = shifted(it.value(), days);
        return object;
    }
    return value;
}

} // namespace

void anchorSeedDates(Server &server)
{
    const QString anchorText = server.state().value(QStringLiteral("seedAnchor")).toString();
    if (anchorText.isEmpty())
        return;
    // Removed before the shift, so a later call finds no anchor and returns early instead of
    // moving the dates a second time.
    server.state().remove(QStringLiteral("seedAnchor"));
    const QDate anchor = QDateTime::fromString(anchorText, Qt::ISODate).date();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // With an anchor four days back this is 4, and an event on the eve of the anchor lands on
    // yesterday at the same UTC time. An anchor that does not parse gives 0, and nothing moves.
    const qint64 days = anchor.daysTo(now.date());
    if (days != 0)
        server.state() = shifted(server.state(), days).toObject();
    // A call the notetaker is in began a short while ago, whatever the time of day: moved by
    // whole days it could start hours from now and pass for the newest call of the day. Its
    // calendar event moves with it, keeping its length.
    const QDateTime began = now.addSecs(-20 * 60);
    // Read only after the shift, since these are copies that replace the stored lists at the end;
    // taken earlier, they would bring the old dates back.
    QJsonArray reviews = server.state().value(QStringLiteral("reviews")).toArray();
    QJsonArray events = server.state().value(QStringLiteral("calendarEvents")).toArray();
    for (qsizetype i = 0; i < reviews.size(); ++i) {
        QJsonObject review = reviews.at(i).toObject();
        const QString status = review.value(QStringLiteral("status")).toString();
        if (status != QLatin1String("in_call") && status != QLatin1String("joining") &&
            status != QLatin1String("waiting_room"))
            continue;
        review.insert(QStringLiteral("callAt"), began.toString(Qt::ISODate));
        reviews.replace(i, review);
        const QString link = review.value(QStringLiteral("callUrl")).toString();
        // A meeting without a link must match no event, or it would pair with each event that has
        // no link either.
        for (qsizetype e = 0; e < events.size() && !link.isEmpty(); ++e) {
            QJsonObject event = events.at(e).toObject();
            if (event.value(QStringLiteral("hangoutLink")).toString() != link)
                continue;
            // Both old times are read before "start" is overwritten, because the length comes from
            // them. A 30-minute event then ends 10 minutes from now, and if either time does not
            // parse, "end" stays as it was.
            const QDateTime start =
                QDateTime::fromString(event.value(QStringLiteral("start")).toString(), Qt::ISODate);
            const QDateTime end =
                QDateTime::fromString(event.value(QStringLiteral("end")).toString(), Qt::ISODate);
            event.insert(QStringLiteral("start"), began.toString(Qt::ISODate));
            if (start.isValid() && end.isValid())
                event.insert(QStringLiteral("end"),
                             began.addSecs(start.secsTo(end)).toString(Qt::ISODate));
            events.replace(e, event);
        }
    }
    server.state().insert(QStringLiteral("reviews"), reviews);
    server.state().insert(QStringLiteral("calendarEvents"), events);
}

QJsonObject personJson(Server &server, const QString &userId)
{
    const std::optional<QJsonObject> user =
        find(server, QStringLiteral("users"), QStringLiteral("id"), userId);
    // An unknown user still yields a record with the id, so callers need no separate case.
    if (!user)
        return QJsonObject{{QStringLiteral("id"), userId}};
    QJsonObject person{{QStringLiteral("id"), userId}};
    // Only these fields are copied, which keeps whatever else the user record holds out of
    // replies. Absent ones are left out rather than sent as null.
    for (const char *key : {"firstName", "lastName", "email", "pictureUrl"})
        if (user->contains(QLatin1String(key)))
            person.insert(QLatin1String(key), user->value(QLatin1String(key)));
    return person;
}

bool canSee(const QJsonObject &review, const QString &userId)
{
    // Any level other than "private", a missing one included, is visible. The workspace is not
    // checked here, so callers must do that themselves.
    if (review.value(QStringLiteral("accessLevel")).toString() != QLatin1String("private"))
        return true;
    return review.value(QStringLiteral("ownerId")).toString() == userId ||
           review.value(QStringLiteral("viewerIds")).toArray().contains(userId);
}

QJsonArray storedSegments(Server &server, const QString &uriId)
{
    // A meeting without a stored transcript gives an empty array.
    return entry(server, str("transcripts"), uriId).toObject().value(str("segments")).toArray();
}

} // namespace LocalService
