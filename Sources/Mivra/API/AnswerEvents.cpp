#include "AnswerEvents.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

namespace {

// Names are compared for every event: a fixed-size compare the compiler keeps inline.
template <qsizetype N> bool isName(QByteArrayView name, const char (&expected)[N])
{
    return name.size() == N - 1 && std::memcmp(name.data(), expected, N - 1) == 0;
}

} // namespace

AnswerEvents::AnswerEvents(TextCallback onTool, TextCallback onText, DoneDecoder decodeDone)
    : m_parser([this](QByteArrayView name, QByteArrayView data) { dispatch(name, data); }),
      m_onTool(std::move(onTool)), m_onText(std::move(onText)), m_decodeDone(std::move(decodeDone))
{
}

void AnswerEvents::dispatch(QByteArrayView name, QByteArrayView data)
{
    QString value;
    if (isName(name, "answer")) {
        // An unreadable payload is passed over; the next event carries the answer so far.
        if (AnswerEventParser::stringField(data, QLatin1String("text"), value) && m_onText)
            m_onText(value);
    } else if (isName(name, "tool")) {
        if (AnswerEventParser::stringField(data, QLatin1String("name"), value) && m_onTool)
            m_onTool(value);
    } else if (isName(name, "done")) {
        QJsonParseError error;
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromRawData(data.data(), data.size()), &error);
        QString problem;
        if (error.error != QJsonParseError::NoError)
            problem = QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset);
        else
            problem = m_decodeDone(document.isArray() ? QJsonValue(document.array())
                                                      : QJsonValue(document.object()));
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
