#include "UI/Icons/Icons.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>

class EnvironmentTests : public QObject {
    Q_OBJECT
private slots:
    void privateFoldersAndFixedZone()
    {
        // Nothing a test writes may land in a real user's folders.
        const QString home = QDir::homePath();
        QVERIFY(home.contains(QLatin1String("mivra-test.")));
        QVERIFY(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                    .startsWith(home.section(u'/', 0, -2)));
        QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("UTC"));
    }

    void icons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("mic") << "mic" << true;
        QTest::newRow("calendar") << "calendar" << true;
        QTest::newRow("sparkles") << "sparkles" << true;
        QTest::newRow("unknown") << "no-such-icon" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("path") << "../Icons/mic" << false;
    }
    void icons()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QCOMPARE(Icons::exists(name), exists);
        if (exists) {
            QFile file(Icons::path(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().contains("<svg"));
        }
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(EnvironmentTests, Core)
#include "tst_environment.moc"
