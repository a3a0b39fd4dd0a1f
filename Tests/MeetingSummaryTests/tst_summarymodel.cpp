// The summary tab's models over the real detail and notes models, against the local service on
// loopback: a row's toggle with its busy mark, clicks that must do nothing, an older toggle's
// re-read answering after a newer one's, failures, the bullet toggle, time links, the way to the
// Action Items page, the placeholder before and after the detail loads, and the notes scope
// switch with its stored choice.

#include "MeetingSummaryTests.h"

#include "API/Models/MeetingRecords.h"
#include "Await.h"
#include "ClientIdle.h"
#include "Features/Meeting/MeetingSummaryModel.h"
#include "HeldRoute.h"
#include "RoundTrip.h"
#include "RouteHelpers.h"
#include "UI/NotesEditor/NotesScopeModel.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using LocalService::Reply;
using LocalService::Request;

namespace {

const QString weekly =
    u"weekly-product-sync-0224"_s; // rv_01: ai_01 open, ai_02 completed, ai_03 open

// The page's detail model signed in as Ana, with the summary tab's model over it, and every
// request the service saw.
struct SummaryFixture {
    WindowFixture window;
    MeetingDetailModel detail;
    MeetingSummaryModel summary;
    QStringList seen;
    QList<QByteArray> bodies;

    SummaryFixture()
    {
        detail.setApi(window.app->api());
        detail.setSession(window.auth());
        MeetingDetailPolls::Timings slow;
        slow.topicHitsMs = 60000;
        detail.polls()->setTimings(slow);
        summary.setDetail(&detail);
        summary.setNavigator(window.app->navigator());
        window.service->setObserver([this](const Request &request) {
            seen.append(QString::fromLatin1(request.method) + u' ' + request.path);
            bodies.append(request.body);
        });
    }

    QJsonObject stored(const QString &collection, const QString &field, const QString &value)
    {
        return LocalService::find(*window.service, collection, field, value)
            .value_or(QJsonObject());
    }
    Review reviewOf(const QString &uriId)
    {
        return Review::fromJson(stored(u"reviews"_s, u"uriId"_s, uriId));
    }

    void open(const QString &uriId)
    {
        detail.setReview(reviewOf(uriId));
        TestSupport::await(detail.loader()->load());
    }

    void setItemStatus(const QString &id, const QString &status)
    {
        QJsonObject item = stored(u"actionItems"_s, u"id"_s, id);
        item.insert(u"status"_s, status);
        LocalService::put(*window.service, u"actionItems"_s, item);
    }

    QString shownStatus(const QString &id) const
    {
        for (const ActionItem &item : detail.actionItems())
            if (item.id == id)
                return item.status;
        return {};
    }

    int count(const QString &line) const { return int(seen.count(line)); }
};

const QString patchLine = u"PATCH /team/tm_lumen/action-items"_s;
const QString readLine = u"GET /team/tm_lumen/action-items"_s;

} // namespace

void SummaryModelTests::rowToggleShowsBusyUntilTheListIsReRead_data()
{
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<QString>("sent");
    QTest::newRow("open item completes") << u"ai_01"_s << u"completed"_s;
    QTest::newRow("completed item reopens") << u"ai_02"_s << u"open"_s;
}

void SummaryModelTests::rowToggleShowsBusyUntilTheListIsReRead()
{
    QFETCH(QString, itemId);
    QFETCH(QString, sent);
    SummaryFixture f;
    f.open(weekly);
    QVERIFY(f.summary.showActionItems());
    QCOMPARE(f.summary.actionRows()->count(), 3);
    const QString before = f.shownStatus(itemId);
    // The recordings card reads the meeting's record: the items and summary read again leave it.
    const QMetaObject *meta = f.summary.metaObject();
    QSignalSpy recordings(&f.summary,
                          meta->property(meta->indexOfProperty("recordingsReview")).notifySignal());

    f.summary.toggleItem(itemId);
    // Busy at once; nothing else changes before the service answers.
    QVERIFY(f.summary.actionRows()->isBusy(itemId));
    QCOMPARE(f.shownStatus(itemId), before);
    QTRY_VERIFY(!f.summary.actionRows()->isBusy(itemId));
    QCOMPARE(f.count(patchLine), 1);
    QVERIFY(QString::fromUtf8(f.bodies.at(f.seen.indexOf(patchLine)))
                .contains(u"\"status\":\""_s + sent + u'"'));
    QCOMPARE(f.shownStatus(itemId), sent);
    // The mark went away only after the summary was read again.
    QVERIFY(f.seen.lastIndexOf(u"GET /team/tm_lumen/reviews/"_s + weekly + u"/summary"_s) >
            f.seen.indexOf(patchLine));
    const auto *row = f.summary.actionRows()->item(itemId);
    QVERIFY(row && row->status == sent);
    QCOMPARE(recordings.size(), 0);
}

void SummaryModelTests::busyAndDismissedRowsIgnoreClicks()
{
    SummaryFixture f;
    f.setItemStatus(u"ai_03"_s, u"dismissed"_s);
    f.open(weekly);
    f.summary.toggleItem(u"ai_01"_s);
    f.summary.toggleItem(u"ai_01"_s); // a second click while the first runs
    f.summary.toggleItem(u"ai_03"_s); // dismissed: no request, no spinner
    QVERIFY(!f.summary.actionRows()->isBusy(u"ai_03"_s));
    f.summary.toggleItem(u"no-such-item"_s);
    QTRY_VERIFY(!f.summary.actionRows()->isBusy(u"ai_01"_s));
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.window.app->api()->session()), 60000);
    QCOMPARE(f.count(patchLine), 1);
    QCOMPARE(f.shownStatus(u"ai_01"_s), u"completed"_s);
    QCOMPARE(f.shownStatus(u"ai_03"_s), u"dismissed"_s);
}

// Two rows toggled one after the other; the first toggle's re-read of the list answers last,
// with the list as it was before the second change. The newer list stays.
void SummaryModelTests::lateAnswerOfAnOlderToggleNeverReplacesANewerList()
{
    SummaryFixture f;
    f.open(weekly);
    LocalService::Server *service = f.window.service.get();
    auto reads = std::make_shared<int>(0);
    service->override("GET", u"/team/:teamId/action-items"_s,
                      [service, reads](const Request &, Reply &reply) {
                          // What the service holds now, answered at once or, the first time,
                          // 600 ms later.
                          QJsonArray items;
                          for (const QJsonValue &v : LocalService::list(*service, u"actionItems"_s))
                              if (v.toObject().value(u"teamId"_s) == u"tm_lumen"_s)
                                  items.append(v);
                          if ((*reads)++ == 0)
                              reply.after(600, [items](Reply later) { later.envelope(items); });
                          else
                              reply.envelope(items);
                      });
    QSignalSpy published(&f.detail, &MeetingDetailModel::actionItemsChanged);

    f.summary.toggleItem(u"ai_01"_s);
    QTRY_COMPARE(f.count(readLine), 1); // its re-read is on its way, slowly
    f.summary.toggleItem(u"ai_03"_s);
    QTRY_VERIFY(!f.summary.actionRows()->isBusy(u"ai_03"_s));
    QCOMPARE(f.shownStatus(u"ai_01"_s), u"completed"_s);
    QCOMPARE(f.shownStatus(u"ai_03"_s), u"completed"_s);
    const int shownLists = int(published.size());

    // The older answer (ai_03 still open) arrives and is dropped.
    QTRY_VERIFY_WITH_TIMEOUT(!f.summary.actionRows()->isBusy(u"ai_01"_s), 5000);
    QCOMPARE(published.size(), shownLists);
    QCOMPARE(f.shownStatus(u"ai_03"_s), u"completed"_s);
    QCOMPARE(f.summary.actionRows()->item(u"ai_03"_s)->status, u"completed"_s);
    QVERIFY(f.detail.actionError().isEmpty());
}

void SummaryModelTests::failedToggleKeepsTheRowAndTheNextClickSendsAgain()
{
    SummaryFixture f;
    f.open(weekly);
    f.window.service->override("PATCH", u"/team/:teamId/action-items"_s,
                               [](const Request &, Reply &reply) {
                                   reply.error(500, u"server_error"_s, u"Try again later"_s);
                               });
    f.summary.toggleItem(u"ai_01"_s);
    QTRY_VERIFY(!f.summary.actionRows()->isBusy(u"ai_01"_s));
    QCOMPARE(f.detail.actionError(), u"Try again later"_s);
    QCOMPARE(f.shownStatus(u"ai_01"_s), u"open"_s);
    QCOMPARE(f.count(readLine), 1); // the load's; no re-read after a refusal
    f.summary.toggleItem(u"ai_01"_s);
    QTRY_COMPARE(f.count(patchLine), 2);
    QTRY_VERIFY(!f.summary.actionRows()->isBusy(u"ai_01"_s));
}

// Leaving the workspace clears the page, so its rows go; a toggle of an item shown before ends at
// once: nothing busy, nothing sent, no error.
void SummaryModelTests::withoutAWorkspaceAToggleEndsAtOnceAndSendsNothing()
{
    SummaryFixture f;
    f.open(weekly);
    const ActionItem shown = f.detail.actionItems().value(0);
    QVERIFY(!shown.id.isEmpty());
    // Ana signs out, then Ben, who was waiting in the account list: no workspace is left.
    AuthManager *auth = f.window.auth();
    for (int i = 0; i < 2 && auth->activeTeamId(); ++i) {
        auth->signOut();
        QTRY_VERIFY(auth->state() == AuthManager::State::SignedIn ||
                    auth->state() == AuthManager::State::SignedOut);
    }
    QVERIFY(!auth->activeTeamId());
    QCOMPARE(f.summary.actionRows()->count(), 0);

    f.summary.toggleItem(shown.id);
    QVERIFY(!f.summary.actionRows()->isBusy(shown.id));
    QCoro::Task<void> toggle = f.detail.actions()->toggleActionItem(shown);
    QVERIFY(toggle.isReady());
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.window.app->api()->session()), 60000);
    QCOMPARE(f.count(patchLine), 0);
    QCOMPARE(f.detail.actionError(), QString());
}

void SummaryModelTests::bulletTogglesAndSeeks()
{
    SummaryFixture f;
    f.open(weekly);
    f.summary.toggleBullet(QString(), u"open"_s); // a bullet whose item has no id
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.window.app->api()->session()), 60000);
    QCOMPARE(f.count(patchLine), 0);
    f.summary.toggleBullet(u"ai_02"_s, u"completed"_s);
    // The item's card row shows the bullet's toggle until it ends.
    QVERIFY(f.summary.actionRows()->isBusy(u"ai_02"_s));
    QTRY_COMPARE(f.shownStatus(u"ai_02"_s), u"open"_s);
    QTRY_VERIFY(!f.summary.actionRows()->isBusy(u"ai_02"_s));

    QSignalSpy seeks(&f.summary, &MeetingSummaryModel::seekRequested);
    f.summary.seek(QVariant());
    f.summary.seek(QVariant::fromValue(nullptr));
    f.summary.seek(u"abc"_s);
    QCOMPARE(seeks.size(), 0);
    f.summary.seek(754.2);
    QCOMPARE(seeks.size(), 1);
    QCOMPARE(seeks.first().first().toDouble(), 754.2);
}

// A press while an action item's toggle runs. A bullet shows no progress of its own: while any
// toggle runs the bullets rest (`bulletsHeld`) and a press on one is refused, as is the card row
// of an item whose bullet runs (the row shows the spinner). Card rows run one toggle each.
void SummaryModelTests::pressesWhileAToggleRuns_data()
{
    QTest::addColumn<QString>("first"); // "bullet:<id>" or "row:<id>"
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("sent");

    QTest::newRow("the same bullet") << u"bullet:ai_01"_s << u"bullet:ai_01"_s << 1;
    QTest::newRow("another bullet") << u"bullet:ai_01"_s << u"bullet:ai_02"_s << 1;
    QTest::newRow("the bullet's card row") << u"bullet:ai_01"_s << u"row:ai_01"_s << 1;
    QTest::newRow("a bullet while a row runs") << u"row:ai_01"_s << u"bullet:ai_02"_s << 1;
    QTest::newRow("another card row runs too") << u"row:ai_01"_s << u"row:ai_02"_s << 2;
}

void SummaryModelTests::pressesWhileAToggleRuns()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, sent);
    SummaryFixture f;
    f.open(weekly);
    TestSupport::HeldRoute held(*f.window.service, "PATCH", u"/team/:teamId/action-items"_s);
    const auto press = [&f](const QString &what) {
        const QString id = what.section(u':', 1);
        if (what.startsWith(u"bullet"))
            f.summary.toggleBullet(id, f.shownStatus(id));
        else
            f.summary.toggleItem(id);
    };

    press(first);
    QVERIFY(f.summary.bulletsHeld());
    QVERIFY(f.summary.actionRows()->isBusy(first.section(u':', 1)));
    QTRY_COMPARE(held.count(), 1);
    press(second);
    QTRY_COMPARE(held.count(), qsizetype(sent));
    QVERIFY(TestSupport::roundTrip(*f.window.app->api()));
    QCOMPARE(held.count(), qsizetype(sent));

    held.stopHolding();
    QTRY_VERIFY(!f.summary.bulletsHeld());
    QVERIFY(!f.summary.actionRows()->isBusy(first.section(u':', 1)));
    QVERIFY(TestSupport::roundTrip(*f.window.app->api()));
    QCOMPARE(held.count(), qsizetype(sent));
    QCOMPARE(f.shownStatus(u"ai_01"_s), u"completed"_s);
    QVERIFY(f.detail.actionError().isEmpty());
}

void SummaryModelTests::actionItemsPageClosesTheMeeting()
{
    SummaryFixture f;
    f.open(weekly);
    Navigator *navigator = f.window.app->navigator();
    navigator->open(MeetingRecords::of(f.detail.review()));
    navigator->setProperty("actionItemsSelectedItemId", u"asked-before"_s);
    QVERIFY(navigator->openedMeeting().isValid());

    f.summary.openActionItemsPage();
    QVERIFY(!navigator->openedMeeting().isValid());
    QCOMPARE(navigator->section(), Section::ActionItems);
    QCOMPARE(navigator->property("actionItemsMeetingFilter").toString(), u"rv_01"_s);
    QCOMPARE(navigator->actionItemsSelectedItemId(), u"asked-before"_s);

    navigator->open(MeetingRecords::of(f.detail.review()));
    f.summary.openActionItem(u"ai_02"_s);
    QVERIFY(!navigator->openedMeeting().isValid());
    QCOMPARE(navigator->actionItemsSelectedItemId(), u"ai_02"_s);
    f.summary.openActionItem(QString()); // a bullet item without id: nothing selected
    QCOMPARE(navigator->actionItemsSelectedItemId(), QString());
}

void SummaryModelTests::placeholderFollowsTheOpenedMeetingThenTheDetail()
{
    SummaryFixture f;
    // Before the detail arrives, the opened record's status speaks.
    Review opened = f.reviewOf(weekly);
    opened.status = ReviewStatus::transcribing;
    f.detail.setReview(opened);
    QVERIFY(f.summary.showBottomPlaceholder());
    QCOMPARE(f.summary.placeholderTitle(), u"Preparing your notes"_s);
    QVERIFY(f.summary.loading());
    TestSupport::await(f.detail.loader()->load());
    QVERIFY(!f.summary.loading());
    QVERIFY(!f.summary.showBottomPlaceholder());
    QVERIFY(!f.summary.showTopPlaceholder());
    QVERIFY(f.summary.showOverview());
    QVERIFY(f.summary.showSections());
    QCOMPARE(f.summary.overview(), f.detail.overview());

    // A failed meeting: the final summary failed too, said above whatever notes there are.
    f.open(u"board-prep-failed"_s);
    QVERIFY(f.summary.showTopPlaceholder());
    QVERIFY(!f.summary.showBottomPlaceholder());
    QVERIFY(!f.summary.showActionItems());
    QCOMPARE(f.summary.placeholderTitle(), u"This meeting failed to process"_s);
    QCOMPARE(f.summary.placeholderIcon(), u"triangle-alert"_s);
    QVERIFY(!f.summary.placeholderBusy());

    // A ready meeting with neither summary nor action items.
    const QString interview = u"interview-backend-0304"_s;
    QJsonObject summaries = f.window.service->state().value(u"summaries"_s).toObject();
    summaries.remove(interview);
    f.window.service->state().insert(u"summaries"_s, summaries);
    QJsonArray items;
    for (const QJsonValue &item : LocalService::list(*f.window.service, u"actionItems"_s))
        if (item.toObject().value(u"reviewId"_s) != u"rv_07"_s)
            items.append(item);
    f.window.service->state().insert(u"actionItems"_s, items);
    f.open(interview);
    QVERIFY(f.summary.showBottomPlaceholder());
    QVERIFY(!f.summary.showTopPlaceholder());
    QCOMPARE(f.summary.placeholderTitle(), u"No summary yet"_s);
    QCOMPARE(f.summary.placeholderIcon(), u"sparkles"_s);
}

void SummaryModelTests::scopeChoiceIsStoredAtOnceAndRestoredWhenRefused()
{
    SummaryFixture f;
    UserDefaults &defaults = f.window.defaults;
    PrepNotesModel prep;
    prep.setApi(f.window.app->api());
    prep.setAuth(f.window.auth());
    NotesScopeModel notes;
    notes.setDefaults(&defaults);
    notes.setPrep(&prep);
    notes.setReviewUriId(weekly);

    // Before the notes have loaded the picker does nothing.
    QVERIFY(!notes.scopeEnabled());
    notes.choose(NotesScopeChoice::Personal);
    QVERIFY(!defaults.contains(u"notesScope"_s));
    TestSupport::await(prep.load(weekly));
    QVERIFY(notes.scopeEnabled());
    QCOMPARE(notes.saveStatusText(), QString());

    // The scope shown: nothing stored, nothing sent.
    const int requests = int(f.seen.size());
    notes.choose(NotesScopeChoice::Shared);
    QVERIFY(!defaults.contains(u"notesScope"_s));
    QCOMPARE(f.seen.size(), requests);

    // Stored at the click, before the switch has run.
    notes.choose(NotesScopeChoice::Personal);
    QCOMPARE(defaults.string(u"notesScope"_s), u"personal"_s);
    QVERIFY(!notes.scopeEnabled()); // switching
    QTRY_COMPARE(notes.scope(), NotesScopeChoice::Personal);
    QTRY_VERIFY(notes.scopeEnabled());

    // Unsaved words that cannot be saved: the switch is refused, the stored choice goes back.
    f.window.service->override("PATCH", u"/team/:teamId/reviews/:uriId/notes"_s,
                               [](const Request &, Reply &reply) {
                                   reply.error(500, u"server_error"_s, u"Notes are read-only"_s);
                               });
    prep.setEditableText(u"Words that cannot be saved"_s);
    const bool switched = TestSupport::await(notes.switchTo(NotesScopeChoice::Shared));
    QVERIFY(!switched);
    QCOMPARE(defaults.string(u"notesScope"_s), u"personal"_s);
    QCOMPARE(notes.scope(), NotesScopeChoice::Personal);
    QVERIFY(prep.editableText().contains(u"Words that cannot be saved"_s));
    QCOMPARE(notes.saveStatusText(), u"Save failed"_s);
    QVERIFY(notes.saveFailed());
}
