#pragma once

// The JSON object the on-device model answers a tick with. The model's output is not under our
// control, so a suggestion survives wrongly typed fields with substitute values; only the overall
// shape (an object with a "suggestions" array of objects) is required.

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

// A reply that does not decode; `description` says why.
class AssistantPayloadError : public std::exception {
public:
    explicit AssistantPayloadError(QString description);
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

struct AssistantTickPayload {
    struct Suggestion {
        QString kind; // "" when missing or not text
        QString text;
        std::optional<QString> relatedPrepLine;
        std::optional<QString> relatedPrepScope;
        std::optional<QString> importance;

        static Suggestion fromJson(const QJsonObject &object);
    };

    QList<Suggestion> suggestions;
    std::optional<QStringList> coveredPrepLines;
    std::optional<QStringList> coveredPersonalLines;
    std::optional<QStringList> coveredSharedLines;
    std::optional<QStringList> newCommitments;

    // Throws AssistantPayloadError.
    static AssistantTickPayload fromJson(const QJsonValue &value);
};

namespace AssistantTickPayloadText {
// The reading of a scalar where text is expected: text unchanged, a number in its shortest
// decimal form with a point zero on whole numbers (1.0, 0.5, 1e-05), a Boolean as "true" or
// "false"; none otherwise.
std::optional<QString> lenientString(const QJsonValue &value);
} // namespace AssistantTickPayloadText
