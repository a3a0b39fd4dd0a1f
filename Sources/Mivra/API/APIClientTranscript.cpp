// Transcript edits and speakers: statistics, suggestions, assignments, speaker and text edits.

#include "APIClient.h"

#include "API/Models/JsonWriter.h"

using namespace Qt::StringLiterals;

QCoro::Task<QList<SpeakerStat>> APIClient::speakerStats(QString teamId, QString reviewUriId)
{
    const Path path = teamPath(teamId, {u"reviews"_s, reviewUriId, u"speakers"_s});
    co_return co_await data<QList<SpeakerStat>>(path, "GET");
}

QCoro::Task<APIClient::SpeakerStatsWithFeatures>
APIClient::speakerStatsWithFeatures(QString teamId, QString reviewUriId)
{
    Request request =
        makeRequest(teamPath(teamId, {u"reviews"_s, reviewUriId, u"speakers"_s}), "GET");
    const SpeakerStatsResponse answer = co_await perform<SpeakerStatsResponse>(std::move(request));
    co_return SpeakerStatsWithFeatures{answer.data.value_or(QList<SpeakerStat>()),
                                       answer.analyticsAvailable()};
}

QCoro::Task<QList<SpeakerSuggestion>> APIClient::speakerSuggestions(QString teamId,
                                                                    QString reviewUriId)
{
    const Path path = teamPath(teamId, {u"reviews"_s, reviewUriId, u"speaker-suggestions"_s});
    const SpeakerSuggestionsResponse answer =
        co_await data<SpeakerSuggestionsResponse>(path, "GET");
    co_return answer.suggestions;
}

QCoro::Task<void> APIClient::dismissSpeakerSuggestion(QString teamId, QString reviewUriId,
                                                      QString suggestionId)
{
    Request request =
        makeRequest(teamPath(teamId, {u"reviews"_s, reviewUriId, u"speaker-suggestions"_s,
                                      suggestionId, u"dismiss"_s}),
                    "POST", {}, QByteArray("{}"));
    co_await performSuccessOnly(std::move(request));
}

QCoro::Task<AssignSpeakerResult>
APIClient::approveSpeakerSuggestion(QString teamId, QString reviewUriId, QString suggestionId,
                                    std::optional<QString> candidateId)
{
    JsonWriter body;
    body.beginObject().optional("candidateId", candidateId).endObject();
    const Path path = teamPath(
        teamId, {u"reviews"_s, reviewUriId, u"speaker-suggestions"_s, suggestionId, u"approve"_s});
    co_return co_await data<AssignSpeakerResult>(path, "POST", {}, body.bytes());
}

QCoro::Task<AssignSpeakerResult>
APIClient::assignSpeaker(QString teamId, QString reviewUriId, QString label,
                         std::optional<QString> userId, std::optional<QString> contactId,
                         std::optional<QString> email, std::optional<QString> name)
{
    JsonWriter body;
    body.beginObject()
        .member("label", label)
        .optional("userId", userId)
        .optional("contactId", contactId);
    body.optional("email", email).optional("name", name).endObject();
    const Path path = teamPath(teamId, {u"reviews"_s, reviewUriId, u"speakers"_s, u"assign"_s});
    co_return co_await data<AssignSpeakerResult>(path, "POST", {}, body.bytes());
}

QCoro::Task<TranscriptEditResult> APIClient::editTranscript(QString teamId, QString reviewUriId,
                                                            QMap<QString, SpeakerPatch> speakers,
                                                            QMap<QString, QString> segments)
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
    const Path path = teamPath(teamId, {u"reviews"_s, reviewUriId, u"transcript"_s});
    co_return co_await data<TranscriptEditResult>(path, "PATCH", {}, body.bytes());
}

QCoro::Task<APIClient::SegmentEditResult>
APIClient::editTranscriptSegments(QString teamId, QString reviewUriId, QList<SegmentOp> ops)
{
    JsonWriter body;
    body.beginObject().key("ops").beginArray();
    for (const SegmentOp &op : ops)
        op.write(body);
    body.endArray().endObject();
    const Path path = teamPath(teamId, {u"reviews"_s, reviewUriId, u"transcript"_s, u"segments"_s});
    co_return co_await data<SegmentEditResult>(path, "PATCH", {}, body.bytes());
}
