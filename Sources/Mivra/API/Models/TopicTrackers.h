#pragma once

// Named phrase lists the service watches for in transcripts, and where they were said in one
// meeting. Strict records: every field is required except three of a hit.

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

struct TopicTrackerPhrase {
    QString id;
    QString phrase;
    QString mode;
    static TopicTrackerPhrase fromJson(const QJsonValue &value);
    friend bool operator==(const TopicTrackerPhrase &, const TopicTrackerPhrase &) = default;
};

struct TopicTracker {
    QString id;
    QString name;
    QString scope; // "team" or "personal"
    QList<TopicTrackerPhrase> phrases;
    static TopicTracker fromJson(const QJsonValue &value);
    friend bool operator==(const TopicTracker &, const TopicTracker &) = default;
};

struct TopicHit {
    QString trackerId;
    QString name;
    QString phrase;
    QString mode;
    std::optional<qint64> startMs;
    std::optional<qint64> endMs;
    std::optional<QString> speaker;
    QString quote;
    QString source;
    static TopicHit fromJson(const QJsonValue &value);
    friend bool operator==(const TopicHit &, const TopicHit &) = default;
};

struct TopicHits {
    QList<TopicHit> team;
    QList<TopicHit> personal;
    static TopicHits fromJson(const QJsonValue &value);
};

size_t qHash(const TopicTrackerPhrase &v, size_t seed = 0);
size_t qHash(const TopicTracker &v, size_t seed = 0);
size_t qHash(const TopicHit &v, size_t seed = 0);
