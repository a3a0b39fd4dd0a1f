/*
 * Turns raw answer bytes into a QJsonValue for the typed decoders and reads the answer that
 * carries just a success flag. Bad syntax, a wrong shape or a missing flag all end in a
 * DecodeError, not a default value.
 */
#include "API/Models/Envelope.h"

namespace Json {

QJsonValue parse(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("invalid JSON at offset %1: %2")
                 .arg(error.offset)
                 .arg(error.errorString()));
    if (document.isArray())
        return document.array();
    if (document.isObject())
        return document.object();
    fail(QStringLiteral("expected a JSON object or array"));
}

} // namespace Json

SuccessOnly SuccessOnly::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "answer");
    return SuccessOnly{Json::requiredBool(o, QLatin1StringView("success"))};
}
