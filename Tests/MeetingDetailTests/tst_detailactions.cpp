// The meeting page's actions against the local service over HTTP: action items, summary
// refreshes, speaker suggestions and links, assistant findings, title, style and deletion, each
// with its failure, and nothing sent without a workspace.

#include "API/AssistantApi.h"
#include "API/MeetingsApi.h"
#include "DetailFixture.h"
#include "HeldRoute.h"
#include "Models/SaveKeeper.h"
#include "RoundTrip.h"
#include "Transcript/TranscriptSaveKeeper.h"
#include "VersionDemo.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace DetailTest;

class DetailActionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void togglesActionItems_data();
    void togglesActionItems();
    void failedToggleAndFailedReload();
    void failedSummaryRefreshKeepsTheSummary();
    void summaryRefreshReadsTheServiceSummary();
    void summaryRefreshShowsTheNewestReadOfTheShownVersion();
    void summaryWithoutOverviewOrSections();
    void speakerSuggestions();
    void approvalKeepsSplitsAndBlocks();
    void handedOverTranscriptLeavesTheModel();
    void assistantFindings();
    void titleStyleAndDeletion();
    void styleChosenWhileOneIsSent_data();
    void styleChosenWhileOneIsSent();
    void styleWaitingOutlivesTheMeetingShown_data();
    void styleWaitingOutlivesTheMeetingShown();
    void aPageJoinsTheStyleAnEarlierPageLeftOnItsWay_data();
    void aPageJoinsTheStyleAnEarlierPageLeftOnItsWay();
    void withoutWorkspaceNothingIsSent();
    void actionsAloneApplyOnlyToTheMeetingShown_data();
    void actionsAloneApplyOnlyToTheMeetingShown();
};

void DetailActionsTest::togglesActionItems_data()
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

void DetailActionsTest::togglesActionItems()
{
    QFETCH(QString, itemId);
    QFETCH(bool, byBullet);
    QFETCH(QString, bulletStatus);
    QFETCH(QString, expectedBody);
    Fixture f;
    f.open(weekly);
    const int summaries = f.count(u"/summary"_s);
    if (byBullet)
        TestSupport::await(f.model.actions()->toggleActionItem(
            itemId, bulletStatus.isEmpty() ? std::nullopt : std::optional<QString>(bulletStatus)));
    else {
        const QList<ActionItem> items = f.model.actionItems(); // the toggle replaces the list
        for (const ActionItem &item : items)
            if (item.id == itemId)
                TestSupport::await(f.model.actions()->toggleActionItem(item));
    }
    const qsizetype patch = f.seen.indexOf(u"PATCH /team/tm_lumen/action-items"_s);
    QVERIFY(patch >= 0);
    QCOMPARE(QString::fromUtf8(f.bodies.at(patch)), expectedBody);
    const QString written = expectedBody.contains(u"\"open\""_s) ? u"open"_s : u"completed"_s;
    QCOMPARE(statusOf(f.model.actionItems(), itemId), written);
    QCOMPARE(f.count(u"/summary"_s), summaries + 1); // the summary follows
    QVERIFY(f.model.actionError().isEmpty());
}

void DetailActionsTest::failedToggleAndFailedReload()
{
    Fixture f;
    f.open(weekly);
    f.breakRoute("PATCH", u"/team/:teamId/action-items"_s);
    const int reads = f.count(u"GET /team/tm_lumen/action-items"_s);
    TestSupport::await(f.model.actions()->toggleActionItem(f.model.actionItems().first()));
    QCOMPARE(f.model.actionError(), u"The service is having a moment"_s);
    QCOMPARE(statusOf(f.model.actionItems(), u"ai_01"_s), u"open"_s);
    QCOMPARE(f.count(u"GET /team/tm_lumen/action-items"_s), reads); // no reload

    // The change is saved but the list cannot be read again: the list stays, the error says so.
    Fixture g;
    g.open(weekly);
    g.breakRoute("GET", u"/team/:teamId/action-items"_s);
    TestSupport::await(g.model.actions()->toggleActionItem(g.model.actionItems().first()));
    QCOMPARE(g.model.actionItems().size(), 3);
    QCOMPARE(statusOf(g.model.actionItems(), u"ai_01"_s), u"open"_s);
    QCOMPARE(g.model.actionError(), u"The service is having a moment"_s);
}

void DetailActionsTest::failedSummaryRefreshKeepsTheSummary()
{
    Fixture f;
    f.open(weekly);
    const QStringList overview = f.model.overview();
    f.breakRoute("GET", u"/team/:teamId/reviews/:uriId/summary"_s);
    TestSupport::await(f.model.actions()->refreshSummary());
    QCOMPARE(f.model.overview(), overview);
    QCOMPARE(f.model.actionItems().size(), 3);
    QVERIFY(!f.model.summaryRefreshing());
    QCOMPARE(f.model.actionError(), u"The service is having a moment"_s);

    TestSupport::await(f.model.actions()->refreshSummaryAfterActionChange());
    QCOMPARE(f.model.overview(), overview);
}

// A speaker change on a meeting that is still processing shows the summary the service has,
// and a meeting with none yet is no failure.
void DetailActionsTest::summaryRefreshReadsTheServiceSummary()
{
    Fixture f;
    f.setStatus(weekly, u"processing"_s);
    f.open(weekly);
    f.model.polls()->stopAll();
    const QJsonArray stored = f.server->state()
                                  .value(u"summaries"_s)
                                  .toObject()
                                  .value(weekly)
                                  .toObject()
                                  .value(u"overview"_s)
                                  .toArray();
    QVERIFY(!stored.isEmpty());
    QStringList expected;
    for (const QJsonValue &line : stored)
        expected.append(line.toString());
    QVERIFY(f.model.overview() != expected);
    TestSupport::await(f.model.actions()->refreshSummary());
    QCOMPARE(f.model.overview(), expected);
    QVERIFY(f.model.actionError().isEmpty());

    f.takeFinalAssets(weekly);
    TestSupport::await(f.model.actions()->refreshSummary());
    QCOMPARE(f.model.overview(), expected);
    QVERIFY(f.model.actionError().isEmpty());
    QVERIFY(!f.model.summaryRefreshing());
}

void DetailActionsTest::speakerSuggestions()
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
    TestSupport::await(m.actions()->approveSuggestion(unknown, std::nullopt));
    QCOMPARE(m.actionError(), u"Suggestion not found"_s);
    QCOMPARE(m.speakerSuggestions().size(), 1);

    const int version = m.transcriptVersion();
    const std::optional<QString> runId = m.transcriptMetadata()->runId;
    QVERIFY(runId);
    TestSupport::await(m.actions()->approveSuggestion(suggestion, suggestion.candidates.first()));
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
    TestSupport::await(g.model.actions()->dismissSuggestion(refused));
    QCOMPARE(changes.size(), 2); // gone, then back
    QCOMPARE(g.model.speakerSuggestions().size(), 1);
    QCOMPARE(g.model.speakerSuggestions().first().id, refused.id);
    QCOMPARE(g.model.actionError(), u"The service is having a moment"_s);

    // A cancelled dismissal puts the suggestion back without a word.
    Fixture h;
    h.open(harbor);
    h.cancelRoute("POST", u"/team/:teamId/reviews/:uriId/speaker-suggestions/:id/dismiss"_s);
    const SpeakerSuggestion cancelled = h.model.speakerSuggestions().first();
    TestSupport::await(h.model.actions()->dismissSuggestion(cancelled));
    QCOMPARE(h.model.speakerSuggestions().size(), 1);
    QCOMPARE(h.model.speakerSuggestions().first().id, cancelled.id);
    QVERIFY(h.model.actionError().isEmpty());
}

// A summary refresh leaves another version's summary on show (the service's is the pinned
// version's), and a read answered after a later one does not replace it.
void DetailActionsTest::summaryRefreshShowsTheNewestReadOfTheShownVersion()
{
    Fixture f;
    LocalService::addVersionDemoMeeting(*f.server);
    f.open(u"launch-readiness-review"_s);
    MeetingDetailModel &m = f.model;
    TestSupport::await(m.loader()->selectVersion(u"run_launch-readiness-review_2"_s));
    const QStringList second{u"The launch is on track; the store listing is the one blocker."_s};
    QCOMPARE(m.overview(), second);
    TestSupport::await(m.actions()->refreshSummary());
    QCOMPARE(m.overview(), second);
    QVERIFY(m.actionError().isEmpty());

    Fixture g;
    g.open(weekly);
    const QStringList shown = g.model.overview();
    QVERIFY(!shown.isEmpty());
    std::optional<Reply> held;
    bool holdNext = true;
    LocalService::Server *service = g.server.get();
    g.server->override(
        "GET", u"/team/:teamId/reviews/:uriId/summary"_s,
        [&, service](const Request &request, Reply &reply) {
            if (std::exchange(holdNext, false)) {
                held = reply;
                return;
            }
            reply.envelope(
                service->state().value(u"summaries"_s).toObject().value(request.param(u"uriId"_s)));
        });
    auto older = g.model.actions()->refreshSummary();
    QTRY_VERIFY(held.has_value());
    TestSupport::await(g.model.actions()->refreshSummary());
    QCOMPARE(g.model.overview(), shown);
    held->envelope(QJsonObject{{u"overview"_s, QJsonArray{u"STALE"_s}}});
    TestSupport::await(std::move(older));
    QCOMPARE(g.model.overview(), shown);
}

// A summary read after a rename or a style change is shown as it came, even with no overview
// and no sections; only the re-read after an action-item change waits for one with content.
void DetailActionsTest::summaryWithoutOverviewOrSections()
{
    Fixture f;
    f.open(weekly);
    MeetingDetailModel &m = f.model;
    QVERIFY(!m.overview().isEmpty());
    const QJsonObject bare{{u"title"_s, u"Only a title"_s},
                           {u"topics"_s, QJsonArray{QJsonObject{{u"topic"_s, u"Hiring"_s}}}}};
    f.server->override("GET", u"/team/:teamId/reviews/:uriId/summary"_s,
                       [&](const Request &, Reply &reply) { reply.envelope(bare); });

    TestSupport::await(m.actions()->refreshSummaryAfterActionChange());
    QVERIFY(!m.overview().isEmpty());

    TestSupport::await(m.actions()->refreshSummary());
    QVERIFY(m.hasSummary());
    QCOMPARE(m.summary()->title, std::optional<QString>(u"Only a title"_s));
    QVERIFY(m.overview().isEmpty());

    // The new style's summary is shown, not the one of the style before.
    Fixture g;
    g.open(weekly);
    QVERIFY(!g.model.overview().isEmpty());
    g.server->override("GET", u"/team/:teamId/reviews/:uriId/summary"_s,
                       [&](const Request &, Reply &reply) { reply.envelope(bare); });
    TestSupport::await(g.model.actions()->updateStyle(u"sales"_s));
    QVERIFY(!g.model.summaryRefreshing());
    QVERIFY(g.model.hasSummary());
    QCOMPARE(g.model.summary()->title, std::optional<QString>(u"Only a title"_s));
    QVERIFY(g.model.overview().isEmpty());
    QVERIFY(g.model.actionError().isEmpty());
}

// Approving a suggested speaker changes that speaker's entry only: the overlay's splits and
// blocks stay, and so do the groups they make.
void DetailActionsTest::approvalKeepsSplitsAndBlocks()
{
    Fixture f;
    splitAndJoin(f);
    f.open(harbor);
    MeetingDetailModel &m = f.model;
    const ReviewFileMetadata before = *m.transcriptMetadata();
    QVERIFY(before.parts && before.blocks && !before.blocks->isEmpty());
    const SpeakerSuggestion suggestion = m.speakerSuggestions().first();
    const int speakerStats = f.count(u"/speakers"_s);

    TestSupport::await(m.actions()->approveSuggestion(suggestion, std::nullopt));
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

// The page closes with a transcript edit on its way: the keeper takes the document over, and the
// model no longer reaches it (a workspace switch before the page is gone leaves the edit alone).
void DetailActionsTest::handedOverTranscriptLeavesTheModel()
{
    Fixture f;
    std::optional<Reply> held;
    f.server->override("PATCH", u"/team/:teamId/reviews/:uriId/transcript/segments"_s,
                       [&](const Request &, Reply &reply) { held = reply; });
    f.open(weekly);
    TranscriptSaveKeeper keeper;
    TranscriptDocument *document = f.model.transcriptDocument();
    document->setKeeper(&keeper);
    document->editText(weekly + u"-s02"_s, u"Kept past the page."_s);
    QTRY_VERIFY(held.has_value());

    f.model.stop();
    keeper.keep(document);
    QCOMPARE(document->parent(), &keeper);
    QVERIFY(f.model.transcriptDocument() != document);
    QCOMPARE(f.model.transcriptDocument()->keeper(), &keeper);
    f.model.setTeamId(u"tm_side"_s);
    QCOMPARE(document->unsavedEditCount(), 1);
    QCOMPARE(keeper.count(), 1);

    QPointer<TranscriptDocument> kept(document);
    held->envelope(QJsonObject{{u"metadata"_s, QJsonObject()}});
    QTRY_COMPARE(keeper.count(), 0);
    QTRY_VERIFY(kept.isNull());
}

void DetailActionsTest::assistantFindings()
{
    Fixture f;
    TestSupport::await(f.api.assistant().upsertAssistantFindings(
        u"tm_lumen"_s, weekly,
        QList<AssistantFindingDraft>{
            AssistantFindingDraft{u"commitment"_s, u"Ben will send the deck"_s, {}, {}, {}},
            AssistantFindingDraft{u"note"_s, u"Pricing came up"_s, {}, {}, {}},
            AssistantFindingDraft{u"note"_s, u"Launch date moved"_s, {}, {}, {}}}));
    f.open(weekly);
    MeetingDetailModel &m = f.model;
    QCOMPARE(m.assistantFindings().size(), 3);

    const std::optional<AssistantFinding> classified =
        TestSupport::await(m.actions()->classifyAssistantFinding(m.assistantFindings().first()));
    QVERIFY(classified && classified->actionable == true);
    QCOMPARE(m.assistantFindings().first().actionable, std::optional<bool>(true));

    TestSupport::await(
        m.actions()->convertAssistantFinding(m.assistantFindings().first(), u"Send deck"_s));
    QCOMPARE(m.assistantFindings().size(), 2);
    QCOMPARE(m.actionItems().size(), 4);
    QCOMPARE(m.actionItems().last().text, u"Send deck"_s);

    TestSupport::await(m.actions()->dismissAssistantFinding(m.assistantFindings().first()));
    QCOMPARE(m.assistantFindings().size(), 1);

    // Refusals: classify and convert report and keep the finding.
    AssistantFinding unknown = m.assistantFindings().first();
    unknown.id = u"fnd_unknown"_s;
    QVERIFY(!TestSupport::await(m.actions()->classifyAssistantFinding(unknown)));
    QCOMPARE(m.actionError(), u"Finding not found"_s);
    m.actions()->dismissFinding(QString()); // no such finding: nothing happens
    f.breakRoute("POST", u"/team/:teamId/reviews/:uriId/assistant-findings/:id/action-item"_s);
    TestSupport::await(m.actions()->convertAssistantFinding(m.assistantFindings().first(), u"x"_s));
    QCOMPARE(m.assistantFindings().size(), 1);
    QCOMPARE(m.actionItems().size(), 4);
}

void DetailActionsTest::titleStyleAndDeletion()
{
    Fixture f;
    f.open(weekly);
    MeetingDetailModel &m = f.model;

    QVERIFY(TestSupport::await(m.actions()->updateTitle(u"  Renamed  "_s)));
    QCOMPARE(m.currentTitle(), u"  Renamed  "_s);
    QCOMPARE(QString::fromUtf8(f.bodies.last()), uR"({"title":"  Renamed  "})"_s);

    // A ready meeting's summary is made again for the new style.
    const int summaries = f.count(u"/summary"_s);
    QSignalSpy refreshing(&m, &MeetingDetailModel::summaryRefreshingChanged);
    TestSupport::await(m.actions()->updateStyle(u"sales"_s));
    QCOMPARE(m.currentStyle(), u"sales"_s);
    QCOMPARE(refreshing.size(), 2);
    QVERIFY(!m.summaryRefreshing());
    QVERIFY(m.hasSummary());
    QCOMPARE(f.count(u"/summary"_s), summaries + 1);

    f.breakRoute("PATCH", u"/team/:teamId/reviews/:uriId"_s);
    const QStringList overview = m.overview();
    QVERIFY(!TestSupport::await(m.actions()->updateTitle(u"Again"_s)));
    QCOMPARE(m.currentTitle(), u"  Renamed  "_s);
    QCOMPARE(m.actionError(), u"The service is having a moment"_s);
    TestSupport::await(m.actions()->updateStyle(u"engineering"_s));
    QCOMPARE(m.currentStyle(), u"sales"_s);
    QCOMPARE(m.overview(), overview);
    QVERIFY(!m.summaryRefreshing());

    QSignalSpy deleted(m.actions(), &MeetingDetailActions::meetingDeleted);
    m.actions()->remove();
    QTRY_COMPARE(deleted.size(), 1);
    QCOMPARE(f.stored(weekly).value(u"status"_s).toString(), u"deleted"_s);
    QCOMPARE(QString::fromUtf8(f.bodies.last()), u"{}"_s);
    f.breakRoute("POST", u"/team/:teamId/reviews/:uriId/cancel"_s);
    QSignalSpy failed(m.actions(), &MeetingDetailActions::deleteFailed);
    m.actions()->remove();
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(!TestSupport::await(m.actions()->deleteMeeting()));
    QCOMPARE(m.actionError(), u"The service is having a moment"_s);
}

// Styles chosen while a style change is on its way: each shows at once, and the newest is sent
// once the one on its way has answered (two edits in flight could reach the service in either
// order); one the same as what was just sent sends nothing. A refused change takes the style
// waiting behind it back too.
void DetailActionsTest::styleChosenWhileOneIsSent_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<bool>("firstRefused");
    QTest::addColumn<QStringList>("sent");

    QTest::newRow("the second waits for the first")
        << QStringList{"sales", "engineering"} << false << QStringList{"sales", "engineering"};
    QTest::newRow("the newest of those waiting") << QStringList{"sales", "engineering", "general"}
                                                 << false << QStringList{"sales", "general"};
    QTest::newRow("back to the one on its way")
        << QStringList{"sales", "engineering", "sales"} << false << QStringList{"sales"};
    QTest::newRow("the first refused")
        << QStringList{"sales", "engineering"} << true << QStringList{"sales"};
}

void DetailActionsTest::styleChosenWhileOneIsSent()
{
    QFETCH(QStringList, chosen);
    QFETCH(bool, firstRefused);
    QFETCH(QStringList, sent);
    Fixture f;
    f.open(weekly);
    MeetingDetailModel &m = f.model;
    const QString before = m.currentStyle();
    TestSupport::HeldRoute held(*f.server, "PATCH", u"/team/:teamId/reviews/:uriId"_s);
    for (const QString &style : std::as_const(chosen)) {
        m.actions()->changeStyle(style);
        QCOMPARE(m.currentStyle(), style);
    }
    QTRY_COMPARE(held.count(), 1);

    if (firstRefused)
        held.fail(500);
    held.stopHolding();
    const QString shown = firstRefused ? before : sent.last();
    QTRY_COMPARE(held.count(), sent.size());
    QTRY_VERIFY(!m.summaryRefreshing());
    QCOMPARE(m.currentStyle(), shown);
    QStringList styles;
    for (qsizetype i = 0; i < held.count(); ++i)
        styles << held.json(i)[u"style"_s].toString();
    QCOMPARE(styles, sent);
    QCOMPARE(m.actionError().isEmpty(), !firstRefused);
    // A later choice goes out at once.
    m.actions()->changeStyle(u"marketing"_s);
    QTRY_COMPARE(held.count(), sent.size() + 1);
}

// A style chosen while another is on its way is still sent after it when the page goes, or
// another meeting shows, before that one has answered: the service ends with the newest style.
void DetailActionsTest::styleWaitingOutlivesTheMeetingShown_data()
{
    QTest::addColumn<bool>("pageGoes");
    QTest::newRow("the page goes") << true;
    QTest::newRow("another meeting shows") << false;
}

void DetailActionsTest::styleWaitingOutlivesTheMeetingShown()
{
    QFETCH(bool, pageGoes);
    Fixture f;
    auto p = std::make_unique<Parts>(f, weekly);
    p->state.setDetail(TestSupport::await(f.api.meetings().getReview(u"tm_lumen"_s, weekly)));
    TestSupport::HeldRoute held(*f.server, "PATCH", u"/team/:teamId/reviews/:uriId"_s);
    p->actions.changeStyle(u"sales"_s);
    p->actions.changeStyle(u"engineering"_s);
    QTRY_COMPARE(held.count(), 1);
    if (pageGoes)
        p.reset();
    else
        p->state.renewEpoch();
    held.stopHolding();
    QTRY_COMPARE(held.count(), 2);
    QCOMPARE(held.json(1)[u"style"_s].toString(), u"engineering"_s);
    QTRY_COMPARE(TestSupport::await(f.api.meetings().getReview(u"tm_lumen"_s, weekly)).style,
                 std::optional(u"engineering"_s));
}

// The meeting shows again while the style an earlier page chose is on its way, another waiting
// behind it: the page joins them rather than sending beside them. It shows the style they leave,
// a style chosen now waits behind the one on its way (the newest only), and the end shows here:
// a refusal puts back the style the service holds and says why. Until the last is sent the
// keeper counts them under way, as quitting asks it, the page open or not.
void DetailActionsTest::aPageJoinsTheStyleAnEarlierPageLeftOnItsWay_data()
{
    QTest::addColumn<bool>("firstRefused");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("taken: the newest follows") << false << QStringList{"sales", "general"};
    QTest::newRow("refused: nothing follows") << true << QStringList{"sales"};
}

void DetailActionsTest::aPageJoinsTheStyleAnEarlierPageLeftOnItsWay()
{
    QFETCH(bool, firstRefused);
    QFETCH(QStringList, sent);
    Fixture f;
    SaveKeeper keeper;
    const auto show = [&] {
        auto p = std::make_unique<Parts>(f, weekly);
        p->state.setUserId(u"us_ana"_s);
        p->state.setDetail(TestSupport::await(f.api.meetings().getReview(u"tm_lumen"_s, weekly)));
        p->actions.setSaveKeeper(&keeper);
        return p;
    };
    const std::optional<QString> before =
        TestSupport::await(f.api.meetings().getReview(u"tm_lumen"_s, weekly)).style;
    TestSupport::HeldRoute held(*f.server, "PATCH", u"/team/:teamId/reviews/:uriId"_s);
    auto first = show();
    first->actions.changeStyle(u"sales"_s);
    first->actions.changeStyle(u"engineering"_s);
    QTRY_COMPARE(held.count(), 1);
    QVERIFY(keeper.savesUnderWay());
    first.reset();

    auto next = show();
    QCOMPARE(next->state.editedStyle(), std::optional(u"engineering"_s));
    next->actions.changeStyle(u"general"_s);
    QCOMPARE(next->state.editedStyle(), std::optional(u"general"_s));
    QVERIFY(TestSupport::roundTrip(f.api));
    QCOMPARE(held.count(), 1);
    QVERIFY(keeper.savesUnderWay());

    if (firstRefused)
        held.fail(500);
    held.stopHolding();
    QTRY_VERIFY(!keeper.savesUnderWay());
    QVERIFY(TestSupport::roundTrip(f.api));
    QStringList styles;
    for (qsizetype i = 0; i < held.count(); ++i)
        styles << held.json(i)[u"style"_s].toString();
    QCOMPARE(styles, sent);
    const std::optional<QString> stored =
        TestSupport::await(f.api.meetings().getReview(u"tm_lumen"_s, weekly)).style;
    QCOMPARE(stored, firstRefused ? before : std::optional(u"general"_s));
    QCOMPARE(next->state.editedStyle(),
             firstRefused ? std::optional<QString>() : std::optional(u"general"_s));
    QCOMPARE(next->state.actionError(),
             firstRefused ? u"Could not change the summary style"_s : QString());
    QCOMPARE(keeper.count(), 0);
    QTRY_VERIFY(!next->state.summaryRefreshing());
}

void DetailActionsTest::withoutWorkspaceNothingIsSent()
{
    Fixture f;
    f.open(weekly);
    const ActionItem item = f.model.actionItems().first();
    f.model.setTeamId(QString());
    const qsizetype sent = f.seen.size();
    TestSupport::await(f.model.loader()->load());
    TestSupport::await(f.model.actions()->toggleActionItem(item));
    TestSupport::await(f.model.actions()->toggleActionItem(u"ai_01"_s, std::nullopt));
    QVERIFY(!TestSupport::await(f.model.actions()->updateTitle(u"x"_s)));
    QVERIFY(!TestSupport::await(f.model.actions()->deleteMeeting()));
    QVERIFY(!TestSupport::await(f.model.actions()->classifyAssistantFinding(AssistantFinding{})));
    TestSupport::await(f.model.actions()->updateStyle(u"sales"_s));
    TestSupport::await(f.model.loader()->selectRecording(u"cap"_s));
    TestSupport::await(f.model.loader()->pinSelectedVersion());
    QCOMPARE(f.seen.size(), sent);
    QVERIFY(f.model.actionError().isEmpty());
}

// The actions on their own, over a meeting's state: an answer changes the state, and says a
// refusal, only while the meeting it was sent for is still shown.
void DetailActionsTest::actionsAloneApplyOnlyToTheMeetingShown_data()
{
    QTest::addColumn<bool>("otherMeeting");
    QTest::addColumn<bool>("refused");
    QTest::newRow("saved") << false << false;
    QTest::newRow("refused") << false << true;
    QTest::newRow("saved for another meeting") << true << false;
    QTest::newRow("refused for another meeting") << true << true;
}

void DetailActionsTest::actionsAloneApplyOnlyToTheMeetingShown()
{
    QFETCH(bool, otherMeeting);
    QFETCH(bool, refused);
    Fixture f;
    Parts p(f, weekly);
    p.state.setDetail(TestSupport::await(f.api.meetings().getReview(u"tm_lumen"_s, weekly)));
    const QString shown = p.state.currentTitle();
    std::optional<Reply> held;
    f.server->override("PATCH", u"/team/:teamId/reviews/:uriId"_s,
                       [&](const Request &, Reply &reply) { held = reply; });
    QSignalSpy titles(&p.state, &MeetingDetailState::titleChanged);
    QCoro::Task<bool> rename = p.actions.updateTitle(u"Renamed"_s);
    QTRY_VERIFY(held.has_value());
    QCOMPARE(QString::fromUtf8(f.bodies.last()), uR"({"title":"Renamed"})"_s);
    if (otherMeeting)
        p.state.renewEpoch();
    if (refused)
        held->error(500, u"server_error"_s, u"The service is having a moment"_s);
    else
        held->envelope(QJsonObject());
    const bool saved = TestSupport::await(std::move(rename));
    const bool applies = !otherMeeting && !refused;
    QCOMPARE(saved, applies);
    QCOMPARE(p.state.currentTitle(), applies ? u"Renamed"_s : shown);
    QCOMPARE(titles.size(), applies ? 1 : 0);
    QCOMPARE(p.state.actionError(),
             refused && !otherMeeting ? u"The service is having a moment"_s : QString());
}

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(DetailActionsTest, Core)
#include "tst_detailactions.moc"
