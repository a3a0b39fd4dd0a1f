// The assistant: streamed and plain answers, stored chats, mention sources, the chat's context,
// the in-call tick and briefing, a meeting's findings, and the Slack integration.

#include "AssistantApi.h"

#include "API/AnswerStreamReply.h"
#include "API/Models/FlexibleDate.h"
#include "API/Models/JsonDecode.h"
#include "API/Models/JsonSpans.h"
#include "API/Models/JsonWriter.h"
#include "API/RequestCancellation.h"
#include "MivraModelText/ModelText.h"

#include <QCoro/QCoroSignal>
#include <QSet>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// The question body; the question, brief and mentions are cut to what the service accepts.
QByteArray askBody(const QString &question, const QString &contextBrief, const QString &source,
                   const std::optional<QString> &meetingId, const std::optional<QString> &chatId,
                   const QString &format, const QList<AssistantAskMention> &mentions)
{
    AssistantChatAskRequest request;
    request.question = ModelText::firstCharacters(question, 600);
    // The brief goes in uncut: assistantAsk shortens it to 5000 characters before it calls, and
    // assistantAskStream hands over a null string.
    request.contextBrief = contextBrief;
    request.source = source;
    // The clock is read on every call, so a body built a second time carries its own time.
    // assistantAskStream relies on this when it falls back to the plain endpoint.
    request.localTime = Iso8601::localWithOffset(QDateTime::currentDateTime());
    request.timeZone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    request.meetingId = meetingId;
    request.chatId = chatId;
    request.format = format;
    // An empty list leaves the field untouched. Otherwise `mid(0, 10)` keeps the front of the
    // list: 14 mentions become the first 10, and 3 stay 3.
    if (!mentions.isEmpty())
        request.mentions = mentions.mid(0, 10);
    return request.toJson();
}

// The enveloped context read piece by piece with its first `chipsKept` chips, the others
// skipped unread (a flooded list is tens of megabytes); empty when the answer cannot be followed
// so or does not decode, and it is then read as a whole, which reports it as any answer.
std::optional<AssistantAskContext> contextInPieces(const APIClient::Answer &answer,
                                                   qsizetype chipsKept)
{
    // A failed answer is left to the caller's whole decoding, so that errors are raised in one
    // place.
    if (!answer.isHttp || answer.status < 200 || answer.status > 299)
        return std::nullopt;
    // The record is a view and owns no bytes; the list's span is resolved against it below, so
    // `answer` has to stay alive and unchanged until the elements are read.
    const std::optional<QByteArrayView> record = Json::envelopedRecord(answer.body);
    if (!record)
        return std::nullopt;
    const std::optional<Json::RecordWithList> split = Json::splitRecord(*record, "chips"_L1);
    if (!split)
        return std::nullopt;
    const std::optional<Json::Span> &chips = split->list;
    try {
        // The fields outside the list are decoded first and the chips are set on the result
        // afterwards. A DecodeError from either step ends in the catch below.
        AssistantAskContext context = AssistantAskContext::fromJson(split->rest);
        // The span gives raw JSON text, hence the comparison with the four letters of `null`. A
        // missing or null list is a valid context, so it is returned here instead of sending the
        // caller to the whole decoding.
        if (!chips || chips->in(*record) == "null")
            return context;
        std::optional<QList<AssistantContextChip>> kept =
            Json::readElements<AssistantContextChip>(chips->in(*record), chipsKept);
        if (!kept)
            return std::nullopt;
        context.chips = *std::move(kept);
        return context;
    } catch (const DecodeError &) {
        // The error is swallowed on purpose: the caller reads an empty result as "decode the whole
        // answer", and a payload that is really broken is reported from there.
        return std::nullopt;
    }
}

// The first `kept` chats of the enveloped list, each id once, parsed one by one until they are
// found; empty when the answer cannot be followed so or does not decode (read as a whole then).
std::optional<QList<AssistantChatSummary>> chatsInPieces(const APIClient::Answer &answer,
                                                         qsizetype kept)
{
    if (!answer.isHttp || answer.status < 200 || answer.status > 299)
        return std::nullopt;
    const std::optional<QByteArrayView> record = Json::envelopedRecord(answer.body);
    if (!record)
        return std::nullopt;
    const std::optional<Json::RecordWithList> split = Json::splitRecord(*record, "chats"_L1);
    if (!split)
        return std::nullopt;
    const std::optional<Json::Span> &chats = split->list;
    // An absent or null list is a full result, an empty list, and not std::nullopt, which would
    // make the caller decode the same answer again.
    if (!chats || chats->in(*record) == "null")
        return QList<AssistantChatSummary>();
    // Captured by reference in the filter below, which is enough because the elements are read
    // before this function returns.
    QSet<QString> seen;
    return Json::readElements<AssistantChatSummary>(chats->in(*record), kept,
                                                    [&seen](const AssistantChatSummary &chat) {
                                                        // Called for the chats in list order, so the first
                                                        // one with an id wins: ids a, b, a give true, true,
                                                        // false.
                                                        if (seen.contains(chat.id))
                                                            return false;
                                                        seen.insert(chat.id);
                                                        return true;
                                                    });
}

// Limits both the number of texts and the length of each one. With 8 and 120, a list of 10 texts
// gives its first 8, each cut to 120 characters; a shorter list keeps all its entries, and an
// empty one stays empty.
QStringList firstEntries(const QStringList &texts, int count, int characters)
{
    QStringList out;
    for (qsizetype i = 0; i < texts.size() && i < count; ++i)
        out.push_back(ModelText::firstCharacters(texts[i], characters));
    return out;
}

} // namespace

// Asks over the event stream and falls back to the plain endpoint only when the stream's outcome
// is NoStream; every other failure is thrown. The parameters are taken by value because the
// coroutine still uses them after it has been suspended, when a caller's references could be gone.
QCoro::Task<AssistantAskResponse>
AssistantApi::assistantAskStream(QString teamId, std::optional<QString> meetingId, QString question,
                                 std::optional<QString> chatId, QList<AssistantAskMention> mentions,
                                 std::function<void(const QString &)> onTool,
                                 std::function<void(const QString &)> onText,
                                 QPointer<QObject> holder, std::function<bool()> textWanted)
{
    // A QPointer turns null when its object is destroyed, so null alone is ambiguous later on.
    // This flag tells "the holder has gone" from "no holder was given", and only the former
    // cancels.
    const bool held = !holder.isNull();
    auto cancelled = [] {
        return TransportError(TransportError::Kind::Cancelled,
                              QNetworkReply::OperationCanceledError,
                              u"The request was cancelled."_s);
    };
    if (held && !holder)
        throw cancelled();
    Request request = m_client.makeRequest(
        APIClient::teamPath(teamId, {u"assistant"_s, u"ask"_s, u"stream"_s}), "POST", {},
        askBody(question, QString(), u"typed"_s, meetingId, chatId, u"rich"_s, mentions));
    // The assistant may think for minutes between events; an answer that streams on for a
    // quarter of an hour is not going to end.
    request.timeoutMs = 600 * 1000;
    request.lifetimeMs = 900 * 1000;
    // AnswerStreamReply reads a success as events only when its content type contains this one;
    // any other success is collected and ends as a failure.
    request.request.setRawHeader("Accept", "text/event-stream");

    // Progress reaches the caller in stream order, each as soon as its event is complete.
    std::optional<AssistantAskResponse> answer;
    // The reply lives in the coroutine's frame and is declared after `answer`, so it is destroyed
    // first, and the decoder's reference stays good for as long as the reply can call it.
    AnswerStreamReply reply(m_client.streamSession(), request, std::move(onTool), std::move(onText),
                            [&answer](const QJsonValue &payload) -> QString {
                                try {
                                    // An empty return marks the stream as answered. A DecodeError
                                    // is turned into text here because AnswerEvents expects a
                                    // description, from which it makes its `decode_error`; thrown
                                    // on, it would pass through the reply's signal handlers.
                                    answer = AssistantAskResponse::fromJson(payload);
                                    return {};
                                } catch (const DecodeError &error) {
                                    return error.description();
                                }
                            });
    // An empty function is allowed: AnswerEvents then reads the text of each "answer" event.
    reply.setTextWanted(std::move(textWanted));
    // The reply is also the connection's context object, so the connection ends with it, and an
    // abort still queued at that point is dropped instead of reaching a destroyed reply.
    if (held) {
        // Queued: the abort never runs inside the holder's owner as it is being destroyed.
        QObject::connect(
            holder, &QObject::destroyed, &reply, [&reply] { reply.abort(); }, Qt::QueuedConnection);
    }
    // `finished()` is emitted once only. Waiting for it on a reply that has already ended would
    // suspend this coroutine for good.
    if (!reply.isFinished())
        co_await qCoro(&reply, &AnswerStreamReply::finished);

    switch (reply.outcome()) {
    case AnswerStreamReply::Outcome::Answered:
        // Set by now: this outcome needs a "done" event whose decoder returned an empty string,
        // and it does so only after filling `answer`.
        co_return *answer;
    case AnswerStreamReply::Outcome::TransferFailed:
        // The reply stores its transport error before it ends with this outcome. An abort caused
        // by the holder's end comes out here too.
        throw *reply.transportError();
    case AnswerStreamReply::Outcome::NoStream:
        break;
    default:
        // The reply sets its error before each Failed end, so the dereference holds. The client
        // did not run this stream itself, so it is told of the failure here, before the throw
        // leaves the coroutine.
        m_client.noteSessionRejection(request, *reply.error());
        throw *reply.error();
    }
    // The holder may have been destroyed while the stream was awaited. Checking again keeps a
    // second question from being sent for nobody.
    if (held && !holder)
        throw cancelled();
    // No stream endpoint: ask once more, plainly, with a fresh local time. The holder's end
    // withdraws this request as it ends the stream.
    auto withdraw = std::make_shared<RequestCancellation>();
    if (held) {
        // The lambda takes a plain pointer because the connection would otherwise share ownership
        // of its own context object and keep it alive until the holder goes. The earlier
        // connection to the reply may stay: abort() does nothing on a finished reply.
        QObject::connect(
            holder, &QObject::destroyed, withdraw.get(),
            [withdraw = withdraw.get()] { withdraw->cancel(); }, Qt::QueuedConnection);
    }
    const Path plain = APIClient::teamPath(teamId, {u"assistant"_s, u"ask"_s});
    const QByteArray body =
        askBody(question, QString(), u"typed"_s, meetingId, chatId, u"rich"_s, mentions);
    co_return co_await m_client.data<AssistantAskResponse>(plain, "POST", {}, body, withdraw);
}

// Asks the plain endpoint directly, without progress callbacks or a holder to withdraw it. The
// brief is cut here, since askBody passes it on as it is.
QCoro::Task<AssistantAskResponse> AssistantApi::assistantAsk(QString teamId, QString question,
                                                             QString contextBrief, QString source,
                                                             std::optional<QString> meetingId,
                                                             std::optional<QString> chatId,
                                                             QList<AssistantAskMention> mentions)
{
    const QByteArray body = askBody(question, ModelText::firstCharacters(contextBrief, 5000),
                                    source, meetingId, chatId, u"plain"_s, mentions);
    const Path path = APIClient::teamPath(teamId, {u"assistant"_s, u"ask"_s});
    co_return co_await m_client.data<AssistantAskResponse>(path, "POST", {}, body);
}

// Without `kept` the whole list is returned; with it, at most that many chats, a negative number
// counting as zero. Either way each id appears once.
QCoro::Task<QList<AssistantChatSummary>> AssistantApi::assistantChats(QString teamId,
                                                                      std::optional<qsizetype> kept)
{
    const Path path = APIClient::teamPath(teamId, {u"assistant"_s, u"chats"_s});
    Request request = m_client.makeRequest(path, "GET");
    APIClient::Answer answer = co_await m_client.send(std::move(request));
    // Captures copies only, so it does not depend on this coroutine's variables wherever
    // decodeAnswer runs it.
    std::function<QList<AssistantChatSummary>(const APIClient::Answer &)> decode =
        [at = path.text, kept](const APIClient::Answer &answer) {
            // An empty result from the piecewise reading falls through to the whole decoding
            // below, which gives the list or throws the answer's error.
            if (kept)
                if (std::optional<QList<AssistantChatSummary>> chats =
                        chatsInPieces(answer, std::max<qsizetype>(*kept, 0)))
                    return *std::move(chats);
            QList<AssistantChatSummary> chats =
                APIClient::decodeEnvelope<AssistantChatList>(answer, at)
                    .chats.value_or(QList<AssistantChatSummary>());
            QSet<QString> seen;
            // A set that did not grow has met the id before. For ids a, b, a the size goes 0 to 1,
            // 1 to 2, then stays 2, so the third chat is removed and the first of each id stays,
            // as in chatsInPieces.
            chats.removeIf([&seen](const AssistantChatSummary &chat) {
                const qsizetype before = seen.size();
                seen.insert(chat.id);
                return seen.size() == before;
            });
            // Cut only after the duplicates are gone: ids a, a, b with `kept` 2 give a and b,
            // whereas cutting first would leave a alone.
            if (kept && chats.size() > *kept)
                chats = chats.first(std::max<qsizetype>(*kept, 0));
            return chats;
        };
    co_return co_await APIClient::decodeAnswer(std::move(answer), std::move(decode));
}

QCoro::Task<AssistantChatDetail> AssistantApi::assistantChat(QString teamId, QString chatId)
{
    const Path path = APIClient::teamPath(teamId, {u"assistant"_s, u"chats"_s, chatId});
    co_return co_await m_client.data<AssistantChatDetail>(path, "GET");
}

QCoro::Task<void> AssistantApi::deleteAssistantChat(QString teamId, QString chatId)
{
    Request request = m_client.makeRequest(
        APIClient::teamPath(teamId, {u"assistant"_s, u"chats"_s, chatId}), "DELETE");
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<QList<Review>> AssistantApi::askableMeetings(QString teamId)
{
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s});
    // Both states travel in one comma-separated value, not as two parameters.
    const Query query{{u"status"_s, u"ready,in_call"_s}};
    const ReviewsPage page = co_await m_client.data<ReviewsPage>(path, "GET", query);
    co_return page.reviews;
}

QCoro::Task<QList<AskPerson>> AssistantApi::askPeople(QString teamId)
{
    // With no further segments the path is the team's own record, whose users are the people
    // offered.
    const Path path = APIClient::teamPath(teamId, {});
    const TeamDetail team = co_await m_client.data<TeamDetail>(path, "GET");
    QList<AskPerson> people;
    // A member from whom fromMember makes no person is left out, so the result can be shorter than
    // the team; the order stays the team's.
    for (const TeamMemberUser &user : team.users)
        if (std::optional<AskPerson> person =
                AskPerson::fromMember(user.firstName, user.lastName, user.email, user.pictureUrl))
            people.push_back(std::move(*person));
    co_return people;
}

QCoro::Task<AssistantAskContext> AssistantApi::assistantContext(QString teamId,
                                                                std::optional<QString> meetingId)
{
    Query query;
    // Without a meeting the parameter is left out altogether rather than sent empty.
    if (meetingId)
        query.push_back({u"meetingId"_s, *meetingId});
    const Path path = APIClient::teamPath(teamId, {u"assistant"_s, u"context"_s});
    co_return co_await m_client.data<AssistantAskContext>(path, "GET", query);
}

// Reads the context for a caller that asks repeatedly. The digest returned goes back in as `known`
// next time; when a successful answer has the same digest, the glance comes back without a
// context, meaning nothing has changed and nothing was decoded.
QCoro::Task<AssistantApi::ContextGlance>
AssistantApi::assistantContextGlance(QString teamId, std::optional<QString> meetingId,
                                     qsizetype chipsKept, std::optional<size_t> known)
{
    Query query;
    if (meetingId)
        query.push_back({u"meetingId"_s, *meetingId});
    const Path path = APIClient::teamPath(teamId, {u"assistant"_s, u"context"_s});
    Request request = m_client.makeRequest(path, "GET", query);
    APIClient::Answer answer = co_await m_client.send(std::move(request));
    // Clamped before the lambda copies it, since the count is later passed to `first()`, which
    // must not get a negative one.
    chipsKept = std::max<qsizetype>(chipsKept, 0);
    std::function<ContextGlance(const APIClient::Answer &)> decode =
        [at = path.text, chipsKept, known](const APIClient::Answer &answer) {
            ContextGlance glance;
            // The status seeds the hash, so the digest covers it along with the body.
            glance.digest = qHash(QByteArrayView(answer.body), size_t(answer.status));
            // Only a success may be skipped as unchanged. A failed answer goes on to the decoding,
            // so that its error is thrown each time.
            if (known && *known == glance.digest && answer.isHttp && answer.status >= 200 &&
                answer.status <= 299)
                return glance;
            glance.context = contextInPieces(answer, chipsKept);
            if (!glance.context) {
                AssistantAskContext whole =
                    APIClient::decodeEnvelope<AssistantAskContext>(answer, at);
                // The whole decoding keeps every chip, so the list is trimmed to match the
                // piecewise result: with `chipsKept` 20, a list of 5000 is cut to its first 20.
                if (whole.chips && whole.chips->size() > chipsKept)
                    whole.chips = whole.chips->first(chipsKept);
                glance.context = std::move(whole);
            }
            return glance;
        };
    co_return co_await APIClient::decodeAnswer(std::move(answer), std::move(decode));
}

QCoro::Task<AssistantTickResponse>
AssistantApi::assistantTick(QString teamId, QString reviewUriId, std::optional<QString> after,
                            QString contextBrief, QStringList responsibilityTopics,
                            QStringList openTeamTasks, bool allowUnnamedAsked,
                            AssistantKindSet allowedKinds)
{
    AssistantTickRequest tick;
    tick.contextBrief = ModelText::firstCharacters(contextBrief, 2500);
    // Both lists are capped at 8 entries of 120 characters, which bounds the body however much the
    // caller has gathered.
    tick.responsibilityTopics = firstEntries(responsibilityTopics, 8, 120);
    tick.openTeamTasks = firstEntries(openTeamTasks, 8, 120);
    tick.allowUnnamedAsked = allowUnnamedAsked;
    // The caller says what is allowed, while the request names what is disabled, so the set is
    // converted here.
    tick.disabledKinds = AssistantTickRequest::disabledKindsFor(allowedKinds);
    Query query;
    // The position goes into the query, not the body; without one the parameter is absent.
    if (after)
        query.push_back({u"after"_s, *after});
    const Path path =
        APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"assistant"_s, u"tick"_s});
    co_return co_await m_client.data<AssistantTickResponse>(path, "POST", query, tick.toJson());
}

QCoro::Task<AssistantBriefingResponse>
AssistantApi::assistantBriefing(QString teamId, QString reviewUriId, QString previousContext)
{
    const QByteArray body =
        AssistantBriefingRequest{ModelText::firstCharacters(previousContext, 8000)}.toJson();
    const Path path =
        APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"assistant"_s, u"briefing"_s});
    co_return co_await m_client.data<AssistantBriefingResponse>(path, "POST", {}, body);
}

QCoro::Task<QList<AssistantFinding>> AssistantApi::getAssistantFindings(QString teamId,
                                                                        QString reviewUriId)
{
    const Path path =
        APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"assistant-findings"_s});
    co_return co_await m_client.data<QList<AssistantFinding>>(path, "GET");
}

QCoro::Task<QList<AssistantFinding>>
AssistantApi::upsertAssistantFindings(QString teamId, QString reviewUriId,
                                      QList<AssistantFindingDraft> findings)
{
    const Path path =
        APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"assistant-findings"_s});
    // The path is the one getAssistantFindings reads; POST sends all the drafts in one body. The
    // findings returned come from the response, not from the drafts.
    co_return co_await m_client.data<QList<AssistantFinding>>(
        path, "POST", {}, AssistantFindingDraft::bodyJson(findings));
}

QCoro::Task<AssistantFinding>
AssistantApi::dismissAssistantFinding(QString teamId, QString reviewUriId, QString findingId)
{
    const Path path = APIClient::teamPath(
        teamId, {u"reviews"_s, reviewUriId, u"assistant-findings"_s, findingId, u"dismiss"_s});
    // The path alone names the finding and the action, so no body is sent. The finding returned is
    // the one in the response and can replace the caller's copy.
    co_return co_await m_client.data<AssistantFinding>(path, "POST");
}

QCoro::Task<AssistantFinding>
AssistantApi::classifyAssistantFinding(QString teamId, QString reviewUriId, QString findingId)
{
    const Path path = APIClient::teamPath(
        teamId, {u"reviews"_s, reviewUriId, u"assistant-findings"_s, findingId, u"classify"_s});
    co_return co_await m_client.data<AssistantFinding>(path, "POST");
}

QCoro::Task<QString> AssistantApi::convertAssistantFinding(QString teamId, QString reviewUriId,
                                                           QString findingId,
                                                           std::optional<QString> text)
{
    JsonWriter body;
    // The body is a JSON object even when no text is given.
    body.beginObject().optional("text", text).endObject();
    const Path path = APIClient::teamPath(
        teamId, {u"reviews"_s, reviewUriId, u"assistant-findings"_s, findingId, u"action-item"_s});
    const APIClientTypes::CreatedId created =
        co_await m_client.data<APIClientTypes::CreatedId>(path, "POST", {}, body.bytes());
    // Only the new item's id is handed back.
    co_return created.id;
}

QCoro::Task<SlackIntegrationStatus> AssistantApi::teamSlackStatus(QString teamId)
{
    const Path path = APIClient::teamPath(teamId, {u"slack"_s});
    co_return co_await m_client.data<SlackIntegrationStatus>(path, "GET");
}

QCoro::Task<QList<SlackChannel>> AssistantApi::slackChannels(QString teamId)
{
    const Path path = APIClient::teamPath(teamId, {u"slack"_s, u"channels"_s});
    const SlackChannelsResponse answer = co_await m_client.data<SlackChannelsResponse>(path, "GET");
    co_return answer.sortedChannels();
}

QCoro::Task<void> AssistantApi::postAnswerToSlack(QString teamId, SlackAnswerPost post)
{
    const std::optional<QByteArray> body = post.toJson();
    // Thrown before a request is made, hence status 0: no HTTP answer stands behind this error.
    if (!body)
        throw APIError(0, u"encode_error"_s, u"The answer could not be written as JSON."_s);
    Request request = m_client.makeRequest(APIClient::teamPath(teamId, {u"slack"_s, u"post"_s}),
                                           "POST", {}, *body);
    co_await m_client.performSuccessOnly(std::move(request));
}
