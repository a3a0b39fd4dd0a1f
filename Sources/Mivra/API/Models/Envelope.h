#pragma once

// The service's answer wrapper {"success", "data"} and the payload-less answer {"success"}.
// Envelope<T> decodes T with T::fromJson, or element by element for Envelope<QList<T>>.

#include "API/Models/JsonDecode.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace Json {

template <typename T> struct Decoder {
    static T decode(const QJsonValue &value) { return T::fromJson(value); }
};
template <typename T> struct Decoder<QList<T>> {
    static QList<T> decode(const QJsonValue &value) { return list(value, &T::fromJson); }
};

// Parses bytes as one JSON value (objects and arrays only, as QJsonDocument reads them); throws
// DecodeError with the parser's message.
QJsonValue parse(const QByteArray &bytes);

// Decodes a whole body as T (a record or a list of records).
template <typename T> T decode(const QByteArray &bytes)
{
    return Decoder<T>::decode(parse(bytes));
}

} // namespace Json

template <typename T> struct Envelope {
    bool success = false;
    std::optional<T> data;

    static Envelope fromJson(const QJsonValue &value)
    {
        const QJsonObject o = Json::object(value, "envelope");
        Envelope e;
        e.success = Json::requiredBool(o, QLatin1StringView("success"));
        const QJsonValue d = o.value(QLatin1StringView("data"));
        if (!d.isUndefined() && !d.isNull())
            e.data = Json::Decoder<T>::decode(d);
        return e;
    }
};

struct SuccessOnly {
    bool success = false;
    static SuccessOnly fromJson(const QJsonValue &value);
};
