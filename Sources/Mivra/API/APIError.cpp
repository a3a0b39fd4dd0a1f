#include "API/APIError.h"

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

FailureText describeFailure(const std::exception_ptr &failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const APIError &e) {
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
