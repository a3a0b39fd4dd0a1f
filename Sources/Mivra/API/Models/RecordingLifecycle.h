#pragma once

// The answers that frame a recording this client makes (meeting created, upload opened,
// recording completed) and the speaker spans it sends with the completion.

#include "API/Models/JsonWriter.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct InitReviewData {
    QString id;
    QString uriId;
    bool attached = false; // true only for a JSON true
    std::optional<QString> title;
    std::optional<QString> accessLevel;

    static InitReviewData fromJson(const QJsonValue &value);
};

struct InitUploadFile {
    QString id;
    QString name;
    static InitUploadFile fromJson(const QJsonValue &value);
};

struct InitUploadData {
    QString id;
    QString uriId;
    QList<InitUploadFile> files; // may be empty: callers refuse it

    static InitUploadData fromJson(const QJsonValue &value);
};

// The bare (not enveloped) answer of the completion.
struct CompleteRecordingData {
    std::optional<QString> meetingId;
    static CompleteRecordingData fromJson(const QJsonValue &value);
};

// One interval in which one side of the call spoke, in seconds of recorded audio.
struct SpeakerSpan {
    QString name;
    double start = 0;
    double end = 0;

    void write(JsonWriter &w) const;
    QByteArray toJson() const; // {"name","start","end"}
    friend bool operator==(const SpeakerSpan &, const SpeakerSpan &) = default;
};

// The completion body: {"speakers": [...], "startedAt": UTC with milliseconds, "source": "macos"}.
QByteArray completeRecordingBody(const QList<SpeakerSpan> &speakers, const QDateTime &startedAt);
// The live socket's text message {"type": "speaker.events", "events": [...]}.
QByteArray speakerEventsMessage(const QList<SpeakerSpan> &spans);
