#include "SettingsTests.h"

#include "AppStandIns.h"
#include "Features/Settings/DesktopSettingsModel.h"
#include "Features/Settings/SettingsRules.h"
#include "Notifications/AppNotifier.h"
#include "Preferences/UserDefaults.h"

#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace SettingsRules;

namespace {

// Call detection as the settings see it: a switch and the call on screen; switched off, it
// forgets the call, as the meeting detector does.
class StandInDetection : public CallDetection {
public:
    bool enabled() const override { return on; }
    void setEnabled(bool enabled) override
    {
        if (enabled == on)
            return;
        on = enabled;
        if (!on)
            call.reset();
        emit enabledChanged();
        emit currentChanged();
    }
    std::optional<Call> currentCall() const override { return call; }
    void see(const Call &seen)
    {
        call = seen;
        emit currentChanged();
    }

    bool on = true;
    std::optional<Call> call;
};

// A notification server that may or may not be running.
class SwitchableNotifications : public Desktop::NotificationCenter {
public:
    bool isAvailable() const override { return running; }
    QCoro::Task<bool> add(Desktop::NotificationRequest) override { co_return running; }
    QStringList pendingIds() const override { return {}; }
    void removePending(const QStringList &) override {}
    bool running = false;
};

} // namespace

void SettingsRulesTests::slackDescription_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QVariant>("team");
    QTest::addColumn<QVariant>("postByDefault");
    QTest::addColumn<QVariant>("channel");
    QTest::addColumn<QString>("text");
    const QString standard = QStringLiteral(
        "Post meeting recaps to Slack channels and ask mivra about meetings from Slackbot.");
    QTest::newRow("not connected though named")
        << false << QVariant("Studio") << QVariant() << QVariant("recaps") << standard;
    QTest::newRow("full") << true << QVariant("Studio") << QVariant(true) << QVariant("recaps")
                          << "Posting meeting recaps to Studio — default channel #recaps.";
    QTest::newRow("bare") << true << QVariant("") << QVariant() << QVariant()
                          << "Posting meeting recaps.";
    QTest::newRow("not by default hides the channel")
        << true << QVariant("Studio") << QVariant(false) << QVariant("recaps")
        << "Posting meeting recaps to Studio — only for meetings that pick a channel.";
    QTest::newRow("empty channel") << true << QVariant("Studio") << QVariant(true) << QVariant("")
                                   << "Posting meeting recaps to Studio.";
}

void SettingsRulesTests::slackDescription()
{
    QFETCH(bool, connected);
    QFETCH(QVariant, team);
    QFETCH(QVariant, postByDefault);
    QFETCH(QVariant, channel);
    QFETCH(QString, text);
    SlackIntegrationStatus status;
    status.connected = connected;
    if (team.isValid())
        status.slackTeamName = team.toString();
    if (postByDefault.isValid())
        status.postByDefault = postByDefault.toBool();
    if (channel.isValid())
        status.defaultChannelName = channel.toString();
    QCOMPARE(SettingsRules::slackDescription(status), text);
    if (!connected)
        QCOMPARE(SettingsRules::slackDescription(std::nullopt), text);
}

void SettingsRulesTests::tokenUsage_data()
{
    QTest::addColumn<QVariant>("lastUsedAt");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("absent") << QVariant() << "en_US"
                            << "Never used";
    QTest::newRow("fractions") << QVariant("2025-03-04T09:15:30.250Z") << "en_US"
                               << "Last used Mar 4, 2025, 9:15 AM";
    QTest::newRow("fractions, German") << QVariant("2025-03-04T09:15:30.250Z") << "de_DE"
                                       << "Last used 4. März 2025, 09:15";
    // Only the form with fractions of a second reads as a date.
    QTest::newRow("whole seconds") << QVariant("2025-03-09T18:22:00Z") << "en_US"
                                   << "Last used recently";
    QTest::newRow("not a date") << QVariant("yesterday") << "en_US"
                                << "Last used recently";
    QTest::newRow("empty") << QVariant("") << "en_US"
                           << "Last used recently";
}

void SettingsRulesTests::tokenUsage()
{
    QFETCH(QVariant, lastUsedAt);
    QFETCH(QString, text);
    const std::optional<QString> value =
        lastUsedAt.isValid() ? std::optional<QString>(lastUsedAt.toString()) : std::nullopt;
    QFETCH(QString, locale);
    QCOMPARE(SettingsRules::tokenUsage(value, QTimeZone::utc(), QLocale(locale)), text);
}

void SettingsRulesTests::contactSearch_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("blank shows all") << "   " << QStringList{"c1", "c2", "c3"};
    QTest::newRow("case") << "ana" << QStringList{"c1"};
    QTest::newRow("by e-mail") << "northwind" << QStringList{"c2"};
    QTest::newRow("accent is not the plain letter") << "josé" << QStringList{"c3"};
    QTest::newRow("plain is not the accent") << "jose" << QStringList{};
}

void SettingsRulesTests::contactSearch()
{
    QFETCH(QString, query);
    QFETCH(QStringList, ids);
    TeamContact ana;
    ana.id = QStringLiteral("c1");
    ana.displayName = QStringLiteral("ANA Ortiz");
    TeamContact tom;
    tom.id = QStringLiteral("c2");
    tom.displayName = QStringLiteral("Tom Becker");
    tom.email = QStringLiteral("tom@NorthWind.example");
    TeamContact jose;
    jose.id = QStringLiteral("c3");
    jose.displayName = QStringLiteral("Jose\u0301 Luis"); // decomposed accent
    QStringList shown;
    for (const TeamContact &c : visibleContacts({ana, tom, jose}, query))
        shown << c.id;
    QCOMPARE(shown, ids);
}

void SettingsRulesTests::roleLabel_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("label");
    // The membership's role shown unchanged.
    QTest::newRow("admin") << "admin"
                           << "admin";
    QTest::newRow("member") << "member"
                            << "member";
    QTest::newRow("admin in capitals is not admin") << "ADMIN"
                                                    << "ADMIN";
    QTest::newRow("another role as written") << "guest"
                                             << "guest";
    QTest::newRow("no role") << ""
                             << "";
}

void SettingsRulesTests::roleLabel()
{
    QFETCH(QString, role);
    QFETCH(QString, label);
    QCOMPARE(SettingsRules::roleLabel(role), label);
}

void SettingsRulesTests::trackerRules()
{
    const auto tracker = [](QString id, QString name, QString scope) {
        TopicTracker t;
        t.id = id;
        t.name = name;
        t.scope = scope;
        return t;
    };
    QList<TopicTracker> all{tracker("t1", "CRM", "personal"), tracker("t2", "Pricing", "team"),
                            tracker("t3", "Odd", "global")};
    for (int i = 0; i < 9; ++i)
        all << tracker(QStringLiteral("p%1").arg(i), QStringLiteral("Plan %1").arg(i), "team");
    QCOMPARE(trackersOfScope(all, "personal").size(), 1);
    QCOMPARE(trackersOfScope(all, "team").size(), 10); // "global" is in neither list
    QCOMPARE(pickableTrackers(all, true, " PLAN ").size(), 9);
    QCOMPARE(pickableTrackers(all, false, QString()).size(), 1);
    // The same name matches only within its scope.
    QCOMPARE(matchingTracker(all, "personal", "crm")->id, QStringLiteral("t1"));
    QVERIFY(!matchingTracker(all, "team", "crm"));
    QVERIFY(trackerEditable(all[0], false));
    QVERIFY(!trackerEditable(all[1], false));
    QVERIFY(trackerEditable(all[1], true));
    QVERIFY(!canAddTopic(false, " \t ", false, true));
    QVERIFY(!canAddTopic(false, "CRM", true, false));
    QVERIFY(canAddTopic(false, "CRM", false, false));
    QVERIFY(!canAddTopic(true, "CRM", false, true));
}

void SettingsRulesTests::detectionStatus_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("screen");
    QTest::addColumn<bool>("detected");
    QTest::addColumn<int>("colour");
    QTest::addColumn<QString>("text");
    QTest::newRow("off wins") << false << false << true << int(DotColour::Muted)
                              << "Detection is off.";
    QTest::newRow("no display") << true << false << true << int(DotColour::Amber)
                                << "No X11 display is available — window titles can't be read, "
                                   "so calls can't be detected.";
    QTest::newRow("detected") << true << true << true << int(DotColour::Green)
                              << "Detected now: Microsoft Teams — Weekly sync";
    QTest::newRow("idle") << true << true << false << int(DotColour::Muted)
                          << "Active — no call detected right now. Scans every 5 seconds.";
}

void SettingsRulesTests::detectionStatus()
{
    QFETCH(bool, enabled);
    QFETCH(bool, screen);
    QFETCH(bool, detected);
    QFETCH(int, colour);
    QFETCH(QString, text);
    const auto current = detected ? std::optional<QPair<QString, QString>>(
                                        {QStringLiteral("Microsoft Teams"), "Weekly sync"})
                                  : std::nullopt;
    QCOMPARE(SettingsRules::detectionStatus(enabled, screen, current),
             (DetectionStatus{DotColour(colour), text}));
}

void SettingsRulesTests::notificationNotice_data()
{
    QTest::addColumn<bool>("reminders");
    QTest::addColumn<bool>("failures");
    QTest::addColumn<QString>("permission");
    QTest::addColumn<QString>("notice");
    QTest::newRow("nothing wanted") << false << false << "denied"
                                    << "";
    QTest::newRow("denied, failures only") << false << true << "denied"
                                           << "denied";
    QTest::newRow("authorized") << true << true << "authorized"
                                << "";
    QTest::newRow("not asked") << true << false << "notDetermined"
                               << "notRequested";
}

void SettingsRulesTests::notificationNotice()
{
    QFETCH(bool, reminders);
    QFETCH(bool, failures);
    QFETCH(QString, permission);
    QFETCH(QString, notice);
    QCOMPARE(SettingsRules::notificationNotice(reminders, failures, permission), notice);
}

void SettingsRulesTests::screenVideoSwitch_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("switchedOn");
    QTest::newRow("an X11 screen")
        << true << QStringLiteral("Save a video of your screen beside each recording.") << true;
    QTest::newRow("no screen to record")
        << false << QStringLiteral("Unavailable: Screen video needs an X11 display.") << false;
}

void SettingsRulesTests::screenVideoSwitch()
{
    QFETCH(bool, available);
    QFETCH(QString, text);
    QFETCH(bool, switchedOn);
    DesktopSettingsModel::setScreenVideoCheck([available](QString *why) {
        *why = QStringLiteral("Screen video needs an X11 display.");
        return available;
    });
    const auto reset = qScopeGuard([] { DesktopSettingsModel::setScreenVideoCheck({}); });
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    DesktopPrefs prefs(defaults, nullptr);
    TestRecorder recorder;
    // A switch left on where the screen cannot be recorded is turned off: a start would fail.
    recorder.setRecordScreenVideo(true);
    DesktopSettingsModel model(&prefs, &defaults);
    model.setRecorder(&recorder);
    model.refresh();
    QCOMPARE(model.screenVideoAvailable(), available);
    QCOMPARE(model.screenVideoText(), text);
    QCOMPARE(model.recordScreenVideo(), available);
    model.setRecordScreenVideo(false);
    QVERIFY(!recorder.recordScreenVideo());
    // The row writes the recorder's own switch, read by its next start.
    QSignalSpy changed(&model, &DesktopSettingsModel::screenVideoChanged);
    model.setRecordScreenVideo(true);
    QCOMPARE(recorder.recordScreenVideo(), switchedOn);
    QCOMPARE(model.recordScreenVideo(), switchedOn);
    QCOMPARE(changed.size(), switchedOn ? 1 : 0);
}

void SettingsRulesTests::assistantPickers_data()
{
    // What the defaults hold (absent: never chosen) and what each dropdown shows.
    QTest::addColumn<QVariant>("storedBrain");
    QTest::addColumn<QVariant>("storedContext");
    QTest::addColumn<QString>("brain");
    QTest::addColumn<QString>("context");
    QTest::newRow("never chosen") << QVariant() << QVariant() << QStringLiteral("Cloud")
                                  << QStringLiteral("Related meetings");
    QTest::newRow("known values") << QVariant("apple") << QVariant("everything")
                                  << QStringLiteral("On-device model")
                                  << QStringLiteral("Everything recent");
    QTest::newRow("unknown values")
        << QVariant("local") << QVariant("all_time") << QStringLiteral("Cloud")
        << QStringLiteral("Related meetings");
    QTest::newRow("other case") << QVariant("Apple") << QVariant("This_Meeting")
                                << QStringLiteral("Cloud") << QStringLiteral("Related meetings");
}

void SettingsRulesTests::assistantPickers()
{
    QFETCH(QVariant, storedBrain);
    QFETCH(QVariant, storedContext);
    QFETCH(QString, brain);
    QFETCH(QString, context);
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    if (storedBrain.isValid())
        defaults.setValue(QStringLiteral("assistantPreferredBrain"), storedBrain.toString());
    if (storedContext.isValid())
        defaults.setValue(QStringLiteral("assistantContextLevel"), storedContext.toString());
    DesktopPrefs prefs(defaults, nullptr);
    DesktopSettingsModel model(&prefs, &defaults);
    QCOMPARE(model.brainLabel(), brain);
    QCOMPARE(model.contextLabel(), context);

    // A choice stores its value where the assistant reads it, and the dropdown shows it.
    QSignalSpy changed(&model, &DesktopSettingsModel::assistantChanged);
    model.selectBrain(model.brainOptions().first().value);
    model.selectContext(model.contextOptions().first().value);
    QCOMPARE(defaults.string(QStringLiteral("assistantPreferredBrain")).value_or(QString()),
             QStringLiteral("cloud"));
    QCOMPARE(defaults.string(QStringLiteral("assistantContextLevel")).value_or(QString()),
             QStringLiteral("this_meeting"));
    QCOMPARE(model.brainLabel(), QStringLiteral("Cloud"));
    QCOMPARE(model.contextLabel(), QStringLiteral("This meeting only"));
    QCOMPARE(changed.size(), 2);
}

void SettingsRulesTests::detectionFollowsTheDetector()
{
    DesktopSettingsModel::setScreenCheck([] { return true; });
    const auto reset = qScopeGuard([] { DesktopSettingsModel::setScreenCheck({}); });
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    DesktopPrefs prefs(defaults, nullptr);
    StandInDetection detector;
    DesktopSettingsModel model(&prefs, &defaults);
    model.setDetector(&detector);
    QCOMPARE(model.statusText(),
             QStringLiteral("Active — no call detected right now. Scans every 5 seconds."));

    // The line follows the detector as it sees a call.
    QSignalSpy changed(&model, &DesktopSettingsModel::statusChanged);
    detector.see({QStringLiteral("Microsoft Teams"), QStringLiteral("Weekly sync")});
    QVERIFY(!changed.isEmpty());
    QCOMPARE(model.statusText(), QStringLiteral("Detected now: Microsoft Teams — Weekly sync"));
    QCOMPARE(model.statusColour(), DesktopSettingsModel::DotColour::Green);

    // The switch reaches the detector; off, the call goes and the line says so at once.
    changed.clear();
    model.setDetectionEnabled(false);
    QVERIFY(!detector.enabled());
    QVERIFY(!model.detectionEnabled());
    QVERIFY(!changed.isEmpty());
    QCOMPARE(model.statusText(), QStringLiteral("Detection is off."));
    QCOMPARE(model.statusColour(), DesktopSettingsModel::DotColour::Muted);
    model.setDetectionEnabled(true);
    QVERIFY(detector.enabled());
    QCOMPARE(model.statusText(),
             QStringLiteral("Active — no call detected right now. Scans every 5 seconds."));
}

void SettingsRulesTests::noticeButton_data()
{
    // The permission last read, whether a server runs when the button is pressed, and the notice
    // before and after the press.
    QTest::addColumn<QString>("permission");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("after");
    using Notice = DesktopSettingsModel::Notice;
    QTest::newRow("never asked") << "notDetermined" << true << int(Notice::NotRequested)
                                 << "Enable notifications" << int(Notice::NoNotice);
    QTest::newRow("server started since")
        << "denied" << true << int(Notice::Denied) << "Check again" << int(Notice::NoNotice);
    QTest::newRow("still no server")
        << "denied" << false << int(Notice::Denied) << "Check again" << int(Notice::Denied);
}

void SettingsRulesTests::noticeButton()
{
    QFETCH(QString, permission);
    QFETCH(bool, running);
    QFETCH(int, before);
    QFETCH(QString, button);
    QFETCH(int, after);
    AppNotifier &notifier = AppNotifier::shared();
    NotificationAuthState &state = NotificationAuthState::shared();
    Desktop::NotificationCenter *const previousCenter = notifier.center();
    const QString previousPermission = state.permission();
    const auto reset = qScopeGuard([&] {
        notifier.setCenter(previousCenter);
        state.setPermission(previousPermission);
    });
    notifier.setCenter(nullptr);
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    DesktopPrefs prefs(defaults, nullptr);
    prefs.setEventReminders(true);
    DesktopSettingsModel model(&prefs, &defaults);
    state.setPermission(permission);
    QCOMPARE(int(model.notice()), before);
    QCOMPARE(model.noticeButton(), button);

    SwitchableNotifications center;
    center.running = running;
    notifier.setCenter(&center);
    QSignalSpy changed(&model, &DesktopSettingsModel::noticeChanged);
    model.answerNotice();
    QCOMPARE(int(model.notice()), after);
    QCOMPARE(changed.isEmpty(), after == before);
}
