/*
 * Serves a flat list of named-value rows to item views and, when the list is replaced, chooses
 * between updating rows in place and resetting. A role number is the role's position counted from
 * Qt::UserRole + 1, so roleNames and data have to keep the same offset.
 */
#include "InsightsRows.h"

InsightsRows::InsightsRows(QByteArrayList roles, QByteArray key, QObject *parent)
    : QAbstractListModel(parent), m_roles(std::move(roles)), m_key(std::move(key))
{
}

int InsightsRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant InsightsRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int at = role - Qt::UserRole - 1;
    if (at < 0 || at >= m_roles.size())
        return {};
    return m_rows.at(index.row()).value(QString::fromLatin1(m_roles.at(at)));
}

QHash<int, QByteArray> InsightsRows::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, m_roles.at(i));
    return names;
}

QVariant InsightsRows::value(int row, const QByteArray &role) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).value(QString::fromLatin1(role));
}

void InsightsRows::setRows(QList<QVariantMap> rows)
{
    // Keys are compared position by position, so order matters: A, B replaced by B, A resets the
    // list, while A, B with a new text for B signals row 1 alone.
    const QString key = QString::fromLatin1(m_key);
    bool sameKeys = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameKeys && i < rows.size(); ++i)
        sameKeys = rows.at(i).value(key) == m_rows.at(i).value(key);
    if (!sameKeys) {
        const int before = count();
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        // The count is announced after the reset has ended, so a listener reads the new rows.
        if (count() != before)
            emit countChanged();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i) == m_rows.at(i))
            continue;
        m_rows[i] = rows.at(i);
        const QModelIndex at = index(int(i));
        emit dataChanged(at, at);
    }
}
