#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The window shell's rules for QML: the views ask here instead of repeating the rules in bindings.
// Where the window is and what it shows live in `App` (navigator, chrome, recorder); these are
// the texts and the rules that need a view's own values.
class ShellLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // The screen the window shows (`ShellLogic.Main`).
    enum class Screen { Offline, Main, Login };
    Q_ENUM(Screen)
    // What a click on a stored account does.
    enum class AccountClickOutcome { Ignore, SwitchAndShowHome, SwitchKeepPage };
    Q_ENUM(AccountClickOutcome)

    using QObject::QObject;

    // `connectivity` as the monitor publishes it.
    Q_INVOKABLE static Screen rootScreen(const QString &connectivity, bool recordingBusy,
                                         bool signedIn);
    // `authState`: an `AuthManager.State`.
    Q_INVOKABLE static bool restoreOnReconnect(const QString &previous, const QString &current,
                                               int authState);
    // `section`: a `Section.Value`.
    Q_INVOKABLE static QString sectionTitle(int section);
    Q_INVOKABLE static QString actionRowHelp(const QString &title, int badge);
    Q_INVOKABLE static QString collapsedBadgeText(int badge);
    Q_INVOKABLE static int profileMenuLeading(bool collapsedByUser, bool tightWindow);
    Q_INVOKABLE static int profileMenuBottom(bool collapsedByUser, bool tightWindow);
    Q_INVOKABLE static AccountClickOutcome accountClick(bool meetingInProgress,
                                                        const QString &signedInUserId,
                                                        const QString &accountUserId,
                                                        bool needsLogin);
    Q_INVOKABLE static bool drawerClosingClearsTarget(const QVariant &currentTarget,
                                                      const QString &closingTargetId);
    Q_INVOKABLE static QString uploadsHelpText(int pending, bool retrying);
    // `phase`: a `Recorder.Phase`.
    Q_INVOKABLE static QString chipText(int phase, double elapsedSeconds);
    Q_INVOKABLE static QString bannerStatus(int phase, bool paused, double elapsedSeconds,
                                            double uploadedBytes, double recordedBytes);
    // `attachedMeetingTitle` empty: the recording belongs to no meeting.
    Q_INVOKABLE static QString bannerTitle(const QString &attachedMeetingTitle,
                                           const QString &title);

    // Opens a new mail message to the support address.
    Q_INVOKABLE static bool mailSupport();
    static QString supportAddress();
};
