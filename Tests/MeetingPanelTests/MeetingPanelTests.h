#pragma once

// The meeting details panel's test classes, run one after another by main.cpp in one executable.

#include <QObject>

class MeetingPanelRulesTests : public QObject {
    Q_OBJECT
private slots:
    void meetingLinkLabel_data();
    void meetingLinkLabel();
    void onlyWebLinksOpen_data();
    void onlyWebLinksOpen();
    void attendeeLines_data();
    void attendeeLines();
    void participantColumns_data();
    void participantColumns();
    void actionRows_data();
    void actionRows();
    void canRestoreWithinFourHours_data();
    void canRestoreWithinFourHours();
    void linkBlockedReason_data();
    void linkBlockedReason();
    void menuTexts_data();
    void menuTexts();
    void headerMetaAndDate_data();
    void headerMetaAndDate();
};

class MeetingPanelModelTests : public QObject {
    Q_OBJECT
private slots:
    void opensAMeetingAndFillsTheDraft();
    void teamMembersThatCannotBeLoadedAreDoneWithout();
    void noWorkspaceLeavesNoSpinner();
    void saveSendsTheSmallestEdit_data();
    void saveSendsTheSmallestEdit();
    void clearedSettingsAreClearedOnTheService();
    void failedSaveKeepsTheDraftAndRetries();
    void seriesCheckboxOnARecurringMeetingsSettings_data();
    void seriesCheckboxOnARecurringMeetingsSettings();
    void stopAndRestoreWithinFourHours();
    void confirmingAnEventTurnsThePanelIntoItsMeeting();
    void recordSwitchFailuresCanBeRetried_data();
    void recordSwitchFailuresCanBeRetried();
    void mergeIntoItselfIsShownNotFollowed();
    void recordingAnEventLocallyHandsOverItsInvitees();
    void recordingLocallyLeavesARunningRecordingAlone();
    void demoEventsOpenTheMeetingsTheyLink();
    void stoppingTheSeriesStopsItsLaterMeetings();
    void mergedMeetingOpensTheCanonicalOne();
    void workspaceSwitchMidLoadDropsTheStaleAnswer();
    void eventVisibilitySavesAtOnceAndRollsBack();
    void eventVisibilityOfTheWrongShape_data();
    void eventVisibilityOfTheWrongShape();
    void linkRecordingSearchesChoosesAndMerges();
    void linkRecordingFailuresKeepWhatWasThere();
    void linkPressesWhileOneRuns_data();
    void linkPressesWhileOneRuns();
    void emptiedSearchStopsTheSpinner();
    void aMergeOutlivesItsDialog();
};

// Each part of the panel on its own, over what it reads of the panel.
class MeetingPanelPartsTests : public QObject {
    Q_OBJECT
private slots:
    void draftHoldsTheSettingsAndSendsOnlyChanges();
    void summaryTellsWhatIsShown();
    void eventHeaderBadge_data();
    void eventHeaderBadge();
    void eventSettingsReadAndSendTheSeriesVisibility();
    void settingsFieldLocks_data();
    void settingsFieldLocks();
};

class MeetingPanelViewTests : public QObject {
    Q_OBJECT
private slots:
    void meetingPanelWideAndNarrow();
    void eventPanelAndScopeQuestion();
    void readOnlyPrivacyAndFooterWhileSaving();
    void linkRecordingDialog();
    void linkResultsScrollPastTheirHeight();
    void windowOpensThePanelForItsTarget();
};
