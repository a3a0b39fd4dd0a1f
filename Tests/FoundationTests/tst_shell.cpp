#include "QmlHarness.h"

#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Mivra_ShellPlugin)

using TestSupport::QmlHarness;

class ShellTests : public QObject {
    Q_OBJECT
private slots:
    void mainWindowLoadsCleanlyAndSwitchesPages()
    {
        QmlHarness qml;
        QQuickWindow *window = qml.loadWindow(QUrl(QStringLiteral("qrc:/Mivra/Shell/Main.qml")));
        QVERIFY(window);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));

        QVERIFY(window->width() >= window->minimumWidth());
        QQuickItem *sidebar = QmlHarness::find(window, QStringLiteral("sidebar"));
        QVERIFY(sidebar);
        QCOMPARE(sidebar->height(), window->height());
        QVERIFY(sidebar->width() < window->width() / 2);

        QQuickItem *title = QmlHarness::find(window, QStringLiteral("pageTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Today"));
        QVERIFY(title->x() >= sidebar->width());

        QQuickItem *meetings = QmlHarness::find(window, QStringLiteral("sidebarItem1"));
        QVERIFY(meetings);
        const QColor idle = meetings->property("color").value<QColor>();
        QmlHarness::hover(meetings);
        QTRY_VERIFY(meetings->property("color").value<QColor>() != idle);

        QmlHarness::click(meetings);
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("Meetings"));
        QVERIFY(meetings->property("selected").toBool());
        QVERIFY(QmlHarness::grab(window, QStringLiteral(MIVRA_TEST_OUTPUT_DIR "/main-window.png")));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }
};

QTEST_MAIN(ShellTests)
#include "tst_shell.moc"
