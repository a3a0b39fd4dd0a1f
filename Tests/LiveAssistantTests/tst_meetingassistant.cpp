// The in-call assistant against the local service over real HTTP, with a clock the test moves:
// when a tick is due, what it sends and takes back, a live transcript that starts again shorter,
// failures and the pause after three, and the diagnostic log that holds the call's speech.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "Await.h"
#include "Live/AssistantDiag.h"
#include "Live/MeetingAssistantModel.h"
#include "LocalServiceFixture.h"
#include "MivraAccounts/AccountStore.h"
#include "MivraAssistant/AssistantContext.h"
#include "Preferences/UserDefaults.h"
#include "SignInLink.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using TestSupport::await;

namespace {

const QString meeting = u"weekly-product-sync-0224"_s;

QJsonArray lines(const QStringList &said)
{
    QJsonArray out;
    for (int i = 0; i < said.size(); ++i)
        out.append(QJsonObject{{u"id"_s, u"s%1"_s.arg(i)},
                               {u"start"_s, i * 5.0},
                               {u"end"_s, i * 5.0 + 4},
                               {u"speaker"_s, i % 2 ? u"Ben Ortiz"_s : u"Priya Raman"_s},
                               {u"text"_s, said[i]}});
    return out;
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

} // namespace

class MeetingAssistantTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalService::Server> service;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<APIClient> api;
    std::unique_ptr<AuthManager> auth;
    QTemporaryDir dir;
    QStringList ticks; // the "after" of every tick request ("-" when absent)
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

    void say(const QStringList &said)
    {
        QJsonObject transcripts = service->state().value(u"transcripts"_s).toObject();
        transcripts.insert(meeting, QJsonObject{{u"segments"_s, lines(said)}});
        service->state().insert(u"transcripts"_s, transcripts);
    }
    QString team() const { return *auth->activeTeamId(); }

private Q_SLOTS:
    void init()
    {
        ticks.clear();
        service = TestSupport::startLocalService();
        service->setObserver([this](const LocalService::Request &request) {
            if (request.path.endsWith(u"/assistant/tick"_s))
                ticks << (request.query.hasQueryItem(u"after"_s)
                              ? request.query.queryItemValue(u"after"_s)
                              : u"-"_s);
        });
        defaults = std::make_unique<UserDefaults>(dir.filePath(u"defaults.json"_s));
        const QUrl base = service->baseUrl();
        api = std::make_unique<APIClient>([base] { return base; });
        auth = std::make_unique<AuthManager>(
            api.get(), *defaults,
            std::make_shared<MivraAccounts::AccountStore>(dir.filePath(u"acc"_s)));
        AuthManager *session = auth.get();
        api->setTokenProvider([session] { return session->token(); });
        auth->signInViaWebsite();
        auth->handleCallback(
            TestSupport::signInCallback(auth->signInLink(), u"token=demo-token"_s));
        QTRY_VERIFY_WITH_TIMEOUT(auth->isSignedIn() && auth->activeTeamId(), 10000);
    }
    void cleanup()
    {
        auth.reset();
        api.reset();
        service.reset();
    }

    void theTickCycleFollowsTheTranscript()
    {
        say({u"Let us go through the launch budget before Friday."_s,
             u"Marketing asked for another ten thousand for the event."_s,
             u"I will send the revised budget to finance after the call."_s,
             u"Can we move the event spend into next quarter?"_s});
        LiveTranscriptModel transcript;
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 4);

        MeetingAssistantModel assistant;
        assistant.setNow([this] { return now; });
        assistant.start(api.get(), auth.get(), meeting, {}, {}, &transcript, nullptr);
        QCOMPARE(assistant.activeBrainName(), u"cloud"_s);
        assistant.stop(); // the test steps it itself
        assistant.start(api.get(), auth.get(), meeting, {}, {}, &transcript, nullptr);

        await(assistant.step());
        QCOMPARE(ticks, QStringList{u"-"_s});
        QCOMPARE(assistant.checksRun(), 1);
        QCOMPARE(assistant.failureCount(), 0);
        QCOMPARE(assistant.transcriptCursor(), 4);
        QCOMPARE(assistant.serverTranscriptCursor(), std::optional<QString>(u"4"_s));
        QVERIFY(!assistant.promiseList().isEmpty()); // the promise made in the call
        QVERIFY(!assistant.suggestions().isEmpty());
        QVERIFY(!assistant.bubble().isEmpty());

        // Nothing new: no call.
        now = now.addSecs(2);
        await(assistant.step());
        QCOMPARE(assistant.checksRun(), 1);

        // New lines 3 s after the last call wait; 6 s after it they go, from the service's
        // cursor.
        say({u"Let us go through the launch budget before Friday."_s,
             u"Marketing asked for another ten thousand for the event."_s,
             u"I will send the revised budget to finance after the call."_s,
             u"Can we move the event spend into next quarter?"_s,
             u"Finance wants the numbers split by region and by channel this time."_s});
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 5);
        now = now.addSecs(1);
        await(assistant.step());
        QCOMPARE(assistant.checksRun(), 1);
        now = now.addSecs(3);
        await(assistant.step());
        QCOMPARE(assistant.checksRun(), 2);
        QCOMPARE(ticks, (QStringList{u"-"_s, u"4"_s}));
        QCOMPARE(assistant.transcriptCursor(), 5);
    }

    void aTranscriptThatStartsAgainShorterIsReadAgain()
    {
        say({u"Welcome everyone, today we look at the hiring plan for the spring."_s,
             u"We have three open roles and two offers out at the moment."_s,
             u"The design lead role is the one that worries me most right now."_s});
        LiveTranscriptModel transcript;
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 3);
        MeetingAssistantModel assistant;
        assistant.setNow([this] { return now; });
        assistant.start(api.get(), auth.get(), meeting, {}, {}, &transcript, nullptr);
        assistant.stop();
        assistant.start(api.get(), auth.get(), meeting, {}, {}, &transcript, nullptr);
        await(assistant.step());
        QCOMPARE(assistant.transcriptCursor(), 3);

        // The live feed starts again with one line: the assistant reads it rather than waiting
        // for the transcript to pass three lines again.
        say({u"Sorry, the recording restarted: we were on the design lead role and the offers."_s});
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 1);
        now = now.addSecs(20);
        await(assistant.step());
        QCOMPARE(assistant.checksRun(), 2);
        QCOMPARE(assistant.transcriptCursor(), 1);
    }

    void threeFailuresPauseTheCalls()
    {
        say({u"Let us go through the launch budget before Friday, region by region."_s});
        LiveTranscriptModel transcript;
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 1);
        service->override("POST", u"/team/:teamId/reviews/:uriId/assistant/tick"_s,
                          [](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.error(500, u"internal"_s, u"Try again"_s);
                          });
        MeetingAssistantModel assistant;
        assistant.setNow([this] { return now; });
        assistant.start(api.get(), auth.get(), meeting, {}, {}, &transcript, nullptr);
        assistant.stop();
        assistant.start(api.get(), auth.get(), meeting, {}, {}, &transcript, nullptr);
        for (int i = 0; i < 3; ++i) {
            await(assistant.step());
            now = now.addSecs(16); // past the trigger's longest wait
        }
        QCOMPARE(assistant.failureCount(), 3);
        QVERIFY(assistant.paused());
        QVERIFY(!assistant.lastErrorText().isEmpty());
        QCOMPARE(assistant.transcriptCursor(), 0); // a failed call consumes nothing
        await(assistant.step());
        QCOMPARE(assistant.checksRun(), 3); // paused: no call
        now = now.addSecs(60);
        await(assistant.step());
        QCOMPARE(assistant.checksRun(), 4);
        QVERIFY(!assistant.paused() || assistant.failureCount() == 4);
    }

    // A question spoken after the wake phrase (heard through the live transcript here) is sent
    // once the speaker pauses, and its answer joins the call's exchanges and the feed; a typed
    // one is sent at once without the wake phrase.
    void questionsAreHeardAndAnswered()
    {
        say({u"Hey Mivra, what did we decide about the budget?"_s});
        LiveTranscriptModel transcript;
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 1);
        MeetingAssistantModel assistant;
        MeetingAssistantModel::Timings timings;
        timings.askTickMs = 20;
        assistant.setTimings(timings);
        assistant.setNow([this] { return now; });
        assistant.start(api.get(), auth.get(), meeting, {}, {}, &transcript, nullptr);
        assistant.stop();
        assistant.start(api.get(), auth.get(), meeting, {}, {}, &transcript, nullptr);
        assistant.observeAskSegments();
        QCOMPARE(assistant.askPhase(), MeetingAssistantModel::AskPhase::Listening);
        QVERIFY(assistant.askQuestion().contains(u"budget"_s));
        now = now.addSecs(3); // the pause that ends the question
        QTRY_COMPARE(assistant.askHistory().size(), 1);
        QCOMPARE(assistant.askPhase(), MeetingAssistantModel::AskPhase::Idle);
        QVERIFY(!assistant.askHistory().first().answer.isEmpty());
        QVERIFY(!assistant.askHistory().first().question.contains(u"mivra"_s, Qt::CaseInsensitive));
        QVERIFY(!assistant.suggestions().isEmpty()); // the answer is a card too

        assistant.submitTypedQuestion(u"hey mivra who owns the launch checklist"_s);
        QCOMPARE(assistant.askPhase(), MeetingAssistantModel::AskPhase::Thinking);
        QCOMPARE(assistant.askQuestion(), u"who owns the launch checklist"_s);
        QTRY_COMPARE(assistant.askHistory().size(), 2);

        // A late answer to a closed panel is dropped.
        assistant.submitTypedQuestion(u"and the budget owner?"_s);
        assistant.dismissAsk();
        QTest::qWait(300);
        QCOMPARE(assistant.askHistory().size(), 2);
        QCOMPARE(assistant.askPhase(), MeetingAssistantModel::AskPhase::Closed);
    }

    // Finished items stay out of the brief and the open tasks, however they are spelt.
    void theBriefLeavesFinishedItemsOut()
    {
        QJsonArray items = service->state().value(u"actionItems"_s).toArray();
        for (int i = 0; i < items.size(); ++i) {
            QJsonObject item = items[i].toObject();
            if (item.value(u"id"_s) == u"ai_01"_s) {
                item.insert(u"status"_s, u"complete"_s); // the service's other spelling
                items[i] = item;
            }
        }
        service->state().insert(u"actionItems"_s, items);
        MeetingAssistantModel assistant;
        assistant.setNow([this] { return now; });
        assistant.start(api.get(), auth.get(), meeting, {}, {}, nullptr, nullptr);
        assistant.stop();
        assistant.setContextLevel(AssistantContextLevel::Everything);
        await(assistant.rebuildContextBrief());
        QVERIFY(!assistant.openActionItems().isEmpty());
        for (const AssistantActionItemCandidate &item : assistant.openActionItems()) {
            QVERIFY2(item.status != u"complete"_s && item.status != u"completed"_s,
                     qPrintable(item.text));
        }
        QVERIFY(!assistant.contextBrief().contains(u"small-screen layout bugs"_s));
    }

    // A meeting with no overview yet (one being recorded) is briefed from its shared notes.
    void theBriefingComesFromTheNotesBeforeThereIsAnOverview()
    {
        QJsonArray reviews = service->state().value(u"reviews"_s).toArray();
        for (int i = 0; i < reviews.size(); ++i) {
            QJsonObject review = reviews[i].toObject();
            if (review.value(u"uriId"_s) == meeting) {
                review.remove(u"overview"_s);
                reviews[i] = review;
            }
        }
        service->state().insert(u"reviews"_s, reviews);
        QJsonObject notes = service->state().value(u"notes"_s).toObject();
        notes.insert(
            meeting + u"|shared"_s,
            QJsonObject{
                {u"blocks"_s, QJsonArray{QJsonObject{{u"id"_s, u"b2"_s},
                                                     {u"type"_s, u"p"_s},
                                                     {u"html"_s, u"Hiring plan for <b>Q3</b>"_s},
                                                     {u"sortOrder"_s, 2}},
                                         QJsonObject{{u"id"_s, u"b1"_s},
                                                     {u"type"_s, u"p"_s},
                                                     {u"html"_s, u"Launch budget"_s},
                                                     {u"sortOrder"_s, 1}}}},
                {u"seq"_s, 2}});
        service->state().insert(u"notes"_s, notes);
        const AssistantBriefingResponse briefing =
            await(api->assistantBriefing(team(), meeting, QString()));
        QCOMPARE(briefing.summary, std::optional<QString>(u"Launch budget"_s));
        QVERIFY(briefing.talkingPoints);
        QCOMPARE(briefing.talkingPoints->size(), 2);
        QCOMPARE(briefing.talkingPoints->at(1).details, u"Hiring plan for Q3"_s);
    }

    void theDiagnosticLogIsTheOwnersAndHoldsNoToken()
    {
        const QString path = AssistantDiag::filePath();
        QVERIFY(path.startsWith(qEnvironmentVariable("XDG_STATE_HOME")) ||
                path.startsWith(QDir::homePath()));
        QFile::remove(path);
        AssistantDiag::log(u"ask: heard \"what did we decide about the budget\""_s);
        AssistantDiag::log(
            u"ask: sent with Authorization: Bearer demo-token to /ask?token=abc&x=1"_s);
        AssistantDiag::flush();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains(u"what did we decide about the budget"_s));
        QVERIFY(!text.contains(u"demo-token"_s));
        QVERIFY(!text.contains(u"abc"_s));
        QCOMPARE(modeOf(path), mode_t(0600));
        QCOMPARE(modeOf(QFileInfo(path).absolutePath()), mode_t(0700));

        // Past its limit the file moves aside and starts again.
        AssistantDiag::setSizeLimit(64);
        AssistantDiag::log(u"voice: a line long enough to pass the small limit set here"_s);
        AssistantDiag::flush();
        QVERIFY(QFile::exists(path + u".1"_s));
        QCOMPARE(modeOf(path), mode_t(0600));
        AssistantDiag::setSizeLimit(4 * 1024 * 1024);
    }
};

QTEST_GUILESS_MAIN(MeetingAssistantTest)
#include "tst_meetingassistant.moc"
