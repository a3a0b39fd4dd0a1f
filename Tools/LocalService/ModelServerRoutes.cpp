/*
 * Registers a model list and a chat endpoint whose behaviour is read from the server's state on
 * each request, so it can be changed between requests. A chat request passes its checks in a fixed
 * order: availability, recording, forced failure, context length, then the next scripted reply.
 * The handler works on a copy of the state object and must store it back on each path that leaves
 * after the recording, or the record and the used-up reply would be lost.
 */
#include "Server.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace LocalService {

// A stand-in for a local language-model server speaking the OpenAI-compatible chat API, for the
// assistant's on-device brain. Tests steer it through state()["modelServer"]:
//   "available" (default true): false answers 503 "Loading model" everywhere;
//   "contextChars": a request whose messages are longer than this overflows the context window;
//   "replies": texts answered in turn (then '{"suggestions":[]}');
//   "delayMs": answers that long after the request;
//   "failStatus": every chat request, once recorded, is refused with this status.
// Every chat request is recorded in "requests" as {"system", "user"}.
void registerModelServerRoutes(Server &server)
{
    // Both handlers hold a copy of this lambda, since they run after the registering function has
    // returned. The server is held by reference and must outlive its routes.
    const auto loading = [](Reply &reply) {
        reply.json(QJsonObject{{u"error"_s, QJsonObject{{u"code"_s, 503},
                                                        {u"message"_s, u"Loading model"_s},
                                                        {u"type"_s, u"unavailable_error"_s}}}},
                   503);
    };

    server.route("GET", u"/v1/models"_s, [&server, loading](const Request &, Reply &reply) {
        const QJsonObject state = server.state().value(u"modelServer"_s).toObject();
        // A missing or non-boolean value counts as available.
        if (!state.value(u"available"_s).toBool(true))
            return loading(reply);
        reply.json(QJsonObject{{u"object"_s, u"list"_s},
                               {u"data"_s, QJsonArray{QJsonObject{{u"id"_s, u"local-model"_s},
                                                                  {u"object"_s, u"model"_s}}}}});
    });

    server.route(
        "POST", u"/v1/chat/completions"_s,
        [&server, loading](const Request &request, Reply &reply) {
            QJsonObject state = server.state().value(u"modelServer"_s).toObject();
            // Leaves before anything is recorded, so a request refused as loading shows up nowhere
            // in "requests" and uses no reply.
            if (!state.value(u"available"_s).toBool(true))
                return loading(reply);
            const QJsonArray messages = request.json().toObject().value(u"messages"_s).toArray();
            QJsonObject recorded;
            qsizetype length = 0;
            for (const QJsonValue &m : messages) {
                const QString content = m.toObject().value(u"content"_s).toString();
                // Keyed by role, so a later message with the same role replaces the earlier one in
                // the record. The length below still counts both.
                recorded.insert(m.toObject().value(u"role"_s).toString(), content);
                length += content.size();
            }
            QJsonArray requests = state.value(u"requests"_s).toArray();
            requests.append(recorded);
            state.insert(u"requests"_s, requests);
            // Zero or a missing value means no forced failure. The state is stored before
            // refusing, which keeps the record, and "replies" stays untouched for a later request.
            if (const int failStatus = state.value(u"failStatus"_s).toInt(0)) {
                server.state().insert(u"modelServer"_s, state);
                return reply.json(
                    QJsonObject{{u"error"_s, QJsonObject{{u"code"_s, failStatus},
                                                         {u"message"_s, u"Refused"_s},
                                                         {u"type"_s, u"server_error"_s}}}},
                    failStatus);
            }
            const int contextChars = state.value(u"contextChars"_s).toInt(0);
            // The limit itself still fits: with contextChars at 100, a total of 100 passes and 101
            // is refused. Zero or less switches the check off. Only message contents count, not
            // roles, and a refusal uses no reply.
            if (contextChars > 0 && length > contextChars) {
                server.state().insert(u"modelServer"_s, state);
                return reply.json(
                    QJsonObject{
                        {u"error"_s,
                         QJsonObject{{u"code"_s, 400},
                                     {u"message"_s, u"the request exceeds the available context "
                                                    u"size, try increasing it"_s},
                                     {u"type"_s, u"exceed_context_size_error"_s}}}},
                    400);
            }
            QJsonArray replies = state.value(u"replies"_s).toArray();
            // takeAt() shortens only the local array; the inserts below make the next request get
            // the next text.
            const QString content =
                replies.isEmpty() ? u"{\"suggestions\":[]}"_s : replies.takeAt(0).toString();
            state.insert(u"replies"_s, replies);
            // Stored before any delay, so a request that arrives while this answer is still
            // waiting already gets the following reply.
            server.state().insert(u"modelServer"_s, state);
            const QJsonObject answer{
                {u"object"_s, u"chat.completion"_s},
                {u"choices"_s,
                 QJsonArray{QJsonObject{{u"index"_s, 0},
                                        {u"message"_s, QJsonObject{{u"role"_s, u"assistant"_s},
                                                                   {u"content"_s, content}}},
                                        {u"finish_reason"_s, u"stop"_s}}}}};
            const int delayMs = state.value(u"delayMs"_s).toInt(0);
            // The delayed callback owns a copy of the answer, because the handler's locals are
            // gone when it runs.
            if (delayMs > 0)
                reply.after(delayMs, [answer](Reply later) { later.json(answer); });
            else
                reply.json(answer);
        });
}

} // namespace LocalService
