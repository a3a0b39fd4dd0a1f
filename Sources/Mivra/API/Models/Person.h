#pragma once

// The service's reference to a user (a meeting's owner, a capture's user).

#include <QJsonValue>
#include <QString>
#include <optional>

struct Person {
    std::optional<QString> id;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> email;
    std::optional<QString> pictureUrl;

    // First and last name joined by a blank (untrimmed), else the e-mail, else "Unknown".
    QString displayName() const;

    // Every key optional: a wrong type anywhere fails the person.
    static Person fromJson(const QJsonValue &value);
    // The snake_case user object of a recording ("first_name", "picture_url" ...).
    static Person fromRecordingUserJson(const QJsonValue &value);

    friend bool operator==(const Person &, const Person &) = default;
};
size_t qHash(const Person &person, size_t seed = 0);

namespace ModelText {
// The first and last name present, joined by one blank, untouched ("" when both absent).
QString joinNames(const std::optional<QString> &first, const std::optional<QString> &last);
// Each name trimmed, empty ones dropped, joined by one blank.
QString joinTrimmedNames(const std::optional<QString> &first, const std::optional<QString> &last);
// File-browser order: letter case ignored, digit runs compared by value ("2" before "10").
int naturalCompare(QStringView a, QStringView b);
// Replaces each "{{speaker: Name}}" token in service text by the trimmed name.
QString resolveSpeakerTokens(const QString &text);
} // namespace ModelText
