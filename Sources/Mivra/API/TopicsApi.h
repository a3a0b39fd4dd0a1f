#pragma once

// Topic trackers and a meeting's topic hits. Reached as `client.topics()` of the APIClient that
// sends them.

#include "API/APIClient.h"
#include "API/Models/TopicTrackers.h"

#include <QCoro/QCoroTask>
#include <QStringList>

class TopicsApi {
public:
    explicit TopicsApi(APIClient &client) : m_client(client) {}
    Q_DISABLE_COPY_MOVE(TopicsApi)

    QCoro::Task<QList<TopicTracker>> topicTrackers(QString teamId);
    QCoro::Task<TopicTracker> createTopicTracker(QString teamId, QString name, QString scope,
                                                 QStringList phrases, QString mode);
    QCoro::Task<void> deleteTopicTracker(QString teamId, QString trackerId);
    QCoro::Task<TopicTracker> addTopicTrackerPhrase(QString teamId, QString trackerId,
                                                    QString phrase, QString mode);
    QCoro::Task<TopicTracker> deleteTopicTrackerPhrase(QString teamId, QString trackerId,
                                                       QString phraseId);
    QCoro::Task<TopicTracker> trackPhraseFromMeeting(QString teamId, QString reviewUriId,
                                                     QString name, QString scope, QString phrase,
                                                     QString mode);
    QCoro::Task<TopicHits> topicHits(QString teamId, QString reviewUriId);

private:
    using Path = APIClient::Path;
    using Request = APIClient::Request;

    APIClient &m_client;
};
