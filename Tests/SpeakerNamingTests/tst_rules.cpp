#include "SpeakerNamingTests.h"

#include "Features/SpeakerNaming/SegmentLayout.h"
#include "Features/SpeakerNaming/SpeakerNamingRules.h"

#include <QTest>

using namespace Qt::StringLiterals;
using SegmentEditing::SegmentLayout;
using SegmentEditing::SegmentOp;
using SegmentEditing::Slice;

namespace {

// "a:Hello there" -> a slice.
QList<Slice> slicesOf(const QStringList &entries)
{
    QList<Slice> out;
    for (const QString &entry : entries) {
        const qsizetype colon = entry.indexOf(u':');
        out.append({entry.left(colon), entry.mid(colon + 1)});
    }
    return out;
}

// Applies "position:removed:inserted" edits to the text and the layout, as the editor sees them.
QString edited(SegmentLayout &layout, QString text, const QStringList &edits)
{
    for (const QString &edit : edits) {
        const QStringList parts = edit.split(u':');
        const int position = parts[0].toInt(), removed = parts[1].toInt();
        const QString inserted = parts.mid(2).join(u':');
        text.replace(position, removed, inserted);
        layout.contentsChange(position, removed, int(inserted.size()));
    }
    return text;
}

QString describe(const QList<SegmentOp> &ops)
{
    QStringList out;
    for (const SegmentOp &op : ops) {
        QString line = op.type + u'(' + op.segmentId;
        if (op.text)
            line += u',' + *op.text;
        if (op.charOffset)
            line += u',' + QString::number(*op.charOffset);
        if (op.newSegmentId)
            line += u',' + *op.newSegmentId;
        out.append(line + u')');
    }
    return out.join(u';');
}

SpeakerSuggestionCandidate candidate(const QString &kind, std::optional<QString> email = {},
                                     const QString &name = u"Priya Nair"_s)
{
    SpeakerSuggestionCandidate c;
    c.id = u"c1"_s;
    c.kind = kind;
    c.name = name;
    c.email = std::move(email);
    return c;
}

} // namespace

void NamingRulesTests::split_data()
{
    QTest::addColumn<QStringList>("slices");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");

    // "Hello there General": 0..11 the first segment, 12..19 the second.
    const QStringList two{u"a:Hello there"_s, u"b:General"_s};
    QTest::newRow("inside the first segment") << two << QStringList() << 5 << u"split(a,5,n1)"_s;
    QTest::newRow("at the first segment's end: the next begins a block")
        << two << QStringList() << 11 << u"splitBlock(b)"_s;
    QTest::newRow("at the second segment's start")
        << two << QStringList() << 12 << u"splitBlock(b)"_s;
    QTest::newRow("at the block's start or end: nothing") << two << QStringList() << 0 << u""_s;
    QTest::newRow("at the very end: nothing") << two << QStringList() << 19 << u""_s;
    const QStringList one{u"a:Only one"_s};
    QTest::newRow("one segment, at its end: nothing") << one << QStringList() << 8 << u""_s;

    // The bounds follow the edits: what was typed stays with its own segment.
    QTest::newRow("text grown in the first: the second's split counts from its own start")
        << two << QStringList{u"6:0:big "_s} << 19
        << u"editText(a,Hello big there);split(b,3,n1)"_s;
    QTest::newRow("text typed at a segment's end is that segment's")
        << two << QStringList{u"11:0:!"_s} << 6 << u"editText(a,Hello there!);split(a,6,n1)"_s;
    QTest::newRow("text typed after the joining space begins the next")
        << two << QStringList{u"12:0:A "_s} << 14 << u"editText(b,A General);split(b,2,n1)"_s;
    QTest::newRow("a space typed before a segment changes nothing; the offset skips it")
        << two << QStringList{u"12:0: "_s} << 13 << u"splitBlock(b)"_s;
    QTest::newRow("deleted across the joining space: each keeps its remains")
        << two << QStringList{u"3:11:"_s} << 3
        << u"editText(a,Hel);editText(b,neral);splitBlock(b)"_s;
    QTest::newRow("shrunk first segment: a split in the second names the second")
        << two << QStringList{u"0:6:"_s} << 8 << u"editText(a,there);split(b,2,n1)"_s;
    QTest::newRow("offsets count UTF-16 units")
        << QStringList{u"a:😀 abc"_s} << QStringList() << 2 << u"split(a,2,n1)"_s;
    QTest::newRow("a cleared segment is not split")
        << QStringList{u"a:Hi"_s, u"b:there"_s} << QStringList{u"3:5:"_s} << 3 << u""_s;
}

void NamingRulesTests::split()
{
    QFETCH(QStringList, slices);
    QFETCH(QStringList, edits);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    SegmentLayout layout(slicesOf(slices));
    const QString text = edited(layout, layout.joined(), edits);
    QCOMPARE(describe(layout.split(text, caret, [] { return u"n1"_s; })), expected);
}

void NamingRulesTests::pendingEditsAndMerge_data()
{
    QTest::addColumn<QStringList>("slices");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("pending");

    const QStringList three{u"a:One"_s, u"b:Two"_s, u"c:Three"_s}; // "One Two Three"
    QTest::newRow("untouched: nothing") << three << QStringList() << u""_s;
    QTest::newRow("only the last edited: one edit, trimmed")
        << three << QStringList{u"13:0:  "_s, u"8:5:3"_s} << u"editText(c,3)"_s;
    QTest::newRow("whitespace typed around a segment is no edit")
        << three << QStringList{u"4:0: "_s, u"8:0:  "_s} << u""_s;
    QTest::newRow("a cleared segment sends nothing") << three << QStringList{u"4:3:"_s} << u""_s;
    QTest::newRow("the last segment cleared with its space sends nothing")
        << three << QStringList{u"7:6:"_s} << u""_s;
    QTest::newRow("all replaced: the first takes the new text, the cleared ones keep theirs")
        << three << QStringList{u"0:13:"_s, u"0:0:New"_s} << u"editText(a,New)"_s;
    QTest::newRow("a cleared segment typed into again")
        << three << QStringList{u"4:3:"_s, u"4:0:2"_s} << u"editText(b,2)"_s;
}

void NamingRulesTests::pendingEditsAndMerge()
{
    QFETCH(QStringList, slices);
    QFETCH(QStringList, edits);
    QFETCH(QString, pending);
    SegmentLayout layout(slicesOf(slices));
    const QString text = edited(layout, layout.joined(), edits);
    QCOMPARE(describe(layout.pendingEdits(text)), pending);
    // A merge sends the same edits first, then joins the block by its first segment.
    const QString merged = describe(layout.merge(text));
    QCOMPARE(merged, (pending.isEmpty() ? QString() : pending + u';') + u"merge(a)"_s);
}

void NamingRulesTests::wordAndSegment_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected"); // "word start-end segment start-end"

    QTest::newRow("on a word") << QStringList() << 2 << u"0-5 0-11"_s;
    QTest::newRow("on the space after a word: that word") << QStringList() << 5 << u"0-5 0-11"_s;
    QTest::newRow("at the segment's end: its last word") << QStringList() << 11 << u"6-11 0-11"_s;
    QTest::newRow("at the next segment's start") << QStringList() << 12 << u"12-19 12-19"_s;
    QTest::newRow("past the text") << QStringList() << 40 << u"none"_s;
    QTest::newRow("after an edit the bounds follow")
        << QStringList{u"0:0:Oh "_s} << 15 << u"15-22 15-22"_s;
}

void NamingRulesTests::wordAndSegment()
{
    QFETCH(QStringList, edits);
    QFETCH(int, index);
    QFETCH(QString, expected);
    SegmentLayout layout(slicesOf({u"a:Hello there"_s, u"b:General"_s}));
    const QString text = edited(layout, layout.joined(), edits);
    const auto found = layout.wordAndSegment(text, index);
    const QString got = found ? u"%1-%2 %3-%4"_s.arg(found->word.start)
                                    .arg(found->word.end)
                                    .arg(found->segment.start)
                                    .arg(found->segment.end)
                              : u"none"_s;
    QCOMPARE(got, expected);
}

void NamingRulesTests::candidateTitle_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<std::optional<QString>>("email");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("tag");

    const std::optional<QString> none;
    QTest::newRow("context") << u"context"_s << none << u"Priya Nair  (context)"_s << u"CONTEXT"_s;
    QTest::newRow("participant with e-mail")
        << u"participant"_s << std::optional<QString>(u"p@h.example"_s)
        << u"Priya Nair \u00B7 p@h.example  (participant)"_s << u"PARTICIPANT"_s;
    QTest::newRow("team member") << u"team-member"_s << none << u"Priya Nair  (member)"_s
                                 << u"MEMBER"_s;
    QTest::newRow("contact") << u"contact"_s << none << u"Priya Nair  (contact)"_s << u"CONTACT"_s;
    QTest::newRow("unknown kind, empty e-mail still separated")
        << u"Team"_s << std::optional<QString>(QString()) << u"Priya Nair \u00B7   (contact)"_s
        << u"CONTACT"_s;
}

void NamingRulesTests::candidateTitle()
{
    QFETCH(QString, kind);
    QFETCH(std::optional<QString>, email);
    QFETCH(QString, title);
    QFETCH(QString, tag);
    QCOMPARE(SpeakerNaming::candidateTitle(candidate(kind, email)), title);
    QCOMPARE(SpeakerNaming::kindTag(kind), tag);
}

void NamingRulesTests::suggestionNames()
{
    SpeakerSuggestion s;
    s.id = u"s1"_s;
    s.label = u"spk_1"_s;
    s.name = u"Priya"_s;
    // Without a "context" candidate the suggestion's own name; with one, the first of them.
    QCOMPARE(SpeakerNaming::proposedName(s), u"Priya"_s);
    s.candidates = {candidate(u"participant"_s, {}, u"P. Nair"_s)};
    QCOMPARE(SpeakerNaming::proposedName(s), u"Priya"_s);
    s.candidates.append(candidate(u"context"_s, {}, u"Priya Nair"_s));
    s.candidates.append(candidate(u"context"_s, {}, u"Other"_s));
    QCOMPARE(SpeakerNaming::proposedName(s), u"Priya Nair"_s);

    // The current name: the entry's name, else the code.
    SpeakerNaming::SpeakerMetaMap speakers;
    QCOMPARE(SpeakerNaming::currentName(speakers, u"spk_1"_s), u"spk_1"_s);
    speakers.insert(u"spk_1"_s, ReviewSpeakerMeta{});
    QCOMPARE(SpeakerNaming::currentName(speakers, u"spk_1"_s), u"spk_1"_s);
    speakers[u"spk_1"_s].name = u"Guest"_s;
    QCOMPARE(SpeakerNaming::currentName(speakers, u"spk_1"_s), u"Guest"_s);

    // Only pending ones are listed, in order; two for one speaker stay two.
    SpeakerSuggestion done = s;
    done.id = u"s0"_s;
    done.status = u"approved"_s;
    SpeakerSuggestion again = s;
    again.id = u"s2"_s;
    QList<SpeakerSuggestion> pending = SpeakerNaming::pending({done, s, again});
    QCOMPARE(pending.size(), 2);
    QCOMPARE(pending[0].id, u"s1"_s);
    QCOMPARE(pending[1].id, u"s2"_s);
}

void NamingRulesTests::predefinedSpeakers()
{
    SpeakerNaming::SpeakerMetaMap speakers;
    auto entry = [](std::optional<QString> name, std::optional<QString> email = {}) {
        ReviewSpeakerMeta meta;
        meta.name = std::move(name);
        meta.email = std::move(email);
        return meta;
    };
    speakers.insert(u"spk_0"_s, entry(u"ben"_s));
    speakers.insert(u"spk_1"_s, entry(u"Ana Ortiz"_s, u"ana@lumen.example"_s));
    speakers.insert(u"spk_2"_s, entry(std::nullopt)); // listed under its code
    speakers.insert(u"spk_3"_s, entry(u"Chen"_s));
    const QList<SpeakerNaming::PredefinedSpeaker> all = SpeakerNaming::predefinedSpeakers(speakers);
    QStringList names;
    for (const auto &s : all)
        names.append(s.name);
    QCOMPARE(names, (QStringList{u"Ana Ortiz"_s, u"ben"_s, u"Chen"_s, u"spk_2"_s}));

    const auto names_ = [](const QList<SpeakerNaming::PredefinedSpeaker> &list) {
        QStringList out;
        for (const auto &s : list)
            out.append(s.code);
        return out.join(u',');
    };
    // By name, e-mail or code; the query is the trimmed input, lower-cased.
    QCOMPARE(names_(SpeakerNaming::filterSpeakers(all, SpeakerNaming::queryOf(u"  "_s))),
             u"spk_1,spk_0,spk_3,spk_2"_s);
    QCOMPARE(names_(SpeakerNaming::filterSpeakers(all, SpeakerNaming::queryOf(u" LUMEN\n"_s))),
             u"spk_1"_s);
    QCOMPARE(names_(SpeakerNaming::filterSpeakers(all, SpeakerNaming::queryOf(u"spk_3"_s))),
             u"spk_3"_s);
    QVERIFY(SpeakerNaming::filterSpeakers(all, u"zed"_s).isEmpty());
}

void NamingRulesTests::customNameAndMembers()
{
    const QList<SpeakerNaming::PredefinedSpeaker> speakers{{u"spk_0"_s, u"Ana Ortiz"_s, {}}};
    // A blank input offers nothing; an existing name (exactly) neither; another case does.
    QVERIFY(!SpeakerNaming::offersCustomName(u" \n "_s, speakers));
    QVERIFY(!SpeakerNaming::offersCustomName(u" Ana Ortiz "_s, speakers));
    QVERIFY(SpeakerNaming::offersCustomName(u"ana ortiz"_s, speakers));
    QVERIFY(SpeakerNaming::offersCustomName(u"Zoe"_s, speakers));

    TeamMemberUser ana;
    ana.id = u"u_ana"_s;
    ana.firstName = u"Ana"_s;
    ana.email = u"ana@lumen.example"_s;
    TeamMemberUser ben;
    ben.id = u"u_ben"_s;
    ben.firstName = u"Ben"_s;
    QCOMPARE(SpeakerNaming::filterMembers({ana, ben}, QString()).size(), 2);
    const QList<TeamMemberUser> found = SpeakerNaming::filterMembers({ana, ben}, u"lumen"_s);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().id, u"u_ana"_s);
}
