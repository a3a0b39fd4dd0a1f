// Action items and the evidence behind them.

#include "ActionItemsApi.h"

#include "API/Models/JsonWriter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// The evidence records read themselves with an error text instead of throwing.
template <> struct Json::Decoder<ActionEvidencePage> {
    static ActionEvidencePage decode(const QJsonValue &value)
    {
        QString error;
        std::optional<ActionEvidencePage> page =
            value.isObject() ? ActionEvidencePage::fromJson(value.toObject(), &error)
                             : std::nullopt;
        if (!page)
            throw DecodeError(error.isEmpty() ? u"expected an object"_s : error);
        return *page;
    }
};
template <> struct Json::Decoder<SplitActionEvidenceResult> {
    static SplitActionEvidenceResult decode(const QJsonValue &value)
    {
        QString error;
        std::optional<SplitActionEvidenceResult> result =
            value.isObject() ? SplitActionEvidenceResult::fromJson(value.toObject(), &error)
                             : std::nullopt;
        if (!result)
            throw DecodeError(error.isEmpty() ? u"expected an object"_s : error);
        return *result;
    }
};

QCoro::Task<QList<ActionItem>> ActionItemsApi::getActionItems(QString teamId,
                                                              std::optional<QString> status)
{
    Query query;
    if (status)
        query.push_back({u"status"_s, *status});
    const Path path = APIClient::teamPath(teamId, {u"action-items"_s});
    co_return co_await m_client.data<QList<ActionItem>>(path, "GET", query);
}

QCoro::Task<ActionItem> ActionItemsApi::getActionItem(QString teamId, QString id)
{
    const Path path = APIClient::teamPath(teamId, {u"action-items"_s, id});
    co_return co_await m_client.data<ActionItem>(path, "GET");
}

QCoro::Task<void> ActionItemsApi::setActionItemStatus(QString teamId, QString actionItemId,
                                                      QString status)
{
    Request request =
        m_client.makeRequest(APIClient::teamPath(teamId, {u"action-items"_s}), "PATCH", {},
                             ActionItemStatusChange::single(actionItemId, status).toJson());
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<void> ActionItemsApi::patchActionItem(QString teamId, QString id, QString status,
                                                  std::optional<qint64> sortOrder)
{
    JsonWriter body;
    body.beginObject().key("items").beginArray();
    body.beginObject()
        .member("id", id)
        .member("status", status)
        .optional("sortOrder", sortOrder)
        .endObject();
    body.endArray().endObject();
    Request request = m_client.makeRequest(APIClient::teamPath(teamId, {u"action-items"_s}),
                                           "PATCH", {}, body.bytes());
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<QString> ActionItemsApi::createActionItem(QString teamId,
                                                      std::optional<QString> reviewId, QString text,
                                                      std::optional<QString> description,
                                                      std::optional<QString> assigneeContactId,
                                                      std::optional<QString> assigneeLabel)
{
    JsonWriter body;
    body.beginObject()
        .optional("reviewId", reviewId)
        .member("text", text)
        .optional("description", description);
    body.optional("assigneeContactId", assigneeContactId)
        .optional("assigneeLabel", assigneeLabel)
        .endObject();
    const Path path = APIClient::teamPath(teamId, {u"action-items"_s});
    const APIClientTypes::CreatedId created =
        co_await m_client.data<APIClientTypes::CreatedId>(path, "POST", {}, body.bytes());
    co_return created.id;
}

QCoro::Task<void> ActionItemsApi::updateActionItem(QString teamId, QString id, QString text,
                                                   std::optional<QString> description,
                                                   std::optional<QString> assigneeContactId,
                                                   std::optional<QString> assigneeLabel,
                                                   std::optional<QString> reviewId)
{
    // Absent values are left out.
    auto sent = [](const std::optional<QString> &value) -> ActionItemEdit::Field {
        return value ? ActionItemEdit::Field(value) : std::nullopt;
    };
    ActionItemEdit edit{text, sent(description), sent(assigneeContactId), sent(assigneeLabel),
                        sent(reviewId)};
    co_await updateActionItem(std::move(teamId), std::move(id), std::move(edit));
}

QCoro::Task<void> ActionItemsApi::updateActionItem(QString teamId, QString id, ActionItemEdit edit)
{
    Request request = m_client.makeRequest(APIClient::teamPath(teamId, {u"action-items"_s, id}),
                                           "PATCH", {}, edit.toJson());
    co_await m_client.performSuccessOnly(std::move(request));
}

QCoro::Task<ActionEvidencePage> ActionItemsApi::getActionEvidence(QString teamId,
                                                                  QString actionItemId,
                                                                  bool includeHistory, qint64 limit,
                                                                  qint64 offset)
{
    const Path path = Path::fromEncoded(ActionEvidenceEndpoint::path(teamId, actionItemId));
    const Query query = ActionEvidenceEndpoint::query(includeHistory, limit, offset);
    co_return co_await m_client.data<ActionEvidencePage>(path, "GET", query);
}

QCoro::Task<SplitActionEvidenceResult> ActionItemsApi::splitActionEvidence(QString teamId,
                                                                           QString actionItemId,
                                                                           QStringList candidateIds,
                                                                           QString idempotencyKey)
{
    std::sort(candidateIds.begin(), candidateIds.end());
    JsonWriter body;
    body.beginObject().key("candidate_ids").stringArray(candidateIds);
    body.member("idempotency_key", idempotencyKey).endObject();
    const Path path = Path::fromEncoded(ActionEvidenceEndpoint::splitPath(teamId, actionItemId));
    co_return co_await m_client.data<SplitActionEvidenceResult>(path, "POST", {}, body.bytes());
}
