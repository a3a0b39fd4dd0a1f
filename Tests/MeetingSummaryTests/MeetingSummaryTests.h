/*
 * Holds three QObject classes whose private slots Qt Test finds through the meta-object and runs
 * as tests. A slot named after another with `_data` added is not a test itself: it runs first and
 * builds a table, and the plain slot then runs once for each row of it.
 */
#pragma once

#include <QObject>

/* Needs neither a window nor the service: values go straight into the rules and into a row model. */
class SummaryRulesTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void blocks_data();
    void blocks();
    void placeholder_data();
    void placeholder();
    void editedOriginalTexts_data();
    void editedOriginalTexts();
    void actionLook_data();
    void actionLook();
    void findingsAboveNotes_data();
    void findingsAboveNotes();
    void saveStatusText_data();
    void saveStatusText();
    void sectionsReachTheViewsAsTheServiceWroteThem();
    void rowsChangeInPlaceAndKeepTheirBusyMark();
};

/* Each test builds its own signed-in fixture on the stack and waits for the asynchronous answers. */
class SummaryModelTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowToggleShowsBusyUntilTheListIsReRead_data();
    void rowToggleShowsBusyUntilTheListIsReRead();
    void busyAndDismissedRowsIgnoreClicks();
    void lateAnswerOfAnOlderToggleNeverReplacesANewerList();
    void failedToggleKeepsTheRowAndTheNextClickSendsAgain();
    void withoutAWorkspaceAToggleEndsAtOnceAndSendsNothing();
    void bulletTogglesAndSeeks();
    void pressesWhileAToggleRuns_data();
    void pressesWhileAToggleRuns();
    void actionItemsPageClosesTheMeeting();
    void placeholderFollowsTheOpenedMeetingThenTheDetail();
    void scopeChoiceIsStoredAtOnceAndRestoredWhenRefused();
};

class SummaryViewTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyFileLoadsCleanly();
    void readyMeetingWideAndNarrow();
    void hintLinkSitsPastTheHintsWords_data();
    void hintLinkSitsPastTheHintsWords();
    void rowCheckBoxTogglesThroughTheService();
    void dismissedRowIsDimmedAndInert();
    void bulletBoxesRestWhileAToggleRuns();
    void notesTabShowsStatusAndScope();
    void placeholdersOfUnfinishedMeetings();
    void sectionsAreBuiltAsTheyScrollIntoView();
    void oversizedSummaryIsCutAndSaysSo();
};
