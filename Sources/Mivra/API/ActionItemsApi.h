#pragma once

// Action items and the evidence behind them. Reached as `client.actionItems()` of the APIClient
// that sends them.

#include "API/APIClient.h"
#include "API/Models/ActionItem.h"
#include "MivraActionEvidence/ActionEvidence.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <optional>

class ActionItemsApi {
public:
    explicit ActionItemsApi(APIClient &client) : m_client(client) {}
    Q_DISABLE_COPY_MOVE(ActionItemsApi)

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

private:
    using Path = APIClient::Path;
    using Request = APIClient::Request;
    using Query = APIClient::Query;

    APIClient &m_client;
};
