#pragma once

// How a transfer failed below HTTP: the one vocabulary the API layer reports and the rules read.

namespace MivraConnectivity {

enum class TransportFailure {
    TimedOut,               // nothing moved for too long, or the transfer outlived its limit
    ConnectionLost,         // the connection broke while the request was under way
    NotConnectedToInternet, // no network to send on
    CannotConnectToHost,    // the connection could not be made
    HostNotFound,           // the name did not resolve
    Cancelled,              // we stopped the transfer ourselves
    Other,
};

} // namespace MivraConnectivity
