#include "BuildPaths.h"
#include "QmlHarness.h"
#include "WindowFixture.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using TestSupport::QmlHarness;

class ShellTests : public QObject {
    Q_OBJECT
private slots:
    void mainWindowLoadsCleanlyAndSwitchesPages()
    {
        WindowFixture app;
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow *window = qml.loadWindow(QUrl(QStringLiteral("qrc:/Mivra/Shell/Main.qml")));
        QVERIFY(window);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));

        QVERIFY(window->width() >= window->minimumWidth());
        QQuickItem *sidebar = QmlHarness::find(window, QStringLiteral("sidebar"));
        QVERIFY(sidebar);
        QVERIFY(sidebar->height() > window->height() / 2);
        QVERIFY(sidebar->width() < window->width() / 2);

        QQuickItem *title = QmlHarness::find(window, QStringLiteral("pageTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Today"));
        QVERIFY(title->mapToScene({0, 0}).x() >= sidebar->width());

        QQuickItem *meetings = QmlHarness::find(window, QStringLiteral("navRow-home"));
        QVERIFY(meetings);
        QmlHarness::hover(meetings);
        QTRY_VERIFY(meetings->property("hovering").toBool());

        QmlHarness::click(meetings);
        QTRY_VERIFY(QmlHarness::find(window, QStringLiteral("meetingsHomePage")));
        QVERIFY(meetings->property("isActive").toBool());
        QVERIFY(
            QmlHarness::grab(window, TestSupport::outputPath(QStringLiteral("main-window.png"))));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(ShellTests, Gui)
#include "tst_shell.moc"
