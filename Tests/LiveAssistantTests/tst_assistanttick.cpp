// What a session's step gives its brain and when, against the local service: the new speech with
// its speakers, the earlier speech, the live notes and the open cards as the own model reads
// them; the background, topics and team tasks the seat takes; the
// trigger counted in characters; a prep line that wakes the brain; the cursor while the service
// catches up; a long unread stretch; and the background rebuilt every 60th step.

#include "AssistantSessionFixture.h"
#include "MivraAssistant/AssistantStatusReport.h"
#include "MivraAssistantEngine/OnDeviceLanguageModel.h"

using namespace Qt::StringLiterals;
using TestSupport::await;
using Said = AssistantSessionFixture::Said;

namespace {

// The part of an own-model prompt under the heading that starts with `heading`, up to the next
// heading.
QString section(const QString &prompt, const QString &heading)
{
    const qsizetype at = prompt.indexOf(u"### "_s + heading);
    if (at < 0)
        return u"(no section)"_s;
    const qsizetype start = prompt.indexOf(u'\n', at) + 1;
    const qsizetype end = prompt.indexOf(u"\n### "_s, start);
    return prompt.mid(start, end < 0 ? -1 : end - start).trimmed();
}

} // namespace

class AssistantTickTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AssistantSessionFixture> fx;

    // The own model at the local service answers for the brain.
    void preferTheOwnModel()
    {
        fx->defaults->setValue(u"assistantPreferredBrain"_s, u"apple"_s);
        fx->defaults->setValue(QLatin1StringView(OnDeviceModelConfig::endpointKey),
                               fx->service->baseUrl().toString());
    }
    QStringList prompts() const
    {
        QStringList out;
        for (const QJsonValue &r :
             fx->service->state().value(u"modelServer"_s).toObject().value(u"requests"_s).toArray())
            out << r.toObject().value(u"user"_s).toString();
        return out;
    }
    void setModelAvailable(bool available)
    {
        QJsonObject state = fx->service->state().value(u"modelServer"_s).toObject();
        state.insert(u"available"_s, available);
        fx->service->state().insert(u"modelServer"_s, state);
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<AssistantSessionFixture>();
        QVERIFY(fx->setUp());
    }
    void cleanup() { fx.reset(); }

    // The first call of the service brain waits for 50 new characters as a reader counts them:
    // an accent written as a letter and a combining mark is one.
    void theTriggerCountsCharacters_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<bool>("called");
        // "priya raman " and words of five accented letters, each two code units.
        QTest::newRow("47 characters in 77 code units") << 6 << false;
        QTest::newRow("59 characters") << 8 << true;
    }
    void theTriggerCountsCharacters()
    {
        QFETCH(int, words);
        QFETCH(bool, called);
        const QString accented = QString(u"e\u0301"_s).repeated(5);
        fx->say({{u"Priya Raman"_s, QStringList(words, accented).join(u' ')}});
        LiveTranscriptModel transcript;
        QVERIFY(fx->listen(transcript, 1));
        MeetingAssistantModel assistant;
        QCOMPARE(fx->begin(assistant, &transcript), std::optional<bool>(true));
        fx->now = fx->now.addSecs(3600); // however long the session has waited
        await(assistant.checks()->step());
        QCOMPARE(assistant.checks()->checksRun(), called ? 1 : 0);
    }

    // The own model reads the new speech line by line with its speakers (cut at 2,500
    // characters), the 40 lines before it, the live notes (cut at 1,500) and the first eight open
    // cards with their kind and age (each cut at 240).
    void theOwnModelReadsTheNewSpeechAndTheOpenCards()
    {
        preferTheOwnModel();
        const QString longQuestion =
            u"Unanswered: "_s + QString(u"who signs off the regional budget lines "_s).repeated(8);
        QList<AssistantSuggestionItem> cards{{QUuid::createUuid(),
                                              AssistantSuggestionKind::MissedTopic,
                                              longQuestion,
                                              {},
                                              {},
                                              {},
                                              fx->now}};
        for (int i = 1; i <= 8; ++i)
            cards.append({QUuid::createUuid(),
                          AssistantSuggestionKind::MissedTopic,
                          u"Unanswered: who owns topic %1?"_s.arg(i),
                          {},
                          {},
                          {},
                          fx->now});
        QVERIFY(fx->writePersonalNotes(u"My own line\n\n"_s +
                                       AssistantStatusReport::render(cards, {}, {}, {}, {}, false,
                                                                     u"general"_s, u"participant"_s,
                                                                     QString(), std::nullopt)));
        const QString point = u"the launch budget is short by ten thousand. "_s.repeated(8);
        QStringList overview; // 1,800 characters as the notes read
        for (int i = 1; i <= 5; ++i)
            overview << u"Point %1: "_s.arg(i) + point;
        QJsonObject summaries = fx->service->state().value(u"summaries"_s).toObject();
        summaries.insert(AssistantSessionFixture::meeting,
                         QJsonObject{{u"overview"_s, QJsonArray::fromStringList(overview)}});
        fx->service->state().insert(u"summaries"_s, summaries);

        QList<Said> said;
        for (int i = 0; i < 45; ++i)
            said.append({u"Priya Raman"_s, u"Point %1."_s.arg(i)});
        fx->say(said);
        LiveTranscriptModel transcript;
        QVERIFY(fx->listen(transcript, 45));
        LiveSummaryModel notes;
        notes.start(fx->api.get(), fx->team(), AssistantSessionFixture::meeting);
        QTRY_VERIFY_WITH_TIMEOUT(notes.hasContent(), 10000);
        MeetingAssistantModel assistant;
        QCOMPARE(fx->begin(assistant, &transcript, &notes), std::optional<bool>(true));
        QCOMPARE(assistant.checks()->activeBrainName(), u"apple"_s);
        QCOMPARE(assistant.feed()->suggestions().size(), 9);
        // Three minutes after the cards were restored (and three and a half at the next step).
        fx->now = assistant.feed()->suggestions().first().createdAt.addSecs(180);
        await(assistant.checks()->step());
        QCOMPARE(assistant.checks()->transcriptCursor(), 45);

        const QString budget = QString(u"Regional budget line. "_s).repeated(120);
        said.append({u"Ben Clarke"_s, u"The renewal numbers are in the deck now."_s});
        said.append({std::nullopt, u"Can everyone see the second slide?"_s});
        said.append({u"Ben Clarke"_s, budget});
        fx->say(said);
        QVERIFY(fx->listen(transcript, 48));
        fx->now = fx->now.addSecs(30);
        await(assistant.checks()->step());
        QCOMPARE(assistant.checks()->checksRun(), 2);
        QCOMPARE(prompts().size(), 2);
        const QString prompt = prompts().last();

        QCOMPARE(section(prompt, u"NEW TRANSCRIPT WINDOW"_s),
                 (u"Ben Clarke - The renewal numbers are in the deck now.\n"
                  u"Speaker - Can everyone see the second slide?\n"
                  u"Ben Clarke - "_s +
                  budget)
                     .left(2500)
                     .trimmed());
        QStringList recent;
        for (int i = 5; i < 45; ++i)
            recent << u"Priya Raman - Point %1."_s.arg(i);
        QCOMPARE(section(prompt, u"RECENT TRANSCRIPT"_s), recent.join(u'\n'));
        QCOMPARE(section(prompt, u"SUMMARY SO FAR"_s), overview.join(u'\n').left(1500).trimmed());
        QStringList open{u"- [missed topic, 3m] "_s + longQuestion.left(239) + u"\u2026"_s};
        for (int i = 1; i <= 7; ++i)
            open << u"- [missed topic, 3m] Unanswered: who owns topic %1?"_s.arg(i);
        QCOMPARE(section(prompt, u"OPEN ITEMS"_s), open.join(u'\n'));
    }

    // Speech left unread for long (here sixty long lines) gives the brain the same opening as
    // a short window would, the cursor still moves past all of it, and every speaker in it is
    // heard, the last one included.
    void aLongUnreadStretchKeepsItsOpeningAndItsSpeakers()
    {
        preferTheOwnModel();
        const QString line = QString(u"Regional budget line. "_s).repeated(90).trimmed();
        QList<Said> said;
        for (int i = 0; i < 60; ++i)
            said.append({u"Priya Raman"_s, u"Part %1. "_s.arg(i) + line});
        said.append({u"Omar Haddad"_s, u"Then we meet again on Thursday."_s});
        fx->say(said);
        LiveTranscriptModel transcript;
        QVERIFY(fx->listen(transcript, 61));
        MeetingAssistantModel assistant;
        QCOMPARE(fx->begin(assistant, &transcript), std::optional<bool>(true));
        QVERIFY(!assistant.call().observedNames.contains(u"Omar Haddad"_s));
        fx->now = fx->now.addSecs(30);
        await(assistant.checks()->step());
        QCOMPARE(assistant.checks()->checksRun(), 1);
        QCOMPARE(assistant.checks()->transcriptCursor(), 61);
        QCOMPARE(section(prompts().last(), u"NEW TRANSCRIPT WINDOW"_s),
                 (u"Priya Raman - Part 0. "_s + line + u"\nPriya Raman - Part 1. "_s + line)
                     .left(2500)
                     .trimmed());
        QVERIFY(assistant.call().observedNames.contains(u"Omar Haddad"_s));
    }

    // A step the call ended while the own model was answering applies nothing of the answer:
    // prose, which would have counted as a failure.
    void aStepTheCallOutlivedAppliesNothing()
    {
        preferTheOwnModel();
        // Enough speech (250 characters) to call the own model at once.
        fx->say({{u"Priya Raman"_s, u"Let us go through the launch budget before Friday, region "
                                    u"by region please. "_s.repeated(4)}});
        LiveTranscriptModel transcript;
        QVERIFY(fx->listen(transcript, 1));
        MeetingAssistantModel assistant;
        QCOMPARE(fx->begin(assistant, &transcript), std::optional<bool>(true));
        QCOMPARE(assistant.checks()->activeBrainName(), u"apple"_s);
        QJsonObject state = fx->service->state().value(u"modelServer"_s).toObject();
        state.insert(u"replies"_s, QJsonArray{u"I would ask about the budget."_s});
        state.insert(u"delayMs"_s, 300);
        fx->service->state().insert(u"modelServer"_s, state);
        fx->now = fx->now.addSecs(30);
        QCoro::Task<> step = assistant.checks()->step();
        QTRY_COMPARE_WITH_TIMEOUT(prompts().size(), 1, 10000);
        assistant.stop();
        await(std::move(step));
        QCOMPARE(assistant.checks()->checksRun(), 1);
        QCOMPARE(assistant.checks()->failureCount(), 0);
        QVERIFY(assistant.checks()->lastErrorText().isEmpty());
    }

    // The brain is given the background, the user's topics (those the speech touches first) and
    // the team's open tasks (people in the call first, twelve at most) as far as the seat takes
    // them.
    void theBrainIsGivenWhatTheSeatTakes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("seat");
        QTest::addColumn<bool>("background");
        QTest::addColumn<QStringList>("topics");
        QTest::addColumn<bool>("tasks");
        const QStringList mine{u"Plan the hiring budget"_s, u"Renew the vendor contract"_s};
        QTest::newRow("the host") << u"general"_s << u"host"_s << true << QStringList() << true;
        QTest::newRow("a participant") << u"general"_s << u"participant"_s << true << mine << false;
        QTest::newRow("an interviewer")
            << u"interview"_s << u"interviewer"_s << false << QStringList() << false;
    }
    void theBrainIsGivenWhatTheSeatTakes()
    {
        QFETCH(QString, type);
        QFETCH(QString, seat);
        QFETCH(bool, background);
        QFETCH(QStringList, topics);
        QFETCH(bool, tasks);
        const QString iso = u"yyyy-MM-ddTHH:mm:ssZ"_s;
        auto item = [&](const QString &text, const QJsonObject &assignee, int daysAgo) {
            return QJsonObject{{u"id"_s, text},
                               {u"text"_s, text},
                               {u"status"_s, u"open"_s},
                               {u"assigneeContact"_s, assignee},
                               {u"createdAt"_s, fx->now.addDays(-daysAgo).toString(iso)}};
        };
        const QJsonObject ana{{u"displayName"_s, u"Ana Ortiz"_s},
                              {u"email"_s, u"ana.ortiz@lumenlabs.example"_s}};
        QJsonArray items{item(u"Plan the hiring budget"_s, ana, 5),
                         item(u"Renew the vendor contract"_s, ana, 1)};
        for (int i = 1; i <= 12; ++i)
            items.append(
                item(u"Task %1"_s.arg(i), QJsonObject{{u"displayName"_s, u"Lea Vogel"_s}}, 2));
        items.append(item(u"Check the launch checklist"_s,
                          QJsonObject{{u"displayName"_s, u"Priya Raman"_s}}, 2));
        fx->service->override("GET", u"/team/:teamId/action-items"_s,
                              [items](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.envelope(items);
                              });
        fx->defaults->setValue(u"assistantContextLevel"_s, u"everything"_s);
        preferTheOwnModel();
        fx->say({{u"Priya Raman"_s,
                  u"Ana, the hiring budget needs a second look before Friday. "_s.repeated(5)}});
        LiveTranscriptModel transcript;
        QVERIFY(fx->listen(transcript, 1));
        MeetingAssistantModel assistant;
        QCOMPARE(fx->begin(assistant, &transcript), std::optional<bool>(true));
        assistant.tuning()->setMeetingTypeName(type);
        assistant.tuning()->setSide(seat);
        fx->now = fx->now.addSecs(30);
        await(assistant.checks()->step());

        QCOMPARE(prompts().size(), 1);
        const QString prompt = prompts().last();
        auto entries = [&prompt](const QString &heading) {
            QStringList out;
            for (const QString &line : section(prompt, heading).split(u'\n'))
                if (line.startsWith(u"- "_s))
                    out << line.mid(2);
            return out;
        };
        const QString brief = assistant.briefing()->contextBrief();
        QVERIFY(brief.contains(u"Check the launch checklist"_s));
        QCOMPARE(section(prompt, u"BACKGROUND CONTEXT"_s),
                 background ? brief.trimmed() : u"(no section)"_s);
        QCOMPARE(entries(u"TOPICS THE USER IS RESPONSIBLE FOR"_s), topics);
        const QStringList open = entries(u"OPEN TEAM TASKS"_s);
        QCOMPARE(open.size(), tasks ? 12 : 0);
        if (tasks)
            QCOMPARE(open.first(), u"Check the launch checklist (Priya Raman)"_s);
    }

    // Speech that asks the user about a prep line calls the brain at once, before the trigger
    // would: at most once every 15 s, and never again for the same new speech.
    void aPrepLineWakesTheBrainOncePerWindow()
    {
        preferTheOwnModel();
        fx->writeSharedNotes({u"Hiring budget for Q3"_s});
        QList<Said> said{{u"Ben Clarke"_s, u"Ana, what is the hiring budget for Q3?"_s}};
        fx->say(said);
        LiveTranscriptModel transcript;
        QVERIFY(fx->listen(transcript, 1));
        MeetingAssistantModel assistant;
        QCOMPARE(fx->begin(assistant, &transcript), std::optional<bool>(true));
        QCOMPARE(assistant.checks()->activeBrainName(), u"apple"_s);
        auto stepAt = [&](int seconds) {
            fx->now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC).addSecs(seconds);
            await(assistant.checks()->step());
            return assistant.checks()->checksRun();
        };
        QCOMPARE(stepAt(100), 1); // 47 characters: the trigger alone waits for 250

        said.append({u"Ben Clarke"_s, u"Ana, is the hiring budget final?"_s});
        fx->say(said);
        QVERIFY(fx->listen(transcript, 2));
        QCOMPARE(stepAt(110), 1); // 10 s after the last wake
        setModelAvailable(false); // the next calls fail: their speech stays new
        QCOMPARE(stepAt(116), 2);
        QCOMPARE(assistant.checks()->failureCount(), 1);
        QCOMPARE(stepAt(132), 2); // the same speech again

        said.append({u"Ben Clarke"_s, u"Ana, who approves the hiring budget?"_s});
        fx->say(said);
        QVERIFY(fx->listen(transcript, 3));
        QCOMPARE(stepAt(133), 3);
    }

    // While the service says it is catching up the cursor stays, so the next window starts at
    // the same line; once it has caught up the cursor moves past what that step read.
    void theCursorWaitsWhileTheServiceCatchesUp()
    {
        auto answers = std::make_shared<QList<QJsonObject>>(
            QList<QJsonObject>{{{u"cursor"_s, u"c1"_s}, {u"catchingUp"_s, true}},
                               {{u"cursor"_s, u"c2"_s}, {u"catchingUp"_s, false}}});
        fx->service->override("POST", u"/team/:teamId/reviews/:uriId/assistant/tick"_s,
                              [answers](const LocalService::Request &, LocalService::Reply &r) {
                                  r.envelope(answers->takeFirst());
                              });
        QList<Said> said{{u"Priya Raman"_s, u"Let us go through the launch budget before "
                                            u"Friday, region by region."_s}};
        fx->say(said);
        LiveTranscriptModel transcript;
        QVERIFY(fx->listen(transcript, 1));
        MeetingAssistantModel assistant;
        QCOMPARE(fx->begin(assistant, &transcript), std::optional<bool>(true));
        fx->now = fx->now.addSecs(30);
        await(assistant.checks()->step());
        QCOMPARE(assistant.checks()->checksRun(), 1);
        QCOMPARE(assistant.checks()->transcriptCursor(), 0);
        QCOMPARE(assistant.checks()->serverTranscriptCursor(), std::optional<QString>(u"c1"_s));

        said.append({u"Ben Clarke"_s, u"Finance wants the numbers split by channel too."_s});
        said.append({u"Priya Raman"_s, u"Then we meet again on Thursday."_s});
        fx->say(said);
        QVERIFY(fx->listen(transcript, 3));
        fx->now = fx->now.addSecs(6);
        await(assistant.checks()->step());
        QCOMPARE(assistant.checks()->checksRun(), 2);
        QCOMPARE(assistant.checks()->transcriptCursor(), 3);
        const QList<LocalService::Request> ticks = fx->requestsTo("POST", u"/assistant/tick"_s);
        QCOMPARE(ticks.last().query.queryItemValue(u"after"_s), u"c1"_s);
    }

    // Every 60th step that has a brain and no call in flight rebuilds the background first;
    // steps that find a call in flight do not count.
    void theBackgroundIsRebuiltEverySixtiethStep()
    {
        auto held = std::make_shared<std::optional<LocalService::Reply>>();
        fx->service->override("POST", u"/team/:teamId/reviews/:uriId/assistant/tick"_s,
                              [held](const LocalService::Request &, LocalService::Reply &r) {
                                  *held = r; // answered below
                              });
        fx->say({{u"Priya Raman"_s, u"Let us go through the launch budget before Friday, "
                                    u"region by region."_s}});
        LiveTranscriptModel transcript;
        QVERIFY(fx->listen(transcript, 1));
        MeetingAssistantModel assistant;
        QCOMPARE(fx->begin(assistant, &transcript), std::optional<bool>(true));
        auto rebuilds = [this] { return fx->requestsTo("GET", u"/action-items"_s).size(); };
        const qsizetype before = rebuilds();
        fx->now = fx->now.addSecs(30);

        QSignalSpy stepped(assistant.checks(), &AssistantChecks::stepped);
        assistant.checks()->step(); // the first step; its call waits
        QTRY_VERIFY_WITH_TIMEOUT(held->has_value(), 10000);
        for (int i = 0; i < 5; ++i)
            await(assistant.checks()->step()); // a call in flight: not counted
        held->value().envelope(QJsonObject());
        QVERIFY(stepped.wait(10000));
        for (int i = 2; i < 60; ++i)
            await(assistant.checks()->step());
        QCOMPARE(rebuilds(), before);
        await(assistant.checks()->step());
        QCOMPARE(rebuilds(), before + 1);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(AssistantTickTest, Gui)
#include "tst_assistanttick.moc"
