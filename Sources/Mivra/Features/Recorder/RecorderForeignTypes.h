#pragma once

// The recording engine's types as the recorder's screens read them (the engine has no QML of its
// own): the program's recorder in full with its three small models and its live feeds. QML cannot
// create them.

#include "Recorder/RecorderLiveFeeds.h"
#include "Recorder/RecorderModels.h"
#include "Recorder/RecordingController.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

struct RecordingControllerForeign {
    Q_GADGET
    QML_FOREIGN(RecordingController)
    QML_NAMED_ELEMENT(RecordingController)
    QML_UNCREATABLE("The program's one is App.recording, for the recorder page.")
};

struct RecordingMeterModelForeign {
    Q_GADGET
    QML_FOREIGN(RecordingMeterModel)
    QML_NAMED_ELEMENT(RecordingMeterModel)
    QML_UNCREATABLE("The recording engine's own: RecordingController.meter.")
};

struct RecordingClockModelForeign {
    Q_GADGET
    QML_FOREIGN(RecordingClockModel)
    QML_NAMED_ELEMENT(RecordingClockModel)
    QML_UNCREATABLE("The recording engine's own: RecordingController.clock.")
};

struct RecordingTransferModelForeign {
    Q_GADGET
    QML_FOREIGN(RecordingTransferModel)
    QML_NAMED_ELEMENT(RecordingTransferModel)
    QML_UNCREATABLE("The recording engine's own: RecordingController.transfer.")
};

struct RecorderLiveFeedsForeign {
    Q_GADGET
    QML_FOREIGN(RecorderLiveFeeds)
    QML_NAMED_ELEMENT(RecorderLiveFeeds)
    QML_UNCREATABLE("The recording engine's own: RecordingController.liveFeeds.")
};
