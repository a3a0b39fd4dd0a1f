#pragma once

// The automation's test classes, run one after another by main.cpp in one executable.

#include <QObject>
#include <memory>

struct SignedInService;
class RemoteLiveSession;

class RemoteLiveSessionTests : public QObject {
    Q_OBJECT
private slots:
    void clockStartsAtTheCall_data();
    void clockStartsAtTheCall();
    void followsTheNotetakerFromJoiningToTheEnd();
    void refusedSessionEndsIt();
    void aFailedSpeakerListIsAskedAgain();
};

class SpeakerDisplayTests : public QObject {
    Q_OBJECT
public:
    SpeakerDisplayTests();
    ~SpeakerDisplayTests() override;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void speakerDisplay_data();
    void speakerDisplay();
    void stoppingKeepsWhatWasHeard();

private:
    std::unique_ptr<SignedInService> m_service;
    std::unique_ptr<RemoteLiveSession> m_session;
};

class AutomationLoopTests : public QObject {
    Q_OBJECT
private slots:
    void autoStop_data();
    void autoStop();
    void recordingSavedNotice_data();
    void recordingSavedNotice();
    void recordingSavedNoticeReachesTheDesktop();
    void overlayFollowsTheCall();
    void recordButtonKeepsABusyRecording_data();
    void recordButtonKeepsABusyRecording();
};

class NotetakerOfferTests : public QObject {
    Q_OBJECT
private slots:
    void offers_data();
    void offers();
    void aLiveMeetingIsOfferedUntilDeclined();
    void anAcceptedOfferIsNeverDeclined();
    void aReplacedOfferKeepsItsOwnTime();
    void pollsEveryTwentiethTick();
    void aLiveMeetingIsOfferedWatchedAndClosed();
    void botMeetingsComeOverSeveralPages();
    void aCallsStatusFallsBackToTheLastList();
    void endlessBotMeetingPagesFailThePoll_data();
    void endlessBotMeetingPagesFailThePoll();
    void theNewestStartedFetchWins();
    void theCallsOverlaySwitchesToItsLiveNotetaker();
};

class OverlayContractTests : public QObject {
    Q_OBJECT
private slots:
    void trayItemsReachTheOverlay();
    void toolbarButtonReachesTheOverlay();
    void callPromptFollowsTheNotetaker();
    void notetakerMeetingsAreFetchedOnlyForAPrompt();
    void callPromptAsksTheNotetakerAgainBeforeInviting();
    void aRecordingStartedHereTakesTheLiveNotetakersCall();
};

class BotPromptViewTests : public QObject {
    Q_OBJECT
private slots:
    void statusLine_data();
    void statusLine();
    void cardAnswersTheOffer();
};

class CallAssistantHostTests : public QObject {
    Q_OBJECT
private slots:
    void followsTheCallUnderWay();
};
