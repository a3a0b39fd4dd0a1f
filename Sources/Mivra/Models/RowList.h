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
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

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
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
protected:
    using QAbstractListModel::QAbstractListModel;

    // The new list shows each key once (its first row); a key the old list showed twice keeps
    // one row.
    template <typename Row, typename KeyOf>
    void replaceKeyed(QList<Row> &current, QList<Row> wanted, KeyOf keyOf)
    {
        dropRepeatedKeys(wanted, keyOf);
        const auto indexOf = [&](const QList<Row> &rows, const auto &key, qsizetype from) {
            for (qsizetype i = from; i < rows.size(); ++i)
                if (keyOf(rows.at(i)) == key)
                    return i;
            return qsizetype(-1);
        };
        // Rows whose keys are gone leave first, from the end so indexes stay right.
        for (qsizetype i = current.size() - 1; i >= 0; --i) {
            if (indexOf(wanted, keyOf(current.at(i)), 0) < 0) {
                beginRemoveRows({}, int(i), int(i));
                current.removeAt(i);
                endRemoveRows();
            }
        }
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            Row &row = wanted[i];
            const qsizetype found = indexOf(current, keyOf(row), i);
            if (found < 0) {
                beginInsertRows({}, int(i), int(i));
                current.insert(i, std::move(row));
                endInsertRows();
                continue;
            }
            if (found != i) {
                beginMoveRows({}, int(found), int(found), {}, int(i));
                current.move(found, i);
                endMoveRows();
            }
            if (!(current.at(i) == row)) {
                current[i] = std::move(row);
                const QModelIndex at = index(int(i));
                emit dataChanged(at, at);
            }
        }
        // What is left past the new rows are later copies of keys placed above.
        if (current.size() > wanted.size()) {
            beginRemoveRows({}, int(wanted.size()), int(current.size() - 1));
            current.remove(wanted.size(), current.size() - wanted.size());
            endRemoveRows();
        }
    }
};

class TypedListModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A row list belongs to the model that fills it.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(size()); }
    // The value of the role named `role` in row `row` (tests and diagnostics).
    Q_INVOKABLE QVariant value(int row, const QString &role) const;
    // The role's value in every row as text, in order (tests and diagnostics).
    Q_INVOKABLE QStringList column(const QString &role) const;

Q_SIGNALS:
    void countChanged();

protected:
    TypedListModel(const QMetaObject &rowType, QObject *parent);
    virtual qsizetype size() const = 0;
    virtual const void *rowAt(qsizetype row) const = 0;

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

    const QList<Row> &rows() const { return m_rows; }
    const Row &at(qsizetype row) const { return m_rows.at(row); }

    void setRows(QList<Row> rows)
    {
        const qsizetype before = m_rows.size();
        replaceKeyed(m_rows, std::move(rows), [](const Row &row) { return row.key(); });
        if (m_rows.size() != before)
            emit countChanged();
    }

protected:
    qsizetype size() const override { return m_rows.size(); }
    const void *rowAt(qsizetype row) const override { return &m_rows.at(row); }

private:
    QList<Row> m_rows;
};
