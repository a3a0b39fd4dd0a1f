#pragma once

// The avatars of a stack as rows keyed by the person's id: a new list changes in place the rows
// of the people still in it (a moved person's row moves), adds and removes only the others. A
// stack's avatar items therefore live as long as their person is shown, with what they hold (a
// picture on its way, the pointer over them), however often the page hands the list again.

#include "UI/Kit/Logic/AvatarStack.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class StackAvatarRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<Kit::StackAvatar> avatars READ avatars WRITE setAvatars NOTIFY avatarsChanged)
public:
    enum Role { AvatarRole = Qt::UserRole + 1 };
    Q_ENUM(Role)

    explicit StackAvatarRows(QObject *parent = nullptr);

    QList<Kit::StackAvatar> avatars() const { return m_rows; }
    void setAvatars(const QList<Kit::StackAvatar> &avatars);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void avatarsChanged();

private:
    QList<Kit::StackAvatar> m_rows;
};
