// The in-call assistant against the local service over real HTTP, with a clock the test moves:
// when a tick is due, what it sends and takes back, a live transcript that starts again shorter,
// failures and the pause after three, the session's preparation and start-up briefing, its
// status section in the personal notes and the findings it reports, the type, seat and kind
// choices, questions with their mentions, chips and answer cards, the computer's own model as
// the brain, and the diagnostic log that holds the call's speech.

#include "API/AssistantApi.h"
#include "Auth/AuthManager.h"
#include "Await.h"
#include "Live/AssistantDiag.h"
#include "Live/CloudBrain.h"
#include "Live/MeetingAssistantModel.h"
#include "LocalServiceFixture.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "MivraAccounts/AccountStore.h"
#include "MivraAssistant/AssistantContext.h"
#include "MivraAssistant/AssistantStatusReport.h"
#include "MivraAssistantEngine/OnDeviceLanguageModel.h"
#include "Preferences/DesktopPrefs.h"
#include "Preferences/UserDefaults.h"
#include "Recorder/MicSampleFanout.h"
#include "RoundTrip.h"
#include "SignInLink.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <sys/stat.h>

#include <optional>

using namespace Qt::StringLiterals;
using TestSupport::await;

Q_DECLARE_METATYPE(AssistantMeetingType)

namespace {

const QString meeting = u"weekly-product-sync-0224"_s;

// Lines of a live transcript: who said it (a speaker code or a name) and what was said.
using SaidLines = QList<std::pair<QString, QString>>;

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
    QStringList ticks;                 // the "after" of every tick request ("-" when absent)
    QList<LocalService::Request> sent; // every request the service saw
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

    QList<QJsonObject> bodiesTo(const QString &suffix) const
    {
        QList<QJsonObject> out;
        for (const LocalService::Request &r : sent)
            if (r.method == "POST" && r.path.endsWith(suffix))
                out << r.json().toObject();
        return out;
    }
    // Starts a session that steps only when the test says so, and waits for its preparation.
    bool begin(MeetingAssistantModel &assistant, LiveTranscriptModel *transcript,
               MeetingAssistantModel::Timings timings = {}, bool expectPrepared = true)
    {
        timings.stepMs = 3600 * 1000;
        timings.statusRetryMs = 20;
        assistant.setTimings(timings);
        assistant.setNow([this] { return now; });
        QSignalSpy prepared(&assistant, &MeetingAssistantModel::prepared);
        assistant.start(api.get(), auth.get(), meeting, {}, {u"Priya Raman"_s}, transcript,
                        nullptr);
        if (!prepared.wait(20000))
            return false;
        return prepared.first().first().toBool() == expectPrepared;
    }
    // The user's personal notes of the meeting, as the service keeps them.
    QString personalNotesText()
    {
        PrepNotesModel notes;
        notes.setApi(api.get());
        notes.setAuth(auth.get());
        notes.setScope(NotesScope::personal);
        await(notes.load(meeting));
        return notes.text();
    }
    void writePersonalNotes(const QString &text)
    {
        PrepNotesModel notes;
        notes.setApi(api.get());
        notes.setAuth(auth.get());
        notes.setScope(NotesScope::personal);
        await(notes.load(meeting));
        notes.setText(text);
        notes.scheduleSave(meeting);
        QVERIFY(await(notes.flush(meeting)));
    }
    void writeSharedNotes(const QStringList &lines)
    {
        QJsonArray blocks;
        for (int i = 0; i < lines.size(); ++i)
            blocks.append(QJsonObject{{u"id"_s, u"b%1"_s.arg(i)},
                                      {u"type"_s, u"p"_s},
                                      {u"html"_s, lines[i]},
                                      {u"sortOrder"_s, i}});
        QJsonObject notes = service->state().value(u"notes"_s).toObject();
        notes.insert(meeting + u"|shared"_s,
                     QJsonObject{{u"blocks"_s, blocks}, {u"seq"_s, lines.size()}});
        service->state().insert(u"notes"_s, notes);
    }

    void say(const QStringList &said)
    {
        QJsonObject transcripts = service->state().value(u"transcripts"_s).toObject();
        transcripts.insert(meeting, QJsonObject{{u"segments"_s, lines(said)}});
        service->state().insert(u"transcripts"_s, transcripts);
    }
    // The live transcript with who said each line and what the service knows of its speakers.
    void sayAs(const SaidLines &said, const QJsonObject &speakers)
    {
        QJsonArray segments;
        for (int i = 0; i < said.size(); ++i)
            segments.append(QJsonObject{{u"id"_s, u"s%1"_s.arg(i)},
                                        {u"start"_s, i * 5.0},
                                        {u"end"_s, i * 5.0 + 4},
                                        {u"speaker"_s, said[i].first},
                                        {u"text"_s, said[i].second}});
        QJsonObject transcripts = service->state().value(u"transcripts"_s).toObject();
        transcripts.insert(meeting,
                           QJsonObject{{u"segments"_s, segments}, {u"speakers"_s, speakers}});
        service->state().insert(u"transcripts"_s, transcripts);
    }
    QString loggedText()
    {
        AssistantDiag::flush();
        QFile log(AssistantDiag::filePath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    QString team() const { return *auth->activeTeamId(); }

private Q_SLOTS:
    void init()
    {
        ticks.clear();
        sent.clear();
        now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
        UserDefaults::standard().remove(u"assistantPreferredBrain"_s);
        UserDefaults::standard().remove(QLatin1StringView(OnDeviceModelConfig::endpointKey));
        service = TestSupport::startLocalService();
        service->setObserver([this](const LocalService::Request &request) {
            sent << request;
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
        auth->handleCallback(TestSupport::signInCallback(u"token=demo-token"_s));
        QTRY_VERIFY_WITH_TIMEOUT(auth->isSignedIn() && auth->activeTeamId(), 10000);
    }
    void cleanup()
    {
        auth.reset();
        api.reset();
        service.reset();
    }

    // The service brain alone: what one tick sends, and what it keeps of each answer (the
    // cursor until a new one comes, the catching-up flag, the judged segments); a failed tick
    // keeps everything.
    void theCloudBrainKeepsWhatTheServiceSaid()
    {
        QList<QJsonObject> answers{
            QJsonObject{
                {u"cursor"_s, u"c1"_s},
                {u"catchingUp"_s, true},
                {u"segments"_s, QJsonArray{QJsonObject{{u"speaker"_s, u"Priya Raman"_s},
                                                       {u"text"_s, u"The launch slips a week."_s},
                                                       {u"startMs"_s, 1500}},
                                           QJsonObject{{u"speaker"_s, u"Ben Ortiz"_s},
                                                       {u"text"_s, u""_s},
                                                       {u"startMs"_s, 2500}},
                                           QJsonObject{{u"speaker"_s, u"Ben Ortiz"_s}},
                                           QJsonObject{{u"speaker"_s, u"Ben Ortiz"_s},
                                                       {u"text"_s, u"Finance agrees."_s}}}}},
            QJsonObject{{u"catchingUp"_s, QJsonValue()}}, QJsonObject{{u"cursor"_s, u"c2"_s}}};
        bool failNext = false;
        service->override("POST", u"/team/:teamId/reviews/:uriId/assistant/tick"_s,
                          [&](const LocalService::Request &, LocalService::Reply &reply) {
                              if (failNext)
                                  reply.error(500, u"internal"_s, u"Try again"_s);
                              else
                                  reply.envelope(answers.takeFirst());
                          });
        CloudBrain brain(api.get(), team(), meeting, u"Dana"_s);
        AssistantTickInput input;
        input.contextBrief = QString(3000, u'b');
        for (int i = 0; i < 10; ++i)
            input.responsibilityTopics << (i == 1 ? QString(150, u't') : u"topic %1"_s.arg(i));
        input.allowedKinds = AssistantKindSet(allCases<AssistantSuggestionKind>().cbegin(),
                                              allCases<AssistantSuggestionKind>().cend());

        await(brain.tick(input));
        QCOMPARE(ticks, QStringList{u"-"_s});
        const QJsonObject body = bodiesTo(u"/assistant/tick"_s).last();
        QCOMPARE(sent.last().path, u"/team/%1/reviews/%2/assistant/tick"_s.arg(team(), meeting));
        QCOMPARE(body.value(u"contextBrief"_s).toString(), QString(2500, u'b'));
        QCOMPARE(body.value(u"responsibilityTopics"_s).toArray().size(), 8);
        QCOMPARE(body.value(u"responsibilityTopics"_s).toArray().at(1).toString(),
                 QString(120, u't'));
        QCOMPARE(body.value(u"disabledKinds"_s).toArray(), QJsonArray()); // every kind allowed
        QCOMPARE(brain.transcriptCursor(), std::optional<QString>(u"c1"_s));
        QVERIFY(brain.catchingUp());
        // Segments without text go; one without a start has none.
        QCOMPARE(brain.lastSegments().size(), 2);
        QCOMPARE(brain.lastSegments().at(0).speaker, std::optional<QString>(u"Priya Raman"_s));
        QCOMPARE(brain.lastSegments().at(0).startSeconds, std::optional<double>(1.5));
        QCOMPARE(brain.lastSegments().at(1).text, u"Finance agrees."_s);
        QCOMPARE(brain.lastSegments().at(1).startSeconds, std::optional<double>());

        // No cursor in the answer keeps the last; null is not catching up; no segments, none.
        await(brain.tick(input));
        QCOMPARE(ticks.last(), u"c1"_s);
        QCOMPARE(brain.transcriptCursor(), std::optional<QString>(u"c1"_s));
        QVERIFY(!brain.catchingUp());
        QVERIFY(brain.lastSegments().isEmpty());

        // A failed tick changes nothing.
        await(brain.tick(input));
        QCOMPARE(brain.transcriptCursor(), std::optional<QString>(u"c2"_s));
        failNext = true;
        bool threw = false;
        try {
            await(brain.tick(input));
        } catch (...) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(ticks.last(), u"c2"_s);
        QCOMPARE(brain.transcriptCursor(), std::optional<QString>(u"c2"_s));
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
        QVERIFY(begin(assistant, &transcript));
        QCOMPARE(assistant.checks()->activeBrainName(), u"cloud"_s);
        // The feed weighs texts with the sentence embedding's distance: none here, so 2.
        QVERIFY(assistant.feed()->feed().similarityDistance);
        QCOMPARE(assistant.feed()->feed().similarityDistance(u"budget"_s, u"budget"_s), 2.0);

        await(assistant.checks()->step());
        QCOMPARE(ticks, QStringList{u"-"_s});
        QCOMPARE(assistant.checks()->checksRun(), 1);
        QCOMPARE(assistant.checks()->failureCount(), 0);
        QCOMPARE(assistant.checks()->transcriptCursor(), 4);
        QCOMPARE(assistant.checks()->serverTranscriptCursor(), std::optional<QString>(u"4"_s));
        QVERIFY(!assistant.feed()->promiseLines().isEmpty()); // the promise made in the call
        QVERIFY(!assistant.feed()->suggestions().isEmpty());
        QVERIFY(!assistant.feed()->bubble().isEmpty());

        // Nothing new: no call.
        now = now.addSecs(2);
        await(assistant.checks()->step());
        QCOMPARE(assistant.checks()->checksRun(), 1);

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
        await(assistant.checks()->step());
        QCOMPARE(assistant.checks()->checksRun(), 1);
        now = now.addSecs(3);
        await(assistant.checks()->step());
        QCOMPARE(assistant.checks()->checksRun(), 2);
        QCOMPARE(ticks, (QStringList{u"-"_s, u"4"_s}));
        QCOMPARE(assistant.checks()->transcriptCursor(), 5);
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
        QVERIFY(begin(assistant, &transcript));
        await(assistant.checks()->step());
        QCOMPARE(assistant.checks()->transcriptCursor(), 3);

        // The live feed starts again with one line: the assistant reads it rather than waiting
        // for the transcript to pass three lines again.
        say({u"Sorry, the recording restarted: we were on the design lead role and the offers."_s});
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 1);
        now = now.addSecs(20);
        await(assistant.checks()->step());
        QCOMPARE(assistant.checks()->checksRun(), 2);
        QCOMPARE(assistant.checks()->transcriptCursor(), 1);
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
        QVERIFY(begin(assistant, &transcript));
        for (int i = 0; i < 3; ++i) {
            await(assistant.checks()->step());
            now = now.addSecs(16); // past the trigger's longest wait
        }
        QCOMPARE(assistant.checks()->failureCount(), 3);
        QVERIFY(assistant.checks()->paused());
        QVERIFY(!assistant.checks()->lastErrorText().isEmpty());
        QCOMPARE(assistant.checks()->transcriptCursor(), 0); // a failed call consumes nothing
        await(assistant.checks()->step());
        QCOMPARE(assistant.checks()->checksRun(), 3); // paused: no call
        now = now.addSecs(60);
        await(assistant.checks()->step());
        QCOMPARE(assistant.checks()->checksRun(), 4);
        QVERIFY(!assistant.checks()->paused() || assistant.checks()->failureCount() == 4);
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
        timings.spokenAnswerCloseMs = 200;
        QVERIFY(begin(assistant, &transcript, timings));
        QList<AssistantAskModel::Phase> phases;
        connect(assistant.ask(), &AssistantAskModel::changed, this,
                [&] { phases << assistant.ask()->phase(); });
        assistant.ask()->observeAskSegments();
        QCOMPARE(assistant.ask()->phase(), AssistantAskModel::Phase::Listening);
        QVERIFY(assistant.ask()->question().contains(u"budget"_s));
        now = now.addSecs(3); // the pause that ends the question
        QTRY_COMPARE(assistant.ask()->history().size(), 1);
        QVERIFY(!assistant.ask()->history().first().answer.isEmpty());
        QVERIFY(
            !assistant.ask()->history().first().question.contains(u"mivra"_s, Qt::CaseInsensitive));
        QVERIFY(!assistant.feed()->suggestions().isEmpty()); // the answer is a card too
        // The spoken answer shows in the idle panel, which closes by itself a while later.
        QTRY_COMPARE(assistant.ask()->phase(), AssistantAskModel::Phase::Closed);
        QCOMPARE(phases.mid(phases.size() - 2),
                 (QList{AssistantAskModel::Phase::Idle, AssistantAskModel::Phase::Closed}));

        assistant.ask()->submitTypedQuestion(u"hey mivra who owns the launch checklist"_s);
        QCOMPARE(assistant.ask()->phase(), AssistantAskModel::Phase::Thinking);
        QCOMPARE(assistant.ask()->question(), u"who owns the launch checklist"_s);
        QTRY_COMPARE(assistant.ask()->history().size(), 2);
        QTest::qWait(500); // well past the spoken answer's close: a typed answer stays
        QCOMPARE(assistant.ask()->phase(), AssistantAskModel::Phase::Idle);

        // A newer question drops the answer the older one gets late; only the newer one's counts.
        QList<LocalService::Reply> held;
        service->override(
            "POST", u"/team/:teamId/assistant/ask"_s,
            [&held](const LocalService::Request &, LocalService::Reply &reply) { held << reply; });
        assistant.ask()->submitTypedQuestion(u"who signs off the budget"_s);
        QTRY_COMPARE(held.size(), 1);
        assistant.ask()->submitTypedQuestion(u"who signs off the roadmap"_s);
        QTRY_COMPARE(held.size(), 2);
        const auto answered = [this] { return loggedText().count(u"ask: answered "_s); };
        const qsizetype answeredBefore = answered();
        held[0].envelope(QJsonObject{{u"answer"_s, u"Dana signs off the budget."_s}});
        QTRY_COMPARE(answered(), answeredBefore + 1);
        QCOMPARE(assistant.ask()->history().size(), 2);
        QCOMPARE(assistant.ask()->phase(), AssistantAskModel::Phase::Thinking);
        QCOMPARE(assistant.ask()->question(), u"who signs off the roadmap"_s);
        held[1].envelope(QJsonObject{{u"answer"_s, u"Ben signs off the roadmap."_s}});
        QTRY_COMPARE(assistant.ask()->history().size(), 3);
        QCOMPARE(assistant.ask()->history().last().answer, u"Ben signs off the roadmap."_s);
        service->dropOverride("POST", u"/team/:teamId/assistant/ask"_s);

        QFile::remove(AssistantDiag::filePath());
        assistant.ask()->dismiss();
        assistant.ask()->open();
        // A late answer to a closed panel is dropped.
        assistant.ask()->submitTypedQuestion(u"and the budget owner?"_s);
        assistant.ask()->dismiss();
        QTest::qWait(300);
        QCOMPARE(assistant.ask()->history().size(), 3);
        QCOMPARE(assistant.ask()->phase(), AssistantAskModel::Phase::Closed);

        // The log says where the panel was when it was opened or closed.
        AssistantDiag::flush();
        QFile log(AssistantDiag::filePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        for (const QString &line :
             {u"ask: dismissed (phase idle)"_s, u"ask: open requested (phase none)"_s,
              u"ask: dismissed (phase thinking)"_s})
            QVERIFY2(logged.contains(line), qPrintable(line));
    }

    // A question the service cannot answer says so in the panel and in the log; a spoken one
    // closes by itself a while later, a typed one stays until the user acts. A blank answer says
    // that nothing was found.
    void aQuestionWithoutAnAnswerSaysSo()
    {
        say({u"Hey Mivra, what did we decide about the budget?"_s});
        LiveTranscriptModel transcript;
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 1);
        service->override("POST", u"/team/:teamId/assistant/ask"_s,
                          [](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.error(500, u"internal"_s, u"The model is overloaded"_s);
                          });
        MeetingAssistantModel assistant;
        MeetingAssistantModel::Timings timings;
        timings.askTickMs = 20;
        timings.failureCloseMs = 200;
        QVERIFY(begin(assistant, &transcript, timings));
        QFile::remove(AssistantDiag::filePath());
        QStringList failures; // the panel's failed states, question and message
        connect(assistant.ask(), &AssistantAskModel::changed, this, [&] {
            if (assistant.ask()->phase() == AssistantAskModel::Phase::Failed)
                failures << assistant.ask()->question() + u'|' + assistant.ask()->error();
        });
        assistant.ask()->observeAskSegments();
        now = now.addSecs(3); // the pause that ends the question
        QTRY_COMPARE(assistant.ask()->phase(), AssistantAskModel::Phase::Closed);
        failures.removeDuplicates();
        QCOMPARE(failures, QStringList{u"what did we decide about the budget?|"
                                       u"The assistant could not answer right now."_s});
        QVERIFY(assistant.ask()->history().isEmpty());
        QVERIFY(loggedText().contains(u"ask: failed The model is overloaded"_s));

        assistant.ask()->submitTypedQuestion(u"who owns the launch checklist"_s);
        QTRY_COMPARE(assistant.ask()->phase(), AssistantAskModel::Phase::Failed);
        QCOMPARE(assistant.ask()->question(), u"who owns the launch checklist"_s);
        QTest::qWait(500); // well past the spoken question's close
        QCOMPARE(assistant.ask()->phase(), AssistantAskModel::Phase::Failed);
        QCOMPARE(bodiesTo(u"/assistant/ask"_s).size(), 2);

        // A blank answer is an answer that found nothing: the exchange and its card say so.
        service->override("POST", u"/team/:teamId/assistant/ask"_s,
                          [](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.envelope(QJsonObject{{u"answer"_s, u" \n "_s}});
                          });
        assistant.ask()->submitTypedQuestion(u"who signs off the budget"_s);
        QTRY_COMPARE(assistant.ask()->history().size(), 1);
        QCOMPARE(assistant.ask()->history().first().answer, u"I could not find an answer."_s);
        QCOMPARE(assistant.feed()->suggestions().first().text, u"No answer found."_s);
        QCOMPARE(assistant.feed()->suggestions().first().kind, AssistantSuggestionKind::Answer);

        // The log counts the answer as it came, blanks included, an emoji as one character and
        // an "e" with a combining accent as one.
        service->override(
            "POST", u"/team/:teamId/assistant/ask"_s,
            [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.envelope(QJsonObject{{u"answer"_s, u" Ship it \U0001F680 cafe\u0301\n"_s}});
            });
        assistant.ask()->submitTypedQuestion(u"who ships it"_s);
        QTRY_COMPARE(assistant.ask()->history().size(), 2);
        QVERIFY2(loggedText().contains(u" chars=16 chat="_s), qPrintable(loggedText()));
    }

    // Heard through the live transcript, only the user's own speech asks: another participant's
    // wake phrase never does. When no speaker can be matched to the user, everyone is heard.
    void onlyTheUsersOwnSpeechAsks_data()
    {
        QTest::addColumn<SaidLines>("said");
        QTest::addColumn<QJsonObject>("speakers");
        QTest::addColumn<bool>("heard");
        const QString question = u"Hey Mivra, what did we decide about the budget?"_s;
        const QJsonObject byEmail{
            {u"spk_0"_s, QJsonObject{{u"email"_s, u"Ana.Ortiz@lumenlabs.example"_s}}},
            {u"spk_1"_s, QJsonObject{{u"email"_s, u"ben.clarke@lumenlabs.example"_s}}}};
        QTest::newRow("another participant, by e-mail")
            << SaidLines{{u"spk_1"_s, question}} << byEmail << false;
        QTest::newRow("the user, by e-mail")
            << SaidLines{{u"spk_1"_s, u"Morning all."_s}, {u"spk_0"_s, question}} << byEmail
            << true;
        QTest::newRow("the user known by name, an unknown speaker asks")
            << SaidLines{{u"Ana Ortiz"_s, u"Morning all."_s}, {u"Speaker 3"_s, question}}
            << QJsonObject() << false;
        QTest::newRow("nobody matched to the user")
            << SaidLines{{u"Speaker 2"_s, u"Morning all."_s}, {u"Speaker 3"_s, question}}
            << QJsonObject() << true;
    }
    void onlyTheUsersOwnSpeechAsks()
    {
        QFETCH(SaidLines, said);
        QFETCH(QJsonObject, speakers);
        QFETCH(bool, heard);
        sayAs(said, speakers);
        LiveTranscriptModel transcript;
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), said.size());
        MeetingAssistantModel assistant;
        QVERIFY(begin(assistant, &transcript));
        assistant.ask()->observeAskSegments();
        QCOMPARE(assistant.ask()->phase() == AssistantAskModel::Phase::Listening, heard);
        QCOMPARE(assistant.ask()->question().contains(u"budget"_s), heard);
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
        assistant.tuning()->setContextLevel(AssistantContextLevel::Everything);
        await(assistant.briefing()->rebuildContextBrief());
        QVERIFY(!assistant.briefing()->openActionItems().isEmpty());
        for (const AssistantActionItemCandidate &item : assistant.briefing()->openActionItems()) {
            QVERIFY2(item.status != u"complete"_s && item.status != u"completed"_s,
                     qPrintable(item.text));
        }
        QVERIFY(!assistant.briefing()->contextBrief().contains(u"small-screen layout bugs"_s));
    }

    // The brief's two requests are in flight together, and a rebuild that a newer one overtook
    // (its answers came last) leaves the newer brief as it is.
    void theBriefAsksTogetherAndOnlyTheNewestApplies()
    {
        const QJsonArray stored = service->state().value(u"actionItems"_s).toArray();
        QJsonArray stale;
        for (const QJsonValue &value : stored) {
            QJsonObject item = value.toObject();
            item.insert(u"text"_s, u"Stale follow-up "_s + item.value(u"id"_s).toString());
            stale.append(item);
        }
        // The first rebuild's items answer late, once the second rebuild applied; by then both
        // rebuilds asked for the meetings (the first one's request went out with its items
        // request, not after its answer).
        auto itemsAsked = std::make_shared<int>(0);
        auto meetingsAsked = std::make_shared<int>(0);
        auto late = std::make_shared<std::optional<LocalService::Reply>>();
        service->override("GET", u"/team/:teamId/action-items"_s,
                          [=](const LocalService::Request &, LocalService::Reply &reply) {
                              if ((*itemsAsked)++ > 0) {
                                  reply.envelope(stored);
                                  return;
                              }
                              *late = reply; // answered below
                          });
        service->setObserver([this, meetingsAsked](const LocalService::Request &request) {
            sent << request;
            if (request.method == "GET" && request.path.endsWith(u"/reviews"_s))
                ++*meetingsAsked;
        });
        MeetingAssistantModel assistant;
        assistant.setNow([this] { return now; });
        assistant.start(api.get(), auth.get(), meeting, {}, {}, nullptr, nullptr);
        assistant.stop();
        QSignalSpy briefed(assistant.briefing(), &AssistantBriefingModel::carryoversChanged);
        // A new reach rebuilds the brief (its items answer late); then another rebuild.
        assistant.tuning()->setContextLevel(AssistantContextLevel::Everything);
        QTRY_COMPARE(*itemsAsked, 1);
        await(assistant.briefing()->rebuildContextBrief());
        const int applied = briefed.count();
        QVERIFY(!assistant.briefing()->openActionItems().isEmpty());
        QTRY_COMPARE(*meetingsAsked, 2);
        QVERIFY(late->has_value());
        // The first rebuild's late answer arrives; it must change nothing in the time it takes
        // to reach the assistant.
        late->value().envelope(stale);
        QTest::qWait(1000);
        QCOMPARE(briefed.count(), applied);
        for (const AssistantActionItemCandidate &item : assistant.briefing()->openActionItems())
            QVERIFY2(!item.text.startsWith(u"Stale"_s), qPrintable(item.text));
        QVERIFY(!assistant.briefing()->contextBrief().contains(u"Stale"_s));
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
            await(api->assistant().assistantBriefing(team(), meeting, QString()));
        QCOMPARE(briefing.summary, std::optional<QString>(u"Launch budget"_s));
        QVERIFY(briefing.talkingPoints);
        QCOMPARE(briefing.talkingPoints->size(), 2);
        QCOMPARE(briefing.talkingPoints->at(1).details, u"Hiring plan for Q3"_s);
    }

    // A session remembers the meeting in the user's personal notes: the type and seat, its open
    // cards and the service's cursor come back in the next session, which asks the service only
    // for newer transcript. The shared notes brief it before the meeting has an overview.
    void aSecondSessionTakesUpWhereTheFirstLeft()
    {
        say({u"Let us go through the launch budget before Friday."_s,
             u"I will send the revised budget to finance after the call."_s,
             u"Can we move the event spend into next quarter?"_s});
        writeSharedNotes({u"Launch budget"_s, u"Hiring plan for <b>Q3</b>"_s});
        LiveTranscriptModel transcript;
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 3);
        const QString seat = AssistantMeetingTypes::sides(AssistantMeetingType::Sales).last().value;
        {
            MeetingAssistantModel first;
            QVERIFY(begin(first, &transcript));
            QCOMPARE(first.notes()->statusReviewUriId(), std::optional<QString>(meeting));
            QCOMPARE(first.briefing()->summary(), u"Meeting: Weekly product sync"_s);
            QStringList agenda;
            for (const AssistantPreparedItem &item : first.briefing()->sharedAgendaItems())
                agenda << item.sourceLine;
            QCOMPARE(agenda, (QStringList{u"Launch budget"_s, u"Hiring plan for **Q3**"_s}));
            first.tuning()->setMeetingTypeName(u"sales"_s);
            first.tuning()->setSide(seat);
            first.tuning()->setObjective(u"Agree the budget"_s);
            now = now.addSecs(30);
            await(first.checks()->step());
            QVERIFY(!first.feed()->suggestions().isEmpty());
            first.stop(); // writes the section and saves it, after the model is gone too
        }
        // Waited for whole: a write from the session's last tick may still be on its way, with
        // the stop's after it.
        AssistantStatusReport::ParsedStatus stored;
        QTRY_VERIFY_WITH_TIMEOUT(
            (stored = AssistantStatusReport::parse(personalNotesText())).themeType ==
                    std::optional<QString>(u"sales"_s) &&
                stored.transcriptCursor == std::optional<QString>(u"3"_s),
            10000);

        MeetingAssistantModel second;
        QVERIFY(begin(second, &transcript));
        QCOMPARE(second.tuning()->meetingType(), AssistantMeetingType::Sales);
        QCOMPARE(second.tuning()->side(), seat);
        QCOMPARE(second.checks()->serverTranscriptCursor(), std::optional<QString>(u"3"_s));
        QCOMPARE(second.feed()->suggestions().size(), stored.openItems.size());
        say({u"Let us go through the launch budget before Friday."_s,
             u"I will send the revised budget to finance after the call."_s,
             u"Can we move the event spend into next quarter?"_s,
             u"Finance wants the numbers split by region and by channel this time."_s});
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 4);
        ticks.clear();
        now = now.addSecs(30);
        await(second.checks()->step());
        QCOMPARE(ticks, QStringList{u"3"_s});
    }

    // What the status section says of type, seat and cursor, and what the session makes of it.
    void theStatusSectionIsReadBack_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("seat");
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<AssistantMeetingType>("expectedType");
        QTest::addColumn<bool>("seatKept");
        QTest::addColumn<QString>("firstAfter");
        const QString oneOnOneSeat =
            AssistantMeetingTypes::sides(AssistantMeetingType::OneOnOne).last().value;
        QTest::newRow("a seat of the type, a numeric cursor")
            << u"one_on_one"_s << oneOnOneSeat << u"2"_s << AssistantMeetingType::OneOnOne << true
            << u"2"_s;
        QTest::newRow("a seat the type does not have: the meeting's defaults")
            << u"one_on_one"_s << u"buyer-of-nothing"_s << u"2"_s << AssistantMeetingType::General
            << false << u"2"_s;
        QTest::newRow("an unknown type") << u"board_meeting"_s << oneOnOneSeat << u"2"_s
                                         << AssistantMeetingType::General << false << u"2"_s;
        // (The section's reader takes numeric cursors only.)
        QTest::newRow("a cursor that is no number is not sent")
            << u"one_on_one"_s << oneOnOneSeat << u"c2"_s << AssistantMeetingType::OneOnOne << true
            << u"-"_s;
    }
    void theStatusSectionIsReadBack()
    {
        QFETCH(QString, type);
        QFETCH(QString, seat);
        QFETCH(QString, cursor);
        QFETCH(AssistantMeetingType, expectedType);
        QFETCH(bool, seatKept);
        QFETCH(QString, firstAfter);
        // (The section is written with numeric cursors only; an edited one may hold anything.)
        writePersonalNotes(
            u"My own line\n\n"_s +
            AssistantStatusReport::render({}, {}, {}, {}, {}, false, type, seat, QString(), u"2"_s)
                .replace(u"Cursor: 2"_s, u"Cursor: "_s + cursor));
        say({u"Let us go through the launch budget before Friday, region by region please."_s});
        LiveTranscriptModel transcript;
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 1);
        MeetingAssistantModel assistant;
        QVERIFY(begin(assistant, &transcript));
        QCOMPARE(assistant.tuning()->meetingType(), expectedType);
        QCOMPARE(assistant.tuning()->side() == seat, seatKept);
        QCOMPARE(assistant.checks()->serverTranscriptCursor(),
                 firstAfter == u"-"_s ? std::nullopt : std::optional<QString>(cursor));
        QVERIFY(assistant.feed()->suggestions().isEmpty()); // nothing open was stored
        ticks.clear();
        now = now.addSecs(30);
        await(assistant.checks()->step());
        QCOMPARE(ticks, QStringList{firstAfter});
        QVERIFY(personalNotesText().startsWith(u"My own line"_s)); // the user's text stays
    }

    // What of the service's briefing is shown: items of the expected scope with a source line;
    // without any, the items read from the notes.
    void theBriefingKeepsItemsOfItsScope_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("personal");
        QTest::addColumn<QStringList>("agenda");
        auto item = [](const QString &title, const QString &line, const QString &scope) {
            QJsonObject o{{u"title"_s, title}, {u"details"_s, u"d"_s}};
            if (!line.isEmpty())
                o.insert(u"sourceLine"_s, line);
            if (!scope.isEmpty())
                o.insert(u"sourceScope"_s, scope);
            return o;
        };
        const QStringList fromNotes{u"fromNotes"_s};
        QTest::newRow("items of their scopes")
            << QJsonObject{{u"understanding"_s, u"A pricing call"_s},
                           {u"summary"_s, u"ignored"_s},
                           {u"personalTalkingPoints"_s,
                            QJsonArray{item(u"Pricing"_s, u"Ask about pricing"_s, u"personal"_s),
                                       item(u"No line"_s, QString(), QString())}},
                           {u"sharedAgendaItems"_s,
                            QJsonArray{item(u"Budget"_s, u"Launch budget"_s, QString())}}}
            << u"A pricing call"_s << QStringList{u"Pricing"_s} << QStringList{u"Budget"_s};
        QTest::newRow("personal items from the shared notes without the fallback")
            << QJsonObject{{u"summary"_s, u"From the summary"_s},
                           {u"talkingPoints"_s,
                            QJsonArray{item(u"Budget"_s, u"Launch budget"_s, u"shared"_s)}}}
            << u"From the summary"_s << fromNotes << fromNotes;
        QTest::newRow("the shared fallback keeps shared and unmarked items")
            << QJsonObject{{u"usesSharedFallback"_s, true},
                           {u"personalTalkingPoints"_s,
                            QJsonArray{item(u"Budget"_s, u"Launch budget"_s, u"shared"_s),
                                       item(u"Hiring"_s, u"Hiring plan"_s, QString()),
                                       item(u"Mine"_s, u"Ask about pricing"_s, u"personal"_s)}}}
            << QString() << QStringList{u"Budget"_s, u"Hiring"_s} << fromNotes;
    }
    void theBriefingKeepsItemsOfItsScope()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, summary);
        QFETCH(QStringList, personal);
        QFETCH(QStringList, agenda);
        writeSharedNotes({u"Launch budget"_s, u"Hiring plan"_s});
        writePersonalNotes(u"Ask about pricing\nBring the renewal numbers"_s);
        service->override(
            "POST", u"/team/:teamId/reviews/:uriId/assistant/briefing"_s,
            [reply](const LocalService::Request &, LocalService::Reply &r) { r.envelope(reply); });
        MeetingAssistantModel assistant;
        QVERIFY(begin(assistant, nullptr));
        auto titles = [](const QList<AssistantPreparedItem> &items) {
            QStringList out;
            for (const AssistantPreparedItem &i : items)
                out << i.title;
            return out;
        };
        const AssistantPrepContext notes{u"Ask about pricing\nBring the renewal numbers"_s,
                                         u"Launch budget\nHiring plan"_s, true,
                                         AssistantPrepPriority::PersonalFirst};
        QCOMPARE(assistant.briefing()->summary(), summary);
        QCOMPARE(titles(assistant.briefing()->personalTalkingPoints()),
                 personal == QStringList{u"fromNotes"_s}
                     ? titles(AssistantPrepDisplay::items(notes.personalText,
                                                          AssistantPrepScope::Personal))
                     : personal);
        QCOMPARE(
            titles(assistant.briefing()->sharedAgendaItems()),
            agenda == QStringList{u"fromNotes"_s}
                ? titles(AssistantPrepDisplay::items(notes.sharedText, AssistantPrepScope::Shared))
                : agenda);
        QCOMPARE(assistant.briefing()->talkingPoints().size(),
                 assistant.briefing()->personalTalkingPoints().size());
    }

    // The service is asked again only when the notes or the brief changed, or the last
    // request failed.
    void theBriefingIsAskedForOnlyWhenItsInputsChange()
    {
        writeSharedNotes({u"Launch budget"_s});
        MeetingAssistantModel assistant;
        QVERIFY(begin(assistant, nullptr));
        auto asked = [this] { return bodiesTo(u"/assistant/briefing"_s).size(); };
        QCOMPARE(asked(), 1);
        await(assistant.briefing()->rebuildContextBrief());
        QCOMPARE(asked(), 1);

        service->override("POST", u"/team/:teamId/reviews/:uriId/assistant/briefing"_s,
                          [](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.error(500, u"internal"_s, u"Try again"_s);
                          });
        assistant.notes()->sharedNotes()->setText(u"Launch budget\nHiring plan"_s);
        await(assistant.briefing()->rebuildContextBrief());
        QCOMPARE(asked(), 2);
        QVERIFY(
            !assistant.briefing()->sharedAgendaItems().isEmpty()); // the notes' items stay shown
        await(assistant.briefing()->rebuildContextBrief());
        QCOMPARE(asked(), 3); // the failed one is asked again
    }

    // An answer asked for notes that changed while it was on its way is dropped.
    void aBriefingForOldNotesIsDropped()
    {
        writeSharedNotes({u"Launch budget"_s});
        MeetingAssistantModel assistant;
        QVERIFY(begin(assistant, nullptr));
        QCOMPARE(assistant.briefing()->summary(), u"Meeting: Weekly product sync"_s);
        service->override("POST", u"/team/:teamId/reviews/:uriId/assistant/briefing"_s,
                          [](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.after(2000, [](LocalService::Reply later) {
                                  later.envelope(QJsonObject{{u"understanding"_s, u"Stale"_s}});
                              });
                          });
        QSignalSpy refreshed(assistant.briefing(), &AssistantBriefingModel::briefingRefreshed);
        const qsizetype asked = bodiesTo(u"/assistant/briefing"_s).size();
        assistant.notes()->sharedNotes()->setText(u"Launch budget\nHiring plan"_s);
        assistant.briefing()->rebuildContextBrief();
        QTRY_VERIFY(bodiesTo(u"/assistant/briefing"_s).size() > asked);
        assistant.notes()->sharedNotes()->setText(u"Launch budget\nHiring plan\nOffsite"_s);
        QVERIFY(refreshed.wait(10000));
        QCOMPARE(assistant.briefing()->summary(), u"Meeting: Weekly product sync"_s);
    }

    // Without the meeting's details, or when the status section cannot be saved, no step runs.
    void aFailedPreparationRunsNoStep_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::newRow("no meeting details")
            << QByteArray("GET") << u"/team/:teamId/reviews/:uriId"_s;
        QTest::newRow("the section is never saved")
            << QByteArray("PATCH") << u"/team/:teamId/reviews/:uriId/notes"_s;
    }
    void aFailedPreparationRunsNoStep()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        service->override(method, route, [](const LocalService::Request &, LocalService::Reply &r) {
            r.error(500, u"internal"_s, u"Try again"_s);
        });
        MeetingAssistantModel assistant;
        QVERIFY(begin(assistant, nullptr, {}, false));
        QVERIFY(!assistant.running());
        QVERIFY(!assistant.isPrepared());
    }

    // The section is rewritten at most every 20 s; a rewrite that changes nothing saves nothing.
    // Reminders and "your area" cards go to the service as findings, with their moment.
    void theStatusSectionIsKeptAndFindingsReported()
    {
        say({u"Let us go through the launch budget before Friday."_s,
             u"I will send the revised budget to finance after the call."_s});
        LiveTranscriptModel transcript;
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 2);
        MeetingAssistantModel assistant;
        QVERIFY(begin(assistant, &transcript));
        const QString written = assistant.notes()->personalNotes()->text();
        QVERIFY(written.contains(AssistantStatusReport::heading));

        now = now.addSecs(5);            // 5 s after the preparation's write
        assistant.feed()->bookmark(6.0); // a reminder card at the promise
        QCOMPARE(assistant.feed()->suggestions().size(), 1);
        assistant.notes()->writeStatusIfNeeded();
        QVERIFY(assistant.notes()->statusDirty()); // held back
        QCOMPARE(assistant.notes()->personalNotes()->text(), written);
        now = now.addSecs(15);
        assistant.notes()->writeStatusIfNeeded();
        QVERIFY(!assistant.notes()->statusDirty());
        QVERIFY(assistant.notes()->personalNotes()->text() != written);

        // A step that moves the service's cursor writes at once.
        now = now.addSecs(1);
        await(assistant.checks()->step());
        QVERIFY(!assistant.notes()->statusDirty());
        // The reminder with its moment and speaker; nothing of other kinds.
        auto promise = [this]() -> std::optional<QJsonObject> {
            for (const QJsonObject &body : bodiesTo(u"/assistant-findings"_s))
                for (const QJsonValue &f : body.value(u"findings"_s).toArray()) {
                    const QString kind = f.toObject().value(u"kind"_s).toString();
                    if (kind != u"reminder"_s && kind != u"your_area"_s)
                        return QJsonObject{{u"wrong kind"_s, kind}};
                    if (f.toObject().value(u"text"_s).toString().contains(u"revised budget"_s) &&
                        kind == u"reminder"_s)
                        return f.toObject();
                }
            return std::nullopt;
        };
        QTRY_VERIFY(promise());
        const QJsonObject finding = *promise();
        QCOMPARE(finding.value(u"kind"_s).toString(), u"reminder"_s);
        QCOMPARE(finding.value(u"sourceStartSeconds"_s).toDouble(), 5.0);
        QCOMPARE(finding.value(u"sourceEndSeconds"_s).toDouble(), 5.0);
        QCOMPARE(finding.value(u"sourceSpeaker"_s).toString(), u"Ben Ortiz"_s);

        // Marked dirty without a change of content: no rewrite, the 20 s clock stays.
        QTRY_VERIFY(!assistant.notes()->personalNotes()->isDirty()); // saved
        const QString current = assistant.notes()->personalNotes()->text();
        now = now.addSecs(30);
        assistant.briefing()->setPrepLineCovered(AssistantPrepScope::Shared, u"no such line"_s,
                                                 true);
        QVERIFY(!assistant.notes()->statusDirty());
        QCOMPARE(assistant.notes()->personalNotes()->text(), current);
        QVERIFY(!assistant.notes()->personalNotes()->isDirty());
    }

    void theLiveNotesReadAsText()
    {
        LiveSummaryContent content;
        content.overview = QStringList{u"The launch is on track."_s};
        LiveSummarySection section;
        section.heading = u"Budget"_s;
        LiveSummaryBullet first;
        first.text = u"Finance wants regions"_s;
        section.bullets = QList<LiveSummaryBullet>{first, LiveSummaryBullet{}};
        content.sections = QList<LiveSummarySection>{section};
        QCOMPARE(AssistantCall::renderSummary(content),
                 u"The launch is on track.\nBudget\n- Finance wants regions\n- "_s);
        QCOMPARE(AssistantCall::renderSummary(std::nullopt), QString());
    }

    // A new type moves the seat to the type's first one and marks the section; the same type
    // changes nothing; a kind switched off stays off for the type and seat and the service hears
    // of it.
    void typeSeatAndKinds()
    {
        say({u"Can we move the event spend into next quarter, and who decides that?"_s});
        LiveTranscriptModel transcript;
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 1);
        MeetingAssistantModel assistant;
        QVERIFY(begin(assistant, &transcript));
        QVERIFY(!assistant.notes()->statusDirty());
        assistant.tuning()->setMeetingType(AssistantMeetingType::General);
        assistant.tuning()->setSide(assistant.tuning()->side());
        QVERIFY(!assistant.notes()->statusDirty());
        assistant.tuning()->setMeetingType(AssistantMeetingType::Interview);
        QCOMPARE(assistant.tuning()->side(),
                 AssistantMeetingTypes::sides(AssistantMeetingType::Interview).first().value);
        QVERIFY(assistant.notes()->statusDirty());

        const AssistantKindSet before = assistant.tuning()->disabledKinds();
        assistant.tuning()->toggleKind(AssistantSuggestionKind::Question);
        QVERIFY(assistant.tuning()->disabledKinds().contains(AssistantSuggestionKind::Question));
        assistant.tuning()->setMeetingType(AssistantMeetingType::General);
        assistant.tuning()->setMeetingType(
            AssistantMeetingType::Interview); // the pair's choice is kept
        QVERIFY(assistant.tuning()->disabledKinds().contains(AssistantSuggestionKind::Question));

        now = now.addSecs(30);
        await(assistant.checks()->step());
        const QJsonArray disabled =
            bodiesTo(u"/assistant/tick"_s).last().value(u"disabledKinds"_s).toArray();
        QVERIFY(disabled.contains(u"question"_s));
        for (const AssistantSuggestionItem &card : assistant.feed()->suggestions())
            QVERIFY(card.kind != AssistantSuggestionKind::Question);
        assistant.tuning()->toggleKind(AssistantSuggestionKind::Question);
        QCOMPARE(assistant.tuning()->disabledKinds(), before);
    }

    // Names heard in the transcript join the call's people: generic labels do not, spaces go.
    // A typed question mentions a meeting by its link and a person by "@name".
    void typedQuestionsCarryTheirMentions()
    {
        QJsonArray segments;
        const QStringList speakers{u"  Dana Lee "_s, u"Speaker 3"_s, u"Ben Ortiz"_s};
        for (int i = 0; i < speakers.size(); ++i)
            segments.append(QJsonObject{{u"id"_s, u"s%1"_s.arg(i)},
                                        {u"start"_s, i * 5.0},
                                        {u"end"_s, i * 5.0 + 4},
                                        {u"speaker"_s, speakers[i]},
                                        {u"text"_s, u"We should settle the launch budget "
                                                    u"this week, region by region."_s}});
        // A line without a speaker code: the recorder knows who spoke then.
        segments.append(QJsonObject{{u"id"_s, u"s9"_s},
                                    {u"start"_s, 20.0},
                                    {u"end"_s, 24.0},
                                    {u"text"_s, u"And the hiring plan after that."_s}});
        QJsonObject transcripts = service->state().value(u"transcripts"_s).toObject();
        transcripts.insert(meeting, QJsonObject{{u"segments"_s, segments}});
        service->state().insert(u"transcripts"_s, transcripts);
        LiveTranscriptModel transcript;
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 4);
        MeetingAssistantModel assistant;
        assistant.setSpeakerAt([](std::optional<double> at) -> std::optional<QString> {
            return at && *at >= 20 ? std::optional<QString>(u"Eve Park"_s) : std::nullopt;
        });
        QVERIFY(begin(assistant, &transcript));
        now = now.addSecs(30);
        await(assistant.checks()->step());
        QCOMPARE(assistant.call().observedNames,
                 (QSet<QString>{u"Dana Lee"_s, u"Ben Ortiz"_s, u"Eve Park"_s}));

        assistant.ask()->submitTypedQuestion(
            u"what did @dana lee say in https://app.mivra.example/dashboard/meeting/abcdef12"_s);
        QTRY_COMPARE(assistant.ask()->history().size(), 1);
        const QJsonArray mentions =
            bodiesTo(u"/assistant/ask"_s).last().value(u"mentions"_s).toArray();
        QCOMPARE(mentions.size(), 2);
        QCOMPARE(mentions[0].toObject().value(u"kind"_s).toString(), u"meeting"_s);
        QCOMPARE(mentions[0].toObject().value(u"meetingId"_s).toString(), u"abcdef12"_s);
        QCOMPARE(mentions[1].toObject().value(u"kind"_s).toString(), u"person"_s);
        QCOMPARE(mentions[1].toObject().value(u"name"_s).toString(), u"Dana Lee"_s);
        QCOMPARE(assistant.ask()->history().first().mentions.size(), 2);

        // Past ten mentions, the exchange keeps (and its chips show) the ten that were sent.
        QString many = u"compare"_s;
        for (int i = 0; i < 11; ++i)
            many += u" /dashboard/meeting/meeting%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        assistant.ask()->submitTypedQuestion(many);
        QTRY_COMPARE(assistant.ask()->history().size(), 2);
        QCOMPARE(bodiesTo(u"/assistant/ask"_s).last().value(u"mentions"_s).toArray().size(), 10);
        const QList<AssistantAskMention> kept = assistant.ask()->history().last().mentions;
        QCOMPARE(kept.size(), 10);
        QCOMPARE(kept.last().meetingId, u"meeting09"_s);
    }

    // After an answer the chips are fetched again; an item's status changed from an answer card
    // reaches the service and every card listing it; a refused change leaves the cards.
    void chipsAndAnswerCards()
    {
        MeetingAssistantModel assistant;
        QVERIFY(begin(assistant, nullptr));
        QVERIFY(assistant.ask()->chips().isEmpty());
        assistant.ask()->submitTypedQuestion(u"which action items are still open?"_s);
        QTRY_COMPARE(assistant.ask()->history().size(), 1);
        QTRY_COMPARE(assistant.ask()->chips().size(), 2);
        const QList<AssistantAskCard> cards = assistant.ask()->history().first().cards;
        QVERIFY(!cards.isEmpty() && cards.first().items && !cards.first().items->isEmpty());
        const QString id = cards.first().items->first().actionItemId;
        QVERIFY(cards.first().items->first().status != u"completed"_s);

        QVERIFY(await(assistant.ask()->setActionItemStatus(id, u"completed"_s)));
        QCOMPARE(assistant.ask()->history().first().cards.first().items->first().status,
                 u"completed"_s);
        for (const QJsonValue &item : service->state().value(u"actionItems"_s).toArray())
            if (item.toObject().value(u"id"_s) == id)
                QCOMPARE(item.toObject().value(u"status"_s).toString(), u"completed"_s);

        service->override("PATCH", u"/team/:teamId/action-items"_s,
                          [](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.error(500, u"internal"_s, u"Try again"_s);
                          });
        const QList<AssistantAskCard> changed = assistant.ask()->history().first().cards;
        QVERIFY(!await(assistant.ask()->setActionItemStatus(id, u"open"_s)));
        QCOMPARE(assistant.ask()->history().first().cards, changed);
    }

    // Requests that only add to the call fail without a word: the suggested questions keep the
    // chips shown, and findings the service refuses go again with the next write of the section.
    void aFailedSideRequestLosesNothing_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::newRow("suggested questions")
            << QByteArray("GET") << u"/team/:teamId/assistant/context"_s;
        QTest::newRow("findings") << QByteArray("POST")
                                  << u"/team/:teamId/reviews/:uriId/assistant-findings"_s;
    }
    void aFailedSideRequestLosesNothing()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        say({u"Let us go through the launch budget before Friday."_s,
             u"I will send the revised budget to finance after the call."_s});
        LiveTranscriptModel transcript;
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 2);
        MeetingAssistantModel assistant;
        QVERIFY(begin(assistant, &transcript));
        const auto refused = [this, method, route] {
            const QString tail = route.section(u'/', -1);
            int n = 0;
            for (const LocalService::Request &r : sent)
                n += r.method == method && r.path.endsWith(tail);
            return n;
        };
        if (method == "GET") {
            assistant.ask()->submitTypedQuestion(u"which action items are still open?"_s);
            QTRY_COMPARE(assistant.ask()->chips().size(), 2);
            const int before = refused();
            service->override(method, route,
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.error(500, u"internal"_s, u"Try again"_s);
                              });
            assistant.ask()->refreshChips();
            QTRY_COMPARE(refused(), before + 1);
            QVERIFY(TestSupport::roundTrip(*api));
            QCOMPARE(assistant.ask()->chips().size(), 2);
            QCOMPARE(assistant.ask()->history().size(), 1);
            QVERIFY(assistant.running());
            return;
        }
        service->override(method, route,
                          [](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.error(500, u"internal"_s, u"Try again"_s);
                          });
        assistant.feed()->bookmark(6.0); // a reminder card at the promise
        assistant.notes()->markDirtyNow();
        assistant.notes()->writeStatusIfNeeded();
        QTRY_COMPARE(refused(), 1);
        QVERIFY(TestSupport::roundTrip(*api));
        QVERIFY(assistant.running());
        QCOMPARE(assistant.feed()->suggestions().size(), 1);
        service->dropOverride(method, route);
        const QString reminder = assistant.feed()->suggestions().first().text;
        assistant.notes()->markDirtyNow();
        assistant.notes()->writeStatusIfNeeded();
        QTRY_COMPARE(refused(), 2);
        const QJsonArray findings =
            bodiesTo(u"/assistant-findings"_s).last().value(u"findings"_s).toArray();
        QCOMPARE(findings.size(), 1);
        QCOMPARE(findings.first().toObject().value(u"text"_s).toString(), reminder);
    }

    // The computer's own model is the brain when the user prefers it and it answers; otherwise
    // the service's.
    void theBrainIsChosen_data()
    {
        QTest::addColumn<QString>("preference");
        QTest::addColumn<bool>("modelAnswers");
        QTest::addColumn<QString>("brain");
        QTest::newRow("own model preferred and answering") << u"apple"_s << true << u"apple"_s;
        QTest::newRow("own model preferred, not answering") << u"apple"_s << false << u"cloud"_s;
        QTest::newRow("service preferred") << u"cloud"_s << true << u"cloud"_s;
        QTest::newRow("nothing stored") << QString() << true << u"cloud"_s;
    }
    void theBrainIsChosen()
    {
        QFETCH(QString, preference);
        QFETCH(bool, modelAnswers);
        QFETCH(QString, brain);
        if (!preference.isEmpty())
            UserDefaults::standard().setValue(u"assistantPreferredBrain"_s, preference);
        UserDefaults::standard().setValue(QLatin1StringView(OnDeviceModelConfig::endpointKey),
                                          service->baseUrl().toString());
        service->state().insert(u"modelServer"_s, QJsonObject{{u"available"_s, modelAnswers}});
        say({u"Let us go through the launch budget before Friday, region by region please, "
             u"and then the hiring plan."_s});
        LiveTranscriptModel transcript;
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 1);
        MeetingAssistantModel assistant;
        QVERIFY(begin(assistant, &transcript));
        QCOMPARE(assistant.checks()->activeBrainName(), brain);
        now = now.addSecs(30);
        await(assistant.checks()->step());
        // The service brain takes 50 new characters; the own model waits for 250.
        QCOMPARE(assistant.checks()->checksRun(), brain == u"cloud"_s ? 1 : 0);
    }

    // A service brain that fails into a pause hands over to the own model when it answers.
    void aFailingServiceBrainFallsBackToTheOwnModel()
    {
        UserDefaults::standard().setValue(QLatin1StringView(OnDeviceModelConfig::endpointKey),
                                          service->baseUrl().toString());
        say({u"Let us go through the launch budget before Friday, region by region."_s});
        LiveTranscriptModel transcript;
        transcript.start(api.get(), team(), meeting, 0.25);
        QTRY_COMPARE(transcript.segmentCount(), 1);
        service->override("POST", u"/team/:teamId/reviews/:uriId/assistant/tick"_s,
                          [](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.error(500, u"internal"_s, u"Try again"_s);
                          });
        MeetingAssistantModel assistant;
        QVERIFY(begin(assistant, &transcript));
        QCOMPARE(assistant.checks()->activeBrainName(), u"cloud"_s);
        for (int i = 0; i < 3; ++i) {
            now = now.addSecs(16);
            await(assistant.checks()->step());
        }
        QCOMPARE(assistant.checks()->failureCount(), 3);
        QCOMPARE(assistant.checks()->activeBrainName(), u"apple"_s);
        QVERIFY(!assistant.checks()->paused());
        now = now.addSecs(16);
        await(assistant.checks()->step());
        QCOMPARE(assistant.checks()->checksRun(), 4);
        QCOMPARE(assistant.checks()->failureCount(), 3);
        QCOMPARE(service->state()
                     .value(u"modelServer"_s)
                     .toObject()
                     .value(u"requests"_s)
                     .toArray()
                     .size(),
                 1);
    }

    // On-device listening switched off: no recogniser, questions come from the transcript.
    // Switched on: the program's recogniser, or the transcript when it cannot run.
    void listeningOffKeepsTheTranscript()
    {
        DesktopPrefs::shared().setVoiceWakeOnDevice(false);
        MeetingAssistantModel assistant;
        QVERIFY(begin(assistant, nullptr));
        assistant.ask()->attachVoice(std::make_shared<MicSampleFanout>());
        QCOMPARE(assistant.ask()->voiceStatus(),
                 u"Voice: on-device listening off; using the live transcript"_s);
        QVERIFY(!assistant.ask()->voiceListener());
        DesktopPrefs::shared().setVoiceWakeOnDevice(true);

        // Switched on, the recogniser starts a moment after the microphone is attached.
        MeetingAssistantModel listening;
        MeetingAssistantModel::Timings timings;
        timings.voiceStartMs = 50;
        QVERIFY(begin(listening, nullptr, timings));
        listening.ask()->attachVoice(std::make_shared<MicSampleFanout>());
        // (The recogniser loads its model first: seconds on a busy machine.)
        QTRY_VERIFY_WITH_TIMEOUT(listening.ask()->voiceStatus() != u"Voice: starting\u2026"_s,
                                 20000);
        QCOMPARE(bool(listening.ask()->voiceListener()),
                 listening.ask()->voiceStatus().startsWith(u"Voice: on-device ("_s));
    }

    // A record is the moment to the millisecond, one space, the message as it stands and one line
    // feed, in call order. One that cannot be written is dropped; the call still returns and the
    // program's log still has the message.
    void theDiagnosticRecordsKeepTheirShapeAndOrder()
    {
        QFile::remove(AssistantDiag::filePath());
        AssistantDiag::log(u"voice: wake at 12.5"_s);
        AssistantDiag::log(u"ask: answered\nsecond paragraph"_s);
        const QString stamp = u"(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3})"_s;
        const QRegularExpressionMatch m =
            QRegularExpression(u"^"_s + stamp + u" voice: wake at 12\\.5\\n"_s + stamp +
                               u" ask: answered\\nsecond paragraph\\n$"_s)
                .match(loggedText());
        QVERIFY2(m.hasMatch(), qPrintable(loggedText()));
        QVERIFY(m.captured(1) <= m.captured(2));

        QTemporaryDir elsewhere;
        const QString blocker = elsewhere.filePath(u"state"_s);
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QByteArray state = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(blocker)); // no folder can be made under it
        QTest::ignoreMessage(QtInfoMsg, "voice: nowhere to write this");
        AssistantDiag::log(u"voice: nowhere to write this"_s);
        AssistantDiag::flush();
        qputenv("XDG_STATE_HOME", state);
        QVERIFY(QFileInfo(blocker).isFile());
        QCOMPARE(QFileInfo(blocker).size(), 0);
        QVERIFY(!loggedText().contains(u"nowhere"_s));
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

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(MeetingAssistantTest, Core)
#include "tst_meetingassistant.moc"
