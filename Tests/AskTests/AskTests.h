#pragma once

#include <QObject>
#include <QString>

// The service route the Ask suites answer for the context chips.
inline const QString kContext = QStringLiteral("/team/:teamId/assistant/context");

class AnswerTextTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void blockGrammar_data();
    void blockGrammar();
    void inlineTokens_data();
    void inlineTokens();
    void citations_data();
    void citations();
    void weightsInAHeading_data();
    void weightsInAHeading();
    void runSizes_data();
    void runSizes();
    void copyForm_data();
    void copyForm();
    void links_data();
    void links();
    void clocksAndMarkers_data();
    void clocksAndMarkers();
    void timesOutOfRange_data();
    void timesOutOfRange();
    void clockTextsOutOfRange_data();
    void clockTextsOutOfRange();
    void labels();
    void documentRendersOnlyWhatChanged();
    void linkDispatch_data();
    void linkDispatch();
};

class AskModelTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answerStreamsIntoTheTurn();
    void anAnswerWhileClosedIsUnread();
    void anEndlessAnswerStops();
    void aStormOfStepsStaysBoundedAndStops();
    void anAnswerSentAgainAndAgainStops();
    void aLongToolNameIsCut();
    void whatAnAnswerBringsIsBounded();
    void stopMidAnswer();
    void anEndedAnswerClosesItsConnection_data();
    void anEndedAnswerClosesItsConnection();
    void timersKeepTheProgramsPace();
    void staleAnswerIsDropped();
    void failuresShowInTheTurn_data();
    void failuresShowInTheTurn();
    void handOffs();
    void readyTimesAreInstants();
    void slackNeedsAWorkspace();
    void slackShare();
    void slackPressesWhileOnePosts_data();
    void slackPressesWhileOnePosts();
    void slackShareFailures_data();
    void slackShareFailures();
    void actionItemsChangeInEveryAnswer();
    void linksAndSources();
    void dockState();
    void pageMeetingTitleAloneIsNoNews();
    void mentionIdentity_data();
    void mentionIdentity();
    void launcherNewsGivesWayToAnAnswer();
    void answerEndsInTheChat();
    void composerHeight_data();
    void composerHeight();
    void composer();
    void aClosedQueryDropsItsSearch_data();
    void aClosedQueryDropsItsSearch();
    void anEscapedAtStaysPlainText();
    void composerChipsGoWhole_data();
    void composerChipsGoWhole();
    void pastedLinksWaitAsPendingChips();
    void mentionChips_data();
    void mentionChips();
    void questionChips_data();
    void questionChips();
    void aSpaceWaitsForTheTitleSearch();
    void streamedTextComesOnceAFrame();
    void aMeetingOpenedByIdHasATitle();
    void openingAsksForTheChips_data();
    void openingAsksForTheChips();
    void composerReopensAQueryAndSendsPlainSpaces();
};

// The Ask views' rules as tables: session rows, suggestion tones, answer cards.
class AskRulesTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sessionRows_data();
    void sessionRows();
    void suggestionTones_data();
    void suggestionTones();
    void actionItemCards_data();
    void actionItemCards();
    void talkTimeCards_data();
    void talkTimeCards();
};

// The dock's chat and context on their own, against the local service.
class AskPartsTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void contextChipsFollowTheScope();
    void contextReadyWatchTellsOnce();
    void chatAsksInItsScopeAndOpensEarlierChats();
    void earlierChatsFail_data();
    void earlierChatsFail();
    void contextChipsAnswer_data();
    void contextChipsAnswer();
    void contextGlance_data();
    void contextGlance();
    void theSameContextAgain_data();
    void theSameContextAgain();
    void mentionSearch_data();
    void mentionSearch();
    void meetingListAndPastedIds();
    void aFailedQuietRequestKeepsWhatWasThere_data();
    void aFailedQuietRequestKeepsWhatWasThere();
    void scopePicker_data();
    void scopePicker();
    void aWorkspaceSwitchLeavesTheOldOneBehind();
};

class AskViewTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dockWideAndNarrow();
    void serviceTextIsNeverMarkup();
    void answerTextSelects();
    void conversationScrolling();
    void conversationFollowsTheAnswersEnd();
    void sourceChipReads_data();
    void sourceChipReads();
    void sessionDeleteTakesTapsOnlyUnderThePointer();
    void panelPlacement_data();
    void panelPlacement();
    void panelsAndSharing();
    void composerGrowsAndSends();
    void scopePillClearAndCardSpinner();
    void scopePickerStatusLines();
    void mentionChipsLook();
    void launcher();
    void aFinishedTurnShowsWhatItHas();
    void anAnswerThatEndsKeepsItsRows();
    void askAgainAndFollowUps();
    void stepsTrail_data();
    void stepsTrail();
    void copiedRevertsAfterTheFirstCopy();
    void copyPutsPlainTextOnly_data();
    void copyPutsPlainTextOnly();
    void composerAndQuestionLines();
    void actionItemRowLayout_data();
    void actionItemRowLayout();
    void openingAsksOnce();
};

// The "@" picker's candidates from the workspace's meetings and people and the title search, and
// the arrow keys in the composer.
class AskMentionTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void candidates_data();
    void candidates();
    void arrowKeys_data();
    void arrowKeys();
};

// The dock's view: the "/m" command typed, the banners, reassigning and sharing from a turn,
// an action item's status, the mention button and the privacy note.
class AskDockTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void meetingCommandTypedKeyByKey();
    void banners_data();
    void banners();
    void offerBannerReadsOneLine_data();
    void offerBannerReadsOneLine();
    void reassignAndShare();
    void actionItemStatus();
    void statusAnswerReachesOnlyItsTurn();
    void mentionButton_data();
    void mentionButton();
    void privacyNote();
    void earlierChats();
    void panelRowsKeepInsideTheCorners_data();
    void panelRowsKeepInsideTheCorners();
    void earlierChatTimesAreCountedAfresh();
    void sendButtonSendsOrStops();
    void aLongScopeTitleFillsThePill_data();
    void aLongScopeTitleFillsThePill();
    void resizeByTheHandle();
    void smallControlsLightUpUnderThePointer();
    void mentionPickerRows();
    void newChatFromTheHeaderOrTheList_data();
    void newChatFromTheHeaderOrTheList();
    void aMentionMatchingNothing();
    void clickTargetsAreButtons_data();
    void clickTargetsAreButtons();
};

// What the service sends a chat, held to what can be laid out: failure lines, a finished
// answer's and earlier chats' texts, and the ends of an answer.
class AskBoundsTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failureMessageCut_data();
    void failureMessageCut();
    void cutsKeepCharactersWhole_data();
    void cutsKeepCharactersWhole();
    void anAnswerCapHoldsWhateverItsFirstCharacter_data();
    void anAnswerCapHoldsWhateverItsFirstCharacter();
    void aFinishedAnswersTextsAreBounded();
    void followUpsAreTheFirstThree_data();
    void followUpsAreTheFirstThree();
    void cardTextsShareOneBudget_data();
    void cardTextsShareOneBudget();
    void earlierChatsAreBounded();
    void anEarlierChatOpensBounded();
    void stoppingThePlainAnswerEndsIt();
    void aTextAfterAToolClearsTheStatus();
    void aMarkerPastTheCutHidesTheSources();
    void charactersAreKeptShort_data();
    void charactersAreKeptShort();
    void everyTextOfAnAnswerKeepsItsCharactersShort();
    void anErrorEventEndsTheAnswer();
    void anItemInTwoCardsShowsOnce();
};
