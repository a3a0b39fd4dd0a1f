// Action items, calendar events, Slack, workspaces, contacts and the signed-in user.

#include "ModelTestUtil.h"

#include "API/Models/Account.h"
#include "API/Models/ActionItem.h"
#include "API/Models/CalendarEvent.h"
#include "API/Models/Slack.h"
#include "API/Models/Workspace.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Checks how action items, calendar events, Slack data, workspaces, contacts and the signed-in
// user are read from JSON, and which names, labels and keys are derived from them. Two helpers
// turn a literal into an action item or a calendar event; the other models are decoded in place. A
// recurring question is how far a bad value reaches: it may cost its own field, the object or list
// around it, or the whole decode, and the answer differs from model to model. Status changes and
// Slack posts go the other way and are compared with the JSON they must produce.
static ActionItem item(const char *json)
{
    return ActionItem::fromJson(js(json));
}
static CalendarEvent calendarEvent(const char *json)
{
    return CalendarEvent::fromJson(js(json));
}

// The class has no fields and each test builds its own records, so tests can be added, moved or
// run alone without affecting one another.
class WorkspaceRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void actionItemDefaults()
    {
        // A status of the wrong type becomes "open", a null text becomes empty, and a sortOrder
        // sent as text is not converted but left unset.
        const auto a = item("{'id':'a','status':3,'text':null,'sortOrder':'12'}");
        QCOMPARE(a.status, u"open"_s);
        QVERIFY(a.text.isEmpty() && !a.sortOrder && !a.review && a.evidence.isEmpty());
        QCOMPARE(a.evidenceCount, 0);
        QCOMPARE(item("{'id':'a','status':''}").status, QString());
        QCOMPARE(a.ownerName(), u"Unknown"_s);
        // The item without an id fails the whole list; it is not skipped to keep the two good
        // ones.
        VERIFY_DECODE_FAILS(Json::list(js("[{'id':'a'},{},{'id':'c'}]"), &ActionItem::fromJson));
    }

    void evidenceSummaryAllOrNothing()
    {
        // The evidence entry is incomplete, and that discards the counts along with it: 4 and 2
        // are sent, 0 and 0 are read.
        const auto bad =
            item("{'id':'a','evidence_count':4,'recording_count':2,'evidence':[{'text':'t',"
                 "'generation_status':'g','match_method':'m'}]}");
        QCOMPARE(bad.evidenceCount, 0);
        QCOMPARE(bad.recordingCount, 0);
        // A count may come alone. Missing keys do no harm here, in contrast to a malformed entry.
        const auto partial = item("{'id':'a','evidence_count':4}");
        QCOMPARE(partial.evidenceCount, 4);
        QCOMPARE(partial.recordingCount, 0);
    }

    void actionItemNames()
    {
        // The name and the key use different sources: the contact has no name to show, so the
        // label supplies it, while the key is built from the contact's id.
        const auto contactIdWins =
            item("{'id':'a','assigneeContact':{'id':'c1'},'assigneeLabel':'Lab'}");
        QCOMPARE(contactIdWins.assigneeName(), u"Lab"_s);
        QCOMPARE(contactIdWins.assigneeKey(), u"contact:c1"_s);
        // An id that is not text drops the whole contact, its displayName too, so the item counts
        // as unassigned.
        const auto badContact = item("{'id':'a','assigneeContact':{'id':5,'displayName':'X'}}");
        QVERIFY(!badContact.assigneeContact);
        QCOMPARE(badContact.assigneeKey(), u"assignee:unassigned"_s);
        // Keys made from a label keep its case, so "Ann" and "ann" stay two assignees.
        QVERIFY(item("{'id':'a','assigneeLabel':'Ann'}").assigneeKey() !=
                item("{'id':'a','assigneeLabel':'ann'}").assigneeKey());
        QCOMPARE(item("{'id':'a','ownerText':''}").ownerName(), u"Unknown"_s);
        // Anything usable in the contact, here its email, goes before the free ownerText.
        QCOMPARE(item("{'id':'a','ownerContact':{'email':'e'},'ownerText':'t'}").ownerName(),
                 u"e"_s);
        // A date that cannot be read drops the whole review, though a review without callAt is
        // accepted, as the next check shows.
        QVERIFY(!item("{'id':'a','review':{'callAt':'not a date'}}").review);
        QCOMPARE(item("{'id':'a','review':{'uriId':'u','user':{'firstName':'F'}}}").review->uriId,
                 u"u"_s);
    }

    void statusChangeBody()
    {
        QCOMPARE(ActionItemStatusChange::single(u"a"_s, u"completed"_s).toJson(),
                 q("{'items':[{'id':'a','status':'completed'}]}"));
        // With no changes the body still carries the key with an empty list.
        QCOMPARE(ActionItemStatusChange{}.toJson(), q("{'items':[]}"));
    }

    void calendarDefaults()
    {
        // The words 'yes' and 'no' are not taken for flags, and a start that is not a date reads
        // as absent; none of them fails the event.
        const auto e = calendarEvent("{'id':'e','isRecurring':'yes','allDay':'no','start':'soon'}");
        QVERIFY(!e.isRecurring && !e.allDay && !e.start);
        QCOMPARE(e.displayTitle(), u"Untitled event"_s);
        QVERIFY(e.participantRoster().isEmpty());
        QCOMPARE(e.platformLabel(), u"No link"_s);
        // Line breaks are trimmed from the ends of a title as well as spaces.
        QCOMPARE(calendarEvent("{'id':'e','title':' \\n Sync  '}").displayTitle(), u"Sync"_s);
        VERIFY_DECODE_FAILS(calendarEvent("{'title':'x'}"));
    }

    void participantRoster()
    {
        // Names are matched without regard to case or outer spaces, so "ann", " Ann " and "ANN"
        // are one person, listed in the attendee's spelling. The entry marked isSelf is left out.
        // An address gives the part before its "@", and '@host', with nothing before it, gives
        // "host".
        const auto e = calendarEvent("{'id':'e','user':{'id':'u','firstName':'ann'},'attendees':["
                                     "{'displayName':'Self','isSelf':true},"
                                     "{'displayName':' Ann '},"
                                     "{'displayName':'','email':'bo@x.io'},"
                                     "{'displayName':'ANN','email':'new@x.io'},"
                                     "{'email':'@host'}]}");
        QCOMPARE(e.participantRoster(), (QStringList{u"Ann"_s, u"bo"_s, u"host"_s}));
        // One bad attendee makes the whole list absent, and the roster is then just the user. A
        // user without an id is dropped too, so the last check has nobody left.
        const auto badList =
            calendarEvent("{'id':'e','user':{'id':'u','lastName':'Lee'},'attendees':[1]}");
        QVERIFY(!badList.attendees);
        QCOMPARE(badList.participantRoster(), QStringList{u"Lee"_s});
        QVERIFY(calendarEvent("{'id':'e','user':{'firstName':'X'}}").participantRoster().isEmpty());
    }

    void platformLabel_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("label");
        // A known platform name decides before the link does: the link is a Google Meet one and
        // the label is still Zoom.
        QTest::newRow("zoom any case")
            << QByteArray(
                   "{'id':'e','meetingPlatform':'ZOOM','hangoutLink':'https://meet.google.com/x'}")
            << u"Zoom"_s;
        // 'other' is no known platform, so the link decides. It contains both a Teams host and
        // "zoom.us", which fixes the order in which they are tested.
        QTest::newRow("teams before zoom")
            << QByteArray("{'id':'e','meetingPlatform':'other','hangoutLink':'https://"
                          "teams.microsoft.com/?zoom.us'}")
            << u"Teams"_s;
        QTest::newRow("personal teams")
            << QByteArray("{'id':'e','hangoutLink':'https://teams.live.com/m'}") << u"Teams"_s;
        QTest::newRow("meet link")
            << QByteArray("{'id':'e','hangoutLink':'https://meet.google.com/abc'}")
            << u"Google Meet"_s;
        QTest::newRow("empty link")
            << QByteArray("{'id':'e','hangoutLink':''}") << u"Meeting link"_s;
        // The platform name is enough without a link, and its case does not matter.
        QTest::newRow("google_meet")
            << QByteArray("{'id':'e','meetingPlatform':'Google_Meet'}") << u"Google Meet"_s;
    }
    void platformLabel()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, label);
        QCOMPARE(calendarEvent(json).platformLabel(), label);
    }

    void visibilityAndCalendarInfo()
    {
        // A single id that is not text fails the decode; dropping it quietly would make the viewer
        // list shorter than what was sent.
        VERIFY_DECODE_FAILS(EventVisibility::fromJson(js("{'viewerUserIds':['a',1]}")));
        QVERIFY(!EventVisibility::fromJson(js("{'accessLevel':null}")).accessLevel);
        // The role and the attendees fail apart: the unknown role 'host' reads as absent while the
        // attendee stays, and below a bad attendee empties the list while the role 'organizer'
        // stays.
        const auto info =
            ReviewCalendarInfo::fromJson(js("{'role':'host','attendees':[{'email':'a'}]}"));
        QVERIFY(!info.role);
        QCOMPARE(info.attendees.size(), 1);
        QCOMPARE(ReviewCalendarInfo::fromJson(js("{'role':'organizer','attendees':[2]}")).role,
                 AssistantCalendarRole::Organizer);
        QVERIFY(ReviewCalendarInfo::fromJson(js("{'attendees':[2]}")).attendees.isEmpty());
    }

    void slack()
    {
        QVERIFY(!SlackIntegrationStatus::fromJson(js("{'connected':false}")).slackTeamName);
        // The connected flag must be a real boolean; the text 'true' fails the decode.
        VERIFY_DECODE_FAILS(SlackIntegrationStatus::fromJson(js("{'connected':'true'}")));
        QVERIFY(
            SlackChannelsResponse::fromJson(js("{'channels':null}")).sortedChannels().isEmpty());
        // No channels at all is fine, but a channel without a usable name fails the whole answer.
        VERIFY_DECODE_FAILS(
            SlackChannelsResponse::fromJson(js("{'channels':[{'id':'a','name':null}]}")));
        const auto sorted =
            SlackChannelsResponse::fromJson(
                js("{'channels':[{'id':'1','name':'random'},{'id':'2','name':'General'},"
                   "{'id':'3','name':'alerts'},{'id':'4','name':'general'}]}"))
                .sortedChannels();
        QStringList ids;
        for (const auto &c : sorted)
            ids << c.id;
        // The order ignores case: alerts, General, general, random. The two equal names stay as
        // sent, 2 before 4. A case-sensitive sort would put "General" first and give 2, 3, 4, 1.
        QCOMPARE(ids, (QStringList{u"3"_s, u"2"_s, u"4"_s, u"1"_s}));
        SlackAnswerPost post{
            u"C"_s, u"Q"_s, u"A"_s, {{u"L"_s, {}, {}, {}}, {u"M"_s, u"https://x"_s, 1.5, u"m"_s}}};
        // Unset fields of a source are left out, so the first one is written as a label alone.
        QCOMPARE(
            *post.toJson(),
            q("{'channelId':'C','question':'Q','answer':'A','sources':["
              "{'label':'L'},{'label':'M','url':'https://x','seconds':1.5,'meetingId':'m'}]}"));
        post.sources = {};
        QCOMPARE(*post.toJson(), q("{'channelId':'C','question':'Q','answer':'A','sources':[]}"));
        // JSON has no form for NaN, so toJson gives no body at all instead of one with a changed
        // or missing time.
        post.sources = {{u"L"_s, {}, qQNaN(), {}}};
        QVERIFY(!post.toJson());
    }

    void teams()
    {
        // A language of the wrong type reads as absent, and recordVideo is true unless the answer
        // says false.
        const auto t =
            Team::fromJson(js("{'id':'t','name':'n','language':3,'member':{'role':'admin'}}"));
        QCOMPARE(t.memberRole, u"admin"_s);
        QVERIFY(!t.memberAutoJoin && !t.language && t.recordVideo);
        // An autoJoin value that is not known drops the whole member object, so the valid role
        // 'admin' is lost with it. A missing autoJoin, as above, leaves the role alone.
        const auto dropped = Team::fromJson(js("{'id':'t','name':'n','recordVideo':false,"
                                               "'member':{'role':'admin','autoJoin':'always'}}"));
        QVERIFY(!dropped.memberRole && !dropped.memberAutoJoin && !dropped.recordVideo);
        QCOMPARE(
            Team::fromJson(js("{'id':'t','name':'n','member':{'autoJoin':'only-when-i-invite'}}"))
                .memberAutoJoin,
            MemberAutoJoinMode::invited);
        VERIFY_DECODE_FAILS(Team::fromJson(js("{'id':'t'}")));
        QCOMPARE(MemberAutoJoinModes::rawValue(MemberAutoJoinMode::created),
                 u"only-meetings-i-create"_s);
        // The rejected language leaves no trace: the workspace equals one that was read without
        // it.
        QCOMPARE(t, Team::fromJson(js("{'id':'t','name':'n','member':{'role':'admin'}}")));
    }

    void directory()
    {
        // The user without an id empties the users but does not touch the invites, which are read
        // on their own.
        const auto d =
            TeamDetail::fromJson(js("{'id':'t','users':[{'id':'a'},{}],'invites':[{'id':'i'}]}"));
        QVERIFY(d.users.isEmpty());
        QCOMPARE(d.invites.size(), 1);
        // A role that is not text reads as absent, while a createdAt of 0 is a date like another
        // and must not be taken for a missing one.
        const auto member =
            TeamMemberUser::fromJson(js("{'id':'u','member':{'role':1,'createdAt':0}}"));
        QVERIFY(!member.member->role && member.member->createdAt);
        const auto name = [](const char *json) {
            return TeamMemberUser::fromJson(js(json)).displayName();
        };
        QCOMPARE(name("{'id':'u','firstName':'F'}"), u"F"_s);
        QCOMPARE(name("{'id':'u'}"), u"Unknown"_s);
        QCOMPARE(name("{'id':'u','email':''}"), QString());
    }

    void contacts()
    {
        const auto c = [](const char *json) { return TeamContact::fromJson(js(json)); };
        // A user name of spaces alone counts as missing, so the saved displayName is used. A real
        // user name goes before it, as the next check shows.
        QCOMPARE(c("{'id':'c','user':{'firstName':'  '},'displayName':'Saved'}").resolvedName(),
                 u"Saved"_s);
        QCOMPARE(c("{'id':'c','user':{'firstName':'A','lastName':'B'},'displayName':'S'}")
                     .resolvedName(),
                 u"A B"_s);
        QCOMPARE(c("{'id':'c'}").resolvedName(), u"Unnamed contact"_s);
        // The initials are taken from the resolved name, here the fallback "Unnamed contact".
        QCOMPARE(c("{'id':'c'}").initials(), u"UC"_s);
        // Only the first two words count, and runs of spaces between them make no empty words:
        // "ann  bo   cy" gives "AB".
        QCOMPARE(c("{'id':'c','displayName':'ann  bo   cy'}").initials(), u"AB"_s);
        QCOMPARE(c("{'id':'c','displayName':'   '}").initials(), u"?"_s);
        QCOMPARE(c("{'id':'c','displayName':'émile'}").initials(), u"É"_s);
        // Whole characters, as every avatar takes them: a combining accent, an emoji.
        QCOMPARE(c("{'id':'c','displayName':'e\u0301mile \U0001F600x'}").initials(),
                 u"E\u0301\U0001F600"_s);
    }

    void signIn()
    {
        // A passport that is not an object reads as absent and leaves the session valid. Without a
        // first or last name the user is shown by email.
        const auto ok = AuthInfoResponse::fromJson(js(
            "{'success':true,'session':{'id':'s','user':{'id':'u','email':'e'},'passport':'x'}}"));
        QVERIFY(ok.session.user.teams.isEmpty() && !ok.session.passport);
        QCOMPARE(ok.session.user.displayName(), u"e"_s);
        // The workspace without a name empties the list, yet the user still decodes.
        const auto teams = AuthUser::fromJson(
            js("{'id':'u','email':'e','lastName':'L','teams':[{'id':'t','name':'n'},{'id':'x'}]}"));
        QVERIFY(teams.teams.isEmpty());
        QCOMPARE(teams.displayName(), u"L"_s);
        QCOMPARE(AuthUser::fromJson(js("{'id':'u','email':'e','firstName':''}")).displayName(),
                 u"e"_s);
        // The flags are read one by one, so 'yes' leaves its own unset and does not affect the
        // other.
        const auto passport =
            PassportFlags::fromJson(js("{'zoomConnected':'yes','googleConnected':true}"));
        QVERIFY(!passport.zoomConnected && *passport.googleConnected);
        VERIFY_DECODE_FAILS(AuthInfoResponse::fromJson(
            js("{'success':true,'session':{'id':'s','user':{'id':'u'}}}")));
        VERIFY_DECODE_FAILS(
            AuthInfoResponse::fromJson(js("{'session':{'id':'s','user':{'id':'u','email':'e'}}}")));
    }

    // The signed-in user's workspaces past the limits keep the first ones and the active one,
    // each id once, with names cut.
    void signedInTeamsCutWhenRead_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("last");
        // The repeated "t0" takes no place, so the kept ones are numbered from 0 without a gap:
        // with a limit of 100 they would be t0 to t99.
        const QString lastKept = u"t%1"_s.arg(AuthTeamLimits::teams - 1);
        QTest::newRow("no active") << QString() << lastKept;
        QTest::newRow("active among the first") << u"t3"_s << lastKept;
        // This must stay below the limit plus 200 up to which the test makes workspaces; past that
        // the active one would not be in the list at all.
        const QString pastTheCut = u"t%1"_s.arg(AuthTeamLimits::teams + 100);
        QTest::newRow("active past the cut") << pastTheCut << pastTheCut;
        // An active id that matches no workspace adds nothing to the list.
        QTest::newRow("active unknown") << u"gone"_s << lastKept;
    }
    void signedInTeamsCutWhenRead()
    {
        QFETCH(QString, active);
        QFETCH(QString, last);
        QJsonArray teams;
        // "t0" twice, the second ignored.
        teams.append(QJsonObject{{u"id"_s, u"t0"_s}, {u"name"_s, QString(2000, u'w')}});
        teams.append(QJsonObject{{u"id"_s, u"t0"_s}, {u"name"_s, u"Again"_s}});
        // Starts at 1 because "t0" is already in the list, twice.
        for (int i = 1; i < AuthTeamLimits::teams + 200; ++i)
            teams.append(QJsonObject{{u"id"_s, u"t%1"_s.arg(i)}, {u"name"_s, u"W%1"_s.arg(i)}});
        QJsonObject user{{u"id"_s, u"u"_s}, {u"email"_s, u"e"_s}, {u"teams"_s, teams}};
        if (!active.isNull())
            user.insert(u"activeTeamId"_s, active);
        const AuthUser read = AuthUser::fromJson(user);
        // The last workspace is the active one only where it was added after the cut. In that row
        // one more than the limit is kept; the active one is put after the first ones and replaces
        // none of them.
        const bool activeAppended = last == active;
        QCOMPARE(read.teams.size(), AuthTeamLimits::teams + (activeAppended ? 1 : 0));
        QCOMPARE(read.teams.first().id, u"t0"_s);
        QCOMPARE(read.teams.first().name.size(), AuthTeamLimits::nameCharacters);
        QVERIFY(read.teams.first().name.endsWith(u'\u2026'));
        QCOMPARE(read.teams.at(1).id, u"t1"_s);
        QCOMPARE(read.teams.last().id, last);
        // The added workspace must be the full record with its own name: mid(1) takes the "t" off
        // the id, so "t7" would go with "W7".
        QCOMPARE(read.teams.last().name, u"W"_s + last.mid(1));
    }

    void apiTokens()
    {
        // A null lastUsedAt is accepted and reads as absent.
        QVERIFY(!ApiTokenList::fromJson(
                     js("{'tokens':[{'id':'a','name':'n','tokenPrefix':'p','lastUsedAt':null}]}"))
                     .tokens.first()
                     .lastUsedAt);
        // One token record of the wrong shape fails the whole list.
        VERIFY_DECODE_FAILS(ApiTokenList::fromJson(
            js("{'tokens':[{'id':'a','name':'n','tokenPrefix':'p','lastUsedAt':1},"
               "{'id':'b','name':'m','tokenPrefix':'q','lastUsedAt':null}]}")));
        VERIFY_DECODE_FAILS(ApiTokenList::fromJson(
            js("{'tokens':[{'id':'b','name':'m','tokenPrefix':'q'},{'id':'a','name':'n'}]}")));
        // The three fields sent here do not make up a newly created token, so the decode fails.
        VERIFY_DECODE_FAILS(
            CreatedApiToken::fromJson(js("{'id':'a','name':'n','tokenPrefix':'p'}")));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(WorkspaceRecordsTest, Core)
#include "tst_workspacerecords.moc"
