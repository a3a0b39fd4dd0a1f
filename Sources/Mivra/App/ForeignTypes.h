#pragma once

// Services from libraries without QML of their own, made known to QML (and to qmllint) as the
// types of the `App` singleton's properties, so a page hands them to its model typed
// (`api: App.api`). QML cannot create them.

#include "API/APIClient.h"
#include "App/Recorder.h"
#include "Auth/AuthManager.h"
#include "Connectivity/ConnectivityMonitor.h"
#include "MeetingDetection/MeetingDetector.h"
#include "Notifications/BackgroundNotifier.h"
#include "Recorder/RecorderModels.h"
#include "Recorder/RecordingController.h"
#include "Updates/UpdateMonitor.h"

#include <QtQml/qqmlregistration.h>

struct AuthManagerForeign {
    Q_GADGET
    QML_FOREIGN(AuthManager)
    QML_NAMED_ELEMENT(AuthManager)
    QML_UNCREATABLE("The application's sign-in manager is App.auth.")
};

// What the window shows of the sign-in: App.auth.user, App.auth.teams, App.auth.accounts.
struct SignedInUserForeign {
    Q_GADGET
    QML_FOREIGN(SignedInUser)
    QML_NAMED_ELEMENT(SignedInUser)
    QML_UNCREATABLE("The signed-in user is App.auth.user.")
};

struct TeamListModelForeign {
    Q_GADGET
    QML_FOREIGN(TeamListModel)
    QML_NAMED_ELEMENT(TeamListModel)
    QML_UNCREATABLE("The signed-in user's workspaces are App.auth.teams.")
};

struct AccountListModelForeign {
    Q_GADGET
    QML_FOREIGN(AccountListModel)
    QML_NAMED_ELEMENT(AccountListModel)
    QML_UNCREATABLE("The stored accounts are App.auth.accounts.")
};

struct ConnectivityMonitorForeign {
    Q_GADGET
    QML_FOREIGN(ConnectivityMonitor)
    QML_NAMED_ELEMENT(ConnectivityMonitor)
    QML_UNCREATABLE("The application's connectivity monitor is App.connectivity.")
};

struct APIClientForeign {
    Q_GADGET
    QML_FOREIGN(APIClient)
    QML_NAMED_ELEMENT(APIClient)
    QML_UNCREATABLE("The application's one is App.api.")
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

// What the window and the tray know of the recorder; its phase is `Recorder.Recording` etc.
struct RecorderForeign {
    Q_GADGET
    QML_FOREIGN(Recorder)
    QML_NAMED_ELEMENT(Recorder)
    QML_UNCREATABLE("The application provides its recorder as App.recorder.")
};

// The program's recorder in full, for the recorder's own screen (App.recording), with its three
// small models.
struct RecordingControllerForeign {
    Q_GADGET
    QML_FOREIGN(RecordingController)
    QML_NAMED_ELEMENT(RecordingController)
    QML_UNCREATABLE("The application's one is App.recording.")
};

struct RecordingMeterModelForeign {
    Q_GADGET
    QML_FOREIGN(RecordingMeterModel)
    QML_NAMED_ELEMENT(RecordingMeterModel)
    QML_UNCREATABLE("The recorder's own: App.recording.meter.")
};

struct RecordingClockModelForeign {
    Q_GADGET
    QML_FOREIGN(RecordingClockModel)
    QML_NAMED_ELEMENT(RecordingClockModel)
    QML_UNCREATABLE("The recorder's own: App.recording.clock.")
};

struct RecordingTransferModelForeign {
    Q_GADGET
    QML_FOREIGN(RecordingTransferModel)
    QML_NAMED_ELEMENT(RecordingTransferModel)
    QML_UNCREATABLE("The recorder's own: App.recording.transfer.")
};
