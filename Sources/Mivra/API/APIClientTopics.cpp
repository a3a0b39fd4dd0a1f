// Topic trackers and a meeting's topic hits.

#include "APIClient.h"

#include "API/Models/JsonWriter.h"

using namespace Qt::StringLiterals;

QCoro::Task<QList<TopicTracker>> APIClient::topicTrackers(QString teamId)
{
    const Path path = teamPath(teamId, {u"topic-trackers"_s});
    co_return co_await data<QList<TopicTracker>>(path, "GET");
}

QCoro::Task<TopicTracker> APIClient::createTopicTracker(QString teamId, QString name, QString scope,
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
    const Path path = teamPath(teamId, {u"topic-trackers"_s});
    co_return co_await data<TopicTracker>(path, "POST", {}, body.bytes());
}

QCoro::Task<void> APIClient::deleteTopicTracker(QString teamId, QString trackerId)
{
    Request request = makeRequest(teamPath(teamId, {u"topic-trackers"_s, trackerId}), "DELETE");
    co_await perform<APIClientTypes::SuccessFlag>(std::move(request));
}

QCoro::Task<TopicTracker> APIClient::addTopicTrackerPhrase(QString teamId, QString trackerId,
                                                           QString phrase, QString mode)
{
    JsonWriter body;
    body.beginObject().member("phrase", phrase).member("mode", mode).endObject();
    const Path path = teamPath(teamId, {u"topic-trackers"_s, trackerId, u"phrases"_s});
    co_return co_await data<TopicTracker>(path, "POST", {}, body.bytes());
}

QCoro::Task<TopicTracker> APIClient::deleteTopicTrackerPhrase(QString teamId, QString trackerId,
                                                              QString phraseId)
{
    const Path path = teamPath(teamId, {u"topic-trackers"_s, trackerId, u"phrases"_s, phraseId});
    co_return co_await data<TopicTracker>(path, "DELETE");
}

QCoro::Task<TopicTracker> APIClient::trackPhraseFromMeeting(QString teamId, QString reviewUriId,
                                                            QString name, QString scope,
                                                            QString phrase, QString mode)
{
    JsonWriter body;
    body.beginObject().member("name", name).member("scope", scope).member("phrase", phrase);
    body.member("mode", mode).endObject();
    const Path path = teamPath(teamId, {u"reviews"_s, reviewUriId, u"topic-trackers"_s});
    co_return co_await data<TopicTracker>(path, "POST", {}, body.bytes());
}

QCoro::Task<TopicHits> APIClient::topicHits(QString teamId, QString reviewUriId)
{
    const Path path = teamPath(teamId, {u"reviews"_s, reviewUriId, u"topic-hits"_s});
    co_return co_await data<TopicHits>(path, "GET");
}
