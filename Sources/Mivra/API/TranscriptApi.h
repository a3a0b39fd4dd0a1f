#pragma once

// Transcript edits and speakers: statistics, suggestions, assignments, speaker and text edits.
// Reached as `client.transcript()` of the APIClient that sends them.

#include "API/APIClient.h"
#include "API/APIClientTypes.h"
#include "API/Models/Speakers.h"
#include "API/Models/Transcript.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <optional>

class TranscriptApi {
public:
    explicit TranscriptApi(APIClient &client) : m_client(client) {}
    Q_DISABLE_COPY_MOVE(TranscriptApi)

    using SegmentOp = APIClientTypes::SegmentOp;
    using SpeakerPatch = APIClientTypes::SpeakerPatch;
    using SegmentEditResult = APIClientTypes::SegmentEditResult;

    struct SpeakerStatsWithFeatures {
        QList<SpeakerStat> speakers;
        std::optional<bool> speakerAnalyticsAvailable;
    };
    QCoro::Task<QList<SpeakerStat>> speakerStats(QString teamId, QString reviewUriId);
    QCoro::Task<SpeakerStatsWithFeatures> speakerStatsWithFeatures(QString teamId,
                                                                   QString reviewUriId);
    QCoro::Task<QList<SpeakerSuggestion>> speakerSuggestions(QString teamId, QString reviewUriId);
    QCoro::Task<void> dismissSpeakerSuggestion(QString teamId, QString reviewUriId,
                                               QString suggestionId);
    QCoro::Task<AssignSpeakerResult>
    approveSpeakerSuggestion(QString teamId, QString reviewUriId, QString suggestionId,
                             std::optional<QString> candidateId = {});
    QCoro::Task<AssignSpeakerResult> assignSpeaker(QString teamId, QString reviewUriId,
                                                   QString label, std::optional<QString> userId,
                                                   std::optional<QString> contactId,
                                                   std::optional<QString> email,
                                                   std::optional<QString> name);
    // `speakers`: code -> new speaker data; `segments`: segment id -> code.
    QCoro::Task<TranscriptEditResult> editTranscript(QString teamId, QString reviewUriId,
                                                     QMap<QString, SpeakerPatch> speakers,
                                                     QMap<QString, QString> segments);
    QCoro::Task<SegmentEditResult> editTranscriptSegments(QString teamId, QString reviewUriId,
                                                          QList<SegmentOp> ops);

private:
    using Path = APIClient::Path;
    using Request = APIClient::Request;

    APIClient &m_client;
};
