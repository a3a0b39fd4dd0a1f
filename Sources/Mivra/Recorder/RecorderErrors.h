#pragma once

// How the recorder's sequences carry and show their failures: a capture or file failure travels
// as an exception like the service's errors, and every failure becomes one message for the user.

#include "Recording/RecordingError.h"

#include <QByteArray>
#include <QString>
#include <exception>

class RecordingFailure : public std::exception {
public:
    explicit RecordingFailure(RecordingError error)
        : error(std::move(error)), m_what(this->error.description().toUtf8())
    {
    }
    RecordingError error;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

namespace RecorderErrors {
// The text shown for a failure: the service's message, the capture's description, the transfer's
// text (without any query), else a fixed text.
QString message(const std::exception_ptr &error);
} // namespace RecorderErrors
