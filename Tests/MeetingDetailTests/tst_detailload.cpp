// The meeting page's model loading against the local service over HTTP: what a load fills in,
// which answers are dropped (another load, another meeting, another workspace, a stopped page),
// what a failed load leaves on screen, the local recording's stand-ins, the versions and the
// primary recording, and the finished transcript as the engine groups it.

#include "API/FilesApi.h"
#include "API/MeetingsApi.h"
#include "ClientIdle.h"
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
#include <atomic>

using namespace Qt::StringLiterals;
using namespace DetailTest;
using TranscriptState = MeetingDetailModel::TranscriptState;
using FinalSummaryState = MeetingDetailModel::FinalSummaryState;
using Status = PageModel::Status;

namespace {

// A recording just made on this machine, as the recorder froze it: `lines` lines of Ana's, and
// notes with `notes` as their overview (no notes when empty).
LiveMeetingSnapshot snapshotOf(const QString &uriId, int lines, const QStringList &notes)
{
    LiveMeetingSnapshot snapshot;
    snapshot.reviewUriId = uriId;
    QJsonObject summary;
    if (!notes.isEmpty())
        summary.insert(u"overview"_s, QJsonArray::fromStringList(notes));
    snapshot.summary = LiveSummaryContent::fromJson(summary);
    for (int i = 0; i < lines; ++i) {
        LiveMeetingSnapshot::TranscriptLine line;
        line.segment.id = u"s%1"_s.arg(i);
        line.segment.text = u"Line %1"_s.arg(i);
        line.segment.startMs = i * 2000;
        line.segment.endMs = i * 2000 + 1500;
        line.speaker.name = u"Ana"_s;
        snapshot.transcript.append(line);
    }
    return snapshot;
}

} // namespace

class DetailLoadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadFillsThePage();
    void deletedMeetingStopsAtTheDetail();
    void answerForAnotherMeetingIsDropped();
    void workspaceSwitchDropsTheLoad();
    void stoppedLoadStaysSilent();
    void failedFirstLoadAndFailedReload();
    void failedStatisticsRefreshKeepsThemShown();
    void cancelledVersionDownloadKeepsTheTranscript();
    void localRecordingShowsItsSnapshotUntilTheFinalsArrive();
    void aFinalHalfShownOnceIsNotSeededAgain_data();
    void aFinalHalfShownOnceIsNotSeededAgain();
    void snapshotSeeding_data();
    void snapshotSeeding();
    void deletedMeetingDropsItsLiveMaterial();
    void mergeIntoItselfIsShownOverTheSnapshot();
    void reloadKeepsWhatIsShownUntilItIsRead_data();
    void reloadKeepsWhatIsShownUntilItIsRead();
    void speakersFromIdentitiesWithoutStatistics_data();
    void speakersFromIdentitiesWithoutStatistics();
    void onlyOpenFindingsAreShown();
    void versionsPinAndRecordingChoice();
    void finishedTranscriptIsTheEnginesGroups();
    void transcriptIsGroupedOnAPoolThread();
    void loadAloneReportsToItsPage_data();
    void loadAloneReportsToItsPage();
};

void DetailLoadTest::loadFillsThePage()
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
    QVERIFY(m.polls()->isPollingTopicHits());
    // Nothing live to replace: no final-asset poll, no status watch.
    QVERIFY(!m.polls()->isFinalAssetPolling());
    QVERIFY(!m.polls()->isWatchingStatus());
    QCOMPARE(m.liveSource(), MeetingDetailModel::LiveSource::None);
    QCOMPARE(m.currentStyle(), m.detail()->style.value_or(u"general"_s));
}

void DetailLoadTest::deletedMeetingStopsAtTheDetail()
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
    QVERIFY(!f.model.polls()->isFinalAssetPolling());
}

// Meeting A's summary answers late; the page moved on to meeting B meanwhile.
void DetailLoadTest::answerForAnotherMeetingIsDropped()
{
    Fixture f;
    f.slowSummaryOf(weekly, 400);
    f.model.setReview(f.reviewOf(weekly));
    QCoro::Task<void> first = f.model.loader()->load();
    QTRY_COMPARE(f.count(weekly + u"/summary"_s), 1);
    f.model.setReview(f.reviewOf(harbor));
    QVERIFY(!f.model.hasDetail()); // the old meeting is gone at once
    TestSupport::await(f.model.loader()->load());
    TestSupport::await(std::move(first));
    QCOMPARE(f.model.detail()->uriId, harbor);
    QVERIFY(!f.model.overview().contains(u"STALE"_s));
    QVERIFY(f.model.hasSummary());
    QCOMPARE(idsOf(f.model.actionItems()), (QStringList{u"ai_04"_s, u"ai_05"_s}));
    QCOMPARE(f.model.status(), Status::Ready);

    // Two loads of the same meeting: the older one's late answer does not overwrite the newer.
    f.slowSummaryOf(harbor, 400);
    QCoro::Task<void> older = f.model.loader()->load();
    QTRY_COMPARE(f.count(harbor + u"/summary"_s), 2);
    f.slowSummaryOf({}, 0);
    TestSupport::await(f.model.loader()->load());
    TestSupport::await(std::move(older));
    QVERIFY(!f.model.overview().contains(u"STALE"_s));
}

void DetailLoadTest::workspaceSwitchDropsTheLoad()
{
    Fixture f;
    f.slowSummaryOf(weekly, 300);
    f.model.setReview(f.reviewOf(weekly));
    QCoro::Task<void> load = f.model.loader()->load();
    QTRY_COMPARE(f.count(weekly + u"/summary"_s), 1);
    f.model.setTeamId(u"tm_side"_s);
    TestSupport::await(std::move(load));
    QCOMPARE(f.model.status(), Status::Idle);
    QVERIFY(!f.model.hasDetail());
    QVERIFY(!f.model.hasSummary());
    QVERIFY(f.model.actionItems().isEmpty());
    QVERIFY(f.model.transcript().isEmpty());
    QVERIFY(f.model.errorText().isEmpty());
    QVERIFY(!f.model.polls()->isPollingTopicHits());
}

// The page goes away while the meeting is being fetched; the late answer (even a failure)
// changes nothing and says nothing.
void DetailLoadTest::stoppedLoadStaysSilent()
{
    Fixture f;
    f.server->override("GET", u"/team/:teamId/reviews/:uriId"_s, [](const Request &, Reply &reply) {
        reply.after(300,
                    [](Reply later) { later.error(500, u"server_error"_s, u"Late failure"_s); });
    });
    f.model.setReview(f.reviewOf(weekly));
    QSignalSpy errors(&f.model, &PageModel::errorTextChanged);
    QCoro::Task<void> load = f.model.loader()->load();
    QCOMPARE(f.model.status(), Status::Loading);
    f.model.stop();
    TestSupport::await(std::move(load));
    // The late answer arrives and is dropped.
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
    QCOMPARE(f.model.status(), Status::Idle);
    QVERIFY(!f.model.busy());
    QVERIFY(f.model.errorText().isEmpty());
    QCOMPARE(errors.size(), 0);
    QVERIFY(!f.model.hasDetail());
    QCOMPARE(f.model.transcriptState(), TranscriptState::Loading);
}

void DetailLoadTest::failedFirstLoadAndFailedReload()
{
    Fixture f;
    Review missing = f.reviewOf(weekly);
    missing.uriId = u"no-such-meeting"_s;
    f.model.setReview(missing);
    TestSupport::await(f.model.loader()->load());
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
    TestSupport::await(f.model.loader()->load());
    QCOMPARE(f.model.status(), Status::Ready);
    QCOMPARE(f.model.errorText(), u"The service is having a moment"_s);
    QVERIFY(f.model.hasDetail());
    QCOMPARE(f.model.overview(), overview);
    QCOMPARE(int(f.model.transcript().size()), groups);
    QCOMPARE(f.model.transcriptState(), TranscriptState::Ready);

    // The next reload takes the old failure off while it runs, and says so again if it fails.
    std::optional<Reply> held;
    f.server->override("GET", u"/team/:teamId/reviews/:uriId"_s,
                       [&](const Request &, Reply &reply) { held = reply; });
    auto reload = f.model.loader()->load();
    QTRY_VERIFY(held.has_value());
    QVERIFY(f.model.errorText().isEmpty());
    QCOMPARE(f.model.status(), Status::Ready);
    QCOMPARE(f.model.overview(), overview);
    held->error(500, u"server_error"_s, u"The service is having a moment"_s);
    TestSupport::await(std::move(reload));
    QCOMPARE(f.model.errorText(), u"The service is having a moment"_s);
    QCOMPARE(f.model.overview(), overview);
}

void DetailLoadTest::failedStatisticsRefreshKeepsThemShown()
{
    Fixture f;
    f.open(weekly);
    const QList<SpeakerStat> shown = f.model.speakers();
    QVERIFY(std::any_of(shown.cbegin(), shown.cend(),
                        [](const SpeakerStat &stat) { return stat.talkTimePercent.has_value(); }));
    f.breakRoute("GET", u"/team/:teamId/reviews/:uriId/speakers"_s);
    TestSupport::await(f.model.loader()->load());
    QCOMPARE(f.model.status(), Status::Ready);
    QCOMPARE(f.model.speakers(), shown);
}

// Another version's transcript download is cancelled: the transcript shown stays, not a spinner.
void DetailLoadTest::cancelledVersionDownloadKeepsTheTranscript()
{
    Fixture f;
    f.open(weekly);
    MeetingDetailModel &m = f.model;
    QCOMPARE(m.transcriptState(), TranscriptState::Ready);
    const int groups = int(m.transcript().size());
    f.cancelRoute("GET", u"/download/:uploadId/file/:fileId"_s);
    TestSupport::await(m.loader()->selectVersion(m.versions().first().id));
    QCOMPARE(m.transcriptState(), TranscriptState::Ready);
    QCOMPARE(int(m.transcript().size()), groups);
    QVERIFY(m.actionError().isEmpty());
}

// A recording just made on this machine: the recorder's snapshot is on screen at once, a failed
// fetch does not complain over it, and it is dropped once both final assets were shown.
void DetailLoadTest::localRecordingShowsItsSnapshotUntilTheFinalsArrive()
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
    TestSupport::await(m.loader()->load());
    QVERIFY(m.polls()->isFinalAssetPolling());
    QCOMPARE(snapshots.count(), 1);
    f.putFinalAssets(harbor, finals);
    f.setStatus(harbor, u"ready"_s);
    QTRY_VERIFY(m.finalSummaryLoaded() && m.finalTranscriptLoaded());
    QVERIFY(!m.isUsingLiveSummaryFallback() && !m.isUsingLiveTranscriptFallback());
    QCOMPARE(snapshots.count(), 0);
    QTRY_VERIFY(!m.polls()->isFinalAssetPolling());
}

// Reopened after its final summary (or transcript) was shown once, a meeting shows that half
// only from the service: the snapshot's stand-in for it never flashes up again.
void DetailLoadTest::aFinalHalfShownOnceIsNotSeededAgain_data()
{
    QTest::addColumn<bool>("summaryShown");
    QTest::addColumn<bool>("transcriptShown");
    QTest::newRow("summary shown") << true << false;
    QTest::newRow("transcript shown") << false << true;
}

void DetailLoadTest::aFinalHalfShownOnceIsNotSeededAgain()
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

// What the load shows of a snapshot at once, before the meeting is fetched: notes without an
// overview or sections are not shown; a snapshot without lines leaves the transcript loading.
void DetailLoadTest::snapshotSeeding_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("notes without content") << 2 << QStringList();
    QTest::newRow("no transcript lines") << 0 << QStringList{u"Snapshot notes"_s};
}

void DetailLoadTest::snapshotSeeding()
{
    QFETCH(int, lines);
    QFETCH(QStringList, notes);
    Fixture f;
    LiveSnapshots snapshots;
    snapshots.store(harbor, QVariant::fromValue(snapshotOf(harbor, lines, notes)));
    Parts p(f, harbor);
    p.state.setSnapshots(&snapshots);
    QCoro::Task<void> load = p.load.load();
    // Seeded synchronously; the meeting is still being fetched.
    QCOMPARE(p.state.liveSource(), MeetingDetailState::LiveSource::LocalRecording);
    QCOMPARE(p.state.finalSummaryState(), MeetingDetailState::FinalSummaryState::Processing);
    QCOMPARE(p.state.summary().has_value(), !notes.isEmpty());
    QCOMPARE(p.state.usingLiveSummary(), !notes.isEmpty());
    QCOMPARE(p.state.transcriptState(), lines ? MeetingDetailState::TranscriptState::Ready
                                              : MeetingDetailState::TranscriptState::Loading);
    QCOMPARE(int(p.state.transcript().size()), lines ? 1 : 0);
    QCOMPARE(p.state.usingLiveTranscript(), lines > 0);
    TestSupport::await(std::move(load));
    p.polls.stopAll();
}

// A meeting recorded here turns out deleted: its stand-ins go, the pane says so, and the
// snapshot is dropped.
void DetailLoadTest::deletedMeetingDropsItsLiveMaterial()
{
    Fixture f;
    LiveSnapshots snapshots;
    f.model.setSnapshots(&snapshots);
    snapshots.store(harbor,
                    QVariant::fromValue(snapshotOf(harbor, 3, QStringList{u"Snapshot notes"_s})));
    f.setStatus(harbor, u"deleted"_s);
    f.open(harbor);
    MeetingDetailModel &m = f.model;
    QCOMPARE(m.transcriptState(), TranscriptState::Unavailable);
    QCOMPARE(m.transcriptMessage(), u"This meeting was deleted."_s);
    QVERIFY(m.transcript().isEmpty());
    QVERIFY(!m.hasSummary());
    QVERIFY(!m.isUsingLiveSummaryFallback() && !m.isUsingLiveTranscriptFallback());
    QCOMPARE(m.finalSummaryState(), FinalSummaryState::Idle);
    QCOMPARE(m.liveSource(), MeetingDetailModel::LiveSource::None);
    QCOMPARE(snapshots.count(), 0);
    QVERIFY(!m.polls()->isFinalAssetPolling());
}

// A meeting "merged" into itself names no other meeting: the page says so even over a local
// snapshot, which stays.
void DetailLoadTest::mergeIntoItselfIsShownOverTheSnapshot()
{
    Fixture f;
    LiveSnapshots snapshots;
    f.model.setSnapshots(&snapshots);
    snapshots.store(harbor,
                    QVariant::fromValue(snapshotOf(harbor, 3, QStringList{u"Snapshot notes"_s})));
    QJsonObject merged = f.stored(harbor);
    merged.insert(u"status"_s, u"merged"_s);
    merged.insert(u"mergedInto"_s, harbor);
    LocalService::put(*f.server, u"reviews"_s, merged);
    QSignalSpy redirected(f.model.loader(), &MeetingDetailLoad::redirected);
    f.open(harbor);
    MeetingDetailModel &m = f.model;
    QCOMPARE(redirected.size(), 0);
    QCOMPARE(m.errorText(), u"This meeting was linked to another meeting."_s);
    QVERIFY(!m.loading());
    QVERIFY(m.isUsingLiveTranscriptFallback());
    QCOMPARE(m.transcriptState(), TranscriptState::Ready);
    QCOMPARE(m.overview(), QStringList{u"Snapshot notes"_s});
    m.stop();
}

// A reload of the meeting shown keeps its summary and transcript until it has read what
// replaces them: a failed read keeps them, an answer without them takes them away.
void DetailLoadTest::reloadKeepsWhatIsShownUntilItIsRead_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("summaryKept");
    QTest::addColumn<bool>("transcriptKept");
    QTest::newRow("summary read fails") << u"summary fails"_s << true << true;
    QTest::newRow("reprocessed: analyzed again") << u"analyzing"_s << false << true;
    QTest::newRow("final files gone") << u"files gone"_s << false << false;
    QTest::newRow("deleted") << u"deleted"_s << false << false;
}

void DetailLoadTest::reloadKeepsWhatIsShownUntilItIsRead()
{
    QFETCH(QString, change);
    QFETCH(bool, summaryKept);
    QFETCH(bool, transcriptKept);
    Fixture f;
    f.open(weekly);
    MeetingDetailModel &m = f.model;
    const QStringList overview = m.overview();
    QVERIFY(!overview.isEmpty());
    QVERIFY(!m.transcript().isEmpty());
    QVERIFY(!m.speakerLanes().isEmpty());
    if (change == u"summary fails"_s)
        f.breakRoute("GET", u"/team/:teamId/reviews/:uriId/summary"_s);
    else if (change == u"files gone"_s)
        f.takeFinalAssets(weekly);
    else
        f.setStatus(weekly, change);
    TestSupport::await(m.loader()->load());
    QCOMPARE(m.status(), Status::Ready);
    QCOMPARE(m.overview(), summaryKept ? overview : QStringList());
    QCOMPARE(m.hasSummary(), summaryKept);
    QCOMPARE(!m.transcript().isEmpty(), transcriptKept);
    QCOMPARE(!m.speakerLanes().isEmpty(), transcriptKept);
}

// Without speaker statistics (the request failed, or it found none) the speakers are the
// meeting's speaker identities, each coded by the first of its code, contact, user, e-mail and
// name. (The meeting's identities always have a name, so the last fallback, "speaker", is never
// reached from them.)
void DetailLoadTest::speakersFromIdentitiesWithoutStatistics_data()
{
    QTest::addColumn<bool>("statisticsFail");
    QTest::newRow("statistics failed") << true;
    QTest::newRow("no statistics") << false;
}

void DetailLoadTest::speakersFromIdentitiesWithoutStatistics()
{
    QFETCH(bool, statisticsFail);
    Fixture f;
    if (statisticsFail)
        f.breakRoute("GET", u"/team/:teamId/reviews/:uriId/speakers"_s);
    else
        f.server->override(
            "GET", u"/team/:teamId/reviews/:uriId/speakers"_s, [](const Request &, Reply &reply) {
                reply.json(QJsonObject{{u"success"_s, true}, {u"data"_s, QJsonArray()}});
            });
    Review review = f.reviewOf(weekly);
    const auto identity = [](const QJsonObject &o) { return ReviewSpeakerIdentity::fromJson(o); };
    review.transcriptSpeakers = {
        identity({{u"code"_s, u"S1"_s}, {u"contactId"_s, u"ct_1"_s}, {u"name"_s, u"Ana"_s}}),
        identity({{u"contactId"_s, u"ct_2"_s}, {u"userId"_s, u"u_2"_s}, {u"name"_s, u"Ben"_s}}),
        identity(
            {{u"userId"_s, u"u_3"_s}, {u"email"_s, u"cy@example.com"_s}, {u"name"_s, u"Cy"_s}}),
        identity({{u"email"_s, u"dee@example.com"_s}, {u"name"_s, u"Dee"_s}}),
        identity({{u"name"_s, u"Eve"_s}, {u"color"_s, u"#123456"_s}}),
    };
    f.model.setReview(review);
    TestSupport::await(f.model.loader()->load());
    const QList<SpeakerStat> speakers = f.model.speakers();
    QStringList codes;
    for (const SpeakerStat &stat : speakers)
        codes.append(stat.code);
    QCOMPARE(codes, (QStringList{u"S1"_s, u"ct_2"_s, u"u_3"_s, u"dee@example.com"_s, u"Eve"_s}));
    QCOMPARE(speakers.at(0).name, std::optional<QString>(u"Ana"_s));
    QCOMPARE(speakers.at(0).contactId, std::optional<QString>(u"ct_1"_s));
    QCOMPARE(speakers.at(4).color, std::optional<QString>(u"#123456"_s));
    QVERIFY(!speakers.at(0).talkTimePercent && !speakers.at(0).wpm);
}

// Findings are shown only when their status is exactly "open".
void DetailLoadTest::onlyOpenFindingsAreShown()
{
    Fixture f;
    f.server->override(
        "GET", u"/team/:teamId/reviews/:uriId/assistant-findings"_s,
        [](const Request &, Reply &reply) {
            QJsonArray findings;
            int n = 0;
            for (const QString &status : {u"open"_s, u"Open"_s, u"closed"_s, u"open "_s, u"OPEN"_s})
                findings.append(QJsonObject{{u"id"_s, u"fd_%1"_s.arg(++n)},
                                            {u"kind"_s, u"risk"_s},
                                            {u"text"_s, u"A finding"_s},
                                            {u"status"_s, status}});
            reply.envelope(findings);
        });
    f.open(weekly);
    const QList<AssistantFinding> shown = f.model.assistantFindings();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().id, u"fd_1"_s);
}

void DetailLoadTest::versionsPinAndRecordingChoice()
{
    Fixture f;
    f.open(weekly);
    MeetingDetailModel &m = f.model;
    const QString versionId = m.versions().first().id;
    // The recording selection, kept once worked out, is the one of the detail and version shown.
    const auto selectionFollows = [&m] {
        const std::optional<MeetingVersion> v = m.selectedVersion();
        return m.recordingSelection() ==
               m.detail()->recordingSelection(v ? v->recordingFileId : std::nullopt,
                                              v ? v->recordingId : std::nullopt);
    };
    QVERIFY(selectionFollows());

    // Showing a version that is not in the list loads without one.
    TestSupport::await(m.loader()->selectVersion(u"gone"_s));
    QVERIFY(!m.selectedVersion());
    QCOMPARE(m.selectedVersionIdText(), u"gone"_s);
    QVERIFY(m.hasSummary());
    QCOMPARE(m.transcriptState(), TranscriptState::Ready);
    QVERIFY(selectionFollows());
    TestSupport::await(m.loader()->selectVersion(versionId));
    QCOMPARE(m.selectedVersion()->id, versionId);
    QVERIFY(selectionFollows());

    TestSupport::await(m.loader()->pinSelectedVersion());
    const qsizetype pin =
        f.seen.indexOf(u"POST /team/tm_lumen/reviews/"_s + weekly + u"/pin-version"_s);
    QVERIFY(pin >= 0);
    QCOMPARE(f.bodies.at(pin),
             QByteArray(R"({"transcriptFileId":"f_weekly-product-sync-0224_t"})"));
    QCOMPARE(m.selectedVersion()->id, versionId);
    QVERIFY(m.actionError().isEmpty());

    f.breakRoute("POST", u"/team/:teamId/reviews/:uriId/pin-version"_s);
    TestSupport::await(m.loader()->pinSelectedVersion());
    QCOMPARE(m.actionError(), u"The service is having a moment"_s);

    // Another primary recording: the run is queued, the final assets are awaited again.
    QSignalSpy selecting(m.loader(), &MeetingDetailLoad::selectingRecordingChanged);
    TestSupport::await(m.loader()->selectRecording(u"cap_"_s + weekly));
    QCOMPARE(selecting.size(), 2); // set while the request runs, cleared after
    QVERIFY(m.loader()->selectingRecordingIdText().isEmpty());
    QCOMPARE(m.meetingStatus(), u"analyzing"_s);
    QCOMPARE(m.finalSummaryState(), FinalSummaryState::Processing);
    QVERIFY(!m.finalSummaryLoaded());
    QVERIFY(m.polls()->isFinalAssetPolling());
    QVERIFY(selectionFollows());

    TestSupport::await(m.loader()->selectRecording(u"no-such-recording"_s));
    QCOMPARE(m.actionError(), u"No such recording"_s);
    QVERIFY(m.loader()->selectingRecordingIdText().isEmpty());
}

// Another client split a segment and laid out blocks; the page shows exactly what the transcript
// engine makes of the same file and overlay.
void DetailLoadTest::finishedTranscriptIsTheEnginesGroups()
{
    Fixture f;
    splitAndJoin(f);
    f.open(harbor);
    MeetingDetailModel &m = f.model;
    QCOMPARE(m.transcriptState(), TranscriptState::Ready);

    const ReviewDetail detail =
        TestSupport::await(f.api.meetings().getReview(u"tm_lumen"_s, harbor));
    const ReviewDetailFile file = *detail.transcriptFile();
    QVERIFY(file.metadata && file.metadata->blocks && file.metadata->parts);
    const QString token = TestSupport::await(f.api.files().downloadToken(harbor));
    const TranscriptFilePayload payload =
        TestSupport::await(f.api.files().transcriptFile(*file.uploadId, file.id, token));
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

    // An edit in the page's transcript document shows in the page's transcript at once; the
    // speakers' pictures stay as they are, through the edit and its save.
    QSignalSpy pictures(&m, &MeetingDetailModel::speakerPicturesChanged);
    const int version = m.transcriptVersion();
    m.transcriptDocument()->editText(s02, u"What happens to the action items?"_s);
    QCOMPARE(m.transcriptVersion(), version + 1);
    QCOMPARE(slice(s02)->text, u"What happens to the action items?"_s);
    QTRY_COMPARE(m.transcriptDocument()->unsavedEditCount(), 0);
    QCOMPARE(pictures.size(), 0);

    // Reassigning a speaker there names it again in the summary.
    const int summaries = f.count(u"GET /team/tm_lumen/reviews/"_s + harbor + u"/summary"_s);
    QVERIFY(TestSupport::await(
        m.transcriptDocument()->selectSpeaker({s02}, std::nullopt, u"Priya Shah"_s)));
    QTRY_COMPARE(f.count(u"GET /team/tm_lumen/reviews/"_s + harbor + u"/summary"_s), summaries + 1);
    QCOMPARE(m.transcript(), m.transcriptDocument()->groups());
    QVERIFY(m.hasSummary());

    // A speaker entry given a picture moves the pictures, once.
    const MeetingTranscriptGroup first = m.transcript().first();
    ReviewSpeakerMeta entry = m.speakersMeta().value(first.speakerCode);
    entry.pictureUrl = u"https://pictures.example/speaker.png"_s;
    pictures.clear();
    m.transcriptDocument()->applySpeakerEntry(first.speakerCode, entry);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(m.speakerPicture(first.speakerCode, first.speakerName), *entry.pictureUrl);
}

// A long meeting's transcript takes a while to group into blocks: that happens on a pool thread,
// never on the window's. With the one pool thread held up, the read file's blocks wait for the
// pool; blocks of a load that is no longer current never reach the model.
void DetailLoadTest::transcriptIsGroupedOnAPoolThread()
{
    Fixture f;
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    // Shared with the pool's task, which may still be waking when the test ends early.
    auto grouping = std::make_shared<QSemaphore>();
    auto held = std::make_shared<std::atomic_bool>(false);
    pool->start([grouping, held] {
        *held = true;
        grouping->acquire();
    });
    const auto restore = qScopeGuard([&] {
        grouping->release();
        pool->setMaxThreadCount(threads);
    });
    QTRY_VERIFY(*held);
    int files = 0;
    QObject context;
    QObject::connect(f.api.session(), &QNetworkAccessManager::finished, &context,
                     [&files](QNetworkReply *reply) {
                         if (reply->url().path().contains(u"/file/"_s))
                             ++files;
                     });
    f.model.setReview(f.reviewOf(weekly));
    QCoro::Task<void> first = f.model.loader()->load();
    // The file is read; what it handed back is taken, and its grouping waits behind the hold.
    QTRY_COMPARE(files, 1);
    QCoreApplication::processEvents();
    QVERIFY(f.model.transcript().isEmpty());
    QCOMPARE(f.model.transcriptState(), TranscriptState::Loading);

    // Another meeting meanwhile: the first meeting's blocks, grouped late, are dropped.
    f.model.setReview(f.reviewOf(harbor));
    QCoro::Task<void> second = f.model.loader()->load();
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

// The load on its own, over a meeting's state: what it tells its page of each outcome, and what
// it leaves in the state.
void DetailLoadTest::loadAloneReportsToItsPage_data()
{
    QTest::addColumn<QString>("uriId");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<bool>("merged");
    QTest::addColumn<QString>("mergedInto");
    QTest::newRow("shown") << weekly << QStringList{u"begin"_s, u"finish"_s} << false << QString();
    QTest::newRow("missing") << u"no-such-meeting"_s << QStringList{u"begin"_s, u"fail"_s} << false
                             << QString();
    QTest::newRow("merged into another")
        << harbor << QStringList{u"begin"_s, u"cancel"_s} << true << weekly;
    // Nothing to follow: the failure is reported, the transcript is not marked unreadable.
    QTest::newRow("merged into itself")
        << harbor << QStringList{u"begin"_s, u"fail"_s} << true << harbor;
    QTest::newRow("merged into nothing")
        << harbor << QStringList{u"begin"_s, u"fail"_s} << true << QString();
}

void DetailLoadTest::loadAloneReportsToItsPage()
{
    QFETCH(QString, uriId);
    QFETCH(QStringList, said);
    QFETCH(bool, merged);
    QFETCH(QString, mergedInto);
    Fixture f;
    if (merged) {
        QJsonObject record = f.stored(uriId);
        record.insert(u"status"_s, u"merged"_s);
        record.insert(u"mergedInto"_s, mergedInto);
        LocalService::put(*f.server, u"reviews"_s, record);
    }
    const bool follows = merged && !mergedInto.isEmpty() && mergedInto != uriId;
    Parts p(f, weekly);
    Review review = f.reviewOf(weekly);
    review.uriId = uriId;
    p.state.setReview(review);
    QSignalSpy redirected(&p.load, &MeetingDetailLoad::redirected);
    TestSupport::await(p.load.load());
    QCOMPARE(p.page.said, said);
    QCOMPARE(redirected.size(), follows ? 1 : 0);
    if (follows)
        QCOMPARE(redirected.first().first().toString(), mergedInto);
    QCOMPARE(p.state.loading(), follows); // the page opens the other meeting
    const bool shown = said.last() == u"finish"_s;
    QCOMPARE(p.state.detail().has_value(), shown);
    QCOMPARE(p.state.lists().actionItems().size(), shown ? 3 : 0);
    QCOMPARE(p.state.transcriptState(), shown    ? TranscriptState::Ready
                                        : merged ? TranscriptState::Loading
                                                 : TranscriptState::Unavailable);
    QCOMPARE(p.polls.isPollingTopicHits(), shown);
    QVERIFY(!p.polls.isFinalAssetPolling());

    // Another meeting meanwhile (the state's epoch renewed): a load's answers are not shown.
    if (!shown)
        return;
    p.state.clear();
    f.slowSummaryOf(weekly, 200);
    QCoro::Task<void> late = p.load.load();
    QTRY_VERIFY(f.count(weekly + u"/summary"_s) >= 2);
    p.state.renewEpoch();
    TestSupport::await(std::move(late));
    QVERIFY(!p.state.summary());
    QCOMPARE(p.page.said.last(), u"begin"_s); // never finished
}

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(DetailLoadTest, Core)
#include "tst_detailload.moc"
