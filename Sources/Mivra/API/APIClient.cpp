/*
 * Builds each request by joining a percent-encoded path to the base URL, sends it through one
 * Transfer per origin, and turns the answer into JSON for the decoders or into an APIError. Path's
 * factories refuse bad segments before anything is sent, and makeRequest refuses a base URL that
 * is not allowed. send loops while a redirect leads to another origin, checks the cancellation
 * around each wait, and passes the final answer to noteSessionRejection, which may start a
 * separate check of the session's token. The two providers are shared under one mutex; the session
 * bookkeeping has no lock. Large answers are decoded on a two-thread pool.
 */
#include "APIClient.h"

#include "API/AccountApi.h"
#include "API/ActionItemsApi.h"
#include "API/AssistantApi.h"
#include "API/CalendarApi.h"
#include "API/DecodingHeap.h"
#include "API/FilesApi.h"
#include "API/LiveApi.h"
#include "API/MeetingsApi.h"
#include "API/NotesApi.h"
#include "API/TopicsApi.h"
#include "API/TranscriptApi.h"
#include "API/Transfer.h"
#include "API/UploadsApi.h"
#include "Http/BoundedSession.h"
#include "MivraMeetingSettings/PathSegment.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <cstdlib>
#include <cxxabi.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The one place an id becomes part of a request path: "reviews/.." would otherwise reach the
// workspace with the token.
[[noreturn]] void refuseId()
{
    throw APIError(0, QStringLiteral("invalid_id"),
                   QStringLiteral("This link or item does not name anything that can be opened."));
}

QByteArray encodeSegment(const QString &segment)
{
    // No value means the segment was refused; refuseId does not return, so the value is there to
    // be moved out below.
    std::optional<QByteArray> encoded = PathSegment::encoded(segment);
    if (!encoded)
        refuseId();
    return *std::move(encoded);
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

APIClient::Path APIClient::Path::of(std::initializer_list<QString> segments)
{
    Path path;
    for (const QString &segment : segments) {
        // The two forms grow side by side: {"team", "a/b"} reads "/team/a/b" but is sent as
        // "/team/a%2Fb".
        path.text += u'/' + segment;
        path.encoded += '/' + encodeSegment(segment);
    }
    return path;
}

APIClient::Path APIClient::Path::fromText(const QString &text)
{
    Path path;
    path.text = text;
    const QStringList parts = text.split(u'/');
    // Each "/" is written before its part, so "/team/7" splits into "", "team", "7" and comes out
    // unchanged. A doubled or trailing "/" leaves an empty part, which is refused. A "/" inside an
    // id cannot be told from a separator here; such ids need Path::of.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i)
            path.encoded += '/';
        if (i || !parts[i].isEmpty()) // the leading "/" leaves an empty first part
            path.encoded += encodeSegment(parts[i]);
    }
    return path;
}

APIClient::Path APIClient::Path::fromEncoded(const QString &encodedPath)
{
    Path path;
    const QStringList parts = encodedPath.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (i == 0 && part.isEmpty()) // the leading "/"
            continue;
        // Encoded, "." and ".." stay as they are: refused here as they are for an id.
        if (!PathSegment::encoded(part))
            refuseId();
        path.text += u'/' + QUrl::fromPercentEncoding(part.toLatin1());
        path.encoded += '/' + part.toLatin1();
    }
    return path;
}

APIClient::Path APIClient::teamPath(const QString &teamId, std::initializer_list<QString> rest)
{
    // Path::of encodes each segment by itself and operator+ merely concatenates, so every added
    // piece must bring its own leading "/", as Path::of does.
    Path path = Path::of({QStringLiteral("team"), teamId});
    for (const QString &segment : rest)
        path = path + Path::of({segment});
    return path;
}

// Members are initialised in the order the class declares them, so the providers and the session
// are in place before the area objects receive *this. The stream session stays null until it is
// first asked for.
APIClient::APIClient(BaseUrlProvider baseUrl, TokenProvider tokenProvider, QObject *parent)
    : QObject(parent), m_tokenProvider(std::move(tokenProvider)), m_baseUrl(std::move(baseUrl)),
      m_session(new BoundedSession(this)), m_meetings(std::make_unique<MeetingsApi>(*this)),
      m_live(std::make_unique<LiveApi>(*this)),
      m_transcript(std::make_unique<TranscriptApi>(*this)),
      m_notes(std::make_unique<NotesApi>(*this)), m_files(std::make_unique<FilesApi>(*this)),
      m_calendar(std::make_unique<CalendarApi>(*this)),
      m_uploads(std::make_unique<UploadsApi>(*this)),
      m_actionItems(std::make_unique<ActionItemsApi>(*this)),
      m_account(std::make_unique<AccountApi>(*this)), m_topics(std::make_unique<TopicsApi>(*this)),
      m_assistant(std::make_unique<AssistantApi>(*this))
{
    // Redirects are followed hop by hop by Transfer; the session never follows one on its own.
    m_session->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

// Defined here because the header only forward-declares the area classes, and unique_ptr needs
// their complete types to delete them.
APIClient::~APIClient() = default;

void APIClient::setTokenProvider(TokenProvider provider)
{
    // A request already built keeps the header it was given; the new provider counts from the next
    // reading of the token.
    QMutexLocker lock(&m_mutex);
    m_tokenProvider = std::move(provider);
}

APIClient::TokenProvider APIClient::tokenProvider() const
{
    // A copy is returned, so the caller can run it without holding the client's mutex.
    QMutexLocker lock(&m_mutex);
    return m_tokenProvider;
}

std::optional<QString> APIClient::currentToken() const
{
    // The provider runs while the mutex is held, and QMutex is not recursive: a provider that
    // called back into a method taking this mutex would deadlock. No provider at all counts as no
    // account.
    QMutexLocker lock(&m_mutex);
    return m_tokenProvider ? m_tokenProvider() : std::nullopt;
}

void APIClient::setBaseUrlProvider(BaseUrlProvider provider)
{
    QMutexLocker lock(&m_mutex);
    m_baseUrl = std::move(provider);
}

bool APIClient::isAllowedBaseUrl(const QUrl &url)
{
    // Checked for each request rather than when the provider is set, since the provider may return
    // another address every time. An empty QUrl, which is what a missing provider yields, fails
    // here.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

APIClient::Request APIClient::makeRequest(const Path &path, const QByteArray &method,
                                          const Query &query,
                                          const std::optional<QByteArray> &jsonBody,
                                          bool withToken) const
{
    QUrl base;
    {
        // The lock ends with this block because currentToken below takes the same non-recursive
        // mutex.
        QMutexLocker lock(&m_mutex);
        base = m_baseUrl ? m_baseUrl() : QUrl();
    }
    if (!isAllowedBaseUrl(base))
        throw APIError(
            0, QStringLiteral("invalid_base_url"),
            QStringLiteral("The service address must use https (or http on this computer)."));

    // The operation's path is appended to the base path as text; nothing is resolved.
    QByteArray encoded = base.toEncoded(QUrl::RemovePath | QUrl::RemoveQuery |
                                        QUrl::RemoveFragment | QUrl::StripTrailingSlash);
    // With a base path of "/api" and an operation path of "/team/7" the request goes to
    // "/api/team/7"; resolving the second against the first would have dropped "/api".
    encoded += base.path(QUrl::FullyEncoded).toUtf8() + path.encoded;
    // The operation's query replaces the base URL's own, which is used only when the operation has
    // none. Names and values are encoded apart from the separators, so ("q", "a&b") becomes
    // "q=a%26b".
    if (!query.isEmpty()) {
        QByteArray q;
        for (const auto &[name, value] : query) {
            if (!q.isEmpty())
                q += '&';
            q += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        }
        encoded += '?' + q;
    } else if (base.hasQuery()) {
        encoded += '?' + base.query(QUrl::FullyEncoded).toUtf8();
    }

    Request request;
    request.path = path.text;
    request.method = method;
    // The bytes are encoded already, so strict parsing is used: a malformed address becomes
    // invalid instead of being silently corrected.
    request.request = QNetworkRequest(QUrl::fromEncoded(encoded, QUrl::StrictMode));
    // With withToken false both flags stay false, so a refusal of the request's own header never
    // starts a check of the signed-in session.
    if (const std::optional<QString> token = withToken ? currentToken() : std::nullopt) {
        request.request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
        request.authorized = true;
        request.sessionToken = true;
    }
    if (jsonBody) {
        request.request.setHeader(QNetworkRequest::ContentTypeHeader,
                                  QByteArrayLiteral("application/json"));
        request.body = *jsonBody;
    }
    return request;
}

QNetworkAccessManager *APIClient::streamSession()
{
    // Made on first use and owned by the client as its parent. Neither the test nor the assignment
    // is locked, so this belongs on the client's own thread.
    if (!m_streamSession) {
        m_streamSession = new BoundedSession(this);
        m_streamSession->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return m_streamSession;
}

QCoro::Task<APIClient::Answer> APIClient::send(Request request)
{
    return send(std::move(request), m_session);
}

QCoro::Task<APIClient::Answer> APIClient::send(Request request, QNetworkAccessManager *session)
{
    // Held for the whole exchange: the caller may let go of it while the request runs.
    const Cancellation cancellation = request.cancellation;
    // One pass per Transfer. The hop count is carried into the next pass, so changing origin does
    // not start it afresh; origin changes have a limit of their own.
    for (int hops = 0, originChanges = 0;;) {
        if (cancellation && cancellation->isCancelled())
            throw RequestCancellation::error();
        // Lives in the coroutine's frame across the waits below. It is also the connection's
        // context object, so a queued abort still pending when it is destroyed is dropped and the
        // captured reference is not used.
        Transfer transfer(session, request, hops);
        if (cancellation)
            // Queued: the transfer never ends inside the canceller's own call.
            QObject::connect(
                cancellation.get(), &RequestCancellation::cancelled, &transfer,
                [&transfer] {
                    if (!transfer.isFinished() && transfer.reply())
                        transfer.reply()->abort();
                },
                Qt::QueuedConnection);
        transfer.collectBody();
        // A transfer that has already finished must not be awaited: its signal has gone by, and
        // the coroutine would never resume.
        if (!transfer.isFinished())
            co_await qCoro(&transfer, &Transfer::finished);
        // Withdrawn meanwhile: an answer that came in before the stop counts for nothing.
        if (cancellation && cancellation->isCancelled())
            throw RequestCancellation::error();
        // Tested before the transport error, so an oversized body is reported as such even when
        // the reply carries an error too.
        if (transfer.isTooLarge())
            throw ResponseLimits::tooLarge(transfer.status());
        if (transfer.crossOriginRedirect()) {
            if (std::optional<Request> next = transfer.crossOriginFollowUp()) {
                // Counted before comparing: with a limit of 2, the third change of origin throws.
                if (++originChanges > Transfer::maxOriginChanges)
                    throw Transfer::tooManyRedirects();
                request = *std::move(next);
                hops = transfer.hops();
                continue;
            }
            // No follow-up request is possible, so the redirect itself becomes the answer, without
            // a body. A status of 302 then reaches callers of parseAnswer as "Request failed
            // (302)".
            Answer refused;
            refused.isHttp = true;
            refused.status = transfer.status();
            co_return refused;
        }
        if (const std::optional<TransportError> error = transfer.transportError())
            throw *error;
        Answer answer;
        const QVariant status =
            transfer.reply()->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Without an HTTP status the attribute is invalid: isHttp is false and the status 0, which
        // parseAnswer rejects.
        answer.isHttp = status.isValid();
        answer.status = status.toInt();
        answer.contentType = transfer.contentType();
        answer.retryAfter = transfer.reply()->rawHeader("Retry-After");
        answer.body = co_await transfer.takeBody();
        if (cancellation && cancellation->isCancelled())
            throw RequestCancellation::error();
        // After a change of origin this is the follow-up request, so its own flag and header
        // decide, not those of the first one.
        noteSessionRejection(request, answer);
        co_return answer;
    }
}

void APIClient::noteSessionRejection(const Request &request, const Answer &answer)
{
    if (request.sessionToken && answer.isHttp && answer.status == 403)
        noteSessionRejection(request, parseError(answer.status, answer.body));
}

void APIClient::noteSessionRejection(const Request &request, const APIError &error)
{
    if (!request.sessionToken || !error.isAuthFailure())
        return;
    // Three cases need no check: the token is no longer current, its rejection was already
    // announced, or a check of it is under way. Ten operations refused together thus start one
    // check.
    const QByteArray sent = request.request.rawHeader("Authorization");
    if (!isCurrentAuthorization(sent) || sent == m_rejectedAuthorization ||
        m_checkedAuthorizations.contains(sent))
        return;
    // An operation may be refused to this user while the session itself stands (a member asking
    // for an admin's action): the session is asked about once, and only its own refusal ends it.
    m_checkedAuthorizations.insert(sent);
    // Not awaited: a QCoro task starts at once and runs on after its handle is dropped. The token
    // must be in the set before this call, because a check that ended without suspending would
    // remove it first and the later insert would block further checks.
    checkSession(sent);
}

bool APIClient::isCurrentAuthorization(const QByteArray &authorization) const
{
    // Must spell the header exactly as makeRequest does, or every refusal would look stale.
    const std::optional<QString> current = currentToken();
    // An account switch or sign-in since the request left: the refusal is about a token that is
    // no longer in use.
    return !authorization.isEmpty() && current && authorization == "Bearer " + current->toUtf8();
}

QCoro::Task<void> APIClient::checkSession(QByteArray authorization)
{
    // The client may be destroyed during the wait, so no member may be touched afterwards until
    // this pointer is tested. The header is taken by value for the same reason: a reference could
    // outlive its source.
    QPointer<APIClient> self(this);
    const QString token = QString::fromUtf8(authorization.mid(int(qstrlen("Bearer "))));
    bool refused = false;
    try {
        const AuthInfoResponse info = co_await m_account->authInfo(token);
        Q_UNUSED(info);
    } catch (const APIError &error) {
        refused = error.isAuthFailure();
    } catch (...) {
        // No answer about the session: it stands until the service says otherwise.
    }
    if (!self)
        co_return;
    // Removed whatever the outcome, so a token that stood this time can be checked again after a
    // later refusal.
    m_checkedAuthorizations.remove(authorization);
    if (!refused || !isCurrentAuthorization(authorization) ||
        authorization == m_rejectedAuthorization)
        co_return;
    // Recorded before the signal, so that a slot whose own requests are refused with the same
    // token does not set off a second announcement.
    m_rejectedAuthorization = authorization;
    emit sessionRejected();
}

QCoro::Task<void> APIClient::performSuccessOnly(Request request)
{
    Cancellation cancellation = request.cancellation;
    Answer answer = co_await send(std::move(request));
    // Decodes to bool because decodeAnswer keeps its result in an optional, which cannot hold
    // void.
    std::function<bool(const Answer &)> decode = [](const Answer &answer) {
        const QJsonValue value = parseAnswer(answer, QStringLiteral("SuccessOnly"));
        if (!value.isObject() || !value.toObject().value(QLatin1String("success")).isBool())
            throw decodeError(answer.status, QStringLiteral("SuccessOnly"),
                              QStringLiteral("missing boolean \"success\""));
        return true;
    };
    co_await decodeAnswer<bool>(std::move(answer), std::move(decode), std::move(cancellation));
}

namespace {
// Atomic because the decoding threads read it while another thread may set it.
std::atomic<bool> trimAfterDecoding = true;
} // namespace

void DecodingHeap::setTrimAfterDecoding(bool trim)
{
    trimAfterDecoding = trim;
}

void DecodingHeap::trim()
{
#ifdef __GLIBC__
    if (trimAfterDecoding)
        malloc_trim(0);
#endif
}

QCoro::Task<void> APIClient::onDecodingThread(std::function<void()> work)
{
    // Two threads: a large answer decoding does not hold up every other one, and no more than two
    // read trees of tens of megabytes are held at once.
    static QThreadPool *const decoding = [] {
        // Created on the first large answer, with the application object as parent, so that object
        // has to exist by then.
        auto *pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("answer decoding"));
        pool->setMaxThreadCount(2);
        return pool;
    }();
    // Decodings waiting or running.
    static std::atomic<int> decodings = 0;
    // Counted before the work is queued, so waiting decodings are included: with three pending the
    // count falls 2, 1, 0 and only the last one trims.
    ++decodings;
    QFuture<void> done = QtConcurrent::run(decoding, [work = std::move(work)]() mutable {
        // The work must not throw, or the count below would never return to 0; decodeAnswer's work
        // catches everything and stores the failure.
        work();
        // The answer and whatever else the work held go here, not on the awaiting thread; the
        // heap pages they freed are handed back, or the heap keeps them resident for as long as
        // the program runs. The trim walks the whole heap holding the allocator's lock, and every
        // thread that allocates meanwhile waits: the last of the decodings under way (a screen
        // asks for several lists at once) trims once for all of them.
        work = nullptr;
        if (--decodings == 0)
            DecodingHeap::trim();
    });
    // The future finishes after any trim, so the awaiting coroutine resumes only then.
    co_await done;
}

APIError APIClient::parseError(qint64 status, const QByteArray &body)
{
    const QString fallback = QStringLiteral("Request failed (%1)").arg(status);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return APIError(status, std::nullopt, fallback);
    const QJsonObject object = document.object();
    // Any listed key of the wrong type makes the whole body unreadable.
    auto stringOrAbsent = [](const QJsonObject &o, const char *key,
                             bool &ok) -> std::optional<QString> {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        // The empty string returned for a wrong type is never shown: ok turns false and the caller
        // falls back to the generic message.
        if (!v.isString())
            ok = false;
        return v.toString();
    };
    bool ok = true;
    const std::optional<QString> message = stringOrAbsent(object, "message", ok);
    const std::optional<QString> code = stringOrAbsent(object, "code", ok);
    std::optional<QString> innerMessage;
    std::optional<QString> innerCode;
    const QJsonValue inner = object.value(QLatin1String("error"));
    if (inner.isObject()) {
        innerMessage = stringOrAbsent(inner.toObject(), "message", ok);
        innerCode = stringOrAbsent(inner.toObject(), "code", ok);
    } else if (!inner.isUndefined() && !inner.isNull()) {
        ok = false;
    }
    if (!ok)
        return APIError(status, std::nullopt, fallback);
    // Code and message are chosen separately, the inner "error" object first. {"code": "x",
    // "error": {"message": "b"}} gives message "b" with code "x".
    return APIError(status, innerCode ? innerCode : code,
                    innerMessage ? *innerMessage : message.value_or(fallback));
}

QJsonValue APIClient::parseAnswer(const Answer &answer, const QString &typeName)
{
    if (!answer.isHttp)
        throw APIError(0, std::nullopt, QStringLiteral("No HTTP response"));
    if (answer.status < 200 || answer.status > 299) {
        APIError refused = parseError(answer.status, answer.body);
        // "Retry-After" may hold a date instead of seconds, so the current time is passed along to
        // turn it into a wait.
        refused.retryAfterSeconds =
            APIError::parseRetryAfter(answer.retryAfter, QDateTime::currentDateTimeUtc());
        throw refused;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body, &error);
    // An empty body fails here as well, so a 2xx answer without content is a decode error to every
    // caller.
    if (error.error != QJsonParseError::NoError)
        throw decodeError(
            answer.status, typeName,
            answer.body.isEmpty()
                ? QStringLiteral("the body is empty")
                : QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset));
    // fromJson accepts only an array or an object at the top level, so whatever is not an array is
    // an object.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

std::optional<QJsonValue> APIClient::envelopeData(const QJsonValue &value, int status,
                                                  const QString &typeName)
{
    if (!value.isObject())
        throw decodeError(status, typeName, QStringLiteral("the answer is not an object"));
    const QJsonObject object = value.toObject();
    if (!object.value(QLatin1String("success")).isBool())
        throw decodeError(status, typeName, QStringLiteral("missing boolean \"success\""));
    const QJsonValue payload = object.value(QLatin1String("data"));
    // Absent and null are treated alike and are not an error here; decodeEnvelope is what turns
    // them into "empty_data".
    if (payload.isUndefined() || payload.isNull())
        return std::nullopt;
    return payload;
}

APIError APIClient::decodeError(qint64 status, const QString &typeName, const QString &description)
{
    return APIError(status, QStringLiteral("decode_error"),
                    QStringLiteral("Failed to decode %1: %2").arg(typeName, description));
}

APIError APIClient::emptyData(const QString &path)
{
    // The status is given as 200 whichever 2xx arrived; the code is what tells this error apart.
    return APIError(200, QStringLiteral("empty_data"),
                    QStringLiteral("Empty response data for ") + path);
}

QString APIClient::demangle(const char *mangled)
{
    int status = 0;
    // The buffer comes from malloc and must go back through free, after the QString has copied it.
    // On failure it is null, which free accepts, and the mangled name is used instead.
    char *readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name =
        status == 0 && readable ? QString::fromLatin1(readable) : QString::fromLatin1(mangled);
    std::free(readable);
    return name.remove(QLatin1String("(anonymous namespace)::"));
}
