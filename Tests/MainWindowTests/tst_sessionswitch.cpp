#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "Config.h"
#include "LocalServiceFixture.h"
#include "QmlHarness.h"
#include "SignInLink.h"
#include "UserDefaults.h"
#include "VisibleText.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ShellFakesPlugin)

using TestSupport::QmlHarness;

// The profile menu over the real account manager, signed in against the local service: switching
// workspace and account, and signing out, reach the service as a person clicking would.
class SessionSwitchTests : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalService::Server> m_service;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<APIClient> m_api;
    std::unique_ptr<AuthManager> m_auth;
    std::unique_ptr<QmlHarness> m_qml;
    QQuickItem *m_scene = nullptr;
    QObject *m_app = nullptr;

    void signInWith(const QString &token)
    {
        m_auth->signInViaWebsite();
        m_auth->handleCallback(
            TestSupport::signInCallback(m_auth->signInLink(), QStringLiteral("token=") + token));
    }
    QQuickItem *find(const QString &name) const { return QmlHarness::find(m_scene, name); }
    int requests(const QString &line) const { return int(m_service->requestLog().count(line)); }
    void frame()
    {
        QSignalSpy swapped(m_scene->window(), &QQuickWindow::frameSwapped);
        m_scene->window()->update();
        QVERIFY(swapped.wait(1000));
    }
    // Clicks the visible item (row or text) of the open menu that reads `text`.
    void clickText(const QString &text)
    {
        QQuickItem *found = visibleItemReading(find(QStringLiteral("profileDropdown")), text);
        QVERIFY2(found, qPrintable(QStringLiteral("no visible item reads ") + text));
        QmlHarness::click(found);
    }

private slots:
    void init()
    {
        m_service = TestSupport::startLocalService();
        m_dir = std::make_unique<QTemporaryDir>();
        m_defaults =
            std::make_unique<UserDefaults>(m_dir->filePath(QStringLiteral("defaults.json")));
        const QUrl base = m_service->baseUrl();
        m_api = std::make_unique<APIClient>([base] { return base; });
        auto store = std::make_shared<MivraAccounts::AccountStore>(
            m_dir->filePath(QStringLiteral("data/mivra")));
        m_auth = std::make_unique<AuthManager>(m_api.get(), *m_defaults, store,
                                               [](const QUrl &) { return true; });
        Config::setDashboardURL(*m_defaults, base.toString());
        QPointer<AuthManager> manager(m_auth.get());
        m_api->setTokenProvider([manager]() -> std::optional<QString> {
            return manager ? manager->token() : std::nullopt;
        });
        m_auth->setTeamSelectionDelay(50);

        // Ben first, then Ana: Ana is signed in, Ben waits in the account list.
        signInWith(QStringLiteral("ben-token"));
        QTRY_COMPARE(m_auth->property("state").toString(), QStringLiteral("signedIn"));
        signInWith(QStringLiteral("demo-token"));
        QTRY_COMPARE(m_auth->property("user").toMap().value("id").toString(),
                     QStringLiteral("u_ana"));
        QTRY_COMPARE(m_auth->property("teams").toList().size(), 2);

        m_qml = std::make_unique<QmlHarness>();
        m_qml->engine().addImportPath(QStringLiteral("qrc:/"));
        m_scene = m_qml->loadItem(
            QUrl(QStringLiteral("qrc:/Mivra/ShellFakes/Fakes/Scene.qml")),
            {{QStringLiteral("sessionAuth"), QVariant::fromValue<QObject *>(m_auth.get())}},
            QSize(1200, 780));
        QVERIFY(m_scene);
        m_app = m_scene->property("app").value<QObject *>();
        QVERIFY(find(QStringLiteral("sidebar")));
    }
    void cleanup()
    {
        m_qml.reset();
        m_auth.reset();
        m_api.reset();
        m_defaults.reset();
        m_dir.reset();
        m_service.reset();
    }

    void workspaceSwitchKeepsTheMenuOpenAndTellsTheService()
    {
        QCOMPARE(find(QStringLiteral("profileWorkspace"))->property("text").toString(),
                 QStringLiteral("Lumen Labs"));
        QmlHarness::click(find(QStringLiteral("profileControl")));
        frame();
        clickText(QStringLiteral("Ana's sandbox"));
        // The choice shows at once; the service hears of it after the short pause.
        QCOMPARE(m_auth->property("activeTeamId").toString(), QStringLiteral("tm_side"));
        QCOMPARE(find(QStringLiteral("workspaceName"))->property("text").toString(),
                 QStringLiteral("Ana's sandbox"));
        QCOMPARE(find(QStringLiteral("profileWorkspace"))->property("text").toString(),
                 QStringLiteral("Ana's sandbox"));
        QVERIFY(m_app->property("showProfileMenu").toBool());
        QTRY_COMPARE(requests(QStringLiteral("PATCH /user/active-team 200")), 1);
        QVERIFY2(m_qml->warnings().isEmpty(), qPrintable(m_qml->warnings().join(u'\n')));
    }

    void accountSwitchAndSignOut()
    {
        m_app->setProperty("selection", QStringLiteral("calendar"));
        QmlHarness::click(find(QStringLiteral("profileControl")));
        QmlHarness::click(find(QStringLiteral("switchAccountRow")));
        frame();
        // The signed-in row does nothing.
        clickText(QStringLiteral("Ana Ortiz"));
        QVERIFY(m_app->property("showProfileMenu").toBool());
        clickText(QStringLiteral("ben.clarke@lumenlabs.example"));
        QVERIFY(!m_app->property("showProfileMenu").toBool());
        QCOMPARE(m_app->property("selection").toString(), QStringLiteral("home"));
        QTRY_COMPARE(m_auth->property("user").toMap().value("id").toString(),
                     QStringLiteral("u_ben"));
        QTRY_COMPARE(find(QStringLiteral("profileName"))->property("text").toString(),
                     m_auth->property("user").toMap().value("displayName").toString());

        // Logout removes Ben's account; Ana's stored session takes over.
        QmlHarness::click(find(QStringLiteral("profileControl")));
        QmlHarness::click(find(QStringLiteral("logoutRow")));
        QTRY_COMPARE(m_auth->property("user").toMap().value("id").toString(),
                     QStringLiteral("u_ana"));
        QCOMPARE(m_auth->property("accounts").toList().size(), 1);
        QVERIFY2(m_qml->warnings().isEmpty(), qPrintable(m_qml->warnings().join(u'\n')));
    }
};

QTEST_MAIN(SessionSwitchTests)
#include "tst_sessionswitch.moc"
