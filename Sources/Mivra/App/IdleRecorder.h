#pragma once

// Stands in for the recorder until the recording engine is part of the program: always idle, so
// the window shows its signed-in content and nothing offers to stop a recording.

#include "App/Recorder.h"

class IdleRecorder : public Recorder {
    Q_OBJECT
public:
    using Recorder::Recorder;
    Phase phase() const override { return Phase::Idle; }
    bool isPaused() const override { return false; }
    QString attachedMeetingTitle() const override { return {}; }
    int elapsedSeconds() const override { return 0; }
    double uploadedBytes() const override { return 0; }
    double recordedBytes() const override { return 0; }
    void start() override {}
    void stop() override {}
    void pause() override {}
    void resume() override {}
    void discard() override {}
};
