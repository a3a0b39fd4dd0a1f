// The rules behind the meeting page's pickers and playback bar: which transcript files become
// versions and in which order, which summary each pairs with, which version is shown, where the
// markers sit, and how the speaker lanes read the transcript groups.

#include "MeetingDetail/MeetingDetailModel.h"
#include "MeetingDetail/MeetingVersions.h"
#include "MeetingDetail/PlaybackMarkers.h"
#include "MeetingDetail/TranscriptLanes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using LiveKind = MeetingVersions::LiveKind;

namespace {

// A file: "t:id" or "s:id" with optional run, recording, date (day of month), pinned, style.
struct FileSpec {
    FileSpec(QString type, QString id, QString run = {}, QString recording = {}, int day = 0,
             bool pinned = false, QString style = {}, QString recordingFile = {})
        : type(std::move(type)), id(std::move(id)), run(std::move(run)),
          recording(std::move(recording)), day(day), pinned(pinned), style(std::move(style)),
          recordingFile(std::move(recordingFile))
    {
    }
    QString type;
    QString id;
    QString run;
    QString recording;
    int day = 0;
    bool pinned = false;
    QString style;
    QString recordingFile;
};

ReviewDetail detailOf(const QList<FileSpec> &files, const QString &style = {},
                      const QString &primary = {}, const QString &status = u"ready"_s)
{
    QJsonArray array;
    for (const FileSpec &f : files) {
        QJsonObject metadata;
        if (!f.run.isEmpty())
            metadata.insert(u"runId"_s, f.run);
        if (f.pinned)
            metadata.insert(u"pinned"_s, true);
        if (!f.style.isEmpty())
            metadata.insert(u"style"_s, f.style);
        if (!f.recordingFile.isEmpty())
            metadata.insert(u"recordingFileId"_s, f.recordingFile);
        QJsonObject file{{u"id"_s, f.id},
                         {u"uploadId"_s, u"up"_s},
                         {u"type"_s, f.type},
                         {u"metadata"_s, metadata}};
        if (f.day > 0)
            file.insert(u"createdAt"_s, u"2026-03-%1T10:00:00Z"_s.arg(f.day, 2, 10, QChar(u'0')));
        if (!f.recording.isEmpty())
            file.insert(u"recording_id"_s, f.recording);
        array.append(file);
    }
    QJsonObject o{
        {u"id"_s, u"rv"_s}, {u"uriId"_s, u"m"_s}, {u"status"_s, status}, {u"files"_s, array}};
    if (!style.isEmpty())
        o.insert(u"style"_s, style);
    if (!primary.isEmpty())
        o.insert(u"primary_recording_id"_s, primary);
    return ReviewDetail::fromJson(o);
}

QString describe(const QList<MeetingVersion> &versions)
{
    QStringList parts;
    for (const MeetingVersion &v : versions)
        parts.append(v.id + u'/' + (v.summaryFile ? v.summaryFile->id : u"-"_s));
    return parts.join(u' ');
}

} // namespace

class DetailRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void versionsOrderAndPairing_data();
    void versionsOrderAndPairing();
    void primaryRecordingKeepsItsVersions();
    void selection_data();
    void selection();
    void pinnedAndViewing();
    void markers_data();
    void markers();
    void markerOrderAndActionCounter();
    void lanesReadTimedSlicesOnly();
    void liveSegmentsInSeconds();
    void actionItemDoneWords();
};

void DetailRulesTest::versionsOrderAndPairing_data()
{
    QTest::addColumn<QList<FileSpec>>("files");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("expected"); // version id / paired summary id, in order

    QTest::newRow("no transcripts")
        << QList<FileSpec>{{u"summary"_s, u"s1"_s, u"r1"_s}} << QString() << QString();
    QTest::newRow("newest first, missing date last")
        << QList<FileSpec>{{u"transcript"_s, u"t1"_s, u"r1"_s, {}, 3},
                           {u"transcript"_s, u"t0"_s, u"r0"_s},
                           {u"transcript"_s, u"t2"_s, u"r2"_s, {}, 5}}
        << QString() << u"r2/- r1/- r0/-"_s;
    QTest::newRow("pinned before newer, both pinned newest first")
        << QList<FileSpec>{{u"transcript"_s, u"t1"_s, u"r1"_s, {}, 9},
                           {u"transcript"_s, u"t2"_s, u"r2"_s, {}, 3, true},
                           {u"transcript"_s, u"t3"_s, u"r3"_s, {}, 4, true}}
        << QString() << u"r3/- r2/- r1/-"_s;
    QTest::newRow("no run id: file id, pairs only with run-less summaries")
        << QList<FileSpec>{{u"transcript"_s, u"t1"_s},
                           {u"summary"_s, u"s-run"_s, u"r1"_s},
                           {u"summary"_s, u"s-none"_s}}
        << QString() << u"t1/s-none"_s;
    QTest::newRow("styled summary needs the meeting's style")
        << QList<FileSpec>{{u"transcript"_s, u"t1"_s, u"r1"_s},
                           {u"summary"_s, u"s-styled"_s, u"r1"_s, {}, 0, false, u"sales"_s}}
        << QString() << u"r1/-"_s;
    QTest::newRow("unstyled summary pairs with any style")
        << QList<FileSpec>{{u"transcript"_s, u"t1"_s, u"r1"_s},
                           {u"summary"_s, u"s-plain"_s, u"r1"_s}}
        << u"sales"_s << u"r1/s-plain"_s;
    QTest::newRow("same style pairs, other style not")
        << QList<FileSpec>{{u"transcript"_s, u"t1"_s, u"r1"_s},
                           {u"summary"_s, u"s-eng"_s, u"r1"_s, {}, 2, false, u"engineering"_s},
                           {u"summary"_s, u"s-sales"_s, u"r1"_s, {}, 1, false, u"sales"_s}}
        << u"sales"_s << u"r1/s-sales"_s;
    QTest::newRow("newest matching summary, first on equal dates")
        << QList<FileSpec>{{u"transcript"_s, u"t1"_s, u"r1"_s},
                           {u"summary"_s, u"s-a"_s, u"r1"_s, {}, 4},
                           {u"summary"_s, u"s-b"_s, u"r1"_s, {}, 4},
                           {u"summary"_s, u"s-old"_s, u"r1"_s, {}, 2}}
        << QString() << u"r1/s-a"_s;
    QTest::newRow("summary of another recording never pairs")
        << QList<FileSpec>{{u"transcript"_s, u"t1"_s, u"r1"_s, u"rec1"_s},
                           {u"summary"_s, u"s-other"_s, u"r1"_s, u"rec2"_s}}
        << QString() << u"r1/-"_s;
    QTest::newRow("duplicate run ids stay two versions")
        << QList<FileSpec>{{u"transcript"_s, u"t1"_s, u"r1"_s, {}, 2},
                           {u"transcript"_s, u"t2"_s, u"r1"_s, {}, 1}}
        << QString() << u"r1/- r1/-"_s;
}

void DetailRulesTest::versionsOrderAndPairing()
{
    QFETCH(QList<FileSpec>, files);
    QFETCH(QString, style);
    QFETCH(QString, expected);
    QCOMPARE(describe(MeetingVersions::all(detailOf(files, style))), expected);
}

void DetailRulesTest::primaryRecordingKeepsItsVersions()
{
    const QList<FileSpec> files{{u"transcript"_s, u"t1"_s, u"r1"_s, u"rec1"_s},
                                {u"transcript"_s, u"t2"_s, u"r2"_s, u"rec2"_s},
                                {u"transcript"_s, u"t3"_s, u"r3"_s}};
    QCOMPARE(describe(MeetingVersions::ofPrimaryRecording(detailOf(files, {}, u"rec2"_s))),
             u"r2/-"_s);
    // Without a primary recording only the versions that name no recording stay.
    QCOMPARE(describe(MeetingVersions::ofPrimaryRecording(detailOf(files))), u"r3/-"_s);
}

void DetailRulesTest::selection_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("live");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("snapshotFile");
    QTest::addColumn<QString>("expected"); // empty: nothing selected

    // Versions in list order: r-pin (pinned, oldest, file F1), r-new (newest, F2), r-mid (F3).
    const int none = int(LiveKind::none);
    const int local = int(LiveKind::localRecording);
    const int bot = int(LiveKind::remoteBot);
    QTest::newRow("none keeps a surviving choice")
        << u"ready"_s << none << u"r-mid"_s << QString() << u"r-mid"_s;
    QTest::newRow("none repairs a vanished choice")
        << u"ready"_s << none << u"gone"_s << QString() << u"r-pin"_s;
    QTest::newRow("none without choice takes the first")
        << u"analyzing"_s << none << QString() << QString() << u"r-pin"_s;
    QTest::newRow("local: the version of the snapshot's file")
        << u"analyzing"_s << local << u"r-pin"_s << u"F3"_s << u"r-mid"_s;
    QTest::newRow("local, file not processed, ready: newest")
        << u"ready"_s << local << QString() << u"F9"_s << u"r-new"_s;
    QTest::newRow("local, file not processed, not ready: none")
        << u"analyzing"_s << local << u"r-pin"_s << u"F9"_s << QString();
    QTest::newRow("bot, ready: newest")
        << u"ready"_s << bot << u"r-pin"_s << QString() << u"r-new"_s;
    QTest::newRow("bot, not ready: none")
        << u"transcribing"_s << bot << u"r-pin"_s << QString() << QString();
}

void DetailRulesTest::selection()
{
    QFETCH(QString, status);
    QFETCH(int, live);
    QFETCH(QString, current);
    QFETCH(QString, snapshotFile);
    QFETCH(QString, expected);
    const ReviewDetail detail =
        detailOf({{u"transcript"_s, u"t1"_s, u"r-pin"_s, {}, 1, true, {}, u"F1"_s},
                  {u"transcript"_s, u"t2"_s, u"r-new"_s, {}, 9, false, {}, u"F2"_s},
                  {u"transcript"_s, u"t3"_s, u"r-mid"_s, {}, 5, false, {}, u"F3"_s}},
                 {}, {}, status);
    const QList<MeetingVersion> kept = MeetingVersions::ofPrimaryRecording(detail);
    QCOMPARE(kept.size(), 3);
    const auto chosen = MeetingVersions::chooseSelection(
        kept, detail.status, LiveKind(live),
        current.isEmpty() ? std::nullopt : std::optional<QString>(current),
        snapshotFile.isEmpty() ? std::nullopt : std::optional<QString>(snapshotFile));
    QCOMPARE(chosen.value_or(QString()), expected);
}

void DetailRulesTest::pinnedAndViewing()
{
    QVERIFY(!MeetingVersions::pinned({}));
    const ReviewDetail detail = detailOf(
        {{u"transcript"_s, u"t1"_s, u"r1"_s, {}, 9}, {u"transcript"_s, u"t2"_s, u"r2"_s, {}, 3}});
    const QList<MeetingVersion> versions = MeetingVersions::all(detail);
    // Nothing pinned: the first version counts as the pinned one.
    QCOMPARE(MeetingVersions::pinned(versions)->id, u"r1"_s);
    QVERIFY(!MeetingVersions::find(versions, u"missing"_s));
}

void DetailRulesTest::markers_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("title");
    QTest::addColumn<double>("expectedStart"); // negative: no marker
    QTest::addColumn<double>("expectedEnd");

    QTest::newRow("no end: eight seconds")
        << u"01:30"_s << QString() << u"Pricing"_s << 90.0 << 98.0;
    QTest::newRow("end before start: eight seconds")
        << u"01:30"_s << u"01:20"_s << u"Pricing"_s << 90.0 << 98.0;
    QTest::newRow("end after start") << u"01:30"_s << u"02:00"_s << u"Pricing"_s << 90.0 << 120.0;
    QTest::newRow("hours") << u"1:02:03"_s << QString() << u"Late"_s << 3723.0 << 3731.0;
    QTest::newRow("unreadable start") << u"soon"_s << QString() << u"Pricing"_s << -1.0 << 0.0;
    QTest::newRow("empty title") << u"00:10"_s << QString() << QString() << -1.0 << 0.0;
    QTest::newRow("endless start") << u"inf"_s << QString() << u"Pricing"_s << -1.0 << 0.0;
    QTest::newRow("endless end: eight seconds")
        << u"00:10"_s << u"inf"_s << u"Pricing"_s << 10.0 << 18.0;
}

void DetailRulesTest::markers()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, title);
    QFETCH(double, expectedStart);
    QFETCH(double, expectedEnd);
    LiveSummaryTopic topic;
    topic.topic = title;
    topic.timeRange =
        LiveSummaryTimestamp{start, end.isEmpty() ? std::nullopt : std::optional<QString>(end)};
    LiveSummaryContent summary;
    summary.topics = QList<LiveSummaryTopic>{topic};
    const QList<PlaybackMarker> markers = PlaybackMarkers::fromSummary(summary);
    if (expectedStart < 0) {
        QVERIFY(markers.isEmpty());
        return;
    }
    QCOMPARE(markers.size(), 1);
    QCOMPARE(markers.first().id, u"topic-0"_s);
    QCOMPARE(markers.first().start, expectedStart);
    QCOMPARE(markers.first().end, expectedEnd);
    QCOMPARE(markers.first().color, PlaybackMarkers::topicColor());
}

void DetailRulesTest::markerOrderAndActionCounter()
{
    const LiveSummaryContent summary = LiveSummaryContent::fromJson(QJsonDocument::fromJson(R"({
        "topics": [{"topic": "", "time_range": {"start": "00:05"}},
                   {"topic": "Roadmap", "time_range": {"start": "01:00"}}],
        "questions": [{"question": "Who owns it?", "timestamp": {"start": "01:00"}}],
        "sections": [{"bullets": [
            {"text": "No time", "metadata": {"kind": "action"}},
            {"text": "Other case", "metadata": {"kind": "Action", "timestamp": {"start": "00:01"}}},
            {"text": "Plain", "metadata": {"kind": "point", "timestamp": {"start": "00:02"}}}]},
            {"bullets": [
            {"text": "Send the deck", "metadata": {"kind": "action", "timestamp": {"start": "00:30"}}}]}]
    })")
                                                                        .object());
    QStringList ids;
    for (const PlaybackMarker &m : PlaybackMarkers::fromSummary(summary))
        ids.append(m.id);
    // The empty topic keeps its position; equal starts keep topics before questions; only exact
    // "action" bullets count, also those without a time.
    QCOMPARE(ids, (QStringList{u"action-1"_s, u"topic-1"_s, u"question-0"_s}));
    QVERIFY(PlaybackMarkers::fromSummary(std::nullopt).isEmpty());
}

void DetailRulesTest::lanesReadTimedSlicesOnly()
{
    auto group = [](const QString &code, const QString &name,
                    const QList<TranscriptSegmentSlice> &slices) {
        MeetingTranscriptGroup g;
        g.id = slices.first().id;
        g.speakerCode = code;
        g.speakerName = name;
        g.segments = slices;
        return g;
    };
    const TranscriptGroups groups{
        group(u"A"_s, u"Ana"_s,
              {{u"1"_s, 0.0, 4.0, u"Hi"_s, {}}, {u"2"_s, 5.0, std::nullopt, u"No end"_s, {}}}),
        group(u"B"_s, u"Ben"_s, {{u"3"_s, 10.0, 22.0, u"Hello"_s, {}}})};
    SpeakerMetaMap speakers;
    ReviewSpeakerMeta ana;
    ana.name = u"Someone else"_s;
    ana.color = u"#FF0000"_s;
    speakers.insert(u"A"_s, ana);
    const QList<SpeakerTimelineLane> lanes = TranscriptLanes::lanes(groups, speakers);
    QCOMPARE(lanes.size(), 2);
    QCOMPARE(lanes.at(0).name, u"Ben"_s);
    QCOMPARE(lanes.at(1).name, u"Ana"_s); // the group's name, not the overlay's
    QCOMPARE(lanes.at(1).colorHex, std::optional<QString>(u"#FF0000"_s));
    QCOMPARE(lanes.at(1).duration, 4.0);
    QVERIFY(TranscriptLanes::lanes({}, {}).isEmpty());
}

void DetailRulesTest::liveSegmentsInSeconds()
{
    // The live lines the page shows go through the engine's grouping with their times in
    // seconds; a live transcript that makes no groups changes nothing shown.
    const TranscriptSegment timed{u"s1"_s, u"  hello \n"_s, 1.5, 4.25, false, u"A"_s};
    const TranscriptSegment untimed{u"s2"_s, u"x"_s, std::nullopt, std::nullopt, false, u"B"_s};
    const TranscriptGroups groups = TranscriptFormatter::groupsFromLive({timed, untimed}, {});
    QCOMPARE(groups.size(), 2);
    const TranscriptSegmentSlice &line = groups.first().segments.first();
    QCOMPARE(line.text, u"hello"_s);
    QCOMPARE(line.start, std::optional<double>(1.5));
    QCOMPARE(line.end, std::optional<double>(4.25));
    QVERIFY(!groups.last().segments.first().start);

    TranscriptDocument document;
    MeetingDetailState state;
    state.setDocument(&document);
    state.setTranscript(groups, true);
    state.setTranscriptState(MeetingDetailState::TranscriptState::Ready);
    const int version = state.transcriptVersion();
    QSignalSpy changed(&state, &MeetingDetailState::transcriptChanged);
    const TranscriptSegment blank{u"s3"_s, u" \n "_s, 0.0, 1.0, false, u"A"_s};
    state.applyLiveTranscript({blank}, {});
    QCOMPARE(state.transcript(), groups);
    QCOMPARE(state.transcriptVersion(), version);
    QVERIFY(!state.usingLiveTranscript());
    QCOMPARE(changed.size(), 0);
}

void DetailRulesTest::actionItemDoneWords()
{
    QVERIFY(MeetingDetailModel::isDone(u"completed"_s));
    QVERIFY(MeetingDetailModel::isDone(u"complete"_s));
    QVERIFY(!MeetingDetailModel::isDone(u"open"_s));
    QVERIFY(!MeetingDetailModel::isDone(u"dismissed"_s));
    QVERIFY(!MeetingDetailModel::isDone(u"Completed"_s));
}

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(DetailRulesTest, Core)
#include "tst_detailrules.moc"
