// Topic trackers and a meeting's topic hits.

#include "TopicsApi.h"

#include "API/Models/JsonWriter.h"

using namespace Qt::StringLiterals;

QCoro::Task<QList<TopicTracker>> TopicsApi::topicTrackers(QString teamId)
{
    const Path path = APIClient::teamPath(teamId, {u"topic-trackers"_s});
    co_return co_await m_client.data<QList<TopicTracker>>(path, "GET");
}

QCoro::Task<TopicTracker> TopicsApi::createTopicTracker(QString teamId, QString name, QString scope,
                                                        QStringList phrases, QString mode)
{
    JsonWriter body;
    body.beginObject().member("name", name).member("scope", scope);
    if (!phrases.isEmpty()) {
        body.key("phrases").beginArray();
        for (const QString &phrase : phrases)
            body.beginObject().member("phrase", phrase).member("mode", mode).endObject();
        body.endArray();
    }
    body.endObject();
    const Path path = APIClient::teamPath(teamId, {u"topic-trackers"_s});
    co_return co_await m_client.data<TopicTracker>(path, "POST", {}, body.bytes());
}

QCoro::Task<void> TopicsApi::deleteTopicTracker(QString teamId, QString trackerId)
{
    Request request = m_client.makeRequest(
        APIClient::teamPath(teamId, {u"topic-trackers"_s, trackerId}), "DELETE");
    co_await m_client.perform<APIClientTypes::SuccessFlag>(std::move(request));
}

QCoro::Task<TopicTracker> TopicsApi::addTopicTrackerPhrase(QString teamId, QString trackerId,
                                                           QString phrase, QString mode)
{
    JsonWriter body;
    body.beginObject().member("phrase", phrase).member("mode", mode).endObject();
    const Path path = APIClient::teamPath(teamId, {u"topic-trackers"_s, trackerId, u"phrases"_s});
    co_return co_await m_client.data<TopicTracker>(path, "POST", {}, body.bytes());
}

QCoro::Task<TopicTracker> TopicsApi::deleteTopicTrackerPhrase(QString teamId, QString trackerId,
                                                              QString phraseId)
{
    const Path path =
        APIClient::teamPath(teamId, {u"topic-trackers"_s, trackerId, u"phrases"_s, phraseId});
    co_return co_await m_client.data<TopicTracker>(path, "DELETE");
}

QCoro::Task<TopicTracker> TopicsApi::trackPhraseFromMeeting(QString teamId, QString reviewUriId,
                                                            QString name, QString scope,
                                                            QString phrase, QString mode)
{
    JsonWriter body;
    body.beginObject().member("name", name).member("scope", scope).member("phrase", phrase);
    body.member("mode", mode).endObject();
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"topic-trackers"_s});
    co_return co_await m_client.data<TopicTracker>(path, "POST", {}, body.bytes());
}

QCoro::Task<TopicHits> TopicsApi::topicHits(QString teamId, QString reviewUriId)
{
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"topic-hits"_s});
    co_return co_await m_client.data<TopicHits>(path, "GET");
}
