#pragma once

// The content panel over the program's own recording, against the local service with a private
// sound server.

#include "PulseServer.h"

#include <QObject>

class OverlayOwnRecordingTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void notesWaitForTheRecordingsMeeting();

private:
    DesktopKit::PulseServer m_pulse;
    bool m_sound = false;
};
