#pragma once

// One streamed answer of the assistant: the reply object that follows the event stream, hands
// each "tool" and "answer" event to its callback as it completes, and ends with exactly one
// `finished()`.
// What the stream came to is then one of: a final answer payload, an APIError, a transfer error,
// or "no stream here" (404/405, the caller then asks the plain endpoint). A line, event or error
// body past its size limit, or a stream past what an answer may carry in all
// (ResponseLimits::answerStreamBytes), stops the transfer there ("response_too_large").

#include "API/APIClient.h"
#include "API/AnswerEvents.h"

#include <QObject>
#include <memory>
#include <optional>

class Transfer;

class AnswerStreamReply : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Pending, Answered, Failed, TransferFailed, NoStream };

    AnswerStreamReply(QNetworkAccessManager *session, const APIClient::Request &request,
                      AnswerEvents::TextCallback onTool, AnswerEvents::TextCallback onText,
                      AnswerEvents::DoneDecoder decodeDone, QObject *parent = nullptr);
    ~AnswerStreamReply() override;

    Outcome outcome() const { return m_outcome; }
    bool isFinished() const { return m_outcome != Outcome::Pending; }
    const std::optional<APIError> &error() const { return m_error; }
    const std::optional<TransportError> &transportError() const { return m_transportError; }
    // See AnswerEvents::setTextWanted.
    void setTextWanted(std::function<bool()> wanted) { m_events.setTextWanted(std::move(wanted)); }
    // Closes the connection of a reply still running; it then ends as a cancelled transfer.
    void abort();

Q_SIGNALS:
    void finished();

private:
    void onHead();
    void onReadyRead();
    void onFinished();
    void endTooLarge();
    void end(Outcome outcome);

    std::unique_ptr<Transfer> m_transfer;
    AnswerEvents m_events;
    enum class Mode { Head, Stream, Collect, Ignore } m_mode = Mode::Head;
    int m_status = 0;
    QByteArray m_collected;
    qint64 m_streamed = 0; // the event stream's bytes read so far
    Outcome m_outcome = Outcome::Pending;
    std::optional<APIError> m_error;
    std::optional<TransportError> m_transportError;
};
