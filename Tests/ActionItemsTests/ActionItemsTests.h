#pragma once

// The action items board's test classes, run one after another by main.cpp in one executable.

#include <QObject>

class ActionItemsRulesTests : public QObject {
    Q_OBJECT
private slots:
    void boardOrder();
    void filters_data();
    void filters();
    void optionLists();
    void filterLabels_data();
    void filterLabels();
    void dropdownPlacement_data();
    void dropdownPlacement();
    void grouping();
    void dateLabel();
    void sectionsAndToggles();
    void rowTexts_data();
    void rowTexts();
    void assigneeInitials_data();
    void assigneeInitials();
    void prefill_data();
    void prefill();
    void memberContact_data();
    void memberContact();
    void requestBodies_data();
    void requestBodies();
    void editBodies_data();
    void editBodies();
    void evidenceTexts_data();
    void evidenceTexts();
    void stamps_data();
    void stamps();
    void evidenceCard();
    void speakerStacks();
};

class ActionItemsModelTests : public QObject {
    Q_OBJECT
private slots:
    void boardLoadsArrangesAndTakesTheLinks();
    void aCancelledFirstLoadEndsTheSpinner();
    void aFailedFirstLoadNeverReadsAsNoItems();
    void aFailedBoardListKeepsTheBoard_data();
    void aFailedBoardListKeepsTheBoard();
    void anOpenDropdownFollowsTheItems();
    void aStatusChangeRenamesTheMeetingOption();
    void anItemLinkToNoLoadedItemIsDropped();
    void refusedStatusChangeRollsBackOnlyItsItem();
    void aFailedStatusChangeSaysWhy_data();
    void aFailedStatusChangeSaysWhy();
    void statusPressesWhileOneRuns_data();
    void statusPressesWhileOneRuns();
    void statusChangesOutliveThePage_data();
    void statusChangesOutliveThePage();
    void aBoardJoinsTheChangeAnEarlierBoardLeftRunning_data();
    void aBoardJoinsTheChangeAnEarlierBoardLeftRunning();
    void aWaitingChangeStaysWithItsSession_data();
    void aWaitingChangeStaysWithItsSession();
    void editorCreatesAndAssignsMember();
    void anUnmatchedMemberSendsNothing_data();
    void anUnmatchedMemberSendsNothing();
    void aFailedEditorListStaysEmptyAndSilent_data();
    void aFailedEditorListStaysEmptyAndSilent();
    void repeatedChoicesShowOnce();
    void aFailureAfterATeamSwitchIsDropped();
    void aFailedSaveSaysWhy_data();
    void aFailedSaveSaysWhy();
    void editorClearsWithNullAndOmittedStaysUnchanged();
    void openingRightAfterSavingShowsTheSavedItem();
    void aLongItemIsEditedWhole_data();
    void aLongItemIsEditedWhole();
    void aClosedCardsListsStayStill();
    void aShownCardTakesItsMeetingsNewSpeakers();
    void savedValuesShowWhenTheReadBackFails_data();
    void savedValuesShowWhenTheReadBackFails();
    void failedSaveOutlivesTheEditorAndThePage();
    void rowsChangeInPlace_data();
    void rowsChangeInPlace();
    void aStatusChangeMovesItsRow_data();
    void aStatusChangeMovesItsRow();
    void aRepeatedItemIdShowsOnce_data();
    void aRepeatedItemIdShowsOnce();
    void aFloodedBoardIsArrangedAsAnyOther();
    void repeatedRowsStayInStepWithTheView_data();
    void repeatedRowsStayInStepWithTheView();
    void contactSearchKeepsOnlyTheNewestQuery();
    void aFailedContactSearchLooksEmpty_data();
    void aFailedContactSearchLooksEmpty();
    void evidenceSplitsIntoANewItem();
    void splitDoneEvenWhenTheReadBackFails_data();
    void splitDoneEvenWhenTheReadBackFails();
    void staleSplitReloadsAndAsksForReview();
    void evidenceOfAnItemNoLongerShownIsDropped();
    void aReloadFreesTheHistoryAndMoreButtons();
    void aTeamSwitchEmptiesAndReloadsTheBoard();
};

class ActionItemsEvidenceTests : public QObject {
    Q_OBJECT
private slots:
    void pagesAndHistory();
    void aFailedRequestSaysWhy_data();
    void aFailedRequestSaysWhy();
    void splitNeedsTheMeetingsEditRight_data();
    void splitNeedsTheMeetingsEditRight();
    void evidenceCards_data();
    void evidenceCards();
    void aTimeOpensTheMeetingThere();
};

class ActionItemsViewTests : public QObject {
    Q_OBJECT
private slots:
    void boardWideAndNarrow();
    void headerStaysAboveTheRows_data();
    void headerStaysAboveTheRows();
    void aLongMeetingTitleEndsAtItsShownNeighbours_data();
    void aLongMeetingTitleEndsAtItsShownNeighbours();
    void aHugeTextIsCutInItsRow();
    void markupInATextShowsAsTyped();
    void aWrappedRowKeepsItsTimeWhole();
    void editorWithEvidence();
    void editorKeepsTheAssigneeInView();
    void aSplitKeepsTheBoardsPlace_data();
    void aSplitKeepsTheBoardsPlace();
    void contactResultsScrollPastFour_data();
    void contactResultsScrollPastFour();
    void unsavedEditWithRetry();
    void editorPressesWhileTheyRun_data();
    void editorPressesWhileTheyRun();
    void menusAndSheetsTakeEscapeFirst();
    void boardButtonsSayWhatTheyDo();
    void backdropsCloseWhatLiesOverTheBoard();
};
