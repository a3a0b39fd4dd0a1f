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
    void slackShareFailures_data();
    void slackShareFailures();
    void actionItemsChangeInEveryAnswer();
    void linksAndSources();
    void dockState();
    void composerHeight_data();
    void composerHeight();
    void composer();
    void composerChipsGoWhole_data();
    void composerChipsGoWhole();
    void pastedLinksWaitAsPendingChips();
    void mentionChips_data();
    void mentionChips();
    void questionChips_data();
    void questionChips();
};

// The dock's chat and context on their own, against the local service.
class AskPartsTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void contextChipsFollowTheScope();
    void contextReadyWatchTellsOnce();
    void chatAsksInItsScopeAndOpensEarlierChats();
};

class AskViewTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dockWideAndNarrow();
    void serviceTextIsNeverMarkup();
    void conversationScrolling();
    void panelPlacement_data();
    void panelPlacement();
    void panelsAndSharing();
    void composerGrowsAndSends();
    void mentionChipsLook();
    void launcher();
};
