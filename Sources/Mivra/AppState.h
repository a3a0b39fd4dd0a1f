#pragma once

// The root state of the application: built once, it owns the long-lived controllers (API client,
// sign-in, meeting detector, background notifier, update monitor) and is the navigation model of
// the main window (which page, which sub-page, which overlays). Controllers of later features are
// plugged in through setters (recorder, uploads, Ask dock, meeting prompt). Main thread only.

#include "MainWindowGate.h"
#include "MeetingDetection/DetectedMeeting.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>

namespace MivraAccounts {
class AccountStore;
}
class APIClient;
class AuthManager;
class BackgroundNotifier;
class MeetingDetector;
class UpdateMonitor;
class UserDefaults;
struct Review;

// The errors of inviting the notetaker to a detected call.
class MeetingInviteError : public std::exception {
public:
    enum class Kind { NoMeetingLink, NoTeam };
    explicit MeetingInviteError(Kind kind) : kind(kind) {}
    Kind kind;
    QString message() const;
    const char *what() const noexcept override;
};

class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *api READ apiObject CONSTANT)
    Q_PROPERTY(QObject *auth READ authObject CONSTANT)
    Q_PROPERTY(QObject *detector READ detectorObject CONSTANT)
    Q_PROPERTY(QObject *updateMonitor READ updateMonitorObject CONSTANT)
    Q_PROPERTY(QObject *recorder READ recorder NOTIFY controllersChanged)
    Q_PROPERTY(QObject *uploads READ uploads NOTIFY controllersChanged)
    Q_PROPERTY(QObject *askDock READ askDock NOTIFY controllersChanged)

    // Navigation: page names are the sidebar cases ("today", "home", "calendar", "actionItems",
    // "uploading", "status"); settingsRoute is "", "account" or "team".
    Q_PROPERTY(QString selection READ selection NOTIFY navigationChanged)
    Q_PROPERTY(QVariant openedMeeting READ openedMeeting NOTIFY navigationChanged)
    Q_PROPERTY(bool showRecorder READ showRecorder NOTIFY navigationChanged)
    Q_PROPERTY(QString settingsRoute READ settingsRoute NOTIFY navigationChanged)
    Q_PROPERTY(QString accountTab READ accountTab NOTIFY navigationChanged)
    Q_PROPERTY(QString teamTab READ teamTab NOTIFY navigationChanged)
    Q_PROPERTY(bool inSubpage READ inSubpage NOTIFY navigationChanged)
    Q_PROPERTY(QString searchQuery MEMBER m_searchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool showSearch MEMBER m_showSearch NOTIFY showSearchChanged)
    Q_PROPERTY(
        QVariant pendingSearchSeek MEMBER m_pendingSearchSeek NOTIFY pendingSearchSeekChanged)
    Q_PROPERTY(bool askDockOpen MEMBER m_askDockOpen NOTIFY askDockOpenChanged)
    Q_PROPERTY(bool sidebarCollapsed MEMBER m_sidebarCollapsed NOTIFY sidebarCollapsedChanged)
    Q_PROPERTY(bool homeRailCollapsed MEMBER m_homeRailCollapsed NOTIFY homeRailCollapsedChanged)
    Q_PROPERTY(double windowWidth MEMBER m_windowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(bool isCompactWindow READ isCompactWindow NOTIFY windowWidthChanged)
    Q_PROPERTY(bool isTightWindow READ isTightWindow NOTIFY windowWidthChanged)
    Q_PROPERTY(bool showProfileMenu MEMBER m_showProfileMenu NOTIFY showProfileMenuChanged)
    Q_PROPERTY(bool showRecordMenu MEMBER m_showRecordMenu NOTIFY showRecordMenuChanged)
    Q_PROPERTY(bool showAddLiveMeeting MEMBER m_showAddLiveMeeting NOTIFY showAddLiveMeetingChanged)
    Q_PROPERTY(QVariant meetingPanel MEMBER m_meetingPanel NOTIFY meetingPanelChanged)
    Q_PROPERTY(QString actionItemsMeetingFilter MEMBER m_actionItemsMeetingFilter NOTIFY
                   actionItemsChanged)
    Q_PROPERTY(QString actionItemsSelectedItemId MEMBER m_actionItemsSelectedItemId NOTIFY
                   actionItemsChanged)
    Q_PROPERTY(
        bool showPermissionsGate MEMBER m_showPermissionsGate NOTIFY showPermissionsGateChanged)
    Q_PROPERTY(
        int liveMeetingSnapshotCount READ liveMeetingSnapshotCount NOTIFY liveSnapshotsChanged)

public:
    struct Services {
        // Opens a web address in the browser (sign-in page, call links, release pages); false
        // when no browser took it.
        std::function<bool(const QUrl &)> openExternalUrl;
        // Whether the microphone and the screen (window titles, system audio) can be used.
        std::function<bool()> microphoneGranted;
        std::function<bool()> screenCaptureGranted;
        // The stored accounts; none: the store on its default folder with token files.
        std::shared_ptr<MivraAccounts::AccountStore> accountStore;
    };

    // The process's one instance; set by the program once it is built.
    static AppState *shared();

    AppState(UserDefaults &defaults, Services services, QObject *parent = nullptr);
    ~AppState() override;

    // Starts the services, once: notifications, the stored session, detection, the background
    // notifier, the pending uploads, and decides on the permissions gate.
    void launch();

    APIClient *api() const { return m_api; }
    AuthManager *auth() const { return m_auth; }
    MeetingDetector *detector() const { return m_detector; }
    BackgroundNotifier *backgroundNotifier() const { return m_backgroundNotifier; }
    UpdateMonitor *updateMonitor() const { return m_updateMonitor; }
    QObject *recorder() const { return m_recorder; }
    QObject *uploads() const { return m_uploads; }
    QObject *askDock() const { return m_askDock; }
    void setRecorder(QObject *recorder);
    void setUploads(QObject *uploads);
    void setAskDock(QObject *askDock);
    // The recorder is starting, recording, stopping or uploading.
    bool isRecordingBusy() const;

    QString selection() const { return m_selection; }
    QVariant openedMeeting() const { return m_openedMeeting; }
    bool showRecorder() const { return m_showRecorder; }
    QString settingsRoute() const { return m_settingsRoute; }
    QString accountTab() const { return m_accountTab; }
    QString teamTab() const { return m_teamTab; }
    bool inSubpage() const;
    bool isCompactWindow() const { return m_windowWidth > 0 && m_windowWidth < 1100; }
    bool isTightWindow() const { return m_windowWidth > 0 && m_windowWidth < 880; }
    bool sidebarCollapsed() const { return m_sidebarCollapsed; }
    bool showSearch() const { return m_showSearch; }
    bool showPermissionsGate() const { return m_showPermissionsGate; }
    void setShowPermissionsGate(bool show);
    void setWindowWidth(double width);
    void setSidebarCollapsed(bool collapsed);

    Q_INVOKABLE void select(const QString &item);
    Q_INVOKABLE void openRecorder();
    Q_INVOKABLE void startRecordingAndOpen();
    // `meeting`: a record with at least "id", "uriId" and "title".
    Q_INVOKABLE void open(const QVariant &meeting);
    Q_INVOKABLE void openMeeting(const QString &uriId);
    Q_INVOKABLE void replaceOpenedMeeting(const QString &uriId);
    Q_INVOKABLE void openAccountSettings(const QString &tab);
    Q_INVOKABLE void openTeamSettings(const QString &tab);
    Q_INVOKABLE void openActionItem(const QString &id);
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void toggleAskDock();

    // Snapshots of just-finished local recordings, kept until both final assets arrived.
    void storeLiveMeetingSnapshot(const QString &uriId, const QVariant &snapshot);
    QVariant liveMeetingSnapshot(const QString &uriId) const;
    int liveMeetingSnapshotCount() const { return int(m_liveSnapshots.size()); }
    Q_INVOKABLE void markFinalSummaryResolved(const QString &uriId);
    Q_INVOKABLE void markFinalTranscriptResolved(const QString &uriId);

    // "mivra://meeting/<uriId>" opens that meeting; any other link goes to the sign-in callback.
    Q_INVOKABLE void handleIncomingURL(const QUrl &url);
    // Brings the main window forward, reopening it (at most once per 2 s) when none is open.
    Q_INVOKABLE void focusMainWindow(bool closingDuplicates);
    // Installed by the main window's root view; cleared gate when the window is shown.
    void setOpenMainWindow(std::function<void()> opener) { m_openMainWindow = std::move(opener); }
    // (a slot: the root view's "appeared" signal calls it)
    // Ctrl (or the Super key) with J, K or comma, on the whole application.
    void installShortcuts();

    // A detected call: show the meeting prompt when it may be shown (signed in, not recording,
    // the platform's prompt switched on).
    void meetingDetected(const DetectedMeeting &meeting);
    // The prompt's two actions.
    Q_INVOKABLE void recordDetectedMeeting(const DetectedMeeting &meeting);
    QCoro::Task<void> inviteBot(DetectedMeeting meeting);

    // Testing hooks.
    MainWindowGate &mainWindowGate() { return m_mainWindowGate; }
    void setOpenMeetingPollInterval(int ms) { m_openMeetingPollMs = ms; }

public Q_SLOTS:
    void mainWindowAppeared() { m_mainWindowGate.didAppear(); }

Q_SIGNALS:
    void controllersChanged();
    void navigationChanged();
    void searchQueryChanged();
    void showSearchChanged();
    void pendingSearchSeekChanged();
    void askDockOpenChanged();
    void sidebarCollapsedChanged();
    void homeRailCollapsedChanged();
    void windowWidthChanged();
    void showProfileMenuChanged();
    void showRecordMenuChanged();
    void showAddLiveMeetingChanged();
    void meetingPanelChanged();
    void actionItemsChanged();
    void showPermissionsGateChanged();
    void liveSnapshotsChanged();
    // The window shows a "Meeting unavailable" alert.
    void meetingUnavailable(const QString &message, const QString &detail);
    // The meeting prompt should show (the prompt panel connects here when it exists).
    void meetingPromptRequested(const DetectedMeeting &meeting, const QString &botStatus);

private:
    QCoro::Task<void> openMeetingTask(QString uriId);
    void enterFocusPage();
    void leaveFocusPage(bool focusPageWasOpen);
    bool focusPageOpen() const { return m_showRecorder || m_openedMeeting.isValid(); }
    void resolveSnapshot(const QString &uriId);
    QObject *apiObject() const;
    QObject *authObject() const;
    QObject *detectorObject() const;
    QObject *updateMonitorObject() const;

    UserDefaults &m_defaults;
    Services m_services;
    UpdateMonitor *m_updateMonitor = nullptr;
    APIClient *m_api = nullptr;
    AuthManager *m_auth = nullptr;
    MeetingDetector *m_detector = nullptr;
    BackgroundNotifier *m_backgroundNotifier = nullptr;
    QPointer<QObject> m_recorder;
    QPointer<QObject> m_uploads;
    QPointer<QObject> m_askDock;

    QString m_selection = QStringLiteral("today");
    QVariant m_openedMeeting;
    bool m_showRecorder = false;
    QString m_settingsRoute;
    QString m_accountTab = QStringLiteral("details");
    QString m_teamTab = QStringLiteral("general");
    QString m_searchQuery;
    bool m_showSearch = false;
    QVariant m_pendingSearchSeek;
    bool m_askDockOpen = false;
    bool m_sidebarCollapsed = false;
    bool m_homeRailCollapsed = false;
    double m_windowWidth = 0;
    bool m_showProfileMenu = false;
    bool m_showRecordMenu = false;
    bool m_showAddLiveMeeting = false;
    QVariant m_meetingPanel;
    QString m_actionItemsMeetingFilter;
    QString m_actionItemsSelectedItemId;
    bool m_showPermissionsGate = false;

    QHash<QString, QVariant> m_liveSnapshots;
    QSet<QString> m_resolvedFinalSummaries;
    QSet<QString> m_resolvedFinalTranscripts;
    std::optional<bool> m_sidebarCollapsedBeforeFocus;
    std::function<void()> m_openMainWindow;
    MainWindowGate m_mainWindowGate{2.0};
    QObject *m_shortcutFilter = nullptr;
    bool m_launched = false;
    int m_openMeetingPollMs = 250;
};
