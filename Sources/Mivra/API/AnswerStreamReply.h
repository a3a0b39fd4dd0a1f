#pragma once

// One streamed answer of the assistant: the reply object that follows the event stream, hands
// each "tool" and "answer" event on as it completes, and ends with exactly one `finished()`.
// What the stream came to is then one of: a final answer payload, an APIError, a transfer error,
// or "no stream here" (404/405, the caller then asks the plain endpoint).

#include "API/APIClient.h"
#include "API/AnswerEventParser.h"

#include <QJsonValue>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class Transfer;

class AnswerStreamReply : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Pending, Answered, Failed, TransferFailed, NoStream };

    // `decodeDone` reads a "done" payload and returns an empty string, or the decoder's
    // description of why it could not.
    using DoneDecoder = std::function<QString(const QJsonValue &payload)>;

    AnswerStreamReply(QNetworkAccessManager *session, const APIClient::Request &request,
                      DoneDecoder decodeDone, QObject *parent = nullptr);
    ~AnswerStreamReply() override;

    Outcome outcome() const { return m_outcome; }
    bool isFinished() const { return m_outcome != Outcome::Pending; }
    const std::optional<APIError> &error() const { return m_error; }
    const std::optional<TransportError> &transportError() const { return m_transportError; }

Q_SIGNALS:
    void tool(const QString &name);
    void text(const QString &text);
    void finished();

private:
    void onHead();
    void onReadyRead();
    void onFinished();
    void dispatch(QByteArrayView name, QByteArrayView data);
    void end(Outcome outcome);

    std::unique_ptr<Transfer> m_transfer;
    AnswerEventParser m_parser;
    DoneDecoder m_decodeDone;
    enum class Mode { Head, Stream, Collect, Ignore } m_mode = Mode::Head;
    int m_status = 0;
    QByteArray m_collected;
    bool m_answered = false;
    Outcome m_outcome = Outcome::Pending;
    std::optional<APIError> m_error;
    std::optional<TransportError> m_transportError;
};
