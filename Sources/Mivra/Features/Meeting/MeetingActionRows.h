#pragma once

// The rows of the summary tab's action items card: the meeting's action items in the service's
// order, each with its look, assignee, the "EDITED" marker's original text and whether its
// toggle is running. Rows are keyed by item id: a new list with the same ids changes rows in
// place, and a running toggle's mark stays with its id across new lists. A meeting's list is
// shown up to `shownAtMost` rows; the card says how many more there are (the Action Items page
// lists them all). Of those, the first `builtAtFirst` are rows at once; the others become rows a
// stretch at a time as the view asks for them (`showMore`), so a long list is never made whole.

#include "API/Models/ActionItem.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class MeetingActionRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The action item rows belong to the meeting summary model.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int unlisted READ unlisted NOTIFY countChanged)
    Q_PROPERTY(bool more READ more NOTIFY moreChanged)
public:
    static constexpr int shownAtMost = 200;
    static constexpr int builtAtFirst = 20;

    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        TextRole,
        StatusRole,
        // A `Look`.
        LookRole,
        AssigneeRole,
        EditedRole,
        OriginalTextRole,
        BusyRole,
    };
    Q_ENUM(Role)
    // How a row looks: struck through and inert when dismissed, checked when completed.
    enum Look { Open, Completed, Dismissed };
    Q_ENUM(Look)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_items.size()); }
    // The meeting's items past the shown ones.
    int unlisted() const { return m_unlisted; }
    // Items shown that are not rows yet.
    bool more() const { return m_built < m_items.size(); }
    // The next stretch of items becomes rows; `showAll`: every item shown.
    Q_INVOKABLE void showMore();
    Q_INVOKABLE void showAll();

    // `edited`: the original texts of items changed by hand, by item id.
    void replace(const QList<ActionItem> &items, const QHash<QString, QString> &edited);
    const QList<ActionItem> &items() const { return m_items; }
    const ActionItem *item(const QString &id) const;

    bool isBusy(const QString &id) const { return m_busy.contains(id); }
    void setBusy(const QString &id, bool busy);

Q_SIGNALS:
    void countChanged();
    void moreChanged();

private:
    int indexOf(const QString &id) const;
    void buildUpTo(qsizetype rows);

    QList<ActionItem> m_items;
    QHash<QString, QString> m_edited;
    QSet<QString> m_busy;
    int m_unlisted = 0;
    // How many of the items are rows.
    qsizetype m_built = 0;
};
