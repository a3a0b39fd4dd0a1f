#pragma once

// The uploads page: the recordings the pending-upload manager holds as waiting, as cards, and
// the page's values (uploadable count, whether uploads are held back and why, the loading and
// empty states, the recording whose deletion waits for confirmation). Its actions go to the
// manager, which guards them again. Showing the page lists the folder afresh.

#include "Contracts/PendingUploads.h"
#include "Contracts/Recorder.h"
#include "Models/PageModel.h"
#include "Models/RowList.h"
#include "UploadRowRules.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class PendingUploadManager;

class UploadsPageModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PendingUploads *uploads READ uploads WRITE setUploads NOTIFY uploadsChanged)
    Q_PROPERTY(Recorder *recorder READ recorder WRITE setRecorder NOTIFY recorderChanged)
    // The cards, one per waiting recording in the manager's order: a change moves, inserts,
    // removes or updates only the cards that differ, so the list keeps its place.
    Q_PROPERTY(TypedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(int uploadableCount READ uploadableCount NOTIFY changed)
    // An upload runs or the recorder is busy: upload buttons are disabled.
    Q_PROPERTY(bool uploadsHeld READ uploadsHeld NOTIFY changed)
    Q_PROPERTY(QString heldHint READ heldHint NOTIFY changed)
    // "mic" while the recorder holds uploads back, else "refresh-cw".
    Q_PROPERTY(QString heldIcon READ heldIcon NOTIFY changed)
    Q_PROPERTY(bool showUploadAll READ showUploadAll NOTIFY changed)
    // What of the recordings folder could not be read, naming it and what to do; empty when all
    // of it reads. Without cards it is the page's failure (contentState Error), not "nothing".
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    // The recording whose deletion waits for the user's word; empty when none.
    Q_PROPERTY(QString pendingDeleteId READ pendingDeleteId NOTIFY pendingDeleteChanged)
public:
    explicit UploadsPageModel(QObject *parent = nullptr);

    PendingUploads *uploads() const { return m_uploads; }
    void setUploads(PendingUploads *uploads);
    Recorder *recorder() const { return m_recorder; }
    void setRecorder(Recorder *recorder);
    RowList<UploadRowRules::Row> *rows() const { return m_rows; }

    int count() const;
    int uploadableCount() const;
    bool uploadsHeld() const;
    QString heldHint() const;
    QString heldIcon() const;
    bool showUploadAll() const { return uploadableCount() >= 2; }
    bool showLoading() const;
    QString problem() const;
    QString pendingDeleteId() const { return m_pendingDeleteId; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void retryAll();
    Q_INVOKABLE void retry(const QString &reviewUriId);
    Q_INVOKABLE void askDelete(const QString &reviewUriId);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();

Q_SIGNALS:
    void uploadsChanged();
    void recorderChanged();
    void changed();
    void pendingDeleteChanged();

protected:
    // Loading while the folder is checked and nothing is listed yet; then the cards, the failure
    // when the folder could not be read, or none.
    ContentState::Value currentContentState() const override;

private:
    PendingUploadManager *manager() const;
    bool recorderActive() const;
    void rebuild();
    void updateStatus();

    QPointer<PendingUploads> m_uploads;
    QPointer<Recorder> m_recorder;
    RowList<UploadRowRules::Row> *m_rows = nullptr;
    QString m_pendingDeleteId;
    Token m_loading = 0;
};
