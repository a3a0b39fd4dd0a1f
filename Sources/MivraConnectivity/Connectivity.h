#pragma once

// The network state as the window sees it, and the three rules built on it: when the offline
// screen shows, when a failed session check throws the token away, and when a returning network
// restores the session.

#include <QObject>

namespace MivraConnectivity {
Q_NAMESPACE

// `Checking` until the first report of the network arrives.
enum class ConnectivityState { Checking, Connected, Disconnected };
Q_ENUM_NS(ConnectivityState)

namespace OfflinePresentationPolicy {
// A recording (starting, running, stopping, uploading) is never hidden by a network loss.
bool shouldShow(ConnectivityState state, bool isRecording);
} // namespace OfflinePresentationPolicy

namespace SessionValidationPolicy {
// Only a rejection by the service discards a token; no network or a server error keeps it.
bool shouldDiscardToken(bool isAuthFailure);
} // namespace SessionValidationPolicy

namespace ReconnectPolicy {
// Only a return from disconnected to connected while signed out restores the session; start-up
// (checking to connected) restores on its own.
bool shouldRestoreSession(ConnectivityState previous, ConnectivityState current, bool isSignedOut);
} // namespace ReconnectPolicy

} // namespace MivraConnectivity
