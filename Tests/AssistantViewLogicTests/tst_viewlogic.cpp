// Speaker grouping of live transcripts, jumping to a time and following the bottom, the upload
// percentage and the assistant's suggestion filter.

#include "MivraAssistant/AssistantSuggestionPresentation.h"
#include "ViewLogic/IncrementalGroupingCache.h"
#include "ViewLogic/TranscriptNavigation.h"
#include "ViewLogic/UploadProgressLogic.h"

#include <QTest>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {
// Checks view logic as plain functions and values, with no window. The transcript grouping cache
// is driven through two helpers that turn its nested groups into one comma-joined string per
// group, so a whole grouping compares in one line. The other tests call free functions on edge
// values such as ties, NaN, infinity, zero totals and overflow. Each test builds what it needs, so
// none depends on another having run.
struct Segment {
    QString id;
    QString speaker;
    int length = 0;
};

using Cache = IncrementalGroupingCache<Segment, QString, QString>;

QStringList ids(const QList<QList<Segment>> &groups)
{
    QStringList out;
    for (const auto &g : groups) {
        QStringList group;
        for (const auto &s : g)
            group << s.id;
        out << group.join(u',');
    }
    return out;
}

// Groups by speaker, with 320 as the largest total length of a group. The count behind keyCalls is
// added to and not reset, so a caller zeroes it to learn how many segments one call looked at
// afresh.
QStringList group(Cache &cache, const QList<Segment> &finalized, const QList<Segment> &interims,
                  int revision = 1, int *keyCalls = nullptr)
{
    return ids(cache.groups(
        finalized, interims, [](const Segment &s) { return s.id; },
        [keyCalls](const Segment &s) {
            if (keyCalls)
                ++*keyCalls;
            return s.speaker;
        },
        [](const Segment &s) { return s.length; }, 320, revision));
}
} // namespace

class ViewLogicTest : public QObject {
    Q_OBJECT
private slots:
    void groupsUpToTheMaximum()
    {
        Cache cache;
        // 200 + 120 is exactly 320 and still fits; A3 would make 321, so it starts a group
        // although the speaker is the same.
        const QList<Segment> f{
            {u"A1"_s, u"S"_s, 200}, {u"A2"_s, u"S"_s, 120}, {u"A3"_s, u"S"_s, 1}};
        QCOMPARE(group(cache, f, {}), (QStringList{u"A1,A2"_s, u"A3"_s}));
        Cache other;
        // B alone is over the maximum: it is neither cut nor dropped but stands as a group of its
        // own.
        const QList<Segment> longOne{
            {u"A"_s, u"S"_s, 10}, {u"B"_s, u"S"_s, 500}, {u"C"_s, u"T"_s, 5}};
        QCOMPARE(group(other, longOne, {}), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    }

    void onlyNewItemsAreGrouped()
    {
        Cache cache;
        QList<Segment> f{{u"A"_s, u"S"_s, 10}, {u"B"_s, u"T"_s, 10}};
        int calls = 0;
        group(cache, f, {}, 1, &calls);
        QCOMPARE(calls, 2);
        calls = 0;
        group(cache, f, {}, 1, &calls);
        QCOMPARE(calls, 0);
        // C joins B's group, already cached, and only C's key is read.
        f.append({u"C"_s, u"T"_s, 10});
        QCOMPARE(group(cache, f, {}, 1, &calls), (QStringList{u"A"_s, u"B,C"_s}));
        QCOMPARE(calls, 1);
        calls = 0;
        // The items are the same, but a new revision discards the cached grouping, so all three
        // keys are read again.
        group(cache, f, {}, 2, &calls);
        QCOMPARE(calls, 3);
        QCOMPARE(cache.processedRevision(), 2);
    }

    void resetsWhenTheStartChanges()
    {
        Cache cache;
        group(cache, {{u"A"_s, u"S"_s, 1}, {u"B"_s, u"S"_s, 1}}, {});
        QCOMPARE(group(cache, {{u"A"_s, u"S"_s, 1}}, {}), QStringList{u"A"_s});
        QCOMPARE(cache.processedCount(), 1);
        // The count grows from 1 to 2 as in an append, so only the changed first id tells that the
        // cached A is stale.
        QCOMPARE(group(cache, {{u"X"_s, u"S"_s, 1}, {u"B"_s, u"S"_s, 1}}, {}),
                 QStringList{u"X,B"_s});
        cache.reset();
        QVERIFY(!cache.processedRevision());
    }

    void interimsJoinTheResultNotTheCache()
    {
        Cache cache;
        const QList<Segment> f{{u"A"_s, u"S"_s, 10}};
        // The interim joins A's group in this result; the next call, without it, must give A
        // alone.
        QCOMPARE(group(cache, f, {{u"i"_s, u"S"_s, 5}}), QStringList{u"A,i"_s});
        QCOMPARE(group(cache, f, {}), QStringList{u"A"_s});
        QCOMPARE(cache.processedCount(), 1);
    }

    void nearestTimestamp()
    {
        using namespace TranscriptNavigationLogic;
        const double inf = std::numeric_limits<double>::infinity();
        // 15 is as far from 10 as from 20, and the earlier entry wins. Entries without a time
        // still count in the index.
        QCOMPARE(nearestTimestampIndex({std::nullopt, 10.0, 20.0}, 15), 1);
        QVERIFY(!nearestTimestampIndex({std::nullopt, inf}, 5));
        QVERIFY(!nearestTimestampIndex({3.0}, qQNaN()));
        QCOMPARE(nearestTimestampIndex({qQNaN(), 9.0, 2.0}, 1), 2);
    }

    void followingTheBottom()
    {
        using namespace TranscriptNavigationLogic;
        // 560 + 400 leaves 40 of 1000, which is still near; 559 leaves 41, which is not.
        QVERIFY(isNearBottom(560, 400, 1000));
        QVERIFY(!isNearBottom(559, 400, 1000));
        QVERIFY(!updatedFollowState(true, false, true));
        QVERIFY(updatedFollowState(true, false, false));
        QVERIFY(updatedFollowState(false, true, true));
        QVERIFY(!updatedFollowState(false, false, false));
    }

    void navigationRequestsAreOneShot()
    {
        const TranscriptNavigationRequest a(12.5), b(12.5);
        // Both carry 12.5 yet differ, so asking for the same time again counts as a new request.
        QVERIFY(a != b);
        QCOMPARE(a, a);
    }

    void uploadPercent()
    {
        using UploadProgressLogic::displayedPercent;
        QVERIFY(!displayedPercent(0, 0));
        QCOMPARE(displayedPercent(999, 1000), 99);
        // Even with everything sent the figure stops at 99.
        QCOMPARE(displayedPercent(1000, 1000), 99);
        QCOMPARE(displayedPercent(5, 1000), 0);
        // Multiplying this count by 100 would overflow 64 bits; the result must still be capped at
        // 99.
        QCOMPARE(displayedPercent(std::numeric_limits<quint64>::max(), 1), 99);
    }

    void suggestionFilter()
    {
        using AssistantSuggestionPresentation::visible;
        const auto item = [](AssistantSuggestionKind kind, const QString &text) {
            AssistantSuggestionItem i;
            i.kind = kind;
            i.text = text;
            return i;
        };
        const QList<AssistantSuggestionItem> items{
            item(AssistantSuggestionKind::Reminder, u"r"_s),
            item(AssistantSuggestionKind::Question, u"q"_s),
            item(AssistantSuggestionKind::Reminder, u"r2"_s)};
        // A kind that is both selected and excluded shows nothing: the exclusion wins.
        QVERIFY(
            visible(items, AssistantSuggestionKind::Reminder, {AssistantSuggestionKind::Reminder})
                .isEmpty());
        const auto reminders = visible(items, AssistantSuggestionKind::Reminder, {});
        QCOMPARE(reminders.size(), 2);
        QCOMPARE(reminders[1].text, u"r2"_s);
        QCOMPARE(visible(items, std::nullopt, {AssistantSuggestionKind::Reminder}).size(), 1);
        QCOMPARE(visible(items, std::nullopt, {}).size(), 3);
    }
};

QTEST_GUILESS_MAIN(ViewLogicTest)
#include "tst_viewlogic.moc"
