/*
 * Translates recording states to and from text and turns an optional state into what the screens
 * may do. The strict reader gives nothing for an unknown text, while the wire reader falls back to
 * processing, so an unrecognised state is polled rather than played. An absent state is kept apart
 * from all three values: it allows playback, is not polled and has no message.
 */
#include "MivraMeetingSettings/RecordingAvailability.h"

QString rawValue(RecordingAvailability availability)
{
    switch (availability) {
    case RecordingAvailability::processing:
        return QStringLiteral("processing");
    case RecordingAvailability::ready:
        return QStringLiteral("ready");
    case RecordingAvailability::failed:
        return QStringLiteral("failed");
    }
    return QString();
}

std::optional<RecordingAvailability> recordingAvailabilityFromRawValue(const QString &raw)
{
    for (auto a : {RecordingAvailability::processing, RecordingAvailability::ready,
                   RecordingAvailability::failed}) {
        if (rawValue(a) == raw)
            return a;
    }
    return std::nullopt;
}

RecordingAvailability recordingAvailabilityFromJson(const QJsonValue &value)
{
    const QString text = value.isString() ? value.toString() : QString();
    if (text == QLatin1String("ready"))
        return RecordingAvailability::ready;
    if (text == QLatin1String("failed"))
        return RecordingAvailability::failed;
    return RecordingAvailability::processing;
}

std::optional<RecordingAvailability> decodeRecordingAvailability(const QJsonObject &object,
                                                                 const QString &key)
{
    const QJsonValue value = object.value(key);
    // These cases must be caught before the lenient reader, which would turn them into processing
    // and so block playback.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isString() && value.toString().isEmpty())
        return std::nullopt;
    return recordingAvailabilityFromJson(value);
}

namespace RecordingAvailabilityPolicy {

bool canPlay(std::optional<RecordingAvailability> availability)
{
    return !availability || *availability == RecordingAvailability::ready;
}

bool shouldPoll(std::optional<RecordingAvailability> availability)
{
    // An empty optional never equals a value, so an absent state gives false here.
    return availability == RecordingAvailability::processing;
}

std::optional<QString> message(std::optional<RecordingAvailability> availability)
{
    if (availability == RecordingAvailability::processing)
        return QStringLiteral("Recording will be available soon.");
    if (availability == RecordingAvailability::failed)
        return QStringLiteral("Recording processing failed.");
    return std::nullopt;
}

} // namespace RecordingAvailabilityPolicy
