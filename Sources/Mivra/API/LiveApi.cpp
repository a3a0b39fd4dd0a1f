// A call while it is recorded: the live audio session, the live transcript and summary, and the
// finished summary.

#include "LiveApi.h"

using namespace Qt::StringLiterals;

QCoro::Task<LiveApi::LiveSessionData> LiveApi::liveSession(QString teamId, QString reviewUriId)
{
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"live-session"_s});
    co_return co_await m_client.data<LiveSessionData>(path, "POST");
}

QCoro::Task<LiveTranscriptData> LiveApi::liveTranscript(QString teamId, QString reviewUriId,
                                                        QString after)
{
    const Path path =
        APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"live-transcript"_s});
    const Query query{{u"after"_s, after}};
    co_return co_await m_client.data<LiveTranscriptData>(path, "GET", query);
}

QCoro::Task<LiveSummaryData> LiveApi::liveSummary(QString teamId, QString reviewUriId)
{
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"live-summary"_s});
    co_return co_await m_client.data<LiveSummaryData>(path, "GET");
}

QCoro::Task<LiveSummaryContent> LiveApi::getSummary(QString teamId, QString reviewUriId)
{
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"summary"_s});
    Answer answer = co_await m_client.send(m_client.makeRequest(path, "GET"));
    co_return co_await APIClient::decodeSummary(std::move(answer), path.text);
}
