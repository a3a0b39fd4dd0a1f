#pragma once

// Services from libraries without QML of their own that only the window's frame hands on, made
// known to QML (and to qmllint) as the types of the `App` singleton's properties. The services a
// page takes are registered by the modules the pages import (the client by Mivra.Models, the
// keepers by their own modules). QML cannot create them.

#include "Connectivity/ConnectivityMonitor.h"
#include "MeetingDetection/MeetingDetector.h"
#include "Notifications/BackgroundNotifier.h"
#include "Updates/UpdateMonitor.h"

#include <QtQml/qqmlregistration.h>

struct ConnectivityMonitorForeign {
    Q_GADGET
    QML_FOREIGN(ConnectivityMonitor)
    QML_NAMED_ELEMENT(ConnectivityMonitor)
    QML_UNCREATABLE("The application's connectivity monitor is App.connectivity.")
};

struct MeetingDetectorForeign {
    Q_GADGET
    QML_FOREIGN(MeetingDetector)
    QML_NAMED_ELEMENT(MeetingDetector)
    QML_UNCREATABLE("The application's one is App.detector.")
};

struct BackgroundNotifierForeign {
    Q_GADGET
    QML_FOREIGN(BackgroundNotifier)
    QML_NAMED_ELEMENT(BackgroundNotifier)
    QML_UNCREATABLE("The application's one is App.notifier.")
};

struct UpdateMonitorForeign {
    Q_GADGET
    QML_FOREIGN(UpdateMonitor)
    QML_NAMED_ELEMENT(UpdateMonitor)
    QML_UNCREATABLE("The application's one is App.updateMonitor.")
};
