#pragma once

// The people and recorders around one meeting: its captures (one per recorder), the participants
// who have access and the viewers added to it.

#include "API/Models/FlexibleDate.h"
#include "API/Models/Person.h"
#include "API/Models/RecordingAvailabilityJson.h"

#include <QString>
#include <optional>

struct ReviewCapture {
    QString id;
    QString source = QStringLiteral("extension");
    QString status = QStringLiteral("recorded");
    bool isPrimary = false;
    std::optional<FlexibleDate> startedAt;
    std::optional<FlexibleDate> endedAt;
    std::optional<qint64> durationSeconds;
    std::optional<Person> user;
    std::optional<QString> recordingFileId;
    std::optional<RecordingAvailability> recordingAvailability;
    std::optional<QString> recordingVersion;

    // "mivra Notetaker", "Chrome extension", "Desktop app" or the source text itself.
    QString sourceLabel() const;
    // The user's trimmed names, else their e-mail, else the recorder's label.
    QString displayName() const;

    // Only "id" can fail a capture.
    static ReviewCapture fromJson(const QJsonValue &value);
};

// The display label of a recorder ("bot", "extension", "macos" or anything else).
QString captureSourceLabel(const QString &source);

struct ReviewParticipant {
    QString userId;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> pictureUrl;
    QString reason;

    QString displayName() const;
    // "created this meeting", "recorded this meeting", ... or the reason text itself.
    QString reasonLabel() const;
    static ReviewParticipant fromJson(const QJsonValue &value);
};

struct ReviewViewer {
    QString userId;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> pictureUrl;

    QString displayName() const;
    static ReviewViewer fromJson(const QJsonValue &value);
};
