#include "PendingUploadRows.h"

#include "UI/Kit/Logic/TextHelpers.h"

int PendingUploadRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PendingUploadRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const UploadRowRules::Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return Kit::rowText(row.title);
    case ReviewUriIdRole:
        return row.reviewUriId;
    case StatusKindRole:
        return row.statusKind;
    case ChipTextRole:
        return row.chipText;
    case SubtitleRole:
        return Kit::rowText(row.subtitle);
    case HintRole:
        return row.hint;
    case HintWarningRole:
        return row.hintWarning;
    case CanUploadRole:
        return row.canUpload;
    case RetryingRole:
        return row.retrying;
    case QueuedRole:
        return row.queued;
    case RetryDisabledRole:
        return row.retryDisabled;
    case FinalizingRole:
        return row.finalizing;
    case ProgressRole:
        return row.progress;
    case BarValueRole:
        return row.barValue;
    default:
        return {};
    }
}

QHash<int, QByteArray> PendingUploadRows::roleNames() const
{
    return {{ReviewUriIdRole, "reviewUriId"},     {StatusKindRole, "statusKind"},
            {ChipTextRole, "chipText"},           {TitleRole, "title"},
            {SubtitleRole, "subtitle"},           {HintRole, "hint"},
            {HintWarningRole, "hintWarning"},     {CanUploadRole, "canUpload"},
            {RetryingRole, "retrying"},           {QueuedRole, "queued"},
            {RetryDisabledRole, "retryDisabled"}, {FinalizingRole, "finalizing"},
            {ProgressRole, "progress"},           {BarValueRole, "barValue"}};
}

void PendingUploadRows::setRows(const QList<UploadRowRules::Row> &rows)
{
    bool sameOrder = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameOrder && i < rows.size(); ++i)
        sameOrder = rows.at(i).reviewUriId == m_rows.at(i).reviewUriId;
    if (!sameOrder) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i) == m_rows.at(i))
            continue;
        m_rows[i] = rows.at(i);
        const QModelIndex at = index(int(i));
        Q_EMIT dataChanged(at, at);
    }
}
