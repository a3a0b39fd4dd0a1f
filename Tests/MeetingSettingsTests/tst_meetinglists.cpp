/*
 * Groups several people's copies of one calendar event into meetings and checks which copy speaks
 * for the group, then covers the list filters and the linking of one meeting to another. The
 * grouping is generic and reads the local Event type through accessor functions, so no real
 * calendar model is needed. The predicate tests pin exact limits and letter case, which differ
 * between functions that look alike. The merge tests cover the request path, both JSON bodies, the
 * reasons for refusal and the redirect error.
 */
#include "MivraMeetingSettings/MeetingGrouping.h"
#include "MivraMeetingSettings/MeetingListLogic.h"
#include "MivraMeetingSettings/MeetingMerge.h"
#include "MivraMeetingSettings/MeetingViewPolicy.h"

#include <QJsonDocument>
#include <QSet>
#include <QTest>

namespace {

// The tests fill this by position, so reordering the fields silently changes what their rows mean.
// The name is never passed to the grouping; it only lets a result be traced back to its input.
struct Event {
    QString name; // identifies the copy in the test
    std::optional<QString> key;
    std::optional<QString> title;
    std::optional<QDateTime> start;
    std::optional<QString> member;
    bool organizer = false;
    bool recording = false;
    bool review = false;
};

// UTC keeps the expected keys and dates independent of the machine's time zone.
QDateTime at(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc());
}

QList<MeetingGroup<Event>> grouped(const QList<Event> &events, std::optional<QString> viewer = {})
{
    // The order of the accessors matters. Key, title and member have the same return type, and so
    // do the three flags, so a swapped pair would still compile and give wrong groups.
    return MeetingGrouping::group(
        events, viewer, [](const Event &e) { return e.key; },
        [](const Event &e) { return e.title; }, [](const Event &e) { return e.start; },
        [](const Event &e) { return e.member; }, [](const Event &e) { return e.organizer; },
        [](const Event &e) { return e.recording; }, [](const Event &e) { return e.review; });
}

QStringList names(const QList<Event> &events)
{
    QStringList result;
    for (const auto &e : events)
        result << e.name;
    return result;
}

} // namespace

class MeetingListTests : public QObject {
    Q_OBJECT
private slots:
    void groupKey()
    {
        using MeetingGrouping::key;
        // Milliseconds are cut off towards zero: 86400900 gives 86400, and -5500 below gives -5
        // rather than -6.
        QCOMPARE(key("abc", "x", QDateTime::fromMSecsSinceEpoch(86400900, QTimeZone::utc())),
                 "key:abc|86400");
        QCOMPARE(key("abc", {}, QDateTime::fromMSecsSinceEpoch(-5500, QTimeZone::utc())),
                 "key:abc|-5");
        // Without a key the title stands in, lower-cased and with its spaces collapsed, and a
        // missing start becomes "none". An empty key, as in the next check, counts as missing.
        QCOMPARE(key({}, "  Weekly   SYNC ", {}), "title:weekly sync|none");
        QCOMPARE(key("", "Sync", at(10)), "title:sync|10");
    }

    void grouping()
    {
        const auto groups = grouped({
            {"k1", "m", "A", at(100), "u1", true, false, false},
            {"k2", "m", "A", at(101), "u2", false, false, false}, // one second later: own group
            {"t1", {}, "Weekly  Sync", at(100), "u1", false, false, false},
            {"t2", {}, "weekly sync", at(100), "u2", false, true, false},
        });
        QCOMPARE(groups.size(), 3);
        // Groups come in the order in which their first copy appears, so the two title-based
        // copies form the third. Case and the double space do not separate them.
        QCOMPARE(names(groups[2].copies), QStringList({"t1", "t2"}));
        // One recording copy, here t2, is enough to turn recording on for the whole group.
        QVERIFY(groups[2].recordingOn);
        QVERIFY(!groups[0].recordingOn);
        QVERIFY(grouped({}).isEmpty());
    }

    void representativeAndReview()
    {
        const QList<Event> copies = {
            {"first", "m", "A", at(1), {}, false, false, false},
            {"org", "m", "A", at(1), "u1", true, false, false},
            {"mine", "m", "A", at(1), "u2", false, false, true},
            {"again", "m", "A", at(1), "u1", false, false, false},
        };
        // The viewer's own copy comes first, then the organizer's, then the first one in the
        // input. A viewer who has no copy is treated like no viewer.
        QCOMPARE(grouped(copies, "u2")[0].representative.name, "mine");
        QCOMPARE(grouped(copies)[0].representative.name, "org");
        QCOMPARE(grouped(copies, "nobody")[0].representative.name, "org");
        QCOMPARE(grouped({copies[0], copies[2]})[0].representative.name, "first");
        // Only a later copy has a review.
        const auto g = grouped(copies)[0];
        // The review source is chosen separately: the representative here is "org", which has no
        // review.
        QCOMPARE(g.reviewSource.name, "mine");
        // A member with two copies is listed once, and a copy without a member adds nothing.
        QCOMPARE(g.memberIds, QStringList({"u1", "u2"}));
        // "again" is indistinguishable from the organizer's copy (member, start, title).
        QCOMPARE(names(g.copies), QStringList({"org", "first", "mine"}));
    }

    void listPredicates()
    {
        using namespace MeetingListLogic;
        QVERIFY(isMeeting(std::nullopt, false, true));
        // A first argument of true rules the entry out even when both others are true.
        QVERIFY(!isMeeting(true, true, true));
        QVERIFY(!isMeeting(false, false, false));
        const QDateTime now = at(1000000);
        // An end equal to now already counts as over. Without an end a future start is enough, but
        // without a start nothing remains, even with a future end.
        QVERIFY(!isRemaining(now.addSecs(-60), now, now));
        QVERIFY(isRemaining(now.addSecs(1), std::nullopt, now));
        QVERIFY(!isRemaining(std::nullopt, now.addSecs(60), now));
        const QTimeZone utc = QTimeZone::utc();
        const QDateTime noon(QDate(2025, 3, 5), QTime(12, 0), utc);
        QVERIFY(isTodayMeeting(noon.addSecs(-3600), noon, utc));
        // The rule is not symmetric: noon yesterday still counts, while noon tomorrow does not.
        QVERIFY(isTodayMeeting(noon.addDays(-1), noon, utc));
        QVERIFY(isTodayMeeting(noon.addSecs(3600), noon, utc));
        QVERIFY(!isTodayMeeting(noon.addDays(1), noon, utc));
        QVERIFY(!isTodayMeeting(std::nullopt, noon, utc));
    }

    void presentationPredicates()
    {
        using namespace CalendarEventPresentation;
        QVERIFY(!isListed("Cancelled") && !isListed("CANCELLED"));
        // Only the spelling with two l's hides an event, in any letter case. The one-l form and a
        // missing status stay listed.
        QVERIFY(isListed("canceled") && isListed(std::nullopt));
        QVERIFY(showsBotScheduled(std::nullopt, true, std::nullopt));
        // A missing flag counts as false.
        QVERIFY(!showsBotScheduled(std::nullopt, std::nullopt, std::nullopt));
        // Letter case is ignored in the bot status here, whereas showsJoin below accepts "in_call"
        // and refuses "In_Call".
        QVERIFY(showsBotScheduled("confirmed", true, "In_Call"));
        QVERIFY(!showsBotScheduled("confirmed", true, "ready"));
        // A cancelled event hides the bot even though the flag and the bot status would both show
        // it.
        QVERIFY(!showsBotScheduled("cancelled", true, "scheduled"));
        QVERIFY(MeetingViewPolicy::showsJoin("in_call", true));
        QVERIFY(!MeetingViewPolicy::showsJoin("In_Call", true));
        QVERIFY(!MeetingViewPolicy::showsJoin("ready", true));
        QVERIFY(!MeetingViewPolicy::showsJoin("scheduled", false));
    }

    void mergeRecords()
    {
        QCOMPARE(MergeReviewEndpoint::path("t1", "abc"), "/team/t1/reviews/abc/merge");
        // Ids are one path segment each, whatever they hold.
        QCOMPARE(MergeReviewEndpoint::path("t/1", "a?b"), "/team/t%2F1/reviews/a%3Fb/merge");
        QCOMPARE(QJsonDocument(MergeReviewRequest{"r9"}.toJson()).toJson(QJsonDocument::Compact),
                 QByteArray(R"({"canonical_review_id":"r9"})"));
        const auto response = MergedReviewResponse::fromJson(
            {{"status", "merged"}, {"canonical_review_uri_id", "c1"}});
        QCOMPARE(response, (MergedReviewResponse{"merged", "c1"}));
        QString error;
        // A missing field makes the whole parse fail, and the error text names that field. The
        // error pointer may be left out, as in the next check, where a number in place of a string
        // fails too.
        QVERIFY(!MergedReviewResponse::fromJson({{"status", "merged"}}, &error));
        QVERIFY(error.contains("canonical_review_uri_id"));
        QVERIFY(!MergedReviewResponse::fromJson(
            {{"status", "merged"}, {"canonical_review_uri_id", 4}}));
    }

    void mergeRules()
    {
        using MeetingMergeEligibility::disabledReason;
        // The status is checked first and case-sensitively, so "Ready" is refused although both
        // flags are true.
        QCOMPARE(disabledReason("Ready", true, true),
                 "Available after this meeting finishes processing.");
        // Both conditions fail here, and the missing recording is reported before the missing edit
        // access.
        QCOMPARE(disabledReason("ready", false, false), "This meeting has no recording to link.");
        QCOMPARE(disabledReason("ready", false, true),
                 "You need edit access to link this meeting.");
        QCOMPARE(disabledReason("ready", true, true), std::nullopt);

        const QList<MergeTargetEvidence> targets = {
            {"a", "First"}, {"b", "B"}, {"a", "Other"}, {"src", "Source"}};
        // For a repeated id the first entry wins, so "a" keeps the title "First". The source
        // meeting itself is dropped, and the order is kept.
        QCOMPARE(MeetingMerge::deduplicateMergeTargets(targets, "src"),
                 (QList<MergeTargetEvidence>{{"a", "First"}, {"b", "B"}}));

        QCOMPARE(MeetingMerge::canonicalRedirectURI("x", "y"), "y");
        // A redirect to the same id would lead nowhere new, so it throws, and so does an empty
        // target.
        QVERIFY_THROWS_EXCEPTION(MeetingMergeRedirectError,
                                 MeetingMerge::canonicalRedirectURI("x", "x"));
        QVERIFY_THROWS_EXCEPTION(MeetingMergeRedirectError,
                                 MeetingMerge::canonicalRedirectURI("x", ""));
        // Every redirect error is the same error: one entry in a set.
        const QSet<MeetingMergeRedirectError> errors{MeetingMergeRedirectError(),
                                                     MeetingMergeRedirectError()};
        QCOMPARE(errors.size(), 1);
        // QSet relies on equal values having equal hashes for the same seed; otherwise the set
        // above could hold both errors.
        QCOMPARE(qHash(MeetingMergeRedirectError(), 7), qHash(MeetingMergeRedirectError(), 7));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(MeetingListTests, Core)
#include "tst_meetinglists.moc"
