// A session's preparation against the local service: a start-up briefing asked for the last
// call never reaches the next one, personal notes that cannot be loaded leave the session
// running, and the meeting's summary style and the user's calendar role choose the type and seat.

#include "AssistantSessionFixture.h"

using namespace Qt::StringLiterals;
using TestSupport::await;

class AssistantPrepTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AssistantSessionFixture> fx;

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<AssistantSessionFixture>();
        QVERIFY(fx->setUp());
    }
    void cleanup() { fx.reset(); }

    // The call switches while the last call's briefing is still asked for: its answer, arriving
    // once the next call's notes are in, is not shown for the next call, which asks for its own.
    void aLateBriefingOfTheLastCallIsNotShownInTheNext()
    {
        const QString next = u"northwind-renewal"_s;
        // No background for either call, and no notes: the two briefings' inputs read the same.
        fx->service->override("GET", u"/team/:teamId/action-items"_s,
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.envelope(QJsonArray());
                              });
        fx->service->override("GET", u"/team/:teamId/reviews"_s,
                              [](const LocalService::Request &, LocalService::Reply &reply) {
                                  reply.envelope(QJsonObject{{u"reviews"_s, QJsonArray()}});
                              });
        using Held = std::pair<QString, LocalService::Reply>;
        auto held = std::make_shared<QList<Held>>();
        fx->service->override("POST", u"/team/:teamId/reviews/:uriId/assistant/briefing"_s,
                              [held](const LocalService::Request &r, LocalService::Reply &reply) {
                                  held->append({r.param(u"uriId"_s), reply});
                              });
        auto answer = [](Held &h) {
            h.second.envelope(QJsonObject{{u"understanding"_s, u"Briefing of "_s + h.first}});
        };

        MeetingAssistantModel assistant;
        fx->configure(assistant);
        QSignalSpy prepared(&assistant, &MeetingAssistantModel::prepared);
        assistant.start(fx->api.get(), fx->auth.get(), AssistantSessionFixture::meeting, {}, {},
                        nullptr, nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(held->size(), 1, 10000); // its preparation waits for it
        QCOMPARE(held->first().first, AssistantSessionFixture::meeting);

        QStringList shown; // the briefings shown from here on
        connect(assistant.briefing(), &AssistantBriefingModel::briefingChanged, this,
                [&] { shown << assistant.briefing()->summary(); });
        QSignalSpy refreshed(assistant.briefing(), &AssistantBriefingModel::briefingRefreshed);
        assistant.start(fx->api.get(), fx->auth.get(), next, {}, {}, nullptr, nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(held->size(), 2, 10000);
        QCOMPARE(held->last().first, next);

        answer((*held)[0]); // the last call's answer comes in first
        QVERIFY(refreshed.wait(10000));
        answer((*held)[1]);
        QTRY_COMPARE_WITH_TIMEOUT(prepared.size(), 1, 10000); // the next call's
        QVERIFY(prepared.first().first().toBool());
        QCOMPARE(assistant.briefing()->summary(), u"Briefing of "_s + next);
        QVERIFY2(!shown.contains(u"Briefing of "_s + AssistantSessionFixture::meeting),
                 qPrintable(shown.join(u'|')));
    }

    // Personal notes that cannot be loaded are notes the assistant cannot use, not a reason to
    // stop: the session prepares and steps, and nothing is written over those notes.
    void personalNotesThatFailToLoadLeaveTheSessionRunning()
    {
        fx->service->override(
            "GET", u"/team/:teamId/reviews/:uriId/notes"_s,
            [](const LocalService::Request &r, LocalService::Reply &reply) {
                if (r.query.queryItemValue(u"scope"_s) == u"personal"_s)
                    reply.error(500, u"internal"_s, u"Try again"_s);
                else
                    reply.envelope(QJsonObject{{u"cursor"_s, u"0"_s}, {u"blocks"_s, QJsonArray()}});
            });
        fx->say({{u"Priya Raman"_s, u"Let us go through the launch budget before Friday, region "
                                    u"by region please."_s}});
        LiveTranscriptModel transcript;
        QVERIFY(fx->listen(transcript, 1));
        MeetingAssistantModel assistant;
        QCOMPARE(fx->begin(assistant, &transcript), std::optional<bool>(true));
        QVERIFY(assistant.running());
        QVERIFY(!assistant.notes()->prepContext({}).personalAvailable);
        QVERIFY(!assistant.briefing()->personalPrepAvailable());
        fx->now = fx->now.addSecs(30);
        await(assistant.checks()->step());
        QCOMPARE(assistant.checks()->checksRun(), 1);
        assistant.stop();
        for (const LocalService::Request &r : fx->requestsTo("PATCH", u"/notes"_s))
            QVERIFY(r.query.queryItemValue(u"scope"_s) != u"personal"_s);
    }

    // Without a type and seat of its own in the status section, the session takes the type from
    // the meeting's summary style and the seat from the user's role in its calendar event.
    void theMeetingsStyleAndRoleChooseTypeAndSeat_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("role"); // "organizer", "attendee" or none (no event)
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("seat");
        QTest::newRow("a sales call")
            << u"sales-call"_s << u"attendee"_s << u"sales"_s << u"seller"_s;
        QTest::newRow("a stand-up the user runs")
            << u"standup"_s << u"organizer"_s << u"standup"_s << u"host"_s;
        QTest::newRow("a stand-up without an event")
            << u"standup"_s << QString() << u"standup"_s << u"member"_s;
        QTest::newRow("a presentation the user attends")
            << u"presentation"_s << u"attendee"_s << u"presentation"_s << u"audience"_s;
        QTest::newRow("a style the assistant does not know")
            << u"design"_s << u"organizer"_s << u"general"_s << u"host"_s;
    }
    void theMeetingsStyleAndRoleChooseTypeAndSeat()
    {
        QFETCH(QString, style);
        QFETCH(QString, role);
        QFETCH(QString, type);
        QFETCH(QString, seat);
        fx->editMeeting(AssistantSessionFixture::meeting, {{u"style"_s, style}});
        if (!role.isEmpty()) {
            QJsonArray events = fx->service->state().value(u"calendarEvents"_s).toArray();
            events.prepend(
                QJsonObject{{u"id"_s, u"ev_weekly"_s},
                            {u"reviewUriId"_s, AssistantSessionFixture::meeting},
                            {u"attendees"_s,
                             QJsonArray{QJsonObject{{u"email"_s, u"ana.ortiz@lumenlabs.example"_s},
                                                    {u"organizer"_s, role == u"organizer"_s}}}}});
            fx->service->state().insert(u"calendarEvents"_s, events);
        }
        MeetingAssistantModel assistant;
        QCOMPARE(fx->begin(assistant, nullptr), std::optional<bool>(true));
        QCOMPARE(assistant.tuning()->meetingTypeName(), type);
        QCOMPARE(assistant.tuning()->side(), seat);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(AssistantPrepTest, Gui)
#include "tst_assistantprep.moc"
