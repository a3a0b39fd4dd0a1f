#pragma once

// The Today page's test classes, run one after another by main.cpp in one executable.

#include <QObject>

namespace LocalService {
class Server;
}

// The workspace's action items fail once ("Action items are resting"), then load: a first load
// that fails and a retry that works.
void failActionItemsOnce(LocalService::Server &service);

class TodayRulesTests : public QObject {
    Q_OBJECT
private slots:
    void weekStartFollowsTheLocale_data();
    void weekStartFollowsTheLocale();
    void meetingFilterAndOrder_data();
    void meetingFilterAndOrder();
    void reviewLists();
    void keptAnswersShowAsTheWholeOnes_data();
    void keptAnswersShowAsTheWholeOnes();
    void weekDotsAndSummary();
    void needs_data();
    void needs();
    void actionItemNeed_data();
    void actionItemNeed();
    void agendaRows();
    void aCrowdedDayIsBounded_data();
    void aCrowdedDayIsBounded();
    void countdownAndTexts_data();
    void countdownAndTexts();
    void labelsAndRecap();
    void recordingCardTexts();
    void speakerStack();
};

class TodayModelTests : public QObject {
    Q_OBJECT
private slots:
    void loadsTheDayInFiveRequests();
    void workspaceSwitchMidLoadShowsOnlyTheNewWorkspace();
    void accountSwitchInTheSameWorkspaceShowsTheNewUsersDay();
    void failedFirstLoadShowsAnErrorAndRetries();
    void failedRefreshKeepsTheDashboard();
    void aRefreshTakesWhatArrivedAndKeepsWhatFailed();
    void aFailedMeetingListKeepsItsSection_data();
    void aFailedMeetingListKeepsItsSection();
    void aRecentRowAfterAFailedRefreshShowsItsMeetingWhole();
    void botRecordingAndProcessingRows_data();
    void botRecordingAndProcessingRows();
    void aRepeatedIdShowsOneRow_data();
    void aRepeatedIdShowsOneRow();
    void aCrowdedDayIsReadInPartAndCounted();
    void confirmAsksTheScopeAndShowsFailures();
    void confirmationStaysInFlightUntilTheNewestLoad();
    void needButtonsActInTheModel();
    void markedMomentsShowSavedOnlyWhenTaken();
    void markLineGoesWithItsRecording_data();
    void markLineGoesWithItsRecording();
};

class TodayViewTests : public QObject {
    Q_OBJECT
private slots:
    void pageWideAndNarrow();
    void failedFirstLoadShowsTheErrorWithRetry();
    void aLongAgendaBuildsOnlyTheRowsInView();
    void nowRowsAreMadeAsTheyComeIntoView();
    void agendaRowClickOpensTheMeetingOrTheDetails();
    void sectionLinksOpenTheirPages();
    void speakerLabelDrawsOverTheCardBorder();
    void columnsFollowTheWindowWidth();
    void agendaSkeletonBarsFitTheCard_data();
    void agendaSkeletonBarsFitTheCard();
    void skeletonHoldsStillWithReducedMotion();
    void recordButtonsWaitForTheRunningRequest_data();
    void recordButtonsWaitForTheRunningRequest();
};

class TodayRowViewTests : public QObject {
    Q_OBJECT
private slots:
    void agendaActionsFollowTheRow_data();
    void agendaActionsFollowTheRow();
    void agendaRowStacksOnlyWhenTitleAndButtonsDoNotFit_data();
    void agendaRowStacksOnlyWhenTitleAndButtonsDoNotFit();
    void liveRowTitleLeavesRoomForTheLockOnlyWhenShown_data();
    void liveRowTitleLeavesRoomForTheLockOnlyWhenShown();
    void needButtonTakesClicksInItsShape_data();
    void needButtonTakesClicksInItsShape();
    void weekDaysLineUpWithOrWithoutDots();
    void nowSectionFollowsTheRecorderAndOpensItsRows();
    void scopeQuestionClosesOnEscape();
    void markEditorLetsGoOfTheKeyboard_data();
    void markEditorLetsGoOfTheKeyboard();
};
