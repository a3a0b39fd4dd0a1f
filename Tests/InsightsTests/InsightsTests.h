/*
 * Qt Test finds the private slots through the meta-object and runs them in declaration order, so a
 * test must be declared here to run. A slot ending in _data fills the table for its namesake and
 * is not a test itself.
 */
#pragma once

// The insights' test classes, run one after another by main.cpp in one executable.

#include <QObject>

// Rename a table-driven test together with its _data slot, or its QFETCH finds no data.
class InsightsRulesTests : public QObject {
    Q_OBJECT
private slots:
    void trackedTopics_data();
    void trackedTopics();
    void timeLinks_data();
    void timeLinks();
    void topicRangeEnd();
    void silentSpeakersShowNoCard_data();
    void silentSpeakersShowNoCard();
    void chipsGroupByTracker();
    void stripStepsThroughMatches();
    void stripAfterRefresh();
    void matchLine_data();
    void matchLine();
    void findingRows_data();
    void findingRows();
    void findingSourceLine_data();
    void findingSourceLine();
    void createNeedsText_data();
    void createNeedsText();
    void openingPhrase_data();
    void openingPhrase();
    void trackRequest_data();
    void trackRequest();
    void pickableTrackers_data();
    void pickableTrackers();
    void administrator_data();
    void administrator();
    void placement_data();
    void placement();
};

// Each test builds its own models and its own service fixture or settings file, so none relies on
// an earlier one.
class InsightsModelTests : public QObject {
    Q_OBJECT
private slots:
    void classifyOpensTheSheetOnlyWhenActionable();
    void oneActionPerFindingAtATime();
    // A 404 leaves the finding out; a 500 puts it back in its place.
    void failedDismissalRestoresTheFinding();
    void failedClassificationKeepsTheButton();
    void convertSendsTheTextAsTypedAndFailuresKeepTheFinding();
    void sheetReopensWithTheFindingsText();
    void trackPhraseSuggestionsAndScope();
    void nonAdministratorGetsPersonalTopicsOnly();
    void addTopicOnceAndRefreshHits();
    void onlyTheNewestOpeningsTopicListApplies();
    void failedAddKeepsTheCardOpen();
    void sidebarOverALoadedMeeting();
    // 300 speakers less one silent, with a repeated code ignored, give 299; 20 show, then 40.
    void manySpeakersShowAStretchAtATime();
    void sectionsAreSharedAndStored();
};

class InsightsViewTests : public QObject {
    Q_OBJECT
private slots:
    void everyFileLoadsCleanly();
    void sidebarWideAndNarrow();
    void aLongSummaryBuildsItsCardsAsTheSidebarScrolls();
    void stripsAndBanner();
    void trackPhraseCard();
    void longNamesShowWhole();
};
