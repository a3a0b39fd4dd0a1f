// Sign-in and session against the local service: the browser road, restoring, falling back to
// another account, signing out, stale answers, team selection and ordered team writes.

#include "SessionFixture.h"

#include "API/APIError.h"
#include "API/AccountApi.h"
#include "Await.h"
#include "ListModelChecker.h"
#include "RoundTrip.h"
#include "SessionAnswers.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>

using MivraAccounts::AccountStatus;
using State = AuthManager::State;

// Drives an AuthManager through its public calls against a local service and checks what comes
// out: its state, the account store, the defaults and the requests the service logged. Qt Test
// runs the private slots, and a slot ending in _data fills the rows for the slot of the same name.
// The tests build their own SessionFixture, so no accounts or sessions carry over between them.
// What a call changes at once is compared directly, while whatever depends on a network answer
// needs the event loop and is polled with QTRY. Where the order of answers matters, a route is
// overridden to refuse, or to keep the reply until the test sends it.
class AuthTests : public QObject {
    Q_OBJECT
private slots:
    // With nothing stored there is no token to check, so restore ends in SignedOut before it
    // returns and no Validating phase is seen.
    void firstLaunchSendsNothing()
    {
        SessionFixture f;
        f.auth.restore();
        QCOMPARE(f.auth.state(), State::SignedOut);
        QVERIFY(f.auth.accounts().isEmpty());
        // A request that restore had started would reach the service only once the event loop
        // runs, so the log proves nothing until some time has passed here.
        QTest::qWait(50);
        QVERIFY(f.service->requestLog().isEmpty());
    }

    // Follows one sign-in from the opened page to the stored account, then restores on top of it.
    // The stages are checked in the order they happen, because later ones rely on the token and
    // user that earlier ones left behind.
    void browserSignInEndToEnd()
    {
        SessionFixture f;
        f.auth.signInViaWebsite();
        QCOMPARE(f.auth.state(), State::WaitingForBrowser);
        // The opener is called inside signInViaWebsite, so the address is there without waiting.
        // The fixture records it in opened instead of showing a page.
        QCOMPARE(f.opened.size(), 1);
        const QUrl page = f.opened.first();
        // Scheme, host and port are compared with the running service one by one, which shows that
        // the page is built on the configured dashboard address and not on a fixed one.
        QCOMPARE(page.scheme(), f.service->baseUrl().scheme());
        QCOMPARE(page.host(), f.service->baseUrl().host());
        QCOMPARE(page.port(), f.service->baseUrl().port());
        QCOMPARE(page.path(), QStringLiteral("/authorize-app"));
        // The address asks for nothing but the scheme to come back by.
        using Items = QList<std::pair<QString, QString>>;
        QCOMPARE(QUrlQuery(page).queryItems(),
                 Items({{QStringLiteral("scheme"), QStringLiteral("mivra")}}));
        // The link offered for opening by hand has to be the very address the browser got, so that
        // both lead to the same waiting sign-in.
        QCOMPARE(QUrl(f.auth.signInLink()), page);

        // The page's link back carries the token and the team, as the service sends it.
        const QUrl back = f.approveInBrowser(page);
        QCOMPARE(back.scheme(), QStringLiteral("mivra"));
        QVERIFY(QUrlQuery(back).hasQueryItem(QStringLiteral("token")));
        QVERIFY(!QUrlQuery(back).hasQueryItem(QStringLiteral("state")));
        // The spy has to be connected before the link is handled: focusRequested is emitted during
        // handleCallback, and the count is read right after it without running the event loop.
        QSignalSpy focus(&f.auth, &AuthManager::focusRequested);
        f.auth.handleCallback(back);
        QCOMPARE(f.auth.state(), State::Validating);
        QVERIFY(!f.auth.isSignedIn()); // validating, nobody known yet
        QCOMPARE(focus.size(), 1);
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        QVERIFY(f.auth.isSignedIn());
        QCOMPARE(f.auth.user()->id, QStringLiteral("u_ana"));
        // Re-validating a session whose user is known stays signed in.
        f.auth.restore();
        // State and isSignedIn answer different questions. The first sign-in was Validating with
        // no user and so not signed in; here the state is the same, but the user is kept during
        // the check and isSignedIn stays true.
        QCOMPARE(f.auth.state(), State::Validating);
        QVERIFY(f.auth.isSignedIn());
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        QCOMPARE(f.auth.user()->displayName(), QStringLiteral("Ana Ortiz"));
        QCOMPARE(*f.auth.activeTeamId(), QStringLiteral("tm_lumen"));
        QCOMPARE(f.auth.passport()->zoomConnected, std::optional<bool>(true));
        // The active team is mirrored in the defaults under this key. Later tests rely on the two
        // moving together, when a choice is taken back as well as when it is made.
        QCOMPARE(*f.defaults.string(QStringLiteral("activeTeamId")), QStringLiteral("tm_lumen"));

        // The account is stored with its token and last team; the server's team needed no
        // confirmation.
        const MivraAccounts::AccountList list = f.store->load();
        QCOMPARE(list.accounts.size(), 1);
        QCOMPARE(*list.activeUserId, QStringLiteral("u_ana"));
        QCOMPARE(*list.accounts[0].lastTeamId, QStringLiteral("tm_lumen"));
        QCOMPARE(f.store->token(QStringLiteral("u_ana")), f.auth.token());
        // Entries are matched by method, path and status. Zero successful writes means the team
        // the service named was adopted as it stood.
        QCOMPARE(f.requests(QStringLiteral("PATCH /user/active-team 200")), 0);

        // A second link back is no longer awaited.
        f.auth.handleCallback(QUrl(QStringLiteral("mivra://auth-callback?token=ben-token")));
        // The active user was compared above, so the first branch is taken and the token must
        // still equal the one stored for Ana. Had the second link been accepted, it would be
        // ben-token.
        QCOMPARE(f.auth.token(),
                 list.activeUserId ? f.store->token(QStringLiteral("u_ana")) : std::nullopt);
    }

    // The desktop's opener (xdg-open, here a script on PATH) decides by its exit status whether a
    // browser came up; without one the page's address shows by itself. An opener that waits for
    // the browser it started counts as opened once the patience runs out.
    void desktopOpenerDecidesWhetherTheAddressShows_data()
    {
        // A null string stands for a missing opener and is told apart with isNull. A script that
        // is merely empty would still be installed and run.
        QTest::addColumn<QString>("script"); // none: no opener on PATH
        QTest::addColumn<int>("patienceMs");
        QTest::addColumn<bool>("opened");
        // Ten minutes are 600000 ms, far beyond the 60000 ms the test is willing to wait. If the
        // exit status were ignored, the row would time out and could not pass through the
        // patience.
        const int long_ = 10 * 60 * 1000; // never reached: the answer is the exit status
        QTest::newRow("browser opened") << "exit 0" << long_ << true;
        QTest::newRow("no browser") << "echo 'no method available' >&2; exit 3" << long_ << false;
        QTest::newRow("opener failed") << "exit 1" << long_ << false;
        // In a shell $$ is its own process id, so the opener dies from a signal and never returns
        // an exit status. That has to count as a failure too.
        QTest::newRow("opener killed") << "kill -9 $$" << long_ << false;
        // With exec the shell is replaced by sleep, so the process being watched is the one that
        // lasts. It runs for 30 seconds against a patience of 200 ms, so the answer comes from the
        // patience and is true.
        QTest::newRow("opener waits for its browser") << "exec sleep 30" << 200 << true;
        QTest::newRow("no opener installed") << QString() << long_ << false;
    }
    // Puts a small script named xdg-open first on PATH, starts a sign-in and compares the opener's
    // answer with what the manager then shows. Whatever the answer, the sign-in itself goes on
    // waiting for its link.
    void desktopOpenerDecidesWhetherTheAddressShows()
    {
        QFETCH(QString, script);
        QFETCH(int, patienceMs);
        QFETCH(bool, opened);
        QTemporaryDir bin;
        const QString argumentFile = bin.filePath(QStringLiteral("argument"));
        if (!script.isNull()) {
            QFile opener(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(opener.open(QIODevice::WriteOnly));
            // The two-argument form of arg fills both places in one pass, so a percent sign inside
            // the path or the script is not expanded again. The printf line comes before the row's
            // own command, so the address is written down even when that command exits with an
            // error or kills the shell.
            opener.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n%2\n")
                             .arg(argumentFile, script)
                             .toUtf8());
            // Closing flushes the script and gives up the write handle. Linux refuses to execute a
            // file that is still open for writing, so this has to happen before the sign-in starts
            // the opener.
            opener.close();
            QVERIFY(opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        // The script's directory comes first, so it hides an installed xdg-open, and the system
        // directories follow so that the script can find sleep. Without a script PATH is the empty
        // directory alone, otherwise the machine's real opener would be found.
        qputenv("PATH", script.isNull() ? bin.path().toLocal8Bit()
                                        : bin.path().toLocal8Bit() + ":/usr/bin:/bin");
        // A failing QCOMPARE returns from the function at once, so PATH is put back by a guard and
        // not by a last line. Otherwise the later tests of this process would run with the changed
        // PATH.
        const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });

        SessionFixture f;
        // The patience has to be set before signInViaWebsite, which starts the opener.
        f.desktopOpenerPatience = std::chrono::milliseconds(patienceMs);
        // An expected message that does not arrive fails the test. A failed opening must therefore
        // log both warnings, one naming the opener and one saying that no browser took the page,
        // and the successful rows register neither.
        if (!opened)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("xdg-open")));
        if (!opened)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("no browser took")));
        f.auth.signInViaWebsite();
        QCOMPARE(f.auth.state(), State::WaitingForBrowser);
        // Nothing is decided while the opener runs.
        QVERIFY(!f.auth.signInLinkShown());
        // Starting a process can take long on a loaded machine, so the limit is a generous minute.
        // The poll ends as soon as the answer is in.
        QTRY_COMPARE_WITH_TIMEOUT(f.openerAnswers.size(), 1, 60000);
        QCOMPARE(f.openerAnswers.first(), opened);
        QCOMPARE(f.auth.signInLinkShown(), !opened);
        QCOMPARE(f.auth.browserOpenFailed(), !opened);
        // A failed opening does not end the sign-in. The link back is still awaited, so the user
        // can open the shown address by hand and finish.
        QCOMPARE(f.auth.state(), State::WaitingForBrowser);
        // The opener was handed the page itself.
        const auto handed = [&] {
            QFile argument(argumentFile);
            return argument.open(QIODevice::ReadOnly) ? QString::fromUtf8(argument.readAll())
                                                      : QString();
        };
        // The file is polled because the patience can run out before a slow script has written its
        // argument. Until the file exists the lambda gives an empty string, which cannot equal the
        // link of a waiting sign-in. With no opener installed nothing writes the file, so the
        // check is skipped.
        if (!script.isNull())
            QTRY_COMPARE_WITH_TIMEOUT(handed(), f.auth.signInLink(), 60000);
    }

    // An answer that comes after its sign-in ended or was started again changes nothing.
    void lateOpenerAnswersAreDropped()
    {
        // Uses a second manager whose opener only keeps the callbacks it is handed. The test can
        // then answer them late and in an order of its choosing, which a real process would not
        // allow.
        SessionFixture f;
        QList<std::function<void(bool)>> answers;
        AuthManager auth(&f.api, f.defaults, f.store,
                         [&](const QUrl &, std::function<void(bool)> done) { answers << done; });
        auth.signInViaWebsite();
        auth.signInViaWebsite(); // the page again: only this answer counts
        QCOMPARE(answers.size(), 2);
        // If this answer of the first attempt counted, the address would be shown now. The second
        // call replaced that attempt although the state stayed the same, so waiting for the
        // browser is not enough to accept an answer.
        answers[0](false);
        QVERIFY(!auth.signInLinkShown());
        answers[1](true);
        QVERIFY(!auth.signInLinkShown());
        auth.signInViaWebsite();
        // Taking the link ends the wait, so answers[2] belongs to a finished sign-in. Its failure
        // must neither set browserOpenFailed nor bring the address back while the token is being
        // checked.
        auth.handleCallback(TestSupport::signInCallback(QStringLiteral("token=demo-token")));
        answers[2](false); // the sign-in it belonged to is over
        QVERIFY(!auth.browserOpenFailed());
        QVERIFY(auth.signInLink().isEmpty());
        QTRY_VERIFY(auth.isSignedIn());
    }

    // The scheme is read as the desktop wrote it: a parsed address has it lower-cased.
    void linksBackGoByTheSchemeAsWritten_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("taken");
        QTest::newRow("mivra") << "mivra://auth-callback?token=ben-token" << true;
        QTest::newRow("MIVRA") << "MIVRA://auth-callback?token=ben-token" << false;
        QTest::newRow("Mivra") << "Mivra://auth-callback?token=ben-token" << false;
        QTest::newRow("no scheme") << "auth-callback?token=ben-token" << false;
    }
    void linksBackGoByTheSchemeAsWritten()
    {
        // The link is passed as text on purpose. A QUrl would turn MIVRA into mivra while parsing,
        // and the rows that differ only in case could no longer be told apart.
        QFETCH(QString, link);
        QFETCH(bool, taken);
        SessionFixture f;
        f.auth.signInViaWebsite();
        f.auth.handleCallback(link);
        // The token is taken within handleCallback, before the service has confirmed it, so it can
        // be read at once. A link that is not taken leaves no token and no Validating state.
        QCOMPARE(f.auth.token(),
                 taken ? std::optional<QString>(QStringLiteral("ben-token")) : std::nullopt);
        QCOMPARE(f.auth.state() == State::Validating, taken);
    }

    // The rows differ in whether the link uses the app's scheme, which decides if a warning is
    // expected, and in whether it carries a token, which must make no difference while no sign-in
    // waits.
    void callbacksNobodyAskedForAreIgnored_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("token") << "mivra://auth-callback?token=ben-token";
        QTest::newRow("no token") << "mivra://auth-callback";
        QTest::newRow("other scheme") << "https://evil.example/?token=ben-token";
    }
    // Without a sign-in under way a link must change nothing at all: no token, no state and no
    // error for the user to read, since the user did not start anything.
    void callbacksNobodyAskedForAreIgnored()
    {
        QFETCH(QString, link);
        SessionFixture f;
        // Only the rows with the app's scheme register the warning. Registering it for the other
        // scheme as well would fail that row if the link is passed over without a message.
        if (link.startsWith(QLatin1String("mivra")))
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("ignoring a sign-in link")));
        f.auth.handleCallback(QUrl(link));
        QCOMPARE(f.auth.state(), State::SignedOut);
        QVERIFY(!f.auth.token());
        QVERIFY(!f.auth.lastError());
    }

    // Each row sends one link to a waiting sign-in. The outcome is either a user id or the words
    // missing token, which the test uses to choose its branch.
    void callbackLinksWhileWaiting_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("outcome"); // the user signed in, or "missing token"
        QTest::newRow("empty token") << "mivra://auth-callback?token=&teamId=tm_lumen"
                                     << "missing token";
        QTest::newRow("no token") << "mivra://auth-callback?teamId=tm_lumen"
                                  << "missing token";
        QTest::newRow("no query") << "mivra://auth-callback"
                                  << "missing token";
        // With two tokens the first one counts: ben-token stands before demo-token, so Ben is
        // signed in. The host here is x and not auth-callback, which shows that the host plays no
        // part in taking a link.
        QTest::newRow("first of two tokens") << "mivra://x?token=ben-token&token=demo-token"
                                             << "u_ben";
        QTest::newRow("other items are passed over")
            << "mivra://auth-callback?state=anything&token=ben-token"
            << "u_ben";
    }
    // A link without a usable token still uses up the sign-in, so the wait is checked before the
    // rows part. An empty token is treated like a missing one and never gets as far as Validating.
    void callbackLinksWhileWaiting()
    {
        QFETCH(QString, link);
        QFETCH(QString, outcome);
        SessionFixture f;
        f.auth.signInViaWebsite();
        f.auth.handleCallback(QUrl(link));
        // Either way the wait is over: a second link back is not taken.
        QVERIFY(f.auth.signInLink().isEmpty());
        QVERIFY(!f.auth.browserSignInPending());
        // This outcome is decided without the service, so state and error are compared directly.
        // The other rows have to wait for the session check.
        if (outcome == QLatin1String("missing token")) {
            QCOMPARE(f.auth.state(), State::SignedOut);
            QCOMPARE(*f.auth.lastError(),
                     QStringLiteral("Authorization link was missing a token."));
            return;
        }
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        QCOMPARE(f.auth.user()->id, outcome);
    }

    // A sign-in takes one link back, and only while it waits: a link after it, or after the
    // user cancelled, signs nobody in.
    void aSignInTakesOneLinkBack()
    {
        // Plays two sign-ins in a row. The link approved for the first is kept and offered twice,
        // once after the cancel and once while the second sign-in is being validated, and it is
        // refused both times.
        SessionFixture f;
        f.auth.signInViaWebsite();
        f.auth.beginAddAccount(); // still waiting: the page already open keeps working
        QCOMPARE(f.opened.size(), 2);
        QCOMPARE(f.opened[1], f.opened[0]);
        const QUrl first = f.approveInBrowser(f.opened[0]);
        // During the wait there is no account to leave, so signOut acts as the cancel: the link is
        // cleared and the approval already given for it loses its effect.
        f.auth.signOut(); // Cancel
        QVERIFY(f.auth.signInLink().isEmpty());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("ignoring a sign-in link")));
        f.auth.handleCallback(first);
        QCOMPARE(f.auth.state(), State::SignedOut);
        QVERIFY(!f.auth.token());

        f.auth.signInViaWebsite();
        f.auth.handleCallback(f.approveInBrowser(f.opened.last(), QStringLiteral("u_ben")));
        QCOMPARE(f.auth.state(), State::Validating);
        // A second link while the first is being checked is not taken.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("ignoring a sign-in link")));
        f.auth.handleCallback(first);
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        QCOMPARE(f.auth.user()->id, QStringLiteral("u_ben"));
        // Ben's check is the only accepted one. Had either refused link been followed, its token
        // would have been sent to the service and a further check would show in the log.
        QCOMPARE(f.requests(QStringLiteral("POST /auth/info 200")), 1);
    }

    // A computer that ran the one-account layout: its token file is checked at launch; once the
    // session is accepted it lives on as a stored account, and the old file goes. The first
    // session accepted after it ends the file too when the file held another session.
    void theOneAccountLayoutMovesOver_data()
    {
        // In the first row the old file holds the session to be restored. In the second it holds a
        // token that is no longer good, and a different user signs in without the file being
        // consulted first.
        QTest::addColumn<bool>("browserSignIn");
        QTest::newRow("launch with only the old file") << false;
        QTest::newRow("a browser sign-in with another session") << true;
    }
    void theOneAccountLayoutMovesOver()
    {
        QFETCH(bool, browserSignIn);
        SessionFixture f;
        // Nothing has been stored yet, so the store's directory may not exist, and QFile does not
        // create missing directories.
        QVERIFY(QDir().mkpath(f.store->directory()));
        QFile legacy(QDir(f.store->directory()).filePath(QStringLiteral("session-token.token")));
        QVERIFY(legacy.open(QIODevice::WriteOnly));
        // The file ends in a newline while the token read back is compared without one, so the
        // reader has to strip it. Otherwise the newline would be sent as part of the token.
        legacy.write(browserSignIn ? "expired-old-token\n" : "demo-token\n");
        legacy.close();
        if (browserSignIn) {
            f.signInWith(QStringLiteral("ben-token"));
        } else {
            f.auth.restore();
            QCOMPARE(f.auth.state(), State::Validating);
            QCOMPARE(f.auth.token(), std::optional<QString>(QStringLiteral("demo-token")));
        }
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        const QString user = browserSignIn ? QStringLiteral("u_ben") : QStringLiteral("u_ana");
        QCOMPARE(f.auth.user()->id, user);
        // From here both rows must look the same: the old file is gone, and exactly one account,
        // the one just accepted, is stored as active with its token. A file left behind would
        // offer its session again at the next launch.
        QVERIFY(!legacy.exists());
        QVERIFY(!f.store->legacyToken());
        const MivraAccounts::AccountList list = f.store->load();
        QCOMPARE(list.accounts.size(), 1);
        QCOMPARE(list.accounts[0].userId, user);
        QCOMPARE(list.accounts[0].status, AccountStatus::Active);
        QCOMPARE(list.activeUserId, std::optional<QString>(user));
        QCOMPARE(f.store->token(user), f.auth.token());
        QCOMPARE(f.auth.accounts().size(), 1);
    }

    // Shows which source wins when they disagree on the team: first the service's team if the user
    // still belongs to it, then the stored last team. The team named in the link does not override
    // the service's.
    void teamResolution()
    {
        SessionFixture f;
        f.addTeam(QStringLiteral("tm_side"), {QStringLiteral("u_ana")});
        // A link naming another of the user's teams: the server's team still wins.
        f.auth.signInViaWebsite();
        f.auth.handleCallback(f.callback(QStringLiteral("token=demo-token&teamId=tm_side")));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        QCOMPARE(*f.auth.activeTeamId(), QStringLiteral("tm_lumen"));

        // The server holds a team the user left: the stored last team is used and confirmed once.
        QJsonArray users = f.service->state().value(QStringLiteral("users")).toArray();
        // JSON arrays and objects are copied when read, so the changed user has to be put back
        // into the array and the array back into the state. Without both steps the service would
        // go on answering tm_lumen.
        QJsonObject ana = users[0].toObject();
        ana.insert(QStringLiteral("activeTeamId"), QStringLiteral("tm_gone"));
        users[0] = ana;
        f.service->state().insert(QStringLiteral("users"), users);
        // Writes over Ana's stored account so that its last team is tm_side. The service now says
        // tm_gone, which is not among her teams, while tm_side is, so restoring has to settle on
        // tm_side.
        f.store->upsert({QStringLiteral("u_ana"), ana.value(QStringLiteral("email")).toString(),
                         QStringLiteral("Ana"), std::nullopt, QStringLiteral("tm_side"),
                         AccountStatus::Active, std::nullopt},
                        QStringLiteral("demo-token"));
        f.auth.restore();
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        QCOMPARE(*f.auth.activeTeamId(), QStringLiteral("tm_side"));
        // The first sign-in agreed with the service and sent no such write, so the single entry
        // comes from this restore, which tells the service about the team it chose in place of
        // tm_gone.
        QTRY_COMPARE(f.requests(QStringLiteral("PATCH /user/active-team 200")), 1);
        QTRY_COMPARE(f.auth.lastConfirmedTeamId(),
                     std::optional<QString>(QStringLiteral("tm_side")));
    }

    // A service started on a state file still knows the session it issued after a restart, so
    // the stored sign-in is restored instead of being rejected.
    void issuedSessionSurvivesAServiceRestart()
    {
        // The directory is declared before the fixture, so it is destroyed after it and the state
        // file stays available for as long as a service may use it.
        QTemporaryDir stateDir;
        const QString stateFile = stateDir.filePath(QStringLiteral("service-state.json"));
        SessionFixture f;
        f.service = TestSupport::startLocalService(QStringLiteral("demo.json"), stateFile);
        // The fixture's service was replaced, so the client has to be pointed at the new one
        // before the sign-in opens its page.
        Config::setDashboardURL(f.defaults, f.service->baseUrl().toString());
        f.auth.signInViaWebsite();
        f.auth.handleCallback(f.approveInBrowser(f.opened.last(), QStringLiteral("u_ben")));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        const QString issued = *f.auth.token();
        QVERIFY(issued.startsWith(QLatin1String("sess_")));

        // The first service has to be gone before the second is started on the same file, so that
        // the two never work on it together.
        f.service.reset(); // the service stops
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The file holds live session tokens, so no permission bit may be set for the group or for
        // others. Masking with those six bits has to leave nothing.
        QCOMPARE(QFileInfo(stateFile).permissions() & others, QFileDevice::Permissions());
        f.service = TestSupport::startLocalService(QStringLiteral("demo.json"), stateFile);

        // A second manager over the same store and defaults plays the part of the next launch: it
        // knows only what the first one saved.
        AuthManager again(&f.api, f.defaults, f.store);
        QPointer<AuthManager> manager(&again);
        // Requests must now carry the new manager's token. The API object outlives this manager,
        // which is destroyed first at the end of the test, so the provider holds a QPointer that
        // turns null and not a reference that would dangle.
        f.api.setTokenProvider([manager]() -> std::optional<QString> {
            return manager ? manager->token() : std::nullopt;
        });
        again.restore();
        QTRY_COMPARE(again.state(), State::SignedIn);
        QCOMPARE(again.user()->id, QStringLiteral("u_ben"));
        QCOMPARE(*again.token(), issued);
        // The new service began with an empty log, so this one entry is the check made by restore.
        // The sign-in before the restart was logged by the service that is gone.
        QCOMPARE(f.requests(QStringLiteral("POST /auth/info 200")), 1);
    }

    // Ben is stored first and Ana second and in use. A refusal of Ana's session must mark her
    // account and move on to Ben without a new browser sign-in.
    void rejectedSessionFallsBackToTheNextAccount()
    {
        SessionFixture f;
        QVERIFY(f.signInBenThenAna());
        QCOMPARE(f.auth.accounts().size(), 2);

        // Ana's session expires on the service; Ben's check waits until the test answers it.
        std::optional<LocalService::Reply> bensCheck;
        // Replies are told apart by token. Ana's is refused at once, while Ben's reply is copied
        // out and left unanswered, which holds the manager between the two accounts long enough to
        // look at it.
        f.service->override("POST", QStringLiteral("/auth/info"),
                            [&](const LocalService::Request &request, LocalService::Reply &reply) {
                                if (request.bearerToken() == "demo-token")
                                    reply.error(403, QStringLiteral("auth_session_expired"),
                                                QStringLiteral("Session expired"));
                                else
                                    bensCheck = reply;
                            });
        f.auth.restore();
        // Why Ana's session ended stays to be read while the next account is checked...
        QTRY_VERIFY(bensCheck);
        QCOMPARE(f.auth.state(), State::Validating);
        QCOMPARE(f.auth.lastError(), std::optional<QString>(QStringLiteral("Session expired")));
        // The held reply bypasses the normal route, so the test has to supply a full session
        // itself. The active team is also listed among the teams, since a team outside that list
        // would not be accepted as the user's.
        bensCheck->json(QJsonObject{
            {QStringLiteral("success"), true},
            {QStringLiteral("session"),
             QJsonObject{{QStringLiteral("id"), QStringLiteral("s")},
                         {QStringLiteral("user"),
                          QJsonObject{{QStringLiteral("id"), QStringLiteral("u_ben")},
                                      {QStringLiteral("email"),
                                       QStringLiteral("ben.clarke@lumenlabs.example")},
                                      {QStringLiteral("activeTeamId"), QStringLiteral("tm_lumen")},
                                      {QStringLiteral("teams"),
                                       QJsonArray{QJsonObject{{QStringLiteral("id"),
                                                               QStringLiteral("tm_lumen")}}}}}}}}});
        // ...and goes once Ben is signed in.
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        QCOMPARE(f.auth.user()->id, QStringLiteral("u_ben"));
        QCOMPARE(f.auth.lastError(), std::nullopt);
        const MivraAccounts::AccountList list = f.store->load();
        // Index 1 is Ana, because the fixture signs her in after Ben. Her account stays in the
        // list and only changes status, unlike after a sign-out, which removes it.
        QCOMPARE(list.accounts[1].status, AccountStatus::NeedsLogin);
        QVERIFY(f.store->token(QStringLiteral("u_ana"))); // the token file stays
        QCOMPARE(*list.activeUserId, QStringLiteral("u_ben"));
    }

    // A server error says nothing about whether the session is good, so it must not be treated
    // like a refusal. The window ends up signed out, but token, account status and team all stay
    // for a later check.
    void unreachableServiceKeepsTheToken()
    {
        SessionFixture f;
        f.signInWith(QStringLiteral("demo-token"));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        f.service->override("POST", QStringLiteral("/auth/info"),
                            [](const LocalService::Request &, LocalService::Reply &reply) {
                                reply.error(500, QStringLiteral("internal"),
                                            QStringLiteral("Server is down"));
                            });
        f.auth.restore();
        // The state goes to SignedOut although a token is still held, so a maintainer cannot take
        // SignedOut to mean that no token exists.
        QTRY_COMPARE(f.auth.state(), State::SignedOut);
        QVERIFY(!f.auth.isSignedIn());
        QCOMPARE(*f.auth.lastError(), QStringLiteral("Server is down"));
        QCOMPARE(f.auth.token(), std::optional<QString>(QStringLiteral("demo-token")));
        QCOMPARE(f.store->load().accounts[0].status, AccountStatus::Active);
        QCOMPARE(*f.auth.activeTeamId(), QStringLiteral("tm_lumen")); // left as it was
    }

    // A server error or an answer of the wrong shape at the session check keeps the token, and
    // the check runs again by itself while the service errs: once the service answers again the
    // session is back, with no restart and no network change. The user reads what happened in
    // words, never the decoder's.
    void sessionComesBackWhenTheServiceRecovers_data()
    {
        // The last two rows answer with status 200, so success cannot be read from the status
        // alone. One body is cut off inside the JSON, the other is valid JSON whose session is a
        // number where an object is expected.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("server error")
            << 503 << QByteArray(R"({"error":{"code":"down","message":"Server is down"}})")
            << QStringLiteral("Server is down");
        QTest::newRow("cut-off answer")
            << 200 << QByteArray(R"({"success":tr)") << unreadableAnswerText();
        QTest::newRow("wrong shape")
            << 200 << QByteArray(R"({"success":true,"session":7})") << unreadableAnswerText();
    }
    void sessionComesBackWhenTheServiceRecovers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        SessionFixture f;
        f.signInWith(QStringLiteral("demo-token"));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        f.service->override("POST", QStringLiteral("/auth/info"),
                            [status, body](const LocalService::Request &, LocalService::Reply &r) {
                                r.send(status, body, "application/json");
                            });
        // Has to be set before restore, whose failed check starts the repetition. At 50 ms several
        // rounds fit into the time QTRY allows.
        f.auth.setRecheckInterval(50);
        f.auth.restore(); // the next launch
        QTRY_COMPARE(f.auth.state(), State::SignedOut);
        QCOMPARE(f.auth.lastError(), std::optional<QString>(message));
        QCOMPARE(f.auth.token(), std::optional<QString>(QStringLiteral("demo-token")));
        // It keeps asking while the service errs.
        QTRY_VERIFY(f.requests(QStringLiteral("POST /auth/info %1").arg(status)) >= 3);
        QCOMPARE(f.auth.state(), State::SignedOut);

        // Nothing else is called after this. The return to SignedIn can therefore only come from
        // the repeated check, which now reaches the service's normal route.
        f.service->dropOverride("POST", QStringLiteral("/auth/info"));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        QCOMPARE(f.auth.user()->id, QStringLiteral("u_ana"));
        QCOMPARE(f.auth.lastError(), std::nullopt);
        QCOMPARE(f.store->load().accounts[0].status, AccountStatus::Active);
    }

    // Two checks overlap: Ben's is slow and ends in a refusal, Ana's starts later and fails first
    // with a server error. A refusal has to be judged by the token it was asked for, or Ben's
    // would end Ana's session.
    void lateAnswerForAnOldTokenChangesNothing()
    {
        SessionFixture f;
        QVERIFY(f.signInBenThenAna());
        // Ben's check is slow and ends in a rejection; a new sign-in overtakes it.
        f.service->override("POST", QStringLiteral("/auth/info"),
                            [](const LocalService::Request &request, LocalService::Reply &reply) {
                                if (request.bearerToken() == "ben-token")
                                    reply.after(300, [](LocalService::Reply r) {
                                        r.error(403, QStringLiteral("auth_invalid_session"),
                                                QStringLiteral("bad"));
                                    });
                                else
                                    reply.error(500, QStringLiteral("x"), QStringLiteral("down"));
                            });
        // Counts the answers that arrived at the client. The service's log only says that an
        // answer was sent, which is too early to claim that it was ignored.
        TestSupport::SessionAnswers answers(f.api.session());
        f.auth.switchAccount(QStringLiteral("u_ben"));
        QCOMPARE(f.auth.state(), State::SignedIn); // the switch keeps the window on the workspace
        QVERIFY(f.auth.isSignedIn());
        f.signInWith(QStringLiteral("demo-token"));
        QTRY_COMPARE(f.auth.state(), State::SignedOut); // Ana's check failed with a server error
        QTRY_COMPARE_WITH_TIMEOUT(f.requests(QStringLiteral("POST /auth/info 403")), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(answers.count(QStringLiteral("/auth/info")) >= 2, 10000);
        // An answer can be counted before the code waiting for it has run. One more pass of the
        // event loop lets that code act, so that a wrong reaction would show in the checks below.
        QCoreApplication::processEvents();
        // Ben's late rejection touched nothing.
        for (const auto &account : f.store->load().accounts)
            QCOMPARE(account.status, AccountStatus::Active);
        QCOMPARE(f.auth.token(), std::optional<QString>(QStringLiteral("demo-token")));
        QCOMPARE(*f.auth.lastError(), QStringLiteral("down"));
    }

    // With no other account to fall back to, signing out ends without waiting for any answer.
    // Everything is therefore compared directly: user, token, team, the mirrored default and the
    // stored account.
    void signOutClearsEverythingWithTheLastAccount()
    {
        SessionFixture f;
        f.signInWith(QStringLiteral("demo-token"));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        f.auth.signOut();
        QCOMPARE(f.auth.state(), State::SignedOut);
        QVERIFY(!f.auth.user() && !f.auth.token() && !f.auth.activeTeamId());
        QVERIFY(!f.defaults.contains(QStringLiteral("activeTeamId")));
        QVERIFY(f.store->load().accounts.isEmpty());
    }

    // After a sign-out only the first usable account of the list is tried: without a saved
    // session it ends on the sign-in screen, and the account after it is not tried.
    void signOutTriesOnlyTheFirstUsableAccount()
    {
        SessionFixture f;
        QVERIFY(f.signInBenThenAna()); // the list: Ben, then Ana (in use)
        // Zoe is stored behind Ben with a token the service accepts. If the manager went on to her
        // after failing with Ben, a further accepted check would be logged and the test would
        // notice.
        f.store->upsert({QStringLiteral("u_zoe"), QStringLiteral("zoe@lumen.example"),
                         QStringLiteral("Zoe"), std::nullopt, std::nullopt, AccountStatus::Active,
                         std::nullopt},
                        QStringLiteral("ben-token"));
        // Removes only Ben's token file and leaves his account listed as active. He is still the
        // first usable account, but there is no session to check for him.
        QVERIFY(QFile::remove(
            QDir(f.store->directory()).filePath(QStringLiteral("session-u_ben.token"))));
        // Both sign-ins have already left accepted checks in the log, so the number is taken
        // before the sign-out and compared with it afterwards.
        const int checks = f.requests(QStringLiteral("POST /auth/info 200"));
        f.auth.signOut();
        QCOMPARE(f.auth.state(), State::SignedOut);
        QVERIFY(!f.auth.token());
        QTest::qWait(50);
        QCOMPARE(f.requests(QStringLiteral("POST /auth/info 200")), checks);
        QCOMPARE(f.store->load().accounts.size(), 2); // Ben and Zoe stay stored
    }

    // What the window shows of the sign-in is typed rows and fields that follow the session: the
    // active mark moves row by row, and signing out empties the user and the workspaces.
    void viewsReadTypedRows()
    {
        // Reads the models through data and roles, as a view does, and compares them with the
        // manager's own values at three points: signed in, after a team choice and after signing
        // out.
        SessionFixture f;
        TeamListModel *teams = f.auth.teamList();
        AccountListModel *accounts = f.auth.accountList();
        const auto teamsChecked = TestSupport::checkListModel(teams);
        const auto accountsChecked = TestSupport::checkListModel(accounts);
        QVERIFY(!f.auth.signedInUser()->present());
        QVERIFY(f.signInBenThenAna());
        SignedInUser *user = f.auth.signedInUser();
        QVERIFY(user->present());
        QCOMPARE(user->shownName(), QStringLiteral("Ana Ortiz"));
        QCOMPARE(user->email(), f.auth.user()->email);

        auto cell = [](QAbstractListModel *model, int row, int role) {
            return model->data(model->index(row), role);
        };
        QCOMPARE(teams->count(), f.auth.teams().size());
        // Rows are looked up by id, so the test does not depend on where the service lists a team.
        // The value -1 means not found, and the check after the loop keeps it from being used as a
        // row.
        int lumen = -1;
        int side = -1;
        for (int row = 0; row < teams->rowCount(); ++row) {
            const QString id = cell(teams, row, TeamListModel::TeamIdRole).toString();
            QCOMPARE(id, f.auth.teams().at(row).id);
            QCOMPARE(cell(teams, row, TeamListModel::NameRole).toString(),
                     f.auth.teams().at(row).name);
            if (id == QStringLiteral("tm_lumen"))
                lumen = row;
            else if (id == QStringLiteral("tm_side"))
                side = row;
        }
        QVERIFY(lumen >= 0 && side >= 0);
        QVERIFY(cell(teams, lumen, TeamListModel::ActiveRole).toBool());
        QVERIFY(!cell(teams, side, TeamListModel::ActiveRole).toBool());
        QCOMPARE(teams->activeName(), cell(teams, lumen, TeamListModel::NameRole).toString());

        // The spies are connected only after the sign-in, so the filling of the model is not
        // counted. Choosing a team then has to give two dataChanged signals, one for the row that
        // loses the mark and one for the row that gains it, and no reset.
        QSignalSpy resets(teams, &QAbstractItemModel::modelReset);
        QSignalSpy changed(teams, &QAbstractItemModel::dataChanged);
        f.auth.selectTeam(QStringLiteral("tm_side"));
        QCOMPARE(f.auth.activeTeamId(), std::optional<QString>(QStringLiteral("tm_side")));
        QVERIFY(cell(teams, side, TeamListModel::ActiveRole).toBool());
        QVERIFY(!cell(teams, lumen, TeamListModel::ActiveRole).toBool());
        QCOMPARE(changed.size(), 2);
        QCOMPARE(resets.size(), 0);

        QCOMPARE(accounts->count(), 2);
        // The loop compares each row's mark with whether the row is Ana's. Counting her rows as
        // well makes sure she was really listed, since without her the loop would pass with no row
        // marked.
        int active = 0;
        for (int row = 0; row < accounts->rowCount(); ++row) {
            const bool isAna =
                cell(accounts, row, AccountListModel::UserIdRole) == QStringLiteral("u_ana");
            QCOMPARE(cell(accounts, row, AccountListModel::ActiveRole).toBool(), isAna);
            QVERIFY(!cell(accounts, row, AccountListModel::NeedsLoginRole).toBool());
            QVERIFY(!cell(accounts, row, AccountListModel::EmailRole).toString().isEmpty());
            active += isAna ? 1 : 0;
        }
        QCOMPARE(active, 1);

        // The first sign-out removes Ana and hands over to Ben, whose session has to be checked,
        // so his id is polled. The second leaves no account and empties the models before it
        // returns.
        f.auth.signOut();
        QTRY_COMPARE(f.auth.signedInUser()->id(), QStringLiteral("u_ben"));
        QCOMPARE(accounts->count(), 1);
        QVERIFY(cell(accounts, 0, AccountListModel::ActiveRole).toBool());
        f.auth.signOut();
        QVERIFY(!f.auth.signedInUser()->present());
        QCOMPARE(f.auth.signedInUser()->shownName(), QString());
        QCOMPARE(teams->count(), 0);
        QVERIFY(!teams->hasActive());
        QCOMPARE(accounts->count(), 0);
    }

    // A screen can report a refused session without the manager having asked for a check. With no
    // second account stored, the call ends in SignedOut at once and leaves the account marked
    // NeedsLogin.
    void sessionRejectedBySomeScreen()
    {
        SessionFixture f;
        f.signInWith(QStringLiteral("demo-token"));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        f.auth.sessionRejected();
        QCOMPARE(f.auth.state(), State::SignedOut);
        QCOMPARE(*f.auth.lastError(),
                 QStringLiteral("Your session expired. Please sign in again."));
        QCOMPARE(f.store->load().accounts[0].status, AccountStatus::NeedsLogin);
        // Switching to it starts a new browser sign-in.
        f.auth.switchAccount(QStringLiteral("u_ana"));
        QCOMPARE(f.auth.state(), State::WaitingForBrowser);
        // The first opened page belongs to the sign-in at the start and the second to this switch.
        // An account marked NeedsLogin is not tried with its old token.
        QCOMPARE(f.opened.size(), 2);
    }

    // Any request refused for the session ends it once: two screens loading at the same time must
    // not also throw out the account the manager falls back to.
    void refusedRequestsEndTheSessionOnce()
    {
        // Ana is in use and Ben stands by. Both requests are sent with Ana's token, and each
        // refusal is reported twice, by the manager's own handling and by the connection made
        // below.
        SessionFixture f;
        QVERIFY(f.signInBenThenAna());
        f.service->endSession(QStringLiteral("demo-token"));
        f.service->override("GET", QStringLiteral("/team/:teamId"),
                            [](const LocalService::Request &request, LocalService::Reply &reply) {
                                if (request.bearerToken() == "demo-token")
                                    reply.error(403, QStringLiteral("auth_session_expired"),
                                                QStringLiteral("Session expired"));
                                else
                                    reply.json(QJsonObject{{QStringLiteral("success"), true}});
                            });
        // A screen that still reports the refusal itself, after the manager heard of it.
        QObject::connect(&f.api, &APIClient::sessionRejected, &f.auth,
                         [&f] { f.auth.sessionRejected(); });
        // A QCoro task starts running when it is created, so both requests are under way before
        // the first is awaited. Awaiting one before creating the other would let the second go out
        // after the change of account.
        QCoro::Task<TeamDetail> first = f.api.account().getTeamDetail(QStringLiteral("tm_lumen"));
        QCoro::Task<TeamDetail> second = f.api.account().getTeamDetail(QStringLiteral("tm_lumen"));
        // Tasks can be moved but not copied, and an initializer list copies its elements, so the
        // loop runs over pointers and moves each task out when it is awaited.
        for (QCoro::Task<TeamDetail> *task : {&first, &second}) {
            try {
                TestSupport::await(std::move(*task));
                QFAIL("the refused request succeeded");
            } catch (const APIError &error) {
                QVERIFY(error.isAuthFailure());
            }
        }
        QTRY_COMPARE(f.auth.user()->id, QStringLiteral("u_ben"));
        QCOMPARE(f.auth.state(), State::SignedIn);
        const MivraAccounts::AccountList list = f.store->load();
        QCOMPARE(list.accounts.size(), 2);
        // Ana's account has to be the only one marked. A later report that was counted against the
        // account in use at that moment would hit Ben, who by then has taken over.
        for (const MivraAccounts::StoredAccount &account : list.accounts)
            QCOMPARE(account.status, account.userId == QStringLiteral("u_ana")
                                         ? AccountStatus::NeedsLogin
                                         : AccountStatus::Active);
    }

    // A choice changes the active team at once, but its request waits for a short pause. Three
    // quick choices therefore end in one request for the last of them, tm_a.
    void quickTeamChoicesSendOneRequest()
    {
        SessionFixture f;
        f.addTeam(QStringLiteral("tm_a"), {QStringLiteral("u_ana")});
        f.addTeam(QStringLiteral("tm_b"), {QStringLiteral("u_ana")});
        f.signInWith(QStringLiteral("demo-token"));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        f.auth.selectTeam(QStringLiteral("tm_a"));
        f.auth.selectTeam(QStringLiteral("tm_b"));
        f.auth.selectTeam(QStringLiteral("tm_a"));
        // The user is not a member of this team, so the call is ignored: it neither changes the
        // active team nor disturbs the request still waiting for tm_a.
        f.auth.selectTeam(QStringLiteral("tm_unknown"));
        QCOMPARE(*f.auth.activeTeamId(), QStringLiteral("tm_a"));
        QTRY_COMPARE(f.auth.lastConfirmedTeamId(), std::optional<QString>(QStringLiteral("tm_a")));
        // The one request has been confirmed by now. The extra 200 ms give requests for the
        // earlier choices time to appear before the entries are counted.
        QTest::qWait(200);
        QCOMPARE(f.requests(QStringLiteral("PATCH /user/active-team 200")), 1);
    }

    // Takes the same choice through three failures: a plain error, a session error while the
    // session is still good, and a session that has really ended. Only the last may sign the user
    // out.
    void refusedTeamChoiceReverts()
    {
        SessionFixture f;
        f.addTeam(QStringLiteral("tm_a"), {QStringLiteral("u_ana")});
        f.signInWith(QStringLiteral("demo-token"));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        f.service->override("PATCH", QStringLiteral("/user/active-team"),
                            [](const LocalService::Request &, LocalService::Reply &reply) {
                                reply.error(500, QStringLiteral("x"),
                                            QStringLiteral("Could not switch"));
                            });
        f.auth.selectTeam(QStringLiteral("tm_a"));
        // The choice is written to the defaults before the service has agreed. After the refusal
        // both the active team and this entry must go back to tm_lumen, or the two would disagree.
        QCOMPARE(*f.defaults.string(QStringLiteral("activeTeamId")), QStringLiteral("tm_a"));
        QTRY_COMPARE(f.auth.lastError(),
                     std::optional<QString>(QStringLiteral("Could not switch")));
        QCOMPARE(*f.auth.activeTeamId(), QStringLiteral("tm_lumen"));
        QCOMPARE(*f.defaults.string(QStringLiteral("activeTeamId")), QStringLiteral("tm_lumen"));

        // Refused for the session while the session stands: shown like any other failure.
        f.service->override("PATCH", QStringLiteral("/user/active-team"),
                            [](const LocalService::Request &, LocalService::Reply &reply) {
                                reply.error(403, QStringLiteral("auth_invalid_session"),
                                            QStringLiteral("bad"));
                            });
        // Counting starts here, so the single check expected below is the one set off by this
        // refusal. The manager asks the service about the session before it believes the error
        // code, and here the service still accepts it.
        TestSupport::SessionAnswers answers(f.api.session());
        f.auth.selectTeam(QStringLiteral("tm_a"));
        QTRY_COMPARE(f.auth.lastError(), std::optional<QString>(QStringLiteral("bad")));
        QCOMPARE(*f.auth.activeTeamId(), QStringLiteral("tm_lumen"));
        QTRY_COMPARE(answers.count(QStringLiteral("/auth/info")), 1);
        QCoreApplication::processEvents();
        QCOMPARE(f.auth.state(), State::SignedIn);

        // The session itself is refused: it ends.
        f.service->endSession(QStringLiteral("demo-token"));
        // The override still refuses the write with the session error, but now the check that
        // follows is refused too. With no second account the result is SignedOut and an account
        // that needs a login.
        f.auth.selectTeam(QStringLiteral("tm_a"));
        QTRY_COMPARE(f.auth.state(), State::SignedOut);
        QCOMPARE(f.store->load().accounts[0].status, AccountStatus::NeedsLogin);
    }

    // Writes for one team run one after another, while different teams do not wait for each other.
    // A matching log is a start, c start, c end, a end, b start, b end.
    void teamWritesRunInOrderPerTeam()
    {
        SessionFixture f;
        QStringList log;
        auto write = [&](QString name, int ms) {
            // The returned lambda is itself a coroutine. Its captures live in the lambda object
            // and not in the coroutine frame, so whoever runs it has to keep that object alive
            // until the coroutine has ended.
            return [&log, name, ms](Cancellation) -> QCoro::Task<void> {
                log << name + QStringLiteral(" start");
                co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
                log << name + QStringLiteral(" end");
            };
        };
        // The first write takes 100 ms and the second 10 ms. If they ran side by side, b would
        // start before a had ended, so the order in the log can only come from queueing.
        f.auth.enqueueTeamSettingsWrite(QStringLiteral("t1"), write(QStringLiteral("a"), 100));
        f.auth.enqueueTeamSettingsWrite(QStringLiteral("t1"), write(QStringLiteral("b"), 10));
        f.auth.enqueueTeamSettingsWrite(QStringLiteral("t2"), write(QStringLiteral("c"), 10));
        QTRY_COMPARE(log.size(), 6);
        QCOMPARE(log.indexOf(QStringLiteral("b start")), log.indexOf(QStringLiteral("a end")) + 1);
        QVERIFY(log.indexOf(QStringLiteral("c start")) < log.indexOf(QStringLiteral("a end")));
    }

    // A choice made while the request of an earlier one is under way: that request is
    // stopped on our side, and whatever the service still answers to it counts for nothing.
    void overtakenTeamChoiceIsWithdrawn_data()
    {
        QTest::addColumn<int>("lateStatus");
        QTest::newRow("late success") << 200;
        QTest::newRow("late failure") << 500;
    }
    void overtakenTeamChoiceIsWithdrawn()
    {
        // The row sets what the service answers to the withdrawn request. Neither a success, which
        // would confirm tm_a, nor a failure, which would revert the choice, may have an effect.
        QFETCH(int, lateStatus);
        SessionFixture f;
        f.addTeam(QStringLiteral("tm_a"), {QStringLiteral("u_ana")});
        f.addTeam(QStringLiteral("tm_b"), {QStringLiteral("u_ana")});
        f.signInWith(QStringLiteral("demo-token"));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        std::optional<LocalService::Reply> held;
        f.service->override(
            "PATCH", QStringLiteral("/user/active-team"),
            [&held](const LocalService::Request &, LocalService::Reply &reply) { held = reply; });
        // How each of the client's choice requests ended, in order.
        QList<QNetworkReply::NetworkError> ends;
        QObject::connect(f.api.session(), &QNetworkAccessManager::finished, &f.auth,
                         [&ends](QNetworkReply *reply) {
                             if (reply->url().path() == QStringLiteral("/user/active-team"))
                                 ends << reply->error();
                         });
        f.auth.selectTeam(QStringLiteral("tm_a"));
        // Waits until the service holds the request for tm_a. Before that the choice would still
        // be in its pause, and replacing it would send nothing that could be stopped.
        QTRY_VERIFY(held.has_value());
        // Has to come before the next choice, so that the request for tm_b reaches the normal
        // route and is answered, while the held reply stays with the test.
        f.service->dropOverride("PATCH", QStringLiteral("/user/active-team"));

        f.auth.selectTeam(QStringLiteral("tm_b"));
        QCOMPARE(*f.auth.activeTeamId(), QStringLiteral("tm_b"));
        QTRY_COMPARE(f.auth.lastConfirmedTeamId(), std::optional<QString>(QStringLiteral("tm_b")));
        // The order matters as much as the values: the request for tm_a ends as cancelled by the
        // client before the one for tm_b succeeds.
        QCOMPARE(ends, (QList<QNetworkReply::NetworkError>{QNetworkReply::OperationCanceledError,
                                                           QNetworkReply::NoError}));

        if (lateStatus == 200)
            held->envelope(QJsonObject{{QStringLiteral("activeTeamId"), QStringLiteral("tm_a")}});
        else
            held->error(lateStatus, QStringLiteral("x"), QStringLiteral("Could not switch"));
        // A further request sent after the late answer gives that answer time to arrive. Without
        // it the checks below could pass simply because they ran too early.
        QVERIFY(TestSupport::roundTrip(f.api));
        QCoreApplication::processEvents();
        QCOMPARE(f.auth.lastConfirmedTeamId(), std::optional<QString>(QStringLiteral("tm_b")));
        QCOMPARE(*f.auth.activeTeamId(), QStringLiteral("tm_b"));
        QCOMPARE(f.auth.lastError(), std::nullopt);
        QCOMPARE(ends.size(), 2);
    }

    // Leaving the account while its choice waits out the pause: nothing is sent for it.
    void teamChoiceDroppedWhenTheAccountChangesDuringThePause()
    {
        SessionFixture f;
        // The team belongs to both users. A leftover choice of Ana's sent with Ben's token would
        // therefore be accepted by the service, and only the observer's list could reveal it.
        f.addTeam(QStringLiteral("tm_a"), {QStringLiteral("u_ana"), QStringLiteral("u_ben")});
        QVERIFY(f.signInBenThenAna());
        QStringList choices; // "<token> <team>"
        f.service->setObserver([&choices](const LocalService::Request &request) {
            if (request.path == QStringLiteral("/user/active-team"))
                choices << QString::fromUtf8(request.bearerToken()) + u' ' +
                               request.json()[QStringLiteral("teamId")].toString();
        });
        // The two calls follow each other without the event loop running in between, so the pause
        // of Ana's choice cannot have ended when the account changes.
        f.auth.selectTeam(QStringLiteral("tm_a"));
        f.auth.switchAccount(QStringLiteral("u_ben"));
        QTRY_VERIFY(f.auth.state() == State::SignedIn && f.auth.user()->id == u"u_ben");
        // Ben's own choice, made after Ana's pause began, is sent after it would have ended.
        f.auth.selectTeam(QStringLiteral("tm_a"));
        QTRY_COMPARE(f.auth.lastConfirmedTeamId(), std::optional<QString>(QStringLiteral("tm_a")));
        // One entry, with Ben's token. A request for Ana's choice would show up as a further
        // entry, whichever token it carried.
        QCOMPARE(choices, QStringList{QStringLiteral("ben-token tm_a")});
    }

    // Signing out of an account or switching away from it withdraws the team writes it left: the
    // one under way is stopped and the queued one never reaches the service (it would go with the
    // other account's token, or none). A write enqueued afterwards does not wait for them.
    void writesOfALeftSessionAreWithdrawn_data()
    {
        QTest::addColumn<QString>("leave"); // however Ana's session ends, Ben takes over
        QTest::newRow("account switch") << QStringLiteral("switch");
        QTest::newRow("sign-out") << QStringLiteral("sign-out");
        QTest::newRow("another account signed in") << QStringLiteral("browser");
    }
    void writesOfALeftSessionAreWithdrawn()
    {
        // Ana queues two writes for a team, her session ends in one of three ways, and a write is
        // queued for the same team under Ben. Her first write is stopped in flight and her second
        // is never sent.
        QFETCH(QString, leave);
        SessionFixture f;
        QVERIFY(f.signInBenThenAna());
        const QString team = QStringLiteral("tm_lumen");
        std::optional<LocalService::Reply> held;
        // The pattern matches /team/tm_lumen but not /team/tm_lumen/member-settings. Ana's rename
        // is therefore held, while the member settings go to the normal route and Ben's write can
        // finish.
        f.service->override(
            "PATCH", QStringLiteral("/team/:teamId"),
            [&held](const LocalService::Request &, LocalService::Reply &reply) { held = reply; });
        QStringList sent; // "<token> <path>" of every team write that reached the service
        f.service->setObserver([&sent](const LocalService::Request &request) {
            if (request.method == "PATCH" && request.path.startsWith(QStringLiteral("/team/")))
                sent << QString::fromUtf8(request.bearerToken()) + u' ' + request.path;
        });
        QStringList log;
        auto write = [&log](QString name, std::function<QCoro::Task<void>(Cancellation)> send) {
            return [&log, name, send](Cancellation cancellation) -> QCoro::Task<void> {
                log << name + QStringLiteral(" start");
                // The exception is kept and described after the try block, then not thrown on. The
                // wrapped write so ends normally and the log gets exactly two entries for it, a
                // start and an outcome.
                std::exception_ptr failure;
                try {
                    co_await send(cancellation);
                } catch (...) {
                    failure = std::current_exception();
                }
                log << name + (!failure                               ? QStringLiteral(" done")
                               : describeFailure(failure).isCancelled ? QStringLiteral(" cancelled")
                                                                      : QStringLiteral(" failed"));
            };
        };
        auto memberMode = [&f, team](MemberAutoJoinMode mode) {
            return [&f, team, mode](Cancellation cancellation) {
                return f.api.account().patchMemberSettings(team, mode, cancellation);
            };
        };
        f.auth.enqueueTeamSettingsWrite(
            team, write(QStringLiteral("ana name"), [&f, team](Cancellation cancellation) {
                return f.api.account().patchTeam(team, QStringLiteral("Renamed"), {}, {}, {}, {},
                                                 cancellation);
            }));
        f.auth.enqueueTeamSettingsWrite(
            team, write(QStringLiteral("ana mode"), memberMode(MemberAutoJoinMode::invited)));
        // At this point the rename is with the service and the mode change is still queued behind
        // it, which are the two cases the test needs.
        QTRY_VERIFY(held.has_value());

        if (leave == u"sign-out") {
            f.auth.signOut();
        } else if (leave == u"switch") {
            f.auth.switchAccount(QStringLiteral("u_ben"));
        } else {
            // Adding an account does not end Ana's session by itself. It ends when the link back
            // is taken, which is why both calls are needed for this row.
            f.auth.beginAddAccount();
            f.auth.handleCallback(f.callback(QStringLiteral("token=ben-token")));
        }
        f.auth.enqueueTeamSettingsWrite(
            team, write(QStringLiteral("ben mode"), memberMode(MemberAutoJoinMode::created)));
        // The new write has started before enqueueTeamSettingsWrite returned, although it is for
        // the same team and the rename is still unanswered. The withdrawn writes no longer hold
        // the team's queue.
        QCOMPARE(log.last(), QStringLiteral("ben mode start"));
        QTRY_VERIFY(f.auth.state() == State::SignedIn && f.auth.user()->id == u"u_ben");
        QTRY_COMPARE(log.filter(QStringLiteral("ben mode ")).size(), 2);
        // The service's answer to the first comes too late to count.
        held->json(QJsonObject{{QStringLiteral("success"), true}});
        // Three writes with two entries each make six. The queued write of Ana's is still started,
        // but with a cancellation already requested, so it ends as cancelled and does not appear
        // in sent.
        QTRY_COMPARE(log.size(), 6);
        QVERIFY(TestSupport::roundTrip(f.api));
        QCOMPARE(
            log.filter(QStringLiteral("ana ")),
            (QStringList{QStringLiteral("ana name start"), QStringLiteral("ana name cancelled"),
                         QStringLiteral("ana mode start"), QStringLiteral("ana mode cancelled")}));
        QVERIFY(log.contains(QStringLiteral("ben mode done")));
        QCOMPARE(sent, (QStringList{QStringLiteral("demo-token /team/tm_lumen"),
                                    QStringLiteral("ben-token /team/tm_lumen/member-settings")}));
    }

    // A refresh that fails: a refused session goes (the next account takes over), a service
    // error is only named, and an answer for a token no longer in use changes nothing.
    void refreshSessionFailures_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("session refused") << QStringLiteral("refused");
        QTest::newRow("service error") << QStringLiteral("error");
        QTest::newRow("account switched meanwhile") << QStringLiteral("switched");
    }
    void refreshSessionFailures()
    {
        QFETCH(QString, road);
        SessionFixture f;
        QVERIFY(f.signInBenThenAna());
        // Reads the store anew at each call. If Ana were missing it returns NeedsLogin, so the
        // roads that expect Active also fail when her account was dropped altogether.
        const auto anaStatus = [&] {
            for (const auto &account : f.store->load().accounts)
                if (account.userId == QStringLiteral("u_ana"))
                    return account.status;
            return AccountStatus::NeedsLogin;
        };
        const QString path = QStringLiteral("/auth/info");
        if (road == QStringLiteral("refused")) {
            // The session is taken out of the service's state, again by changing a copy and
            // putting it back, so the refusal comes from the service's normal route and not from
            // an override.
            QJsonObject sessions = f.service->state().value(QStringLiteral("sessions")).toObject();
            sessions.remove(QStringLiteral("demo-token"));
            f.service->state().insert(QStringLiteral("sessions"), sessions);
            QVERIFY(!TestSupport::await(f.auth.refreshSession()));
            QCOMPARE(anaStatus(), AccountStatus::NeedsLogin);
            QCOMPARE(*f.auth.lastError(),
                     QStringLiteral("Your session expired. Please sign in again."));
            QTRY_COMPARE(f.auth.token(), std::optional<QString>(QStringLiteral("ben-token")));
            QTRY_COMPARE(f.auth.state(), State::SignedIn);
            return;
        }
        if (road == QStringLiteral("error")) {
            f.service->override("POST", path,
                                [](const LocalService::Request &, LocalService::Reply &reply) {
                                    reply.error(500, QStringLiteral("x"), QStringLiteral("down"));
                                });
            // Unlike restore, which ends in SignedOut on such an error, a refresh leaves the
            // running session as it is: the user stays known, and only the result and lastError
            // tell of the failure.
            QVERIFY(!TestSupport::await(f.auth.refreshSession()));
            QCOMPARE(*f.auth.lastError(), QStringLiteral("down"));
            QCOMPARE(f.auth.state(), State::SignedIn);
            QCOMPARE(f.auth.user()->id, QStringLiteral("u_ana"));
            QCOMPARE(f.auth.token(), std::optional<QString>(QStringLiteral("demo-token")));
            QCOMPARE(anaStatus(), AccountStatus::Active);
            return;
        }
        // Ana's answer is held until Ben's account is in use; then it refuses her session.
        auto held = std::make_shared<std::optional<LocalService::Reply>>();
        f.service->override(
            "POST", path,
            [held](const LocalService::Request &, LocalService::Reply &reply) { *held = reply; });
        QCoro::Task<bool> refresh = f.auth.refreshSession();
        // The refresh has to be waiting at the service before the route is restored and the
        // account switched. Otherwise the held reply might be missing, or it might be Ben's check
        // that gets held.
        QTRY_VERIFY(held->has_value());
        f.service->dropOverride("POST", path);
        f.auth.switchAccount(QStringLiteral("u_ben"));
        QTRY_COMPARE(f.auth.user()->id, QStringLiteral("u_ben"));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        (*held)->error(403, QStringLiteral("auth_invalid_session"), QStringLiteral("bad"));
        // The refusal was for Ana's token while Ben's is in use, so the refresh reports false and
        // goes no further. Ana's account stays Active even though the service called her session
        // invalid.
        QVERIFY(!TestSupport::await(std::move(refresh)));
        QCOMPARE(f.auth.token(), std::optional<QString>(QStringLiteral("ben-token")));
        QCOMPARE(f.auth.user()->id, QStringLiteral("u_ben"));
        QCOMPARE(f.auth.lastError(), std::nullopt);
        QCOMPARE(anaStatus(), AccountStatus::Active);
    }

    // Session work whose failure says nothing: the team confirmation that follows a sign-in keeps
    // the team it resolved, and a team write the service refuses does not hold up the next write
    // of that team.
    void quietSessionWorkFailures_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("confirmation after a sign-in") << QStringLiteral("confirmation");
        QTest::newRow("team write") << QStringLiteral("write");
    }
    void quietSessionWorkFailures()
    {
        // Two separate roads share this test. Each lets a piece of background work fail and then
        // checks that the session, or the next piece of work, goes on as if it had not.
        QFETCH(QString, road);
        SessionFixture f;
        f.addTeam(QStringLiteral("tm_side"), {QStringLiteral("u_ana")});
        if (road == u"confirmation") {
            // The service's team is one the user left: the stored last team is resolved and
            // confirmed, and the service refuses the confirmation.
            QJsonArray users = f.service->state().value(QStringLiteral("users")).toArray();
            QJsonObject ana = users[0].toObject();
            ana.insert(QStringLiteral("activeTeamId"), QStringLiteral("tm_gone"));
            users[0] = ana;
            f.service->state().insert(QStringLiteral("users"), users);
            f.store->upsert({QStringLiteral("u_ana"), ana.value(QStringLiteral("email")).toString(),
                             QStringLiteral("Ana"), std::nullopt, QStringLiteral("tm_side"),
                             AccountStatus::Active, std::nullopt},
                            QStringLiteral("demo-token"));
            f.service->override("PATCH", QStringLiteral("/user/active-team"),
                                [](const LocalService::Request &, LocalService::Reply &reply) {
                                    reply.error(500, QStringLiteral("x"),
                                                QStringLiteral("Could not switch"));
                                });
            f.auth.restore();
            QTRY_COMPARE(f.requests(QStringLiteral("PATCH /user/active-team 500")), 1);
            // The service has logged its refusal, but the client may not have handled it yet. The
            // extra request and the pass of the event loop make sure the checks below see the
            // state after the failure.
            QVERIFY(TestSupport::roundTrip(f.api));
            QCoreApplication::processEvents();
            QCOMPARE(f.auth.state(), State::SignedIn);
            QCOMPARE(f.auth.activeTeamId(), std::optional<QString>(QStringLiteral("tm_side")));
            // The resolved team is recorded as confirmed although the service refused it. A choice
            // made by the user behaves differently: a refusal there reverts the team and sets
            // lastError.
            QCOMPARE(f.auth.lastConfirmedTeamId(),
                     std::optional<QString>(QStringLiteral("tm_side")));
            QCOMPARE(f.auth.lastError(), std::nullopt);
            return;
        }
        f.signInWith(QStringLiteral("demo-token"));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        const QString team = QStringLiteral("tm_lumen");
        // As the pattern covers the team itself and not its member settings, the first write is
        // refused and the second can succeed, which makes it visible that the queue moved on.
        f.service->override("PATCH", QStringLiteral("/team/:teamId"),
                            [](const LocalService::Request &, LocalService::Reply &reply) {
                                reply.error(500, QStringLiteral("x"), QStringLiteral("down"));
                            });
        QStringList log;
        f.auth.enqueueTeamSettingsWrite(
            team, [&f, &log, team](Cancellation c) -> QCoro::Task<void> {
                // The write handles its own refusal and logs it. Nothing reaches lastError by this
                // road, so reporting a failed write is up to the code that queued it.
                try {
                    co_await f.api.account().patchTeam(team, QStringLiteral("Renamed"), {}, {}, {},
                                                       {}, c);
                    log << QStringLiteral("name saved");
                } catch (const APIError &error) {
                    log << QStringLiteral("name refused: ") + error.message;
                }
            });
        f.auth.enqueueTeamSettingsWrite(
            team, [&f, &log, team](Cancellation c) -> QCoro::Task<void> {
                log << QStringLiteral("mode started");
                co_await f.api.account().patchMemberSettings(team, MemberAutoJoinMode::invited, c);
                log << QStringLiteral("mode saved");
            });
        QTRY_COMPARE(log.size(), 3);
        // The mode change starts only after the refusal of the rename has been logged, so the
        // order of the team's writes holds even when one of them fails.
        QCOMPARE(log, (QStringList{QStringLiteral("name refused: down"),
                                   QStringLiteral("mode started"), QStringLiteral("mode saved")}));
    }

    // A refresh loads the user and teams again, which must not throw away a choice that is still
    // among the teams. The choice is confirmed first, so no waiting request can influence the
    // result.
    void refreshSessionKeepsAStillValidTeam()
    {
        SessionFixture f;
        f.addTeam(QStringLiteral("tm_a"), {QStringLiteral("u_ana")});
        f.signInWith(QStringLiteral("demo-token"));
        QTRY_COMPARE(f.auth.state(), State::SignedIn);
        f.auth.selectTeam(QStringLiteral("tm_a"));
        QTRY_COMPARE(f.auth.lastConfirmedTeamId(), std::optional<QString>(QStringLiteral("tm_a")));
        QVERIFY(TestSupport::await(f.auth.refreshSession()));
        QCOMPARE(*f.auth.activeTeamId(), QStringLiteral("tm_a"));
        // The team list comes from the refreshed answer. Finding tm_a in it shows that the active
        // team was kept because the user still belongs to it.
        QVERIFY(std::any_of(f.auth.teams().begin(), f.auth.teams().end(),
                            [](const Team &team) { return team.id == QStringLiteral("tm_a"); }));
    }
};

#include "SuiteRegistry.h"

// The class carries Q_OBJECT inside a .cpp file, so its meta-object code has to be included below.
// Qt Test finds the slots, and pairs them with their _data slots, through that meta-object.
MIVRA_TEST_SUITE(AuthTests, Core)
#include "tst_auth.moc"
