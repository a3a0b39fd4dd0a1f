#include "MeetingPageTests.h"

#include "../MeetingNotesTests/NotesFixture.h"
#include "API/Models/MeetingRecords.h"
#include "API/NotesApi.h"
#include "App/DeepLinks.h"
#include "AppStandIns.h"
#include "Await.h"
#include "ClientIdle.h"
#include "Contracts/MeetingOverlay.h"
#include "Contracts/MeetingPanelTarget.h"
#include "Contracts/Navigator.h"
#include "Contracts/WindowChrome.h"
#include "Features/MeetingPage/MeetingPageModel.h"
#include "HeldRoute.h"
#include "LocalServiceFixture.h"
#include "MeetingJson.h"
#include "MeetingNotes/NotesSaveKeeper.h"
#include "MeetingNotes/NotesText.h"
#include "RoundTrip.h"
#include "RouteHelpers.h"
#include "Transcript/TranscriptSaveKeeper.h"
#include "VersionDemo.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using LocalService::Reply;
using LocalService::Request;

namespace {

const QString team = u"tm_lumen"_s;
const QString meeting = u"northwind-renewal"_s;

// A page on the demo meeting, signed in as Ana, opened from the navigator; every request the
// service sees is kept, and links the page opens are recorded instead of reaching a browser.
struct PageFixture {
    std::unique_ptr<LocalService::Server> server = TestSupport::startLocalService();
    APIClient api{[this] { return server->baseUrl(); },
                  [] { return std::optional<QString>(u"demo-token"_s); }};
    Navigator navigator{nullptr};
    QStringList seen;
    QList<QUrl> opened;
    QStringList revealed;
    std::unique_ptr<MeetingPageModel> page = std::make_unique<MeetingPageModel>();

    // `prepare` readies the service before the page opens its meeting.
    explicit PageFixture(const QString &teamId = team, const QString &uriId = meeting,
                         const std::function<void(LocalService::Server &)> &prepare = {})
    {
        if (prepare)
            prepare(*server);
        server->setObserver([this](const Request &request) {
            seen.append(QString::fromLatin1(request.method) + u' ' + request.path);
        });
        page->setApi(&api);
        page->setTeamId(teamId);
        page->setNavigator(&navigator);
        page->setUrlOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        page->setFileRevealer([this](const QString &path) { revealed << path; });
        const QJsonObject record =
            LocalService::find(*server, u"reviews"_s, u"uriId"_s, uriId).value_or(QJsonObject());
        navigator.open(MeetingRecords::of(Review::fromJson(record)));
        page->setMeeting(navigator.openedMeeting());
    }
    void setStatus(const QString &uriId, const QString &status)
    {
        QJsonObject review =
            LocalService::find(*server, u"reviews"_s, u"uriId"_s, uriId).value_or(QJsonObject());
        review.insert(u"status"_s, status);
        LocalService::put(*server, u"reviews"_s, review);
    }
    ~PageFixture()
    {
        if (page)
            page->leave();
    }
    bool loaded() const { return page->model()->hasDetail() && !page->model()->loading(); }
    qsizetype count(const QString &part) const
    {
        return std::count_if(seen.cbegin(), seen.cend(),
                             [&part](const QString &line) { return line.contains(part); });
    }
};

} // namespace

void PageModelTests::linksOpenOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("callUrl");
    QTest::addColumn<bool>("joins");
    QTest::newRow("https") << u"https://meet.example.com/abc"_s << true;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    QTest::newRow("file") << u"file:///home/ana/.ssh/id_rsa"_s << false;
}

void PageModelTests::linksOpenOnlyWebAddresses()
{
    QFETCH(QString, callUrl);
    QFETCH(bool, joins);
    // No client: the listed meeting is all the page knows.
    MeetingPageModel page;
    QList<QUrl> opened;
    page.setUrlOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    page.setMeeting(MeetingRecords::of(Review::fromJson(QJsonObject{{u"id"_s, u"rv_1"_s},
                                                                    {u"uriId"_s, u"a/b?c"_s},
                                                                    {u"title"_s, u"Weekly"_s},
                                                                    {u"status"_s, u"scheduled"_s},
                                                                    {u"callUrl"_s, callUrl}})));
    QCOMPARE(page.review().uriId, u"a/b?c"_s);
    QCOMPARE(page.header().showJoinButton, joins);
    page.join();
    QCOMPARE(opened.size(), joins ? 1 : 0);
    if (joins)
        QCOMPARE(opened[0], QUrl(callUrl));
    // "Open on web" goes to the dashboard with the id as one segment.
    opened.clear();
    page.openOnWeb();
    QCOMPARE(opened.size(), 1);
    QVERIFY2(opened[0].toString(QUrl::FullyEncoded).endsWith(u"/dashboard/meeting/a%2Fb%3Fc"_s),
             qPrintable(opened[0].toString()));
    // The page shows one meeting: another record handed later is ignored.
    page.setMeeting(MeetingRecord(u"rv_2"_s, u"other"_s));
    QCOMPARE(page.review().id, u"rv_1"_s);
}

// The meeting shown, opened again with a newer record: the page keeps its state and reads
// nothing again, and its header takes the record's title and badge. Another meeting's record is
// another page's.
void PageModelTests::theSameMeetingTakesANewerRecord()
{
    PageFixture f;
    QTRY_VERIFY_WITH_TIMEOUT(f.loaded(), 20000);
    f.page->setMainTab(MeetingTab::Notes);
    f.page->setTranscriptTab(TranscriptTab::Highlights);
    f.page->setLeftFraction(0.5);
    QVERIFY(!f.page->header().isPrivate);
    f.seen.clear();

    QJsonObject record =
        LocalService::find(*f.server, u"reviews"_s, u"uriId"_s, meeting).value_or(QJsonObject());
    record.insert(u"title"_s, u"Northwind renewal, moved"_s);
    record.insert(u"accessLevel"_s, u"private"_s);
    f.navigator.open(MeetingRecords::of(Review::fromJson(record)));
    f.page->setMeeting(f.navigator.openedMeeting());
    QCOMPARE(f.page->header().breadcrumbTitle, u"Northwind renewal, moved"_s);
    QVERIFY(f.page->header().isPrivate);
    QCOMPARE(f.page->mainTab(), MeetingTab::Notes);
    QCOMPARE(f.page->transcriptTab(), TranscriptTab::Highlights);
    QCOMPARE(f.page->leftFraction(), 0.5);

    const QJsonObject other =
        LocalService::find(*f.server, u"reviews"_s, u"uriId"_s, u"weekly-product-sync-0224"_s)
            .value_or(QJsonObject());
    QVERIFY(!other.isEmpty());
    f.page->setMeeting(MeetingRecords::of(Review::fromJson(other)));
    QCOMPARE(f.page->header().breadcrumbTitle, u"Northwind renewal, moved"_s);
    QCOMPARE(f.page->meeting().id(), record.value(u"id"_s).toString());
    QCoreApplication::processEvents();
    // The recording streams on as the player asks for it; nothing of the meeting is read again.
    QStringList reads = f.seen.filter(u"GET"_s);
    reads.removeIf([](const QString &line) { return line.contains(u"/file/"_s); });
    QVERIFY2(reads.isEmpty(), qPrintable(reads.join(u'\n')));
}

void PageModelTests::titleEditing()
{
    PageFixture f;
    QTRY_VERIFY_WITH_TIMEOUT(f.loaded(), 20000);
    const QString listed = f.page->header().breadcrumbTitle;
    MeetingTitleEditor *editor = f.page->titleEditor();
    editor->start();
    QVERIFY(editor->editing());
    QCOMPARE(editor->draft(), f.page->header().shownTitle);
    editor->setDraft(u" \t "_s);
    QVERIFY(!editor->canSave());
    editor->save(); // blank: nothing sent, the editor stays
    QVERIFY(!editor->saving());
    editor->setDraft(u"  Renewal, final round  "_s);
    editor->save();
    QVERIFY(editor->saving());
    QVERIFY(!editor->canSave());
    QTRY_VERIFY_WITH_TIMEOUT(!editor->saving(), 10000);
    QVERIFY(!editor->editing());
    QCOMPARE(f.page->header().shownTitle, u"Renewal, final round"_s);
    QCOMPARE(f.page->header().breadcrumbTitle, listed); // the title the page was opened with

    // A save the service refuses keeps the editor open with the typed text and says why.
    f.server->override("PATCH", u"/team/:teamId/reviews/:uriId"_s,
                       [](const Request &, Reply &reply) {
                           reply.error(422, u"invalid"_s, u"Title is too long"_s);
                       });
    editor->start();
    editor->setDraft(u"Another"_s);
    editor->save();
    QTRY_VERIFY_WITH_TIMEOUT(!editor->saving(), 10000);
    QVERIFY(editor->editing());
    QCOMPARE(editor->draft(), u"Another"_s);
    QCOMPARE(f.page->errorLine(), u"Title is too long"_s);
    // Cancel throws the text away; the next edit starts from the shown title.
    editor->cancel();
    QVERIFY(!editor->editing());
    editor->start();
    QCOMPARE(editor->draft(), u"Renewal, final round"_s);
}

// Presses on the title row while its save runs (Save or Return again, Cancel, the editor opened
// anew): the row rests (no save, no cancel) and nothing more is sent; the text typed stays in the
// field, so a refused save keeps it to be sent again.
void PageModelTests::titlePressesWhileItSaves_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("refused");
    QTest::newRow("save again") << u"save"_s << false;
    QTest::newRow("cancel") << u"cancel"_s << false;
    QTest::newRow("opened anew") << u"start"_s << false;
    QTest::newRow("save again, then refused") << u"save"_s << true;
    QTest::newRow("cancel, then refused") << u"cancel"_s << true;
    QTest::newRow("opened anew, then refused") << u"start"_s << true;
}

void PageModelTests::titlePressesWhileItSaves()
{
    QFETCH(QString, press);
    QFETCH(bool, refused);
    PageFixture f;
    QTRY_VERIFY_WITH_TIMEOUT(f.loaded(), 20000);
    const QString before = f.page->header().shownTitle;
    MeetingTitleEditor *editor = f.page->titleEditor();
    TestSupport::HeldRoute held(*f.server, "PATCH", u"/team/:teamId/reviews/:uriId"_s);
    editor->start();
    editor->setDraft(u"Renewal, final round"_s);
    editor->save();
    QTRY_COMPARE(held.waiting(), 1);
    QVERIFY(editor->saving() && !editor->canSave());
    if (press == u"save")
        editor->save();
    else if (press == u"cancel")
        editor->cancel();
    else
        editor->start();
    QVERIFY(editor->saving() && editor->editing());
    QCOMPARE(editor->draft(), u"Renewal, final round"_s);
    QVERIFY(TestSupport::roundTrip(f.api));
    QCOMPARE(held.count(), 1);

    if (refused)
        held.fail(422);
    else
        held.release();
    QTRY_VERIFY_WITH_TIMEOUT(!editor->saving(), 10000);
    QCOMPARE(editor->editing(), refused);
    QCOMPARE(f.page->header().shownTitle, refused ? before : u"Renewal, final round"_s);
    if (refused)
        QCOMPARE(editor->draft(), u"Renewal, final round"_s);
    QCOMPARE(held.count(), 1);
}

void PageModelTests::deleteLeavesThePage()
{
    PageFixture f;
    QTRY_VERIFY_WITH_TIMEOUT(f.loaded(), 20000);
    // Nothing is sent before the confirmation's "Delete" (the menu and the confirmation are the
    // view's: PageViewTests). Every request of the load has been answered by now.
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
    QCOMPARE(f.count(u"/cancel"_s), 0);

    f.page->deleteMeeting();
    QVERIFY(f.page->deleting());
    f.page->deleteMeeting(); // a second "Delete" while one runs sends nothing more
    QTRY_VERIFY_WITH_TIMEOUT(!f.navigator.openedMeeting().isValid(), 10000);
    QVERIFY(!f.page->deleting());
    QCOMPARE(f.count(u"POST /team/tm_lumen/reviews/northwind-renewal/cancel"_s), 1);
    QVERIFY(f.page->errorLine().isEmpty());
}

// The toolbar's "Action Items" leaves the meeting as the summary's link does: the meeting closes
// (a details drawer shown for it stays until closed), the sidebar comes back as the user had it,
// and the page shows this meeting's items with the selection left alone.
void PageModelTests::actionItemsLeaveTheMeetingAsTheSummaryDoes()
{
    PageFixture f;
    QTRY_VERIFY_WITH_TIMEOUT(f.loaded(), 20000);
    WindowChrome chrome;
    Navigator navigator(&chrome);
    navigator.open(f.navigator.openedMeeting());
    QVERIFY(chrome.sidebarCollapsed());
    chrome.setMeetingPanel(QVariant::fromValue(MeetingPanelTarget::make(meeting, {}, {})));
    navigator.setActionItemsSelectedItemId(u"asked-before"_s);
    f.page->setNavigator(&navigator);

    f.page->openActionItems();
    QVERIFY(!navigator.openedMeeting().isValid());
    QCOMPARE(navigator.section(), Section::ActionItems);
    QCOMPARE(navigator.actionItemsMeetingFilter(), f.page->model()->review().id);
    QCOMPARE(navigator.actionItemsSelectedItemId(), u"asked-before"_s);
    QVERIFY(!chrome.sidebarCollapsed());
    QVERIFY(chrome.meetingPanel().isValid());
}

void PageModelTests::rejectedDeleteKeepsThePage()
{
    PageFixture f;
    QTRY_VERIFY_WITH_TIMEOUT(f.loaded(), 20000);
    f.server->override("POST", u"/team/:teamId/reviews/:uriId/cancel"_s,
                       [](const Request &, Reply &reply) {
                           reply.error(403, u"forbidden"_s, u"Only the owner can delete"_s);
                       });
    f.page->deleteMeeting();
    QTRY_VERIFY_WITH_TIMEOUT(!f.page->deleting(), 10000);
    QVERIFY(f.navigator.openedMeeting().isValid());
    QCOMPARE(f.page->errorLine(), u"Only the owner can delete"_s);
}

void PageModelTests::withoutWorkspaceNothingIsSent()
{
    PageFixture f(QString{});
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
    f.seen.clear();
    f.page->deleteMeeting();
    QTRY_VERIFY(!f.page->deleting());
    f.page->reprocess();
    QVERIFY(!f.page->reprocessing());
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
    QCOMPARE(f.count(u"/cancel"_s), 0);
    QCOMPARE(f.count(u"/reprocess"_s), 0);
    QVERIFY(f.navigator.openedMeeting().isValid());
    QVERIFY(f.page->errorLine().isEmpty());
}

void PageModelTests::failedReprocessDoesNotReload()
{
    PageFixture f;
    QTRY_VERIFY_WITH_TIMEOUT(f.loaded(), 20000);
    f.server->override("POST", u"/team/:teamId/reviews/:uriId/reprocess"_s,
                       [](const Request &, Reply &reply) {
                           reply.error(409, u"busy"_s, u"The meeting is still processing"_s);
                       });
    f.seen.clear();
    f.page->reprocess();
    QVERIFY(f.page->reprocessing());
    QTRY_VERIFY_WITH_TIMEOUT(!f.page->reprocessing(), 10000);
    QCOMPARE(f.page->errorLine(), u"The meeting is still processing"_s);
    QCOMPARE(f.count(u"GET /team/tm_lumen/reviews/northwind-renewal"_s), 0);
}

void PageModelTests::copySummary()
{
    PageFixture f;
    QTRY_VERIFY_WITH_TIMEOUT(f.loaded() && f.page->model()->hasSummary(), 20000);
    QGuiApplication::clipboard()->setText(u"before"_s);
    // The copy button's check mark is the toolbar's (PageViewTests::pageWideAndNarrow).
    QVERIFY(f.page->copySummary());
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY(copied != u"before"_s);
    QVERIFY2(copied.contains(u"\n• "_s), qPrintable(copied));
}

// Meeting settings open the window's details drawer on this meeting, without a calendar event.
// A change saved there wins over the title and style edited on the page: the page drops its own
// and fetches the meeting again. A change reported after the page has gone reaches nothing.
void PageModelTests::meetingSettingsReloadAfterAChange()
{
    PageFixture f;
    WindowChrome chrome;
    f.page->setChrome(&chrome);
    QTRY_VERIFY_WITH_TIMEOUT(f.loaded(), 20000);
    MeetingDetailModel *model = f.page->model();
    f.page->titleEditor()->start();
    f.page->titleEditor()->setDraft(u"Renewal, edited here"_s);
    f.page->titleEditor()->save();
    QTRY_VERIFY_WITH_TIMEOUT(!f.page->titleEditor()->saving(), 10000);
    model->actions()->changeStyle(u"sales-call"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!model->summaryRefreshing(), 10000);
    QCOMPARE(model->currentStyle(), u"sales-call"_s);

    f.page->openMeetingSettings();
    const MeetingPanelTarget target = chrome.meetingPanel().value<MeetingPanelTarget>();
    QVERIFY(!target.id.isEmpty());
    QCOMPARE(target.reviewUriId, std::optional<QString>(meeting));
    QVERIFY(target.event.isNull());

    // The drawer saves another title and style.
    QJsonObject record = *LocalService::find(*f.server, u"reviews"_s, u"uriId"_s, meeting);
    record.insert(u"title"_s, u"Northwind renewal, from the drawer"_s);
    record.insert(u"style"_s, u"tm"_s);
    LocalService::put(*f.server, u"reviews"_s, record);
    const QString fetch = u"GET /team/tm_lumen/reviews/"_s + meeting;
    const qsizetype fetched = f.seen.count(fetch);
    target.notifyChanged();
    QTRY_VERIFY_WITH_TIMEOUT(f.seen.count(fetch) > fetched && f.loaded(), 10000);
    QTRY_COMPARE(f.page->header().shownTitle, u"Northwind renewal, from the drawer"_s);
    QCOMPARE(model->currentStyle(), u"tm"_s);

    f.page->leave();
    f.page.reset();
    const qsizetype before = f.seen.size();
    target.notifyChanged();
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
    QCOMPARE(f.seen.size(), before);
}

void PageModelTests::leavingWhileRequestsRunIsSafe()
{
    // The page goes away while a delete, a title save and a reprocess are answered slowly.
    PageFixture f;
    QTRY_VERIFY_WITH_TIMEOUT(f.loaded(), 20000);
    for (const auto &[method, path] :
         {std::pair{"POST", u"/team/:teamId/reviews/:uriId/cancel"_s},
          std::pair{"PATCH", u"/team/:teamId/reviews/:uriId"_s},
          std::pair{"POST", u"/team/:teamId/reviews/:uriId/reprocess"_s}})
        f.server->override(method, path, [](const Request &, Reply &reply) {
            reply.after(300, [](Reply later) { later.error(500, u"slow"_s, u"Slow"_s); });
        });
    f.page->deleteMeeting();
    f.page->titleEditor()->setDraft(u"Late"_s);
    f.page->titleEditor()->save();
    f.page->reprocess();
    f.page->leave();
    f.page.reset();
    // The answers arrive and find nothing to call.
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api.session()), 60000);
    QVERIFY(f.navigator.openedMeeting().isValid());
}

void PageModelTests::downloadChecksAfterTheSaveDialog()
{
    PageFixture f;
    QTRY_VERIFY_WITH_TIMEOUT(f.loaded(), 20000);
    QVERIFY(f.page->downloadableKinds().contains(u"transcript"_s));
    QTemporaryDir folder;
    const QString destination = folder.filePath(u"notes.json"_s);
    // Only a local file is a destination.
    QVERIFY(!f.page->prepareDownload(u"transcript"_s).isEmpty());
    QVERIFY(!f.page->saveDownload(u"transcript"_s, QUrl(u"https://example.com/x"_s)));
    // The dialog was opened for the transcript: the answer cannot start another kind.
    QVERIFY(!f.page->prepareDownload(u"transcript"_s).isEmpty());
    QVERIFY(!f.page->saveDownload(u"summary"_s, QUrl::fromLocalFile(destination)));
    const QString name = f.page->prepareDownload(u"transcript"_s);
    QVERIFY2(name.endsWith(u"_transcript.json"_s), qPrintable(name));
    QVERIFY(f.page->saveDownload(u"transcript"_s, QUrl::fromLocalFile(destination)));
    // While it runs the dialog offers nothing more.
    QVERIFY(f.page->prepareDownload(u"summary"_s).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(f.page->downloads()->downloadingKindText().isEmpty(), 20000);
    QVERIFY(QFile::exists(destination));
    // The saved file is shown in the file manager.
    QCOMPARE(f.revealed, QStringList{destination});
}

namespace {

// A page signed in as Ana (its notes open only with a session), on the demo meeting, whose
// leftover notes go to `keeper`, which outlives it as the program's does.
struct SignedInPage {
    std::unique_ptr<LocalService::Server> server = TestSupport::startLocalService();
    QTemporaryDir folder;
    NotesClient ana;
    NotesSaveKeeper keeper;
    std::unique_ptr<MeetingPageModel> page = std::make_unique<MeetingPageModel>();

    bool open()
    {
        if (!ana.signIn(server->baseUrl(), folder.path(), u"demo-token"_s))
            return false;
        page->setApi(ana.api.get());
        page->setSession(ana.auth.get());
        page->setTeamId(*ana.auth->activeTeamId());
        page->setNotesKeeper(&keeper);
        const QJsonObject record =
            LocalService::find(*server, u"reviews"_s, u"uriId"_s, meeting).value_or(QJsonObject());
        page->setMeeting(MeetingRecords::of(Review::fromJson(record)));
        return true;
    }
    QString serviceNotes()
    {
        const NotesSnapshot snapshot =
            TestSupport::await(ana.api->notes().getNotes(*ana.auth->activeTeamId(), meeting));
        return NotesText::render(snapshot.blocks);
    }
};

} // namespace

void PageModelTests::notesTypedJustBeforeLeavingAreSaved_data()
{
    QTest::addColumn<bool>("serviceAway");
    QTest::newRow("service answers") << false;
    // The save fails while the page goes; the keeper retries until the service is back.
    QTest::newRow("service away at first") << true;
}

void PageModelTests::notesTypedJustBeforeLeavingAreSaved()
{
    QFETCH(bool, serviceAway);
    SignedInPage f;
    QVERIFY(f.open());
    PrepNotesModel *notes = f.page->prep();
    QTRY_VERIFY_WITH_TIMEOUT(notes->editable(), 10000);
    const QString typed = u"Follow up with Dana on the renewal"_s;
    if (serviceAway)
        f.server->goAway();
    // Typed, then the page leaves at once, well within the 0.6 s the editor waits to save.
    notes->setEditableText(typed);
    notes->requestSave();
    f.page->leave();
    f.page.reset();
    QCOMPARE(f.keeper.count(), 1);
    if (serviceAway) {
        // The keeper's first save fails; its retry waits for the service.
        QPointer<PrepNotesModel> kept = f.keeper.findChild<PrepNotesModel *>();
        QVERIFY(kept);
        QTRY_VERIFY_WITH_TIMEOUT(kept && kept->isRetryPending(), 15000);
        QVERIFY(f.server->comeBack());
    }
    QTRY_COMPARE_WITH_TIMEOUT(f.keeper.count(), 0, 15000);
    QCOMPARE(f.serviceNotes(), typed);
}

namespace {

const QString segmentsRoute = u"/team/:teamId/reviews/:uriId/transcript/segments"_s;

// Pages on the demo meeting, one after the other, whose transcript edits still waiting when they
// leave go to `keeper`, which outlives them as the program's does.
struct TranscriptPages {
    std::unique_ptr<LocalService::Server> server = TestSupport::startLocalService();
    APIClient api{[this] { return server->baseUrl(); },
                  [] { return std::optional<QString>(u"demo-token"_s); }};
    TranscriptSaveKeeper keeper;
    QList<QJsonObject> sentOps; // the first operation of every segment save, in order

    TranscriptPages()
    {
        server->setObserver([this](const Request &request) {
            if (request.method == "PATCH" && request.path.endsWith(u"/transcript/segments"_s))
                sentOps.append(
                    request.json().toObject().value(u"ops"_s).toArray().at(0).toObject());
        });
    }
    // A page showing the meeting's transcript.
    std::unique_ptr<MeetingPageModel> open()
    {
        auto page = std::make_unique<MeetingPageModel>();
        page->setApi(&api);
        page->setTeamId(team);
        page->setTranscriptKeeper(&keeper);
        const QJsonObject record =
            LocalService::find(*server, u"reviews"_s, u"uriId"_s, meeting).value_or(QJsonObject());
        page->setMeeting(MeetingRecords::of(Review::fromJson(record)));
        return page;
    }
    static bool shown(const MeetingPageModel &page)
    {
        return page.model()->transcriptDocument()->transcriptState() ==
               TranscriptDocument::TranscriptState::Ready;
    }
    // The texts the service holds now, read by a document of its own.
    QStringList serviceTexts()
    {
        TranscriptDocument fresh;
        fresh.setApi(&api);
        fresh.setTeamId(team);
        fresh.setReviewUriId(meeting);
        TestSupport::await(fresh.load());
        QStringList texts;
        for (const MeetingTranscriptGroup &group : fresh.groups())
            texts.append(group.text);
        return texts;
    }
};

QString segmentOf(const MeetingPageModel &page, int block)
{
    return page.model()->transcriptDocument()->groups().at(block).segmentIds.first();
}

} // namespace

void PageModelTests::transcriptEditsQueuedWhenLeavingReachTheService()
{
    TranscriptPages f;
    auto page = f.open();
    QTRY_VERIFY_WITH_TIMEOUT(f.shown(*page), 20000);
    TranscriptDocument *document = page->model()->transcriptDocument();
    // The first edit goes out at once; the second waits behind it when the page leaves.
    document->editText(segmentOf(*page, 1), u"Saved after the page left."_s);
    document->editText(segmentOf(*page, 2), u"Queued when the page left."_s);
    QCOMPARE(document->unsavedEditCount(), 2);
    page->leave();
    page.reset();
    QCOMPARE(f.keeper.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(f.keeper.count(), 0, 15000);
    QCOMPARE(f.sentOps.size(), 2);
    const QStringList texts = f.serviceTexts();
    QCOMPARE(texts.at(1), u"Saved after the page left."_s);
    QCOMPARE(texts.at(2), u"Queued when the page left."_s);
}

void PageModelTests::refusedTranscriptEditsReturnWithTheMeeting_data()
{
    QTest::addColumn<bool>("refusedBeforeLeaving");
    QTest::newRow("refused after the page left") << false;
    QTest::newRow("refused while the page showed") << true;
}

void PageModelTests::refusedTranscriptEditsReturnWithTheMeeting()
{
    QFETCH(bool, refusedBeforeLeaving);
    TranscriptPages f;
    f.server->override("PATCH", segmentsRoute, [](const Request &, Reply &reply) {
        reply.after(300,
                    [](Reply later) { later.error(500, u"server_error"_s, u"Saving is down"_s); });
    });
    auto page = f.open();
    QTRY_VERIFY_WITH_TIMEOUT(f.shown(*page), 20000);
    const QStringList before = f.serviceTexts();
    const QString first = segmentOf(*page, 1);
    TranscriptDocument *document = page->model()->transcriptDocument();
    document->editText(first, u"Refused first."_s);
    document->editText(segmentOf(*page, 2), u"Refused second."_s);
    if (refusedBeforeLeaving)
        QTRY_VERIFY(document->saveFailed());
    page->leave();
    page.reset();
    QTRY_COMPARE_WITH_TIMEOUT(f.keeper.keptCount(), 1, 15000);
    QCOMPARE(f.sentOps.size(), 1); // the second waited behind the refused one
    QCOMPARE(f.serviceTexts(), before);

    // The meeting shows again: both edits are there, refused and waiting for Retry or Discard,
    // never shown as saved.
    page = f.open();
    QTRY_VERIFY_WITH_TIMEOUT(f.shown(*page), 20000);
    document = page->model()->transcriptDocument();
    QCOMPARE(f.keeper.count(), 0);
    QVERIFY(document->saveFailed());
    QVERIFY(!document->saving());
    QCOMPARE(document->unsavedEditCount(), 2);
    QCOMPARE(document->editErrorText(), u"Saving is down"_s);
    QCOMPARE(document->groups().at(1).text, u"Refused first."_s);
    QCOMPARE(document->groups().at(2).text, u"Refused second."_s);
    // Retry sends them again, the refused one first.
    document->retrySaves();
    QTRY_COMPARE(f.sentOps.size(), 2);
    QCOMPARE(f.sentOps.last().value(u"segmentId"_s).toString(), first);
    QTRY_VERIFY(document->saveFailed());
    QCOMPARE(document->unsavedEditCount(), 2);
}

void PageModelTests::mentionCandidatesLoadWithTheNotesTab()
{
    SignedInPage f;
    QVERIFY(f.open());
    PrepMentionSource *mentions = f.page->mentions();
    // Loaded when the notes show, not before: the page has loaded and its opening requests are
    // answered. On a very busy machine the page's polls may keep the client from ever looking
    // idle; the source must still not have loaded by then.
    QTRY_VERIFY_WITH_TIMEOUT(f.page->model()->hasDetail() && !f.page->model()->loading(), 60000);
    QTest::qWaitFor([&] { return TestSupport::clientIdle(f.ana.api->session()); }, 20000);
    QVERIFY(!mentions->loadedTeamId());
    f.page->setMainTab(MeetingTab::Notes);
    QTRY_VERIFY_WITH_TIMEOUT(!mentions->candidates().isEmpty(), 10000);
    QStringList kinds;
    for (const QVariant &candidate : mentions->candidates())
        kinds << candidate.toMap().value(u"kind"_s).toString();
    QVERIFY(kinds.contains(u"person"_s));
    QVERIFY(kinds.contains(u"meeting"_s));
}

void PageModelTests::notesAskGoesToTheAskDock()
{
    PageFixture f;
    TestAskDock dock;
    f.page->setAskDock(&dock);
    // The dock learns the meeting on screen, and its times play on this page.
    QCOMPARE(dock.pageMeeting.uriId, f.page->review().uriId);
    QCOMPARE(dock.pageMeeting.title, f.page->review().displayTitle());
    QVERIFY(dock.seekPage(f.page->review().uriId, 42));
    QVERIFY(!dock.seekPage(u"another-meeting"_s, 42));
    QSignalSpy asked(f.page.get(), &MeetingPageModel::askRequested);
    f.page->ask(u"What did we decide on pricing?"_s);
    // The dock opens and the question goes out with the meeting it is about.
    QVERIFY(dock.isOpen());
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().at(0).toString(), u"What did we decide on pricing?"_s);
    QVERIFY(!f.page->review().uriId.isEmpty());
    QCOMPARE(asked.first().at(1).toString(), f.page->review().uriId);
    // The dock holds it until it takes it; a newer question replaces one still waiting.
    QCOMPARE(dock.pendingQuestion(),
             AskQuestion(u"What did we decide on pricing?"_s, f.page->review().uriId));
    f.page->ask(u"  Who owns the follow-up?  "_s);
    QCOMPARE(dock.takePendingQuestion(),
             AskQuestion(u"Who owns the follow-up?"_s, f.page->review().uriId));
    QVERIFY(dock.pendingQuestion().isEmpty());
    // A blank question only opens the dock.
    dock.setOpen(false);
    f.page->ask(u" \n "_s);
    QVERIFY(dock.isOpen() && dock.pendingQuestion().isEmpty());
    // Leaving the page takes the meeting and its seek back.
    f.page->leave();
    QVERIFY(dock.pageMeeting.isEmpty());
    QVERIFY(!dock.seekPage(f.page->review().uriId, 42));
}

void PageModelTests::askFollowsTheMeetingStatus()
{
    // A bot call opened while it runs: Ask learns each status the meeting moves on to, not only
    // the one it was listed with.
    const QString call = u"design-crit-0310"_s;
    PageFixture f(team, call);
    f.page->setAppActive(true); // the detail is polled while the program is in front
    TestAskDock dock;
    f.page->setAskDock(&dock);
    QCOMPARE(dock.pageMeeting.uriId, call);
    QCOMPARE(dock.pageMeeting.status, u"in_call"_s);
    QTRY_VERIFY_WITH_TIMEOUT(f.loaded(), 10000);
    f.setStatus(call, u"recorded"_s);
    QTRY_COMPARE_WITH_TIMEOUT(dock.pageMeeting.status, u"recorded"_s, 15000);
    QCOMPARE(dock.pageMeeting.uriId, call);
    QCOMPARE(dock.pageMeeting.title, f.page->review().displayTitle());

    // The next page names its meeting before this one leaves: leaving does not take it away.
    const QJsonObject other =
        LocalService::find(*f.server, u"reviews"_s, u"uriId"_s, meeting).value_or(QJsonObject());
    MeetingPageModel next;
    next.setAskDock(&dock);
    next.setMeeting(MeetingRecords::of(Review::fromJson(other)));
    QCOMPARE(dock.pageMeeting.uriId, meeting);
    f.page->leave();
    QCOMPARE(dock.pageMeeting.uriId, meeting);
    QVERIFY(dock.seekPage(meeting, 3));
    // The page's own meeting is taken back as it leaves.
    next.leave();
    QVERIFY(dock.pageMeeting.isEmpty());
}

void PageModelTests::askNamesTheMeetingByItsTitle_data()
{
    QTest::addColumn<QString>("title"); // null: none
    QTest::addColumn<QString>("named");
    QTest::newRow("spaces and tabs") << u" \tWeekly sync\t "_s << u"Weekly sync"_s;
    QTest::newRow("line breaks stay") << u" Weekly sync\n\t"_s << u"Weekly sync\n"_s;
    QTest::newRow("blank") << u" \t "_s << u"Untitled meeting"_s;
    QTest::newRow("none") << QString() << u"Untitled meeting"_s;
}

void PageModelTests::askNamesTheMeetingByItsTitle()
{
    // Ask's scope takes the meeting's title without its spaces and tabs at either end; a line
    // break in it stays.
    QFETCH(QString, title);
    QFETCH(QString, named);
    TestAskDock dock;
    MeetingPageModel page;
    page.setAskDock(&dock);
    Review review;
    review.id = u"r_title"_s;
    review.uriId = u"title-check"_s;
    review.title = title.isNull() ? std::nullopt : std::optional(title);
    page.setMeeting(MeetingRecords::of(review));
    QCOMPARE(dock.pageMeeting.uriId, u"title-check"_s);
    QCOMPARE(dock.pageMeeting.title, named);
    page.leave();
}

// The meeting's other version was made with a recording file still being prepared: showing it
// starts the final poll, showing the ready one again stops it.
void PageModelTests::aVersionStillProcessingIsPolledForItsFinals()
{
    const QString launch = u"launch-readiness-review"_s;
    const QString preparing = u"f_launch_preparing_rec"_s;
    PageFixture f(team, launch, [&preparing](LocalService::Server &s) {
        LocalService::addVersionDemoMeeting(s);
        s.override("GET", u"/team/:teamId/reviews/:uriId"_s,
                   [&s, preparing](const Request &request, Reply &reply) {
                       const auto review = LocalService::find(s, u"reviews"_s, u"uriId"_s,
                                                              request.param(u"uriId"_s));
                       QJsonObject detail = LocalService::reviewDetailJson(s, *review, u"u_ana"_s);
                       QJsonArray files = detail.value(u"files"_s).toArray();
                       for (QJsonValueRef value : files) {
                           QJsonObject file = value.toObject();
                           QJsonObject metadata = file.value(u"metadata"_s).toObject();
                           if (file.value(u"type"_s) != u"transcript"_s ||
                               metadata.value(u"pinned"_s).toBool(true))
                               continue;
                           metadata.insert(u"recordingFileId"_s, preparing);
                           file.insert(u"metadata"_s, metadata);
                           value = file;
                           break;
                       }
                       files.append(QJsonObject{{u"id"_s, preparing},
                                                {u"uploadId"_s, u"up_launch"_s},
                                                {u"type"_s, u"recording"_s},
                                                {u"mimeType"_s, u"video/mp4"_s},
                                                {u"recording_id"_s, u"cap_launch_bot"_s},
                                                {u"recordingAvailability"_s, u"processing"_s}});
                       detail.insert(u"files"_s, files);
                       reply.envelope(detail);
                   });
    });
    f.page->setAppActive(true);
    QTRY_VERIFY_WITH_TIMEOUT(f.loaded(), 10000);
    MeetingDetailModel *m = f.page->model();
    QVERIFY(!m->polls()->isFinalAssetPolling());
    QVERIFY(m->selectedVersion());
    const QString shown = m->selectedVersion()->id;
    QString other;
    for (const MeetingVersion &version : m->versions())
        if (version.recordingFileId == preparing)
            other = version.id;
    QVERIFY(!other.isEmpty());

    TestSupport::await(m->loader()->selectVersion(other));
    QVERIFY(m->polls()->isFinalAssetPolling());
    TestSupport::await(m->loader()->selectVersion(shown));
    QVERIFY(!m->polls()->isFinalAssetPolling());
}

void PageModelTests::overlayButtonAsksTheOverlay()
{
    PageFixture f;
    MeetingOverlay overlay;
    QSignalSpy requested(&overlay, &MeetingOverlay::requested);
    Q_EMIT f.page->overlayRequested(); // no overlay yet: nothing to reach
    f.page->setOverlay(&overlay);
    Q_EMIT f.page->overlayRequested();
    QCOMPARE(requested.size(), 1);
    QCOMPARE(overlay.meetingId(), f.page->review().id);
}

// A meeting merged into another: the page's load learns the one it became, and the navigator
// asks for that one (the window's page and address follow), naming the meeting left (a chain
// that comes back to it ends there) and keeping a time still to be shown.
void PageModelTests::mergedMeetingFollowsTheCanonicalOne()
{
    PageFixture f;
    QJsonObject record = *LocalService::find(*f.server, u"reviews"_s, u"uriId"_s, meeting);
    record.insert(u"status"_s, u"merged"_s);
    record.insert(u"mergedInto"_s, u"harbor-discovery-call"_s);
    LocalService::put(*f.server, u"reviews"_s, record);
    f.navigator.setPendingSearchSeek(12, meeting);
    QSignalSpy requested(&f.navigator, &Navigator::meetingRequested);
    QTRY_COMPARE_WITH_TIMEOUT(requested.size(), 1, 20000);
    QCOMPARE(requested.first().at(0).toString(), u"harbor-discovery-call"_s);
    QCOMPARE(requested.first().at(1).toStringList(), QStringList{meeting});
    QCOMPARE(f.navigator.pendingSearchSeek(), std::optional<double>(12));
}

// A time waiting for another meeting does not travel with this page's redirect to the next one.
void PageModelTests::aRedirectCarriesOnlyThisMeetingsTime()
{
    PageFixture f;
    QJsonObject record = *LocalService::find(*f.server, u"reviews"_s, u"uriId"_s, meeting);
    record.insert(u"status"_s, u"merged"_s);
    record.insert(u"mergedInto"_s, u"harbor-discovery-call"_s);
    LocalService::put(*f.server, u"reviews"_s, record);
    f.navigator.setPendingSearchSeek(12, u"some-other-meeting"_s);
    QSignalSpy requested(&f.navigator, &Navigator::meetingRequested);
    QTRY_COMPARE_WITH_TIMEOUT(requested.size(), 1, 20000);
    QCOMPARE(requested.first().at(0).toString(), u"harbor-discovery-call"_s);
    QCOMPARE(f.navigator.pendingSearchSeek(), std::nullopt);
}

// A time set for another meeting (a newer opening on its way) stays for that meeting's page; the
// page on show takes only its own.
void PageModelTests::aTimeForAnotherMeetingWaitsForItsPage()
{
    PageFixture f;
    QTRY_VERIFY_WITH_TIMEOUT(f.loaded(), 20000);
    // Its own time is taken once the page can show it...
    f.navigator.setPendingSearchSeek(31, meeting);
    QTRY_COMPARE_WITH_TIMEOUT(f.navigator.pendingSearchSeek(), std::nullopt, 20000);
    // ...another meeting's is left for that meeting's page.
    f.navigator.setPendingSearchSeek(30, u"harbor-discovery-call"_s);
    QCoreApplication::processEvents();
    QCOMPARE(f.navigator.pendingSearchSeek(), std::optional<double>(30));
}

// A link opens the meeting with one fetch of it: the record the link found (in the list, or
// fetched in full) travels to the page, which does not fetch a meeting fetched already.
void PageModelTests::aLinkFetchesTheMeetingOnce_data()
{
    QTest::addColumn<bool>("listed");
    QTest::newRow("found in the list") << true;
    QTest::newRow("fetched by the link") << false;
}

void PageModelTests::aLinkFetchesTheMeetingOnce()
{
    QFETCH(bool, listed);
    WindowFixture fixture;
    if (!listed)
        fixture.service->override("GET", u"/team/:teamId/reviews"_s,
                                  [](const Request &, Reply &reply) {
                                      reply.error(500, u"unavailable"_s, u"Try later"_s);
                                  });
    fixture.app->links()->setOpenMeetingPollInterval(20);
    Navigator *navigator = fixture.app->navigator();
    fixture.app->links()->handleIncomingURL(QUrl(u"mivra://meeting/"_s + meeting));
    QTRY_COMPARE_WITH_TIMEOUT(navigator->openedMeeting().uriId(), meeting, 20000);
    QCOMPARE(bool(navigator->openedMeeting().detail()), !listed);

    MeetingPageModel page;
    page.setApi(fixture.app->api());
    page.setSession(fixture.auth());
    page.setNavigator(navigator);
    page.setMeeting(navigator->openedMeeting());
    QTRY_VERIFY_WITH_TIMEOUT(page.model()->hasDetail() && !page.model()->loading(), 20000);
    QCOMPARE(page.model()->detail()->uriId, meeting);
    const QString fetch = u"GET /team/tm_lumen/reviews/"_s + meeting + u" 200"_s;
    QCOMPARE(fixture.requests(fetch), 1);
    page.leave();
}
