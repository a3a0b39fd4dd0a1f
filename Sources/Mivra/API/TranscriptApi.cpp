// Transcript edits and speakers: statistics, suggestions, assignments, speaker and text edits.

#include "TranscriptApi.h"

#include "API/Models/JsonWriter.h"

using namespace Qt::StringLiterals;

QCoro::Task<QList<SpeakerStat>> TranscriptApi::speakerStats(QString teamId, QString reviewUriId)
{
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"speakers"_s});
    // Cut as it is read (`SpeakerStatLimits`).
    SpeakerStatList answer = co_await m_client.data<SpeakerStatList>(path, "GET");
    co_return std::move(answer.speakers);
}

QCoro::Task<TranscriptApi::SpeakerStatsWithFeatures>
TranscriptApi::speakerStatsWithFeatures(QString teamId, QString reviewUriId)
{
    Request request = m_client.makeRequest(
        APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"speakers"_s}), "GET");
    const SpeakerStatsResponse answer =
        co_await m_client.perform<SpeakerStatsResponse>(std::move(request));
    co_return SpeakerStatsWithFeatures{answer.data.value_or(QList<SpeakerStat>()),
                                       answer.analyticsAvailable()};
}

QCoro::Task<QList<SpeakerSuggestion>> TranscriptApi::speakerSuggestions(QString teamId,
                                                                        QString reviewUriId)
{
    const Path path =
        APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"speaker-suggestions"_s});
    const SpeakerSuggestionsResponse answer =
        co_await m_client.data<SpeakerSuggestionsResponse>(path, "GET");
    co_return answer.suggestions;
}

QCoro::Task<void> TranscriptApi::dismissSpeakerSuggestion(QString teamId, QString reviewUriId,
                                                          QString suggestionId)
{
    Request request = m_client.makeRequest(
        APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"speaker-suggestions"_s,
                                     suggestionId, u"dismiss"_s}),
        "POST", {}, QByteArray("{}"));
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<AssignSpeakerResult>
TranscriptApi::approveSpeakerSuggestion(QString teamId, QString reviewUriId, QString suggestionId,
                                        std::optional<QString> candidateId)
{
    JsonWriter body;
    body.beginObject().optional("candidateId", candidateId).endObject();
    const Path path = APIClient::teamPath(
        teamId, {u"reviews"_s, reviewUriId, u"speaker-suggestions"_s, suggestionId, u"approve"_s});
    co_return co_await m_client.data<AssignSpeakerResult>(path, "POST", {}, body.bytes());
}

QCoro::Task<AssignSpeakerResult>
TranscriptApi::assignSpeaker(QString teamId, QString reviewUriId, QString label,
                             std::optional<QString> userId, std::optional<QString> contactId,
                             std::optional<QString> email, std::optional<QString> name)
{
    JsonWriter body;
    body.beginObject()
        .member("label", label)
        .optional("userId", userId)
        .optional("contactId", contactId);
    body.optional("email", email).optional("name", name).endObject();
    const Path path =
        APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"speakers"_s, u"assign"_s});
    co_return co_await m_client.data<AssignSpeakerResult>(path, "POST", {}, body.bytes());
}

QCoro::Task<TranscriptEditResult>
TranscriptApi::editTranscript(QString teamId, QString reviewUriId,
                              QMap<QString, SpeakerPatch> speakers, QMap<QString, QString> segments)
{
    JsonWriter body;
    body.beginObject().key("speakers").beginObject();
    for (auto it = speakers.cbegin(); it != speakers.cend(); ++it) {
        body.key(it.key()); // service-supplied: escaped by the writer
        it.value().write(body);
    }
    body.endObject().key("segments").beginObject();
    for (auto it = segments.cbegin(); it != segments.cend(); ++it)
        body.key(it.key()).value(it.value());
    body.endObject().endObject();
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"transcript"_s});
    co_return co_await m_client.data<TranscriptEditResult>(path, "PATCH", {}, body.bytes());
}

QCoro::Task<TranscriptApi::SegmentEditResult>
TranscriptApi::editTranscriptSegments(QString teamId, QString reviewUriId, QList<SegmentOp> ops)
{
    JsonWriter body;
    body.beginObject().key("ops").beginArray();
    for (const SegmentOp &op : ops)
        op.write(body);
    body.endArray().endObject();
    const Path path =
        APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"transcript"_s, u"segments"_s});
    co_return co_await m_client.data<SegmentEditResult>(path, "PATCH", {}, body.bytes());
}
