#pragma once

// Services from libraries without QML of their own, made known to QML (and to qmllint) as the
// types of the `App` singleton's properties. QML cannot create them.

#include "Auth/AuthManager.h"
#include "Connectivity/ConnectivityMonitor.h"

#include <QtQml/qqmlregistration.h>

struct AuthManagerForeign {
    Q_GADGET
    QML_FOREIGN(AuthManager)
    QML_NAMED_ELEMENT(AuthManager)
    QML_UNCREATABLE("The application's sign-in manager is App.auth.")
};

struct ConnectivityMonitorForeign {
    Q_GADGET
    QML_FOREIGN(ConnectivityMonitor)
    QML_NAMED_ELEMENT(ConnectivityMonitor)
    QML_UNCREATABLE("The application's connectivity monitor is App.connectivity.")
};
