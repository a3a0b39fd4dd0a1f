#include "Recording/CompletionErrors.h"

#include "API/APIError.h"

namespace CompletionErrors {

using Kind = UploadCompletionPolicy::TransportFailure;

Kind transportKind(QNetworkReply::NetworkError error, bool timedOut)
{
    return timedOut ? Kind::TimedOut : TransportError::kindOf(error);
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
