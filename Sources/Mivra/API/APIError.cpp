#include "API/APIError.h"

#include <QLoggingCategory>
#include <limits>

Q_LOGGING_CATEGORY(lcApiFailure, "mivra.api")

std::optional<qint64> APIError::parseRetryAfter(const QByteArray &value, const QDateTime &now)
{
    const QByteArray text = value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool digits = true;
    for (const char c : text)
        digits = digits && c >= '0' && c <= '9';
    if (digits) {
        bool ok = false;
        const qint64 seconds = text.toLongLong(&ok);
        // More digits than a 64-bit count holds still mean "a long time".
        return ok ? seconds : std::numeric_limits<qint64>::max();
    }
    const QDateTime when = QDateTime::fromString(QString::fromLatin1(text), Qt::RFC2822Date);
    if (!when.isValid())
        return std::nullopt;
    return std::max<qint64>(0, now.secsTo(when));
}

TransportError::Kind TransportError::kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
        return Kind::TimedOut;
    case QNetworkReply::OperationCanceledError:
        return Kind::Cancelled;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProtocolFailure:
        return Kind::ConnectionLost;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        return Kind::CannotConnectToHost;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return Kind::HostNotFound;
    default:
        return Kind::Other;
    }
}

QString unreadableAnswerText()
{
    return QStringLiteral("The service sent an answer that could not be read. Please try again "
                          "later.");
}

FailureText describeFailure(const std::exception_ptr &failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const APIError &e) {
        // An answer of the wrong shape says where the decoder stopped: that is for the log; the
        // user reads what happened.
        if (e.isUnreadableAnswer()) {
            qCWarning(lcApiFailure).noquote() << e.message;
            return {unreadableAnswerText(), false, false};
        }
        return {e.message, e.isAuthFailure(), false};
    } catch (const TransportError &e) {
        return {e.message, false, e.isCancelled()};
    } catch (const MergedReviewRedirectError &) {
        return {MergedReviewRedirectError::description(), false, false};
    } catch (const FileError &e) {
        return {e.message, false, false};
    } catch (const std::exception &e) {
        return {QString::fromUtf8(e.what()), false, false};
    } catch (...) {
    }
    return {QStringLiteral("Unknown error"), false, false};
}

QString describeAnswerFailure(const std::exception_ptr &failure, const QString &fallback)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const APIError &) {
        const QString text = describeFailure(failure).message;
        return text.isEmpty() ? fallback : text;
    } catch (...) {
    }
    return fallback;
}
