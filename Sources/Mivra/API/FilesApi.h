#pragma once

// Downloads of a meeting's files under "/download/": the download token, decoded transcript and
// summary files, and saving any file to disk. Reached as `client.files()` of the APIClient that
// sends them.

#include "API/APIClient.h"
#include "API/Models/LiveSummary.h"
#include "API/Models/ReviewDetailFile.h"
#include "API/Models/Transcript.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>

class FilesApi {
public:
    explicit FilesApi(APIClient &client) : m_client(client) {}
    Q_DISABLE_COPY_MOVE(FilesApi)

    // A download token for the meeting; `renewing` passes the old token to renew it.
    QCoro::Task<QString> downloadToken(QString reviewUriId, std::optional<QString> renewing = {});
    // A transcript file is read on a pool thread, so a long meeting's file never holds up the
    // caller's thread; the caller checks that the answer is still wanted when it arrives. The
    // file's block layout, when known, lets its segments share their ids with it.
    QCoro::Task<TranscriptFilePayload> transcriptFile(QString uploadUriId, QString fileId,
                                                      QString token,
                                                      QList<ReviewTranscriptBlock> layout = {});
    QCoro::Task<LiveSummaryContent> summaryFile(QString uploadUriId, QString fileId, QString token);
    // Saves a file to `destination`, replacing it only once the whole file arrived (written
    // beside it and renamed). A rejected download throws APIError "Download failed" and leaves
    // the destination as it was. When `holder` is given, its destruction aborts the transfer
    // (the download then ends as cancelled); a holder already gone sends nothing.
    QCoro::Task<void> downloadFile(QString uploadUriId, QString fileId, QString token,
                                   QString destination, QPointer<QObject> holder = {});

private:
    using Path = APIClient::Path;
    using Request = APIClient::Request;
    using Answer = APIClient::Answer;
    using Query = APIClient::Query;

    APIClient &m_client;
};
