#pragma once

// A list model of typed rows. `Row` is a Q_GADGET whose properties are the list's roles (role
// names are the property names, in declaration order) and whose `key()` identifies a row. A new
// list keeps the rows whose keys stay: a row that moved is moved, a row that changed signals only
// itself, and only the rows that came or went are inserted or removed, so delegates keep their
// state (hover, pictures, selection) across a refresh. A key listed twice shows once, its first
// row.
//
//     struct SpeakerRow {
//         Q_GADGET
//         Q_PROPERTY(QString code MEMBER code)
//     public:
//         QString code;
//         QString key() const { return code; }
//         bool operator==(const SpeakerRow &) const = default;
//     };
//     RowList<SpeakerRow> *speakers = new RowList<SpeakerRow>(this);
//
// QML sees a `TypedListModel` with `count`; delegates declare `required property` per role.

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <concepts>
#include <type_traits>
#include <utility>

// Keeps the first row of each key, in order, and drops the later ones: a list the service sent
// with an id twice shows that id once, as first listed.
template <typename Row, typename KeyOf> void dropRepeatedKeys(QList<Row> &rows, KeyOf keyOf)
{
    using Key = std::remove_cvref_t<decltype(keyOf(std::declval<const Row &>()))>;
    if (rows.size() < 2)
        return;
    QSet<Key> seen;
    seen.reserve(rows.size());
    rows.removeIf([&](const Row &row) {
        const qsizetype before = seen.size();
        seen.insert(keyOf(row));
        return seen.size() == before;
    });
}

// A list model that replaces its rows by keys (see above): the diff itself, for list models whose
// rows are not gadgets.
//
// The diff takes time near-linear in the rows: keys are looked up in a hash, rows that stay in
// their order (the longest run of them in the new order) never move, and each stretch of rows
// that leave or come is one removal or one insertion, so a list that grew by a thousand rows
// signals once. Each step moves the rows behind it; a new list that would take so many steps
// over so many rows that those moves cost more than laying the list out afresh is shown afresh
// (one reset), which only the rare list reshuffled throughout reaches.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
protected:
    using QAbstractListModel::QAbstractListModel;

    // Row moves (each step moves the rows behind it) past which a new list is shown afresh.
    static constexpr qsizetype freshListBudget = qsizetype(1) << 22;

    // The new list shows each key once (its first row); a key the old list showed twice keeps
    // one row.
    template <typename Row, typename KeyOf>
    void replaceKeyed(QList<Row> &current, QList<Row> wanted, KeyOf keyOf)
    {
        using Key = std::remove_cvref_t<decltype(keyOf(std::declval<const Row &>()))>;
        dropRepeatedKeys(wanted, keyOf);
        QHash<Key, qsizetype> place; // a key's position in the new list
        place.reserve(wanted.size());
        for (qsizetype i = 0; i < wanted.size(); ++i)
            place.insert(keyOf(wanted.at(i)), i);

        // Which rows leave: keys gone, and later copies of a key shown above.
        QList<bool> leaves(current.size(), false);
        QSet<Key> staying;
        staying.reserve(current.size());
        qsizetype removals = 0;
        QList<qsizetype> order; // the staying rows' new positions, in their present order
        order.reserve(current.size());
        for (qsizetype j = 0; j < current.size(); ++j) {
            const Key key = keyOf(current.at(j));
            const auto at = place.constFind(key);
            if (at == place.cend() || staying.contains(key)) {
                leaves[j] = true;
                removals += j == 0 || !leaves[j - 1];
                continue;
            }
            staying.insert(key);
            order.append(*at);
        }
        // The rows that keep their order: the longest increasing run of positions.
        const QList<bool> keepsOrder = longestIncreasing(order);
        const qsizetype moves = keepsOrder.count(false);
        qsizetype insertions = 0;
        for (qsizetype i = 0; i < wanted.size(); ++i)
            insertions += !staying.contains(keyOf(wanted.at(i))) &&
                          (i == 0 || staying.contains(keyOf(wanted.at(i - 1))));
        const qsizetype steps = removals + moves + insertions;
        if (steps > 1 && steps * std::max(current.size(), wanted.size()) > freshListBudget) {
            beginResetModel();
            current = std::move(wanted);
            endResetModel();
            return;
        }

        // Removals, a stretch at a time from the end, so the positions above stay right.
        for (qsizetype j = current.size() - 1; j >= 0;) {
            if (!leaves.at(j)) {
                --j;
                continue;
            }
            qsizetype first = j;
            while (first > 0 && leaves.at(first - 1))
                --first;
            beginRemoveRows({}, int(first), int(j));
            current.remove(first, j - first + 1);
            endRemoveRows();
            j = first - 1;
        }

        // Moves: each row out of order goes right after the row the new list puts before it
        // (taken in the new list's order, that row is in its place already).
        if (moves > 0) {
            QList<qsizetype> movers; // new positions of the rows that move, in the new order
            for (qsizetype k = 0; k < order.size(); ++k)
                if (!keepsOrder.at(k))
                    movers.append(order.at(k));
            std::sort(movers.begin(), movers.end());
            const auto indexOf = [&](const Key &key) {
                for (qsizetype j = 0; j < current.size(); ++j)
                    if (keyOf(current.at(j)) == key)
                        return j;
                return qsizetype(-1);
            };
            for (const qsizetype position : std::as_const(movers)) {
                const Key key = keyOf(wanted.at(position));
                // The staying row the new list puts last before it, if any.
                qsizetype before = position - 1;
                while (before >= 0 && !staying.contains(keyOf(wanted.at(before))))
                    --before;
                const qsizetype from = indexOf(key);
                qsizetype to = before < 0 ? 0 : indexOf(keyOf(wanted.at(before))) + 1;
                if (to > from)
                    --to; // counted without the row itself
                if (to == from)
                    continue;
                beginMoveRows({}, int(from), int(from), {}, int(to > from ? to + 1 : to));
                current.move(from, to);
                endMoveRows();
            }
        }

        // The new rows, a stretch at a time, and the staying rows that changed, in place.
        qsizetype changedFrom = -1;
        const auto signalChanged = [&](qsizetype end) {
            if (changedFrom < 0)
                return;
            emit dataChanged(index(int(changedFrom)), index(int(end - 1)));
            changedFrom = -1;
        };
        for (qsizetype i = 0; i < wanted.size();) {
            if (staying.contains(keyOf(wanted.at(i)))) {
                if (!(current.at(i) == wanted.at(i))) {
                    current[i] = std::move(wanted[i]);
                    if (changedFrom < 0)
                        changedFrom = i;
                } else {
                    signalChanged(i);
                }
                ++i;
                continue;
            }
            signalChanged(i);
            qsizetype end = i + 1;
            while (end < wanted.size() && !staying.contains(keyOf(wanted.at(end))))
                ++end;
            beginInsertRows({}, int(i), int(end - 1));
            const qsizetype tail = current.size();
            current.reserve(tail + (end - i));
            for (qsizetype k = i; k < end; ++k)
                current.append(std::move(wanted[k]));
            std::rotate(current.begin() + i, current.begin() + tail, current.end());
            endInsertRows();
            i = end;
        }
        signalChanged(wanted.size());
    }

private:
    // Marks the members of one longest strictly increasing subsequence of `values`.
    static QList<bool> longestIncreasing(const QList<qsizetype> &values);
};

class TypedListModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A row list belongs to the model that fills it.")
    // The rows in the model.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Every row the list holds: of a list shown a stretch at a time, `count` are in the model and
    // the rest wait for `showMore()`; of any other, `count`.
    Q_PROPERTY(int total READ total NOTIFY countChanged)
public:
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(size()); }
    int total() const { return int(heldSize()); }
    // Of a list shown a stretch at a time, the next stretch joins the model (a view asks as the
    // user nears the end of what it built); of any other, nothing happens.
    Q_INVOKABLE void showMore() { showMoreRows(); }
    // The value of the role named `role` in row `row` (tests and diagnostics).
    Q_INVOKABLE QVariant value(int row, const QString &role) const;
    // The role's value in every row as text, in order (tests and diagnostics).
    Q_INVOKABLE QStringList column(const QString &role) const;

Q_SIGNALS:
    void countChanged();

protected:
    TypedListModel(const QMetaObject &rowType, QObject *parent);
    virtual qsizetype size() const = 0;
    virtual qsizetype heldSize() const { return size(); }
    virtual const void *rowAt(qsizetype row) const = 0;
    virtual void showMoreRows() {}

private:
    const QMetaObject &m_rowType;
};

template <typename Row>
concept KeyedRow = std::equality_comparable<Row> && requires(const Row &row)
{
    {
        row.key()
        } -> std::equality_comparable;
    Row::staticMetaObject;
};

template <KeyedRow Row> class RowList final : public TypedListModel {
public:
    explicit RowList(QObject *parent = nullptr) : TypedListModel(Row::staticMetaObject, parent) {}

    // The rows in the model.
    const QList<Row> &rows() const { return m_rows; }
    const Row &at(qsizetype row) const { return m_rows.at(row); }
    // Every row held, those still waiting for `showMore()` too.
    const QList<Row> &allRows() const { return m_stretch > 0 ? m_all : m_rows; }

    // Shows the rows a stretch at a time: the model takes the first `rows` of each list, and
    // each showMore() as many again (what was shown stays shown for the lists that follow), so
    // a long list's delegates are made as the user comes near them. 0, the default: every row.
    void setStretch(int rows)
    {
        QList<Row> held = allRows();
        m_stretch = std::max(0, rows);
        m_shown = m_stretch;
        m_all.clear();
        setRows(std::move(held));
    }

    void setRows(QList<Row> rows)
    {
        const qsizetype before = m_rows.size(), heldBefore = heldSize();
        if (m_stretch > 0) {
            dropRepeatedKeys(rows, keyOf);
            m_all = std::move(rows);
            rows = m_all.mid(0, std::min(m_shown, m_all.size()));
        }
        replaceKeyed(m_rows, std::move(rows), keyOf);
        if (m_rows.size() != before || heldSize() != heldBefore)
            emit countChanged();
    }

protected:
    qsizetype size() const override { return m_rows.size(); }
    qsizetype heldSize() const override { return allRows().size(); }
    const void *rowAt(qsizetype row) const override { return &m_rows.at(row); }
    void showMoreRows() override
    {
        if (m_stretch == 0 || m_shown >= m_all.size())
            return;
        m_shown += m_stretch;
        const qsizetype before = m_rows.size();
        replaceKeyed(m_rows, m_all.mid(0, std::min(m_shown, m_all.size())), keyOf);
        if (m_rows.size() != before)
            emit countChanged();
    }

private:
    static auto keyOf(const Row &row) { return row.key(); }

    QList<Row> m_rows;
    QList<Row> m_all; // with a stretch: every row held
    qsizetype m_stretch = 0;
    qsizetype m_shown = 0;
};
