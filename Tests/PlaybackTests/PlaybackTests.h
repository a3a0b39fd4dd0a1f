#pragma once

#include <QObject>

class PlaybackRulesTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void timelineDuration_data();
    void timelineDuration();
    void seekLine_data();
    void seekLine();
    void laneColor_data();
    void laneColor();
    void keys_data();
    void keys();
    void rates();
    void markerActivity();
    void idleModelIgnoresUserOperations();
};

// Runs first: the process's first player waits for the media framework.
class PlayerPreparationTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aPlayerIsMadeOnceItsPluginsAreIn();
};

class PlaybackModelTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void loadsSeeksAndPlays();
    void playsFromLoadWithoutASeek_data();
    void playsFromLoadWithoutASeek();
    void fasterSpeedsKeepThePitch();
    void renewsAnExpiredTokenOnce_data();
    void renewsAnExpiredTokenOnce();
    void streamThatNeverReadiesFails();
    void aCandidateThatPlaysClearsAnEarlierTimeout();
    void skipsMatroskaStreams();
    void fallsBackAlongTheCandidates_data();
    void fallsBackAlongTheCandidates();
    void redirectsAreCheckedAtEveryHop_data();
    void redirectsAreCheckedAtEveryHop();
    void staleLoadsChangeNothing();
    void reloadingThePlayingRecordingStartsOver();
    void aGoneOrCancelledCallerEndsTheLoadQuietly_data();
    void aGoneOrCancelledCallerEndsTheLoadQuietly();
    void destroyingTheModelStopsThePlayer();
    void rapidSeeksRightAfterLoad();
    void playAndPauseWhileASeekWaitsForItsAnswer();
    void thePlayerIsMadeAtTheFirstPlay_data();
    void thePlayerIsMadeAtTheFirstPlay();
};

class InlineVideoTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fitsThePicture_data();
    void fitsThePicture();
    void showsTheRecordingsPictures_data();
    void showsTheRecordingsPictures();
    void aFailedRecordingSaysWhy();
    void audioOnlyDrawsNothing();
    void controlsDriveThePlayerAndFullScreen();
};

class PlaybackViewTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void barLoadsAndDraws();
    void timelineListsLanes();
    void seekLineAndKeysDriveTheRecording();
    void glyphsAreSolidAndMarkersLieInListOrder();
    void aBarOffScreenLeavesTheKeysAlone();
    void hoverPassesStraightToTheNextMarkerOrBar_data();
    void hoverPassesStraightToTheNextMarkerOrBar();
    void thePlayheadFollowsTheClockAndTheDrag();
    void timelineBarsArePlacedAndSeek_data();
    void timelineBarsArePlacedAndSeek();
    void iconButtonsAreNamed_data();
    void iconButtonsAreNamed();
};
