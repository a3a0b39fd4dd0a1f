// The parts of the call's assistant, each on its own over one shared call: the tuning (what a
// change touches, the kinds kept per type and seat), the feed (announcements and what the status
// section records), and against the local service the meeting's notes with the status section,
// the background and briefing, the checks and the ask exchange.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "Await.h"
#include "Live/AssistantAskModel.h"
#include "Live/AssistantBriefingModel.h"
#include "Live/AssistantCall.h"
#include "Live/AssistantChecks.h"
#include "Live/AssistantFeedModel.h"
#include "Live/AssistantStatusNotes.h"
#include "Live/AssistantTuning.h"
#include "Live/CloudBrain.h"
#include "LocalServiceFixture.h"
#include "MivraAccounts/AccountStore.h"
#include "MivraAssistant/AssistantStatusReport.h"
#include "MivraAssistant/AssistantTickInput.h"
#include "MivraAssistantEngine/OnDeviceLanguageModel.h"
#include "Preferences/UserDefaults.h"
#include "SignInLink.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using TestSupport::await;

namespace {

const QString partsMeeting = u"weekly-product-sync-0224"_s;

// One call's parts as the session wires them.
struct Parts {
    explicit Parts(AssistantCall &call)
        : tuning(call), feed(call), notes(call, feed), briefing(call, tuning, feed, notes),
          checks(call, tuning, feed, briefing, notes), ask(call, feed, briefing, notes)
    {
        QObject::connect(&feed, &AssistantFeedModel::touched, &notes,
                         &AssistantStatusNotes::markDirty);
        QObject::connect(&tuning, &AssistantTuning::touched, &notes,
                         &AssistantStatusNotes::markDirty);
        notes.setStanding([this] {
            return AssistantStatusNotes::Standing{briefing.usesSharedFallback(),
                                                  tuning.meetingTypeName(), tuning.side(),
                                                  tuning.objective(), std::nullopt};
        });
    }
    AssistantTuning tuning;
    AssistantFeedModel feed;
    AssistantStatusNotes notes;
    AssistantBriefingModel briefing;
    AssistantChecks checks;
    AssistantAskModel ask;
};

} // namespace

class AssistantPartsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalService::Server> service;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<APIClient> api;
    std::unique_ptr<AuthManager> auth;
    QTemporaryDir dir;
    QList<LocalService::Request> sent;
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

    // A call of the seeded meeting with the test's clock and preferences.
    void fill(AssistantCall &call, bool signedIn = true)
    {
        call.defaults = defaults.get();
        call.now = [this] { return now; };
        if (!signedIn)
            return;
        call.api = api.get();
        call.auth = auth.get();
        call.reviewUriId = partsMeeting;
        call.meeting.uriId = partsMeeting;
        ++call.session;
    }
    // The user's personal notes of the meeting, as the service keeps them.
    QString storedPersonalNotes()
    {
        PrepNotesModel notes;
        notes.setApi(api.get());
        notes.setAuth(auth.get());
        notes.setScope(NotesScope::personal);
        await(notes.load(partsMeeting));
        return notes.text();
    }
    int requestsTo(const QString &suffix) const
    {
        int count = 0;
        for (const LocalService::Request &r : sent)
            count += r.path.endsWith(suffix);
        return count;
    }

private Q_SLOTS:
    void init()
    {
        sent.clear();
        now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
        service = TestSupport::startLocalService();
        service->setObserver([this](const LocalService::Request &request) { sent << request; });
        defaults = std::make_unique<UserDefaults>(dir.filePath(u"defaults.json"_s));
        defaults->remove(u"assistantPreferredBrain"_s);
        defaults->remove(QLatin1StringView(OnDeviceModelConfig::endpointKey));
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

    // A change is touched (the status section records it) only when something changed; a new
    // type moves the seat to its first one; the kinds switched off are kept per type and seat.
    void theTuningTouchesOnlyRealChanges()
    {
        AssistantCall call;
        fill(call, false);
        AssistantTuning tuning(call);
        tuning.reset();
        QSignalSpy touched(&tuning, &AssistantTuning::touched);
        QSignalSpy reach(&tuning, &AssistantTuning::contextLevelChanged);

        tuning.setMeetingType(AssistantMeetingType::General);
        tuning.setSide(tuning.side());
        tuning.setObjective(QString());
        tuning.setContextLevel(tuning.contextLevel());
        tuning.setMeetingTypeName(u"no such type"_s);
        QCOMPARE(touched.size(), 0);
        QCOMPARE(reach.size(), 0);

        tuning.setMeetingType(AssistantMeetingType::Interview);
        QVERIFY(touched.size() > 0);
        QCOMPARE(tuning.side(),
                 AssistantMeetingTypes::sides(AssistantMeetingType::Interview).value(0).value);
        tuning.setContextLevelName(u"everything"_s);
        QCOMPARE(reach.size(), 1);
        QCOMPARE(tuning.contextLevel(), AssistantContextLevel::Everything);

        const bool wasOff = tuning.disabledKinds().contains(AssistantSuggestionKind::Question);
        tuning.toggleKindName(rawValue(AssistantSuggestionKind::Question));
        QCOMPARE(tuning.disabledKinds().contains(AssistantSuggestionKind::Question), !wasOff);
        QCOMPARE(tuning.disabledKindNames().contains(rawValue(AssistantSuggestionKind::Question)),
                 !wasOff);
        // Another tuning over the same defaults finds the pair's choice.
        AssistantTuning again(call);
        again.setMeetingType(AssistantMeetingType::Interview);
        QCOMPARE(again.disabledKinds(), tuning.disabledKinds());
    }

    // An answer is a card that is announced (bubble and pulse) and recorded; the bubble goes
    // after its time; taking off a card the feed does not hold changes no card; a brain's answer
    // that brings nothing is not recorded.
    void theFeedAnnouncesAndRecords()
    {
        AssistantCall call;
        fill(call, false);
        call.timings.bubbleMs = 50;
        AssistantFeedModel feed(call);
        feed.reset();
        QSignalSpy touched(&feed, &AssistantFeedModel::touched);
        QSignalSpy bubble(&feed, &AssistantFeedModel::bubbleChanged);

        feed.accept(AssistantTickOutput{}, {});
        QCOMPARE(touched.size(), 0);
        QCOMPARE(feed.pulse(), 0);

        feed.addAnswer(u"Who owns the budget?"_s, u"Priya owns the launch budget."_s, {},
                       std::nullopt);
        QCOMPARE(touched.size(), 1);
        QCOMPARE(feed.pulse(), 1);
        QCOMPARE(feed.suggestions().size(), 1);
        QCOMPARE(feed.unreadCount(), 1);
        QVERIFY(!feed.bubble().isEmpty());
        QTRY_VERIFY(feed.bubble().isEmpty());

        feed.dismiss(QUuid::createUuid().toString());
        QCOMPARE(feed.suggestions().size(), 1);
        feed.markAllRead();
        QCOMPARE(feed.unreadCount(), 0);
        feed.resolve(feed.suggestions().first().id.toString());
        QVERIFY(feed.feed().resolvedTexts().size() == 1);
        QVERIFY(feed.suggestions().isEmpty());
        // Without a transcript a bookmark holds its moment; the same moment again adds nothing.
        feed.bookmark(3.0);
        QCOMPARE(feed.suggestions().size(), 1);
        QCOMPARE(feed.suggestions().first().kind, AssistantSuggestionKind::Reminder);
        QCOMPARE(feed.pulse(), 2);
        feed.bookmark(3.0);
        QCOMPARE(feed.suggestions().size(), 1);
    }

    // The notes load for the meeting; the status section is written at most every 20 s unless
    // asked at once, and a stop saves what is left into the personal notes on the service.
    void theStatusSectionIsWrittenAndSaved()
    {
        AssistantCall call;
        fill(call);
        Parts parts(call);
        parts.notes.attach(api.get(), auth.get());
        parts.feed.reset();
        QVERIFY(await(parts.notes.load(partsMeeting)));
        QCOMPARE(parts.notes.statusReviewUriIdText(), partsMeeting);

        parts.tuning.setObjective(u"Agree the budget"_s);
        QVERIFY(parts.notes.statusDirty());
        parts.notes.writeStatusIfNeeded();
        QVERIFY(!parts.notes.statusDirty());
        QVERIFY(parts.notes.personalNotes()->text().contains(u"Agree the budget"_s));

        parts.tuning.setObjective(u"Agree the hiring plan"_s);
        parts.notes.writeStatusIfNeeded();
        QVERIFY(parts.notes.statusDirty()); // held back: less than 20 s since the last
        now = now.addSecs(21);
        parts.notes.writeStatusIfNeeded();
        QVERIFY(!parts.notes.statusDirty());

        parts.tuning.setObjective(u"Close the launch"_s);
        parts.notes.stop();
        QTRY_VERIFY_WITH_TIMEOUT(storedPersonalNotes().contains(u"Close the launch"_s), 10000);
        QVERIFY(AssistantStatusReport::parse(storedPersonalNotes()).themeType.has_value());
    }

    // The prep the checks read every step: the notes without the status section, long notes cut
    // to their first whole lines within the bound, and a change of the notes read again.
    void thePrepIsTheNotesFirstLinesWithoutTheSection()
    {
        AssistantCall call;
        fill(call);
        Parts parts(call);
        QString longNotes;
        for (int i = 0; longNotes.size() <= 3 * AssistantStatusNotes::prepCharacters; ++i)
            longNotes += u"Point %1: ask about the launch budget\n"_s.arg(i);
        const QString section = AssistantStatusReport::render(
            {}, {}, {}, {}, {}, false, u"sales"_s, u"seller"_s, u"Agree the budget"_s, u"42"_s);
        parts.notes.personalNotes()->setText(
            AssistantStatusReport::splice(u"Bring the numbers"_s, section));
        parts.notes.sharedNotes()->setText(longNotes);
        AssistantPrepContext prep = parts.notes.prepContext({});
        QCOMPARE(prep.personalText, u"Bring the numbers"_s);
        QVERIFY(prep.sharedText.size() <= AssistantStatusNotes::prepCharacters);
        QVERIFY(prep.sharedText.size() > AssistantStatusNotes::prepCharacters - 100);
        QVERIFY(longNotes.startsWith(prep.sharedText + u'\n'));

        parts.notes.personalNotes()->setText(u"Bring the forecast"_s);
        parts.notes.sharedNotes()->setText(u"Hiring plan"_s);
        prep = parts.notes.prepContext({});
        QCOMPARE(prep.personalText, u"Bring the forecast"_s);
        QCOMPARE(prep.sharedText, u"Hiring plan"_s);
    }

    // The background and briefing: at this meeting's reach no background is asked for and the
    // notes themselves are the briefing; at the widest the workspace's open items come. A ticked
    // briefing line is covered and recorded at once.
    void theBriefingReadsTheNotesAndTheWorkspace()
    {
        AssistantCall call;
        fill(call);
        Parts parts(call);
        parts.notes.attach(api.get(), auth.get());
        parts.feed.reset();
        QVERIFY(await(parts.notes.load(partsMeeting)));
        parts.notes.sharedNotes()->setText(u"Launch budget\nHiring plan"_s);

        parts.tuning.setContextLevel(AssistantContextLevel::ThisMeeting);
        const int listed = requestsTo(u"/action-items"_s);
        await(parts.briefing.rebuildContextBrief());
        QCOMPARE(requestsTo(u"/action-items"_s), listed);
        QVERIFY(parts.briefing.contextBrief().isEmpty());
        QVERIFY(!parts.briefing.sharedAgendaItems().isEmpty());

        parts.tuning.setContextLevel(AssistantContextLevel::Everything);
        await(parts.briefing.rebuildContextBrief());
        QVERIFY(!parts.briefing.openActionItems().isEmpty());
        QVERIFY(!parts.briefing.contextBrief().isEmpty());

        parts.feed.setPrep(QString(), parts.notes.prepContext({}).sharedText);
        const QString line = parts.feed.sharedAgendaLines().value(0).line;
        QVERIFY(!line.isEmpty());
        parts.briefing.setPrepLineCovered(AssistantPrepScope::Shared, line, true);
        QVERIFY(parts.feed.sharedAgendaLines().value(0).covered);
        QVERIFY(!parts.notes.statusDirty()); // written at once
    }

    // The background is built from what each of its two requests brings: a failed one counts as
    // nothing of its kind, and what it fed is replaced too. Finished items stay out of the brief
    // and the open items but count for the user's topics; an item of no meeting is dated by its
    // creation; the meetings asked for are those of the 30 days before the rebuild began.
    void theBriefIsBuiltFromWhatEachRequestBrings()
    {
        const QString iso = u"yyyy-MM-ddTHH:mm:ssZ"_s;
        auto daysAgo = [this, &iso](int days) { return now.addDays(-days).toString(iso); };
        const QJsonObject ana{{u"displayName"_s, u"Ana Ortiz"_s},
                              {u"email"_s, u"ANA.ORTIZ@lumenlabs.example"_s}};
        const QJsonArray items{
            QJsonObject{{u"id"_s, u"a1"_s},
                        {u"text"_s, u"Renew the vendor contract"_s},
                        {u"status"_s, u"open"_s},
                        {u"assigneeContact"_s, ana},
                        {u"createdAt"_s, daysAgo(20)},
                        {u"review"_s, QJsonObject{{u"uriId"_s, u"northwind-renewal"_s},
                                                  {u"title"_s, u"Northwind renewal"_s},
                                                  {u"callAt"_s, daysAgo(3)}}}},
            QJsonObject{{u"id"_s, u"a2"_s},
                        {u"text"_s, u"Order the room camera"_s},
                        {u"status"_s, u"completed"_s},
                        {u"assigneeContact"_s, ana},
                        {u"createdAt"_s, daysAgo(2)}},
            QJsonObject{{u"id"_s, u"a3"_s},
                        {u"text"_s, u"Renew the staging certificate"_s},
                        {u"status"_s, u"open"_s},
                        {u"assigneeContact"_s, QJsonObject{{u"displayName"_s, u"Lea Vogel"_s}}},
                        {u"createdAt"_s, daysAgo(4)}}};
        const QJsonObject page{
            {u"reviews"_s,
             QJsonArray{QJsonObject{{u"id"_s, u"rv_k"_s},
                                    {u"uriId"_s, u"design-kickoff"_s},
                                    {u"title"_s, u"Design kickoff"_s},
                                    {u"callAt"_s, daysAgo(2)},
                                    {u"overview"_s, QJsonArray{u"Scope agreed"_s}}}}}};
        auto itemsFail = std::make_shared<bool>(false);
        auto meetingsFail = std::make_shared<bool>(false);
        auto since = std::make_shared<QStringList>();
        service->override("GET", u"/team/:teamId/action-items"_s,
                          [=](const LocalService::Request &, LocalService::Reply &reply) {
                              if (*itemsFail)
                                  reply.error(500, u"internal"_s, u"Try again"_s);
                              else
                                  reply.envelope(items);
                          });
        service->override("GET", u"/team/:teamId/reviews"_s,
                          [=](const LocalService::Request &r, LocalService::Reply &reply) {
                              *since << r.query.queryItemValue(u"callAtAfter"_s);
                              if (*meetingsFail)
                                  reply.error(500, u"internal"_s, u"Try again"_s);
                              else
                                  reply.envelope(page);
                          });
        AssistantCall call;
        fill(call);
        call.userName = u"Ana Ortiz"_s;
        Parts parts(call);
        parts.notes.attach(api.get(), auth.get());
        parts.tuning.setContextLevel(AssistantContextLevel::Everything);
        auto texts = [&parts] {
            QStringList out;
            for (const AssistantActionItemCandidate &c : parts.briefing.openActionItems())
                out << c.text;
            return out;
        };

        await(parts.briefing.rebuildContextBrief());
        QCOMPARE(*since,
                 QStringList{QString::number(now.toMSecsSinceEpoch() - qint64(2592000) * 1000)});
        QCOMPARE(texts(),
                 (QStringList{u"Renew the vendor contract"_s, u"Renew the staging certificate"_s}));
        QCOMPARE(parts.briefing.openActionItems().at(1).callAt,
                 std::optional<QDateTime>(now.addDays(-4)));
        QCOMPARE(parts.briefing.responsibilityTopics(),
                 (QStringList{u"Renew the vendor contract"_s, u"Order the room camera"_s}));
        QString brief = parts.briefing.contextBrief();
        QVERIFY2(brief.contains(u"Renew the vendor contract"_s) &&
                     brief.contains(u"Renew the staging certificate"_s) &&
                     !brief.contains(u"camera"_s) && brief.contains(u"Scope agreed"_s),
                 qPrintable(brief));

        *itemsFail = true;
        await(parts.briefing.rebuildContextBrief());
        brief = parts.briefing.contextBrief();
        QVERIFY2(brief.startsWith(u"\u2014 Design kickoff"_s) && !brief.contains(u"Renew"_s),
                 qPrintable(brief));
        QVERIFY(parts.briefing.openActionItems().isEmpty());
        QVERIFY(parts.briefing.responsibilityTopics().isEmpty());

        *itemsFail = false;
        *meetingsFail = true;
        await(parts.briefing.rebuildContextBrief());
        brief = parts.briefing.contextBrief();
        QVERIFY2(brief.contains(u"Renew the vendor contract"_s) && !brief.contains(u"Scope"_s),
                 qPrintable(brief));
        QCOMPARE(texts().size(), 2);
    }

    // The checks: no brain without a workspace (and no own model), the service's with one; a
    // step without a brain or without new speech asks nothing.
    void theChecksPickTheirBrain()
    {
        AssistantCall signedOut;
        fill(signedOut, false);
        Parts offline(signedOut);
        offline.checks.chooseBrain(OnDeviceModelConfig());
        QVERIFY(!offline.checks.hasBrain());
        QVERIFY(offline.checks.activeBrainName().isEmpty());
        await(offline.checks.step());
        QCOMPARE(offline.checks.checksRun(), 0);

        AssistantCall call;
        fill(call);
        Parts parts(call);
        parts.checks.chooseBrain(OnDeviceModelConfig());
        QVERIFY(await(parts.checks.confirmBrain()));
        QCOMPARE(parts.checks.activeBrainName(), u"cloud"_s);
        parts.checks.reset();
        await(parts.checks.step()); // no transcript: nothing to judge
        QCOMPARE(parts.checks.checksRun(), 0);
        QCOMPARE(requestsTo(u"/assistant/tick"_s), 0);
    }

    // The ask exchange: without a prepared meeting a typed question fails plainly; with one it is
    // answered, the answer becomes a card, and clearing forgets the chat.
    void theAskExchangeAnswers()
    {
        AssistantCall call;
        fill(call);
        Parts parts(call);
        parts.feed.reset();
        parts.ask.open();
        QCOMPARE(parts.ask.phase(), AssistantAskModel::Phase::Idle);
        parts.ask.submitTypedQuestion(u"hey mivra who owns the budget?"_s);
        QCOMPARE(parts.ask.phase(), AssistantAskModel::Phase::Failed);
        QCOMPARE(parts.ask.error(), u"Not connected to a meeting."_s);
        parts.ask.dismiss();
        QCOMPARE(parts.ask.phase(), AssistantAskModel::Phase::Closed);

        parts.notes.attach(api.get(), auth.get());
        QVERIFY(await(parts.notes.load(partsMeeting)));
        QSignalSpy settled(&parts.ask, &AssistantAskModel::settled);
        parts.ask.submitTypedQuestion(u"which action items are still open?"_s);
        QCOMPARE(parts.ask.question(), u"which action items are still open?"_s);
        QVERIFY(settled.wait(10000));
        QCOMPARE(parts.ask.phase(), AssistantAskModel::Phase::Idle);
        QCOMPARE(parts.ask.history().size(), 1);
        QVERIFY(parts.ask.chatId());
        QCOMPARE(parts.feed.suggestions().size(), 1);
        QCOMPARE(parts.feed.suggestions().first().kind, AssistantSuggestionKind::Answer);
        QTRY_VERIFY(!parts.ask.chips().isEmpty());

        parts.ask.clearHistory();
        QVERIFY(parts.ask.history().isEmpty());
        QVERIFY(!parts.ask.chatId());
    }

    // A question asked while the session is still loading its meeting's notes waits, thinking:
    // it is sent once they are there, and fails plainly when the session gives up on them.
    void aQuestionAskedWhileTheMeetingLoadsWaitsForIt_data()
    {
        QTest::addColumn<bool>("found");
        QTest::newRow("the notes load") << true;
        QTest::newRow("the session gives up") << false;
    }
    void aQuestionAskedWhileTheMeetingLoadsWaitsForIt()
    {
        QFETCH(bool, found);
        AssistantCall call;
        fill(call);
        Parts parts(call);
        QSignalSpy settled(&parts.ask, &AssistantAskModel::settled);
        parts.ask.setMeetingPending(true);
        parts.ask.submitTypedQuestion(u"which action items are still open?"_s);
        QCOMPARE(parts.ask.phase(), AssistantAskModel::Phase::Thinking);
        QCOMPARE(parts.ask.question(), u"which action items are still open?"_s);
        if (!found) {
            parts.ask.setMeetingPending(false);
            QCOMPARE(parts.ask.phase(), AssistantAskModel::Phase::Failed);
            QCOMPARE(parts.ask.error(), u"Not connected to a meeting."_s);
            QCOMPARE(requestsTo(u"/assistant/ask"_s), 0);
            return;
        }
        parts.notes.attach(api.get(), auth.get());
        QVERIFY(await(parts.notes.load(partsMeeting)));
        // The answer may already be in while the load is awaited.
        QTRY_COMPARE_WITH_TIMEOUT(settled.size(), 1, 30000);
        QCOMPARE(parts.ask.phase(), AssistantAskModel::Phase::Idle);
        QCOMPARE(parts.ask.history().size(), 1);
        // The session's preparation ending later sends nothing again.
        parts.ask.setMeetingPending(false);
        QCOMPARE(requestsTo(u"/assistant/ask"_s), 1);
    }

    // A spoken question heard before the meeting's notes have loaded fails plainly and leaves
    // the capture listening: the next spoken question of the call is heard and answered.
    void aSpokenQuestionWithoutAMeetingLeavesTheNextOneHeard()
    {
        AssistantCall call;
        fill(call);
        Parts parts(call);
        QSignalSpy settled(&parts.ask, &AssistantAskModel::settled);
        const auto speak = [&parts](const QString &words) {
            parts.ask.observeVoice(words, false);
            parts.ask.observeVoice(words, true);
        };
        speak(u"hey mivra who owns the budget"_s);
        QCOMPARE(parts.ask.phase(), AssistantAskModel::Phase::Failed);
        QCOMPARE(parts.ask.error(), u"Not connected to a meeting."_s);
        QCOMPARE(settled.size(), 1); // the listener starts from empty text again

        parts.notes.attach(api.get(), auth.get());
        QVERIFY(await(parts.notes.load(partsMeeting)));
        speak(u"hey mivra which action items are still open"_s);
        QCOMPARE(parts.ask.phase(), AssistantAskModel::Phase::Thinking);
        QCOMPARE(parts.ask.question(), u"which action items are still open"_s);
        QVERIFY(settled.wait(10000));
        QCOMPARE(parts.ask.phase(), AssistantAskModel::Phase::Idle);
        QCOMPARE(parts.ask.history().size(), 1);
    }

    // How the service's answer to a tick becomes the brain's output: covered lines by scope (the
    // old prep list counts as shared), the window judged being the service's, the importance that
    // defaults to low, and texts the service judged itself passing without the local policy.
    void theCloudAnswerMapsOntoTheOutput_data()
    {
        QTest::addColumn<QJsonObject>("response");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("personal");
        QTest::addColumn<QStringList>("shared");
        const QString question = u"Who signs off the vendor contract?"_s;
        const auto card = [&](const QJsonObject &extra) {
            QJsonObject s{{u"kind"_s, u"question"_s}, {u"text"_s, question}};
            for (auto it = extra.begin(); it != extra.end(); ++it)
                s.insert(it.key(), it.value());
            return QJsonObject{{u"suggestions"_s, QJsonArray{s}}};
        };
        QTest::newRow("prep lines count as shared")
            << QJsonObject{{u"coveredPrepLines"_s, QJsonArray{u"Launch date plan"_s}}}
            << QStringList() << QStringList() << QStringList{u"Launch date plan"_s};
        QTest::newRow("shared lines replace prep lines")
            << QJsonObject{{u"coveredPrepLines"_s, QJsonArray{u"Launch date plan"_s}},
                           {u"coveredSharedLines"_s, QJsonArray()}}
            << QStringList() << QStringList() << QStringList();
        QTest::newRow("personal lines")
            << QJsonObject{{u"coveredPersonalLines"_s, QJsonArray{u"Budget review numbers"_s}}}
            << QStringList() << QStringList{u"Budget review numbers"_s} << QStringList();
        QTest::newRow("the service's window is the one judged")
            << QJsonObject{{u"coveredPrepLines"_s, QJsonArray{u"Launch date plan"_s}},
                           {u"transcriptWindow"_s, u"Ben Ortiz: the weather is nice"_s}}
            << QStringList() << QStringList() << QStringList();
        QTest::newRow("no importance is low")
            << card({{u"judged"_s, true}}) << QStringList() << QStringList() << QStringList();
        QTest::newRow("importance in any case")
            << card({{u"judged"_s, true}, {u"importance"_s, u"High"_s}}) << QStringList{question}
            << QStringList() << QStringList();
        QTest::newRow("unjudged goes through the policy")
            << card({{u"importance"_s, u"high"_s}}) << QStringList() << QStringList()
            << QStringList();
        // The summary the rules read is the service's, never the session's own.
        const QString sized = u"Who signs off the 40 percent vendor contract budget?"_s;
        const QJsonObject sizedCard{
            {u"kind"_s, u"question"_s}, {u"text"_s, sized}, {u"importance"_s, u"high"_s}};
        QTest::newRow("the service's summary carries the number")
            << QJsonObject{{u"suggestions"_s, QJsonArray{sizedCard}},
                           {u"summary"_s, u"The vendor contract budget grows by 40 percent."_s}}
            << QStringList{sized} << QStringList() << QStringList();
        QTest::newRow("without the service's summary nothing carries it")
            << QJsonObject{{u"suggestions"_s, QJsonArray{sizedCard}}} << QStringList()
            << QStringList() << QStringList();
    }
    void theCloudAnswerMapsOntoTheOutput()
    {
        QFETCH(QJsonObject, response);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, personal);
        QFETCH(QStringList, shared);
        AssistantTickInput input;
        input.prep = {u"Budget review numbers"_s, u"Launch date plan"_s, true,
                      AssistantPrepPriority::Balanced};
        input.transcriptWindow =
            u"Priya Raman: we fixed the launch date plan and the budget review numbers"_s;
        input.summary = u"The vendor contract budget grows by 40 percent."_s;
        const AssistantTickOutput output = CloudBrain::outputOf(
            AssistantTickResponse::fromJson(response), input, u"Priya Raman"_s);
        QStringList shown;
        for (const AssistantTickOutput::Suggestion &s : output.suggestions)
            shown.append(s.text);
        QCOMPARE(shown, texts);
        QCOMPARE(output.coveredPersonalLines, personal);
        QCOMPARE(output.coveredSharedLines, shared);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(AssistantPartsTest, Gui)
#include "tst_assistantparts.moc"
