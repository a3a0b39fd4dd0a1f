/*
 * Builds JSON text by appending to one byte array, with m_needComma as the only memory of where
 * the writer stands. Each key, value or opening bracket first calls separate, which puts a comma
 * before it when a sibling came earlier. The writer does not check nesting, so callers must pair
 * begin with end and follow each key with one value. For example, an object with a = 1 and b =
 * null comes out as {"a":1,"b":null}.
 */
#include "API/Models/JsonWriter.h"

#include <QLocale>
#include <cmath>

void JsonWriter::separate()
{
    if (m_needComma)
        m_out += ',';
    m_needComma = true;
}

JsonWriter &JsonWriter::beginObject()
{
    separate();
    m_out += '{';
    m_needComma = false;
    return *this;
}

JsonWriter &JsonWriter::endObject()
{
    // No separate() here, so an empty object stays {} and no comma precedes the bracket.
    m_out += '}';
    m_needComma = true;
    return *this;
}

JsonWriter &JsonWriter::beginArray()
{
    separate();
    m_out += '[';
    m_needComma = false;
    return *this;
}

JsonWriter &JsonWriter::endArray()
{
    m_out += ']';
    m_needComma = true;
    return *this;
}

JsonWriter &JsonWriter::key(const char *name)
{
    separate();
    m_out += '"';
    m_out += name;
    m_out += "\":";
    // The value's own separate() would otherwise put a comma after the colon.
    m_needComma = false;
    return *this;
}

JsonWriter &JsonWriter::key(const QString &name)
{
    separate();
    appendString(name);
    m_out += ':';
    m_needComma = false;
    return *this;
}

JsonWriter &JsonWriter::value(const QString &text)
{
    separate();
    appendString(text);
    return *this;
}

void JsonWriter::appendString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    m_out.reserve(m_out.size() + utf8.size() + 2);
    m_out += '"';
    for (const char ch : utf8) {
        // UTF-8 bytes from 0x80 up are negative where char is signed and would pass the < 0x20
        // test below; unsigned, they are copied through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            m_out += "\\\"";
            break;
        case '\\':
            m_out += "\\\\";
            break;
        case '\b':
            m_out += "\\b";
            break;
        case '\f':
            m_out += "\\f";
            break;
        case '\n':
            m_out += "\\n";
            break;
        case '\r':
            m_out += "\\r";
            break;
        case '\t':
            m_out += "\\t";
            break;
        default:
            if (c < 0x20)
                m_out += QByteArray("\\u00") + QByteArray::number(c, 16).rightJustified(2, '0');
            else
                m_out += ch;
        }
    }
    m_out += '"';
}

JsonWriter &JsonWriter::value(bool flag)
{
    separate();
    m_out += flag ? "true" : "false";
    return *this;
}

JsonWriter &JsonWriter::value(double number)
{
    separate();
    // JSON has no form for nan or infinity; null keeps the text well formed while failed() reports
    // the loss.
    if (!std::isfinite(number)) {
        m_failed = true;
        m_out += "null";
        return *this;
    }
    // Whole numbers as integers (as QJsonDocument writes them), others in the shortest form.
    if (number == std::trunc(number) && std::abs(number) < 9007199254740992.0)
        m_out += QByteArray::number(qint64(number));
    else
        m_out += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
    return *this;
}

JsonWriter &JsonWriter::value(qint64 number)
{
    separate();
    m_out += QByteArray::number(number);
    return *this;
}

JsonWriter &JsonWriter::null()
{
    separate();
    m_out += "null";
    return *this;
}

JsonWriter &JsonWriter::stringArray(const QStringList &texts)
{
    beginArray();
    for (const QString &t : texts)
        value(t);
    return endArray();
}
