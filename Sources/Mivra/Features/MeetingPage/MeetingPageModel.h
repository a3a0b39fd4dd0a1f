#pragma once

// The state of one opened meeting page: the models it owns for as long as it shows that meeting
// (the meeting's detail, its notes, the recording's playback, the exports) and the view state its
// panes, toolbar and dialogs share. Another meeting gets a fresh page model. Destroying the page
// mid-request is safe: the owned models are destroyed with it and every answer that arrives later
// finds them gone.

#include "API/APIClient.h"
#include "API/Models/Review.h"
#include "App/Navigator.h"
#include "Auth/AuthManager.h"
#include "Features/Playback/MeetingPlaybackModel.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "MeetingDownloads.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "MivraMeetingSettings/DownloadExport.h"
#include "MivraMeetingSettings/RecordingSelection.h"
#include "Preferences/UserDefaults.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class MeetingPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The meeting page model is made by the window for an opened meeting.")
    Q_PROPERTY(MeetingDetailModel *model READ model CONSTANT)
    Q_PROPERTY(PrepNotesModel *prep READ prep CONSTANT)
    Q_PROPERTY(MeetingPlaybackModel *playback READ playback CONSTANT)
    Q_PROPERTY(MeetingDownloads *downloads READ downloads CONSTANT)
    // "summary" or "prep" (the notes).
    Q_PROPERTY(QString mainTab READ mainTab WRITE setMainTab NOTIFY viewStateChanged)
    // "transcript" or "highlights".
    Q_PROPERTY(
        QString transcriptTab READ transcriptTab WRITE setTranscriptTab NOTIFY viewStateChanged)
    // The left pane's share of the width, kept within 0.3 and 0.7.
    Q_PROPERTY(double leftFraction READ leftFraction WRITE setLeftFraction NOTIFY viewStateChanged)
    Q_PROPERTY(bool showDownloadDialog READ showDownloadDialog WRITE setShowDownloadDialog NOTIFY
                   viewStateChanged)
    Q_PROPERTY(bool reprocessing READ reprocessing NOTIFY reprocessingChanged)
    // Stored preferences, shared by every meeting page and kept across restarts.
    Q_PROPERTY(bool insightsCollapsed READ insightsCollapsed WRITE setInsightsCollapsed NOTIFY
                   preferencesChanged)
    Q_PROPERTY(bool showVideo READ showVideo WRITE setShowVideo NOTIFY preferencesChanged)
    // "shared" or "personal"; the live meeting screen and the overlay read the same key.
    Q_PROPERTY(QString storedNotesScope READ storedNotesScope WRITE setStoredNotesScope NOTIFY
                   preferencesChanged)
public:
    explicit MeetingPageModel(QObject *parent = nullptr);
    ~MeetingPageModel() override;

    void setApi(APIClient *api);
    void setSession(AuthManager *session);
    // The workspace the meeting belongs to (the session's active one when a session is set).
    void setTeamId(const QString &teamId);
    // A search hit opened on this meeting leaves its time with the navigator: the page takes it
    // and seeks there once the recording is ready.
    void setNavigator(Navigator *navigator);
    // Where the stored preferences live (the program's standard defaults unless set).
    void setDefaults(UserDefaults *defaults);

    bool insightsCollapsed() const;
    void setInsightsCollapsed(bool collapsed);
    bool showVideo() const;
    void setShowVideo(bool show);
    QString storedNotesScope() const;
    void setStoredNotesScope(const QString &scope);
    QString teamId() const;

    MeetingDetailModel *model() const { return m_model; }
    PrepNotesModel *prep() const { return m_prep; }
    MeetingPlaybackModel *playback() const { return m_playback; }
    MeetingDownloads *downloads() const { return m_downloads; }

    const Review &review() const { return m_review; }
    // Shows `review`: the detail loads, the notes open. Called once per page.
    void open(const Review &review);
    // The page is taken off the window: polls and live updates stop, playback unloads, a
    // running download is cancelled, the notes save what is left.
    Q_INVOKABLE void leave();

    QString mainTab() const { return m_mainTab; }
    void setMainTab(const QString &tab);
    QString transcriptTab() const { return m_transcriptTab; }
    void setTranscriptTab(const QString &tab);
    double leftFraction() const { return m_leftFraction; }
    void setLeftFraction(double fraction);
    bool showDownloadDialog() const { return m_showDownloadDialog; }
    void setShowDownloadDialog(bool show);
    bool reprocessing() const { return m_reprocessing; }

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
    void viewStateChanged();
    void preferencesChanged();
    void reprocessingChanged();
    // The text of a failed export or reprocess, for the main pane's error line.
    void actionFailed(const QString &message);

private:
    QCoro::Task<void> runReprocess(QString teamId, QString reviewUriId);
    void selectionMayHaveChanged();
    UserDefaults &defaults() const;
    void applyPendingSearchSeek();

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_session;
    QString m_teamId;
    QPointer<UserDefaults> m_defaults;
    QPointer<Navigator> m_navigator;
    MeetingDetailModel *m_model;
    PrepNotesModel *m_prep;
    MeetingPlaybackModel *m_playback;
    MeetingDownloads *m_downloads;
    Review m_review;
    std::optional<RecordingSelection> m_lastSelection;
    QString m_mainTab = QStringLiteral("summary");
    QString m_transcriptTab = QStringLiteral("transcript");
    double m_leftFraction = 0.7;
    bool m_showDownloadDialog = false;
    bool m_reprocessing = false;
};
