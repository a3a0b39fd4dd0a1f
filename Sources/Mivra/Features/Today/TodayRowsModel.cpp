/*
 * Serves rows held as variant maps to a view, turning a role number into the map key of the same
 * name. setRows compares incoming and held ids by position, then either resets the model or
 * signals the rows whose maps differ.
 */
#include "TodayRowsModel.h"

#include "UI/Kit/Logic/TextHelpers.h"

TodayRowsModel::TodayRowsModel(const QList<QByteArray> &roles, QObject *parent)
    : QAbstractListModel(parent), m_roles(roles)
{
}

int TodayRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TodayRowsModel::data(const QModelIndex &index, int role) const
{
    // The inverse of roleNames: Qt::UserRole + 1 gives column 0, while Qt::DisplayRole gives a
    // negative column and so an empty answer.
    const int column = role - Qt::UserRole - 1;
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        column < 0 || column >= m_roles.size())
        return {};
    const QByteArray &name = m_roles.at(column);
    const QVariant value = m_rows.at(index.row()).value(QString::fromLatin1(name));
    // A row shows at most the start of a text; rich text is made of parts already cut.
    if (value.typeId() == QMetaType::QString && name != "html")
        return Kit::rowText(value.toString());
    return value;
}

QHash<int, QByteArray> TodayRowsModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + int(i), m_roles.at(i));
    return names;
}

QVariant TodayRowsModel::value(int row, const QString &role) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).value(role) : QVariant();
}

void TodayRowsModel::setRows(const QList<QVariantMap> &rows)
{
    bool sameIds = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameIds && i < rows.size(); ++i)
        sameIds = rows[i].value(QStringLiteral("id")) == m_rows[i].value(QStringLiteral("id"));
    if (!sameIds) {
        // Read before m_rows is replaced. A reorder resets the model with as many rows, and
        // countChanged stays silent.
        const bool countChanges = rows.size() != m_rows.size();
        beginResetModel();
        m_rows = rows;
        endResetModel();
        if (countChanges)
            emit countChanged();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_rows[i])
            continue;
        m_rows[i] = rows[i];
        // No roles are named, which tells views to take all roles of the row as changed.
        emit dataChanged(index(int(i)), index(int(i)));
    }
}
