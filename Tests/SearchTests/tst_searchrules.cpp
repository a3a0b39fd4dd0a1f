#include "SearchTests.h"

#include "Features/Search/SearchRules.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;
using SearchRules::SortOrder;

namespace {

// Runs written as "+marked" / "-plain".
QStringList written(const QList<SearchRules::MarkRun> &runs)
{
    QStringList out;
    for (const auto &run : runs)
        out << (run.marked ? u"+"_s : u"-"_s) + run.text;
    return out;
}

// The rich text as a reader sees it: its plain text and its highlighted stretches.
QStringList rendered(const QString &html, QString *plain)
{
    QTextDocument document;
    document.setHtml(html);
    *plain = document.toPlainText();
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const bool marked =
                fragment.charFormat().background().color() == QColor(0xFE, 0xF9, 0xC3);
            out << (marked ? u"+"_s : u"-"_s) + fragment.text();
        }
    }
    return out;
}

MeetingSearchMatch hit(const QString &id, const QString &uri, std::optional<QString> title,
                       const QString &kind = u"transcript"_s, std::optional<QString> ts = {})
{
    MeetingSearchMatch m;
    m.id = id;
    m.reviewUriId = uri;
    m.reviewTitle = std::move(title);
    m.kind = kind;
    m.tsStart = std::move(ts);
    return m;
}

QStringList ids(const QList<MeetingSearchMatch> &matches)
{
    QStringList out;
    for (const auto &m : matches)
        out << m.id;
    return out;
}

} // namespace

void SearchRulesTests::markRuns_data()
{
    QTest::addColumn<QString>("snippet");
    QTest::addColumn<QStringList>("runs");
    QTest::newRow("plain") << u"no tags here"_s << QStringList{u"-no tags here"_s};
    QTest::newRow("two marks") << u"the <mark>budget</mark> and <mark>roadmap</mark>."_s
                               << QStringList{u"-the "_s, u"+budget"_s, u"- and "_s, u"+roadmap"_s,
                                              u"-."_s};
    QTest::newRow("unclosed marks the rest")
        << u"a <mark>b c"_s << QStringList{u"-a "_s, u"+b c"_s};
    QTest::newRow("second open inside a mark is text")
        << u"<mark>x <mark>y</mark> z"_s << QStringList{u"+x <mark>y"_s, u"- z"_s};
    QTest::newRow("capital tags are text")
        << u"<MARK>loud</MARK>"_s << QStringList{u"-<MARK>loud</MARK>"_s};
    QTest::newRow("stray close is text") << u"a</mark>b"_s << QStringList{u"-a</mark>b"_s};
    QTest::newRow("empty mark") << u"a<mark></mark>b"_s << QStringList{u"-a"_s, u"-b"_s};
    QTest::newRow("script stays text")
        << u"<script>alert(1)</script> <mark><img src=x onerror=1></mark>"_s
        << QStringList{u"-<script>alert(1)</script> "_s, u"+<img src=x onerror=1>"_s};
    QTest::newRow("entities stay as written")
        << u"Q&amp;A &lt;mark&gt; <mark>R&D</mark>"_s
        << QStringList{u"-Q&amp;A &lt;mark&gt; "_s, u"+R&D"_s};
    QTest::newRow("link and style markup")
        << u"<a href=\"http://x\">go</a><mark><b>bold</b></mark><style>*{}</style>"_s
        << QStringList{u"-<a href=\"http://x\">go</a>"_s, u"+<b>bold</b>"_s,
                       u"-<style>*{}</style>"_s};
}

void SearchRulesTests::markRuns()
{
    QFETCH(QString, snippet);
    QFETCH(QStringList, runs);
    QCOMPARE(written(SearchRules::markRuns(snippet)), runs);
    // Shown as rich text, the reader sees exactly the runs' text, highlighted where marked: no
    // tag or entity of the service's text turns into markup.
    QString plain;
    QStringList shown = rendered(SearchRules::highlightedHtml(snippet), &plain);
    QString expected;
    for (const QString &run : runs)
        expected += run.mid(1);
    QCOMPARE(plain, expected);
    // Adjacent plain runs may merge into one fragment.
    QStringList merged;
    for (const QString &run : runs) {
        if (!merged.isEmpty() && merged.last().front() == run.front())
            merged.last() += run.mid(1);
        else
            merged << run;
    }
    QCOMPARE(shown, merged);
}

void SearchRulesTests::visibleMatches_data()
{
    QTest::addColumn<QStringList>("meetings");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<int>("sort");
    QTest::addColumn<QStringList>("expected");
    const int relevance = int(SortOrder::Relevance);
    const int byMeeting = int(SortOrder::Meeting);
    QTest::newRow("server order") << QStringList() << QStringList() << relevance
                                  << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s,
                                                 u"5"_s, u"6"_s, u"7"_s, u"8"_s};
    QTest::newRow("one meeting") << QStringList{u"b"_s} << QStringList() << relevance
                                 << QStringList{u"1"_s, u"3"_s, u"6"_s};
    QTest::newRow("meetings are alternatives")
        << QStringList{u"b"_s, u"c"_s} << QStringList() << relevance
        << QStringList{u"1"_s, u"3"_s, u"5"_s, u"6"_s};
    QTest::newRow("both groups must pass")
        << QStringList{u"b"_s} << QStringList{u"summary"_s} << relevance << QStringList{u"6"_s};
    QTest::newRow("never together")
        << QStringList{u"c"_s} << QStringList{u"title"_s} << relevance << QStringList();
    // Untitled first; "budget review" and "Budget Review" are one title, ordered by time as
    // text (so "10:05" before "9:30", and no time first); equal keys keep server order.
    QTest::newRow("by meeting") << QStringList() << QStringList() << byMeeting
                                << QStringList{u"8"_s, u"7"_s, u"4"_s, u"3"_s,
                                               u"1"_s, u"6"_s, u"2"_s, u"5"_s};
}

void SearchRulesTests::visibleMatches()
{
    QFETCH(QStringList, meetings);
    QFETCH(QStringList, kinds);
    QFETCH(int, sort);
    QFETCH(QStringList, expected);
    const QList<MeetingSearchMatch> matches{
        hit(u"1"_s, u"b"_s, u"Budget Review"_s, u"transcript"_s, u"9:30"_s),
        hit(u"2"_s, u"a"_s, u"Roadmap"_s, u"title"_s),
        hit(u"3"_s, u"b"_s, u"Budget Review"_s, u"transcript"_s, u"10:05"_s),
        hit(u"4"_s, u"d"_s, u"budget review"_s, u"action_item"_s, u"10:00"_s),
        hit(u"5"_s, u"c"_s, u"Zebra"_s, u"transcript"_s, u"1:00"_s),
        hit(u"6"_s, u"b"_s, u"Budget Review"_s, u"summary"_s, u"9:30"_s),
        hit(u"7"_s, u"e"_s, u"budget review"_s, u"summary"_s),
        hit(u"8"_s, u"f"_s, std::nullopt, u"transcript"_s, u"5:00"_s)};
    const auto set = [](const QStringList &list) {
        return QSet<QString>(list.begin(), list.end());
    };
    QCOMPARE(ids(SearchRules::visibleMatches(matches, set(meetings), set(kinds), SortOrder(sort))),
             expected);
}

void SearchRulesTests::facets()
{
    // 15 meetings: m0 has 3 hits, m1..m14 one each, m14 twice; m5's first hit is untitled.
    QList<MeetingSearchMatch> matches;
    int n = 0;
    for (int i = 0; i < 15; ++i) {
        const QString uri = u"m%1"_s.arg(i);
        std::optional<QString> title = u"Meeting %1"_s.arg(i);
        if (i == 5)
            title.reset();
        matches << hit(QString::number(++n), uri, title, i % 2 ? u"summary"_s : u"key_point"_s);
    }
    for (const auto &[uri, title] :
         {std::pair{u"m0"_s, u"Meeting 0"_s}, std::pair{u"m14"_s, u"Meeting 14"_s},
          std::pair{u"m0"_s, u"Meeting 0"_s}, std::pair{u"m5"_s, u"Now titled"_s}})
        matches << hit(QString::number(++n), uri, title);
    const QList<SearchRules::Facet> meetings = SearchRules::meetingFacets(matches);
    QCOMPARE(meetings.size(), 12);
    QCOMPARE(meetings[0], (SearchRules::Facet{u"m0"_s, u"Meeting 0"_s, 3}));
    // Ties of two keep first-seen order (m5 before m14), then the ones of one hit from m1 on.
    QCOMPARE(meetings[1], (SearchRules::Facet{u"m5"_s, u"Untitled meeting"_s, 2}));
    QCOMPARE(meetings[2].key, u"m14"_s);
    QCOMPARE(meetings[3].key, u"m1"_s);
    QCOMPARE(meetings[11].key, u"m10"_s);
    const QList<SearchRules::Facet> kinds = SearchRules::kindFacets(matches);
    QCOMPARE(kinds, (QList<SearchRules::Facet>{{u"key_point"_s, u"key point"_s, 8},
                                               {u"summary"_s, u"Summary"_s, 7},
                                               {u"transcript"_s, u"Transcript"_s, 4}}));
}

void SearchRulesTests::kindLine_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("ts");
    QTest::addColumn<QString>("line");
    QTest::newRow("seconds") << u"transcript"_s << u"754"_s << u"Transcript \u00B7 12:34"_s;
    QTest::newRow("hours") << u"summary"_s << u"1:02:03"_s << u"Summary \u00B7 1:02:03"_s;
    QTest::newRow("unreadable") << u"title"_s << u"soon"_s << u"Title \u00B7 soon"_s;
    QTest::newRow("empty") << u"action_item"_s << QString() << u"Action item"_s;
    QTest::newRow("unknown kind") << u"key_point_x"_s << QString() << u"key point x"_s;
    QTest::newRow("case kept") << u"Transcript"_s << QString() << u"Transcript"_s;
}

void SearchRulesTests::kindLine()
{
    QFETCH(QString, kind);
    QFETCH(QString, ts);
    QFETCH(QString, line);
    MeetingSearchMatch m = hit(u"1"_s, u"m"_s, u"T"_s, kind);
    if (!ts.isNull())
        m.tsStart = ts;
    else
        m.tsStart = u""_s;
    QCOMPARE(SearchRules::kindLine(m), line);
}

void SearchRulesTests::tileAndTitle_data()
{
    // A null title is a match without one.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no title") << QString() << u"U"_s << u"Untitled meeting"_s;
    QTest::newRow("empty") << u""_s << u"U"_s << u"Untitled meeting"_s;
    QTest::newRow("plain") << u"weekly sync"_s << u"W"_s << u"weekly sync"_s;
    // A whole character, never part of one.
    const QString flag = u"\U0001F1E9\U0001F1EA"_s;
    QTest::newRow("flag") << flag + u" launch"_s << flag << flag + u" launch"_s;
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
    QTest::newRow("joined emoji") << family + u"day"_s << family << family + u"day"_s;
    const QString thumb = u"\U0001F44D\U0001F3FD"_s;
    QTest::newRow("skin tone") << thumb + u"ok"_s << thumb << thumb + u"ok"_s;
    QTest::newRow("decomposed accent") << u"e\u0301te"_s << u"E\u0301"_s << u"e\u0301te"_s;
}

void SearchRulesTests::tileAndTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, letter);
    QFETCH(QString, shown);
    const MeetingSearchMatch m =
        hit(u"1"_s, u"m"_s, title.isNull() ? std::nullopt : std::optional<QString>(title));
    QCOMPARE(SearchRules::avatarLetter(m), letter);
    QCOMPARE(SearchRules::displayTitle(m), shown);
}

void SearchRulesTests::rememberSearch_data()
{
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("latest spelling leads") << QStringList{u"Budget"_s, u"roadmap"_s} << u"budget"_s
                                           << QStringList{u"budget"_s, u"roadmap"_s};
    QTest::newRow("oldest dropped")
        << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s} << u"new"_s
        << QStringList{u"new"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    QTest::newRow("long stored list cut on write")
        << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s} << u"3"_s
        << QStringList{u"3"_s, u"1"_s, u"2"_s, u"4"_s, u"5"_s, u"6"_s};
}

void SearchRulesTests::rememberSearch()
{
    QFETCH(QStringList, recent);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(SearchRules::rememberSearch(recent, text), expected);
}
