#pragma once

// A list model of typed rows. `Row` is a Q_GADGET whose properties are the list's roles (role
// names are the property names, in declaration order) and whose `key()` identifies a row. A new
// list keeps the rows whose keys stay: a row that moved is moved, a row that changed signals only
// itself, and only the rows that came or went are inserted or removed, so delegates keep their
// state (hover, pictures, selection) across a refresh.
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
#include <QtQml/qqmlregistration.h>

#include <concepts>
#include <utility>

class TypedListModel : public QAbstractListModel {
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
        // Rows whose keys are gone leave first, from the end so indexes stay right.
        for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
            if (indexOf(rows, m_rows.at(i).key(), 0) < 0) {
                beginRemoveRows({}, int(i), int(i));
                m_rows.removeAt(i);
                endRemoveRows();
            }
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            Row &wanted = rows[i];
            const qsizetype found = indexOf(m_rows, wanted.key(), i);
            if (found < 0) {
                beginInsertRows({}, int(i), int(i));
                m_rows.insert(i, std::move(wanted));
                endInsertRows();
                continue;
            }
            if (found != i) {
                beginMoveRows({}, int(found), int(found), {}, int(i));
                m_rows.move(found, i);
                endMoveRows();
            }
            if (!(m_rows.at(i) == wanted)) {
                m_rows[i] = std::move(wanted);
                const QModelIndex at = index(int(i));
                emit dataChanged(at, at);
            }
        }
        if (m_rows.size() != before)
            emit countChanged();
    }

protected:
    qsizetype size() const override { return m_rows.size(); }
    const void *rowAt(qsizetype row) const override { return &m_rows.at(row); }

private:
    template <typename Key>
    static qsizetype indexOf(const QList<Row> &rows, const Key &key, qsizetype from)
    {
        for (qsizetype i = from; i < rows.size(); ++i)
            if (rows.at(i).key() == key)
                return i;
        return -1;
    }

    QList<Row> m_rows;
};
