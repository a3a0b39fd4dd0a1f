/*
 * Runs one export at a time, from the request to the file in its place. `start` gives the download
 * a number and a transfer object; `run` then fetches a token, downloads into a partial file and
 * renames it, asking `isCurrent` before each step. `clear` forgets the number and deletes the
 * transfer object, so a run that is still suspended finds itself out of date when it resumes. For
 * that reason `run` works from its own copies and checks after each wait that the object still
 * exists.
 */
#include "MeetingDownloads.h"

#include "API/APIError.h"
#include "API/FilesApi.h"
#include "MeetingExportRules.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

MeetingDownloads::MeetingDownloads(QObject *parent) : QObject(parent) {}

MeetingDownloads::~MeetingDownloads() = default;

QString MeetingDownloads::partialPath(const QString &destination)
{
    // 16 hex digits: the name is 28 bytes whatever the destination's length.
    const QString random = QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16,
                                                    16, QLatin1Char('0'));
    // In the destination's own directory, because rename(2) cannot move a file to another file
    // system. The padding above keeps the width fixed: 0xab becomes 00000000000000ab.
    return QFileInfo(destination).absolutePath() + u"/.mivra-"_s + random + u".part"_s;
}

bool MeetingDownloads::start(const ReviewDetail &detail, const ReviewDetailFile &file,
                             DownloadKind kind, const QString &destination)
{
    if (m_kind || !file.uploadId || !m_api || destination.isEmpty())
        return false;
    std::optional<RecordingSelection> snapshot;
    if (kind == DownloadKind::video || kind == DownloadKind::audio) {
        snapshot = m_selection ? m_selection() : std::nullopt;
        if (!MeetingExportRules::recordingDownloadable(snapshot))
            return false;
    }
    // Each download gets a new number, so a cancelled run 3 cannot pass for the run 4 that
    // followed it.
    const quint64 request = ++m_issued;
    m_request = request;
    m_kind = kind;
    m_transfer = new QObject(this);
    // A listener that cancels here empties `m_request`, and the first check in `run` then stops
    // before a token is fetched.
    Q_EMIT downloadingChanged();
    run(request, detail, file, std::move(snapshot), destination, m_transfer);
    return true;
}

void MeetingDownloads::cancelRecordingDownload()
{
    if (m_kind == DownloadKind::video || m_kind == DownloadKind::audio)
        clear();
}

void MeetingDownloads::cancel()
{
    if (m_kind)
        clear();
}

void MeetingDownloads::clear()
{
    m_request.reset();
    m_kind.reset();
    delete m_transfer;
    Q_EMIT downloadingChanged();
}

bool MeetingDownloads::isCurrent(quint64 request,
                                 const std::optional<RecordingSelection> &snapshot) const
{
    // Read afresh on each call, but only for video and audio; a transcript or summary has no
    // snapshot and does not depend on the selection.
    const std::optional<RecordingSelection> current =
        snapshot && m_selection ? m_selection() : std::nullopt;
    return MeetingExportRules::requestIsCurrent(false, m_request, request, snapshot, current);
}

void MeetingDownloads::report(quint64 request, const std::optional<RecordingSelection> &snapshot,
                              const std::exception_ptr &failure)
{
    // Has to be asked before `clear` runs, which would make every failure look out of date.
    if (!isCurrent(request, snapshot))
        return;
    const FailureText text = describeFailure(failure);
    if (text.isCancelled)
        return;
    Q_EMIT failed(text.message);
}

QCoro::Task<void> MeetingDownloads::run(quint64 request, ReviewDetail detail, ReviewDetailFile file,
                                        std::optional<RecordingSelection> snapshot,
                                        QString destination, QPointer<QObject> transfer)
{
    QPointer<MeetingDownloads> self(this);
    QPointer<APIClient> api = m_api;
    const QString partial = partialPath(destination);
    bool placed = false;
    try {
        if (isCurrent(request, snapshot) && api) {
            const QString uriId = detail.uriId;
            const QString token = co_await api->files().downloadToken(uriId);
            if (self && api && isCurrent(request, snapshot)) {
                const QString uploadId = *file.uploadId;
                const QString fileId = file.id;
                co_await api->files().downloadFile(uploadId, fileId, token, partial, transfer);
                if (self && isCurrent(request, snapshot)) {
                    // rename(2) replaces the destination in one step: the old file stays until
                    // the new one is complete and in its place.
                    const QByteArray from = QFile::encodeName(partial);
                    const QByteArray to = QFile::encodeName(destination);
                    // `QFile::rename` would refuse an existing destination. A failure here is
                    // thrown into the catch below, so it is reported like a failed transfer.
                    if (std::rename(from.constData(), to.constData()) != 0)
                        throw FileError(QString::fromLocal8Bit(std::strerror(errno)));
                    placed = true;
                }
            }
        }
    } catch (...) {
        if (self)
            report(request, snapshot, std::current_exception());
    }
    // Uses only locals, as the object may be gone by now. A listener to `failed` may have
    // destroyed it too, hence the new look at `self`.
    if (!placed)
        QFile::remove(partial);
    if (!self)
        co_return;
    // A superseded run must not clear its successor's state. If only the selection changed, the
    // number still matches and the download ends quietly, with neither `finished` nor `failed`.
    const bool mine = m_request == request;
    if (mine)
        clear();
    if (placed)
        Q_EMIT finished(destination);
}

void MeetingDownloads::revealInFileManager(const QString &path)
{
    // The desktop's file manager selects the file; without one the folder opens.
    const QUrl file = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    QDBusMessage call = QDBusMessage::createMethodCall(
        u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s,
        u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
    call << QStringList{file.toString(QUrl::FullyEncoded)} << QString();
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
    // A name that can be activated counts as present, since the bus can start a file manager that
    // is not running.
    const bool present =
        names && (names->isServiceRegistered(call.service()).value() ||
                  names->activatableServiceNames().value().contains(call.service()));
    // `send` does not wait for a reply: true means the call was queued, not that a window opened.
    if (present && bus.send(call))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}
