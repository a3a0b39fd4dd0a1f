#pragma once

// The content panel's test classes: its rules as tables, its models against the local service,
// and its views offscreen.

#include <QObject>

class OverlayTabRulesTests : public QObject {
    Q_OBJECT
private slots:
    void statusTexts_data();
    void statusTexts();
    void sourceLines_data();
    void sourceLines();
    void suggestionLines_data();
    void suggestionLines();
    void mentions_data();
    void mentions();
    void completions_data();
    void completions();
    void composer_data();
    void composer();
    void peopleAreListedOnceInCodePointOrder();
    void gripAndSliderStayWithinBounds_data();
    void gripAndSliderStayWithinBounds();
    void notesRows_data();
    void notesRows();
    void askSourceChips_data();
    void askSourceChips();
    void beforeTheMeetingIsKnownEverySourceIsAnother();
};

class OverlayTabsTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void transcriptSearch_data();
    void transcriptSearch();
    void completingAMentionFiltersBySpeaker();
    void jumpsAreConsumedByTheirId();
    void notesOpenInTheStoredScopeAndFollowIt();
    void assistantTabFollowsTheAssistant();
    void gripDragTakesItsStartOnce();
    void askComposerSendsTheTrimmedDraft();
    void notetakerLinesShowTheServicesSpeakers();
    void anAnswersSourcesAndCopy();
};

class OverlayTabViewsTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void prepTabSavesOnlyTheUsersEdits();
    void prepTabAfterAFailedLoadOrSave();
    void prepSlashMenuStaysInsideASmallPanel();
    void prepCalendarLineOutsideTheAssistantMode();
    void prepAssistantModeShowsItsSection();
    void transcriptFollowsTheNewestLine();
    void feedsReReadOnlyTheRowsThatChanged();
    void transcriptCopyTicksFromTheFirstCopy();
    void leavingTheTranscriptStartsItAfresh();
    void pictures();
};
