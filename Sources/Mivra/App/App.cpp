/*
 * Builds the long-lived services and the window's state objects in one constructor, wires them
 * with signals and callbacks, and starts them later in launch(). Construction order follows use:
 * the API client comes before the sign-in manager, and both before the links, the call prompt and
 * the unsent saves that receive them. Recorder, overlay and call assistant are plugged in through
 * setters; until then, or once a plugged-in one is destroyed, their getters fall back to idle
 * objects. Quitting runs through requestQuit(), which lets waiting saves finish before it
 * announces the end.
 */
#include "App/App.h"

#include "API/APIClient.h"
#include "App/LiveSnapshotsFollow.h"
#include "App/QuitSignals.h"
#include "App/QuitWatchdog.h"
#include "App/Shortcuts.h"
#include "App/UnsentSaves.h"
#include "Auth/AuthManager.h"
#include "Connectivity/ConnectivityMonitor.h"
#include "MeetingDetection/MeetingDetector.h"
#include "MeetingNotes/NotesSaveKeeper.h"
#include "MivraAccounts/AccountStore.h"
#include "MivraMeetingSettings/BotMeetingLogic.h"
#include "Notifications/AppNotifier.h"
#include "Notifications/BackgroundNotifier.h"
#include "Preferences/Config.h"
#include "Preferences/DesktopPrefs.h"
#include "Preferences/UserDefaults.h"
#include "Transcript/TranscriptSaveKeeper.h"
#include "UI/Shell/Logic/ShellRules.h"
#include "Updates/UpdateMonitor.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>

namespace {
// The first App built claims this, and its destructor clears it; another App built meanwhile
// leaves it alone.
App *g_instance = nullptr;

// Stands in while no recorder is plugged in: always idle, its commands do nothing.
class IdleRecorder : public Recorder {
public:
    using Recorder::Recorder;
    Phase phase() const override { return Phase::Idle; }
    bool isPaused() const override { return false; }
    QString attachedMeetingTitle() const override { return {}; }
    int elapsedSeconds() const override { return 0; }
    double uploadedBytes() const override { return 0; }
    double recordedBytes() const override { return 0; }
    void start() override {}
    void stop() override {}
    void pause() override {}
    void resume() override {}
    void discard() override {}
};
} // namespace

App *App::instance()
{
    return g_instance;
}

App *App::create(QQmlEngine *, QJSEngine *)
{
    if (!g_instance)
        qCritical("QML asked for the App singleton before the application built it");
    // An object returned by a singleton's create function would otherwise belong to the QML
    // engine, which would delete it along with itself.
    QQmlEngine::setObjectOwnership(g_instance, QQmlEngine::CppOwnership);
    return g_instance;
}

App::App(UserDefaults &defaults, Services services, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_services(std::move(services))
{
    if (!g_instance)
        g_instance = this;
    // The idle objects are children of this App and are never replaced, so the getters can fall
    // back to them at any time in its life.
    m_idleRecorder = new IdleRecorder(this);
    m_chrome = new WindowChrome(this);
    m_navigator = new Navigator(m_chrome, this);
    m_idleOverlay = new MeetingOverlay(this);
    m_idleCallAssistant = new CallAssistant(this);

    m_updateMonitor = new UpdateMonitor(
        QCoreApplication::applicationVersion(),
        [this] {
            if (const auto feed = m_defaults.string(QStringLiteral("updateFeedUrl")))
                return QUrl(*feed);
            // The leading slash replaces the whole path of the API address: with an API path of
            // /api/v1 the result is /desktop/linux/latest.json on the same host. The address is
            // worked out at each call, so a changed setting counts from the next one.
            return Config::apiURL(m_defaults)
                .resolved(QUrl(QStringLiteral("/desktop/linux/latest.json")));
        },
        this);
    m_updateMonitor->setFocusCheck(
        [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; });
    connect(m_updateMonitor, &UpdateMonitor::openReleasePage, this, &App::openExternal);

    m_api = new APIClient([this] { return Config::apiURL(m_defaults); }, {}, this);
    AuthManager::UrlOpener openSignInPage = m_services.openSignInPage;
    // Without a sign-in opener of its own, the plain opener is adapted: its immediate answer is
    // handed straight to `done`. With neither set, the sign-in manager gets an empty function.
    if (!openSignInPage && m_services.openExternalUrl) {
        openSignInPage = [open = m_services.openExternalUrl](
                             const QUrl &url, std::function<void(bool)> done) { done(open(url)); };
    }
    m_auth = new AuthManager(m_api, m_defaults, m_services.accountStore, openSignInPage, this);
    // The client takes each request's token from the sign-in manager, without keeping it alive.
    QPointer<AuthManager> auth = m_auth;
    m_api->setTokenProvider(
        [auth]() -> std::optional<QString> { return auth ? auth->token() : std::nullopt; });
    std::function<QUrl()> probe = m_services.connectivityUrl;
    if (!probe)
        probe = [this] { return Config::apiURL(m_defaults); };
    m_connectivity = new ConnectivityMonitor(probe, this);

    m_focus = new WindowFocus(this);
    connect(m_auth, &AuthManager::focusRequested, m_focus,
            [this] { m_focus->focusMainWindow(true); });
    m_links = new DeepLinks(m_api, m_auth, m_navigator, m_focus, this);
    // A meeting opened by its id alone is looked up by the links.
    connect(m_navigator, &Navigator::meetingRequested, m_links,
            qOverload<const QString &, const QStringList &>(&DeepLinks::openMeeting));
    m_snapshots = new LiveSnapshots(this);
    connect(m_snapshots, &LiveSnapshots::changed, this, &App::meetingInProgressChanged);
    LiveSnapshotsFollow::followService(m_snapshots, m_api, m_auth);
    CallPromptService::Services calls;
    calls.api = m_api;
    calls.auth = m_auth;
    calls.navigator = m_navigator;
    // Overlay and recorder are passed as functions because the setters can exchange them later; a
    // pointer taken here would stay on the idle object.
    calls.overlay = [this] { return overlay(); };
    calls.recorder = [this] { return recorder(); };
    calls.focusWindow = [this] { m_focus->focusMainWindow(false); };
    m_callPrompt = new CallPromptService(std::move(calls), this);
    m_notesKeeper = new NotesSaveKeeper(this);
    m_linkOpener = new LinkOpener(
        [this](const QUrl &url) {
            // Without an opener this answers false, the same as when no browser took the link.
            return m_services.openExternalUrl && m_services.openExternalUrl(url);
        },
        this);
    m_transcriptKeeper = new TranscriptSaveKeeper(this);
    m_saveKeeper = new SaveKeeper(this);
    // The id is empty while nobody is signed in, and it is read at each call, so it follows a
    // change of account.
    m_transcriptKeeper->setUserSource(
        [auth] { return auth && auth->user() ? auth->user()->id : QString(); });
    // What a quit could not send waits in the data folder, beside the accounts.
    m_unsentSaves =
        new UnsentSaves({m_notesKeeper, m_transcriptKeeper, m_saveKeeper}, m_api, m_auth,
                        m_services.accountStore ? m_services.accountStore->directory()
                                                : MivraAccounts::AccountStore::defaultDirectory(),
                        this);
    // However the event loop ends (a quit that did not come through `requestQuit` too), what is
    // unsent then is kept, while the views' documents still exist.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, m_unsentSaves,
                [saves = m_unsentSaves] { saves->write(); });
    m_meetingLinks = new MeetingLinks(
        m_api, m_auth,
        [this](const QUrl &link) {
            return m_services.openExternalUrl && m_services.openExternalUrl(link);
        },
        this);

    m_detector = new MeetingDetector(&m_defaults, this);
    // The detector keeps a plain function, which Qt does not disconnect when the prompt is
    // destroyed as it would a signal connection; the guarded pointer turns null instead.
    QPointer<CallPromptService> prompt(m_callPrompt);
    m_detector->onDetect = [prompt](const DetectedMeeting &meeting) {
        if (prompt)
            prompt->meetingDetected(meeting);
    };
    m_backgroundNotifier = new BackgroundNotifier(m_api, m_auth, this);

    // The notifier is shared and not owned by this App. Each connection names a receiver, so it
    // ends when that receiver is destroyed.
    connect(&AppNotifier::shared(), &AppNotifier::openExternalUrl, this, &App::openExternal);
    connect(&AppNotifier::shared(), &AppNotifier::openAppUrl, m_links,
            qOverload<const QUrl &>(&DeepLinks::handleIncomingURL));
    connect(&AppNotifier::shared(), &AppNotifier::activateRequested, m_focus,
            [this] { m_focus->focusMainWindow(false); });
}

// Only an engine that is this App's child is deleted here; one with another parent is left to that
// parent.
App::~App()
{
    // Before the client and the sign-in it uses: quitting while recording keeps what was
    // captured in the file and lifts the microphone mute.
    if (m_recording && m_recording->parent() == this)
        delete m_recording.data();
    // A second App going away must not clear the claim of the first.
    if (g_instance == this)
        g_instance = nullptr;
}

void App::openExternal(const QUrl &url) const
{
    // Without an opener the link is dropped silently, and the opener's answer is ignored; callers
    // that need the answer go through the link opener.
    if (m_services.openExternalUrl)
        m_services.openExternalUrl(url);
}

void App::requestQuit()
{
    // From here the quit has its own bound, should anything hold the window up on the way.
    QuitWatchdog::quitting();
    // A repeated request while the saves are finishing ends here, so the windows are not told
    // twice and the saves are not finished twice.
    if (m_unsentSaves->finishing())
        return;
    // The windows go at once; the saves still waiting get a few seconds, and what they could not
    // send is kept for the next start.
    Q_EMIT quitting();
    // The callback may run after this App is gone, hence the guarded pointer instead of `this`.
    QPointer<App> self(this);
    m_unsentSaves->finish([self] {
        if (self)
            Q_EMIT self->quitRequested();
    });
}

void App::launch(const std::function<void()> &startAutomation)
{
    if (m_launched)
        return;
    // Set before anything starts, so a call made from inside the launch, for example by
    // `startAutomation`, returns at once.
    m_launched = true;
    // Microphones a crashed or killed run left muted are unmuted before anything records, and
    // the mute never outlives the program.
    if (m_recording)
        m_recording->recoverAfterCrash();
    AppNotifier::shared().configure();
    DesktopPrefs &prefs = DesktopPrefs::shared();
    // Permission is asked only when one of these two settings needs notifications; with both off
    // the user is not asked.
    if (prefs.eventReminders() || prefs.notifyBotJoinFailures())
        AppNotifier::shared().requestAuthorization();
    // What the last run could not send goes back to the keepers, and out once its account is
    // signed in.
    m_unsentSaves->restore();
    // The kept saves are put back first, so they are already in place when the stored session
    // returns.
    m_auth->restore();
    m_detector->start();
    m_backgroundNotifier->start();
    if (startAutomation)
        startAutomation();
    // setUploads() does not refresh, so uploads plugged in after the launch get no refresh from
    // here.
    if (m_uploads)
        m_uploads->refresh();
    // A check that was not supplied counts as granted. With neither supplied the gate stays
    // hidden; with the microphone refused, `screen` is false without being asked and the gate
    // shows.
    const bool mic = m_services.microphoneGranted ? m_services.microphoneGranted() : true;
    // The screen is asked only once the microphone is there.
    const bool screen =
        mic && (m_services.screenCaptureGranted ? m_services.screenCaptureGranted() : true);
    m_chrome->setShowPermissionsGate(!(mic && screen));
}

void App::handleTerminationSignals()
{
    auto *termination = new QuitSignals(this);
    // Signals are connected only if the handlers could be installed, but the watchdog starts
    // either way.
    if (termination->install())
        connect(termination, &QuitSignals::received, this, &App::requestQuit);
    QuitWatchdog::start(m_unsentSaves->keeperOnDisk());
}

void App::installShortcuts()
{
    // The object is made once and kept; a further call only installs it again.
    if (!m_shortcuts)
        m_shortcuts = new Shortcuts(this);
    m_shortcuts->install();
}

// ---- plugged-in controllers ----

Recorder *App::recorder() const
{
    if (m_recorder)
        return m_recorder;
    return m_recording ? m_recording.data() : m_idleRecorder;
}

void App::setRecording(Recorder *recording)
{
    // Without this check, plugging in the same engine again would announce a change that did not
    // happen.
    if (m_recording == recording)
        return;
    // The previous engine is only disconnected, not deleted; it stays with its owner.
    if (m_recording)
        disconnect(m_recording, nullptr, this, nullptr);
    m_recording = recording;
    if (recording)
        connect(recording, &Recorder::phaseChanged, this, &App::meetingInProgressChanged);
    Q_EMIT recordingChanged();
    if (!m_recorder)
        Q_EMIT recorderChanged();
    Q_EMIT meetingInProgressChanged();
}

void App::setRecorder(Recorder *recorder)
{
    if (m_recorder == recorder)
        return;
    if (m_recorder)
        disconnect(m_recorder, nullptr, this, nullptr);
    m_recorder = recorder;
    if (recorder) {
        connect(recorder, &Recorder::phaseChanged, this, &App::meetingInProgressChanged);
        // A stand-in going away leaves the program's recorder.
        connect(recorder, &QObject::destroyed, this, [this] {
            // The guarded pointer is already null when `destroyed` is sent, so listeners that call
            // recorder() now get the fallback.
            Q_EMIT recorderChanged();
            Q_EMIT meetingInProgressChanged();
        });
    }
    Q_EMIT recorderChanged();
    Q_EMIT meetingInProgressChanged();
}

void App::setUploads(PendingUploads *uploads)
{
    // There is no check for the same object here: the signal goes out at each call.
    m_uploads = uploads;
    Q_EMIT uploadsChanged();
}

MeetingOverlay *App::overlay() const
{
    return m_overlay ? m_overlay.data() : m_idleOverlay;
}

void App::setOverlay(MeetingOverlay *overlay)
{
    if (m_overlay == overlay)
        return;
    m_overlay = overlay;
    Q_EMIT overlayChanged();
}

CallAssistant *App::callAssistant() const
{
    return m_callAssistant ? m_callAssistant.data() : m_idleCallAssistant;
}

void App::setCallAssistant(CallAssistant *assistant)
{
    if (m_callAssistant == assistant)
        return;
    m_callAssistant = assistant;
    Q_EMIT callAssistantChanged();
}

void App::setAskDock(AskDock *askDock)
{
    m_askDock = askDock;
    Q_EMIT askDockChanged();
}

bool App::meetingInProgress() const
{
    // The answer depends on the recorder's phase and on the count of live snapshots, which is why
    // both of their change signals are forwarded to meetingInProgressChanged. A further input
    // would need its signal forwarded too.
    return ShellRules::meetingInProgress(recorder()->phase(), m_snapshots->count());
}

void App::startRecordingAndOpen()
{
    Recorder *current = recorder();
    // A busy recorder keeps its title and link and is not started again; only its screen is
    // opened.
    if (!current->isBusy()) {
        // A recording without a title or link of its own takes those of the notetaker meeting
        // that is live now.
        const MeetingOverlay *live = overlay();
        std::optional<BotMeetingCandidate> bot;
        // Without a live meeting `bot` stays empty, and the decision below rests on the recorder's
        // own title and link.
        if (!live->liveMeetingId().isEmpty()) {
            BotMeetingCandidate candidate;
            candidate.id = live->liveMeetingId();
            candidate.status = botMeetingStatusFromRawValue(live->liveMeetingStatus())
                                   .value_or(BotMeetingStatus::unknown);
            // An empty link leaves `callURL` unset, so a meeting without a link is not passed on
            // as one with a blank link.
            if (const QString link = live->liveMeetingCallUrl(); !link.isEmpty())
                candidate.callURL = link;
            candidate.title = live->liveMeetingTitle();
            bot = candidate;
        }
        if (const std::optional<LocalRecordingTarget> target =
                BotMeetingLogic::localRecordingTarget(current->title(), current->callUrl(), bot)) {
            // Title and link are set before start(), so the recording begins with them; when no
            // target comes back, both stay as they were.
            current->setTitle(target->title);
            current->setCallUrl(target->callURL);
        }
        current->start();
    }
    m_navigator->openRecorder();
}

void App::setSettingsWindowShown(bool shown)
{
    // Setting the current value again sends no signal.
    if (shown == m_settingsWindowShown)
        return;
    m_settingsWindowShown = shown;
    emit settingsWindowShownChanged();
}

void App::openSettingsWindow()
{
    // This relies on the window reporting its closing through setSettingsWindowShown(false); while
    // the flag stays true, a call only asks for the window to be raised.
    if (m_settingsWindowShown) {
        Q_EMIT settingsWindowRaiseRequested();
        return;
    }
    setSettingsWindowShown(true);
}
