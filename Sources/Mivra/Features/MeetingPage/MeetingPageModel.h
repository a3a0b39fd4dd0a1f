#pragma once

// The state of one opened meeting page: the models it owns for as long as it shows that meeting
// (the meeting's detail, its notes, the recording's playback, the exports, the title editor), what
// its header shows and the view state its panes share; what only one view draws (menus, dialogs,
// the copied mark, fullscreen) is that view's. Another meeting gets a fresh page model. Destroying
// the page mid-request is safe: the owned models are destroyed with it and every answer that
// arrives later finds them gone.

#include "API/APIClient.h"
#include "API/Models/Review.h"
#include "Auth/AuthManager.h"
#include "Contracts/AskDock.h"
#include "Contracts/LinkOpener.h"
#include "Contracts/LiveSnapshots.h"
#include "Contracts/MeetingOverlay.h"
#include "Contracts/MeetingRecord.h"
#include "Contracts/Navigator.h"
#include "Contracts/WindowChrome.h"
#include "Features/Playback/MeetingPlaybackModel.h"
#include "Features/TranscriptPane/TranscriptPaneModel.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "MeetingDownloads.h"
#include "MeetingNotes/NotesSaveKeeper.h"
#include "MeetingNotes/PrepMentionSource.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "MeetingPagePreferences.h"
#include "MeetingPageRules.h"
#include "MeetingPageTypes.h"
#include "MeetingTitleEditor.h"
#include "MivraMeetingSettings/DownloadExport.h"
#include "MivraMeetingSettings/RecordingSelection.h"
#include "Preferences/UserDefaults.h"
#include "Transcript/TranscriptSaveKeeper.h"
#include "UI/NotesEditor/MeetingTab.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <functional>
#include <optional>

class MeetingPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The page declares its model and hands it the services it uses and the opened meeting's
    // record; the meeting is taken once.
    Q_PROPERTY(APIClient *api READ api WRITE setApi NOTIFY dependenciesChanged)
    Q_PROPERTY(AuthManager *session READ session WRITE setSession NOTIFY dependenciesChanged)
    Q_PROPERTY(Navigator *navigator READ navigator WRITE setNavigator NOTIFY dependenciesChanged)
    // The window's chrome: the meeting settings open in its details drawer.
    Q_PROPERTY(WindowChrome *chrome READ chrome WRITE setChrome NOTIFY dependenciesChanged)
    // A meeting just recorded here shows its snapshot until its final summary and transcript
    // arrive; their arrival releases it (and with it the account lock).
    Q_PROPERTY(
        LiveSnapshots *snapshots READ snapshots WRITE setSnapshots NOTIFY dependenciesChanged)
    Q_PROPERTY(NotesSaveKeeper *notesKeeper READ notesKeeper WRITE setNotesKeeper NOTIFY
                   dependenciesChanged)
    Q_PROPERTY(
        SaveKeeper *saveKeeper READ saveKeeper WRITE setSaveKeeper NOTIFY dependenciesChanged)
    Q_PROPERTY(TranscriptSaveKeeper *transcriptKeeper READ transcriptKeeper WRITE
                   setTranscriptKeeper NOTIFY dependenciesChanged)
    // How links leave the application (the program's opener; the desktop's when none).
    Q_PROPERTY(
        LinkOpener *linkOpener READ linkOpener WRITE setLinkOpener NOTIFY dependenciesChanged)
    Q_PROPERTY(MeetingRecord meeting READ meeting WRITE setMeeting NOTIFY dependenciesChanged)
    // The summary was just copied: the copy button shows a check. A burst of copies keeps it for
    // 1.5 s after the burst's first.
    Q_PROPERTY(bool summaryCopied READ summaryCopied NOTIFY summaryCopiedChanged)
    // The window is narrower than the compact width: the insights sidebar folds (and stays so).
    Q_PROPERTY(
        bool compactWindow READ compactWindow WRITE setCompactWindow NOTIFY dependenciesChanged)
    // Whether the page has room for the open insights sidebar beside a usable main pane (the page
    // says, with `insightsFitBeside`). Without it the sidebar shows as its rail whatever is
    // stored, and the user opens it over the panes for a while; the stored fold stays as it was.
    Q_PROPERTY(bool insightsRoom READ insightsRoom WRITE setInsightsRoom NOTIFY insightsChanged)
    // The sidebar shows its sections: beside the panes, or over them.
    Q_PROPERTY(bool insightsOpen READ insightsOpen NOTIFY insightsChanged)
    // The sidebar is open over the panes, its rail holding its place.
    Q_PROPERTY(bool insightsOver READ insightsOver NOTIFY insightsChanged)
    Q_PROPERTY(MeetingDetailModel *model READ model CONSTANT)
    // The notes document; handed to the notes keeper when the page leaves.
    Q_PROPERTY(PrepNotesModel *prep READ prep CONSTANT)
    // People and meetings the notes editor offers after "@" (loaded once the notes tab shows).
    Q_PROPERTY(PrepMentionSource *mentions READ mentions CONSTANT)
    Q_PROPERTY(MeetingPlaybackModel *playback READ playback CONSTANT)
    Q_PROPERTY(MeetingDownloads *downloads READ downloads CONSTANT)
    // The title row's editor that renames the meeting.
    Q_PROPERTY(MeetingTitleEditor *titleEditor READ titleEditor CONSTANT)
    // What the header rows and the toolbar show.
    Q_PROPERTY(MeetingHeader header READ header NOTIFY headerChanged)
    Q_PROPERTY(MeetingTab::Value mainTab READ mainTab WRITE setMainTab NOTIFY viewStateChanged)
    Q_PROPERTY(TranscriptTab::Value transcriptTab READ transcriptTab WRITE setTranscriptTab NOTIFY
                   viewStateChanged)
    // The left pane's share of the width, kept within 0.3 and 0.7.
    Q_PROPERTY(double leftFraction READ leftFraction WRITE setLeftFraction NOTIFY viewStateChanged)
    Q_PROPERTY(bool reprocessing READ reprocessing NOTIFY reprocessingChanged)
    Q_PROPERTY(bool reprocessEnabled READ reprocessEnabled CONSTANT)
    Q_PROPERTY(bool deleting READ deleting NOTIFY viewStateChanged)
    // The transcript group the transcript pane scrolls to; empty for none.
    Q_PROPERTY(QString scrollTarget READ scrollTarget NOTIFY scrollTargetChanged)

    // What the main pane shows: the recording's notice (empty for none), the video row, the
    // playback bar, the error line (the newest failure of the load or of an action).
    Q_PROPERTY(QString recordingNotice READ recordingNotice NOTIFY meetingChanged)
    Q_PROPERTY(bool showVideoRow READ showVideoRow NOTIFY meetingChanged)
    Q_PROPERTY(bool showPlaybackBar READ showPlaybackBar NOTIFY meetingChanged)
    Q_PROPERTY(QString errorLine READ errorLine NOTIFY errorLineChanged)
    // The download dialog's file type per kind that has a file.
    Q_PROPERTY(MeetingDownloadTypes downloadFileTypes READ downloadFileTypes NOTIFY meetingChanged)
    // Where the save dialog opens.
    Q_PROPERTY(QUrl downloadFolder READ downloadFolder CONSTANT)
    // The program's Ask dock, where the notes editor's "Ask" goes (without one the editor offers
    // no Ask).
    Q_PROPERTY(AskDock *askDock READ askDock WRITE setAskDock NOTIFY dependenciesChanged)
    // The program's live overlay, which the overlay button asks for this meeting.
    Q_PROPERTY(MeetingOverlay *overlay READ overlay WRITE setOverlay NOTIFY dependenciesChanged)
    // The stored preferences, shared by every meeting page and kept across restarts.
    Q_PROPERTY(MeetingPagePreferences *preferences READ preferences CONSTANT)
public:
    explicit MeetingPageModel(QObject *parent = nullptr);
    ~MeetingPageModel() override;

    APIClient *api() const { return m_api; }
    AuthManager *session() const { return m_session; }
    Navigator *navigator() const { return m_navigator; }
    WindowChrome *chrome() const { return m_chrome; }
    void setChrome(WindowChrome *chrome);
    LiveSnapshots *snapshots() const;
    void setSnapshots(LiveSnapshots *snapshots);
    NotesSaveKeeper *notesKeeper() const { return m_notesKeeper; }
    TranscriptSaveKeeper *transcriptKeeper() const { return m_transcriptKeeper; }
    SaveKeeper *saveKeeper() const { return m_model->actions()->saveKeeper(); }
    LinkOpener *linkOpener() const { return m_linkOpener; }
    void setLinkOpener(LinkOpener *opener);
    MeetingRecord meeting() const { return m_meeting; }
    void setMeeting(const MeetingRecord &meeting);
    bool compactWindow() const { return m_compactWindow; }
    void setCompactWindow(bool compact);
    bool insightsRoom() const { return m_insightsRoom; }
    void setInsightsRoom(bool room);
    bool insightsOpen() const;
    bool insightsOver() const { return !m_insightsRoom && m_insightsOver; }
    // Whether a page `width` wide has room for the open insights beside the main pane at its
    // least, the Ask dock open or not, in fullscreen (no sidebar) or not.
    Q_INVOKABLE bool insightsFitBeside(double width, bool askDockOpen, bool fullscreen) const;
    // The sidebar's fold button and rail: folds or opens it (stored where the page has room for
    // it, over the panes for now where it has not).
    Q_INVOKABLE void toggleInsights();
    // The application is the active one (followed on its own): the final files are not polled
    // for while it is not.
    bool appActive() const { return m_appActive; }
    void setAppActive(bool active);

    void setApi(APIClient *api);
    void setSession(AuthManager *session);
    // The workspace the meeting belongs to (the session's active one when a session is set).
    void setTeamId(const QString &teamId);
    // A search hit opened on this meeting leaves its time with the navigator: the page takes it
    // and seeks there once the recording is ready.
    void setNavigator(Navigator *navigator);
    // Where the stored preferences live (the program's standard defaults unless set).
    void setDefaults(UserDefaults *defaults);
    // Where the notes go when the page leaves with a save waiting (the application's keeper
    // unless set); without one the page saves them itself as it leaves.
    void setNotesKeeper(NotesSaveKeeper *keeper);
    // Where transcript edits still waiting go when the page leaves, and where edits a closed page
    // of this meeting could not save come back from (the application's keeper unless set);
    // without one they go with the page.
    void setTranscriptKeeper(TranscriptSaveKeeper *keeper);
    void setSaveKeeper(SaveKeeper *keeper);
    // How links leave the application (tests record them); only http and https reach it.
    using UrlOpener = std::function<bool(const QUrl &)>;
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    // How a saved file is shown in the file manager.
    using FileRevealer = std::function<void(const QString &path)>;
    void setFileRevealer(FileRevealer revealer) { m_reveal = std::move(revealer); }
    // The "--enable-reprocess" switch (tests set it).
    void setReprocessEnabled(bool enabled) { m_reprocessEnabled = enabled; }
    bool summaryCopied() const { return m_summaryCopied; }
    // For tests: how long the copy's check stays (only shorter).
    void setCopiedCheckMs(int ms)
    {
        m_copiedCheck.setInterval(std::min(ms, m_copiedCheck.interval()));
    }

    MeetingPagePreferences *preferences() const { return m_preferences; }
    QString teamId() const;

    MeetingDetailModel *model() const { return m_model; }
    PrepNotesModel *prep() const { return m_prep; }
    PrepMentionSource *mentions() const { return m_mentions; }
    MeetingPlaybackModel *playback() const { return m_playback; }
    MeetingDownloads *downloads() const { return m_downloads; }
    MeetingTitleEditor *titleEditor() const { return m_titleEditor; }
    MeetingHeader header() const { return m_header; }

    const Review &review() const { return m_review; }
    // Shows `review`: the detail loads (from `fetched` when the opening fetched it in full), the
    // notes open. Called once per page.
    void open(const Review &review, const std::shared_ptr<const ReviewDetail> &fetched = {});
    // The page is taken off the window: polls and live updates stop, playback unloads, a
    // running download is cancelled, and the notes and the transcript edits still waiting go to
    // their keepers, which save what is left after the page is gone. The page is done then.
    Q_INVOKABLE void leave();

    MeetingTab::Value mainTab() const { return m_mainTab; }
    void setMainTab(MeetingTab::Value tab);
    TranscriptTab::Value transcriptTab() const { return m_transcriptTab; }
    void setTranscriptTab(TranscriptTab::Value tab);
    double leftFraction() const { return m_leftFraction; }
    void setLeftFraction(double fraction);
    bool reprocessing() const { return m_reprocessing; }
    bool reprocessEnabled() const { return m_reprocessEnabled; }
    bool deleting() const { return m_deleting; }
    QString scrollTarget() const { return m_scrollTarget.value_or(QString()); }

    MeetingPageRules::RecordingRows recordingRows() const;
    QString recordingNotice() const;
    bool showVideoRow() const;
    bool showPlaybackBar() const;
    QString errorLine() const { return m_errorLine; }

    // ---- Layout
    AskDock *askDock() const { return m_askDock; }
    void setAskDock(AskDock *dock);
    MeetingOverlay *overlay() const { return m_overlay; }
    void setOverlay(MeetingOverlay *overlay);
    // The notes editor's "Ask": the Ask dock opens with the question about this meeting.
    Q_INVOKABLE void ask(const QString &prompt);
    // How an area `width` wide splits with the left pane's share `leftFraction`, the Ask dock open
    // or not, in fullscreen or not.
    Q_INVOKABLE MeetingPaneLayout paneLayout(double width, double leftFraction, bool askDockOpen,
                                             bool fullscreen) const;
    // A drag of the divider to `x` from the area's left edge.
    Q_INVOKABLE void dragDivider(double x, double width);
    // Seeks the recording (when it is ready) and scrolls the transcript to `seconds`.
    Q_INVOKABLE void jumpToTranscript(double seconds);
    // Scrolls the transcript to `seconds` only (the caller has seeked the recording itself).
    Q_INVOKABLE void scrollTranscriptTo(double seconds);

    // ---- Header
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void openOnWeb();
    Q_INVOKABLE void openCalendar();

    // ---- Toolbar
    Q_INVOKABLE void openActionItems();
    Q_INVOKABLE void join();
    // The summary as text on the clipboard; false when there is none to copy.
    Q_INVOKABLE bool copySummary();
    Q_INVOKABLE void openMeetingSettings();

    // ---- More menu
    // "Delete" in the confirmation: the meeting is removed and the page closes.
    Q_INVOKABLE void deleteMeeting();

    // ---- Downloads
    // The save dialog's suggested name for `kind` and the file it stands for, remembered so the
    // download checks after the dialog that neither the file nor the recording changed
    // meanwhile. Empty when the kind cannot be downloaded now or a download runs.
    Q_INVOKABLE QString prepareDownload(const QString &kind);
    MeetingDownloadTypes downloadFileTypes() const;
    // The kinds that can be downloaded now ("transcript", "summary", "video", "audio").
    QStringList downloadableKinds() const;
    QUrl downloadFolder() const;
    // The save dialog's proposed file: `name` in the download folder.
    Q_INVOKABLE QUrl downloadTarget(const QString &name) const;
    // The save dialog's answer: a local file to download `kind` to.
    Q_INVOKABLE bool saveDownload(const QString &kind, const QUrl &destination);

    // The recording selection the page plays and exports from; none before the detail loaded.
    std::optional<RecordingSelection> currentSelection() const;
    // Whether `kind` can be downloaded now (the dialog's "available" test).
    Q_INVOKABLE bool canDownload(const QString &kind) const;
    // The proposed file name for `kind`; empty when it cannot be downloaded.
    Q_INVOKABLE QString suggestedFileName(const QString &kind) const;
    // Starts downloading `kind` to `destination` (chosen in the save dialog). Does nothing when
    // the kind has no file, another download runs or the recording is not downloadable.
    Q_INVOKABLE bool requestDownload(const QString &kind, const QString &destination);
    // Asks the service to process the meeting again, then reloads it.
    Q_INVOKABLE void reprocess();

Q_SIGNALS:
    void dependenciesChanged();
    void meetingChanged();
    void scrollTargetChanged();
    void errorLineChanged();
    void headerChanged();
    // The overlay button: the live overlay for this meeting is wanted.
    void overlayRequested();
    // A question about this meeting (`meetingId`) for the Ask dock.
    void askRequested(const QString &prompt, const QString &meetingId);
    void viewStateChanged();
    void reprocessingChanged();
    void summaryCopiedChanged();
    void insightsChanged();
    // The text of a failed export or reprocess, for the main pane's error line.
    void actionFailed(const QString &message);

private:
    // Tells the Ask dock the meeting on screen and where its times play.
    void tellAskDock();
    // Takes the seek handler back, and the page meeting while it is still this page's.
    void releaseAskDock();
    // Tells Ask the meeting's new status as the detail moves on (in call, processing, ready).
    void followDetailStatus();
    QCoro::Task<void> runReprocess(QString teamId, QString reviewUriId);
    QCoro::Task<void> runTitleSave(QString title);
    QCoro::Task<void> runDelete();
    void connectModelSignals();
    void refreshHeader();
    void setErrorLine(const QString &text);
    bool openExternal(const QUrl &url) const;
    void selectionMayHaveChanged();
    bool showVideo() const { return m_preferences->showVideo(); }
    void applyPendingSearchSeek();
    void loadMentionsIfShown();

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_session;
    QString m_teamId;
    QPointer<Navigator> m_navigator;
    QPointer<WindowChrome> m_chrome;
    QPointer<LinkOpener> m_linkOpener;
    MeetingRecord m_meeting;
    UrlOpener m_openUrl;
    FileRevealer m_reveal;
    bool m_compactWindow = false;
    bool m_insightsRoom = true;
    bool m_insightsOver = false;
    bool m_appActive = true;
    QPointer<AskDock> m_askDock;
    QPointer<MeetingOverlay> m_overlay;
    MeetingDetailModel *m_model;
    // Null once the keeper that took it over has let it go.
    QPointer<PrepNotesModel> m_prep;
    PrepMentionSource *m_mentions;
    QPointer<NotesSaveKeeper> m_notesKeeper;
    QPointer<TranscriptSaveKeeper> m_transcriptKeeper;
    MeetingPlaybackModel *m_playback;
    MeetingDownloads *m_downloads;
    MeetingTitleEditor *m_titleEditor;
    MeetingPagePreferences *m_preferences;
    MeetingHeader m_header;
    Review m_review;
    QString m_askStatus;                   // the status Ask was told for this meeting
    std::optional<QString> m_detailStatus; // the loaded detail's last status
    std::optional<RecordingSelection> m_lastSelection;
    MeetingTab::Value m_mainTab = MeetingTab::Summary;
    TranscriptTab::Value m_transcriptTab = TranscriptTab::Transcript;
    double m_leftFraction = 0.7;
    bool m_reprocessing = false;
    bool m_summaryCopied = false;
    QTimer m_copiedCheck;
    bool m_reprocessEnabled;
    bool m_deleting = false;
    std::optional<QString> m_scrollTarget;
    QString m_errorLine;
    // The download the save dialog is open for: its kind, file and recording selection.
    struct PreparedDownload {
        DownloadKind kind;
        QString fileId;
        std::optional<RecordingSelection> selection;
    };
    std::optional<PreparedDownload> m_prepared;
};
