/*
 * Reads typed values out of parsed JSON and reports failures as DecodeError, thrown through fail
 * and failKey. QJsonObject::value gives undefined for a missing key, so the required and lenient
 * readers cover missing, null and wrong type with one type test, while the optional readers must
 * first ask absent. Integers of all three kinds go through integerValue, and both string list
 * readers hand stringElement to the list templates.
 */
#include "API/Models/JsonDecode.h"

#include <cmath>
#include <cstdio>
#include <limits>

// m_utf8 is converted from m_description, so m_description must stay declared first in the class.
// The bytes are stored because what() returns a pointer into them.
DecodeError::DecodeError(QString description)
    : m_description(std::move(description)), m_utf8(m_description.toUtf8())
{
}

namespace Json {

void fail(const QString &description)
{
    throw DecodeError(description);
}

void failKey(QLatin1StringView key, const char *expected)
{
    // For key success and expected "a boolean" the text is: key "success": expected a boolean.
    throw DecodeError(
        QStringLiteral("key \"%1\": expected %2").arg(key, QLatin1StringView(expected)));
}

QJsonObject object(const QJsonValue &value, const char *what)
{
    if (!value.isObject())
        fail(QStringLiteral("%1: expected an object").arg(QLatin1StringView(what)));
    return value.toObject();
}

std::optional<qint64> integerValue(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger gives its default for a fraction or a value outside the 64-bit range; two
    // different defaults tell a real result from the fallback.
    const qint64 a = value.toInteger(std::numeric_limits<qint64>::min());
    // The minimum itself is ambiguous, being either the fallback or the real value, so the second
    // call decides. 12.0 returns 12 here; 12.5 goes on, gets 0 below and, as 12.5 is not 0, ends
    // absent.
    if (a != std::numeric_limits<qint64>::min())
        return a;
    const qint64 b = value.toInteger(0);
    if (b == 0 && value.toDouble() != 0.0)
        return std::nullopt;
    return b == 0 ? std::optional<qint64>(0) : std::optional<qint64>(b);
}

QString wholeNumberText(double number)
{
    // The C library's "%.0f" rounds ties to even (42.5 gives 42); Qt's own formatter does not.
    char buffer[400];
    // The largest double has 309 digits before the point, so the buffer also has room for a sign
    // and the terminator.
    std::snprintf(buffer, sizeof buffer, "%.0f", number);
    return QString::fromLatin1(buffer);
}

std::optional<QString> idText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        // Whole numbers take the integer path because a double is exact only up to 2^53:
        // 9007199254740993 would otherwise come out as 9007199254740992. Fractions and values
        // outside the 64-bit range go to wholeNumberText.
        if (const auto whole = integerValue(value))
            return QString::number(*whole);
        return wholeNumberText(value.toDouble());
    }
    return std::nullopt;
}

QString requiredString(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        failKey(key, "a string");
    return v.toString();
}

bool requiredBool(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (!v.isBool())
        failKey(key, "a boolean");
    return v.toBool();
}

double requiredNumber(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        failKey(key, "a number");
    return v.toDouble();
}

qint64 requiredInteger(const QJsonObject &o, QLatin1StringView key)
{
    // A missing key, a string and 12.5 all come back empty here and give the same "an integer"
    // error.
    const auto v = integerValue(o.value(key));
    if (!v)
        failKey(key, "an integer");
    return *v;
}

static bool absent(const QJsonValue &v)
{
    // A missing key reads as undefined and an explicit null as null; the optional readers treat
    // both as not given.
    return v.isUndefined() || v.isNull();
}

std::optional<QString> optionalString(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isString())
        failKey(key, "a string");
    return v.toString();
}

std::optional<bool> optionalBool(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isBool())
        failKey(key, "a boolean");
    return v.toBool();
}

std::optional<double> optionalNumber(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isDouble())
        failKey(key, "a number");
    return v.toDouble();
}

std::optional<qint64> optionalInteger(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    // This test must come before integerValue, which is also empty for a missing member; without
    // it a missing key would throw.
    if (absent(v))
        return std::nullopt;
    const auto i = integerValue(v);
    if (!i)
        failKey(key, "an integer");
    return i;
}

static QString stringElement(const QJsonValue &v)
{
    // The error names no key, because an element is decoded without knowing which list it belongs
    // to.
    if (!v.isString())
        fail(QStringLiteral("expected a string element"));
    return v.toString();
}

std::optional<QStringList> optionalStringList(const QJsonObject &o, QLatin1StringView key)
{
    // An empty array gives an empty list, which differs from absent; ["a", 1] throws at the second
    // element.
    return optionalList(o, key, stringElement);
}

std::optional<QString> lenientString(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    // An empty string passes and stays distinct from absent.
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<bool> lenientBool(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

std::optional<double> lenientNumber(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

std::optional<qint64> lenientInteger(const QJsonObject &o, QLatin1StringView key)
{
    // A fraction such as 12.5 gives absent; it is not rounded.
    return integerValue(o.value(key));
}

std::optional<QStringList> lenientStringList(const QJsonObject &o, QLatin1StringView key)
{
    // lenientList catches the error stringElement throws, so ["a", 1] gives absent, not a list
    // holding just "a".
    return lenientList(o, key, stringElement);
}

} // namespace Json
