#pragma once

// What the events of a streamed answer mean, read from the body as it arrives: "tool" progress
// and "answer" text go straight to the callbacks, each as soon as its event is complete; "done"
// is read by the caller's decoder and marks the answer whole; "error" keeps the service's failure,
// and no event after a failure is read.
// Other event names carry nothing and are passed over.

#include "API/APIError.h"
#include "API/AnswerEventParser.h"

#include <QJsonValue>
#include <functional>
#include <optional>

class AnswerEvents {
public:
    using TextCallback = std::function<void(const QString &)>;
    // Reads a "done" payload and returns an empty string, or the decoder's description of why it
    // could not.
    using DoneDecoder = std::function<QString(const QJsonValue &payload)>;

    AnswerEvents(TextCallback onTool, TextCallback onText, DoneDecoder decodeDone);

    // Asked before each "answer" event is read: once it says no, the text of such events is
    // passed over unread (a reader that shows no more of it saves decoding it).
    void setTextWanted(std::function<bool()> wanted) { m_textWanted = std::move(wanted); }
    // The HTTP status the failures carry.
    void setStatus(int status) { m_status = status; }
    void feed(QByteArrayView bytes) { m_parser.feed(bytes); }
    // The body ended: a last event without its blank line still counts.
    void finish() { m_parser.finish(); }

    bool isAnswered() const { return m_answered; }
    // A line or event passed the size limit: the reader stopped there.
    bool isOverflowed() const { return m_parser.isOverflowed(); }
    // The service's failure ("error" event), or a "done" payload that could not be read.
    const std::optional<APIError> &error() const { return m_error; }

private:
    void dispatch(QByteArrayView name, QByteArrayView data);

    AnswerEventParser m_parser;
    TextCallback m_onTool;
    TextCallback m_onText;
    std::function<bool()> m_textWanted;
    DoneDecoder m_decodeDone;
    int m_status = 0;
    bool m_answered = false;
    std::optional<APIError> m_error;
};
