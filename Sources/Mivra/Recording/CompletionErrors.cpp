#include "Recording/CompletionErrors.h"

#include "API/APIError.h"

namespace CompletionErrors {

using Kind = UploadCompletionPolicy::TransportFailure;

Kind transportKind(QNetworkReply::NetworkError error, bool timedOut)
{
    if (timedOut || error == QNetworkReply::TimeoutError)
        return Kind::TimedOut;
    switch (error) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return Kind::NetworkConnectionLost;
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

bool mayStillComplete(const std::exception_ptr &failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        return UploadCompletionPolicy::mayStillComplete(int(error.status));
    } catch (const TransportError &error) {
        return UploadCompletionPolicy::mayStillComplete(
            transportKind(error.error, error.isTimeout()));
    } catch (...) {
        return false;
    }
}

} // namespace CompletionErrors
