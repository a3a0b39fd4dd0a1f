#pragma once

// The overlay's Ask sidebar drawn offscreen over a real assistant against the local service: what
// each phase shows and where the caret goes, earlier exchanges kept while the ask changes, the
// people list that goes with the sidebar and a pick from it, a typed question sent with Return or
// the send button, and each answer's copy tick and "Ask again".

#include <QObject>

class OverlayAskViewTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void eachPhaseShowsItsOwnAndOnlyTheUsersOpeningMovesTheCaret();
    void earlierExchangesOutliveTheAsksChanges();
    void thePeopleListGoesWithTheSidebar();
    void aTypedQuestionGoesWithReturnOrSend();
    void copyTicksAndAskAgainFollowTheAnswers();
};
