#include "MivraMeetingSettings/NotesTextMerge.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <vector>

using namespace NotesTextMerge;
using namespace Qt::StringLiterals;

namespace {

// The merge of two texts added to an empty base, by a full longest-common-subsequence table: its
// pairing (take a match, else skip the line of `a` unless that loses a common line), with the
// lines only `a` has before those only `b` has at every gap. Its length is |a| + |b| - LCS.
QStringList tableUnion(const QStringList &a, const QStringList &b)
{
    const qsizetype n = a.size(), m = b.size(), width = m + 1;
    std::vector<int> table(size_t((n + 1) * width), 0);
    const auto common = [&](qsizetype i, qsizetype j) -> int & {
        return table[size_t(i * width + j)];
    };
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j)
            common(i, j) = a[i] == b[j] ? common(i + 1, j + 1) + 1
                                        : std::max(common(i + 1, j), common(i, j + 1));
    }
    QStringList result;
    qsizetype i = 0, j = 0;
    while (i < n && j < m) {
        if (a[i] == b[j]) {
            result << a[i];
            ++i;
            ++j;
        } else if (common(i + 1, j) < common(i, j + 1)) {
            result << b[j++];
        } else {
            result << a[i++];
        }
    }
    return result + a.mid(i) + b.mid(j);
}

QStringList randomLines(QRandomGenerator &random, int minCount, int maxCount, int kinds)
{
    QStringList lines;
    const int count = int(random.bounded(minCount, maxCount + 1));
    for (int k = 0; k < count; ++k)
        lines << QStringLiteral("line %1").arg(random.bounded(kinds));
    return lines;
}

QStringList replaced(QStringList lines, const QList<int> &at, const QString &tag)
{
    for (int k = 0; k < at.size(); ++k)
        lines[at[k]] = QStringLiteral("%1 edit %2").arg(tag).arg(k);
    return lines;
}

} // namespace

class NotesMergeTests : public QObject {
    Q_OBJECT
private slots:
    void merge_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("merged");
        QTest::newRow("local unchanged") << "a"
                                         << "a"
                                         << "b"
                                         << "b";
        QTest::newRow("remote unchanged") << "a"
                                          << "b"
                                          << "a"
                                          << "b";
        QTest::newRow("same edit") << "a"
                                   << "b"
                                   << "b"
                                   << "b";
        QTest::newRow("separate lines") << "a\nb\nc"
                                        << "A\nb\nc"
                                        << "a\nb\nC"
                                        << "A\nb\nC";
        QTest::newRow("adjacent lines") << "a\nb"
                                        << "A\nb"
                                        << "a\nB"
                                        << "A\nB";
        QTest::newRow("conflict keeps local") << "x"
                                              << "y"
                                              << "z"
                                              << "y";
        QTest::newRow("delete beats edit") << "a\nb\nc"
                                           << "a\nc"
                                           << "a\nB\nc"
                                           << "a\nc";
        QTest::newRow("both append") << "a"
                                     << "a\nb"
                                     << "a\nc"
                                     << "a\nb\nc";
        QTest::newRow("both append same") << "a"
                                          << "a\nb"
                                          << "a\nb"
                                          << "a\nb";
        QTest::newRow("insert at edge of edit") << "a\nb"
                                                << "a\nB"
                                                << "a\nn\nb"
                                                << "a\nn\nB";
        QTest::newRow("trailing line feed") << "a"
                                            << "a\n"
                                            << "b"
                                            << "b\n";
        QTest::newRow("empty base") << ""
                                    << "x"
                                    << "y"
                                    << "x\ny";
        QTest::newRow("insertions interleave") << "a\nz"
                                               << "a\nl1\nm\nz"
                                               << "a\nr1\nm\nz"
                                               << "a\nl1\nr1\nm\nz";
        // Characters whose code holds the line feed's byte (U+010A, U+0A0A) split no line.
        QTest::newRow("line feed's byte inside characters")
            << u"\u010Aa\u0A0A\nb\n\u0A0A"_s << u"\u010Aa\u0A0A\nB\n\u0A0A"_s
            << u"\u010Aa\u0A0A\nb\n\u0A0A\u010A"_s << u"\u010Aa\u0A0A\nB\n\u0A0A\u010A"_s;
    }
    void merge()
    {
        QFETCH(QString, base);
        QFETCH(QString, local);
        QFETCH(QString, remote);
        QFETCH(QString, merged);
        QCOMPARE(NotesTextMerge::merge(base, local, remote), merged);
    }

    // Past the table's cell budget both sides' scattered edits must still survive, not collapse
    // into one conflict that drops every remote change.
    void largeNotesKeepBothSides()
    {
        QStringList base, local, remote;
        for (int i = 0; i < 3000; ++i)
            base << QStringLiteral("line %1").arg(i);
        local = base;
        remote = base;
        local[100] = QStringLiteral("local edit");
        local.insert(2000, QStringLiteral("local insert"));
        remote[1500] = QStringLiteral("remote edit");
        remote.removeAt(2500);
        QStringList expected = base;
        expected[100] = QStringLiteral("local edit");
        expected[1500] = QStringLiteral("remote edit");
        expected.removeAt(2500);
        expected.insert(2000, QStringLiteral("local insert"));
        QCOMPARE(NotesTextMerge::merge(base.join('\n'), local.join('\n'), remote.join('\n')),
                 expected.join('\n'));
    }

    // Long notes with few or no lines of their own: each side's edits, far from the other
    // side's, come through whatever the size.
    void longNotesKeepEveryEdit_data()
    {
        QTest::addColumn<QStringList>("base");
        QTest::addColumn<QList<int>>("localEdits");
        QTest::addColumn<QList<int>>("remoteEdits");
        QStringList repeated;
        for (int i = 0; i < 2000; ++i)
            repeated << (i % 2 ? QStringLiteral("- [ ] follow up") : QString());
        QList<int> remoteAt, localAt;
        for (int k = 0; k < 22; ++k)
            remoteAt << 40 + 88 * k;
        for (int k = 0; k < 9; ++k)
            localAt << 61 + 220 * k;
        QTest::newRow("2000 repeated lines") << repeated << localAt << remoteAt;

        QRandomGenerator random(2024);
        QStringList document;
        for (int i = 0; i < 6000; ++i)
            document << QStringLiteral("item %1").arg(random.bounded(40));
        QTest::newRow("random document")
            << document << QList<int>{150, 2900} << QList<int>{1700, 5800};
    }
    void longNotesKeepEveryEdit()
    {
        QFETCH(QStringList, base);
        QFETCH(QList<int>, localEdits);
        QFETCH(QList<int>, remoteEdits);
        const QStringList local = replaced(base, localEdits, QStringLiteral("local"));
        const QStringList remote = replaced(base, remoteEdits, QStringLiteral("remote"));
        const QStringList merged =
            NotesTextMerge::merge(base.join('\n'), local.join('\n'), remote.join('\n')).split('\n');
        QCOMPARE(merged.size(), base.size());
        QStringList expected = replaced(base, localEdits, QStringLiteral("local"));
        for (int k = 0; k < remoteEdits.size(); ++k)
            expected[remoteEdits[k]] = remote[remoteEdits[k]];
        QCOMPARE(merged, expected);
    }

    // Where both sides only added lines, the result keeps every line of both once, sharing a
    // longest run of common lines, and lines up equal lines as the full table would.
    void insertionsShareLongestCommonRun_data()
    {
        QTest::addColumn<int>("minLines");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("kinds");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("two kinds") << 1 << 12 << 2 << 400 << 1u;
        QTest::newRow("few kinds") << 1 << 30 << 4 << 400 << 2u;
        QTest::newRow("many kinds") << 1 << 40 << 15 << 400 << 3u;
        // Different enough that the search splits the lists in halves before pairing.
        QTest::newRow("long, little in common") << 2800 << 3000 << 40 << 2 << 4u;
    }
    void insertionsShareLongestCommonRun()
    {
        QFETCH(int, minLines);
        QFETCH(int, maxLines);
        QFETCH(int, kinds);
        QFETCH(int, rounds);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        for (int round = 0; round < rounds; ++round) {
            const QStringList a = randomLines(random, minLines, maxLines, kinds);
            const QStringList b = randomLines(random, minLines, maxLines, kinds);
            const QStringList expected = a == b ? b : tableUnion(a, b);
            const QStringList merged =
                NotesTextMerge::merge(QString(), a.join('\n'), b.join('\n')).split('\n');
            QCOMPARE(merged.size(), expected.size()); // a longest common run, no shorter
            QCOMPARE(merged, expected);
        }
    }

    void mapLocation_data()
    {
        QTest::addColumn<int>("location");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("mapped");
        QTest::newRow("same text") << 2 << "ab\ncd"
                                   << "ab\ncd" << 2;
        QTest::newRow("line inserted above") << 4 << "ab\ncd"
                                             << "x\nab\ncd" << 6;
        // "hello world" -> "hello brave world": inside the changed middle goes to its end.
        QTest::newRow("inside changed word") << 7 << "hello wOrld"
                                             << "hello brave world" << 14;
        QTest::newRow("unchanged tail") << 10 << "one two three"
                                        << "one 2 three" << 8;
        QTest::newRow("deleted last line") << 4 << "ab\ncd"
                                           << "ab" << 2;
        QTest::newRow("negative position") << -3 << "ab\ncd"
                                           << "ab\ncx" << 0;
        QTest::newRow("equal texts keep negative") << -3 << "ab"
                                                   << "ab" << -3;
        QTest::newRow("end of line stays on it") << 2 << "ab\ncd"
                                                 << "ab\ncd\nef\n"
                                                 << 2;
    }
    void mapLocation()
    {
        QFETCH(int, location);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, mapped);
        QCOMPARE(NotesTextMerge::mapLocation(location, from, to), qsizetype(mapped));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(NotesMergeTests, Core)
#include "tst_notesmerge.moc"
