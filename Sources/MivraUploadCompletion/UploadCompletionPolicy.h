#pragma once

// When the request that completes a recording fails in a way that proves nothing (a gateway gave
// up while the service kept working, the connection dropped after the request left), the recorder
// waits for proof instead of failing the recording. These are the rules for that wait: which
// failures leave the outcome open, how often and how long to look, and what counts as proof.
// Pure: no state, no input or output, no clock.

#include "MivraConnectivity/TransportFailure.h"

#include <QList>
#include <QString>
#include <optional>

namespace UploadCompletionPolicy {

// Transport failures that can end a request, as the network layer reports them.
using TransportFailure = MivraConnectivity::TransportFailure;

struct Capture {
    QString source; // what made the capture; "macos" is this application
    QString status; // "recorded": the recording is complete at the service
    std::optional<QString> userId;
};

constexpr double pollIntervalSeconds = 10;
constexpr double serverWaitSeconds = 600;

bool mayStillComplete(int httpStatus);
bool mayStillComplete(TransportFailure error);
bool serverHasRecording(bool reviewIsPastRecording, const QList<Capture> &captures,
                        const std::optional<QString> &userId);

} // namespace UploadCompletionPolicy
