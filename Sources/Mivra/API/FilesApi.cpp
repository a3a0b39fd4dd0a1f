// A meeting's files under "/download/": the download token, decoded transcript and summary
// files, and saving any file to disk.

#include "FilesApi.h"

#include "API/Models/JsonWriter.h"
#include "API/Transfer.h"

#include <QCoro/QCoroSignal>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// A long meeting's file (tens of MB) is decoded off the window's thread, and its text dropped
// there once read (see APIClient::decodeAnswer).
TranscriptFilePayload decodeTranscript(const APIClient::Answer &answer,
                                       const QList<ReviewTranscriptBlock> &layout)
{
    if (answer.isHttp && answer.status >= 200 && answer.status <= 299)
        if (std::optional<TranscriptFilePayload> payload =
                TranscriptFilePayload::fromText(answer.body, layout))
            return *std::move(payload);
    return APIClient::decodePlain<TranscriptFilePayload>(answer);
}

} // namespace

QCoro::Task<QString> FilesApi::downloadToken(QString reviewUriId, std::optional<QString> renewing)
{
    JsonWriter body;
    body.beginObject().member("mode", u"download"_s);
    if (renewing)
        body.member("renew", true);
    body.endObject();
    Query query;
    if (renewing)
        query.push_back({u"token"_s, *renewing});
    const Path path = Path::of({u"download"_s, reviewUriId, u"verify"_s});
    const APIClientTypes::TokenData answer =
        co_await m_client.data<APIClientTypes::TokenData>(path, "POST", query, body.bytes());
    co_return answer.token;
}

QCoro::Task<void> FilesApi::downloadFile(QString uploadUriId, QString fileId, QString token,
                                         QString destination, QPointer<QObject> holder)
{
    const bool held = !holder.isNull();
    Request request = m_client.makeRequest(
        Path::of({u"download"_s, uploadUriId, u"file"_s, fileId}), "GET", {{u"token"_s, token}});
    // Each piece goes to the file as it arrives, and the network thread reads only a little ahead
    // of the writes, so no more than that is held.
    request.maxBodyBytes = 0;
    request.readAheadBytes = ResponseLimits::downloadReadAheadBytes;
    // The file is written beside the destination and renamed over it only when complete, so a
    // failed download never costs the user the file that was there.
    QSaveFile file(destination);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(file.errorString());

    for (int hops = 0, originChanges = 0;;) {
        if (held && !holder) {
            file.cancelWriting();
            throw TransportError(TransportError::Kind::Cancelled,
                                 QNetworkReply::OperationCanceledError,
                                 u"The request was cancelled."_s);
        }
        Transfer transfer(m_client.session(), request, hops);
        if (held) {
            // Queued: the abort never runs inside the holder's owner as it is being destroyed.
            QObject::connect(
                holder, &QObject::destroyed, &transfer,
                [&transfer] {
                    if (!transfer.isFinished() && transfer.reply())
                        transfer.reply()->abort();
                },
                Qt::QueuedConnection);
        }
        bool writeFailed = false;
        auto pull = [&transfer, &file, &writeFailed] {
            const int status = transfer.status();
            const QByteArray bytes = transfer.reply()->readAll();
            if (status < 200 || status > 299 || writeFailed || bytes.isEmpty())
                return;
            if (file.write(bytes) != bytes.size())
                writeFailed = true;
        };
        QObject::connect(&transfer, &Transfer::readyRead, &transfer, pull);
        if (!transfer.isFinished())
            co_await qCoro(&transfer, &Transfer::finished);
        if (transfer.crossOriginRedirect()) {
            if (std::optional<Request> next = transfer.crossOriginFollowUp()) {
                if (++originChanges > Transfer::maxOriginChanges) {
                    file.cancelWriting();
                    throw Transfer::tooManyRedirects();
                }
                request = *std::move(next);
                hops = transfer.hops();
                continue;
            }
            file.cancelWriting();
            throw APIError(transfer.status(), std::nullopt, u"Download failed"_s);
        }
        if (const std::optional<TransportError> error = transfer.transportError()) {
            file.cancelWriting();
            throw *error;
        }
        pull();
        const QVariant status =
            transfer.reply()->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || status.toInt() < 200 || status.toInt() > 299) {
            file.cancelWriting();
            throw APIError(status.toInt(), std::nullopt, u"Download failed"_s);
        }
        if (writeFailed || !file.commit())
            throw FileError(file.errorString());
        co_return;
    }
}

QCoro::Task<LiveSummaryContent> FilesApi::summaryFile(QString uploadUriId, QString fileId,
                                                      QString token)
{
    Request request = m_client.makeRequest(
        Path::of({u"download"_s, uploadUriId, u"file"_s, fileId}), "GET", {{u"token"_s, token}});
    Answer answer = co_await m_client.send(std::move(request));
    co_return co_await APIClient::decodeSummary(std::move(answer), std::nullopt);
}

QCoro::Task<TranscriptFilePayload> FilesApi::transcriptFile(QString uploadUriId, QString fileId,
                                                            QString token,
                                                            QList<ReviewTranscriptBlock> layout)
{
    Request request = m_client.makeRequest(
        Path::of({u"download"_s, uploadUriId, u"file"_s, fileId}), "GET", {{u"token"_s, token}});
    Answer answer = co_await m_client.send(std::move(request));
    std::function<TranscriptFilePayload(const Answer &)> decode =
        [layout = std::move(layout)](const Answer &answer) {
            return decodeTranscript(answer, layout);
        };
    co_return co_await APIClient::decodeAnswer(std::move(answer), std::move(decode));
}
