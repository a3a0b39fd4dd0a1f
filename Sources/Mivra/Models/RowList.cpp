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
