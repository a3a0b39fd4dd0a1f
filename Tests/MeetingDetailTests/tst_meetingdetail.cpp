// The meeting page's model against the local service over HTTP: what a load fills in, which
// answers are dropped (another load, another meeting, another workspace, a stopped page), what a
// failed load or refresh leaves on screen, the polls that follow a meeting from processing or a
// running call to its final summary and transcript, and every action with its failure.

#include "DetailFixture.h"
#include "MeetingJson.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace DetailTest;
using TranscriptState = MeetingDetailModel::TranscriptState;
using FinalSummaryState = MeetingDetailModel::FinalSummaryState;
using Status = PageModel::Status;

namespace {

const QString weekly = u"weekly-product-sync-0224"_s; // rv_01, ready, three action items
const QString harbor = u"harbor-discovery-call"_s;    // rv_02, ready, one speaker suggestion

QStringList idsOf(const QList<ActionItem> &items)
{
    QStringList ids;
    for (const ActionItem &item : items)
        ids.append(item.id);
    return ids;
}

QString statusOf(const QList<ActionItem> &items, const QString &id)
{
    for (const ActionItem &item : items)
        if (item.id == id)
            return item.status;
    return {};
}

// Another client's edits of the harbor call's transcript: its second segment split after "...in
// operations." and the right part joined in one block with the third segment.
const QString s01 = harbor + u"-s01"_s, s02 = harbor + u"-s02"_s, right = s01 + u"b"_s;
void splitAndJoin(Fixture &f)
{
    TestSupport::await(
        f.api.editTranscriptSegments(u"tm_lumen"_s, harbor,
                                     {APIClient::SegmentOp{u"split"_s, s01, {}, 41, right},
                                      APIClient::SegmentOp{u"merge"_s, s02, {}, {}, {}}}));
}

} // namespace

class MeetingDetailTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadFillsThePage();
    void deletedMeetingStopsAtTheDetail();
    void answerForAnotherMeetingIsDropped();
    void workspaceSwitchDropsTheLoad();
    void stoppedLoadStaysSilent();
    void failedFirstLoadAndFailedReload();
    void processingMeetingFollowsToItsFinalAssets();
    void localRecordingShowsItsSnapshotUntilTheFinalsArrive();
    void aFinalHalfShownOnceIsNotSeededAgain_data();
    void aFinalHalfShownOnceIsNotSeededAgain();
    void scheduledMeetingReloadsWhenItStarts();
    void botCallEndsIntoTheFinalPoll();
    void pausingStopsTheFinalPoll();
    void versionsPinAndRecordingChoice();
    void togglesActionItems_data();
    void togglesActionItems();
    void failedToggleAndFailedReload();
    void failedSummaryRefreshKeepsTheSummary();
    void speakerSuggestions();
    void finishedTranscriptIsTheEnginesGroups();
    void transcriptIsGroupedOnAPoolThread();
    void approvalKeepsSplitsAndBlocks();
    void assistantFindings();
    void titleStyleAndDeletion();
    void withoutWorkspaceNothingIsSent();
};

void MeetingDetailTest::loadFillsThePage()
{
    Fixture f;
    MeetingDetailModel &m = f.model;
    QSignalSpy title(&m, &MeetingDetailModel::titleChanged);
    f.open(weekly);
    QCOMPARE(m.status(), Status::Ready);
    QVERIFY(!m.loading());
    QVERIFY(m.errorText().isEmpty());
    QCOMPARE(m.detail()->uriId, weekly);
    QVERIFY(!m.currentTitle().isEmpty());
    QVERIFY(title.size() >= 1);
    QVERIFY(m.hasSummary() && !m.overview().isEmpty());
    QCOMPARE(m.finalSummaryState(), FinalSummaryState::Idle);
    QVERIFY(m.finalSummaryLoaded() && m.finalTranscriptLoaded());
    // Only this meeting's items, of all the workspace's.
    QCOMPARE(idsOf(m.actionItems()), (QStringList{u"ai_01"_s, u"ai_02"_s, u"ai_03"_s}));
    QCOMPARE(m.transcriptState(), TranscriptState::Ready);
    QVERIFY(!m.transcript().isEmpty());
    QVERIFY(m.rawTranscript() && m.transcriptMetadata());
    QCOMPARE(m.transcriptVersion(), 1);
    QCOMPARE(m.speakerLanes().size(), 3);
    QCOMPARE(m.versions().size(), 1);
    QVERIFY(m.selectedVersion() && m.isViewingPinnedVersion());
    QVERIFY(!m.speakers().isEmpty());
    QVERIFY(!m.teamMembers().isEmpty());
    QCOMPARE(m.recordingSelection().availability, RecordingAvailability::ready);
    QVERIFY(m.isPollingTopicHits());
    // Nothing live to replace: no final-asset poll, no status watch.
    QVERIFY(!m.isFinalAssetPolling());
    QVERIFY(!m.isWatchingStatus());
    QCOMPARE(m.liveSource(), MeetingDetailModel::LiveSource::None);
    QCOMPARE(m.currentStyle(), m.detail()->style.value_or(u"general"_s));
}

void MeetingDetailTest::deletedMeetingStopsAtTheDetail()
{
    Fixture f;
    f.setStatus(weekly, u"deleted"_s);
    f.open(weekly);
    QVERIFY(f.model.hasDetail());
    QVERIFY(!f.model.loading());
    QCOMPARE(f.model.status(), Status::Ready);
    QVERIFY(!f.model.hasSummary());
    QVERIFY(f.model.actionItems().isEmpty());
    QCOMPARE(f.count(u"/summary"_s) + f.count(u"/action-items"_s) + f.count(u"/speakers"_s), 0);
    QVERIFY(!f.model.isFinalAssetPolling());
}

// Meeting A's summary answers late; the page moved on to meeting B meanwhile.
void MeetingDetailTest::answerForAnotherMeetingIsDropped()
{
    Fixture f;
    f.slowSummaryOf(weekly, 400);
    f.model.setReview(f.reviewOf(weekly));
    QCoro::Task<void> first = f.model.load();
    QTRY_COMPARE(f.count(weekly + u"/summary"_s), 1);
    f.model.setReview(f.reviewOf(harbor));
    QVERIFY(!f.model.hasDetail()); // the old meeting is gone at once
    TestSupport::await(f.model.load());
    TestSupport::await(std::move(first));
    QCOMPARE(f.model.detail()->uriId, harbor);
    QVERIFY(!f.model.overview().contains(u"STALE"_s));
    QVERIFY(f.model.hasSummary());
    QCOMPARE(idsOf(f.model.actionItems()), (QStringList{u"ai_04"_s, u"ai_05"_s}));
    QCOMPARE(f.model.status(), Status::Ready);

    // Two loads of the same meeting: the older one's late answer does not overwrite the newer.
    f.slowSummaryOf(harbor, 400);
    QCoro::Task<void> older = f.model.load();
    QTRY_COMPARE(f.count(harbor + u"/summary"_s), 2);
    f.slowSummaryOf({}, 0);
    TestSupport::await(f.model.load());
    TestSupport::await(std::move(older));
    QVERIFY(!f.model.overview().contains(u"STALE"_s));
}

void MeetingDetailTest::workspaceSwitchDropsTheLoad()
{
    Fixture f;
    f.slowSummaryOf(weekly, 300);
    f.model.setReview(f.reviewOf(weekly));
    QCoro::Task<void> load = f.model.load();
    QTRY_COMPARE(f.count(weekly + u"/summary"_s), 1);
    f.model.setTeamId(u"tm_side"_s);
    TestSupport::await(std::move(load));
    QCOMPARE(f.model.status(), Status::Idle);
    QVERIFY(!f.model.hasDetail());
    QVERIFY(!f.model.hasSummary());
    QVERIFY(f.model.actionItems().isEmpty());
    QVERIFY(f.model.transcript().isEmpty());
    QVERIFY(f.model.errorText().isEmpty());
    QVERIFY(!f.model.isPollingTopicHits());
}

// The page goes away while the meeting is being fetched; the late answer (even a failure)
// changes nothing and says nothing.
void MeetingDetailTest::stoppedLoadStaysSilent()
{
    Fixture f;
    f.server->override("GET", u"/team/:teamId/reviews/:uriId"_s, [](const Request &, Reply &reply) {
        reply.after(300,
                    [](Reply later) { later.error(500, u"server_error"_s, u"Late failure"_s); });
    });
    f.model.setReview(f.reviewOf(weekly));
    QSignalSpy errors(&f.model, &PageModel::errorTextChanged);
    QCoro::Task<void> load = f.model.load();
    QCOMPARE(f.model.status(), Status::Loading);
    f.model.stop();
    TestSupport::await(std::move(load));
    QTest::qWait(400);
    QCOMPARE(f.model.status(), Status::Idle);
    QVERIFY(!f.model.busy());
    QVERIFY(f.model.errorText().isEmpty());
    QCOMPARE(errors.size(), 0);
    QVERIFY(!f.model.hasDetail());
    QCOMPARE(f.model.transcriptState(), TranscriptState::Loading);
}

void MeetingDetailTest::failedFirstLoadAndFailedReload()
{
    Fixture f;
    Review missing = f.reviewOf(weekly);
    missing.uriId = u"no-such-meeting"_s;
    f.model.setReview(missing);
    TestSupport::await(f.model.load());
    QCOMPARE(f.model.status(), Status::Error);
    QVERIFY(!f.model.errorText().isEmpty());
    QVERIFY(!f.model.loading());
    QCOMPARE(f.model.transcriptState(), TranscriptState::Unavailable);
    QCOMPARE(f.model.transcriptMessage(), u"Could not load meeting details."_s);

    // A reload that fails keeps the meeting on screen and says why.
    f.open(weekly);
    const QStringList overview = f.model.overview();
    const int groups = int(f.model.transcript().size());
    f.breakRoute("GET", u"/team/:teamId/reviews/:uriId"_s);
    TestSupport::await(f.model.load());
    QCOMPARE(f.model.status(), Status::Ready);
    QCOMPARE(f.model.errorText(), u"The service is having a moment"_s);
    QVERIFY(f.model.hasDetail());
    QCOMPARE(f.model.overview(), overview);
    QCOMPARE(int(f.model.transcript().size()), groups);
    QCOMPARE(f.model.transcriptState(), TranscriptState::Ready);
}

// A meeting still being analyzed shows the service's live material, polls, and swaps in the
// final summary and transcript once they exist.
void MeetingDetailTest::processingMeetingFollowsToItsFinalAssets()
{
    Fixture f;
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
    QVERIFY(m.isFinalAssetPolling());

    // Passes while nothing changed keep the live material.
    const QString fetch = u"GET /team/tm_lumen/reviews/"_s + harbor;
    const qsizetype before = f.seen.count(fetch);
    QTRY_VERIFY(f.seen.count(fetch) >= before + 2);
    QVERIFY(m.isUsingLiveTranscriptFallback());
    QVERIFY(m.isFinalAssetPolling());

    f.putFinalAssets(harbor, finals);
    f.setStatus(harbor, u"ready"_s);
    QTRY_VERIFY(m.finalSummaryLoaded() && m.finalTranscriptLoaded());
    QVERIFY(!m.isUsingLiveSummaryFallback());
    QVERIFY(!m.isUsingLiveTranscriptFallback());
    QCOMPARE(m.finalSummaryState(), FinalSummaryState::Idle);
    QVERIFY(!m.overview().contains(u"Live notes"_s));
    QVERIFY(m.transcript().size() > 2);
    QTRY_VERIFY(!m.isFinalAssetPolling());
    QCOMPARE(m.liveSource(), MeetingDetailModel::LiveSource::None);
    QCOMPARE(idsOf(m.actionItems()), (QStringList{u"ai_04"_s, u"ai_05"_s}));
}

// A recording just made on this machine: the recorder's snapshot is on screen at once, a failed
// fetch does not complain over it, and it is dropped once both final assets were shown.
void MeetingDetailTest::localRecordingShowsItsSnapshotUntilTheFinalsArrive()
{
    Fixture f;
    LiveSnapshots snapshots;
    f.model.setSnapshots(&snapshots);
    const auto finals = f.takeFinalAssets(harbor);
    f.setStatus(harbor, u"transcribing"_s);

    LiveMeetingSnapshot snapshot;
    snapshot.reviewUriId = harbor;
    snapshot.summary =
        LiveSummaryContent::fromJson(QJsonObject{{u"overview"_s, QJsonArray{u"Snapshot notes"_s}}});
    for (int i = 0; i < 3; ++i) {
        LiveMeetingSnapshot::TranscriptLine line;
        line.segment.id = u"s%1"_s.arg(i);
        line.segment.text = u"Line %1"_s.arg(i);
        line.segment.startMs = i * 2000;
        line.segment.endMs = i * 2000 + 1500;
        line.segment.speaker = i == 1 ? u"B"_s : u"A"_s;
        line.speaker.name = i == 1 ? u"Ben"_s : u"Ana"_s;
        snapshot.transcript.append(line);
    }
    snapshots.store(harbor, QVariant::fromValue(snapshot));

    // The meeting cannot be fetched: the snapshot stays without a complaint.
    f.breakRoute("GET", u"/team/:teamId/reviews/:uriId"_s);
    f.open(harbor);
    MeetingDetailModel &m = f.model;
    QCOMPARE(m.liveSource(), MeetingDetailModel::LiveSource::LocalRecording);
    QVERIFY(!m.loading());
    QVERIFY(m.errorText().isEmpty());
    QCOMPARE(m.status(), Status::Ready);
    QCOMPARE(m.overview(), QStringList{u"Snapshot notes"_s});
    QVERIFY(m.isUsingLiveSummaryFallback() && m.isUsingLiveTranscriptFallback());
    QCOMPARE(m.transcript().size(), 3);
    QCOMPARE(m.transcriptState(), TranscriptState::Ready);
    QCOMPARE(m.finalSummaryState(), FinalSummaryState::Processing);
    QCOMPARE(m.speakerLanes().size(), 2);
    m.stop();

    // The service answers again and finishes its work.
    f.server->override("GET", u"/team/:teamId/reviews/:uriId"_s,
                       [s = f.server.get()](const Request &request, Reply &reply) {
                           const auto review = LocalService::find(*s, u"reviews"_s, u"uriId"_s,
                                                                  request.param(u"uriId"_s));
                           reply.envelope(LocalService::reviewDetailJson(*s, *review, u"u_ana"_s));
                       });
    TestSupport::await(m.load());
    QVERIFY(m.isFinalAssetPolling());
    QCOMPARE(snapshots.count(), 1);
    f.putFinalAssets(harbor, finals);
    f.setStatus(harbor, u"ready"_s);
    QTRY_VERIFY(m.finalSummaryLoaded() && m.finalTranscriptLoaded());
    QVERIFY(!m.isUsingLiveSummaryFallback() && !m.isUsingLiveTranscriptFallback());
    QCOMPARE(snapshots.count(), 0);
    QTRY_VERIFY(!m.isFinalAssetPolling());
}

// Reopened after its final summary (or transcript) was shown once, a meeting shows that half
// only from the service: the snapshot's stand-in for it never flashes up again.
void MeetingDetailTest::aFinalHalfShownOnceIsNotSeededAgain_data()
{
    QTest::addColumn<bool>("summaryShown");
    QTest::addColumn<bool>("transcriptShown");
    QTest::newRow("summary shown") << true << false;
    QTest::newRow("transcript shown") << false << true;
}

void MeetingDetailTest::aFinalHalfShownOnceIsNotSeededAgain()
{
    QFETCH(bool, summaryShown);
    QFETCH(bool, transcriptShown);
    Fixture f;
    LiveSnapshots snapshots;
    f.model.setSnapshots(&snapshots);
    LiveMeetingSnapshot snapshot;
    snapshot.reviewUriId = harbor;
    snapshot.summary =
        LiveSummaryContent::fromJson(QJsonObject{{u"overview"_s, QJsonArray{u"Snapshot notes"_s}}});
    LiveMeetingSnapshot::TranscriptLine line;
    line.segment.id = u"s0"_s;
    line.segment.text = u"Snapshot line"_s;
    line.segment.startMs = 0;
    line.segment.endMs = 1500;
    line.speaker.name = u"Ana"_s;
    snapshot.transcript.append(line);
    snapshots.store(harbor, QVariant::fromValue(snapshot));
    if (summaryShown)
        snapshots.markFinalSummaryResolved(harbor);
    if (transcriptShown)
        snapshots.markFinalTranscriptResolved(harbor);

    // Only the seeding is looked at: the meeting itself cannot be fetched.
    f.breakRoute("GET", u"/team/:teamId/reviews/:uriId"_s);
    f.open(harbor);
    MeetingDetailModel &m = f.model;
    QCOMPARE(m.liveSource(), MeetingDetailModel::LiveSource::LocalRecording);
    QCOMPARE(m.isUsingLiveSummaryFallback(), !summaryShown);
    QCOMPARE(m.overview(), summaryShown ? QStringList() : QStringList{u"Snapshot notes"_s});
    QCOMPARE(m.isUsingLiveTranscriptFallback(), !transcriptShown);
    QCOMPARE(m.transcript().size(), transcriptShown ? 0 : 1);
    QCOMPARE(snapshots.count(), 1);
}

void MeetingDetailTest::scheduledMeetingReloadsWhenItStarts()
{
    Fixture f;
    const QString scheduled = u"harbor-pilot-kickoff"_s;
    f.open(scheduled);
    QVERIFY(f.model.isWatchingStatus());
    QCOMPARE(f.model.transcriptMessage(),
             u"The transcript will appear here once the meeting starts."_s);
    // Unchanged status: fetched again and again, never reloaded.
    QTRY_VERIFY(f.seen.count(u"GET /team/tm_lumen/reviews/"_s + scheduled) >= 3);
    QCOMPARE(f.count(scheduled + u"/speakers"_s), 1);
    f.setStatus(scheduled, u"joining"_s);
    QTRY_COMPARE(f.model.meetingStatus(), u"joining"_s);
    QTRY_COMPARE(f.count(scheduled + u"/speakers"_s), 2);
    QVERIFY(!f.model.isWatchingStatus());
}

void MeetingDetailTest::botCallEndsIntoTheFinalPoll()
{
    Fixture f;
    const QString call = u"design-crit-0310"_s;
    f.open(call);
    MeetingDetailModel &m = f.model;
    QVERIFY(m.isRemoteLive());
    QCOMPARE(m.liveSource(), MeetingDetailModel::LiveSource::RemoteBot);
    QTRY_VERIFY(m.isUsingLiveTranscriptFallback());
    QVERIFY(!m.transcript().isEmpty());
    QVERIFY(!m.isFinalAssetPolling());

    f.setStatus(call, u"recorded"_s);
    QTRY_VERIFY(!m.isRemoteLive());
    // The last live answers are fetched, then the final poll takes over.
    QTRY_VERIFY(m.isFinalAssetPolling());
    QCOMPARE(m.finalSummaryState(), FinalSummaryState::Processing);
    QVERIFY(m.isUsingLiveTranscriptFallback());
    m.stop();
    QVERIFY(!m.isFinalAssetPolling());
    QVERIFY(!m.isPollingTopicHits());
}

void MeetingDetailTest::pausingStopsTheFinalPoll()
{
    Fixture f;
    f.takeFinalAssets(harbor);
    f.setStatus(harbor, u"transcribing"_s);
    f.open(harbor);
    QVERIFY(f.model.isFinalAssetPolling());
    f.model.setFinalAssetPollingPaused(true);
    QVERIFY(!f.model.isFinalAssetPolling());
    QTest::qWait(100); // a pass under way finishes its request
    const QString fetch = u"GET /team/tm_lumen/reviews/"_s + harbor;
    const qsizetype fetches = f.seen.count(fetch);
    QTest::qWait(300);
    QCOMPARE(f.seen.count(fetch), fetches);
    f.model.setFinalAssetPollingPaused(false);
    QVERIFY(f.model.isFinalAssetPolling());
    // Restarting leaves one poll: its passes come at the pace of one.
    f.model.setFinalAssetPollingPaused(false);
    QVERIFY(f.model.isFinalAssetPolling());

    // A meeting with nothing live does not start one on resume.
    Fixture g;
    g.open(weekly);
    g.model.setFinalAssetPollingPaused(true);
    g.model.setFinalAssetPollingPaused(false);
    QVERIFY(!g.model.isFinalAssetPolling());
}

void MeetingDetailTest::versionsPinAndRecordingChoice()
{
    Fixture f;
    f.open(weekly);
    MeetingDetailModel &m = f.model;
    const QString versionId = m.versions().first().id;

    // Showing a version that is not in the list loads without one.
    TestSupport::await(m.selectVersion(u"gone"_s));
    QVERIFY(!m.selectedVersion());
    QCOMPARE(m.selectedVersionIdText(), u"gone"_s);
    QVERIFY(m.hasSummary());
    QCOMPARE(m.transcriptState(), TranscriptState::Ready);
    TestSupport::await(m.selectVersion(versionId));
    QCOMPARE(m.selectedVersion()->id, versionId);

    TestSupport::await(m.pinSelectedVersion());
    const qsizetype pin =
        f.seen.indexOf(u"POST /team/tm_lumen/reviews/"_s + weekly + u"/pin-version"_s);
    QVERIFY(pin >= 0);
    QCOMPARE(f.bodies.at(pin),
             QByteArray(R"({"transcriptFileId":"f_weekly-product-sync-0224_t"})"));
    QCOMPARE(m.selectedVersion()->id, versionId);
    QVERIFY(m.actionError().isEmpty());

    f.breakRoute("POST", u"/team/:teamId/reviews/:uriId/pin-version"_s);
    TestSupport::await(m.pinSelectedVersion());
    QCOMPARE(m.actionError(), u"The service is having a moment"_s);

    // Another primary recording: the run is queued, the final assets are awaited again.
    QSignalSpy selecting(&m, &MeetingDetailModel::selectingRecordingChanged);
    TestSupport::await(m.selectRecording(u"cap_"_s + weekly));
    QCOMPARE(selecting.size(), 2); // set while the request runs, cleared after
    QVERIFY(m.selectingRecordingIdText().isEmpty());
    QCOMPARE(m.meetingStatus(), u"analyzing"_s);
    QCOMPARE(m.finalSummaryState(), FinalSummaryState::Processing);
    QVERIFY(!m.finalSummaryLoaded());
    QVERIFY(m.isFinalAssetPolling());

    TestSupport::await(m.selectRecording(u"no-such-recording"_s));
    QCOMPARE(m.actionError(), u"No such recording"_s);
    QVERIFY(m.selectingRecordingIdText().isEmpty());
}

void MeetingDetailTest::togglesActionItems_data()
{
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<bool>("byBullet");
    QTest::addColumn<QString>("bulletStatus");
    QTest::addColumn<QString>("expectedBody");

    QTest::newRow("open item completes, with its sort order")
        << u"ai_01"_s << false << QString()
        << uR"({"items":[{"id":"ai_01","status":"completed","sortOrder":1}]})"_s;
    QTest::newRow("completed item reopens")
        << u"ai_02"_s << false << QString()
        << uR"({"items":[{"id":"ai_02","status":"open","sortOrder":2}]})"_s;
    QTest::newRow("bullet read as complete reopens, no sort order")
        << u"ai_02"_s << true << u"complete"_s
        << uR"({"items":[{"id":"ai_02","status":"open"}]})"_s;
    QTest::newRow("bullet without status completes")
        << u"ai_03"_s << true << QString()
        << uR"({"items":[{"id":"ai_03","status":"completed"}]})"_s;
}

void MeetingDetailTest::togglesActionItems()
{
    QFETCH(QString, itemId);
    QFETCH(bool, byBullet);
    QFETCH(QString, bulletStatus);
    QFETCH(QString, expectedBody);
    Fixture f;
    f.open(weekly);
    const int summaries = f.count(u"/summary"_s);
    if (byBullet)
        TestSupport::await(f.model.toggleActionItem(
            itemId, bulletStatus.isEmpty() ? std::nullopt : std::optional<QString>(bulletStatus)));
    else {
        const QList<ActionItem> items = f.model.actionItems(); // the toggle replaces the list
        for (const ActionItem &item : items)
            if (item.id == itemId)
                TestSupport::await(f.model.toggleActionItem(item));
    }
    const qsizetype patch = f.seen.indexOf(u"PATCH /team/tm_lumen/action-items"_s);
    QVERIFY(patch >= 0);
    QCOMPARE(QString::fromUtf8(f.bodies.at(patch)), expectedBody);
    const QString written = expectedBody.contains(u"\"open\""_s) ? u"open"_s : u"completed"_s;
    QCOMPARE(statusOf(f.model.actionItems(), itemId), written);
    QCOMPARE(f.count(u"/summary"_s), summaries + 1); // the summary follows
    QVERIFY(f.model.actionError().isEmpty());
}

void MeetingDetailTest::failedToggleAndFailedReload()
{
    Fixture f;
    f.open(weekly);
    f.breakRoute("PATCH", u"/team/:teamId/action-items"_s);
    const int reads = f.count(u"GET /team/tm_lumen/action-items"_s);
    TestSupport::await(f.model.toggleActionItem(f.model.actionItems().first()));
    QCOMPARE(f.model.actionError(), u"The service is having a moment"_s);
    QCOMPARE(statusOf(f.model.actionItems(), u"ai_01"_s), u"open"_s);
    QCOMPARE(f.count(u"GET /team/tm_lumen/action-items"_s), reads); // no reload

    // The change is saved but the list cannot be read again: the list stays, the error says so.
    Fixture g;
    g.open(weekly);
    g.breakRoute("GET", u"/team/:teamId/action-items"_s);
    TestSupport::await(g.model.toggleActionItem(g.model.actionItems().first()));
    QCOMPARE(g.model.actionItems().size(), 3);
    QCOMPARE(statusOf(g.model.actionItems(), u"ai_01"_s), u"open"_s);
    QCOMPARE(g.model.actionError(), u"The service is having a moment"_s);
}

void MeetingDetailTest::failedSummaryRefreshKeepsTheSummary()
{
    Fixture f;
    f.open(weekly);
    const QStringList overview = f.model.overview();
    f.breakRoute("GET", u"/team/:teamId/reviews/:uriId/summary"_s);
    TestSupport::await(f.model.refreshSummary());
    QCOMPARE(f.model.overview(), overview);
    QCOMPARE(f.model.actionItems().size(), 3);
    QVERIFY(!f.model.summaryRefreshing());
    QCOMPARE(f.model.actionError(), u"The service is having a moment"_s);

    TestSupport::await(f.model.refreshSummaryAfterActionChange());
    QCOMPARE(f.model.overview(), overview);
}

void MeetingDetailTest::speakerSuggestions()
{
    Fixture f;
    f.open(harbor);
    MeetingDetailModel &m = f.model;
    QCOMPARE(m.speakerSuggestions().size(), 1);
    const SpeakerSuggestion suggestion = m.speakerSuggestions().first();
    QCOMPARE(m.suggestions(suggestion.label).size(), 1);
    QVERIFY(m.suggestions(u"nobody"_s).isEmpty());

    // A refused approval changes nothing.
    SpeakerSuggestion unknown = suggestion;
    unknown.id = u"sug_unknown"_s;
    TestSupport::await(m.approveSuggestion(unknown, std::nullopt));
    QCOMPARE(m.actionError(), u"Suggestion not found"_s);
    QCOMPARE(m.speakerSuggestions().size(), 1);

    const int version = m.transcriptVersion();
    const std::optional<QString> runId = m.transcriptMetadata()->runId;
    QVERIFY(runId);
    TestSupport::await(m.approveSuggestion(suggestion, suggestion.candidates.first()));
    QVERIFY(m.speakerSuggestions().isEmpty());
    QCOMPARE(m.transcriptVersion(), version + 1);
    QCOMPARE(m.speakersMeta().value(suggestion.label).contactId,
             std::optional<QString>(suggestion.candidates.first().contactId));
    // Only the speaker's entry changed: the rest of the overlay stays.
    QCOMPARE(m.transcriptMetadata()->runId, runId);

    // Dismissing removes at once; when the service refuses, the suggestion comes back and the
    // failure is said.
    Fixture g;
    g.open(harbor);
    g.breakRoute("POST", u"/team/:teamId/reviews/:uriId/speaker-suggestions/:id/dismiss"_s);
    const SpeakerSuggestion refused = g.model.speakerSuggestions().first();
    QSignalSpy changes(&g.model, &MeetingDetailModel::speakerSuggestionsChanged);
    TestSupport::await(g.model.dismissSuggestion(refused));
    QCOMPARE(changes.size(), 2); // gone, then back
    QCOMPARE(g.model.speakerSuggestions().size(), 1);
    QCOMPARE(g.model.speakerSuggestions().first().id, refused.id);
    QCOMPARE(g.model.actionError(), u"The service is having a moment"_s);
}

// Another client split a segment and laid out blocks; the page shows exactly what the transcript
// engine makes of the same file and overlay.
void MeetingDetailTest::finishedTranscriptIsTheEnginesGroups()
{
    Fixture f;
    splitAndJoin(f);
    f.open(harbor);
    MeetingDetailModel &m = f.model;
    QCOMPARE(m.transcriptState(), TranscriptState::Ready);

    const ReviewDetail detail = TestSupport::await(f.api.getReview(u"tm_lumen"_s, harbor));
    const ReviewDetailFile file = *detail.transcriptFile();
    QVERIFY(file.metadata && file.metadata->blocks && file.metadata->parts);
    const QString token = TestSupport::await(f.api.downloadToken(harbor));
    const TranscriptFilePayload payload =
        TestSupport::await(f.api.transcriptFile(*file.uploadId, file.id, token));
    const TranscriptGroups engine = TranscriptFormatter::groups(payload, file.metadata);
    QCOMPARE(m.transcript(), engine);
    QCOMPARE(m.transcript(), m.transcriptDocument()->groups());

    // The split segment shows as its two parts, the right one in a block with the next segment.
    const auto slice = [&](const QString &id) -> std::optional<TranscriptSegmentSlice> {
        for (const MeetingTranscriptGroup &group : m.transcript())
            for (const TranscriptSegmentSlice &s : group.segments)
                if (s.id == id)
                    return s;
        return std::nullopt;
    };
    QCOMPARE(slice(s01)->text, u"We have about forty people in operations."_s);
    QVERIFY(slice(right)->text.startsWith(u"Planning happens"_s));
    QVERIFY(std::any_of(m.transcript().cbegin(), m.transcript().cend(), [&](const auto &g) {
        return g.segmentIds == QStringList{right, s02};
    }));
    // The speaker lanes come from those groups.
    QCOMPARE(m.speakerLanes(), TranscriptLanes::lanes(engine, m.speakersMeta()));

    // An edit in the page's transcript document shows in the page's transcript at once.
    const int version = m.transcriptVersion();
    m.transcriptDocument()->editText(s02, u"What happens to the action items?"_s);
    QCOMPARE(m.transcriptVersion(), version + 1);
    QCOMPARE(slice(s02)->text, u"What happens to the action items?"_s);
    QTRY_COMPARE(m.transcriptDocument()->unsavedEditCount(), 0);

    // Reassigning a speaker there names it again in the summary.
    const int summaries = f.count(u"GET /team/tm_lumen/reviews/"_s + harbor + u"/summary"_s);
    QVERIFY(TestSupport::await(
        m.transcriptDocument()->selectSpeaker({s02}, std::nullopt, u"Priya Shah"_s)));
    QTRY_COMPARE(f.count(u"GET /team/tm_lumen/reviews/"_s + harbor + u"/summary"_s), summaries + 1);
    QCOMPARE(m.transcript(), m.transcriptDocument()->groups());
    QVERIFY(m.hasSummary());
}

// A long meeting's transcript takes a while to group into blocks: that happens on a pool thread
// after the file is read there, never on the window's. With one pool thread, held up once the
// file's reading has its turn, the blocks wait for the pool; blocks of a load that is no longer
// current never reach the model.
void MeetingDetailTest::transcriptIsGroupedOnAPoolThread()
{
    Fixture f;
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    // Shared with the pool's tasks, which may still be waking when the test ends early.
    auto reading = std::make_shared<QSemaphore>();
    auto grouping = std::make_shared<QSemaphore>();
    pool->start([reading] { reading->acquire(); });
    const auto restore = qScopeGuard([&] {
        reading->release();
        grouping->release();
        pool->setMaxThreadCount(threads);
    });
    int files = 0;
    QObject context;
    QObject::connect(f.api.session(), &QNetworkAccessManager::finished, &context,
                     [&files](QNetworkReply *reply) {
                         if (reply->url().path().contains(u"/file/"_s))
                             ++files;
                     });
    f.model.setReview(f.reviewOf(weekly));
    QCoro::Task<void> first = f.model.load();
    QTRY_COMPARE(files, 1);
    QTest::qWait(50); // the file's reading waits for the pool
    pool->start([grouping] { grouping->acquire(); });
    reading->release(); // the file is read; its grouping waits behind the second hold
    QTest::qWait(100);
    QVERIFY(f.model.transcript().isEmpty());
    QCOMPARE(f.model.transcriptState(), TranscriptState::Loading);

    // Another meeting meanwhile: the first meeting's blocks, grouped late, are dropped.
    f.model.setReview(f.reviewOf(harbor));
    QCoro::Task<void> second = f.model.load();
    QTRY_COMPARE(files, 2);
    grouping->release();
    TestSupport::await(std::move(second));
    TestSupport::await(std::move(first));
    QCOMPARE(f.model.transcriptState(), TranscriptState::Ready);
    QVERIFY(!f.model.transcript().isEmpty());
    for (const MeetingTranscriptGroup &group : f.model.transcript())
        QVERIFY2(group.id.startsWith(harbor), qPrintable(group.id));
    QCOMPARE(f.model.transcript(),
             TranscriptFormatter::groups(*f.model.rawTranscript(), f.model.transcriptMetadata()));
}

// Approving a suggested speaker changes that speaker's entry only: the overlay's splits and
// blocks stay, and so do the groups they make.
void MeetingDetailTest::approvalKeepsSplitsAndBlocks()
{
    Fixture f;
    splitAndJoin(f);
    f.open(harbor);
    MeetingDetailModel &m = f.model;
    const ReviewFileMetadata before = *m.transcriptMetadata();
    QVERIFY(before.parts && before.blocks && !before.blocks->isEmpty());
    const SpeakerSuggestion suggestion = m.speakerSuggestions().first();
    const int speakerStats = f.count(u"/speakers"_s);

    TestSupport::await(m.approveSuggestion(suggestion, std::nullopt));
    const ReviewFileMetadata after = *m.transcriptMetadata();
    QCOMPARE(after.parts, before.parts);
    QCOMPARE(after.blocks, before.blocks);
    QCOMPARE(after.segments, before.segments);
    QVERIFY(after.speakers->contains(suggestion.label));
    QCOMPARE(m.transcript(), TranscriptFormatter::groups(*m.rawTranscript(), after));
    QCOMPARE(m.transcript().size(), TranscriptFormatter::groups(*m.rawTranscript(), before).size());
    QVERIFY(std::any_of(m.transcript().cbegin(), m.transcript().cend(), [&](const auto &g) {
        return g.segmentIds == QStringList{right, s02};
    }));
    // The statistics were read again.
    QVERIFY(f.count(u"/speakers"_s) > speakerStats);
}

void MeetingDetailTest::assistantFindings()
{
    Fixture f;
    TestSupport::await(f.api.upsertAssistantFindings(
        u"tm_lumen"_s, weekly,
        QList<AssistantFindingDraft>{
            AssistantFindingDraft{u"commitment"_s, u"Ben will send the deck"_s, {}, {}, {}},
            AssistantFindingDraft{u"note"_s, u"Pricing came up"_s, {}, {}, {}},
            AssistantFindingDraft{u"note"_s, u"Launch date moved"_s, {}, {}, {}}}));
    f.open(weekly);
    MeetingDetailModel &m = f.model;
    QCOMPARE(m.assistantFindings().size(), 3);

    const std::optional<AssistantFinding> classified =
        TestSupport::await(m.classifyAssistantFinding(m.assistantFindings().first()));
    QVERIFY(classified && classified->actionable == true);
    QCOMPARE(m.assistantFindings().first().actionable, std::optional<bool>(true));

    TestSupport::await(m.convertAssistantFinding(m.assistantFindings().first(), u"Send deck"_s));
    QCOMPARE(m.assistantFindings().size(), 2);
    QCOMPARE(m.actionItems().size(), 4);
    QCOMPARE(m.actionItems().last().text, u"Send deck"_s);

    TestSupport::await(m.dismissAssistantFinding(m.assistantFindings().first()));
    QCOMPARE(m.assistantFindings().size(), 1);

    // Refusals: classify and convert report and keep the finding.
    AssistantFinding unknown = m.assistantFindings().first();
    unknown.id = u"fnd_unknown"_s;
    QVERIFY(!TestSupport::await(m.classifyAssistantFinding(unknown)));
    QCOMPARE(m.actionError(), u"Finding not found"_s);
    m.dismissFinding(QString()); // no such finding: nothing happens
    f.breakRoute("POST", u"/team/:teamId/reviews/:uriId/assistant-findings/:id/action-item"_s);
    TestSupport::await(m.convertAssistantFinding(m.assistantFindings().first(), u"x"_s));
    QCOMPARE(m.assistantFindings().size(), 1);
    QCOMPARE(m.actionItems().size(), 4);
}

void MeetingDetailTest::titleStyleAndDeletion()
{
    Fixture f;
    f.open(weekly);
    MeetingDetailModel &m = f.model;

    QVERIFY(TestSupport::await(m.updateTitle(u"  Renamed  "_s)));
    QCOMPARE(m.currentTitle(), u"  Renamed  "_s);
    QCOMPARE(QString::fromUtf8(f.bodies.last()), uR"({"title":"  Renamed  "})"_s);

    // A ready meeting's summary is made again for the new style.
    const int summaries = f.count(u"/summary"_s);
    QSignalSpy refreshing(&m, &MeetingDetailModel::summaryRefreshingChanged);
    TestSupport::await(m.updateStyle(u"sales"_s));
    QCOMPARE(m.currentStyle(), u"sales"_s);
    QCOMPARE(refreshing.size(), 2);
    QVERIFY(!m.summaryRefreshing());
    QVERIFY(m.hasSummary());
    QCOMPARE(f.count(u"/summary"_s), summaries + 1);

    f.breakRoute("PATCH", u"/team/:teamId/reviews/:uriId"_s);
    const QStringList overview = m.overview();
    QVERIFY(!TestSupport::await(m.updateTitle(u"Again"_s)));
    QCOMPARE(m.currentTitle(), u"  Renamed  "_s);
    QCOMPARE(m.actionError(), u"The service is having a moment"_s);
    TestSupport::await(m.updateStyle(u"engineering"_s));
    QCOMPARE(m.currentStyle(), u"sales"_s);
    QCOMPARE(m.overview(), overview);
    QVERIFY(!m.summaryRefreshing());

    QSignalSpy deleted(&m, &MeetingDetailModel::meetingDeleted);
    m.remove();
    QTRY_COMPARE(deleted.size(), 1);
    QCOMPARE(f.stored(weekly).value(u"status"_s).toString(), u"deleted"_s);
    QCOMPARE(QString::fromUtf8(f.bodies.last()), u"{}"_s);
    f.breakRoute("POST", u"/team/:teamId/reviews/:uriId/cancel"_s);
    QSignalSpy failed(&m, &MeetingDetailModel::deleteFailed);
    m.remove();
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(!TestSupport::await(m.deleteMeeting()));
    QCOMPARE(m.actionError(), u"The service is having a moment"_s);
}

void MeetingDetailTest::withoutWorkspaceNothingIsSent()
{
    Fixture f;
    f.open(weekly);
    const ActionItem item = f.model.actionItems().first();
    f.model.setTeamId(QString());
    const qsizetype sent = f.seen.size();
    TestSupport::await(f.model.load());
    TestSupport::await(f.model.toggleActionItem(item));
    TestSupport::await(f.model.toggleActionItem(u"ai_01"_s, std::nullopt));
    QVERIFY(!TestSupport::await(f.model.updateTitle(u"x"_s)));
    QVERIFY(!TestSupport::await(f.model.deleteMeeting()));
    QVERIFY(!TestSupport::await(f.model.classifyAssistantFinding(AssistantFinding{})));
    TestSupport::await(f.model.updateStyle(u"sales"_s));
    TestSupport::await(f.model.selectRecording(u"cap"_s));
    TestSupport::await(f.model.pinSelectedVersion());
    QCOMPARE(f.seen.size(), sent);
    QVERIFY(f.model.actionError().isEmpty());
}

QTEST_GUILESS_MAIN(MeetingDetailTest)
#include "tst_meetingdetail.moc"
