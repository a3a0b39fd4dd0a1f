// The calendar event actions over the real centre signed in against the local service with its
// demo calendar: the notetaker request with and without the series scope (and what the service
// then records), one request at a time held until the owner's refresh is in, a failure kept for
// its own event, and recording on this computer through the recorder.

#include "API/CalendarApi.h"
#include "Await.h"
#include "CalendarDemo.h"
#include "Models/CalendarEventActions.h"
#include "WindowFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct EventActionsFixture {
    WindowFixture window;
    CalendarEventActions actions;
    QList<CalendarEvent> events;
    QList<QJsonObject> confirmBodies;
    QDateTime now = QDateTime::currentDateTime();

    EventActionsFixture()
    {
        LocalService::addCalendarDemoEvents(*window.service, now);
        window.service->setObserver([this](const LocalService::Request &request) {
            if (request.method == "POST" && request.path.endsWith(u"/confirm"_s))
                confirmBodies << request.json().toObject();
        });
        actions.setApi(window.app->api());
        actions.setAuth(window.auth());
        actions.setRecorder(&window.recorder);
        actions.setNavigator(window.app->navigator());
        refresh();
    }
    void refresh()
    {
        const std::optional<bool> upcoming;
        const std::optional<qint64> limit = 500;
        const QStringList everyone{u"u_ana"_s, u"u_ben"_s, u"u_chen"_s, u"u_dana"_s};
        const std::optional<CalendarApi::TimeWindow> around =
            CalendarApi::TimeWindow{now.addDays(-30), now.addDays(30)};
        events = TestSupport::await(
            window.app->api()->calendar().calendarEvents(upcoming, limit, everyone, around));
        actions.setEvents(events);
    }
    CalendarEvent find(const QString &id) const
    {
        for (const CalendarEvent &e : events) {
            if (e.id == id)
                return e;
        }
        return {};
    }
    // Ana's stand-up occurrences from `from` on, whether each is confirmed.
    QList<bool> standUpsConfirmedFrom(const QDate &from) const
    {
        QList<bool> confirmed;
        for (const CalendarEvent &e : events) {
            if (e.id.startsWith(u"cd_standup_ana_"_s) && e.start &&
                e.start->date().toLocalTime().date() >= from)
                confirmed << e.confirmed.value_or(false);
        }
        return confirmed;
    }
    // The next weekday's stand-up of Ana (today's may be over).
    QString nextStandUp() const
    {
        QDate day = now.date().addDays(1);
        while (day.dayOfWeek() > 5)
            day = day.addDays(1);
        return u"cd_standup_ana_"_s + day.toString(u"yyyyMMdd"_s);
    }
};

// A notetaker meeting that is live now, with its call link.
class LiveNotetaker : public MeetingOverlay {
public:
    QString liveMeetingId() const override { return u"rv_live"_s; }
    QString liveMeetingTitle() const override { return u"Weekly sync"_s; }
    QString liveMeetingCallUrl() const override
    {
        return u"https://meet.google.com/abc-defg-hij"_s;
    }
    QString liveMeetingStatus() const override { return u"in_call"_s; }
    bool liveMeetingInCall() const override { return true; }
};

} // namespace

class CalendarEventActionsTests : public QObject {
    Q_OBJECT
private slots:
    void confirmsWithTheChosenScope_data()
    {
        QTest::addColumn<bool>("recurring");
        QTest::addColumn<int>("scope"); // -1: no choice offered
        QTest::addColumn<QJsonValue>("sent");
        QTest::addColumn<bool>("laterRecorded");
        QTest::newRow("single event: no series flag")
            << false << -1 << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("just this meeting") << true << 0 << QJsonValue(false) << false;
        QTest::newRow("this and future meetings") << true << 1 << QJsonValue(true) << true;
    }
    void confirmsWithTheChosenScope()
    {
        QFETCH(bool, recurring);
        QFETCH(int, scope);
        QFETCH(QJsonValue, sent);
        QFETCH(bool, laterRecorded);
        EventActionsFixture f;
        const QString id = recurring ? f.nextStandUp() : u"cd_webinar"_s;
        QVERIFY(!f.find(id).id.isEmpty());
        int refreshes = 0;
        f.actions.setRefresh([&]() -> QCoro::Task<void> {
            ++refreshes;
            f.refresh();
            co_return;
        });
        QSignalSpy confirmed(&f.actions, &CalendarEventActions::confirmed);

        f.actions.requestConfirmation(id);
        if (recurring) {
            // The choice comes first; nothing is sent until it is made.
            QCOMPARE(f.actions.recordScopeEventId(), id);
            QCOMPARE(f.actions.recordScopeTitle(), u"Daily stand-up"_s);
            QVERIFY(!f.actions.isConfirming());
            f.actions.requestConfirmation(u"cd_webinar"_s); // ignored while the choice is open
            QVERIFY(!f.actions.isConfirming());
            f.actions.chooseScope(scope);
            QVERIFY(f.actions.recordScopeEventId().isEmpty());
        }
        QCOMPARE(f.actions.confirmingEventId(), id);
        f.actions.confirm(u"cd_partner"_s); // one request at a time
        QTRY_COMPARE(confirmed.size(), 1);
        QVERIFY(!f.actions.isConfirming());
        QCOMPARE(refreshes, 1);
        QCOMPARE(f.confirmBodies.size(), 1);
        QCOMPARE(f.confirmBodies[0].value(u"teamId"_s).toString(), u"tm_lumen"_s);
        QCOMPARE(f.confirmBodies[0].value(u"applyToSeries"_s), sent);
        QVERIFY(f.find(id).confirmed.value_or(false));
        if (recurring) {
            // The series scope records this and the later occurrences on the same calendar.
            const QList<bool> later =
                f.standUpsConfirmedFrom(f.find(id).start->date().toLocalTime().date().addDays(1));
            QVERIFY(!later.isEmpty());
            for (bool on : later)
                QCOMPARE(on, laterRecorded);
            QVERIFY(!f.find(u"cd_standup_ben_"_s + id.mid(15)).confirmed.value_or(false));
        }
    }

    void aFailureStaysWithItsEvent()
    {
        EventActionsFixture f;
        f.window.service->override(
            "POST", u"/calendar/events/:id/confirm"_s,
            [](const LocalService::Request &request, LocalService::Reply &reply) {
                if (request.param(u"id"_s) == u"cd_webinar"_s)
                    reply.error(409, u"calendar_conflict"_s, u"The event moved"_s);
                else
                    reply.envelope(QJsonObject{});
            });
        QSignalSpy failed(&f.actions, &CalendarEventActions::failed);
        QSignalSpy confirmed(&f.actions, &CalendarEventActions::confirmed);
        f.actions.confirm(u"cd_webinar"_s);
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(!f.actions.isConfirming());
        QCOMPARE(f.actions.failureFor(u"cd_webinar"_s), u"The event moved"_s);
        QCOMPARE(f.actions.error(), u"The event moved"_s);

        // Another event's request clears the page's error but not the first event's failure.
        f.actions.confirm(u"cd_partner"_s);
        QVERIFY(f.actions.error().isEmpty());
        QTRY_COMPARE(confirmed.size(), 1);
        QCOMPARE(f.actions.failureFor(u"cd_webinar"_s), u"The event moved"_s);
        QVERIFY(f.actions.failureFor(u"cd_partner"_s).isEmpty());
    }

    void aVanishedEventClosesItsChoice()
    {
        EventActionsFixture f;
        const QString id = f.nextStandUp();
        f.actions.requestConfirmation(id);
        QCOMPARE(f.actions.recordScopeEventId(), id);
        f.actions.setEvents({});
        QVERIFY(f.actions.recordScopeEventId().isEmpty());
        f.actions.chooseScope(1);
        QVERIFY(!f.actions.isConfirming());
        QVERIFY(f.confirmBodies.isEmpty());
    }

    // Without an active workspace nothing is sent: a single event's request does nothing, and a
    // recurring one's choice still closes when a button is pressed.
    void withoutAWorkspaceNothingIsSent()
    {
        EventActionsFixture f;
        const QString id = f.nextStandUp();
        f.actions.requestConfirmation(id);
        QCOMPARE(f.actions.recordScopeEventId(), id);
        f.actions.setAuth(nullptr);
        QSignalSpy changed(&f.actions, &CalendarEventActions::stateChanged);
        f.actions.chooseScope(1);
        QVERIFY(f.actions.recordScopeEventId().isEmpty());
        QCOMPARE(changed.size(), 1);

        f.actions.requestConfirmation(u"cd_webinar"_s);
        QVERIFY(f.actions.recordScopeEventId().isEmpty());
        QVERIFY(!f.actions.isConfirming());
        QVERIFY(f.actions.error().isEmpty());
        QVERIFY(f.confirmBodies.isEmpty());
    }

    void recordsOnThisComputer()
    {
        EventActionsFixture f;
        f.window.recorder.setTitle(u"old"_s);
        f.window.recorder.setCaptureMic(false);
        f.actions.recordLocally(u"cd_partner"_s);
        QCOMPARE(f.window.recorder.title(), u"Partner call: Kestrel"_s);
        QCOMPARE(f.window.recorder.callUrl(), u"https://whereby.com/kestrel-partner"_s);
        // The event's people go with it, so the recorder need not look the event up again.
        const QStringList attendees = f.actions.event(u"cd_partner"_s)->participantRoster();
        QVERIFY(!attendees.isEmpty());
        QCOMPARE(f.window.recorder.expectedAttendees(), attendees);
        QVERIFY(f.window.recorder.captureMic() && f.window.recorder.captureSystemAudio());
        QCOMPARE(f.window.recorder.calls, QStringList{u"start"_s});
        QVERIFY(f.window.app->navigator()->showRecorder());

        // Another event while that recording runs: it keeps its own title, link and invitees.
        f.window.recorder.setPhase(Recorder::Phase::Recording);
        f.actions.recordLocally(u"cd_interview"_s);
        QCOMPARE(f.window.recorder.title(), u"Partner call: Kestrel"_s);
        QCOMPARE(f.window.recorder.expectedAttendees(), attendees);
        QCOMPARE(f.window.recorder.calls, QStringList{u"start"_s});
    }

    // The rail's "Start recording" hands over to the program's start, as the window wires it: a
    // meeting on no calendar has no title, link or invitees of its own, so a live notetaker
    // meeting's are taken; a recording already running is only brought on screen, untouched.
    void recordsAnUnscheduledMeeting()
    {
        EventActionsFixture f;
        LiveNotetaker live;
        f.window.app->setOverlay(&live);
        QObject::connect(&f.actions, &CalendarEventActions::startRecordingRequested,
                         f.window.app.get(), &App::startRecordingAndOpen);
        TestRecorder &recorder = f.window.recorder;
        recorder.setTitle(u"Left over"_s);
        recorder.setCallUrl(u"https://meet.example.com/old"_s);
        recorder.setExpectedAttendees({u"Someone"_s});
        recorder.setCaptureMic(false);
        f.actions.recordUnscheduled();
        QCOMPARE(recorder.title(), u"Weekly sync"_s);
        QCOMPARE(recorder.callUrl(), u"https://meet.google.com/abc-defg-hij"_s);
        QVERIFY(recorder.expectedAttendees().isEmpty());
        QVERIFY(recorder.captureMic() && recorder.captureSystemAudio());
        QCOMPARE(recorder.calls, QStringList{u"start"_s});
        QVERIFY(f.window.app->navigator()->showRecorder());

        // While it records, nothing of the recording changes.
        recorder.setPhase(Recorder::Phase::Recording);
        recorder.setTitle(u"Pipeline review"_s);
        recorder.setCallUrl(u"https://zoom.us/j/42"_s);
        recorder.setExpectedAttendees({u"Ana"_s, u"Ben"_s});
        recorder.setCaptureSystemAudio(false);
        f.window.app->navigator()->goBack();
        QVERIFY(!f.window.app->navigator()->showRecorder());
        f.actions.recordUnscheduled();
        QCOMPARE(recorder.title(), u"Pipeline review"_s);
        QCOMPARE(recorder.callUrl(), u"https://zoom.us/j/42"_s);
        QCOMPARE(recorder.expectedAttendees(), (QStringList{u"Ana"_s, u"Ben"_s}));
        QVERIFY(recorder.captureMic() && !recorder.captureSystemAudio());
        QCOMPARE(recorder.calls, QStringList{u"start"_s});
        QVERIFY(f.window.app->navigator()->showRecorder());
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(CalendarEventActionsTests, Gui)
#include "tst_calendareventactions.moc"
