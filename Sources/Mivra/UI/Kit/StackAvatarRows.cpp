#include "StackAvatarRows.h"

StackAvatarRows::StackAvatarRows(QObject *parent) : QAbstractListModel(parent) {}

int StackAvatarRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant StackAvatarRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        role != AvatarRole)
        return {};
    return QVariant::fromValue(m_rows.at(index.row()));
}

QHash<int, QByteArray> StackAvatarRows::roleNames() const
{
    return {{AvatarRole, "avatar"}};
}

void StackAvatarRows::setAvatars(const QList<Kit::StackAvatar> &avatars)
{
    if (avatars == m_rows)
        return;
    // Row by row: the person due at `at` is found among the rows not yet settled (from `at` on)
    // and moved up, else inserted; the rows left over at the end are the people gone. An id seen
    // twice (a page without ids) is matched once each, in order.
    for (int at = 0; at < avatars.size(); ++at) {
        const Kit::StackAvatar &wanted = avatars.at(at);
        int found = -1;
        for (int row = at; row < m_rows.size(); ++row) {
            if (m_rows.at(row).id == wanted.id) {
                found = row;
                break;
            }
        }
        if (found < 0) {
            beginInsertRows({}, at, at);
            m_rows.insert(at, wanted);
            endInsertRows();
            continue;
        }
        if (found != at) {
            beginMoveRows({}, found, found, {}, at);
            m_rows.move(found, at);
            endMoveRows();
        }
        if (!(m_rows.at(at) == wanted)) {
            m_rows[at] = wanted;
            const QModelIndex changed = index(at);
            Q_EMIT dataChanged(changed, changed, {AvatarRole});
        }
    }
    if (m_rows.size() > avatars.size()) {
        beginRemoveRows({}, int(avatars.size()), int(m_rows.size()) - 1);
        m_rows.resize(avatars.size());
        endRemoveRows();
    }
    Q_EMIT avatarsChanged();
}
