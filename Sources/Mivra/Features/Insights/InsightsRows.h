#pragma once

// A short list the insights views repeat (speakers, questions, topics, chips, findings,
// suggestions): rows of named values, one role per name. A new list with the same keys in the
// same order changes only the rows that differ, so a delegate keeps its state across a refresh;
// any other change resets the list.

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class InsightsRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The insights models provide their rows.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // `roles` name the values of a row; `key` is the one that identifies it.
    InsightsRows(QByteArrayList roles, QByteArray key, QObject *parent = nullptr);

    int count() const { return int(m_rows.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<QVariantMap> rows);
    // The value named `role` of row `row` (for tests and the models).
    QVariant value(int row, const QByteArray &role) const;

Q_SIGNALS:
    void countChanged();

private:
    QByteArrayList m_roles;
    QByteArray m_key;
    QList<QVariantMap> m_rows;
};
