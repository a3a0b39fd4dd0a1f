#include "QmlHarness.h"
#include "VisibleText.h"
#include "WindowFixture.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using TestSupport::QmlHarness;

// The profile menu over the real account manager, signed in against the local service: switching
// workspace and account, and signing out, reach the service as a person clicking would.
class SessionSwitchTests : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<QmlHarness> m_qml;
    QQuickItem *m_scene = nullptr;

    AuthManager *auth() const { return m_fixture->auth(); }
    WindowChrome *chrome() const { return m_fixture->app->chrome(); }
    QQuickItem *find(const QString &name) const { return QmlHarness::find(m_scene, name); }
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
        // Ben first, then Ana: Ana is signed in, Ben waits in the account list.
        m_fixture = std::make_unique<WindowFixture>();
        QTRY_COMPARE(auth()->teams().size(), 2);
        m_qml = std::make_unique<QmlHarness>();
        m_qml->engine().addImportPath(QStringLiteral("qrc:/"));
        m_scene = m_qml->loadItemFromData(
            "import QtQuick\nimport Mivra.Shell\nRootView { anchors.fill: parent }",
            QSize(1200, 780));
        QVERIFY(m_scene);
        QTRY_VERIFY(find(QStringLiteral("sidebar")));
    }
    void cleanup()
    {
        m_qml.reset();
        m_fixture.reset();
    }

    void workspaceSwitchKeepsTheMenuOpenAndTellsTheService()
    {
        QCOMPARE(find(QStringLiteral("profileWorkspace"))->property("text").toString(),
                 QStringLiteral("Lumen Labs"));
        QmlHarness::click(find(QStringLiteral("profileControl")));
        frame();
        clickText(QStringLiteral("Ana's sandbox"));
        // The choice shows at once; the service hears of it after the short pause.
        QCOMPARE(auth()->property("activeTeamId").toString(), QStringLiteral("tm_side"));
        QCOMPARE(find(QStringLiteral("workspaceName"))->property("text").toString(),
                 QStringLiteral("Ana's sandbox"));
        QCOMPARE(find(QStringLiteral("profileWorkspace"))->property("text").toString(),
                 QStringLiteral("Ana's sandbox"));
        QVERIFY(chrome()->property("showProfileMenu").toBool());
        QTRY_COMPARE(m_fixture->requests(QStringLiteral("PATCH /user/active-team 200")), 1);
        QVERIFY2(m_qml->warnings().isEmpty(), qPrintable(m_qml->warnings().join(u'\n')));
    }

    void accountSwitchAndSignOut()
    {
        m_fixture->app->navigator()->select(Section::Calendar);
        QmlHarness::click(find(QStringLiteral("profileControl")));
        QmlHarness::click(find(QStringLiteral("switchAccountRow")));
        frame();
        // The signed-in row does nothing.
        clickText(QStringLiteral("Ana Ortiz"));
        QVERIFY(chrome()->property("showProfileMenu").toBool());
        clickText(QStringLiteral("ben.clarke@lumenlabs.example"));
        QVERIFY(!chrome()->property("showProfileMenu").toBool());
        QCOMPARE(m_fixture->app->navigator()->section(), Section::Home);
        QTRY_COMPARE(auth()->signedInUser()->id(), QStringLiteral("u_ben"));
        QTRY_COMPARE(find(QStringLiteral("profileName"))->property("text").toString(),
                     auth()->signedInUser()->shownName());

        // Logout removes Ben's account; Ana's stored session takes over.
        QmlHarness::click(find(QStringLiteral("profileControl")));
        QmlHarness::click(find(QStringLiteral("logoutRow")));
        QTRY_COMPARE(auth()->signedInUser()->id(), QStringLiteral("u_ana"));
        QCOMPARE(auth()->accountList()->count(), 1);
        QVERIFY2(m_qml->warnings().isEmpty(), qPrintable(m_qml->warnings().join(u'\n')));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(SessionSwitchTests, Gui)
#include "tst_sessionswitch.moc"
