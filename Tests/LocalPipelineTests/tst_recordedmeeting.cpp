// A call recorded with the program's own recorder, from the start to the meeting page, against
// the local service and a private sound server: who is expected at the call, what the live views
// and the finished meeting show of each recording, and the account lock that holds while the
// meeting is new and goes once the service has finished it.

#include "App/App.h"
#include "App/LiveSnapshotsFollow.h"
#include "Features/Recorder/RecorderPageModel.h"
#include "LocalServiceFixture.h"
#include "Pipeline.h"
#include "RecordedCall.h"
#include "Recorder/RecorderLiveFeeds.h"
#include "Recorder/RecordingController.h"
#include "WindowFixture.h"

#include <QColor>
#include <QFileInfo>
#include <QJsonArray>
#include <QTest>
#include <QUrlQuery>
#include <algorithm>

using Phase = Recorder::Phase;
using namespace Qt::Literals::StringLiterals;
using TestSupport::RecordedCall;

namespace {
const QString kLiveTranscript = u"/team/:teamId/reviews/:uriId/live-transcript"_s;
const QString kSpeakerStats = u"/team/:teamId/reviews/:uriId/speakers"_s;
} // namespace

class RecordedMeetingTest : public QObject {
    Q_OBJECT

    RecordedCall m_call;

    // The live transcript route answers with these lines and speakers for any meeting.
    static void scriptLiveTranscript(WindowFixture &fx, const QJsonArray &segments,
                                     const QJsonObject &speakers)
    {
        fx.service->override("GET", kLiveTranscript,
                             [=](const LocalService::Request &, LocalService::Reply &reply) {
                                 reply.envelope(QJsonObject{{u"cursor"_s, u"9"_s},
                                                            {u"segments"_s, segments},
                                                            {u"speakers"_s, speakers},
                                                            {u"status"_s, u"in_call"_s}});
                             });
    }

    static QString storedStatus(WindowFixture &fx, const QString &uriId)
    {
        for (const QJsonValue &value : fx.service->state().value(u"reviews"_s).toArray())
            if (value.toObject().value(u"uriId"_s).toString() == uriId)
                return value.toObject().value(u"status"_s).toString();
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        if (!m_call.start(120, &why))
            QSKIP(qPrintable(why));
    }
    void cleanup() { RecordedCall::clearRecordings(); }
    void cleanupTestCase() { m_call.stop(); }

    // Record, stop, the meeting opens on its snapshot and the account actions wait while the
    // service works; the meeting's page is left before the meeting is ready, and the program
    // itself frees the account actions once the service has finished the meeting.
    void theAccountLockIsGoneOnceTheMeetingIsReady()
    {
        WindowFixture fx;
        LocalService::Pipeline::Options options;
        options.stepMs = 300;
        fx.service->pipeline().setOptions(options);
        LiveSnapshotsFollow::followService(fx.app->snapshots(), fx.app->api(), fx.app->auth(), 200);
        RecordingController *recording = RecordedCall::programRecorder(*fx.app);
        RecorderPageModel recorderPage;
        recorderPage.setRecorder(recording);
        recorderPage.setProperty("navigator", QVariant::fromValue(fx.app->navigator()));
        recorderPage.setProperty("snapshots", QVariant::fromValue(fx.app->snapshots()));

        recording->setTitle(u"Lock check"_s);
        QVERIFY(RecordedCall::record(recording));
        const QString uriId = recording->reviewUriId().value_or(QString());
        QVERIFY(fx.app->meetingInProgress());
        // The call's sound has reached its file.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(LocalRecordingStore::wavPath(uriId)).size() > 44, 15000);
        recording->stop();
        // Saved: the recorder is idle again, the snapshot is kept and the meeting is opened.
        QTRY_COMPARE_WITH_TIMEOUT(fx.app->snapshots()->count(), 1, 30000);
        QCOMPARE(recording->phase(), Phase::Idle);
        QVERIFY(fx.app->meetingInProgress());
        QTRY_VERIFY_WITH_TIMEOUT(!fx.app->navigator()->openedMeetingId().isEmpty(), 10000);
        fx.app->navigator()->closeMeeting(); // the page is left at once

        QTRY_VERIFY_WITH_TIMEOUT(!fx.app->meetingInProgress(), 60000);
        QCOMPARE(fx.app->snapshots()->count(), 0);
        QCOMPARE(storedStatus(fx, uriId), u"ready"_s);
    }

    // A second recording starts from nothing: its snapshot holds none of the first one's lines or
    // notes, even when the last look at the live transcript fails. A line's speaker keeps one
    // name and one colour from the live view to the finished meeting, and the speaker cards
    // stay on show after the stop until the recorder is reset.
    void eachRecordingShowsOnlyItsOwnLinesUnderOneName()
    {
        WindowFixture fx;
        RecordingController *recording = RecordedCall::programRecorder(*fx.app);
        RecorderLiveFeeds *feeds = recording->liveFeeds();
        auto recorderPage = std::make_unique<RecorderPageModel>();
        recorderPage->setRecorder(recording);
        const QJsonObject speakers{
            {u"spk_0"_s, QJsonObject{{u"name"_s, u"Priya Raman"_s}, {u"color"_s, u"#123456"_s}}}};
        scriptLiveTranscript(fx,
                             QJsonArray{QJsonObject{{u"id"_s, u"a1"_s},
                                                    {u"startMs"_s, 0},
                                                    {u"endMs"_s, 2000},
                                                    {u"speaker"_s, u"spk_0"_s},
                                                    {u"text"_s, u"First call words"_s}}},
                             speakers);
        fx.service->override(
            "GET", kSpeakerStats, [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.envelope(QJsonArray{QJsonObject{{u"code"_s, u"spk_0"_s},
                                                      {u"name"_s, u"Priya Raman"_s},
                                                      {u"color"_s, u"#ABCDEF"_s},
                                                      {u"talkTimePercent"_s, 100}}});
            });

        QVERIFY(RecordedCall::record(recording));
        // Notes for the first call.
        QJsonObject summaries = fx.service->state().value(u"summaries"_s).toObject();
        QVERIFY(!summaries.isEmpty());
        summaries.insert(*recording->reviewUriId(), summaries.begin().value());
        fx.service->state().insert(u"summaries"_s, summaries);
        QTRY_COMPARE_WITH_TIMEOUT(recorderPage->transcript()->count(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(feeds->speakerStats()->count(), 1, 10000);
        // The live view names the speaker as the service does, in the service's colour.
        const QModelIndex group = recorderPage->transcript()->index(0, 0);
        const QHash<int, QByteArray> roles = recorderPage->transcript()->roleNames();
        const auto role = [&roles](const QByteArray &name) { return roles.key(name); };
        QCOMPARE(group.data(role("speakerName")).toString(), u"Priya Raman"_s);
        QCOMPARE(group.data(role("speakerColor")).value<QColor>(), QColor(0x12, 0x34, 0x56));
        // The speaker card agrees.
        const QVariantMap card = feeds->speakerStats()->cards().first().toMap();
        QCOMPARE(card.value(u"name"_s).toString(), u"Priya Raman"_s);
        QCOMPARE(QColor(card.value(u"color"_s).toString()), QColor(0x12, 0x34, 0x56));

        // Stopped with no page shown: the recorder keeps its result until it is reset.
        recorderPage.reset();
        recording->stop();
        QTRY_COMPARE_WITH_TIMEOUT(recording->phase(), Phase::Completed, 30000);
        std::optional<LiveMeetingSnapshot> first = recording->completedSnapshot();
        QVERIFY(first);
        QCOMPARE(first->transcript.size(), 1);
        QCOMPARE(first->transcript.first().speaker.name, u"Priya Raman"_s);
        QCOMPARE(QColor::fromRgba(first->transcript.first().speaker.rgb), QColor(0x12, 0x34, 0x56));
        QVERIFY(first->summary);
        // The statistics outlive the stop; the reset clears them.
        QCOMPARE(feeds->speakerStats()->count(), 1);
        recording->reset();
        QCOMPARE(feeds->speakerStats()->count(), 0);

        // The second call: the service hears nothing and its live transcript fails.
        fx.service->override("GET", kLiveTranscript,
                             [](const LocalService::Request &, LocalService::Reply &reply) {
                                 reply.error(500, u"down"_s, u"Down"_s);
                             });
        QVERIFY(RecordedCall::record(recording));
        // The stop comes once the live view has looked at the transcript and found it failing.
        const QString secondLive = *recording->reviewUriId() + u"/live-transcript"_s;
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(fx.service->requestLog().cbegin(), fx.service->requestLog().cend(),
                        [&secondLive](const QString &line) {
                            return line.startsWith(u"GET "_s) && line.contains(secondLive) &&
                                   line.endsWith(u" 500"_s);
                        }),
            10000);
        recording->stop();
        QTRY_COMPARE_WITH_TIMEOUT(recording->phase(), Phase::Completed, 30000);
        const std::optional<LiveMeetingSnapshot> second = recording->completedSnapshot();
        QVERIFY(second);
        QVERIFY(second->reviewUriId != first->reviewUriId);
        QCOMPARE(second->transcript.size(), 0);
        QVERIFY(!second->summary);
    }

    // A recording started from a call's link takes the people of that link's calendar event; the
    // link is compared without its scheme, query, trailing slash or capitals, and of a recurring
    // meeting's occurrences the one nearest to now counts.
    void theCallsCalendarEventNamesTheExpectedAttendees()
    {
        WindowFixture fx;
        RecordingController *recording = RecordedCall::programRecorder(*fx.app);
        QList<QUrlQuery> asked;
        fx.service->setObserver([&asked](const LocalService::Request &request) {
            if (request.method == "GET" && request.path.endsWith(u"/calendar/events"_s))
                asked.append(request.query);
        });
        // The calendar holds only this test's events: three occurrences of the weekly meeting,
        // the one nearest to now with someone new in it, and another call under way right now,
        // which only a match by time would take.
        QJsonObject weekly;
        for (const QJsonValue &value : fx.service->state().value(u"calendarEvents"_s).toArray())
            if (value.toObject().value(u"hangoutLink"_s).toString().endsWith(u"lmn-weekly-p"_s))
                weekly = value.toObject();
        QVERIFY(!weekly.isEmpty());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto event = [&weekly, &now](const QString &id, const QString &link, qint64 fromNow,
                                           const QString &newcomer) {
            QJsonObject made = weekly;
            made.insert(u"id"_s, id);
            made.insert(u"hangoutLink"_s, link);
            made.insert(u"start"_s, now.addSecs(fromNow).toString(Qt::ISODate));
            made.insert(u"end"_s, now.addSecs(fromNow + 1800).toString(Qt::ISODate));
            QJsonArray attendees = made.value(u"attendees"_s).toArray();
            attendees.append(QJsonObject{
                {u"email"_s, newcomer.section(u' ', 0, 0).toLower() + u"@lumenlabs.example"_s},
                {u"displayName"_s, newcomer}});
            made.insert(u"attendees"_s, attendees);
            return made;
        };
        const QString link = weekly.value(u"hangoutLink"_s).toString();
        const qint64 day = 24 * 3600;
        fx.service->state().insert(
            u"calendarEvents"_s,
            QJsonArray{event(u"ev_weekly_last"_s, link, -6 * day, u"Omar Said"_s),
                       event(u"ev_other_now"_s, u"https://meet.google.com/abc-defg-hij"_s, -600,
                             u"Ivy Stone"_s),
                       event(u"ev_weekly_next"_s, link, 3 * day, u"Zoe Park"_s),
                       event(u"ev_weekly_after"_s, link, 10 * day, u"Lea Brun"_s)});

        recording->prepareForCall(u"Weekly"_s,
                                  u" HTTPS://Meet.Google.com/LMN-weekly-p/?authuser=1 "_s);
        QVERIFY2(RecordedCall::record(recording), qPrintable(recording->failureMessage()));
        QTRY_VERIFY_WITH_TIMEOUT(!recording->expectedAttendees().isEmpty(), 10000);
        const QStringList expected = recording->expectedAttendees();
        QVERIFY2(expected.contains(u"Zoe Park"_s), qPrintable(expected.join(u", "_s)));
        for (const QString &other : {u"Omar Said"_s, u"Ivy Stone"_s, u"Lea Brun"_s})
            QVERIFY2(!expected.contains(other), qPrintable(expected.join(u", "_s)));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().queryItemValue(u"limit"_s), u"500"_s);
        recording->discard();
        QVERIFY(recording->expectedAttendees().isEmpty());
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(RecordedMeetingTest, Gui)
#include "tst_recordedmeeting.moc"
