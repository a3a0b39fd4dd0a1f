#pragma once

// What the tray menu shows, rebuilt from the live state each time it opens: a header with the
// detection switch and a one-line status, the user (or a sign-in item), the recording controls
// that fit the recorder, the notetaker's live meeting, the detected call, pending uploads, the
// window, updates, settings and quit.

#include "Contracts/Recorder.h"

#include <QList>
#include <QString>
#include <optional>

namespace MenuBarModel {

struct Snapshot {
    std::optional<QString> userName; // none: signed out
    QString userEmail;
    Recorder::Phase recorderPhase = Recorder::Phase::Idle;
    int elapsedSeconds = 0;
    bool detectionEnabled = true;
    std::optional<QString> detectedPlatform; // "Zoom", ...
    QString detectedTitle;
    std::optional<QString> liveBotStatus; // raw status of the notetaker's live meeting
    QString liveBotTitle;
    int pendingUploads = 0;
    QString availableVersion;
};

struct Entry {
    enum class Kind { Header, Separator, Profile, Action, Label };
    Kind kind = Kind::Action;
    QString text;
    QString action; // "signIn", "startRecording", ...
    bool enabled = true;
    QString shortcut;         // "," or "q"
    bool highlighted = false; // the update row when an update waits
};

// "Recording · 1:05", "Watching for meetings" or "Meeting detection off".
QString statusSubtitle(const Snapshot &snapshot);
// The label of the notetaker row for a raw meeting status.
QString botLabel(const std::optional<QString> &status);
QList<Entry> build(const Snapshot &snapshot);

} // namespace MenuBarModel
