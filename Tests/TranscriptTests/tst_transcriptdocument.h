/*
 * Declares a Qt Test class whose private slots the framework runs one after another in the order
 * written; the two slots ending in _data are not tests themselves but supply the table rows for
 * the slot of the same name.
 */
#pragma once

#include <QObject>

class TranscriptDocumentTests : public QObject {
    Q_OBJECT
private slots:
    void loadFailuresSayWhy_data();
    void loadFailuresSayWhy();
    void otherRequestsRefused_data();
    void otherRequestsRefused();
    void editsSaveInOrderAndReachTheService();
    void editsDuringTheStatisticsRefreshAreSentOnce();
    void refusedSaveKeepsEditsQueuedAcrossReloads();
    void reloadWhileSavingKeepsTheEdit();
    void cancelledSaveWaitsWithoutAFailure();
    void keptEditsStopAtTheLimitAndReturnToTheirAccount();
    void openViewsEditsOutliveTheProgram();
    void speakerAssignmentKeepsSplitsAndBlocks();
    void speakerChangeDuringASaveOutlivesItsAnswer();
    void anotherMeetingDropsAnswersOnTheirWay();
    void searchAndTrackingFollowEdits();
    void aLongTranscriptIsFollowedOnceIndexed();
    void modelsReadFromQml();
};
