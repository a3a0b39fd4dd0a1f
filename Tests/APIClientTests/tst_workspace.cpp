// Account, workspace, calendar, action items, transcript and speakers, topic trackers and the
// assistant's plain operations: the bodies and queries the client sends, and what it reads back
// from the demo workspace.

#include "ClientFixture.h"
#include "LocalZone.h"

#include "API/AccountApi.h"
#include "API/ActionItemsApi.h"
#include "API/AssistantApi.h"
#include "API/CalendarApi.h"
#include "API/MeetingsApi.h"
#include "API/TopicsApi.h"
#include "API/TranscriptApi.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// Each test builds its own ClientFixture, sends requests one at a time through `f.run`, or through
// `f.error` where a failure is expected, and then checks both sides: the request as the service
// received it and the value the client decoded. `f.received` describes the latest request, so a
// check on it has to come before the next call. `answerJson` replaces the service's answer for a
// route and stays in force, so checks against the demo data come before it within a test. Changes
// to the demo data carry over between the calls of one test, and many later counts depend on
// earlier steps.
class WorkspaceTests : public QObject {
    Q_OBJECT
private slots:
    void signInCheckUsesItsOwnToken()
    {
        ClientFixture f;
        int asked = 0;
        // The provider offers a different token and counts how often it is asked. A client that
        // fell back on it would show up twice: in the count and in the authorization header.
        f.client.setTokenProvider([&asked]() -> std::optional<QString> {
            ++asked;
            return u"ben-token"_s;
        });
        const AuthInfoResponse info = f.run(f.client.account().authInfo(u"demo-token"_s));
        QCOMPARE(asked, 0);
        QCOMPARE(f.received.header("authorization"), QByteArray("Bearer demo-token"));
        QCOMPARE(f.received.body, QByteArray("{}"));
        QCOMPARE(info.session.user.id, u"u_ana"_s);
        QCOMPARE(info.session.user.teams.size(), 2);
        // A token the service refuses arrives as an error that `isAuthFailure` recognises, not as
        // a response with its success flag down.
        QVERIFY(f.error(f.client.account().authInfo(u"expired"_s))->isAuthFailure());

        // A complete answer with success false still decodes, and the flag is handed to the caller
        // to judge. The session has to be well formed for that: in the next case success is true
        // but the session is missing, and the read fails as undecodable.
        f.answerJson("POST", u"/auth/info"_s,
                     "{\"success\":false,\"session\":{\"id\":\"s\",\"user\":{\"id\":\"u\","
                     "\"email\":\"e\"}}}");
        QVERIFY(!f.run(f.client.account().authInfo(u"x"_s)).success);
        f.answerJson("POST", u"/auth/info"_s, "{\"success\":true}");
        QCOMPARE(*f.error(f.client.account().authInfo(u"x"_s))->code, u"decode_error"_s);
    }

    // The Slack state comes in the envelope: without its data the read fails as empty, and a
    // bare record or anything else as undecodable.
    void slackStatusIsEnveloped_data()
    {
        // Qt Test runs the function of the same name once for each row added here. An empty `code`
        // means the read should succeed. `teamName` counts only in those rows, where an empty one
        // also means not connected.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("teamName");
        QTest::newRow("envelope")
            << QByteArray(R"({"success":true,"data":{"connected":true,"slackTeamName":"Studio"}})")
            << QString() << u"Studio"_s;
        QTest::newRow("not connected")
            << QByteArray(R"({"success":true,"data":{"connected":false}})") << QString()
            << QString();
        // A missing `data` and a null one are the same case: the envelope itself was readable, so
        // the code is `empty_data` and not `decode_error`.
        QTest::newRow("no data") << QByteArray(R"({"success":true})") << u"empty_data"_s
                                 << QString();
        QTest::newRow("null data")
            << QByteArray(R"({"success":true,"data":null})") << u"empty_data"_s << QString();
        // The record is complete in itself but has no envelope around it, and the client does not
        // accept it as a shortcut.
        QTest::newRow("bare record")
            << QByteArray(R"({"connected":true,"slackTeamName":"Studio","postByDefault":true})")
            << u"decode_error"_s << QString();
        // `connected` is required inside the data, while `slackTeamName` is optional, as the "not
        // connected" row shows by leaving it out.
        QTest::newRow("data without its flag")
            << QByteArray(R"({"success":true,"data":{"slackTeamName":"Studio"}})")
            << u"decode_error"_s << QString();
        QTest::newRow("a list") << QByteArray("[]") << u"decode_error"_s << QString();
    }

    void slackStatusIsEnveloped()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        QFETCH(QString, teamName);
        ClientFixture f;
        // The local service's own answer first.
        const SlackIntegrationStatus seeded = f.run(f.client.assistant().teamSlackStatus(team));
        // These checks use the demo workspace's answer, so the request has to go out before
        // `answerJson` takes over the route below.
        QVERIFY(seeded.connected);
        QCOMPARE(seeded.slackTeamName.value_or(QString()), u"lumenlabs"_s);
        f.answerJson("GET", u"/team/:teamId/slack"_s, body);
        if (!code.isEmpty()) {
            const std::optional<APIError> error =
                f.error(f.client.assistant().teamSlackStatus(team));
            // The pointer-like access on the next line needs an error to be there. Without this
            // check a read that wrongly succeeded would dereference an empty optional instead of
            // failing the test.
            QVERIFY(error);
            QCOMPARE(error->code.value_or(QString()), code);
            return;
        }
        const SlackIntegrationStatus status = f.run(f.client.assistant().teamSlackStatus(team));
        // One column serves both checks: the row with "Studio" expects connected to be true, and
        // the row with an empty name expects false. An absent team name becomes an empty string
        // through `value_or`, so it compares equal to the empty column.
        QCOMPARE(status.connected, !teamName.isEmpty());
        QCOMPARE(status.slackTeamName.value_or(QString()), teamName);
    }

    void accountAndTokens()
    {
        ClientFixture f;
        // The id returned is the one in the service's answer, not an echo of the argument. The
        // second call asks for A, is answered with B and has to return B.
        QCOMPARE(f.run(f.client.account().setActiveTeam(u"tm_side"_s)), u"tm_side"_s);
        f.answerJson("PATCH", u"/user/active-team"_s,
                     "{\"success\":true,\"data\":{\"activeTeamId\":\"B\"}}");
        QCOMPARE(f.run(f.client.account().setActiveTeam(u"A"_s)), u"B"_s);

        // A field passed as `std::nullopt` is left out of the body, so the service can tell
        // "unchanged" from a new value. With nothing to change the body is still an empty object
        // and not an empty string.
        f.run(f.client.account().patchUser(std::nullopt, u"Ortiz-Lind"_s));
        QCOMPARE(f.received.body, QByteArray("{\"lastName\":\"Ortiz-Lind\"}"));
        f.run(f.client.account().patchUser(std::nullopt, std::nullopt));
        QCOMPARE(f.received.body, QByteArray("{}"));
        f.run(f.client.account().requestPasswordReset(u"ana.ortiz@lumenlabs.example"_s));

        const CreatedApiToken created = f.run(f.client.account().createApiToken(u"CLI"_s));
        QVERIFY(created.token.startsWith(created.tokenPrefix));
        QList<ApiToken> tokens = f.run(f.client.account().listApiTokens());
        // The count of three includes the token just created, and revoking it brings the list down
        // to two further on.
        QCOMPARE(tokens.size(), 3);
        f.run(f.client.account().revokeApiToken(created.id));
        // This request has no body at all, so it must not announce a content type either. Compare
        // the speaker suggestion calls, which send an empty JSON object and do carry the header.
        QVERIFY(f.received.body.isEmpty());
        QVERIFY(!f.received.headers.contains("content-type"));
        QCOMPARE(f.run(f.client.account().listApiTokens()).size(), 2);

        // For a revoke it is enough that the answer has a success flag, even a false one. An
        // answer without the flag is undecodable.
        f.answerJson("DELETE", u"/user/tokens/:id"_s, "{\"success\":false}");
        f.run(f.client.account().revokeApiToken(u"x"_s));
        f.answerJson("DELETE", u"/user/tokens/:id"_s, "{}");
        QCOMPARE(*f.error(f.client.account().revokeApiToken(u"x"_s))->code, u"decode_error"_s);
        // An object where the token list belongs is an error here. The assistant's chat list
        // treats the same shape as an empty list, so the two reads cannot share one rule.
        f.answerJson("GET", u"/user/tokens"_s, "{\"success\":true,\"data\":{}}");
        QCOMPARE(*f.error(f.client.account().listApiTokens())->code, u"decode_error"_s);
    }

    void workspaceMembersAndContacts()
    {
        ClientFixture f;
        const TeamDetail detail = f.run(f.client.account().getTeamDetail(team));
        QCOMPARE(detail.users.size(), 4);
        QCOMPARE(detail.invites.size(), 1);

        // Of the five optional settings only the language is given, and only the language may
        // appear in the body. A null or empty value for the others could overwrite settings the
        // caller never touched.
        f.run(f.client.account().patchTeam(team, std::nullopt, u"de"_s, std::nullopt, std::nullopt,
                                           std::nullopt));
        QCOMPARE(f.received.body, QByteArray("{\"language\":\"de\"}"));
        // The enum names differ from the words on the wire: `invited` is sent as
        // "only-when-i-invite" and `created` as "only-meetings-i-create".
        f.run(f.client.account().patchMemberSettings(team, MemberAutoJoinMode::invited));
        QCOMPARE(f.received.body, QByteArray("{\"autoJoin\":\"only-when-i-invite\"}"));
        f.run(f.client.account().patchMemberSettings(team, MemberAutoJoinMode::created));
        QCOMPARE(f.received.body, QByteArray("{\"autoJoin\":\"only-meetings-i-create\"}"));

        f.run(f.client.account().inviteUser(team, u"erin@lumenlabs.example"_s));
        QCOMPARE(f.received.method, QByteArray("PUT"));
        const TeamDetail invited = f.run(f.client.account().getTeamDetail(team));
        // The new invite joins the one seeded in the demo, which makes two. The last of them is
        // then withdrawn.
        QCOMPARE(invited.invites.size(), 2);
        f.run(f.client.account().deleteInvite(invited.invites.last().id));
        QCOMPARE(f.received.path, u"/team/invite/delete"_s);
        // An invite is withdrawn by its own id alone. The workspace id appears neither in this
        // path nor in the body.
        QVERIFY(!f.received.body.contains("tm_lumen"));
        f.run(f.client.account().removeMember(team, u"u_dana"_s));
        QVERIFY(f.received.body.isEmpty());
        // Four members less the one just removed. The detail is read again because the removal's
        // own result is not used here.
        QCOMPARE(f.run(f.client.account().getTeamDetail(team)).users.size(), 3);

        // Only administrators change the workspace.
        f.token = u"ben-token"_s;
        // The fixture's token was switched just above to a member without administrator rights,
        // and the refusal has to reach the caller with its HTTP status intact.
        QCOMPARE(f.error(f.client.account().patchTeam(team, u"Mine"_s, {}, {}, {}, {}))->status,
                 403);

        // The token has to be switched back, since the fixture keeps using whichever was set last
        // for the requests that follow.
        f.token = u"demo-token"_s;
        const TeamContact legal =
            f.run(f.client.account().createContact(team, u"Legal desk"_s, std::nullopt));
        QCOMPARE(f.received.body, QByteArray("{\"name\":\"Legal desk\"}"));
        QCOMPARE(f.run(f.client.account().renameContact(team, legal.id, u"Legal"_s)).displayName,
                 u"Legal"_s);
        const QList<TeamContact> found =
            f.run(f.client.account().searchContacts(team, u"design team"_s));
        // A space in the search text is sent as %20, not as a plus sign. Finding nobody is an
        // ordinary empty list, not an error.
        QCOMPARE(f.receivedQuery(), u"q=design%20team"_s);
        QVERIFY(found.isEmpty());
        QCOMPARE(f.run(f.client.account().searchContacts(team, u"priya"_s)).size(), 1);
        QVERIFY(f.run(f.client.account().listContacts(team)).size() >= 8);
    }

    void calendar()
    {
        ClientFixture f;
        f.run(f.client.calendar().calendarEvents());
        QCOMPARE(f.received.path, u"/calendar/events"_s);
        // With no arguments there must be no query at all, which leaves the choice of range to the
        // service.
        QVERIFY(f.received.query.isEmpty());
        f.run(f.client.calendar().calendarEvents(true, 30));
        QCOMPARE(f.receivedQuery(), u"upcoming=true&limit=30"_s);
        // The zone is one hour ahead of UTC, given in seconds. Midnight on 2 March there is 23:00
        // on 1 March in UTC, so the expected query shows the previous day for both ends of the
        // window.
        const QDateTime from(QDate(2025, 3, 2), QTime(0, 0), QTimeZone(3600));
        const QDateTime to(QDate(2025, 3, 16), QTime(0, 0), QTimeZone(3600));
        f.run(f.client.calendar().calendarEvents(std::nullopt, std::nullopt,
                                                 {u"u1"_s, u"u2"_s, u"u3"_s},
                                                 CalendarApi::TimeWindow{from, to}));
        // Times are converted to UTC, and the user ids are joined with commas into a single
        // parameter. Colons and commas are percent-encoded as %3A and %2C.
        QCOMPARE(
            f.receivedQuery(),
            u"from=2025-03-01T23%3A00%3A00Z&to=2025-03-15T23%3A00%3A00Z&userIds=u1%2Cu2%2Cu3"_s);

        const QList<CalendarEvent> mine = f.run(f.client.calendar().calendarEvents(true, 50));
        // `std::all_of` is true for an empty list, so the ownership check below would prove
        // nothing without this one.
        QVERIFY(!mine.isEmpty());
        QVERIFY(std::all_of(mine.begin(), mine.end(), [](const CalendarEvent &e) {
            return e.user && e.user->id == u"u_ana"_s;
        }));

        // The demo's call under way began a little before now, its calendar event with it.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Naming another user's id gives that user's events, where the call above, without ids,
        // gave only the signed-in user's own.
        const QList<CalendarEvent> chens = f.run(f.client.calendar().calendarEvents(
            std::nullopt, std::nullopt, {u"u_chen"_s},
            CalendarApi::TimeWindow{now.addDays(-1), now.addDays(1)}));
        const auto crit = std::find_if(chens.begin(), chens.end(),
                                       [](const CalendarEvent &e) { return e.id == u"ev_crit"_s; });
        // The event and both its times have to be there before the lines below dereference them.
        QVERIFY(crit != chens.end() && crit->start && crit->end);
        const QDateTime callAt =
            f.run(f.client.meetings().getReview(team, u"design-crit-0310"_s)).callAt->date();
        // The calendar event and the meeting are read through two different APIs and have to agree
        // on the moment the call began. That moment lies within the hour before `now`, and the
        // event ends 45 minutes, or 2700 seconds, after it.
        QCOMPARE(crit->start->date(), callAt);
        QVERIFY(callAt < now && callAt > now.addSecs(-3600));
        QCOMPARE(callAt.secsTo(crit->end->date()), 45 * 60);

        // Confirming an event gives the address of its meeting, which is checked by opening that
        // meeting with it. The result is optional, so it is verified before it is dereferenced.
        const std::optional<QString> uri =
            f.run(f.client.calendar().confirmCalendarEvent(u"ev_northwind_qbr"_s, team));
        QCOMPARE(f.received.body, QByteArray("{\"teamId\":\"tm_lumen\"}"));
        QVERIFY(uri);
        QCOMPARE(*f.run(f.client.meetings().getReview(team, *uri)).title,
                 u"Northwind quarterly review"_s);
        // `applyToSeries` goes into the body only when the caller gives it. An explicit false is
        // sent, while the call above, without the argument, leaves the key out.
        f.run(f.client.calendar().confirmCalendarEvent(u"ev_1on1_chen"_s, team, false));
        QCOMPARE(f.received.body, QByteArray("{\"teamId\":\"tm_lumen\",\"applyToSeries\":false}"));
        // The review is missing, null, or has a number for its `uriId`. In all three cases the
        // confirmation still succeeds and just gives no address, since the lack of a link is no
        // sign that confirming failed.
        for (const QByteArray &data : {QByteArray("{}"), QByteArray("{\"review\":null}"),
                                       QByteArray("{\"review\":{\"uriId\":5}}")}) {
            f.answerJson("POST", u"/calendar/events/:id/confirm"_s,
                         "{\"success\":true,\"data\":" + data + "}");
            QVERIFY(!f.run(f.client.calendar().confirmCalendarEvent(u"x"_s, team)));
        }

        const EventVisibility visibility = f.run(
            f.client.calendar().setCalendarEventVisibility(u"ev_lunch"_s, team, u"team"_s, {}));
        // An empty viewer list is sent as an empty array and not left out, unlike the optional
        // fields elsewhere.
        QCOMPARE(
            f.received.body,
            QByteArray("{\"teamId\":\"tm_lumen\",\"accessLevel\":\"team\",\"viewerUserIds\":[]}"));
        QCOMPARE(*visibility.accessLevel, u"team"_s);
        f.run(f.client.calendar().getCalendarEventVisibility(u"ev_lunch"_s, team));
        QCOMPARE(f.receivedQuery(), u"teamId=tm_lumen"_s);

        f.run(f.client.calendar().calendarSync());
        QCOMPARE(f.received.body, QByteArray("{}"));
        const QString meet = f.run(f.client.calendar().generateMeetURL(u"Europe/Berlin"_s));
        // The slash in the zone name has to be encoded as %2F to stay inside the query value.
        QCOMPARE(f.receivedQuery(), u"timezone=Europe%2FBerlin"_s);
        QVERIFY(meet.startsWith(u"https://"_s));
        // The answer is well-formed JSON with a link in it, but under a key the client does not
        // read, so it fails as undecodable instead of giving an empty link.
        f.answerJson("GET", u"/calendar/generate-meet-url"_s,
                     "{\"success\":true,\"data\":{\"url\":\"https://x\"}}");
        QCOMPARE(*f.error(f.client.calendar().generateMeetURL(u"UTC"_s))->code, u"decode_error"_s);
    }

    // However long the service's list, no more events are kept than were asked for, and never
    // more than the most the client reads: the first ones, in the service's order.
    void calendarEventsAreCapped_data()
    {
        QTest::addColumn<qint64>("limit"); // 0: none asked for
        QTest::addColumn<int>("kept");
        // The expected count comes from the client's own constant, so changing the cap does not
        // mean changing this row.
        QTest::newRow("none asked for") << qint64(0) << int(CalendarApi::mostEvents);
        QTest::newRow("more than the most") << qint64(5000) << int(CalendarApi::mostEvents);
        QTest::newRow("a few") << qint64(30) << 30;
    }
    void calendarEventsAreCapped()
    {
        QFETCH(qint64, limit);
        QFETCH(int, kept);
        ClientFixture f;
        // The service gets 500 events more than the client's cap, so even the row that asks for no
        // limit has something to cut off.
        f.server->setFlood({int(CalendarApi::mostEvents) + 500, 0, false});
        const std::optional<qint64> asked = limit ? std::optional(limit) : std::nullopt;
        const QList<CalendarEvent> events =
            f.run(f.client.calendar().calendarEvents(std::nullopt, asked));
        QCOMPARE(events.size(), kept);
        // The same request is sent once more as a raw one, which gives the service's list before
        // any cutting. The limit is added only when one was asked for, so that both requests carry
        // the same query.
        APIClient::Query query;
        if (asked)
            query.push_back({u"limit"_s, QString::number(limit)});
        const APIClient::Answer listed = f.run(f.client.send(
            f.client.makeRequest(APIClient::Path::of({u"calendar"_s, u"events"_s}), "GET", query)));
        const QJsonArray served =
            QJsonDocument::fromJson(listed.body).object().value(u"data"_s).toArray();
        // The service has to return more than was kept even with the limit in the query, which
        // shows that the client did the cutting. It also keeps the index in the loop below within
        // the served list.
        QVERIFY(served.size() > kept);
        // Comparing ids position by position proves that the kept events are the head of the list
        // in unchanged order, not just the right number of them.
        for (int i = 0; i < kept; ++i)
            QCOMPARE(events[i].id, served[i].toObject().value(u"id"_s).toString());
    }

    void actionItems()
    {
        ClientFixture f;
        const QList<ActionItem> items = f.run(f.client.actionItems().getActionItems(team));
        QVERIFY(f.received.query.isEmpty());
        QVERIFY(items.size() >= 10);
        f.run(f.client.actionItems().getActionItems(team, u"open"_s));
        QCOMPARE(f.receivedQuery(), u"status=open"_s);

        // A change to a single item is still sent as a list with one entry. The sort order is
        // added only when given, as the next two calls show: with 3 it appears, without it the key
        // is gone.
        f.run(f.client.actionItems().setActionItemStatus(team, u"ai_01"_s, u"completed"_s));
        QCOMPARE(f.received.body,
                 QByteArray("{\"items\":[{\"id\":\"ai_01\",\"status\":\"completed\"}]}"));
        f.run(f.client.actionItems().patchActionItem(team, u"ai_01"_s, u"open"_s, 3));
        QCOMPARE(
            f.received.body,
            QByteArray("{\"items\":[{\"id\":\"ai_01\",\"status\":\"open\",\"sortOrder\":3}]}"));
        f.run(f.client.actionItems().patchActionItem(team, u"ai_01"_s, u"open"_s));
        QCOMPARE(f.received.body,
                 QByteArray("{\"items\":[{\"id\":\"ai_01\",\"status\":\"open\"}]}"));
        // Reading the item back shows that the patches took effect: it was set to completed first
        // and ends up open.
        QCOMPARE(f.run(f.client.actionItems().getActionItem(team, u"ai_01"_s)).status, u"open"_s);

        const QString id = f.run(f.client.actionItems().createActionItem(
            team, std::nullopt, u"Book the offsite"_s, {}, {}, {}));
        QCOMPARE(f.received.body, QByteArray("{\"text\":\"Book the offsite\"}"));
        // The two optional fields passed as `std::nullopt` are left out of the body, while the
        // label and the meeting's id are sent beside the new text.
        f.run(f.client.actionItems().updateActionItem(team, id, u"Book the offsite venue"_s,
                                                      std::nullopt, std::nullopt, u"Facilities"_s,
                                                      u"rv_09"_s));
        QCOMPARE(f.received.body,
                 QByteArray("{\"text\":\"Book the offsite "
                            "venue\",\"assigneeLabel\":\"Facilities\",\"reviewId\":\"rv_09\"}"));
        QCOMPARE(f.run(f.client.actionItems().getActionItem(team, id)).text,
                 u"Book the offsite venue"_s);

        // Paging values are brought into range before they are sent. Here a limit of 0 becomes 1
        // and an offset of -5 becomes 0. In the next call a limit of 500 becomes 100.
        f.run(f.client.actionItems().getActionEvidence(team, u"ai_03"_s, false, 0, -5));
        QCOMPARE(f.receivedQuery(), u"include_history=false&limit=1&offset=0"_s);
        const ActionEvidencePage page =
            f.run(f.client.actionItems().getActionEvidence(team, u"ai_03"_s, true, 500, 0));
        QCOMPARE(f.receivedQuery(), u"include_history=true&limit=100&offset=0"_s);
        // At least two candidates are needed so that `last()` below is valid and splitting one off
        // leaves another behind.
        QVERIFY(page.items.size() >= 2);

        // The caller supplies the key that makes a split repeatable. A second request with the
        // same key gives back the item already created, so a retry after a lost answer does not
        // split twice.
        const QString key = u"6f1c2b3a-0000-4000-8000-00000000abcd"_s;
        const QStringList picked{page.items.last().candidateId};
        const SplitActionEvidenceResult split =
            f.run(f.client.actionItems().splitActionEvidence(team, u"ai_03"_s, picked, key));
        QVERIFY(f.received.body.startsWith("{\"candidate_ids\":["));
        // The same key gives the same new item.
        QCOMPARE(f.run(f.client.actionItems().splitActionEvidence(team, u"ai_03"_s, picked, key))
                     .newActionItemId,
                 split.newActionItemId);
        // The answer is unusable on purpose, as only the request matters here. The ids are given
        // as c2, a1, b7 and sent as a1, b7, c2, so the order in which they were picked does not
        // change the body that goes with a key.
        f.answerJson("POST", u"/team/:t/action-items/:id/split"_s, "{}");
        const std::optional<APIError> stale = f.error(f.client.actionItems().splitActionEvidence(
            team, u"ai_03"_s, {u"c2"_s, u"a1"_s, u"b7"_s}, key));
        QCOMPARE(f.received.body,
                 QByteArray("{\"candidate_ids\":[\"a1\",\"b7\",\"c2\"],\"idempotency_key\":\"" +
                            key.toUtf8() + "\"}"));
        QVERIFY(stale);

        // A success flag without data is not enough for reading a single item, since there is
        // nothing to return.
        f.answerJson("GET", u"/team/:t/action-items/:id"_s, "{\"success\":true}");
        QCOMPARE(*f.error(f.client.actionItems().getActionItem(team, u"ai_01"_s))->code,
                 u"empty_data"_s);
    }

    void transcriptAndSpeakers()
    {
        ClientFixture f;
        const QString uri = u"harbor-discovery-call"_s;
        const TranscriptApi::SpeakerStatsWithFeatures stats =
            f.run(f.client.transcript().speakerStatsWithFeatures(team, uri));
        QCOMPARE(stats.speakers.size(), 3);
        QCOMPARE(stats.speakerAnalyticsAvailable, true);
        // Both speaker calls read the same route. They differ when the data is missing: the one
        // with features gives an empty speaker list, while the plain one fails with `empty_data`.
        QCOMPARE(f.run(f.client.transcript().speakerStats(team, uri)).size(), 3);
        f.answerJson("GET", u"/team/:t/reviews/:u/speakers"_s, "{\"success\":true}");
        QVERIFY(
            f.run(f.client.transcript().speakerStatsWithFeatures(team, uri)).speakers.isEmpty());
        QCOMPARE(*f.error(f.client.transcript().speakerStats(team, uri))->code, u"empty_data"_s);
        // The availability flag sits beside the data in the envelope, so it can be read even when
        // no speakers came with it. That lets a caller tell "not available" from "nobody spoke".
        f.answerJson(
            "GET", u"/team/:t/reviews/:u/speakers"_s,
            "{\"success\":true,\"features\":{\"speakerAnalytics\":{\"available\":false}}}");
        QCOMPARE(f.run(f.client.transcript().speakerStatsWithFeatures(team, uri))
                     .speakerAnalyticsAvailable,
                 false);

        const QList<SpeakerSuggestion> suggestions =
            f.run(f.client.transcript().speakerSuggestions(team, uri));
        // Exactly one suggestion is seeded. This makes `first()` valid below, and approving it has
        // to leave the list empty.
        QCOMPARE(suggestions.size(), 1);
        const AssignSpeakerResult approved = f.run(
            f.client.transcript().approveSpeakerSuggestion(team, uri, suggestions.first().id));
        QCOMPARE(f.received.body, QByteArray("{}"));
        QCOMPARE(*approved.contactId, u"ct_priya"_s);
        QVERIFY(f.run(f.client.transcript().speakerSuggestions(team, uri)).isEmpty());

        f.run(f.client.transcript().dismissSpeakerSuggestion(team, uri, u"sug_x"_s));
        QCOMPARE(f.received.body, QByteArray("{}"));
        // An empty object still counts as a JSON body and carries its content type, unlike a
        // request with no body.
        QCOMPARE(f.received.header("content-type"), QByteArray("application/json"));

        const AssignSpeakerResult assigned = f.run(
            f.client.transcript().assignSpeaker(team, uri, u"spk_2"_s, {}, {}, {}, u"Ana Ortiz"_s));
        // Of the several ways to say who the speaker is only the name is given, so only the label
        // and the name are sent. The service answers with a contact for that name.
        QCOMPARE(f.received.body, QByteArray("{\"label\":\"spk_2\",\"name\":\"Ana Ortiz\"}"));
        QVERIFY(assigned.contactId);

        // The map keeps its keys sorted, so the segments come out in a fixed order and the body
        // below can be compared byte by byte.
        QMap<QString, QString> segments{{u"harbor-discovery-call-s00"_s, u"spk_9"_s},
                                        {u"harbor-discovery-call-s02"_s, u"spk_9"_s}};
        // The quotation marks in the name have to arrive escaped, and the second field of the
        // patch, which is not set, has to be absent.
        const TranscriptEditResult edited = f.run(f.client.transcript().editTranscript(
            team, uri,
            {{u"spk_9"_s, TranscriptApi::SpeakerPatch{u"Sam \"the\" Lead"_s, std::nullopt}}},
            segments));
        QCOMPARE(f.received.body,
                 QByteArray("{\"speakers\":{\"spk_9\":{\"name\":\"Sam \\\"the\\\" "
                            "Lead\"}},\"segments\":{\"harbor-discovery-call-s00\":\"spk_9\","
                            "\"harbor-discovery-call-s02\":\"spk_9\"}}"));
        QVERIFY(edited.metadata);

        // The three operations share one struct but use different fields: a text for `editText`,
        // an offset and a new segment id for `split`, and neither for `merge`. Only the fields
        // that are set are sent, and the operations keep their order in the list.
        QList<TranscriptApi::SegmentOp> ops{
            {u"editText"_s, u"harbor-discovery-call-s01"_s, u"Fixed."_s, {}, {}},
            {u"split"_s,
             u"harbor-discovery-call-s03"_s,
             {},
             10,
             u"0d0c0b0a-1111-4222-8333-444455556666"_s},
            {u"merge"_s, u"harbor-discovery-call-s05"_s, {}, {}, {}}};
        const TranscriptApi::SegmentEditResult result =
            f.run(f.client.transcript().editTranscriptSegments(team, uri, ops));
        QCOMPARE(f.received.method, QByteArray("PATCH"));
        QCOMPARE(f.received.path,
                 u"/team/tm_lumen/reviews/harbor-discovery-call/transcript/segments"_s);
        QCOMPARE(
            f.received.body,
            QByteArray(
                "{\"ops\":[{\"type\":\"editText\",\"segmentId\":\"harbor-discovery-call-s01\","
                "\"text\":\"Fixed.\"},{\"type\":\"split\",\"segmentId\":\"harbor-discovery-call-"
                "s03\",\"charOffset\":10,\"newSegmentId\":\"0d0c0b0a-1111-4222-8333-444455556666\"}"
                ",{\"type\":\"merge\",\"segmentId\":\"harbor-discovery-call-s05\"}]}"));
        QVERIFY(result.cursorSegmentId);
        // A cursor alone is not a complete result. The client refuses the answer instead of
        // returning a result with gaps.
        f.answerJson("PATCH", u"/team/:t/reviews/:u/transcript/segments"_s,
                     "{\"success\":true,\"data\":{\"cursorSegmentId\":\"s\"}}");
        QCOMPARE(*f.error(f.client.transcript().editTranscriptSegments(team, uri, ops))->code,
                 u"decode_error"_s);
    }

    void topicTrackers()
    {
        ClientFixture f;
        QCOMPARE(f.run(f.client.topics().topicTrackers(team)).size(), 3);
        const TopicTracker bare = f.run(
            f.client.topics().createTopicTracker(team, u"Hiring"_s, u"team"_s, {}, u"broad"_s));
        // The mode belongs to a phrase and not to the tracker. With no phrases given, both the
        // phrase list and the "broad" argument drop out of the body.
        QCOMPARE(f.received.body, QByteArray("{\"name\":\"Hiring\",\"scope\":\"team\"}"));
        f.run(f.client.topics().createTopicTracker(team, u"Risks"_s, u"personal"_s,
                                                   {u"risk"_s, u"blocker"_s}, u"broad"_s));
        // The one mode passed to the call is repeated in each phrase's entry.
        QCOMPARE(f.received.body,
                 QByteArray(
                     "{\"name\":\"Risks\",\"scope\":\"personal\",\"phrases\":[{\"phrase\":\"risk\","
                     "\"mode\":\"broad\"},{\"phrase\":\"blocker\",\"mode\":\"broad\"}]}"));
        // The tracker was created without phrases, so the first phrase of the returned one is the
        // one just added. Deleting it has to leave the list empty again.
        const TopicTracker withPhrase = f.run(
            f.client.topics().addTopicTrackerPhrase(team, bare.id, u"candidate"_s, u"broad"_s));
        QVERIFY(f.received.path.endsWith(u"/phrases"_s));
        const TopicTracker without = f.run(f.client.topics().deleteTopicTrackerPhrase(
            team, bare.id, withPhrase.phrases.first().id));
        QVERIFY(without.phrases.isEmpty());
        f.run(f.client.topics().deleteTopicTracker(team, bare.id));
        // Extra data in the answer to a deletion is ignored. What cannot be missing is the success
        // flag, as the empty object below shows.
        f.answerJson("DELETE", u"/team/:t/topic-trackers/:id"_s,
                     "{\"success\":true,\"data\":{\"x\":1}}");
        f.run(f.client.topics().deleteTopicTracker(team, bare.id));
        f.answerJson("DELETE", u"/team/:t/topic-trackers/:id"_s, "{}");
        QCOMPARE(*f.error(f.client.topics().deleteTopicTracker(team, bare.id))->code,
                 u"decode_error"_s);

        f.run(f.client.topics().trackPhraseFromMeeting(team, u"northwind-renewal"_s, u"Seats"_s,
                                                       u"team"_s, u"seat"_s, u"broad"_s));
        // The tracker is created under the meeting's own path and not under the workspace's list
        // of trackers.
        QCOMPARE(f.received.path, u"/team/tm_lumen/reviews/northwind-renewal/topic-trackers"_s);
        const TopicHits hits = f.run(f.client.topics().topicHits(team, u"northwind-renewal"_s));
        QVERIFY(!hits.team.isEmpty()); // "budget" and "seat" were said
    }

    // The asker's local time carries its zone's offset in hours and minutes, "+00:00" included.
    void askSendsTheLocalTimeWithItsOffset_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("offset");
        // None of these zones observes daylight saving time, so the expected offsets hold whatever
        // day the tests run.
        QTest::newRow("zero offset") << QByteArray("UTC") << u"+00:00"_s;
        QTest::newRow("half hour") << QByteArray("Asia/Kolkata") << u"+05:30"_s;
        QTest::newRow("west") << QByteArray("America/Bogota") << u"-05:00"_s;
    }
    void askSendsTheLocalTimeWithItsOffset()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, offset);
        // The zone has to be in force before the question is sent, because the local time is
        // written at that moment. The object is named so that it lives until the end of the test.
        const TestSupport::LocalZone local(zone);
        ClientFixture f;
        f.run(f.client.assistant().assistantAsk(team, u"When is the renewal?"_s, {}, u"typed"_s, {},
                                                {}, {}));
        const QString sent = f.receivedJson().value(u"localTime"_s).toString();
        // The plus sign in an offset is a repeat operator in a regular expression, so the offset
        // is escaped. The anchors rule out anything before or after the time, such as fractions of
        // a second. The third argument prints the time sent when the match fails.
        QVERIFY2(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d"_s +
                                    QRegularExpression::escape(offset) + u'$')
                     .match(sent)
                     .hasMatch(),
                 qPrintable(sent));
    }

    void assistantOperations()
    {
        ClientFixture f;
        QCOMPARE(f.run(f.client.assistant().assistantChats(team)).size(), 1);
        // An object in place of the chat list reads as no chats instead of an error.
        f.answerJson("GET", u"/team/:t/assistant/chats"_s, "{\"success\":true,\"data\":{}}");
        QVERIFY(f.run(f.client.assistant().assistantChats(team)).isEmpty());

        f.run(f.client.assistant().assistantContext(team));
        QVERIFY(f.received.query.isEmpty());
        f.run(f.client.assistant().assistantContext(team, u"northwind-renewal"_s));
        QCOMPARE(f.receivedQuery(), u"meetingId=northwind-renewal"_s);

        // The context is 6000 characters long and has to be cut to 5000 before it is sent. The
        // caller gets no error for going over the limit.
        const AssistantAskResponse plain =
            f.run(f.client.assistant().assistantAsk(team, u"What about the renewal budget?"_s,
                                                    QString(6000, u'c'), u"voice"_s, {}, {}, {}));
        const QJsonObject body = f.receivedJson();
        QCOMPARE(body.value(u"contextBrief"_s).toString().size(), 5000);
        QCOMPARE(body.value(u"format"_s).toString(), u"plain"_s);
        QCOMPARE(body.value(u"source"_s).toString(), u"voice"_s);
        QVERIFY(plain.answer->contains(u"Northwind"_s));

        QStringList topics;
        // Ten topics are given and eight are sent. The overlong one is the third, so it survives
        // that cut and shows the second limit: its 200 characters become 120.
        for (int i = 0; i < 10; ++i)
            topics << (i == 2 ? QString(200, u't') : u"topic %1"_s.arg(i));
        // The caller names the kinds of suggestion it wants, but the request lists those it does
        // not want. With questions and answers chosen, the other five are sent as disabled, in a
        // fixed order.
        f.run(f.client.assistant().assistantTick(
            team, u"design-crit-0310"_s, std::nullopt, u"brief"_s, topics, {}, true,
            AssistantKindSet{AssistantSuggestionKind::Question, AssistantSuggestionKind::Answer}));
        QVERIFY(f.received.query.isEmpty());
        const QJsonObject tick = f.receivedJson();
        QCOMPARE(tick.value(u"responsibilityTopics"_s).toArray().size(), 8);
        QCOMPARE(tick.value(u"responsibilityTopics"_s).toArray().at(2).toString().size(), 120);
        QCOMPARE(tick.value(u"disabledKinds"_s).toArray(),
                 QJsonArray({u"response"_s, u"missed_topic"_s, u"reminder"_s, u"asked"_s,
                             u"your_area"_s}));
        // With a cursor the query carries `after`, which the first tick, without one, leaves out.
        // Passing `{}` for the kinds disables none of them.
        f.run(f.client.assistant().assistantTick(team, u"design-crit-0310"_s, u"2"_s, u"b"_s, {},
                                                 {}, false, {}));
        QCOMPARE(f.receivedQuery(), u"after=2"_s);
        QCOMPARE(f.receivedJson().value(u"disabledKinds"_s).toArray().size(), 0);

        f.run(f.client.assistant().assistantBriefing(team, u"design-crit-0310"_s,
                                                     QString(9000, u'p')));
        // The previous context has a limit of its own: 9000 characters are cut to 8000, where the
        // context of a question stops at 5000.
        QCOMPARE(f.receivedJson().value(u"previousContext"_s).toString().size(), 8000);

        const QString uri = u"design-crit-0310"_s;
        // An empty list of findings is still sent as a request with an empty array.
        f.run(f.client.assistant().upsertAssistantFindings(team, uri, {}));
        QCOMPARE(f.received.body, QByteArray("{\"findings\":[]}"));
        const QList<AssistantFinding> findings = f.run(f.client.assistant().upsertAssistantFindings(
            team, uri,
            {{u"commitment"_s, u"Chen will send the mockups"_s, 12.5, std::nullopt,
              u"Chen Wei"_s}}));
        // The steps that follow all work on this one finding, so it has to exist before `first()`
        // is used.
        QCOMPARE(findings.size(), 1);
        QCOMPARE(f.run(f.client.assistant().getAssistantFindings(team, uri)).size(), 1);
        QVERIFY(
            *f.run(f.client.assistant().classifyAssistantFinding(team, uri, findings.first().id))
                 .actionable);
        // Classifying sends no body at all, while converting, just below, sends an empty object.
        QVERIFY(f.received.body.isEmpty());
        const QString actionItem =
            f.run(f.client.assistant().convertAssistantFinding(team, uri, findings.first().id));
        QCOMPARE(f.received.body, QByteArray("{}"));
        // Converting returns the id of a new action item. Reading that item through the other API
        // shows that it took over the finding's text.
        QCOMPARE(f.run(f.client.actionItems().getActionItem(team, actionItem)).text,
                 u"Chen will send the mockups"_s);
        QCOMPARE(f.run(f.client.assistant().dismissAssistantFinding(team, uri, findings.first().id))
                     .status,
                 u"dismissed"_s);

        const QList<AskPerson> people = f.run(f.client.assistant().askPeople(team));
        QCOMPARE(people.size(), 4);
        QCOMPARE(people.first().name, u"Ana Ortiz"_s);
        QVERIFY(!f.run(f.client.assistant().askableMeetings(team)).isEmpty());
        // The two states a meeting can be asked about in are joined into one parameter, with the
        // comma encoded as %2C.
        QCOMPARE(f.receivedQuery(), u"status=ready%2Cin_call"_s);

        QVERIFY(f.run(f.client.assistant().teamSlackStatus(team)).connected);
        const QList<SlackChannel> channels = f.run(f.client.assistant().slackChannels(team));
        QCOMPARE(channels.first().name, u"design"_s);
        SlackAnswerPost post{u"C01"_s, u"Q"_s, u"A"_s, {}};
        f.run(f.client.assistant().postAnswerToSlack(team, post));
        // A post without sources still has the key, with an empty array.
        QCOMPARE(f.received.body,
                 QByteArray(
                     "{\"channelId\":\"C01\",\"question\":\"Q\",\"answer\":\"A\",\"sources\":[]}"));
        f.run(f.client.assistant().deleteAssistantChat(team, u"chat_1"_s));
        QVERIFY(f.run(f.client.assistant().assistantChats(team)).isEmpty());
    }
};

#include "SuiteRegistry.h"

// The class is defined in a source file and not in a header, so its generated meta-object code has
// to be included below, after the class. Qt Test finds the private slots and their `_data`
// partners through that meta-object.
MIVRA_TEST_SUITE(WorkspaceTests, Core)
#include "tst_workspace.moc"
