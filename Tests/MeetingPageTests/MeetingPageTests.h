#pragma once

#include <QObject>

class ExportRulesTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void titlePart_data();
    void titlePart();
    void requestIsCurrent_data();
    void requestIsCurrent();
    void summaryFollowsTheMeetingStyle();
};

class DownloadsTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replacesTheExistingFileWhenComplete_data();
    void replacesTheExistingFileWhenComplete();
    void failedDownloadKeepsTheOldFile();
    void cancelledDownloadKeepsTheOldFile();
    void leavingMidDownloadIsSafe();
    void oneDownloadAtATime();
    void pageLoadsADemoMeeting();
    void leavingThePageMidLoadIsSafe();
    void freshPageKeepsStoredPreferences();
    void reprocessSendsOneRequestThenReloads();
    void takesThePendingSearchSeekOnceReady();
};
