#pragma once

// The meetings home's test classes, run one after another by main.cpp in one executable.

#include <QObject>
#include <QUrl>

class HomeRulesTests : public QObject {
    Q_OBJECT
private slots:
    void dateWindows_data();
    void dateWindows();
    void dayGroupsAndLabels();
    void rowTitles_data();
    void rowTitles();
    void undatedMeetingSaysNoDate();
    void summaryLines_data();
    void summaryLines();
    void summaryLineHtmlShowsServiceTextAsText_data();
    void summaryLineHtmlShowsServiceTextAsText();
    void searchIsCaseInsensitiveContains();
    void visibleEvents();
    void upcomingEntries();
    void upcomingMeetingRows_data();
    void upcomingMeetingRows();
    void localeTexts_data();
    void localeTexts();
    void speakersAndInitials_data();
    void speakersAndInitials();
    void speakerColoursAndPlaceholder();
    void captures_data();
    void captures();
    void feedRecordKeepsWhatTheRowShows_data();
    void feedRecordKeepsWhatTheRowShows();
};

class HomeModelTests : public QObject {
    Q_OBJECT
private slots:
    void demoWorkspaceLoadsFeedAndRail();
    void listedMeetingsAreKeptAsTheirRowsShowThem();
    void railLanguage_data();
    void railLanguage();
    void filtersChangeRowsNotTheModel();
    void pagingAndPollingOverAThousandMeetings();
    void aLongPageIsListedOnceWhateverComesMeanwhile();
    void workspaceSwitchMidLoadDropsTheStaleAnswer();
    void failedRefreshKeepsRowsAndSaysSo();
    void aFailedListEndsTheLoadAtOnce();
    void deletedMeetingsAreNeverListed();
    void failedCalendarAndFurtherPageKeepTheFeed();
    void upcomingLookBackMovesWithTheClock();
    void aPageLeftOpenPastMidnightMovesToTheNewDay();
    void addLiveMeetingSendsTheForm();
    void addLiveMeetingFollowsTheWorkspace();
    void addLiveMeetingRosterFailsAndRetries();
    void addLiveMeetingWithoutAWorkspaceDoesNothing();
    void addLiveMeetingExampleLinkAndLanguage_data();
    void addLiveMeetingExampleLinkAndLanguage();
    void addLiveMeetingRefusesAnInvalidDate_data();
    void addLiveMeetingRefusesAnInvalidDate();
    void addLiveMeetingDatePicker_data();
    void addLiveMeetingDatePicker();
};

class HomeViewTests : public QObject {
    Q_OBJECT
public slots:
    // What the page hands the desktop's browser.
    void openWeb(const QUrl &url) { m_opened.append(url); }

private:
    QList<QUrl> m_opened;

private slots:
    void pageWideAndNarrow();
    void railEntriesAreButtons_data();
    void railEntriesAreButtons();
    void chipsAndCardsTakeClicksInTheirShape_data();
    void chipsAndCardsTakeClicksInTheirShape();
    void rowFactsStayClearOfTheActions();
    void railKeepsItsGaps_data();
    void railKeepsItsGaps();
    void expandedRowTogglesFromItsHeaderOnly();
    void failedLoadShowsItsErrorBelowTheEmptyState();
    void recordingsRowGivesWayToItsChip();
    void addLiveMeetingSheet();
    void startPressedWhileItIsSent();
    void typedNameIsSent_data();
    void typedNameIsSent();
    void addLiveMeetingCalendar();
    void windowShowsTheHomePageAndSheet();
};
