#include "MivraMeetingSettings/NotesTextMerge.h"

#include <QTest>

using namespace NotesTextMerge;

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

QTEST_GUILESS_MAIN(NotesMergeTests)
#include "tst_notesmerge.moc"
