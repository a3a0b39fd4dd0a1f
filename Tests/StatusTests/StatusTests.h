/*
 * Declares three QObject suites whose tests are private slots: Q_OBJECT makes them known to Qt
 * Test, which calls them by name in the order declared here.
 */
#pragma once

// The meeting status page's test classes, run one after another by main.cpp in one executable.

#include <QObject>

class StatusRulesTests : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus _data: the table is filled first,
    // then the test runs once for each row, so both names must change together.
    void displayStatus_data();
    void displayStatus();
    void exitReasonTexts_data();
    void exitReasonTexts();
    void badges_data();
    void badges();
    void queries_data();
    void queries();
    void dateMatches_data();
    void dateMatches();
    void filteredLogOrderAndExclusions();
    void weekGrouping_data();
    void weekGrouping();
    void rowTime();
};

class StatusModelTests : public QObject {
    Q_OBJECT
private slots:
    void demoLogWithExactQueries();
    void pagesThroughPagesWithNothingListed();
    void longLogPagesInPlace();
    void pageNamedAgainEndsTheLog_data();
    void pageNamedAgainEndsTheLog();
    void noWorkspaceAsksNothing();
    void newerFilterReplacesOlderInFlight();
    void failedPagesShowTheErrorLine();
    void workspaceSwitchDropsTheStaleAnswer();
};

class StatusViewTests : public QObject {
    Q_OBJECT
private slots:
    void pageWideAndNarrow();
    void eachLoadReadsItsOwnText();
    void wholeColumnScrolls();
    void indicatorsMoveOnlyInView();
    void windowShowsTheStatusPage();
};
