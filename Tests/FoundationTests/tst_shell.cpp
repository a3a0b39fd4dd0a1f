#include "QmlHarness.h"
#include "WindowFixture.h"

#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Mivra_KitPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_ShellPlugin)
// Main.qml shows the recorder page and the meeting prompt.
Q_IMPORT_QML_PLUGIN(Mivra_RecorderScreenPlugin)
Q_IMPORT_QML_PLUGIN(Mivra_MeetingPlugin)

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
        title = QmlHarness::find(window, QStringLiteral("pageTitle")); // a fresh page
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("Meetings"));
        QVERIFY(meetings->property("isActive").toBool());
        QVERIFY(QmlHarness::grab(window, QStringLiteral(MIVRA_TEST_OUTPUT_DIR "/main-window.png")));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }
};

QTEST_MAIN(ShellTests)
#include "tst_shell.moc"
