// Which settings program, and which of its panes, a settings button opens on each desktop with
// each set of installed programs.

#include "Platform/Desktop/SettingsPanes.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Desktop::SettingsPane;

Q_DECLARE_METATYPE(Desktop::SettingsPane)

class SettingsPanesTests : public QObject {
    Q_OBJECT
private slots:
    void settingsCommand_data()
    {
        QTest::addColumn<SettingsPane>("pane");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("launched"); // empty: nothing to open
        const QStringList both{u"gnome-control-center"_s, u"systemsettings"_s};
        const QStringList all = both + QStringList{u"pavucontrol"_s, u"nm-connection-editor"_s};
        const QStringList plasma{u"systemsettings"_s};
        const QStringList gnome{u"gnome-control-center"_s};
        // GNOME and desktops without a settings program of their own.
        QTest::newRow("GNOME, microphone") << SettingsPane::Microphone << u"ubuntu:GNOME"_s << all
                                           << QStringList{u"gnome-control-center"_s, u"sound"_s};
        QTest::newRow("GNOME, screen") << SettingsPane::Screen << u"GNOME"_s << all
                                       << QStringList{u"gnome-control-center"_s, u"display"_s};
        QTest::newRow("GNOME, network") << SettingsPane::Network << u"GNOME"_s << all
                                        << QStringList{u"gnome-control-center"_s, u"network"_s};
        QTest::newRow("unknown desktop, both programs")
            << SettingsPane::Microphone << QString() << both
            << QStringList{u"gnome-control-center"_s, u"sound"_s};
        // Plasma: its own settings, even where the other desktop's program is installed too.
        QTest::newRow("Plasma, microphone")
            << SettingsPane::Microphone << u"KDE"_s << both
            << QStringList{u"systemsettings"_s, u"kcm_pulseaudio"_s};
        QTest::newRow("Plasma without pavucontrol, microphone")
            << SettingsPane::Microphone << u"KDE"_s << plasma
            << QStringList{u"systemsettings"_s, u"kcm_pulseaudio"_s};
        QTest::newRow("Plasma, screen") << SettingsPane::Screen << u"KDE"_s << plasma
                                        << QStringList{u"systemsettings"_s, u"kcm_kscreen"_s};
        QTest::newRow("Plasma, network")
            << SettingsPane::Network << u"KDE"_s << all
            << QStringList{u"systemsettings"_s, u"kcm_networkmanagement"_s};
        QTest::newRow("Plasma settings elsewhere")
            << SettingsPane::Screen << u"XFCE"_s << plasma
            << QStringList{u"systemsettings"_s, u"kcm_kscreen"_s};
        QTest::newRow("GNOME settings on Plasma")
            << SettingsPane::Microphone << u"KDE"_s << gnome
            << QStringList{u"gnome-control-center"_s, u"sound"_s};
        // Only the stand-alone tools.
        QTest::newRow("mixer only, microphone")
            << SettingsPane::Microphone << u"XFCE"_s << QStringList{u"pavucontrol"_s}
            << QStringList{u"pavucontrol"_s, u"--tab=4"_s};
        QTest::newRow("mixer only, screen")
            << SettingsPane::Screen << u"XFCE"_s << QStringList{u"pavucontrol"_s} << QStringList();
        QTest::newRow("connection editor only")
            << SettingsPane::Network << u"KDE"_s << QStringList{u"nm-connection-editor"_s}
            << QStringList{u"nm-connection-editor"_s};
        QTest::newRow("nothing installed")
            << SettingsPane::Microphone << u"GNOME"_s << QStringList() << QStringList();
    }
    void settingsCommand()
    {
        QFETCH(SettingsPane, pane);
        QFETCH(QString, desktop);
        QFETCH(QStringList, installed);
        QFETCH(QStringList, launched);
        const std::optional<QStringList> command = Desktop::settingsCommand(
            pane, desktop, [&](const QString &program) { return installed.contains(program); });
        QCOMPARE(command.value_or(QStringList()), launched);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(SettingsPanesTests, Core)
#include "tst_settingspanes.moc"
