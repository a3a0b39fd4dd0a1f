#pragma once

// The service's reference to a user (a meeting's owner, a capture's user).

#include "MivraModelText/ModelText.h"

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
