#pragma once

// One of the Today page's lists (agenda, needs, week days, live bots, processing, recent): rows
// keyed by an "id" role with the roles the list names. A new list changes the rows in place
// when the same ids come in the same order (so a refresh keeps the delegates, their hover and
// their avatars' pictures), and otherwise resets.

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class TodayRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Today page's model makes its lists.")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    // The role names in order; "id" must be among them.
    explicit TodayRowsModel(const QList<QByteArray> &roles, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<QVariantMap> &rows);
    const QList<QVariantMap> &rows() const { return m_rows; }
    // The row's value of `role`, for tests.
    Q_INVOKABLE QVariant value(int row, const QString &role) const;

Q_SIGNALS:
    void countChanged();

private:
    QList<QByteArray> m_roles;
    QList<QVariantMap> m_rows;
};
