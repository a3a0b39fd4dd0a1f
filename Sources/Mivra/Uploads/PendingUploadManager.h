#pragma once

// The local recordings that still wait for the signed-in account's service, and their upload.
// A listing of the recordings folder keeps the account's recordings whose side file is not
// "completed" (never the recording under way); recordings a crash or a forced quit cut off
// (side file still "recording") are marked failed "Recording interrupted" first, so they are
// offered at the next start; one whose audio file cannot be read is listed as failed with the
// reason (its side file is left as it is). After a listing two passes may run in the
// background: one asks the service whether failed recordings arrived after all, one gives WAV
// files without a side file one. The re-upload sends a whole file again as a new upload, one
// recording at a time; the rest wait in `queue`, which moves on when an upload ends or the recorder
// becomes idle. Nothing starts while the recorder is busy. Every outcome is written into the
// recording's side file. Main thread only.

#include "Contracts/PendingUploads.h"
#include "Contracts/Recorder.h"
#include "Recording/LocalRecordingStore.h"
#include "Uploads/UploadRules.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>

class APIClient;
class AuthManager;

class PendingUploadManager : public PendingUploads {
    Q_OBJECT
public:
    PendingUploadManager(APIClient *api, AuthManager *auth, Recorder *recorder,
                         QObject *parent = nullptr);
    ~PendingUploadManager() override;

    // The recorder whose recording is left alone and whose busy phases hold uploads back.
    void setRecorder(Recorder *recorder);

    // PendingUploads
    int count() const override { return int(m_items.size()); }
    QString retryingId() const override { return m_retryingId; }
    QString problem() const override { return m_problems.join(u'\n'); }
    // Lists the folder again and starts the background passes that are due.
    void refresh() override;

    const QList<LocalRecording> &items() const { return m_items; }
    const QStringList &queue() const { return m_queue; }
    // 0 to 1 (more when the file grew past its listed size): the running upload's share sent.
    double retryProgress() const { return m_retryProgress; }
    // The running upload is closing the file and the upload and completing the recording.
    bool finalizing() const { return m_finalizing; }
    // WAV files without a side file are being checked with the service.
    bool verifying() const { return m_verifying; }
    bool recorderActive() const;
    UploadRules::Account account() const;

    bool canUpload(const LocalRecording &recording) const;
    // The recording of `items` with this id, if listed.
    std::optional<LocalRecording> item(const QString &reviewUriId) const;

    // Uploads this recording now; nothing while an upload runs or the recorder is busy. A
    // recording the account may not upload gets the reason in its side file.
    Q_INVOKABLE void retry(const QString &reviewUriId);
    // Uploads every recording the account may upload, one after another.
    Q_INVOKABLE void retryAll();
    // Removes the recording's files (not while it is being uploaded).
    Q_INVOKABLE void remove(const QString &reviewUriId);

    // Tests shorten the waits between chunk attempts: one second lasts this long.
    void setSecondMs(int ms) { m_secondMs = ms; }

Q_SIGNALS:
    void progressChanged();
    // A background pass or an upload ended (tests wait for these).
    void reconciled();
    void verified();
    void retryFinished(const QString &reviewUriId, bool succeeded);

private:
    void refreshItemsOnly();
    // The recording under way may be this one: never adopted or listed.
    bool mayBeRecordingNow(const LocalRecording &recording) const;
    void adoptInterruptedRecordings(const QList<LocalRecording> &all);
    QCoro::Task<bool> reconcileWithServer(QString reviewUriId, QString teamId);
    QCoro::Task<void> reconcilePass(QList<QPair<QString, QString>> candidates);
    QCoro::Task<void> verifyPass(QList<LocalRecording> recordings, QString teamId);
    void startRetry(const LocalRecording &recording);
    QCoro::Task<void> runRetry(LocalRecording recording, QString teamId);
    QCoro::Task<void> performRetry(LocalRecording recording, QString teamId);
    void drainQueue();
    void markFailed(const QString &reviewUriId, const QString &message);
    void setProgress(double progress);
    QSet<QString> teamIds() const;

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QPointer<Recorder> m_recorder;
    bool m_recorderWasBusy = false;
    QList<LocalRecording> m_items;
    QStringList m_queue;
    QStringList m_problems;
    QString m_retryingId;
    double m_retryProgress = 0;
    bool m_finalizing = false;
    bool m_verifying = false;
    bool m_reconciling = false;
    int m_secondMs = 1000;
};
