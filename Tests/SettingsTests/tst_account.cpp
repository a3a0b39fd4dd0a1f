#include "SettingsTests.h"

#include "API/APIError.h"
#include "Await.h"
#include "Features/Settings/AccountFormModels.h"
#include "Features/Settings/ApiTokensModel.h"
#include "Features/Settings/IntegrationsModel.h"
#include "Features/Settings/SettingsWindowModel.h"
#include "HeldRoute.h"
#include "Models/SaveKeeper.h"
#include "RoundTrip.h"
#include "RouteHelpers.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeData>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <optional>

namespace {

using LocalService::Reply;
using LocalService::Request;

// Holds the answers of one route until the test lets them go through to the real handler's
// effect (`answer`) or leaves them hanging.
struct Held {
    QList<QPair<Request, Reply>> replies;
    void install(LocalService::Server &service, const QByteArray &method, const QString &pattern)
    {
        service.override(method, pattern, [this](const Request &request, Reply &reply) {
            replies.append({request, reply});
        });
    }
};

// Ends every request the program's client has in flight, as closing a view does.
void abortRequests(WindowFixture &fixture)
{
    for (QNetworkReply *reply : fixture.app->api()->findChildren<QNetworkReply *>())
        reply->abort();
    for (QNetworkReply *reply : fixture.app->findChildren<QNetworkReply *>())
        reply->abort();
}

QStringList tokenNames(const ApiTokensModel &model)
{
    QStringList names;
    for (const ApiToken &token : model.tokens()->tokens())
        names << token.name;
    return names;
}

} // namespace

void AccountSettingsTests::pressesWhileASaveRunsAreSentAfterIt()
{
    WindowFixture fixture;
    Held held;
    held.install(*fixture.service, "PATCH", QStringLiteral("/user"));
    UserDetailsModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setActive(true);
    QCOMPARE(model.firstName(), QStringLiteral("Ana"));
    QCOMPARE(model.signedInAs(), QStringLiteral("Signed in as ana.ortiz@lumenlabs.example"));
    // The identity row shows the account's user, not what is typed.
    QCOMPARE(model.displayName(), QStringLiteral("Ana Ortiz"));
    QCOMPARE(model.email(), QStringLiteral("ana.ortiz@lumenlabs.example"));
    QCOMPARE(model.initials(), QStringLiteral("AO"));
    model.setFirstName(QStringLiteral("Ana "));
    model.setLastName(QStringLiteral(" \t"));
    model.save();
    QVERIFY(model.saving());
    // Pressed again with other names while the first save runs: the newest press is sent once
    // the first has ended, never beside it (the service could take them in either order).
    model.setFirstName(QStringLiteral("Anna"));
    model.save();
    model.setLastName(QStringLiteral("Ortiz-Vega"));
    model.save();
    QCOMPARE(model.displayName(), QStringLiteral("Ana Ortiz"));
    QTRY_COMPARE(held.replies.size(), 1);
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(held.replies.size(), 1);
    // Sent as typed; the blank last name is left out.
    QCOMPARE(held.replies.first().first.body, QByteArray(R"({"firstName":"Ana "})"));
    held.replies.first().second.json(QJsonObject{{QStringLiteral("success"), true}});
    QTRY_COMPARE(held.replies.size(), 2);
    QCOMPARE(held.replies.last().first.body,
             QByteArray(R"({"firstName":"Anna","lastName":"Ortiz-Vega"})"));
    // Not "Saved" while the service still has older names than the fields.
    QVERIFY(model.saving());
    QVERIFY(!model.saved());
    held.replies.last().second.json(QJsonObject{{QStringLiteral("success"), true}});
    QTRY_VERIFY(!model.saving());
    QVERIFY(model.saved());
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(held.replies.size(), 2);

    // A cancelled save says nothing.
    model.save();
    QTRY_COMPARE(held.replies.size(), 3);
    abortRequests(fixture);
    QTRY_VERIFY(!model.saving());
    QCOMPARE(model.saveError(), QString());
    // A refused one says why and keeps the text.
    fixture.service->override("PATCH", QStringLiteral("/user"), [](const Request &, Reply &reply) {
        reply.error(400, QStringLiteral("invalid"), QStringLiteral("Name too long"));
    });
    model.save();
    QTRY_VERIFY(!model.saving());
    QCOMPARE(model.saveError(), QStringLiteral("Name too long"));
    QCOMPARE(model.firstName(), QStringLiteral("Anna"));

    // Nobody signed in: a question mark and empty lines.
    UserDetailsModel nobody;
    QCOMPARE(nobody.initials(), QStringLiteral("?"));
    QCOMPARE(nobody.displayName(), QString());
    QCOMPARE(nobody.email(), QString());
}

// The tab closes while a save runs, with newer names pressed meanwhile: they are still sent after
// it, and the service ends with them (with the program's keeper or without one). Names refused
// then are not taken for saved: the next showing has them in the fields, with why.
void AccountSettingsTests::namesPressedWhileASaveRunsOutliveTheTab_data()
{
    QTest::addColumn<bool>("withKeeper");
    QTest::addColumn<bool>("lastRefused");
    QTest::newRow("kept") << true << false;
    QTest::newRow("no keeper") << false << false;
    QTest::newRow("the last refused") << true << true;
}

void AccountSettingsTests::namesPressedWhileASaveRunsOutliveTheTab()
{
    QFETCH(bool, withKeeper);
    QFETCH(bool, lastRefused);
    WindowFixture fixture;
    SaveKeeper *keeper = fixture.app->saveKeeper();
    const QString userId = fixture.auth()->user()->id;
    const auto held = [&](const QString &key) {
        return LocalService::find(*fixture.service, QStringLiteral("users"), QStringLiteral("id"),
                                  userId)
            ->value(key)
            .toString();
    };
    TestSupport::HeldRoute route(*fixture.service, "PATCH", QStringLiteral("/user"));
    auto model = std::make_unique<UserDetailsModel>();
    if (withKeeper)
        model->setSaveKeeper(keeper);
    model->setApi(fixture.app->api());
    model->setAuth(fixture.auth());
    model->setActive(true);
    model->setFirstName(QStringLiteral("Anabel"));
    model->save();
    model->setLastName(QStringLiteral("Vega"));
    model->save();
    QTRY_COMPARE(route.count(), 1);
    model.reset();
    QCOMPARE(keeper->count(), withKeeper ? 1 : 0);

    route.release();
    QTRY_COMPARE(route.count(), 2);
    QCOMPARE(route.request(1).body, QByteArray(R"({"firstName":"Anabel","lastName":"Vega"})"));
    if (lastRefused)
        route.fail(400);
    route.stopHolding();
    QTRY_COMPARE(keeper->count(), lastRefused ? 1 : 0);
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(held(QStringLiteral("firstName")), QStringLiteral("Anabel"));
    QCOMPARE(held(QStringLiteral("lastName")),
             lastRefused ? QStringLiteral("Ortiz") : QStringLiteral("Vega"));
    // The account chip follows what the service holds.
    QTRY_COMPARE(fixture.auth()->user()->displayName(),
                 lastRefused ? QStringLiteral("Anabel Ortiz") : QStringLiteral("Anabel Vega"));

    UserDetailsModel next;
    next.setSaveKeeper(keeper);
    next.setApi(fixture.app->api());
    next.setAuth(fixture.auth());
    next.setActive(true);
    // Refused: what the user typed is back, though the service still holds the older name.
    QCOMPARE(next.lastName(), QStringLiteral("Vega"));
    QCOMPARE(next.saveError(), lastRefused ? QStringLiteral("The change failed.") : QString());
    QCOMPARE(keeper->count(), 0);
}

// The tab is shown again while the save of an earlier showing still runs: it joins that save
// instead of sending beside it (two saves in flight could land in either order, the older names
// last). It shows the save busy with the names it sends; a press waits behind it, and the end
// shows in the tab: "Saved", or the refusal with the typed names kept.
void AccountSettingsTests::aShowingJoinsTheSaveAnEarlierOneLeftRunning_data()
{
    QTest::addColumn<bool>("lastRefused");
    QTest::newRow("taken") << false;
    QTest::newRow("the last refused") << true;
}

void AccountSettingsTests::aShowingJoinsTheSaveAnEarlierOneLeftRunning()
{
    QFETCH(bool, lastRefused);
    WindowFixture fixture;
    SaveKeeper *keeper = fixture.app->saveKeeper();
    TestSupport::HeldRoute route(*fixture.service, "PATCH", QStringLiteral("/user"));
    const auto show = [&] {
        auto model = std::make_unique<UserDetailsModel>();
        model->setSaveKeeper(keeper);
        model->setApi(fixture.app->api());
        model->setAuth(fixture.auth());
        model->setActive(true);
        return model;
    };
    auto first = show();
    first->setFirstName(QStringLiteral("Anabel"));
    first->save();
    QTRY_COMPARE(route.count(), 1);
    first.reset();

    auto next = show();
    QVERIFY(next->saving());
    QCOMPARE(next->firstName(), QStringLiteral("Anabel"));
    next->setLastName(QStringLiteral("Vega"));
    next->save();
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(route.count(), 1);

    route.release();
    QTRY_COMPARE(route.count(), 2);
    QCOMPARE(route.request(1).body, QByteArray(R"({"firstName":"Anabel","lastName":"Vega"})"));
    QVERIFY(next->saving());
    if (lastRefused)
        route.fail(400);
    route.stopHolding();
    QTRY_VERIFY(!next->saving());
    QCOMPARE(next->saved(), !lastRefused);
    QCOMPARE(next->saveError(), lastRefused ? QStringLiteral("The change failed.") : QString());
    QCOMPARE(next->lastName(), QStringLiteral("Vega"));
    // Told here, so nothing waits for a later showing.
    QCOMPARE(keeper->count(), 0);
    QVERIFY(!keeper->savesUnderWay());
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(route.count(), 2);
}

// Names waiting behind a save when the account signs out are never sent under another session,
// and never shown in the form of the account signed in next ("Logout" with another account stored
// switches to it): they wait, unsent, for their own account's next showing, which has them back in
// the fields with why, the tab open all along or shown again.
void AccountSettingsTests::namesWaitingAtASignOutAreNotSentAndSaySo_data()
{
    QTest::addColumn<bool>("tabOpen");
    QTest::newRow("the tab open") << true;
    QTest::newRow("the tab closed") << false;
}

void AccountSettingsTests::namesWaitingAtASignOutAreNotSentAndSaySo()
{
    QFETCH(bool, tabOpen);
    WindowFixture fixture;
    SaveKeeper *keeper = fixture.app->saveKeeper();
    TestSupport::HeldRoute route(*fixture.service, "PATCH", QStringLiteral("/user"));
    const auto show = [&] {
        auto model = std::make_unique<UserDetailsModel>();
        model->setSaveKeeper(keeper);
        model->setApi(fixture.app->api());
        model->setAuth(fixture.auth());
        model->setActive(true);
        return model;
    };
    auto model = show();
    model->setFirstName(QStringLiteral("Anabel"));
    model->save();
    model->setLastName(QStringLiteral("Vega"));
    model->save();
    QTRY_COMPARE(route.count(), 1);
    if (!tabOpen)
        model.reset();
    fixture.auth()->signOut();
    route.stopHolding();
    QTRY_VERIFY(fixture.auth()->state() == AuthManager::State::SignedIn &&
                fixture.auth()->user()->id == u"u_ben");
    QTRY_VERIFY(!keeper->savesUnderWay());
    QCOMPARE(keeper->count(), 1);
    if (tabOpen) {
        QTRY_COMPARE(model->firstName(), QStringLiteral("Ben"));
        QCOMPARE(model->lastName(), QStringLiteral("Clarke"));
        QVERIFY(!model->saving());
        QCOMPARE(model->saveError(), QString());
    }
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(route.count(), 1);

    fixture.signInWith(QStringLiteral("demo-token"));
    if (!tabOpen)
        model = show();
    QTRY_COMPARE(model->lastName(), QStringLiteral("Vega"));
    QCOMPARE(model->firstName(), QStringLiteral("Anabel"));
    QCOMPARE(model->saveError(),
             QStringLiteral("Your name was not saved: the account was signed out before it could "
                            "be sent."));
    QCOMPARE(keeper->count(), 0);
    QCOMPARE(route.count(), 1);
}

// Another account signed in while the account page stays open (a switch in the profile menu, or
// "Logout" with another account stored): both forms start over for it. Its own names are in the
// fields, nothing of the last account's "Saved" or "Email sent" stays, and a save writes only what
// the new account's form holds.
void AccountSettingsTests::anAccountSwitchStartsTheFormsOver_data()
{
    QTest::addColumn<bool>("byLogout");
    QTest::newRow("switched in the profile menu") << false;
    QTest::newRow("logout with another account stored") << true;
}

void AccountSettingsTests::anAccountSwitchStartsTheFormsOver()
{
    QFETCH(bool, byLogout);
    WindowFixture fixture;
    const auto held = [&](const QString &userId, const QString &key) {
        return LocalService::find(*fixture.service, QStringLiteral("users"), QStringLiteral("id"),
                                  userId)
            ->value(key)
            .toString();
    };
    UserDetailsModel details;
    details.setSaveKeeper(fixture.app->saveKeeper());
    details.setApi(fixture.app->api());
    details.setAuth(fixture.auth());
    details.setActive(true);
    SecurityModel security;
    security.setApi(fixture.app->api());
    security.setAuth(fixture.auth());
    security.setActive(true);
    // Ana saves a first name, types a last name she does not save, and asks for a reset link.
    details.setFirstName(QStringLiteral("Anabel"));
    details.save();
    QTRY_VERIFY(details.saved());
    details.setLastName(QStringLiteral("Vega"));
    security.sendReset();
    QTRY_VERIFY(security.sent());

    if (byLogout)
        details.signOut();
    else
        fixture.auth()->switchAccount(QStringLiteral("u_ben"));
    QTRY_VERIFY(fixture.auth()->state() == AuthManager::State::SignedIn &&
                fixture.auth()->user()->id == u"u_ben");
    QTRY_COMPARE(details.firstName(), QStringLiteral("Ben"));
    QCOMPARE(details.lastName(), QStringLiteral("Clarke"));
    QCOMPARE(details.displayName(), QStringLiteral("Ben Clarke"));
    QVERIFY(!details.saved());
    QVERIFY(!details.saving());
    QCOMPARE(details.saveError(), QString());
    QVERIFY(!security.sent());
    QCOMPARE(security.sendError(), QString());
    QCOMPARE(security.resetLine(),
             QStringLiteral("A reset link will be sent to ben.clarke@lumenlabs.example."));

    // Ben changes only his last name: his first name stays his own, Ana's names stay hers.
    details.setLastName(QStringLiteral("Clarke-Hall"));
    details.save();
    QTRY_VERIFY(details.saved());
    QCOMPARE(held(QStringLiteral("u_ben"), QStringLiteral("firstName")), QStringLiteral("Ben"));
    QCOMPARE(held(QStringLiteral("u_ben"), QStringLiteral("lastName")),
             QStringLiteral("Clarke-Hall"));
    QCOMPARE(held(QStringLiteral("u_ana"), QStringLiteral("firstName")), QStringLiteral("Anabel"));
    QCOMPARE(held(QStringLiteral("u_ana"), QStringLiteral("lastName")), QStringLiteral("Ortiz"));
}

// Quitting while names wait behind a save, the tab still open (quitting hides the window): the
// quit waits until the newest names are on the service.
void AccountSettingsTests::quittingWaitsForNamesOnTheirWay()
{
    WindowFixture fixture;
    TestSupport::HeldRoute route(*fixture.service, "PATCH", QStringLiteral("/user"));
    UserDetailsModel model;
    model.setSaveKeeper(fixture.app->saveKeeper());
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setActive(true);
    model.setFirstName(QStringLiteral("Anabel"));
    model.save();
    model.setLastName(QStringLiteral("Vega"));
    model.save();
    QTRY_COMPARE(route.count(), 1);

    QSignalSpy quit(fixture.app.get(), &App::quitRequested);
    fixture.app->requestQuit();
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(quit.size(), 0);
    route.stopHolding();
    QTRY_COMPARE(quit.size(), 1);
    QCOMPARE(route.count(), 2);
    const QString userId = fixture.auth()->user()->id;
    QCOMPARE(
        LocalService::find(*fixture.service, QStringLiteral("users"), QStringLiteral("id"), userId)
            ->value(QStringLiteral("lastName"))
            .toString(),
        QStringLiteral("Vega"));
}

// The account chip reads the signed-in user: saved names show there without another load.
void AccountSettingsTests::savedNamesShowOnTheAccountAtOnce()
{
    WindowFixture fixture;
    UserDetailsModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setActive(true);
    QSignalSpy changed(fixture.auth(), &AuthManager::userChanged);
    model.setFirstName(QStringLiteral("Anabel"));
    model.setLastName(QStringLiteral("Vega"));
    model.save();
    QTRY_VERIFY(model.saved());
    QTRY_COMPARE(fixture.auth()->user()->displayName(), QStringLiteral("Anabel Vega"));
    QVERIFY(changed.size() >= 1);
}

// The session read after a save only refreshes the account chip: when it fails, the save still
// reads as saved, with no error, the typed names stay, and the user stays signed in.
void AccountSettingsTests::failedSessionReadAfterASaveLeavesItSaved()
{
    WindowFixture fixture;
    UserDetailsModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setActive(true);
    fixture.service->override("POST", QStringLiteral("/auth/info"), [](const Request &, Reply &r) {
        r.error(500, QStringLiteral("boom"), QStringLiteral("Service down"));
    });
    model.setFirstName(QStringLiteral("Anabel"));
    model.save();
    QTRY_VERIFY(fixture.service->requestLog().contains(QStringLiteral("POST /auth/info 500")));
    QTRY_VERIFY(!model.saving());
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QVERIFY(model.saved());
    QCOMPARE(model.saveError(), QString());
    QCOMPARE(model.firstName(), QStringLiteral("Anabel"));
    QVERIFY(fixture.auth()->isSignedIn());
}

// The names load once per showing: a workspace switch or a session re-read while the tab shows
// leaves what was typed; the next showing starts from the account again. The e-mail lines follow
// a re-read at once.
void AccountSettingsTests::typedNamesLoadOncePerShowing()
{
    WindowFixture fixture;
    UserDetailsModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setActive(true);
    SecurityModel security;
    security.setApi(fixture.app->api());
    security.setAuth(fixture.auth());
    security.setActive(true);
    model.setFirstName(QStringLiteral("Anabel"));
    model.setLastName(QString());
    fixture.auth()->selectTeam(QStringLiteral("tm_side"));
    QTRY_COMPARE(fixture.auth()->activeTeamId(), std::optional<QString>(QStringLiteral("tm_side")));
    QJsonObject &state = fixture.service->state();
    QJsonArray users = state.value(QStringLiteral("users")).toArray();
    for (QJsonValueRef user : users) {
        QJsonObject changed = user.toObject();
        if (changed.value(QStringLiteral("id")) == QStringLiteral("u_ana")) {
            changed.insert(QStringLiteral("email"), QStringLiteral("ana@harbor.example"));
            user = changed;
        }
    }
    state.insert(QStringLiteral("users"), users);
    QSignalSpy reread(fixture.auth(), &AuthManager::userChanged);
    // What a view bound to the two lines hears.
    const auto notifier = [](const QObject &object, const char *property) {
        const QMetaObject *meta = object.metaObject();
        return meta->property(meta->indexOfProperty(property)).notifySignal();
    };
    QSignalSpy signedInAs(&model, notifier(model, "signedInAs"));
    QSignalSpy resetLine(&security, notifier(security, "resetLine"));
    fixture.auth()->refreshSession();
    QTRY_COMPARE(reread.size(), 1);
    QCOMPARE(model.firstName(), QStringLiteral("Anabel"));
    QCOMPARE(model.lastName(), QString());
    QCOMPARE(model.signedInAs(), QStringLiteral("Signed in as ana@harbor.example"));
    QVERIFY(!signedInAs.isEmpty());
    QVERIFY(!resetLine.isEmpty());
    QCOMPARE(security.resetLine(),
             QStringLiteral("A reset link will be sent to ana@harbor.example."));
    model.setActive(false);
    model.setActive(true);
    QCOMPARE(model.firstName(), QStringLiteral("Ana"));
    QCOMPARE(model.lastName(), QStringLiteral("Ortiz"));
}

// The calendar rows follow the session: a re-read that brings other connections shows them as
// soon as the tab hears of it.
void AccountSettingsTests::calendarRowsFollowTheSession()
{
    WindowFixture fixture;
    IntegrationsModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setActive(true);
    QVERIFY(model.googleConnected());
    QVERIFY(!model.microsoftConnected());
    QList<QPair<bool, bool>> heard;
    connect(&model, &IntegrationsModel::passportChanged, &model, [&] {
        heard.append({model.googleConnected(), model.microsoftConnected()});
    });

    QJsonObject &state = fixture.service->state();
    QJsonArray users = state.value(QStringLiteral("users")).toArray();
    for (QJsonValueRef user : users) {
        QJsonObject changed = user.toObject();
        if (changed.value(QStringLiteral("id")) == QStringLiteral("u_ana")) {
            changed.insert(QStringLiteral("passport"),
                           QJsonObject{{QStringLiteral("googleConnected"), false},
                                       {QStringLiteral("microsoftConnected"), true}});
            user = changed;
        }
    }
    state.insert(QStringLiteral("users"), users);
    QVERIFY(TestSupport::await(fixture.auth()->refreshSession()));
    QVERIFY(!heard.isEmpty());
    QCOMPARE(heard.last(), qMakePair(false, true));
}

void AccountSettingsTests::tokenLifecycle()
{
    WindowFixture fixture;
    auto model = std::make_unique<ApiTokensModel>();
    model->setApi(fixture.app->api());
    model->setAuth(fixture.auth());
    model->setActive(true);
    QTRY_COMPARE(model->count(), 2);
    const ApiTokenListModel *list = model->tokens();
    // The seed's token with fractions of a second reads as a date (its day moves to today, so
    // only the form is fixed); the one with whole seconds reads "recently".
    QStringList usages;
    for (int row = 0; row < 2; ++row)
        usages << list->data(list->index(row), ApiTokenListModel::UsageRole).toString();
    QCOMPARE(usages.count(QStringLiteral("Last used recently")), 1);
    usages.removeAll(QStringLiteral("Last used recently"));
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^Last used .*\d{4}, \d{1,2}:\d\d)"))
                 .match(usages.first())
                 .hasMatch(),
             qPrintable(usages.first()));
    QCOMPARE(list->data(list->index(1), ApiTokenListModel::PrefixRole).toString(),
             QStringLiteral("mvr_9c1e…"));

    // A blank name creates nothing; a padded one is sent trimmed.
    model->setNewName(QStringLiteral(" \t "));
    QVERIFY(!model->canCreate());
    model->setNewName(QStringLiteral("  CLI  "));
    QVERIFY(model->canCreate());
    model->create();
    QVERIFY(model->creating());
    QVERIFY(!model->canCreate());
    QTRY_VERIFY(!model->creating());
    QVERIFY(model->hasFreshToken());
    QCOMPARE(model->freshName(), QStringLiteral("CLI"));
    QVERIFY(model->freshSecret().startsWith(QStringLiteral("mvr_")));
    QCOMPARE(model->newName(), QString());
    QCOMPARE(tokenNames(*model), (QStringList{"Claude desktop", "Release script", "CLI"}));

    // The copy is marked secret for clipboard managers.
    model->copySecret();
    QVERIFY(model->copied());
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(copied->text(), model->freshSecret());
    QCOMPARE(copied->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));

    // Revoking the token shown hides its secret and its row.
    const QString createdId = list->data(list->index(2), ApiTokenListModel::IdRole).toString();
    model->revoke(createdId);
    QTRY_VERIFY(!model->hasFreshToken());
    QCOMPARE(model->count(), 2);

    // Leaving the tab while a creation runs: the page's model still shows the secret when the
    // user comes back.
    Held held;
    held.install(*fixture.service, "POST", QStringLiteral("/user/tokens"));
    model->setNewName(QStringLiteral("Laptop"));
    model->create();
    QTRY_COMPARE(held.replies.size(), 1);
    model->setActive(false);
    const auto answer = [&fixture](Reply reply, const QString &id, const QString &name) {
        QJsonArray tokens = fixture.service->state().value(QStringLiteral("apiTokens")).toArray();
        tokens.append(QJsonObject{{QStringLiteral("id"), id},
                                  {QStringLiteral("userId"), QStringLiteral("u_ana")},
                                  {QStringLiteral("name"), name},
                                  {QStringLiteral("tokenPrefix"), QStringLiteral("mvr_77aa")}});
        fixture.service->state().insert(QStringLiteral("apiTokens"), tokens);
        reply.envelope(QJsonObject{{QStringLiteral("id"), id},
                                   {QStringLiteral("name"), name},
                                   {QStringLiteral("tokenPrefix"), QStringLiteral("mvr_77aa")},
                                   {QStringLiteral("token"), QStringLiteral("mvr_77aa_secret")}});
    };
    answer(held.replies.takeFirst().second, QStringLiteral("tok_laptop"), QStringLiteral("Laptop"));
    QTRY_VERIFY(!model->creating());
    model->setActive(true);
    QVERIFY(model->hasFreshToken());
    QCOMPARE(model->freshSecret(), QStringLiteral("mvr_77aa_secret"));
    QTRY_COMPARE(model->count(), 3);

    // Closing the page while a creation runs: the secret was never shown, so the token is revoked.
    QStringList deleted;
    fixture.service->setObserver([&](const Request &request) {
        if (request.method == "DELETE")
            deleted << request.path;
    });
    model->setNewName(QStringLiteral("Kiosk"));
    model->create();
    QTRY_COMPARE(held.replies.size(), 1);
    model.reset();
    answer(held.replies.takeFirst().second, QStringLiteral("tok_kiosk"), QStringLiteral("Kiosk"));
    QTRY_COMPARE(deleted, QStringList{QStringLiteral("/user/tokens/tok_kiosk")});
}

// A token record of the wrong shape makes the list unreadable as a whole: no token the service
// holds is ever left off the page without a word. Rows read before stay, with their Revoke, and a
// token can still be made.
void AccountSettingsTests::unreadableTokenFailsTheList()
{
    WindowFixture fixture;
    const auto token = [](const QString &id, const QJsonValue &name) {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("tokenPrefix"), QStringLiteral("mvr_") + id}};
    };
    const auto answerWith = [&fixture](const QJsonArray &tokens) {
        fixture.service->override(
            "GET", QStringLiteral("/user/tokens"), [tokens](const Request &, Reply &reply) {
                reply.envelope(QJsonObject{{QStringLiteral("tokens"), tokens}});
            });
    };
    const QJsonArray withABadOne{token(QStringLiteral("a1"), QStringLiteral("Laptop")),
                                 token(QStringLiteral("b2"), 42),
                                 token(QStringLiteral("c3"), QStringLiteral("CI"))};
    // Read first with a bad record: the page says why, and never that there are none.
    answerWith(withABadOne);
    ApiTokensModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setActive(true);
    QTRY_VERIFY(!model.tokenError().isEmpty());
    QCOMPARE(model.tokenError(), unreadableAnswerText()); // the decoder's words go to the log
    QCOMPARE(model.count(), 0);
    QCOMPARE(model.contentState(), ContentState::Error);

    answerWith({token(QStringLiteral("a1"), QStringLiteral("Laptop")),
                token(QStringLiteral("c3"), QStringLiteral("CI"))});
    model.retry();
    QTRY_COMPARE(model.count(), 2);
    QCOMPARE(model.tokenError(), QString());

    // A later read with a bad record keeps the rows shown and says it could not read the list.
    answerWith(withABadOne);
    model.retry();
    QTRY_VERIFY(!model.tokenError().isEmpty());
    QCOMPARE(model.tokenError(), unreadableAnswerText());
    QCOMPARE(tokenNames(model), (QStringList{"Laptop", "CI"}));
    QCOMPARE(model.contentState(), ContentState::List);
    // The tokens shown can still be revoked, and a new one made.
    fixture.service->override("DELETE", QStringLiteral("/user/tokens/:id"),
                              [](const Request &, Reply &reply) {
                                  reply.json(QJsonObject{{QStringLiteral("success"), true}});
                              });
    model.revoke(QStringLiteral("c3"));
    QTRY_COMPARE(model.count(), 1);
    model.setNewName(QStringLiteral("CLI"));
    QVERIFY(model.canCreate());
    model.create();
    QTRY_VERIFY(model.hasFreshToken());
    QTRY_VERIFY(!model.creating());
}

// "None" is said only of a list just read as empty: a read that fails after an empty one says
// only why, and one that fails with rows shown keeps them.
void AccountSettingsTests::failedTokenReadNeverReadsAsNone()
{
    WindowFixture fixture;
    fixture.service->state().insert(QStringLiteral("apiTokens"), QJsonArray());
    ApiTokensModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setActive(true);
    QTRY_COMPARE(model.contentState(), ContentState::Empty);

    const QString route = QStringLiteral("/user/tokens");
    fixture.service->override("GET", route, [](const Request &, Reply &reply) {
        reply.error(500, QStringLiteral("internal"), QStringLiteral("Token store unavailable"));
    });
    // The first token is made; the list read after it fails.
    model.setNewName(QStringLiteral("CLI"));
    model.create();
    QTRY_VERIFY(!model.creating());
    QVERIFY(model.hasFreshToken());
    QVERIFY(!model.tokenError().isEmpty());
    QCOMPARE(model.count(), 0);
    QCOMPARE(model.contentState(), ContentState::Error);

    fixture.service->dropOverride("GET", route);
    model.retry();
    QTRY_COMPARE(model.count(), 1);
    QCOMPARE(model.contentState(), ContentState::List);
    QCOMPARE(model.tokenError(), QString());

    // A failed refresh keeps the row and says so.
    fixture.service->override("GET", route, [](const Request &, Reply &reply) {
        reply.error(500, QStringLiteral("internal"), QStringLiteral("Token store unavailable"));
    });
    model.retry();
    QTRY_VERIFY(!model.tokenError().isEmpty());
    QCOMPARE(tokenNames(model), QStringList{QStringLiteral("CLI")});
    QCOMPARE(model.contentState(), ContentState::List);
}

void AccountSettingsTests::resetLinkOnceAtATime()
{
    WindowFixture fixture;
    Held held;
    held.install(*fixture.service, "POST", QStringLiteral("/auth/password/reset"));
    SecurityModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    QCOMPARE(model.resetLine(),
             QStringLiteral("A reset link will be sent to ana.ortiz@lumenlabs.example."));
    model.sendReset();
    model.sendReset();
    QTRY_COMPARE(held.replies.size(), 1);
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(held.replies.size(), 1);
    held.replies.first().second.json(QJsonObject{{QStringLiteral("success"), true}});
    QTRY_VERIFY(model.sent());
    QVERIFY(!model.sending());

    // A later press that fails says why; the earlier "Email sent" stays true.
    held.replies.clear();
    model.sendReset();
    QTRY_COMPARE(held.replies.size(), 1);
    held.replies.first().second.error(429, QStringLiteral("rate_limited"),
                                      QStringLiteral("Too many reset requests"));
    QTRY_VERIFY(!model.sending());
    QCOMPARE(model.sendError(), QStringLiteral("Too many reset requests"));
    QVERIFY(model.sent());
}

void AccountSettingsTests::resetLinkSignedOut()
{
    WindowFixture fixture(false);
    int asked = 0;
    fixture.service->setObserver(
        [&](const Request &request) { asked += request.path == u"/auth/password/reset" ? 1 : 0; });
    SecurityModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    QCOMPARE(model.resetLine(), QStringLiteral("A reset link will be sent to your email."));
    model.sendReset();
    QVERIFY(!model.sending());
    QVERIFY(TestSupport::roundTrip(*fixture.app->api()));
    QCOMPARE(asked, 0);
    QVERIFY(!model.sent());
    QCOMPARE(model.sendError(), QString());
}

void AccountSettingsTests::tokenActionsThatFailKeepWhatIsShown()
{
    WindowFixture fixture;
    ApiTokensModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setActive(true);
    QTRY_COMPARE(model.count(), 2);
    model.setNewName(QStringLiteral("CLI"));
    model.create();
    QTRY_VERIFY(!model.creating());
    QVERIFY(model.hasFreshToken());

    // A refused creation: the typed name and the secret shown before both stay.
    fixture.service->override(
        "POST", QStringLiteral("/user/tokens"), [](const Request &, Reply &reply) {
            reply.error(400, QStringLiteral("limit"), QStringLiteral("Token limit reached"));
        });
    model.setNewName(QStringLiteral("Laptop"));
    model.create();
    QTRY_VERIFY(!model.creating());
    QCOMPARE(model.tokenError(), QStringLiteral("Token limit reached"));
    QCOMPARE(model.newName(), QStringLiteral("Laptop"));
    QVERIFY(model.canCreate());
    QCOMPARE(model.freshName(), QStringLiteral("CLI"));
    QCOMPARE(tokenNames(model), (QStringList{"Claude desktop", "Release script", "CLI"}));

    // A refused revoke: the row stays.
    fixture.service->override(
        "DELETE", QStringLiteral("/user/tokens/:id"), [](const Request &, Reply &reply) {
            reply.error(500, QStringLiteral("internal"), QStringLiteral("Token store unavailable"));
        });
    model.revoke(model.tokens()->tokens().first().id);
    QTRY_COMPARE(model.tokenError(), QStringLiteral("Token store unavailable"));
    QCOMPARE(tokenNames(model), (QStringList{"Claude desktop", "Release script", "CLI"}));
    QVERIFY(model.hasFreshToken());
}

// Another account signed in while the account page stays open: nothing of the last account's
// tokens stays on the page, neither its fresh secret (nor its Copy), its rows (whose Revoke would
// go out with the new session), its error nor the name typed for another one; the new account's
// own list is read. A creation or a revocation still under way at the switch lands nowhere on the
// new account's page.
void AccountSettingsTests::anAccountSwitchLeavesNoTokenOfTheLastAccount_data()
{
    QTest::addColumn<bool>("byLogout");
    QTest::addColumn<bool>("underWay");
    QTest::newRow("a secret shown, switched in the profile menu") << false << false;
    QTest::newRow("a secret shown, logout with another account stored") << true << false;
    QTest::newRow("a creation and a revocation under way") << false << true;
}

void AccountSettingsTests::anAccountSwitchLeavesNoTokenOfTheLastAccount()
{
    QFETCH(bool, byLogout);
    QFETCH(bool, underWay);
    WindowFixture fixture;
    ApiTokensModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setActive(true);
    QTRY_COMPARE(model.count(), 2);
    std::optional<TestSupport::HeldRoute> creation, revocation;
    if (underWay) {
        creation.emplace(*fixture.service, "POST", QStringLiteral("/user/tokens"));
        revocation.emplace(*fixture.service, "DELETE", QStringLiteral("/user/tokens/:id"));
        model.setNewName(QStringLiteral("Laptop"));
        model.create();
        model.revoke(QStringLiteral("tok_1"));
        QTRY_VERIFY(creation->count() == 1 && revocation->count() == 1);
        model.setNewName(QStringLiteral("Phone"));
    } else {
        model.setNewName(QStringLiteral("CLI"));
        model.create();
        QTRY_VERIFY(!model.creating());
        QVERIFY(model.hasFreshToken());
        fixture.service->override(
            "POST", QStringLiteral("/user/tokens"), [](const Request &, Reply &reply) {
                reply.error(400, QStringLiteral("limit"), QStringLiteral("Token limit reached"));
            });
        model.setNewName(QStringLiteral("Laptop"));
        model.create();
        QTRY_COMPARE(model.tokenError(), QStringLiteral("Token limit reached"));
        model.copySecret();
        QVERIFY(model.copied());
        fixture.service->dropOverride("POST", QStringLiteral("/user/tokens"));
    }

    if (byLogout)
        fixture.auth()->signOut();
    else
        fixture.auth()->switchAccount(QStringLiteral("u_ben"));
    QTRY_VERIFY(fixture.auth()->state() == AuthManager::State::SignedIn &&
                fixture.auth()->user()->id == u"u_ben");
    const auto nothingOfAnas = [&] {
        QVERIFY(!model.hasFreshToken());
        QCOMPARE(model.freshName(), QString());
        QCOMPARE(model.freshSecret(), QString());
        QVERIFY(!model.copied());
        QCOMPARE(model.newName(), QString());
        QVERIFY(!model.creating());
        QCOMPARE(model.tokenError(), QString());
        QCOMPARE(tokenNames(model), QStringList());
    };
    nothingOfAnas();
    // Ben's list is read: he has no tokens.
    QTRY_COMPARE(model.contentState(), ContentState::Empty);
    if (underWay) {
        revocation->fail(500);
        creation->stopHolding();
        QVERIFY(TestSupport::answersRead(*fixture.service, *fixture.app->api(),
                                         QStringLiteral("POST /user/tokens"), 1));
        nothingOfAnas();
        QCOMPARE(model.contentState(), ContentState::Empty);
    }

    // Ben's own token is made and listed under his account.
    model.setNewName(QStringLiteral("Build bot"));
    model.create();
    QTRY_VERIFY(!model.creating());
    QCOMPARE(model.freshName(), QStringLiteral("Build bot"));
    QCOMPARE(tokenNames(model), QStringList{QStringLiteral("Build bot")});
}

// The Slack row reads the workspace's status: connected with its name, not connected, or not
// connected when the status cannot be read (the generic text, no error); nothing is asked
// without a workspace.
void AccountSettingsTests::slackStatusLoad()
{
    const QString standard = QStringLiteral(
        "Post meeting recaps to Slack channels and ask mivra about meetings from Slackbot.");
    WindowFixture fixture;
    IntegrationsModel model;
    model.setApi(fixture.app->api());
    model.setAuth(fixture.auth());
    model.setActive(true);
    QTRY_VERIFY(model.slackConnected());
    QCOMPARE(model.slackDescription(),
             QStringLiteral("Posting meeting recaps to lumenlabs — only for meetings that pick a "
                            "channel."));

    fixture.service->override(
        "GET", QStringLiteral("/team/:teamId/slack"), [](const Request &, Reply &reply) {
            reply.error(500, QStringLiteral("internal"), QStringLiteral("Slack is resting"));
        });
    model.setActive(false);
    model.setActive(true);
    QTRY_VERIFY(!model.slackConnected());
    QCOMPARE(model.slackDescription(), standard);

    WindowFixture signedOut(false);
    int asked = 0;
    signedOut.service->setObserver(
        [&](const Request &request) { asked += request.path.endsWith(u"/slack") ? 1 : 0; });
    IntegrationsModel alone;
    alone.setApi(signedOut.app->api());
    alone.setAuth(signedOut.auth());
    alone.setActive(true);
    QVERIFY(TestSupport::roundTrip(*signedOut.app->api()));
    QCOMPARE(asked, 0);
    QVERIFY(!alone.slackConnected());
    QCOMPARE(alone.slackDescription(), standard);
}

void AccountSettingsTests::windowAddressRuleWarns_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<QString>("used");
    QTest::newRow("https") << "https://staging.mivra.example" << false
                           << "https://staging.mivra.example";
    QTest::newRow("http to loopback")
        << "http://127.0.0.1:9000" << false << "http://127.0.0.1:9000";
    QTest::newRow("http elsewhere")
        << "http://staging.mivra.example" << true << "https://api.mivra.ai";
    QTest::newRow("not an address") << "not a url" << true << "https://api.mivra.ai";
    QTest::newRow("empty removes") << "" << false << "https://api.mivra.ai";
}

void AccountSettingsTests::windowAddressRuleWarns()
{
    QFETCH(QString, typed);
    QFETCH(bool, warned);
    QFETCH(QString, used);
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    SettingsWindowModel model(&defaults);
    QCOMPARE(model.apiUrl(), QStringLiteral("https://api.mivra.ai"));
    model.setApiUrl(typed);
    // Nothing changes before Return.
    QVERIFY(!defaults.contains(QStringLiteral("apiUrl")));
    model.submitApiUrl();
    QCOMPARE(!model.apiWarning().isEmpty(), warned);
    QCOMPARE(Config::apiURL(defaults).toString(), used);
    QCOMPARE(defaults.contains(QStringLiteral("apiUrl")), !typed.isEmpty());
}

void AccountSettingsTests::windowFollowsTheAccount()
{
    WindowFixture fixture;
    SettingsWindowModel model;
    model.setAuth(fixture.auth());
    QVERIFY(model.signedIn());
    QCOMPARE(model.email(), QStringLiteral("ana.ortiz@lumenlabs.example"));
    QVERIFY(model.showTeamPicker());
    QCOMPARE(model.teamNames().size(), 2);
    QCOMPARE(model.teamIndex(), 0);
    model.selectTeam(1);
    QTRY_COMPARE(model.teamIndex(), 1);
    model.signOut();
    QTRY_VERIFY(!model.signedIn() ||
                model.email() != QStringLiteral("ana.ortiz@lumenlabs.example"));
}
