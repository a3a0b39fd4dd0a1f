// The on-device brain against a local model server (the local service's chat route): one request
// per attempt, the two reduced retries on a context overflow, and availability.

#include "Await.h"
#include "LocalServiceFixture.h"

#include "MivraAssistantEngine/AssistantPromptBuilder.h"
#include "MivraAssistantEngine/FoundationModelsBrain.h"

#include <QJsonArray>
#include <QMutex>
#include <QTest>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

// Every test talks to a fresh local server. The server's modelServer state carries both the script
// a test sets and the log of the requests received, so a test scripts first, runs the brain and
// then reads the log.
class OnDeviceBrainTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalService::Server> m_server;

    // Reads the running server's address, so it can be called only between init and the moment the
    // server is reset.
    OnDeviceModelConfig config() const
    {
        OnDeviceModelConfig c;
        c.endpoint = m_server->baseUrl();
        return c;
    }
    // Replaces the whole object, which also clears the request log and any limit or reply set
    // before.
    void script(const QJsonObject &state) { m_server->state().insert(u"modelServer"_s, state); }
    QJsonArray requests() const
    {
        return m_server->state().value(u"modelServer"_s).toObject().value(u"requests"_s).toArray();
    }
    // Sized for the retries: the recent transcript is twice the 500 characters the second attempt
    // keeps, and the long background gives that attempt something large to drop.
    static AssistantTickInput input()
    {
        AssistantTickInput in;
        in.prep.personalAvailable = true;
        in.prep.personalText = QString(600, u'p');
        in.summary = QString(900, u's');
        in.transcriptWindow = u"Ann - we should ship on Friday"_s;
        in.recentTranscriptWindow = QString(1000, u'r');
        in.contextBrief = QString(2000, u'b');
        return in;
    }

    // Returns the thread on which the caller goes on once the tick is over. The input is taken by
    // value because the coroutine outlives the call expression; the brain is a reference and must
    // live until the task ends.
    static QCoro::Task<QThread *> threadAfterTick(FoundationModelsBrain &brain,
                                                  AssistantTickInput in)
    {
        co_await brain.tick(std::move(in));
        co_return QThread::currentThread();
    }

private slots:
    void init() { m_server = TestSupport::startLocalService({}); }
    void cleanup() { m_server.reset(); }

    void answersThroughTheChatRoute()
    {
        script(QJsonObject{{u"replies"_s, QJsonArray{u"```json\n{\"suggestions\":[]}\n```"_s}}});
        FoundationModelsBrain brain(u"Kim"_s, config());
        const AssistantTickOutput out = TestSupport::await(brain.tick(input()));
        QVERIFY(out.suggestions.isEmpty());
        QCOMPARE(requests().size(), 1);
        const QJsonObject sent = requests().first().toObject();
        QCOMPARE(sent.value(u"system"_s).toString(),
                 AssistantPromptBuilder::instructions(u"Kim"_s, QString()));
        // The first attempt sends the full prompt; nothing is cut before an overflow is reported.
        QCOMPARE(sent.value(u"user"_s).toString(), AssistantPromptBuilder::prompt(input()));
    }

    void proseReplyFailsAfterOneRequest()
    {
        script(QJsonObject{{u"replies"_s, QJsonArray{u"I think you should ask about Friday."_s}}});
        FoundationModelsBrain brain(std::nullopt, config());
        // An unreadable reply is not a reason to ask again: the error leaves the tick after a
        // single request.
        QVERIFY_THROWS_EXCEPTION(AssistantPayloadError, TestSupport::await(brain.tick(input())));
        QCOMPARE(requests().size(), 1);
    }

    void overflowOnEveryAttemptRethrowsTheThird()
    {
        // The instructions alone are thousands of characters long, so with a limit of 100 even the
        // smallest prompt overflows.
        script(QJsonObject{{u"contextChars"_s, 100}});
        FoundationModelsBrain brain(std::nullopt, config());
        try {
            TestSupport::await(brain.tick(input()));
            QFAIL("expected an overflow");
        } catch (const LanguageModelError &e) {
            QCOMPARE(e.kind(), LanguageModelError::Kind::exceededContextWindowSize);
        }
        // The full input and two reduced ones, then the tick gives up; there is no fourth attempt.
        QCOMPARE(requests().size(), 3);
        // The second attempt dropped the background, the third cut everything.
        const QString second = requests().at(1).toObject().value(u"user"_s).toString();
        const QString third = requests().at(2).toObject().value(u"user"_s).toString();
        QVERIFY(!second.contains(u"### BACKGROUND CONTEXT"_s));
        // Together the two checks say that exactly 500 of the 1000 characters remain: a run of 500
        // is there, a run of 501 is not.
        QVERIFY(second.contains(QString(500, u'r')) && !second.contains(QString(501, u'r')));
        QVERIFY(third.contains(
            u"### RECENT TRANSCRIPT (historical context, not new activity)\n(none)"_s));
    }

    // The reply is finished against the input that was sent: a suggestion the service judged
    // passes unchecked with the full input, but the reduced one forgets the service's judgements,
    // so there it is checked and dropped for only echoing the transcript.
    void overflowOnceThenFitsUsesTheReducedInput_data()
    {
        QTest::addColumn<bool>("overflowOnce");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("kept");
        QTest::newRow("fits at once") << false << 1 << 1;
        QTest::newRow("overflows once") << true << 2 << 0;
    }
    void overflowOnceThenFitsUsesTheReducedInput()
    {
        QFETCH(bool, overflowOnce);
        QFETCH(int, sent);
        QFETCH(int, kept);
        const QString echo = u"we should ship on Friday"_s;
        AssistantTickInput in = input();
        in.serverJudgedTexts = {echo};
        // The length of the full request, instructions and prompt together. A limit one below it
        // refuses the first attempt, while the second fits because it leaves out the background.
        const int fullLength =
            AssistantPromptBuilder::instructions(std::nullopt, QString()).size() +
            AssistantPromptBuilder::prompt(in).size();
        const QString reply = u"{\"suggestions\":[{\"kind\":\"question\",\"text\":\""_s + echo +
                              u"\",\"importance\":\"high\"}]}"_s;
        // A limit of 0 means no limit here, as the first row expects its only request to be
        // answered.
        script(QJsonObject{{u"contextChars"_s, overflowOnce ? fullLength - 1 : 0},
                           {u"replies"_s, QJsonArray{reply}}});
        FoundationModelsBrain brain(std::nullopt, config());
        const AssistantTickOutput out = TestSupport::await(brain.tick(in));
        QCOMPARE(requests().size(), sent);
        QCOMPARE(out.suggestions.size(), kept);
    }

    // Any refusal other than an overflow ends the tick at its first request.
    void otherErrorsAreNotRetried_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("kind");
        // The two statuses must stay apart: 503 reports the model as unavailable, 500 as failed.
        // Neither leads to a second request.
        QTest::newRow("server error") << 500 << int(LanguageModelError::Kind::failed);
        QTest::newRow("still loading") << 503 << int(LanguageModelError::Kind::unavailable);
    }
    void otherErrorsAreNotRetried()
    {
        QFETCH(int, status);
        QFETCH(int, kind);
        script(QJsonObject{{u"failStatus"_s, status}});
        FoundationModelsBrain brain(std::nullopt, config());
        try {
            TestSupport::await(brain.tick(input()));
            QFAIL("expected a failure");
        } catch (const LanguageModelError &e) {
            QCOMPARE(int(e.kind()), kind);
        }
        QCOMPARE(requests().size(), 1);
    }

    // Writing the texts (the reduced ones too) and finishing the reply happen on pool threads;
    // the tick ends on the caller's thread with the answer to its own request.
    void theWorkIsDoneOffTheCallersThread()
    {
        const int fullLength =
            AssistantPromptBuilder::instructions(std::nullopt, QString()).size() +
            AssistantPromptBuilder::prompt(input()).size();
        // One character short again, so this tick writes two prompts, the full and the reduced,
        // before it reads the prose reply and fails. That makes three pieces of work.
        script(QJsonObject{{u"contextChars"_s, fullLength - 1},
                           {u"replies"_s, QJsonArray{u"I think you should ask."_s}}});
        FoundationModelsBrain brain(std::nullopt, config());
        QMutex lock;
        QList<QThread *> workers;
        // The hook runs on the pool threads, so the list is filled under a lock.
        brain.setWorkHook([&] {
            const QMutexLocker locked(&lock);
            workers.append(QThread::currentThread());
        });
        // The overflowing first request takes no reply: the reduced one is answered with prose.
        QVERIFY_THROWS_EXCEPTION(AssistantPayloadError,
                                 TestSupport::await(threadAfterTick(brain, input())));
        QCOMPARE(requests().size(), 2);
        // Lifts the limit and empties the log; the next tick is answered at its first request with
        // the server's own reply.
        script(QJsonObject{});
        QCOMPARE(TestSupport::await(threadAfterTick(brain, input())), QThread::currentThread());
        const QMutexLocker locked(&lock);
        // Two attempts written and one reply read, then one attempt written and one reply read.
        QCOMPARE(workers.size(), 5);
        for (QThread *worker : std::as_const(workers))
            QVERIFY(worker != QThread::currentThread());
    }

    void tickOutlivesItsBrain()
    {
        // The delay keeps the reply back, so the brain is gone before the tick can finish. The
        // task must therefore own the name, the settings and the input it still needs.
        script(QJsonObject{{u"delayMs"_s, 200}});
        auto brain = std::make_unique<FoundationModelsBrain>(u"Kim"_s, config());
        QCoro::Task<AssistantTickOutput> pending = brain->tick(input());
        brain.reset();
        QVERIFY(TestSupport::await(std::move(pending)).suggestions.isEmpty());
    }

    void availability()
    {
        QVERIFY(TestSupport::await(FoundationModelsBrain::isAvailable(config())));
        script(QJsonObject{{u"available"_s, false}});
        QVERIFY(!TestSupport::await(FoundationModelsBrain::isAvailable(config())));
        // Settings without an endpoint count as unavailable instead of raising an error.
        QVERIFY(!TestSupport::await(FoundationModelsBrain::isAvailable(OnDeviceModelConfig{})));
        // A closed loopback port is simply unavailable.
        OnDeviceModelConfig closed = config();
        // The settings were copied first because config() needs the server. From here on nothing
        // listens on that port, and the question must still be answered with false rather than an
        // exception.
        m_server.reset();
        QVERIFY(!TestSupport::await(FoundationModelsBrain::isAvailable(closed)));
    }

    void onlyLoopbackEndpoints_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("usable");
        QTest::newRow("localhost") << u"http://localhost:8080"_s << true;
        QTest::newRow("ipv4 loopback") << u"http://127.0.0.2:1/v1"_s << true;
        QTest::newRow("ipv6 loopback") << u"https://[::1]:8080"_s << true;
        QTest::newRow("lan host") << u"http://192.168.1.5:8080"_s << false;
        QTest::newRow("named host") << u"https://models.example.com"_s << false;
        QTest::newRow("loopback lookalike") << u"http://127.0.0.1.example.com"_s << false;
        QTest::newRow("file") << u"file:///tmp/model"_s << false;
        QTest::newRow("credentials") << u"http://user:pw@127.0.0.1:8080"_s << false;
        QTest::newRow("empty") << u""_s << false;
    }
    void onlyLoopbackEndpoints()
    {
        QFETCH(QString, url);
        QFETCH(bool, usable);
        const auto c = OnDeviceModelConfig::fromDefaults(
            QJsonObject{{QLatin1StringView(OnDeviceModelConfig::endpointKey), url}});
        QCOMPARE(c.isUsable(), usable);
    }

    void chatPath()
    {
        OnDeviceModelConfig c;
        // The base already ends in /v1/, so the path is added without a second v1 or a double
        // slash. The bare host below gets the v1 put in.
        c.endpoint = QUrl(u"http://127.0.0.1:8080/v1/"_s);
        QCOMPARE(c.chatUrl(), QUrl(u"http://127.0.0.1:8080/v1/chat/completions"_s));
        c.endpoint = QUrl(u"http://127.0.0.1:8080"_s);
        QCOMPARE(c.modelsUrl(), QUrl(u"http://127.0.0.1:8080/v1/models"_s));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(OnDeviceBrainTest, Core)
#include "tst_ondevicebrain.moc"
