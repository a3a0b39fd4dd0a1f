#pragma once

// The board as one list the view scrolls lazily: per meeting card its header, its open rows, the
// "N Completed" and "N Dismissed" sections with their rows, and its "New Task" entry; in the flat
// view one card of every visible row and "New Task". Each entry knows its place in its card
// (first, last) so the view draws the card around the entries it holds.
//
// Rows are keyed by item id: a status change in flight marks its row busy, and the mark stays
// with the id across every new arrangement (filters, regrouping, a reload).

#include "ActionItemsRules.h"

#include <QAbstractListModel>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class ActionItemBoardRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The board's rows belong to the action items page model.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum class Kind { GroupHeader, SectionHeader, Task, NewTask };
    Q_ENUM(Kind)

    enum Role {
        KindRole = Qt::UserRole + 1,
        GroupIdRole,
        // The entry's place in its card.
        CardTopRole,
        CardBottomRole,
        // The group header.
        TitleRole,
        DateLabelRole,
        UriIdRole,
        AccessLevelRole,
        AvatarLabelRole,
        AvatarUrlRole,
        CountLabelRole,
        CollapsedRole,
        // A section header: "2 Completed"; its padding above.
        SectionLabelRole,
        TopPaddingRole,
        // A task row.
        ItemIdRole,
        TextRole,
        StatusRole,
        CompletedRole,
        DismissedRole,
        TimeLabelRole,
        AssigneeNameRole, // "Unassigned" without one
        AssigneeAccentRole,
        InitialsRole,
        PictureUrlRole,
        DividerRole,  // a line above the row
        IndentedRole, // inside a meeting card (48 in)
        BusyRole,
        // "New Task": the meeting it presets (empty: none).
        NewTaskMeetingRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_entries.size()); }

    // The board by meeting: cards in the groups' order, collapsed ones as their header alone.
    void showGroups(const QList<ActionItemsRules::MeetingGroup> &groups,
                    const QSet<QString> &collapsed);
    // One flat card of the visible items.
    void showFlat(const QList<ActionItem> &items);

    bool isBusy(const QString &id) const { return m_busy.contains(id); }
    void setBusy(const QString &id, bool busy);
    // The entry of the item's row; -1 when it is not shown.
    int rowOf(const QString &itemId) const;

Q_SIGNALS:
    void countChanged();

private:
    struct Entry {
        Kind kind = Kind::Task;
        int group = -1; // into m_groups
        int item = -1;  // into m_items
        bool cardTop = false;
        bool cardBottom = false;
        bool divider = false;
        bool indented = false;
        double topPadding = 0;
        QString label;
    };
    struct Group {
        QString id;
        QString title;
        QString dateLabel;
        QString uriId;
        QString accessLevel;
        QString avatarLabel;
        QString avatarUrl;
        QString countLabel;
        bool collapsed = false;
    };
    void appendTasks(const QList<ActionItem> &items, int group, bool indented);
    void replace(QList<Entry> entries, QList<Group> groups, QList<ActionItem> items);

    QList<Entry> m_entries;
    QList<Group> m_groups;
    QList<ActionItem> m_items;
    QSet<QString> m_busy;
    // Building into these, swapped in by replace().
    QList<Entry> m_next;
    QList<ActionItem> m_nextItems;
};
