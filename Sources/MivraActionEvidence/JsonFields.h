#pragma once

// Strict readers of one member of a JSON object, for the evidence records. A required member must
// be present, not null and of its type; an optional one may be missing or null but, when present,
// must have its type. Each returns false and fills `error` on the first break of these rules.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace JsonFields {

bool text(const QJsonObject &object, const QString &key, QString &out, QString *error);
bool optionalText(const QJsonObject &object, const QString &key, std::optional<QString> &out,
                  QString *error);
bool integer(const QJsonObject &object, const QString &key, qint64 &out, QString *error);
// Missing or null keep `out` as it is.
bool integerOrDefault(const QJsonObject &object, const QString &key, qint64 &out, QString *error);
bool optionalNumber(const QJsonObject &object, const QString &key, std::optional<double> &out,
                    QString *error);
// An integer, or a string of an optional sign and decimal digits.
bool flexibleInteger(const QJsonObject &object, const QString &key, qint64 &out, QString *error);

void setError(QString *error, const QString &message);
// The member as an array (required) or an absent value when missing or null (optional).
bool array(const QJsonObject &object, const QString &key, bool required,
           std::optional<QJsonArray> &out, QString *error);

// Reads every element of an array as an object with T::fromJson.
template <typename T>
bool records(const QJsonArray &array, const QString &key, QList<T> &out, QString *error)
{
    out.clear();
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array[i].isObject()) {
            setError(
                error,
                QStringLiteral("type mismatch at \"%1\"[%2]: expected an object").arg(key).arg(i));
            return false;
        }
        auto record = T::fromJson(array[i].toObject(), error);
        if (!record)
            return false;
        out.append(std::move(*record));
    }
    return true;
}

} // namespace JsonFields
