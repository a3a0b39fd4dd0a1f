#pragma once

#include <QObject>

class TranscriptDocumentTests : public QObject {
    Q_OBJECT
private slots:
    void editsSaveInOrderAndReachTheService();
    void refusedSaveKeepsEditsQueuedAcrossReloads();
    void reloadWhileSavingKeepsTheEdit();
    void speakerAssignmentKeepsSplitsAndBlocks();
    void anotherMeetingDropsAnswersOnTheirWay();
    void searchAndTrackingFollowEdits();
    void modelsReadFromQml();
};
