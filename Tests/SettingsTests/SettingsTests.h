/*
 * Declares five QObject classes whose private slots Qt Test finds through the meta-object and runs
 * in declaration order. A slot ending in _data is no test itself: it fills a table, and the slot
 * of the same name without the suffix runs once for each row. Renaming one of such a pair without
 * the other leaves the test without its rows. The classes have no fields, so nothing passes
 * between tests through them.
 */
#pragma once

// The settings pages' test classes, run one after another by main.cpp in one executable.

#include <QObject>

class SettingsRulesTests : public QObject {
    Q_OBJECT
private slots:
    void slackDescription_data();
    void slackDescription();
    void tokenUsage_data();
    void tokenUsage();
    void contactSearch_data();
    void contactSearch();
    void roleLabel_data();
    void roleLabel();
    void trackerRules();
    void detectionStatus_data();
    void detectionStatus();
    void notificationNotice_data();
    void notificationNotice();
    void screenVideoSwitch_data();
    void screenVideoSwitch();
    void assistantPickers_data();
    void assistantPickers();
    void detectionFollowsTheDetector();
    void noticeButton_data();
    void noticeButton();
};

// Qt Test picks up private slots without parameters; one moved to a public section would still
// compile but be silently skipped.
class TeamGeneralTests : public QObject {
    Q_OBJECT
private slots:
    void typingWritesOnceAfterThePause();
    void undoneEditSendsNothing();
    void slowWriteTakesTheEditThatArrivedMeanwhile();
    void undoAndRedoDuringAWriteKeepTheNewestEdit_data();
    void undoAndRedoDuringAWriteKeepTheNewestEdit();
    void switchMidPauseWritesToTheWorkspaceLeft();
    void closingMidPauseStillWrites();
    void switchMidWriteLeavesTheNewWorkspaceAlone();
    void adminModeAndLanguageInOnePause();
    void nonAdminSendsOnlyTheMemberMode();
    void emptyNameSendsNothingAndFallsBack();
    void refusedWriteFallsBack_data();
    void refusedWriteFallsBack();
    void failedSessionReadAfterAWriteIsIgnored_data();
    void failedSessionReadAfterAWriteIsIgnored();
    void accountSwitchDropsTheUnsavedEdit_data();
    void accountSwitchDropsTheUnsavedEdit();
    void noWorkspaceShowsTheDefaultsAndWritesNothing();
};

class AccountSettingsTests : public QObject {
    Q_OBJECT
private slots:
    // Three presses make two requests: the first sends only "Ana ", the second "Anna" with
    // "Ortiz-Vega". The middle press, "Anna" alone, is replaced before it can go out.
    void pressesWhileASaveRunsAreSentAfterIt();
    void namesPressedWhileASaveRunsOutliveTheTab_data();
    void namesPressedWhileASaveRunsOutliveTheTab();
    void aShowingJoinsTheSaveAnEarlierOneLeftRunning_data();
    void aShowingJoinsTheSaveAnEarlierOneLeftRunning();
    void namesWaitingAtASignOutAreNotSentAndSaySo_data();
    void namesWaitingAtASignOutAreNotSentAndSaySo();
    void anAccountSwitchStartsTheFormsOver_data();
    void anAccountSwitchStartsTheFormsOver();
    // quitRequested must still be unheard after a full round trip with the first PATCH held, then
    // come once both PATCHes are answered.
    void quittingWaitsForNamesOnTheirWay();
    void savedNamesShowOnTheAccountAtOnce();
    void failedSessionReadAfterASaveLeavesItSaved();
    void typedNamesLoadOncePerShowing();
    // Reads both getters inside the passportChanged handler, so the model must hold the new values
    // before it emits.
    void calendarRowsFollowTheSession();
    // Answers held creations by hand, also adding the record to the service's state so that the
    // next list read finds it: two rows become three with "Laptop".
    void tokenLifecycle();
    void unreadableTokenFailsTheList();
    void failedTokenReadNeverReadsAsNone();
    void tokenActionsThatFailKeepWhatIsShown();
    void anAccountSwitchLeavesNoTokenOfTheLastAccount_data();
    // With requests under way the page is checked twice: right after the switch, and again once
    // the late answers have been read.
    void anAccountSwitchLeavesNoTokenOfTheLastAccount();
    void resetLinkOnceAtATime();
    void resetLinkSignedOut();
    void slackStatusLoad();
    void windowAddressRuleWarns_data();
    // A refused address is still stored, as any non-empty text is; Config::apiURL passes over it
    // and gives the default.
    void windowAddressRuleWarns();
    // The last check accepts either no session or another e-mail, because signing out can switch
    // to a stored account.
    void windowFollowsTheAccount();
};

// No slot is named init or cleanup, so Qt Test runs nothing between two tests and each must set up
// what it needs.
class TeamListsTests : public QObject {
    Q_OBJECT
private slots:
    void membersAndInvitations();
    void floodedListsAreCut_data();
    void floodedListsAreCut();
    void removeRightsFollowTheSession();
    void memberInitials();
    void failedFirstLoadOfMembers();
    void failedRefetchKeepsTheList();
    void aFailedRequestKeepsWhatIsShown_data();
    void aFailedRequestKeepsWhatIsShown();
    void answerForAnotherWorkspaceIsDropped();
    void changeJustBeforeASwitchStillLoadsTheNewList_data();
    void changeJustBeforeASwitchStillLoadsTheNewList();
    void cancelledActionIsSilent();
    void contactsSearchAddAndRename();
    void refusedContactChangeKeepsWhatWasTyped_data();
    void refusedContactChangeKeepsWhatWasTyped();
    void firstContactWaitsOnTheSpinner();
    void contactSourceBadges();
    void trackersAddAttachAndRemove();
    void failedAddKeepsTheForm_data();
    void failedAddKeepsTheForm();
    void phraseEntry_data();
    void phraseEntry();
    void suggestionsShowTheFirstEight_data();
    void suggestionsShowTheFirstEight();
};

// The code moc generates calls each slot, so a declaration without a definition fails at link
// time.
class SettingsViewTests : public QObject {
    Q_OBJECT
private slots:
    void accountTabsWideAndNarrow();
    void freshTokenOutlivesTheTab();
    void failedTokenReadShowsOnlyItsError();
    void tokenRowsKeepTheirPlace();
    void teamTabsWideAndNarrow();
    void contactsFormAndRenameLineUp();
    void contactFormCloses_data();
    void contactFormCloses();
    void contactTypedDuringAnAddStays_data();
    void contactTypedDuringAnAddStays();
    void renameFieldKeys_data();
    void renameFieldKeys();
    void generalTabForAMember();
    void membersTabForAMember();
    void longListsAreMadeAsScrolledTo();
    void unreadTeamListsShowOnlyTheirError();
    void phraseFieldCommitsAsTyped();
    void cardPhraseFieldAddsOnReturn();
    void longTopicNameWrapsBeforeTrash();
    void cardButtonsRemoveTheirOwn();
    void inviteButtonWaitsForItsRequest();
    void inviteNoticeGivesWayToTheSpinner();
    void secondPressWhileItRuns_data();
    void secondPressWhileItRuns();
    void typedAddPressedWhileItRuns_data();
    void typedAddPressedWhileItRuns();
    void settingsWindowSignedInAndOut();
    void formControlsReportEveryPress_data();
    void formControlsReportEveryPress();
    void autoJoinRowIsItsButton_data();
    void autoJoinRowIsItsButton();
    void aSecondClickClosesThePopup_data();
    void aSecondClickClosesThePopup();
    void rowTextsKeepClearOfTheirControl();
    void pillTakesClicksInItsCapsule_data();
    void pillTakesClicksInItsCapsule();
    void longPillMenuScrollsAndTakesKeys_data();
    void longPillMenuScrollsAndTakesKeys();
    void firstListsReadAsEmptyWhileTheyLoad();
};
