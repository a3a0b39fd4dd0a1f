#pragma once

// Who spoke in a meeting and how much, the service's proposals of who a speaker is, and the
// answer to assigning a person to a speaker.

#include "API/Models/ReviewDetailFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// How much of the speaker statistics is kept when they are read. A meeting has a handful of
// speakers, each shown as a card (a name on a line, a few numbers); a live page lists the first
// cards and counts the rest. One past these (a broken or hostile service's ten thousand speakers
// named in pages) is cut here: a text keeps its first characters and ends with "…", the list its
// first speakers, each code once (the first entry of a code stands).
namespace SpeakerStatLimits {
inline constexpr int speakers = 500;
// A name, an e-mail or a colour: many times what a card's line shows.
inline constexpr int textCharacters = 300;
} // namespace SpeakerStatLimits

struct SpeakerStat {
    Q_GADGET
    Q_PROPERTY(QString code MEMBER code CONSTANT)
public:
    QString code; // a fresh upper-case UUID when missing
    std::optional<QString> name;
    std::optional<QString> color;
    std::optional<QString> pictureUrl;
    std::optional<QString> contactId;
    std::optional<QString> userId;
    std::optional<QString> email;
    std::optional<double> wpm;
    std::optional<double> talkTimePercent;
    std::optional<double> totalWords;
    std::optional<double> totalDuration;
    std::optional<double> segmentCount;

    static SpeakerStat fromJson(const QJsonValue &value);
    // An array of statistics, cut to `SpeakerStatLimits`; anything but an array fails.
    static QList<SpeakerStat> listFromJson(const QJsonValue &value);
    friend bool operator==(const SpeakerStat &, const SpeakerStat &) = default;
};

// The bare statistics answer (a list), read as `SpeakerStat::listFromJson` reads it.
struct SpeakerStatList {
    QList<SpeakerStat> speakers;
    static SpeakerStatList fromJson(const QJsonValue &value)
    {
        return {SpeakerStat::listFromJson(value)};
    }
};

// The statistics answer read whole, with its feature flags.
struct SpeakerStatsResponse {
    struct Availability {
        std::optional<bool> available;
    };
    struct Features {
        std::optional<Availability> speakerAnalytics;
    };
    bool success = false;
    std::optional<QList<SpeakerStat>> data;
    std::optional<Features> features;

    // features.speakerAnalytics.available, absent when any level is absent.
    std::optional<bool> analyticsAvailable() const;
    static SpeakerStatsResponse fromJson(const QJsonValue &value);
};

struct SpeakerSuggestionCandidate {
    QString id;
    QString kind;
    QString name;
    std::optional<QString> email;
    std::optional<QString> userId;
    std::optional<QString> contactId;
    double score = 0;
    QString matchedBy;

    static SpeakerSuggestionCandidate fromJson(const QJsonValue &value);
};

struct SpeakerSuggestion {
    using Candidate = SpeakerSuggestionCandidate;

    QString id;
    QString label;
    QString name;
    std::optional<QString> userId;
    std::optional<QString> contactId;
    double confidence = 0;
    std::optional<QString> evidence;
    QString source;
    QString status = QStringLiteral("pending");
    QList<Candidate> candidates;

    static SpeakerSuggestion fromJson(const QJsonValue &value);
};

struct SpeakerSuggestionsResponse {
    QList<SpeakerSuggestion> suggestions;
    static SpeakerSuggestionsResponse fromJson(const QJsonValue &value);
};

struct AssignSpeakerResult {
    std::optional<QString> contactId;
    std::optional<ReviewSpeakerMeta> speaker;
    static AssignSpeakerResult fromJson(const QJsonValue &value);
};
