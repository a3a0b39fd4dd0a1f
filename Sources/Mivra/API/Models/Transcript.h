#pragma once

// The finished transcript file of a meeting and the answer to a speaker edit of it. Segments are
// read tolerantly (times as numbers or numeric text under two keys, ids as text or numbers, the
// speaker as a code or an object); only a segment that is not an object fails.

#include "API/Models/ReviewDetailFile.h"

#include <QList>
#include <QString>
#include <optional>

struct TranscriptWord {
    QString text;
    double start = 0;
    double end = 0;
    static TranscriptWord fromJson(const QJsonValue &value);
};

struct RawTranscriptSegment {
    std::optional<QString> id;
    std::optional<double> start; // seconds
    std::optional<double> end;
    QString text;
    std::optional<QString> speakerCode;
    std::optional<QString> speakerName;
    std::optional<QList<TranscriptWord>> words;

    static RawTranscriptSegment fromJson(const QJsonValue &value);
};

struct TranscriptFilePayload {
    QList<RawTranscriptSegment> segments;
    static TranscriptFilePayload fromJson(const QJsonValue &value);
    // The same record read from the file's text one segment at a time, so a long meeting's file
    // never becomes one document: empty when the text is not a file this reads the same way as
    // fromJson (bad JSON, a segment that is not an object ...), which then has to say why.
    static std::optional<TranscriptFilePayload> fromText(QByteArrayView text);
};

struct TranscriptEditResult {
    std::optional<ReviewFileMetadata> metadata;
    static TranscriptEditResult fromJson(const QJsonValue &value);
};
