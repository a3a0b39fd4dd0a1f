#include "RouteHelpers.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUrlQuery>
#include <algorithm>

namespace LocalService {

namespace {

QDateTime when(const QJsonValue &iso)
{
    return QDateTime::fromString(iso.toString(), Qt::ISODateWithMs);
}

// The signed-in user (into `signedIn` when given) and the path's event of a member of the user's
// active workspace; answers (401/403/404) and returns none else.
std::optional<QJsonObject> requireEvent(Server &s, const Request &request, Reply &reply,
                                        QJsonObject *signedIn = nullptr)
{
    const std::optional<QJsonObject> found = requireUser(s, request, reply);
    if (!found)
        return std::nullopt;
    const QJsonObject &user = *found;
    if (signedIn)
        *signedIn = user;
    const std::optional<QJsonObject> event =
        find(s, str("calendarEvents"), str("id"), request.param(str("eventId")));
    const QString team = user.value(str("activeTeamId")).toString();
    const std::optional<QJsonObject> owner =
        event ? find(s, str("teams"), str("id"), team) : std::nullopt;
    if (!event || !owner ||
        !owner->value(str("memberIds")).toArray().contains(event->value(str("userId")))) {
        reply.error(404, str("event_not_found"), str("Calendar event not found"));
        return std::nullopt;
    }
    return event;
}

QJsonObject visibilityOf(const QJsonObject &event, const QString &teamId)
{
    return QJsonObject{{str("accessLevel"), event.value(str("accessLevel")).toString(str("team"))},
                       {str("viewerUserIds"), event.value(str("viewerUserIds")).toArray()},
                       {str("teamId"), teamId}};
}

// Records the event: a scheduled meeting for it unless it has one already, and the event
// marked confirmed. Returns the meeting's uri id.
QString confirmOne(Server &s, QJsonObject event, const QString &teamId, const QJsonObject &user)
{
    QString uriId = event.value(str("reviewUriId")).toString();
    if (uriId.isEmpty() || event.value(str("reviewStatus")).toString() == str("deleted")) {
        uriId = newId(str("m"));
        const QString id = newId(str("rv"));
        put(s, str("reviews"),
            QJsonObject{{str("id"), id},
                        {str("uriId"), uriId},
                        {str("teamId"), teamId},
                        {str("title"), event.value(str("title"))},
                        {str("callAt"), event.value(str("start"))},
                        {str("callUrl"), event.value(str("hangoutLink"))},
                        {str("status"), str("scheduled")},
                        {str("recordedVia"), str("bot")},
                        {str("ownerId"), user.value(str("id"))},
                        {str("accessLevel"), event.value(str("accessLevel")).toString(str("team"))},
                        {str("isRecurring"), event.value(str("isRecurring"))},
                        {str("seriesId"), event.value(str("seriesId"))},
                        {str("createdAt"), nowIso()}});
        event.insert(str("reviewId"), id);
        event.insert(str("reviewUriId"), uriId);
        event.insert(str("reviewStatus"), str("scheduled"));
    }
    event.insert(str("confirmed"), true);
    put(s, str("calendarEvents"), event);
    return uriId;
}

} // namespace

// Calendar events of the workspace's members, sync, new meeting links, confirming an event for
// the notetaker, and the visibility of the meeting an event will become.
void registerCalendarRoutes(Server &server)
{
    Server *s = &server;
    server.route("GET", str("/calendar/events"), [s](const Request &request, Reply &reply) {
        const std::optional<QJsonObject> user = requireUser(*s, request, reply);
        if (!user)
            return;
        const QUrlQuery &q = request.query;
        const std::optional<QJsonObject> team =
            find(*s, str("teams"), str("id"), user->value(str("activeTeamId")).toString());
        const QJsonArray members = team ? team->value(str("memberIds")).toArray() : QJsonArray();
        QStringList wanted =
            q.queryItemValue(str("userIds"), QUrl::FullyDecoded).split(u',', Qt::SkipEmptyParts);
        if (wanted.isEmpty())
            wanted = {user->value(str("id")).toString()};
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime from = when(q.queryItemValue(str("from"), QUrl::FullyDecoded));
        const QDateTime to = when(q.queryItemValue(str("to"), QUrl::FullyDecoded));
        const bool upcoming = q.queryItemValue(str("upcoming")) == str("true");
        const int limit = q.hasQueryItem(str("limit"))
                              ? std::clamp(q.queryItemValue(str("limit")).toInt(), 1, 1000)
                              : 250;

        QList<QJsonObject> rows;
        for (const QJsonValue &value : list(*s, str("calendarEvents"))) {
            QJsonObject event = value.toObject();
            const QString owner = event.value(str("userId")).toString();
            if (!members.contains(owner) || !wanted.contains(owner))
                continue;
            const QDateTime start = when(event.value(str("start")));
            const QDateTime end = when(event.value(str("end")));
            if (upcoming && end < now)
                continue;
            if (from.isValid() && end < from)
                continue;
            if (to.isValid() && start > to)
                continue;
            event.insert(str("user"), personJson(*s, event.take(str("userId")).toString()));
            event.remove(str("viewerUserIds"));
            rows.push_back(event);
        }
        std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return when(a.value(str("start"))) < when(b.value(str("start")));
        });
        QJsonArray events;
        for (qsizetype i = 0; i < rows.size() && i < limit; ++i)
            events.append(rows[i]);
        reply.envelope(events);
    });

    server.route("POST", str("/calendar/sync"), [s](const Request &request, Reply &reply) {
        if (!requireUser(*s, request, reply))
            return;
        s->state().insert(str("calendarSyncedAt"), nowIso());
        success(reply);
    });

    auto linkRoute = [s](const char *path, const char *base) {
        s->route("GET", QLatin1String(path), [s, base](const Request &request, Reply &reply) {
            if (!requireUser(*s, request, reply))
                return;
            const QString zone = request.query.queryItemValue(str("timezone"), QUrl::FullyDecoded);
            if (zone.isEmpty()) {
                reply.error(400, str("invalid_timezone"), str("timezone is required"));
                return;
            }
            QUrl url{QString::fromLatin1(base)};
            QUrlQuery query;
            query.addQueryItem(str("ctz"), zone);
            url.setQuery(query);
            reply.json(QJsonObject{{str("url"), url.toString(QUrl::FullyEncoded)}});
        });
    };
    linkRoute("/calendar/generate-meet-url", "https://calendar.google.com/calendar/r/eventedit");
    linkRoute("/calendar/generate-teams-url",
              "https://outlook.office.com/calendar/deeplink/compose");

    server.route(
        "POST", str("/calendar/events/:eventId/confirm"),
        [s](const Request &request, Reply &reply) {
            QJsonObject user;
            std::optional<QJsonObject> event = requireEvent(*s, request, reply, &user);
            if (!event)
                return;
            QJsonObject body;
            if (!requireObjectBody(request, reply, body))
                return;
            const QString teamId = body.value(str("teamId")).toString();
            if (!requireMember(*s, request, reply, teamId))
                return;
            const QString uriId = confirmOne(*s, *event, teamId, user);
            // "applyToSeries": the later occurrences of a recurring event's series on the same
            // calendar are recorded too.
            const QString series = event->value(str("seriesId")).toString();
            if (body.value(str("applyToSeries")).toBool() &&
                event->value(str("isRecurring")).toBool() && !series.isEmpty()) {
                const QDateTime from = when(event->value(str("start")));
                for (const QJsonValue &value : list(*s, str("calendarEvents"))) {
                    QJsonObject other = value.toObject();
                    if (other.value(str("seriesId")).toString() == series &&
                        other.value(str("userId")) == event->value(str("userId")) &&
                        other.value(str("id")) != event->value(str("id")) &&
                        when(other.value(str("start"))) >= from)
                        confirmOne(*s, other, teamId, user);
                }
            }
            reply.envelope(QJsonObject{{str("review"), QJsonObject{{str("uriId"), uriId}}}});
        });

    server.route(
        "GET", str("/calendar/events/:eventId/visibility"),
        [s](const Request &request, Reply &reply) {
            const std::optional<QJsonObject> event = requireEvent(*s, request, reply);
            if (event)
                reply.envelope(visibilityOf(
                    *event, request.query.queryItemValue(str("teamId"), QUrl::FullyDecoded)));
        });

    server.route("PUT", str("/calendar/events/:eventId/visibility"),
                 [s](const Request &request, Reply &reply) {
                     std::optional<QJsonObject> event = requireEvent(*s, request, reply);
                     if (!event)
                         return;
                     QJsonObject body;
                     if (!requireObjectBody(request, reply, body))
                         return;
                     const QString level = body.value(str("accessLevel")).toString();
                     if (level != str("team") && level != str("private")) {
                         reply.error(400, str("invalid_access_level"),
                                     str("accessLevel must be team or private"));
                         return;
                     }
                     event->insert(str("accessLevel"), level);
                     event->insert(str("viewerUserIds"),
                                   level == str("private")
                                       ? body.value(str("viewerUserIds")).toArray()
                                       : QJsonArray());
                     put(*s, str("calendarEvents"), *event);
                     reply.envelope(visibilityOf(*event, body.value(str("teamId")).toString()));
                 });
}

} // namespace LocalService
