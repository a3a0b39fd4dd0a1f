/*
 * Decides, from plain values alone, whether a failed completion request may still have succeeded,
 * and whether what the service reports proves that it did.
 */
#include "MivraUploadCompletion/UploadCompletionPolicy.h"

namespace UploadCompletionPolicy {

bool mayStillComplete(int httpStatus)
{
    return httpStatus == 502 || httpStatus == 504 || httpStatus == 520 || httpStatus == 524;
}

bool mayStillComplete(TransportFailure error)
{
    return error == TransportFailure::TimedOut || error == TransportFailure::ConnectionLost;
}

bool serverHasRecording(bool reviewIsPastRecording, const QList<Capture> &captures,
                        const std::optional<QString> &userId)
{
    if (reviewIsPastRecording)
        return true;
    for (const Capture &capture : captures) {
        if (capture.source != QLatin1String("macos") || capture.status != QLatin1String("recorded"))
            continue;
        // With no user id given, a matching capture of anyone counts; with one given, a capture
        // without an id does not.
        if (!userId || (capture.userId && *capture.userId == *userId))
            return true;
    }
    return false;
}

} // namespace UploadCompletionPolicy
