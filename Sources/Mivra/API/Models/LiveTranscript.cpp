/*
 * Decodes live transcript answers, leniently inside a segment and more strictly around it. A
 * segment's times and speaker may come under several names, units and shapes; quantity and
 * speakerOf try them in a fixed order and give the first usable one, with times in milliseconds.
 * LiveTranscriptSegmentData::fromJson combines these and works out a missing end from a duration.
 * LiveTranscriptData::fromJson uses it for final and interim segments alike, and requires a cursor
 * and a segment list.
 */
#include "API/Models/LiveTranscript.h"

#include "API/Models/JsonDecode.h"

#include <QUuid>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ScaledKey {
    QLatin1StringView key;
    // Factor to milliseconds: 1 for keys already in milliseconds, 1000 for keys in seconds. It
    // must be a whole number, because the integer path in quantity casts it to qint64.
    double scale;
};

// A number, or a decimal number written as text (trimmed); anything else is no value.
std::optional<double> timestampValue(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (!v.isString())
        return std::nullopt;
    // The C locale's reading whatever the process locale is (nan and inf included).
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

// The first key that yields a value, scaled to milliseconds and rounded half away from zero. A
// value that does not fit 64 bits (huge, nan, inf) moves the search on to the next key.
std::optional<qint64> quantity(const QJsonObject &o, std::initializer_list<ScaledKey> keys)
{
    for (const ScaledKey &k : keys) {
        const QJsonValue raw = o.value(k.key);
        // Whole numbers stay exact beyond 2^53.
        if (const auto whole = Json::integerValue(raw)) {
            qint64 product = 0;
            // Integers are multiplied without passing through double, so "start": 12 gives exactly
            // 12000. On overflow the next key is tried, not the double path.
            if (!qMulOverflow(*whole, qint64(k.scale), &product))
                return product;
            continue;
        }
        const auto v = timestampValue(raw);
        if (!v)
            continue;
        // Fractions are rounded after scaling: 12.5 seconds become 12500, while 1.5 milliseconds
        // become 2 and -1.5 become -2.
        const double scaled = std::round(*v * k.scale);
        // The cast below is undefined outside the qint64 range. 2^63 is the first double too
        // large, so it is excluded, while -2^63 itself still fits and is allowed.
        if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 ||
            scaled < -9223372036854775808.0)
            continue;
        return qint64(scaled);
    }
    return std::nullopt;
}

std::optional<QString> trimmedText(const QJsonValue &v)
{
    if (!v.isString())
        return std::nullopt;
    const QString t = v.toString().trimmed();
    // Blank text counts as missing, so the callers move on to their next candidate.
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

std::optional<QString> speakerOf(const QJsonObject &o)
{
    const QJsonValue speaker = o.value("speaker"_L1);
    // A plain string wins over everything else. A blank one falls through to the segment's own
    // keys further down.
    if (const auto plain = trimmedText(speaker))
        return plain;
    if (speaker.isObject()) {
        const QJsonObject s = speaker.toObject();
        const auto text = [&s](QLatin1StringView key) -> QJsonValue {
            const QJsonValue v = s.value(key);
            return v.isString() ? v : QJsonValue();
        };
        // The second spelling is read only when the first is not a string. A blank "speakerId"
        // therefore hides "speaker_id", and the search goes on with "label".
        const auto either = [&](QLatin1StringView a, QLatin1StringView b) {
            const QJsonValue v = text(a);
            return v.isString() ? v : text(b);
        };
        // The order in which the candidates are tried, as the service's producers name them.
        const QJsonValue candidates[] = {
            text("name"_L1),
            text("displayName"_L1),
            either("speakerId"_L1, "speaker_id"_L1),
            text("label"_L1),
            text("code"_L1),
            text("speakerCode"_L1),
            text("speaker_code"_L1),
            text("display_name"_L1),
            either("speakerLabelId"_L1, "speaker_label_id"_L1),
            text("speakerLabel"_L1),
            text("speaker_label"_L1),
            text("id"_L1),
        };
        for (const QJsonValue &c : candidates) {
            if (const auto t = trimmedText(c))
                return t;
        }
        // An object with no usable name ends the search; the keys beside it in the segment are not
        // consulted.
        return std::nullopt;
    }
    for (const auto key : {"speakerCode"_L1, "speakerId"_L1, "speakerLabel"_L1, "speaker_name"_L1,
                           "speakerName"_L1, "speaker_label"_L1, "speaker_code"_L1}) {
        if (const auto t = trimmedText(o.value(key)))
            return t;
    }
    return std::nullopt;
}

} // namespace

LiveTranscriptSegmentData LiveTranscriptSegmentData::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "live transcript segment");
    LiveTranscriptSegmentData s;
    // A segment without a usable id gets a random one at each decoding, so the same segment read
    // twice carries two different ids.
    s.id = Json::idText(o.value("id"_L1))
               .value_or(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const auto start = quantity(o, {{"startMs"_L1, 1},
                                    {"start_ms"_L1, 1},
                                    {"start"_L1, 1000},
                                    {"startTime"_L1, 1000},
                                    {"start_time"_L1, 1000},
                                    {"timestamp"_L1, 1000},
                                    {"time"_L1, 1000}});
    const auto end = quantity(o, {{"endMs"_L1, 1},
                                  {"end_ms"_L1, 1},
                                  {"end"_L1, 1000},
                                  {"endTime"_L1, 1000},
                                  {"end_time"_L1, 1000},
                                  {"timestamp_end"_L1, 1000}});
    s.startMs = start;
    s.endMs = end;
    // A stated end takes precedence over a duration, and a duration means nothing without a start.
    // Start 2000 with "duration": 1.5 gives an end of 3500; if the sum overflows, the end stays
    // empty.
    if (!end && start) {
        const auto duration =
            quantity(o, {{"durationMs"_L1, 1}, {"duration_ms"_L1, 1}, {"duration"_L1, 1000}});
        qint64 sum = 0;
        if (duration && !qAddOverflow(*start, *duration, &sum))
            s.endMs = sum;
    }
    s.speaker = speakerOf(o);
    // Missing text becomes an empty string and does not fail the segment.
    s.text = Json::lenientString(o, "text"_L1).value_or(QString());
    return s;
}

LiveTranscriptData LiveTranscriptData::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "LiveTranscriptData");
    LiveTranscriptData d;
    const QJsonValue speakers = o.value("speakers"_L1);
    // null is treated like a missing key, leaving speakers unset; any other value has to decode as
    // a map.
    if (!speakers.isUndefined() && !speakers.isNull())
        d.speakers = Json::map(speakers, &ReviewSpeakerMeta::fromJson);
    d.status = Json::optionalString(o, "status"_L1);
    // Cursor and segments are the two required members here; status and both interim forms may be
    // absent.
    d.cursor = Json::requiredString(o, "cursor"_L1);
    d.segments = Json::requiredList(o, "segments"_L1, &LiveTranscriptSegmentData::fromJson);
    d.interim = Json::optionalRecord(o, "interim"_L1, &LiveTranscriptSegmentData::fromJson);
    d.interimSegments =
        Json::optionalList(o, "interimSegments"_L1, &LiveTranscriptSegmentData::fromJson);
    return d;
}
