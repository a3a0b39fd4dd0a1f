#pragma once

// Compact JSON in the order the members are written. The request bodies the service receives are
// written with it so their bytes are fixed (QJsonObject would sort the keys).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class JsonWriter {
public:
    JsonWriter &beginObject();
    JsonWriter &endObject();
    JsonWriter &beginArray();
    JsonWriter &endArray();
    JsonWriter &key(const char *name);    // a fixed member name of ours, written as it stands
    JsonWriter &key(const QString &name); // a member name from outside (a map key), escaped

    JsonWriter &value(const QString &text);
    JsonWriter &value(bool flag);
    JsonWriter &value(double number); // a non-finite number marks the writer as failed
    JsonWriter &value(qint64 number);
    JsonWriter &value(int number) { return value(qint64(number)); }
    JsonWriter &null();
    JsonWriter &stringArray(const QStringList &texts);

    // Writes the member only when the value is present.
    template <typename T> JsonWriter &optional(const char *name, const std::optional<T> &v)
    {
        if (v)
            key(name).value(*v);
        return *this;
    }
    template <typename T> JsonWriter &member(const char *name, const T &v)
    {
        return key(name).value(v);
    }

    bool failed() const { return m_failed; }
    const QByteArray &bytes() const { return m_out; }

private:
    void separate();
    void appendString(const QString &text);
    QByteArray m_out;
    bool m_needComma = false;
    bool m_failed = false;
};
