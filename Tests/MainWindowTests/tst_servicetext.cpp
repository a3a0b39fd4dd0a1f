#include "App/App.h"
#include "Auth/AuthManager.h"
#include "LocalServiceFixture.h"
#include "Preferences/Config.h"
#include "Preferences/UserDefaults.h"
#include "QmlHarness.h"
#include "SignInLink.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using TestSupport::QmlHarness;

namespace {

// A loopback port that only counts who knocks: any connection means some text was read as markup
// and its picture fetched.
class Beacon : public QTcpServer {
public:
    Beacon()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                ++knocks;
                socket->close();
                socket->deleteLater();
            }
        });
    }
    QString markup(const QString &name) const
    {
        return QStringLiteral("<img src=\"http://127.0.0.1:%1/%2.png\">%2")
            .arg(serverPort())
            .arg(name);
    }
    int knocks = 0;
};

// Every name the service sends through `field` of each record in `list` gets the beacon's picture.
void seed(QJsonObject &state, const QString &list, const QString &field, const Beacon &beacon)
{
    QJsonArray records = state.value(list).toArray();
    for (qsizetype i = 0; i < records.size(); ++i) {
        QJsonObject record = records.at(i).toObject();
        record.insert(field, beacon.markup(record.value(field).toString()));
        records[i] = record;
    }
    state.insert(list, records);
}

// Texts under `item` (itself included) that show the beacon's markup in a format that reads
// markup: rich, styled, Markdown or guessed.
QStringList markupReaders(QQuickItem *item)
{
    QStringList found;
    if (!item)
        return found;
    if (item->inherits("QQuickText") && item->property("text").toString().contains(u"<img") &&
        item->property("textFormat").toInt() != 0 /* Text.PlainText */)
        found << item->objectName() + u':' + item->property("text").toString();
    for (QQuickItem *child : item->childItems())
        found << markupReaders(child);
    return found;
}

void frame(QQuickWindow *window)
{
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    swapped.wait(1000);
}

} // namespace

// Names, titles and error texts from the service are shown as plain text: a name holding an
// <img> tag must never make the client fetch anything. The window is walked as a person would,
// signed in against the local service with every name carrying a picture on a loopback beacon.
class ServiceTextTests : public QObject {
    Q_OBJECT

private slots:
    void namesInTheWindowFetchNothing()
    {
        Beacon beacon;
        auto service = TestSupport::startLocalService();
        seed(service->state(), QStringLiteral("users"), QStringLiteral("firstName"), beacon);
        seed(service->state(), QStringLiteral("users"), QStringLiteral("lastName"), beacon);
        seed(service->state(), QStringLiteral("teams"), QStringLiteral("name"), beacon);
        seed(service->state(), QStringLiteral("reviews"), QStringLiteral("title"), beacon);
        const QString base = service->baseUrl().toString();
        Config::setAPIURL(base);
        Config::setDashboardURL(base);
        App::Services services;
        services.openExternalUrl = [](const QUrl &) { return true; };
        services.microphoneGranted = [] { return true; };
        services.screenCaptureGranted = [] { return true; };
        App app(UserDefaults::standard(), services);
        AuthManager *auth = app.auth();
        // Ben, then Ana: the account list holds both.
        for (const char *token : {"ben-token", "demo-token"}) {
            auth->signInViaWebsite();
            auth->handleCallback(
                TestSupport::signInCallback(QStringLiteral("token=") + QLatin1String(token)));
            QTRY_COMPARE(auth->state(), AuthManager::State::SignedIn);
        }
        QTRY_COMPARE(auth->signedInUser()->id(), QStringLiteral("u_ana"));
        QTRY_COMPARE(auth->teamList()->count(), 2);
        QVERIFY(auth->signedInUser()->firstName().contains(u"<img"));

        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow *window = qml.loadWindow(QUrl(QStringLiteral("qrc:/Mivra/Shell/Main.qml")));
        QVERIFY(window);
        const auto find = [&](const QString &name) { return QmlHarness::find(window, name); };
        QTRY_VERIFY(find(QStringLiteral("sidebar")));
        frame(window);

        // The profile menu with its workspaces, then its accounts page.
        QmlHarness::click(find(QStringLiteral("profileControl")));
        frame(window);
        QStringList readers = markupReaders(window->contentItem());
        QmlHarness::click(find(QStringLiteral("switchAccountRow")));
        frame(window);
        readers << markupReaders(window->contentItem());
        QTest::keyClick(window, Qt::Key_Escape);

        // The collapsed sidebar's tooltip carries the person's name.
        QmlHarness::click(find(QStringLiteral("sidebarToggle")));
        QTRY_COMPARE(find(QStringLiteral("sidebar"))->width(), 64.0);
        QmlHarness::hover(find(QStringLiteral("profileControl")));
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("toolTipText")) &&
                                     find(QStringLiteral("toolTipText"))->isVisible(),
                                 10000);
        frame(window);
        readers << markupReaders(window->contentItem());

        // Whatever would have been fetched has had time to knock.
        QTest::qWait(300);
        QCOMPARE(beacon.knocks, 0);
        QVERIFY2(readers.isEmpty(), qPrintable(readers.join(u'\n')));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    void signInErrorFromTheServiceFetchesNothing()
    {
        Beacon beacon;
        auto service = TestSupport::startLocalService();
        service->override("POST", QStringLiteral("/auth/info"),
                          [&](const LocalService::Request &, LocalService::Reply &reply) {
                              reply.error(500, QStringLiteral("internal"),
                                          beacon.markup(QStringLiteral("down")));
                          });
        const QString base = service->baseUrl().toString();
        Config::setAPIURL(base);
        Config::setDashboardURL(base);
        App::Services services;
        services.openExternalUrl = [](const QUrl &) { return true; };
        App app(UserDefaults::standard(), services);
        AuthManager *auth = app.auth();
        auth->signInViaWebsite();
        auth->handleCallback(TestSupport::signInCallback(QStringLiteral("token=demo-token")));
        QTRY_VERIFY(auth->property("lastError").toString().contains(u"<img"));

        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickItem *login = qml.loadItem(
            QUrl(QStringLiteral("qrc:/Mivra/Session/LoginView.qml")),
            {{QStringLiteral("auth"), QVariant::fromValue<QObject *>(auth)}}, QSize(1000, 700));
        QVERIFY(login);
        QTRY_VERIFY(QmlHarness::find(login, QStringLiteral("errorText"))->isVisible());
        frame(login->window());
        QTest::qWait(300);
        QCOMPARE(beacon.knocks, 0);
        const QStringList readers = markupReaders(login->window()->contentItem());
        QVERIFY2(readers.isEmpty(), qPrintable(readers.join(u'\n')));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(ServiceTextTests, Gui)
#include "tst_servicetext.moc"
