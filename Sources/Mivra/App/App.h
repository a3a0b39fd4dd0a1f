#pragma once

// The application's centre, built once by the program: it owns the long-lived services (API
// client, sign-in, connectivity, meeting detector, background notifier, update monitor, meeting
// links) and the small state objects of the window (navigator, chrome, links, focus, snapshots,
// the call prompt). QML reaches all of it, typed, through the `App` singleton of `Mivra.App`; C++
// through the accessors. The controllers behind the contracts are plugged in through setters: the
// program's recording engine, uploads and Ask dock (the start-up builds them); view tests plug a
// stand-in recorder in the same way. Used by the shell, the tray, the start-up and the program:
// a feature's model takes the services it uses, never the centre. Main thread only.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <functional>
#include <memory>

#include "App/CallPromptService.h"
#include "App/DeepLinks.h"
#include "App/ForeignTypes.h"
#include "App/MeetingLinks.h"
#include "App/UnsentSaves.h"
#include "App/WindowFocus.h"
#include "Auth/AuthManager.h"
#include "Contracts/AskDock.h"
#include "Contracts/CallAssistant.h"
#include "Contracts/LinkOpener.h"
#include "Contracts/LiveSnapshots.h"
#include "Contracts/MeetingOverlay.h"
#include "Contracts/Navigator.h"
#include "Contracts/PendingUploads.h"
#include "Contracts/Recorder.h"
#include "Contracts/WindowChrome.h"
#include "MeetingNotes/NotesSaveKeeper.h"
#include "Models/SaveKeeper.h"
#include "Transcript/TranscriptSaveKeeper.h"

namespace MivraAccounts {
class AccountStore;
}
class Shortcuts;
class UserDefaults;

class App : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Navigator *navigator READ navigator CONSTANT)
    Q_PROPERTY(WindowChrome *chrome READ chrome CONSTANT)
    Q_PROPERTY(APIClient *api READ api CONSTANT)
    Q_PROPERTY(AuthManager *auth READ auth CONSTANT)
    Q_PROPERTY(ConnectivityMonitor *connectivity READ connectivity CONSTANT)
    // The recorder as the window and the tray drive it (the program's recording engine, or a
    // stand-in a view test plugged in); never null: an idle one while neither is plugged in.
    Q_PROPERTY(Recorder *recorder READ recorder NOTIFY recorderChanged)
    // The program's recording engine, whatever stands in as `recorder`: the recorder's own screen
    // takes it (and knows the engine behind the contract). Null until the start-up plugs it in.
    Q_PROPERTY(Recorder *recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(PendingUploads *uploads READ uploads NOTIFY uploadsChanged)
    Q_PROPERTY(AskDock *askDock READ askDock NOTIFY askDockChanged)
    // The live overlay and the notetaker's live meetings: the recording automation once the
    // start-up plugs it in; until then the contract's own (nothing shows). Never null.
    Q_PROPERTY(MeetingOverlay *overlay READ overlay NOTIFY overlayChanged)
    // The assistant of the call under way (the live screen and the overlay show its model): the
    // program's owner once the start-up plugs it in; until then one without a model. Never null.
    Q_PROPERTY(CallAssistant *callAssistant READ callAssistant NOTIFY callAssistantChanged)
    Q_PROPERTY(MeetingDetector *detector READ detector CONSTANT)
    Q_PROPERTY(BackgroundNotifier *notifier READ backgroundNotifier CONSTANT)
    Q_PROPERTY(UpdateMonitor *updateMonitor READ updateMonitor CONSTANT)
    Q_PROPERTY(MeetingLinks *meetingLinks READ meetingLinks CONSTANT)
    Q_PROPERTY(LiveSnapshots *snapshots READ snapshots CONSTANT)
    Q_PROPERTY(DeepLinks *links READ links CONSTANT)
    Q_PROPERTY(WindowFocus *focus READ focus CONSTANT)
    Q_PROPERTY(CallPrompt *callPrompt READ callPrompt CONSTANT)
    Q_PROPERTY(LinkOpener *linkOpener READ linkOpener CONSTANT)
    Q_PROPERTY(NotesSaveKeeper *notesKeeper READ notesKeeper CONSTANT)
    Q_PROPERTY(TranscriptSaveKeeper *transcriptKeeper READ transcriptKeeper CONSTANT)
    Q_PROPERTY(SaveKeeper *saveKeeper READ saveKeeper CONSTANT)
    // Saves outliving the program; the window names a kept file it could not read.
    Q_PROPERTY(UnsentSaves *unsentSaves READ unsentSaves CONSTANT)
    // A recording is under way or a finished local one still waits for its results: account
    // changes wait.
    Q_PROPERTY(bool meetingInProgress READ meetingInProgress NOTIFY meetingInProgressChanged)
    // The separate settings window (the desktop's "Settings" action of mivra) is open.
    Q_PROPERTY(bool settingsWindowShown READ settingsWindowShown WRITE setSettingsWindowShown NOTIFY
                   settingsWindowShownChanged)

public:
    struct Services {
        // Opens a web address in the browser (sign-in page, call links, release pages); false
        // when no browser took it.
        std::function<bool(const QUrl &)> openExternalUrl;
        // Opens the sign-in page and tells, once, whether a browser came up (its address then
        // shows by itself when none did); none: `openExternalUrl`'s answer.
        std::function<void(const QUrl &, std::function<void(bool opened)>)> openSignInPage;
        // Whether the microphone and the screen (window titles, system audio) can be used.
        std::function<bool()> microphoneGranted;
        std::function<bool()> screenCaptureGranted;
        // The stored accounts; none: the store on its default folder with token files.
        std::shared_ptr<MivraAccounts::AccountStore> accountStore;
        // The address the connectivity monitor probes; none: the API's.
        std::function<QUrl()> connectivityUrl;
    };

    // The process's one instance, while it lives.
    static App *instance();
    // QML's `App` singleton: the process's instance, owned by C++.
    static App *create(QQmlEngine *, QJSEngine *);

    App(UserDefaults &defaults, Services services, QObject *parent = nullptr);
    ~App() override;

    // Starts the services, once, in this order: lets the recording engine recover what a crashed
    // run left (a microphone mute, lifted again at quit), notifications, the stored session,
    // detection, the background notifier, `startAutomation` (the recording automation, which the
    // program builds outside), the pending uploads, and decides on the permissions gate.
    void launch(const std::function<void()> &startAutomation = {});
    // Ctrl+J, Ctrl+K, Ctrl+comma and Ctrl+Q on the whole application (once the event loop runs).
    void installShortcuts();
    // SIGTERM, SIGINT and SIGHUP quit as `requestQuit` does, from the event loop; one the loop
    // has not taken within a few seconds, and a quit that has not ended within a few more, end
    // the process from a thread of their own once what is unsent is on disk (QuitWatchdog). Once,
    // by the program.
    void handleTerminationSignals();

    Navigator *navigator() const { return m_navigator; }
    WindowChrome *chrome() const { return m_chrome; }
    APIClient *api() const { return m_api; }
    AuthManager *auth() const { return m_auth; }
    ConnectivityMonitor *connectivity() const { return m_connectivity; }
    MeetingDetector *detector() const { return m_detector; }
    BackgroundNotifier *backgroundNotifier() const { return m_backgroundNotifier; }
    UpdateMonitor *updateMonitor() const { return m_updateMonitor; }
    MeetingLinks *meetingLinks() const { return m_meetingLinks; }
    LiveSnapshots *snapshots() const { return m_snapshots; }
    MeetingOverlay *overlay() const;
    CallAssistant *callAssistant() const;
    DeepLinks *links() const { return m_links; }
    WindowFocus *focus() const { return m_focus; }
    CallPromptService *callPrompt() const { return m_callPrompt; }
    // `openExternal` for the models that open links.
    LinkOpener *linkOpener() const { return m_linkOpener; }
    // Finishes the saves of notes whose page closed, and keeps what it could not save.
    NotesSaveKeeper *notesKeeper() const { return m_notesKeeper; }
    // The same for transcript edits; those it could not save return with the meeting's
    // transcript.
    TranscriptSaveKeeper *transcriptKeeper() const { return m_transcriptKeeper; }
    SaveKeeper *saveKeeper() const { return m_saveKeeper; }

    // The program's recording engine unless a stand-in was plugged in; never null.
    Recorder *recorder() const;
    Recorder *recording() const { return m_recording; }
    PendingUploads *uploads() const { return m_uploads; }
    AskDock *askDock() const { return m_askDock; }
    // The program's recording engine (the start-up builds it over `api()` and `auth()`). One made
    // this centre's child goes before the services it uses when the centre goes.
    void setRecording(Recorder *recording);
    // A stand-in for the window and the tray (view tests); null returns to the program's.
    void setRecorder(Recorder *recorder);
    void setUploads(PendingUploads *uploads);
    void setAskDock(AskDock *askDock);
    // The program's overlay (the recording automation); null returns to the contract's own.
    void setOverlay(MeetingOverlay *overlay);
    // The program's owner of the call's assistant; null returns to the contract's own.
    void setCallAssistant(CallAssistant *assistant);

    bool meetingInProgress() const;
    bool settingsWindowShown() const { return m_settingsWindowShown; }
    void setSettingsWindowShown(bool shown);
    // Shows the separate settings window, or brings it forward when it is open behind others.
    Q_INVOKABLE void openSettingsWindow();

    // Starts a recording (unless one is busy) and shows the recorder.
    Q_INVOKABLE void startRecordingAndOpen();
    // Hands a link to the user's browser as the program does it; the caller checks the address.
    void openExternal(const QUrl &url) const;
    // The user asked to end the program (the tray's Quit, Ctrl+Q, the last window closed without
    // a tray, a termination signal): `quitting` (the windows go), every save still waiting is
    // sent for a few seconds at most and what could not be is kept for the next start, then
    // `quitRequested`, which the program's start-up turns into the application's quit.
    Q_INVOKABLE void requestQuit();
    // Saves outliving the program: sent at quit, kept and sent at the next start.
    UnsentSaves *unsentSaves() const { return m_unsentSaves; }

Q_SIGNALS:
    void recorderChanged();
    void recordingChanged();
    void uploadsChanged();
    void askDockChanged();
    void overlayChanged();
    void callAssistantChanged();
    void meetingInProgressChanged();
    void quitting();
    void quitRequested();
    void settingsWindowShownChanged();
    // The open settings window is to come forward.
    void settingsWindowRaiseRequested();

private:
    bool m_settingsWindowShown = false;
    UserDefaults &m_defaults;
    Services m_services;
    WindowChrome *m_chrome = nullptr;
    Navigator *m_navigator = nullptr;
    UpdateMonitor *m_updateMonitor = nullptr;
    APIClient *m_api = nullptr;
    AuthManager *m_auth = nullptr;
    ConnectivityMonitor *m_connectivity = nullptr;
    MeetingDetector *m_detector = nullptr;
    BackgroundNotifier *m_backgroundNotifier = nullptr;
    MeetingLinks *m_meetingLinks = nullptr;
    LiveSnapshots *m_snapshots = nullptr;
    MeetingOverlay *m_idleOverlay = nullptr;
    QPointer<MeetingOverlay> m_overlay;
    CallAssistant *m_idleCallAssistant = nullptr;
    QPointer<CallAssistant> m_callAssistant;
    WindowFocus *m_focus = nullptr;
    DeepLinks *m_links = nullptr;
    CallPromptService *m_callPrompt = nullptr;
    LinkOpener *m_linkOpener = nullptr;
    NotesSaveKeeper *m_notesKeeper = nullptr;
    TranscriptSaveKeeper *m_transcriptKeeper = nullptr;
    SaveKeeper *m_saveKeeper = nullptr;
    UnsentSaves *m_unsentSaves = nullptr;
    Shortcuts *m_shortcuts = nullptr;
    Recorder *m_idleRecorder = nullptr;
    QPointer<Recorder> m_recording;
    QPointer<Recorder> m_recorder;
    QPointer<PendingUploads> m_uploads;
    QPointer<AskDock> m_askDock;
    bool m_launched = false;
};
