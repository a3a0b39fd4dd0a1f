/*
 * Runs downloads and whole meeting pages against a local service, checking what ends up on disk,
 * which signals come and what the service was asked. DownloadFixture sets up the service, a
 * client, the meeting's detail and a folder with a file already at the destination. Tests replace
 * single routes to delay, refuse or stretch an answer, then act while the request is under way.
 * Proof that nothing happened comes in two steps: wait until the client is idle or the connection
 * is gone, then compare the old bytes and the folder's entries. Spies are usually made before the
 * call whose signals they record.
 */
#include "MeetingPageTests.h"

#include "API/MeetingsApi.h"
#include "Await.h"
#include "ClientIdle.h"
#include "Features/MeetingPage/MeetingDownloads.h"
#include "Features/MeetingPage/MeetingExportRules.h"
#include "Features/MeetingPage/MeetingPageModel.h"
#include "LocalServiceFixture.h"
#include "MediaRoutes.h"
#include "RouteHelpers.h"
#include "SessionAnswers.h"
#include "WavFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>

// Makes DownloadKind known to Qt's metatype system, which the test's data column and QFETCH go
// through. It has to stand outside any namespace.
Q_DECLARE_METATYPE(DownloadKind)

using namespace Qt::StringLiterals;
using LocalService::Reply;
using LocalService::Request;

namespace {

const QString lumenTeam = u"tm_lumen"_s;
const QString northwindMeeting = u"northwind-renewal"_s;
// Stands for what the user had before the download. The answers the tests give must differ from
// it, or a replaced file would look like a kept one.
const QByteArray oldBytes = "the user's own file";

// The demo service with a recording in place (a sound file, or a video when `contentType` says so),
// a client signed in as Ana, the meeting's detail and a folder that already holds the destination
// file.
struct DownloadFixture {
    // Members are destroyed in reverse order, so the client goes before the service whose address
    // it asks for.
    std::unique_ptr<LocalService::Server> server = TestSupport::startLocalService();
    APIClient api{[this] { return server->baseUrl(); },
                  [] { return std::optional<QString>(u"demo-token"_s); }};
    std::optional<ReviewDetail> detail;
    std::optional<RecordingSelection> selection;
    QTemporaryDir folder;
    QString destination;
    // Declared after api, selection and folder because it uses all three: it is destroyed first,
    // while they still exist.
    MeetingDownloads downloads;
    // How many times the slow file route was asked.
    std::shared_ptr<std::atomic_int> fileRequests = std::make_shared<std::atomic_int>(0);

    // The MP4 start is given its length of 12 because it begins with zero bytes, where a plain
    // literal would end. It is written as two literals so that the f of ftyp is not read as
    // another hex digit of \x14.
    explicit DownloadFixture(const QByteArray &contentType = "audio/wav")
    {
        // An MP4's first box ("ftyp") or a WAV's "RIFF".
        static const QByteArray mp4Start("\0\0\0\x14"
                                         "ftypqt  ",
                                         12);
        // Just enough bytes to look like the type: 12 + 4096 = 4108 for a video, 4 + 4096 = 4100
        // for a sound. Neither can be played, so a test that needs playback puts its own recording
        // in place.
        QByteArray recording = contentType.startsWith("video/") ? mp4Start : QByteArray("RIFF");
        recording.append(QByteArray(4096, '\x01'));
        LocalService::putRecording(*server, northwindMeeting, recording, contentType);
        detail = TestSupport::await(api.meetings().getReview(lumenTeam, northwindMeeting));
        selection = detail->recordingSelection(std::nullopt, std::nullopt);
        destination = folder.filePath(u"export.bin"_s);
        // The file object ends with the constructor, which flushes and closes it before a test
        // reads the destination.
        QFile file(destination);
        if (file.open(QIODevice::WriteOnly))
            file.write(oldBytes);
        downloads.setApi(&api);
        // The lambda reads the fixture's field each time it is asked, so a test can change
        // `selection` during a download and have it noticed.
        downloads.setSelectionSource([this] { return selection; });
    }

    // Empty when the meeting has no file of that kind, so callers check the result before they
    // dereference it.
    std::optional<ReviewDetailFile> fileFor(DownloadKind kind) const
    {
        return MeetingExportRules::fileFor(*detail, selection, kind);
    }

    // A file that cannot be opened gives an empty array, the same as an empty file. Comparing with
    // oldBytes therefore also proves that the file is still there.
    QByteArray destinationBytes() const
    {
        QFile file(destination);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Only the destination is in the folder: no partial file was left behind.
    QStringList folderEntries() const
    {
        // Hidden files are listed too, as a partial file whose name starts with a dot would
        // otherwise go unseen.
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // The file route answers `bytes` after `ms`.
    void slowFileRoute(int ms, QByteArray bytes, int status = 200)
    {
        // The handler holds its own share of the counter, so the count stays valid for as long as
        // the route does.
        server->override("GET", u"/download/:uploadId/file/:fileId"_s,
                         [ms, bytes, status, asked = fileRequests](const Request &, Reply &reply) {
                             // Counted on arrival, before the delay. A test that sees the count
                             // rise knows the service has the request and has not yet answered it,
                             // provided it acts within `ms`.
                             ++*asked;
                             reply.after(ms, [bytes, status](Reply later) {
                                 // With any status but 200 the bytes are not used, so the failing
                                 // test passes an empty array.
                                 if (status == 200)
                                     later.send(200, bytes);
                                 else
                                     later.error(status, u"broken"_s, u"Broken"_s);
                             });
                         });
    }
};

} // namespace

void DownloadsTests::replacesTheExistingFileWhenComplete_data()
{
    QTest::addColumn<DownloadKind>("kind");
    // The rows come from the list of kinds, so a kind added there is tested without a change here.
    for (DownloadKind kind : allDownloadKinds())
        QTest::newRow(qPrintable(rawValue(kind))) << kind;
}

void DownloadsTests::replacesTheExistingFileWhenComplete()
{
    QFETCH(DownloadKind, kind);
    // The fixture's default recording is a sound, which would leave the video row without a file.
    // The type given here starts with "video/", so the bytes get the MP4 start as well.
    DownloadFixture f(kind == DownloadKind::video ? "video/quicktime" : "audio/wav");
    const std::optional<ReviewDetailFile> file = f.fileFor(kind);
    QVERIFY(file);
    QSignalSpy finished(&f.downloads, &MeetingDownloads::finished);
    QSignalSpy failed(&f.downloads, &MeetingDownloads::failed);
    QVERIFY(f.downloads.start(*f.detail, *file, kind, f.destination));
    QCOMPARE(f.downloads.downloadingKind(), kind);
    // Until the file is complete the user's file is untouched.
    QCOMPARE(f.destinationBytes(), oldBytes);
    QVERIFY(finished.wait(20000));
    // The message is guarded because the macro may evaluate it even when the check passes, and
    // then there is no failed[0] to read.
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed[0][0].toString()));
    QCOMPARE(finished[0][0].toString(), f.destination);
    const QByteArray bytes = f.destinationBytes();
    QVERIFY(!bytes.isEmpty());
    QVERIFY(bytes != oldBytes);
    QCOMPARE(f.folderEntries(), QStringList{u"export.bin"_s});
    QVERIFY(!f.downloads.downloadingKind());
}

void DownloadsTests::failedDownloadKeepsTheOldFile()
{
    DownloadFixture f;
    // No delay is needed: the answer cannot be handled before the wait below runs the event loop.
    f.slowFileRoute(0, {}, 500);
    QSignalSpy failed(&f.downloads, &MeetingDownloads::failed);
    const std::optional<ReviewDetailFile> file = f.fileFor(DownloadKind::transcript);
    QVERIFY(file);
    QVERIFY(f.downloads.start(*f.detail, *file, DownloadKind::transcript, f.destination));
    QVERIFY(failed.wait(20000));
    // The service's own text for this failure, "Broken", is not passed on. A refusal at the
    // earlier verify step does show the service's words, as refusalsAreShownAndKeepTheSession
    // checks.
    QCOMPARE(failed[0][0].toString(), u"Download failed"_s);
    QCOMPARE(f.destinationBytes(), oldBytes);
    QCOMPARE(f.folderEntries(), QStringList{u"export.bin"_s});
    QVERIFY(!f.downloads.downloadingKind());
}

void DownloadsTests::cancelledDownloadKeepsTheOldFile()
{
    DownloadFixture f;
    f.slowFileRoute(400, "new bytes");
    QSignalSpy finished(&f.downloads, &MeetingDownloads::finished);
    QSignalSpy failed(&f.downloads, &MeetingDownloads::failed);

    // A recording change stops a video or audio download, not a transcript.
    const std::optional<ReviewDetailFile> transcript = f.fileFor(DownloadKind::transcript);
    QVERIFY(transcript);
    // Three downloads share one object here: a transcript that outlives the recording cancel, a
    // recording that is cancelled, and a recording whose selection changes under it.
    QVERIFY(f.downloads.start(*f.detail, *transcript, DownloadKind::transcript, f.destination));
    f.downloads.cancelRecordingDownload();
    QCOMPARE(f.downloads.downloadingKind(), DownloadKind::transcript);
    QVERIFY(finished.wait(20000));
    QCOMPARE(f.destinationBytes(), QByteArray("new bytes"));

    // The transcript has replaced the destination by now. The old bytes are put back so that the
    // checks below can tell a kept file from a replaced one.
    QFile::remove(f.destination);
    QFile old(f.destination);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(oldBytes);
    // Closed by hand because `old` lives to the end of the test, and its bytes could otherwise
    // still sit in the buffer when the file is compared.
    old.close();
    // Drops the transcript's signal, or the later isEmpty checks would fail on it.
    finished.clear();
    std::optional<ReviewDetailFile> recording = f.fileFor(DownloadKind::audio);
    DownloadKind kind = DownloadKind::audio;
    // The selection may offer the recording as audio or as video. Either will do, since both kinds
    // count as a recording download.
    if (!recording) {
        recording = f.fileFor(DownloadKind::video);
        kind = DownloadKind::video;
    }
    QVERIFY(recording);
    // Taken as a base because the transcript used the same route. If that was one request, `asked`
    // is 1, the cancelled transfer brings the count to 2 and the stale one to 3.
    const int asked = *f.fileRequests;
    QVERIFY(f.downloads.start(*f.detail, *recording, kind, f.destination));
    QTRY_COMPARE(int(*f.fileRequests), asked + 1); // the transfer is under way
    f.downloads.cancelRecordingDownload();
    QVERIFY(!f.downloads.downloadingKind());
    // The transfer was given up: no answer of it is under way to arrive later.
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
    QVERIFY(finished.isEmpty());
    QVERIFY(failed.isEmpty());
    QCOMPARE(f.destinationBytes(), oldBytes);
    QCOMPARE(f.folderEntries(), QStringList{u"export.bin"_s});

    // A selection that changed under a running recording download makes it stale as well.
    QVERIFY(f.downloads.start(*f.detail, *recording, kind, f.destination));
    QTRY_COMPARE(int(*f.fileRequests), asked + 2);
    // Changed only after the request has arrived, so the download was valid when it started and
    // has to be found stale later. The plain assignment sends no signal; the new value is seen
    // when the selection source is next asked.
    f.selection->canPlay = false;
    // The transfer's answer arrives and is dropped: the download ends with nothing placed.
    QTRY_VERIFY_WITH_TIMEOUT(!f.downloads.downloadingKind(), 15000);
    QVERIFY(finished.isEmpty());
    QVERIFY(failed.isEmpty());
    QCOMPARE(f.destinationBytes(), oldBytes);
    QCOMPARE(f.folderEntries(), QStringList{u"export.bin"_s});
}

void DownloadsTests::leavingMidDownloadIsSafe()
{
    DownloadFixture f;
    f.slowFileRoute(300, "new bytes");
    // On the heap instead of the fixture's member, so that it can be destroyed while the answer is
    // still up to 300 ms away.
    auto *downloads = new MeetingDownloads;
    downloads->setApi(&f.api);
    const std::optional<ReviewDetailFile> file = f.fileFor(DownloadKind::summary);
    QVERIFY(file);
    QVERIFY(downloads->start(*f.detail, *file, DownloadKind::summary, f.destination));
    QTRY_COMPARE(int(*f.fileRequests), 1); // the transfer is under way
    delete downloads;
    // Waiting here lets a late answer arrive inside this test, where a callback into the deleted
    // object would show up.
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
    QCOMPARE(f.destinationBytes(), oldBytes);
    QCOMPARE(f.folderEntries(), QStringList{u"export.bin"_s});
}

void DownloadsTests::cancelAndLeavingAbortTheTransfer_data()
{
    QTest::addColumn<bool>("leave");
    QTest::newRow("cancel") << false;
    QTest::newRow("leave the page") << true;
}

void DownloadsTests::cancelAndLeavingAbortTheTransfer()
{
    QFETCH(bool, leave);
    DownloadFixture f;
    // A file far larger than the test waits for, written a piece every 10 ms while the
    // connection is open: what the service sees of the client's side.
    struct Feed {
        qint64 written = 0;
        bool closed = false;
        bool gone = false; // the writer went with the stream
    };
    // Shared by the route, the stream's callbacks and the test, since the stream may end before or
    // after the others let go.
    auto feed = std::make_shared<Feed>();
    f.server->override(
        "GET", u"/download/:uploadId/file/:fileId"_s, [feed](const Request &, Reply &reply) {
            // The announced length is 2^36 bytes, 64 GiB. At 64 KiB every 10 ms that takes nearly
            // three hours, so the transfer cannot complete and only the client can end it early.
            LocalService::Stream *stream =
                reply.body(200, "application/octet-stream", qint64(1) << 36);
            if (!stream)
                return;
            QObject::connect(stream, &LocalService::Stream::closed, stream,
                             [feed] { feed->closed = true; });
            QObject::connect(stream, &QObject::destroyed, [feed] { feed->gone = true; });
            // The timer is a child of the stream and goes with it, so it cannot fire on a stream
            // that no longer exists.
            auto *pace = new QTimer(stream);
            QObject::connect(pace, &QTimer::timeout, stream, [feed, stream] {
                // A new piece waits until the last one has left the buffer. Without this,
                // `written` would grow even if the client read nothing.
                if (!stream->isOpen() || stream->bytesToWrite() > 0)
                    return;
                stream->write(QByteArray(64 * 1024, 'x'));
                feed->written += 64 * 1024;
            });
            pace->start(10);
        });
    auto *downloads = new MeetingDownloads;
    downloads->setApi(&f.api);
    QSignalSpy finished(downloads, &MeetingDownloads::finished);
    QSignalSpy failed(downloads, &MeetingDownloads::failed);
    const std::optional<ReviewDetailFile> file = f.fileFor(DownloadKind::transcript);
    QVERIFY(file);
    QVERIFY(downloads->start(*f.detail, *file, DownloadKind::transcript, f.destination));
    // 256 KiB is four pieces of 64 KiB, enough to show that the body is flowing and not merely
    // that the request arrived.
    QTRY_VERIFY_WITH_TIMEOUT(feed->written >= 256 * 1024, 20000);

    if (leave) {
        delete downloads;
        // Null marks the leave case for the end of the test, where the object must not be used or
        // deleted again.
        downloads = nullptr;
    } else {
        downloads->cancel();
        QVERIFY(!downloads->downloadingKind());
    }
    // The client closes the connection: the service writes nothing more.
    QTRY_VERIFY_WITH_TIMEOUT(feed->closed, 20000);
    // Read once the close is known and compared after the stream is destroyed: equal values mean
    // no piece was written in between.
    const qint64 written = feed->written;
    QTRY_VERIFY_WITH_TIMEOUT(feed->gone, 15000);
    QCOMPARE(feed->written, written);
    // Retried instead of compared once, since a partial file may be removed a little after the
    // service sees the close.
    QTRY_COMPARE(f.folderEntries(), QStringList{u"export.bin"_s});
    QCOMPARE(f.destinationBytes(), oldBytes);
    if (downloads) {
        QVERIFY(finished.isEmpty());
        QVERIFY(failed.isEmpty());
        // The next download starts afresh.
        f.server->override("GET", u"/download/:uploadId/file/:fileId"_s,
                           [](const Request &, Reply &reply) { reply.send(200, "new bytes"); });
        // The same object and destination are used again, so anything left over from the cancelled
        // transfer would make this start or its result fail.
        QVERIFY(downloads->start(*f.detail, *file, DownloadKind::transcript, f.destination));
        QVERIFY(finished.wait(20000));
        QCOMPARE(f.destinationBytes(), QByteArray("new bytes"));
        delete downloads;
    }
}

void DownloadsTests::oneDownloadAtATime()
{
    DownloadFixture f;
    f.slowFileRoute(200, "new bytes");
    const std::optional<ReviewDetailFile> transcript = f.fileFor(DownloadKind::transcript);
    const std::optional<ReviewDetailFile> summary = f.fileFor(DownloadKind::summary);
    QVERIFY(transcript && summary);
    QVERIFY(f.downloads.start(*f.detail, *transcript, DownloadKind::transcript, f.destination));
    // A second start is refused through its return value; it is not queued and does not disturb
    // the running kind.
    QVERIFY(!f.downloads.start(*f.detail, *summary, DownloadKind::summary, f.destination));
    QCOMPARE(f.downloads.downloadingKind(), DownloadKind::transcript);
    // Made after the start without risk of missing the signal: the answer is 200 ms away and no
    // event loop has run since.
    QSignalSpy finished(&f.downloads, &MeetingDownloads::finished);
    QVERIFY(finished.wait(20000));
    // A recording still processing is refused.
    f.selection->availability = RecordingAvailability::processing;
    // The transcript's file serves as the argument; it is the kind passed with it that makes this
    // an audio download.
    ReviewDetailFile media = *transcript;
    QVERIFY(!f.downloads.start(*f.detail, media, DownloadKind::audio, f.destination));
}

void DownloadsTests::pageLoadsADemoMeeting()
{
    DownloadFixture f;
    MeetingPageModel page;
    page.setApi(&f.api);
    page.setTeamId(lumenTeam);
    // An empty revealer, so that a finished download does not show the file on the desktop running
    // the tests.
    page.setFileRevealer([](const QString &) {});
    QCOMPARE(page.mainTab(), MeetingTab::Summary);
    QCOMPARE(page.leftFraction(), 0.7);
    page.setLeftFraction(0.1);
    // A value out of range is clamped, not ignored: 0.1 becomes 0.3, where ignoring it would have
    // left 0.7.
    QCOMPARE(page.leftFraction(), 0.3);
    page.open(
        Review::fromJson(LocalService::find(*f.server, u"reviews"_s, u"uriId"_s, northwindMeeting)
                             .value_or(QJsonObject())));
    QTRY_VERIFY_WITH_TIMEOUT(page.model()->hasDetail(), 20000);
    // The player takes up the meeting's recording once the selection is known.
    QTRY_VERIFY_WITH_TIMEOUT(page.playback()->state() != MeetingPlaybackModel::State::Idle, 10000);
    QVERIFY(page.canDownload(u"transcript"_s));
    const QString name = page.suggestedFileName(u"transcript"_s);
    QVERIFY2(name.contains(u"Northwind renewal negotiation_transcript."_s), qPrintable(name));
    QSignalSpy failed(&page, &MeetingPageModel::actionFailed);
    QVERIFY(page.requestDownload(u"transcript"_s, f.destination));
    // True from requestDownload means only that the download was accepted. The kind's text also
    // empties after a failure, so the checks on `failed` and on the bytes have to follow.
    QTRY_VERIFY_WITH_TIMEOUT(page.downloads()->downloadingKindText().isEmpty(), 20000);
    QVERIFY(failed.isEmpty());
    QVERIFY(f.destinationBytes() != oldBytes);
    page.leave();
}

void DownloadsTests::leavingThePageMidLoadIsSafe()
{
    DownloadFixture f;
    const Review review =
        Review::fromJson(LocalService::find(*f.server, u"reviews"_s, u"uriId"_s, northwindMeeting)
                             .value_or(QJsonObject()));
    // Left at once, and once the service has answered one, two and four of its requests.
    for (int answered : {0, 1, 2, 4}) {
        // The log grows over all rounds, so each round counts from its own start: with 10 requests
        // logged before, the round for 4 waits until there are 14.
        const qsizetype before = f.server->requestLog().size();
        auto *page = new MeetingPageModel;
        page->setApi(&f.api);
        page->setTeamId(lumenTeam);
        page->open(review);
        // For 0 this holds at once, so that page is left without waiting for any request.
        QTRY_VERIFY_WITH_TIMEOUT(f.server->requestLog().size() >= before + answered, 15000);
        page->leave();
        delete page;
    }
    // Whatever answers were still under way arrive now and find nothing to call.
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
    // A page made while requests run also survives a reprocess answered after it went away.
    auto *page = new MeetingPageModel;
    page->setApi(&f.api);
    page->setTeamId(lumenTeam);
    page->open(review);
    QTRY_VERIFY_WITH_TIMEOUT(page->model()->hasDetail(), 20000);
    page->reprocess();
    QVERIFY(page->reprocessing());
    // Deleted without leave(), unlike the pages in the loop, so the destructor alone has to cope
    // with the running reprocess.
    delete page;
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
}

void DownloadsTests::freshPageKeepsStoredPreferences()
{
    QTemporaryDir dir;
    // Kept in a temporary folder so the user's real settings are neither read nor changed. Both
    // pages use this one object, and it outlives them.
    UserDefaults defaults(dir.filePath(u"defaults.json"_s));
    {
        // A first launch: insights expanded, the video shown, the shared notes.
        MeetingPageModel page;
        page.setDefaults(&defaults);
        QCOMPARE(page.preferences()->insightsCollapsed(), false);
        QCOMPARE(page.preferences()->showVideo(), true);
        QCOMPARE(page.preferences()->notesScope(), u"shared"_s);
        page.preferences()->setInsightsCollapsed(true);
        page.preferences()->setShowVideo(false);
        page.preferences()->setNotesScope(u"personal"_s);
        page.preferences()->setNotesScope(u"../elsewhere"_s); // not a scope: ignored
        page.setMainTab(MeetingTab::Notes);
        // 0.4 is within the allowed range, so finding 0.7 on the next page shows a fresh start and
        // not a clamped value. The notes tab above serves the same purpose.
        page.setLeftFraction(0.4);
    }
    // The next meeting's page starts with fresh view state and the stored choices.
    MeetingPageModel page;
    page.setDefaults(&defaults);
    QCOMPARE(page.preferences()->insightsCollapsed(), true);
    QCOMPARE(page.preferences()->showVideo(), false);
    QCOMPARE(page.preferences()->notesScope(), u"personal"_s);
    QCOMPARE(page.mainTab(), MeetingTab::Summary);
    QCOMPARE(page.transcriptTab(), TranscriptTab::Transcript);
    QCOMPARE(page.leftFraction(), 0.7);
    QCOMPARE(page.reprocessing(), false);
}

void DownloadsTests::reprocessSendsOneRequestThenReloads()
{
    DownloadFixture f;
    QStringList seen;
    f.server->setObserver([&seen](const Request &request) {
        seen.append(QString::fromLatin1(request.method) + u' ' + request.path);
    });
    MeetingPageModel page;
    page.setApi(&f.api);
    page.setTeamId(lumenTeam);
    page.open(
        Review::fromJson(LocalService::find(*f.server, u"reviews"_s, u"uriId"_s, northwindMeeting)
                             .value_or(QJsonObject())));
    // Waits for the whole load, not just the detail, so that its remaining requests do not land in
    // `seen` after it is cleared.
    QTRY_VERIFY_WITH_TIMEOUT(page.model()->hasDetail() && !page.model()->loading(), 20000);
    seen.clear();
    page.reprocess();
    page.reprocess(); // a second choice while the first runs sends nothing
    QVERIFY(page.reprocessing());
    QTRY_VERIFY_WITH_TIMEOUT(!page.reprocessing(), 20000);
    const auto count = [&seen](const QString &part) {
        return std::count_if(seen.cbegin(), seen.cend(),
                             [&part](const QString &line) { return line.contains(part); });
    };
    QCOMPARE(count(u"/reprocess"_s), 1);
    // The meeting was read again before the entry came back.
    const qsizetype at = seen.indexOf(QRegularExpression(u".*/reprocess$"_s));
    QVERIFY(at >= 0);
    // The search starts after the reprocess entry, so reads from before it do not count.
    QVERIFY2(std::any_of(seen.cbegin() + at + 1, seen.cend(),
                         [](const QString &line) {
                             // Ending in the meeting's id picks out the read of the meeting itself
                             // and leaves out longer paths below it.
                             return line.startsWith(u"GET "_s) && line.endsWith(northwindMeeting);
                         }),
             qPrintable(seen.join(u", "_s)));
    page.leave();
}

// A download's or a reprocess's refusal, for the session's sake too, shows its message like any
// other failure; the session stands while the service still knows it.
void DownloadsTests::refusalsAreShownAndKeepTheSession_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("download") << u"download"_s;
    QTest::newRow("reprocess") << u"reprocess"_s;
}

void DownloadsTests::refusalsAreShownAndKeepTheSession()
{
    QFETCH(QString, action);
    DownloadFixture f;
    // The error code speaks of the session, which makes the client ask the service whether the
    // session still holds. The message is what the user should see.
    const auto refuse = [](const Request &, Reply &reply) {
        reply.error(403, u"auth_invalid_session"_s, u"Only the meeting's owner may do this"_s);
    };
    // The download is refused at its verify request, so the destination must stay as it was.
    f.server->override("POST", u"/download/:reviewUriId/verify"_s, refuse);
    f.server->override("POST", u"/team/:teamId/reviews/:uriId/reprocess"_s, refuse);
    QSignalSpy rejected(&f.api, &APIClient::sessionRejected);
    TestSupport::SessionAnswers answers(f.api.session());
    MeetingPageModel page;
    page.setApi(&f.api);
    page.setTeamId(lumenTeam);
    page.open(
        Review::fromJson(LocalService::find(*f.server, u"reviews"_s, u"uriId"_s, northwindMeeting)
                             .value_or(QJsonObject())));
    QTRY_VERIFY_WITH_TIMEOUT(page.model()->hasDetail() && !page.model()->loading(), 20000);
    // Made after the load, so that the one failure expected below can only come from the action.
    QSignalSpy failed(&page, &MeetingPageModel::actionFailed);
    if (action == u"download"_s)
        QVERIFY(page.requestDownload(u"transcript"_s, f.destination));
    else
        page.reprocess();
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 20000);
    QCOMPARE(failed[0][0].toString(), u"Only the meeting's owner may do this"_s);
    QCOMPARE(f.destinationBytes(), oldBytes);
    // The session was asked about and stands.
    QTRY_VERIFY(answers.count(u"/auth/info"_s) >= 1);
    // Gives a rejection that is still queued the chance to arrive before the count is compared
    // with 0.
    QCoreApplication::processEvents();
    QCOMPARE(rejected.size(), 0);
    page.leave();
}

void DownloadsTests::takesThePendingSearchSeekOnceReady()
{
    // Sets where GStreamer keeps its plugin registry. It reads the variable when it is
    // initialised, so this comes before the page and its playback exist.
    qputenv("GST_REGISTRY", QByteArray(qgetenv("HOME") + "/gst-registry.bin"));
    DownloadFixture f;
    QByteArray pcm;
    // 16000 samples a second for six seconds is 96000 samples. The sign flips every 20 samples, so
    // a full wave is 40 samples, or 400 Hz.
    for (int i = 0; i < 16000 * 6; ++i) { // six seconds of a quiet square wave
        const qint16 sample = (i / 20) % 2 ? 2000 : -2000;
        // WAV samples are stored low byte first: 2000 is 0x07D0 and goes in as D0 07, and -2000 as
        // 30 F8.
        pcm.append(char(sample & 0xff)).append(char((sample >> 8) & 0xff));
    }
    // Replaces the fixture's unplayable bytes before the page loads. The seek to 2.0 lies well
    // inside the six seconds.
    QVERIFY(
        LocalService::putRecording(*f.server, northwindMeeting, LocalService::wavFile(pcm, 16000)));
    Navigator navigator(nullptr);
    navigator.setPendingSearchSeek(2.0, northwindMeeting);
    MeetingPageModel page;
    page.setApi(&f.api);
    page.setTeamId(lumenTeam);
    page.setNavigator(&navigator);
    QVERIFY(navigator.pendingSearchSeek()); // kept until the recording can seek
    page.open(
        Review::fromJson(LocalService::find(*f.server, u"reviews"_s, u"uriId"_s, northwindMeeting)
                             .value_or(QJsonObject())));
    QTRY_VERIFY_WITH_TIMEOUT(page.playback()->ready(), 30000);
    // The page takes the seek only after playback is ready, and taking it clears it from the
    // navigator.
    QTRY_VERIFY_WITH_TIMEOUT(!navigator.pendingSearchSeek(), 5000);
    // The seek waits for the first play: the page made no player for it.
    QVERIFY(!page.playback()->player());
    // With no player made, a clock above 0 can only come from the seek, so the position is already
    // shown before the first play.
    QVERIFY(page.playback()->clock()->currentTime() > 0);
    page.leave();
}
