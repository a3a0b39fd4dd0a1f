// The small lists of an opened meeting on their own: which action items are the meeting's, which
// of several overlapping reads is shown, what the document's speaker statistics replace, the
// pending suggestions of one speaker, and where a refused removal is put back.

#include "MeetingDetail/MeetingDetailLists.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An item can carry its meeting twice: directly in reviewId, or inside the review reference. The
// reference is built only when refId is given, so item(id, std::nullopt) belongs to no meeting by
// either route.
ActionItem item(const QString &id, std::optional<QString> reviewId,
                std::optional<QString> refId = std::nullopt)
{
    ActionItem out;
    out.id = id;
    out.text = u"Item "_s + id;
    out.reviewId = std::move(reviewId);
    if (refId) {
        ActionItemMeetingRef ref;
        ref.id = refId;
        out.review = ref;
    }
    return out;
}

// Keeps the list's order, so comparing its result checks the order of the items as well as which
// ones are there.
QStringList ids(const QList<ActionItem> &items)
{
    QStringList out;
    for (const ActionItem &i : items)
        out.append(i.id);
    return out;
}

// Only the code is set; the tests tell speakers apart by it, and a case that needs a name or
// address adds it itself.
SpeakerStat speaker(const QString &code)
{
    SpeakerStat s;
    s.code = code;
    return s;
}

} // namespace

// No list object is shared between cases: each one builds its own or calls the static helpers, so
// they can run in any order. Qt Test runs a slot ending in _data first, to supply the rows of the
// slot it is named after.
class DetailListsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void itemsOfTheMeeting();
    void newestReadIsShown();
    void documentStatistics_data();
    void documentStatistics();
    void speakersKeptAsShown_data();
    void speakersKeptAsShown();
    void pendingSuggestionsOfOneSpeaker();
    void putBack_data();
    void putBack();
    void clearEmptiesAndNotifiesEveryList();
};

void DetailListsTest::itemsOfTheMeeting()
{
    // The item's own meeting id decides; its meeting reference only when it has none.
    const QList<ActionItem> all{item(u"a"_s, u"rv_1"_s),
                                item(u"b"_s, u"rv_2"_s),
                                item(u"c"_s, std::nullopt, u"rv_1"_s),
                                item(u"d"_s, std::nullopt, u"rv_2"_s),
                                item(u"e"_s, std::nullopt),
                                item(u"f"_s, u"rv_2"_s, u"rv_1"_s)};
    // "f" stays out although its reference names rv_1, because its own id, rv_2, wins. "c" has no
    // id of its own and comes in through its reference.
    QCOMPARE(ids(MeetingDetailLists::ofMeeting(all, u"rv_1"_s)), (QStringList{u"a"_s, u"c"_s}));
    QVERIFY(MeetingDetailLists::ofMeeting(all, u"rv_9"_s).isEmpty());
}

// sendItemRead hands out a ticket when a read is sent, and publishActionItems takes it back with
// the answer, returning whether the answer was applied. The order of sending decides, not the
// order of arrival.
void DetailListsTest::newestReadIsShown()
{
    MeetingDetailLists lists;
    QSignalSpy changed(&lists, &MeetingDetailLists::actionItemsChanged);
    const quint64 older = lists.sendItemRead();
    const quint64 newer = lists.sendItemRead();
    // The newer read answers first; the older one's late answer is dropped.
    QVERIFY(lists.publishActionItems(newer, {item(u"new"_s, u"rv_1"_s)}, u"rv_1"_s));
    QVERIFY(!lists.publishActionItems(older, {item(u"old"_s, u"rv_1"_s)}, u"rv_1"_s));
    QCOMPARE(ids(lists.actionItems()), QStringList{u"new"_s});
    // One signal for two answers: the dropped one must not notify either.
    QCOMPARE(changed.size(), 1);
    // A read sent after that applies again.
    QVERIFY(lists.publishActionItems(lists.sendItemRead(), {}, u"rv_1"_s));
    // An empty answer is still an answer: it replaces "new" with nothing, and the rows follow the
    // records.
    QVERIFY(lists.actionItems().isEmpty());
    QCOMPARE(lists.actionItemRows().size(), 0);
}

void DetailListsTest::documentStatistics_data()
{
    QTest::addColumn<QStringList>("stats");
    // An int because the flag has three states: -1 becomes no value, 0 false and 1 true.
    QTest::addColumn<int>("analytics"); // -1: the document has no word yet
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("expectedAnalytics");

    QTest::newRow("none yet: kept") << QStringList{} << -1 << QStringList{u"A"_s} << 1;
    // The two halves are adopted separately: the empty statistics leave A in place while the flag
    // still goes from true to false.
    QTest::newRow("none, analytics off: speakers kept")
        << QStringList{} << 0 << QStringList{u"A"_s} << 0;
    QTest::newRow("new statistics replace")
        << QStringList{u"B"_s, u"C"_s} << 1 << QStringList{u"B"_s, u"C"_s} << 1;
}

void DetailListsTest::documentStatistics()
{
    QFETCH(QStringList, stats);
    QFETCH(int, analytics);
    QFETCH(QStringList, expected);
    QFETCH(int, expectedAnalytics);

    MeetingDetailLists lists;
    // The starting point of every row: what is "kept" is speaker A with analytics available.
    lists.setSpeakers({speaker(u"A"_s)}, true);
    QList<SpeakerStat> incoming;
    for (const QString &code : stats)
        incoming.append(speaker(code));
    // The explicit optional is needed: std::nullopt and a plain bool have no common type for the
    // conditional.
    lists.adoptSpeakerStats(incoming,
                            analytics < 0 ? std::nullopt : std::optional<bool>(analytics == 1));
    QStringList codes;
    for (const SpeakerStat &s : lists.speakers())
        codes.append(s.code);
    QCOMPARE(codes, expected);
    // Compared as optionals, so a flag that lost its value fails even in the row that expects
    // false.
    QCOMPARE(lists.speakerAnalyticsAvailable(), std::optional<bool>(expectedAnalytics == 1));
}

// A flood of speakers, read or the document's, keeps the first ones a meeting shows, their names
// and addresses cut to a line.
void DetailListsTest::speakersKeptAsShown_data()
{
    QTest::addColumn<bool>("fromDocument");
    QTest::newRow("read with the meeting") << false;
    QTest::newRow("the document's") << true;
}

void DetailListsTest::speakersKeptAsShown()
{
    QFETCH(bool, fromDocument);
    const QString longText(ReviewLimits::lineCharacters + 1, u'x');
    QList<SpeakerStat> many;
    // The bound is inclusive, which makes one speaker too many, coded "0" up to the limit itself.
    for (int i = 0; i <= ReviewLimits::speakers; ++i) {
        SpeakerStat s = speaker(QString::number(i));
        s.name = longText;
        s.email = longText;
        many.append(s);
    }
    MeetingDetailLists lists;
    if (fromDocument)
        lists.adoptSpeakerStats(many, true);
    else
        lists.setSpeakers(many, true);
    QCOMPARE(lists.speakers().size(), ReviewLimits::speakers);
    const SpeakerStat &last = lists.speakers().last();
    // The last code kept is one below the limit, so the extra speaker was dropped from the end and
    // not from the front.
    QCOMPARE(last.code, QString::number(ReviewLimits::speakers - 1));
    // The ellipsis counts towards the limit: with a limit of 5, six x's would become four x's and
    // the ellipsis.
    const QString cut = QString(ReviewLimits::lineCharacters - 1, u'x') + u'…';
    QCOMPARE(*last.name, cut);
    QCOMPARE(*last.email, cut);
}

void DetailListsTest::pendingSuggestionsOfOneSpeaker()
{
    SpeakerSuggestion pending;
    pending.id = u"s1"_s;
    pending.label = u"SPEAKER_1"_s;
    // Both variants are copied from the pending one and differ in a single respect besides the id,
    // so "s2" can be left out only for its status and "s3" only for its label. A suggestion whose
    // status was never set counts as pending.
    SpeakerSuggestion done = pending;
    done.id = u"s2"_s;
    done.status = u"approved"_s;
    SpeakerSuggestion other = pending;
    other.id = u"s3"_s;
    other.label = u"SPEAKER_2"_s;
    MeetingDetailLists lists;
    lists.setSpeakerSuggestions({pending, done, other});
    const QList<SpeakerSuggestion> found = lists.pendingSuggestions(u"SPEAKER_1"_s);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().id, u"s1"_s);
}

void DetailListsTest::putBack_data()
{
    QTest::addColumn<QStringList>("rest");
    QTest::addColumn<int>("at");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("its old place")
        << QStringList{u"a"_s, u"c"_s} << 1 << QStringList{u"a"_s, u"x"_s, u"c"_s};
    // Index 3 lies past the end of a one-item list, so the item goes to the end, at index 1.
    QTest::newRow("the list shrank meanwhile")
        << QStringList{u"a"_s} << 3 << QStringList{u"a"_s, u"x"_s};
    QTest::newRow("the front") << QStringList{u"a"_s} << 0 << QStringList{u"x"_s, u"a"_s};
}

void DetailListsTest::putBack()
{
    QFETCH(QStringList, rest);
    QFETCH(int, at);
    QFETCH(QStringList, expected);
    QList<ActionItem> records;
    for (const QString &id : rest)
        records.append(item(id, std::nullopt));
    const QList<ActionItem> back = MeetingDetailLists::putBack(records, at, item(u"x"_s, {}));
    QCOMPARE(ids(back), expected);
    QCOMPARE(MeetingDetailLists::indexOfId(back, u"x"_s), qsizetype(expected.indexOf(u"x"_s)));
    // Taking "x" out again must give back the list it was put into, with the order of the others
    // unchanged.
    QCOMPARE(ids(MeetingDetailLists::without(back, &ActionItem::id, u"x"_s)), rest);
}

void DetailListsTest::clearEmptiesAndNotifiesEveryList()
{
    MeetingDetailLists lists;
    lists.setSpeakers({speaker(u"A"_s)}, true);
    lists.setActionItems({item(u"a"_s, u"rv_1"_s)});
    // The spies start after the lists are filled, so they count only the signals of clear().
    QSignalSpy items(&lists, &MeetingDetailLists::actionItemsChanged);
    QSignalSpy speakers(&lists, &MeetingDetailLists::speakersChanged);
    QSignalSpy members(&lists, &MeetingDetailLists::teamMembersChanged);
    QSignalSpy suggestions(&lists, &MeetingDetailLists::speakerSuggestionsChanged);
    QSignalSpy findings(&lists, &MeetingDetailLists::assistantFindingsChanged);
    QSignalSpy hits(&lists, &MeetingDetailLists::topicHitsChanged);
    lists.clear();
    QVERIFY(lists.actionItems().isEmpty() && lists.speakers().isEmpty());
    // The flag must have no value again, as before any statistics were read; false would mean that
    // analytics are known to be off.
    QVERIFY(!lists.speakerAnalyticsAvailable());
    // Members, suggestions, findings and hits were never filled here, yet each must signal exactly
    // once: clear() notifies whether or not a list held anything. The loop goes over pointers
    // because a QSignalSpy cannot be copied.
    for (QSignalSpy *spy : {&items, &speakers, &members, &suggestions, &findings, &hits})
        QCOMPARE(spy->size(), 1);
}

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(DetailListsTest, Core)
#include "tst_detaillists.moc"
