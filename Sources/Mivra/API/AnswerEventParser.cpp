#include "AnswerEventParser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringDecoder>

namespace {

QByteArrayView trimCarriageReturns(QByteArrayView line)
{
    while (!line.isEmpty() && line.front() == '\r')
        line = line.sliced(1);
    while (!line.isEmpty() && line.back() == '\r')
        line.chop(1);
    return line;
}

QByteArrayView trimSpaces(QByteArrayView text)
{
    while (!text.isEmpty() && text.front() == ' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
    return text;
}

} // namespace

void AnswerEventParser::feed(QByteArrayView bytes)
{
    qsizetype start = 0;
    if (!m_partial.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        if (end < 0) {
            m_partial.append(bytes);
            return;
        }
        m_partial.append(bytes.first(end));
        const QByteArray whole = std::move(m_partial);
        m_partial.clear();
        line(whole);
        start = end + 1;
    }
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            break;
        line(bytes.sliced(start, end - start));
        start = end + 1;
    }
    if (start < bytes.size())
        m_partial.append(bytes.sliced(start));
}

void AnswerEventParser::finish()
{
    if (!m_partial.isEmpty()) {
        const QByteArray last = std::move(m_partial);
        m_partial.clear();
        line(last);
    }
    flush();
}

void AnswerEventParser::line(QByteArrayView raw)
{
    const QByteArrayView text = trimCarriageReturns(raw);
    if (text.isEmpty() || text.front() == ':') {
        // A comment ends the event just like a blank line.
        flush();
        setName("message");
        m_data.resize(0); // keeps its capacity for the next event
        m_hasData = false;
        return;
    }
    if (text.startsWith("event:")) {
        if (m_hasData) {
            flush();
            m_data.resize(0);
            m_hasData = false;
        }
        const QByteArrayView rest = text.sliced(6);
        // Names are ASCII in practice; the Unicode trim only runs when the ends need it.
        const bool plain = !rest.isEmpty() && uchar(rest.front()) > ' ' &&
                           uchar(rest.back()) > ' ' && uchar(rest.front()) < 0x80 &&
                           uchar(rest.back()) < 0x80;
        m_name = plain ? rest.toByteArray() : QString::fromUtf8(rest).trimmed().toUtf8();
        return;
    }
    if (text.startsWith("data:")) {
        if (m_hasData)
            m_data += '\n';
        m_data.append(trimSpaces(text.sliced(5)));
        m_hasData = true;
    }
    // Any other field (id, retry) is ignored: the stream is never resumed.
}

void AnswerEventParser::setName(QByteArrayView name)
{
    // Reuses the name's buffer: names change with every event.
    if (m_name == name)
        return;
    m_name.resize(0);
    m_name.append(name);
}

void AnswerEventParser::flush()
{
    if (!m_hasData)
        return;
    m_sink(m_name, m_data);
}

// Reads {"<key>": optional string} from an event payload; false when the payload is not JSON,
// not an object, or holds another type there.
bool AnswerEventParser::stringField(const QByteArray &data, QLatin1String key, QString &out)
{
    // Most events are exactly {"<key>":"<plain text>"}: read those without a JSON document. Any
    // escape, quote, control byte or invalid UTF-8 takes the full parser below.
    const qsizetype head = key.size() + 5; // {"key":"
    if (data.size() >= head + 2 && data.startsWith("{\"") && data.endsWith("\"}") &&
        QByteArrayView(data).sliced(2, key.size()) == QByteArrayView(key.data(), key.size()) &&
        QByteArrayView(data).sliced(2 + key.size(), 3) == "\":\"") {
        const QByteArrayView text = QByteArrayView(data).sliced(head, data.size() - head - 2);
        bool plain = true;
        bool ascii = true;
        for (const char c : text) {
            if (c == '"' || c == '\\' || uchar(c) < 0x20) {
                plain = false;
                break;
            }
            ascii = ascii && uchar(c) < 0x80;
        }
        if (plain && ascii) {
            out = QString::fromLatin1(text);
            return true;
        }
        if (plain) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString decoded = utf8(text);
            if (!utf8.hasError()) {
                out = std::move(decoded);
                return true;
            }
        }
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonValue value = document.object().value(key);
    if (value.isUndefined() || value.isNull()) {
        out.clear();
        return true;
    }
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}
