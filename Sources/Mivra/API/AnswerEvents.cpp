#include "AnswerEvents.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <cstring>

namespace {

// Names are compared for every event: a fixed-size compare the compiler keeps inline.
template <qsizetype N> bool isName(QByteArrayView name, const char (&expected)[N])
{
    return name.size() == N - 1 && std::memcmp(name.data(), expected, N - 1) == 0;
}

// Strings this long are read by AnswerEventParser::jsonString rather than by the document.
constexpr qsizetype kLongString = 64 * 1024;

QJsonValue restored(const QJsonValue &value, const QHash<QString, QString> &lifted)
{
    if (value.isString()) {
        const auto at = lifted.constFind(value.toString());
        return at == lifted.cend() ? value : QJsonValue(*at);
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &item : value.toArray())
            out.append(restored(item, lifted));
        return out;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        QJsonObject out;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            out.insert(lifted.value(it.key(), it.key()), restored(it.value(), lifted));
        return out;
    }
    return value;
}

// The "done" record as a document. It repeats the whole answer, and the document reads a long
// text with escapes many times slower than the text itself: every string of kLongString bytes or
// more is read on its own (up to AnswerEventParser::maxTextBytes of it) and stands in the document
// as a short token, put back afterwards.
QJsonValue readDone(QByteArrayView data, QJsonParseError &error)
{
    QHash<QString, QString> lifted;
    QByteArray rest;
    // One marker per record: text from the service cannot spell a token out in advance.
    const QByteArray marker =
        "\\u0001" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + '.';
    const char *p = data.data();
    const char *const end = p + data.size();
    const char *copied = p;
    while (p != end) {
        if (*p != '"') {
            ++p;
            continue;
        }
        const char *const open = p++;
        while (p != end && *p != '"')
            p += *p == '\\' && end - p > 1 ? 2 : 1;
        if (p == end)
            break; // unclosed: the document says where
        const char *const close = p++;
        QString text;
        if (close - open - 1 < kLongString ||
            !AnswerEventParser::jsonString(QByteArrayView(open + 1, close), text,
                                           AnswerEventParser::maxTextBytes))
            continue;
        const QByteArray token = marker + QByteArray::number(lifted.size());
        rest.append(copied, open - copied);
        rest += '"' + token + '"';
        copied = close + 1;
        lifted.insert(u'\u0001' + QString::fromLatin1(token.sliced(6)), std::move(text));
    }
    if (lifted.isEmpty()) {
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromRawData(data.data(), data.size()), &error);
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
    rest.append(copied, end - copied);
    const QJsonDocument document = QJsonDocument::fromJson(rest, &error);
    if (error.error != QJsonParseError::NoError) {
        // Where the record itself is broken.
        QJsonDocument::fromJson(QByteArray::fromRawData(data.data(), data.size()), &error);
        return {};
    }
    return restored(
        document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), lifted);
}

} // namespace

AnswerEvents::AnswerEvents(TextCallback onTool, TextCallback onText, DoneDecoder decodeDone)
    : m_parser([this](QByteArrayView name, QByteArrayView data) { dispatch(name, data); }),
      m_onTool(std::move(onTool)), m_onText(std::move(onText)), m_decodeDone(std::move(decodeDone))
{
}

void AnswerEvents::dispatch(QByteArrayView name, QByteArrayView data)
{
    // The answer failed: nothing the stream sends after that counts.
    if (m_error)
        return;
    QString value;
    if (isName(name, "answer")) {
        if (m_textWanted && !m_textWanted())
            return;
        // An unreadable payload is passed over; the next event carries the answer so far.
        if (AnswerEventParser::stringField(data, QLatin1String("text"), value,
                                           AnswerEventParser::maxTextBytes) &&
            m_onText)
            m_onText(value);
    } else if (isName(name, "tool")) {
        if (AnswerEventParser::stringField(data, QLatin1String("name"), value) && m_onTool)
            m_onTool(value);
    } else if (isName(name, "done")) {
        QJsonParseError error;
        const QJsonValue document = readDone(data, error);
        QString problem;
        if (error.error != QJsonParseError::NoError)
            problem = QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset);
        else
            problem = m_decodeDone(document);
        if (problem.isEmpty()) {
            m_answered = true;
        } else {
            m_error = APIError(m_status, QStringLiteral("decode_error"),
                               QStringLiteral("The assistant answered in a form this version could "
                                              "not read: ") +
                                   problem);
        }
    } else if (isName(name, "error")) {
        QString message;
        if (!AnswerEventParser::stringField(data, QLatin1String("message"), message) ||
            message.isNull())
            message = QStringLiteral("The assistant could not answer. Please try again.");
        m_error = APIError(m_status, QStringLiteral("assistant_failed"), message);
    }
    // Other names, "message" among them, carry nothing for us.
}
