#include "AskTests.h"

#include "MivraAskText/AskAnswerDocument.h"
#include "MivraAskText/AskAnswerText.h"
#include "MivraAskText/AskLabels.h"
#include "UI/AskViews/AskViewTypes.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using AskText::Block;

namespace {

// Blocks written as "h:text", "p:text", "ul:a|b", "ol:a|b".
QStringList written(const QList<Block> &blocks)
{
    QStringList out;
    for (const Block &b : blocks) {
        switch (b.kind) {
        case Block::Kind::Heading:
            out << u"h:"_s + b.text;
            break;
        case Block::Kind::Paragraph:
            out << u"p:"_s + b.text;
            break;
        case Block::Kind::List:
            out << (b.ordered ? u"ol:"_s : u"ul:"_s) + b.items.join(u'|');
            break;
        }
    }
    return out;
}

// The rich text as a reader sees it: its visible text, and each link's target with the text it
// covers ("mivraask://cite/1=>…").
QString visible(const QString &html, QStringList *links = nullptr)
{
    QTextDocument document;
    document.setHtml(html);
    if (links) {
        QString current;
        QString covered;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const QString href = f.charFormat().anchorHref();
                if (href != current && !current.isEmpty())
                    *links << current + u"=>"_s + covered;
                if (href != current)
                    covered.clear();
                current = href;
                covered += f.text();
            }
        }
        if (!current.isEmpty())
            *links << current + u"=>"_s + covered;
    }
    return document.toPlainText();
}

AskText::Source source(const QString &label, std::optional<double> seconds = {},
                       const QString &meetingId = {}, const QString &url = {})
{
    return AskText::Source{label, url, seconds, meetingId};
}

} // namespace

void AnswerTextTests::blockGrammar_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QStringList>("blocks");
    QTest::newRow("four marks and a lone mark are text")
        << u"#### Title\n#"_s << QStringList{u"p:#### Title #"_s};
    QTest::newRow("spaces after the mark") << u"##   Title"_s << QStringList{u"h:Title"_s};
    QTest::newRow("numbered list across a blank line")
        << u"1. a\n\n2. b"_s << QStringList{u"ol:a|b"_s};
    QTest::newRow("the written numbers are dropped") << u"3. a\n7) b"_s << QStringList{u"ol:a|b"_s};
    QTest::newRow("bullet then numbered") << u"- a\n1. b"_s << QStringList{u"ul:a"_s, u"ol:b"_s};
    QTest::newRow("text between items")
        << u"- a\ntext\n- b"_s << QStringList{u"ul:a"_s, u"p:text"_s, u"ul:b"_s};
    QTest::newRow("lines join into one paragraph")
        << u"one\r\ntwo\nthree\n\nfour"_s << QStringList{u"p:one two three"_s, u"p:four"_s};
    QTest::newRow("bold line is a heading")
        << u"**Summary**\n**Next:**\n**Then**:"_s
        << QStringList{u"h:Summary"_s, u"h:Next:"_s, u"h:Then"_s};
    QTest::newRow("bold line after text joins it")
        << u"text\n**Summary**"_s << QStringList{u"p:text **Summary**"_s};
    QTest::newRow("nested list flattens")
        << u"- a\n  - b\n    1. c"_s << QStringList{u"ul:a|b"_s, u"ol:c"_s};
    QTest::newRow("bullet dot and star") << u"\u2022 a\n* b"_s << QStringList{u"ul:a|b"_s};
    QTest::newRow("marker without text is text") << u"-\n1."_s << QStringList{u"p:- 1."_s};
    QTest::newRow("unclosed bold line") << u"**Summary"_s << QStringList{u"p:**Summary"_s};
    QTest::newRow("empty") << QString() << QStringList{};
}

void AnswerTextTests::blockGrammar()
{
    QFETCH(QString, markdown);
    QFETCH(QStringList, blocks);
    QCOMPARE(written(AskText::blocks(markdown)), blocks);
}

void AnswerTextTests::inlineTokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("clockLinks");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("links");
    const QStringList none;
    QTest::newRow("italic inside a word") << u"a_b_c"_s << false << u"abc"_s << none;
    QTest::newRow("bold keeps inner marks") << u"**_x_**"_s << false << u"_x_"_s << none;
    QTest::newRow("code") << u"run `a*b`"_s << false << u"run a*b"_s << none;
    QTest::newRow("unclosed markers stay")
        << u"**bold and `code and _it"_s << false << u"**bold and `code and _it"_s << none;
    QTest::newRow("clock with a scope")
        << u"at 12:30 and 1:02:03"_s << true << u"at 12:30 and 1:02:03"_s
        << QStringList{u"mivraask://clock/750=>12:30"_s, u"mivraask://clock/3723=>1:02:03"_s};
    QTest::newRow("clock without any meeting is not a link")
        << u"at 12:30"_s << false << u"at 12:30"_s << none;
    QTest::newRow("clock-like texts are plain")
        << u"123:45 10:30:15:20 3:5"_s << true << u"123:45 10:30:15:20 3:5"_s << none;
    QTest::newRow("web link") << u"see [docs](https://example.com/a?b=1&c=2)"_s << false
                              << u"see docs"_s
                              << QStringList{u"https://example.com/a?b=1&c=2=>docs"_s};
    QTest::newRow("other schemes are not links")
        << u"[x](javascript:alert(1)) [y](file:///etc/passwd)"_s << false
        << u"[x](javascript:alert(1)) [y](file:///etc/passwd)"_s << none;
    QTest::newRow("html is text") << u"<b>hi</b> <a href=\"https://evil\">x</a> &amp;"_s << false
                                  << u"<b>hi</b> <a href=\"https://evil\">x</a> &amp;"_s << none;
    QTest::newRow("markup in a link label is text")
        << u"[<img src=x onerror=y>](https://a.example)"_s << false << u"<img src=x onerror=y>"_s
        << QStringList{u"https://a.example=><img src=x onerror=y>"_s};
    QTest::newRow("quote in an address is no link")
        << u"[q](https://a.example/\"onmouseover=x)"_s << false
        << u"[q](https://a.example/\"onmouseover=x)"_s << none;
}

void AnswerTextTests::inlineTokens()
{
    QFETCH(QString, text);
    QFETCH(bool, clockLinks);
    QFETCH(QString, shown);
    QFETCH(QStringList, links);
    AskText::Context context;
    context.clockLinks = clockLinks;
    QStringList found;
    QCOMPARE(visible(AskText::inlineHtml(text, context, 14.5), &found), shown);
    QCOMPARE(found, links);
}

void AnswerTextTests::citations_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("out of range vanish, three digits stay")
        << QString() << u"a[3]b[0]c [123]"_s << u"abc [123]"_s << QStringList{};
    QTest::newRow("this meeting with a time shows the time only")
        << u"m1"_s << u"x[1]"_s << u"x \u200912:30\u2009"_s
        << QStringList{u"mivraask://cite/1=>\u200912:30\u2009"_s};
    QTest::newRow("without a scope the label shows")
        << QString() << u"x[1]"_s << u"x \u2009This Meeting  12:30\u2009"_s
        << QStringList{u"mivraask://cite/1=>\u2009This Meeting  12:30\u2009"_s};
    QTest::newRow("web source") << QString() << u"[2]"_s << u" \u2009<Docs> \u2197\u2009"_s
                                << QStringList{u"mivraask://cite/2=>\u2009<Docs> \u2197\u2009"_s};
    QTest::newRow("label only that says this meeting is nothing")
        << QString() << u"a[3]"_s << u"a"_s << QStringList{};
}

void AnswerTextTests::citations()
{
    QFETCH(QString, scope);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QStringList, links);
    AskText::Context context;
    context.scopeId = scope;
    context.sources = {source(u"This Meeting "_s, 750, u"m1"_s),
                       source(u"<Docs>"_s, {}, {}, u"https://docs.example"_s),
                       source(u" this meeting "_s)};
    QStringList found;
    QCOMPARE(visible(AskText::inlineHtml(text, context, 14.5), &found), shown);
    QCOMPARE(found, links);
}

void AnswerTextTests::weightsInAHeading_data()
{
    // A piece of a heading's text and the weight it is drawn in.
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("weight");
    QTest::newRow("the heading's words") << u"Plan"_s << 600;
    QTest::newRow("inline code") << u"npm ci"_s << 400;
    QTest::newRow("a pill's time") << u"12:30"_s << 500;
    QTest::newRow("a pill's words after its time") << u"Budget talk"_s << 400;
    QTest::newRow("a pill's edge") << u"\u2009"_s << 400;
    QTest::newRow("a web source's pill") << u"Docs"_s << 400;
    QTest::newRow("another meeting's pill") << u"Design review"_s << 400;
}

void AnswerTextTests::weightsInAHeading()
{
    QFETCH(QString, piece);
    QFETCH(int, weight);
    AskText::Context context;
    context.scopeId = u"m1"_s;
    context.sources = {source(u"Budget talk"_s, 750, u"m1"_s),
                       source(u"Docs"_s, {}, {}, u"https://docs.example"_s),
                       source(u"Design review"_s, {}, u"m2"_s)};
    QTextDocument document;
    document.setHtml(
        AskText::inlineHtml(u"Plan `npm ci` [1] [2] [3]"_s, context, 15, /*semibold=*/true));
    std::optional<int> found;
    for (QTextBlock block = document.begin(); block.isValid() && !found; block = block.next())
        for (auto it = block.begin(); !it.atEnd() && !found; ++it)
            if (it.fragment().text().contains(piece))
                found = it.fragment().charFormat().fontWeight();
    QVERIFY(found);
    QCOMPARE(*found, weight);
}

void AnswerTextTests::runSizes_data()
{
    // A piece of a block's text, the block's size and the size the piece is drawn at (px).
    QTest::addColumn<QString>("piece");
    QTest::addColumn<double>("blockSize");
    QTest::addColumn<double>("size");
    QTest::newRow("pill in a paragraph") << u"Budget talk"_s << 14.5 << 12.5;
    QTest::newRow("pill's time in a heading") << u"12:30"_s << 15.0 << 12.5;
    QTest::newRow("code in a paragraph") << u"npm ci"_s << 14.5 << 13.0;
    QTest::newRow("code in a heading") << u"npm ci"_s << 15.0 << 13.5;
}

void AnswerTextTests::runSizes()
{
    // Sizes of a fraction of a pixel must survive the rich-text reader, not fall back to the
    // block's size.
    QFETCH(QString, piece);
    QFETCH(double, blockSize);
    QFETCH(double, size);
    AskText::Context context;
    context.scopeId = u"m1"_s;
    context.sources = {source(u"Budget talk"_s, 750, u"m1"_s)};
    QTextDocument document;
    document.setHtml(AskText::inlineHtml(u"Plan `npm ci` [1]"_s, context, blockSize));
    std::optional<double> found;
    for (QTextBlock block = document.begin(); block.isValid() && !found; block = block.next())
        for (auto it = block.begin(); !it.atEnd() && !found; ++it)
            if (it.fragment().text().contains(piece))
                found = it.fragment().charFormat().fontPointSize();
    QVERIFY(found);
    // Point sizes here are pixels at 96 dpi, as everywhere in the views.
    QCOMPARE(*found, size * 0.75);
}

void AnswerTextTests::copyForm_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("plain");
    QTest::newRow("time") << u"See [1]."_s << u"See [12:30]."_s;
    QTest::newRow("address") << u"See [2]."_s << u"See [https://docs.example]."_s;
    QTest::newRow("label, marker without source stays")
        << u"See [3] and [4]"_s << u"See [ this meeting ] and [4]"_s;
    QTest::newRow("bold and headings go, lists stay")
        << u"## Top\n**Bold** text  here\n- item _x_"_s << u"Top\nBold text here\n- item _x_"_s;
}

void AnswerTextTests::copyForm()
{
    QFETCH(QString, markdown);
    QFETCH(QString, plain);
    const QList<AskText::Source> sources{source(u"Call"_s, 750, u"m1"_s),
                                         source(u"Docs"_s, {}, {}, u"https://docs.example"_s),
                                         source(u" this meeting "_s)};
    QCOMPARE(AskText::plain(markdown, sources), plain);
}

void AnswerTextTests::links_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("value");
    using K = AskText::Link::Kind;
    QTest::newRow("cite") << u"mivraask://cite/2"_s << int(K::Cite) << 2.0;
    QTest::newRow("cite out of range") << u"mivraask://cite/9"_s << int(K::None) << 0.0;
    QTest::newRow("clock") << u"mivraask://clock/750"_s << int(K::Clock) << 750.0;
    QTest::newRow("clock unreadable") << u"mivraask://clock/x"_s << int(K::None) << 0.0;
    QTest::newRow("unknown host") << u"mivraask://other/1"_s << int(K::None) << 0.0;
    QTest::newRow("web") << u"https://example.com"_s << int(K::Web) << 0.0;
    QTest::newRow("file") << u"file:///etc/passwd"_s << int(K::None) << 0.0;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << int(K::None) << 0.0;
    QTest::newRow("mail") << u"mailto:a@b.example"_s << int(K::None) << 0.0;
}

void AnswerTextTests::links()
{
    QFETCH(QString, url);
    QFETCH(int, kind);
    QFETCH(double, value);
    const AskText::Link link = AskText::readLink(url, 2);
    QCOMPARE(int(link.kind), kind);
    if (link.kind == AskText::Link::Kind::Cite)
        QCOMPARE(double(link.citation), value);
    if (link.kind == AskText::Link::Kind::Clock)
        QCOMPARE(link.seconds, value);
}

void AnswerTextTests::linkDispatch_data()
{
    // What the route of the link's kind was given ("none": no route ran), with two sources.
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("routed");
    QTest::newRow("cite") << u"mivraask://cite/2"_s << u"cite 2"_s;
    QTest::newRow("cite in capitals") << u"MIVRAASK://CITE/1"_s << u"cite 1"_s;
    QTest::newRow("cite zero") << u"mivraask://cite/0"_s << u"none"_s;
    QTest::newRow("cite past the sources") << u"mivraask://cite/3"_s << u"none"_s;
    QTest::newRow("clock") << u"mivraask://clock/750"_s << u"clock 750"_s;
    QTest::newRow("clock with a fraction") << u"mivraask://clock/12.5"_s << u"clock 12"_s;
    QTest::newRow("clock not finite") << u"mivraask://clock/inf"_s << u"none"_s;
    QTest::newRow("clock without a time") << u"mivraask://clock/"_s << u"none"_s;
    QTest::newRow("web") << u"https://docs.example/a?b=1#c"_s
                         << u"web https://docs.example/a?b=1#c"_s;
    QTest::newRow("plain http") << u"http://docs.example"_s << u"web http://docs.example"_s;
    QTest::newRow("web without a host") << u"https:///path"_s << u"none"_s;
    QTest::newRow("the summary's seek link") << u"mivra-seek://750.0"_s << u"none"_s;
    QTest::newRow("file") << u"file:///etc/passwd"_s << u"none"_s;
    QTest::newRow("script") << u"javascript:alert(1)"_s << u"none"_s;
    QTest::newRow("data") << u"data:text/html,<b>x</b>"_s << u"none"_s;
    QTest::newRow("empty") << QString() << u"none"_s;
}

void AnswerTextTests::linkDispatch()
{
    QFETCH(QString, url);
    QFETCH(QString, routed);
    QStringList calls;
    AskText::LinkRoutes routes;
    routes.cite = [&calls](int n) { calls << u"cite %1"_s.arg(n); };
    routes.clock = [&calls](double s) { calls << u"clock %1"_s.arg(s); };
    routes.web = [&calls](const QUrl &u) { calls << u"web "_s + u.toString(QUrl::FullyEncoded); };
    const AskText::Link::Kind kind = AskText::followLink(url, 2, routes);
    QCOMPARE(calls, routed == u"none"_s ? QStringList() : QStringList{routed});
    QCOMPARE(kind == AskText::Link::Kind::None, routed == u"none"_s);
    // A route left empty drops its links.
    QCOMPARE(AskText::followLink(url, 2, {}), kind);
}

void AnswerTextTests::clocksAndMarkers_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("clock");
    QTest::newRow("zero") << 0.0 << u"0:00"_s;
    QTest::newRow("floored") << 59.9 << u"0:59"_s;
    QTest::newRow("last of the hour") << 3599.0 << u"59:59"_s;
    QTest::newRow("one hour") << 3600.0 << u"1:00:00"_s;
    QTest::newRow("ten hours") << 36125.0 << u"10:02:05"_s;
}

void AnswerTextTests::clocksAndMarkers()
{
    QFETCH(double, seconds);
    QFETCH(QString, clock);
    QCOMPARE(AskText::formatSourceClock(seconds), clock);
    QCOMPARE(AskText::clockSeconds(u"75:12"_s), std::optional<double>(4512));
    QVERIFY(!AskText::clockSeconds(u"1:2:3:4"_s));
    QVERIFY(AskText::hasCitationMarker(u"see [12]"_s));
    QVERIFY(!AskText::hasCitationMarker(u"see [123]"_s));
}

void AnswerTextTests::timesOutOfRange_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("clock"); // empty: the time is none
    QTest::newRow("a moment") << 10.6 << u"0:10"_s;
    QTest::newRow("a whole day") << 86400.0 << u"24:00:00"_s;
    QTest::newRow("past a day: hours are not limited") << 362439.0 << u"100:40:39"_s;
    QTest::newRow("the latest moment held") << 9007199254740.0 << u"2501999792:59:00"_s;
    QTest::newRow("past what the program holds") << 1e13 << QString();
    QTest::newRow("far past any meeting") << 1e308 << QString();
    QTest::newRow("before the start") << -5.0 << QString();
    QTest::newRow("just before the start") << -0.5 << QString();
    QTest::newRow("not a number") << std::nan("") << QString();
    QTest::newRow("endless") << std::numeric_limits<double>::infinity() << QString();
}

void AnswerTextTests::timesOutOfRange()
{
    // A source's time as every place shows or follows it: the clock, the source chip, the
    // citation pill, the copy form and a time link.
    QFETCH(double, seconds);
    QFETCH(QString, clock);
    QCOMPARE(AskText::formatSourceClock(seconds), clock);
    QCOMPARE(AskText::momentSeconds(seconds).has_value(), !clock.isEmpty());

    AssistantAskSource record;
    record.label = u"Design crit"_s;
    record.seconds = seconds;
    const AskSourceChip chip = AskSourceChip::of(record, 0, QString());
    QCOMPARE(chip.clock, clock);
    QCOMPARE(chip.look, clock.isEmpty() ? AskChipLook::Plain : AskChipLook::Moment);

    AskText::Context context;
    context.sources = {source(u"Design crit"_s, seconds)};
    const QString pill = AskText::inlineHtml(u"[1]"_s, context, 14);
    QVERIFY(!pill.contains(u":-"_s));
    if (!clock.isEmpty())
        QVERIFY(pill.contains(clock));
    QCOMPARE(AskText::plain(u"**Design crit** (Dec 14): [1]"_s, context.sources),
             u"Design crit (Dec 14): ["_s + (clock.isEmpty() ? u"Design crit"_s : clock) + u"]"_s);

    const AskText::Link link =
        AskText::readLink(u"mivraask://clock/"_s + QString::number(seconds, 'g', 17), 0);
    QCOMPARE(link.kind == AskText::Link::Kind::Clock, !clock.isEmpty());
    if (!clock.isEmpty())
        QCOMPARE(link.seconds, std::floor(seconds));
}

void AnswerTextTests::clockTextsOutOfRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("seconds"); // -1: no clock, so no link
    QTest::newRow("minutes and seconds") << u"12:30"_s << 750.0;
    QTest::newRow("hours") << u"1:02:03"_s << 3723.0;
    QTest::newRow("sixty seconds") << u"12:60"_s << 780.0;
    QTest::newRow("seventy-five seconds") << u"12:75"_s << 795.0;
    QTest::newRow("all nines") << u"99:99:99"_s << 362439.0;
    QTest::newRow("past a day") << u"25:00:00"_s << 90000.0;
    QTest::newRow("four fields") << u"10:30:15:20"_s << -1.0;
}

void AnswerTextTests::clockTextsOutOfRange()
{
    // A time written in the answer links whatever its minutes and seconds: they have no range
    // limit. (Shapes the answer never reads as a time are the token table's.)
    QFETCH(QString, text);
    QFETCH(double, seconds);
    QCOMPARE(AskText::clockSeconds(text),
             seconds < 0 ? std::nullopt : std::optional<double>(seconds));
    AskText::Context context;
    context.clockLinks = true;
    const QString html = AskText::inlineHtml(u"at "_s + text, context, 14);
    QCOMPARE(html.contains(u"mivraask://clock/"_s), seconds >= 0);
    QVERIFY(html.contains(text));
    if (seconds < 0)
        return;
    // The link goes where the text says.
    const QString href = u"mivraask://clock/"_s + QString::number(qint64(seconds));
    QVERIFY2(html.contains(href), qPrintable(html));
    const AskText::Link link = AskText::readLink(href, 0);
    QCOMPARE(link.kind, AskText::Link::Kind::Clock);
    QCOMPARE(link.seconds, seconds);
}

void AnswerTextTests::labels()
{
    // Status words: "completed" and the service's "complete" are done; only "open" completes.
    QVERIFY(AskViews::isDone(u"completed"_s) && AskViews::isDone(u"complete"_s));
    QVERIFY(!AskViews::isDone(u"open"_s) && !AskViews::isDone(u"dismissed"_s));
    QCOMPARE(AskText::timelineLine({}, {}), u"Thinking\u2026"_s);
    QCOMPARE(AskText::timelineLine({u"search_meetings"_s, u"get_meeting"_s}, u"x"_s),
             u"Reading a meeting\u2026"_s);
    QCOMPARE(AskText::timelineLine({u"mystery"_s}, {}), u"Looking it up\u2026"_s);
    QCOMPARE(AskText::doneLine({u"search_meetings"_s, u"new_tool_name"_s}),
             u"Searched your meetings \u00B7 new tool name"_s);
    // Dates as instants; a date alone is local midnight.
    QCOMPARE(AskText::parseISODate(u"2024-03-05T10:00:00.123Z"_s)->toMSecsSinceEpoch() % 1000, 123);
    QVERIFY(AskText::parseISODate(u"2024-03-05T10:00:00Z"_s));
    QCOMPARE(*AskText::parseISODate(u"2024-03-05 10:00"_s), QDate(2024, 3, 5).startOfDay());
    QVERIFY(!AskText::parseISODate(u"March 5"_s));
    QVERIFY(!AskText::parseISODate(QString()));
    // Cuts never split a character: a flag is two code points, four UTF-16 units.
    const QString flags = (u"\U0001F1EB\U0001F1F7"_s).repeated(50);
    QCOMPARE(AskText::shortened(flags, 44), (u"\U0001F1EB\U0001F1F7"_s).repeated(43) + u"\u2026"_s);
    QCOMPARE(AskText::shortened(u"x"_s.repeated(44), 44), u"x"_s.repeated(44));
    QCOMPARE(AskText::shortened(u"Ask about "_s + u"y"_s.repeated(32) + u"  tail and more"_s, 44),
             u"Ask about "_s + u"y"_s.repeated(32) + u"\u2026"_s);
}

void AnswerTextTests::documentRendersOnlyWhatChanged()
{
    // A streamed answer, one growing text after another; the document must equal a fresh reading
    // at every step, and only the tail is rendered again.
    const QString answer = u"## Plan\nFirst line of text\nstill the paragraph [1]\n\n- one\n- two "
                           u"at 12:30\n\n1. a\n2. b\n\n**Done**\nend"_s;
    AskText::Context context;
    context.sources = {source(u"Call"_s, 30, u"m1"_s)};
    AskText::AnswerDocument document;
    QList<int> firsts;
    for (qsizetype n = 1; n <= answer.size(); ++n) {
        const AskText::AnswerDocument::Change change = document.update(answer.left(n), context);
        QList<Block> rendered;
        for (const AskText::RenderedBlock &b : document.blocks())
            rendered << b.block;
        QCOMPARE(written(rendered), written(AskText::blocks(answer.left(n))));
        firsts << change.first;
        // What was rendered matches what a fresh rendering gives.
        const AskText::RenderedBlock &last = document.blocks().last();
        if (last.block.kind != Block::Kind::List)
            QCOMPARE(last.html,
                     AskText::inlineHtml(last.block.text, context,
                                         last.block.kind == Block::Kind::Heading ? 15 : 14.5,
                                         last.block.kind == Block::Kind::Heading));
    }
    // Late updates touch only the last block or two.
    QVERIFY(firsts.last() >= int(document.blocks().size()) - 2);
    // An edit in the middle (a replaced text) is read again from there.
    document.update(u"## Plan\nchanged\n\n- one"_s, context);
    QCOMPARE(written({document.blocks()[0].block, document.blocks()[1].block,
                      document.blocks()[2].block}),
             (QStringList{u"h:Plan"_s, u"p:changed"_s, u"ul:one"_s}));
    QCOMPARE(document.blocks().size(), 3);
    // New sources render everything again.
    context.sources.clear();
    QCOMPARE(document.update(document.text(), context).first, 0);
}
