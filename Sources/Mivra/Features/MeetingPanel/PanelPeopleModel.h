#pragma once

// A short list of people the meeting details panel shows: a participant column, the meeting's
// participants, the added viewers. Each row has a main line, an optional second line, the avatar's
// initials and, for a viewer, its user id.

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class PanelPeopleModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The panel fills its lists.")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { PersonIdRole = Qt::UserRole + 1, PrimaryRole, SecondaryRole, InitialsRole };
    Q_ENUM(Role)
    struct Row {
        QString personId;
        QString primary;
        QString secondary;
        QString initials;
        bool operator==(const Row &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row> &rows() const { return m_rows; }
    // Replaces the rows; nothing is announced when they are the same.
    void setRows(const QList<Row> &rows);

Q_SIGNALS:
    void countChanged();

private:
    QList<Row> m_rows;
};
