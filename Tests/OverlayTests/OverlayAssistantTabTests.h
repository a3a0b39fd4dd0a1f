#pragma once

// The assistant tab's header, briefing and the Ask sidebar's chips: rules as tables, the models
// over a real assistant against the local service, and the tab's view offscreen with pictures.

#include <QObject>

class OverlayAssistantTabTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void seatLabels_data();
    void seatLabels();
    void carryoverLabels_data();
    void carryoverLabels();
    void coverageMarks_data();
    void coverageMarks();
    void headerChoicesReachTheAssistant_data();
    void headerChoicesReachTheAssistant();
    void legendHidesAndBringsBackAKind();
    void foldFlagsPersist_data();
    void foldFlagsPersist();
    void briefingStates();
    void briefingFallsBackToTheNotesAndFlipsMarks();
    void previousMeetingsShowTheirFirstThree();
    void talkingPointsFlipInTheirOwnScope_data();
    void talkingPointsFlipInTheirOwnScope();
    void askChipsAreFetchedOnOpeningAndAsked();
    void tabPictures();
    void failuresShowAtTheTab();
    void aSpokenPromiseBecomesACard_data();
    void aSpokenPromiseBecomesACard();
    void notetakerPillDrawsItsHideIcon();
};
