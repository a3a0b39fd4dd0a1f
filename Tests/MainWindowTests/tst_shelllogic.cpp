#include "UI/Kit/Logic/Links.h"
#include "UI/Shell/Logic/RecordingStatusText.h"
#include "UI/Shell/Logic/ShellRules.h"

#include <QTest>

using namespace ShellRules;

Q_DECLARE_METATYPE(ShellRules::AuthState)

class ShellLogicTests : public QObject {
    Q_OBJECT
private slots:
    void rootScreen_data()
    {
        QTest::addColumn<QString>("connectivity");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<RootScreen>("screen");
        QTest::newRow("offline idle, signed in") << "disconnected"
                                                 << "idle" << true << RootScreen::Offline;
        QTest::newRow("offline idle, signed out") << "disconnected"
                                                  << "idle" << false << RootScreen::Offline;
        QTest::newRow("offline completed") << "disconnected"
                                           << "completed" << true << RootScreen::Offline;
        QTest::newRow("offline failed") << "disconnected"
                                        << "failed" << true << RootScreen::Offline;
        for (const char *busy : {"starting", "recording", "stopping", "uploading"}) {
            QTest::addRow("offline %s signed in", busy)
                << "disconnected" << busy << true << RootScreen::Main;
            QTest::addRow("offline %s signed out", busy)
                << "disconnected" << busy << false << RootScreen::Login;
        }
        QTest::newRow("checking signed in") << "checking"
                                            << "idle" << true << RootScreen::Main;
        QTest::newRow("checking signed out") << "checking"
                                             << "idle" << false << RootScreen::Login;
        QTest::newRow("connected signed in") << "connected"
                                             << "recording" << true << RootScreen::Main;
        QTest::newRow("connected signed out") << "connected"
                                              << "idle" << false << RootScreen::Login;
    }
    void rootScreen()
    {
        QFETCH(QString, connectivity);
        QFETCH(QString, phase);
        QFETCH(bool, signedIn);
        QFETCH(RootScreen, screen);
        QCOMPARE(ShellRules::rootScreen(connectivityFromName(connectivity),
                                        isRecordingBusy(phaseFromName(phase)), signedIn),
                 screen);
    }

    void restoreOnReconnect_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<AuthState>("auth");
        QTest::addColumn<bool>("restores");
        QTest::newRow("back while signed out") << "disconnected"
                                               << "connected" << AuthState::SignedOut << true;
        QTest::newRow("back while signed in") << "disconnected"
                                              << "connected" << AuthState::SignedIn << false;
        QTest::newRow("back while validating") << "disconnected"
                                               << "connected" << AuthState::Validating << false;
        QTest::newRow("back while browser") << "disconnected"
                                            << "connected" << AuthState::WaitingForBrowser << false;
        QTest::newRow("checking to connected") << "checking"
                                               << "connected" << AuthState::SignedOut << false;
        QTest::newRow("to checking") << "disconnected"
                                     << "checking" << AuthState::SignedOut << false;
    }
    void restoreOnReconnect()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(AuthState, auth);
        QFETCH(bool, restores);
        QCOMPARE(ShellRules::restoreOnReconnect(connectivityFromName(from),
                                                connectivityFromName(to), auth),
                 restores);
    }

    void sidebarCollapse_data()
    {
        QTest::addColumn<bool>("collapsedByUser");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("sidebarWidth");
        QTest::addColumn<bool>("tight");
        QTest::newRow("879 expanded") << false << 879.0 << 64 << true;
        QTest::newRow("880 expanded") << false << 880.0 << 248 << false;
        QTest::newRow("unmeasured") << false << 0.0 << 248 << false;
        QTest::newRow("unmeasured collapsed") << true << 0.0 << 64 << false;
        QTest::newRow("wide collapsed") << true << 1400.0 << 64 << false;
        QTest::newRow("tight collapsed") << true << 600.0 << 64 << true;
        QTest::newRow("one point") << false << 1.0 << 64 << true;
    }

    // The open Ask dock folds the sidebar where the full sidebar and the dock at its narrowest
    // would leave the page under 560 (1148 = 248 + 340 + 560), and the dock narrows to leave the
    // page 560 in its card, within 340 and 640.
    void askDockLeavesThePageItsRoom_data()
    {
        QTest::addColumn<double>("window");
        QTest::addColumn<bool>("collapsedByUser");
        QTest::addColumn<int>("sidebar");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("dock");
        // The card is the window less the sidebar and the card's two border points.
        QTest::newRow("smallest window: rail, dock narrowed")
            << 980.0 << false << 64 << 640.0 << 354.0;
        QTest::newRow("1147: rail") << 1147.0 << false << 64 << 400.0 << 400.0;
        QTest::newRow("1148: sidebar open, dock at its least")
            << 1148.0 << false << 248 << 640.0 << 340.0;
        QTest::newRow("1200 sidebar open") << 1200.0 << false << 248 << 640.0 << 390.0;
        QTest::newRow("1200 folded by the user") << 1200.0 << true << 64 << 640.0 << 574.0;
        QTest::newRow("wide: as stored") << 1600.0 << false << 248 << 500.0 << 500.0;
        QTest::newRow("wide: at most 640") << 2400.0 << false << 248 << 900.0 << 640.0;
        QTest::newRow("stored under the least") << 1600.0 << false << 248 << 200.0 << 340.0;
        QTest::newRow("tight window") << 700.0 << false << 64 << 400.0 << 340.0;
    }
    void askDockLeavesThePageItsRoom()
    {
        QFETCH(double, window);
        QFETCH(bool, collapsedByUser);
        QFETCH(int, sidebar);
        QFETCH(double, stored);
        QFETCH(double, dock);
        QCOMPARE(NavigationRules::sidebarWidth(collapsedByUser, window, true), sidebar);
        QCOMPARE(NavigationRules::sidebarWidth(collapsedByUser, window, false),
                 collapsedByUser || window < 880 ? 64 : 248);
        QCOMPARE(NavigationRules::askDockWidth(stored, window - sidebar - 2), dock);
    }
    void sidebarCollapse()
    {
        QFETCH(bool, collapsedByUser);
        QFETCH(double, width);
        QFETCH(int, sidebarWidth);
        QFETCH(bool, tight);
        QCOMPARE(ShellRules::sidebarWidth(collapsedByUser, width), sidebarWidth);
        QCOMPARE(isTightWindow(width), tight);
        QCOMPARE(isSidebarCollapsed(collapsedByUser, width), sidebarWidth == 64);
        const Insets insets = profileMenuInsets(collapsedByUser, tight);
        QCOMPARE(insets, sidebarWidth == 64 ? (Insets{8, 64}) : (Insets{12, 106}));
    }

    void pageSwitch_data()
    {
        QTest::addColumn<bool>("recorder");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("meeting");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("page");
        QTest::newRow("recorder beats all") << true << "account" << true << "home"
                                            << "recorder";
        QTest::newRow("settings beats meeting") << false << "team" << true << "home"
                                                << "teamSettings";
        QTest::newRow("account settings") << false << "account" << false << "today"
                                          << "accountSettings";
        QTest::newRow("meeting") << false << "" << true << "calendar"
                                 << "meeting";
        for (const char *section :
             {"today", "home", "calendar", "actionItems", "uploading", "status"})
            QTest::addRow("section %s", section) << false << "" << false << section << section;
    }
    void pageSwitch()
    {
        QFETCH(bool, recorder);
        QFETCH(QString, route);
        QFETCH(bool, meeting);
        QFETCH(QString, selection);
        QFETCH(QString, page);
        QCOMPARE(
            pageName(pageFor(recorder, routeFromName(route), meeting, sectionFromName(selection))),
            page);
        QCOMPARE(inSubpage(recorder, routeFromName(route), meeting),
                 recorder || !route.isEmpty() || meeting);
    }

    void sidebarHighlights_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("recorder");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("meeting");
        QTest::addColumn<bool>("topicsTab");
        QTest::addColumn<QString>("active"); // the one highlighted row, or empty
        QTest::newRow("today") << "today" << false << "" << false << false << "today";
        QTest::newRow("meeting open") << "home" << false << "" << true << false << "";
        QTest::newRow("recorder open") << "home" << true << "" << false << false << "";
        QTest::newRow("uploading has no row") << "uploading" << false << "" << false << false << "";
        QTest::newRow("status has no row") << "status" << false << "" << false << false << "";
        QTest::newRow("account settings")
            << "today" << false << "account" << false << false << "settings";
        QTest::newRow("team members") << "today" << false << "team" << false << false << "settings";
        QTest::newRow("team topics") << "today" << false << "team" << false << true << "topics";
    }
    void sidebarHighlights()
    {
        QFETCH(QString, selection);
        QFETCH(bool, recorder);
        QFETCH(QString, route);
        QFETCH(bool, meeting);
        QFETCH(bool, topicsTab);
        QFETCH(QString, active);
        QStringList lit;
        for (const char *row : {"today", "home", "calendar", "actionItems"}) {
            if (navRowActive(sectionFromName(QLatin1String(row)), sectionFromName(selection),
                             recorder, routeFromName(route), meeting))
                lit << QLatin1String(row);
        }
        if (settingsRowActive(routeFromName(route), topicsTab))
            lit << QStringLiteral("settings");
        if (topicRowActive(routeFromName(route), topicsTab))
            lit << QStringLiteral("topics");
        QCOMPARE(lit.join(u','), active);
    }

    void actionRowTexts()
    {
        QCOMPARE(actionRowHelp(QStringLiteral("Settings"), 12), QStringLiteral("Settings (12)"));
        QCOMPARE(actionRowHelp(QStringLiteral("Settings"), 150), QStringLiteral("Settings (150)"));
        QCOMPARE(actionRowHelp(QStringLiteral("Settings"), 0), QStringLiteral("Settings"));
        QCOMPARE(actionRowHelp(QStringLiteral("Settings"), -3), QStringLiteral("Settings"));
        QCOMPARE(collapsedBadgeText(9), QStringLiteral("9"));
        QCOMPARE(collapsedBadgeText(10), QStringLiteral("9+"));
    }

    void accountClicks_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<int>("snapshots");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("needsLogin");
        QTest::addColumn<AccountClick>("outcome");
        QTest::newRow("signed-in row") << "idle" << 0 << "me" << false << AccountClick::Ignore;
        QTest::newRow("signed-in row needing login")
            << "idle" << 0 << "me" << true << AccountClick::SwitchKeepPage;
        QTest::newRow("other active")
            << "completed" << 0 << "other" << false << AccountClick::SwitchAndShowHome;
        QTest::newRow("other needs login")
            << "failed" << 0 << "other" << true << AccountClick::SwitchKeepPage;
        QTest::newRow("recording") << "recording" << 0 << "other" << false << AccountClick::Ignore;
        QTest::newRow("uploading") << "uploading" << 0 << "other" << true << AccountClick::Ignore;
        QTest::newRow("snapshot held") << "idle" << 1 << "other" << false << AccountClick::Ignore;
    }
    void accountClicks()
    {
        QFETCH(QString, phase);
        QFETCH(int, snapshots);
        QFETCH(QString, account);
        QFETCH(bool, needsLogin);
        QFETCH(AccountClick, outcome);
        const bool busy = meetingInProgress(phaseFromName(phase), snapshots);
        QCOMPARE(accountClick(busy, QStringLiteral("me"), account, needsLogin), outcome);
    }

    void drawerClosing()
    {
        QVERIFY(drawerClosingClearsTarget(QStringLiteral("A"), QStringLiteral("A")));
        QVERIFY(!drawerClosingClearsTarget(QStringLiteral("B"), QStringLiteral("A")));
        QVERIFY(!drawerClosingClearsTarget(std::nullopt, QStringLiteral("A")));
    }

    void uploadsHelp_data()
    {
        QTest::addColumn<int>("pending");
        QTest::addColumn<bool>("retrying");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << false << "Uploads";
        QTest::newRow("none while retrying") << 0 << true << "Uploads";
        QTest::newRow("one") << 1 << false << "1 local recording not yet on the server";
        QTest::newRow("two") << 2 << false << "2 local recordings not yet on the server";
        QTest::newRow("retrying three") << 3 << true << "Uploading local recordings — 3 remaining";
    }
    void uploadsHelp()
    {
        QFETCH(int, pending);
        QFETCH(bool, retrying);
        QFETCH(QString, text);
        QCOMPARE(uploadsHelpText(pending, retrying), text);
    }

    void recordingTexts_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<quint64>("uploaded");
        QTest::addColumn<quint64>("recorded");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("banner");
        QTest::newRow("recording") << "recording" << false << 0ull << 0ull << "1:05"
                                   << "Recording 1:05";
        QTest::newRow("paused") << "recording" << true << 0ull << 0ull << "1:05"
                                << "Paused at 1:05";
        QTest::newRow("starting") << "starting" << false << 0ull << 0ull << "Saving…"
                                  << "Saving recording...";
        QTest::newRow("stopping") << "stopping" << false << 0ull << 0ull << "Saving…"
                                  << "Saving recording...";
        QTest::newRow("upload unknown size") << "uploading" << false << 0ull << 0ull << "Saving…"
                                             << "Saving recording...";
        QTest::newRow("upload half") << "uploading" << false << 50ull << 100ull << "Saving…"
                                     << "Saving recording… 50%";
        QTest::newRow("upload all") << "uploading" << false << 100ull << 100ull << "Saving…"
                                    << "Saving recording… 99%";
        QTest::newRow("upload truncates") << "uploading" << false << 2ull << 3ull << "Saving…"
                                          << "Saving recording… 66%";
    }
    void recordingTexts()
    {
        QFETCH(QString, phase);
        QFETCH(bool, paused);
        QFETCH(quint64, uploaded);
        QFETCH(quint64, recorded);
        QFETCH(QString, chip);
        QFETCH(QString, banner);
        const RecordingPhase p = phaseFromName(phase);
        QCOMPARE(RecordingStatusText::chipText(p, 65), chip);
        QCOMPARE(RecordingStatusText::bannerStatus(p, paused, 65, uploaded, recorded), banner);
    }

    void bannerTitle_data()
    {
        QTest::addColumn<QVariant>("attached");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("attached kept as is") << QVariant(QStringLiteral("  Standup ")) << "Mine"
                                             << "  Standup ";
        QTest::newRow("blank attached") << QVariant(QStringLiteral("   ")) << "  Mine  "
                                        << "Mine";
        QTest::newRow("no attached") << QVariant() << "Mine"
                                     << "Mine";
        QTest::newRow("nothing") << QVariant() << " \n"
                                 << "Untitled meeting";
    }
    void bannerTitle()
    {
        QFETCH(QVariant, attached);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        const auto attachedTitle =
            attached.isValid() ? std::optional<QString>(attached.toString()) : std::nullopt;
        QCOMPARE(RecordingStatusText::bannerTitle(attachedTitle, title), shown);
    }

    void openableLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("web");
        QTest::newRow("https") << "https://meet.example.com/abc-defg" << true;
        QTest::newRow("http") << "http://127.0.0.1:8080/x" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://teams.example.com/l/1" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "mivra://open" << false;
        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("not a url") << "" << false;
    }
    void openableLinks()
    {
        QFETCH(QString, url);
        QFETCH(bool, web);
        QCOMPARE(Kit::isWebLink(QUrl(url)), web);
    }

    // "Contact Support" opens only a mail link with an address.
    void openableMailLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("mail");
        QTest::newRow("support") << "mailto:support@mivra.app" << true;
        QTest::newRow("upper-case scheme") << "MAILTO:support@mivra.app" << true;
        QTest::newRow("no address") << "mailto:" << false;
        QTest::newRow("web link") << "https://mivra.app/support" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("not a url") << "" << false;
        QTest::newRow("bad host") << "mailto://[::1" << false;
    }
    void openableMailLinks()
    {
        QFETCH(QString, url);
        QFETCH(bool, mail);
        QCOMPARE(isOpenableMailLink(QUrl(url)), mail);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(ShellLogicTests, Core)
#include "tst_shelllogic.moc"
