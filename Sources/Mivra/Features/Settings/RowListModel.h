#pragma once

// A list of rows with fixed, named roles for the settings tabs' lists (members, invitations,
// contacts, topics): the model fills it with one map per row, keyed by the role names.

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows belong to their tab's model.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    RowListModel(QList<QByteArray> roles, QObject *parent);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }
    void setRows(QList<QVariantMap> rows);
    const QList<QVariantMap> &rows() const { return m_rows; }
    // The value of `role` in every row, in order (tests and views).
    Q_INVOKABLE QStringList column(const QString &role) const;

Q_SIGNALS:
    void countChanged();

private:
    QList<QByteArray> m_roles;
    QList<QVariantMap> m_rows;
};
