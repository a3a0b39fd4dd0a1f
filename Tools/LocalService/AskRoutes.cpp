#include "MeetingJson.h"
#include "RouteHelpers.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

namespace LocalService {

namespace {

struct Hit {
    QJsonObject review;
    int score = 0;
    double seconds = 0;
    QString quote;
};

QJsonObject chatSummary(const QJsonObject &chat, Server &s);

// The meetings that speak to the question, best first: words of four letters or more, counted in
// titles, overviews and transcripts.
QList<Hit> findMeetings(Server &s, const QString &teamId, const QString &userId,
                        const QString &question, const QString &meetingId)
{
    static const QRegularExpression nonWord(str("[^\\p{L}\\p{N}]+"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    QStringList words;
    for (const QString &w : question.toLower().split(nonWord, Qt::SkipEmptyParts))
        if (w.size() >= 4)
            words.push_back(w);
    const QJsonObject transcripts = s.state().value(str("transcripts")).toObject();
    QList<Hit> hits;
    for (const QJsonValue &value : list(s, str("reviews"))) {
        const QJsonObject review = value.toObject();
        if (review.value(str("teamId")).toString() != teamId || !canSee(review, userId))
            continue;
        if (!meetingId.isEmpty() && review.value(str("uriId")).toString() != meetingId)
            continue;
        Hit hit;
        hit.review = review;
        QString text = review.value(str("title")).toString().toLower();
        for (const QJsonValue &line : review.value(str("overview")).toArray())
            text += u' ' + line.toString().toLower();
        for (const QString &w : words)
            hit.score += 2 * int(text.count(w));
        for (const QJsonValue &seg : transcripts.value(review.value(str("uriId")).toString())
                                         .toObject()
                                         .value(str("segments"))
                                         .toArray()) {
            const QString said = seg.toObject().value(str("text")).toString();
            int n = 0;
            for (const QString &w : words)
                n += int(said.toLower().count(w));
            if (n > 0 && hit.quote.isEmpty()) {
                hit.quote = said;
                hit.seconds = seg.toObject().value(str("start")).toDouble();
            }
            hit.score += n;
        }
        if (hit.score > 0 || !meetingId.isEmpty())
            hits.push_back(hit);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit &a, const Hit &b) { return a.score > b.score; });
    return hits.mid(0, 2);
}

// The answer's cards: the workspace's action items (of the meetings found, or all; the open ones
// of the whole workspace when the meetings found have none, as for a call still being recorded)
// when the question is about them, and the talk time of the first meeting found when it asks
// who spoke.
QJsonArray cardsFor(Server &s, const QString &teamId, const QString &question,
                    const QList<Hit> &hits)
{
    const QString q = question.toLower();
    QJsonArray cards;
    if (q.contains(str("action item")) || q.contains(str("todo")) || q.contains(str("to do")) ||
        q.contains(str("open items"))) {
        QStringList reviewIds;
        for (const Hit &hit : hits)
            reviewIds << hit.review.value(str("id")).toString();
        const QJsonArray all = list(s, str("actionItems"));
        const bool found = std::any_of(all.begin(), all.end(), [&](const QJsonValue &value) {
            const QJsonObject item = value.toObject();
            return item.value(str("teamId")).toString() == teamId &&
                   reviewIds.contains(item.value(str("reviewId")).toString());
        });
        QJsonArray items;
        for (const QJsonValue &value : all) {
            const QJsonObject item = value.toObject();
            if (item.value(str("teamId")).toString() != teamId)
                continue;
            if (found ? !reviewIds.contains(item.value(str("reviewId")).toString())
                      : !reviewIds.isEmpty() && item.value(str("status")).toString() != str("open"))
                continue;
            const std::optional<QJsonObject> review =
                find(s, str("reviews"), str("id"), item.value(str("reviewId")).toString());
            const std::optional<QJsonObject> contact = find(
                s, str("contacts"), str("id"), item.value(str("assigneeContactId")).toString());
            QJsonObject card{
                {str("actionItemId"), item.value(str("id"))},
                {str("text"), item.value(str("text"))},
                {str("status"), item.value(str("status"))},
                {str("url"), str("/dashboard/action-items/") + item.value(str("id")).toString()}};
            if (contact)
                card.insert(str("assignee"), contact->value(str("displayName")));
            if (review) {
                card.insert(str("meetingId"), review->value(str("uriId")));
                card.insert(str("meetingTitle"), review->value(str("title")));
                card.insert(str("date"), review->value(str("callAt")));
            }
            items.append(card);
            if (items.size() == 6)
                break;
        }
        if (!items.isEmpty())
            cards.append(QJsonObject{{str("kind"), str("action_items")}, {str("items"), items}});
    }
    if ((q.contains(str("talk")) || q.contains(str("spoke")) || q.contains(str("speak"))) &&
        !hits.isEmpty()) {
        QJsonArray speakers;
        for (const QJsonValue &value : statsOf(s, hits.first().review)) {
            const QJsonObject stat = value.toObject();
            speakers.append(QJsonObject{
                {str("name"), stat.value(str("name")).toString(stat.value(str("code")).toString())},
                {str("talkTimePercent"), stat.value(str("talkTimePercent"))},
                {str("minutes"), qRound(stat.value(str("totalDuration")).toDouble() / 6) / 10.0},
                {str("you"), false}});
        }
        if (!speakers.isEmpty())
            cards.append(QJsonObject{{str("kind"), str("speakers")},
                                     {str("meetingId"), hits.first().review.value(str("uriId"))},
                                     {str("title"), hits.first().review.value(str("title"))},
                                     {str("speakers"), speakers}});
    }
    return cards;
}

// Answers one question and files it under a chat (a new one unless `chatId` names one).
QJsonObject answer(Server &s, const QJsonObject &user, const QString &teamId,
                   const QJsonObject &body)
{
    QElapsedTimer timer;
    timer.start();
    const QString question = body.value(str("question")).toString();
    const QList<Hit> hits = findMeetings(s, teamId, user.value(str("id")).toString(), question,
                                         body.value(str("meetingId")).toString());
    QString text;
    QJsonArray sources;
    for (qsizetype i = 0; i < hits.size(); ++i) {
        const QJsonObject &r = hits[i].review;
        const QString when = QDateTime::fromString(r.value(str("callAt")).toString(), Qt::ISODate)
                                 .toString(str("MMM d"));
        const QString overview = r.value(str("overview")).toArray().first().toString();
        text += str("**%1** (%2): %3")
                    .arg(r.value(str("title")).toString(), when,
                         overview.isEmpty() ? hits[i].quote : overview);
        if (!hits[i].quote.isEmpty() && !overview.isEmpty())
            text += str(" As said in the call: \u201c%1\u201d").arg(hits[i].quote);
        text += str(" [%1]\n\n").arg(i + 1);
        sources.append(QJsonObject{{str("label"), r.value(str("title"))},
                                   {str("seconds"), hits[i].seconds},
                                   {str("meetingId"), r.value(str("uriId"))}});
    }
    if (text.isEmpty())
        text = str("I couldn't find that in your meetings. Try naming the meeting or a person who "
                   "was there.");

    QJsonArray chats = list(s, str("assistantChats"));
    QString chatId = body.value(str("chatId")).toString();
    qsizetype at = chatId.isEmpty() ? -1 : indexOf(chats, str("id"), chatId);
    QJsonObject chat = at >= 0 ? chats.at(at).toObject()
                               : QJsonObject{{str("id"), newId(str("chat"))},
                                             {str("teamId"), teamId},
                                             {str("userId"), user.value(str("id"))},
                                             {str("title"), question.left(60)},
                                             {str("createdAt"), nowIso()}};
    // The chat keeps the meeting it is about (the latest question's).
    const QString scope = body.value(str("meetingId")).toString();
    if (scope.isEmpty())
        chat.remove(str("scopeUriId"));
    else
        chat.insert(str("scopeUriId"), scope);
    QJsonArray turns = chat.value(str("turns")).toArray();
    turns.append(QJsonObject{{str("id"), newId(str("turn"))},
                             {str("question"), question},
                             {str("answer"), text.trimmed()},
                             {str("sources"), sources}});
    chat.insert(str("turns"), turns);
    chat.insert(str("updatedAt"), nowIso());
    put(s, str("assistantChats"), chat);
    const QJsonObject summary = chatSummary(chat, s);

    return QJsonObject{{str("question"), question},
                       {str("resolvedQuestion"), question},
                       {str("route"), hits.isEmpty() ? str("none") : str("meetings")},
                       {str("answer"), text.trimmed()},
                       {str("sources"), sources},
                       {str("cards"), cardsFor(s, teamId, question, hits)},
                       {str("followUps"), QJsonArray{str("What were the action items?"),
                                                     str("Who owns the next steps?")}},
                       {str("chat"), summary},
                       {str("ms"), qint64(timer.elapsed())}};
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject chatSummary(const QJsonObject &chat, Server &s)
{
    QJsonObject out{{str("id"), chat.value(str("id"))},
                    {str("title"), chat.value(str("title"))},
                    {str("updatedAt"), chat.value(str("updatedAt"))}};
    const QString scope = chat.value(str("scopeUriId")).toString();
    if (const std::optional<QJsonObject> review =
            scope.isEmpty() ? std::nullopt : find(s, str("reviews"), str("uriId"), scope))
        out.insert(str("scope"), QJsonObject{{str("uriId"), scope},
                                             {str("title"), review->value(str("title"))},
                                             {str("callAt"), review->value(str("callAt"))}});
    return out;
}

// The asking member and the request's body, which must carry a non-blank "question"; answers
// (401/403/404/400) and returns false else.
bool readQuestion(Server &s, const Request &request, Reply &reply, QJsonObject &user,
                  QJsonObject &body)
{
    const std::optional<QJsonObject> member =
        requireMember(s, request, reply, request.param(str("teamId")));
    if (!member)
        return false;
    if (!requireObjectBody(request, reply, body))
        return false;
    if (body.value(str("question")).toString().trimmed().isEmpty()) {
        reply.error(400, str("invalid_question"), str("Ask a question"));
        return false;
    }
    user = *member;
    return true;
}

} // namespace

// Ask: the streamed answer (tool progress, growing answer text, then the whole answer), the plain
// answer, stored chats and the chat's suggested questions.
void registerAskRoutes(Server &server)
{
    Server *s = &server;
    server.route("POST", str("/team/:teamId/assistant/ask/stream"),
                 [s](const Request &request, Reply &reply) {
                     const QString teamId = request.param(str("teamId"));
                     QJsonObject user;
                     QJsonObject body;
                     if (!readQuestion(*s, request, reply, user, body))
                         return;
                     const QJsonObject done = answer(*s, user, teamId, body);
                     QPointer<Stream> stream = reply.stream();
                     if (!stream)
                         return;
                     // Paced like a model that thinks, then writes.
                     QList<QPair<QByteArray, QByteArray>> events{
                         {"tool", compact({{str("name"), str("search_meetings")}})},
                         {"tool", compact({{str("name"), str("read_transcript")}})}};
                     const QStringList words = done.value(str("answer")).toString().split(u' ');
                     QString partial;
                     for (qsizetype i = 0; i < words.size(); ++i) {
                         partial += (i ? str(" ") : QString()) + words[i];
                         if (i % 6 == 5 || i + 1 == words.size())
                             events.push_back({"answer", compact({{str("text"), partial}})});
                     }
                     events.push_back({"done", compact(done)});
                     for (qsizetype i = 0; i < events.size(); ++i) {
                         QTimer::singleShot(
                             int(15 * i), stream,
                             [stream, event = events[i], last = i + 1 == events.size()] {
                                 if (!stream)
                                     return;
                                 stream->event(event.second, event.first);
                                 if (last)
                                     stream->close();
                             });
                     }
                 });

    server.route("POST", str("/team/:teamId/assistant/ask"),
                 [s](const Request &request, Reply &reply) {
                     const QString teamId = request.param(str("teamId"));
                     QJsonObject user;
                     QJsonObject body;
                     if (!readQuestion(*s, request, reply, user, body))
                         return;
                     reply.envelope(answer(*s, user, teamId, body));
                 });

    server.route(
        "GET", str("/team/:teamId/assistant/chats"), [s](const Request &request, Reply &reply) {
            const QString teamId = request.param(str("teamId"));
            const std::optional<QJsonObject> user = requireMember(*s, request, reply, teamId);
            if (!user)
                return;
            QJsonArray chats;
            for (const QJsonValue &value : list(*s, str("assistantChats"))) {
                const QJsonObject chat = value.toObject();
                if (chat.value(str("teamId")).toString() == teamId &&
                    chat.value(str("userId")) == user->value(str("id")))
                    chats.append(chatSummary(chat, *s));
            }
            reply.envelope(QJsonObject{{str("chats"), chats}});
        });

    auto ownChat = [s](const Request &request, Reply &reply) -> std::optional<QJsonObject> {
        const std::optional<QJsonObject> user =
            requireMember(*s, request, reply, request.param(str("teamId")));
        if (!user)
            return std::nullopt;
        const std::optional<QJsonObject> chat =
            find(*s, str("assistantChats"), str("id"), request.param(str("chatId")));
        if (!chat || chat->value(str("userId")) != user->value(str("id"))) {
            reply.error(404, str("chat_not_found"), str("Chat not found"));
            return std::nullopt;
        }
        return chat;
    };
    server.route("GET", str("/team/:teamId/assistant/chats/:chatId"),
                 [s, ownChat](const Request &request, Reply &reply) {
                     const std::optional<QJsonObject> chat = ownChat(request, reply);
                     if (!chat)
                         return;
                     QJsonObject detail = chatSummary(*chat, *s);
                     detail.insert(str("turns"), chat->value(str("turns")));
                     reply.envelope(detail);
                 });
    server.route("DELETE", str("/team/:teamId/assistant/chats/:chatId"),
                 [s, ownChat](const Request &request, Reply &reply) {
                     if (!ownChat(request, reply))
                         return;
                     QJsonArray chats = list(*s, str("assistantChats"));
                     chats.removeAt(indexOf(chats, str("id"), request.param(str("chatId"))));
                     setList(*s, str("assistantChats"), chats);
                     success(reply);
                 });

    server.route(
        "GET", str("/team/:teamId/assistant/context"), [s](const Request &request, Reply &reply) {
            const QString teamId = request.param(str("teamId"));
            if (!requireMember(*s, request, reply, teamId))
                return;
            const QString meetingId =
                request.query.queryItemValue(str("meetingId"), QUrl::FullyDecoded);
            QJsonArray chips;
            if (!meetingId.isEmpty()) {
                chips =
                    QJsonArray{QJsonObject{{str("label"), str("Summary")},
                                           {str("question"), str("Summarize this meeting")}},
                               QJsonObject{{str("label"), str("Action items")},
                                           {str("question"),
                                            str("What are the action items from this meeting?")}}};
            } else {
                chips = QJsonArray{
                    QJsonObject{{str("label"), str("This week")},
                                {str("question"), str("What did we decide this week?")}},
                    QJsonObject{{str("label"), str("Open items")},
                                {str("question"), str("Which action items are still open?")}}};
            }
            bool live = false;
            QJsonObject recent;
            for (const QJsonValue &value : list(*s, str("reviews"))) {
                const QJsonObject r = value.toObject();
                if (r.value(str("teamId")).toString() != teamId)
                    continue;
                // Live: the chat's meeting is in a call (any meeting, for the workspace).
                if (meetingId.isEmpty() || r.value(str("uriId")).toString() == meetingId)
                    live = live || r.value(str("status")).toString() == str("in_call");
                if (r.value(str("status")).toString() == str("ready") &&
                    r.value(str("callAt")).toString() > recent.value(str("readyAt")).toString())
                    recent = QJsonObject{{str("meetingId"), r.value(str("uriId"))},
                                         {str("title"), r.value(str("title"))},
                                         {str("readyAt"), r.value(str("callAt"))}};
            }
            QJsonObject data{{str("chips"), chips}, {str("live"), live}};
            if (!recent.isEmpty())
                data.insert(str("recentlyReady"), recent);
            reply.envelope(data);
        });
}

} // namespace LocalService
