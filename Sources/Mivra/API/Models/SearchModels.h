#pragma once

// The hits of the meeting search: one matched passage of a meeting each, with that meeting's
// speakers. Everything but the hit's id falls back to a default.

#include "API/Models/FlexibleDate.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

struct MeetingSearchSpeaker {
    QString name;
    std::optional<QString> color;
    static MeetingSearchSpeaker fromJson(const QJsonValue &value);
    friend bool operator==(const MeetingSearchSpeaker &, const MeetingSearchSpeaker &) = default;
};
size_t qHash(const MeetingSearchSpeaker &v, size_t seed = 0);

struct MeetingSearchMatch {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString snippet MEMBER snippet CONSTANT)
    Q_PROPERTY(QString reviewUriId MEMBER reviewUriId CONSTANT)
public:
    QString id;
    QString kind = QStringLiteral("transcript");
    QString snippet;
    QString reviewUriId;
    std::optional<QString> reviewTitle;
    std::optional<QString> accessLevel;
    std::optional<QString> tsStart;
    std::optional<QString> speakerName;
    std::optional<QString> speakerColor;
    QList<MeetingSearchSpeaker> reviewSpeakers;
    std::optional<FlexibleDate> reviewCallAt;

    static MeetingSearchMatch fromJson(const QJsonValue &value);
};
