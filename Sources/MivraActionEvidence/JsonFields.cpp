/*
 * Checks and converts single JSON members into typed output parameters, reporting failure by the
 * return value and a message. The readers share two helpers that write the message and hand back a
 * flag, so a reader can stop in one statement. Whole numbers go through one conversion, whether
 * the member must be a number or may also be a numeric string. The error pointer belongs to the
 * caller and may be null.
 */
#include "MivraActionEvidence/JsonFields.h"

#include <QRegularExpression>
#include <QVariant>
#include <cmath>

namespace JsonFields {

// Success does not clear an earlier message, so callers must go by the returned bool and not by
// whether `error` is empty.
void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

namespace {

// True means the member cannot be used and the message is already written. QJsonObject::value
// gives Undefined for an absent key, which keeps "not found" apart from an explicit null.
bool missing(const QJsonValue &value, const QString &key, QString *error)
{
    if (value.isUndefined()) {
        setError(error, QStringLiteral("key not found: \"%1\"").arg(key));
        return true;
    }
    if (value.isNull()) {
        setError(error, QStringLiteral("value not found: \"%1\" is null").arg(key));
        return true;
    }
    return false;
}

// The result is false in every case, so a reader can return this call directly.
bool mismatch(const QString &key, const char *expected, QString *error)
{
    setError(error, QStringLiteral("type mismatch for \"%1\": expected %2")
                        .arg(key, QString::fromLatin1(expected)));
    return false;
}

std::optional<qint64> asInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // A number held as a 64-bit integer is taken as it is. Through a double, values above 2^53
    // could change: 9007199254740993 would become 9007199254740992.
    if (value.toVariant().typeId() == QMetaType::LongLong)
        return value.toInteger();
    const double number = value.toDouble();
    // A double passes only when whole, so 3.0 gives 3 and 3.5 gives nothing. The bounds lie just
    // inside the qint64 range (about 9.22e18), since converting a double beyond it is undefined.
    if (std::trunc(number) != number || number < -9.2e18 || number > 9.2e18)
        return std::nullopt;
    return qint64(number);
}

} // namespace

// `out` is written only on success; a failed read leaves the caller's value alone.
bool text(const QJsonObject &object, const QString &key, QString &out, QString *error)
{
    const QJsonValue value = object.value(key);
    if (missing(value, key, error))
        return false;
    if (!value.isString())
        return mismatch(key, "a string", error);
    out = value.toString();
    return true;
}

bool optionalText(const QJsonObject &object, const QString &key, std::optional<QString> &out,
                  QString *error)
{
    const QJsonValue value = object.value(key);
    // Cleared before any check, so a wrong type also leaves it absent and not holding an older
    // value.
    out.reset();
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return mismatch(key, "a string", error);
    out = value.toString();
    return true;
}

bool integer(const QJsonObject &object, const QString &key, qint64 &out, QString *error)
{
    const QJsonValue value = object.value(key);
    if (missing(value, key, error))
        return false;
    const auto number = asInteger(value);
    if (!number)
        return mismatch(key, "an integer", error);
    out = *number;
    return true;
}

// Only an absent or null member keeps the default. A present member of the wrong type still fails,
// so bad data is not hidden behind the default.
bool integerOrDefault(const QJsonObject &object, const QString &key, qint64 &out, QString *error)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    return integer(object, key, out, error);
}

bool optionalNumber(const QJsonObject &object, const QString &key, std::optional<double> &out,
                    QString *error)
{
    const QJsonValue value = object.value(key);
    out.reset();
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isDouble())
        return mismatch(key, "a number", error);
    out = value.toDouble();
    return true;
}

// Tries a JSON number first, then a string. When the member is neither, text() writes the error,
// so a missing key is reported as such, while true or 3.5 is reported as "expected a string".
bool flexibleInteger(const QJsonObject &object, const QString &key, qint64 &out, QString *error)
{
    if (const auto number = asInteger(object.value(key))) {
        out = *number;
        return true;
    }
    QString string;
    if (!text(object, key, string, error))
        return false;
    // Stricter than toLongLong, which would also take surrounding spaces.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+\\z"));
    if (decimal.match(string).hasMatch()) {
        bool ok = false;
        const qint64 parsed =
            (string.startsWith(QLatin1Char('+')) ? string.mid(1) : string).toLongLong(&ok, 10);
        // Digits beyond the 64-bit range match the pattern but fail to convert:
        // "9223372036854775808" ends in the error below, while "+42" gives 42.
        if (ok) {
            out = parsed;
            return true;
        }
    }
    setError(
        error,
        QStringLiteral("data corrupted at \"%1\": Expected an integer or numeric string").arg(key));
    return false;
}

bool array(const QJsonObject &object, const QString &key, bool required,
           std::optional<QJsonArray> &out, QString *error)
{
    const QJsonValue value = object.value(key);
    out.reset();
    if (value.isUndefined() || value.isNull()) {
        // missing() is called for its message; its true becomes this reader's false.
        if (required)
            return !missing(value, key, error);
        return true;
    }
    if (!value.isArray())
        return mismatch(key, "an array", error);
    out = value.toArray();
    return true;
}

} // namespace JsonFields
