#include "MeetingPanelTests.h"

#include "API/MeetingsApi.h"
#include "AppStandIns.h"
#include "Await.h"
#include "CalendarDemo.h"
#include "ClientIdle.h"
#include "Features/MeetingPanel/MeetingDetailsPanelModel.h"
#include "ListModelChecker.h"
#include "PanelFixture.h"
#include "RouteHelpers.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using TestSupport::await;

using namespace PanelTesting;

void MeetingPanelModelTests::opensAMeetingAndFillsTheDraft()
{
    PanelFixture f;
    f.open(kKickoff);
    // The spinner shows from the first moment, before the pause ends.
    QVERIFY(f.panel->loading());
    QTRY_VERIFY(f.settled());
    QCOMPARE(f.panel->shown(), MeetingDetailsPanelModel::ShownItem::Meeting);
    QCOMPARE(f.panel->draft()->title(), u"Harbor Freight pilot kickoff"_s);
    QCOMPARE(f.panel->draft()->recordingMode(), u"video"_s);
    QCOMPARE(f.panel->draft()->language(), u"en"_s);
    QCOMPARE(f.panel->summary()->headerTitle(), u"Harbor Freight pilot kickoff"_s);
    QVERIFY(f.panel->summary()->headerMeta().startsWith(u"Dana Moss · "_s));
    QVERIFY(f.panel->summary()->recordRow().shown && f.panel->summary()->recordRow().switchOn);
    QCOMPARE(f.panel->summary()->notesRow().title, u"Meeting page"_s);
    QVERIFY(f.panel->draft()->isScheduled());
    QVERIFY(!f.panel->summary()->linkUrl().isEmpty());
    QVERIFY(!f.panel->members().isEmpty());
    // The members are asked for once; a later load has them.
    await(f.panel->load());
    QCOMPARE(f.window.requests(u"GET /team/tm_lumen 200"_s), 1);
    // A title of spaces falls back to the meeting's own, and cannot be saved.
    f.panel->draft()->setTitle(u"   "_s);
    QCOMPARE(f.panel->summary()->headerTitle(), u"Harbor Freight pilot kickoff"_s);
    QVERIFY(!f.panel->canSave());
}

// Without the team's member list the meeting still shows, with no message and no one to add.
void MeetingPanelModelTests::teamMembersThatCannotBeLoadedAreDoneWithout()
{
    PanelFixture f;
    f.window.service->override("GET", u"/team/:teamId"_s,
                               [](const LocalService::Request &, LocalService::Reply &reply) {
                                   reply.error(500, u"server_error"_s, u"Members are away"_s);
                               });
    f.open(kKickoff);
    QTRY_VERIFY(f.settled());
    QTRY_COMPARE(f.window.requests(u"GET /team/tm_lumen 500"_s), 1);
    QTRY_VERIFY(!f.panel->loading());
    QCOMPARE(f.panel->shown(), MeetingDetailsPanelModel::ShownItem::Meeting);
    QVERIFY(f.panel->error().isEmpty());
    QVERIFY(f.panel->members().isEmpty());
    QVERIFY(f.panel->draft()->selectableMembers().isEmpty());
    QCOMPARE(f.panel->draft()->title(), u"Harbor Freight pilot kickoff"_s);
}

void MeetingPanelModelTests::noWorkspaceLeavesNoSpinner()
{
    PanelFixture f;
    f.open(kKickoff, {}, false);
    QVERIFY(f.panel->loading());
    QTRY_VERIFY(!f.panel->loading());
    QCOMPARE(f.panel->shown(), MeetingDetailsPanelModel::ShownItem::Nothing);
    QVERIFY(f.panel->error().isEmpty());
    QVERIFY(f.sent(u"GET /team/"_s).isEmpty());
}

void MeetingPanelModelTests::saveSendsTheSmallestEdit_data()
{
    QTest::addColumn<QVariantMap>("edits");
    QTest::addColumn<QString>("body"); // empty: nothing sent, the panel just closes
    QTest::newRow("nothing changed") << QVariantMap{} << QString();
    QTest::newRow("title differs by spaces")
        << QVariantMap{{u"title"_s, u"  Harbor Freight pilot kickoff "_s}} << QString();
    QTest::newRow("title") << QVariantMap{{u"title"_s, u" Pilot kickoff "_s}}
                           << u"{\"title\":\"Pilot kickoff\"}"_s;
    QTest::newRow("back to the team's defaults")
        << QVariantMap{{u"recordingMode"_s, u"teamDefault"_s}, {u"language"_s, u"team-default"_s}}
        << u"{\"language\":null,\"recordVideo\":null}"_s;
    QTest::newRow("audio only") << QVariantMap{{u"recordingMode"_s, u"audio"_s}}
                                << u"{\"recordVideo\":false}"_s;
    QTest::newRow("series flag on a single meeting")
        << QVariantMap{{u"style"_s, u"standup"_s}, {u"applyToSeries"_s, true}}
        << u"{\"style\":\"standup\"}"_s;
    // Dana's meeting: Ana may not change who sees it.
    QTest::newRow("privacy without the right to it")
        << QVariantMap{{u"visibility"_s, u"private"_s}, {u"viewer"_s, u"u_ben"_s}} << QString();
}

void MeetingPanelModelTests::saveSendsTheSmallestEdit()
{
    QFETCH(QVariantMap, edits);
    QFETCH(QString, body);
    PanelFixture f;
    f.open(kKickoff);
    QTRY_VERIFY(f.settled());
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        if (it.key() == u"viewer")
            f.panel->draft()->addViewer(it.value().toString());
        else
            QVERIFY(f.panel->draft()->setProperty(it.key().toLatin1(), it.value()));
    }
    QSignalSpy closed(f.panel.get(), &MeetingDetailsPanelModel::closeRequested);
    f.panel->save();
    QTRY_COMPARE(closed.size(), 1);
    const QStringList patches = f.sent(u"PATCH "_s);
    if (body.isEmpty()) {
        QVERIFY(patches.isEmpty());
        QCOMPARE(f.changedCalls, 0);
    } else {
        QCOMPARE(patches, QStringList{u"PATCH /team/tm_lumen/reviews/%1 %2"_s.arg(kKickoff, body)});
        QCOMPARE(f.changedCalls, 1);
    }
}

void MeetingPanelModelTests::clearedSettingsAreClearedOnTheService()
{
    PanelFixture f;
    f.open(kKickoff);
    QTRY_VERIFY(f.settled());
    // Only the style is sent: what the body leaves out stays as it was.
    f.panel->draft()->setStyle(u"tm"_s);
    f.panel->save();
    QTRY_COMPARE(f.changedCalls, 1);
    QJsonObject stored = f.stored(kKickoff);
    QCOMPARE(stored.value(u"language"_s).toString(), u"en"_s);
    QCOMPARE(stored.value(u"recordVideo"_s).toBool(), true);
    QCOMPARE(stored.value(u"style"_s).toString(), u"tm"_s);

    // Explicit nulls clear both, and the next opening shows the team's defaults.
    f.open(kKickoff);
    QTRY_VERIFY(f.settled());
    f.panel->draft()->setLanguage(u"team-default"_s);
    f.panel->draft()->setRecordingMode(u"teamDefault"_s);
    f.panel->save();
    QTRY_COMPARE(f.changedCalls, 2);
    stored = f.stored(kKickoff);
    QVERIFY(!stored.contains(u"language"_s));
    QVERIFY(!stored.contains(u"recordVideo"_s));
    f.open(kKickoff);
    QTRY_VERIFY(f.settled());
    QCOMPARE(f.panel->draft()->language(), u"team-default"_s);
    QCOMPARE(f.panel->draft()->recordingMode(), u"teamDefault"_s);
    QCOMPARE(f.panel->draft()->languageLabel(), u"Team default (English)"_s);
}

void MeetingPanelModelTests::failedSaveKeepsTheDraftAndRetries()
{
    PanelFixture f;
    int patches = 0;
    f.window.service->override("PATCH", u"/team/:teamId/reviews/:uriId"_s,
                               [&](const LocalService::Request &, LocalService::Reply &reply) {
                                   if (++patches == 1)
                                       reply.error(500, u"server_error"_s, u"Could not save"_s);
                                   else
                                       reply.json(QJsonObject{{u"success"_s, true}});
                               });
    f.open(kKickoff);
    QTRY_VERIFY(f.settled());
    QSignalSpy closed(f.panel.get(), &MeetingDetailsPanelModel::closeRequested);
    f.panel->draft()->setTitle(u"Renamed"_s);
    f.panel->save();
    QVERIFY(f.panel->saving());
    QVERIFY(!f.panel->canSave()); // no second press while it runs
    QTRY_VERIFY(!f.panel->saving());
    QCOMPARE(f.panel->error(), u"Could not save"_s);
    QCOMPARE(f.panel->draft()->title(), u"Renamed"_s);
    QCOMPARE(closed.size(), 0);
    QCOMPARE(f.changedCalls, 0);
    // Save is the retry.
    QVERIFY(f.panel->canSave());
    f.panel->save();
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(f.changedCalls, 1);
    QVERIFY(f.panel->error().isEmpty());
}

// The series checkbox: a recurring meeting's settings tab only.
void MeetingPanelModelTests::seriesCheckboxOnARecurringMeetingsSettings_data()
{
    QTest::addColumn<QString>("opened"); // a meeting's uri id, or "event:" and an event id
    QTest::addColumn<bool>("settingsTab");
    QTest::addColumn<bool>("shown");
    const QString review = u"cd-review-"_s + nextWeeksThursday();
    QTest::newRow("single meeting") << kKickoff << true << false;
    QTest::newRow("recurring meeting, details tab") << review << false << false;
    QTest::newRow("recurring meeting, settings tab") << review << true << true;
    QTest::newRow("recurring event without its meeting")
        << u"event:cd_standup_ana_"_s + laterWeekday() << true << false;
}

void MeetingPanelModelTests::seriesCheckboxOnARecurringMeetingsSettings()
{
    QFETCH(QString, opened);
    QFETCH(bool, settingsTab);
    QFETCH(bool, shown);
    PanelFixture f;
    if (opened.startsWith(u"event:"_s)) {
        const CalendarEvent event = f.event(opened.mid(6));
        QVERIFY(event.isRecurring && !event.reviewUriId);
        f.open(std::nullopt, QVariant::fromValue(event));
    } else {
        LocalService::addCalendarDemoEvents(*f.window.service);
        f.open(opened);
    }
    QTRY_VERIFY(f.settled());
    QVERIFY(f.panel->error().isEmpty());
    if (settingsTab)
        f.panel->setTab(MeetingDetailsPanelModel::Tab::Settings);
    QCOMPARE(f.panel->showSeriesCheckbox(), shown);
}

void MeetingPanelModelTests::stopAndRestoreWithinFourHours()
{
    PanelFixture f;
    f.open(kKickoff);
    QTRY_VERIFY(f.settled());
    // Not recurring: no question, no series flag; a second press while it runs sends nothing.
    f.panel->pressRecordSwitch();
    f.panel->pressRecordSwitch();
    QVERIFY(!f.panel->property("showStopScopeDialog").toBool());
    QTRY_VERIFY(f.settled());
    QCOMPARE(f.sent(u"POST "_s),
             QStringList{u"POST /team/tm_lumen/reviews/%1/cancel {}"_s.arg(kKickoff)});
    QCOMPARE(f.panel->summary()->badge().text, u"Deleted"_s);
    QCOMPARE(f.changedCalls, 1);
    QVERIFY(!f.panel->summary()->notesRow().enabled);
    const PanelActionRow off = f.panel->summary()->recordRow();
    QVERIFY(off.shown && !off.switchOn && off.enabled);
    QCOMPARE(off.caption, u"Recording is off. Turn it back on and the notetaker will join."_s);

    // Once the meeting lies more than 4 hours back it stays off.
    f.panel->setClock([] { return QDateTime::currentDateTimeUtc().addDays(3); });
    QVERIFY(!f.panel->summary()->recordRow().enabled);
    f.panel->pressRecordSwitch();
    QVERIFY(f.sent(u"POST /team/tm_lumen/reviews/%1/restore"_s.arg(kKickoff)).isEmpty());

    f.panel->setClock({});
    f.panel->pressRecordSwitch();
    QVERIFY(f.panel->restoring());
    QTRY_VERIFY(f.settled());
    QCOMPARE(f.sent(u"POST /team/tm_lumen/reviews/%1/restore"_s.arg(kKickoff)).size(), 1);
    QCOMPARE(f.panel->summary()->badge().text, u"Scheduled"_s);
    QCOMPARE(f.changedCalls, 2);
}

void MeetingPanelModelTests::confirmingAnEventTurnsThePanelIntoItsMeeting()
{
    PanelFixture f;
    const CalendarEvent webinar = f.event(u"cd_webinar"_s);
    QVERIFY(!webinar.isRecurring && webinar.hangoutLink);
    f.open(std::nullopt, QVariant::fromValue(webinar));
    QVERIFY(!f.panel->loading()); // an event alone never shows the spinner
    QTRY_VERIFY(f.settled());
    QCOMPARE(f.panel->shown(), MeetingDetailsPanelModel::ShownItem::Event);
    QCOMPARE(f.panel->summary()->headerTitle(), u"Product launch webinar"_s);
    QCOMPARE(f.panel->summary()->linkLabel(), u"Open in Zoom"_s);
    QVERIFY(f.panel->eventSettings()->switchEnabled());

    f.panel->pressEventRecordSwitch();
    QTRY_VERIFY(f.settled());
    QCOMPARE(f.sent(u"POST /calendar/"_s),
             QStringList{u"POST /calendar/events/cd_webinar/confirm {\"teamId\":\"tm_lumen\"}"_s});
    QCOMPARE(f.changedCalls, 1);
    QCOMPARE(f.panel->shown(), MeetingDetailsPanelModel::ShownItem::Meeting);
    QCOMPARE(f.panel->summary()->badge().text, u"Scheduled"_s);
    QVERIFY(f.panel->showSave() == false); // Details tab
    f.panel->setTab(MeetingDetailsPanelModel::Tab::Settings);
    QVERIFY(f.panel->showSave());
}

// A refused stop, restore or record shows the service's words, leaves the panel as it was and
// lets the user press again.
void MeetingPanelModelTests::recordSwitchFailuresCanBeRetried_data()
{
    QTest::addColumn<QString>("action"); // "stop", "restore" (a stopped meeting) or "record"
    QTest::newRow("stop a meeting") << u"stop"_s;
    QTest::newRow("restore a meeting") << u"restore"_s;
    QTest::newRow("record an event") << u"record"_s;
}

void MeetingPanelModelTests::recordSwitchFailuresCanBeRetried()
{
    QFETCH(QString, action);
    PanelFixture f;
    const bool event = action == u"record"_s;
    const QString route = event ? u"/calendar/events/:eventId/confirm"_s
                                : u"/team/:teamId/reviews/:uriId/"_s +
                                      (action == u"stop"_s ? u"cancel"_s : u"restore"_s);
    if (event)
        f.open(std::nullopt, QVariant::fromValue(f.event(u"cd_webinar"_s)));
    else
        f.open(kKickoff);
    QTRY_VERIFY(f.settled());
    const auto press = [&] {
        if (event)
            f.panel->pressEventRecordSwitch();
        else
            f.panel->pressRecordSwitch();
    };
    if (action == u"restore"_s) {
        press(); // stopped
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.panel->summary()->badge().text, u"Deleted"_s);
        f.changedCalls = 0;
        f.requests.clear();
    }
    f.window.service->override("POST", route,
                               [](const LocalService::Request &, LocalService::Reply &reply) {
                                   reply.error(500, u"server_error"_s, u"Try that again later"_s);
                               });
    const QString status = f.stored(kKickoff).value(u"status"_s).toString();
    const auto shown = f.panel->shown();
    const QString badge = f.panel->summary()->badge().text;
    press();
    QVERIFY(f.panel->cancelling() || f.panel->restoring() || f.panel->confirming());
    QTRY_VERIFY(f.settled());
    QVERIFY(!f.panel->cancelling() && !f.panel->restoring() && !f.panel->confirming());
    QCOMPARE(f.panel->error(), u"Try that again later"_s);
    QCOMPARE(f.panel->shown(), shown);
    QCOMPARE(f.panel->summary()->badge().text, badge);
    QCOMPARE(f.changedCalls, 0);
    QCOMPARE(f.stored(kKickoff).value(u"status"_s).toString(), status);

    // The switch answers again, and a success clears the message.
    f.window.service->dropOverride("POST", route);
    press();
    QTRY_VERIFY(f.settled());
    QVERIFY(f.panel->error().isEmpty());
    QCOMPARE(f.changedCalls, 1);
    QCOMPARE(f.sent(u"POST "_s).size(), 2);
}

void MeetingPanelModelTests::mergeIntoItselfIsShownNotFollowed()
{
    PanelFixture f;
    f.window.service->override(
        "GET", u"/team/:teamId/reviews/:uriId"_s,
        [](const LocalService::Request &request, LocalService::Reply &reply) {
            reply.envelope(QJsonObject{{u"status"_s, u"merged"_s},
                                       {u"canonical_review_uri_id"_s, request.param(u"uriId"_s)}});
        });
    f.open(kKickoff);
    QSignalSpy replaced(f.panel.get(), &MeetingDetailsPanelModel::replaceMeetingRequested);
    QTRY_VERIFY(f.settled());
    QCOMPARE(f.panel->error(), u"This meeting was linked to another meeting."_s);
    QCOMPARE(replaced.size(), 0);
    QVERIFY(!f.panel->loading());
}

// "Record locally" on an event hands the recorder its invitees (the call's assistant offers them
// to tag and hears their names); on a meeting the recorder looks them up itself.
void MeetingPanelModelTests::recordingAnEventLocallyHandsOverItsInvitees()
{
    PanelFixture f;
    const CalendarEvent webinar = f.event(u"cd_webinar"_s);
    QVERIFY(!webinar.participantRoster().isEmpty());
    f.open(std::nullopt, QVariant::fromValue(webinar));
    QTRY_VERIFY(f.settled());
    TestRecorder recorder;
    recorder.setExpectedAttendees({u"Someone from before"_s});
    f.panel->setProperty("recorder", QVariant::fromValue<Recorder *>(&recorder));
    QSignalSpy started(f.panel.get(), &MeetingDetailsPanelModel::startRecordingRequested);
    f.panel->recordLocally();
    QCOMPARE(started.count(), 1);
    QCOMPARE(recorder.title(), u"Product launch webinar"_s);
    QCOMPARE(recorder.expectedAttendees(), webinar.participantRoster());

    f.open(kKickoff);
    QTRY_VERIFY(f.settled());
    f.panel->setProperty("recorder", QVariant::fromValue<Recorder *>(&recorder));
    f.panel->recordLocally();
    QVERIFY(recorder.expectedAttendees().isEmpty());
}

// "Record locally" while a recording runs leaves that recording as it is (its title, link,
// invitees and sound); the program only brings it on screen.
void MeetingPanelModelTests::recordingLocallyLeavesARunningRecordingAlone()
{
    PanelFixture f;
    f.open(std::nullopt, QVariant::fromValue(f.event(u"cd_webinar"_s)));
    QTRY_VERIFY(f.settled());
    TestRecorder recorder;
    recorder.setTitle(u"Design review"_s);
    recorder.setCallUrl(u"https://meet.example.com/design"_s);
    recorder.setExpectedAttendees({u"Ana Lopez"_s, u"Ben Carter"_s});
    recorder.setCaptureMic(false);
    recorder.setCaptureSystemAudio(false);
    recorder.setPhase(Recorder::Phase::Recording);
    f.panel->setProperty("recorder", QVariant::fromValue<Recorder *>(&recorder));
    QSignalSpy started(f.panel.get(), &MeetingDetailsPanelModel::startRecordingRequested);
    f.panel->recordLocally();
    QCOMPARE(started.count(), 1);
    QCOMPARE(recorder.title(), u"Design review"_s);
    QCOMPARE(recorder.callUrl(), u"https://meet.example.com/design"_s);
    QCOMPARE(recorder.expectedAttendees(), (QStringList{u"Ana Lopez"_s, u"Ben Carter"_s}));
    QVERIFY(!recorder.captureMic());
    QVERIFY(!recorder.captureSystemAudio());
}

// Every demo event that links a meeting opens that meeting (past stand-ups, the call under way,
// the stopped one, the private one its attendees may see).
void MeetingPanelModelTests::demoEventsOpenTheMeetingsTheyLink()
{
    PanelFixture f;
    LocalService::addCalendarDemoEvents(*f.window.service);
    QStringList linked;
    for (const QJsonValue &v : f.window.service->state().value(u"calendarEvents"_s).toArray())
        if (v.toObject().contains(u"reviewUriId"_s))
            linked << v.toObject().value(u"id"_s).toString();
    QVERIFY(linked.contains(u"cd_retro"_s) && linked.contains(u"cd_oneonone"_s));
    for (const QString &id : std::as_const(linked)) {
        const CalendarEvent event = f.event(id);
        f.open(event.reviewUriId, QVariant::fromValue(event));
        QTRY_VERIFY(f.settled());
        QVERIFY2(f.panel->error().isEmpty(), qPrintable(id + u": "_s + f.panel->error()));
        QCOMPARE(f.panel->shown(), MeetingDetailsPanelModel::ShownItem::Meeting);
    }
}

void MeetingPanelModelTests::stoppingTheSeriesStopsItsLaterMeetings()
{
    PanelFixture f;
    const CalendarEvent standup = f.event(u"cd_standup_ana_"_s + laterWeekday());
    QVERIFY(standup.isRecurring);
    f.open(std::nullopt, QVariant::fromValue(standup));
    QTRY_VERIFY(f.settled());
    // A recurring event asks first; the series choice sends the flag.
    f.panel->pressEventRecordSwitch();
    QVERIFY(f.panel->property("showRecordScopeDialog").toBool());
    QVERIFY(f.sent(u"POST "_s).isEmpty());
    f.panel->chooseRecordScope(1);
    QTRY_COMPARE(f.panel->shown(), MeetingDetailsPanelModel::ShownItem::Meeting);
    QTRY_VERIFY(f.settled());
    QVERIFY(f.sent(u"POST /calendar/"_s).first().endsWith(u"\"applyToSeries\":true}"_s));
    // The series' meetings from this one on (the earlier ones took place and stay).
    const QString from = LocalService::find(*f.window.service, u"calendarEvents"_s, u"id"_s,
                                            u"cd_standup_ana_"_s + laterWeekday())
                             ->value(u"start"_s)
                             .toString();
    const auto seriesStatuses = [&] {
        QStringList statuses;
        for (const QJsonValue &v : f.window.service->state().value(u"reviews"_s).toArray())
            if (v.toObject().value(u"seriesId"_s) == u"cd_standup"_s &&
                v.toObject().value(u"callAt"_s).toString() >= from)
                statuses << v.toObject().value(u"status"_s).toString();
        return statuses;
    };
    QVERIFY(seriesStatuses().size() > 1);
    QVERIFY(!seriesStatuses().contains(u"deleted"_s));

    f.panel->pressRecordSwitch();
    QVERIFY(f.panel->property("showStopScopeDialog").toBool());
    f.panel->chooseStopScope(1);
    QTRY_VERIFY(f.settled());
    QVERIFY(f.sent(u"POST /team/"_s).first().endsWith(u"/cancel {\"applyToSeries\":true}"_s));
    QCOMPARE(seriesStatuses().count(u"deleted"_s), seriesStatuses().size());
}

void MeetingPanelModelTests::mergedMeetingOpensTheCanonicalOne()
{
    PanelFixture f;
    await(f.window.app->api()->meetings().mergeReview(u"tm_lumen"_s, u"design-review-settings"_s,
                                                      u"northwind-renewal"_s));
    f.open(u"design-review-settings"_s);
    QSignalSpy closed(f.panel.get(), &MeetingDetailsPanelModel::closeRequested);
    QSignalSpy replaced(f.panel.get(), &MeetingDetailsPanelModel::replaceMeetingRequested);
    QTRY_COMPARE(replaced.size(), 1);
    QCOMPARE(replaced.first().first().toString(), u"northwind-renewal"_s);
    QCOMPARE(closed.size(), 1);
    QVERIFY(!f.panel->loading());
}

void MeetingPanelModelTests::workspaceSwitchMidLoadDropsTheStaleAnswer()
{
    PanelFixture f;
    // Lumen Labs answers late with a stale record; the sandbox does not know the meeting.
    f.window.service->override(
        "GET", u"/team/:teamId/reviews/:uriId"_s,
        [](const LocalService::Request &request, LocalService::Reply &reply) {
            if (request.param(u"teamId"_s) != u"tm_lumen")
                return reply.error(404, u"not_found"_s, u"Meeting not found"_s);
            reply.after(400, [](LocalService::Reply late) {
                late.envelope(QJsonObject{{u"id"_s, u"rv"_s},
                                          {u"uriId"_s, u"harbor-pilot-kickoff"_s},
                                          {u"title"_s, u"Stale"_s},
                                          {u"status"_s, u"scheduled"_s}});
            });
        });
    f.open(kKickoff);
    QTRY_COMPARE(f.sent(u"GET /team/tm_lumen/reviews/"_s).size(), 1);
    f.window.auth()->selectTeam(u"tm_side"_s);
    QTRY_COMPARE(f.panel->error(), u"Meeting not found"_s);
    QTRY_VERIFY(f.settled());
    // The late answer arrives and is dropped.
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.window.app->api()->session()), 60000);
    QCOMPARE(f.panel->shown(), MeetingDetailsPanelModel::ShownItem::Nothing);
    QVERIFY(f.panel->draft()->title().isEmpty());
    QVERIFY(!f.panel->loading());
}

void MeetingPanelModelTests::eventVisibilitySavesAtOnceAndRollsBack()
{
    PanelFixture f;
    const CalendarEvent standup = f.event(u"cd_standup_ana_"_s + laterWeekday());
    QVERIFY(standup.meetingKey);
    f.open(std::nullopt, QVariant::fromValue(standup));
    QTRY_VERIFY(f.panel->eventSettings()->loaded());
    QTRY_VERIFY(!f.panel->members().isEmpty());
    auto checker = TestSupport::checkListModel(f.panel->eventSettings()->viewers());
    QCOMPARE(f.panel->eventSettings()->visibility(), u"team"_s);

    f.panel->eventSettings()->chooseVisibility(u"private"_s);
    QVERIFY(f.panel->eventSettings()->saving());
    QTRY_VERIFY(!f.panel->eventSettings()->saving());
    f.panel->eventSettings()->addViewer(u"u_ben"_s);
    QTRY_VERIFY(!f.panel->eventSettings()->saving());
    const QString path = u"PUT /calendar/events/%1/visibility "_s.arg(standup.id);
    QCOMPARE(
        f.sent(u"PUT "_s),
        (QStringList{
            path + u"{\"teamId\":\"tm_lumen\",\"accessLevel\":\"private\",\"viewerUserIds\":[]}"_s,
            path +
                u"{\"teamId\":\"tm_lumen\",\"accessLevel\":\"private\",\"viewerUserIds\":[\"u_ben\"]}"_s}));
    QCOMPARE(f.changedCalls, 2);
    QCOMPARE(f.panel->eventSettings()->viewers()->rows().first().primary, u"Ben Clarke"_s);

    // A refused change goes back to what was there and says why.
    f.window.service->override("PUT", u"/calendar/events/:eventId/visibility"_s,
                               [](const LocalService::Request &, LocalService::Reply &reply) {
                                   reply.error(500, u"server_error"_s, u"Try again later"_s);
                               });
    f.panel->eventSettings()->addViewer(u"u_chen"_s);
    QCOMPARE(f.panel->eventSettings()->viewerIds(), (QStringList{u"u_ben"_s, u"u_chen"_s}));
    QTRY_VERIFY(!f.panel->eventSettings()->saving());
    QCOMPARE(f.panel->eventSettings()->viewerIds(), QStringList{u"u_ben"_s});
    QCOMPARE(f.panel->error(), u"Try again later"_s);
    QCOMPARE(f.changedCalls, 2);
}

void MeetingPanelModelTests::eventVisibilityOfTheWrongShape_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("access level a number")
        << QByteArray(R"({"success":true,"data":{"accessLevel":5}})");
    QTest::newRow("viewers not a list") << QByteArray(
        R"({"success":true,"data":{"accessLevel":"private","viewerUserIds":"u_ben"}})");
    QTest::newRow("data a list") << QByteArray(R"({"success":true,"data":[]})");
    QTest::newRow("no envelope") << QByteArray(R"({"accessLevel":"private"})");
    QTest::newRow("not json") << QByteArray("<html>busy</html>");
}

// An unreadable series visibility says so (the field stays disabled on "Team"), and a retry that
// reads it enables the field.
void MeetingPanelModelTests::eventVisibilityOfTheWrongShape()
{
    QFETCH(QByteArray, body);
    PanelFixture f;
    const CalendarEvent standup = f.event(u"cd_standup_ana_"_s + laterWeekday());
    f.window.service->override("GET", u"/calendar/events/:eventId/visibility"_s,
                               [body](const LocalService::Request &, LocalService::Reply &reply) {
                                   reply.send(200, body);
                               });
    f.open(std::nullopt, QVariant::fromValue(standup));
    QTRY_VERIFY(f.panel->eventSettings()->failed());
    QVERIFY(!f.panel->eventSettings()->loaded());
    QCOMPARE(f.panel->eventSettings()->visibility(), u"team"_s);

    f.window.service->override("GET", u"/calendar/events/:eventId/visibility"_s,
                               [](const LocalService::Request &, LocalService::Reply &reply) {
                                   reply.envelope(
                                       QJsonObject{{u"accessLevel"_s, u"private"_s},
                                                   {u"viewerUserIds"_s, QJsonArray{u"u_ben"_s}}});
                               });
    f.panel->eventSettings()->retry();
    QVERIFY(!f.panel->eventSettings()->failed());
    QTRY_VERIFY(f.panel->eventSettings()->loaded());
    QVERIFY(!f.panel->eventSettings()->failed());
    QCOMPARE(f.panel->eventSettings()->visibility(), u"private"_s);
    QCOMPARE(f.panel->eventSettings()->viewerIds(), QStringList{u"u_ben"_s});
}
