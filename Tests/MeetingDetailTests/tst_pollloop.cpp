// The one poll loop every meeting poll runs on, stepped by hand: the order of steps and pauses
// and the pause each one asks for, a stop or a new start ending the run at its next check (also
// with a step in flight), and what a failed step does (a cancelled request stays silent).

#include "API/APIError.h"
#include "MeetingDetail/PollLoop.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QTest>

using namespace Qt::StringLiterals;
using First = PollLoop::First;

namespace {

// The loop's clock, advanced by the test: every pause is written to the log and waits for
// `advance()`; every step is logged too.
class Stepper : public QObject {
    Q_OBJECT
public:
    QStringList log;

    PollLoop::Sleep sleep()
    {
        return [this](std::chrono::milliseconds pause) -> QCoro::Task<void> {
            log.append(u"pause %1"_s.arg(pause.count()));
            co_await qCoro(this, &Stepper::advanced);
        };
    }
    // (A coroutine waiting on a signal resumes from the event loop, so the posted resumptions
    // are run here; no timer is involved.)
    void advance()
    {
        emit advanced();
        settle();
    }
    void answer()
    {
        emit answered();
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

Q_SIGNALS:
    void advanced();
    void answered();
};

// Pauses of 40, 60, 80 ... milliseconds, one longer each time.
PollLoop::Interval growing()
{
    auto next = std::make_shared<int>(40);
    return [next] {
        const int ms = *next;
        *next += 20;
        return std::chrono::milliseconds(ms);
    };
}

} // namespace

class PollLoopTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cadence_data();
    void cadence();
    void stopAndRestartEndTheRun();
    void stepInFlightFindsItsRunOver();
    void failures_data();
    void failures();
};

void PollLoopTest::cadence_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("lastStep"); // the step that says it is done; 0: never
    QTest::addColumn<int>("advances");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("running");

    QTest::newRow("step first") << int(First::Step) << 0 << 2
                                << QStringList{u"step 1"_s,   u"pause 40"_s, u"step 2"_s,
                                               u"pause 60"_s, u"step 3"_s,   u"pause 80"_s}
                                << true;
    QTest::newRow("pause first") << int(First::Pause) << 0 << 2
                                 << QStringList{u"pause 40"_s, u"step 1"_s, u"pause 60"_s,
                                                u"step 2"_s, u"pause 80"_s}
                                 << true;
    QTest::newRow("done at the second step")
        << int(First::Step) << 2 << 3 << QStringList{u"step 1"_s, u"pause 40"_s, u"step 2"_s}
        << false;
    QTest::newRow("done at once") << int(First::Step) << 1 << 1 << QStringList{u"step 1"_s}
                                  << false;
}

void PollLoopTest::cadence()
{
    QFETCH(int, first);
    QFETCH(int, lastStep);
    QFETCH(int, advances);
    QFETCH(QStringList, expected);
    QFETCH(bool, running);

    Stepper stepper;
    PollLoop loop;
    loop.setSleep(stepper.sleep());
    int steps = 0;
    loop.start(First(first), growing(), [&](PollLoop::Run) -> QCoro::Task<bool> {
        ++steps;
        stepper.log.append(u"step %1"_s.arg(steps));
        co_return steps != lastStep;
    });
    QVERIFY(loop.isRunning() || lastStep == 1);
    for (int i = 0; i < advances; ++i)
        stepper.advance();
    QCOMPARE(stepper.log, expected);
    QCOMPARE(loop.isRunning(), running);
}

void PollLoopTest::stopAndRestartEndTheRun()
{
    Stepper stepper;
    PollLoop loop;
    loop.setSleep(stepper.sleep());
    auto step = [&](const QString &name) {
        return [&stepper, name](PollLoop::Run) -> QCoro::Task<bool> {
            stepper.log.append(name);
            co_return true;
        };
    };
    const auto every10 = [] { return std::chrono::milliseconds(10); };

    // Stopped during its pause: the run ends there, without another step.
    loop.start(First::Pause, every10, step(u"old"_s));
    loop.stop();
    QVERIFY(!loop.isRunning());
    stepper.advance();
    QCOMPARE(stepper.log, QStringList{u"pause 10"_s});

    // A new start (another load) while a run pauses: only the new run steps on, and the old
    // one's end does not clear the new one's mark.
    stepper.log.clear();
    loop.start(First::Pause, every10, step(u"first"_s));
    loop.start(First::Pause, every10, step(u"second"_s));
    stepper.advance();
    QCOMPARE(stepper.log, (QStringList{u"pause 10"_s, u"pause 10"_s, u"second"_s, u"pause 10"_s}));
    QVERIFY(loop.isRunning());

    // The loop's owner goes away: the run ends at its next check.
    stepper.log.clear();
    {
        PollLoop gone;
        gone.setSleep(stepper.sleep());
        gone.start(First::Pause, every10, step(u"gone"_s));
    }
    loop.stop();
    stepper.advance();
    QCOMPARE(stepper.log, QStringList{u"pause 10"_s});
}

void PollLoopTest::stepInFlightFindsItsRunOver()
{
    Stepper stepper;
    PollLoop loop;
    loop.setSleep(stepper.sleep());
    bool applied = false;
    loop.start(
        First::Step, [] { return std::chrono::milliseconds(10); },
        [&](PollLoop::Run run) -> QCoro::Task<bool> {
            stepper.log.append(u"ask"_s);
            co_await qCoro(&stepper, &Stepper::answered);
            // What an answer that arrives after the stop must not do.
            applied = run.current();
            co_return true;
        });
    QCOMPARE(stepper.log, QStringList{u"ask"_s});
    loop.stop();
    // A new run starts before the old step's answer arrives: it keeps its own mark.
    loop.start(
        First::Pause, [] { return std::chrono::milliseconds(20); },
        [&](PollLoop::Run) -> QCoro::Task<bool> { co_return true; });
    stepper.answer();
    QVERIFY(!applied);
    QCOMPARE(stepper.log, (QStringList{u"ask"_s, u"pause 20"_s}));
    QVERIFY(loop.isRunning());
}

void PollLoopTest::failures_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("handlerGoesOn");
    QTest::addColumn<int>("reported");
    QTest::addColumn<bool>("running");

    QTest::newRow("cancelled request: silent, polls on") << true << false << 0 << true;
    QTest::newRow("failure reported, polls on") << false << true << 1 << true;
    QTest::newRow("failure reported, the handler ends it") << false << false << 1 << false;
}

void PollLoopTest::failures()
{
    QFETCH(bool, cancelled);
    QFETCH(bool, handlerGoesOn);
    QFETCH(int, reported);
    QFETCH(bool, running);

    Stepper stepper;
    PollLoop loop;
    loop.setSleep(stepper.sleep());
    QStringList messages;
    loop.setFailureHandler([&](const std::exception_ptr &failure) {
        messages.append(describeFailure(failure).message);
        return handlerGoesOn;
    });
    loop.start(
        First::Step, [] { return std::chrono::milliseconds(10); },
        [&](PollLoop::Run) -> QCoro::Task<bool> {
            stepper.log.append(u"step"_s);
            if (cancelled)
                throw TransportError(TransportError::Kind::Cancelled,
                                     QNetworkReply::OperationCanceledError,
                                     u"Operation canceled"_s);
            throw APIError(500, u"server_error"_s, u"The service is having a moment"_s);
            co_return true;
        });
    QCOMPARE(messages.size(), reported);
    if (reported)
        QCOMPARE(messages.first(), u"The service is having a moment"_s);
    QCOMPARE(loop.isRunning(), running);
    QCOMPARE(stepper.log.last(), running ? u"pause 10"_s : u"step"_s);
}

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(PollLoopTest, Core)
#include "tst_pollloop.moc"
