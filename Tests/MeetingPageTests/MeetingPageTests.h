/*
 * Declares the Qt Test suites for the meeting page, which main.cpp hands as template arguments to
 * a single run. Qt Test finds the tests through the meta-object: each private slot is a test and
 * runs in the order written here. A slot whose name ends in _data is not a test; it fills the
 * table of rows for the slot with the same name before the suffix, which then runs once for each
 * row. A new class also has to be added to the list in main.cpp, or its tests do not run.
 */
#pragma once

#include <QObject>

class ExportRulesTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    /* The pair is matched by name alone, so renaming titlePart without titlePart_data would leave
       the test without its rows. */
    void titlePart_data();
    void titlePart();
    void namesFitInBytes_data();
    void namesFitInBytes();
    void requestIsCurrent_data();
    void requestIsCurrent();
    void summaryFollowsTheMeetingStyle();
};

/* Apart from freshPageKeepsStoredPreferences, each test here builds its own local service, client
   and folder, so no order between them is needed. */
class DownloadsTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replacesTheExistingFileWhenComplete_data();
    void replacesTheExistingFileWhenComplete();
    void failedDownloadKeepsTheOldFile();
    void cancelledDownloadKeepsTheOldFile();
    void leavingMidDownloadIsSafe();
    void cancelAndLeavingAbortTheTransfer_data();
    void cancelAndLeavingAbortTheTransfer();
    void oneDownloadAtATime();
    void pageLoadsADemoMeeting();
    void leavingThePageMidLoadIsSafe();
    /* Needs no service: two pages share one defaults object, one after the other. */
    void freshPageKeepsStoredPreferences();
    void reprocessSendsOneRequestThenReloads();
    void refusalsAreShownAndKeepTheSession_data();
    void refusalsAreShownAndKeepTheSession();
    void takesThePendingSearchSeekOnceReady();
};

class PageRulesTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paneLayout_data();
    void paneLayout();
    void divider_data();
    void divider();
    void mainPaneKeepsItsLeast_data();
    void mainPaneKeepsItsLeast();
    void scrollTarget_data();
    void scrollTarget();
    void header();
    void headerSources_data();
    void headerSources();
    void metaDate_data();
    void metaDate();
    void externalLinks_data();
    void externalLinks();
    void join_data();
    void join();
    void summaryText_data();
    void summaryText();
    void recordingRows_data();
    void recordingRows();
};

class PageModelTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linksOpenOnlyWebAddresses_data();
    void linksOpenOnlyWebAddresses();
    void theSameMeetingTakesANewerRecord();
    void titleEditing();
    void titlePressesWhileItSaves_data();
    void titlePressesWhileItSaves();
    void deleteLeavesThePage();
    void actionItemsLeaveTheMeetingAsTheSummaryDoes();
    void rejectedDeleteKeepsThePage();
    void withoutWorkspaceNothingIsSent();
    void failedReprocessDoesNotReload();
    void copySummary();
    void meetingSettingsReloadAfterAChange();
    void leavingWhileRequestsRunIsSafe();
    void downloadChecksAfterTheSaveDialog();
    void notesTypedJustBeforeLeavingAreSaved_data();
    void notesTypedJustBeforeLeavingAreSaved();
    void transcriptEditsQueuedWhenLeavingReachTheService();
    void refusedTranscriptEditsReturnWithTheMeeting_data();
    void refusedTranscriptEditsReturnWithTheMeeting();
    void mentionCandidatesLoadWithTheNotesTab();
    void notesAskGoesToTheAskDock();
    void askFollowsTheMeetingStatus();
    void askNamesTheMeetingByItsTitle_data();
    void askNamesTheMeetingByItsTitle();
    void aVersionStillProcessingIsPolledForItsFinals();
    void overlayButtonAsksTheOverlay();
    void mergedMeetingFollowsTheCanonicalOne();
    void aRedirectCarriesOnlyThisMeetingsTime();
    void aTimeForAnotherMeetingWaitsForItsPage();
    void aLinkFetchesTheMeetingOnce_data();
    void aLinkFetchesTheMeetingOnce();
};

/* Q_OBJECT is required in these classes, since without it the slots are unknown to Qt Test and
   nothing would run. */
class PageViewTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pageWideAndNarrow();
    void assembledPage_data();
    void assembledPage();
    void controlsThatLeaveThePage();
    void moreMenuFlag_data();
    void moreMenuFlag();
    void keyboardPressesKeepOtherDropdowns_data();
    void keyboardPressesKeepOtherDropdowns();
    void narrowestMainPaneKeepsItsControlsApart_data();
    void narrowestMainPaneKeepsItsControlsApart();
};
