#include "RowList.h"

#include <QMetaProperty>

TypedListModel::TypedListModel(const QMetaObject &rowType, QObject *parent)
    : KeyedListModel(parent), m_rowType(rowType)
{
}

int TypedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(size());
}

QVariant TypedListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int property = role - Qt::UserRole - 1;
    if (property < 0 || property >= m_rowType.propertyCount())
        return {};
    return m_rowType.property(property).readOnGadget(rowAt(index.row()));
}

QHash<int, QByteArray> TypedListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_rowType.propertyCount(); ++i)
        names.insert(Qt::UserRole + 1 + i, m_rowType.property(i).name());
    return names;
}

QVariant TypedListModel::value(int row, const QString &role) const
{
    if (row < 0 || row >= size())
        return {};
    const int property = m_rowType.indexOfProperty(role.toLatin1().constData());
    return property < 0 ? QVariant() : m_rowType.property(property).readOnGadget(rowAt(row));
}

QStringList TypedListModel::column(const QString &role) const
{
    QStringList values;
    for (int row = 0; row < size(); ++row)
        values << value(row, role).toString();
    return values;
}

QList<bool> KeyedListModel::longestIncreasing(const QList<qsizetype> &values)
{
    // Patience sorting: `tails[k]` is the value index ending the smallest-ended run of length
    // k + 1 found so far, `previous` links each value to the one before it in its run.
    QList<qsizetype> tails;
    QList<qsizetype> previous(values.size(), -1);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const auto at = std::lower_bound(
            tails.begin(), tails.end(), values.at(i),
            [&values](qsizetype tail, qsizetype value) { return values.at(tail) < value; });
        const qsizetype length = at - tails.begin();
        previous[i] = length > 0 ? tails.at(length - 1) : -1;
        if (at == tails.end())
            tails.append(i);
        else
            *at = i;
    }
    QList<bool> member(values.size(), false);
    for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous.at(i))
        member[i] = true;
    return member;
}
