#pragma once

// The structured summary of a meeting (the same record while it runs and when it is done) and the
// live-summary poll answer. Every field is optional and strict: one wrong type fails the answer.

#include "API/Models/FlexibleDate.h"
#include "API/Models/JsonWriter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

struct LiveSummaryTimestamp {
    std::optional<QString> start;
    std::optional<QString> end;

    static LiveSummaryTimestamp fromJson(const QJsonValue &value);
    void write(JsonWriter &w) const;
    friend bool operator==(const LiveSummaryTimestamp &, const LiveSummaryTimestamp &) = default;
};

struct SummaryBulletActionItem {
    std::optional<QString> id;
    std::optional<QString> status;
    std::optional<QString> text;
    std::optional<bool> manuallyEdited;
    std::optional<QString> assigneeLabel;

    static SummaryBulletActionItem fromJson(const QJsonValue &value);
    void write(JsonWriter &w) const;
    friend bool operator==(const SummaryBulletActionItem &,
                           const SummaryBulletActionItem &) = default;
};

struct LiveSummaryBulletMetadata {
    std::optional<QString> kind;
    std::optional<QString> owner;
    std::optional<LiveSummaryTimestamp> timestamp;

    static LiveSummaryBulletMetadata fromJson(const QJsonValue &value);
    void write(JsonWriter &w) const;
    friend bool operator==(const LiveSummaryBulletMetadata &,
                           const LiveSummaryBulletMetadata &) = default;
};

struct LiveSummaryBullet {
    std::optional<QString> text;
    std::optional<LiveSummaryBulletMetadata> metadata;
    std::optional<SummaryBulletActionItem> actionItem;

    // The action item's trimmed text when it has one, else the bullet's own text.
    QString displayText() const;
    static LiveSummaryBullet fromJson(const QJsonValue &value);
    void write(JsonWriter &w) const;
    friend bool operator==(const LiveSummaryBullet &, const LiveSummaryBullet &) = default;
};

struct LiveSummarySection {
    std::optional<QString> heading;
    std::optional<LiveSummaryTimestamp> timeRange; // "time_range"
    std::optional<QList<LiveSummaryBullet>> bullets;

    static LiveSummarySection fromJson(const QJsonValue &value);
    void write(JsonWriter &w) const;
    friend bool operator==(const LiveSummarySection &, const LiveSummarySection &) = default;
};

struct LiveSummaryQuestion {
    std::optional<QString> question;
    std::optional<QString> askedBy;
    std::optional<QString> answeredBy;
    std::optional<LiveSummaryTimestamp> timestamp;

    static LiveSummaryQuestion fromJson(const QJsonValue &value);
    void write(JsonWriter &w) const;
    friend bool operator==(const LiveSummaryQuestion &, const LiveSummaryQuestion &) = default;
};

struct LiveSummaryTopic {
    std::optional<QString> topic;
    std::optional<QString> description;
    std::optional<LiveSummaryTimestamp> timeRange; // "time_range"

    static LiveSummaryTopic fromJson(const QJsonValue &value);
    void write(JsonWriter &w) const;
    friend bool operator==(const LiveSummaryTopic &, const LiveSummaryTopic &) = default;
};

// How much of a summary is kept when it is read. A summary is notes to read, a few hundred
// lines at most; one past these (a broken or hostile service's megabytes of bullets, questions
// or topics) is cut here, so no view has to lay it all out, and says so (`shortened`).
namespace SummaryLimits {
// Every text shown: the title, a heading, a bullet's or an overview line's text, a question, a
// topic and its description, a name, a time.
inline constexpr int lineCharacters = 1000;
inline constexpr int bullets = 400; // over all sections together
inline constexpr int sections = 100;
inline constexpr int overviewLines = 40;
inline constexpr int questions = 200;
inline constexpr int topics = 200;
} // namespace SummaryLimits

struct LiveSummaryContent {
    std::optional<QString> title;
    std::optional<QStringList> overview;
    std::optional<QList<LiveSummarySection>> sections;
    std::optional<QList<LiveSummaryQuestion>> questions;
    std::optional<QList<LiveSummaryTopic>> topics;
    // Read from a larger answer and cut to the limits above; not part of the record's JSON.
    bool shortened = false;
    friend bool operator==(const LiveSummaryContent &, const LiveSummaryContent &) = default;

    // Whether there is a summary to show: an overview line or a section. Questions and topics
    // alone are no summary, on the live screens and on the meeting page alike.
    bool hasContent() const
    {
        return (overview && !overview->isEmpty()) || (sections && !sections->isEmpty());
    }

    // Reads the record and cuts it to the limits above.
    static LiveSummaryContent fromJson(const QJsonValue &value);
    // As fromJson, from the record's JSON text, one overview line, section, bullet, question and
    // topic at a time: what is cut is read and checked but never kept, so a summary of tens of
    // megabytes costs its text and the kept lines only. Empty when the text cannot be followed
    // piece by piece or a piece does not decode; the caller then reads the text as a whole (and
    // reports what is wrong).
    static std::optional<LiveSummaryContent> fromText(QByteArrayView text);
    void write(JsonWriter &w) const;
    // Absent fields are left out; present empty lists are written.
    QByteArray toJson() const;
    // What the summary views read: the JSON form as a map, each section's time range under
    // "timeRange".
    QVariantMap toViewMap() const;
};

struct LiveSummaryData {
    std::optional<QString> status;
    std::optional<FlexibleDate> updatedAt;
    std::optional<LiveSummaryContent> summary;

    static LiveSummaryData fromJson(const QJsonValue &value);
};

size_t qHash(const LiveSummaryTimestamp &v, size_t seed = 0);
size_t qHash(const SummaryBulletActionItem &v, size_t seed = 0);
size_t qHash(const LiveSummaryBulletMetadata &v, size_t seed = 0);
size_t qHash(const LiveSummaryBullet &v, size_t seed = 0);
size_t qHash(const LiveSummarySection &v, size_t seed = 0);
size_t qHash(const LiveSummaryQuestion &v, size_t seed = 0);
size_t qHash(const LiveSummaryTopic &v, size_t seed = 0);
