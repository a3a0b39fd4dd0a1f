#include "SettingsTests.h"

#include "Await.h"
#include "Features/Settings/TeamContactsModel.h"
#include "Features/Settings/TeamMembersModel.h"
#include "Features/Settings/TopicTrackersModel.h"
#include "RoundTrip.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

namespace {

using LocalService::Reply;
using LocalService::Request;

template <typename Model> void attach(Model &model, WindowFixture &fixture)
{
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setActive(true);
}

// Counts what the client sent: "METHOD /path body".
struct Sent {
    QStringList lines;
    void watch(LocalService::Server &service, const QByteArray &method)
    {
        service.setObserver([this, method](const Request &request) {
            if (request.method == method)
                lines << QStringLiteral("%1 %2").arg(request.path, QString::fromUtf8(request.body));
        });
    }
};

// From now on the list route fails (the refetch after an action).
void failListing(LocalService::Server &service, const QString &pattern)
{
    service.override("GET", pattern, [](const Request &, Reply &reply) {
        reply.error(503, QStringLiteral("unavailable"), QStringLiteral("Try again soon"));
    });
}

void abortTeamRequests(WindowFixture &fixture)
{
    for (QNetworkReply *reply : fixture.app->api()->findChildren<QNetworkReply *>())
        reply->abort();
    for (QNetworkReply *reply : fixture.app->findChildren<QNetworkReply *>())
        reply->abort();
}

} // namespace

void TeamListsTests::membersAndInvitations()
{
    WindowFixture fixture;
    TeamMembersModel model;
    QVERIFY(model.loading());
    attach(model, fixture);
    QTRY_VERIFY(!model.loading());
    QVERIFY(model.isAdmin());
    QCOMPARE(model.members()->column(QStringLiteral("userId")),
             (QStringList{"u_ana", "u_ben", "u_chen", "u_dana"}));
    // An admin may remove everyone but themselves.
    QCOMPARE(model.members()->column(QStringLiteral("canRemove")),
             (QStringList{"false", "true", "true", "true"}));
    QCOMPARE(model.invites()->column(QStringLiteral("email")),
             QStringList{"erik.lund@lumenlabs.example"});

    // A second press while the invitation goes out sends nothing.
    Sent sent;
    sent.watch(*fixture.service, "PUT");
    QVERIFY(model.submitInvite(QStringLiteral("new.hire@lumenlabs.example")));
    QVERIFY(!model.submitInvite(QStringLiteral("new.hire@lumenlabs.example")));
    QTRY_VERIFY(!model.actionBusy());
    QCOMPARE(sent.lines.size(), 1);
    QCOMPARE(model.notice(), QStringLiteral("Invitation sent to new.hire@lumenlabs.example."));
    QCOMPARE(model.invites()->count(), 2);

    // A refused invitation keeps the list and says why; the notice went with the press.
    QVERIFY(model.submitInvite(QStringLiteral("ben.clarke@lumenlabs.example")));
    QTRY_VERIFY(!model.actionBusy());
    QCOMPARE(model.error(), QStringLiteral("ben.clarke@lumenlabs.example is already a member"));
    QCOMPARE(model.notice(), QString());

    // Removing a member: the list comes back without them.
    TestSupport::await(model.removeMember(QStringLiteral("u_dana")));
    QCOMPARE(model.members()->count(), 3);
    QCOMPARE(model.error(), QString());
}

// A member row's avatar takes the first and last name's first characters, whole ones, else the
// e-mail's, else "?".
void TeamListsTests::memberInitials()
{
    WindowFixture fixture;
    const auto user = [](const char *id, const QJsonObject &fields) {
        QJsonObject o = fields;
        o.insert(QStringLiteral("id"), QString::fromLatin1(id));
        return o;
    };
    const QJsonArray users{
        user("u1", {{"firstName", "Mary Ann"}, {"lastName", "Smith"}}),
        user("u2", {{"email", "kim@lumenlabs.example"}}), user("u3", {}),
        user("u4", {{"firstName", QStringLiteral("\U0001F469\u200D\U0001F4BB dev")}}),
        user("u5", {{"firstName", QStringLiteral("e\u0301lise")}, {"lastName", "Ng"}})};
    fixture.service->override("GET", QStringLiteral("/team/:teamId"),
                              [users](const Request &request, Reply &reply) {
                                  reply.envelope(QJsonObject{{"id", request.param("teamId")},
                                                             {"name", "Lumen"},
                                                             {"users", users},
                                                             {"invites", QJsonArray()}});
                              });
    TeamMembersModel model;
    attach(model, fixture);
    QTRY_VERIFY(!model.loading());
    QCOMPARE(model.members()->column(QStringLiteral("initials")),
             (QStringList{"MS", "K", "?", QStringLiteral("\U0001F469\u200D\U0001F4BB"),
                          QStringLiteral("E\u0301N")}));
}

void TeamListsTests::failedRefetchKeepsTheList()
{
    WindowFixture fixture;
    TeamMembersModel members;
    attach(members, fixture);
    QTRY_VERIFY(!members.loading());
    TeamContactsModel contacts;
    attach(contacts, fixture);
    QTRY_VERIFY(!contacts.loading());
    TopicTrackersModel trackers;
    attach(trackers, fixture);
    QTRY_COMPARE(trackers.trackers().size(), 3);

    failListing(*fixture.service, QStringLiteral("/team/:teamId"));
    TestSupport::await(members.revokeInvite(QStringLiteral("inv_1")));
    QCOMPARE(members.members()->count(), 4);
    QCOMPARE(members.invites()->count(), 1); // what was shown stays until a list arrives
    QCOMPARE(members.error(), QStringLiteral("Couldn't refresh the list: Try again soon"));

    failListing(*fixture.service, QStringLiteral("/team/:teamId/contacts"));
    QVERIFY(TestSupport::await(contacts.create(QStringLiteral("Nia Holt"), std::nullopt)));
    QCOMPARE(contacts.totalCount(), 8);
    QCOMPARE(contacts.error(), QStringLiteral("Couldn't refresh the list: Try again soon"));

    failListing(*fixture.service, QStringLiteral("/team/:teamId/topic-trackers"));
    TestSupport::await(trackers.deleteTracker(QStringLiteral("tt_mine")));
    QCOMPARE(trackers.trackers().size(), 3);
    QCOMPARE(trackers.error(), QStringLiteral("Couldn't refresh the list: Try again soon"));
}

void TeamListsTests::answerForAnotherWorkspaceIsDropped()
{
    WindowFixture fixture;
    // The first workspace's list is slow; the user moves on before it arrives.
    QList<Reply> held;
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/contacts"),
        [&held](const Request &request, Reply &reply) {
            if (request.param(QStringLiteral("teamId")) == u"tm_lumen")
                held.append(reply);
            else
                reply.envelope(QJsonArray{
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("ct_side")},
                                {QStringLiteral("displayName"), QStringLiteral("Side")}}});
        });
    TeamContactsModel model;
    attach(model, fixture);
    QTRY_COMPARE(held.size(), 1);
    fixture.auth()->selectTeam(QStringLiteral("tm_side"));
    QTRY_COMPARE(model.totalCount(), 1);
    held.first().envelope(QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("ct_x")},
                                                 {QStringLiteral("displayName"), "Lumen"}}});
    // The late answer has been read once a later round trip's answer has.
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(model.visible()->column(QStringLiteral("contactId")), QStringList{"ct_side"});
    QCOMPARE(model.error(), QString());
}

void TeamListsTests::cancelledActionIsSilent()
{
    WindowFixture fixture;
    QList<Reply> held;
    fixture.service->override("PUT", QStringLiteral("/team/:teamId/invite"),
                              [&held](const Request &, Reply &reply) { held.append(reply); });
    TeamMembersModel model;
    attach(model, fixture);
    QTRY_VERIFY(!model.loading());
    QVERIFY(model.submitInvite(QStringLiteral("late@lumenlabs.example")));
    QTRY_COMPARE(held.size(), 1);
    abortTeamRequests(fixture);
    QTRY_VERIFY(!model.actionBusy());
    QCOMPARE(model.error(), QString());
    QCOMPARE(model.members()->count(), 4);
}

void TeamListsTests::contactsSearchAddAndRename()
{
    WindowFixture fixture;
    TeamContactsModel model;
    QVERIFY(model.loading());
    attach(model, fixture);
    QTRY_VERIFY(!model.loading());
    QCOMPARE(model.totalCount(), 8);
    model.setQuery(QStringLiteral("NORTHWIND"));
    QCOMPARE(model.visible()->column(QStringLiteral("contactId")),
             (QStringList{"ct_tom", "ct_lea"}));
    QCOMPARE(model.totalCount(), 8);
    model.setQuery(QStringLiteral("   "));
    QCOMPARE(model.visible()->count(), 8);
    QCOMPARE(model.emptyTitle(), QStringLiteral("No matching contacts"));

    Sent sent;
    sent.watch(*fixture.service, "POST");
    QSignalSpy added(&model, &TeamContactsModel::contactAdded);
    model.addContact(QStringLiteral("   "), QString()); // nothing
    model.addContact(QStringLiteral(" Nia Holt "), QStringLiteral("  "));
    model.addContact(QStringLiteral("Twice"), QString()); // while busy: ignored
    QTRY_COMPARE(added.size(), 1);
    QCOMPARE(sent.lines, QStringList{R"(/team/tm_lumen/contacts {"name":"Nia Holt"})"});
    QCOMPARE(model.totalCount(), 9);

    model.startRename(QStringLiteral("ct_legal"));
    QCOMPARE(model.editedName(), QStringLiteral("Legal team"));
    model.startRename(QStringLiteral("ct_tom")); // another row: the first leaves rename mode
    QCOMPARE(model.editingId(), QStringLiteral("ct_tom"));
    QCOMPARE(model.editedName(), QStringLiteral("Tom Becker"));
    model.setEditedName(QStringLiteral(" \t"));
    QVERIFY(!model.canSaveRename());
    model.commitRename(); // blank: stays in rename mode, sends nothing
    QCOMPARE(model.editingId(), QStringLiteral("ct_tom"));
    model.setEditedName(QStringLiteral("Thomas Becker "));
    model.commitRename();
    QTRY_COMPARE(model.editingId(), QString());
    QVERIFY(
        model.visible()->column(QStringLiteral("name")).contains(QStringLiteral("Thomas Becker")));
}

void TeamListsTests::trackersAddAttachAndRemove()
{
    WindowFixture fixture;
    TopicTrackersModel model;
    attach(model, fixture);
    QTRY_COMPARE(model.trackers().size(), 3);
    QVERIFY(model.isAdmin());
    QCOMPARE(model.shown()->column(QStringLiteral("name")), QStringList{"Slack"});
    model.setTab(QStringLiteral("team"));
    QCOMPARE(model.shown()->column(QStringLiteral("name")), (QStringList{"Pricing", "Security"}));

    Sent sent;
    sent.watch(*fixture.service, "POST");
    // An existing personal topic in another case: its phrases are attached, one request each.
    model.setName(QStringLiteral(" slack "));
    model.phraseEdited(QStringLiteral("huddle, "));
    model.phraseEdited(QStringLiteral("\"channel, thread\""));
    QCOMPARE(model.phrases(), (QStringList{"huddle", "channel, thread"}));
    model.phraseEdited(QStringLiteral("dm"));
    QCOMPARE(model.phraseDraft(), QStringLiteral("dm"));
    TestSupport::await(model.submitTopic());
    QCOMPARE(
        sent.lines,
        (QStringList{
            R"(/team/tm_lumen/topic-trackers/tt_mine/phrases {"phrase":"huddle","mode":"broad"})",
            R"(/team/tm_lumen/topic-trackers/tt_mine/phrases {"phrase":"channel, thread","mode":"broad"})",
            R"(/team/tm_lumen/topic-trackers/tt_mine/phrases {"phrase":"dm","mode":"broad"})"}));
    QCOMPARE(model.name(), QString());
    QCOMPARE(model.phrases(), QStringList());
    QCOMPARE(model.tab(), QStringLiteral("personal"));

    // An existing topic and no phrases: the message, no request.
    sent.lines.clear();
    model.setName(QStringLiteral("Slack"));
    TestSupport::await(model.submitTopic());
    QCOMPARE(model.error(), QStringLiteral("Add a phrase to attach to this topic."));
    QCOMPARE(sent.lines, QStringList());
    QCOMPARE(model.name(), QStringLiteral("Slack"));

    // A new workspace topic without phrases: name and scope only.
    model.setName(QStringLiteral("Hiring"));
    model.setForWorkspace(true);
    TestSupport::await(model.submitTopic());
    QCOMPARE(sent.lines,
             QStringList{R"(/team/tm_lumen/topic-trackers {"name":"Hiring","scope":"team"})"});
    QCOMPARE(model.tab(), QStringLiteral("team"));
    QCOMPARE(model.shown()->column(QStringLiteral("name")),
             (QStringList{"Pricing", "Security", "Hiring"}));
    QCOMPARE(model.error(), QString());

    // Suggestions follow the scope and the typed name.
    model.setForWorkspace(true);
    model.setName(QStringLiteral("i"));
    QCOMPARE(model.suggestions()->column(QStringLiteral("name")),
             (QStringList{"Pricing", "Security", "Hiring"}));
    model.pick(QStringLiteral("tt_security"));
    QCOMPARE(model.name(), QStringLiteral("Security"));
    QVERIFY(model.forWorkspace());

    TestSupport::await(model.deletePhrase(QStringLiteral("tt_pricing"), QStringLiteral("tp_2")));
    TestSupport::await(model.deleteTracker(QStringLiteral("tt_mine")));
    QCOMPARE(model.trackers().size(), 3);
}

void TeamListsTests::phraseEntry_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("paste");
    QTest::addColumn<bool>("submit");
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<QString>("draft");
    QTest::newRow("comma commits")
        << QStringList{"crm", "crm,"} << QString() << false << QStringList{"crm"} << "";
    QTest::newRow("open quote waits")
        << QStringList{"\"net, 30"} << QString() << false << QStringList{} << "\"net, 30";
    QTest::newRow("closing quote commits")
        << QStringList{"\"net, 30\""} << QString() << false << QStringList{"net, 30"} << "";
    QTest::newRow("curly quotes") << QStringList{"\u201Eone, two\u201D"} << QString() << false
                                  << QStringList{"one, two"} << "";
    QTest::newRow("paste commits all") << QStringList{} << "alpha, beta, gamma" << false
                                       << QStringList{"alpha", "beta", "gamma"} << "";
    QTest::newRow("return commits the rest")
        << QStringList{"churn"} << QString() << true << QStringList{"churn"} << "";
    QTest::newRow("return on empty adds nothing")
        << QStringList{} << QString() << true << QStringList{} << "";
    QTest::newRow("case repeat adds no chip")
        << QStringList{"Price,", "price,"} << QString() << false << QStringList{"Price"} << "";
}

void TeamListsTests::phraseEntry()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, paste);
    QFETCH(bool, submit);
    QFETCH(QStringList, phrases);
    QFETCH(QString, draft);
    TopicTrackersModel model;
    for (const QString &edit : edits)
        model.phraseEdited(edit);
    if (!paste.isEmpty())
        model.phrasePasted(paste);
    if (submit)
        model.phraseSubmitted();
    QCOMPARE(model.phrases(), phrases);
    QCOMPARE(model.phraseDraft(), draft);
}

// The source badge: a source the service sent shows as a badge, an empty one too; only an absent
// source shows the dash.
void TeamListsTests::contactSourceBadges()
{
    WindowFixture fixture;
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/contacts"), [](const Request &, Reply &reply) {
            reply.envelope(QJsonArray{
                QJsonObject{{"id", "c_none"}, {"name", "No source"}},
                QJsonObject{{"id", "c_empty"}, {"name", "Empty source"}, {"source", ""}},
                QJsonObject{{"id", "c_manual"}, {"name", "Manual"}, {"source", "manual"}},
                QJsonObject{{"id", "c_cal"}, {"name", "Calendar"}, {"source", "google"}}});
        });
    TeamContactsModel model;
    attach(model, fixture);
    QTRY_VERIFY(!model.loading());
    QMap<QString, int> kinds;
    for (int row = 0; row < model.visible()->count(); ++row)
        kinds.insert(model.visible()->value(row, QStringLiteral("contactId")).toString(),
                     model.visible()->value(row, QStringLiteral("sourceKind")).toInt());
    QCOMPARE(kinds, (QMap<QString, int>{{"c_none", ContactSource::None},
                                        {"c_empty", ContactSource::Other},
                                        {"c_manual", ContactSource::Manual},
                                        {"c_cal", ContactSource::Other}}));
}
