#include "ActionItemsTests.h"

#include "Contracts/Navigator.h"
#include "Features/ActionItems/ActionItemEvidenceModel.h"
#include "Features/ActionItems/ActionItemsPageModel.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using LocalService::Reply;
using LocalService::Request;

namespace {

QJsonObject evidenceJson(const QString &id, const QString &status = QStringLiteral("active"))
{
    return {{"candidate_id", id},       {"text", QStringLiteral("Said in ") + id},
            {"polarity", "positive"},   {"generation_status", status},
            {"match_method", "manual"}, {"linked_at", "2025-03-04T10:00:00Z"}};
}

// ai_03 as the board loads it.
ActionItem loadedItem(WindowFixture &f)
{
    ActionItemsPageModel board;
    board.setNavigator(f.app->navigator());
    board.setApi(f.app->api());
    board.setAuth(f.auth());
    board.setActive(true);
    if (!QTest::qWaitFor([&] { return !board.loading() && !board.items().isEmpty(); }))
        return {};
    for (const ActionItem &item : board.items())
        if (item.id == QLatin1String("ai_03"))
            return item;
    return {};
}

bool settled(const ActionItemEvidenceModel &evidence)
{
    return !evidence.loading() && !evidence.loadingMore() && !evidence.submitting();
}

QStringList ids(const std::optional<ActionEvidencePage> &page)
{
    QStringList out;
    if (page)
        for (const ActionEvidenceItem &e : page->items)
            out << e.candidateId;
    return out;
}

} // namespace

// Further pages are asked from the number of pieces shown (after dropping those a moved page
// repeats), they extend the active evidence while the history is hidden, and hiding the history
// again shows them with the selection cut down to what may still move.
void ActionItemsEvidenceTests::pagesAndHistory()
{
    WindowFixture f;
    // 70 active pieces c00..c69; the history adds two superseded ones before them. A further page
    // starts five pieces before the offset asked for (the list moved meanwhile) and holds ten.
    QStringList asked;
    f.service->override(
        "GET", QStringLiteral("/team/:teamId/action-items/:id/evidence"),
        [&asked](const Request &request, Reply &reply) {
            const bool history =
                request.query.queryItemValue(QStringLiteral("include_history")) == "true";
            const int offset = request.query.queryItemValue(QStringLiteral("offset")).toInt();
            asked << QStringLiteral("%1 %2").arg(history ? "history" : "active").arg(offset);
            QJsonArray all;
            if (history)
                all << evidenceJson(QStringLiteral("h0"), QStringLiteral("superseded"))
                    << evidenceJson(QStringLiteral("h1"), QStringLiteral("superseded"));
            for (int i = 0; i < 70; ++i)
                all << evidenceJson(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')));
            const int from = offset == 0 ? 0 : offset - 5;
            const int count = offset == 0 ? 50 : 10;
            QJsonArray page;
            for (int i = from; i < std::min<int>(from + count, all.size()); ++i)
                page << all.at(i);
            reply.envelope(QJsonObject{
                {"items", page},
                {"pagination",
                 QJsonObject{{"limit", 50}, {"offset", offset}, {"total", all.size()}}}});
        });
    const ActionItem item = loadedItem(f);
    QVERIFY(!item.id.isEmpty());
    ActionItemEvidenceModel evidence(f.app->api(), f.auth(), f.app->navigator());
    evidence.setItem(item);
    QTRY_VERIFY(settled(evidence) && evidence.hasPage());
    QVERIFY(evidence.canSplit());
    QCOMPARE(evidence.page()->items.size(), 50);
    QVERIFY(evidence.canLoadMore());
    evidence.toggleSelection(QStringLiteral("c01"));

    evidence.loadMore();
    QVERIFY(evidence.loadingMore());
    QTRY_VERIFY(settled(evidence));
    QCOMPARE(evidence.page()->items.size(), 55); // c45..c49 came twice
    evidence.loadMore();
    QTRY_VERIFY(settled(evidence));
    QCOMPARE(asked, (QStringList{"active 0", "active 50", "active 55"}));
    QCOMPARE(ids(evidence.activePage()), ids(evidence.page()));
    QCOMPARE(evidence.selectedIds(), QSet<QString>{QStringLiteral("c01")});

    evidence.toggleHistory();
    QTRY_VERIFY(settled(evidence));
    QVERIFY(evidence.showingHistory());
    QCOMPARE(evidence.page()->items.first().candidateId, QStringLiteral("h0"));
    QCOMPARE(evidence.selectedIds(), QSet<QString>{QStringLiteral("c01")});
    evidence.toggleSelection(QStringLiteral("h0"));
    evidence.toggleHistory(); // no request: the active pages come back as they were
    QVERIFY(!evidence.showingHistory());
    QCOMPARE(asked.size(), 4);
    QCOMPARE(evidence.page()->items.size(), 60);
    QCOMPARE(evidence.selectedIds(), QSet<QString>{QStringLiteral("c01")});

    // "Load more" goes once every active piece is shown.
    while (evidence.canLoadMore() && asked.size() < 10) {
        evidence.loadMore();
        QTRY_VERIFY(settled(evidence));
    }
    QCOMPARE(evidence.page()->items.size(), 70);
    QCOMPARE(asked.last(), QStringLiteral("active 65"));
    QCOMPARE(evidence.error(), QString());
}

void ActionItemsEvidenceTests::aFailedRequestSaysWhy_data()
{
    QTest::addColumn<QString>("error");
    QTest::newRow("load") << "Evidence is down";
    QTest::newRow("history") << "Evidence is down";
    QTest::newRow("more") << "Evidence is down";
    // A split refused because it would take every piece: the service's own words, after a reload.
    QTest::newRow("split all") << "At least one piece must stay";
    // A conflict whose reload fails: the reload's words.
    QTest::newRow("refresh") << "Items are down";
    QTest::newRow("refresh of the evidence") << "Evidence is down";
}

// Each failing request leaves its message and keeps what was shown.
void ActionItemsEvidenceTests::aFailedRequestSaysWhy()
{
    QFETCH(QString, error);
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    WindowFixture f;
    int reviewReads = 0;
    f.service->setObserver([&](const Request &request) {
        if (request.path.contains(QStringLiteral("/reviews/")))
            ++reviewReads;
    });
    const ActionItem item = loadedItem(f);
    ActionItemEvidenceModel evidence(f.app->api(), f.auth(), f.app->navigator());
    QSignalSpy refreshed(&evidence, &ActionItemEvidenceModel::refreshed);
    evidence.setItem(item);
    QTRY_VERIFY(settled(evidence) && evidence.hasPage());
    QVERIFY(evidence.canSplit());
    const QStringList shown = ids(evidence.page());
    QVERIFY(shown.size() >= 2);
    const int readsBefore = reviewReads;

    const auto refuse = [&f](const QByteArray &method, const QString &route, const QString &code,
                             const QString &message) {
        f.service->override(method, route, [code, message](const Request &, Reply &reply) {
            reply.error(409, code, message);
        });
    };
    const QString evidenceRoute = QStringLiteral("/team/:teamId/action-items/:id/evidence");
    if (row == "load" || row == "history" || row == "more")
        refuse("GET", evidenceRoute, QStringLiteral("down"), error);
    if (row == "load") {
        evidence.load();
    } else if (row == "history") {
        evidence.toggleHistory();
    } else if (row == "more") {
        evidence.loadMore();
    } else {
        evidence.toggleSelection(shown.last());
        evidence.openConfirmation();
        const QString split = QStringLiteral("/team/:teamId/action-items/:id/split");
        if (row == "split all") {
            refuse("POST", split, QStringLiteral("action_evidence_split_all"), error);
        } else {
            refuse("POST", split, QStringLiteral("action_evidence_stale"), QStringLiteral("Stale"));
            refuse("GET",
                   row == "refresh" ? QStringLiteral("/team/:teamId/action-items/:id")
                                    : evidenceRoute,
                   QStringLiteral("down"), error);
        }
        evidence.submit();
    }
    QVERIFY(!settled(evidence));
    QTRY_VERIFY(settled(evidence));
    QCOMPARE(evidence.error(), error);
    QVERIFY(!evidence.showingHistory());
    QCOMPARE(ids(evidence.page()), shown);
    if (row == "load") // the edit right is read all the same
        QCOMPARE(reviewReads, readsBefore + 1);
    if (row != "load" && row != "history" && row != "more") {
        QCOMPARE(refreshed.count(), row == "split all" ? 1 : 0);
        // After a failed reload the same attempt goes again; after a reload it is reviewed anew.
        QCOMPARE(evidence.attempt().has_value(), row != "split all");
        QVERIFY(evidence.showingConfirmation());
    }
}

void ActionItemsEvidenceTests::splitNeedsTheMeetingsEditRight_data()
{
    QTest::addColumn<QString>("meeting"); // "editable", "none" (no meeting reference), "failing"
    QTest::addColumn<bool>("canSplit");
    QTest::newRow("editable meeting") << "editable" << true;
    QTest::newRow("no meeting reference") << "none" << false;
    QTest::newRow("meeting read fails") << "failing" << false;
}

// Without the meeting's edit right nothing may move, whatever is ticked; a failed read of the
// meeting writes no message.
void ActionItemsEvidenceTests::splitNeedsTheMeetingsEditRight()
{
    QFETCH(QString, meeting);
    QFETCH(bool, canSplit);
    WindowFixture f;
    ActionItem item = loadedItem(f);
    QVERIFY(item.review && item.review->uriId);
    if (meeting == "none")
        item.review.reset();
    if (meeting == "failing")
        f.service->override("GET", QStringLiteral("/team/:teamId/reviews/:uriId"),
                            [](const Request &, Reply &reply) {
                                reply.error(503, QStringLiteral("down"), QStringLiteral("Down"));
                            });
    ActionItemEvidenceModel evidence(f.app->api(), f.auth(), f.app->navigator());
    evidence.setItem(item);
    QTRY_VERIFY(settled(evidence) && evidence.hasPage());
    QCOMPARE(evidence.canSplit(), canSplit);
    QCOMPARE(evidence.splitOffered(), canSplit);
    evidence.toggleSelection(evidence.page()->items.last().candidateId);
    QCOMPARE(evidence.disabledReason(),
             canSplit ? QString() : QStringLiteral("You need edit access to split evidence."));
    QCOMPARE(evidence.error(), QString());
}

void ActionItemsEvidenceTests::evidenceCards_data()
{
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<bool>("canSplit");
    QTest::addColumn<bool>("selectable");
    QTest::addColumn<int>("timeButtons"); // quotes whose time opens the recording
    QTest::addColumn<bool>("saidAround");
    QTest::addColumn<QString>("stampEnd");
    const QJsonObject meeting{{"uri_id", "m1"}};
    const QJsonArray quotes{
        QJsonObject{{"seconds", 65}, {"speaker", "Ana <i>"}, {"text", "Ship <b>it</b>"}},
        QJsonObject{{"text", "Untimed"}}};
    QTest::newRow("quotes with a meeting")
        << QJsonObject{{"quotes", quotes}, {"meeting", meeting}, {"ts_start", "1:05"}} << true
        << true << 1 << false << "";
    QTest::newRow("quotes without a meeting")
        << QJsonObject{{"quotes", quotes}, {"ts_start", "1:05"}} << true << true << 0 << false
        << "";
    QTest::newRow("said around with an end")
        << QJsonObject{{"meeting", meeting}, {"ts_start", "1:05"}, {"ts_end", "1:20"}} << true
        << true << 0 << true << QStringLiteral("\u2013 1:20");
    QTest::newRow("empty quotes, end equal to start") << QJsonObject{{"quotes", QJsonArray{}},
                                                                     {"meeting", meeting},
                                                                     {"ts_start", "1:05"},
                                                                     {"ts_end", "1:05"}}
                                                      << true << true << 0 << true << "";
    QTest::newRow("said around, empty end")
        << QJsonObject{{"meeting", meeting}, {"ts_start", "1:05"}, {"ts_end", ""}} << true << true
        << 0 << true << "";
    QTest::newRow("said around without a meeting")
        << QJsonObject{{"ts_start", "1:05"}} << true << true << 0 << false << "";
    QTest::newRow("empty start") << QJsonObject{{"meeting", meeting}, {"ts_start", ""}} << true
                                 << true << 0 << false << "";
    QTest::newRow("superseded") << QJsonObject{{"generation_status", "superseded"}} << true << false
                                << 0 << false << "";
    QTest::newRow("unlinked") << QJsonObject{{"unlinked_at", "2025-03-05T10:00:00Z"}} << true
                              << false << 0 << false << "";
    QTest::newRow("active, no edit right") << QJsonObject{} << false << false << 0 << false << "";
}

// What a card offers: a tick box only for active evidence the user may move, a time button only
// for a timed quote of a known meeting, "Said around" only without quotes and with a meeting,
// its end part only when it says more than the start.
void ActionItemsEvidenceTests::evidenceCards()
{
    QFETCH(QJsonObject, fields);
    QFETCH(bool, canSplit);
    QJsonObject json = evidenceJson(QStringLiteral("c1"));
    for (auto it = fields.begin(); it != fields.end(); ++it)
        json.insert(it.key(), it.value());
    const std::optional<ActionEvidenceItem> item = ActionEvidenceItem::fromJson(json);
    QVERIFY(item);
    ActionEvidenceCards cards;
    cards.show({*item}, canSplit, {});
    const QModelIndex card = cards.index(0);
    QTEST(cards.data(card, ActionEvidenceCards::SelectableRole).toBool(), "selectable");
    QCOMPARE(cards.data(card, ActionEvidenceCards::StateLabelRole).toString(),
             json.value("generation_status") == "active" && !json.contains("unlinked_at")
                 ? QStringLiteral("Active")
                 : QStringLiteral("Superseded"));
    const auto quotes =
        cards.data(card, ActionEvidenceCards::QuotesRole).value<QList<EvidenceQuote>>();
    QCOMPARE(quotes.size(), json.value("quotes").toArray().size());
    QTEST(int(std::count_if(quotes.begin(), quotes.end(),
                            [](const EvidenceQuote &q) { return q.canOpen; })),
          "timeButtons");
    if (!quotes.isEmpty()) { // shown as typed; no speaker reads "Speaker"
        QCOMPARE(quotes.at(0).speakerMarkup, QStringLiteral("Ana &lt;i&gt;"));
        QCOMPARE(quotes.at(0).textMarkup, QStringLiteral("Ship &lt;b&gt;it&lt;/b&gt;"));
        QCOMPARE(quotes.at(0).time, QStringLiteral("1:05"));
        QCOMPARE(quotes.at(1).speakerMarkup, QStringLiteral("Speaker"));
    }
    QTEST(cards.data(card, ActionEvidenceCards::SaidAroundRole).toBool(), "saidAround");
    QTEST(cards.data(card, ActionEvidenceCards::StampEndRole).toString(), "stampEnd");
}

// A quote's time and a "Said around" stamp open the meeting at that second.
void ActionItemsEvidenceTests::aTimeOpensTheMeetingThere()
{
    WindowFixture f;
    Navigator *navigator = f.app->navigator();
    ActionItemEvidenceModel evidence(f.app->api(), f.auth(), navigator);
    QSignalSpy requested(navigator, &Navigator::meetingRequested);
    evidence.openAt(QStringLiteral("m1"), 65);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.last().first().toString(), QStringLiteral("m1"));
    QCOMPARE(navigator->pendingSearchSeek(), std::optional<double>(65));
    evidence.openAt(QStringLiteral("m2"), evidence.stampSeconds(QStringLiteral("1:30.5")));
    QCOMPARE(requested.last().first().toString(), QStringLiteral("m2"));
    QCOMPARE(navigator->pendingSearchSeek(), std::optional<double>(90.5));
}
