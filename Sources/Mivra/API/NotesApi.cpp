// A meeting's notes: the document, its patches, the patch log and the live change feed.

#include "NotesApi.h"

#include "API/NotesStream.h"
#include "API/SignalWait.h"
#include "API/Transfer.h"

using namespace Qt::StringLiterals;

namespace {

// "shared" and no scope both mean the shared notes, which take no query item.
void addScope(APIClient::Query &query, const std::optional<QString> &scope)
{
    if (scope && *scope != "shared"_L1)
        query.push_back({u"scope"_s, *scope});
}

} // namespace

QCoro::Task<std::unique_ptr<NotesStream>> NotesApi::notesStream(QString teamId, QString reviewUriId,
                                                                QString after,
                                                                std::optional<QString> scope)
{
    const std::optional<QString> token = m_client.currentToken();
    if (!token)
        throw APIError(401, u"no_token"_s, u"Not signed in"_s);
    Query query{{u"after"_s, after}, {u"token"_s, *token}};
    addScope(query, scope);
    Request request = m_client.makeRequest(
        APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"notes"_s, u"stream"_s}), "GET",
        query);
    request.timeoutMs = 3600 * 1000;
    request.lifetimeMs = 86400 * 1000;
    request.request.setRawHeader("Accept", "text/event-stream");

    auto transfer = std::make_unique<Transfer>(m_client.streamSession(), request);
    if (!transfer->hasHead() && !transfer->isFinished())
        co_await nextEmission(transfer.get(), &Transfer::headOrFinished);
    if (transfer->isTooLarge())
        throw ResponseLimits::tooLarge(transfer->status());
    if (const std::optional<TransportError> error =
            transfer->isFinished() ? transfer->transportError() : std::nullopt)
        throw *error;
    const QVariant status = transfer->reply()->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() < 200 || status.toInt() > 299 ||
        transfer->crossOriginRedirect())
        throw APIError(status.toInt(), std::nullopt, u"Notes stream rejected"_s);
    co_return std::make_unique<NotesStream>(std::move(transfer));
}

QCoro::Task<NotesSnapshot> NotesApi::getNotes(QString teamId, QString reviewUriId,
                                              std::optional<QString> scope)
{
    Query query;
    addScope(query, scope);
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"notes"_s});
    co_return co_await m_client.data<NotesSnapshot>(path, "GET", query);
}

QCoro::Task<NotesSnapshot> NotesApi::patchNotes(QString teamId, QString reviewUriId,
                                                QList<NotePatch> patches,
                                                std::optional<QString> scope)
{
    Query query;
    addScope(query, scope);
    const Path path = APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"notes"_s});
    co_return co_await m_client.data<NotesSnapshot>(path, "PATCH", query,
                                                    NotePatch::bodyJson(patches));
}

QCoro::Task<NotePatchesPage> NotesApi::notePatches(QString teamId, QString reviewUriId,
                                                   QString after, std::optional<QString> scope)
{
    Query query{{u"after"_s, after}};
    addScope(query, scope);
    const Path path =
        APIClient::teamPath(teamId, {u"reviews"_s, reviewUriId, u"notes"_s, u"patches"_s});
    co_return co_await m_client.data<NotePatchesPage>(path, "GET", query);
}
