// The pickers over the meeting's model against the local service: switching the style (and a
// refusal putting it back), showing an older version and pinning it (one request while it runs, a
// refusal keeping everything), making another recording primary, and both list buttons hidden
// while the meeting is shown from a live source.

#include "ClientIdle.h"
#include "Contracts/LiveSnapshots.h"
#include "DetailFixture.h"
#include "MeetingPickersTests.h"
#include "UI/MeetingPickers/RecordingPickerModel.h"
#include "UI/MeetingPickers/StylePickerModel.h"
#include "UI/MeetingPickers/VersionPickerModel.h"
#include "VersionDemo.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString demo = u"launch-readiness-review"_s;
const QString firstRun = u"run_launch-readiness-review_1"_s;
const QString thirdRun = u"run_launch-readiness-review_3"_s;

// The current flag of every style row the dropdown lists, by value.
QStringList currentRows(const StylePickerModel &picker)
{
    QStringList out;
    for (const StyleListRow &row : picker.rows()->rows())
        if (!row.header && row.current)
            out.append(row.value);
    return out;
}

// "id[+check][+badge][ disabled]" per row the dropdown lists.
QStringList marks(const TypedListModel *list)
{
    const auto &rows = static_cast<const RowList<PickerListRow> *>(list)->rows();
    QStringList out;
    for (const PickerListRow &row : rows) {
        QString text = row.rowId;
        if (row.selected)
            text += u"+check"_s;
        if (!row.badge.isEmpty())
            text += u"+"_s + row.badge;
        if (!row.choosable)
            text += u" disabled"_s;
        out.append(text);
    }
    return out;
}

} // namespace

void PickerServiceTests::switchesTheStyle()
{
    DetailTest::Fixture f;
    f.open(u"eng-standup-0303"_s);
    StylePickerModel picker;
    picker.setDetail(&f.model);
    QCOMPARE(picker.currentLabel(), u"Standup"_s);
    QVERIFY(picker.canChange());

    // Each opening starts with an empty search.
    picker.setQuery(u"inter"_s);
    picker.toggle();
    QVERIFY(picker.isOpen());
    QCOMPARE(picker.query(), QString());
    QCOMPARE(currentRows(picker), QStringList{u"standup"_s});

    QSignalSpy summaryTab(&picker, &StylePickerModel::summaryTabRequested);
    picker.choose(u"sales-call"_s);
    QVERIFY(!picker.isOpen());
    QCOMPARE(summaryTab.count(), 1);
    // Shown at once, before the service has answered; the summary is refreshing meanwhile.
    QCOMPARE(picker.currentLabel(), u"Sales Call"_s);
    QCOMPARE(currentRows(picker), QStringList{u"sales-call"_s});
    QVERIFY(f.model.summaryRefreshing());
    QTRY_VERIFY(!f.model.summaryRefreshing());
    QVERIFY(f.model.hasSummary());
    QCOMPARE(f.stored(u"eng-standup-0303"_s).value(u"style"_s).toString(), u"sales-call"_s);
    QCOMPARE(f.model.detail()->style, std::optional<QString>(u"sales-call"_s));

    // The marked row again sends the same style once more.
    picker.toggle();
    picker.choose(u"sales-call"_s);
    QTRY_VERIFY(!f.model.summaryRefreshing());
    QCOMPARE(f.count(u"PATCH /team/tm_lumen/reviews/eng-standup-0303"_s), 2);
}

void PickerServiceTests::refusedStyleComesBack()
{
    DetailTest::Fixture f;
    f.open(u"eng-standup-0303"_s);
    const QStringList overview = f.model.overview();
    StylePickerModel picker;
    picker.setDetail(&f.model);
    f.breakRoute("PATCH", u"/team/:teamId/reviews/:uriId"_s);
    picker.toggle();
    picker.choose(u"tm"_s);
    QCOMPARE(picker.currentLabel(), u"Team Meeting"_s);
    QTRY_COMPARE(picker.currentLabel(), u"Standup"_s);
    QCOMPARE(f.model.actionError(), u"The service is having a moment"_s);
    QCOMPARE(f.model.overview(), overview);
    QVERIFY(!f.model.summaryRefreshing());
    QCOMPARE(f.stored(u"eng-standup-0303"_s).value(u"style"_s).toString(), u"standup"_s);
}

void PickerServiceTests::showsAndPinsAVersion()
{
    DetailTest::Fixture f;
    LocalService::addVersionDemoMeeting(*f.server);
    f.open(demo);
    VersionPickerModel versions;
    versions.setDetail(&f.model);
    StylePickerModel styles;
    styles.setDetail(&f.model);
    QVERIFY(versions.available());
    QCOMPARE(versions.buttonLabel(), u"Version 1"_s);
    QVERIFY(!versions.unpinned());
    QCOMPARE(marks(versions.rows()), (QStringList{thirdRun, u"run_launch-readiness-review_2"_s,
                                                  firstRun + u"+check+Pinned"_s}));
    // Recorded by the notetaker without a person: the source is the title, not repeated below.
    const PickerListRow newest = versions.rows()->rows().first();
    QCOMPARE(newest.title, u"mivra Notetaker"_s);
    QVERIFY(newest.subtitle.startsWith(u"Version 3 · "_s));
    QVERIFY(newest.subtitle.endsWith(u" · Latest"_s));
    QCOMPARE(newest.icon, u"notebook-pen"_s);

    versions.toggle();
    versions.choose(thirdRun);
    QVERIFY(!versions.isOpen());
    // The choice shows at once; its summary and transcript follow.
    QCOMPARE(versions.buttonLabel(), u"Version 3"_s);
    QVERIFY(versions.unpinned());
    QVERIFY(!styles.canChange());
    QTRY_COMPARE(f.model.transcriptState(), MeetingDetailModel::TranscriptState::Ready);
    QTRY_COMPARE(f.model.overview(),
                 QStringList{u"One blocker remains before launch: the store listing."_s});
    QCOMPARE(marks(versions.rows()),
             (QStringList{thirdRun + u"+check"_s, u"run_launch-readiness-review_2"_s,
                          firstRun + u"+Pinned"_s}));

    // Pinning: one request while it runs, then the version on show is the pinned one.
    versions.toggle();
    versions.pin();
    QVERIFY(!versions.isOpen());
    QVERIFY(versions.pinning());
    versions.pin();
    QTRY_VERIFY(!versions.pinning());
    QCOMPARE(f.count(u"POST /team/tm_lumen/reviews/launch-readiness-review/pin-version"_s), 1);
    QCOMPARE(f.stored(demo).value(u"pinnedRunId"_s).toString(), thirdRun);
    QVERIFY(!versions.unpinned());
    QCOMPARE(versions.buttonLabel(), u"Version 3"_s);
    QCOMPARE(marks(versions.rows()), (QStringList{thirdRun + u"+check+Pinned"_s,
                                                  u"run_launch-readiness-review_2"_s, firstRun}));
    QVERIFY(styles.canChange());
}

void PickerServiceTests::failedPinKeepsTheVersions()
{
    DetailTest::Fixture f;
    LocalService::addVersionDemoMeeting(*f.server);
    f.open(demo);
    VersionPickerModel versions;
    versions.setDetail(&f.model);
    versions.choose(u"run_launch-readiness-review_2"_s);
    QTRY_COMPARE(f.model.overview(),
                 QStringList{u"The launch is on track; the store listing is the one blocker."_s});
    f.breakRoute("POST", u"/team/:teamId/reviews/:uriId/pin-version"_s);
    versions.pin();
    QTRY_VERIFY(!versions.pinning());
    QCOMPARE(f.model.actionError(), u"The service is having a moment"_s);
    QVERIFY(versions.unpinned());
    QCOMPARE(versions.buttonLabel(), u"Version 2"_s);
    QVERIFY(!versions.isOpen());
    QVERIFY(!f.stored(demo).contains(u"pinnedRunId"_s));
}

void PickerServiceTests::laterVersionWinsOverASlowerOne()
{
    DetailTest::Fixture f;
    LocalService::addVersionDemoMeeting(*f.server);
    f.open(demo);
    // The second run's transcript answers late, after the third run's is shown.
    const QString slowFile = u"f_launch-readiness-review_t2"_s;
    const QJsonObject stored = f.stored(demo);
    f.server->override(
        "GET", u"/download/:uploadId/file/"_s + slowFile,
        [stored, slowFile](const DetailTest::Request &, DetailTest::Reply &reply) {
            const QJsonObject document = *LocalService::otherRunDocument(stored, slowFile);
            reply.after(600, [document](DetailTest::Reply later) { later.json(document); });
        });
    VersionPickerModel versions;
    versions.setDetail(&f.model);
    versions.choose(u"run_launch-readiness-review_2"_s);
    QTRY_VERIFY(f.count(slowFile) == 1);
    versions.choose(thirdRun);
    QTRY_COMPARE(f.model.overview(),
                 QStringList{u"One blocker remains before launch: the store listing."_s});
    QTRY_COMPARE(f.model.transcriptState(), MeetingDetailModel::TranscriptState::Ready);
    // The second version's late file arrives and is dropped.
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
    QCOMPARE(f.model.selectedVersionIdText(), thirdRun);
    QVERIFY(f.model.rawTranscript());
    QCOMPARE(f.model.rawTranscript()->segments.at(1).text,
             u"Release notes are drafted; the store listing is still open."_s);
}

void PickerServiceTests::choosesTheRecording()
{
    DetailTest::Fixture f;
    LocalService::addVersionDemoMeeting(*f.server);
    f.open(demo);
    RecordingPickerModel recordings;
    recordings.setDetail(&f.model);
    QVERIFY(recordings.available());
    // The discarded recording is not listed; the failed one is, dimmed; a processing one may not
    // be chosen.
    QCOMPARE(marks(recordings.rows()),
             (QStringList{u"cap_launch_bot+check+Primary disabled"_s, u"cap_launch_mac"_s,
                          u"cap_launch_ext"_s, u"cap_launch_late disabled"_s,
                          u"cap_launch_failed disabled"_s}));
    const QList<PickerListRow> rows = recordings.rows()->rows();
    QCOMPARE(rows.at(1).title, u"Ana Ortiz"_s);
    QCOMPARE(rows.at(1).subtitle, u"Desktop app · 59 min · Process recording"_s);
    QCOMPARE(rows.at(0).subtitle, u"mivra Notetaker · 1h 0m"_s);
    QVERIFY(rows.at(4).dimmed);
    QVERIFY(!rows.at(3).dimmed);

    // Rows that may not be chosen do nothing.
    recordings.toggle();
    recordings.choose(u"cap_launch_bot"_s);
    recordings.choose(u"cap_launch_failed"_s);
    recordings.choose(u"cap_launch_old"_s);
    QVERIFY(recordings.isOpen());
    QCOMPARE(f.count(u"/primary-recording"_s), 0);

    recordings.choose(u"cap_launch_ext"_s);
    QVERIFY(!recordings.isOpen());
    QVERIFY(recordings.switching());
    for (const QString &row : marks(recordings.rows()))
        QVERIFY2(row.endsWith(u" disabled"_s), qPrintable(row));
    QTRY_VERIFY(!recordings.switching());
    QCOMPARE(f.count(u"/primary-recording"_s), 1);
    QCOMPARE(f.model.detail()->primaryRecordingId, std::optional<QString>(u"cap_launch_ext"_s));
    QCOMPARE(marks(recordings.rows()).at(2), u"cap_launch_ext+check+Primary disabled"_s);
    QVERIFY(f.model.actionError().isEmpty());
    // The service analyses the meeting again from that recording; the open page follows it to
    // ready on its own and shows that recording's transcript and summary.
    QTRY_COMPARE(f.stored(demo).value(u"status"_s).toString(), u"ready"_s);
    QTRY_COMPARE_WITH_TIMEOUT(f.model.meetingStatus(), u"ready"_s, 10000);
    QTRY_VERIFY(!f.model.loading());
    QCOMPARE(f.model.transcriptState(), MeetingDetailModel::TranscriptState::Ready);
    QVERIFY(f.model.hasSummary());
    QCOMPARE(marks(recordings.rows()).at(2), u"cap_launch_ext+check+Primary disabled"_s);
    QCOMPARE(recordings.rows()->rows().at(2).subtitle, u"Chrome extension · 21 min"_s);
}

// A meeting still shown from a live source (this machine's recording, or the notetaker's call)
// hides the recording and version buttons until both its final summary and final transcript are
// in, whichever comes first; then both show. What the buttons' bindings saw at the last change is
// checked too: a button told "hidden" last stays hidden on screen.
void PickerServiceTests::liveContentHidesRecordingAndVersion_data()
{
    QTest::addColumn<bool>("localRecording");
    QTest::addColumn<QString>("firstRoute");
    QTest::addColumn<QString>("secondRoute");
    const QString summary = u"/team/:teamId/reviews/:uriId/summary"_s;
    const QString transcript = u"/download/:uploadId/file/:fileId"_s;
    QTest::newRow("local recording, summary first") << true << summary << transcript;
    QTest::newRow("local recording, transcript first") << true << transcript << summary;
    QTest::newRow("notetaker, summary first") << false << summary << transcript;
    QTest::newRow("notetaker, transcript first") << false << transcript << summary;
}

void PickerServiceTests::liveContentHidesRecordingAndVersion()
{
    QFETCH(bool, localRecording);
    QFETCH(QString, firstRoute);
    QFETCH(QString, secondRoute);
    DetailTest::Fixture f;
    LocalService::addVersionDemoMeeting(*f.server);
    // The notetaker's capture is recording while the call runs, and done once it is ready.
    auto setCall = [&f](const QString &status, const QString &capture) {
        QJsonObject review = f.stored(demo);
        QJsonArray captures = review.value(u"captures"_s).toArray();
        QJsonObject bot = captures.at(0).toObject();
        bot.insert(u"status"_s, capture);
        captures.replace(0, bot);
        review.insert(u"captures"_s, captures);
        review.insert(u"status"_s, status);
        LocalService::put(*f.server, u"reviews"_s, review);
    };
    LiveSnapshots snapshots;
    if (localRecording) {
        LiveMeetingSnapshot snapshot;
        snapshot.reviewUriId = demo;
        snapshot.summary = LiveSummaryContent::fromJson(
            QJsonObject{{u"overview"_s, QJsonArray{u"Notes taken live"_s}}});
        LiveMeetingSnapshot::TranscriptLine line;
        line.segment.id = u"s0"_s;
        line.segment.text = u"Said live"_s;
        line.segment.startMs = 0;
        line.segment.endMs = 1500;
        line.speaker.name = u"Ana"_s;
        snapshot.transcript.append(line);
        snapshots.store(demo, QVariant::fromValue(snapshot));
        f.model.setSnapshots(&snapshots);
    } else {
        setCall(u"in_call"_s, u"recording"_s);
    }
    f.breakRoute("GET", firstRoute);
    f.breakRoute("GET", secondRoute);

    RecordingPickerModel recordings;
    VersionPickerModel versions;
    recordings.setDetail(&f.model);
    versions.setDetail(&f.model);
    // What each button's binding holds: read again at every change, as the view does.
    bool recordingShown = recordings.available();
    bool versionShown = versions.available();
    connect(&recordings, &DropdownPicker::changed, &recordings,
            [&] { recordingShown = recordings.available(); });
    connect(&versions, &DropdownPicker::changed, &versions,
            [&] { versionShown = versions.available(); });
    auto hidden = [&] {
        return !recordings.available() && !versions.available() && !recordingShown && !versionShown;
    };

    f.open(demo);
    QCOMPARE(f.model.liveSource(), localRecording ? MeetingDetailModel::LiveSource::LocalRecording
                                                  : MeetingDetailModel::LiveSource::RemoteBot);
    QVERIFY(f.model.versions().size() > 1);
    QVERIFY(hidden());
    if (!localRecording) {
        setCall(u"ready"_s, u"recorded"_s);
        QTRY_VERIFY(f.model.polls()->isFinalAssetPolling());
        QVERIFY(hidden());
    }

    const bool summaryFirst = firstRoute.endsWith(u"/summary"_s);
    f.server->dropOverride("GET", firstRoute);
    QTRY_VERIFY(summaryFirst ? f.model.finalSummaryLoaded() : f.model.finalTranscriptLoaded());
    QVERIFY(hidden());

    f.server->dropOverride("GET", secondRoute);
    QTRY_VERIFY(f.model.finalSummaryLoaded() && f.model.finalTranscriptLoaded());
    QTRY_VERIFY(!f.model.polls()->isFinalAssetPolling());
    QVERIFY(recordings.available());
    QVERIFY(versions.available());
    QVERIFY(recordingShown);
    QVERIFY(versionShown);
}
