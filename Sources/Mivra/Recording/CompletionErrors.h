#pragma once

// Reads a failure of the request that completes a recording in the terms of the completion rules:
// whether it leaves the outcome open, so the recorder should look for proof before giving up.

#include "MivraUploadCompletion/UploadCompletionPolicy.h"

#include <QNetworkReply>
#include <exception>

namespace CompletionErrors {

// The transport failure kind for the rules: a time-out, a connection that broke after the request
// left, or one that could not be made at all.
UploadCompletionPolicy::TransportFailure transportKind(QNetworkReply::NetworkError error,
                                                       bool timedOut);
// True for an APIError of 502, 504, 520 or 524, and for a time-out or a dropped connection.
bool mayStillComplete(const std::exception_ptr &failure);

} // namespace CompletionErrors
