// Meetings: create, list, search, read (following merges), change, cancel, restore, merge,
// reprocess, pin a version and choose the primary recording.

#include "MeetingsApi.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/JsonSpans.h"
#include "API/Models/JsonWriter.h"
#include "MivraMeetingSettings/MeetingMerge.h"
#include "MivraMeetingSettings/MeetingSettings.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

// Requests are built in statements of their own: g++ 12 cannot compile string literals inside a
// co_await expression.

namespace {

// The enveloped page with each meeting parsed on its own, so no document of the whole answer (a
// page of ten thousand meetings is tens of megabytes) is ever held, and the little one meeting's
// parse leaves is taken again by the next; empty when the answer cannot be followed piece by
// piece or does not decode, and it is then read as a whole, which reports it as every other
// answer does.
std::optional<ReviewsPage> pageInPieces(const APIClient::Answer &answer)
{
    if (!answer.isHttp || answer.status < 200 || answer.status > 299)
        return std::nullopt;
    const std::optional<QByteArrayView> record = Json::envelopedRecord(answer.body);
    if (!record)
        return std::nullopt;
    const std::optional<Json::RecordWithList> split = Json::splitRecord(*record, "reviews"_L1);
    if (!split || !split->list)
        return std::nullopt;
    std::optional<QList<Review>> reviews = Json::readElements<Review>(split->list->in(*record));
    if (!reviews)
        return std::nullopt;
    ReviewsPage page;
    try {
        page.nextPage = Json::optionalNumber(split->rest, "nextPage"_L1);
    } catch (const DecodeError &) {
        return std::nullopt;
    }
    page.reviews = *std::move(reviews);
    return page;
}

} // namespace

QCoro::Task<ReviewsPage>
MeetingsApi::listReviews(QString teamId, std::optional<double> page, std::optional<QString> status,
                         std::optional<QString> exitReason, std::optional<qint64> callAtAfter,
                         std::optional<qint64> callAtBefore, Cancellation cancellation)
{
    Query query;
    if (page)
        query.push_back({u"page"_s, Json::wholeNumberText(*page)});
    if (status)
        query.push_back({u"status"_s, *status});
    if (exitReason)
        query.push_back({u"exitReason"_s, *exitReason});
    if (callAtAfter)
        query.push_back({u"callAtAfter"_s, QString::number(*callAtAfter)});
    if (callAtBefore)
        query.push_back({u"callAtBefore"_s, QString::number(*callAtBefore)});
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s});
    Request request = m_client.makeRequest(path, "GET", query);
    request.cancellation = cancellation;
    APIClient::Answer answer = co_await m_client.send(std::move(request));
    std::function<ReviewsPage(const APIClient::Answer &)> decode =
        [at = path.text](const APIClient::Answer &answer) {
            std::optional<ReviewsPage> page = pageInPieces(answer);
            return page ? *std::move(page) : APIClient::decodeEnvelope<ReviewsPage>(answer, at);
        };
    co_return co_await APIClient::decodeAnswer(std::move(answer), std::move(decode),
                                               std::move(cancellation));
}

QCoro::Task<ReviewDetail> MeetingsApi::getReview(QString teamId, QString reviewUriId)
{
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId});
    const ReviewDetailOrRedirect record =
        co_await m_client.data<ReviewDetailOrRedirect>(path, "GET");
    if (const MergedReviewResponse *merged = record.merged())
        throw MergedReviewRedirectError(merged->canonicalReviewUriId);
    co_return *record.detail();
}

QCoro::Task<void> MeetingsApi::editReview(QString teamId, QString reviewUriId,
                                          ReviewEditPayload payload)
{
    Request request = m_client.makeRequest(APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId}),
                                           "PATCH", {}, payload.toJson());
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<void> MeetingsApi::cancelReview(QString teamId, QString reviewUriId,
                                            std::optional<QString> scope,
                                            std::optional<bool> applyToSeries)
{
    JsonWriter body;
    body.beginObject()
        .optional("scope", scope)
        .optional("applyToSeries", applyToSeries)
        .endObject();
    Request request =
        m_client.makeRequest(APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"cancel"_s}),
                             "POST", {}, body.bytes());
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<void> MeetingsApi::restoreReview(QString teamId, QString reviewUriId)
{
    Request request = m_client.makeRequest(
        APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"restore"_s}), "POST");
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<void> MeetingsApi::reprocessReview(QString teamId, QString reviewUriId)
{
    Request request = m_client.makeRequest(
        APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"reprocess"_s}), "POST", {},
        QByteArray("{}"));
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<void> MeetingsApi::mergeReview(QString teamId, QString sourceReviewUriId,
                                           QString canonicalReviewUriId)
{
    const QByteArray body = QJsonDocument(MergeReviewRequest{canonicalReviewUriId}.toJson())
                                .toJson(QJsonDocument::Compact);
    const Path path = Path::fromEncoded(MergeReviewEndpoint::path(teamId, sourceReviewUriId));
    Request request = m_client.makeRequest(path, "POST", {}, body);
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<MeetingsApi::PinVersionResult>
MeetingsApi::pinVersion(QString teamId, QString reviewUriId, QString transcriptFileId)
{
    JsonWriter body;
    body.beginObject().member("transcriptFileId", transcriptFileId).endObject();
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"pin-version"_s});
    co_return co_await m_client.data<PinVersionResult>(path, "POST", {}, body.bytes());
}

QCoro::Task<MeetingsApi::SelectPrimaryRecordingResult>
MeetingsApi::selectPrimaryRecording(QString teamId, QString reviewUriId, QString recordingId)
{
    JsonWriter body;
    body.beginObject().member("recording_id", recordingId).endObject();
    const Path path =
        APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"primary-recording"_s});
    co_return co_await m_client.data<SelectPrimaryRecordingResult>(path, "POST", {}, body.bytes());
}

QCoro::Task<InitReviewData> MeetingsApi::initReview(QString teamId, QString title,
                                                    std::optional<QString> callUrl)
{
    JsonWriter body;
    body.beginObject().member("title", title).optional("callUrl", callUrl);
    body.member("dispatchBot", false).member("live", true).member("source", u"macos"_s).endObject();
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s, u"init"_s});
    co_return co_await m_client.data<InitReviewData>(path, "POST", {}, body.bytes());
}

QCoro::Task<void> MeetingsApi::inviteBot(QString teamId, QString title, QString callUrl)
{
    JsonWriter body;
    body.beginObject()
        .member("title", title)
        .member("callUrl", callUrl)
        .member("dispatchBot", true)
        .endObject();
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s, u"init"_s});
    co_await m_client.data<InitReviewData>(path, "POST", {}, body.bytes());
}

QCoro::Task<InitReviewData>
MeetingsApi::scheduleBotMeeting(QString teamId, QString title, QString callUrl, QDateTime callAt,
                                std::optional<QString> language, std::optional<bool> recordVideo,
                                QString style, QString accessLevel, QStringList viewerUserIds)
{
    // Whole seconds in UTC with a trailing Z.
    QDateTime whole = callAt.toUTC();
    whole.setTime(QTime(whole.time().hour(), whole.time().minute(), whole.time().second()));
    JsonWriter body;
    body.beginObject().member("title", title).member("callUrl", callUrl);
    body.member("callAt", whole.toString(Qt::ISODate)).optional("language", language);
    body.optional("recordVideo", recordVideo)
        .member("style", style)
        .member("accessLevel", accessLevel);
    body.key("viewerUserIds").stringArray(viewerUserIds);
    body.endObject();
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s, u"init"_s});
    co_return co_await m_client.data<InitReviewData>(path, "POST", {}, body.bytes());
}

namespace {

// The enveloped hits, each parsed on its own like a page of meetings: no document of the whole
// answer is held while they are read, so the hits lie together, not between its pieces; empty
// when the answer cannot be followed piece by piece or does not decode.
std::optional<QList<MeetingSearchMatch>> hitsInPieces(const APIClient::Answer &answer)
{
    if (!answer.isHttp || answer.status < 200 || answer.status > 299)
        return std::nullopt;
    const std::optional<QByteArrayView> record = Json::envelopedRecord(answer.body);
    if (!record || !record->startsWith('['))
        return std::nullopt;
    return Json::readElements<MeetingSearchMatch>(*record);
}

} // namespace

QCoro::Task<QList<MeetingSearchMatch>> MeetingsApi::searchReviews(QString teamId, QString query,
                                                                  QString strategy,
                                                                  std::optional<QString> kind)
{
    Query items{{u"q"_s, query}, {u"mode"_s, u"search"_s}, {u"strategy"_s, strategy}};
    if (kind)
        items.push_back({u"kind"_s, *kind});
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s, u"search"_s});
    APIClient::Answer answer = co_await m_client.send(m_client.makeRequest(path, "GET", items));
    std::function<QList<MeetingSearchMatch>(const APIClient::Answer &)> decode =
        [at = path.text](const APIClient::Answer &answer) {
            std::optional<QList<MeetingSearchMatch>> hits = hitsInPieces(answer);
            return hits ? *std::move(hits)
                        : APIClient::decodeEnvelope<QList<MeetingSearchMatch>>(answer, at);
        };
    co_return co_await APIClient::decodeAnswer(std::move(answer), std::move(decode));
}
