#pragma once

// The cards of the uploads page, one per waiting recording, in the manager's order. A change
// that keeps the same recordings in the same order updates only the rows that differ (a
// running upload's progress touches its own row alone); any other change resets the list.

#include "UploadRowRules.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class PendingUploadRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The uploads page model provides its rows.")
public:
    enum Role {
        ReviewUriIdRole = Qt::UserRole + 1,
        StatusKindRole,
        ChipTextRole,
        TitleRole,
        SubtitleRole,
        HintRole,
        HintWarningRole,
        CanUploadRole,
        RetryingRole,
        QueuedRole,
        RetryDisabledRole,
        FinalizingRole,
        ProgressRole,
        BarValueRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<UploadRowRules::Row> &rows);
    const QList<UploadRowRules::Row> &rows() const { return m_rows; }

private:
    QList<UploadRowRules::Row> m_rows;
};
