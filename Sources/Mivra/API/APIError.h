#pragma once

// The errors every service operation reports. `APIError` is what the service or the client itself
// rejected (status, code, message); `TransportError` is a failed transfer (no connection, time-out,
// cancellation) passed on unchanged so callers can tell the two apart; `MergedReviewRedirectError`
// says that a requested meeting now lives under another id. `describeFailure` turns any of them
// into the text the user reads.

#include "MivraConnectivity/TransportFailure.h"

#include <QDateTime>
#include <QNetworkReply>
#include <QString>
#include <exception>
#include <optional>

class APIError : public std::exception {
public:
    APIError() = default;
    APIError(qint64 status, std::optional<QString> code, QString message)
        : status(status), code(std::move(code)), message(std::move(message)),
          m_what(this->message.toUtf8())
    {
    }

    qint64 status = 0;
    std::optional<QString> code;
    QString message;
    // How long the service asked to be left alone ("Retry-After" of a 429 or 503), in seconds.
    std::optional<qint64> retryAfterSeconds;

    // A "Retry-After" value: whole seconds, or an HTTP date counted from `now` (0 when past).
    // Absent for anything else.
    static std::optional<qint64> parseRetryAfter(const QByteArray &value, const QDateTime &now);

    // The service rejected the session: callers sign the account out.
    bool isAuthFailure() const
    {
        return status == 403 && (code == QLatin1String("auth_invalid_session") ||
                                 code == QLatin1String("auth_session_expired"));
    }

    // An answer of the wrong shape rather than a refusal: its message is the decoder's, for the
    // log only. A success the client could not use (an answer stream that is no stream) is one
    // too, unless the service named its error.
    bool isUnreadableAnswer() const
    {
        return code == QLatin1String("decode_error") || code == QLatin1String("empty_data") ||
               (!code && status >= 200 && status <= 299);
    }

    const char *what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

class MergedReviewRedirectError : public std::exception {
public:
    explicit MergedReviewRedirectError(QString canonicalReviewUriId)
        : canonicalReviewUriId(std::move(canonicalReviewUriId))
    {
    }
    QString canonicalReviewUriId;

    static QString description()
    {
        return QStringLiteral("This meeting was linked to another meeting.");
    }
    const char *what() const noexcept override
    {
        return "This meeting was linked to another meeting.";
    }
};

class TransportError : public std::exception {
public:
    using Kind = MivraConnectivity::TransportFailure;
    // The one reading of Qt's transfer errors.
    static Kind kindOf(QNetworkReply::NetworkError error);

    TransportError(Kind kind, QNetworkReply::NetworkError error, QString message)
        : kind(kind), error(error), message(std::move(message)), m_what(this->message.toUtf8())
    {
    }

    Kind kind = Kind::Other;
    QNetworkReply::NetworkError error = QNetworkReply::UnknownNetworkError;
    QString message;

    bool isTimeout() const { return kind == Kind::TimedOut; }
    bool isCancelled() const { return kind == Kind::Cancelled; }
    // The connection broke while the request was under way: it may or may not have reached the
    // service.
    bool isConnectionLost() const { return kind == Kind::ConnectionLost; }

    const char *what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

// A file-system failure of a download (the destination could not be written or replaced).
class FileError : public std::exception {
public:
    explicit FileError(QString message)
        : message(std::move(message)), m_what(this->message.toUtf8())
    {
    }
    QString message;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

// Any failure a service operation may throw, as the user reads it.
struct FailureText {
    QString message;
    // The service refused the request for the session (the API client checks the session itself
    // and ends it only when that is refused too).
    bool isAuthFailure = false;
    // We stopped the request ourselves: nothing to tell the user.
    bool isCancelled = false;
};
// The service's or the transfer's own message; "Unknown error" for anything unreadable. An answer
// of the wrong shape ("decode_error", "empty_data") reads as unreadableAnswerText(); its detail
// goes to the log.
FailureText describeFailure(const std::exception_ptr &failure);
QString unreadableAnswerText();
// For a screen that shows only what the service answered: an APIError read as describeFailure
// reads it; `fallback` for anything else (a failed transfer) and for a refusal without words.
QString describeAnswerFailure(const std::exception_ptr &failure, const QString &fallback);
