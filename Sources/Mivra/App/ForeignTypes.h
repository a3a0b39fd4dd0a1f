#pragma once

// Services from libraries without QML of their own, made known to QML (and to qmllint) as the
// types of the `App` singleton's properties, so a page hands them to its model typed
// (`api: App.api`). QML cannot create them.

#include "API/APIClient.h"
#include "Connectivity/ConnectivityMonitor.h"
#include "MeetingDetection/MeetingDetector.h"
#include "MeetingNotes/NotesSaveKeeper.h"
#include "Models/SaveKeeper.h"
#include "Notifications/BackgroundNotifier.h"
#include "Transcript/TranscriptSaveKeeper.h"
#include "Updates/UpdateMonitor.h"

#include <QtQml/qqmlregistration.h>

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

// The program's keeper of notes whose page closed, handed to each meeting page.
struct NotesSaveKeeperForeign {
    Q_GADGET
    QML_FOREIGN(NotesSaveKeeper)
    QML_NAMED_ELEMENT(NotesSaveKeeper)
    QML_UNCREATABLE("The application's one is App.notesKeeper.")
};

// The program's keeper of other saves whose view closed (the action items editor's), handed to
// each page that saves.
struct SaveKeeperForeign {
    Q_GADGET
    QML_FOREIGN(SaveKeeper)
    QML_NAMED_ELEMENT(SaveKeeper)
    QML_UNCREATABLE("The application's one is App.saveKeeper.")
};

// The program's keeper of transcript edits whose page closed, handed to each meeting page.
struct TranscriptSaveKeeperForeign {
    Q_GADGET
    QML_FOREIGN(TranscriptSaveKeeper)
    QML_NAMED_ELEMENT(TranscriptSaveKeeper)
    QML_UNCREATABLE("The application's one is App.transcriptKeeper.")
};
