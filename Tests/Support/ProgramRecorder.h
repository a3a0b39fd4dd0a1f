#pragma once

// The program's recording engine plugged into a centre as the start-up does it (the centre's
// child, over its client and sign-in), for tests that record through the window's recorder. Header
// only: a test that uses it links the recorder (MivraRecorder) itself.

#include "App/App.h"
#include "Recorder/RecordingController.h"

namespace TestSupport {

inline RecordingController *plugProgramRecorder(App &app)
{
    if (auto *engine = qobject_cast<RecordingController *>(app.recording()))
        return engine;
    auto *engine = new RecordingController(app.api(), app.auth(), &app);
    app.setRecording(engine);
    return engine;
}

} // namespace TestSupport
