#include "Features/MeetingPanel/PanelPeopleModel.h"

QVariant PanelPeopleModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case PersonIdRole:
        return row.personId;
    case PrimaryRole:
        return row.primary;
    case SecondaryRole:
        return row.secondary;
    case InitialsRole:
        return row.initials;
    default:
        return {};
    }
}

QHash<int, QByteArray> PanelPeopleModel::roleNames() const
{
    return {{PersonIdRole, "personId"},
            {PrimaryRole, "primary"},
            {SecondaryRole, "secondary"},
            {InitialsRole, "initials"}};
}

void PanelPeopleModel::setRows(const QList<Row> &rows)
{
    if (rows == m_rows)
        return;
    const bool sizeChanged = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = rows;
    endResetModel();
    if (sizeChanged)
        emit countChanged();
}
