#pragma once

// The assistant: streamed and plain answers, stored chats, mention sources, the chat's context, the
// in-call tick and briefing, a meeting's findings, and the Slack integration. Reached as
// `client.assistant()` of the APIClient that sends them.

#include "API/APIClient.h"
#include "API/Models/Ask.h"
#include "API/Models/AssistantRecords.h"
#include "API/Models/Review.h"
#include "API/Models/Slack.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class AssistantApi {
public:
    explicit AssistantApi(APIClient &client) : m_client(client) {}
    Q_DISABLE_COPY_MOVE(AssistantApi)

    // Streams the answer to a typed question: `onTool` and `onText` run (on this thread, in
    // stream order) for each tool and answer-text event, before the result is returned. Falls
    // back to the plain endpoint when the service has no stream (404/405). When `holder` is
    // given, its destruction closes the connection at once (the answer then ends as cancelled);
    // a holder already gone sends nothing.
    QCoro::Task<AssistantAskResponse>
    assistantAskStream(QString teamId, std::optional<QString> meetingId, QString question,
                       std::optional<QString> chatId, QList<AssistantAskMention> mentions,
                       std::function<void(const QString &)> onTool,
                       std::function<void(const QString &)> onText, QPointer<QObject> holder = {},
                       std::function<bool()> textWanted = {});
    QCoro::Task<AssistantAskResponse> assistantAsk(QString teamId, QString question,
                                                   QString contextBrief, QString source,
                                                   std::optional<QString> meetingId,
                                                   std::optional<QString> chatId,
                                                   QList<AssistantAskMention> mentions);
    // The earlier chats, each id once as first listed; with `kept`, the first `kept` of them, the
    // list's others never decoded.
    QCoro::Task<QList<AssistantChatSummary>> assistantChats(QString teamId,
                                                            std::optional<qsizetype> kept = {});
    QCoro::Task<AssistantChatDetail> assistantChat(QString teamId, QString chatId);
    QCoro::Task<void> deleteAssistantChat(QString teamId, QString chatId);
    QCoro::Task<QList<Review>> askableMeetings(QString teamId);
    QCoro::Task<QList<AskPerson>> askPeople(QString teamId);
    QCoro::Task<AssistantAskContext> assistantContext(QString teamId,
                                                      std::optional<QString> meetingId = {});
    // The context as a glance needs it: its first `chipsKept` chips alone are decoded (a long
    // list's others never are), and an answer whose digest is `known`, the very one read before,
    // is not decoded at all. Errors are thrown as by assistantContext.
    struct ContextGlance {
        size_t digest = 0;                          // of the answer's body
        std::optional<AssistantAskContext> context; // empty: the answer was the `known` one
    };
    QCoro::Task<ContextGlance> assistantContextGlance(QString teamId,
                                                      std::optional<QString> meetingId,
                                                      qsizetype chipsKept,
                                                      std::optional<size_t> known = {});
    QCoro::Task<AssistantTickResponse>
    assistantTick(QString teamId, QString reviewUriId, std::optional<QString> after,
                  QString contextBrief, QStringList responsibilityTopics, QStringList openTeamTasks,
                  bool allowUnnamedAsked, AssistantKindSet allowedKinds);
    QCoro::Task<AssistantBriefingResponse> assistantBriefing(QString teamId, QString reviewUriId,
                                                             QString previousContext);
    QCoro::Task<QList<AssistantFinding>> getAssistantFindings(QString teamId, QString reviewUriId);
    QCoro::Task<QList<AssistantFinding>>
    upsertAssistantFindings(QString teamId, QString reviewUriId,
                            QList<AssistantFindingDraft> findings);
    QCoro::Task<AssistantFinding> dismissAssistantFinding(QString teamId, QString reviewUriId,
                                                          QString findingId);
    QCoro::Task<AssistantFinding> classifyAssistantFinding(QString teamId, QString reviewUriId,
                                                           QString findingId);
    // Returns the new action item's id.
    QCoro::Task<QString> convertAssistantFinding(QString teamId, QString reviewUriId,
                                                 QString findingId,
                                                 std::optional<QString> text = {});
    QCoro::Task<SlackIntegrationStatus> teamSlackStatus(QString teamId);
    QCoro::Task<QList<SlackChannel>> slackChannels(QString teamId);
    QCoro::Task<void> postAnswerToSlack(QString teamId, SlackAnswerPost post);

private:
    using Path = APIClient::Path;
    using Request = APIClient::Request;
    using Answer = APIClient::Answer;
    using Query = APIClient::Query;

    APIClient &m_client;
};
