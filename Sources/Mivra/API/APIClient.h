#pragma once

// The one gateway to the meeting-notes service's HTTP API. Every operation is a coroutine that
// builds one request on the configured base URL, authorizes it with the current bearer token,
// sends it and decodes the answer into the service's records; a rejection or an unreadable answer
// is thrown as APIError, a failed transfer as TransportError. Nothing is retried, cached or logged
// here: callers own polling, retries and ordering.

#include "API/APIClientTypes.h"
#include "API/APIError.h"
#include "API/Models/Account.h"
#include "API/Models/ActionItem.h"
#include "API/Models/Ask.h"
#include "API/Models/AssistantRecords.h"
#include "API/Models/CalendarEvent.h"
#include "API/Models/Envelope.h"
#include "API/Models/JsonDecode.h"
#include "API/Models/LiveSummary.h"
#include "API/Models/LiveTranscript.h"
#include "API/Models/Notes.h"
#include "API/Models/RecordingLifecycle.h"
#include "API/Models/Review.h"
#include "API/Models/ReviewDetail.h"
#include "API/Models/SearchModels.h"
#include "API/Models/Slack.h"
#include "API/Models/Speakers.h"
#include "API/Models/TopicTrackers.h"
#include "API/Models/Transcript.h"
#include "API/Models/Workspace.h"
#include "API/ResponseLimits.h"
#include "MivraActionEvidence/ActionEvidence.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>

class NotesStream;
class QNetworkAccessManager;
struct ReviewEditPayload;

class APIClient : public QObject {
    Q_OBJECT
public:
    // Returns the current bearer token, or none when no account is signed in. Called once per
    // request, so sign-in, sign-out and account switches reach the next request on their own.
    using TokenProvider = std::function<std::optional<QString>()>;
    // Returns the service's API base URL; read anew for every request.
    using BaseUrlProvider = std::function<QUrl()>;
    // Query items in the order they are sent.
    using Query = QList<QPair<QString, QString>>;

    // A request path: how it reads (for messages) and how it is sent. Identifiers from the
    // service go in as one segment each, percent-encoded, so a "/" or "?" inside an id can never
    // change the path or start a query. An empty, "." or ".." segment is refused (APIError
    // "invalid_id"): it would join its neighbours or be resolved as a step up the path.
    struct Path {
        QString text;
        QByteArray encoded;
        // "/team/<teamId>/reviews" from {"team", teamId, "reviews"}.
        static Path of(std::initializer_list<QString> segments);
        // A path written by hand ("/team/" + teamId + ...): each "/"-separated part is encoded.
        static Path fromText(const QString &path);
        Path operator+(const Path &more) const
        {
            return {text + more.text, encoded + more.encoded};
        }
    };

    // One prepared request: what makeRequest builds and operations may adjust before sending.
    struct Request {
        QNetworkRequest request;
        QByteArray method;
        QByteArray body;
        QString path;              // the operation's path, for "empty_data" messages
        int timeoutMs = 60000;     // longest wait without any progress
        int lifetimeMs = 300000;   // longest life of the whole transfer
        bool authorized = false;   // carries "Authorization"
        bool sessionToken = false; // the token is the provider's (the signed-in session's)
        // The most of the body held unread at once; past it the transfer stops as
        // "response_too_large". 0 for a body that is taken as it arrives (a file download).
        qint64 maxBodyBytes = ResponseLimits::answerBytes;
        // How far the network thread may read ahead of whoever takes the body.
        qint64 readAheadBytes = ResponseLimits::readAheadBytes;
    };

    // One HTTP answer read whole.
    struct Answer {
        int status = 0;
        bool isHttp = false;
        QByteArray body;
        QByteArray contentType;
        QByteArray retryAfter; // the "Retry-After" header
    };

    explicit APIClient(BaseUrlProvider baseUrl, TokenProvider tokenProvider = {},
                       QObject *parent = nullptr);
    ~APIClient() override;

    void setTokenProvider(TokenProvider provider);
    TokenProvider tokenProvider() const;
    std::optional<QString> currentToken() const;
    void setBaseUrlProvider(BaseUrlProvider provider);

    // The base URL is accepted when it is https, or http to a loopback host.
    static bool isAllowedBaseUrl(const QUrl &url);

    // Builds a request: the path appended to the base URL's path, the query (when not empty),
    // a 60 s time-out, the method, "Authorization" from the token provider and, for a body,
    // "Content-Type: application/json". Throws APIError when the base URL is not allowed.
    // `withToken` false leaves the token provider alone (the request brings its own header).
    Request makeRequest(const Path &path, const QByteArray &method, const Query &query = {},
                        const std::optional<QByteArray> &jsonBody = std::nullopt,
                        bool withToken = true) const;
    Request makeRequest(const QString &path, const QByteArray &method, const Query &query = {},
                        const std::optional<QByteArray> &jsonBody = std::nullopt) const
    {
        return makeRequest(Path::fromText(path), method, query, jsonBody);
    }

    // Sends a prepared request on the client's session and reads the whole answer. Throws
    // TransportError when the transfer fails, APIError "response_too_large" when the body passes
    // the request's limit; never throws for an HTTP status.
    QCoro::Task<Answer> send(Request request);
    QCoro::Task<Answer> send(Request request, QNetworkAccessManager *session);

    // Sends and decodes the plain answer as T. A non-2xx status throws parseError's APIError; an
    // unreadable 2xx body throws "decode_error".
    template <typename T> QCoro::Task<T> perform(Request request)
    {
        const Answer answer = co_await send(std::move(request));
        co_return decodePlain<T>(answer);
    }
    // As perform, for operations whose answer is {"success": ...} and carries nothing else.
    QCoro::Task<void> performSuccessOnly(Request request);

    // The enveloped request: {"success", "data"} decoded and "data" returned as T.
    template <typename T>
    QCoro::Task<T> data(Path path, QByteArray method, Query query = {},
                        std::optional<QByteArray> jsonBody = std::nullopt)
    {
        Request request = makeRequest(path, method, query, jsonBody);
        const Answer answer = co_await send(std::move(request));
        co_return decodeEnvelope<T>(answer, path.text);
    }
    template <typename T>
    QCoro::Task<T> data(QString path, QByteArray method, Query query = {},
                        std::optional<QByteArray> jsonBody = std::nullopt)
    {
        // Awaited here, so a refused path is thrown where the task is awaited, like any error.
        const Path encoded = Path::fromText(path);
        co_return co_await data<T>(encoded, std::move(method), std::move(query),
                                   std::move(jsonBody));
    }

    // The APIError for a non-2xx answer: the service's message and code when its error body
    // says so, else "Request failed (<status>)".
    static APIError parseError(qint64 status, const QByteArray &body);

    template <typename T> static T decodePlain(const Answer &answer)
    {
        const QJsonValue value = parseAnswer(answer, typeName<T>());
        try {
            return Json::Decoder<T>::decode(value);
        } catch (const DecodeError &failure) {
            throw decodeError(answer.status, typeName<T>(), failure.description());
        }
    }
    template <typename T> static T decodeEnvelope(const Answer &answer, const QString &path)
    {
        const QString envelopeName = QStringLiteral("Envelope<%1>").arg(typeName<T>());
        const QJsonValue value = parseAnswer(answer, envelopeName);
        const std::optional<QJsonValue> payload = envelopeData(value, answer.status, envelopeName);
        if (!payload)
            throw emptyData(path);
        try {
            return Json::Decoder<T>::decode(*payload);
        } catch (const DecodeError &failure) {
            throw decodeError(answer.status, envelopeName,
                              QStringLiteral("data: ") + failure.description());
        }
    }

    // A record the service answers as itself, though a service may still wrap it in the
    // {"success", "data"} envelope: an object with a boolean "success" and a "data" key is read
    // as the envelope, anything else as the record.
    template <typename T> static T decodeRecord(const Answer &answer, const QString &path)
    {
        const QJsonValue value = parseAnswer(answer, typeName<T>());
        if (!isEnvelope(value))
            return decodePlain<T>(answer);
        return decodeEnvelope<T>(answer, path);
    }

    // "QList<ActionItem>" rather than a mangled name, for "decode_error" messages.
    template <typename T> static QString typeName() { return demangle(typeid(T).name()); }
    static QString demangle(const char *mangled);

    using PinVersionResult = APIClientTypes::PinVersionResult;
    using SelectPrimaryRecordingResult = APIClientTypes::SelectPrimaryRecordingResult;
    using LiveSessionData = APIClientTypes::LiveSessionData;
    using SegmentOp = APIClientTypes::SegmentOp;
    using SpeakerPatch = APIClientTypes::SpeakerPatch;
    using SegmentEditResult = APIClientTypes::SegmentEditResult;

    // ---- Meetings ("reviews")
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
    QCoro::Task<ReviewsPage> listReviews(QString teamId, std::optional<double> page = {},
                                         std::optional<QString> status = {},
                                         std::optional<QString> exitReason = {},
                                         std::optional<qint64> callAtAfter = {},
                                         std::optional<qint64> callAtBefore = {});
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

    // ---- A call while it runs, and the finished summary
    QCoro::Task<LiveSessionData> liveSession(QString teamId, QString reviewUriId);
    QCoro::Task<LiveTranscriptData> liveTranscript(QString teamId, QString reviewUriId,
                                                   QString after);
    QCoro::Task<LiveSummaryData> liveSummary(QString teamId, QString reviewUriId);
    QCoro::Task<LiveSummaryContent> getSummary(QString teamId, QString reviewUriId);

    // ---- Transcript edits and speakers
    struct SpeakerStatsWithFeatures {
        QList<SpeakerStat> speakers;
        std::optional<bool> speakerAnalyticsAvailable;
    };
    QCoro::Task<QList<SpeakerStat>> speakerStats(QString teamId, QString reviewUriId);
    QCoro::Task<SpeakerStatsWithFeatures> speakerStatsWithFeatures(QString teamId,
                                                                   QString reviewUriId);
    QCoro::Task<QList<SpeakerSuggestion>> speakerSuggestions(QString teamId, QString reviewUriId);
    QCoro::Task<void> dismissSpeakerSuggestion(QString teamId, QString reviewUriId,
                                               QString suggestionId);
    QCoro::Task<AssignSpeakerResult>
    approveSpeakerSuggestion(QString teamId, QString reviewUriId, QString suggestionId,
                             std::optional<QString> candidateId = {});
    QCoro::Task<AssignSpeakerResult> assignSpeaker(QString teamId, QString reviewUriId,
                                                   QString label, std::optional<QString> userId,
                                                   std::optional<QString> contactId,
                                                   std::optional<QString> email,
                                                   std::optional<QString> name);
    // `speakers`: code -> new speaker data; `segments`: segment id -> code.
    QCoro::Task<TranscriptEditResult> editTranscript(QString teamId, QString reviewUriId,
                                                     QMap<QString, SpeakerPatch> speakers,
                                                     QMap<QString, QString> segments);
    QCoro::Task<SegmentEditResult> editTranscriptSegments(QString teamId, QString reviewUriId,
                                                          QList<SegmentOp> ops);

    // ---- Notes ("personal" scope, or none / "shared" for the meeting's shared notes)
    QCoro::Task<NotesSnapshot> getNotes(QString teamId, QString reviewUriId,
                                        std::optional<QString> scope = {});
    QCoro::Task<NotesSnapshot> patchNotes(QString teamId, QString reviewUriId,
                                          QList<NotePatch> patches,
                                          std::optional<QString> scope = {});
    QCoro::Task<NotePatchesPage> notePatches(QString teamId, QString reviewUriId, QString after,
                                             std::optional<QString> scope = {});

    // ---- Downloads of a meeting's files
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

    // ---- Calendar
    struct TimeWindow {
        QDateTime start;
        QDateTime end;
    };
    QCoro::Task<QList<CalendarEvent>> calendarEvents(std::optional<bool> upcoming = {},
                                                     std::optional<qint64> limit = {},
                                                     QStringList userIds = {},
                                                     std::optional<TimeWindow> window = {});
    QCoro::Task<void> calendarSync();
    QCoro::Task<QString> generateMeetURL(QString timezone);
    QCoro::Task<QString> generateTeamsURL(QString timezone);
    // The uri id of the meeting that will record the event, when the service says.
    QCoro::Task<std::optional<QString>>
    confirmCalendarEvent(QString eventId, QString teamId, std::optional<bool> applyToSeries = {});
    QCoro::Task<EventVisibility> getCalendarEventVisibility(QString eventId, QString teamId);
    QCoro::Task<EventVisibility> setCalendarEventVisibility(QString eventId, QString teamId,
                                                            QString accessLevel,
                                                            QStringList viewerUserIds);

    // ---- Notes change feed
    // Opens the event stream that announces each stored patch of a meeting's notes. The token
    // goes in the query item "token" as well as in "Authorization". Resumes once the answer's
    // head arrived; the caller reads the returned stream until it ends.
    QCoro::Task<std::unique_ptr<NotesStream>> notesStream(QString teamId, QString reviewUriId,
                                                          QString after,
                                                          std::optional<QString> scope = {});

    // ---- Uploads of recorded calls (chunks in file order, then finalize, then complete)
    QCoro::Task<InitUploadData> initUpload(QString teamId, QString reviewId, QString title,
                                           QString fileName, QString mimeType);
    // Returns the meeting id the service reports, if any.
    QCoro::Task<std::optional<QString>> completeRecording(QString teamId, QString uploadUriId,
                                                          QString fileId, QDateTime startedAt,
                                                          QList<SpeakerSpan> speakers);
    QCoro::Task<void> uploadChunk(QString teamId, QString uploadUriId, QString fileId, qint64 index,
                                  QByteArray chunk);
    QCoro::Task<void> finalizeFile(QString teamId, QString uploadUriId, QString fileId);
    QCoro::Task<void> finalizeUpload(QString teamId, QString uploadUriId);
    QCoro::Task<void> deleteUpload(QString teamId, QString uploadUriId);

    // ---- Action items and their evidence
    QCoro::Task<QList<ActionItem>> getActionItems(QString teamId,
                                                  std::optional<QString> status = {});
    QCoro::Task<ActionItem> getActionItem(QString teamId, QString id);
    QCoro::Task<void> setActionItemStatus(QString teamId, QString actionItemId, QString status);
    QCoro::Task<void> patchActionItem(QString teamId, QString id, QString status,
                                      std::optional<qint64> sortOrder = {});
    // Returns the new item's id.
    QCoro::Task<QString> createActionItem(QString teamId, std::optional<QString> reviewId,
                                          QString text, std::optional<QString> description,
                                          std::optional<QString> assigneeContactId,
                                          std::optional<QString> assigneeLabel);
    QCoro::Task<void> updateActionItem(QString teamId, QString id, QString text,
                                       std::optional<QString> description,
                                       std::optional<QString> assigneeContactId,
                                       std::optional<QString> assigneeLabel,
                                       std::optional<QString> reviewId);
    // The edit with explicit nulls for what the user cleared.
    QCoro::Task<void> updateActionItem(QString teamId, QString id, ActionItemEdit edit);
    QCoro::Task<ActionEvidencePage> getActionEvidence(QString teamId, QString actionItemId,
                                                      bool includeHistory, qint64 limit,
                                                      qint64 offset);
    QCoro::Task<SplitActionEvidenceResult> splitActionEvidence(QString teamId, QString actionItemId,
                                                               QStringList candidateIds,
                                                               QString idempotencyKey);

    // ---- Account, workspace, members and contacts
    // Checks `token` (not the provider's): the session check of sign-in.
    QCoro::Task<AuthInfoResponse> authInfo(QString token);
    // Returns the workspace the service now holds as active.
    QCoro::Task<QString> setActiveTeam(QString teamId);
    QCoro::Task<void> patchUser(std::optional<QString> firstName, std::optional<QString> lastName);
    QCoro::Task<void> requestPasswordReset(QString email);
    QCoro::Task<QList<ApiToken>> listApiTokens();
    // The answer holds the full secret once; it is neither kept nor logged here.
    QCoro::Task<CreatedApiToken> createApiToken(QString name);
    QCoro::Task<void> revokeApiToken(QString id);
    QCoro::Task<TeamDetail> getTeamDetail(QString teamId);
    QCoro::Task<void> patchTeam(QString teamId, std::optional<QString> name,
                                std::optional<QString> language, std::optional<bool> recordVideo,
                                std::optional<bool> autoJoin, std::optional<bool> emailRecap);
    QCoro::Task<void> patchMemberSettings(QString teamId, MemberAutoJoinMode autoJoin);
    QCoro::Task<void> inviteUser(QString teamId, QString email);
    QCoro::Task<void> deleteInvite(QString inviteId);
    QCoro::Task<void> removeMember(QString teamId, QString userId);
    QCoro::Task<QList<TeamContact>> listContacts(QString teamId);
    QCoro::Task<QList<TeamContact>> searchContacts(QString teamId, QString query);
    QCoro::Task<TeamContact> createContact(QString teamId, QString name,
                                           std::optional<QString> email);
    QCoro::Task<TeamContact> renameContact(QString teamId, QString contactId, QString name);

    // ---- Topic trackers
    QCoro::Task<QList<TopicTracker>> topicTrackers(QString teamId);
    QCoro::Task<TopicTracker> createTopicTracker(QString teamId, QString name, QString scope,
                                                 QStringList phrases, QString mode);
    QCoro::Task<void> deleteTopicTracker(QString teamId, QString trackerId);
    QCoro::Task<TopicTracker> addTopicTrackerPhrase(QString teamId, QString trackerId,
                                                    QString phrase, QString mode);
    QCoro::Task<TopicTracker> deleteTopicTrackerPhrase(QString teamId, QString trackerId,
                                                       QString phraseId);
    QCoro::Task<TopicTracker> trackPhraseFromMeeting(QString teamId, QString reviewUriId,
                                                     QString name, QString scope, QString phrase,
                                                     QString mode);
    QCoro::Task<TopicHits> topicHits(QString teamId, QString reviewUriId);

    // ---- Assistant: streamed and plain answers, chats, context, tick, briefing, findings, Slack
    // Streams the answer to a typed question: `onTool` and `onText` run (on this thread, in
    // stream order) for each tool and answer-text event, before the result is returned. Falls
    // back to the plain endpoint when the service has no stream (404/405). When `holder` is
    // given, its destruction closes the connection at once (the answer then ends as cancelled);
    // a holder already gone sends nothing.
    QCoro::Task<AssistantAskResponse>
    assistantAskStream(QString teamId, std::optional<QString> meetingId, QString question,
                       std::optional<QString> chatId, QList<AssistantAskMention> mentions,
                       std::function<void(const QString &)> onTool,
                       std::function<void(const QString &)> onText, QPointer<QObject> holder = {});
    QCoro::Task<AssistantAskResponse> assistantAsk(QString teamId, QString question,
                                                   QString contextBrief, QString source,
                                                   std::optional<QString> meetingId,
                                                   std::optional<QString> chatId,
                                                   QList<AssistantAskMention> mentions);
    QCoro::Task<QList<AssistantChatSummary>> assistantChats(QString teamId);
    QCoro::Task<AssistantChatDetail> assistantChat(QString teamId, QString chatId);
    QCoro::Task<void> deleteAssistantChat(QString teamId, QString chatId);
    QCoro::Task<QList<Review>> askableMeetings(QString teamId);
    QCoro::Task<QList<AskPerson>> askPeople(QString teamId);
    QCoro::Task<AssistantAskContext> assistantContext(QString teamId,
                                                      std::optional<QString> meetingId = {});
    QCoro::Task<AssistantTickResponse>
    assistantTick(QString teamId, QString reviewUriId, std::optional<QString> after,
                  QString contextBrief, QStringList responsibilityTopics, QStringList openTeamTasks,
                  bool allowUnnamedAsked, AssistantKindSet allowedKinds);
    QCoro::Task<AssistantBriefingResponse> assistantBriefing(QString teamId, QString reviewUriId,
                                                             QString previousContext);
    QCoro::Task<QList<AssistantFinding>> getAssistantFindings(QString teamId, QString reviewUriId);
    QCoro::Task<QList<AssistantFinding>>
    upsertAssistantFindings(QString teamId, QString reviewUriId,
                            QList<AssistantFindingDraft> findings);
    QCoro::Task<AssistantFinding> dismissAssistantFinding(QString teamId, QString reviewUriId,
                                                          QString findingId);
    QCoro::Task<AssistantFinding> classifyAssistantFinding(QString teamId, QString reviewUriId,
                                                           QString findingId);
    // Returns the new action item's id.
    QCoro::Task<QString> convertAssistantFinding(QString teamId, QString reviewUriId,
                                                 QString findingId,
                                                 std::optional<QString> text = {});
    QCoro::Task<SlackIntegrationStatus> teamSlackStatus(QString teamId);
    QCoro::Task<QList<SlackChannel>> slackChannels(QString teamId);
    QCoro::Task<void> postAnswerToSlack(QString teamId, SlackAnswerPost post);

Q_SIGNALS:
    // The service refused the signed-in session's token (see APIError::isAuthFailure). Sent once
    // per token, whichever request saw it first, and only while the provider still hands out that
    // token; the session check (`authInfo`), which tests a token of its own, reports to its caller.
    void sessionRejected();

public:
    // The two sessions: every request and download, and the long-lived event streams.
    QNetworkAccessManager *session() const { return m_session; }
    QNetworkAccessManager *streamSession();

    // "/team/<teamId>/<rest...>", every part one encoded segment.
    static Path teamPath(const QString &teamId, std::initializer_list<QString> rest);

private:
    // Throws for a missing HTTP answer, a non-2xx status or a body that is not JSON.
    static QJsonValue parseAnswer(const Answer &answer, const QString &typeName);
    static std::optional<QJsonValue> envelopeData(const QJsonValue &value, int status,
                                                  const QString &typeName);
    static bool isEnvelope(const QJsonValue &value);
    static APIError decodeError(qint64 status, const QString &typeName, const QString &description);
    static APIError emptyData(const QString &path);
    // Decodes a summary answer (enveloped when `envelopePath` is given) on a pool thread, a
    // section and a bullet at a time, and hands the heap it used back to the system.
    static QCoro::Task<LiveSummaryContent> decodeSummary(Answer answer,
                                                         std::optional<QString> envelopePath);
    // Sends sessionRejected when an answer refuses the provider's token for the first time.
    void noteSessionRejection(const Request &request, const Answer &answer);
    void noteSessionRejection(const Request &request, const APIError &error);

    mutable QMutex m_mutex; // guards the two providers, which other threads may swap
    TokenProvider m_tokenProvider;
    BaseUrlProvider m_baseUrl;
    QNetworkAccessManager *m_session = nullptr;
    QNetworkAccessManager *m_streamSession = nullptr;
    QByteArray m_rejectedAuthorization; // the last "Authorization" the service refused
};
