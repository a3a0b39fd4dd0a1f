#pragma once

#include <QObject>

class SearchRulesTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void markRuns_data();
    void markRuns();
    void visibleMatches_data();
    void visibleMatches();
    void facets();
    void kindLine_data();
    void kindLine();
    void tileAndTitle_data();
    void tileAndTitle();
    void rememberSearch_data();
    void rememberSearch();
};

class SearchModelTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void searchTextIsEncoded_data();
    void searchTextIsEncoded();
    void localServiceMarksEveryWord();
    void submitGuards();
    void staleAnswersAreDropped();
    void failuresSayWhy_data();
    void failuresSayWhy();
    void filtersSortAndCount();
    void manyHitsAStretchAtATime();
    void aLongAnswerKeepsWhatItsRowsShow();
    void openingAHit();
    void askAndEscape();
};

class SearchViewTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void overlayWideAndNarrow();
    void windowShowsTheOverlay();
    void rowsAreKeyboardButtons();
    void longResultsAreMadeAsScrolledTo();
};
