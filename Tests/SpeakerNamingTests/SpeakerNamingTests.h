/*
 * Declares three Qt Test suites whose private slots are the test functions, found by name through
 * the meta-object and run in declaration order.
 */
#pragma once

#include <QObject>

class NamingRulesTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    /* Qt Test calls a `_data` slot to fill the rows for the test of the same name, so rename both
       together. */
    void split_data();
    void split();
    void pendingEditsAndMerge_data();
    void pendingEditsAndMerge();
    void wordAndSegment_data();
    void wordAndSegment();
    void candidateTitle_data();
    void candidateTitle();
    void suggestionNames();
    void predefinedSpeakers();
    void customNameAndMembers();
};

class NamingModelsTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bannerApprovesOneAtATime();
    void refusedDismissalComesBack();
    /* Builds a new fixture for each of five routes, since ending the session spoils it for the
       next. */
    void expiredSessionSignsOut();
    void pickerListsAndSearchesContacts();
    void aPickerMovedToAnUnnamedBlockEmptiesItsField();
    void pickerRenamesAndLinks();
    void pickerApprovesSuggestions();
    void linkUsesTheCurrentCode();
    void aReadOvertakenByALinkIsReadAgain();
    /* Deletes the models while answers delayed by 300 ms are still pending. */
    void leavingThePageWhileRequestsRun();
};

class NamingViewsTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editingEndToEnd();
    void pickerStandsOnTheBlockChosen();
    void typingSurvivesChangesFromOutside_data();
    void typingSurvivesChangesFromOutside();
    void modifiedKeysStayInTheBlock_data();
    void modifiedKeysStayInTheBlock();
    void bannerWideAndNarrow();
    void bannerRowForm_data();
    void bannerRowForm();
    void candidateMenuKeys();
    void manyCandidatesStayInTheWindow();
};
