#pragma once

// The one gateway to the meeting-notes service's HTTP API: the transport every operation sends on.
// The operations are grouped by area in small classes the client owns (`client.meetings()`,
// `client.calendar()`, ...; one header each, API/<Area>Api.h). Every operation is a coroutine that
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
#include "API/RequestCancellation.h"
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
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>

class AccountApi;
class ActionItemsApi;
class AssistantApi;
class CalendarApi;
class FilesApi;
class LiveApi;
class MeetingsApi;
class NotesApi;
class QNetworkAccessManager;
class TopicsApi;
class TranscriptApi;
class UploadsApi;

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
        // A path a rule library wrote with its ids already encoded a segment each; an empty, "."
        // or ".." segment is refused as above.
        static Path fromEncoded(const QString &path);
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
        // Withdraws the request: not sent once cancelled, stopped when cancelled under way.
        Cancellation cancellation;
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

    // The operations, one group per area of the service, each sending on this client.
    MeetingsApi &meetings() { return *m_meetings; }
    LiveApi &live() { return *m_live; }
    TranscriptApi &transcript() { return *m_transcript; }
    NotesApi &notes() { return *m_notes; }
    FilesApi &files() { return *m_files; }
    CalendarApi &calendar() { return *m_calendar; }
    UploadsApi &uploads() { return *m_uploads; }
    ActionItemsApi &actionItems() { return *m_actionItems; }
    AccountApi &account() { return *m_account; }
    TopicsApi &topics() { return *m_topics; }
    AssistantApi &assistant() { return *m_assistant; }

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
    // TransportError when the transfer fails or the request's cancellation withdrew it, APIError
    // "response_too_large" when the body passes the request's limit; never throws for an HTTP
    // status.
    QCoro::Task<Answer> send(Request request);
    QCoro::Task<Answer> send(Request request, QNetworkAccessManager *session);

    // Sends and decodes the plain answer as T (see decodeAnswer). A non-2xx status throws
    // parseError's APIError; an unreadable 2xx body throws "decode_error".
    template <typename T> QCoro::Task<T> perform(Request request)
    {
        Cancellation cancellation = request.cancellation;
        Answer answer = co_await send(std::move(request));
        std::function<T(const Answer &)> decode = &decodePlain<T>;
        co_return co_await decodeAnswer<T>(std::move(answer), std::move(decode),
                                           std::move(cancellation));
    }
    // As perform, for operations whose answer is {"success": ...} and carries nothing else.
    QCoro::Task<void> performSuccessOnly(Request request);

    // The enveloped request: {"success", "data"} decoded and "data" returned as T.
    template <typename T>
    QCoro::Task<T> data(Path path, QByteArray method, Query query = {},
                        std::optional<QByteArray> jsonBody = std::nullopt,
                        Cancellation cancellation = {})
    {
        Request request = makeRequest(path, method, query, jsonBody);
        request.cancellation = cancellation;
        Answer answer = co_await send(std::move(request));
        std::function<T(const Answer &)> decode = [at = path.text](const Answer &answer) {
            return decodeEnvelope<T>(answer, at);
        };
        co_return co_await decodeAnswer<T>(std::move(answer), std::move(decode),
                                           std::move(cancellation));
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

    // Answers up to this size are decoded where they are awaited: the hop to another thread and
    // back would cost more than they do.
    static constexpr qsizetype inlineDecodeBytes = 64 * 1024;

    // What `decode` makes of the answer, or what it throws, handed over where this is awaited.
    // A small answer is decoded there and then; a larger one on a thread of the client's decoding
    // pool, so a list of tens of megabytes never holds up the window (the answer is let go on that
    // thread too, and the heap its reading used handed back). A request withdrawn while its answer
    // was decoded ends cancelled, as one withdrawn under way does. What `decode` makes crosses
    // threads: it holds no QObject, nor anything else bound to the thread it was made on.
    template <typename T>
    static QCoro::Task<T> decodeAnswer(Answer answer, std::function<T(const Answer &)> decode,
                                       Cancellation cancellation = {})
    {
        if (answer.body.size() <= inlineDecodeBytes)
            co_return decode(answer);
        struct Decoded {
            std::optional<T> value;
            std::exception_ptr failure;
        };
        const auto decoded = std::make_shared<Decoded>();
        // Made in a statement of its own: g++ 12 destroys a temporary lambda inside a co_await
        // expression twice.
        std::function<void()> work = [decoded, decode = std::move(decode),
                                      answer = std::move(answer)] {
            try {
                decoded->value.emplace(decode(answer));
            } catch (...) {
                decoded->failure = std::current_exception();
            }
        };
        co_await onDecodingThread(std::move(work));
        if (cancellation && cancellation->isCancelled())
            throw RequestCancellation::error();
        if (decoded->failure)
            std::rethrow_exception(decoded->failure);
        co_return std::move(*decoded->value);
    }

    // "QList<ActionItem>" rather than a mangled name, for "decode_error" messages.
    template <typename T> static QString typeName() { return demangle(typeid(T).name()); }
    static QString demangle(const char *mangled);

Q_SIGNALS:
    // The service refused the signed-in session's token (see APIError::isAuthFailure). An
    // operation refused that way is followed by a check of the session itself
    // (`account().authInfo`), and only the session's own refusal is sent: once per token, and only
    // while the provider still hands out that token. An operation refused to this user while the
    // session stands ends nothing; its caller shows the refusal's message. The session check,
    // on a token of its own, tells its caller.
    void sessionRejected();

public:
    // The two sessions: every request and download, and the long-lived event streams.
    QNetworkAccessManager *session() const { return m_session; }
    QNetworkAccessManager *streamSession();

    // "/team/<teamId>/<rest...>", every part one encoded segment.
    static Path teamPath(const QString &teamId, std::initializer_list<QString> rest);

    // Decodes a summary answer (enveloped when `envelopePath` is given) a section and a bullet at
    // a time, a large one off the window's thread (see decodeAnswer).
    static QCoro::Task<LiveSummaryContent> decodeSummary(Answer answer,
                                                         std::optional<QString> envelopePath);
    // Checks the session when an error refuses the provider's token, and sends sessionRejected
    // when the service refuses the session too: for an answer read outside send (an event
    // stream), which send cannot see.
    void noteSessionRejection(const Request &request, const APIError &error);

private:
    // Runs `work` on the decoding pool (threads of its own, so an answer never waits behind the
    // shared pool's work, nor holds it up), lets it go there, and gives the heap back.
    static QCoro::Task<void> onDecodingThread(std::function<void()> work);
    // Throws for a missing HTTP answer, a non-2xx status or a body that is not JSON.
    static QJsonValue parseAnswer(const Answer &answer, const QString &typeName);
    static std::optional<QJsonValue> envelopeData(const QJsonValue &value, int status,
                                                  const QString &typeName);
    static APIError decodeError(qint64 status, const QString &typeName, const QString &description);
    static APIError emptyData(const QString &path);
    // As above, for an answer read whole.
    void noteSessionRejection(const Request &request, const Answer &answer);
    bool isCurrentAuthorization(const QByteArray &authorization) const;
    QCoro::Task<void> checkSession(QByteArray authorization);

    mutable QMutex m_mutex; // guards the two providers, which other threads may swap
    TokenProvider m_tokenProvider;
    BaseUrlProvider m_baseUrl;
    QNetworkAccessManager *m_session = nullptr;
    QNetworkAccessManager *m_streamSession = nullptr;
    QByteArray m_rejectedAuthorization;       // the last "Authorization" the service refused
    QSet<QByteArray> m_checkedAuthorizations; // sessions being asked about now

    std::unique_ptr<MeetingsApi> m_meetings;
    std::unique_ptr<LiveApi> m_live;
    std::unique_ptr<TranscriptApi> m_transcript;
    std::unique_ptr<NotesApi> m_notes;
    std::unique_ptr<FilesApi> m_files;
    std::unique_ptr<CalendarApi> m_calendar;
    std::unique_ptr<UploadsApi> m_uploads;
    std::unique_ptr<ActionItemsApi> m_actionItems;
    std::unique_ptr<AccountApi> m_account;
    std::unique_ptr<TopicsApi> m_topics;
    std::unique_ptr<AssistantApi> m_assistant;
};
