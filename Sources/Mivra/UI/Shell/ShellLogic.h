#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The window shell's rules for QML: the views ask here instead of repeating the rules in bindings.
// State objects publish their modes by case name ("recording", "signedOut", "actionItems").
class ShellLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static bool isRecordingBusy(const QString &phase);
    Q_INVOKABLE static QString rootScreen(const QString &connectivity, const QString &phase,
                                          bool signedIn);
    Q_INVOKABLE static bool restoreOnReconnect(const QString &previous, const QString &current,
                                               const QString &authState);
    Q_INVOKABLE static bool isSidebarCollapsed(bool collapsedByUser, double width);
    Q_INVOKABLE static int sidebarWidth(bool collapsedByUser, double width);
    Q_INVOKABLE static QString pageFor(bool showRecorder, const QString &route, bool meetingOpen,
                                       const QString &selection);
    Q_INVOKABLE static QString sectionTitle(const QString &section);
    Q_INVOKABLE static bool navRowActive(const QString &row, const QString &selection,
                                         bool showRecorder, const QString &route, bool meetingOpen);
    Q_INVOKABLE static bool settingsRowActive(const QString &route, const QString &teamTab);
    Q_INVOKABLE static bool topicRowActive(const QString &route, const QString &teamTab);
    Q_INVOKABLE static QString actionRowHelp(const QString &title, int badge);
    Q_INVOKABLE static QString collapsedBadgeText(int badge);
    Q_INVOKABLE static int profileMenuLeading(bool collapsedByUser, bool tightWindow);
    Q_INVOKABLE static int profileMenuBottom(bool collapsedByUser, bool tightWindow);
    Q_INVOKABLE static bool meetingInProgress(const QString &phase, int liveSnapshotCount);
    // "ignore", "switchAndShowHome" or "switchKeepPage".
    Q_INVOKABLE static QString accountClick(bool meetingInProgress, const QString &signedInUserId,
                                            const QString &accountUserId, bool needsLogin);
    Q_INVOKABLE static bool drawerClosingClearsTarget(const QVariant &currentTarget,
                                                      const QString &closingTargetId);
    Q_INVOKABLE static QString uploadsHelpText(int pending, bool retrying);
    Q_INVOKABLE static QString chipText(const QString &phase, double elapsedSeconds);
    Q_INVOKABLE static QString bannerStatus(const QString &phase, bool paused,
                                            double elapsedSeconds, double uploadedBytes,
                                            double recordedBytes);
    Q_INVOKABLE static QString bannerTitle(const QVariant &attachedMeetingTitle,
                                           const QString &title);
    Q_INVOKABLE static QString formatDuration(double seconds);
    Q_INVOKABLE static QString resolveSpeakerTokens(const QString &text);
    // The number of entries of a list a state object publishes (array, list model or count).
    Q_INVOKABLE static int countOf(const QVariant &list);
    // The id of a record handed over as an object or map; empty for none.
    Q_INVOKABLE static QString idOf(const QVariant &record);

    // Opens a web page in the browser; anything but http and https is refused.
    Q_INVOKABLE static bool openWebLink(const QString &url);
    // Opens a new mail message to the support address.
    Q_INVOKABLE static bool mailSupport();
    static QString supportAddress();
};
