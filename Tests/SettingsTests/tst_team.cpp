#include "SettingsTests.h"

#include "Await.h"
#include "Features/Settings/TeamContactsModel.h"
#include "Features/Settings/TeamMembersModel.h"
#include "Features/Settings/TopicTrackersModel.h"
#include "RoundTrip.h"
#include "UI/Kit/Logic/TextHelpers.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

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

// One list tab for the switch test: the model, the change that ends in a reload, and how to
// read what it shows.
struct ListTab {
    std::unique_ptr<ScreenModel> model;
    QString listPattern;
    QByteArray changeMethod;
    QString changePattern;
    QJsonObject changeAnswer; // the change's whole answer
    QJsonValue sideList;      // the new workspace's list as the service sends it
    std::function<void()> change;
    std::function<bool()> changeDone;
    std::function<bool()> listShown; // read and off its spinner
    std::function<QStringList()> ids;
    // What the change left on screen: its notice or error, and whether it emptied the form.
    std::function<QString()> outcome;
};

ListTab listTab(const QString &name)
{
    const auto object = [](std::initializer_list<QPair<QString, QJsonValue>> fields) {
        QJsonObject o;
        for (const auto &[key, value] : fields)
            o.insert(key, value);
        return o;
    };
    const auto envelope = [object](const QJsonObject &data) {
        return object({{"success", true}, {"data", data}});
    };
    ListTab tab;
    if (name.startsWith(u"contacts")) {
        auto *contacts = new TeamContactsModel;
        tab.model.reset(contacts);
        tab.listPattern = QStringLiteral("/team/:teamId/contacts");
        tab.changeAnswer = envelope(object({{"id", "ct_new"}, {"displayName", "Nia Holt"}}));
        tab.sideList = QJsonArray{object({{"id", "ct_side"}, {"displayName", "Side"}})};
        if (name.endsWith(u"add")) {
            tab.changeMethod = "POST";
            tab.changePattern = tab.listPattern;
            tab.change = [contacts] { contacts->addContact(QStringLiteral("Nia Holt"), {}); };
        } else {
            tab.changeMethod = "PATCH";
            tab.changePattern = QStringLiteral("/team/:teamId/contacts/:contactId");
            tab.change = [contacts] {
                contacts->startRename(QStringLiteral("ct_tom"));
                contacts->setEditedName(QStringLiteral("Tom B"));
                contacts->commitRename();
            };
        }
        tab.changeDone = [contacts] { return !contacts->actionBusy(); };
        tab.listShown = [contacts] { return !contacts->loading() && contacts->listRead(); };
        tab.ids = [contacts] { return contacts->visible()->column(QStringLiteral("contactId")); };
        auto added = std::make_shared<bool>(false);
        QObject::connect(contacts, &TeamContactsModel::contactAdded, [added] { *added = true; });
        tab.outcome = [contacts, added] {
            return contacts->error() + (*added ? QStringLiteral("form emptied") : QString());
        };
    } else if (name == u"members") {
        auto *members = new TeamMembersModel;
        tab.model.reset(members);
        tab.listPattern = QStringLiteral("/team/:teamId");
        tab.changeMethod = "PUT";
        tab.changePattern = QStringLiteral("/team/:teamId/invite");
        tab.changeAnswer = object({{"success", true}});
        tab.sideList = object({{"id", "tm_side"},
                               {"name", "Side"},
                               {"users", QJsonArray{object({{"id", "u_side"}})}},
                               {"invites", QJsonArray()}});
        tab.change = [members] { members->submitInvite(QStringLiteral("new@lumenlabs.example")); };
        tab.changeDone = [members] { return !members->actionBusy(); };
        tab.listShown = [members] { return !members->loading(); };
        tab.ids = [members] { return members->members()->column(QStringLiteral("userId")); };
        tab.outcome = [members] { return members->notice() + members->error(); };
    } else {
        auto *topics = new TopicTrackersModel;
        tab.model.reset(topics);
        tab.listPattern = QStringLiteral("/team/:teamId/topic-trackers");
        tab.changeMethod = "POST";
        tab.changePattern = tab.listPattern;
        tab.changeAnswer = envelope(object({{"id", "tt_new"},
                                            {"name", "Pricing"},
                                            {"scope", "personal"},
                                            {"phrases", QJsonArray()}}));
        tab.sideList = QJsonArray{object({{"id", "tt_side"},
                                          {"name", "Side"},
                                          {"scope", "personal"},
                                          {"phrases", QJsonArray()}})};
        tab.change = [topics] {
            topics->setName(QStringLiteral("Pricing"));
            topics->addTopic();
        };
        tab.changeDone = [topics] { return !topics->saving(); };
        tab.listShown = [topics] { return topics->listRead(); };
        tab.ids = [topics] {
            QStringList ids;
            for (const TopicTracker &tracker : topics->trackers())
                ids << tracker.id;
            return ids;
        };
        tab.outcome = [topics] { return topics->error(); };
    }
    return tab;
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
    // An address of blanks is refused here, not only by the view.
    QVERIFY(!model.submitInvite(QStringLiteral(" \t ")));
    QVERIFY(!model.actionBusy());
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

// A service listing thousands of members, invitations, contacts and topics with long names: the
// tabs list the first few hundred of each and count the rest, every name cut to a row's length,
// and an entry listed again shows once.
void TeamListsTests::floodedListsAreCut_data()
{
    QTest::addColumn<bool>("repeatIds");
    QTest::addColumn<int>("members");
    QTest::addColumn<int>("invites");
    QTest::newRow("fresh ids") << false << int(TeamMembersModel::mostRows)
                               << int(TeamMembersModel::mostRows);
    QTest::newRow("repeated ids") << true << 4 << 1;
}

void TeamListsTests::floodedListsAreCut()
{
    QFETCH(bool, repeatIds);
    QFETCH(int, members);
    QFETCH(int, invites);
    WindowFixture fixture;
    fixture.service->setFlood({3000, 5000, repeatIds, qint64(8) << 20});
    TeamMembersModel model;
    attach(model, fixture);
    QTRY_VERIFY_WITH_TIMEOUT(!model.loading(), 60000);
    // The rows are made a stretch at a time; the lists hold every one they show.
    QCOMPARE(model.members()->count(), std::min(members, TeamMembersModel::shownStretch));
    QStringList ids;
    for (const MemberRow &row : model.members()->allRows())
        ids.append(row.userId);
    QCOMPARE(ids.size(), members);
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), members);
    QCOMPARE(model.invites()->total(), invites);
    // Those left out are counted, each once, so the tab can say they exist.
    QCOMPARE(model.unlistedMembers() > 0, !repeatIds);
    QCOMPARE(model.unlistedInvites() > 0, !repeatIds);
    for (const MemberRow &row : model.members()->allRows())
        QVERIFY(row.name.size() <= Kit::rowTextLimit);

    TeamContactsModel contacts;
    attach(contacts, fixture);
    QTRY_VERIFY_WITH_TIMEOUT(contacts.listRead(), 60000);
    QStringList contactIds;
    for (const ContactRowData &row : contacts.visible()->allRows())
        contactIds.append(row.contactId);
    QVERIFY(!contactIds.isEmpty());
    QVERIFY(contactIds.size() <= TeamContactsModel::mostRows);
    QCOMPARE(QSet<QString>(contactIds.begin(), contactIds.end()).size(), contactIds.size());

    TopicTrackersModel topics;
    attach(topics, fixture);
    QTRY_VERIFY_WITH_TIMEOUT(topics.listRead(), 60000);
    int cutPhrases = 0;
    for (const QString &tab : {u"personal"_s, u"team"_s}) {
        topics.setTab(tab);
        // The cards are made a stretch at a time; the list holds every topic it shows.
        QCOMPARE(topics.shown()->count(),
                 std::min<int>(topics.shown()->total(), TopicTrackersModel::shownStretch));
        QStringList trackerIds;
        for (const TrackerRow &row : topics.shown()->allRows())
            trackerIds.append(row.trackerId);
        qsizetype ofTab = 0;
        for (const TopicTracker &tracker : topics.trackers())
            ofTab += tracker.scope == tab;
        QVERIFY(!trackerIds.isEmpty());
        QCOMPARE(QSet<QString>(trackerIds.begin(), trackerIds.end()).size(), trackerIds.size());
        QCOMPARE(trackerIds.size(), std::min(ofTab, TopicTrackersModel::mostRows));
        QCOMPARE(topics.unlistedTopics(), int(ofTab - trackerIds.size()));
        QCOMPARE(topics.unlistedTopics() > 0, !repeatIds);
        // A topic's card lists its first phrases and counts the rest; its texts are cut as a
        // row shows them (a chip's phrase to a few words), each cut marked, so a card never lays
        // out thousands of characters.
        QHash<QString, TopicTracker> held;
        for (const TopicTracker &tracker : topics.trackers())
            held.insert(tracker.id, tracker);
        for (const TrackerRow &row : topics.shown()->allRows()) {
            const TopicTracker tracker = held.value(row.trackerId);
            QCOMPARE(row.phrases.size(),
                     std::min(tracker.phrases.size(), TopicTrackersModel::mostPhrases));
            QCOMPARE(row.unlistedPhrases, int(tracker.phrases.size() - row.phrases.size()));
            // At most the limit and the "…" that marks the cut.
            QVERIFY(row.name.size() <= Kit::rowTextLimit + 1);
            QVERIFY(row.name == tracker.name ||
                    (row.name.endsWith(u'…') && tracker.name.startsWith(row.name.chopped(1))));
            for (qsizetype i = 0; i < row.phrases.size(); ++i) {
                const QString shown = row.phrases.at(i).phrase;
                const QString whole = tracker.phrases.at(i).phrase;
                QVERIFY(shown.size() <= TopicTrackersModel::chipTextLimit + 1);
                if (whole.size() > TopicTrackersModel::chipTextLimit) {
                    ++cutPhrases;
                    QVERIFY(shown.endsWith(u'…'));
                    QVERIFY(whole.startsWith(shown.chopped(1)));
                } else {
                    QCOMPARE(shown, whole);
                }
            }
        }
        for (const TrackerPickRow &pick : topics.suggestions()->allRows())
            QVERIFY(pick.name.size() <= Kit::rowTextLimit + 1);
    }
    QVERIFY(cutPhrases > 0);
}

// Who may remove whom follows the session as it is read again, not the list as it was loaded.
void TeamListsTests::removeRightsFollowTheSession()
{
    WindowFixture fixture;
    TeamMembersModel model;
    attach(model, fixture);
    QTRY_VERIFY(!model.loading());
    const auto rights = [&model] { return model.members()->column(QStringLiteral("canRemove")); };
    QCOMPARE(rights(), (QStringList{"false", "true", "true", "true"}));

    fixture.setViewerRole(QStringLiteral("member"));
    QVERIFY(TestSupport::await(fixture.auth()->refreshSession()));
    QVERIFY(!model.isAdmin());
    QCOMPARE(rights(), (QStringList{"false", "false", "false", "false"}));

    fixture.setViewerRole(QStringLiteral("admin"));
    QVERIFY(TestSupport::await(fixture.auth()->refreshSession()));
    QVERIFY(model.isAdmin());
    QCOMPARE(rights(), (QStringList{"false", "true", "true", "true"}));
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

void TeamListsTests::failedFirstLoadOfMembers()
{
    WindowFixture fixture;
    failListing(*fixture.service, QStringLiteral("/team/:teamId"));
    TeamMembersModel model;
    attach(model, fixture);
    QTRY_VERIFY(!model.loading());
    QCOMPARE(model.error(), QStringLiteral("Try again soon"));
    QCOMPARE(model.members()->count(), 0);
    QCOMPARE(model.invites()->count(), 0);
    // Shown again: read again, and the error goes with a list that arrives.
    fixture.service->dropOverride("GET", QStringLiteral("/team/:teamId"));
    model.setActive(false);
    model.setActive(true);
    QTRY_COMPARE(model.members()->count(), 4);
    QCOMPARE(model.error(), QString());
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
    QCOMPARE(members.error(), QStringLiteral("Try again soon"));

    failListing(*fixture.service, QStringLiteral("/team/:teamId/contacts"));
    QVERIFY(TestSupport::await(contacts.create(QStringLiteral("Nia Holt"), std::nullopt)));
    QCOMPARE(contacts.totalCount(), 8);
    QCOMPARE(contacts.error(), QStringLiteral("Try again soon"));

    failListing(*fixture.service, QStringLiteral("/team/:teamId/topic-trackers"));
    TestSupport::await(trackers.deleteTracker(QStringLiteral("tt_mine")));
    QCOMPARE(trackers.trackers().size(), 3);
    QCOMPARE(trackers.error(), QStringLiteral("Try again soon"));
}

void TeamListsTests::aFailedRequestKeepsWhatIsShown_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QByteArray>("method"); // the request that fails
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("first"); // it fails the tab's first list (else a change of a shown one)
    QTest::newRow("contacts listed first")
        << u"contacts"_s << QByteArray("GET") << u"/team/:teamId/contacts"_s << true;
    QTest::newRow("topics listed first")
        << u"topics"_s << QByteArray("GET") << u"/team/:teamId/topic-trackers"_s << true;
    QTest::newRow("invitation revoked")
        << u"invitation"_s << QByteArray("POST") << u"/team/invite/delete"_s << false;
    QTest::newRow("member removed")
        << u"member"_s << QByteArray("POST") << u"/team/:teamId/user/:userId/delete"_s << false;
    QTest::newRow("phrase added to a topic")
        << u"add phrase"_s << QByteArray("POST")
        << u"/team/:teamId/topic-trackers/:trackerId/phrases"_s << false;
    QTest::newRow("phrase removed")
        << u"remove phrase"_s << QByteArray("DELETE")
        << u"/team/:teamId/topic-trackers/:trackerId/phrases/:phraseId"_s << false;
    QTest::newRow("topic removed") << u"remove topic"_s << QByteArray("DELETE")
                                   << u"/team/:teamId/topic-trackers/:trackerId"_s << false;
}

// One request of a team tab fails: the service's words show under the list, what was shown stays
// (nothing at all for a first list), nothing is read again, and the tab is idle.
void TeamListsTests::aFailedRequestKeepsWhatIsShown()
{
    QFETCH(QString, tab);
    QFETCH(QByteArray, method);
    QFETCH(QString, pattern);
    QFETCH(bool, first);
    WindowFixture fixture;
    int listed = 0;
    fixture.service->setObserver([&listed](const Request &request) {
        if (request.method == "GET")
            ++listed;
    });
    const auto refuse = [&] {
        fixture.service->override(method, pattern, [](const Request &, Reply &reply) {
            reply.error(503, QStringLiteral("unavailable"), QStringLiteral("Not now"));
        });
    };
    if (first)
        refuse();
    TeamMembersModel members;
    TeamContactsModel contacts;
    TopicTrackersModel topics;
    std::function<QStringList()> shown;
    std::function<QString()> error;
    std::function<bool()> idle;
    if (tab == u"invitation" || tab == u"member") {
        attach(members, fixture);
        QTRY_VERIFY(!members.loading());
        shown = [&members] {
            return members.members()->column(QStringLiteral("userId")) +
                   members.invites()->column(QStringLiteral("inviteId"));
        };
        error = [&members] { return members.error(); };
        idle = [&members] { return !members.loading() && !members.actionBusy(); };
    } else if (tab == u"contacts") {
        attach(contacts, fixture);
        QTRY_VERIFY(!contacts.loading());
        QVERIFY(!contacts.listRead());
        shown = [&contacts] { return contacts.visible()->column(QStringLiteral("contactId")); };
        error = [&contacts] { return contacts.error(); };
        idle = [&contacts] { return !contacts.loading() && !contacts.actionBusy(); };
    } else {
        attach(topics, fixture);
        if (first)
            QTRY_COMPARE(topics.error(), QStringLiteral("Not now"));
        else
            QTRY_COMPARE(topics.trackers().size(), 3);
        shown = [&topics] {
            QStringList ids;
            for (const TopicTracker &tracker : topics.trackers()) {
                ids << tracker.id;
                for (const TopicTrackerPhrase &phrase : tracker.phrases)
                    ids << phrase.id;
            }
            return ids;
        };
        error = [&topics] { return topics.error(); };
        idle = [&topics] { return !topics.saving(); };
        QVERIFY(topics.listRead() != first);
    }
    const QStringList before = shown();
    QCOMPARE(before.isEmpty(), first);
    if (!first) {
        refuse();
        const int listedBefore = listed;
        if (tab == u"invitation")
            TestSupport::await(members.revokeInvite(QStringLiteral("inv_1")));
        else if (tab == u"member")
            TestSupport::await(members.removeMember(QStringLiteral("u_ben")));
        else if (tab == u"add phrase")
            TestSupport::await(
                topics.addPhrase(QStringLiteral("tt_mine"), QStringLiteral("huddle")));
        else if (tab == u"remove phrase")
            TestSupport::await(
                topics.deletePhrase(QStringLiteral("tt_mine"), QStringLiteral("tp_4")));
        else
            TestSupport::await(topics.deleteTracker(QStringLiteral("tt_mine")));
        QCOMPARE(listed, listedBefore);
    }
    QCOMPARE(error(), QStringLiteral("Not now"));
    QCOMPARE(shown(), before);
    QVERIFY(idle());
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

void TeamListsTests::changeJustBeforeASwitchStillLoadsTheNewList_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<bool>("refused");
    for (const bool refused : {false, true}) {
        const char *how = refused ? ", refused" : "";
        QTest::addRow("contact added%s", how) << QStringLiteral("contacts add") << refused;
        QTest::addRow("contact renamed%s", how) << QStringLiteral("contacts rename") << refused;
        QTest::addRow("member invited%s", how) << QStringLiteral("members") << refused;
        QTest::addRow("topic added%s", how) << QStringLiteral("topics") << refused;
    }
}

// A change answered after the user moved to another workspace: its reload belongs to the
// workspace left and must not put the new workspace's load out of date, and its outcome (notice,
// error, emptied form) belongs to the workspace left too.
void TeamListsTests::changeJustBeforeASwitchStillLoadsTheNewList()
{
    QFETCH(QString, tab);
    QFETCH(bool, refused);
    WindowFixture fixture;
    ListTab list = listTab(tab);
    list.model->setApi(fixture.app->api());
    list.model->setAuth(fixture.auth());
    list.model->setActive(true);
    QTRY_VERIFY(list.listShown());

    QList<Reply> changes;
    fixture.service->override(list.changeMethod, list.changePattern,
                              [&changes](const Request &, Reply &reply) { changes.append(reply); });
    // The new workspace's list waits until the change's answer has been read; a reload of the
    // workspace left is never answered.
    std::optional<Reply> sideList;
    QList<Reply> otherLists;
    fixture.service->override("GET", list.listPattern, [&](const Request &request, Reply &reply) {
        if (request.param(QStringLiteral("teamId")) == u"tm_side")
            sideList.emplace(reply);
        else
            otherLists.append(reply);
    });
    list.change();
    QTRY_COMPARE(changes.size(), 1);
    fixture.auth()->selectTeam(QStringLiteral("tm_side"));
    QTRY_VERIFY(sideList.has_value());
    if (refused) {
        // Nothing is reloaded after a refusal: the new list is shown first, the refusal after it.
        sideList->envelope(list.sideList);
        QTRY_VERIFY(list.listShown());
        changes.first().error(422, QStringLiteral("invalid"), QStringLiteral("Not allowed"));
    } else {
        changes.first().json(list.changeAnswer);
        // The change has ended, or sent its reload of the workspace left.
        QTRY_VERIFY(list.changeDone() || !otherLists.isEmpty());
        sideList->envelope(list.sideList);
    }
    QTRY_VERIFY(list.listShown());
    QCOMPARE(list.ids().size(), 1);
    QVERIFY(list.ids().first().endsWith(u"_side"));
    QTRY_VERIFY(list.changeDone());
    QCOMPARE(list.outcome(), QString());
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

void TeamListsTests::refusedContactChangeKeepsWhatWasTyped_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("add") << QByteArray("POST");
    QTest::newRow("rename") << QByteArray("PATCH");
}

// A refused add or rename says why, reads nothing again, and leaves what was typed in place:
// the form stays open (no "added"), the row stays in rename mode with its text.
void TeamListsTests::refusedContactChangeKeepsWhatWasTyped()
{
    QFETCH(QByteArray, method);
    WindowFixture fixture;
    TeamContactsModel model;
    attach(model, fixture);
    QTRY_VERIFY(!model.loading());
    fixture.service->override(method,
                              QStringLiteral("/team/:teamId/contacts") +
                                  (method == "PATCH" ? QStringLiteral("/:contactId") : QString()),
                              [](const Request &, Reply &reply) {
                                  reply.error(422, QStringLiteral("invalid"),
                                              QStringLiteral("Name is taken"));
                              });
    Sent reads;
    reads.watch(*fixture.service, "GET");
    QSignalSpy added(&model, &TeamContactsModel::contactAdded);
    if (method == "POST") {
        model.addContact(QStringLiteral("Nia Holt"), QStringLiteral("nia@lumenlabs.example"));
    } else {
        model.startRename(QStringLiteral("ct_tom"));
        model.setEditedName(QStringLiteral("Tom B"));
        model.commitRename();
    }
    QVERIFY(model.actionBusy());
    QTRY_VERIFY(!model.actionBusy());
    QCOMPARE(model.error(), QStringLiteral("Name is taken"));
    QCOMPARE(reads.lines, QStringList());
    QCOMPARE(model.totalCount(), 8);
    QCOMPARE(added.size(), 0);
    QCOMPARE(model.editingId(), method == "PATCH" ? QStringLiteral("ct_tom") : QString());
    QCOMPARE(model.editedName(), method == "PATCH" ? QStringLiteral("Tom B") : QString());
}

// The first contact added: the empty list gives way to the spinner until the reload brings it.
void TeamListsTests::firstContactWaitsOnTheSpinner()
{
    WindowFixture fixture;
    QList<Reply> held;
    bool hold = false;
    fixture.service->override("GET", QStringLiteral("/team/:teamId/contacts"),
                              [&](const Request &, Reply &reply) {
                                  if (hold)
                                      held.append(reply);
                                  else
                                      reply.envelope(QJsonArray());
                              });
    TeamContactsModel model;
    attach(model, fixture);
    QTRY_VERIFY(!model.loading());
    QCOMPARE(model.totalCount(), 0);
    hold = true;
    model.addContact(QStringLiteral("Nia Holt"), QString());
    QTRY_COMPARE(held.size(), 1);
    QVERIFY(model.loading());
    held.first().envelope(QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("ct_nia")},
                                                 {QStringLiteral("displayName"), "Nia Holt"}}});
    QTRY_VERIFY(!model.loading());
    QCOMPARE(model.totalCount(), 1);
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

void TeamListsTests::failedAddKeepsTheForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refused"); // the route that answers with an error
    QTest::addColumn<QStringList>("sent");
    const QString attach = QStringLiteral("/team/tm_lumen/topic-trackers/tt_mine/phrases ");
    // Attaching to an existing topic stops at the refused phrase: the third is never sent.
    QTest::newRow("second phrase refused")
        << QStringLiteral(" slack ") << QStringLiteral("/team/:teamId/topic-trackers/:id/phrases")
        << QStringList{attach + R"({"phrase":"huddle","mode":"broad"})",
                       attach + R"({"phrase":"channel","mode":"broad"})"};
    QTest::newRow("creation refused")
        << QStringLiteral("Hiring") << QStringLiteral("/team/:teamId/topic-trackers")
        << QStringList{QStringLiteral(
               R"(/team/tm_lumen/topic-trackers {"name":"Hiring","scope":"personal","phrases":[{"phrase":"huddle","mode":"broad"},{"phrase":"channel","mode":"broad"},{"phrase":"dm","mode":"broad"}]})")};
}

// A refused add: the list is read again, the refusal is what shows, and nothing typed is lost.
void TeamListsTests::failedAddKeepsTheForm()
{
    QFETCH(QString, name);
    QFETCH(QString, refused);
    QFETCH(QStringList, sent);
    WindowFixture fixture;
    TopicTrackersModel model;
    attach(model, fixture);
    QTRY_COMPARE(model.trackers().size(), 3);
    QStringList lines;
    int listed = 0;
    fixture.service->setObserver([&](const Request &request) {
        if (request.method == "POST")
            lines << request.path + u' ' + QString::fromUtf8(request.body);
        else if (request.method == "GET" && request.path.endsWith(u"/topic-trackers"))
            ++listed;
    });
    fixture.service->override("POST", refused, [](const Request &request, Reply &reply) {
        if (request.json().toObject().value(QStringLiteral("phrase")).toString() == u"huddle")
            reply.envelope(QJsonObject{{QStringLiteral("id"), QStringLiteral("tt_mine")},
                                       {QStringLiteral("name"), QStringLiteral("Slack")},
                                       {QStringLiteral("scope"), QStringLiteral("personal")},
                                       {QStringLiteral("phrases"), QJsonArray()}});
        else
            reply.error(409, QStringLiteral("refused"), QStringLiteral("Not this one"));
    });
    model.setName(name);
    model.phraseEdited(QStringLiteral("huddle, channel, "));
    model.phraseEdited(QStringLiteral("dm"));
    TestSupport::await(model.submitTopic());
    QCOMPARE(lines, sent);
    QCOMPARE(listed, 1);
    QCOMPARE(model.error(), QStringLiteral("Not this one"));
    QCOMPARE(model.name(), name);
    QCOMPARE(model.phrases(), (QStringList{"huddle", "channel"}));
    QCOMPARE(model.phraseDraft(), QStringLiteral("dm"));
    QVERIFY(!model.saving());
}

void TeamListsTests::phraseEntry_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("paste");
    QTest::addColumn<bool>("submit");
    QTest::addColumn<QString>("remove"); // a chip's "x" pressed last, as the chip spells it
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<QString>("draft");
    QTest::newRow("comma commits") << QStringList{"crm", "crm,"} << QString() << false << QString()
                                   << QStringList{"crm"} << "";
    QTest::newRow("open quote waits") << QStringList{"\"net, 30"} << QString() << false << QString()
                                      << QStringList{} << "\"net, 30";
    QTest::newRow("closing quote commits") << QStringList{"\"net, 30\""} << QString() << false
                                           << QString() << QStringList{"net, 30"} << "";
    QTest::newRow("curly quotes") << QStringList{"\u201Eone, two\u201D"} << QString() << false
                                  << QString() << QStringList{"one, two"} << "";
    QTest::newRow("paste commits all") << QStringList{} << "alpha, beta, gamma" << false
                                       << QString() << QStringList{"alpha", "beta", "gamma"} << "";
    QTest::newRow("return commits the rest")
        << QStringList{"churn"} << QString() << true << QString() << QStringList{"churn"} << "";
    QTest::newRow("return on empty adds nothing")
        << QStringList{} << QString() << true << QString() << QStringList{} << "";
    QTest::newRow("case repeat adds no chip") << QStringList{"Price,", "price,"} << QString()
                                              << false << QString() << QStringList{"Price"} << "";
    QTest::newRow("x removes in any letter case")
        << QStringList{"Price, churn,"} << QString() << false << QStringLiteral("PRICE")
        << QStringList{"churn"} << "";
    QTest::newRow("x keeps the phrase being typed")
        << QStringList{"churn, upsell"} << QString() << false << QStringLiteral("churn")
        << QStringList{} << "upsell";
}

void TeamListsTests::phraseEntry()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, paste);
    QFETCH(bool, submit);
    QFETCH(QString, remove);
    QFETCH(QStringList, phrases);
    QFETCH(QString, draft);
    TopicTrackersModel model;
    for (const QString &edit : edits)
        model.phraseEdited(edit);
    if (!paste.isEmpty())
        model.phrasePasted(paste);
    if (submit)
        model.phraseSubmitted();
    if (!remove.isEmpty())
        model.removePendingPhrase(remove);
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

void TeamListsTests::suggestionsShowTheFirstEight_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("forWorkspace");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("no name: the scope's first 8")
        << QString() << true << QStringList{"Plan 0", "Plan 1", "Plan 2", "Plan 3",
                                            "Plan 4", "Plan 5", "Plan 6", "Roadmap"};
    QTest::newRow("9 matches: the first 8")
        << QStringLiteral(" PLAN ") << true << QStringList{"Plan 0", "Plan 1", "Plan 2", "Plan 3",
                                                           "Plan 4", "Plan 5", "Plan 6", "Plan 7"};
    QTest::newRow("narrowed by substring")
        << QStringLiteral("ap") << true << QStringList{"Roadmap"};
    QTest::newRow("own topics only") << QString() << false << QStringList{"Mine"};
}

// The add form suggests at most 8 existing topics of the chosen scope, in list order.
void TeamListsTests::suggestionsShowTheFirstEight()
{
    QFETCH(QString, name);
    QFETCH(bool, forWorkspace);
    QFETCH(QStringList, shown);
    WindowFixture fixture;
    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/topic-trackers"), [](const Request &, Reply &reply) {
            QJsonArray trackers;
            const auto add = [&trackers](const QString &id, const QString &name,
                                         const QString &scope) {
                trackers.append(QJsonObject{
                    {"id", id}, {"name", name}, {"scope", scope}, {"phrases", QJsonArray()}});
            };
            for (int i = 0; i < 7; ++i)
                add(QStringLiteral("tt_%1").arg(i), QStringLiteral("Plan %1").arg(i),
                    QStringLiteral("team"));
            add(QStringLiteral("tt_road"), QStringLiteral("Roadmap"), QStringLiteral("team"));
            add(QStringLiteral("tt_7"), QStringLiteral("Plan 7"), QStringLiteral("team"));
            add(QStringLiteral("tt_8"), QStringLiteral("Plan 8"), QStringLiteral("team"));
            add(QStringLiteral("tt_mine"), QStringLiteral("Mine"), QStringLiteral("personal"));
            reply.envelope(trackers);
        });
    TopicTrackersModel model;
    attach(model, fixture);
    QTRY_COMPARE(model.trackers().size(), 11);
    model.setForWorkspace(forWorkspace);
    model.setName(name);
    QCOMPARE(model.suggestions()->column(QStringLiteral("name")), shown);
}
