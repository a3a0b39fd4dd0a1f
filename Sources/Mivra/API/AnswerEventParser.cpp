#include "AnswerEventParser.h"

#include "MivraAssistant/AssistantUnicode.h"
#include "MivraModelText/ModelText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringDecoder>

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Short byte runs (names, keys) compared in place: a library call costs more than the compare.
bool sameBytes(const char *a, const char *b, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// The next line end. Lines of this stream are short, so an inline scan of 16 bytes at a time
// beats a call to memchr, whose set-up is made for long runs.
const char *findNewline(const char *p, const char *const end)
{
#if defined(__SSE2__)
    const __m128i newline = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline)))
            return p + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; p != end; ++p) {
        if (*p == '\n')
            return p;
    }
    return nullptr;
}

// QByteArray::append goes through the general insert; a resize and a copy is much cheaper.
void appendBytes(QByteArray &to, QByteArrayView bytes)
{
    const qsizetype at = to.size();
    to.resize(at + bytes.size());
    std::memcpy(to.data() + at, bytes.data(), bytes.size());
}

// True when the bytes hold no quote, backslash or control byte, so that they are the string
// itself once decoded as UTF-8. Checks eight bytes at a time.
bool isPlainText(QByteArrayView text)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    const auto anyZeroByte = [](quint64 v) { return (v - ones) & ~v & highs; };
    const char *p = text.data();
    const char *const end = p + text.size();
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (anyZeroByte(word ^ (ones * '"')) | anyZeroByte(word ^ (ones * '\\')) |
            ((word - ones * 0x20) & ~word & highs))
            return false;
    }
    for (; p != end; ++p) {
        const uchar c = uchar(*p);
        if (c == '"' || c == '\\' || c < 0x20)
            return false;
    }
    return true;
}

// Widens printable ASCII without escapes straight into `out`, checking and copying in one pass;
// false (and `out` untouched) at the first byte that needs more care.
bool plainAsciiToString(QByteArrayView text, QString &out)
{
    QString result(text.size(), Qt::Uninitialized);
    char16_t *const to = reinterpret_cast<char16_t *>(result.data());
    const char *const from = text.data();
    const qsizetype size = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const auto widen16 = [from, to](qsizetype at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + at));
        // The signed compare catches control bytes and every byte of 0x80 and above at once.
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                         _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)));
        if (_mm_movemask_epi8(special))
            return false;
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at + 8), _mm_unpackhi_epi8(bytes, zero));
        return true;
    };
    if (size >= 16) {
        for (; i + 16 <= size; i += 16) {
            if (!widen16(i))
                return false;
        }
        // The last bytes as one more block that overlaps the one before it.
        if (i < size && !widen16(size - 16))
            return false;
        i = size;
    }
#endif
    for (; i < size; ++i) {
        const uchar c = uchar(from[i]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
            return false;
        to[i] = c;
    }
    out = std::move(result);
    return true;
}

} // namespace

void AnswerEventParser::feed(QByteArrayView bytes)
{
    if (bytes.isEmpty() || m_overflowed)
        return;
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    if (!m_partial.isEmpty()) {
        const char *newline = findNewline(p, end);
        if (!newline) {
            if (m_partial.size() + bytes.size() > maxLineBytes)
                return overflow();
            appendBytes(m_partial, bytes);
            return;
        }
        appendBytes(m_partial, QByteArrayView(p, newline - p));
        line(m_partial);
        keepData();
        m_partial.resize(0); // keeps its capacity
        p = newline + 1;
    }
    while (p != end && !m_overflowed) {
        const char *newline = findNewline(p, end);
        if (!newline) {
            if (end - p > maxLineBytes)
                return overflow();
            appendBytes(m_partial, QByteArrayView(p, end - p));
            break;
        }
        line(QByteArrayView(p, newline - p));
        p = newline + 1;
    }
    keepData();
}

void AnswerEventParser::finish()
{
    if (m_overflowed)
        return;
    if (!m_partial.isEmpty())
        line(m_partial);
    flush();
}

void AnswerEventParser::line(QByteArrayView raw)
{
    if (m_overflowed)
        return;
    if (raw.size() > maxLineBytes)
        return overflow();
    const QByteArrayView text = trimCarriageReturns(raw);
    if (text.isEmpty() || text.front() == ':') {
        // A comment ends the event just like a blank line.
        flush();
        m_named = false;
        clearData();
        return;
    }
    if (hasPrefix(text, "event:")) {
        if (m_hasData) {
            flush();
            clearData();
        }
        setName(text.sliced(6));
        return;
    }
    if (hasPrefix(text, "data:")) {
        const QByteArrayView value = trimSpaces(text.sliced(5));
        if (!m_hasData) {
            // Usually an event's only data line: it is read where it lies, not copied.
            m_borrowed = value;
            m_isBorrowed = true;
            m_hasData = true;
            return;
        }
        const qsizetype held = m_isBorrowed ? m_borrowed.size() : m_data.size();
        if (held + 1 + value.size() > maxLineBytes)
            return overflow();
        keepData();
        appendBytes(m_data, "\n");
        appendBytes(m_data, value);
    }
    // Any other field (id, retry) is ignored: the stream is never resumed.
}

void AnswerEventParser::keepData()
{
    if (!m_isBorrowed)
        return;
    m_data.resize(0);
    appendBytes(m_data, m_borrowed);
    m_isBorrowed = false;
}

void AnswerEventParser::overflow()
{
    m_overflowed = true;
    m_partial = QByteArray(); // lets the memory go
    m_data = QByteArray();
    m_isBorrowed = false;
    m_hasData = false;
}

void AnswerEventParser::clearData()
{
    if (!m_data.isEmpty())
        m_data.resize(0); // keeps its capacity for the next event
    m_isBorrowed = false;
    m_hasData = false;
}

void AnswerEventParser::setName(QByteArrayView rest)
{
    m_named = true;
    // Spaces, tabs and the other space separators go at both ends, never a line break character
    // (U+000B, U+000C, U+0085, U+2028, U+2029 stay). Names are ASCII in practice: trim in place,
    // and read the text only when a non-ASCII byte is left at either end.
    const auto isAsciiBlank = [](char c) { return c == ' ' || c == '\t'; };
    QByteArrayView name = rest;
    while (!name.isEmpty() && isAsciiBlank(name.front()))
        name = name.sliced(1);
    while (!name.isEmpty() && isAsciiBlank(name.back()))
        name.chop(1);
    if (!name.isEmpty() && (uchar(name.front()) >= 0x80 || uchar(name.back()) >= 0x80)) {
        m_name = ModelText::trimHorizontal(QString::fromUtf8(rest)).toUtf8();
        return;
    }
    // Most events repeat the previous name: keep the buffer, copy only on a change.
    if (m_name.size() != name.size() || !sameBytes(m_name.constData(), name.data(), name.size()))
        m_name = name.toByteArray();
}

void AnswerEventParser::flush()
{
    if (!m_hasData)
        return;
    m_sink(m_named ? QByteArrayView(m_name) : QByteArrayView("message"),
           m_isBorrowed ? m_borrowed : QByteArrayView(m_data));
}

bool AnswerEventParser::stringField(QByteArrayView data, QLatin1String key, QString &out,
                                    qsizetype maxBytes)
{
    // Most events are exactly {"<key>":"<plain text>"}: read those without a JSON document. Any
    // escape, quote, control byte or invalid UTF-8 takes the document below.
    const qsizetype head = key.size() + 5; // {"key":"
    if (data.size() >= head + 2 && data[0] == '{' && data[1] == '"' &&
        sameBytes(data.data() + 2, key.data(), key.size()) &&
        sameBytes(data.data() + 2 + key.size(), "\":\"", 3) && data[data.size() - 2] == '"' &&
        data.back() == '}') {
        const QByteArrayView text = data.sliced(head, data.size() - head - 2);
        const bool tooLong = maxBytes >= 0 && text.size() > maxBytes;
        if (!tooLong && plainAsciiToString(text, out))
            return true;
        if (jsonString(text, out, maxBytes))
            return true;
    }
    if (!stringFieldViaDocument(data, key, out))
        return false;
    // Spelt another way, the text is read whole by the document: no more of it than its first
    // `maxBytes` in UTF-8 is kept, and the character the cut falls in is left out whole.
    if (maxBytes >= 0 && out.size() > maxBytes / 3) {
        qsizetype bytes = 0;
        qsizetype at = 0;
        for (; at < out.size(); ++at) {
            const char16_t u = out.at(at).unicode();
            bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : QChar::isSurrogate(u) ? 2 : 3;
            if (bytes > maxBytes)
                break;
        }
        if (at < out.size())
            out.truncate(ModelText::characterStart(out, at));
    }
    return true;
}

namespace {

// The escape at `p` (just past its backslash), `end` the end of the string's bytes: its UTF-16
// unit, or -1 when it is not one the document reads.
int escapedUnit(const char *&p, const char *const end)
{
    if (p == end)
        return -1;
    const char escaped = *p++;
    switch (escaped) {
    case '"':
    case '\\':
    case '/':
        return escaped;
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'u': {
        // One UTF-16 unit; a pair of them makes a character past the first plane.
        if (end - p < 4)
            return -1;
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = p[i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return -1;
            unit = unit * 16 + digit;
        }
        p += 4;
        return unit;
    }
    default:
        return -1;
    }
}

// jsonString for text with UTF-8 and escapes: runs between escapes are decoded whole.
bool jsonStringWithUtf8(QByteArrayView body, QString &out)
{
    QString result;
    result.reserve(body.size());
    const char *p = body.data();
    const char *const end = p + body.size();
    while (p != end) {
        const char *const run = p;
        bool ascii = true;
        while (p != end && *p != '\\' && *p != '"' && uchar(*p) >= 0x20) {
            ascii = ascii && uchar(*p) < 0x80;
            ++p;
        }
        if (p != run) {
            const QByteArrayView piece(run, p - run);
            if (ascii) {
                result.append(QLatin1StringView(piece));
            } else {
                QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                const QString decoded = utf8(piece);
                result.append(decoded);
                if (utf8.hasError())
                    return false;
            }
        }
        if (p == end)
            break;
        // A bare quote or control byte is not part of one string.
        if (*p++ != '\\')
            return false;
        const int unit = escapedUnit(p, end);
        if (unit < 0)
            return false;
        result.append(QChar(char16_t(unit)));
    }
    out = std::move(result);
    return true;
}

} // namespace

bool AnswerEventParser::jsonString(QByteArrayView body, QString &out, qsizetype maxBytes)
{
    if (maxBytes >= 0 && body.size() > maxBytes) {
        // Cut where no escape or UTF-8 sequence is split, after checking all of it is one string.
        // A little past the cut is read too: it tells whether the last character goes on there.
        constexpr qsizetype kAhead = 128;
        const char *p = body.data();
        const char *const end = p + body.size();
        const char *cut = p;
        const char *ahead = p;
        while (p != end) {
            const uchar c = uchar(*p);
            if (c == '"' || c < 0x20)
                return false;
            if (c == '\\') {
                ++p;
                if (escapedUnit(p, end) < 0)
                    return false;
            } else {
                ++p;
            }
            if (p == end || (uchar(*p) & 0xc0) != 0x80) {
                if (p - body.data() <= maxBytes)
                    cut = p;
                if (p - body.data() <= maxBytes + kAhead)
                    ahead = p;
            }
        }
        QString kept;
        QString after;
        if (!jsonString(QByteArrayView(body.data(), cut), kept) ||
            !jsonString(QByteArrayView(cut, ahead), after))
            return false;
        // The character the cut falls in (half a pair, a letter without all its marks, part of
        // an emoji sequence) is left out whole.
        const qsizetype whole = kept.size();
        kept.append(after);
        kept.truncate(ModelText::characterStart(kept, whole));
        out = std::move(kept);
        return true;
    }
    if (isPlainText(body)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString decoded = utf8(body);
        if (utf8.hasError())
            return false;
        out = std::move(decoded);
        return true;
    }
    // ASCII with escapes (a long answer of lines): widened into place in one pass; the text is
    // never longer than its bytes.
    QString result(body.size(), Qt::Uninitialized);
    char16_t *const first = reinterpret_cast<char16_t *>(result.data());
    char16_t *to = first;
    const char *p = body.data();
    const char *const end = p + body.size();
    while (p != end) {
        const uchar c = uchar(*p);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            *to++ = c;
            ++p;
            continue;
        }
        if (c >= 0x80)
            return jsonStringWithUtf8(body, out);
        // A bare quote or control byte is not part of one string.
        if (c != '\\')
            return false;
        ++p;
        const int unit = escapedUnit(p, end);
        if (unit < 0)
            return false;
        *to++ = char16_t(unit);
    }
    result.truncate(to - first);
    out = std::move(result);
    return true;
}

bool AnswerEventParser::stringFieldViaDocument(QByteArrayView data, QLatin1String key, QString &out)
{
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(data.data(), data.size()), &error);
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
