#include "AskTests.h"

#include "API/ResponseLimits.h"
#include "Features/Ask/AskComposerController.h"
#include "Features/Ask/AskDockModel.h"
#include "Features/Ask/AskSlackShareModel.h"
#include "Features/Ask/AskTurnsModel.h"
#include "Features/Search/SearchOverlayModel.h"
#include "HeldRoute.h"
#include "ListModelChecker.h"
#include "RoundTrip.h"
#include "UI/AskViews/AskViewTypes.h"
#include "UI/AskViews/MentionChips.h"
#include "WindowFixture.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kStream = u"/team/:teamId/assistant/ask/stream"_s;
const QString kSlackChannels = u"/team/:teamId/slack/channels"_s;
const QString kSlackPost = u"/team/:teamId/slack/post"_s;

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The program's Ask dock over the fixture's signed-in application (Ana in Lumen Labs).
struct Dock {
    WindowFixture fixture;
    AskDockModel model{fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                       fixture.app->linkOpener(), fixture.defaults};
    QAbstractItemModelTester turnsTester{model.chat()->turns(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest};

    explicit Dock(bool signIn = true) : fixture(signIn) {}
    const AskTurn &turn(int row = 0) const { return model.chat()->turns()->turns().at(row); }
    // The stream route answers with `events` ({name, data}), then closes (or stays open).
    void streamWith(QList<QPair<QByteArray, QJsonObject>> events, bool close = true,
                    bool abort = false)
    {
        fixture.service->override(
            "POST", kStream,
            [events, close, abort](const LocalService::Request &, LocalService::Reply &reply) {
                QPointer<LocalService::Stream> stream = reply.stream();
                for (const auto &e : events)
                    stream->event(json(e.second), e.first);
                // The connection drops once what was written has gone out.
                if (abort)
                    QTimer::singleShot(200, stream, [stream] { stream->abort(); });
                else if (close)
                    stream->close();
            });
    }
    void waitDone() { QTRY_VERIFY(!model.chat()->pending()); }
};

AskTurn answeredTurn()
{
    AskTurn turn;
    turn.id = u"T"_s;
    turn.question = u"What did we decide?"_s;
    turn.answer = u"Ship it on Monday [1]."_s;
    turn.sources = {AssistantAskSource{u"Weekly product sync"_s, {}, 750.0, u"m1"_s}};
    return turn;
}

QStringList channelNames(const AskSlackShareModel &share)
{
    QStringList names;
    for (int row = 0; row < share.rowCount(); ++row)
        names << share.index(row).data(AskSlackShareModel::NameRole).toString();
    return names;
}

} // namespace

void AskModelTests::answerStreamsIntoTheTurn()
{
    Dock d;
    QList<QByteArray> bodies;
    d.fixture.service->setObserver([&](const LocalService::Request &r) {
        if (r.path.endsWith(u"/assistant/ask/stream"_s))
            bodies << r.body;
    });
    QStringList answers;
    connect(d.model.chat()->turns(), &QAbstractItemModel::dataChanged, &d.model,
            [&] { answers << d.turn().answer; });
    d.model.setOpen(true);
    d.model.chat()->send(u"  What did we decide about the Zephyr launch?\n"_s, {});
    QCOMPARE(d.model.chat()->turns()->rowCount(), 1);
    QVERIFY(d.turn().pending);
    QCOMPARE(d.turn().question, u"What did we decide about the Zephyr launch?"_s);
    // A second question while the first is on its way is ignored.
    d.model.chat()->send(u"Another question"_s, {});
    QCOMPARE(d.model.chat()->turns()->rowCount(), 1);
    d.waitDone();
    const AskTurn &t = d.turn();
    QVERIFY(t.error.isEmpty());
    QCOMPARE(t.steps, (QStringList{u"search_meetings"_s, u"read_transcript"_s}));
    QVERIFY(t.status.isEmpty());
    // The text grew event by event before the whole answer replaced it.
    QVERIFY(answers.size() > 3);
    QVERIFY(!t.answer.isEmpty() && t.answer.startsWith(answers.at(answers.size() / 2).left(10)));
    QVERIFY(!t.sources.isEmpty());
    // Quotes from the calls arrive as the typographic quotes they are.
    QVERIFY2(t.answer.contains(QChar(0x201C)) && !t.answer.contains(QChar(0xE2)),
             qPrintable(t.answer));
    QVERIFY(t.followUps.size() <= 3);
    QVERIFY(!d.model.chat()->activeChatId().isEmpty());
    QCOMPARE(d.model.chat()->sessions()->chats().first().id, d.model.chat()->activeChatId());
    QVERIFY(!d.model.unread()); // answered while open

    // The next question continues the chat, scoped to a meeting; cards come with the answer.
    d.model.chooseScope(u"weekly-product-sync-0224"_s);
    d.model.chat()->send(u"Which action items came out of the weekly product sync?"_s, {});
    d.waitDone();
    const QJsonObject second = QJsonDocument::fromJson(bodies.last()).object();
    QCOMPARE(second.value(u"chatId"_s).toString(), d.model.chat()->activeChatId());
    QCOMPARE(second.value(u"meetingId"_s).toString(), u"weekly-product-sync-0224"_s);
    QCOMPARE(second.value(u"format"_s).toString(), u"rich"_s);
    QVERIFY(!second.contains(u"mentions"_s));
    QCOMPARE(d.turn(1).cards.first().kind, u"action_items"_s);
    // The stored chat keeps its meeting: a reopened chat comes back scoped.
    d.model.chat()->startNewChat();
    d.model.chooseScope(QString());
    d.model.chat()->loadSessions();
    QTRY_VERIFY(d.model.chat()->sessions()->chats().first().scope.has_value());
    d.model.chat()->openSession(0);
    QVERIFY(d.model.chat()->openingSession());
    QTRY_VERIFY(!d.model.chat()->openingSession());
    QCOMPARE(d.model.chat()->turns()->rowCount(), 2);
    QCOMPARE(d.model.scopeId(), u"weekly-product-sync-0224"_s);
}

void AskModelTests::anAnswerWhileClosedIsUnread()
{
    // The service's done event with an answer of white space only: the turn says so, and keeps
    // what else came with it; the dock is closed, so the launcher tells of it until it opens.
    Dock d;
    const QJsonArray sources{QJsonObject{
        {u"label"_s, u"Weekly product sync"_s}, {u"meetingId"_s, u"m1"_s}, {u"seconds"_s, 750}}};
    const QJsonArray cards{QJsonObject{{u"kind"_s, u"talk_time"_s}}};
    d.streamWith(
        {{"answer", {{u"text"_s, u"Looking"_s}}},
         {"done", {{u"answer"_s, u"  \n\t "_s}, {u"sources"_s, sources}, {u"cards"_s, cards}}}});
    QVERIFY(!d.model.isOpen());
    QSignalSpy launcher(&d.model, &AskDockModel::launcherChanged);
    d.model.chat()->send(u"Anything?"_s, {});
    d.waitDone();
    QCOMPARE(d.turn().answer, u"I could not find an answer."_s);
    QVERIFY(d.turn().error.isEmpty());
    QCOMPARE(d.turn().sources.size(), 1);
    QCOMPARE(d.turn().cards.size(), 1);
    QVERIFY(d.model.unread());
    QVERIFY(d.model.launcherDot());
    QVERIFY(!launcher.isEmpty());
    d.model.setOpen(true);
    QVERIFY(!d.model.unread());

    // Answered while open: nothing to tell.
    d.streamWith({{"done", {{u"answer"_s, u"Yes."_s}}}});
    d.model.chat()->send(u"And now?"_s, {});
    d.waitDone();
    QCOMPARE(d.turn(1).answer, u"Yes."_s);
    QVERIFY(!d.model.unread());
}

void AskModelTests::anEndlessAnswerStops()
{
    // A service that never stops writing its answer: once the text is past what is kept, the turn
    // is not laid out again for more of it, and after a while the answer is stopped, with its
    // connection, and says why.
    Dock d;
    QCOMPARE(d.model.chat()->pastCapMs(), 30000);
    d.model.chat()->setPastCapMs(600000);
    QCOMPARE(d.model.chat()->pastCapMs(), 30000);
    d.model.chat()->setPastCapMs(400);
    d.model.setOpen(true);
    bool closed = false;
    int written = 0;
    d.fixture.service->override(
        "POST", kStream, [&](const LocalService::Request &, LocalService::Reply &reply) {
            QPointer<LocalService::Stream> stream = reply.stream();
            connect(stream, &LocalService::Stream::closed, stream, [&closed] { closed = true; });
            auto *writer = new QTimer(stream);
            connect(writer, &QTimer::timeout, stream, [stream, &written] {
                ++written;
                QString text = u"Line of the answer.\n"_s.repeated(2000 + written);
                stream->event(json({{u"text"_s, text}}), "answer");
            });
            writer->start(5);
        });
    int updates = 0;
    connect(d.model.chat()->turns(), &QAbstractItemModel::dataChanged, &d.model,
            [&updates] { ++updates; });
    d.model.chat()->send(u"Tell me everything"_s, {});
    QTRY_VERIFY(d.model.chat()->turns()->index(0).data(AskTurnsModel::ShortenedRole).toBool());
    const int shortenedAt = updates;
    const int writtenAt = written;
    QTRY_VERIFY_WITH_TIMEOUT(!d.turn().pending, 20000);
    // Events kept coming after the cut, and none of them changed the turn before it stopped.
    QVERIFY2(written > writtenAt + 3, qPrintable(QString::number(written - writtenAt)));
    QCOMPARE(updates, shortenedAt + 1);
    QCOMPARE(d.turn().error, u"This answer went on too long and was stopped."_s);
    QVERIFY(d.turn().answer.startsWith(u"Line of the answer."_s));
    QTRY_VERIFY(closed);
}

void AskModelTests::aStormOfStepsStaysBoundedAndStops()
{
    // A service that names tools without end, as fast as they are read: the turn keeps the
    // latest steps and counts the others, changes at most once a frame, and the answer stops at
    // its limit, with its connection, and says why.
    Dock d;
    QCOMPARE(d.model.chat()->answerLimitMs(), 600000);
    d.model.chat()->setAnswerLimitMs(86400000);
    QCOMPARE(d.model.chat()->answerLimitMs(), 600000);
    d.model.setOpen(true);
    bool closed = false;
    int written = 0;
    d.fixture.service->override(
        "POST", kStream, [&](const LocalService::Request &, LocalService::Reply &reply) {
            QPointer<LocalService::Stream> stream = reply.stream();
            connect(stream, &LocalService::Stream::closed, stream, [&closed] { closed = true; });
            // Kept a little ahead of the reader, at each drain and every millisecond.
            const auto more = [stream, &written] {
                while (stream && stream->isOpen() && stream->bytesToWrite() < 256 * 1024)
                    stream->event(json({{u"name"_s, u"step_%1"_s.arg(++written)}}), "tool");
            };
            connect(stream, &LocalService::Stream::drained, stream, more);
            auto *writer = new QTimer(stream);
            connect(writer, &QTimer::timeout, stream, more);
            writer->start(1);
            more();
        });
    int updates = 0;
    connect(d.model.chat()->turns(), &QAbstractItemModel::dataChanged, &d.model, [&] {
        if (d.turn().pending)
            ++updates;
    });
    QElapsedTimer clock;
    clock.start();
    d.model.chat()->send(u"Look everywhere"_s, {});
    // Once the storm is under way the answer has a second left.
    QTRY_VERIFY_WITH_TIMEOUT(d.turn().stepCount() > AskTurn::kKeptSteps, 30000);
    d.model.chat()->setAnswerLimitMs(1000);
    QTRY_VERIFY_WITH_TIMEOUT(!d.turn().pending, 30000);
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(d.turn().error, u"This answer went on too long and was stopped."_s);
    // Many steps to each change of the turn, and no more changes than frames passed.
    const AskTurn &turn = d.turn();
    const QString counts =
        u"%1 updates, %2 steps in %3 ms"_s.arg(updates).arg(turn.stepCount()).arg(elapsed);
    QVERIFY2(4 * updates < turn.stepCount(), qPrintable(counts));
    QVERIFY2(updates <= elapsed / 15 + 2, qPrintable(counts));
    // The latest steps, in order; the count says how many there were.
    QCOMPARE(turn.steps.size(), AskTurn::kKeptSteps);
    for (qsizetype i = 0; i < turn.steps.size(); ++i)
        QCOMPARE(turn.steps[i], u"step_%1"_s.arg(turn.earlierSteps + 1 + i));
    const QModelIndex row = d.model.chat()->turns()->index(0);
    QCOMPARE(row.data(AskTurnsModel::StepCountRole).toLongLong(), turn.stepCount());
    const QString trail = row.data(AskTurnsModel::TrailRole).toString();
    QVERIFY2(trail.startsWith(u"\u2026 \u00B7 step %1 \u00B7 "_s.arg(turn.earlierSteps + 1)) &&
                 trail.endsWith(u" \u00B7 step %1"_s.arg(turn.stepCount())),
             qPrintable(trail));
    QTRY_VERIFY_WITH_TIMEOUT(closed, 30000);
}

void AskModelTests::aLongToolNameIsCut()
{
    // A tool named in 200,000 characters, and one whose letters carry 20,000 marks each: each
    // step keeps the name's start, whole characters cut with "…", in a few hundred units at most.
    Dock d;
    d.model.setOpen(true);
    QString marked = u"lookup_"_s;
    for (int i = 0; i < 10; ++i)
        marked += u'e' + QString(20000, QChar(0x0301));
    const QStringList names{u"lookup_"_s + QString(200000, u'x'), marked};
    d.fixture.service->override(
        "POST", kStream, [&names](const LocalService::Request &, LocalService::Reply &reply) {
            LocalService::Stream *stream = reply.stream();
            for (const QString &name : names)
                stream->event(json({{u"name"_s, name}}), "tool");
        });
    d.model.chat()->send(u"Look everywhere"_s, {});
    QTRY_VERIFY_WITH_TIMEOUT(d.turn().stepCount() == 2, 30000);
    const QString step = d.turn().steps.first();
    QCOMPARE(step.size(), AskTurn::kStepCharacters);
    QVERIFY(step.startsWith(u"lookup_xxx"_s) && step.endsWith(u'\u2026'));
    // The marked letters are kept whole or not at all.
    QCOMPARE(d.turn().steps.last(), u"lookup_\u2026"_s);
    d.model.chat()->stop();
    QTRY_VERIFY(!d.turn().pending);
}

void AskModelTests::whatAnAnswerBringsIsBounded()
{
    // An answer naming thousands of sources and cards, with labels of a letter carrying endless
    // marks: the turn keeps what can be laid out.
    Dock d;
    const QString marked = u'e' + QString(100000, QChar(0x0301));
    QJsonArray sources;
    QJsonArray cards;
    for (int i = 0; i < 2000; ++i) {
        sources.append(QJsonObject{{u"label"_s, i < 3 ? marked : u"Sync"_s}});
        cards.append(QJsonObject{{u"kind"_s, u"talk_time"_s}});
    }
    d.streamWith({{"done",
                   {{u"answer"_s, u"Yes."_s},
                    {u"sources"_s, sources},
                    {u"cards"_s, cards},
                    {u"followUps"_s, QJsonArray{marked, u"Why"_s, u"Who"_s, u"When"_s}}}}});
    d.model.chat()->send(u"Anything?"_s, {});
    d.waitDone();
    const AskTurn &turn = d.turn();
    QCOMPARE(turn.sources.size(), 50);
    QCOMPARE(turn.cards.size(), 20);
    // Of the first three follow-ups, the one too long to send as shown is left out.
    QCOMPARE(turn.followUps, (QStringList{u"Why"_s, u"Who"_s}));
    QVERIFY(turn.sources.first().label.size() <= 800);
}

void AskModelTests::anAnswerSentAgainAndAgainStops()
{
    // A service that sends the same answer, short of what a turn keeps, again and again as fast
    // as it is read: nothing new shows, and the stream is read only up to what an answer may
    // carry in all.
    Dock d;
    d.model.setOpen(true);
    bool closed = false;
    qint64 sent = 0;
    const QString text =
        u"The same line of the answer, over and over, never anything new.\n"_s.repeated(300);
    const QByteArray event = json({{u"text"_s, text}});
    d.fixture.service->override(
        "POST", kStream, [&](const LocalService::Request &, LocalService::Reply &reply) {
            QPointer<LocalService::Stream> stream = reply.stream();
            connect(stream, &LocalService::Stream::closed, stream, [&closed] { closed = true; });
            // Kept a little ahead of the reader, at each drain and every millisecond.
            const auto more = [stream, &sent, &event] {
                while (stream && stream->isOpen() && stream->bytesToWrite() < 1024 * 1024) {
                    stream->event(event, "answer");
                    sent += event.size();
                }
            };
            connect(stream, &LocalService::Stream::drained, stream, more);
            auto *writer = new QTimer(stream);
            connect(writer, &QTimer::timeout, stream, more);
            writer->start(1);
            more();
        });
    d.model.chat()->send(u"Tell me once"_s, {});
    QTRY_VERIFY_WITH_TIMEOUT(!d.turn().pending, 120000);
    QCOMPARE(d.turn().error, u"This answer went on too long and was stopped."_s);
    QCOMPARE(d.turn().answer, text);
    QVERIFY(!d.model.chat()->turns()->index(0).data(AskTurnsModel::ShortenedRole).toBool());
    QVERIFY(sent > ResponseLimits::answerStreamBytes);
    QTRY_VERIFY(closed);
}

void AskModelTests::stopMidAnswer()
{
    Dock d;
    d.model.setOpen(true);
    // Tool progress and part of an answer, then the stream stays open.
    d.streamWith({{"tool", {{u"name"_s, u"get_meeting"_s}}},
                  {"answer", {{u"text"_s, u"The launch moved"_s}}}},
                 false);
    d.model.chat()->send(u"When is the launch?"_s, {});
    QTRY_COMPARE(d.turn().answer, u"The launch moved"_s);
    d.model.chat()->stop();
    QVERIFY(!d.turn().pending);
    QVERIFY(d.turn().error.isEmpty()); // a partial answer stays, without an error
    QVERIFY(!d.model.chat()->pending());

    // Before any text: the turn says it stopped.
    d.streamWith({{"tool", {{u"name"_s, u"search_meetings"_s}}}}, false);
    d.model.chat()->send(u"Again?"_s, {});
    QTRY_COMPARE(d.turn(1).status, u"Searching your meetings\u2026"_s);
    d.model.chat()->stop();
    QCOMPARE(d.turn(1).error, u"Stopped before answering."_s);
    QVERIFY(d.turn(1).status.isEmpty());
}

void AskModelTests::anEndedAnswerClosesItsConnection_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("stop") << u"stop"_s;
    QTest::newRow("new chat") << u"new chat"_s;
}

void AskModelTests::anEndedAnswerClosesItsConnection()
{
    // An answer that was stopped or left for a new chat must not keep its request open until the
    // service finishes: the service sees the connection go, and the next question runs alone.
    QFETCH(QString, how);
    // Counted outside the dock: its service closes what is still open as it goes.
    int open = 0;
    int most = 0;
    int closed = 0;
    Dock d;
    d.model.setOpen(true);
    d.fixture.service->override(
        "POST", kStream, [&](const LocalService::Request &r, LocalService::Reply &reply) {
            QPointer<LocalService::Stream> stream = reply.stream();
            most = std::max(most, ++open);
            connect(stream, &LocalService::Stream::closed, stream, [&] {
                --open;
                ++closed;
            });
            const QString question =
                QJsonDocument::fromJson(r.body).object().value(u"question"_s).toString();
            stream->event(json({{u"text"_s, u"Part of "_s + question}}), "answer");
        });
    d.model.chat()->send(u"first"_s, {});
    QTRY_COMPARE(d.turn().answer, u"Part of first"_s);
    if (how == u"stop"_s)
        d.model.chat()->stop();
    else
        d.model.chat()->startNewChat();
    QTRY_COMPARE(closed, 1);
    QCOMPARE(open, 0);

    d.model.chat()->send(u"second"_s, {});
    const int row = d.model.chat()->turns()->rowCount() - 1;
    QTRY_COMPARE(d.turn(row).answer, u"Part of second"_s);
    QVERIFY(d.turn(row).pending);
    QCOMPARE(most, 1);
    QCOMPARE(open, 1);
    if (row > 0)
        QCOMPARE(d.turn(0).answer, u"Part of first"_s);
    d.model.chat()->stop();
    QTRY_COMPARE(closed, 2);
}

void AskModelTests::timersKeepTheProgramsPace()
{
    // The program's own waits, as made.
    Dock d;
    const AskDockModel::Intervals made = d.model.intervals();
    QCOMPARE(made.readyFirstMs, 15000);
    QCOMPARE(made.readyEveryMs, 120000);
    QCOMPARE(made.chipsEveryMs, 60000);
    QCOMPARE(made.mentionWaitMs, 200);
    // A test hook may shorten them, never lengthen them or make them busy loops.
    d.model.setIntervals(0, 500000, 0);
    QVERIFY(d.model.intervals().readyFirstMs >= 1 && d.model.intervals().chipsEveryMs >= 1);
    QCOMPARE(d.model.intervals().readyEveryMs, 120000);

    // While a meeting is live the chips follow it every minute, not as fast as they can.
    int asked = 0;
    Dock live;
    live.fixture.service->override(
        "GET", kContext, [&](const LocalService::Request &, LocalService::Reply &reply) {
            ++asked;
            reply.envelope(QJsonObject{
                {u"live"_s, true},
                {u"chips"_s, QJsonArray{QJsonObject{{u"label"_s, u"What was just decided?"_s},
                                                    {u"question"_s, u"What was decided?"_s}}}}});
        });
    live.model.setOpen(true);
    QTRY_VERIFY(live.model.context()->live());
    // A next ask started at once would reach the service before a later round trip's answer.
    QVERIFY(TestSupport::roundTrip(*live.fixture.app->api()));
    QCOMPARE(asked, 1);
}

void AskModelTests::staleAnswerIsDropped()
{
    Dock d;
    d.model.setOpen(true);
    // The answer arrives only after the user moved on to a new chat, unless the chat hung up
    // first: `waited` tells when the service's wait is over either way.
    bool asked = false, waited = false;
    d.fixture.service->override(
        "POST", kStream,
        [&d, &asked, &waited](const LocalService::Request &, LocalService::Reply &reply) {
            asked = true;
            reply.after(300, [](LocalService::Reply later) {
                QPointer<LocalService::Stream> stream = later.stream();
                stream->event(json({{u"text"_s, u"old text"_s}}), "answer");
                stream->event(json({{u"answer"_s, u"old answer"_s},
                                    {u"chat"_s, QJsonObject{{u"id"_s, u"chat_old"_s}}}}),
                              "done");
                stream->close();
            });
            // Started after the answer's timer, of the same length: it runs out after it.
            QTimer::singleShot(300, Qt::PreciseTimer, d.fixture.service.get(),
                               [&waited] { waited = true; });
        });
    d.model.chat()->send(u"Slow question"_s, {});
    d.model.chat()->startNewChat();
    QCOMPARE(d.model.chat()->turns()->rowCount(), 0);
    // The question has reached the service unless it never will; its answer, if any, has been
    // read.
    QNetworkAccessManager *streams = d.fixture.app->api()->streamSession();
    QVERIFY(TestSupport::roundTrip(*d.fixture.app->api(), streams));
    QTRY_VERIFY_WITH_TIMEOUT(!asked || waited, 15000);
    QVERIFY(TestSupport::roundTrip(*d.fixture.app->api(), streams));
    QCOMPARE(d.model.chat()->turns()->rowCount(), 0);
    QVERIFY(d.model.chat()->activeChatId().isEmpty());
    QVERIFY(d.model.chat()->sessions()->chats().isEmpty() ||
            d.model.chat()->sessions()->chats().first().id != u"chat_old"_s);

    // Two chats opened one after the other: only the second one's turns show.
    d.fixture.service->state().insert(
        u"assistantChats"_s,
        QJsonArray{QJsonObject{{u"id"_s, u"c1"_s},
                               {u"teamId"_s, u"tm_lumen"_s},
                               {u"userId"_s, u"u_ana"_s},
                               {u"title"_s, u"First"_s},
                               {u"turns"_s, QJsonArray{QJsonObject{{u"id"_s, u"t1"_s},
                                                                   {u"question"_s, u"q1"_s},
                                                                   {u"answer"_s, u"a1"_s}}}}},
                   QJsonObject{{u"id"_s, u"c2"_s},
                               {u"teamId"_s, u"tm_lumen"_s},
                               {u"userId"_s, u"u_ana"_s},
                               {u"title"_s, u"Second"_s},
                               {u"turns"_s, QJsonArray{QJsonObject{{u"id"_s, u"t2"_s},
                                                                   {u"question"_s, u"q2"_s},
                                                                   {u"answer"_s, u"a2"_s}}}}}});
    d.fixture.service->override(
        "GET", u"/team/:teamId/assistant/chats/:chatId"_s,
        [&d](const LocalService::Request &r, LocalService::Reply &reply) {
            const QString id = r.param(u"chatId"_s);
            const QJsonArray chats =
                d.fixture.service->state().value(u"assistantChats"_s).toArray();
            const QJsonObject chat = chats.at(id == u"c1"_s ? 0 : 1).toObject();
            // The first chat answers last.
            reply.after(id == u"c1"_s ? 400 : 10, [chat](LocalService::Reply later) {
                later.envelope(QJsonObject{{u"id"_s, chat.value(u"id"_s)},
                                           {u"turns"_s, chat.value(u"turns"_s)}});
            });
        });
    d.model.chat()->loadSessions();
    QTRY_COMPARE(d.model.chat()->sessions()->rowCount(), 2);
    d.model.chat()->openSession(0);
    d.model.chat()->openSession(1);
    QTRY_VERIFY(!d.model.chat()->openingSession());
    // The first chat's answer comes last, and changes nothing.
    QVERIFY(TestSupport::answersRead(*d.fixture.service, *d.fixture.app->api(),
                                     u"GET /team/tm_lumen/assistant/chats/c1 200"_s, 1));
    QCOMPARE(d.model.chat()->turns()->rowCount(), 1);
    QCOMPARE(d.turn().question, u"q2"_s);
    QCOMPARE(d.model.chat()->activeChatId(), u"c2"_s);
}

void AskModelTests::failuresShowInTheTurn_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("partial");
    QTest::newRow("error event with a message") << 0 << u"The model is busy"_s << QString();
    QTest::newRow("error event without a message")
        << 1 << u"The assistant could not answer. Please try again."_s << QString();
    QTest::newRow("ended without done")
        << 2 << u"The assistant did not finish answering. Please try again."_s << u"Half"_s;
    QTest::newRow("done that does not decode")
        << 3 << u"The assistant could not answer. Please try again."_s << QString();
    QTest::newRow("service error status") << 4 << u"Workspace is read-only"_s << QString();
    // The toolkit may take a dropped connection for the end of the body on a busy machine: the
    // stream then ended without its answer.
    QTest::newRow("dropped connection")
        << 5 << u"The assistant could not answer. Please try again."_s << u"Half"_s;
    // A success that is no event stream is an answer the app cannot use, whatever its status.
    QTest::newRow("success that is no stream")
        << 6 << u"The assistant could not answer. Please try again."_s << QString();
    // Compressed and broken from its first byte, the connection left open.
    QTest::newRow("broken compressed stream")
        << 7 << u"The assistant could not answer. Please try again."_s << QString();
}

void AskModelTests::failuresShowInTheTurn()
{
    QFETCH(int, how);
    QFETCH(QString, error);
    QFETCH(QString, partial);
    Dock d;
    d.model.setOpen(true);
    const QJsonObject half{{u"text"_s, u"Half"_s}};
    switch (how) {
    case 0:
        d.streamWith({{"error", {{u"message"_s, u"The model is busy"_s}}}});
        break;
    case 1:
        d.streamWith({{"error", {}}});
        break;
    case 2:
        d.streamWith({{"answer", half}});
        break;
    case 3:
        d.streamWith({{"done", {{u"answer"_s, 12}}}});
        break;
    case 4:
        d.fixture.service->override(
            "POST", kStream, [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.error(409, u"read_only"_s, u"Workspace is read-only"_s);
            });
        break;
    case 5:
        d.streamWith({{"answer", half}}, false, true);
        break;
    case 6:
        d.fixture.service->override("POST", kStream,
                                    [](const LocalService::Request &, LocalService::Reply &reply) {
                                        reply.json(QJsonObject{{u"answer"_s, u"x"_s}});
                                    });
        break;
    case 7:
        d.fixture.service->override(
            "POST", kStream, [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.stream(200, "text/event-stream", {{"Content-Encoding", "gzip"}})
                    ->write(QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) +
                            QByteArray(64, '\xff'));
            });
        break;
    }
    d.model.chat()->send(u"Question"_s, {});
    d.waitDone();
    if (how == 5 &&
        d.turn().error == u"The assistant did not finish answering. Please try again."_s)
        error = d.turn().error;
    QCOMPARE(d.turn().error, error);
    QCOMPARE(d.turn().answer, partial);
    QVERIFY(d.model.chat()->activeChatId().isEmpty());
}

void AskModelTests::handOffs()
{
    Dock d;
    // Two quick questions are two hand-overs; an older key never takes the newer one.
    d.model.ask(u"first"_s, QString());
    const int firstKey = d.model.pendingQuestion().key();
    d.model.ask(u"second"_s, u"weekly-product-sync-0224"_s);
    const int secondKey = d.model.pendingQuestion().key();
    QVERIFY(secondKey != firstKey);
    d.model.takePendingQuestion(firstKey);
    QCOMPARE(d.model.pendingQuestion().text(), u"second"_s);
    // The dock opened, scoped to the meeting, and asks the newer question in a new chat.
    QVERIFY(d.model.isOpen());
    QCOMPARE(d.model.scopeId(), u"weekly-product-sync-0224"_s);
    QTRY_COMPARE(d.model.chat()->turns()->rowCount(), 1);
    QCOMPARE(d.turn().question, u"second"_s);
    QVERIFY(d.model.pendingQuestion().isEmpty());
    QTRY_COMPARE(d.model.scopeTitle(), u"Weekly product sync"_s);
    d.waitDone();

    // Search's "Ask" from a meeting page: a new chat about that meeting, asked at once.
    SearchOverlayModel search;
    search.setNavigator(d.fixture.app->navigator());
    search.setChrome(d.fixture.app->chrome());
    search.setAskDock(&d.model);
    d.fixture.app->navigator()->open(
        MeetingRecord(u"rv_02"_s, u"harbor-discovery-call"_s, u"Discovery call"_s));
    search.askMivra(u"  what did Harbor ask for?  "_s);
    QTRY_COMPARE(d.model.chat()->turns()->rowCount(), 1);
    QCOMPARE(d.turn().question, u"what did Harbor ask for?"_s);
    QCOMPARE(d.model.scopeId(), u"harbor-discovery-call"_s);
    d.waitDone();
}

void AskModelTests::readyTimesAreInstants()
{
    Dock d;
    d.model.setIntervals(10, 50, 60000);
    // Ready "later" as text but earlier as an instant (an offset east of UTC): no nudge.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QString readyAt = before.toOffsetFromUtc(5 * 3600).toString(Qt::ISODate);
    int asked = 0;
    d.fixture.service->override(
        "GET", kContext, [&](const LocalService::Request &, LocalService::Reply &reply) {
            ++asked;
            reply.envelope(QJsonObject{
                {u"recentlyReady"_s, QJsonObject{{u"meetingId"_s, u"design-review-settings"_s},
                                                 {u"readyAt"_s, readyAt}}}});
        });
    d.model.setOpen(false);
    QTRY_VERIFY(asked >= 2);
    QVERIFY(!d.model.hasNudge());
    // Later as an instant though it reads earlier as text (an offset west of UTC): a nudge.
    readyAt = QDateTime::currentDateTimeUtc().addSecs(60).toOffsetFromUtc(-8 * 3600).toString(
        Qt::ISODate);
    QTRY_VERIFY(d.model.hasNudge());
    QCOMPARE(d.model.launcherLabel(), u"Your meeting is ready \u00B7 ask about it"_s);
    QVERIFY(d.model.launcherDot() && d.model.launcherHighlighted());
    // The same meeting does not nudge twice; the launcher opens a new chat about it.
    d.model.openFromLauncher();
    QVERIFY(d.model.isOpen() && !d.model.hasNudge());
    QCOMPARE(d.model.scopeId(), u"design-review-settings"_s);
}

void AskModelTests::slackNeedsAWorkspace()
{
    // Signed out: no workspace, so nothing is posted and the panel hears why.
    Dock d(false);
    AskTurn turn;
    turn.id = u"T"_s;
    turn.question = u"q"_s;
    turn.answer = u"a"_s;
    d.model.chat()->turns()->setTurns({turn});
    QSignalSpy finished(&d.model, &AskDockModel::slackPostFinished);
    d.model.shareToSlack(0, u"C01"_s);
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(!finished.first().at(1).toString().isEmpty());
    QVERIFY(d.fixture.service->requestLog().filter(u"/slack/post"_s).isEmpty());
}

void AskModelTests::slackShare()
{
    Dock d;
    AskTurn turn = answeredTurn();
    // A second source with a link and nothing else: each source goes over in its order.
    turn.sources.push_back(AssistantAskSource{u"Roadmap"_s, QUrl(u"https://example.com/road map"_s),
                                              std::nullopt, std::nullopt});
    d.model.chat()->turns()->setTurns({turn});
    QJsonObject sent;
    d.fixture.service->setObserver([&sent](const LocalService::Request &request) {
        if (request.path.endsWith(u"/slack/post"_s))
            sent = request.json().toObject();
    });
    AskSlackShareModel share;
    QAbstractItemModelTester tester(&share, QAbstractItemModelTester::FailureReportingMode::QtTest);
    share.setDoneDelay(100);
    share.setTurnId(u"T"_s);
    share.setDock(&d.model);
    QCOMPARE(share.loadState(), AskSlackShareModel::LoadState::Loading);
    QTRY_COMPARE(share.loadState(), AskSlackShareModel::LoadState::Loaded);
    // By name, whatever their case; the filter drops spaces and tabs around it, ignores case,
    // matches inside names and keeps the order.
    QCOMPARE(channelNames(share),
             (QStringList{u"design"_s, u"general"_s, u"product"_s, u"Sales"_s}));
    const QList<std::pair<QString, QStringList>> filters{
        {u"  SAL\t"_s, {u"Sales"_s}},
        {u"e"_s, {u"design"_s, u"general"_s, u"Sales"_s}},
        {u"duc"_s, {u"product"_s}},
        {u"zzz"_s, {}},
        {QString(), {u"design"_s, u"general"_s, u"product"_s, u"Sales"_s}}};
    for (const auto &[filter, names] : filters) {
        share.setFilter(filter);
        QCOMPARE(channelNames(share), names);
        QCOMPARE(share.noMatch(), names.isEmpty());
    }

    // A post: every row waits and the posting row spins; a second click does nothing.
    QSignalSpy done(&share, &AskSlackShareModel::done);
    share.send(1);
    QVERIFY(share.busy());
    QCOMPARE(share.postState(), AskSlackShareModel::PostState::Posting);
    QVERIFY(share.index(1).data(AskSlackShareModel::PostingRole).toBool());
    share.send(2);
    QTRY_COMPARE(share.postState(), AskSlackShareModel::PostState::Posted);
    QVERIFY(!share.busy());
    QVERIFY(share.index(1).data(AskSlackShareModel::PostedRole).toBool());
    QVERIFY(!share.index(1).data(AskSlackShareModel::PostingRole).toBool());
    // The check mark shows before the panel is done.
    QCOMPARE(done.size(), 0);
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(d.fixture.service->requestLog().filter(u"/slack/post"_s).size(), 1);
    QCOMPARE(sent.value(u"channelId"_s).toString(), u"C01"_s);
    QCOMPARE(sent.value(u"question"_s).toString(), u"What did we decide?"_s);
    QCOMPARE(sent.value(u"answer"_s).toString(), u"Ship it on Monday [1]."_s);
    const QJsonArray expected{
        QJsonObject{{u"label"_s, u"Weekly product sync"_s},
                    {u"seconds"_s, 750.0},
                    {u"meetingId"_s, u"m1"_s}},
        QJsonObject{{u"label"_s, u"Roadmap"_s}, {u"url"_s, u"https://example.com/road%20map"_s}}};
    QCOMPARE(sent.value(u"sources"_s).toArray(), expected);
}

// A channel pressed while a post runs (the same one, another, another found by a newer filter):
// every row rests and the posting one spins, nothing more is posted, and the post that ran
// decides what shows; once it ended a press posts again.
void AskModelTests::slackPressesWhileOnePosts_data()
{
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("filter"); // typed before the second press
    QTest::addColumn<bool>("refused");
    QTest::newRow("the same channel") << 1 << QString() << false;
    QTest::newRow("another channel") << 2 << QString() << false;
    QTest::newRow("another channel found meanwhile") << 0 << u"prod"_s << false;
    QTest::newRow("another channel, the first refused") << 2 << QString() << true;
}

void AskModelTests::slackPressesWhileOnePosts()
{
    QFETCH(int, second);
    QFETCH(QString, filter);
    QFETCH(bool, refused);
    Dock d;
    d.model.chat()->turns()->setTurns({answeredTurn()});
    AskSlackShareModel share;
    share.setDoneDelay(60000);
    share.setTurnId(u"T"_s);
    share.setDock(&d.model);
    QTRY_COMPARE(share.loadState(), AskSlackShareModel::LoadState::Loaded);
    TestSupport::HeldRoute held(*d.fixture.service, "POST", u"/team/:teamId/slack/post"_s);
    share.send(1);
    QTRY_COMPARE(held.waiting(), 1);
    QVERIFY(share.busy());
    QVERIFY(share.index(1).data(AskSlackShareModel::PostingRole).toBool());
    if (!filter.isEmpty())
        share.setFilter(filter);
    share.send(second);
    QVERIFY(TestSupport::roundTrip(*d.fixture.app->api()));
    QCOMPARE(held.count(), 1);
    QCOMPARE(held.json(0).toObject().value(u"channelId"_s).toString(), u"C01"_s);
    QCOMPARE(share.postState(), AskSlackShareModel::PostState::Posting);
    QCOMPARE(share.filter(), filter);

    if (refused)
        held.fail();
    else
        held.release();
    QTRY_VERIFY(!share.busy());
    QCOMPARE(share.postState(), refused ? AskSlackShareModel::PostState::PostFailed
                                        : AskSlackShareModel::PostState::Posted);
    QVERIFY(TestSupport::roundTrip(*d.fixture.app->api()));
    QCOMPARE(held.count(), 1);
    // Ended: the channel pressed now is posted to.
    held.stopHolding();
    share.send(second);
    QTRY_COMPARE(held.count(), 2);
    QTRY_COMPARE(share.postState(), AskSlackShareModel::PostState::Posted);
}

void AskModelTests::slackShareFailures_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("loadState");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("tryAgain");
    using Load = AskSlackShareModel::LoadState;
    QTest::newRow("channels fail")
        << true << kSlackChannels << 500 << u"boom"_s << u"Boom"_s << int(Load::LoadFailed)
        << u"Could not load channels."_s << true;
    QTest::newRow("slack not connected")
        << true << kSlackChannels << 409 << u"slack_not_connected"_s << u"Slack is not connected"_s
        << int(Load::LoadFailed) << u"Could not load channels."_s << true;
    QTest::newRow("no workspace") << false << QString() << 0 << QString() << QString()
                                  << int(Load::LoadFailed)
                                  << u"Choose a workspace to post to Slack."_s << true;
    QTest::newRow("post refused with a message")
        << true << kSlackPost << 403 << u"not_in_channel"_s << u"mivra is not in this channel."_s
        << int(Load::Loaded) << u"mivra is not in this channel."_s << true;
    QTest::newRow("post refused without a message")
        << true << kSlackPost << 500 << u"internal"_s << QString() << int(Load::Loaded)
        << u"Could not post to Slack."_s << true;
}

void AskModelTests::slackShareFailures()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, route);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(int, loadState);
    QFETCH(QString, error);
    QFETCH(bool, tryAgain);
    Dock d(signedIn);
    d.model.chat()->turns()->setTurns({answeredTurn()});
    // The route fails once, then answers.
    auto failures = std::make_shared<int>(1);
    if (!route.isEmpty())
        d.fixture.service->override(
            route == kSlackPost ? "POST" : "GET", route,
            [=](const LocalService::Request &, LocalService::Reply &reply) {
                if ((*failures)-- > 0)
                    reply.error(status, code, message);
                else if (route == kSlackPost)
                    reply.json(QJsonObject{{u"success"_s, true}});
                else
                    reply.envelope(QJsonObject{
                        {u"channels"_s,
                         QJsonArray{QJsonObject{{u"id"_s, u"C9"_s}, {u"name"_s, u"ops"_s}}}}});
            });
    AskSlackShareModel share;
    share.setDoneDelay(0);
    share.setTurnId(u"T"_s);
    share.setDock(&d.model);
    QSignalSpy done(&share, &AskSlackShareModel::done);
    QTRY_VERIFY(share.loadState() != AskSlackShareModel::LoadState::Loading);
    QCOMPARE(int(share.loadState()), loadState);
    if (route == kSlackPost) {
        QCOMPARE(share.errorText(), QString());
        share.send(0);
        QTRY_COMPARE(share.postState(), AskSlackShareModel::PostState::PostFailed);
        // Shown as failed, never as posted; the rows take a new click.
        QVERIFY(!share.busy());
        QVERIFY(!share.index(0).data(AskSlackShareModel::PostedRole).toBool());
    }
    QCOMPARE(share.errorText(), error);
    QCOMPARE(done.size(), 0);
    if (!signedIn || !tryAgain)
        return;
    // Trying again: a new click on the channel posts; the panel opened again loads the list.
    if (route == kSlackPost) {
        share.send(0);
        QVERIFY(share.errorText().isEmpty());
        QTRY_COMPARE(share.postState(), AskSlackShareModel::PostState::Posted);
        QTRY_COMPARE(done.size(), 1);
    } else {
        AskSlackShareModel again;
        again.setTurnId(u"T"_s);
        again.setDock(&d.model);
        QTRY_COMPARE(again.loadState(), AskSlackShareModel::LoadState::Loaded);
        QCOMPARE(channelNames(again), QStringList{u"ops"_s});
    }
}

void AskModelTests::actionItemsChangeInEveryAnswer()
{
    Dock d;
    AssistantAskCardActionItem item;
    item.actionItemId = u"ai_01"_s;
    item.status = u"open"_s;
    AssistantAskCard actions{u"action_items"_s, QList{item}, {}, {}, {}};
    AssistantAskCard other{u"something_else"_s, QList{item}, {}, {}, {}};
    AskTurn a;
    a.id = u"A"_s;
    a.cards = {actions};
    AskTurn b;
    b.id = u"B"_s;
    b.cards = {other, actions};
    d.model.chat()->turns()->setTurns({a, b});
    QSignalSpy finished(&d.model, &AskDockModel::actionItemStatusFinished);
    const int request = d.model.setActionItemStatus(u"ai_01"_s, u"completed"_s);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).toInt(), request);
    QCOMPARE(finished.first().at(2).toBool(), true);
    QCOMPARE(d.turn(0).cards[0].items->first().status, u"completed"_s);
    QCOMPARE(d.turn(1).cards[1].items->first().status, u"completed"_s);
    QCOMPARE(d.turn(1).cards[0].items->first().status, u"open"_s); // another kind of card
    // A refused change leaves the cards as they are.
    d.model.setActionItemStatus(u"nope"_s, u"completed"_s);
    QTRY_COMPARE(finished.size(), 2);
    QCOMPARE(finished.last().at(2).toBool(), false);
}

void AskModelTests::linksAndSources()
{
    Dock d;
    Navigator *nav = d.fixture.app->navigator();
    QSignalSpy requested(nav, &Navigator::meetingRequested);
    AskTurn turn;
    turn.id = u"T"_s;
    turn.answer = u"At 2:05 [1] and [2] [3]"_s;
    turn.sources = {AssistantAskSource{u"Sync"_s, {}, 125.0, u"m-page"_s},
                    AssistantAskSource{u"Other"_s, {}, 30.0, u"m-other"_s},
                    AssistantAskSource{u"Web"_s, QUrl(u"https://docs.example/x"_s), {}, {}}};
    d.model.chat()->turns()->setTurns({turn});
    // The page of m-page is on screen with its seek: its times play there.
    QList<double> seeks;
    QObject page;
    d.model.setPageMeeting(AskPageMeeting{u"m-page"_s, u"Sync"_s, u"ready"_s, {}});
    d.model.setSeekHandler(&page, u"m-page"_s, [&](double s) { seeks << s; });
    d.model.chooseScope(u"m-page"_s);
    d.model.activateLink(0, u"mivraask://cite/1"_s);
    d.model.activateLink(0, u"mivraask://clock/125"_s);
    QCOMPARE(seeks, (QList<double>{125, 125}));
    QCOMPARE(requested.size(), 0);
    // Another meeting opens with its time waiting.
    d.model.activateLink(0, u"mivraask://cite/2"_s);
    QCOMPARE(requested.size(), 1);
    QCOMPARE(nav->pendingSearchSeek(), std::optional<double>(30));
    // A web source opens in the browser; other schemes and unknown citations do nothing.
    d.model.activateLink(0, u"mivraask://cite/3"_s);
    d.model.activateLink(0, u"file:///etc/passwd"_s);
    d.model.activateLink(0, u"mivraask://cite/9"_s);
    QCOMPARE(d.fixture.opened, (QList<QUrl>{QUrl(u"https://docs.example/x"_s)}));
    // The page leaves: a time of the scoped meeting now opens it.
    d.model.setPageMeeting({});
    d.model.activateLink(0, u"mivraask://clock/60"_s);
    QCOMPARE(requested.size(), 2);
    QCOMPARE(seeks.size(), 2);
}

void AskModelTests::dockState()
{
    {
        Dock d;
        QCOMPARE(d.model.width(), 400.0);
        // The width is stored as it was set and kept within 340 to 640 where it is used.
        d.model.resize(700);
        QCOMPARE(d.model.width(), 640.0);
        QCOMPARE(d.fixture.defaults.number(u"mivraAskDockWidth"_s), std::optional<double>(700));
        AskDockModel wide(d.fixture.app->api(), d.fixture.app->auth(), d.fixture.app->navigator(),
                          nullptr, d.fixture.defaults);
        QCOMPARE(wide.width(), 640.0);
        d.fixture.defaults.setValue(u"mivraAskDockWidth"_s, 200);
        AskDockModel again(d.fixture.app->api(), d.fixture.app->auth(), d.fixture.app->navigator(),
                           nullptr, d.fixture.defaults);
        QCOMPARE(again.width(), 340.0);
        // The offer follows the page until the scope is that meeting.
        d.model.setPageMeeting(AskPageMeeting{u"m1"_s, u"Board"_s, u"in_call"_s, {}});
        QVERIFY(d.model.hasOffer() && !d.model.pageLive());
        QCOMPARE(d.model.launcherLabel(), u"Ask mivra"_s);
        d.model.acceptOffer();
        QVERIFY(!d.model.hasOffer() && d.model.pageLive());
        QCOMPARE(d.model.scopeTitle(), u"Board"_s);
        QCOMPARE(d.model.context()->startersTitle(), u"Happening now"_s);
        d.model.setOpen(false);
        QCOMPARE(d.model.launcherLabel(), u"Ask about Board"_s);
        QVERIFY(d.fixture.defaults.boolean(u"mivraAskDockOpen"_s) == false);
    }
}

void AskModelTests::pageMeetingTitleAloneIsNoNews()
{
    Dock d;
    d.model.setPageMeeting(AskPageMeeting{u"m1"_s, u"Board"_s, u"ready"_s, {}});
    QSignalSpy changed(&d.model, &AskDockModel::scopeChanged);
    // The same meeting in the same state under another title changes nothing.
    d.model.setPageMeeting(AskPageMeeting{u"m1"_s, u"Board (renamed)"_s, u"ready"_s, {}});
    QCOMPARE(changed.size(), 0);
    QCOMPARE(d.model.offerTitle(), u"Board"_s);
    // A new state is news, and brings the title along.
    d.model.setPageMeeting(AskPageMeeting{u"m1"_s, u"Board (renamed)"_s, u"in_call"_s, {}});
    QCOMPARE(changed.size(), 1);
    QCOMPARE(d.model.offerTitle(), u"Board (renamed)"_s);
}

void AskModelTests::mentionIdentity_data()
{
    QTest::addColumn<AssistantAskMention>("mention");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("title");
    auto person = [](std::optional<QString> name, std::optional<QString> email) {
        AssistantAskMention m;
        m.kind = u"person"_s;
        m.name = name;
        m.email = email;
        return m;
    };
    auto meeting = [](std::optional<QString> id, std::optional<QString> label) {
        AssistantAskMention m;
        m.kind = u"meeting"_s;
        m.meetingId = id;
        m.label = label;
        return m;
    };
    // The same address in other letter case is the same person.
    QTest::newRow("e-mail in capitals") << person(u"Ana Ortiz"_s, u"Ana.Ortiz@Lumen.IO"_s)
                                        << u"person:ana.ortiz@lumen.io"_s << u"Ana Ortiz"_s;
    QTest::newRow("the same e-mail in small letters")
        << person({}, u"ana.ortiz@lumen.io"_s) << u"person:ana.ortiz@lumen.io"_s
        << u"ana.ortiz@lumen.io"_s;
    QTest::newRow("a name only") << person(u"Ben Ito"_s, {}) << u"person:ben ito"_s << u"Ben Ito"_s;
    QTest::newRow("a person with neither") << person({}, {}) << u"person:"_s << QString();
    QTest::newRow("a meeting without a label")
        << meeting(u"m-0224"_s, {}) << u"meeting:m-0224"_s << u"m-0224"_s;
    QTest::newRow("a meeting without an id")
        << meeting({}, u"Weekly"_s) << u"meeting:"_s << u"Weekly"_s;
    QTest::newRow("an empty meeting") << meeting({}, {}) << u"meeting:"_s << QString();
}

void AskModelTests::mentionIdentity()
{
    QFETCH(AssistantAskMention, mention);
    QFETCH(QString, key);
    QFETCH(QString, title);
    QCOMPARE(AskViews::mentionKey(mention), key);
    QCOMPARE(AskViews::mentionTitle(mention), title);
}

void AskModelTests::launcherNewsGivesWayToAnAnswer()
{
    Dock d;
    d.model.setIntervals(10, 50, 60000);
    d.model.setOpen(false);
    // An answer finished while the dock was closed: the dot, but no highlight.
    d.streamWith({{"done", {{u"answer"_s, u"Monday."_s}}}});
    d.model.chat()->send(u"When do we ship?"_s, {});
    d.waitDone();
    QVERIFY(d.model.unread() && !d.model.hasNudge());
    QVERIFY(d.model.launcherDot());
    QVERIFY(!d.model.launcherHighlighted());
    QCOMPARE(d.model.launcherLabel(), u"Ask mivra"_s);
    // A meeting became ready: the dot and the highlight.
    const QString readyAt = QDateTime::currentDateTimeUtc().addSecs(60).toString(Qt::ISODateWithMs);
    d.fixture.service->override(
        "GET", kContext, [readyAt](const LocalService::Request &, LocalService::Reply &reply) {
            reply.envelope(QJsonObject{
                {u"recentlyReady"_s, QJsonObject{{u"meetingId"_s, u"design-review-settings"_s},
                                                 {u"readyAt"_s, readyAt}}}});
        });
    QTRY_VERIFY(d.model.hasNudge());
    QVERIFY(d.model.launcherDot() && d.model.launcherHighlighted());
    // An answer on its way outranks both: no dot, no highlight, though both are still there.
    d.streamWith({{"answer", {{u"text"_s, u"Let me"_s}}}}, false);
    d.model.chat()->send(u"And the pricing?"_s, {});
    QVERIFY(d.model.chat()->pending());
    QCOMPARE(d.model.launcherLabel(), u"Answering\u2026"_s);
    QVERIFY(!d.model.launcherDot());
    QVERIFY(!d.model.launcherHighlighted());
    QVERIFY(d.model.unread() && d.model.hasNudge());
    d.model.chat()->stop();
    QVERIFY(d.model.launcherDot() && d.model.launcherHighlighted());
}

void AskModelTests::answerEndsInTheChat()
{
    Dock d;
    const auto chat = [](const QString &id) {
        AssistantChatSummary c;
        c.id = id;
        c.title = id;
        return c;
    };
    d.model.chat()->sessions()->setChats({chat(u"c1"_s), chat(u"c2"_s), chat(u"c3"_s)});
    auto stream = std::make_shared<QPointer<LocalService::Stream>>();
    d.fixture.service->override(
        "POST", kStream, [stream](const LocalService::Request &, LocalService::Reply &reply) {
            *stream = reply.stream();
            (*stream)->event(json({{u"name"_s, u"frobnicate_widgets"_s}}), "tool");
        });
    d.model.chat()->send(u"What changed?"_s, {});
    // A tool without a line of its own still counts as a step.
    QTRY_COMPARE(d.turn().status, u"Looking it up\u2026"_s);
    QCOMPARE(d.turn().steps, QStringList{u"frobnicate_widgets"_s});
    QCOMPARE(d.model.chat()->turns()->index(0).data(AskTurnsModel::TimelineRole).toString(),
             u"Looking it up\u2026"_s);
    // The answer ends in the third chat of the list, with five questions to follow.
    QJsonArray five;
    for (int i = 1; i <= 5; ++i)
        five.append(u"Follow-up %1?"_s.arg(i));
    (*stream)->event(json({{u"answer"_s, u"Pricing moved."_s},
                           {u"followUps"_s, five},
                           {u"chat"_s, QJsonObject{{u"id"_s, u"c3"_s}, {u"title"_s, u"c3"_s}}}}),
                     "done");
    (*stream)->close();
    d.waitDone();
    QCOMPARE(d.turn().followUps,
             (QStringList{u"Follow-up 1?"_s, u"Follow-up 2?"_s, u"Follow-up 3?"_s}));
    QStringList ids;
    for (const AssistantChatSummary &c : d.model.chat()->sessions()->chats())
        ids << c.id;
    QCOMPARE(ids, (QStringList{u"c3"_s, u"c1"_s, u"c2"_s}));
    QCOMPARE(d.model.chat()->activeChatId(), u"c3"_s);
}

void AskModelTests::composerHeight_data()
{
    QTest::addColumn<double>("content");
    QTest::addColumn<int>("height");
    QTest::newRow("empty") << 0.0 << 24;
    QTest::newRow("one line") << 17.0 << 24;
    QTest::newRow("just over one line") << 20.2 << 25;
    QTest::newRow("two lines") << 37.0 << 41;
    QTest::newRow("rounded up") << 53.01 << 58;
    QTest::newRow("at the top step") << 128.0 << 132;
    QTest::newRow("beyond it") << 400.0 << 132;
    QTest::newRow("not a number") << qQNaN() << 24;
}

void AskModelTests::composerHeight()
{
    QFETCH(double, content);
    QFETCH(int, height);
    QCOMPARE(AskComposerController::fieldHeight(content), height);
}

void AskModelTests::composer()
{
    Dock d;
    AskComposerController c;
    c.setDock(&d.model);
    // A bare "@" dismissed with a space (nothing to pick yet) does not switch mentions off: the
    // next "@" with a word opens the picker again.
    c.insertText(u"@"_s);
    QVERIFY(c.mentionOpen());
    QCOMPARE(c.mentionQuery(), QString());
    c.insertText(u" "_s);
    QVERIFY(!c.mentionOpen());
    c.insertText(u"and @we"_s);
    QVERIFY(c.mentionOpen());
    QCOMPARE(c.mentionQuery(), u"we"_s);
    // "mail@example" is no query; a selection is none either.
    QVERIFY(!AskComposerController::queryBefore(u"mail@example"_s, 12));
    QVERIFY(AskComposerController::queryBefore(u"x\n@"_s, 3));
    QVERIFY(!AskComposerController::queryBefore(u"@"_s + u"a"_s.repeated(61), 62));
    c.setText(u"@we"_s);
    c.edited(3, 2, 1);
    QVERIFY(!c.mentionOpen());

    // A picked meeting is one chip, written into the question as its token; the question
    // carries its mention once, however often it is tagged, and an "@" typed right after a
    // chip opens a query of its own.
    c.clear();
    c.insertText(u"What did @wee"_s);
    QTRY_VERIFY(d.model.meetingsLoaded());
    QTRY_VERIFY(!c.mentionOptions().isEmpty());
    QVERIFY(c.command(AskComposerController::Command::Tab));
    QVERIFY(c.text().startsWith(u"What did @Weekly product sync \u00B7 "_s));
    QVERIFY(c.text().endsWith(u' '));
    QCOMPARE(c.document()->length(), 11); // "What did ", the chip, its space
    QCOMPARE(c.mentions().size(), 1);
    const QString token = u"@"_s + MentionChips::label(c.mentions().first());
    c.edited(10); // right after the chip, before its space
    c.insertText(u"@wee"_s);
    QVERIFY(c.mentionOpen());
    QCOMPARE(c.mentionQuery(), u"wee"_s);
    QVERIFY(c.command(AskComposerController::Command::Send));
    QCOMPARE(c.text().count(token), 2);
    QCOMPARE(c.mentions().size(), 1);
    QCOMPARE(c.document()->chips().size(), 2);
    // Typing the token by hand is text, not a mention.
    c.setText(u"What did "_s + token + u" decide?"_s);
    QVERIFY(c.mentions().isEmpty());

    // "/meeting" and words open the scope picker with those words; choosing clears the command.
    c.setText(u"/meeting weekly sync"_s);
    QVERIFY(c.pickerOpen());
    QCOMPARE(d.model.pickerQuery(), u"weekly sync"_s);
    c.chooseScope(u"weekly-product-sync-0224"_s);
    QVERIFY(!c.pickerOpen());
    QVERIFY(c.text().isEmpty());
    QCOMPARE(d.model.scopeId(), u"weekly-product-sync-0224"_s);
    c.setText(u"ask about /m later"_s);
    QVERIFY(!c.pickerOpen());

    // Escape: the query, then the picker, then the dock.
    QSignalSpy close(&c, &AskComposerController::closeRequested);
    c.clear();
    c.insertText(u"@x"_s);
    QVERIFY(c.command(AskComposerController::Command::Escape));
    QVERIFY(!c.mentionOpen() && close.isEmpty());
    c.setPickerOpen(true);
    QVERIFY(c.command(AskComposerController::Command::Escape));
    QVERIFY(!c.pickerOpen() && close.isEmpty());
    // Another open panel (earlier chats, sharing) closes before the dock does.
    QSignalSpy closePanels(&c, &AskComposerController::panelsCloseRequested);
    c.setProperty("panelOpen", true);
    QVERIFY(c.command(AskComposerController::Command::Escape));
    QVERIFY(close.isEmpty());
    QCOMPARE(closePanels.size(), 1);
    c.setProperty("panelOpen", false);
    QVERIFY(c.command(AskComposerController::Command::Escape));
    QCOMPARE(close.size(), 1);

    // A pasted meeting link and address become mentions that resolve in the background.
    c.clear();
    QVERIFY(!c.paste(u"plain words"_s));
    QVERIFY(c.paste(u"see https://app.example/dashboard/meeting/weekly-product-sync-0224, and "
                    u"<ANA.ORTIZ@lumenlabs.example>,"_s));
    QTRY_VERIFY(c.text().contains(u"@Weekly product sync"_s));
    QTRY_VERIFY(c.text().contains(u"@Ana"_s));
    QCOMPARE(c.mentions().size(), 2);
    QCOMPARE(c.mentions().at(1).email, u"ana.ortiz@lumenlabs.example"_s);
}

void AskModelTests::aClosedQueryDropsItsSearch_data()
{
    QTest::addColumn<bool>("pick");
    QTest::newRow("a mention picked") << true;
    QTest::newRow("the query escaped") << false;
}

void AskModelTests::aClosedQueryDropsItsSearch()
{
    // The title search waits a moment after the last key; a query closed in that moment takes
    // its search with it: nothing is sent, and nothing of it lingers for the next "@".
    QFETCH(bool, pick);
    Dock d;
    QStringList searched;
    d.fixture.service->setObserver([&](const LocalService::Request &r) {
        if (r.path.endsWith(u"/reviews/search"_s))
            searched << r.query.queryItemValue(u"q"_s);
    });
    d.model.loadMeetings();
    QTRY_VERIFY(d.model.meetingsLoaded());
    AskComposerController c;
    c.setDock(&d.model);
    c.insertText(u"@Weekly"_s);
    QVERIFY(d.model.mentionSearchPending());
    QVERIFY(!c.mentionOptions().isEmpty());
    QVERIFY(c.command(pick ? AskComposerController::Command::Tab
                           : AskComposerController::Command::Escape));
    QVERIFY(!c.mentionOpen());
    QCOMPARE(c.mentions().size(), pick ? 1 : 0);
    QVERIFY(!d.model.mentionSearchPending());
    // Well past the search's wait: a search still set to go would have gone by now.
    QTest::qWait(3 * d.model.intervals().mentionWaitMs);
    QVERIFY(TestSupport::roundTrip(*d.fixture.app->api()));
    QCOMPARE(searched, QStringList{});
}

void AskModelTests::anEscapedAtStaysPlainText()
{
    // Escape on a bare "@" keeps that "@" plain while a word is typed after it, though the word
    // names a meeting; Return sends the text as typed. A new "@" opens the picker again.
    Dock d;
    d.streamWith({{"done", {{u"answer"_s, u"Fine."_s}}}});
    d.model.loadMeetings();
    QTRY_VERIFY(d.model.meetingsLoaded());
    AskComposerController c;
    c.setDock(&d.model);
    c.insertText(u"@"_s);
    QVERIFY(c.mentionOpen());
    QVERIFY(c.command(AskComposerController::Command::Escape));
    for (const QChar letter : u"weekly"_s) {
        c.insertText(QString(letter));
        QVERIFY(!c.mentionOpen());
    }
    QVERIFY(c.command(AskComposerController::Command::Send));
    QTRY_COMPARE(d.model.chat()->turns()->rowCount(), 1);
    QCOMPARE(d.turn().question, u"@weekly"_s);
    QVERIFY(d.turn().mentions.isEmpty());
    d.waitDone();
    // Deleting the "@" ends its dismissal: one typed in its place is new.
    c.insertText(u"@"_s);
    QVERIFY(c.command(AskComposerController::Command::Escape));
    c.clear();
    c.insertText(u"@wee"_s);
    QVERIFY(c.mentionOpen());
}

void AskModelTests::composerChipsGoWhole_data()
{
    // The text "Ask <chip> now" (the chip at position 4), a key at `caret` (or over the
    // selection [caret, caret + selected)), and the question after it.
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("backspace");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("mentionKept");
    QTest::newRow("backspace right after the chip") << 5 << 0 << true << u"Ask  now"_s << false;
    QTest::newRow("backspace before the chip") << 4 << 0 << true << u"Ask<chip> now"_s << true;
    QTest::newRow("delete before the chip") << 4 << 0 << false << u"Ask  now"_s << false;
    QTest::newRow("delete right after the chip") << 5 << 0 << false << u"Ask <chip>now"_s << true;
    QTest::newRow("a selection ending inside the word after it")
        << 2 << 5 << true << u"Asow"_s << false;
}

void AskModelTests::composerChipsGoWhole()
{
    // A chip is one character: one key removes it and its mention together, never a piece of
    // its token, and undo brings both back.
    QFETCH(int, caret);
    QFETCH(int, selected);
    QFETCH(bool, backspace);
    QFETCH(QString, after);
    QFETCH(bool, mentionKept);
    AskComposerController c;
    AssistantAskMention m;
    m.kind = u"meeting"_s;
    m.meetingId = u"weekly-product-sync-0224"_s;
    m.label = u"Weekly product sync"_s;
    m.callAt = u"2025-03-03T10:00:00Z"_s;
    c.setText(u"Ask "_s);
    c.document()->replace(4, 4, {{QString(), c.document()->newChip(m, false)}, {u" now"_s, {}}});
    const QString token = u"@Weekly product sync \u00B7 Mar 3"_s;
    QCOMPARE(c.text(), u"Ask "_s + token + u" now"_s);
    QTextCursor cursor(c.document()->document());
    cursor.setPosition(caret);
    cursor.setPosition(caret + selected, QTextCursor::KeepAnchor);
    if (backspace)
        cursor.deletePreviousChar();
    else
        cursor.deleteChar();
    QCOMPARE(c.text(), QString(after).replace(u"<chip>"_s, token));
    QCOMPARE(c.mentions().isEmpty(), !mentionKept);
    QVERIFY(!c.text().contains(u"@Weekly"_s) || c.text().contains(token));
    c.document()->document()->undo();
    QCOMPARE(c.text(), u"Ask "_s + token + u" now"_s);
    QCOMPARE(c.mentions(), QList{m});
}

void AskModelTests::pastedLinksWaitAsPendingChips()
{
    Dock d;
    AskComposerController c;
    c.setDock(&d.model);
    // A link to a meeting the service has: a "Loading…" chip that takes the meeting's title and
    // date in place; the text around it stays as pasted.
    QVERIFY(c.paste(u"Recap /dashboard/meeting/weekly-product-sync-0224 please"_s));
    QCOMPARE(c.text(), u"Recap @Loading\u2026  please"_s);
    QCOMPARE(c.pendingChips(), 1);
    QTRY_COMPARE(c.pendingChips(), 0);
    QVERIFY2(c.text().startsWith(u"Recap @Weekly product sync \u00B7 "_s), qPrintable(c.text()));
    QVERIFY(c.text().endsWith(u"  please"_s));
    QCOMPARE(c.mentions().size(), 1);
    // Prose with no link or address is left to the field; an object character copied out of a
    // chip is dropped, never pasted as a broken chip.
    QVERIFY(!c.paste(u"plain words"_s));
    c.clear();
    QVERIFY(c.paste(u"a \uFFFC b"_s));
    QCOMPARE(c.text(), u"a  b"_s);
    QVERIFY(c.document()->chips().isEmpty());

    // The meeting's lookup answers only when let go: meanwhile the chip is "Loading…".
    QList<LocalService::Reply> held;
    d.fixture.service->override(
        "GET", u"/team/:teamId/reviews/:id"_s,
        [&held](const LocalService::Request &, LocalService::Reply &reply) { held << reply; });
    // A paste over a selection takes its place.
    c.setText(u"What about THIS?"_s);
    c.edited(15, 4, 11);
    QVERIFY(c.paste(u"https://app.example/dashboard/meeting/weekly-product-sync-0224"_s));
    QCOMPARE(c.text(), u"What about @Loading\u2026 ?"_s);
    QCOMPARE(c.pendingChips(), 1);
    QCOMPARE(c.mentions().size(), 1);
    QCOMPARE(c.mentions().first().meetingId, u"weekly-product-sync-0224"_s);
    // A second and a third link wait apart from the first, though all read "Loading…"; the
    // third is deleted before its lookup answers and stays deleted.
    c.edited(c.document()->length());
    QVERIFY(c.paste(u" and https://app.example/dashboard/meeting/not-a-meeting-id"_s));
    QVERIFY(c.paste(u" /dashboard/meeting/gone-before-it-answers"_s));
    QCOMPARE(c.pendingChips(), 3);
    QCOMPARE(c.mentions().size(), 3);
    const int third = c.document()->length() - 2;
    c.document()->replace(third, third + 2, {});
    QCOMPARE(c.pendingChips(), 2);
    QTRY_COMPARE(held.size(), 3);
    QCOMPARE(c.pendingChips(), 2);
    // A meeting the service does not find keeps a usable chip: its id.
    for (LocalService::Reply &reply : held)
        reply.error(404, u"not_found"_s, u"No such meeting"_s);
    QTRY_COMPARE(c.pendingChips(), 0);
    QCOMPARE(c.text(), u"What about @weekly-product-sync-0224 ? and @not-a-meeting-id  "_s);
    QCOMPARE(c.mentions().size(), 2);
    QCOMPARE(c.document()->chips().size(), 2);
}

void AskModelTests::mentionChips_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("callAt");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("cut");
    const QString longTitle =
        u"Quarterly planning with the whole design, research and platform teams"_s;
    QTest::newRow("meeting with a date")
        << u"meeting"_s << u"Weekly sync"_s << u"2025-03-03T10:00:00Z"_s << u"Mar 3"_s << false;
    QTest::newRow("meeting without a readable date")
        << u"meeting"_s << u"Weekly sync"_s << u"soon"_s << QString() << false;
    QTest::newRow("long meeting title: cut, the date whole")
        << u"meeting"_s << longTitle << u"2025-12-14T10:00:00Z"_s << u"Dec 14"_s << true;
    QTest::newRow("person") << u"person"_s << u"Ana Ortiz"_s << QString() << QString() << false;
    QTest::newRow("long person name") << u"person"_s << longTitle << QString() << QString() << true;
}

void AskModelTests::mentionChips()
{
    // A chip is at most 240 px wide: a long title is cut with "…", a meeting's date never.
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, callAt);
    QFETCH(QString, date);
    QFETCH(bool, cut);
    AssistantAskMention m;
    m.kind = kind;
    if (kind == u"meeting"_s) {
        m.meetingId = u"m1"_s;
        m.label = title;
        m.callAt = callAt;
    } else {
        m.name = title;
        m.email = u"ana@lumenlabs.example"_s;
    }
    QCOMPARE(MentionChips::label(m), date.isEmpty() ? title : title + u" \u00B7 "_s + date);
    const MentionChips::Face face = MentionChips::faceOf(m);
    QCOMPARE(face.kind, kind);
    QCOMPARE(face.date, date);
    const QSizeF size = MentionChips::size(face);
    QVERIFY2(size.width() <= MentionChips::kMaxWidth, qPrintable(QString::number(size.width())));
    QVERIFY(size.height() >= 16 && size.height() <= 24);
    const QString shown = MentionChips::shownTitle(face);
    QCOMPARE(shown.endsWith(u'\u2026'), cut);
    if (cut) {
        QVERIFY(title.startsWith(shown.chopped(1)));
        QVERIFY(size.width() > MentionChips::kMaxWidth - 16);
    } else {
        QCOMPARE(shown, title);
    }
    // Each picture is drawn once per look and state; the pending one apart.
    const int before = MentionChips::drawn();
    const QImage image = MentionChips::image(face, false, 1);
    QCOMPARE(image.size(), size.toSize());
    QCOMPARE(MentionChips::image(face, false, 1), image);
    const QImage pending = MentionChips::image(face, true, 1);
    QCOMPARE(MentionChips::drawn(), before + 2);
    QCOMPARE(MentionChips::image(face, true, 1), pending);
    QCOMPARE(MentionChips::drawn(), before + 2);
    // The pending chip is the same picture at 60 %.
    const QPoint inside(int(size.width() / 2), 1);
    QCOMPARE(image.pixelColor(inside), QColor(0xEF, 0xF6, 0xFF));
    QVERIFY(qAbs(pending.pixelColor(inside).alphaF() - 0.6) < 0.01);
    // Twice as many pixels at a scale of 2, the same size in layout.
    const QImage sharp = MentionChips::image(face, false, 2);
    QCOMPARE(sharp.size(), size.toSize() * 2);
    QCOMPARE(sharp.deviceIndependentSize(), size);
}

void AskModelTests::questionChips_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("labels");
    // The pieces: text as it stands, a chip as "[label]".
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("no mentions") << u"What did we decide?"_s << QStringList()
                                 << QStringList{u"What did we decide?"_s};
    QTest::newRow("mentions, empty text") << QString() << QStringList{u"Design"_s} << QStringList();
    QTest::newRow("a token that begins another")
        << u"Compare @Design and @Design review now"_s
        << QStringList{u"Design"_s, u"Design review"_s}
        << QStringList{u"Compare "_s, u"[Design]"_s, u" and "_s, u"[Design review]"_s, u" now"_s};
    QTest::newRow("the same token twice") << u"@Ana and @Ana"_s << QStringList{u"Ana"_s}
                                          << QStringList{u"[Ana]"_s, u" and "_s, u"[Ana]"_s};
    QTest::newRow("a token that no longer matches")
        << u"Since @Weekly sync \u00B7 Mar 4?"_s << QStringList{u"Weekly sync \u00B7 Mar 3"_s}
        << QStringList{u"Since @Weekly sync \u00B7 Mar 4?"_s};
    // A person with neither name nor e-mail has the bare "@" for a token: it never makes every
    // "@" of the question a chip.
    QTest::newRow("a mention without a title")
        << u"Ask @ and @Ana"_s << QStringList{QString(), u"Ana"_s}
        << QStringList{u"Ask @ and "_s, u"[Ana]"_s};
    QTest::newRow("markup stays text") << u"<b>@Ana</b>"_s << QStringList{u"Ana"_s}
                                       << QStringList{u"<b>"_s, u"[Ana]"_s, u"</b>"_s};
}

void AskModelTests::questionChips()
{
    QFETCH(QString, question);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, pieces);
    QList<AssistantAskMention> mentions;
    for (const QString &label : labels) {
        AssistantAskMention m;
        m.kind = u"person"_s;
        m.name = label; // a person's token is "@" and the name, whatever it reads
        mentions << m;
    }
    QStringList shown;
    for (const AskViews::QuestionPiece &piece : AskViews::questionPieces(question, mentions))
        shown << (piece.mention ? u"["_s + *piece.mention->name + u"]"_s : piece.text);
    QCOMPARE(shown, pieces);
}

void AskModelTests::aSpaceWaitsForTheTitleSearch()
{
    // "@Zephyr launch" is known only to the service's title search: a space typed while that
    // search runs belongs to the query; once the search found nothing, a space ends it.
    Dock d;
    std::optional<LocalService::Reply> held;
    QStringList searched;
    bool findNothing = false;
    d.fixture.service->override(
        "GET", u"/team/:teamId/reviews/search"_s,
        [&](const LocalService::Request &request, LocalService::Reply &reply) {
            searched << request.query.queryItemValue(u"q"_s);
            if (findNothing)
                return reply.envelope(QJsonArray{});
            held = reply;
        });
    AskComposerController c;
    c.setDock(&d.model);
    c.insertText(u"Notes of @Zephyr"_s);
    QCOMPARE(c.mentionQuery(), u"Zephyr"_s);
    QVERIFY(d.model.mentionSearchPending());
    QVERIFY(!c.mentionHasMatches() || d.model.mentionSearchPending());
    c.insertText(u" "_s);
    QVERIFY(c.mentionOpen());
    QCOMPARE(c.mentionQuery(), u"Zephyr "_s);
    c.insertText(u"launch"_s);
    QCOMPARE(c.mentionQuery(), u"Zephyr launch"_s);
    // The service answers the last query.
    QTRY_VERIFY(held.has_value());
    QCOMPARE(searched.last(), u"Zephyr launch"_s);
    held->envelope(QJsonArray{QJsonObject{{u"id"_s, u"hit_1"_s},
                                          {u"review_uri_id"_s, u"zephyr-launch-0310"_s},
                                          {u"review_title"_s, u"Zephyr launch review"_s}}});
    QTRY_VERIFY(!d.model.mentionSearchPending());
    QVERIFY(c.mentionOpen());
    QVERIFY(!c.mentionOptions().isEmpty());
    QVERIFY(c.command(AskComposerController::Command::Tab));
    QVERIFY(c.text().startsWith(u"Notes of @Zephyr launch review"_s));
    QCOMPARE(c.mentions().size(), 1);

    // A search that found nothing: the space ends the query, and it stays closed while the same
    // words go on.
    findNothing = true;
    c.clear();
    c.insertText(u"@Qwxz"_s);
    QVERIFY(d.model.mentionSearchPending());
    QTRY_VERIFY(!d.model.mentionSearchPending());
    QVERIFY(c.mentionOptions().isEmpty());
    c.insertText(u" "_s);
    QVERIFY(!c.mentionOpen());
    c.insertText(u"more"_s);
    QVERIFY(!c.mentionOpen());
    // Two spaces end a query even while its search runs.
    findNothing = false;
    held.reset();
    c.clear();
    c.insertText(u"@Zephyr"_s);
    QVERIFY(d.model.mentionSearchPending());
    c.insertText(u" "_s);
    QVERIFY(c.mentionOpen());
    c.insertText(u" "_s);
    QVERIFY(!c.mentionOpen());
}

void AskModelTests::streamedTextComesOnceAFrame()
{
    // A stream that writes thousands of answer events at once updates its turn a few times,
    // never once an event; the turn ends with the whole answer.
    Dock d;
    constexpr int kEvents = 2000;
    QList<QPair<QByteArray, QJsonObject>> events;
    QString text;
    for (int i = 0; i < kEvents; ++i) {
        text += u"Word%1 "_s.arg(i);
        events.push_back({"answer", QJsonObject{{u"text"_s, text}}});
    }
    events.push_back({"done", QJsonObject{{u"answer"_s, u"The whole answer."_s}}});
    d.streamWith(events);
    int updates = 0;
    QStringList shown;
    connect(d.model.chat()->turns(), &QAbstractItemModel::dataChanged, &d.model,
            [&](const QModelIndex &topLeft) {
                if (topLeft.row() != 0)
                    return;
                ++updates;
                shown << d.turn().answer;
            });
    d.model.chat()->sendQuestion(u"Tell me everything"_s);
    d.waitDone();
    QCOMPARE(d.turn().answer, u"The whole answer."_s);
    QVERIFY2(updates < kEvents / 10, qPrintable(QString::number(updates)));
    // What showed grew with the stream, each a text the service sent.
    QVERIFY(shown.size() >= 2);
    for (qsizetype i = 0; i + 1 < shown.size(); ++i)
        QVERIFY(text.startsWith(shown[i]));
}

// A meeting opened by its id alone: the launcher's nudge brings its title along; an id the dock
// knows nothing of reads "Untitled meeting" until the service tells its title, and keeps it when
// the service cannot.
void AskModelTests::aMeetingOpenedByIdHasATitle()
{
    Dock d;
    d.model.open(QString(), AskDock::Scope::Meeting, u"weekly-product-sync-0224"_s);
    QCOMPARE(d.model.scopeTitle(), u"Untitled meeting"_s);
    QTRY_COMPARE(d.model.scopeTitle(), u"Weekly product sync"_s);

    d.fixture.service->override("GET", u"/team/:teamId/reviews/:uriId"_s,
                                [](const LocalService::Request &, LocalService::Reply &reply) {
                                    reply.error(404, u"not_found"_s, u"Not found"_s);
                                });
    const QString readyAt = QDateTime::currentDateTimeUtc().addSecs(60).toString(Qt::ISODate);
    d.fixture.service->override(
        "GET", kContext, [readyAt](const LocalService::Request &, LocalService::Reply &reply) {
            reply.envelope(QJsonObject{
                {u"recentlyReady"_s, QJsonObject{{u"meetingId"_s, u"design-review-settings"_s},
                                                 {u"title"_s, u"Design review"_s},
                                                 {u"readyAt"_s, readyAt}}}});
        });
    d.model.setIntervals(10, 50, 60000);
    d.model.setOpen(false);
    QTRY_VERIFY(d.model.hasNudge());
    d.model.openFromLauncher();
    QCOMPARE(d.model.scopeId(), u"design-review-settings"_s);
    QCOMPARE(d.model.scopeTitle(), u"Design review"_s);
    QVERIFY(TestSupport::roundTrip(*d.fixture.app->api()));
    QCOMPARE(d.model.scopeTitle(), u"Design review"_s);

    d.model.open(QString(), AskDock::Scope::Meeting, u"gone-meeting-0101"_s);
    QCOMPARE(d.model.scopeTitle(), u"Untitled meeting"_s);
    QVERIFY(TestSupport::answersRead(*d.fixture.service, *d.fixture.app->api(),
                                     u"/reviews/gone-meeting-0101 404"_s, 1));
    QCOMPARE(d.model.scopeTitle(), u"Untitled meeting"_s);
    QCOMPARE(d.model.launcherLabel(), u"Ask about Untitled meeting"_s);
}

void AskModelTests::openingAsksForTheChips_data()
{
    // Whether the dock was open, how it is opened, and the context requests that follow: the
    // opening asks once, and once more when it sets the scope.
    QTest::addColumn<bool>("wasOpen");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("requests");
    QTest::newRow("toggled open, the scope kept") << false << u"toggle"_s << 1;
    QTest::newRow("open again, the scope kept") << true << u"keep"_s << 1;
    QTest::newRow("opened on the whole workspace") << false << u"workspace"_s << 2;
    QTest::newRow("open, narrowed to a meeting") << true << u"meeting"_s << 2;
}

void AskModelTests::openingAsksForTheChips()
{
    QFETCH(bool, wasOpen);
    QFETCH(QString, how);
    QFETCH(int, requests);
    Dock d;
    int asked = 0;
    d.fixture.service->setObserver([&](const LocalService::Request &r) {
        if (r.path.endsWith(u"/assistant/context"_s))
            ++asked;
    });
    if (wasOpen) {
        d.model.setOpen(true);
        QVERIFY(TestSupport::answersRead(*d.fixture.service, *d.fixture.app->api(),
                                         u"/assistant/context 200"_s, 1));
        asked = 0;
    }
    if (how == u"toggle"_s)
        d.model.toggle();
    else if (how == u"keep"_s)
        d.model.open(QString(), AskDock::Scope::Keep);
    else if (how == u"workspace"_s)
        d.model.open(QString(), AskDock::Scope::Workspace);
    else
        d.model.open(QString(), AskDock::Scope::Meeting, u"weekly-product-sync-0224"_s);
    QVERIFY(d.model.isOpen());
    QVERIFY(TestSupport::roundTrip(*d.fixture.app->api()));
    QCOMPARE(asked, requests);
}

void AskModelTests::composerReopensAQueryAndSendsPlainSpaces()
{
    Dock d;
    d.streamWith({{"done", {{u"answer"_s, u"Fine."_s}}}});
    AskComposerController c;
    c.setDock(&d.model);
    // A dismissed query stays closed while the text goes on with it; once it no longer does
    // ("Des" after "Design"), the query is back, and the dismissal is gone with it.
    c.insertText(u"@Design"_s);
    QVERIFY(c.command(AskComposerController::Command::Escape));
    QVERIFY(!c.mentionOpen());
    c.insertText(u" r"_s);
    QVERIFY(!c.mentionOpen());
    c.setText(u"@Des"_s);
    QVERIFY(c.mentionOpen());
    QCOMPARE(c.mentionQuery(), u"Des"_s);
    c.insertText(u"ign"_s);
    QVERIFY(c.mentionOpen());
    QCOMPARE(c.mentionQuery(), u"Design"_s);
    // Only a typed space ends a query: deleting back from "@Design  x" to "@Design  " keeps it
    // open; a space typed after a space then ends it.
    c.setText(u"@Design  x"_s);
    QVERIFY(c.mentionOpen());
    c.setText(u"@Design  "_s);
    QVERIFY(c.mentionOpen());
    QCOMPARE(c.mentionQuery(), u"Design  "_s);
    c.setText(u"@Design "_s);
    c.insertText(u" "_s);
    QVERIFY(!c.mentionOpen());
    // A no-break space goes out as an ordinary one.
    c.setText(u"Notes\u00A0of\u00A0Monday?"_s);
    QVERIFY(c.command(AskComposerController::Command::Send));
    QTRY_COMPARE(d.model.chat()->turns()->rowCount(), 1);
    QCOMPARE(d.turn().question, u"Notes of Monday?"_s);
    d.waitDone();
}
