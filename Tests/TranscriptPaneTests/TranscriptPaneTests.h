/*
 * Declares the pane's tests as QObject suites for Qt Test, which finds and runs the private slots
 * by name. A slot ending in _data fills the table for the slot it is named after, and that test
 * then runs once per row, so the two must be renamed together.
 */
#pragma once

#include <QObject>

/* Works on hand-made values alone, with no meeting or service behind them. */
class TranscriptPaneRulesTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void highlights_data();
    void highlights();
    void mentions_data();
    void mentions();
    void completion_data();
    void completion();
    void seenSpeakersKeepTheFirstColour();
    void follow_data();
    void follow();
    void wordRanges();
    void activeHighlight_data();
    void activeHighlight();
    void newTokensKeepOrResetTheHighlight();
    void wordBackgrounds_data();
    void wordBackgrounds();
};

/* Each test builds its own fixture, so edits and route overrides don't carry over. */
class TranscriptPaneModelTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void searchKeepsTheSpeakersBlocks();
    void chipsCompleteTheQuery();
    void jumpsFlashAndClear();
    void jumpToAHiddenBlockScrollsNowhere();
    void editToggle();
    void refusedEditIsShownUntilRetriedOrDiscarded();
    void trackPopoverClosesOnChanges();
    void highlightsOfTheLongMeeting();
    void playbackMovesTheList();
    void unavailableTranscriptShowsTheModelsText();
};

class TranscriptPaneViewTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paneOverAMeeting();
    void longMeetingScrollsAndJumps();
    void wordsViewPaintsAndSeeks();
    void speakerAvatarAlikeReadingAndEditing_data();
    void speakerAvatarAlikeReadingAndEditing();
    void editingStaysQuiet();
    void jumpWhileEditingReachesTheEditor();
    void blockTimesSeekAndMailMarks();
    void refusedEditShowsRetryAndDiscard();
};
