/*
 * Answers three yes-or-no questions from the arguments alone; no state is kept, so the caller must
 * remember the previous connectivity state itself.
 */
#include "MivraConnectivity/Connectivity.h"

namespace MivraConnectivity {

bool OfflinePresentationPolicy::shouldShow(ConnectivityState state, bool isRecording)
{
    // `Checking` does not count as offline, so nothing shows before the first report.
    return state == ConnectivityState::Disconnected && !isRecording;
}

bool SessionValidationPolicy::shouldDiscardToken(bool isAuthFailure)
{
    return isAuthFailure;
}

bool ReconnectPolicy::shouldRestoreSession(ConnectivityState previous, ConnectivityState current,
                                           bool isSignedOut)
{
    return previous == ConnectivityState::Disconnected && current == ConnectivityState::Connected &&
           isSignedOut;
}

} // namespace MivraConnectivity
