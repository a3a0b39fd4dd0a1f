#include "AnswerEventParser.h"

#include <QString>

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
        m_name = QByteArrayLiteral("message");
        m_data.clear();
        m_hasData = false;
        return;
    }
    if (text.startsWith("event:")) {
        if (m_hasData) {
            flush();
            m_data.clear();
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

void AnswerEventParser::flush()
{
    if (!m_hasData)
        return;
    m_sink(m_name, m_data);
}
