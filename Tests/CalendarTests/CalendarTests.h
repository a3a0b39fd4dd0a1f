/*
 * Declares four Qt Test classes whose private slots the test runner finds through the meta-object
 * and calls in declaration order. A slot ending in _data fills a table, and the slot of the same
 * name without that ending then runs once per row, so both halves of a pair must be renamed
 * together. The classes declare no fields, so no state passes between tests through them.
 */
#pragma once

// The calendar page's test classes, run one after another by main.cpp in one executable.

#include <QObject>

class CalendarRulesTests : public QObject {
    Q_OBJECT
private slots:
    void windows_data();
    void windows();
    void moveDate_data();
    void moveDate();
    void monthGridRows_data();
    void monthGridRows();
    void texts_data();
    void texts();
    void statusStyle_data();
    void statusStyle();
    void presentation_data();
    void presentation();
    void timeLabels_data();
    void timeLabels();
    void pastAndMembers();
    void iconNames_data();
    void iconNames();
};

class CalendarIndexTests : public QObject {
    Q_OBJECT
private slots:
    void groupsCopiesOfOneMeeting_data();
    void groupsCopiesOfOneMeeting();
    void ordersFiltersAndIndexesByDay();
    void weekAcrossClockChange_data();
    void weekAcrossClockChange();
};

class CalendarModelTests : public QObject {
    Q_OBJECT
private slots:
    void loadsTheViewerFirstThenWhomeverIsChosen();
    // The first load spans 35 days (7 + 28), so one step of a week sends no request, while three
    // steps send a second one.
    void movesReloadOnlyOutsideTheLoadedWindow();
    // Resets and data changes of the lists are counted as the board returns, which tells a kept
    // board from a rebuilt one.
    void aBoardShownAgainIsCurrent_data();
    void aBoardShownAgainIsCurrent();
    void aClickOnADayMovesOnlyTheSelection();
    void teamsTheViewerIsNotIn_data();
    void teamsTheViewerIsNotIn();
    void theTeamCardShowsTwelveMembers_data();
    void theTeamCardShowsTwelveMembers();
    void aDeletedMeetingOpensWithoutItsSummary_data();
    void aDeletedMeetingOpensWithoutItsSummary();
    void withoutAWorkspaceTheViewersOwnEventsShow();
    void movesBeforeTheTeamAnswersWaitForIt();
    // The first answer comes 300 ms late, and the check waits until it was read, as its absence
    // would otherwise prove nothing.
    void aWorkspaceSwitchMidLoadDropsTheOldAnswer();
    void aFailedReloadKeepsTheEvents();
    // The table's action number picks the operation; one without its own case falls through to the
    // record request.
    void theNewestFailureIsShown_data();
    void theNewestFailureIsShown();
    void confirmsThisMeetingOrTheSeries();
    void aFailedActionStaysWithItsEvent();
    void aMemberSwitchAndResyncsShowTheirState();
    void schedulingOpensOnlyWebLinks();
    void schedulePressedWhileOneRuns_data();
    void schedulePressedWhileOneRuns();
};

class CalendarViewTests : public QObject {
    Q_OBJECT
private slots:
    void everyModeWideAndNarrow();
    void aWaitingRecordButtonKeepsItsClick();
    void theWeekSharesTheBoard_data();
    void theWeekSharesTheBoard();
    void theMemberCountFollowsTheLastDisc_data();
    void theMemberCountFollowsTheLastDisc();
    void theControlsAnswerTheirTaps();
    void aLongErrorWrapsInItsRow();
    void weekColumnsKeepTheirRoundedFrame();
    void aWeekCardKeepsItsMarks_data();
    void aWeekCardKeepsItsMarks();
    void aClickOnTheWeekBoard();
    void theBannerAndHeaderKeepTheirGaps_data();
    void theBannerAndHeaderKeepTheirGaps();
    void recurringBadgeIsOneNamedElement_data();
    void recurringBadgeIsOneNamedElement();
    void platformIconSizes_data();
    void platformIconSizes();
    void theBannerNamesItsAction_data();
    void theBannerNamesItsAction();
    void coveredMemberDiscsKeepTheirInitials_data();
    void coveredMemberDiscsKeepTheirInitials();
};
