// Meeting operations against the local service: the bodies and queries they send, and the
// records they read back from the demo workspace.

#include "ClientFixture.h"

#include "API/AccountApi.h"
#include "API/ActionItemsApi.h"
#include "API/CalendarApi.h"
#include "API/FilesApi.h"
#include "API/MeetingsApi.h"
#include "API/NotesApi.h"
#include "API/TopicsApi.h"
#include "API/TranscriptApi.h"
#include "MivraMeetingSettings/MeetingSettings.h"

#include <QJsonArray>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// Sends meeting operations through the API client to a local service and checks both ends: the
// path, query, headers and body of the request, and the records or errors the client makes of the
// answer. Each test builds its own ClientFixture. `run` awaits a call and lets its exception
// through, `error` hands back the APIError or nothing, and `received` holds the latest request, so
// it has to be checked before the next call. Most answers come from the demo workspace;
// `answerJson` replaces the answer of one route where a test needs a shape the workspace does not
// give.
class MeetingTests : public QObject {
    Q_OBJECT
private slots:
    // The page number is written as C's "%.0f" writes it: a tie goes to the even neighbour.
    void listQuery_data()
    {
        // An empty page is not the same as page zero: it leaves the parameter out, so the first
        // row expects no query at all.
        QTest::addColumn<std::optional<double>>("page");
        QTest::addColumn<bool>("filters");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << std::optional<double>() << false << QString();
        QTest::newRow("page only") << std::optional(2.0) << false << u"page=2"_s;
        // Both ties are needed: rounding halves up would turn 2.5 into 3 and fail here, while
        // cutting the fraction off would pass here and turn 3.5 into 3 in the next row. Both
        // numbers are exact in binary, so they are true ties.
        QTest::newRow("tie down to even") << std::optional(2.5) << false << u"page=2"_s;
        QTest::newRow("tie up to even") << std::optional(3.5) << false << u"page=4"_s;
        // The comma between the two statuses must arrive as %2C, and the two times as plain whole
        // numbers.
        QTest::newRow("all five")
            << std::optional(3.0) << true
            << u"page=3&status=scheduled%2Cjoining&exitReason=CALL_KICKED&callAtAfter=1000&callAtBefore=2000"_s;
    }
    void listQuery()
    {
        QFETCH(std::optional<double>, page);
        QFETCH(bool, filters);
        QFETCH(QString, expected);
        ClientFixture f;
        // The short call leaves the filters to their defaults, which must add nothing to the
        // query, not even empty parameters.
        if (filters)
            f.run(f.client.meetings().listReviews(team, page, u"scheduled,joining"_s,
                                                  u"CALL_KICKED"_s, 1000, 2000));
        else
            f.run(f.client.meetings().listReviews(team, page));
        QCOMPARE(f.received.path, u"/team/tm_lumen/reviews"_s);
        // The query is compared as one string, so the order of the parameters and their encoding
        // count as well as their values.
        QCOMPARE(f.receivedQuery(), expected);
    }

    void listAndReadTheDemoMeetings()
    {
        ClientFixture f;
        const ReviewsPage ready = f.run(f.client.meetings().listReviews(team, {}, u"ready"_s));
        QCOMPARE(ready.reviews.size(), 9); // the private interview debrief is not hers
        // Without a next page the nine meetings are the whole list and not just its first part.
        QVERIFY(!ready.nextPage);
        // Newest first, by day: neighbours on the same day pass in either order. `callAt` is read
        // without a test, so each ready meeting in the demo data needs one.
        for (qsizetype i = 1; i < ready.reviews.size(); ++i)
            QVERIFY(ready.reviews[i - 1].callAt->date() >= ready.reviews[i].callAt->date());

        const ReviewDetail detail =
            f.run(f.client.meetings().getReview(team, u"weekly-product-sync-0303"_s));
        QCOMPARE(detail.uriId, u"weekly-product-sync-0303"_s);
        QCOMPARE(detail.title, u"Weekly product sync"_s);
        QVERIFY(!detail.files.isEmpty());
        QVERIFY(detail.isRecurring);
    }

    // A meeting made for a calendar event carries the event's invitees and the reader's role in
    // it; one without an event carries none.
    void detailCarriesItsCalendarEvent_data()
    {
        // An `attendees` of -1 stands for a meeting that must have no calendar information, which
        // differs from an event with an empty list.
        QTest::addColumn<QString>("meeting");
        QTest::addColumn<bool>("anaOrganizes");
        QTest::addColumn<int>("attendees");
        QTest::addColumn<QString>("role");
        QTest::newRow("invited") << u"design-crit-0310"_s << false << 3 << u"attendee"_s;
        // The same meeting as the row above; the role changes just because the test edits the
        // event in the service's state first.
        QTest::newRow("organizer") << u"design-crit-0310"_s << true << 3 << u"organizer"_s;
        QTest::newRow("no event") << u"weekly-product-sync-0303"_s << false << -1 << QString();
    }
    void detailCarriesItsCalendarEvent()
    {
        QFETCH(QString, meeting);
        QFETCH(bool, anaOrganizes);
        QFETCH(int, attendees);
        QFETCH(QString, role);
        ClientFixture f;
        // QJsonArray and QJsonObject are values, so each level is a copy that has to be put back:
        // person into people, people into event, event into events, events into the state. Leave
        // one step out and the service still serves the old organizer.
        if (anaOrganizes) {
            QJsonArray events = f.server->state().value(u"calendarEvents"_s).toArray();
            for (QJsonValueRef value : events) {
                QJsonObject event = value.toObject();
                QJsonArray people = event.value(u"attendees"_s).toArray();
                for (QJsonValueRef person : people) {
                    QJsonObject p = person.toObject();
                    // The flag is set for each attendee, not just for Ana, so whoever organized
                    // the event before loses the role and one organizer is left.
                    p.insert(u"organizer"_s,
                             p.value(u"email"_s).toString() == u"ana.ortiz@lumenlabs.example"_s);
                    person = p;
                }
                event.insert(u"attendees"_s, people);
                value = event;
            }
            f.server->state().insert(u"calendarEvents"_s, events);
        }
        const ReviewDetail detail = f.run(f.client.meetings().getReview(team, meeting));
        // The row without an event ends here, since the checks below read through `calendarInfo`.
        if (attendees < 0) {
            QVERIFY(!detail.calendarInfo);
            return;
        }
        QVERIFY(detail.calendarInfo);
        QCOMPARE(detail.calendarInfo->attendees.size(), attendees);
        QVERIFY(detail.calendarInfo->role);
        QCOMPARE(rawValue(*detail.calendarInfo->role), role);
        // Exactly one attendee may be marked as the reader, and it must be Ana, whose token the
        // fixture uses by default. A missing mark counts as not being the reader.
        int self = 0;
        for (const CalendarEventAttendee &a : detail.calendarInfo->attendees)
            if (a.isSelf.value_or(false)) {
                ++self;
                QCOMPARE(a.email, u"ana.ortiz@lumenlabs.example"_s);
            }
        QCOMPARE(self, 1);
    }

    // Everything the demo workspace holds reads through the client, for every member.
    void demoWorkspaceReadsWhole_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("Ana") << u"demo-token"_s;
        QTest::newRow("Ben") << u"ben-token"_s;
    }
    void demoWorkspaceReadsWhole()
    {
        QFETCH(QString, token);
        ClientFixture f;
        // Set before the first call, so that the whole walk is made as this member and sees what
        // this member may see.
        f.token = token;
        const ReviewsPage page = f.run(f.client.meetings().listReviews(team));
        // A lower bound, because the two members need not see the same number of meetings. It also
        // keeps the loop below from passing on an empty list.
        QVERIFY(page.reviews.size() >= 11);
        int files = 0;
        for (const Review &row : page.reviews) {
            const ReviewDetail detail = f.run(f.client.meetings().getReview(team, row.uriId));
            for (const ReviewDetailFile &file : detail.files) {
                // Files of other types are left out of both the reading and the count.
                if (file.type != u"transcript"_s && file.type != u"summary"_s)
                    continue;
                // The download token is asked for by meeting, while the file itself is addressed
                // by its upload and file ids. `uploadId` is read without a test, so each
                // transcript and summary needs one.
                const QString download = f.run(f.client.files().downloadToken(row.uriId));
                if (file.type == u"transcript"_s)
                    QVERIFY(
                        !f.run(f.client.files().transcriptFile(*file.uploadId, file.id, download))
                             .segments.isEmpty());
                else
                    QVERIFY(f.run(f.client.files().summaryFile(*file.uploadId, file.id, download))
                                .overview);
                ++files;
            }
            // The results are dropped on purpose: the check is that each answer decodes, as a
            // failure would throw out of the test.
            f.run(f.client.topics().topicHits(team, row.uriId));
            f.run(f.client.transcript().speakerStatsWithFeatures(team, row.uriId));
            f.run(f.client.notes().getNotes(team, row.uriId));
        }
        // Guards against a walk that skipped its files and so checked nothing.
        QVERIFY(files >= 16);
        QVERIFY(!f.run(f.client.actionItems().getActionItems(team)).isEmpty());
        QVERIFY(!f.run(f.client.calendar().calendarEvents(std::nullopt, 500)).isEmpty());
        QCOMPARE(f.run(f.client.account().getTeamDetail(team)).users.size(), 4);
    }

    void initBodies()
    {
        ClientFixture f;
        // The language is not given and so has no key in the body. The exact bytes are compared,
        // so a new key or another key order in the client fails here.
        const InitReviewData created =
            f.run(f.client.meetings().initReview(team, u"Standup"_s, std::nullopt));
        QCOMPARE(
            f.received.body,
            QByteArray(R"({"title":"Standup","dispatchBot":false,"live":true,"source":"macos"})"));
        QVERIFY(!created.uriId.isEmpty());
        // Reads the meeting back under the id the service gave it, which shows that the body was
        // understood as well as sent.
        QCOMPARE(f.run(f.client.meetings().getReview(team, created.uriId)).title, u"Standup"_s);

        f.run(f.client.meetings().inviteBot(team, u"Sync"_s,
                                            u"https://meet.google.com/abc-defg-hij"_s));
        QCOMPARE(f.received.body,
                 QByteArray("{\"title\":\"Sync\",\"callUrl\":\"https://meet.google.com/"
                            "abc-defg-hij\",\"dispatchBot\":true}"));

        // The extra 250 milliseconds must not reach the service: the body below says 15:00:00Z,
        // with no fraction.
        const QDateTime at(QDate(2025, 3, 4), QTime(15, 0, 0, 250), Qt::UTC);
        // The two options that are not given leave no key behind, whereas the empty list of
        // viewers is still written, as [].
        f.run(f.client.meetings().scheduleBotMeeting(team, u"Pilot"_s, u"https://zoom.us/j/1"_s, at,
                                                     std::nullopt, std::nullopt, u"general"_s,
                                                     u"team"_s, {}));
        QCOMPARE(f.received.body,
                 QByteArray("{\"title\":\"Pilot\",\"callUrl\":\"https://zoom.us/j/"
                            "1\",\"callAt\":\"2025-03-04T15:00:00Z\",\"style\":\"general\","
                            "\"accessLevel\":\"team\",\"viewerUserIds\":[]}"));
        // With every option given, `recordVideo` false is written out, which keeps "do not record"
        // apart from "not said" in the call above.
        f.run(f.client.meetings().scheduleBotMeeting(team, u"Pilot"_s, u"https://zoom.us/j/1"_s, at,
                                                     u"de"_s, false, u"general"_s, u"private"_s,
                                                     {u"u_ben"_s}));
        QCOMPARE(f.received.body,
                 QByteArray("{\"title\":\"Pilot\",\"callUrl\":\"https://zoom.us/j/"
                            "1\",\"callAt\":\"2025-03-04T15:00:00Z\",\"language\":\"de\","
                            "\"recordVideo\":false,\"style\":\"general\",\"accessLevel\":"
                            "\"private\",\"viewerUserIds\":[\"u_ben\"]}"));
    }

    void searchQuery()
    {
        ClientFixture f;
        // `mode=search` is added by the client, and `kind` stays out of the query until the last
        // argument is given, as in the second search.
        const QList<MeetingSearchMatch> hits =
            f.run(f.client.meetings().searchReviews(team, u"pilot"_s, u"hybrid"_s));
        QCOMPARE(f.receivedQuery(), u"q=pilot&mode=search&strategy=hybrid"_s);
        QVERIFY(!hits.isEmpty());
        f.run(f.client.meetings().searchReviews(team, u"sync"_s, u"lexical"_s, u"title"_s));
        QCOMPARE(f.receivedQuery(), u"q=sync&mode=search&strategy=lexical&kind=title"_s);
    }

    void mergedMeetingRedirects()
    {
        ClientFixture f;
        f.run(f.client.meetings().mergeReview(team, u"eng-standup-0303"_s,
                                              u"weekly-product-sync-0303"_s));
        QCOMPARE(f.received.body,
                 QByteArray(R"({"canonical_review_id":"weekly-product-sync-0303"})"));
        // The merge above makes the service answer for the old id with the surviving meeting's id,
        // and the client turns that into an exception of its own type. A normal return therefore
        // means failure, and QFAIL leaves the test at once.
        try {
            f.run(f.client.meetings().getReview(team, u"eng-standup-0303"_s));
            QFAIL("expected a redirect");
        } catch (const MergedReviewRedirectError &redirect) {
            QCOMPARE(redirect.canonicalReviewUriId, u"weekly-product-sync-0303"_s);
        }
        // An answer that says merged but names no surviving meeting must be a decode error, not a
        // redirect to nowhere.
        f.answerJson("GET", u"/team/:t/reviews/:u"_s,
                     R"({"success":true,"data":{"status":"merged"}})");
        QCOMPARE(f.error(f.client.meetings().getReview(team, u"x"_s))->code, u"decode_error"_s);
    }

    void changeBodies()
    {
        ClientFixture f;
        const QString uri = u"customer-support-triage"_s;
        // Cancelling without options still sends a JSON object, {}, with its content type, and the
        // meeting stays readable as deleted. Restoring it, further down, sends neither body nor
        // content type.
        f.run(f.client.meetings().cancelReview(team, uri));
        QCOMPARE(f.received.body, QByteArray("{}"));
        QCOMPARE(f.received.header("content-type"), QByteArray("application/json"));
        QCOMPARE(f.run(f.client.meetings().getReview(team, uri)).status, ReviewStatus::deleted);

        f.run(f.client.meetings().restoreReview(team, uri));
        QVERIFY(f.received.body.isEmpty());
        QVERIFY(!f.received.headers.contains("content-type"));
        QCOMPARE(f.run(f.client.meetings().getReview(team, uri)).status, ReviewStatus::ready);

        f.run(f.client.meetings().cancelReview(team, uri, u"capture"_s));
        QCOMPARE(f.received.body, QByteArray(R"({"scope":"capture"})"));
        // An explicit false has to be written: left out, the body would be the same {} as that of
        // the plain call.
        f.run(f.client.meetings().cancelReview(team, uri, std::nullopt, false));
        QCOMPARE(f.received.body, QByteArray(R"({"applyToSeries":false})"));

        f.run(f.client.meetings().reprocessReview(team, uri));
        QCOMPARE(f.received.body, QByteArray("{}"));

        // A field of the payload has three states: never set is left out of the body, null is
        // written as null, and a value is written as itself. Here the title has a value, the
        // language is null, and the rest is untouched.
        ReviewEditPayload payload;
        payload.title = u"Support triage (weekly)"_s;
        payload.language = JSONNullable<QString>::null();
        f.run(f.client.meetings().editReview(team, uri, payload));
        QCOMPARE(f.received.method, QByteArray("PATCH"));
        QCOMPARE(f.received.body,
                 QByteArray("{\"title\":\"Support triage (weekly)\",\"language\":null}"));
        QCOMPARE(*f.run(f.client.meetings().getReview(team, uri)).title,
                 u"Support triage (weekly)"_s);
    }

    void versionAndPrimaryRecording()
    {
        ClientFixture f;
        const QString uri = u"roadmap-q2-planning"_s;
        // Pinning names just the transcript file; the service answers with the summary that
        // belongs to it, here the same id ending in _s.
        const MeetingsApi::PinVersionResult pinned =
            f.run(f.client.meetings().pinVersion(team, uri, u"f_roadmap-q2-planning_t"_s));
        QCOMPARE(pinned.summaryFileId, u"f_roadmap-q2-planning_s"_s);
        QVERIFY(pinned.runId);

        // From here on the route gives a fixed answer. A null `runId` is valid and reads as no
        // run, not as an error.
        f.answerJson(
            "POST", u"/team/:t/reviews/:u/pin-version"_s,
            R"({"success":true,"data":{"transcriptFileId":"a","summaryFileId":"b","runId":null}})");
        QVERIFY(!f.run(f.client.meetings().pinVersion(team, uri, u"a"_s)).runId);

        const MeetingsApi::SelectPrimaryRecordingResult primary = f.run(
            f.client.meetings().selectPrimaryRecording(team, uri, u"cap_roadmap-q2-planning"_s));
        QCOMPARE(f.received.body, QByteArray(R"({"recording_id":"cap_roadmap-q2-planning"})"));
        QVERIFY(primary.queued);
        // Unlike `runId`, `queued` is required: an answer without it fails to decode. The answer
        // is replaced after the real one was checked, because it stays in place for later calls.
        f.answerJson("POST", u"/team/:t/reviews/:u/primary-recording"_s,
                     R"({"success":true,"data":{"recording_id":"r"}})");
        QCOMPARE(f.error(f.client.meetings().selectPrimaryRecording(team, uri, u"r"_s))->code,
                 u"decode_error"_s);
    }

    // A page is read a meeting at a time, and reads as a whole document reads: the page's other
    // members are checked and a meeting that does not decode fails it.
    void pageOfMeetings_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("ids"); // or the error's code
        // Here `nextPage` comes before the meetings and in the rows below after them or not at
        // all: the order of the members must not matter.
        QTest::newRow("page and next page")
            << u"{\"nextPage\":2,\"reviews\":[{\"id\":\"a\",\"uriId\":\"a\"},{\"id\":\"b\",\"uriId\":\"b\"}]}"_s
            << u"a b next 2"_s;
        // The unknown member holds a closing bracket inside a string, which would mislead a reader
        // that counts brackets without regard to quotes.
        QTest::newRow("no next page") << u"{\"reviews\":[],\"other\":[1,{\"x\":\"]\"}]}"_s << u""_s;
        // The first meeting is sound and the second is not, yet nothing of the page may be
        // returned.
        QTest::newRow("meeting without its uri id")
            << u"{\"reviews\":[{\"id\":\"a\",\"uriId\":\"a\"},{\"id\":\"b\"}]}"_s
            << u"decode_error"_s;
        QTest::newRow("next page as text")
            << u"{\"reviews\":[],\"nextPage\":\"2\"}"_s << u"decode_error"_s;
        // The list of meetings is required, while a page without `nextPage` is simply the last
        // one.
        QTest::newRow("no meetings") << u"{\"nextPage\":2}"_s << u"decode_error"_s;
    }
    void pageOfMeetings()
    {
        QFETCH(QString, data);
        QFETCH(QString, ids);
        ClientFixture f;
        f.answerJson("GET", u"/team/:t/reviews"_s,
                     (u"{\"success\":true,\"data\":"_s + data + u'}').toUtf8());
        if (ids == u"decode_error"_s) {
            QCOMPARE(f.error(f.client.meetings().listReviews(team))->code, ids);
            return;
        }
        const ReviewsPage page = f.run(f.client.meetings().listReviews(team));
        // Flattens the page into the row's text: meetings a and b with next page 2 give "a b next
        // 2", and an empty last page gives an empty string.
        QStringList read;
        for (const Review &review : page.reviews)
            read << review.id;
        if (page.nextPage)
            read << u"next"_s << QString::number(*page.nextPage);
        QCOMPARE(read.join(u' '), ids);
    }

    void plainSuccessAnswers()
    {
        ClientFixture f;
        // `restoreReview` does not throw on a success of false, but an empty object in answer to
        // `reprocessReview` is a decode error.
        f.answerJson("POST", u"/team/:t/reviews/:u/restore"_s, R"({"success":false})");
        f.run(f.client.meetings().restoreReview(team, u"x"_s));
        f.answerJson("POST", u"/team/:t/reviews/:u/reprocess"_s, R"({})");
        QCOMPARE(f.error(f.client.meetings().reprocessReview(team, u"x"_s))->code,
                 u"decode_error"_s);
    }

    void othersPrivateMeetingIsNotFound()
    {
        ClientFixture f;
        f.token = u"ben-token"_s;
        const std::optional<APIError> error =
            f.error(f.client.meetings().getReview(team, u"one-on-one-ana-ben"_s));
        // `error` returns nothing when the call succeeds, so this says that Ben can read the
        // meeting.
        QVERIFY(!error); // Ben was in it
        const std::optional<APIError> hidden =
            f.error(f.client.meetings().getReview(team, u"harbor-discovery-call"_s));
        QVERIFY(hidden);
        // The service answers 404 and not 403, so Ben is not told that the meeting exists.
        QCOMPARE(hidden->status, 404);
    }
};

#include "SuiteRegistry.h"

// The .moc file has to be included after the class: it holds what moc generates for a Q_OBJECT
// class declared in a .cpp, and the test would not link without it.
MIVRA_TEST_SUITE(MeetingTests, Core)
#include "tst_meetings.moc"
