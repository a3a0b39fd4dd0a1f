#pragma once

// The meeting page's exports: one download at a time of a meeting's transcript, summary, video
// or audio to a file the user chose. The file arrives beside the destination under a name of its
// own and is renamed over the destination only when it is complete and the request is still the
// current one, so a failed, cancelled or stale download never costs the user the file that was
// there. Cancelling, or leaving the page (destroying this object), aborts the transfer: its end
// finds the request no longer current (or the object gone), removes the partial file and touches
// nothing else.

#include "API/APIClient.h"
#include "API/Models/ReviewDetail.h"
#include "MivraMeetingSettings/DownloadExport.h"
#include "MivraMeetingSettings/RecordingSelection.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class MeetingDownloads : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A meeting page's downloads are its model's.")
    // The kind whose download runs ("transcript", "summary", "video", "audio"), empty when idle.
    Q_PROPERTY(QString downloadingKind READ downloadingKindText NOTIFY downloadingChanged)
public:
    // The page's current recording selection, read at each check.
    using SelectionSource = std::function<std::optional<RecordingSelection>()>;

    explicit MeetingDownloads(QObject *parent = nullptr);
    ~MeetingDownloads() override;

    void setApi(APIClient *api) { m_api = api; }
    void setSelectionSource(SelectionSource source) { m_selection = std::move(source); }

    std::optional<DownloadKind> downloadingKind() const { return m_kind; }
    QString downloadingKindText() const { return m_kind ? rawValue(*m_kind) : QString(); }

    // Starts downloading `file` (of `detail`) to `destination`. The recording selection is taken
    // for video and audio and must stay as it is for the download to finish. False, and nothing
    // changes, while another download runs or when the file has no upload id.
    bool start(const ReviewDetail &detail, const ReviewDetailFile &file, DownloadKind kind,
               const QString &destination);
    // Stops a running video or audio download (the recording selection changed); a transcript or
    // summary download goes on.
    Q_INVOKABLE void cancelRecordingDownload();
    // Stops a running download of any kind (the page is left).
    Q_INVOKABLE void cancel();

    // The name the partial file of a download to `destination` gets: beside it, hidden, unique,
    // and short whatever the destination's name, so a long name still leaves room for it.
    static QString partialPath(const QString &destination);
    // Shows a saved file in the desktop's file manager, selected; without one its folder opens.
    static void revealInFileManager(const QString &path);

Q_SIGNALS:
    void downloadingChanged();
    // The file is in place at `destination`.
    void finished(const QString &destination);
    // A current download failed; `message` is for the user, a refusal's included (it never ends
    // the session by itself).
    void failed(const QString &message);

private:
    QCoro::Task<void> run(quint64 request, ReviewDetail detail, ReviewDetailFile file,
                          std::optional<RecordingSelection> snapshot, QString destination,
                          QPointer<QObject> transfer);
    bool isCurrent(quint64 request, const std::optional<RecordingSelection> &snapshot) const;
    void report(quint64 request, const std::optional<RecordingSelection> &snapshot,
                const std::exception_ptr &failure);
    void clear();

    QPointer<APIClient> m_api;
    SelectionSource m_selection;
    std::optional<DownloadKind> m_kind;
    std::optional<quint64> m_request;
    quint64 m_issued = 0;
    // Lives as long as the current transfer may; destroying it aborts the transfer.
    QPointer<QObject> m_transfer;
};
