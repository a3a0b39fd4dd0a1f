/*
 * Drives the Ask dock's models and the API's context glance against a local service inside the
 * test program. A test builds a WindowFixture, puts an observer or route overrides on its service,
 * then acts through the public calls of a model made with the fixture's API and sign-in. The
 * handlers count or record requests in locals captured by reference, so a test can hold what was
 * sent against what the model shows. Changes that must come are polled with the QTRY macros;
 * requests that must not come are ruled out by a round trip, often after a timer longer than the
 * shortened pause. A function ending in _data supplies the rows of the test it is named after.
 */
#include "AskTests.h"

#include "API/AssistantApi.h"
#include "Await.h"
#include "Features/Ask/AskChatModel.h"
#include "Features/Ask/AskContextModel.h"
#include "Features/Ask/AskDockModel.h"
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
    // The observer only records. No route is overridden here, so the chips compared below are the
    // service's own.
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
    // An index past the starters gives an empty string, so a caller may ask for one without
    // checking the range first.
    QVERIFY(context.starterQuestion(7).isEmpty());

    context.setOpen(true);
    QSignalSpy changed(&context, &AskContextModel::chipsChanged);
    context.refresh();
    QTRY_VERIFY(context.startersAreChips());
    // One entry, and without a meeting: opening the dock sent no chips' request besides the one
    // from refresh().
    QCOMPARE(asked, QStringList{u"-"_s});
    QCOMPARE(context.chipLabels(), (QStringList{u"This week"_s, u"Open items"_s}));
    // Once chips are there they take the place of the built-in starters: the list shows their
    // labels, while starterQuestion() gives the longer question behind a label.
    QCOMPARE(context.starters(), context.chipLabels());
    QCOMPARE(context.starterQuestion(1), u"Which action items are still open?"_s);
    // Index 2 is the first past the two chips. It is empty too, so the built-in starters do not
    // fill up a short list of chips.
    QVERIFY(context.starterQuestion(2).isEmpty());

    // A meeting's chips; its page is live.
    const int before = int(changed.size());
    context.setScope(u"weekly-product-sync-0303"_s, false);
    context.setScope(u"weekly-product-sync-0303"_s, false); // the same scope again: no change
    // Counted from a baseline, as loading the workspace's chips may have signalled already. The
    // first setScope() adds one signal, the repeated one none.
    QCOMPARE(changed.size(), before + 1);
    context.refresh();
    QTRY_COMPARE(context.chipLabels().first(), u"Summary"_s);
    QCOMPARE(asked.last(), u"weekly-product-sync-0303"_s);
    QCOMPARE(context.startersTitle(), u"In this meeting"_s);
    // The same meeting with the other flag. The title changes at once, before any new answer, so
    // the page's own liveness is enough for it.
    context.setScope(u"weekly-product-sync-0303"_s, true);
    QCOMPARE(context.startersTitle(), u"Happening now"_s);

    // Another workspace: the chips go, the meeting's starters come back.
    context.clear();
    // clear() drops the chips but not the scope: the starter below is the meeting's, not the
    // workspace's "What did we decide last week?".
    QVERIFY(!context.startersAreChips());
    QCOMPARE(context.starterQuestion(0), u"What was decided in this meeting?"_s);
}

// Closed, the ready watch asks now and then and tells of a meeting once; open, it stops.
void AskPartsTests::contextReadyWatchTellsOnce()
{
    WindowFixture fixture;
    int asked = 0;
    // Formatted once, so that every answer names the same meeting with the same time. That
    // repetition is what must not be told twice.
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
    // Three requests rather than one, so that the same meeting has been reported again before the
    // signals are counted.
    QTRY_VERIFY(asked >= 3);
    QCOMPARE(ready.size(), 1);
    QCOMPARE(ready.first().first.uriId, u"design-review-settings"_s);
    QCOMPARE(ready.first().second, u"Design review is ready"_s);
    context.setOpen(true);
    const int atOpening = asked;
    // The request on its way, if any, reaches the service and its answer is read; a watch that
    // went on would ask again after its 20 ms pause, before a timer of twice that runs out.
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    // Takes the count as it stands after the round trip, not atOpening, so the answer to a request
    // that was on its way at the opening is waited for as well.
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
    // Follows the turns' model through the whole test and turns an inconsistent row or reset
    // signal into a test failure. It has to be attached before the first turn is added to see them
    // all.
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
    // Pending starts within the call, before the service has had a chance to answer, so a view can
    // switch its controls at once.
    QVERIFY(chat.pending());
    QTRY_COMPARE(answered.size(), 1);
    QVERIFY(!chat.pending());
    QCOMPARE(bodies.size(), 1);
    QCOMPARE(bodies.first().value(u"meetingId"_s).toString(), u"weekly-product-sync-0224"_s);
    const QString chatId = chat.activeChatId();
    QVERIFY(!chatId.isEmpty());
    // The new chat heads the list although loadSessions() has not been called yet: the model adds
    // it by itself.
    QCOMPARE(chat.sessions()->chats().first().id, chatId);

    // A stopped answer never counts as answered.
    chat.sendQuestion(u"And then?"_s);
    chat.stop();
    QVERIFY(!chat.pending());
    // A plain wait, as there is no change to poll for: it leaves time for a late answered signal,
    // which would make the count 2.
    QTest::qWait(200);
    QCOMPARE(answered.size(), 1);

    // The chat reopened from the list brings its meeting back.
    chat.startNewChat();
    // Back to the workspace, so that the meeting found further down can only come from the
    // reopened chat and not from the scope set at the start.
    chat.setScope(std::nullopt, false);
    QVERIFY(!chat.hasTurns() && chat.activeChatId().isEmpty());
    QCOMPARE(chat.headerTitle(), u"New chat"_s);
    chat.loadSessions();
    // openSession() takes a row, so the chat has to be the first one listed before row 0 is
    // opened. The emptiness check comes first because the condition is also evaluated while the
    // list is still empty.
    QTRY_VERIFY(!chat.sessions()->chats().isEmpty() &&
                chat.sessions()->chats().first().id == chatId);
    chat.openSession(0);
    // Opening takes a request: the flag is up at once and falls when the answer has been dealt
    // with, which is when the turns and the scope can be checked.
    QVERIFY(chat.openingSession());
    QTRY_VERIFY(!chat.openingSession());
    // Guards the last() below, which needs a non-empty list. More than one signal is allowed; the
    // latest one holds the scope in force.
    QVERIFY(opened.size() >= 1);
    const std::optional<AskScope> scope = opened.last();
    QVERIFY(scope.has_value());
    QCOMPARE(scope->uriId, u"weekly-product-sync-0224"_s);
    QCOMPARE(chat.activeChatId(), chatId);
    // At least one turn and no exact number, since the stopped second question may or may not be
    // part of the stored chat.
    QVERIFY(chat.turns()->rowCount() >= 1);

    chat.forgetWorkspace();
    // Checked without waiting: the conversation, its id and the list are emptied inside the call.
    QVERIFY(!chat.hasTurns() && chat.activeChatId().isEmpty());
    QVERIFY(chat.sessions()->chats().isEmpty());
}

namespace {

// One entry of the chats' list in the service's form, cut to the id and the title that the rows of
// earlierChatsFail() rely on.
QJsonObject chatJson(const QString &id, const QString &title)
{
    return QJsonObject{{u"id"_s, id}, {u"title"_s, title}};
}

} // namespace

void AskPartsTests::earlierChatsFail_data()
{
    // What fails (or not), the row acted on, and what the chat shows at once and once the service
    // answered: the listed chats, the error text, the turns' questions and errors.
    QTest::addColumn<QString>("action"); // delete, open, list
    // Steers the DELETE handler only. The list fails through listFails, and opening fails for
    // every chat but c1, whatever this column says.
    QTest::addColumn<bool>("fails");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("atOnce");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("turns"); // "question|error" of each turn afterwards
    const QStringList all{u"c1"_s, u"c2"_s, u"c3"_s};
    // Row 1 is c2. The list shows c1 and c3 at once, and the refusal puts c2 back between them,
    // not at the end. The open chat is c1, so its turn stays.
    QTest::newRow("a refused delete brings the chat back at its place")
        << u"delete"_s << true << 1 << QStringList{u"c1"_s, u"c3"_s} << all << QString()
        << QStringList{u"Earlier|"_s};
    QTest::newRow("a delete stays")
        << u"delete"_s << false << 1 << QStringList{u"c1"_s, u"c3"_s}
        << QStringList{u"c1"_s, u"c3"_s} << QString() << QStringList{u"Earlier|"_s};
    // Row 0 is c1, the open chat. The refusal brings c1 back into the list but not into the
    // conversation, which stays empty.
    QTest::newRow("deleting the open chat empties the conversation at once")
        << u"delete"_s << true << 0 << QStringList{u"c2"_s, u"c3"_s} << all << QString()
        << QStringList{};
    // The row and atOnce columns are not used by this action. The error is the one shown until the
    // next good load, not the one left at the end.
    QTest::newRow("a failed list keeps the chats shown")
        << u"list"_s << true << 0 << all << all << u"Could not load earlier chats."_s
        << QStringList{u"Earlier|"_s};
    // Row 2 is c3, whose transcript the service refuses. The chat's title stands in the question's
    // place, with the error in the same turn, and the list's own error stays empty.
    QTest::newRow("a failed open says so in a turn")
        << u"open"_s << true << 2 << all << all << QString()
        << QStringList{u"Third|Could not open this chat. Please try again."_s};
}

// Starts each row from the same state, three chats listed and c1 open with one turn, then runs the
// row's action. The state is checked twice, straight after the call and after the service has
// answered, because a delete shows its result before it is confirmed.
void AskPartsTests::earlierChatsFail()
{
    QFETCH(QString, action);
    QFETCH(bool, fails);
    QFETCH(int, row);
    QFETCH(QStringList, atOnce);
    QFETCH(QStringList, after);
    QFETCH(QString, error);
    QFETCH(QStringList, turns);
    WindowFixture fixture;
    bool listFails = false;
    int deletes = 0;
    // Reads listFails at each request, so one handler serves the first good load, the refused one
    // and the good one after it.
    fixture.service->override(
        "GET", u"/team/:teamId/assistant/chats"_s,
        [&listFails](const LocalService::Request &, LocalService::Reply &reply) {
            if (listFails)
                return reply.error(500, u"internal"_s, u"Down"_s);
            reply.envelope(QJsonObject{{u"chats"_s, QJsonArray{chatJson(u"c1"_s, u"First"_s),
                                                               chatJson(u"c2"_s, u"Second"_s),
                                                               chatJson(u"c3"_s, u"Third"_s)}}});
        });
    fixture.service->override(
        "DELETE", u"/team/:teamId/assistant/chats/:chatId"_s,
        [&, fails](const LocalService::Request &, LocalService::Reply &reply) {
            ++deletes;
            if (fails)
                return reply.error(500, u"internal"_s, u"Down"_s);
            reply.json(QJsonObject{{u"success"_s, true}});
        });
    fixture.service->override(
        "GET", u"/team/:teamId/assistant/chats/:chatId"_s,
        [](const LocalService::Request &request, LocalService::Reply &reply) {
            if (request.param(u"chatId"_s) != u"c1"_s)
                return reply.error(500, u"internal"_s, u"Down"_s);
            reply.envelope(
                QJsonObject{{u"id"_s, u"c1"_s},
                            {u"turns"_s, QJsonArray{QJsonObject{{u"id"_s, u"t1"_s},
                                                                {u"question"_s, u"Earlier"_s},
                                                                {u"answer"_s, u"Yes."_s}}}}});
        });
    AskChatModel chat(fixture.app->api(), fixture.app->auth());
    // Reads the list anew at each call, which lets the QTRY macros poll it.
    const auto ids = [&chat] {
        QStringList out;
        for (const AssistantChatSummary &c : chat.sessions()->chats())
            out << c.id;
        return out;
    };
    chat.loadSessions();
    QTRY_COMPARE(ids(), (QStringList{u"c1"_s, u"c2"_s, u"c3"_s}));
    // The first chat is the open one.
    chat.openSession(0);
    QTRY_VERIFY(!chat.openingSession());
    QCOMPARE(chat.activeChatId(), u"c1"_s);

    if (action == u"delete"_s) {
        chat.deleteSession(row);
        // No wait here: the chat has to leave the list before the service has answered, and so
        // before a refusal can be known.
        QCOMPARE(ids(), atOnce);
        if (row == 0)
            QVERIFY(!chat.hasTurns() && chat.activeChatId().isEmpty());
        QTRY_COMPARE(deletes, 1);
        QTRY_COMPARE(ids(), after);
        // When the delete succeeds, the lists before and after the answer are equal, so the check
        // above passes at once. The round trip gives the answer time to arrive, and the second
        // comparison would then catch a chat that came back.
        QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
        QCOMPARE(ids(), after);
    } else if (action == u"list"_s) {
        listFails = true;
        chat.loadSessions();
        QTRY_COMPARE(chat.sessionsError(), error);
        // The failed load replaces nothing: the three chats from the first load are still listed
        // beside the error.
        QCOMPARE(ids(), after);
        // The next good load clears the error.
        listFails = false;
        chat.loadSessions();
        QTRY_VERIFY(chat.sessionsError().isEmpty());
    } else {
        chat.openSession(row);
        QVERIFY(chat.openingSession());
        // The chosen chat becomes the active one before its answer. It is still active after the
        // failure, so the error's turn belongs to c3 and not to the chat that was open before.
        QCOMPARE(chat.activeChatId(), u"c3"_s);
        QTRY_VERIFY(!chat.openingSession());
        QCOMPARE(chat.activeChatId(), u"c3"_s);
    }
    // The list's action ends with a good load that cleared its error, so its column no longer
    // applies. The other rows expect no list error at all.
    QCOMPARE(chat.sessionsError(), action == u"list"_s ? QString() : error);
    QStringList shown;
    for (const AskTurn &t : chat.turns()->turns())
        shown << t.question + u"|"_s + t.error;
    QCOMPARE(shown, turns);
}

// Rows for contextChipsAnswer(), which builds the service's answer from the first two columns.
void AskPartsTests::contextChipsAnswer_data()
{
    // The context's answer (chips, "live": absent, true or false), whether the page's meeting is
    // the scope and live, and what the dock keeps: the chips' labels, `live`, and whether the
    // chips are asked for again after the pause.
    QTest::addColumn<int>("chips");
    QTest::addColumn<QString>("live");
    QTest::addColumn<bool>("pageLive");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("isLive");
    QTest::addColumn<bool>("reloads");
    const QStringList four{u"Chip 1"_s, u"Chip 2"_s, u"Chip 3"_s, u"Chip 4"_s};
    // A "-" leaves "live" out of the answer, which counts as not live. Of the chips 1 to 6, the
    // last two are dropped.
    QTest::newRow("six chips: the first four") << 6 << u"-"_s << false << four << false << false;
    // A count of -1 leaves the "chips" key out altogether, whereas 0 would send an empty list.
    QTest::newRow("no chips: none") << -1 << u"false"_s << false << QStringList{} << false << false;
    QTest::newRow("live: asked again")
        << 2 << u"true"_s << false << QStringList{u"Chip 1"_s, u"Chip 2"_s} << true << true;
    // Either source of liveness keeps the reloads going. live() repeats only what the answer said,
    // so it is false here although the chips are asked for again.
    QTest::newRow("the page is live: asked again though the context is not")
        << 1 << u"false"_s << true << QStringList{u"Chip 1"_s} << false << true;
}

// Builds one answer from the row, loads it for a meeting, and then watches the number of requests:
// it has to keep growing for a live meeting and stay at one for any other.
void AskPartsTests::contextChipsAnswer()
{
    QFETCH(int, chips);
    QFETCH(QString, live);
    QFETCH(bool, pageLive);
    QFETCH(QStringList, labels);
    QFETCH(bool, isLive);
    QFETCH(bool, reloads);
    WindowFixture fixture;
    int asked = 0;
    fixture.service->override(
        "GET", kContext, [&](const LocalService::Request &request, LocalService::Reply &reply) {
            // The chips' requests, not the ready watch's (which asks about no meeting).
            if (request.query.hasQueryItem(u"meetingId"_s))
                ++asked;
            QJsonObject context;
            if (chips >= 0) {
                QJsonArray list;
                for (int i = 1; i <= chips; ++i)
                    list.append(QJsonObject{{u"label"_s, u"Chip %1"_s.arg(i)},
                                            {u"question"_s, u"Question %1?"_s.arg(i)}});
                context.insert(u"chips"_s, list);
            }
            if (live != u"-"_s)
                context.insert(u"live"_s, live == u"true"_s);
            reply.envelope(context);
        });
    AskContextModel context(fixture.app->api(), fixture.app->auth());
    // The minute between live reloads, shortened.
    context.setIntervals(AskContextModel::kReadyFirstMs, AskContextModel::kReadyEveryMs, 20);
    context.setScope(u"weekly-product-sync-0303"_s, pageLive);
    context.setOpen(true);
    context.refresh();
    // Needed by the row without chips: its expected labels are empty from the start, so comparing
    // them alone would pass before anything had been asked.
    QTRY_VERIFY(asked >= 1);
    QTRY_COMPARE(context.chipLabels(), labels);
    QCOMPARE(context.live(), isLive);
    if (chips > 0)
        QCOMPARE(context.starterQuestion(0), u"Question 1?"_s);
    if (reloads) {
        // The first request and two reloads. One reload alone would not show that each answer
        // leads to the next request.
        QTRY_VERIFY(asked >= 3);
        // Closing the dock leaves the reloads running: they end with the live meeting.
        context.setOpen(false);
        const int atClosing = asked;
        // Two more and not one, since a request already on its way at the closing could account
        // for the first.
        QTRY_VERIFY(asked >= atClosing + 2);
        return;
    }
    // A reload would go out once the shortened pause has passed.
    QVERIFY(TestSupport::answersRead(*fixture.service, *fixture.app->api(),
                                     u"/assistant/context 200"_s, asked));
    TestSupport::passTimer(40);
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(asked, 1);
}

namespace {

// A context as the dock reads it: labels, "live", the meeting that became ready; or the failure's
// code.
QString contextText(const AssistantAskContext &context)
{
    QStringList labels;
    for (const AssistantContextChip &chip : context.chips.value_or(QList<AssistantContextChip>()))
        labels << chip.label + u'=' + chip.question;
    const auto &ready = context.recentlyReady;
    // A missing list and an empty one read differently: "no chips" against nothing before the
    // first bar. With one chip, a true "live" and no ready meeting the text is "Chip 1=Question 1?
    // | live yes | none ready".
    return (context.chips ? labels.join(u',') : u"no chips"_s) + u" | live "_s +
           (context.live ? (*context.live ? u"yes"_s : u"no"_s) : u"-"_s) + u" | "_s +
           (ready ? ready->meetingId + u' ' + ready->title.value_or(u"-"_s) + u' ' + ready->readyAt
                  : u"none ready"_s);
}

// Runs a read and turns an APIError into text, so that a success and a failure can be compared as
// two strings. An error with the code "boom" gives "fails: boom", one without a code "fails: -".
// Other exceptions pass through. The awaiting has to happen inside the callable, or its error is
// not caught here.
template <typename Read> QString outcome(Read read)
{
    try {
        return read();
    } catch (const APIError &error) {
        return u"fails: "_s + error.code.value_or(u"-"_s);
    }
}

} // namespace

void AskPartsTests::contextGlance_data()
{
    // A glance at the context reads what the whole answer says, its chips cut to those kept,
    // whatever the chips' list holds past them; the very same answer again is not read, a
    // failure fails again.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("kept");
    // Writes the list as text, to keep control of the exact bytes sent. A comma goes before each
    // chip but the first, and arg() fills both places of %1, so chip 3 reads "Chip 3" and
    // "Question 3?".
    const auto chips = [](int count) {
        QByteArray list;
        for (int i = 1; i <= count; ++i)
            list += (i > 1 ? "," : "") +
                    u"{\"label\":\"Chip %1\",\"question\":\"Question %1?\"}"_s.arg(i).toUtf8();
        return "[" + list + "]";
    };
    // A key with its value but without braces around them, to be joined into the bodies below
    // after a comma.
    const QByteArray ready = R"("recentlyReady":{"meetingId":"m1","title":"Design review",)"
                             R"("readyAt":"2025-03-03T10:00:00Z"})";
    // "live" and the ready meeting stand after the long list, so a reader that stopped at the
    // fourth chip would lose both.
    QTest::newRow("ten thousand chips: four")
        << R"({"success":true,"data":{"chips":)" + chips(10000) + R"(,"live":true,)" + ready + "}}"
        << 200 << 4;
    // With none kept, the yardstick's list is cut to an empty one, which is not the same as a
    // missing one. The glance has to make that difference too, or the texts differ.
    QTest::newRow("the ready watch's: none")
        << R"({"success":true,"data":{"chips":)" + chips(30) + "," + ready + "}}" << 200 << 0;
    // Blanks wherever JSON allows them.
    const QByteArray spaced = "{ \"success\" : true , \"data\" : { \"live\" : false ,\n"
                              "  \"chips\" : " +
                              chips(2) + " } }\n";
    QTest::newRow("fewer chips than kept, blanks between") << spaced << 200 << 4;
    QTest::newRow("chips null") << QByteArray(R"({"success":true,"data":{"chips":null}})") << 200
                                << 4;
    QTest::newRow("nothing") << QByteArray(R"({"success":true,"data":{}})") << 200 << 4;
    // No value is written down as the right one: the glance only has to settle on the same
    // occurrence of the key as the full read does.
    QTest::newRow("a key given twice")
        << QByteArray(R"({"success":true,"data":{"live":false,"live":true,"chips":[]}})") << 200
        << 4;
    // For malformed answers like this one and those that follow, the test fixes no outcome of its
    // own. Whether the full read gives a text or an error, the glance has to give the same.
    QTest::newRow("a kept chip without its question")
        << QByteArray(R"({"success":true,"data":{"chips":[{"label":"Chip 1"}]}})") << 200 << 4;
    QTest::newRow("chips not a list")
        << QByteArray(R"({"success":true,"data":{"chips":{"label":"Chip 1"}}})") << 200 << 4;
    QTest::newRow("a ready meeting without its time")
        << QByteArray(R"({"success":true,"data":{"recentlyReady":{"meetingId":"m1"}}})") << 200
        << 4;
    QTest::newRow("no data") << QByteArray(R"({"success":true})") << 200 << 4;
    QTest::newRow("a failure")
        << QByteArray(R"({"success":false,"error":{"code":"boom","message":"Boom"}})") << 500 << 4;
}

// Uses the full read of an answer, cut to the kept chips, as the yardstick for the glance. If the
// glance succeeds, its digest is handed back twice, once with the same body and once with a
// changed one.
void AskPartsTests::contextGlance()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(int, kept);
    WindowFixture fixture;
    // A copy that the handler reads at each request, so the body can be changed later while the
    // row's own stays as it was.
    QByteArray sent = body;
    fixture.service->override("GET", kContext,
                              [&](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.send(status, sent);
                              });
    AssistantApi &api = fixture.app->api()->assistant();
    const QString team = fixture.app->auth()->activeTeamId().value_or(QString());
    const QString whole = outcome([&] {
        AssistantAskContext context = TestSupport::await(api.assistantContext(team));
        // mid() stops at the end of the list, so an answer with 2 chips and 4 kept keeps both. The
        // list is cut only when there is one, which leaves a missing list missing.
        if (context.chips)
            context.chips = context.chips->mid(0, kept);
        return contextText(context);
    });
    std::optional<size_t> digest;
    const QString glanced = outcome([&] {
        const AssistantApi::ContextGlance glance =
            TestSupport::await(api.assistantContextGlance(team, std::nullopt, kept));
        // Reached only when the await has not thrown, so after a failed glance the digest stays
        // empty.
        digest = glance.digest;
        return glance.context ? contextText(*glance.context) : u"not read"_s;
    });
    QCOMPARE(glanced, whole);
    // A glance that succeeds must hand out a digest, since the next one needs it to recognise the
    // answer. Only a failure may come without, and then there is nothing left to repeat.
    QVERIFY(digest || glanced.startsWith(u"fails"_s));
    if (!digest)
        return;
    // The same answer again.
    const QString again = outcome([&] {
        const AssistantApi::ContextGlance glance =
            TestSupport::await(api.assistantContextGlance(team, std::nullopt, kept, digest));
        return glance.context ? contextText(*glance.context) : u"not read"_s;
    });
    // Given the digest of the same body, the glance comes back without a context, which the lambda
    // above turns into "not read".
    QCOMPARE(again, status == 200 ? u"not read"_s : whole);
    // Another answer, its difference at its very end.
    sent = body + ' ';
    const QString changed = outcome([&] {
        const AssistantApi::ContextGlance glance =
            TestSupport::await(api.assistantContextGlance(team, std::nullopt, kept, digest));
        return glance.context ? contextText(*glance.context) : u"not read"_s;
    });
    // The added blank changes the bytes but not what the JSON says. The digest therefore has to
    // cover the body to its last byte, and the answer, now read again, gives the same text as
    // before.
    QCOMPARE(changed, whole);
}

void AskPartsTests::theSameContextAgain_data()
{
    // The chips of a live meeting, then something in between, then the very same answer again:
    // what the dock shows is that answer's, though the answer is not read again.
    QTest::addColumn<QString>("between");
    QTest::newRow("nothing") << u"nothing"_s;
    QTest::newRow("another meeting and back before its answer") << u"away and back"_s;
    QTest::newRow("another workspace") << u"workspace"_s;
}

// Loads a live meeting's chips, disturbs the model as the row says, then refreshes to the same
// answer. An answer recognised as already known must still bring back chips and liveness that were
// dropped in the meantime.
void AskPartsTests::theSameContextAgain()
{
    QFETCH(QString, between);
    WindowFixture fixture;
    int answered = 0;
    fixture.service->override(
        "GET", kContext, [&](const LocalService::Request &request, LocalService::Reply &reply) {
            const QString meeting = request.query.queryItemValue(u"meetingId"_s);
            ++answered;
            // Depends on the meeting alone: "live-one" gets the chip "About live-one" and a true
            // "live" each time, so its second answer says exactly what its first one did.
            reply.envelope(QJsonObject{
                {u"chips"_s, QJsonArray{QJsonObject{{u"label"_s, u"About "_s + meeting},
                                                    {u"question"_s, u"What about it?"_s}}}},
                {u"live"_s, meeting == u"live-one"_s}});
        });
    AskContextModel context(fixture.app->api(), fixture.app->auth());
    context.setOpen(true);
    context.setScope(u"live-one"_s, false);
    context.refresh();
    QTRY_VERIFY_WITH_TIMEOUT(context.live(), 30000);
    const QStringList shown{u"About live-one"_s};
    QCOMPARE(context.chipLabels(), shown);
    if (between == u"away and back"_s) {
        // No refresh() while away, so nothing is asked about this meeting. The change of scope
        // alone ends the liveness, and coming back does not count as an answer either.
        context.setScope(u"quiet-one"_s, false);
        QVERIFY(!context.live());
        context.setScope(u"live-one"_s, false);
    } else if (between == u"workspace"_s) {
        // The chips go while the scope stays, so the refresh() below asks about "live-one" again
        // without a new setScope().
        context.clear();
        QVERIFY(!context.startersAreChips());
    }
    const int before = answered;
    context.refresh();
    QVERIFY(TestSupport::answersRead(*fixture.service, *fixture.app->api(),
                                     u"/assistant/context 200"_s, before + 1, nullptr, 30000));
    // The pauses are not shortened in this test, so a live reload is a minute away and the one
    // extra request is refresh()'s own.
    QCOMPARE(answered, before + 1);
    QCOMPARE(context.chipLabels(), shown);
    QVERIFY(context.live());
    QCOMPARE(context.startersTitle(), u"Happening now"_s);
}

void AskPartsTests::mentionSearch_data()
{
    // The queries typed one after another, what the service finds (id|title|callAt, ";"
    // between; "fail": an error), the searches sent, and the mentions kept (id|label|callAt).
    QTest::addColumn<QStringList>("queries");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("mentions");
    QTest::newRow("one character: nothing is sent")
        << QStringList{u"w"_s} << u"m1|Weekly|"_s << QStringList{} << QStringList{};
    // The blanks are trimmed before counting: what is left is "w", one character, below the two
    // that a search needs.
    QTest::newRow("spaces around one character")
        << QStringList{u"  w\t"_s} << u"m1|Weekly|"_s << QStringList{} << QStringList{};
    // Characters as the user sees them, however many code units they take.
    QTest::newRow("one emoji with its skin tone")
        << QStringList{u"\U0001F44D\U0001F3FD"_s} << u"m1|Weekly|"_s << QStringList{}
        << QStringList{};
    // "e" and U+0301 are two code units but one visible character. Counting code units would give
    // 2 and send a search.
    QTest::newRow("one letter with a combining accent")
        << QStringList{u"e\u0301"_s} << u"m1|Weekly|"_s << QStringList{} << QStringList{};
    // Four code units but two visible characters, which is just enough.
    QTest::newRow("two emoji are two characters")
        << QStringList{u"\U0001F680\U0001F680"_s} << u"m1|Launch|"_s
        << QStringList{u"\U0001F680\U0001F680"_s} << QStringList{u"m1|Launch|"_s};
    // Each query replaces the one still waiting. Only " week " is left when the wait runs out, and
    // it is sent trimmed, as "week".
    QTest::newRow("typing fast sends the last query only")
        << QStringList{u"we"_s, u"wee"_s, u" week "_s} << u"m1|Weekly sync|2025-03-03T10:00:00Z"_s
        << QStringList{u"week"_s} << QStringList{u"m1|Weekly sync|2025-03-03T10:00:00Z"_s};
    // The first m2 has a blank title and no time, so it is kept as "Untitled meeting" with an
    // empty time. The second m2 is dropped whole: neither its title nor its time fills the gaps of
    // the first.
    QTest::newRow("each meeting once, at its first place; untitled; no time")
        << QStringList{u"de"_s} << u"m2|  |;m1|Design|;m2|Again|2025-01-01T00:00:00Z"_s
        << QStringList{u"de"_s} << QStringList{u"m2|Untitled meeting|"_s, u"m1|Design|"_s};
    QTest::newRow("a failed search finds nothing")
        << QStringList{u"design"_s} << u"fail"_s << QStringList{u"design"_s} << QStringList{};
}

// Types the row's queries into a dock, answers the search that results from the row's text, and
// compares both the queries sent and the mentions kept.
void AskPartsTests::mentionSearch()
{
    QFETCH(QStringList, queries);
    QFETCH(QString, found);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, mentions);
    WindowFixture fixture;
    QStringList asked;
    fixture.service->override(
        "GET", u"/team/:teamId/reviews/search"_s,
        [&](const LocalService::Request &request, LocalService::Reply &reply) {
            const QUrlQuery &q = request.query;
            asked << q.queryItemValue(u"q"_s);
            QCOMPARE(q.queryItemValue(u"mode"_s), u"search"_s);
            QCOMPARE(q.queryItemValue(u"strategy"_s), u"lexical"_s);
            QCOMPARE(q.queryItemValue(u"kind"_s), u"title"_s);
            if (found == u"fail"_s)
                return reply.error(500, u"internal"_s, u"Down"_s);
            QJsonArray hits;
            for (const QString &hit : found.split(u';')) {
                // Each hit needs both bars, even without a time: "m1|Weekly|" splits into "m1",
                // "Weekly" and an empty third field, and that field is read below.
                const QStringList f = hit.split(u'|');
                // The hit's own id differs from the meeting's on purpose: a mention built from
                // "hit_1" in place of "m1" would fail the comparison at the end.
                QJsonObject o{{u"id"_s, u"hit_%1"_s.arg(hits.size() + 1)},
                              {u"review_uri_id"_s, f[0]},
                              {u"review_title"_s, f[1]}};
                if (!f[2].isEmpty())
                    o.insert(u"review_call_at"_s, f[2]);
                hits.append(o);
            }
            reply.envelope(hits);
        });
    AskDockModel dock(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                      fixture.app->linkOpener(), fixture.defaults);
    // The program's own wait, never lengthened.
    QCOMPARE(dock.intervals().mentionWaitMs, 200);
    // The loop does not return to the event loop, so no wait can run out between two queries,
    // however slow the machine is.
    for (const QString &query : queries)
        dock.searchMentionMeetings(query);
    // Pending covers the wait before the request as well as the request itself, so it is already
    // true here. A query too short to be sent must never raise it.
    QCOMPARE(dock.mentionSearchPending(), !sent.isEmpty());
    if (!sent.isEmpty())
        QTRY_VERIFY(!dock.mentionSearchPending());
    // Rows that send nothing have no end to wait for. The flag above shows that no search is
    // planned, and the round trip would let one sent by mistake reach the service before the
    // count.
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(asked, sent);
    QStringList kept;
    for (const AssistantAskMention &m : dock.searchedMentions()) {
        QCOMPARE(m.kind, u"meeting"_s);
        kept << m.meetingId.value_or(QString()) + u"|"_s + m.label.value_or(QString()) + u"|"_s +
                    m.callAt.value_or(QString());
    }
    QCOMPARE(kept, mentions);
}

// The meetings Ask can cover load once: a failure leaves an empty list with its message and is
// never asked again. A pasted id of a listed meeting resolves from the list, without a request,
// its time the call's or else the creation's; another id is looked up.
void AskPartsTests::meetingListAndPastedIds()
{
    WindowFixture fixture;
    int listed = 0;
    QStringList lookedUp;
    // The list's path is matched whole, a lookup's by the slash after it. Split at the slashes,
    // "/team/tm_lumen/reviews/weekly" has an empty part 0, so the id is part 4.
    fixture.service->setObserver([&](const LocalService::Request &r) {
        if (r.path == u"/team/tm_lumen/reviews"_s)
            ++listed;
        else if (r.path.startsWith(u"/team/tm_lumen/reviews/"_s))
            lookedUp << r.path.section(u'/', 4);
    });
    fixture.service->override("GET", u"/team/:teamId/reviews"_s,
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(503, u"unavailable"_s, u"Down"_s);
                              });
    {
        // This dock lives in a block of its own, so that its failed load is gone before the second
        // dock starts afresh.
        AskDockModel dock(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                          fixture.app->linkOpener(), fixture.defaults);
        dock.loadMeetings();
        // "Loaded" means that the request has ended, not that it succeeded: it is true here next
        // to an error and an empty list.
        QTRY_VERIFY(dock.meetingsLoaded());
        QCOMPARE(dock.meetingsError(), u"Could not load meetings."_s);
        QVERIFY(dock.pickerRows().isEmpty());
        dock.loadMeetings();
        QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
        // The second loadMeetings() sent nothing, which the round trip before this line makes
        // certain. The message stays as well.
        QCOMPARE(listed, 1);
        QCOMPARE(dock.meetingsError(), u"Could not load meetings."_s);
    }

    // Takes the place of the refusal for the second dock. The first meeting has both times and a
    // title with blanks around it; the second has only its creation time and no title, for the
    // fallbacks checked below.
    fixture.service->override("GET", u"/team/:teamId/reviews"_s,
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  const QJsonArray reviews{
                                      QJsonObject{{u"id"_s, u"r1"_s},
                                                  {u"uriId"_s, u"weekly"_s},
                                                  {u"title"_s, u"  Weekly sync "_s},
                                                  {u"status"_s, u"ready"_s},
                                                  {u"createdAt"_s, u"2025-03-01T08:00:00Z"_s},
                                                  {u"callAt"_s, u"2025-03-03T09:05:00.250Z"_s}},
                                      QJsonObject{{u"id"_s, u"r2"_s},
                                                  {u"uriId"_s, u"board"_s},
                                                  {u"status"_s, u"ready"_s},
                                                  {u"createdAt"_s, u"2025-02-01T08:00:00Z"_s}}};
                                  reply.envelope(QJsonObject{{u"reviews"_s, reviews}});
                              });
    AskDockModel dock(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                      fixture.app->linkOpener(), fixture.defaults);
    dock.loadMeetings();
    QTRY_VERIFY(dock.meetingsLoaded());
    QVERIFY(dock.meetingsError().isEmpty());
    const std::optional<AssistantAskMention> weekly =
        TestSupport::await(dock.resolveMeeting(u"weekly"_s));
    QVERIFY(weekly);
    QCOMPARE(weekly->kind, u"meeting"_s);
    QCOMPARE(weekly->meetingId, u"weekly"_s);
    QCOMPARE(weekly->label, u"Weekly sync"_s);
    // The call's time wins over the creation's, and the fraction is dropped: 09:05:00.250 becomes
    // 09:05:00.
    QCOMPARE(weekly->callAt, u"2025-03-03T09:05:00Z"_s);
    const std::optional<AssistantAskMention> board =
        TestSupport::await(dock.resolveMeeting(u"board"_s));
    QVERIFY(board);
    QCOMPARE(board->label, u"Untitled meeting"_s);
    QCOMPARE(board->callAt, u"2025-02-01T08:00:00Z"_s);
    QVERIFY(lookedUp.isEmpty());
    // Not in the list: asked for, by its exact id.
    const std::optional<AssistantAskMention> other =
        TestSupport::await(dock.resolveMeeting(u"Weekly"_s));
    // Ids are compared with their case, so "Weekly" is not the listed "weekly" and goes to the
    // service just as it was typed.
    QCOMPARE(lookedUp, QStringList{u"Weekly"_s});
    // An id that the service does not find gives an empty result, not an exception, so a caller
    // has only the one case to check.
    QVERIFY(!other);
}

void AskPartsTests::aFailedQuietRequestKeepsWhatWasThere_data()
{
    // What asks, the route that fails, and how it must stand afterwards.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("route");
    QTest::newRow("people: none, asked again next time") << u"people"_s << u"/team/:teamId"_s;
    QTest::newRow("a pasted address: nobody") << u"person"_s << u"/team/:teamId"_s;
    QTest::newRow("Slack status: not connected") << u"slack"_s << u"/team/:teamId/slack"_s;
    QTest::newRow("chips: those shown stay, no reload") << u"chips"_s << kContext;
    QTest::newRow("ready watch: asks again") << u"ready"_s << kContext;
}

// The dock's requests that say nothing when they fail: nothing shows an error, nothing shown is
// lost, and each is tried again or not as the dock's rules say.
void AskPartsTests::aFailedQuietRequestKeepsWhatWasThere()
{
    QFETCH(QString, what);
    QFETCH(QString, route);
    WindowFixture fixture;
    int asked = 0;
    fixture.service->setObserver([&](const LocalService::Request &request) {
        // Matches on the route's last part, such as "slack" for "/team/:teamId/slack". For
        // "/team/:teamId" that part is the placeholder itself, which no real path ends with, so
        // the filled-in path is compared instead.
        if (request.path.endsWith(route.section(u'/', -1)) ||
            (route == u"/team/:teamId"_s && request.path == u"/team/tm_lumen"_s))
            ++asked;
    });
    // A lambda because the branches install the refusal at different moments: the Slack branch
    // needs a good answer first, the others fail from the start.
    const auto refuse = [&] {
        fixture.service->override("GET", route,
                                  [](const LocalService::Request &, LocalService::Reply &reply) {
                                      reply.error(500, u"internal"_s, u"Down"_s);
                                  });
    };
    AskDockModel dock(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                      fixture.app->linkOpener(), fixture.defaults);
    if (what == u"people") {
        refuse();
        dock.loadPeople();
        QTRY_COMPARE(asked, 1);
        // Lets the refused request come to its end, so that the next loadPeople() is a new attempt
        // and not a call made while the first is still running.
        QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
        QVERIFY(dock.people().isEmpty());
        dock.loadPeople();
        QTRY_COMPARE(asked, 2);
    } else if (what == u"person") {
        refuse();
        // The failure ends as "nobody found". An exception out of the await would fail the test
        // here.
        QVERIFY(!TestSupport::await(dock.resolvePerson(u"ben.clarke@lumenlabs.example"_s)));
        QCOMPARE(asked, 1);
        QVERIFY(dock.people().isEmpty());
    } else if (what == u"slack") {
        dock.loadSlackStatus();
        // Connected first, so that the false checked below is a change caused by the failure and
        // not just the value the dock began with.
        QTRY_VERIFY(dock.slackConnected());
        refuse();
        dock.loadSlackStatus();
        QTRY_VERIFY(!dock.slackConnected());
    } else {
        // These two cases need a context model with shortened pauses, so they use one of their own
        // and not the dock's.
        AskContextModel context(fixture.app->api(), fixture.app->auth());
        // Every pause shortened: a loop that went on would ask again within a few turns.
        context.setIntervals(10, 20, 20);
        if (what == u"ready") {
            refuse();
            context.setOpen(false);
            // Every one of these requests is refused, so the second and third show that a failure
            // does not end the watch.
            QTRY_VERIFY(asked >= 3);
            return;
        }
        // A meeting in a call: its chips are asked for again and again until one request fails.
        bool failing = false;
        fixture.service->override(
            "GET", route, [&failing](const LocalService::Request &, LocalService::Reply &reply) {
                if (failing)
                    return reply.error(500, u"internal"_s, u"Down"_s);
                reply.envelope(QJsonObject{
                    {u"chips"_s, QJsonArray{QJsonObject{{u"label"_s, u"Summary"_s},
                                                        {u"question"_s, u"Sum it up"_s}}}},
                    {u"live"_s, true}});
            });
        context.setScope(u"weekly-product-sync-0224"_s, false);
        context.setOpen(true);
        context.refresh();
        QTRY_COMPARE(context.chipLabels(), QStringList{u"Summary"_s});
        QVERIFY(context.live());
        QTRY_VERIFY(asked >= 2); // asked again while the call goes on
        const QStringList shown = context.chipLabels();
        failing = true;
        // Waits until the first refusal has been read. Only then is the count below a fair start:
        // requests sent before the failure are already in it.
        QVERIFY(TestSupport::answersRead(*fixture.service, *fixture.app->api(),
                                         u"/assistant/context 500"_s, 1));
        const int atFailure = asked;
        TestSupport::passTimer(40);
        QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
        // Twice the 20 ms pause has passed without another request. Unlike the ready watch, the
        // chips' reloads end with the first failure, and what was shown stays.
        QCOMPARE(asked, atFailure);
        QCOMPARE(context.chipLabels(), shown);
    }
}

void AskPartsTests::scopePicker_data()
{
    // The picker's search text and the rows it shows: "title|subtitle|checked".
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("first");
    // Appended to the time of a meeting in a call. The untitled meeting has no time, so its
    // subtitle is this suffix alone, with its leading blank.
    const QString live = u" \u00B7 live"_s;
    // Cut from 44 meetings, the four named ones and 40 fillers. "Weekly sync" carries the check
    // mark because the test chooses it as the scope before reading the rows.
    QTest::newRow("no search: the first 30, in the service's order")
        << QString() << 30
        << QStringList{u"Weekly sync|Mar 3, 09:05"_s + live + u"|1"_s,
                       u"weekly review|Mar 30, 14:00|0"_s, u"Untitled meeting|"_s + live + u"|0"_s,
                       u"Board|Feb 1, 08:00|0"_s};
    // An empty last column means that only the number of rows is checked.
    QTest::newRow("spaces only") << u"   "_s << 30 << QStringList{};
    QTest::newRow("trimmed, any case")
        << u"  Weekly "_s << 2
        << QStringList{u"Weekly sync|Mar 3, 09:05"_s + live + u"|1"_s,
                       u"weekly review|Mar 30, 14:00|0"_s};
    QTest::newRow("untitled") << u"untitled"_s << 1
                              << QStringList{u"Untitled meeting|"_s + live + u"|0"_s};
    QTest::newRow("a day finds March 3 and March 30") << u"mar 3"_s << 2 << QStringList{};
    // Starts in the middle of a word, so the day is searched for the text anywhere in it. It finds
    // "Mar 3" and "Mar 30" but none of the fillers, as "Filler 3" has "er 3".
    QTest::newRow("part of a day") << u"ar 3"_s << 2 << QStringList{};
    QTest::newRow("more than 30 matches: 30") << u"filler"_s << 30 << QStringList{};
    QTest::newRow("nothing") << u"zephyr"_s << 0 << QStringList{};
}

// Loads a fixed list of meetings, chooses one as the scope, sets the row's search text and
// compares the number of rows as well as the first few.
void AskPartsTests::scopePicker()
{
    QFETCH(QString, query);
    QFETCH(int, count);
    QFETCH(QStringList, first);
    WindowFixture fixture;
    fixture.service->override(
        "GET", u"/team/:teamId/reviews"_s,
        [](const LocalService::Request &, LocalService::Reply &reply) {
            // The four differ in what the picker has to work out: a status of "in_call" adds the
            // live suffix, a title of blanks becomes "Untitled meeting", and the board meeting,
            // without a call time, shows its creation time.
            QJsonArray reviews{QJsonObject{{u"id"_s, u"r1"_s},
                                           {u"uriId"_s, u"weekly"_s},
                                           {u"title"_s, u"Weekly sync"_s},
                                           {u"status"_s, u"in_call"_s},
                                           {u"callAt"_s, u"2025-03-03T09:05:00Z"_s}},
                               QJsonObject{{u"id"_s, u"r2"_s},
                                           {u"uriId"_s, u"review"_s},
                                           {u"title"_s, u"weekly review"_s},
                                           {u"status"_s, u"ready"_s},
                                           {u"callAt"_s, u"2025-03-30T14:00:00Z"_s}},
                               QJsonObject{{u"id"_s, u"r3"_s},
                                           {u"uriId"_s, u"untitled"_s},
                                           {u"title"_s, u" \t "_s},
                                           {u"status"_s, u"in_call"_s}},
                               QJsonObject{{u"id"_s, u"r4"_s},
                                           {u"uriId"_s, u"board"_s},
                                           {u"title"_s, u"  Board  "_s},
                                           {u"status"_s, u"ready"_s},
                                           {u"createdAt"_s, u"2025-02-01T08:00:00Z"_s}}};
            // Forty, so that a search for them alone also passes the limit of 30. Their day is in
            // January, which keeps them out of the searches for March.
            for (int i = 0; i < 40; ++i)
                reviews.append(QJsonObject{{u"id"_s, u"f%1"_s.arg(i)},
                                           {u"uriId"_s, u"filler-%1"_s.arg(i)},
                                           {u"title"_s, u"Filler %1"_s.arg(i)},
                                           {u"status"_s, u"ready"_s},
                                           {u"callAt"_s, u"2025-01-10T10:00:00Z"_s}});
            reply.envelope(QJsonObject{{u"reviews"_s, reviews}});
        });
    AskDockModel dock(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                      fixture.app->linkOpener(), fixture.defaults);
    dock.loadMeetings();
    QTRY_VERIFY(dock.meetingsLoaded());
    dock.chooseScope(u"weekly"_s);
    QTRY_COMPARE(dock.scopeTitle(), u"Weekly sync"_s);
    dock.setPickerQuery(query);
    const QList<AskMeetingRow> rows = dock.pickerRows();
    QCOMPARE(rows.size(), count);
    QStringList shown;
    // Bounded by both lists: rows beyond the expected ones are not compared, and with too few rows
    // the shorter result fails the comparison without an index past the end.
    for (qsizetype i = 0; i < rows.size() && i < first.size(); ++i)
        shown << rows[i].title + u"|"_s + rows[i].subtitle + u"|"_s +
                     (rows[i].checked ? u"1"_s : u"0"_s);
    QCOMPARE(shown, first);
    // A choice's scope takes the trimmed title.
    dock.chooseScope(u"board"_s);
    QCOMPARE(dock.scopeTitle(), u"Board"_s);
}

// Another workspace: the chat's meeting, the meetings' failure and a title search still on its
// way were the old workspace's. The next question goes to the new one without that meeting.
void AskPartsTests::aWorkspaceSwitchLeavesTheOldOneBehind()
{
    WindowFixture fixture;
    QStringList askedIn;
    QList<QJsonObject> questions;
    fixture.service->setObserver([&](const LocalService::Request &r) {
        // Part 2 of "/team/tm_side/assistant/ask/stream" is the workspace's id, as the leading
        // slash makes part 0 empty.
        if (r.path.endsWith(u"/assistant/ask/stream"_s)) {
            askedIn << r.path.section(u'/', 2, 2);
            questions << QJsonDocument::fromJson(r.body).object();
        }
    });
    // Answers by workspace: the old one is refused, which leaves an error to be cleared by the
    // switch, and the new one has a single meeting.
    fixture.service->override("GET", u"/team/:teamId/reviews"_s,
                              [](const LocalService::Request &request, LocalService::Reply &reply) {
                                  if (request.param(u"teamId"_s) == u"tm_lumen"_s)
                                      return reply.error(503, u"unavailable"_s, u"Down"_s);
                                  const QJsonArray reviews{
                                      QJsonObject{{u"id"_s, u"s1"_s},
                                                  {u"uriId"_s, u"sandbox-plan"_s},
                                                  {u"title"_s, u"Sandbox plan"_s},
                                                  {u"status"_s, u"ready"_s}}};
                                  reply.envelope(QJsonObject{{u"reviews"_s, reviews}});
                              });
    std::optional<LocalService::Reply> search;
    // Keeps the reply without filling it in. The request stays open until the test answers it,
    // which has to happen after the switch.
    fixture.service->override(
        "GET", u"/team/:teamId/reviews/search"_s,
        [&](const LocalService::Request &, LocalService::Reply &reply) { search = reply; });
    AskDockModel dock(fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                      fixture.app->linkOpener(), fixture.defaults);
    dock.setOpen(true);
    dock.loadMeetings();
    QTRY_COMPARE(dock.meetingsError(), u"Could not load meetings."_s);
    dock.open(QString(), AskDock::Scope::Meeting, u"weekly-product-sync-0224"_s);
    QVERIFY(dock.hasScope());
    dock.searchMentionMeetings(u"design"_s);
    // The dock waits a little before it sends a search. Switching earlier would only cancel that
    // wait, and no request would be on its way.
    QTRY_VERIFY(search.has_value());

    fixture.auth()->selectTeam(u"tm_side"_s);
    // These three are checked without waiting: the old workspace's state has to be gone by the
    // time selectTeam() returns.
    QVERIFY(dock.meetingsError().isEmpty());
    QVERIFY(!dock.hasScope());
    QVERIFY(!dock.mentionSearchPending());
    // The old workspace's search answers late: its meetings stay out.
    search->envelope(QJsonArray{QJsonObject{{u"id"_s, u"hit_1"_s},
                                            {u"review_uri_id"_s, u"design-review-settings"_s},
                                            {u"review_title"_s, u"Design review"_s}}});
    // The late answer has to be read before the mentions are checked, since an empty list would
    // prove nothing while the answer is still travelling.
    QVERIFY(TestSupport::answersRead(*fixture.service, *fixture.app->api(),
                                     u"/reviews/search 200"_s, 1));
    QVERIFY(dock.searchedMentions().isEmpty());
    QVERIFY(!dock.hasScope());
    // The new workspace's meetings load, with no failure shown above them.
    dock.loadMeetings();
    QTRY_VERIFY(dock.meetingsLoaded());
    QVERIFY(dock.meetingsError().isEmpty());
    // One row, from the new workspace. The failed load in the old one does not count as this
    // workspace's only load, so the meetings are asked for again.
    QCOMPARE(dock.pickerRows().size(), 1);

    dock.chat()->send(u"What changed?"_s, {});
    QTRY_COMPARE(questions.size(), 1);
    QCOMPARE(askedIn, QStringList{u"tm_side"_s});
    // The key has to be absent, not just empty: a question to the whole workspace names no
    // meeting.
    QVERIFY(!questions.first().contains(u"meetingId"_s));
}
