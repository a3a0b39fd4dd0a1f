#pragma once

// A workspace's meetings ("reviews"): create, list, search, read (following merges), change,
// cancel, restore, merge, reprocess, pin a version and choose the primary recording. Reached as
// `client.meetings()` of the APIClient that sends them.

#include "API/APIClient.h"
#include "API/APIClientTypes.h"
#include "API/Models/RecordingLifecycle.h"
#include "API/Models/Review.h"
#include "API/Models/SearchModels.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QStringList>
#include <optional>

struct ReviewEditPayload;

class MeetingsApi {
public:
    explicit MeetingsApi(APIClient &client) : m_client(client) {}
    Q_DISABLE_COPY_MOVE(MeetingsApi)

    using PinVersionResult = APIClientTypes::PinVersionResult;
    using SelectPrimaryRecordingResult = APIClientTypes::SelectPrimaryRecordingResult;

    // A meeting for a local recording that starts now.
    QCoro::Task<InitReviewData> initReview(QString teamId, QString title,
                                           std::optional<QString> callUrl);
    // Sends the notetaker into a running call.
    QCoro::Task<void> inviteBot(QString teamId, QString title, QString callUrl);
    // Schedules the notetaker into a meeting link at `callAt`.
    QCoro::Task<InitReviewData> scheduleBotMeeting(QString teamId, QString title, QString callUrl,
                                                   QDateTime callAt,
                                                   std::optional<QString> language,
                                                   std::optional<bool> recordVideo, QString style,
                                                   QString accessLevel, QStringList viewerUserIds);
    QCoro::Task<QList<MeetingSearchMatch>> searchReviews(QString teamId, QString query,
                                                         QString strategy,
                                                         std::optional<QString> kind = {});
    QCoro::Task<ReviewsPage>
    listReviews(QString teamId, std::optional<double> page = {}, std::optional<QString> status = {},
                std::optional<QString> exitReason = {}, std::optional<qint64> callAtAfter = {},
                std::optional<qint64> callAtBefore = {}, Cancellation cancellation = {});
    // Throws MergedReviewRedirectError when the meeting was merged into another.
    QCoro::Task<ReviewDetail> getReview(QString teamId, QString reviewUriId);
    QCoro::Task<void> editReview(QString teamId, QString reviewUriId, ReviewEditPayload payload);
    QCoro::Task<void> cancelReview(QString teamId, QString reviewUriId,
                                   std::optional<QString> scope = {},
                                   std::optional<bool> applyToSeries = {});
    QCoro::Task<void> restoreReview(QString teamId, QString reviewUriId);
    QCoro::Task<void> reprocessReview(QString teamId, QString reviewUriId);
    QCoro::Task<void> mergeReview(QString teamId, QString sourceReviewUriId,
                                  QString canonicalReviewUriId);
    QCoro::Task<PinVersionResult> pinVersion(QString teamId, QString reviewUriId,
                                             QString transcriptFileId);
    QCoro::Task<SelectPrimaryRecordingResult>
    selectPrimaryRecording(QString teamId, QString reviewUriId, QString recordingId);

private:
    using Path = APIClient::Path;
    using Request = APIClient::Request;
    using Answer = APIClient::Answer;
    using Query = APIClient::Query;

    APIClient &m_client;
};
