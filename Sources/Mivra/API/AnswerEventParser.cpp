#include "AnswerEventParser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringDecoder>

#include <cstring>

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

// Inline prefix test: the library's startsWith is an out-of-line call, and it runs for every line.
template <qsizetype N> bool hasPrefix(QByteArrayView text, const char (&prefix)[N])
{
    return text.size() >= N - 1 && std::memcmp(text.data(), prefix, N - 1) == 0;
}

struct TextScan {
    bool plain = true; // no quote, backslash or control byte: the bytes are the string
    bool ascii = true;
};

// Checks a string's bytes eight at a time; payloads are mostly plain ASCII prose.
TextScan scanText(QByteArrayView text)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    const auto anyZeroByte = [](quint64 v) { return (v - ones) & ~v & highs; };
    TextScan scan;
    quint64 high = 0;
    const char *p = text.data();
    const char *const end = p + text.size();
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        const quint64 special = anyZeroByte(word ^ (ones * '"')) |
                                anyZeroByte(word ^ (ones * '\\')) |
                                ((word - ones * 0x20) & ~word & highs);
        if (special) {
            scan.plain = false;
            return scan;
        }
        high |= word & highs;
    }
    for (; p != end; ++p) {
        const uchar c = uchar(*p);
        if (c == '"' || c == '\\' || c < 0x20) {
            scan.plain = false;
            return scan;
        }
        high |= c & 0x80;
    }
    scan.ascii = high == 0;
    return scan;
}

} // namespace

void AnswerEventParser::feed(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    if (!m_partial.isEmpty()) {
        const char *newline = static_cast<const char *>(std::memchr(p, '\n', end - p));
        if (!newline) {
            m_partial.append(bytes);
            return;
        }
        m_partial.append(p, newline - p);
        line(m_partial);
        m_partial.resize(0); // keeps its capacity
        p = newline + 1;
    }
    while (p != end) {
        const char *newline = static_cast<const char *>(std::memchr(p, '\n', end - p));
        if (!newline) {
            m_partial.append(p, end - p);
            break;
        }
        line(QByteArrayView(p, newline - p));
        p = newline + 1;
    }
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
        m_named = false;
        m_data.resize(0); // keeps its capacity for the next event
        m_hasData = false;
        return;
    }
    if (hasPrefix(text, "event:")) {
        if (m_hasData) {
            flush();
            m_data.resize(0);
            m_hasData = false;
        }
        setName(text.sliced(6));
        return;
    }
    if (hasPrefix(text, "data:")) {
        if (m_hasData)
            m_data += '\n';
        m_data.append(trimSpaces(text.sliced(5)));
        m_hasData = true;
    }
    // Any other field (id, retry) is ignored: the stream is never resumed.
}

void AnswerEventParser::setName(QByteArrayView rest)
{
    m_named = true;
    // Names are ASCII in practice: trim the ASCII white space (what QChar::isSpace says) in
    // place, and take the Unicode trim only when a non-ASCII byte is left at either end.
    const auto isAsciiSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    QByteArrayView name = rest;
    while (!name.isEmpty() && isAsciiSpace(name.front()))
        name = name.sliced(1);
    while (!name.isEmpty() && isAsciiSpace(name.back()))
        name.chop(1);
    if (!name.isEmpty() && (uchar(name.front()) >= 0x80 || uchar(name.back()) >= 0x80)) {
        m_name = QString::fromUtf8(rest).trimmed().toUtf8();
        return;
    }
    // Most events repeat the previous name: keep the buffer, copy only on a change.
    if (m_name != name)
        m_name = name.toByteArray();
}

void AnswerEventParser::flush()
{
    if (!m_hasData)
        return;
    static const QByteArray message = QByteArrayLiteral("message");
    m_sink(m_named ? m_name : message, m_data);
}

// Reads {"<key>": optional string} from an event payload; false when the payload is not JSON,
// not an object, or holds another type there.
bool AnswerEventParser::stringField(const QByteArray &data, QLatin1String key, QString &out)
{
    // Most events are exactly {"<key>":"<plain text>"}: read those without a JSON document. Any
    // escape, quote, control byte or invalid UTF-8 takes the full parser below.
    const QByteArrayView bytes(data);
    const qsizetype head = key.size() + 5; // {"key":"
    if (bytes.size() >= head + 2 && bytes[0] == '{' && bytes[1] == '"' &&
        std::memcmp(bytes.data() + 2, key.data(), key.size()) == 0 &&
        std::memcmp(bytes.data() + 2 + key.size(), "\":\"", 3) == 0 &&
        bytes[bytes.size() - 2] == '"' && bytes.back() == '}') {
        const QByteArrayView text = bytes.sliced(head, bytes.size() - head - 2);
        const TextScan scan = scanText(text);
        if (scan.plain && scan.ascii) {
            out = QString::fromLatin1(text);
            return true;
        }
        if (scan.plain) {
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
