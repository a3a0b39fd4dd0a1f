#include "UploadsPageModel.h"

#include "UI/Kit/Logic/TextHelpers.h"
#include "Uploads/PendingUploadManager.h"
#include "Uploads/UploadRules.h"

using namespace Qt::StringLiterals;

UploadsPageModel::UploadsPageModel(QObject *parent)
    : PageModel(parent), m_rows(new RowList<UploadRowRules::Row>(this))
{
}

PendingUploadManager *UploadsPageModel::manager() const
{
    return qobject_cast<PendingUploadManager *>(m_uploads.data());
}

void UploadsPageModel::setUploads(PendingUploads *uploads)
{
    if (m_uploads == uploads)
        return;
    if (m_uploads)
        disconnect(m_uploads, nullptr, this, nullptr);
    m_uploads = uploads;
    if (PendingUploadManager *m = manager()) {
        connect(m, &PendingUploads::changed, this, &UploadsPageModel::rebuild);
        connect(m, &PendingUploadManager::progressChanged, this, &UploadsPageModel::rebuild);
    }
    Q_EMIT uploadsChanged();
    rebuild();
}

void UploadsPageModel::setRecorder(Recorder *recorder)
{
    if (m_recorder == recorder)
        return;
    if (m_recorder)
        disconnect(m_recorder, nullptr, this, nullptr);
    m_recorder = recorder;
    if (recorder)
        connect(recorder, &Recorder::phaseChanged, this, &UploadsPageModel::rebuild);
    Q_EMIT recorderChanged();
    rebuild();
}

bool UploadsPageModel::recorderActive() const
{
    return m_recorder && m_recorder->isBusy();
}

int UploadsPageModel::count() const
{
    const PendingUploadManager *m = manager();
    return m ? m->count() : 0;
}

int UploadsPageModel::uploadableCount() const
{
    const PendingUploadManager *m = manager();
    if (!m)
        return 0;
    int n = 0;
    for (const LocalRecording &recording : m->items())
        n += m->canUpload(recording) ? 1 : 0;
    return n;
}

bool UploadsPageModel::uploadsHeld() const
{
    const PendingUploadManager *m = manager();
    return recorderActive() || (m && !m->retryingId().isEmpty());
}

QString UploadsPageModel::heldHint() const
{
    const PendingUploadManager *m = manager();
    if (recorderActive())
        return u"Finish or stop the current recording before uploading."_s;
    if (!m || m->retryingId().isEmpty())
        return {};
    if (m->queue().isEmpty())
        return u"One upload at a time — hang tight."_s;
    return u"Uploading… %1 more in queue."_s.arg(m->queue().size());
}

QString UploadsPageModel::heldIcon() const
{
    return recorderActive() ? u"mic"_s : u"refresh-cw"_s;
}

bool UploadsPageModel::showLoading() const
{
    const PendingUploadManager *m = manager();
    return m && m->verifying() && m->count() == 0;
}

QString UploadsPageModel::problem() const
{
    return m_uploads ? m_uploads->problem() : QString();
}

ContentState::Value UploadsPageModel::currentContentState() const
{
    if (showLoading())
        return ContentState::Loading;
    if (count() > 0)
        return ContentState::List;
    // A folder that could not be read may hold recordings: never "nothing to upload".
    return problem().isEmpty() ? ContentState::Empty : ContentState::Error;
}

void UploadsPageModel::rebuild()
{
    QList<UploadRowRules::Row> rows;
    if (const PendingUploadManager *m = manager()) {
        const UploadRules::Account account = m->account();
        const bool held = uploadsHeld();
        for (const LocalRecording &recording : m->items()) {
            UploadRowRules::Input input;
            input.item = recording;
            input.retrying = m->retryingId() == recording.reviewUriId;
            input.queued = m->queue().contains(recording.reviewUriId);
            input.progress = m->retryProgress();
            input.finalizing = m->finalizing();
            input.canUpload = m->canUpload(recording);
            input.busy = held;
            input.blockText = UploadRules::rowBlockReason(recording.meta, account);
            UploadRowRules::Row row = UploadRowRules::build(input);
            row.title = Kit::rowText(row.title);
            row.subtitle = Kit::rowText(row.subtitle);
            rows.append(row);
        }
        // A recording that left the list cannot wait for deletion any more.
        if (!m_pendingDeleteId.isEmpty() && !m->item(m_pendingDeleteId))
            cancelDelete();
    }
    m_rows->setRows(std::move(rows));
    updateStatus();
    updateContentState();
    Q_EMIT changed();
}

void UploadsPageModel::updateStatus()
{
    if (showLoading()) {
        if (!m_loading)
            m_loading = beginLoad();
        return;
    }
    // The listing failed when nothing is listed and the folder could not be read.
    const QString failure = count() == 0 ? problem() : QString();
    const Status wanted = count() == 0 ? Status::Empty : Status::Ready;
    if (!m_loading && errorText() == failure && (!failure.isEmpty() || status() == wanted))
        return;
    const Token token = m_loading ? m_loading : beginLoad();
    m_loading = 0;
    if (failure.isEmpty())
        finishLoad(token, wanted == Status::Empty);
    else
        failLoad(token, failure);
}

void UploadsPageModel::refresh()
{
    if (m_uploads)
        m_uploads->refresh();
}

void UploadsPageModel::retryAll()
{
    if (PendingUploadManager *m = manager(); m && !uploadsHeld())
        m->retryAll();
}

void UploadsPageModel::retry(const QString &reviewUriId)
{
    if (PendingUploadManager *m = manager(); m && !uploadsHeld())
        m->retry(reviewUriId);
}

void UploadsPageModel::askDelete(const QString &reviewUriId)
{
    if (m_pendingDeleteId == reviewUriId)
        return;
    m_pendingDeleteId = reviewUriId;
    Q_EMIT pendingDeleteChanged();
}

void UploadsPageModel::confirmDelete()
{
    const QString id = m_pendingDeleteId;
    cancelDelete();
    if (PendingUploadManager *m = manager(); m && !id.isEmpty())
        m->remove(id);
}

void UploadsPageModel::cancelDelete()
{
    if (m_pendingDeleteId.isEmpty())
        return;
    m_pendingDeleteId.clear();
    Q_EMIT pendingDeleteChanged();
}
