#pragma once

// The open change feed of a meeting's notes: the body of an accepted event stream, handed on as
// raw bytes in arrival order (the notes document reads the events itself). Deleting the object
// stops the transfer. It ends with exactly one `ended()`; `error()` then tells a broken or
// timed-out stream, and `apiError()` one stopped for its size ("response_too_large": a line
// longer than a few MiB, or more left unread than that), from one the service closed.

#include "API/APIError.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <memory>
#include <optional>

class Transfer;

class NotesStream : public QObject {
    Q_OBJECT
public:
    explicit NotesStream(std::unique_ptr<Transfer> transfer, QObject *parent = nullptr);
    ~NotesStream() override;

    int status() const { return m_status; }
    bool isEnded() const { return m_ended; }
    const std::optional<TransportError> &error() const { return m_error; }
    const std::optional<APIError> &apiError() const { return m_apiError; }

    // Takes the bytes received and not yet taken.
    QByteArray readAvailable();
    // The next bytes; an empty array once the stream ended cleanly. Throws TransportError when
    // it broke, APIError when it was stopped for its size.
    QCoro::Task<QByteArray> read();

Q_SIGNALS:
    void readyRead();
    void ended();
    void changed(); // either of the two above, for read()

private:
    void pull();
    void finish();

    std::unique_ptr<Transfer> m_transfer;
    QByteArray m_buffer;
    qint64 m_lineBytes = 0; // of the line not ended yet
    int m_status = 0;
    bool m_ended = false;
    std::optional<TransportError> m_error;
    std::optional<APIError> m_apiError;
};
