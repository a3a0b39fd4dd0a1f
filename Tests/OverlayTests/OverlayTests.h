#pragma once

// The overlay's test classes, run one after another by main.cpp in one executable.

#include <QObject>

class OverlayStateTests : public QObject {
    Q_OBJECT
private slots:
    void loadsWithinBounds_data();
    void loadsWithinBounds();
    void everyAssignmentWritesAllFiveKeys();
    void navigationRequestIsConsumedOnlyByItsId();
    void sourceKeys();
};
