// The one owner of the call's assistant against the local service: which call gets a model, when
// it is replaced, and that a notetaker's call listens through the user's own microphone only with
// on-device listening on.

#include "Automation/CallAssistantHost.h"
#include "AutomationHarness.h"
#include "AutomationTests.h"
#include "Live/MeetingAssistantModel.h"
#include "Live/RemoteLiveSession.h"
#include "Preferences/DesktopPrefs.h"
#include "SignedInService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

Review watchedMeeting(const QJsonValue &attendees = QJsonValue::Undefined)
{
    QJsonObject review{{"id", "rev-77"},
                       {"uriId", "weekly-sync-77"},
                       {"title", "Weekly sync"},
                       {"status", "recording"},
                       {"callUrl", "https://meet.example.com/wee-kly"}};
    if (!attendees.isUndefined())
        review.insert("attendees", attendees);
    return Review::fromJson(review);
}

} // namespace

void CallAssistantHostTests::followsTheCallUnderWay()
{
    SignedInService f;
    QVERIFY(f.ready());
    // Spoken questions come from the live transcript here (no microphone is opened).
    DesktopPrefs::shared().setVoiceWakeOnDevice(false);
    CallAssistantHost host(f.api.get(), f.auth.get(), f.defaults.get());
    QSignalSpy changed(&host, &CallAssistant::modelChanged);
    MeetingRecorder recorder;
    host.setRecorder(&recorder);
    QVERIFY(!host.model());
    QCOMPARE(changed.count(), 0);

    // A watched notetaker call: its assistant, over the session's live transcript, knowing who
    // the meeting invited (the people a question may tag, the brain's attendees).
    const QStringList invitees{QStringLiteral("Chen Wei"), QStringLiteral("Dana Moss")};
    RemoteLiveSession session(watchedMeeting(QJsonArray::fromStringList(invitees)));
    host.setRemoteSession(&session);
    QPointer<MeetingAssistantModel> remote = host.model();
    QVERIFY(remote);
    QCOMPARE(remote->reviewUriId(), QStringLiteral("weekly-sync-77"));
    QCOMPARE(remote->call().attendees, invitees);
    QCOMPARE(remote->call().peopleNames(), invitees);
    QCOMPARE(remote->call().meeting.attendeeNames, invitees);
    QCOMPARE(remote->checks()->activeBrainName(), QStringLiteral("cloud"));
    QCOMPARE(remote->ask()->voiceStatus(),
             QStringLiteral("Voice: on-device listening off; using the live transcript"));
    QVERIFY(!remote->ask()->ownMicrophoneOpen());
    QCOMPARE(changed.count(), 1);

    // A recording starts (the automation drops the watched call): no assistant until its meeting
    // exists, then one for it; the watched call's stopped and went.
    host.setRemoteSession(nullptr);
    recorder.setPhase(Recorder::Phase::Recording);
    QVERIFY(!host.model());
    QTRY_VERIFY(!remote);
    recorder.uriId = QStringLiteral("design-review-1");
    Q_EMIT recorder.phaseChanged();
    QPointer<MeetingAssistantModel> local = host.model();
    QVERIFY(local);
    QCOMPARE(local->reviewUriId(), QStringLiteral("design-review-1"));
    QTRY_COMPARE(local->notes()->statusReviewUriIdText(), QStringLiteral("design-review-1"));

    // The recorder learns who is invited after the start (its calendar lookup answers late): the
    // assistant follows, and the people a question may tag with it.
    QVERIFY(local->call().attendees.isEmpty());
    QSignalSpy people(local->ask(), &AssistantAskModel::peopleChanged);
    const QStringList invited{QStringLiteral("Anna Smith"), QStringLiteral("Ben Ortiz")};
    recorder.setExpectedAttendees(invited);
    QCOMPARE(local->call().attendees, invited);
    QCOMPARE(local->call().peopleNames(), invited);
    QCOMPARE(people.count(), 1);

    // The same recording again (a pause, a resume): the same model, no change.
    const int before = changed.count();
    recorder.setPaused(true);
    Q_EMIT recorder.phaseChanged();
    QCOMPARE(host.model(), local.data());
    QCOMPARE(changed.count(), before);

    // The recording ends: its assistant stops and goes.
    recorder.setPhase(Recorder::Phase::Stopping);
    QVERIFY(!host.model());
    QCOMPARE(changed.count(), before + 1);
    QTRY_VERIFY(!local);
    DesktopPrefs::shared().setVoiceWakeOnDevice(true);
}
