/*
 * Sends each tick to the service and turns the reply into a finished AssistantTickOutput. tick()
 * awaits the request, stores the cursor, the catching-up flag and the segments, then hands the
 * reply to outputOf(). That static step touches no member: it unpacks the optional fields, lays
 * them over a copy of the input and lets AssistantPromptBuilder finish. The stored cursor goes out
 * with the next tick.
 */
#include "CloudBrain.h"

#include "API/APIError.h"
#include "API/AssistantApi.h"
#include "MivraAssistantEngine/AssistantPromptBuilder.h"

CloudBrain::CloudBrain(APIClient *api, QString teamId, QString reviewUriId,
                       std::optional<QString> userName)
    : m_api(api), m_teamId(std::move(teamId)), m_reviewUriId(std::move(reviewUriId)),
      m_userName(std::move(userName))
{
}

QCoro::Task<AssistantTickOutput> CloudBrain::tick(AssistantTickInput input)
{
    // The QPointer is null once the client is destroyed. The exception reaches whoever awaits the
    // task.
    if (!m_api)
        throw std::runtime_error("no service client");
    const AssistantTickResponse response = co_await m_api->assistant().assistantTick(
        m_teamId, m_reviewUriId, m_cursor, input.contextBrief, input.responsibilityTopics,
        input.openTeamTasks, input.allowUnnamedAsked, input.allowedKinds);
    // A reply without a cursor keeps the old one, so the next tick asks from the last known place.
    if (response.cursor)
        m_cursor = response.cursor;
    m_catchingUp = response.catchingUp.value_or(false);
    m_lastSegments.clear();
    for (const AssistantTickResponse::Segment &segment :
         response.segments.value_or(QList<AssistantTickResponse::Segment>())) {
        if (segment.text.value_or(QString()).isEmpty())
            continue;
        // Milliseconds become seconds, so 61000 gives 61; a missing start stays nullopt, not 0.
        m_lastSegments.append(
            {segment.speaker, *segment.text,
             segment.startMs ? std::optional<double>(*segment.startMs / 1000) : std::nullopt});
    }
    co_return outputOf(response, input, m_userName);
}

AssistantTickOutput CloudBrain::outputOf(const AssistantTickResponse &response,
                                         const AssistantTickInput &input,
                                         const std::optional<QString> &userName)
{
    QList<AssistantTickOutput::Suggestion> suggestions;
    QHash<QString, AssistantToolEvidence> evidence;
    QSet<QString> judged;
    for (const AssistantTickResponse::Suggestion &s :
         response.suggestions.value_or(QList<AssistantTickResponse::Suggestion>())) {
        suggestions.append({s.kind.value_or(QString()), s.text.value_or(QString()),
                            s.relatedPrepLine.value_or(QString()),
                            s.relatedPrepScope.value_or(QString()),
                            s.importance.value_or(QStringLiteral("low"))});
        // Evidence and verdicts are keyed by text, so a suggestion without text gets neither.
        if (!s.text)
            continue;
        if (s.toolEvidence)
            evidence.insert(*s.text, *s.toolEvidence);
        if (s.judged.value_or(false))
            judged.insert(*s.text);
    }
    // A coveredSharedLines that is present but empty still wins over coveredPrepLines.
    const AssistantTickOutput raw = AssistantTickOutput::scoped(
        suggestions, response.coveredPersonalLines.value_or(QStringList()),
        response.coveredSharedLines ? *response.coveredSharedLines
                                    : response.coveredPrepLines.value_or(QStringList()),
        response.newCommitments.value_or(QStringList()));
    // A missing transcript window falls back to the input's; a missing summary or recent window
    // becomes empty.
    AssistantTickInput final = input;
    final.summary = response.summary.value_or(QString());
    final.transcriptWindow = response.transcriptWindow.value_or(input.transcriptWindow);
    final.recentTranscriptWindow = response.recentTranscriptWindow.value_or(QString());
    final.cloudToolEvidence = evidence;
    final.serverJudgedTexts = judged;
    return AssistantPromptBuilder::finalizeRaw(raw, final, userName);
}
