#pragma once

// Shared reading rules of the service's records. Every record's fromJson is written with these
// helpers so the words "required", "optional" and "lenient" mean one thing everywhere:
//  - required: missing, null or another JSON type throws DecodeError;
//  - optional: missing or null gives absent, another type throws;
//  - lenient: any failure gives the caller's default and never throws.
// A list decodes whole or not at all; a lenient list falls back as a whole.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

// The failure of a decode. `description()` is the text the API client puts after
// "Failed to decode <Type>: ".
class DecodeError : public std::exception {
public:
    explicit DecodeError(QString description);
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

namespace Json {

// The value must be a JSON object (throws otherwise); `what` names it in the error.
QJsonObject object(const QJsonValue &value, const char *what = "record");

[[noreturn]] void fail(const QString &description);
[[noreturn]] void failKey(QLatin1StringView key, const char *expected);

// A JSON number that is a whole value in the 64-bit range (12.0 counts, 12.5 does not).
std::optional<qint64> integerValue(const QJsonValue &value);

// A number written as "%.0f" writes it: no decimals, ties to even.
QString wholeNumberText(double number);

// Ids the service sends as text or number: text unchanged, a number written as "%.0f" writes it
// (ties to even); anything else absent.
std::optional<QString> idText(const QJsonValue &value);

// ---- required
QString requiredString(const QJsonObject &o, QLatin1StringView key);
bool requiredBool(const QJsonObject &o, QLatin1StringView key);
double requiredNumber(const QJsonObject &o, QLatin1StringView key);
qint64 requiredInteger(const QJsonObject &o, QLatin1StringView key);

// ---- optional (missing or null: absent; wrong type throws)
std::optional<QString> optionalString(const QJsonObject &o, QLatin1StringView key);
std::optional<bool> optionalBool(const QJsonObject &o, QLatin1StringView key);
std::optional<double> optionalNumber(const QJsonObject &o, QLatin1StringView key);
std::optional<qint64> optionalInteger(const QJsonObject &o, QLatin1StringView key);
std::optional<QStringList> optionalStringList(const QJsonObject &o, QLatin1StringView key);

// ---- lenient (never throws)
std::optional<QString> lenientString(const QJsonObject &o, QLatin1StringView key);
std::optional<bool> lenientBool(const QJsonObject &o, QLatin1StringView key);
std::optional<double> lenientNumber(const QJsonObject &o, QLatin1StringView key);
std::optional<qint64> lenientInteger(const QJsonObject &o, QLatin1StringView key);
std::optional<QStringList> lenientStringList(const QJsonObject &o, QLatin1StringView key);

// A list of values decoded by `decode(const QJsonValue &)`; one failing element fails the list.
template <typename F> auto list(const QJsonValue &value, F decode)
{
    using T = std::decay_t<decltype(decode(QJsonValue()))>;
    if (!value.isArray())
        fail(QStringLiteral("expected an array"));
    const QJsonArray array = value.toArray();
    QList<T> out;
    out.reserve(array.size());
    for (const QJsonValue &element : array)
        out.append(decode(element));
    return out;
}

template <typename F> auto requiredList(const QJsonObject &o, QLatin1StringView key, F decode)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        failKey(key, "an array");
    return list(v, decode);
}

template <typename F>
auto optionalList(const QJsonObject &o, QLatin1StringView key, F decode)
    -> std::optional<decltype(list(QJsonValue(), decode))>
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return list(v, decode);
}

// Missing, null or any failure: absent (callers use value_or({}) for "empty list" defaults).
template <typename F>
auto lenientList(const QJsonObject &o, QLatin1StringView key, F decode)
    -> std::optional<decltype(list(QJsonValue(), decode))>
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return std::nullopt;
    try {
        return list(v, decode);
    } catch (const DecodeError &) {
        return std::nullopt;
    }
}

// A nested record: optional (missing/null absent, failure throws) and lenient (failure absent).
template <typename F>
auto optionalRecord(const QJsonObject &o, QLatin1StringView key, F decode)
    -> std::optional<std::decay_t<decltype(decode(QJsonValue()))>>
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return decode(v);
}

template <typename F>
auto lenientRecord(const QJsonObject &o, QLatin1StringView key, F decode)
    -> std::optional<std::decay_t<decltype(decode(QJsonValue()))>>
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    try {
        return decode(v);
    } catch (const DecodeError &) {
        return std::nullopt;
    }
}

// A map whose every value is decoded by `decode`; one failing value fails the map.
template <typename F> auto map(const QJsonValue &value, F decode)
{
    using T = std::decay_t<decltype(decode(QJsonValue()))>;
    if (!value.isObject())
        fail(QStringLiteral("expected an object"));
    const QJsonObject object = value.toObject();
    QMap<QString, T> out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out.insert(it.key(), decode(it.value()));
    return out;
}

} // namespace Json
