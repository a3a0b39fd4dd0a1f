#pragma once

// The board as one list the view scrolls lazily: per meeting card its header, its open rows, the
// "N Completed" and "N Dismissed" sections with their rows, and its "New Task" entry; in the flat
// view one card of every visible row and "New Task". Each entry knows its place in its card
// (first, last) so the view draws the card around the entries it holds.
//
// Rows are keyed by item id, so a row keeps its identity in the view across every new
// arrangement (filters, regrouping, a reload). A list that repeats an id is laid out anew rather
// than changed row by row.

#include "ActionItemsRules.h"

#include <QAbstractListModel>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <vector>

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
        // The meeting's speakers as the kit's stack; none: the one avatar above.
        SpeakersRole,
        HiddenSpeakersRole,
        SpeakerNamesRole,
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
        // The text and the time label escaped for rich text (the row sets them in one run).
        TextMarkupRole,
        TimeMarkupRole,
        AssigneeNameRole, // "Unassigned" without one
        AssigneeAccentRole,
        InitialsRole,
        PictureUrlRole,
        DividerRole,  // a line above the row
        IndentedRole, // inside a meeting card (48 in)
        // "New Task": the meeting it presets (empty: none).
        NewTaskMeetingRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_order.size()); }

    // The meetings whose speaker stacks the cards show, by id. A card's stack is made the first
    // time its row is read: a board of thousands of meetings makes only the ones scrolled to.
    using Meetings = std::shared_ptr<const QHash<QString, Review>>;

    // The board by meeting: cards in the groups' order, collapsed ones as their header alone.
    // The groups point into `items`, which the rows keep while they show them.
    // `inPlace`: the rows change where they differ (else they are all laid out again).
    void showGroups(const QList<ActionItemsRules::MeetingGroupRefs> &groups,
                    const QSet<QString> &collapsed, const QList<ActionItem> &items,
                    const Meetings &meetings, bool inPlace = true);
    // One flat card of the visible items (pointing into `items`).
    void showFlat(const QList<const ActionItem *> &visible, const QList<ActionItem> &items,
                  bool inPlace = true);

    // The entry of the item's row; -1 when it is not shown.
    int rowOf(const QString &itemId) const;

Q_SIGNALS:
    void countChanged();
    // Rows were removed, moved, inserted or changed in place (not reset).
    void changedInPlace();

private:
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
        Meetings meetings;
        // Made when first read.
        mutable std::optional<ActionItemsRules::SpeakerStack> made;
        const ActionItemsRules::SpeakerStack &stack() const;
        // The same card, its stack compared only where a row read the former one (a stack never
        // read was never shown).
        bool sameLook(const Group &other) const;
    };
    // An entry names what it shows: its kind, its card (a group header, a section, "New Task")
    // or its item (a task). The same entry keeps its row across arrangements.
    struct Entry {
        Kind kind = Kind::Task;
        int section = 0; // a section header: 1 completed, 2 dismissed
        QString groupId;
        const Group *group = nullptr;     // a group header's card
        const ActionItem *item = nullptr; // a task's item
        bool cardTop = false;
        bool cardBottom = false;
        bool divider = false;
        bool indented = false;
        double topPadding = 0;
        QString label;
        bool sameEntry(const Entry &other) const;
        // Whether the row shows the same (the busy mark is kept apart).
        bool sameLook(const Entry &other) const;
    };
    // What a new arrangement holds; it owns the groups and shares the items its entries point at.
    struct Arrangement {
        std::vector<Entry> entries;
        std::unique_ptr<std::vector<Group>> groups;
        QList<ActionItem> items;
    };
    void appendTasks(std::vector<Entry> &out, const QList<const ActionItem *> &items,
                     const QString &groupId, bool indented);
    // Turns the shown rows into the new ones by removing, moving, inserting and changing rows in
    // place, so the list view keeps the rows it shows that stay (a reset only when no row stays
    // or many change places).
    void apply(Arrangement next, bool inPlace);
    const Entry &entryAt(int row) const { return m_pool[m_order[row]]; }

    Arrangement m_shown;
    // While rows change: the shown entries, then the new ones, and which of them each row shows.
    std::vector<Entry> m_pool;
    std::vector<int> m_order;
};
