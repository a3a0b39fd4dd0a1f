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
    QTest::newRow("all new") << "a1 b2"
                             << "c3 d4" << 2 << 2 << 0 << 0;
    QTest::newRow("emptied") << "a1 b2"
                             << "" << 0 << 2 << 0 << 0;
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

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(RowListTests, Core)
#include "tst_rowlist.moc"
