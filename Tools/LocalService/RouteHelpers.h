#pragma once

// What the feature route files share: the signed-in user of a request, the lists kept in the
// state, fresh ids and timestamps.

#include "Server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <optional>

namespace LocalService {

// A literal as a QString: the route files build every key, path and demo text from these. Source
// files are UTF-8, so a text with typographic quotes or accents reads as written.
inline QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// The user whose bearer token the request carries. Without a token the request is answered 401;
// with a token the service does not know, 403 "auth_invalid_session" (the client then signs the
// account out). Returns none once it has answered.
std::optional<QJsonObject> requireUser(Server &server, const Request &request, Reply &reply);
// As requireUser, and the user must belong to the workspace in the path (404 otherwise).
std::optional<QJsonObject> requireMember(Server &server, const Request &request, Reply &reply,
                                         const QString &teamId);
// The meeting named by the path parameter `uriParam`, in the path's workspace and visible to
// `user`; otherwise answers 404 "review_not_found" and returns none. Defined with the meeting
// routes.
std::optional<QJsonObject> requireReview(Server &server, const Request &request, Reply &reply,
                                         const QJsonObject &user, const QString &uriParam);
// The member of the path's workspace and the meeting ":uriId" they may see, as requireMember then
// requireReview; none once either has answered.
struct MemberReview {
    QJsonObject user;
    QJsonObject review;
};
std::optional<MemberReview> requireMemberReview(Server &server, const Request &request,
                                                Reply &reply);

QJsonArray list(Server &server, const QString &key);
void setList(Server &server, const QString &key, const QJsonArray &items);
// The index of the first object in `items` whose `field` equals `value`, or -1.
qsizetype indexOf(const QJsonArray &items, const QString &field, const QString &value);
std::optional<QJsonObject> find(Server &server, const QString &key, const QString &field,
                                const QString &value);
// Replaces (or appends) the object with the same "id".
void put(Server &server, const QString &key, const QJsonObject &item);

// One entry of a table the state keeps as an object by key ("findings" by meeting, "notes" by
// document, ...): undefined when absent. setEntry replaces or adds it.
QJsonValue entry(Server &server, const QString &table, const QString &key);
void setEntry(Server &server, const QString &table, const QString &key, const QJsonValue &value);
// A meeting's transcript segments as the pipeline stored them, before any edit.
QJsonArray storedSegments(Server &server, const QString &uriId);

QString newId(const QString &prefix);

// The bytes of an uploaded file as received so far, chunk after chunk (empty when unknown).
QByteArray uploadedFile(Server &server, const QString &uploadUriId, const QString &fileId);
QString nowIso();

// Answers 400 "invalid_request" and returns false when the body is not a JSON object.
bool requireObjectBody(const Request &request, Reply &reply, QJsonObject &body);
void success(Reply &reply);

} // namespace LocalService

namespace LocalService {

// The demo seed is written around a fixed day ("seedAnchor"); every timestamp in it is moved by
// whole days so that day becomes today, and the demo stays current. Runs once per state.
void anchorSeedDates(Server &server);

// A member of the workspace as a "Person" record, and the signed-in user's visibility of a
// meeting (private meetings: the owner and the chosen viewers only).
QJsonObject personJson(Server &server, const QString &userId);
bool canSee(const QJsonObject &review, const QString &userId);

} // namespace LocalService
