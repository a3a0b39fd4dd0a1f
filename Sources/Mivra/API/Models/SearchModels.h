#pragma once

// The hits of the meeting search: one matched passage of a meeting each, with that meeting's
// speakers. Everything but the hit's id falls back to a default.

#include "API/Models/FlexibleDate.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// How much of a hit is kept when it is read: a row shows the meeting's title on a line, a
// passage of a few lines and the meeting's speakers. A hit past these (a broken or hostile
// service's passages of pages, thousands of speakers) keeps the first characters of a text,
// ending with "…", and the first speakers.
namespace SearchLimits {
inline constexpr int titleCharacters = 300;
inline constexpr int snippetCharacters = 1000;
// A speaker's name, the name of the one who spoke the passage.
inline constexpr int nameCharacters = 200;
inline constexpr int speakers = 200;
} // namespace SearchLimits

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
