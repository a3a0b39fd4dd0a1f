#pragma once

// What the overlay accompanies: this machine's own recording, a call the notetaker records, or a
// call seen on screen that nobody records yet. `key` tells two sources apart: the overlay shown
// for one key stays as it is when asked again for the same key.

#include "Contracts/DetectedMeeting.h"
#include "Contracts/Recorder.h"
#include "Live/RemoteLiveSession.h"

#include <QPointer>
#include <QString>
#include <variant>

struct OverlaySource {
    struct Local {
        QPointer<Recorder> recorder;
    };
    struct Remote {
        QPointer<RemoteLiveSession> session;
    };
    struct Detected {
        DetectedMeeting meeting;
    };
    std::variant<Local, Remote, Detected> value;

    static OverlaySource local(Recorder *recorder) { return {Local{recorder}}; }
    static OverlaySource remote(RemoteLiveSession *session) { return {Remote{session}}; }
    static OverlaySource detected(const DetectedMeeting &meeting) { return {Detected{meeting}}; }

    bool isLocal() const { return std::holds_alternative<Local>(value); }
    bool isRemote() const { return std::holds_alternative<Remote>(value); }
    bool isDetected() const { return std::holds_alternative<Detected>(value); }
    Recorder *recorder() const;
    RemoteLiveSession *session() const;
    const DetectedMeeting *detectedMeeting() const;

    // "local"; "remote-" and the notetaker meeting's id; "detected-" and the call's id.
    QString key() const;
};
