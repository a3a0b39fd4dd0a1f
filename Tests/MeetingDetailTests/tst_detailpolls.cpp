// The meeting page's polls against the local service over HTTP: a meeting followed from
// processing or a running call to its final summary and transcript, a scheduled meeting that
// starts, a paused final poll, and another meeting ending every poll of the one before.

#include "ClientIdle.h"
#include "DetailFixture.h"

#include "API/MeetingsApi.h"
#include "LiveFeeds/LiveTranscriptModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace DetailTest;
using TranscriptState = MeetingDetailModel::TranscriptState;
using FinalSummaryState = MeetingDetailModel::FinalSummaryState;

class DetailPollsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void processingMeetingFollowsToItsFinalAssets();
    void aFailedReadDoesNotEndTheFinalPoll_data();
    void aFailedReadDoesNotEndTheFinalPoll();
    void scheduledMeetingReloadsWhenItStarts();
    void botCallEndsIntoTheFinalPoll();
    void liveViewFollowsTheLiveTranscriptRules();
    void liveStatusEndsTheViewOnce_data();
    void liveStatusEndsTheViewOnce();
    void finalPollErrorPaths_data();
    void finalPollErrorPaths();
    void processingRecordingKeepsThePollGoing();
    void recordingAvailabilityRedecidesThePoll_data();
    void recordingAvailabilityRedecidesThePoll();
    void pausingStopsTheFinalPoll();
    void anotherMeetingEndsThePolls();
    void reloadedLiveViewTakesNoOldAnswer();
    void statusWatchAloneReportsAMove();
    void finalPollFollowsWhatIsShown_data();
    void finalPollFollowsWhatIsShown();
};

namespace {

// The harbor call still being analyzed, without its final files: the service's live transcript
// and notes stand in for them. Returns the final files taken away.
QPair<QJsonValue, QJsonValue> analyzingWithLiveMaterial(Fixture &f)
{
    const auto finals = f.takeFinalAssets(harbor);
    f.setStatus(harbor, u"analyzing"_s);
    f.server->override(
        "GET", u"/team/:teamId/reviews/:uriId/live-transcript"_s, [](const Request &, Reply &r) {
            r.envelope(QJsonObject{
                {u"cursor"_s, u"2"_s},
                {u"status"_s, u"analyzing"_s},
                {u"segments"_s, QJsonArray{QJsonObject{{u"id"_s, u"l1"_s},
                                                       {u"startMs"_s, 1500},
                                                       {u"endMs"_s, 4250},
                                                       {u"speaker"_s, u"A"_s},
                                                       {u"text"_s, u" Live words "_s}},
                                           QJsonObject{{u"id"_s, u"l2"_s},
                                                       {u"startMs"_s, 5000},
                                                       {u"endMs"_s, 7000},
                                                       {u"speaker"_s, u"B"_s},
                                                       {u"text"_s, u"More live words"_s}}}}});
        });
    f.server->override(
        "GET", u"/team/:teamId/reviews/:uriId/live-summary"_s, [](const Request &, Reply &r) {
            r.envelope(QJsonObject{
                {u"status"_s, u"generating"_s},
                {u"summary"_s, QJsonObject{{u"overview"_s, QJsonArray{u"Live notes"_s}}}}});
        });
    return finals;
}

// Marks the stored meeting's recording as `availability` ("processing", "ready").
void setRecordingAvailability(Fixture &f, const QString &uriId, const QString &availability)
{
    QJsonObject review = f.stored(uriId);
    QJsonArray captures = review.value(u"captures"_s).toArray();
    QJsonObject capture = captures.at(0).toObject();
    capture.insert(u"recordingAvailability"_s, availability);
    captures.replace(0, capture);
    review.insert(u"captures"_s, captures);
    LocalService::put(*f.server, u"reviews"_s, review);
}

QJsonObject liveLine(const QString &id, const QString &text, std::optional<qint64> startMs = {},
                     std::optional<qint64> endMs = {})
{
    QJsonObject line{{u"id"_s, id}, {u"text"_s, text}, {u"speaker"_s, u"A"_s}};
    if (startMs)
        line.insert(u"startMs"_s, *startMs);
    if (endMs)
        line.insert(u"endMs"_s, *endMs);
    return line;
}

const QString call = u"design-crit-0310"_s; // in call, the notetaker recording

} // namespace

// A meeting still being analyzed shows the service's live material, polls, and swaps in the
// final summary and transcript once they exist.
void DetailPollsTest::processingMeetingFollowsToItsFinalAssets()
{
    Fixture f;
    const auto finals = analyzingWithLiveMaterial(f);
    f.open(harbor);
    MeetingDetailModel &m = f.model;
    QCOMPARE(m.liveSource(), MeetingDetailModel::LiveSource::RemoteBot);
    QVERIFY(m.isUsingLiveTranscriptFallback());
    QCOMPARE(m.transcriptState(), TranscriptState::Ready);
    QCOMPARE(m.transcript().size(), 2);
    QCOMPARE(m.transcript().first().segments.first().start, std::optional<double>(1.5));
    QVERIFY(m.isUsingLiveSummaryFallback());
    QCOMPARE(m.overview(), QStringList{u"Live notes"_s});
    QCOMPARE(m.finalSummaryState(), FinalSummaryState::Processing);
    QVERIFY(m.polls()->isFinalAssetPolling());

    // Passes while nothing changed keep the live material.
    const QString fetch = u"GET /team/tm_lumen/reviews/"_s + harbor;
    const qsizetype before = f.seen.count(fetch);
    QTRY_VERIFY(f.seen.count(fetch) >= before + 2);
    QVERIFY(m.isUsingLiveTranscriptFallback());
    QVERIFY(m.polls()->isFinalAssetPolling());

    f.putFinalAssets(harbor, finals);
    f.setStatus(harbor, u"ready"_s);
    QTRY_VERIFY(m.finalSummaryLoaded() && m.finalTranscriptLoaded());
    QVERIFY(!m.isUsingLiveSummaryFallback());
    QVERIFY(!m.isUsingLiveTranscriptFallback());
    QCOMPARE(m.finalSummaryState(), FinalSummaryState::Idle);
    QVERIFY(!m.overview().contains(u"Live notes"_s));
    QVERIFY(m.transcript().size() > 2);
    QTRY_VERIFY(!m.polls()->isFinalAssetPolling());
    QCOMPARE(m.liveSource(), MeetingDetailModel::LiveSource::None);
    QCOMPARE(idsOf(m.actionItems()), (QStringList{u"ai_04"_s, u"ai_05"_s}));
}

// The meeting turns ready while one read of a final half fails: the poll goes on and the live
// stand-in stays until the half is read, then the poll ends.
void DetailPollsTest::aFailedReadDoesNotEndTheFinalPoll_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("request");
    QTest::newRow("summary") << u"/team/:teamId/reviews/:uriId/summary"_s << harbor + u"/summary"_s;
    QTest::newRow("transcript download") << u"/download/:uploadId/file/:fileId"_s << u"/file/"_s;
}

void DetailPollsTest::aFailedReadDoesNotEndTheFinalPoll()
{
    QFETCH(QString, route);
    QFETCH(QString, request);
    const bool summaryFails = request.endsWith(u"/summary"_s);
    Fixture f;
    const auto finals = analyzingWithLiveMaterial(f);
    f.open(harbor);
    MeetingDetailModel &m = f.model;
    QVERIFY(m.polls()->isFinalAssetPolling());
    f.server->override("GET", route, [](const Request &, Reply &reply) {
        reply.error(502, u"bad_gateway"_s, u"The service is having a moment"_s);
    });
    f.putFinalAssets(harbor, finals);
    f.setStatus(harbor, u"ready"_s);
    const int failed = f.count(request);
    QTRY_VERIFY(f.count(request) >= failed + 3);
    QVERIFY(m.polls()->isFinalAssetPolling());
    QCOMPARE(m.liveSource(), MeetingDetailModel::LiveSource::RemoteBot);
    if (summaryFails) {
        QVERIFY(m.isUsingLiveSummaryFallback());
        QCOMPARE(m.finalSummaryState(), FinalSummaryState::Processing);
        QVERIFY(m.finalTranscriptLoaded());
    } else {
        QVERIFY(m.isUsingLiveTranscriptFallback());
        QVERIFY(m.finalSummaryLoaded());
    }

    f.server->dropOverride("GET", route);
    QTRY_VERIFY(m.finalSummaryLoaded() && m.finalTranscriptLoaded());
    QVERIFY(!m.isUsingLiveSummaryFallback() && !m.isUsingLiveTranscriptFallback());
    QTRY_VERIFY(!m.polls()->isFinalAssetPolling());
    QCOMPARE(m.liveSource(), MeetingDetailModel::LiveSource::None);
}

void DetailPollsTest::scheduledMeetingReloadsWhenItStarts()
{
    Fixture f;
    const QString scheduled = u"harbor-pilot-kickoff"_s;
    f.open(scheduled);
    QVERIFY(f.model.polls()->isWatchingStatus());
    QCOMPARE(f.model.transcriptMessage(),
             u"The transcript will appear here once the meeting starts."_s);
    // Unchanged status: fetched again and again, never reloaded.
    QTRY_VERIFY(f.seen.count(u"GET /team/tm_lumen/reviews/"_s + scheduled) >= 3);
    QCOMPARE(f.count(scheduled + u"/speakers"_s), 1);
    f.setStatus(scheduled, u"joining"_s);
    QTRY_COMPARE(f.model.meetingStatus(), u"joining"_s);
    QTRY_COMPARE(f.count(scheduled + u"/speakers"_s), 2);
    QVERIFY(!f.model.polls()->isWatchingStatus());
}

void DetailPollsTest::botCallEndsIntoTheFinalPoll()
{
    Fixture f;
    const QString call = u"design-crit-0310"_s;
    f.open(call);
    MeetingDetailModel &m = f.model;
    QVERIFY(m.polls()->isRemoteLive());
    QCOMPARE(m.liveSource(), MeetingDetailModel::LiveSource::RemoteBot);
    QTRY_VERIFY(m.isUsingLiveTranscriptFallback());
    QVERIFY(!m.transcript().isEmpty());
    QVERIFY(!m.polls()->isFinalAssetPolling());

    f.setStatus(call, u"recorded"_s);
    QTRY_VERIFY(!m.polls()->isRemoteLive());
    // The last live answers are fetched, then the final poll takes over.
    QTRY_VERIFY(m.polls()->isFinalAssetPolling());
    QCOMPARE(m.finalSummaryState(), FinalSummaryState::Processing);
    QVERIFY(m.isUsingLiveTranscriptFallback());
    m.stop();
    QVERIFY(!m.polls()->isFinalAssetPolling());
    QVERIFY(!m.polls()->isPollingTopicHits());
}

// The live view of a running call merges the service's answers by the live transcript's own
// rules: a line id sent again shows once (its first version), an answer without speakers empties
// them, the cursor goes back as it came (even empty), lines without times get them from the
// speaking pace, an unknown status is ignored, and the provisional line left at the end stays
// as a finished one of its own.
void DetailPollsTest::liveViewFollowsTheLiveTranscriptRules()
{
    Fixture f;
    QStringList afters;
    QString status = u"in_call"_s;
    f.server->override(
        "GET", u"/team/:teamId/reviews/:uriId/live-transcript"_s,
        [&](const Request &request, Reply &reply) {
            const QString after = request.query.queryItemValue(u"after"_s);
            afters.append(after);
            const QJsonArray interim{liveLine(u"i1"_s, u"still talking"_s)};
            if (after == u"0"_s) {
                reply.envelope(QJsonObject{
                    {u"cursor"_s, u"c1"_s},
                    {u"status"_s, status},
                    {u"speakers"_s, QJsonObject{{u"A"_s, QJsonObject{{u"name"_s, u"Ana"_s}}}}},
                    {u"segments"_s, QJsonArray{liveLine(u"l1"_s, u"one two three"_s),
                                               liveLine(u"l2"_s, u"four"_s)}},
                    {u"interimSegments"_s, interim}});
            } else if (after == u"c1"_s) {
                reply.envelope(QJsonObject{
                    {u"cursor"_s, QString()},
                    {u"status"_s, u"not-a-status"_s},
                    {u"segments"_s, QJsonArray{liveLine(u"l1"_s, u"changed"_s),
                                               liveLine(u"l3"_s, u"later"_s, 5000, 6000)}},
                    {u"interimSegments"_s, interim}});
            } else {
                reply.envelope(QJsonObject{{u"cursor"_s, u"c3"_s},
                                           {u"status"_s, status},
                                           {u"segments"_s, QJsonArray()},
                                           {u"interimSegments"_s, interim}});
            }
        });
    f.open(call);
    MeetingDetailModel &m = f.model;
    QVERIFY(m.polls()->isRemoteLive());
    QTRY_VERIFY(afters.size() >= 4);
    QCOMPARE(afters.mid(0, 4), (QStringList{u"0"_s, u"c1"_s, QString(), u"c3"_s}));
    QTRY_COMPARE(m.transcript().size(), 1);
    const MeetingTranscriptGroup &group = m.transcript().first();
    QCOMPARE(group.segmentIds, (QStringList{u"l1"_s, u"l2"_s, u"l3"_s, u"i1"_s}));
    QCOMPARE(group.segments.first().text, u"one two three"_s);
    // Without speakers the code names the line.
    QCOMPARE(group.speakerName, u"A"_s);
    QCOMPARE(m.polls()->liveTranscript()->speakerRevision(), 2);
    QCOMPARE(group.segments.at(0).start, std::optional<double>(0.0));
    QVERIFY(qAbs(*group.segments.at(0).end - 1.05) < 1e-9);
    QVERIFY(qAbs(*group.segments.at(1).end - 1.65) < 1e-9);
    QCOMPARE(group.segments.at(2).start, std::optional<double>(5.0));
    QCOMPARE(group.segments.at(2).end, std::optional<double>(6.0));
    QVERIFY(m.polls()->isRemoteLive());
    QVERIFY(m.isUsingLiveTranscriptFallback());

    // The call ends: the provisional line is kept as a finished one.
    status = u"recorded"_s;
    QTRY_VERIFY(!m.polls()->isRemoteLive());
    QTRY_VERIFY(m.polls()->isFinalAssetPolling());
    QTRY_COMPARE(m.transcript().first().segmentIds,
                 (QStringList{u"l1"_s, u"l2"_s, u"l3"_s, u"interim-final-i1"_s}));
    QVERIFY(m.isUsingLiveTranscriptFallback());
    m.stop();
}

// Joining, the waiting room and the call keep the live view; any other status the live
// transcript reports ends it, once, and hands over to the final poll.
void DetailPollsTest::liveStatusEndsTheViewOnce_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("ends");
    QTest::newRow("in call after joining") << u"in_call"_s << false;
    QTest::newRow("recorded") << u"recorded"_s << true;
    QTest::newRow("failed") << u"failed"_s << true;
    QTest::newRow("scheduled") << u"scheduled"_s << true;
    QTest::newRow("unknown") << u"unknown"_s << true;
}

void DetailPollsTest::liveStatusEndsTheViewOnce()
{
    QFETCH(QString, status);
    QFETCH(bool, ends);
    Fixture f;
    QString reported = u"joining"_s;
    f.server->override("GET", u"/team/:teamId/reviews/:uriId/live-transcript"_s,
                       [&reported](const Request &, Reply &reply) {
                           reply.envelope(QJsonObject{
                               {u"cursor"_s, u"1"_s},
                               {u"status"_s, reported},
                               {u"segments"_s, QJsonArray{liveLine(u"l1"_s, u"Hello"_s, 0, 900)}}});
                       });
    f.open(call);
    MeetingDetailModel &m = f.model;
    QSignalSpy liveChanges(m.polls(), &MeetingDetailPolls::remoteLiveChanged);
    QTRY_VERIFY(f.count(u"/live-transcript"_s) >= 1);
    reported = status;
    const QString fetch = u"GET /team/tm_lumen/reviews/"_s + call;
    if (!ends) {
        const int asked = f.count(u"/live-transcript"_s);
        QTRY_VERIFY(f.count(u"/live-transcript"_s) >= asked + 2);
        QVERIFY(m.polls()->isRemoteLive());
        QVERIFY(!m.polls()->isFinalAssetPolling());
        QCOMPARE(liveChanges.size(), 0);
        return;
    }
    QTRY_VERIFY(m.polls()->isFinalAssetPolling());
    QVERIFY(!m.polls()->isRemoteLive());
    QCOMPARE(m.finalSummaryState(), FinalSummaryState::Processing);
    // Passes of the final poll follow (a live poll's worth of time and more): the live
    // transcript is asked nothing more, and the view ended only once.
    const int asked = f.count(u"/live-transcript"_s);
    const qsizetype passes = f.seen.count(fetch);
    QTRY_VERIFY(f.seen.count(fetch) >= passes + 8);
    QCOMPARE(f.count(u"/live-transcript"_s), asked);
    QCOMPARE(liveChanges.size(), 1);
    QVERIFY(m.isUsingLiveTranscriptFallback());
}

// What ends the final poll besides its finals: the meeting deleted meanwhile (its live stand-ins
// go), the meeting failed (no final summary will come), a refused session.
void DetailPollsTest::finalPollErrorPaths_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("deleted") << u"deleted"_s;
    QTest::newRow("failed") << u"failed"_s;
    QTest::newRow("refused session") << u"refused"_s;
}

void DetailPollsTest::finalPollErrorPaths()
{
    QFETCH(QString, change);
    Fixture f;
    analyzingWithLiveMaterial(f);
    f.open(harbor);
    MeetingDetailModel &m = f.model;
    QVERIFY(m.polls()->isFinalAssetPolling());
    QVERIFY(m.isUsingLiveSummaryFallback() && m.isUsingLiveTranscriptFallback());
    if (change == u"refused"_s)
        f.server->override("GET", u"/team/:teamId/reviews/:uriId"_s, [](const Request &, Reply &r) {
            r.error(403, u"auth_session_expired"_s, u"Your session has expired"_s);
        });
    else
        f.setStatus(harbor, change);
    QTRY_VERIFY(!m.polls()->isFinalAssetPolling());
    const QString fetch = u"GET /team/tm_lumen/reviews/"_s + harbor;
    const qsizetype fetches = f.seen.count(fetch);
    QTest::qWait(200); // five passes' worth of pauses, then what they sent has arrived
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
    if (change == u"deleted"_s) {
        QCOMPARE(m.transcriptState(), TranscriptState::Unavailable);
        QCOMPARE(m.transcriptMessage(), u"This meeting was deleted."_s);
        QVERIFY(m.transcript().isEmpty());
        QVERIFY(!m.hasSummary());
        QVERIFY(!m.isUsingLiveSummaryFallback() && !m.isUsingLiveTranscriptFallback());
        QCOMPARE(m.finalSummaryState(), FinalSummaryState::Idle);
        QCOMPARE(m.liveSource(), MeetingDetailModel::LiveSource::None);
        QVERIFY(!m.polls()->isPollingTopicHits());
    } else {
        QCOMPARE(m.finalSummaryState(),
                 change == u"failed"_s ? FinalSummaryState::Failed : FinalSummaryState::Processing);
        QVERIFY(m.isUsingLiveSummaryFallback() && m.isUsingLiveTranscriptFallback());
    }
    QCOMPARE(f.seen.count(fetch), fetches);
}

// While the recording shown is still processing the poll goes on at its slower pace, even with
// both finals shown; once the recording is ready it ends.
void DetailPollsTest::processingRecordingKeepsThePollGoing()
{
    Fixture f;
    MeetingDetailPolls::Timings timings = f.model.polls()->timings();
    timings.finalAssetMs = 60000; // only the processing pace lets a pass through
    f.model.polls()->setTimings(timings);
    setRecordingAvailability(f, weekly, u"processing"_s);
    f.open(weekly);
    MeetingDetailModel &m = f.model;
    QVERIFY(m.finalSummaryLoaded() && m.finalTranscriptLoaded());
    QVERIFY(m.polls()->isFinalAssetPolling());
    const QString fetch = u"GET /team/tm_lumen/reviews/"_s + weekly;
    const qsizetype before = f.seen.count(fetch);
    QTRY_VERIFY(f.seen.count(fetch) >= before + 3);
    QVERIFY(m.polls()->isFinalAssetPolling());

    setRecordingAvailability(f, weekly, u"ready"_s);
    QTRY_VERIFY(!m.polls()->isFinalAssetPolling());
}

// The page asks again whether the final poll runs when the recording or version shown changes.
void DetailPollsTest::recordingAvailabilityRedecidesThePoll_data()
{
    using Source = MeetingDetailState::LiveSource;
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("processing");
    QTest::addColumn<Source>("source");
    QTest::addColumn<bool>("finalsShown");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("runs");
    QTest::newRow("processing starts it")
        << u"ready"_s << true << Source::None << true << false << true;
    QTest::newRow("processing keeps it")
        << u"ready"_s << true << Source::None << false << true << true;
    QTest::newRow("deleted stops it")
        << u"deleted"_s << true << Source::RemoteBot << false << true << false;
    QTest::newRow("both finals shown")
        << u"ready"_s << false << Source::RemoteBot << true << true << false;
    QTest::newRow("failed") << u"failed"_s << false << Source::RemoteBot << false << true << false;
    QTest::newRow("nothing live") << u"ready"_s << false << Source::None << false << true << false;
    QTest::newRow("live stand-ins keep it")
        << u"analyzing"_s << false << Source::RemoteBot << false << true << true;
    QTest::newRow("never starts otherwise")
        << u"analyzing"_s << false << Source::RemoteBot << false << false << false;
}

void DetailPollsTest::recordingAvailabilityRedecidesThePoll()
{
    using Source = MeetingDetailState::LiveSource;
    QFETCH(QString, status);
    QFETCH(bool, processing);
    QFETCH(Source, source);
    QFETCH(bool, finalsShown);
    QFETCH(bool, running);
    QFETCH(bool, runs);
    Fixture f;
    if (processing)
        setRecordingAvailability(f, weekly, u"processing"_s);
    Parts p(f, weekly);
    ReviewDetail detail = TestSupport::await(f.api.meetings().getReview(u"tm_lumen"_s, weekly));
    detail.status = *ReviewStatuses::fromRawValue(status);
    p.state.setDetail(detail);
    QCOMPARE(p.state.recordingProcessing(), processing);
    p.state.setLiveSource(source);
    p.state.setFinalLoaded(finalsShown, finalsShown);
    if (running)
        p.polls.startFinalAssets();
    p.polls.refreshRecordingAvailability();
    QCOMPARE(p.polls.isFinalAssetPolling(), runs);
    p.polls.stopAll();
}

void DetailPollsTest::pausingStopsTheFinalPoll()
{
    Fixture f;
    f.takeFinalAssets(harbor);
    f.setStatus(harbor, u"transcribing"_s);
    f.open(harbor);
    QVERIFY(f.model.polls()->isFinalAssetPolling());
    f.model.polls()->setFinalAssetPollingPaused(true);
    QVERIFY(!f.model.polls()->isFinalAssetPolling());
    // A pass under way finishes its request.
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
    const QString fetch = u"GET /team/tm_lumen/reviews/"_s + harbor;
    const qsizetype fetches = f.seen.count(fetch);
    QTest::qWait(300); // five passes' worth of pauses, then what they sent has arrived
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
    QCOMPARE(f.seen.count(fetch), fetches);
    f.model.polls()->setFinalAssetPollingPaused(false);
    QVERIFY(f.model.polls()->isFinalAssetPolling());
    // Restarting leaves one poll: its passes come at the pace of one.
    f.model.polls()->setFinalAssetPollingPaused(false);
    QVERIFY(f.model.polls()->isFinalAssetPolling());

    // A meeting with nothing live does not start one on resume.
    Fixture g;
    g.open(weekly);
    g.model.polls()->setFinalAssetPollingPaused(true);
    g.model.polls()->setFinalAssetPollingPaused(false);
    QVERIFY(!g.model.polls()->isFinalAssetPolling());
}

// Opening another meeting ends every poll of the one before: apart from a pass of each already
// under way, no request for it follows.
void DetailPollsTest::anotherMeetingEndsThePolls()
{
    Fixture f;
    f.takeFinalAssets(harbor);
    f.setStatus(harbor, u"transcribing"_s);
    f.open(harbor);
    QVERIFY(f.model.polls()->isFinalAssetPolling());
    QVERIFY(f.model.polls()->isPollingTopicHits());
    f.model.setReview(f.reviewOf(weekly));
    QVERIFY(!f.model.polls()->isFinalAssetPolling());
    QVERIFY(!f.model.polls()->isPollingTopicHits());
    const int atStop = f.count(harbor);
    QTest::qWait(400); // ten passes' worth of pauses, then what they sent has arrived
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
    QVERIFY(f.count(harbor) <= atStop + 2);
}

// The page loads a running call again while the first live-transcript request is still out: its
// late answer belongs to the live view before the reload and adds nothing to the new one.
void DetailPollsTest::reloadedLiveViewTakesNoOldAnswer()
{
    Fixture f;
    const QString call = u"design-crit-0310"_s;
    const auto page = [](const QString &after) {
        QJsonArray segments;
        if (after == u"0"_s)
            segments = QJsonArray{QJsonObject{{u"id"_s, u"l1"_s},
                                              {u"startMs"_s, 0},
                                              {u"endMs"_s, 2000},
                                              {u"speaker"_s, u"A"_s},
                                              {u"text"_s, u"First words"_s}},
                                  QJsonObject{{u"id"_s, u"l2"_s},
                                              {u"startMs"_s, 2000},
                                              {u"endMs"_s, 4000},
                                              {u"speaker"_s, u"B"_s},
                                              {u"text"_s, u"An answer"_s}}};
        return QJsonObject{{u"cursor"_s, u"2"_s}, {u"segments"_s, segments}};
    };
    std::optional<Reply> held;
    bool holdNext = true;
    f.server->override("GET", u"/team/:teamId/reviews/:uriId/live-transcript"_s,
                       [&](const Request &request, Reply &reply) {
                           if (std::exchange(holdNext, false)) {
                               held = reply;
                               return;
                           }
                           reply.envelope(page(request.query.queryItemValue(u"after"_s)));
                       });
    f.open(call);
    QVERIFY(f.model.polls()->isRemoteLive());
    QTRY_VERIFY(held.has_value());
    TestSupport::await(f.model.loader()->load());
    QTRY_COMPARE(f.model.transcript().size(), 2);

    held->envelope(page(u"0"_s));
    const int asked = f.count(u"/live-transcript"_s);
    QTRY_VERIFY(f.count(u"/live-transcript"_s) >= asked + 2); // the late answer has landed
    QCOMPARE(f.model.transcript().size(), 2);
    QVERIFY(f.model.polls()->isRemoteLive());
}

// The polls on their own, over a meeting's state: the status watch reports a move once and
// ends; a watch of a meeting no longer shown ends without a word.
void DetailPollsTest::statusWatchAloneReportsAMove()
{
    Fixture f;
    const QString scheduled = u"harbor-pilot-kickoff"_s;
    Parts p(f, scheduled);
    p.state.setDetail(TestSupport::await(f.api.meetings().getReview(u"tm_lumen"_s, scheduled)));
    QSignalSpy moved(&p.polls, &MeetingDetailPolls::statusMoved);
    p.polls.startStatusWatch();
    QVERIFY(p.polls.isWatchingStatus());
    const QString fetch = u"GET /team/tm_lumen/reviews/"_s + scheduled;
    QTRY_VERIFY(f.seen.count(fetch) >= 2);
    QCOMPARE(moved.size(), 0);
    f.setStatus(scheduled, u"joining"_s);
    QVERIFY(moved.wait());
    QVERIFY(!p.polls.isWatchingStatus());

    p.polls.startStatusWatch();
    p.state.renewEpoch(); // another meeting shown
    f.setStatus(scheduled, u"in_call"_s);
    QTRY_VERIFY(!p.polls.isWatchingStatus());
    QCOMPARE(moved.size(), 1);
}

// Whether the poll for the final summary and transcript runs, from what the state shows.
void DetailPollsTest::finalPollFollowsWhatIsShown_data()
{
    using Source = MeetingDetailState::LiveSource;
    QTest::addColumn<Source>("source");
    QTest::addColumn<bool>("summaryShown");
    QTest::addColumn<bool>("transcriptShown");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("polls");
    QTest::newRow("nothing live") << Source::None << false << false << u"ready"_s << false << false;
    QTest::newRow("notetaker's material")
        << Source::RemoteBot << false << false << u"analyzing"_s << false << true;
    QTest::newRow("snapshot, transcript to come")
        << Source::LocalRecording << true << false << u"ready"_s << false << true;
    QTest::newRow("snapshot, both finals shown")
        << Source::LocalRecording << true << true << u"ready"_s << false << false;
    QTest::newRow("call still running")
        << Source::RemoteBot << false << false << u"in_call"_s << false << false;
    QTest::newRow("meeting failed")
        << Source::RemoteBot << false << false << u"failed"_s << false << false;
    QTest::newRow("paused") << Source::RemoteBot << false << false << u"analyzing"_s << true
                            << false;
}

void DetailPollsTest::finalPollFollowsWhatIsShown()
{
    using Source = MeetingDetailState::LiveSource;
    QFETCH(Source, source);
    QFETCH(bool, summaryShown);
    QFETCH(bool, transcriptShown);
    QFETCH(QString, status);
    QFETCH(bool, paused);
    QFETCH(bool, polls);
    Fixture f;
    Parts p(f, weekly);
    ReviewDetail detail = TestSupport::await(f.api.meetings().getReview(u"tm_lumen"_s, weekly));
    detail.status = *ReviewStatuses::fromRawValue(status);
    p.state.setDetail(detail);
    p.state.setLiveSource(source);
    p.state.setFinalLoaded(summaryShown, transcriptShown);
    if (paused)
        p.polls.setFinalAssetPollingPaused(true);
    p.polls.followFinalAssets();
    QCOMPARE(p.polls.isFinalAssetPolling(), polls);
    p.polls.stopAll();
    QVERIFY(!p.polls.isFinalAssetPolling());
}

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(DetailPollsTest, Core)
#include "tst_detailpolls.moc"
