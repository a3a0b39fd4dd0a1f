// Calls the detector reports: when the prompt is offered, inviting the notetaker through the
// calendar event or the call's link, and the rules that match a call to a calendar event.

#include "API/APIClient.h"
#include "App/CallPromptService.h"
#include "App/MeetingInviteRules.h"
#include "AppFixture.h"
#include "AppStandIns.h"
#include "Preferences/DesktopPrefs.h"
#include "RouteHelpers.h"

#include <QJsonArray>
#include <QSignalSpy>

namespace {

// Builds an event with just the fields the matching rules are tested on. An optional passed as
// nullopt leaves that field unset, which is how the cases get events with no end, no link or no
// platform.
CalendarEvent calendarEvent(const QString &id, const QDateTime &start, std::optional<QDateTime> end,
                            std::optional<QString> link, std::optional<QString> title = {},
                            std::optional<QString> platform = {})
{
    CalendarEvent e;
    e.id = id;
    // The start travels as milliseconds since the epoch, so the one-second boundaries in the
    // matching cases survive the conversion.
    e.start = FlexibleDate{double(start.toMSecsSinceEpoch())};
    if (end)
        e.end = FlexibleDate{double(end->toMSecsSinceEpoch())};
    e.hangoutLink = link;
    e.title = title;
    e.meetingPlatform = platform;
    return e;
}

// Stores an event that is already under way: it began a minute ago and has half an hour left. Call
// it before inviteBot, so that the calendar read finds it.
void putCallEvent(AppFixture &f)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    LocalService::put(
        *f.service, QStringLiteral("calendarEvents"),
        QJsonObject{
            {QStringLiteral("id"), QStringLiteral("ev_call")},
            {QStringLiteral("title"), QStringLiteral("Call sync")},
            {QStringLiteral("start"), now.addSecs(-60).toString(Qt::ISODateWithMs)},
            {QStringLiteral("end"), now.addSecs(1800).toString(Qt::ISODateWithMs)},
            {QStringLiteral("allDay"), false},
            {QStringLiteral("status"), QStringLiteral("confirmed")},
            {QStringLiteral("source"), QStringLiteral("google")},
            {QStringLiteral("isRecurring"), false},
            {QStringLiteral("userId"), QStringLiteral("u_ana")},
            {QStringLiteral("meetingKey"), QStringLiteral("mk_ev_call")},
            {QStringLiteral("attendees"), QJsonArray()},
            {QStringLiteral("confirmed"), false},
            {QStringLiteral("hangoutLink"), QStringLiteral("https://meet.google.com/cal-endr-xyz")},
            {QStringLiteral("meetingPlatform"), QStringLiteral("google-meet")}});
}

} // namespace

// Qt Test runs each private slot as a test and feeds a slot the rows of its _data twin. Each test
// that talks to the service builds its own AppFixture, so sign-in state and request counts start
// afresh.
class CallPromptTests : public QObject {
    Q_OBJECT
private slots:
    // The same Zoom call is reported again and again while one condition at a time changes. The
    // spy's count is cumulative, so a suppressed prompt shows as a count that stays put: 0, 1, 1,
    // 1, then 2.
    void detectedCallsRaiseThePromptOnlyWhenAllowed()
    {
        AppFixture f;
        CallPromptService &calls = *f.app->callPrompt();
        QSignalSpy prompt(&calls, &CallPrompt::meetingPromptRequested);
        const DetectedMeeting zoom =
            detected(DetectedMeeting::Platform::zoom, QStringLiteral("Zoom Meeting"));
        calls.meetingDetected(zoom); // signed out
        QCOMPARE(prompt.size(), 0);
        f.signIn();
        // The identical call was turned down a moment ago while signed out; that must not stop it
        // from being offered now.
        calls.meetingDetected(zoom);
        QCOMPARE(prompt.size(), 1);
        DesktopPrefs::shared().setNotifyZoom(false);
        calls.meetingDetected(zoom);
        QCOMPARE(prompt.size(), 1);
        // The preference object is shared, and the last check below needs Zoom prompts back on:
        // left off, the count would stay at 1 for the wrong reason.
        DesktopPrefs::shared().setNotifyZoom(true);
        // While a recording starts, runs, stops or uploads, calls are not offered.
        TestRecorder recorder;
        f.app->setRecorder(&recorder);
        // One check after the loop covers all four phases: a prompt in any of them would lift the
        // count above 1.
        for (const Recorder::Phase phase :
             {Recorder::Phase::Starting, Recorder::Phase::Recording, Recorder::Phase::Stopping,
              Recorder::Phase::Uploading}) {
            recorder.setPhase(phase);
            calls.meetingDetected(zoom);
        }
        QCOMPARE(prompt.size(), 1);
        // The recorder stays attached and only its phase changes, which shows that the phase, not
        // the presence of a recorder, holds prompts back.
        recorder.setPhase(Recorder::Phase::Idle);
        calls.meetingDetected(zoom);
        QCOMPARE(prompt.size(), 2);
        // The recorder is declared after the fixture and so is destroyed before it. Detaching it
        // keeps the app from holding a pointer to a dead object during teardown.
        f.app->setRecorder(nullptr);
    }

    // Goes through three invites in order: signed out, signed in with a link, and signed in
    // without one. The first must run before signIn, because it relies on there being no
    // workspace.
    void invitingTheNotetaker()
    {
        AppFixture f;
        const DetectedMeeting call =
            detected(DetectedMeeting::Platform::googleMeet, QStringLiteral("Meet - abc-defg-hij"),
                     QStringLiteral("https://meet.google.com/abc-defg-hij"));
        // A failed invite comes out of await as an exception, so QFAIL is reached only if the
        // invite wrongly succeeds. This call has a usable link, so the missing workspace alone is
        // what refuses it.
        try {
            TestSupport::await(f.app->callPrompt()->inviteBot(call));
            QFAIL("an invite without a workspace must fail");
        } catch (const MeetingInviteError &error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Select a team before inviting the notetaker."));
        }
        f.signIn();
        // No calendar event matches this link: the notetaker goes to the link itself.
        TestSupport::await(f.app->callPrompt()->inviteBot(call));
        // Either success status will do, so both counts are added: one request answered 201 gives
        // 0 + 1 = 1. A refused request or a second invite would break the sum.
        QCOMPARE(f.requests(QStringLiteral("POST /team/tm_lumen/reviews/init 200")) +
                     f.requests(QStringLiteral("POST /team/tm_lumen/reviews/init 201")),
                 1);
        // Here detected gets no link and no stored event can supply one, so there is nowhere to
        // send the notetaker.
        try {
            TestSupport::await(f.app->callPrompt()->inviteBot(
                detected(DetectedMeeting::Platform::zoom, QStringLiteral("Zoom Meeting"))));
            QFAIL("an invite without any link must fail");
        } catch (const MeetingInviteError &error) {
            QCOMPARE(error.kind, MeetingInviteError::Kind::NoMeetingLink);
        }
    }

    // The call's link is a synced event's: that event is confirmed for the workspace, and the
    // notetaker is not sent to the link besides.
    void invitingThroughTheCalendarEvent()
    {
        AppFixture f;
        f.signIn();
        // The active team may arrive some time after signIn returns, and the confirm request must
        // carry its id, so the test waits for it.
        QTRY_VERIFY(f.app->auth()->activeTeamId());
        putCallEvent(f);
        QList<QJsonObject> confirmed;
        int direct = 0;
        // The confirm path is compared whole, to pin down the event's id, while a direct invite is
        // recognised by its ending, whichever team it is for.
        f.service->setObserver([&](const LocalService::Request &request) {
            if (request.method == "POST" &&
                request.path == QStringLiteral("/calendar/events/ev_call/confirm"))
                confirmed << request.json().toObject();
            if (request.method == "POST" && request.path.endsWith(QLatin1String("/reviews/init")))
                ++direct;
        });
        // The link differs from the stored one in letter case, a trailing slash and a query, yet
        // must still lead to ev_call. A plain string comparison would miss it and send a direct
        // invite.
        TestSupport::await(f.app->callPrompt()->inviteBot(
            detected(DetectedMeeting::Platform::googleMeet, QStringLiteral("Meet - Call sync"),
                     QStringLiteral("https://meet.google.com/CAL-ENDR-XYZ/?authuser=0"))));
        // Comparing the whole list checks two things at once: there was exactly one confirmation,
        // and its body held nothing but the team id.
        QCOMPARE(confirmed,
                 (QList<QJsonObject>{{{QStringLiteral("teamId"), QStringLiteral("tm_lumen")}}}));
        QCOMPARE(direct, 0);
    }

    // When the calendar cannot be read or the event cannot be confirmed, a call with a link gets
    // the notetaker by its link; one without a link fails with the calendar's own error, and one
    // whose link is empty says there is no link.
    void invitingWhenTheCalendarFails_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        // The optional keeps two cases apart: nullopt is a call without a link, while an optional
        // holding an empty string is a call whose link is blank. They end in different errors.
        QTest::addColumn<std::optional<QString>>("link");
        QTest::addColumn<QString>("outcome"); // "direct", "500", "no link" or "refused"
        const QString read = QStringLiteral("/calendar/events");
        const QString confirm = QStringLiteral("/calendar/events/:eventId/confirm");
        const std::optional<QString> link(QStringLiteral("https://meet.google.com/cal-endr-xyz"));
        QTest::newRow("read fails, link") << QByteArray("GET") << read << link << "direct";
        QTest::newRow("read fails, no link")
            << QByteArray("GET") << read << std::optional<QString>() << "500";
        QTest::newRow("read fails, empty link")
            << QByteArray("GET") << read << std::optional<QString>(QString()) << "no link";
        // The calendar read works in this row and finds ev_call; only the confirmation fails, and
        // the invite then falls back to the call's link.
        QTest::newRow("confirm fails, link") << QByteArray("POST") << confirm << link << "direct";
        // No event has this link: the notetaker goes to it directly, and that refusal is the
        // invite's.
        QTest::newRow("direct invite refused")
            << QByteArray("POST") << QStringLiteral("/team/:teamId/reviews/init")
            << std::optional<QString>(QStringLiteral("https://meet.google.com/zzz-zzzz-zzz"))
            << "refused";
    }
    // Makes one route fail, sends one invite, and reduces the result to a short text that is
    // compared with the row's outcome. The links used for direct invites are collected separately,
    // since a failed invite may still have sent one.
    void invitingWhenTheCalendarFails()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        QFETCH(std::optional<QString>, link);
        QFETCH(QString, outcome);
        AppFixture f;
        f.signIn();
        QTRY_VERIFY(f.app->auth()->activeTeamId());
        putCallEvent(f);
        // Installed after sign-in and after the event is stored, so that only the invite meets the
        // failing route.
        f.service->override(method, route,
                            [](const LocalService::Request &, LocalService::Reply &reply) {
                                reply.error(500, QStringLiteral("internal"),
                                            QStringLiteral("Calendar unavailable"));
                            });
        QStringList direct;
        f.service->setObserver([&](const LocalService::Request &request) {
            if (request.method == "POST" && request.path.endsWith(QLatin1String("/reviews/init")))
                direct << request.json().toObject().value(QStringLiteral("callUrl")).toString();
        });
        const DetectedMeeting call = detected(DetectedMeeting::Platform::googleMeet,
                                              QStringLiteral("Meet - Call sync"), link);
        // Stays empty when the invite succeeds; otherwise it holds the HTTP status or "no link",
        // in the same wording as the outcome column.
        QString failure;
        try {
            TestSupport::await(f.app->callPrompt()->inviteBot(call));
        } catch (const APIError &error) {
            failure = QString::number(error.status);
            // The message ties the error to the override above, so a 500 from elsewhere would not
            // pass for it.
            QCOMPARE(error.message, QStringLiteral("Calendar unavailable"));
        } catch (const MeetingInviteError &error) {
            QCOMPARE(error.kind, MeetingInviteError::Kind::NoMeetingLink);
            failure = QStringLiteral("no link");
        }
        if (outcome == QLatin1String("direct")) {
            QCOMPARE(failure, QString());
            // Both branches that dereference the link belong to rows that have one. The
            // single-element list also rules out a repeated invite.
            QCOMPARE(direct, QStringList{*link});
        } else if (outcome == QLatin1String("refused")) {
            QCOMPARE(failure, QStringLiteral("500"));
            QCOMPARE(direct, QStringList{*link});
        } else {
            // The "500" and "no link" rows land here, where nothing may have been sent to a link.
            QCOMPARE(failure, outcome);
            QVERIFY(direct.isEmpty());
        }
    }

    void calendarMatching_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("title");
        // Cast to DetectedMeeting::Platform in the test, so reordering that enum changes what
        // these rows check.
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("oldZoomAge"); // seconds since the endless Zoom event started
        QTest::newRow("same link, other form")
            << "linked"
            << "HTTP://Meet.Google.com/abc-defg-hij/?authuser=1#x"
            << "" << 0 << 8101;
        // The title equals that of the "linked" event and still must not win: a call with a link
        // is not matched by title instead. The "tooLate" event does have this link, but starts 901
        // seconds ahead, one second outside the window.
        QTest::newRow("link matches none") << ""
                                           << "https://meet.google.com/zzz-zzzz-zzz"
                                           << "Weekly sync" << 0 << 8101;
        // A lone candidate on the platform is taken although the titles share no word. The event
        // carries no platform name, so its link has to reveal it.
        QTest::newRow("single event of the platform") << "teams1"
                                                      << ""
                                                      << "Unrelated words" << 1 << 8101;
        // "zoomA" and "zoomB" are both running; "budget" and "review" occur only in the title of
        // "zoomB".
        QTest::newRow("title words decide") << "zoomB"
                                            << ""
                                            << "Budget review - Zoom" << 2 << 8101;
        QTest::newRow("no shared words") << ""
                                         << ""
                                         << "Something else" << 2 << 8101;
        // Without an end an event counts for 2 h 15 min after its start, that second included.
        QTest::newRow("no end, 2 h 15 min in") << "oldZoom"
                                               << ""
                                               << "Retro - Zoom" << 2 << 8100;
        // 2 h 15 min is 8100 seconds, so at 8101 "oldZoom" drops out. The two Zoom events left
        // share no word with "Retro", and the result is empty.
        QTest::newRow("no end, a second later") << ""
                                                << ""
                                                << "Retro - Zoom" << 2 << 8101;
        // The event without a conference link would win on its title, but is never a candidate.
        QTest::newRow("no conference link") << ""
                                            << ""
                                            << "Roadmap offsite - Zoom" << 2 << 8101;
    }
    void calendarMatching()
    {
        QFETCH(QString, expected);
        QFETCH(QString, link);
        QFETCH(QString, title);
        QFETCH(int, platform);
        QFETCH(int, oldZoomAge);
        // One instant serves both the events and the matching call; reading the clock twice could
        // shift the cases that sit exactly on a one-second limit.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QList<CalendarEvent> events{
            calendarEvent(QStringLiteral("linked"), now.addSecs(900), std::nullopt,
                          QStringLiteral("https://meet.google.com/abc-defg-hij"),
                          QStringLiteral("Weekly sync"), QStringLiteral("google-meet")),
            calendarEvent(QStringLiteral("tooLate"), now.addSecs(901), std::nullopt,
                          QStringLiteral("https://meet.google.com/zzz-zzzz-zzz")),
            calendarEvent(QStringLiteral("teams1"), now, now.addSecs(1800),
                          QStringLiteral("https://teams.microsoft.com/l/x"),
                          QStringLiteral("Plan")),
            calendarEvent(QStringLiteral("zoomA"), now.addSecs(-600), now.addSecs(600),
                          QStringLiteral("https://zoom.us/j/1"), QStringLiteral("Design crit")),
            calendarEvent(QStringLiteral("zoomB"), now.addSecs(-600), now.addSecs(600),
                          QStringLiteral("https://zoom.us/j/2"),
                          QStringLiteral("Q3 budget review")),
            calendarEvent(QStringLiteral("noLink"), now, now.addSecs(600), std::nullopt,
                          QStringLiteral("Roadmap offsite"), QStringLiteral("zoom")),
            calendarEvent(QStringLiteral("oldZoom"), now.addSecs(-oldZoomAge), std::nullopt,
                          QStringLiteral("https://zoom.us/j/3"), QStringLiteral("Retro")),
        };
        // An empty link column becomes nullopt, which sends the match down the platform and title
        // path.
        DetectedMeeting meeting =
            detected(DetectedMeeting::Platform(platform), title,
                     link.isEmpty() ? std::nullopt : std::optional<QString>(link));
        const auto match = MeetingInviteRules::matchingCalendarEvent(meeting, events, now);
        // No match is turned into an empty string, the same value the rows use for it.
        QCOMPARE(match ? match->id : QString(), expected);
    }

    // Words are runs of letters, marks and digits, counted in characters as the reader sees them.
    void significantWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        // "Q3", "ok" and "go" have two characters and are dropped; the hyphen separates the two
        // words that stay, and both come out in lower case.
        QTest::newRow("short words and case")
            << QStringLiteral("Q3 BUDGET-review, ok go") << QStringList{"budget", "review"};
        // The accent stays a separate code point in the result, so words are not recomposed. The
        // apostrophe splits off "d", which is too short to keep.
        QTest::newRow("combining accent inside a word")
            << QStringLiteral("Re\u0301union d'e\u0301quipe")
            << QStringList{QStringLiteral("re\u0301union"), QStringLiteral("e\u0301quipe")};
        // "u" and its combining accent count as one character, which makes "Où" two long and drops
        // it; counting code units would give three and keep it.
        QTest::newRow("two characters, three code units")
            << QStringLiteral("Ou\u0300 sync") << QStringList{"sync"};
        // Each of these letters takes two UTF-16 units, so the word is six units but three
        // characters long, just enough to be kept.
        QTest::newRow("letters beyond the basic plane")
            << QStringLiteral("\U00020000\U00020001\U00020002 call")
            << QStringList{QStringLiteral("\U00020000\U00020001\U00020002"), "call"};
        QTest::newRow("emoji and symbols split")
            << QStringLiteral("Café☕crème 🎉🎉🎉") << QStringList{"café", "crème"};
    }
    void significantWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        // Compared as sets, so the order of the words in a row does not matter.
        const QSet<QString> expected(words.cbegin(), words.cend());
        QCOMPARE(MeetingInviteRules::significantWords(text), expected);
    }

    // With no scheme or host to work from, the text is still lowercased and loses its slashes at
    // both ends: "/Room/" becomes "room".
    void normalizedLinkWithoutHost()
    {
        QCOMPARE(MeetingInviteRules::normalizedMeetingURL(QStringLiteral("/Room/")),
                 QStringLiteral("room"));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(CallPromptTests, Widgets)
#include "tst_callprompt.moc"
