// The desktop's wish for reduced motion as the portal, gsettings and kdeglobals tell it.

#include "Platform/Desktop/ReducedMotion.h"

#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Checks how answers from three desktop sources become one of three results: reduced, not reduced
// or unknown. Qt Test runs each `_data` slot first and then its namesake once per row, where
// QFETCH reads the cells by column name. The first three pairs hand table cells straight to a
// parsing function, while the last pair drives a live object through a helper process and so needs
// the event loop to turn.
Q_DECLARE_METATYPE(std::optional<bool>)

namespace MotionRulesTable {
// The names speak of reduced motion, so they run opposite to an animations switch. The spelled-out
// type matters too: a table cell must have exactly its column's type, and a bare `true` would not
// fit.
const std::optional<bool> kOn = true;
const std::optional<bool> kOff = false;
const std::optional<bool> kUnknown = std::nullopt;
} // namespace MotionRulesTable
using namespace MotionRulesTable;
namespace MotionRules = Desktop::MotionRules;

class ReducedMotionTests : public QObject {
    Q_OBJECT
private slots:
    void portal_data()
    {
        QTest::addColumn<QString>("nameSpace");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::optional<bool>>("reduced");
        const QString gnome = QStringLiteral("org.gnome.desktop.interface");
        const QString animations = QStringLiteral("enable-animations");
        const QString appearance = QStringLiteral("org.freedesktop.appearance");
        const QString motion = QStringLiteral("reduced-motion");
        QTest::newRow("animations on") << gnome << animations << QVariant(true) << kOff;
        QTest::newRow("animations off") << gnome << animations << QVariant(false) << kOn;
        // Older portals answer Read with a variant inside a variant.
        QTest::newRow("twice wrapped")
            << gnome << animations
            << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(false)))) << kOn;
        // QVariant::toBool() would turn this text into false and so into kOn; the row demands a
        // real boolean.
        QTest::newRow("animations as text") << gnome << animations << QVariant("false") << kUnknown;
        QTest::newRow("no preference") << appearance << motion << QVariant(0u) << kOff;
        QTest::newRow("reduce") << appearance << motion << QVariant(1u) << kOn;
        // A number outside the known ones must not count as "reduce" merely for being nonzero.
        QTest::newRow("unknown wish") << appearance << motion << QVariant(7u) << kUnknown;
        QTest::newRow("other key")
            << gnome << QStringLiteral("color-scheme") << QVariant(false) << kUnknown;
        // An invalid QVariant also converts to false, so absence has to be told apart from
        // animations being off.
        QTest::newRow("no value") << gnome << animations << QVariant() << kUnknown;
    }
    void portal()
    {
        QFETCH(QString, nameSpace);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(std::optional<bool>, reduced);
        QCOMPARE(MotionRules::fromPortal(nameSpace, key, value), reduced);
    }

    void gsettings_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<std::optional<bool>>("reduced");
        QTest::newRow("true") << QByteArray("true\n") << kOff;
        QTest::newRow("false") << QByteArray("false\n") << kOn;
        QTest::newRow("empty") << QByteArray() << kUnknown;
        QTest::newRow("no schema")
            << QByteArray("No such schema “org.gnome.desktop.interface”\n") << kUnknown;
    }
    void gsettings()
    {
        QFETCH(QByteArray, output);
        QFETCH(std::optional<bool>, reduced);
        QCOMPARE(MotionRules::fromGsettings(output), reduced);
    }

    void kdeglobals_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<std::optional<bool>>("reduced");
        QTest::newRow("zero") << QByteArray(
                                     "[General]\nfont=x\n\n[KDE]\nAnimationDurationFactor=0\n")
                              << kOn;
        // Any factor above zero still animates. Read as an integer, 0.5 would become 0 and wrongly
        // give kOn.
        QTest::newRow("slow") << QByteArray("[KDE]\nAnimationDurationFactor=0.5\n") << kOff;
        // The key must match despite its `[$i]` suffix, and the blanks around the 0 must not spoil
        // the number.
        QTest::newRow("locked zero")
            << QByteArray("[KDE]\nAnimationDurationFactor[$i]= 0 \n") << kOn;
        QTest::newRow("not set") << QByteArray("[KDE]\nSingleClick=false\n") << kUnknown;
        // The group name has to match whole: this one merely begins with KDE, and the real group
        // after it is empty.
        QTest::newRow("other group")
            << QByteArray("[KDE Action Restrictions]\nAnimationDurationFactor=0\n[KDE]\n")
            << kUnknown;
        QTest::newRow("commented") << QByteArray("[KDE]\n#AnimationDurationFactor=0\n") << kUnknown;
        QTest::newRow("garbage") << QByteArray("[KDE]\nAnimationDurationFactor=fast\n") << kUnknown;
        QTest::newRow("windows lines")
            << QByteArray("[KDE]\r\nAnimationDurationFactor=0\r\n") << kOn;
    }
    void kdeglobals()
    {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<bool>, reduced);
        QCOMPARE(MotionRules::fromKdeglobals(text), reduced);
    }

    // Without a bus the wish comes from gsettings (here a stand-in on PATH that says animations
    // are off). Its process starts only once helpers are allowed, and its answer then applies.
    void gsettingsWaitsForHelpers_data()
    {
        QTest::addColumn<bool>("allowedFirst");
        QTest::newRow("allowed after the start") << false;
        QTest::newRow("allowed before the start") << true;
    }
    void gsettingsWaitsForHelpers()
    {
        QFETCH(bool, allowedFirst);
        QTemporaryDir bin;
        QFile program(bin.filePath(QStringLiteral("gsettings")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\necho false\n");
        program.close();
        // A newly written file has no execute bit, and a PATH search passes over programs that
        // lack it.
        program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
        // A failing check returns from the slot early; the guard restores the environment on that
        // way out too.
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            qputenv("XDG_CURRENT_DESKTOP", desktop);
        });
        qputenv("PATH", bin.path().toUtf8() + ':' + path);
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");

        // No connection is registered under this name, so the handle is a disconnected one.
        Desktop::ReducedMotion motion(QDBusConnection(QStringLiteral("no bus")));
        QSignalSpy changed(&motion, &Desktop::ReducedMotion::reducedChanged);
        if (allowedFirst)
            motion.allowHelpers();
        motion.start();
        // Counted before the event loop runs again: the process is a child of `motion` as soon as
        // both calls were made, whichever came first.
        QCOMPARE(motion.findChildren<QProcess *>().size(), allowedFirst ? 1 : 0);
        if (!allowedFirst) {
            motion.allowHelpers();
            QCOMPARE(motion.findChildren<QProcess *>().size(), 1);
        }
        // The script's "false" arrives asynchronously, so this wait keeps events flowing until it
        // has been applied.
        QTRY_VERIFY_WITH_TIMEOUT(motion.reduced(), 10000);
        QCOMPARE(changed.count(), 1);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(ReducedMotionTests, Core)
#include "tst_reducedmotion.moc"
