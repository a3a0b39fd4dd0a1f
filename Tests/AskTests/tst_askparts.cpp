#include "AskTests.h"

#include "Features/Ask/AskChatModel.h"
#include "Features/Ask/AskContextModel.h"
#include "RoundTrip.h"
#include "WaitFor.h"
#include "WindowFixture.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The chips belong to the chat's scope and load only while the dock is open; a chip asks its
// question, a starter its own text; the live title follows the context and the page.
void AskPartsTests::contextChipsFollowTheScope()
{
    WindowFixture fixture;
    QStringList asked; // the meeting of each context request, "-" for the workspace
    fixture.service->setObserver([&](const LocalService::Request &r) {
        if (r.path.endsWith(u"/assistant/context"_s)) {
            const QString meeting = r.query.queryItemValue(u"meetingId"_s);
            asked << (meeting.isEmpty() ? u"-"_s : meeting);
        }
    });
    AskContextModel context(fixture.app->api(), fixture.app->auth());
    QCOMPARE(context.chipsEveryMs(), 60000);
    // Closed, nothing is asked and the starters are the workspace's.
    context.refresh();
    // A request sent now would reach the service before a later round trip's answer.
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QVERIFY(asked.isEmpty());
    QCOMPARE(context.startersTitle(), u"Today"_s);
    QCOMPARE(context.starterQuestion(0), u"What did we decide last week?"_s);
    QVERIFY(context.starterQuestion(7).isEmpty());

    context.setOpen(true);
    QSignalSpy changed(&context, &AskContextModel::chipsChanged);
    context.refresh();
    QTRY_VERIFY(context.startersAreChips());
    QCOMPARE(asked, QStringList{u"-"_s});
    QCOMPARE(context.chipLabels(), (QStringList{u"This week"_s, u"Open items"_s}));
    QCOMPARE(context.starters(), context.chipLabels());
    QCOMPARE(context.starterQuestion(1), u"Which action items are still open?"_s);
    QVERIFY(context.starterQuestion(2).isEmpty());

    // A meeting's chips; its page is live.
    const int before = int(changed.size());
    context.setScope(u"weekly-product-sync-0303"_s, false);
    context.setScope(u"weekly-product-sync-0303"_s, false); // the same scope again: no change
    QCOMPARE(changed.size(), before + 1);
    context.refresh();
    QTRY_COMPARE(context.chipLabels().first(), u"Summary"_s);
    QCOMPARE(asked.last(), u"weekly-product-sync-0303"_s);
    QCOMPARE(context.startersTitle(), u"In this meeting"_s);
    context.setScope(u"weekly-product-sync-0303"_s, true);
    QCOMPARE(context.startersTitle(), u"Happening now"_s);

    // Another workspace: the chips go, the meeting's starters come back.
    context.clear();
    QVERIFY(!context.startersAreChips());
    QCOMPARE(context.starterQuestion(0), u"What was decided in this meeting?"_s);
}

// Closed, the ready watch asks now and then and tells of a meeting once; open, it stops.
void AskPartsTests::contextReadyWatchTellsOnce()
{
    WindowFixture fixture;
    int asked = 0;
    const QString readyAt = QDateTime::currentDateTimeUtc().addSecs(60).toString(Qt::ISODate);
    fixture.service->override(
        "GET", kContext, [&](const LocalService::Request &, LocalService::Reply &reply) {
            ++asked;
            reply.envelope(QJsonObject{
                {u"recentlyReady"_s, QJsonObject{{u"meetingId"_s, u"design-review-settings"_s},
                                                 {u"title"_s, u"Design review"_s},
                                                 {u"readyAt"_s, readyAt}}}});
        });
    AskContextModel context(fixture.app->api(), fixture.app->auth());
    // A test may shorten the waits, never lengthen them.
    context.setIntervals(10, 20, 900000);
    QCOMPARE(context.chipsEveryMs(), 60000);
    QList<std::pair<AskScope, QString>> ready;
    connect(&context, &AskContextModel::meetingReady, &context,
            [&](const AskScope &meeting, const QString &text) {
                ready.push_back({meeting, text});
            });
    context.setOpen(false);
    QTRY_VERIFY(asked >= 3);
    QCOMPARE(ready.size(), 1);
    QCOMPARE(ready.first().first.uriId, u"design-review-settings"_s);
    QCOMPARE(ready.first().second, u"Design review is ready"_s);
    context.setOpen(true);
    const int atOpening = asked;
    // The request on its way, if any, reaches the service and its answer is read; a watch that
    // went on would ask again after its 20 ms pause, before a timer of twice that runs out.
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QVERIFY(TestSupport::answersRead(*fixture.service, *fixture.app->api(),
                                     u"/assistant/context 200"_s, asked));
    TestSupport::passTimer(40);
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QVERIFY(asked <= atOpening + 1); // at most the request already on its way
}

// The chat asks about the meeting it was handed, tells when an answer came in whole, hands back
// the meeting of an earlier chat it opens, and forgets the workspace's chats on a switch.
void AskPartsTests::chatAsksInItsScopeAndOpensEarlierChats()
{
    WindowFixture fixture;
    QList<QJsonObject> bodies;
    fixture.service->setObserver([&](const LocalService::Request &r) {
        if (r.path.endsWith(u"/assistant/ask/stream"_s))
            bodies << QJsonDocument::fromJson(r.body).object();
    });
    AskChatModel chat(fixture.app->api(), fixture.app->auth());
    QAbstractItemModelTester tester(chat.turns(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy answered(&chat, &AskChatModel::answered);
    QList<std::optional<AskScope>> opened;
    connect(&chat, &AskChatModel::scopeOpened, &chat,
            [&](const std::optional<AskScope> &scope) { opened << scope; });
    chat.setScope(u"weekly-product-sync-0224"_s, true);
    chat.send(u"   "_s, {}); // blank: nothing
    QVERIFY(!chat.hasTurns());
    chat.sendQuestion(u"Which action items came out of it?"_s);
    QVERIFY(chat.pending());
    QTRY_COMPARE(answered.size(), 1);
    QVERIFY(!chat.pending());
    QCOMPARE(bodies.size(), 1);
    QCOMPARE(bodies.first().value(u"meetingId"_s).toString(), u"weekly-product-sync-0224"_s);
    const QString chatId = chat.activeChatId();
    QVERIFY(!chatId.isEmpty());
    QCOMPARE(chat.sessions()->chats().first().id, chatId);

    // A stopped answer never counts as answered.
    chat.sendQuestion(u"And then?"_s);
    chat.stop();
    QVERIFY(!chat.pending());
    QTest::qWait(200);
    QCOMPARE(answered.size(), 1);

    // The chat reopened from the list brings its meeting back.
    chat.startNewChat();
    chat.setScope(std::nullopt, false);
    QVERIFY(!chat.hasTurns() && chat.activeChatId().isEmpty());
    QCOMPARE(chat.headerTitle(), u"New chat"_s);
    chat.loadSessions();
    QTRY_VERIFY(!chat.sessions()->chats().isEmpty() &&
                chat.sessions()->chats().first().id == chatId);
    chat.openSession(0);
    QVERIFY(chat.openingSession());
    QTRY_VERIFY(!chat.openingSession());
    QVERIFY(opened.size() >= 1);
    const std::optional<AskScope> scope = opened.last();
    QVERIFY(scope.has_value());
    QCOMPARE(scope->uriId, u"weekly-product-sync-0224"_s);
    QCOMPARE(chat.activeChatId(), chatId);
    QVERIFY(chat.turns()->rowCount() >= 1);

    chat.forgetWorkspace();
    QVERIFY(!chat.hasTurns() && chat.activeChatId().isEmpty());
    QVERIFY(chat.sessions()->chats().isEmpty());
}
