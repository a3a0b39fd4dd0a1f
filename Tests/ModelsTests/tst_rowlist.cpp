// The typed row list: roles come from the row's properties, and a new list moves, inserts,
// removes and changes only what differs, so every surviving row keeps its place in the views. A
// key listed twice shows once.

#include "Models/RowList.h"

#include "ListModelChecker.h"

#include <QSignalSpy>
#include <QTest>

namespace {

struct LetterRow {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(int weight MEMBER weight)
public:
    QString id;
    int weight = 0;
    const QString &key() const { return id; }
    bool operator==(const LetterRow &) const = default;
};

// "a1 b2" → rows a (weight 1) and b (weight 2).
QList<LetterRow> rowsOf(const QString &text)
{
    QList<LetterRow> rows;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
        rows.append({word.left(1), word.mid(1).toInt()});
    return rows;
}

QString textOf(const RowList<LetterRow> &list)
{
    QStringList words;
    for (const LetterRow &row : list.rows())
        words << row.id + QString::number(row.weight);
    return words.join(u' ');
}

} // namespace

class RowListTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rolesAreTheRowsProperties();
    void updatesInPlace_data();
    void updatesInPlace();
    void aRepeatedKeyShowsOnce_data();
    void aRepeatedKeyShowsOnce();
    void aLongListChangesInFewSteps();
    void aViewFollowingTheSignalsEndsWithTheRows();
    void aListShownAStretchAtATime();
};

void RowListTests::rolesAreTheRowsProperties()
{
    RowList<LetterRow> list;
    list.setRows(rowsOf(QStringLiteral("a1 b2")));
    const QHash<int, QByteArray> roles = list.roleNames();
    QCOMPARE(roles.size(), 2);
    const int weight = roles.key("weight");
    QCOMPARE(list.data(list.index(1), weight).toInt(), 2);
    QCOMPARE(list.value(0, QStringLiteral("id")).toString(), QStringLiteral("a"));
    QVERIFY(!list.value(0, QStringLiteral("missing")).isValid());
    QVERIFY(!list.value(5, QStringLiteral("id")).isValid());
    QCOMPARE(list.count(), 2);
}

void RowListTests::updatesInPlace_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("changed");

    QTest::newRow("same") << "a1 b2 c3"
                          << "a1 b2 c3" << 0 << 0 << 0 << 0;
    QTest::newRow("one changed") << "a1 b2 c3"
                                 << "a1 b5 c3" << 0 << 0 << 0 << 1;
    QTest::newRow("appended") << "a1 b2"
                              << "a1 b2 c3" << 1 << 0 << 0 << 0;
    QTest::newRow("inserted between") << "a1 c3"
                                      << "a1 b2 c3" << 1 << 0 << 0 << 0;
    QTest::newRow("removed") << "a1 b2 c3"
                             << "a1 c3" << 0 << 1 << 0 << 0;
    QTest::newRow("last to first") << "a1 b2 c3"
                                   << "c3 a1 b2" << 0 << 0 << 1 << 0;
    QTest::newRow("moved and changed") << "a1 b2 c3"
                                       << "c4 a1 b2" << 0 << 0 << 1 << 1;
    QTest::newRow("reversed") << "a1 b2 c3 d4"
                              << "d4 c3 b2 a1" << 0 << 0 << 3 << 0;
    // A stretch of rows that come or go is one step, however long.
    QTest::newRow("all new") << "a1 b2"
                             << "c3 d4" << 1 << 1 << 0 << 0;
    QTest::newRow("emptied") << "a1 b2"
                             << "" << 0 << 1 << 0 << 0;
    QTest::newRow("filled") << ""
                            << "a1 b2 c3" << 1 << 0 << 0 << 0;
    QTest::newRow("three appended") << "a1"
                                    << "a1 b2 c3 d4" << 1 << 0 << 0 << 0;
    QTest::newRow("two stretches inserted") << "a1 d4"
                                            << "a1 b2 c3 d4 e5 f6" << 2 << 0 << 0 << 0;
    QTest::newRow("two stretches removed") << "a1 b2 c3 d4 e5 f6"
                                           << "a1 d4" << 0 << 2 << 0 << 0;
    QTest::newRow("neighbours changed") << "a1 b2 c3"
                                        << "a5 b6 c3" << 0 << 0 << 0 << 1;
    QTest::newRow("first to last") << "a1 b2 c3 d4"
                                   << "b2 c3 d4 a1" << 0 << 0 << 1 << 0;
    QTest::newRow("mixed") << "a1 b2 c3 d4"
                           << "d4 e5 b7 a1" << 1 << 1 << 2 << 1;
}

void RowListTests::updatesInPlace()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    RowList<LetterRow> list;
    list.setRows(rowsOf(before));
    auto checker = TestSupport::checkListModel(&list);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&list, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    QSignalSpy counted(&list, &TypedListModel::countChanged);

    list.setRows(rowsOf(after));

    QCOMPARE(textOf(list), after);
    QTEST(int(inserted.size()), "inserted");
    QTEST(int(removed.size()), "removed");
    QTEST(int(moved.size()), "moved");
    QTEST(int(changed.size()), "changed");
    QCOMPARE(reset.size(), 0);
    QCOMPARE(counted.size(), rowsOf(before).size() == rowsOf(after).size() ? 0 : 1);
}

void RowListTests::aRepeatedKeyShowsOnce_data()
{
    // The lists given one after another, and what shows after the last.
    QTest::addColumn<QStringList>("lists");
    QTest::addColumn<QString>("shown");
    QTest::newRow("[x, x] then [x]") << QStringList{"a1 a2", "a3"} << "a3";
    QTest::newRow("[x] then [x, x] then [x]") << QStringList{"a1", "a1 a2", "a1"} << "a1";
    QTest::newRow("the first of a pair shows") << QStringList{"", "a1 b2 a3"} << "a1 b2";
    QTest::newRow("a pair among others, then one of it")
        << QStringList{"b1 a2 c3 a4", "c3 a5"} << "c3 a5";
    QTest::newRow("a pair moves past another row")
        << QStringList{"a1 a2 b3", "b3 a1 a2"} << "b3 a1";
    QTest::newRow("a pair goes") << QStringList{"a1 b2 a3", "b2"} << "b2";
}

// A list that names a key twice shows one row for it, the first, whatever it showed before; the
// rows a view holds stay in step (the checker).
void RowListTests::aRepeatedKeyShowsOnce()
{
    QFETCH(QStringList, lists);
    RowList<LetterRow> list;
    auto checker = TestSupport::checkListModel(&list);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    for (const QString &rows : std::as_const(lists))
        list.setRows(rowsOf(rows));
    QTEST(textOf(list), "shown");
    QCOMPARE(reset.size(), 0);
}

// A list of 200,000 rows that lost its first row, gained one at the end and changed one: three
// steps, found without comparing every row with every other (which would not end in the test's
// time); a list reshuffled throughout is shown afresh instead of in a move per row.
void RowListTests::aLongListChangesInFewSteps()
{
    constexpr int rows = 200000;
    QList<LetterRow> before;
    before.reserve(rows);
    for (int i = 0; i < rows; ++i)
        before.append({QString::number(i), i});
    RowList<LetterRow> list;
    list.setRows(before);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);

    QList<LetterRow> after = before.mid(1);
    after[rows / 2].weight = -1;
    after.append({QStringLiteral("new"), rows});
    list.setRows(after);
    QCOMPARE(list.rows(), after);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toModelIndex().row(), rows / 2);
    QCOMPARE(reset.size(), 0);

    // Every other row swapped with its neighbour.
    QList<LetterRow> shuffled = after;
    for (qsizetype i = 0; i + 1 < shuffled.size(); i += 2)
        std::swap(shuffled[i], shuffled[i + 1]);
    list.setRows(shuffled);
    QCOMPARE(list.rows(), shuffled);
    QCOMPARE(reset.size(), 1);
}

// A long list shown a stretch at a time: the model holds the first stretch, each showMore() adds
// the next in one insertion, and a new list keeps what was shown; the total counts every row
// once.
void RowListTests::aListShownAStretchAtATime()
{
    RowList<LetterRow> list;
    auto checker = TestSupport::checkListModel(&list);
    list.setStretch(2);
    list.setRows(rowsOf(QStringLiteral("a1 b2 a3 c3 d4 e5")));
    QCOMPARE(textOf(list), QStringLiteral("a1 b2"));
    QCOMPARE(list.total(), 5);
    QCOMPARE(list.allRows().size(), 5);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy counted(&list, &TypedListModel::countChanged);
    list.showMore();
    QCOMPARE(textOf(list), QStringLiteral("a1 b2 c3 d4"));
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(counted.size(), 1);

    list.setRows(rowsOf(QStringLiteral("a1 b9 c3 d4 e5 f6 g7")));
    QCOMPARE(textOf(list), QStringLiteral("a1 b9 c3 d4"));
    QCOMPARE(list.total(), 7);
    QCOMPARE(counted.size(), 2); // the total changed
    list.showMore();
    list.showMore();
    QCOMPARE(textOf(list), QStringLiteral("a1 b9 c3 d4 e5 f6 g7"));
    list.showMore();
    QCOMPARE(list.count(), 7);

    list.setRows(rowsOf(QStringLiteral("z1")));
    QCOMPARE(textOf(list), QStringLiteral("z1"));
    QCOMPARE(list.total(), 1);
    list.setStretch(0);
    list.setRows(rowsOf(QStringLiteral("a1 b2 c3")));
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.total(), 3);
}

// What a view holds when it follows only the list's signals: rows read when inserted or changed,
// moved and removed as told.
class Mirror : public QObject {
public:
    explicit Mirror(RowList<LetterRow> &list) : m_list(list)
    {
        connect(&list, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) {
                    for (int row = first; row <= last; ++row)
                        shown.insert(row, read(row));
                });
        connect(&list, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) {
                    shown.remove(first, last - first + 1);
                });
        connect(&list, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
                    QVERIFY(first == last);
                    shown.move(first, to > first ? to - 1 : to);
                });
        connect(&list, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to) {
                    for (int row = from.row(); row <= to.row(); ++row)
                        shown[row] = read(row);
                });
        connect(&list, &QAbstractItemModel::modelReset, this, [this] {
            shown.clear();
            for (int row = 0; row < m_list.rowCount(); ++row)
                shown.append(read(row));
        });
    }
    QStringList shown;

private:
    QString read(int row) const
    {
        return m_list.value(row, QStringLiteral("id")).toString() +
               m_list.value(row, QStringLiteral("weight")).toString();
    }
    RowList<LetterRow> &m_list;
};

// Lists of a few keys, repeated and reordered at random one after another: a view that follows
// the signals holds what the list holds after each.
void RowListTests::aViewFollowingTheSignalsEndsWithTheRows()
{
    RowList<LetterRow> list;
    auto checker = TestSupport::checkListModel(&list);
    Mirror mirror(list);
    quint32 seed = 7;
    const auto next = [&seed](quint32 below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (int round = 0; round < 2000; ++round) {
        QStringList words;
        const quint32 length = next(12);
        for (quint32 i = 0; i < length; ++i)
            words << QString(QChar(u'a' + char16_t(next(10)))) + QString::number(next(3));
        list.setRows(rowsOf(words.join(u' ')));
        QCOMPARE(mirror.shown.join(u' '), textOf(list));
    }
}

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(RowListTests, Core)
#include "tst_rowlist.moc"
