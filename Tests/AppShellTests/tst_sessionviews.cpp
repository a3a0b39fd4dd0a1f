// The session screens under the offscreen platform: the branded layout's sizes, the sign-in road
// as the login screen shows it (against the local service), the offline screen and the
// permissions card.

#include "BuildPaths.h"
#include "Contracts/WindowChrome.h"
#include "LayoutClashes.h"
#include "QmlHarness.h"
#include "SessionFixture.h"
#include "UI/Kit/Motion.h"
#include "UI/Session/PermissionsGate.h"
#include "UI/Session/SessionContext.h"

#include <QClipboard>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cmath>

Q_IMPORT_QML_PLUGIN(Mivra_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)

using TestSupport::QmlHarness;
using namespace Qt::StringLiterals;

namespace {
QString png(const QString &name)
{
    return TestSupport::outputPath(name + QStringLiteral(".png"));
}
} // namespace

class SessionViewsTests : public QObject {
    Q_OBJECT
private slots:
    void monumentalSizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("glyph");
        QTest::newRow("900") << 900 << 500;
        QTest::newRow("1000") << 1000 << 550;
        QTest::newRow("1400") << 1400 << 650;
    }
    void monumentalSizes()
    {
        QFETCH(int, width);
        QFETCH(int, glyph);
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *screen = qml.loadItemFromData(
            "import QtQuick\nimport Mivra.Session\nMonumentalScreen { anchors.fill: parent; "
            "eyebrow: \"Mixed Case\";"
            " headline: \"One\\nTwo\\nThree\"; detail: \"" +
                QByteArray(60, 'w').replace("w", "word ") + "\"; footer: \"f\" }",
            QSize(width, 700));
        QVERIFY2(screen, qPrintable(qml.warnings().join(u'\n')));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
        QCOMPARE(QmlHarness::find(screen, QStringLiteral("frontMonogram"))
                     ->property("font")
                     .value<QFont>()
                     .pixelSize(),
                 glyph);
        QCOMPARE(QmlHarness::find(screen, QStringLiteral("eyebrow"))->property("text").toString(),
                 QStringLiteral("MIXED CASE"));
        QCOMPARE(
            QmlHarness::find(screen, QStringLiteral("headline"))->property("lineCount").toInt(), 3);
        QQuickItem *detail = QmlHarness::find(screen, QStringLiteral("detail"));
        QVERIFY(detail->width() <= 390);
        QVERIFY(detail->property("lineCount").toInt() > 3); // a long paragraph grows downward
        // Its lines lie the font's own line height and 4 more apart, with nothing added under the
        // last one: the controls stand 24 below its last line.
        const int lines = detail->property("lineCount").toInt();
        const qreal line =
            std::ceil(QFontMetricsF(detail->property("font").value<QFont>()).height());
        QVERIFY2(
            qAbs(detail->height() - (lines * line + (lines - 1) * 4)) < 1,
            qPrintable(
                QStringLiteral("%1 lines of %2 in %3").arg(lines).arg(line).arg(detail->height())));
        // A one-line paragraph is one line high, the controls 24 under it.
        screen->setProperty("detail", QStringLiteral("Short."));
        QVERIFY(QmlHarness::laidOut(screen->window()));
        QCOMPARE(detail->property("lineCount").toInt(), 1);
        QCOMPARE(detail->height(), line);
        QQuickItem *actions = QmlHarness::find(screen, QStringLiteral("actions"));
        QCOMPARE(actions->y() - (detail->y() + detail->height()), 24.0);
        QQuickItem *artwork = QmlHarness::find(screen, QStringLiteral("artwork"));
        QTRY_COMPARE(artwork->opacity(), 1.0);
        QCOMPARE(artwork->width(), 1.25 * glyph);
    }

    // With the desktop's reduced motion on, the entrance is skipped: all in place from the start.
    void reducedMotionStartsAtTheEnd()
    {
        Motion::setReduced(true);
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *screen =
            qml.loadItemFromData("import QtQuick\nimport Mivra.Session\nMonumentalScreen { "
                                 "anchors.fill: parent }",
                                 QSize(1000, 700));
        Motion::setReduced(false);
        QVERIFY2(screen, qPrintable(qml.warnings().join(u'\n')));
        QQuickItem *column = QmlHarness::find(screen, QStringLiteral("textColumn"));
        QQuickItem *artwork = QmlHarness::find(screen, QStringLiteral("artwork"));
        QCOMPARE(column->opacity(), 1.0);
        QCOMPARE(column->y(), 48.0);
        QCOMPARE(artwork->opacity(), 1.0);
        QCOMPARE(artwork->x(), 0.79 * 1000 - artwork->width() / 2);
    }

    // After the entrance a resize moves the artwork at once.
    void resizeMovesTheArtworkAtOnce()
    {
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *screen = qml.loadItemFromData(
            "import QtQuick\nimport Mivra.Session\nMonumentalScreen { anchors.fill: parent }",
            QSize(1000, 700));
        QVERIFY2(screen, qPrintable(qml.warnings().join(u'\n')));
        QQuickItem *artwork = QmlHarness::find(screen, QStringLiteral("artwork"));
        QTRY_COMPARE(artwork->x(), 0.79 * 1000 - artwork->width() / 2);
        screen->window()->resize(1300, 700);
        QTRY_COMPARE(screen->width(), 1300.0);
        QCOMPARE(artwork->x(), 0.79 * 1300 - artwork->width() / 2);
    }

    void loginScreenFollowsTheSignInRoad()
    {
        SessionFixture f;
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        // The harness crashes on a component that does not compile (Qt 6.4): check first.
        QVERIFY(qml.compiles(QUrl(QStringLiteral("qrc:/Mivra/Session/LoginView.qml"))));
        QQuickItem *login = qml.loadItem(
            QUrl(QStringLiteral("qrc:/Mivra/Session/LoginView.qml")),
            {{QStringLiteral("auth"), QVariant::fromValue<QObject *>(&f.auth)}}, QSize(1100, 720));
        QVERIFY2(login, qPrintable(qml.warnings().join(u'\n')));
        login->setSize(login->window()->size()); // as the window's loader sizes it
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
        QQuickItem *button = QmlHarness::find(login, QStringLiteral("continueButton"));
        QCOMPARE(QSizeF(button->width(), button->height()), QSizeF(340, 48));
        QTRY_COMPARE(QmlHarness::find(login, QStringLiteral("textColumn"))->opacity(), 1.0);
        QTRY_COMPARE(QmlHarness::find(login, QStringLiteral("artwork"))->opacity(), 1.0);
        QVERIFY(QmlHarness::grab(login->window(), png(QStringLiteral("login"))));
        const QPointF buttonAt = button->mapToScene(QPointF(0, 0));

        // A click near the edge of the rounded rectangle, away from the label, still counts.
        QmlHarness::click(button, QPointF(330, 40));
        QCOMPARE(f.auth.state(), AuthManager::State::WaitingForBrowser);
        QCOMPARE(f.opened.size(), 1);
        QTRY_VERIFY(QmlHarness::find(login, QStringLiteral("waitingBlock"))->isVisible());
        // The smallest window the program allows, with the waiting spinner at its size.
        login->window()->resize(980, 620);
        login->setSize(login->window()->size());
        QCOMPARE(QmlHarness::find(login, QStringLiteral("waitingSpinner"))->width(), 16.0);
        QVERIFY(QmlHarness::grab(login->window(), png(QStringLiteral("login-waiting-narrow"))));
        login->window()->resize(1100, 720);
        login->setSize(login->window()->size());
        QmlHarness::click(QmlHarness::find(login, QStringLiteral("cancelButton")));
        QCOMPARE(f.auth.state(), AuthManager::State::SignedOut);

        // A link back without a token: the error shows under the button, which stays in place.
        f.auth.signInViaWebsite();
        f.auth.handleCallback(f.callback(QString()));
        QQuickItem *error = QmlHarness::find(login, QStringLiteral("errorText"));
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->property("text").toString(),
                 QStringLiteral("Authorization link was missing a token."));
        QCOMPARE(button->mapToScene(QPointF(0, 0)), buttonAt);
        QQuickItem *block = QmlHarness::find(login, QStringLiteral("signedOutBlock"));
        QCOMPARE(error->mapToScene(QPointF(0, 0)).y(),
                 block->mapToScene(QPointF(0, block->height())).y() + 12);

        // The browser's link back: "Signing in…" without any button, then signed in.
        f.auth.signInViaWebsite();
        QVERIFY(!error->isVisible()); // Continue cleared it
        f.auth.handleCallback(f.approveInBrowser(f.opened.last()));
        QTRY_VERIFY(QmlHarness::find(login, QStringLiteral("validatingBlock"))->isVisible());
        QVERIFY(!button->isVisible());
        QTRY_COMPARE(f.auth.state(), AuthManager::State::SignedIn);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // "Cancel" on the login screen gives up the browser sign-in and nothing else: a session kept
    // after a failed check stays stored and comes back by itself when the service does, and an
    // account that needs to sign in again stays in the account list. No other stored account is
    // signed in in its place.
    void cancelOnTheLoginScreenKeepsTheStoredSessions_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("check failed, session kept") << 500 << QStringLiteral("internal");
        QTest::newRow("session refused") << 403 << QStringLiteral("auth_session_expired");
    }
    void cancelOnTheLoginScreenKeepsTheStoredSessions()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        SessionFixture f;
        // Ben, then Ana in use; a refusal refuses Ben's session too, so nobody is left to sign in.
        QVERIFY(f.signInBenThenAna());
        f.service->override(
            "POST", QStringLiteral("/auth/info"),
            [status, code](const LocalService::Request &, LocalService::Reply &reply) {
                reply.error(status, code, QStringLiteral("Not now"));
            });
        f.auth.setRecheckInterval(50);
        f.auth.restore(); // the next launch
        QTRY_COMPARE(f.auth.state(), AuthManager::State::SignedOut);
        const std::optional<QString> keptToken = f.auth.token();
        const MivraAccounts::AccountList before = f.store->load();

        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *login = qml.loadItem(
            QUrl(QStringLiteral("qrc:/Mivra/Session/LoginView.qml")),
            {{QStringLiteral("auth"), QVariant::fromValue<QObject *>(&f.auth)}}, QSize(1100, 720));
        QVERIFY2(login, qPrintable(qml.warnings().join(u'\n')));
        login->setSize(login->window()->size());
        QmlHarness::click(QmlHarness::find(login, QStringLiteral("continueButton")));
        QTRY_VERIFY(QmlHarness::find(login, QStringLiteral("waitingBlock"))->isVisible());
        QmlHarness::click(QmlHarness::find(login, QStringLiteral("cancelButton")));
        QTRY_VERIFY(QmlHarness::find(login, QStringLiteral("signedOutBlock"))->isVisible());
        QCOMPARE(f.auth.state(), AuthManager::State::SignedOut);
        QVERIFY(!f.auth.browserSignInPending());
        QCOMPARE(f.auth.token(), keptToken);
        QCOMPARE(f.auth.user(), std::nullopt);
        const MivraAccounts::AccountList after = f.store->load();
        QCOMPARE(after.activeUserId, before.activeUserId);
        QCOMPARE(after.accounts.size(), 2);
        for (qsizetype i = 0; i < after.accounts.size(); ++i)
            QCOMPARE(after.accounts[i].status, before.accounts[i].status);
        QCOMPARE(f.auth.accounts().size(), 2);

        // The service answers again: a kept session comes back on its own, a refused one waits
        // for its sign-in.
        f.service->dropOverride("POST", QStringLiteral("/auth/info"));
        if (status == 500) {
            QTRY_COMPARE(f.auth.state(), AuthManager::State::SignedIn);
            QCOMPARE(f.auth.user()->id, QStringLiteral("u_ana"));
        } else {
            QTest::qWait(200);
            QCOMPARE(f.auth.state(), AuthManager::State::SignedOut);
        }
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Without a working browser the screen shows the sign-in address with a "Copy link" button;
    // with one, the address is there on request.
    void loginScreenShowsTheLinkWithoutABrowser()
    {
        SessionFixture f;
        f.browserOpens = false;
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *login = qml.loadItem(
            QUrl(QStringLiteral("qrc:/Mivra/Session/LoginView.qml")),
            {{QStringLiteral("auth"), QVariant::fromValue<QObject *>(&f.auth)}}, QSize(1100, 720));
        QVERIFY2(login, qPrintable(qml.warnings().join(u'\n')));
        login->setSize(login->window()->size());
        auto find = [&](const char *name) {
            return QmlHarness::find(login, QString::fromLatin1(name));
        };
        QVERIFY(!find("signInLinkRow")->isVisible());
        QmlHarness::click(find("continueButton"));
        QCOMPARE(f.opened.size(), 1);
        QTRY_VERIFY(find("waitingBlock")->isVisible());
        QVERIFY(find("noBrowserText")->isVisible());
        QVERIFY(find("signInLinkRow")->isVisible());
        QVERIFY(!find("showLinkButton")->isVisible());
        QCOMPARE(find("signInLinkText")->property("text").toString(),
                 f.opened.first().toString(QUrl::FullyEncoded));

        QGuiApplication::clipboard()->clear();
        QmlHarness::click(find("copyLinkButton"));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 f.opened.first().toString(QUrl::FullyEncoded));
        QTRY_COMPARE(find("copyLinkButton")
                         ->property("contentItem")
                         .value<QQuickItem *>()
                         ->property("text")
                         .toString(),
                     QStringLiteral("Copied"));

        QQuickItem *waiting = find("waitingBlock");
        QTRY_COMPARE(find("artwork")->opacity(), 1.0);
        QVERIFY(QmlHarness::grab(login->window(), png(QStringLiteral("login-no-browser"))));

        // Cancel, then a browser that opens: the address waits behind "Show sign-in link".
        QmlHarness::click(find("cancelButton"));
        QTRY_VERIFY(!waiting->isVisible());
        f.browserOpens = true;
        f.auth.signInViaWebsite();
        QTRY_VERIFY(waiting->isVisible());
        QVERIFY(!find("noBrowserText")->isVisible());
        QVERIFY(!find("signInLinkRow")->isVisible());
        QmlHarness::click(find("showLinkButton"));
        QTRY_VERIFY(find("signInLinkRow")->isVisible());
        QCOMPARE(find("signInLinkText")->property("text").toString(), f.auth.signInLink());
        QVERIFY(QmlHarness::grab(login->window(), png(QStringLiteral("login-show-link"))));
        // The page still signs in, and the address goes away with the wait.
        f.auth.handleCallback(f.approveInBrowser(f.opened.last()));
        QTRY_COMPARE(f.auth.state(), AuthManager::State::SignedIn);
        QVERIFY(f.auth.signInLink().isEmpty());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // The button opens the desktop's network settings where a known settings program is installed
    // (on its network page), else says what to do; either way the screen stays.
    void offlineScreenOffersNetworkSettings_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("launch");
        QTest::newRow("GNOME") << QStringList{u"gnome-control-center"_s, u"nm-connection-editor"_s}
                               << QStringList{u"gnome-control-center"_s, u"network"_s};
        QTest::newRow("Plasma") << QStringList{u"systemsettings"_s}
                                << QStringList{u"systemsettings"_s, u"kcm_networkmanagement"_s};
        QTest::newRow("connection editor only")
            << QStringList{u"nm-connection-editor"_s} << QStringList{u"nm-connection-editor"_s};
        QTest::newRow("none") << QStringList{} << QStringList{};
    }
    void offlineScreenOffersNetworkSettings()
    {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, launch);
        // The settings programs this "machine" has: empty stand-ins on a search path of their own.
        QTemporaryDir bin;
        for (const QString &program : installed) {
            QFile file(bin.filePath(program));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n");
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            SessionContext::instance()->setLauncher({});
        });
        QStringList launched;
        SessionContext::instance()->setLauncher(
            [&](const QString &program, const QStringList &arguments) {
                launched = QStringList{QFileInfo(program).fileName()} + arguments;
                return true;
            });
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QVERIFY(qml.compiles(QUrl(QStringLiteral("qrc:/Mivra/Session/OfflineView.qml"))));
        QQuickItem *offline = qml.loadItem(
            QUrl(QStringLiteral("qrc:/Mivra/Session/OfflineView.qml")), {}, QSize(1000, 700));
        QVERIFY2(offline, qPrintable(qml.warnings().join(u'\n')));
        offline->setSize(offline->window()->size()); // as the window's loader sizes it
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
        QQuickItem *waiting = QmlHarness::find(offline, QStringLiteral("waitingRow"));
        QVERIFY(waiting->isVisible());
        // The dot and its text sit in the middle of the button's width (to the pixel).
        QQuickItem *button = QmlHarness::find(offline, QStringLiteral("networkButton"));
        QQuickItem *dot = QmlHarness::find(offline, QStringLiteral("waitingDot"));
        QQuickItem *text = QmlHarness::find(offline, QStringLiteral("waitingText"));
        const qreal middle =
            (dot->mapToScene(QPointF(0, 0)).x() + text->mapToScene(QPointF(text->width(), 0)).x()) /
            2;
        QVERIFY2(qAbs(middle - button->mapToScene(QPointF(button->width() / 2, 0)).x()) <= 0.5,
                 qPrintable(QString::number(middle)));
        QTRY_COMPARE(QmlHarness::find(offline, QStringLiteral("artwork"))->opacity(), 1.0);
        // Half-point sizes: the button's label 13.5, the waiting text 10.5 (points as pixels).
        QCOMPARE(text->property("font").value<QFont>().pointSizeF() / 0.75, 10.5);
        QQuickItem *label = QmlHarness::find(button, QStringLiteral("networkLabel"));
        QVERIFY(label);
        QCOMPARE(label->property("font").value<QFont>().pointSizeF() / 0.75, 13.5);
        if (launch.isEmpty()) {
            QVERIFY(QmlHarness::grab(offline->window(), png(QStringLiteral("offline"))));
            offline->window()->resize(980, 620);
            offline->setSize(offline->window()->size());
            QVERIFY(QmlHarness::grab(offline->window(), png(QStringLiteral("offline-narrow"))));
        }
        QmlHarness::click(button);
        QCOMPARE(launched, launch);
        QCOMPARE(QmlHarness::find(offline, QStringLiteral("settingsHelp"))->isVisible(),
                 launch.isEmpty());
        QVERIFY(offline->isVisible());
        if (launch.isEmpty())
            QVERIFY(QmlHarness::grab(offline->window(), png(QStringLiteral("offline-help"))));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // The sign-in screen in each of its states and the offline screen with its help, in the
    // smallest window: no control lies over another and no text runs past its card or the window.
    void sessionScreensFitTheSmallestWindow_data()
    {
        QTest::addColumn<QString>("state");
        for (const char *state : {"signed out", "waiting without a browser", "waiting, link shown",
                                  "error", "offline", "offline with help"})
            QTest::newRow(state) << QString::fromLatin1(state);
    }
    void sessionScreensFitTheSmallestWindow()
    {
        QFETCH(QString, state);
        SessionFixture f;
        f.browserOpens = state != u"waiting without a browser"_s;
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        const bool offline = state.startsWith(u"offline"_s);
        SessionContext::instance()->setLauncher([](const QString &, const QStringList &) {
            return false; // no settings program: the screen says what to do
        });
        const auto restore = qScopeGuard([] { SessionContext::instance()->setLauncher({}); });
        const QUrl file(offline ? u"qrc:/Mivra/Session/OfflineView.qml"_s
                                : u"qrc:/Mivra/Session/LoginView.qml"_s);
        QVERIFY(qml.compiles(file));
        QVariantMap properties;
        if (!offline)
            properties.insert(u"auth"_s, QVariant::fromValue<QObject *>(&f.auth));
        QQuickItem *screen = qml.loadItem(file, properties, QSize(980, 620));
        QVERIFY2(screen, qPrintable(qml.warnings().join(u'\n')));
        screen->setSize(screen->window()->size());
        const auto find = [&](const char *name) {
            return QmlHarness::find(screen, QString::fromLatin1(name));
        };
        if (state.startsWith(u"waiting"_s)) {
            QmlHarness::click(find("continueButton"));
            QTRY_VERIFY(find("waitingBlock")->isVisible());
            if (state == u"waiting, link shown"_s)
                QmlHarness::click(find("showLinkButton"));
            QTRY_VERIFY(find("signInLinkRow")->isVisible());
        } else if (state == u"error"_s) {
            f.auth.signInViaWebsite();
            f.auth.handleCallback(f.callback(QString()));
            QTRY_VERIFY(find("errorText")->isVisible());
        } else if (state == u"offline with help"_s) {
            QmlHarness::click(find("networkButton"));
            QTRY_VERIFY(find("settingsHelp")->isVisible());
        }
        QTRY_COMPARE(find("artwork")->opacity(), 1.0);
        QVERIFY(QmlHarness::laidOut(screen->window()));
        QVERIFY(QmlHarness::grab(
            screen->window(),
            png(u"smallest-"_s + QString(state).replace(u' ', u'-').remove(u','))));
        const QStringList clashes = TestSupport::layoutClashes(screen);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void permissionsCardWatchesAndClosesItself()
    {
        bool mic = false;
        bool screen = false;
        PermissionsGate::setChecks([&] { return mic; }, [&] { return screen; });
        QStringList panes;
        SessionContext::instance()->setLauncher(
            [&](const QString &program, const QStringList &args) {
                panes << program + u' ' + args.join(u' ');
                return true;
            });
        WindowChrome chrome;
        chrome.setShowPermissionsGate(true);
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QVERIFY(qml.compiles(QUrl(QStringLiteral("qrc:/Mivra/Session/PermissionsGatePopup.qml"))));
        QQuickItem *card = qml.loadItem(
            QUrl(QStringLiteral("qrc:/Mivra/Session/PermissionsGatePopup.qml")),
            {{QStringLiteral("chrome"), QVariant::fromValue(&chrome)}}, QSize(1000, 700));
        QVERIFY2(card, qPrintable(qml.warnings().join(u'\n')));
        card->setSize(card->window()->size()); // as the window's loader sizes it
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
        QQuickItem *micRow = QmlHarness::find(card, QStringLiteral("micRow"));
        QQuickItem *screenRow = QmlHarness::find(card, QStringLiteral("screenRow"));
        QVERIFY(QmlHarness::find(micRow, QStringLiteral("grantButton"))->isVisible());
        QVERIFY(!QmlHarness::find(card, QStringLiteral("stuckHint"))->isVisible());
        // The texts keep 36 from Grant: 12 either side of a space of at least 12.
        QQuickItem *texts = QmlHarness::find(screenRow, QStringLiteral("rowTexts"));
        QQuickItem *grant = QmlHarness::find(screenRow, QStringLiteral("grantButton"));
        QCOMPARE(grant->x() - (texts->x() + texts->width()), 36.0);

        QmlHarness::click(QmlHarness::find(screenRow, QStringLiteral("grantButton")));
        QVERIFY(QmlHarness::find(card, QStringLiteral("stuckHint"))->isVisible());
        QVERIFY(QmlHarness::grab(card->window(), png(QStringLiteral("permissions"))));

        mic = true; // the sound server comes up
        QTRY_VERIFY_WITH_TIMEOUT(
            QmlHarness::find(micRow, QStringLiteral("grantedMark"))->isVisible(), 2500);
        QVERIFY(chrome.showPermissionsGate());
        screen = true;
        QTRY_VERIFY_WITH_TIMEOUT(!chrome.showPermissionsGate(), 2500);
        PermissionsGate::setChecks({}, {});
        SessionContext::instance()->setLauncher({});
    }

    // With no settings program to open, Grant says what to do by hand instead of doing nothing.
    void permissionsCardExplainsWithoutASettingsProgram()
    {
        PermissionsGate::setChecks([] { return false; }, [] { return false; });
        SessionContext::instance()->setLauncher(
            [](const QString &, const QStringList &) { return false; });
        WindowChrome chrome;
        chrome.setShowPermissionsGate(true);
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *card = qml.loadItem(
            QUrl(QStringLiteral("qrc:/Mivra/Session/PermissionsGatePopup.qml")),
            {{QStringLiteral("chrome"), QVariant::fromValue(&chrome)}}, QSize(1000, 700));
        QVERIFY2(card, qPrintable(qml.warnings().join(u'\n')));
        card->setSize(card->window()->size());
        QQuickItem *help = QmlHarness::find(card, QStringLiteral("settingsHelp"));
        QVERIFY(!help->isVisible());
        QmlHarness::click(QmlHarness::find(QmlHarness::find(card, QStringLiteral("micRow")),
                                           QStringLiteral("grantButton")));
        QVERIFY(help->isVisible());
        QVERIFY(help->property("text").toString().contains(QStringLiteral("sound server")));
        QmlHarness::click(QmlHarness::find(QmlHarness::find(card, QStringLiteral("screenRow")),
                                           QStringLiteral("grantButton")));
        QVERIFY(help->property("text").toString().contains(QStringLiteral("X11")));
        QVERIFY(QmlHarness::grab(card->window(), png(QStringLiteral("permissions-no-settings"))));
        // Narrow window: the card keeps its width and stays centred.
        card->window()->resize(700, 620);
        card->setSize(card->window()->size());
        QVERIFY(QmlHarness::grab(card->window(),
                                 png(QStringLiteral("permissions-no-settings-narrow"))));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
        PermissionsGate::setChecks({}, {});
        SessionContext::instance()->setLauncher({});
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(SessionViewsTests, Gui)
#include "tst_sessionviews.moc"
