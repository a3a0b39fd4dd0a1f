// Ask answers and chats, the question body, the assistant's tick, findings and briefing records,
// and the meeting search hits.

#include "ModelTestUtil.h"

#include "API/Models/Ask.h"
#include "API/Models/AssistantRecords.h"
#include "API/Models/SearchModels.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Pins how the Ask, tick, finding, briefing and meeting-search records decode from JSON, and the
// exact bytes the request records write. Most cases pass a single-quoted literal through js() to a
// record's fromJson, then check the fields or, with VERIFY_DECODE_FAILS, that a DecodeError came
// out. The last two cases build their JSON from the limit constants instead, so they follow along
// when a limit changes. No state is shared between the cases, so they can run in any order or
// alone.
static AssistantAskResponse answer(const char *json)
{
    // js() ends the run with qFatal when the literal is not JSON, so a typo in a fixture cannot
    // pass for an expected decode failure.
    return AssistantAskResponse::fromJson(js(json));
}

// QtTest runs each private slot as a test, except that a slot ending in _data fills the rows for
// the slot it is named after. Because Q_OBJECT sits in a .cpp, the .moc file has to be included
// after the class, at the end.
class AskRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void emptyAnswer()
    {
        // Missing members leave these optionals unset; an empty object is a valid answer, not a
        // failure.
        const auto a = answer("{}");
        QVERIFY(!a.question && !a.answer && !a.sources && !a.cards && !a.chat && !a.ms);
    }

    void sources()
    {
        // One source per accepted form. A url that cannot be used is dropped on its own and does
        // not fail the source or the answer.
        const auto a =
            answer("{'sources':['Plain',{'url':'HTTPS://x.io/a'},{'label':null,'url':'mailto:a@b'},"
                   "{'label':'L','url':'no scheme','seconds':1.5}]}");
        const auto &s = *a.sources;
        // A bare string becomes the label of a source that has no url.
        QCOMPARE(s[0].label, u"Plain"_s);
        QVERIFY(!s[0].url);
        // The scheme is matched without regard to case, so HTTPS is kept, and a missing label
        // reads as empty text.
        QVERIFY(s[1].url && s[1].label.isEmpty());
        // A mailto address is a well-formed URL, yet it is dropped: the scheme decides, not just
        // whether the text parses.
        QVERIFY(!s[2].url);
        QVERIFY(!s[3].url);
        QCOMPARE(*s[3].seconds, 1.5);
        // Label and url match the decoded source; only the seconds differ, 2.0 against 1.5, and
        // that must be enough to make them unequal.
        QVERIFY(s[3] != (AssistantAskSource{u"L"_s, {}, 2.0, {}}));
    }

    void answerFailures_data()
    {
        // Rows keep their single quotes, since answer() converts them. Each breaks one rule, named
        // by the row.
        QTest::addColumn<QByteArray>("json");
        // A null label was accepted above; a label of the wrong type is not.
        QTest::newRow("label number") << QByteArray("{'sources':[{'label':1}]}");
        QTest::newRow("url number") << QByteArray("{'sources':[{'url':1}]}");
        QTest::newRow("null source") << QByteArray("{'sources':[null]}");
        QTest::newRow("seconds text") << QByteArray("{'sources':[{'seconds':'1'}]}");
        QTest::newRow("speaker without you")
            << QByteArray("{'cards':[{'kind':'speakers','speakers':[{'name':'a','talkTimePercent':"
                          "3,'minutes':1}]}]}");
        QTest::newRow("item without url")
            << QByteArray("{'cards':[{'kind':'action_items','items':[{'actionItemId':'a','text':'t'"
                          ",'status':'open'}]}]}");
        QTest::newRow("chat without id") << QByteArray("{'chat':{'title':'t'}}");
        // A chat may leave out its scope, but a scope that is present has to be complete.
        QTest::newRow("scope without title")
            << QByteArray("{'chat':{'id':'c','scope':{'uriId':'u'}}}");
        QTest::newRow("bad date") << QByteArray("{'chat':{'id':'c','updatedAt':'later'}}");
        // Whole numbers are required here, unlike a source's seconds, where 1.5 is fine.
        QTest::newRow("fractional ms") << QByteArray("{'ms':1.5}");
    }
    void answerFailures()
    {
        QFETCH(QByteArray, json);
        VERIFY_DECODE_FAILS(answer(json));
    }

    void cardsAndChat()
    {
        // A card of an unknown kind and a card with an empty item list both stay in the list,
        // hence a size of 3.
        const auto a = answer("{'cards':[{'kind':'other'},{'kind':'action_items','items':[]},"
                              "{'kind':'action_items','items':[{'actionItemId':'a','text':'t','"
                              "status':'open','url':'u'}]}],"
                              "'chat':{'id':'c','updatedAt':1000}}");
        QCOMPARE(a.cards->size(), 3);
        // Index 2 is the only card here with an item to look at; calling first() on the empty list
        // of card 1 would be invalid.
        QVERIFY(!a.cards->at(2).items->first().assignee);
        QCOMPARE(a.chat->updatedAt->msecsSinceEpoch, 1000.0);
        QVERIFY(!answer("{'chat':{'id':'c'}}").chat->scope);
    }

    void askContext()
    {
        // A null recentlyReady counts as absent, while an object holding only the meetingId is a
        // failure.
        VERIFY_DECODE_FAILS(
            AssistantAskContext::fromJson(js("{'recentlyReady':{'meetingId':'m'}}")));
        QVERIFY(!AssistantAskContext::fromJson(js("{'recentlyReady':null}")).recentlyReady);
        // A chip with an empty label is kept, not filtered out.
        QCOMPARE(AssistantAskContext::fromJson(js("{'chips':[{'label':'','question':'q'}]}"))
                     .chips->size(),
                 1);
    }

    void requestBytes()
    {
        // The values are matched to members by position, so reordering the record's members
        // changes what this builds.
        AssistantChatAskRequest r{
            u"Q"_s, u""_s,     u"typed"_s, u"2025-01-01T10:00:00+01:00"_s, u"Europe/Paris"_s, {},
            {},     u"rich"_s, {}};
        // The comparison is byte for byte, so member order counts. The empty contextBrief is still
        // written, whereas unset optionals leave no trace.
        QCOMPARE(r.toJson(), q("{'question':'Q','contextBrief':'','source':'typed',"
                               "'localTime':'2025-01-01T10:00:00+01:00','timeZone':'Europe/"
                               "Paris','format':'rich'}"));
        // Although set last, meetingId and chatId must appear between timeZone and format: the
        // order comes from toJson, not from the assignments.
        r.meetingId = u"m"_s;
        r.chatId = u"c"_s;
        // Only kind and email are set, and the four empty members between them are left out of the
        // mention.
        r.mentions = QList<AssistantAskMention>{{u"person"_s, {}, {}, {}, {}, u"a@b"_s}};
        QCOMPARE(r.toJson(), q("{'question':'Q','contextBrief':'','source':'typed',"
                               "'localTime':'2025-01-01T10:00:00+01:00','timeZone':'Europe/Paris',"
                               "'meetingId':'m','chatId':'c','format':'rich',"
                               "'mentions':[{'kind':'person','email':'a@b'}]}"));
    }

    void mentions()
    {
        // With nothing else to show, a person's mention falls back to the email.
        QCOMPARE((AssistantAskMention{u"person"_s, {}, {}, {}, {}, u"a@b"_s}).text(), u"a@b"_s);
        // A meeting without its second member has no text, even though "N" is set.
        QCOMPARE((AssistantAskMention{u"meeting"_s, {}, {}, {}, u"N"_s, {}}).text(), QString());
        QCOMPARE((AssistantAskMention{u"other"_s, u"m"_s, {}, {}, u"N"_s, {}}).text(), u"N"_s);
        // QString's == treats null and empty as equal, so this accepts either form of "no text".
        QCOMPARE((AssistantAskMention{u"meeting"_s, u"m"_s, u""_s, {}, {}, {}}).text(), QString());
    }

    void firstCharacters()
    {
        // Three emoji joined by two zero-width joiners: 3 × 2 + 2 = 8 UTF-16 units that a reader
        // sees as one character.
        const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
        // The text is 608 units long but 601 characters, so nothing may be cut. Counting units
        // would split the family apart.
        QCOMPARE(ModelText::firstCharacters(QString(600, u'a') + family, 601),
                 QString(600, u'a') + family);
        QCOMPARE(ModelText::firstCharacters(family + u"bc"_s, 2), family + u"b"_s);
    }

    void chats()
    {
        QVERIFY(!AssistantChatList::fromJson(js("{}")).chats);
        // A turn needs its answer, and a mention inside a turn needs more than a label; either gap
        // fails the whole chat.
        VERIFY_DECODE_FAILS(
            AssistantChatDetail::fromJson(js("{'id':'c','turns':[{'id':'t','question':'q'}]}")));
        VERIFY_DECODE_FAILS(
            AssistantChatDetail::fromJson(js("{'id':'c','turns':[{'id':'t','question':'q','answer':"
                                             "'a','mentions':[{'label':'x'}]}]}")));
        // Sources in a turn accept the same bare-string form as those in an answer.
        const auto d = AssistantChatDetail::fromJson(
            js("{'id':'c','turns':[{'id':'t','question':'q','answer':'a','sources':['s']}]}"));
        QCOMPARE(d.turns->first().sources->first().label, u"s"_s);
        QVERIFY(!d.turns->first().mentions);
    }

    void askPeople()
    {
        // A blank first name is skipped entirely, leaving no space in front of "Lee".
        QCOMPARE(AskPerson::fromMember(u" \t"_s, u"Lee"_s, {}, {})->name, u"Lee"_s);
        // With no name given, the trimmed, lower-cased email serves as the name as well.
        const auto byMail = AskPerson::fromMember({}, {}, u" Ann@X.io\t"_s, {});
        QCOMPARE(byMail->name, u"ann@x.io"_s);
        QCOMPARE(byMail->email, u"ann@x.io"_s);
        // Nothing usable in the names or the email means no person at all, rather than one with an
        // empty name.
        QVERIFY(!AskPerson::fromMember(u" "_s, {}, u""_s, {}));
        // The other space separators go too (no-break, thin, ideographic), line breaks stay.
        QCOMPARE(AskPerson::fromMember(u"\u00A0Ann\u2009"_s, u"\u3000Lee\u00A0"_s, {}, {})->name,
                 u"Ann Lee"_s);
        QCOMPARE(AskPerson::fromMember({}, {}, u"\u202FAnn@X.io\u00A0"_s, {})->email,
                 u"ann@x.io"_s);
        QVERIFY(!AskPerson::fromMember(u"\u00A0\u2003"_s, {}, {}, {}));
        // QString::trimmed() would strip this line break too, so it cannot stand in for the
        // trimming used here.
        QCOMPARE(AskPerson::fromMember(u"Ann\n"_s, {}, {}, {})->name, u"Ann\n"_s);
    }

    void tickRequestAndResponse()
    {
        // A default request still writes its empty text, empty lists and false; none of these
        // members is left out.
        AssistantTickRequest r;
        QCOMPARE(r.toJson(), q("{'contextBrief':'','responsibilityTopics':[],'openTeamTasks':[],"
                               "'allowUnnamedAsked':false,'disabledKinds':[]}"));
        // Three kinds give four names, so the mapping is not one to one. Comparing lists also
        // fixes the order of the names.
        QCOMPARE(AssistantTickRequest::disabledKindsFor({AssistantSuggestionKind::Question,
                                                         AssistantSuggestionKind::Reminder,
                                                         AssistantSuggestionKind::Asked}),
                 (QStringList{u"response"_s, u"missed_topic"_s, u"your_area"_s, u"answer"_s}));
        QVERIFY(AssistantTickRequest::disabledKindsFor({}).isEmpty());
        const auto empty = AssistantTickResponse::fromJson(js("{}"));
        QVERIFY(!empty.suggestions && !empty.cursor && !empty.catchingUp);
        // Segments and suggestions may be sparse: one has only a start, the other no text and a
        // null judged.
        const auto t = AssistantTickResponse::fromJson(
            js("{'segments':[{'startMs':1500}],'suggestions':[{'judged':null,"
               "'toolEvidence':{'kind':'k','request':'r','verified':true}}]}"));
        QCOMPARE(*t.segments->first().startMs, 1500.0);
        QVERIFY(!t.suggestions->first().judged);
        QVERIFY(t.suggestions->first().toolEvidence->verified);
        VERIFY_DECODE_FAILS(AssistantTickResponse::fromJson(js("{'cursor':3}")));
        // The text 'true' is not taken for a boolean.
        VERIFY_DECODE_FAILS(AssistantTickResponse::fromJson(js("{'catchingUp':'true'}")));
        // Tool evidence is optional, but once present it cannot consist of a kind alone.
        VERIFY_DECODE_FAILS(
            AssistantTickResponse::fromJson(js("{'suggestions':[{'toolEvidence':{'kind':'k'}}]}")));
    }

    void findingsAndBriefing()
    {
        // The finding lacks only its status, and that one element fails the whole list.
        VERIFY_DECODE_FAILS(Json::list(js("[{'id':'f','kind':'reminder','text':'t'}]"),
                                       &AssistantFinding::fromJson));
        // A null actionable reads as unset, while text in its place is a failure.
        QVERIFY(!AssistantFinding::fromJson(
                     js("{'id':'f','kind':'k','text':'t','status':'s','actionable':null}"))
                     .actionable);
        VERIFY_DECODE_FAILS(AssistantFinding::fromJson(
            js("{'id':'f','kind':'k','text':'t','status':'s','actionable':'yes'}")));
        QCOMPARE((AssistantFindingDraft{u"reminder"_s, u"T"_s, {}, {}, {}}).toJson(),
                 q("{'kind':'reminder','text':'T'}"));
        // Whole seconds are written without a fraction, so 2.0 becomes 2.
        QCOMPARE(AssistantFindingDraft::bodyJson({{u"your_area"_s, u"T"_s, 2.0, 2.0, u"S"_s}}),
                 q("{'findings':[{'kind':'your_area','text':'T','sourceStartSeconds':2,'"
                   "sourceEndSeconds':2,"
                   "'sourceSpeaker':'S'}]}"));
        QCOMPARE(AssistantBriefingRequest{u"ctx"_s}.toJson(), q("{'previousContext':'ctx'}"));
        QVERIFY(!AssistantBriefingResponse::fromJson(js("{}")).understanding);
        VERIFY_DECODE_FAILS(
            AssistantBriefingResponse::fromJson(js("{'talkingPoints':[{'title':'t'}]}")));
    }

    void searchHits()
    {
        // Only the id is given: the kind falls back to "transcript", texts and speakers are empty
        // and the date is unset.
        const auto m = MeetingSearchMatch::fromJson(js("{'id':'h'}"));
        QCOMPARE(m.kind, u"transcript"_s);
        QVERIFY(m.snippet.isEmpty() && m.reviewUriId.isEmpty() && m.reviewSpeakers.isEmpty() &&
                !m.reviewCallAt);
        VERIFY_DECODE_FAILS(MeetingSearchMatch::fromJson(js("{'id':3}")));
        QCOMPARE(MeetingSearchMatch::fromJson(js("{'id':'h','kind':null}")).kind, u"transcript"_s);
        // One speaker without a name empties the whole list, the valid 'a' included, but the hit
        // itself still decodes.
        QVERIFY(MeetingSearchMatch::fromJson(
                    js("{'id':'h','review_speakers':[{'name':'a'},{'color':'c'}]}"))
                    .reviewSpeakers.isEmpty());
        const auto one = MeetingSearchMatch::fromJson(
            js("{'id':'h','review_speakers':[{'name':'a','color':null}]}"));
        QCOMPARE(one.reviewSpeakers, (QList<MeetingSearchSpeaker>{{u"a"_s, {}}}));
        // This access level reads as unset instead of failing the hit.
        QVERIFY(
            !MeetingSearchMatch::fromJson(js("{'id':'h','access_level':'private'}")).accessLevel);
        // 1700000000000 ms is 2023-11-14T22:13:20Z, so the number and the text below must give the
        // same date.
        const auto ms =
            MeetingSearchMatch::fromJson(js("{'id':'h','review_call_at':1700000000000}"));
        const auto iso =
            MeetingSearchMatch::fromJson(js("{'id':'h','review_call_at':'2023-11-14T22:13:20Z'}"));
        QCOMPARE(ms.reviewCallAt->date(), iso.reviewCallAt->date());
        // Neither the unreadable date nor the numeric ts_start throws; search hits are read more
        // leniently than the ask records.
        QVERIFY(!MeetingSearchMatch::fromJson(js("{'id':'h','review_call_at':'x','ts_start':3}"))
                     .tsStart);
    }

    // A hit keeps what its row shows: a text past its limit its first characters and "…", the
    // meeting's first speakers; at the limits nothing is cut.
    void oversizedSearchHitIsCutWhenRead()
    {
        using namespace SearchLimits;
        // Makes every text and the speaker list exceed its limit by `over`; 0 puts them exactly at
        // the limit.
        const auto hit = [](int over) {
            QJsonArray people;
            for (int i = 0; i < speakers + over; ++i)
                people.append(QJsonObject{{"name"_L1, QString(nameCharacters + over, u'n')}});
            return MeetingSearchMatch::fromJson(
                QJsonObject{{"id"_L1, u"h"_s},
                            {"snippet"_L1, QString(snippetCharacters + over, u's')},
                            {"review_title"_L1, QString(titleCharacters + over, u't')},
                            {"speaker_name"_L1, QString(nameCharacters + over, u'p')},
                            {"review_speakers"_L1, people}});
        };
        // The ellipsis counts towards the limit: a limit of 10 would leave 9 letters and "…".
        const auto cut = [](int limit, char16_t c) { return QString(limit - 1, c) + u'…'; };
        const MeetingSearchMatch past = hit(1);
        QCOMPARE(past.snippet, cut(snippetCharacters, u's'));
        QCOMPARE(*past.reviewTitle, cut(titleCharacters, u't'));
        QCOMPARE(*past.speakerName, cut(nameCharacters, u'p'));
        QCOMPARE(past.reviewSpeakers.size(), qsizetype(speakers));
        QCOMPARE(past.reviewSpeakers.last().name, cut(nameCharacters, u'n'));
        const MeetingSearchMatch at = hit(0);
        QCOMPARE(at.snippet.size(), qsizetype(snippetCharacters));
        QCOMPARE(at.reviewTitle->size(), qsizetype(titleCharacters));
        QCOMPARE(at.speakerName->size(), qsizetype(nameCharacters));
        QCOMPARE(at.reviewSpeakers.size(), qsizetype(speakers));
        QCOMPARE(at.reviewSpeakers.last().name.size(), qsizetype(nameCharacters));
    }

    // A flooded tick keeps its first suggestions and lines and the latest segments judged.
    void oversizedTickIsCutWhenRead()
    {
        using namespace AssistantTickLimits;
        // Entries are named n0, n1 and so on, so a kept entry tells which end of the list
        // survived.
        const auto numbered = [](qsizetype count, auto entry) {
            QJsonArray list;
            for (qsizetype i = 0; i < count; ++i)
                list.append(entry(u"n%1"_s.arg(i)));
            return list;
        };
        const auto text = [](const QString &n) { return QJsonValue(n); };
        const auto suggestion = [](const QString &n) { return QJsonObject{{"text"_L1, n}}; };
        const auto segment = [](const QString &n) { return QJsonObject{{"text"_L1, n}}; };
        const auto tick = [&](qsizetype over) {
            return AssistantTickResponse::fromJson(
                QJsonObject{{"suggestions"_L1, numbered(suggestions + over, suggestion)},
                            {"coveredPrepLines"_L1, numbered(lines + over, text)},
                            {"coveredPersonalLines"_L1, numbered(lines + over, text)},
                            {"coveredSharedLines"_L1, numbered(lines + over, text)},
                            {"newCommitments"_L1, numbered(lines + over, text)},
                            {"segments"_L1, numbered(segments + over, segment)}});
        };
        // Exactly at the limits, one past them, and a flood.
        for (const qsizetype over : {qsizetype(0), qsizetype(1), qsizetype(5000)}) {
            const AssistantTickResponse r = tick(over);
            QCOMPARE(r.suggestions->size(), suggestions);
            // Suggestions are cut at the tail: the last one kept has the same number whatever
            // `over` is.
            QCOMPARE(*r.suggestions->last().text, u"n%1"_s.arg(suggestions - 1));
            // All four line lists are fed the same entries, so a single uncut list serves as the
            // expected value for each.
            for (const std::optional<QStringList> *list :
                 {&r.coveredPrepLines, &r.coveredPersonalLines, &r.coveredSharedLines,
                  &r.newCommitments})
                QCOMPARE(**list, *tick(0).coveredPrepLines);
            QCOMPARE(r.segments->size(), segments);
            // Segments are cut at the front instead: with `over` at 1, n0 is gone, n1 comes first
            // and the newest is still last.
            QCOMPARE(*r.segments->first().text, u"n%1"_s.arg(over));
            QCOMPARE(*r.segments->last().text, u"n%1"_s.arg(segments + over - 1));
        }
    }
};

#include "MivraModelText/ModelText.h"
#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(AskRecordsTest, Core)
#include "tst_askrecords.moc"
