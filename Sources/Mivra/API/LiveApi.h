#pragma once

// A call while it runs (the live audio session, the live transcript and summary), and the finished
// summary. Reached as `client.live()` of the APIClient that sends them.

#include "API/APIClient.h"
#include "API/APIClientTypes.h"
#include "API/Models/LiveSummary.h"
#include "API/Models/LiveTranscript.h"

#include <QCoro/QCoroTask>

class LiveApi {
public:
    explicit LiveApi(APIClient &client) : m_client(client) {}
    Q_DISABLE_COPY_MOVE(LiveApi)

    using LiveSessionData = APIClientTypes::LiveSessionData;

    QCoro::Task<LiveSessionData> liveSession(QString teamId, QString reviewUriId);
    QCoro::Task<LiveTranscriptData> liveTranscript(QString teamId, QString reviewUriId,
                                                   QString after);
    QCoro::Task<LiveSummaryData> liveSummary(QString teamId, QString reviewUriId);
    QCoro::Task<LiveSummaryContent> getSummary(QString teamId, QString reviewUriId);

private:
    using Path = APIClient::Path;
    using Answer = APIClient::Answer;
    using Query = APIClient::Query;

    APIClient &m_client;
};
