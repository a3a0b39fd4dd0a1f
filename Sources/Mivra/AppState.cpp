/*
 * The constructor builds the controllers and wires their callbacks without starting them; launch()
 * starts them and decides on the permissions gate from the microphone and screen checks. The
 * navigation methods rewrite one shared group of fields (selection, opened meeting, recorder flag,
 * settings route) and signal only after the writes, so a binding never reads a half-changed page.
 * The recorder and an opened meeting are focus pages: entering one collapses the sidebar and
 * remembers its earlier state for the way out. Live snapshots are kept by uriId until both final
 * markers have come in.
 */
#include "AppState.h"

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "Config.h"
#include "DesktopPrefs.h"
#include "MeetingDetection/MeetingDetector.h"
#include "Notifications/AppNotifier.h"
#include "Notifications/BackgroundNotifier.h"
#include "UpdateMonitor.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QUrlQuery>

namespace {
// Not an owner: the first AppState built puts itself here, and its destructor takes it out again.
AppState *g_shared = nullptr;

// Compared exactly, case included, with the recorder's "phase" property; any other text counts as
// not busy.
const QSet<QString> kBusyPhases{QStringLiteral("starting"), QStringLiteral("recording"),
                                QStringLiteral("stopping"), QStringLiteral("uploading")};
} // namespace

QString MeetingInviteError::message() const
{
    return kind == Kind::NoTeam
               ? QStringLiteral("Select a team before inviting the notetaker.")
               : QStringLiteral("Could not find a meeting link. Open the meeting from a synced "
                                "calendar event or paste its link in the recorder.");
}

// Repeats the texts of message() as plain literals because the returned pointer must outlive the
// call; a pointer into a converted temporary string would dangle.
const char *MeetingInviteError::what() const noexcept
{
    return kind == Kind::NoTeam ? "Select a team before inviting the notetaker."
                                : "Could not find a meeting link. Open the meeting from a synced "
                                  "calendar event or paste its link in the recorder.";
}

AppState *AppState::shared()
{
    return g_shared;
}

AppState::AppState(UserDefaults &defaults, Services services, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_services(std::move(services))
{
    // A second instance leaves the first one in place.
    if (!g_shared)
        g_shared = this;
    m_updateMonitor = new UpdateMonitor(
        QCoreApplication::applicationVersion(),
        [this] {
            // A stored feed address wins over the default. As this is a function, the address is
            // worked out at each call rather than fixed at construction.
            if (const auto feed = m_defaults.string(QStringLiteral("updateFeedUrl")))
                return QUrl(*feed);
            // The leading slash replaces the whole path of the API address: a base path of /v1 is
            // dropped, leaving /desktop/linux/latest.json on the same host.
            return Config::apiURL().resolved(QUrl(QStringLiteral("/desktop/linux/latest.json")));
        },
        this);
    connect(m_updateMonitor, &UpdateMonitor::openReleasePage, this, [this](const QUrl &url) {
        // The service may be left unset, and calling an empty std::function throws.
        if (m_services.openExternalUrl)
            m_services.openExternalUrl(url);
    });

    // The client comes before the sign-in manager, whose constructor takes it; the token provider
    // then closes the circle.
    m_api = new APIClient([] { return Config::apiURL(); }, {}, this);
    m_auth = new AuthManager(m_api, m_defaults, m_services.accountStore, m_services.openExternalUrl,
                             this);
    // The client takes each request's token from the sign-in manager, without keeping it alive.
    QPointer<AuthManager> auth = m_auth;
    m_api->setTokenProvider(
        [auth]() -> std::optional<QString> { return auth ? auth->token() : std::nullopt; });
    connect(m_auth, &AuthManager::focusRequested, this, [this] { focusMainWindow(true); });

    m_detector = new MeetingDetector(&m_defaults, this);
    QPointer<AppState> self(this);
    // This is a callback field, not a signal, so Qt does not disconnect it when this object dies;
    // the guarded pointer does that job.
    m_detector->onDetect = [self](const DetectedMeeting &meeting) {
        if (self)
            self->meetingDetected(meeting);
    };
    m_backgroundNotifier = new BackgroundNotifier(m_api, m_auth, this);

    // The notifier is shared and not owned here; passing this as context ends the connections
    // together with this object.
    connect(&AppNotifier::shared(), &AppNotifier::openExternalUrl, this, [this](const QUrl &url) {
        if (m_services.openExternalUrl)
            m_services.openExternalUrl(url);
    });
    connect(&AppNotifier::shared(), &AppNotifier::openAppUrl, this, &AppState::handleIncomingURL);
    connect(&AppNotifier::shared(), &AppNotifier::activateRequested, this,
            [this] { focusMainWindow(false); });
}

AppState::~AppState()
{
    // Only the instance that claimed the pointer may clear it.
    if (g_shared == this)
        g_shared = nullptr;
}

QObject *AppState::apiObject() const
{
    return m_api;
}
QObject *AppState::authObject() const
{
    return m_auth;
}
QObject *AppState::detectorObject() const
{
    return m_detector;
}
QObject *AppState::updateMonitorObject() const
{
    return m_updateMonitor;
}

void AppState::launch()
{
    if (m_launched)
        return;
    // Set before any service starts, so a call that comes back in here meanwhile returns at once.
    m_launched = true;
    AppNotifier::shared().configure();
    DesktopPrefs &prefs = DesktopPrefs::shared();
    if (prefs.eventReminders() || prefs.notifyBotJoinFailures())
        AppNotifier::shared().requestAuthorization();
    // The session is asked for before detection starts, because meetingDetected() drops calls
    // while nobody is signed in.
    m_auth->restore();
    m_detector->start();
    m_backgroundNotifier->start();
    // Reached by method name, so the uploads controller must be plugged in before launch() to get
    // this refresh; setUploads() does not trigger one.
    if (m_uploads)
        QMetaObject::invokeMethod(m_uploads, "refresh");
    // A missing check counts as granted. With the microphone refused, screen is false without
    // being asked and the gate shows.
    const bool mic = m_services.microphoneGranted ? m_services.microphoneGranted() : true;
    // The screen is asked only once the microphone is there.
    const bool screen =
        mic && (m_services.screenCaptureGranted ? m_services.screenCaptureGranted() : true);
    setShowPermissionsGate(!(mic && screen));
}

// ---- plugged-in controllers ----

void AppState::setRecorder(QObject *recorder)
{
    // Held through a QPointer, so a recorder deleted elsewhere reads as null.
    m_recorder = recorder;
    Q_EMIT controllersChanged();
}

void AppState::setUploads(QObject *uploads)
{
    m_uploads = uploads;
    Q_EMIT controllersChanged();
}

void AppState::setAskDock(QObject *askDock)
{
    m_askDock = askDock;
    Q_EMIT controllersChanged();
}

bool AppState::isRecordingBusy() const
{
    // No recorder, or one without a "phase" property (which reads as an empty string), is not
    // busy.
    return m_recorder && kBusyPhases.contains(m_recorder->property("phase").toString());
}

// ---- navigation ----

bool AppState::inSubpage() const
{
    return m_showRecorder || !m_settingsRoute.isEmpty() || m_openedMeeting.isValid();
}

void AppState::setShowPermissionsGate(bool show)
{
    if (m_showPermissionsGate == show)
        return;
    m_showPermissionsGate = show;
    Q_EMIT showPermissionsGateChanged();
}

// The signal also refreshes the two size classes of the header: 1000 is compact (below 1100) but
// not tight (below 880), and 0 is neither.
void AppState::setWindowWidth(double width)
{
    if (m_windowWidth == width)
        return;
    m_windowWidth = width;
    Q_EMIT windowWidthChanged();
}

void AppState::setSidebarCollapsed(bool collapsed)
{
    if (m_sidebarCollapsed == collapsed)
        return;
    m_sidebarCollapsed = collapsed;
    Q_EMIT sidebarCollapsedChanged();
}

// Remembers the sidebar only on the first entry. With an open sidebar, open() stores false; a
// following openRecorder() keeps that false instead of storing the collapsed state, so select()
// can open it again.
void AppState::enterFocusPage()
{
    if (!m_sidebarCollapsedBeforeFocus)
        m_sidebarCollapsedBeforeFocus = m_sidebarCollapsed;
    setSidebarCollapsed(true);
}

// The caller passes the flag because it has already cleared the fields that focusPageOpen() reads.
// The stored value is dropped after use, so the next entry remembers afresh.
void AppState::leaveFocusPage(bool focusPageWasOpen)
{
    if (!focusPageWasOpen || !m_sidebarCollapsedBeforeFocus)
        return;
    setSidebarCollapsed(*m_sidebarCollapsedBeforeFocus);
    m_sidebarCollapsedBeforeFocus.reset();
}

void AppState::select(const QString &item)
{
    // Must be read before the fields below are cleared.
    const bool wasFocus = focusPageOpen();
    m_openedMeeting = QVariant();
    m_showRecorder = false;
    m_settingsRoute.clear();
    m_selection = item;
    Q_EMIT navigationChanged();
    leaveFocusPage(wasFocus);
}

void AppState::openRecorder()
{
    m_openedMeeting = QVariant();
    m_settingsRoute.clear();
    m_showRecorder = true;
    Q_EMIT navigationChanged();
    enterFocusPage();
}

void AppState::startRecordingAndOpen()
{
    // While busy, or without a recorder, only the page opens, so a running recording is not
    // started twice.
    if (isRecordingBusy() || !m_recorder) {
        openRecorder();
        return;
    }
    QMetaObject::invokeMethod(m_recorder, "start");
    openRecorder();
}

// The variant must be valid, since validity is what marks a meeting page as open.
void AppState::open(const QVariant &meeting)
{
    m_showRecorder = false;
    m_settingsRoute.clear();
    m_openedMeeting = meeting;
    Q_EMIT navigationChanged();
    enterFocusPage();
}

void AppState::openAccountSettings(const QString &tab)
{
    const bool wasFocus = focusPageOpen();
    m_openedMeeting = QVariant();
    m_showRecorder = false;
    m_accountTab = tab;
    m_settingsRoute = QStringLiteral("account");
    Q_EMIT navigationChanged();
    leaveFocusPage(wasFocus);
}

void AppState::openTeamSettings(const QString &tab)
{
    const bool wasFocus = focusPageOpen();
    m_openedMeeting = QVariant();
    m_showRecorder = false;
    m_teamTab = tab;
    m_settingsRoute = QStringLiteral("team");
    Q_EMIT navigationChanged();
    leaveFocusPage(wasFocus);
}

void AppState::openActionItem(const QString &id)
{
    m_showRecorder = false;
    m_settingsRoute.clear();
    m_openedMeeting = QVariant();
    m_actionItemsSelectedItemId = id;
    m_selection = QStringLiteral("actionItems");
    Q_EMIT actionItemsChanged();
    Q_EMIT navigationChanged();
}

void AppState::goBack()
{
    const bool wasFocus = focusPageOpen();
    // Closes one layer: the recorder first, then settings, else the meeting. The selection stays,
    // so its page shows again.
    if (m_showRecorder)
        m_showRecorder = false;
    else if (m_settingsRoute.isEmpty())
        m_openedMeeting = QVariant();
    else
        m_settingsRoute.clear();
    Q_EMIT navigationChanged();
    leaveFocusPage(wasFocus);
}

void AppState::toggleAskDock()
{
    if (m_askDock)
        QMetaObject::invokeMethod(m_askDock, "toggle");
}

// ---- live snapshots ----

void AppState::storeLiveMeetingSnapshot(const QString &uriId, const QVariant &snapshot)
{
    m_liveSnapshots.insert(uriId, snapshot);
    // A new snapshot under the same id must wait for both markers again; old ones would release it
    // early.
    m_resolvedFinalSummaries.remove(uriId);
    m_resolvedFinalTranscripts.remove(uriId);
    Q_EMIT liveSnapshotsChanged();
}

QVariant AppState::liveMeetingSnapshot(const QString &uriId) const
{
    // An unknown id gives an invalid QVariant.
    return m_liveSnapshots.value(uriId);
}

void AppState::markFinalSummaryResolved(const QString &uriId)
{
    m_resolvedFinalSummaries.insert(uriId);
    resolveSnapshot(uriId);
}

void AppState::markFinalTranscriptResolved(const QString &uriId)
{
    m_resolvedFinalTranscripts.insert(uriId);
    resolveSnapshot(uriId);
}

// The markers may come in either order: the first leaves the snapshot alone, the second removes it
// along with both markers.
void AppState::resolveSnapshot(const QString &uriId)
{
    if (!m_resolvedFinalSummaries.contains(uriId) || !m_resolvedFinalTranscripts.contains(uriId))
        return;
    m_liveSnapshots.remove(uriId);
    m_resolvedFinalSummaries.remove(uriId);
    m_resolvedFinalTranscripts.remove(uriId);
    Q_EMIT liveSnapshotsChanged();
}
