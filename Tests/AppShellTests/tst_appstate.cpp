// The application's centre: navigation and its sidebar memory, the recorder behind its
// interface, "mivra" links against the local service and the tray menu's rows.

#include "API/APIClient.h"
#include "App/App.h"
#include "App/LiveSnapshotsFollow.h"
#include "App/QuitSignals.h"
#include "App/UnsentSaves.h"
#include "AppFixture.h"
#include "AppStandIns.h"
#include "Auth/AuthManager.h"
#include "Await.h"
#include "BuildPaths.h"
#include "FileModesHold.h"
#include "LocalServiceFixture.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "Preferences/Config.h"
#include "Preferences/DesktopPrefs.h"
#include "Preferences/UserDefaults.h"
#include "SignInLink.h"
#include "Tray/MenuBarController.h"
#include "Tray/MenuBarModel.h"
#include "UI/Kit/Logic/AvatarImageCache.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <csignal>

using MenuBarModel::Entry;
Q_DECLARE_METATYPE(MenuBarModel::Snapshot)

namespace {

QStringList texts(const QList<Entry> &entries)
{
    QStringList out;
    for (const Entry &e : entries)
        out << (e.kind == Entry::Kind::Separator ? QStringLiteral("-") : e.text);
    return out;
}

} // namespace

class AppTests : public QObject {
    Q_OBJECT
private slots:
    void keyboardShortcutsReachTheState()
    {
        AppFixture f;
        App &app = *f.app;
        TestAskDock dock;
        app.setAskDock(&dock);
        app.installShortcuts();
        QWindow window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Each chord is logged at the default level, its key code and modifiers once per press (a
        // modifier key alone makes none).
        static QStringList shortcutLines;
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
                if (qstrcmp(context.category, "mivra.shortcuts") == 0)
                    shortcutLines << QString::number(type) + u' ' + text;
                else if (previous)
                    previous(type, context, text);
            });
        QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
        qInstallMessageHandler(previous);
        QCOMPARE(
            shortcutLines,
            QStringList{QString::number(QtInfoMsg) +
                        QStringLiteral(" keyDown code=0 flags=%1").arg(uint(Qt::ControlModifier))});
        QVERIFY(app.chrome()->showSearch());
        QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
        QCOMPARE(app.navigator()->route(), SettingsRoute::Account);
        QCOMPARE(app.navigator()->accountTab(), AccountSettingsTab::Details);
        QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier);
        QVERIFY(dock.isOpen());
        // Ctrl+Q ends the program as the tray's Quit does.
        QSignalSpy quit(&app, &App::quitRequested);
        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quit.size(), 1);
        MenuBarController tray(&app);
        tray.trigger(QStringLiteral("quit"));
        QCOMPARE(quit.size(), 2);

        // A floating panel that takes no focus keeps its keys.
        app.chrome()->setShowSearch(false);
        QWindow panel;
        panel.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        panel.resize(100, 50);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::keyClick(&panel, Qt::Key_K, Qt::ControlModifier);
        QVERIFY(!app.chrome()->showSearch());
        QTest::keyClick(&panel, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quit.size(), 2);
    }

    // Chords go by the key's place on the keyboard (the US layout's J, K and comma), whatever the
    // layout prints on it, and only with Ctrl (or Super) alone.
    void shortcutsGoByTheKeysPlace_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("scanCode"); // the kernel's key code + 8
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("effect");
        const int ctrl = Qt::ControlModifier;
        // A Russian layout: о, л and б on the J, K and comma keys.
        QTest::newRow("Russian, J key") << 0x041E << QString(QChar(0x043E)) << 44u << ctrl << "ask";
        QTest::newRow("Russian, K key")
            << 0x041B << QString(QChar(0x043B)) << 45u << ctrl << "search";
        QTest::newRow("Russian, comma key")
            << 0x0411 << QString(QChar(0x0431)) << 59u << ctrl << "settings";
        QTest::newRow("Russian, Q key")
            << 0x0419 << QString(QChar(0x0439)) << 24u << ctrl << "quit";
        // Dvorak: H on the J key; its J sits on the C key.
        QTest::newRow("Dvorak, J key") << int(Qt::Key_H) << "h" << 44u << ctrl << "ask";
        QTest::newRow("Dvorak's J on the C key") << int(Qt::Key_J) << "j" << 54u << ctrl << "none";
        QTest::newRow("Super, K key")
            << int(Qt::Key_K) << "k" << 45u << int(Qt::MetaModifier) << "search";
        QTest::newRow("Ctrl+Shift+K") << int(Qt::Key_K) << "K" << 45u
                                      << int(Qt::ControlModifier | Qt::ShiftModifier) << "none";
        QTest::newRow("Ctrl+Alt+J")
            << int(Qt::Key_J) << "j" << 44u << int(Qt::ControlModifier | Qt::AltModifier) << "none";
        QTest::newRow("Ctrl+Super+J") << int(Qt::Key_J) << "j" << 44u
                                      << int(Qt::ControlModifier | Qt::MetaModifier) << "none";
        QTest::newRow("K without Ctrl") << int(Qt::Key_K) << "k" << 45u << 0 << "none";
    }
    void shortcutsGoByTheKeysPlace()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(uint, scanCode);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);
        AppFixture f;
        App &app = *f.app;
        TestAskDock dock;
        app.setAskDock(&dock);
        app.installShortcuts();
        QSignalSpy quit(&app, &App::quitRequested);
        QWindow window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto mods = Qt::KeyboardModifiers(modifiers);
        QKeyEvent press(QEvent::KeyPress, key, mods, scanCode, 0, 0, text);
        QKeyEvent release(QEvent::KeyRelease, key, mods, scanCode, 0, 0, text);
        QCoreApplication::sendEvent(&window, &press);
        QCoreApplication::sendEvent(&window, &release);
        QCOMPARE(dock.isOpen(), effect == QLatin1String("ask"));
        QCOMPARE(app.chrome()->showSearch(), effect == QLatin1String("search"));
        QCOMPARE(app.navigator()->route() == SettingsRoute::Account,
                 effect == QLatin1String("settings"));
        QCOMPARE(quit.size(), effect == QLatin1String("quit") ? 1 : 0);
    }

    // Ctrl+K typed in a text field reaches the field; in the Ask composer it opens search.
    void ctrlKInATextField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("search");
        QTest::newRow("a text field") << "noteField" << false;
        QTest::newRow("the Ask composer") << "askComposer" << true;
    }
    void ctrlKInATextField()
    {
        QFETCH(QString, field);
        QFETCH(bool, search);
        AppFixture f;
        f.app->installShortcuts();
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n"
                          "Window {\n"
                          "    width: 300; height: 100; visible: true\n"
                          "    property alias input: input\n"
                          "    TextInput {\n"
                          "        id: input\n"
                          "        property int chords: 0\n"
                          "        width: 200; height: 30; focus: true\n"
                          "        Keys.onPressed: (event) => {\n"
                          "            if (event.key === Qt.Key_K) chords++\n"
                          "        }\n"
                          "    }\n"
                          "}\n",
                          QUrl());
        std::unique_ptr<QObject> made(component.create());
        auto *window = qobject_cast<QQuickWindow *>(made.get());
        QVERIFY2(window, qPrintable(component.errorString()));
        auto *input = window->property("input").value<QObject *>();
        input->setObjectName(field);
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(QGuiApplication::focusObject(), input);
        QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(f.app->chrome()->showSearch(), search);
        QCOMPARE(input->property("chords").toInt(), search ? 0 : 1);
    }

    // Quitting sends notes typed a moment before (their save still waits for its pause) while the
    // window is gone; with the service away, they wait in the profile and go out at the next
    // start, once the same account is signed in.
    void quittingSendsWhatWasTypedJustBefore_data()
    {
        QTest::addColumn<bool>("serviceAway");
        QTest::newRow("service there") << false;
        QTest::newRow("service away, sent at the next start") << true;
    }
    void quittingSendsWhatWasTypedJustBefore()
    {
        QFETCH(bool, serviceAway);
        const QString meeting = QStringLiteral("weekly-product-sync-0224");
        const QString typed = QStringLiteral("Typed the moment before quitting");
        AppFixture f;
        App &app = *f.app;
        std::unique_ptr<PrepNotesModel> notes = f.signInWithNotesOpen(meeting);
        QVERIFY(notes);
        notes->setText(typed);
        notes->requestSave();
        if (serviceAway)
            f.service->goAway();

        QSignalSpy hidden(&app, &App::quitting);
        QSignalSpy quit(&app, &App::quitRequested);
        app.requestQuit();
        QCOMPARE(hidden.size(), 1);
        QVERIFY(quit.size() == 1 || quit.wait(10000));
        const QString kept = app.unsentSaves()->filePath();
        if (!serviceAway) {
            QVERIFY(f.storedNotes(meeting).contains(typed.toUtf8()));
            QVERIFY(!QFile::exists(kept));
            return;
        }
        QVERIFY(!f.storedNotes(meeting).contains(typed.toUtf8()));
        QVERIFY(QFile::exists(kept));
        QCOMPARE(QFileInfo(kept).permissions() & 0x0077, QFileDevice::Permissions());

        // The next start, with the service back.
        notes.reset();
        QVERIFY(f.service->comeBack());
        f.start();
        f.app->launch();
        QTRY_VERIFY(f.app->auth()->isSignedIn());
        QTRY_VERIFY_WITH_TIMEOUT(f.storedNotes(meeting).contains(typed.toUtf8()), 10000);
        QTRY_COMPARE(f.app->notesKeeper()->count(), 0);
        QTRY_VERIFY(!QFile::exists(kept)); // written again at the next turn of events
    }

    // The services start in order: the recording automation after the background notifier,
    // then the pending uploads, then the permissions gate's decision. The gate shows unless both
    // the microphone and the screen can be used; the screen is asked only once the microphone is.
    void launchStartsTheServicesInOrder_data()
    {
        QTest::addColumn<bool>("microphone");
        QTest::addColumn<bool>("screen");
        QTest::addColumn<bool>("gate");
        QTest::addColumn<int>("screenAsked");
        QTest::newRow("no microphone") << false << true << true << 0;
        QTest::newRow("microphone, no screen (Wayland)") << true << false << true << 1;
        QTest::newRow("both") << true << true << false << 1;
    }
    void launchStartsTheServicesInOrder()
    {
        QFETCH(bool, microphone);
        QFETCH(bool, screen);
        QFETCH(bool, gate);
        QFETCH(int, screenAsked);
        const auto service = TestSupport::startLocalService();
        QTemporaryDir dir;
        UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
        Config::setAPIURL(defaults, service->baseUrl().toString());
        App::Services services;
        services.accountStore =
            std::make_shared<MivraAccounts::AccountStore>(dir.filePath(QStringLiteral("accounts")));
        services.openExternalUrl = [](const QUrl &) { return true; };
        int screenChecks = 0;
        services.microphoneGranted = [microphone] { return microphone; };
        services.screenCaptureGranted = [&] {
            ++screenChecks;
            return screen;
        };
        App app(defaults, services);
        TestUploads uploads;
        app.setUploads(&uploads);
        std::optional<bool> uploadsRefreshedFirst, gateDecidedFirst;
        app.launch([&] {
            uploadsRefreshedFirst = uploads.refreshCount > 0;
            gateDecidedFirst = app.chrome()->showPermissionsGate();
        });
        QCOMPARE(uploadsRefreshedFirst, std::optional(false));
        QCOMPARE(gateDecidedFirst, std::optional(false));
        QCOMPARE(uploads.refreshCount, 1);
        QCOMPARE(app.chrome()->showPermissionsGate(), gate);
        QCOMPARE(screenChecks, screenAsked);
    }

    // Notes that could not be sent are on disk from the moment their save failed until the
    // service confirmed them: a kill (no quit, nothing written at the end) loses none of them,
    // whether they were typed during the outage or brought back from an earlier run.
    void unsentNotesOutliveAKill_data()
    {
        QTest::addColumn<bool>("restoredFirst");
        QTest::newRow("typed during an outage") << false;
        QTest::newRow("brought back, then killed before the service returned") << true;
    }
    void unsentNotesOutliveAKill()
    {
        QFETCH(bool, restoredFirst);
        const QString meeting = QStringLiteral("weekly-product-sync-0224");
        const QString typed = QStringLiteral("Typed while the service was away");
        AppFixture f;
        std::unique_ptr<PrepNotesModel> notes = f.signInWithNotesOpen(meeting);
        QVERIFY(notes);
        f.service->goAway();
        notes->setText(typed);
        notes->requestSave();
        const QString kept = f.app->unsentSaves()->filePath();
        if (restoredFirst) {
            // Quit with the service away, then start again while it still is.
            QSignalSpy quit(f.app.get(), &App::quitRequested);
            f.app->requestQuit();
            QVERIFY(quit.size() == 1 || quit.wait(10000));
            notes.reset();
            f.start();
            f.app->launch();
            QTRY_COMPARE(f.app->notesKeeper()->count(), 1);
        } else {
            QSignalSpy ended(notes.get(), &PrepNotesModel::flushFinished);
            QVERIFY(ended.wait(10000));
            QCOMPARE(ended.first().first().toBool(), false);
        }
        QTRY_VERIFY(QFile::exists(kept));
        QCOMPARE(QFileInfo(kept).permissions() & 0x0077, QFileDevice::Permissions());

        // Killed: no quit runs; the next start finds the notes and sends them.
        notes.reset();
        f.app.reset();
        QVERIFY(QFile::exists(kept));
        QVERIFY(f.service->comeBack());
        f.start();
        f.app->launch();
        QTRY_VERIFY(f.app->auth()->isSignedIn());
        QTRY_VERIFY_WITH_TIMEOUT(f.storedNotes(meeting).contains(typed.toUtf8()), 10000);
        QTRY_COMPARE(f.app->notesKeeper()->count(), 0);
        QTRY_VERIFY(!QFile::exists(kept));
    }

    // Unsent saves kept in a file this run cannot read are never written over or removed: the
    // window names the file, a quit with nothing unsent leaves it as it is, and when other unsent
    // notes need the place it moves aside whole, to where the window says. A file that reads but
    // is not ours moves aside at once, and is named too.
    void unreadableUnsentSavesAreKeptAndNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not ours to read") << QStringLiteral("garbage");
        QTest::newRow("a folder in its place") << QStringLiteral("folder");
        QTest::newRow("no read permission") << QStringLiteral("locked");
    }
    void unreadableUnsentSavesAreKeptAndNamed()
    {
        QFETCH(QString, kind);
        const FileModesHold modes;
        const QString meeting = QStringLiteral("weekly-product-sync-0224");
        const QString typed = QStringLiteral("Typed while the service was away");
        const QByteArray bytes =
            kind == QLatin1String("garbage")
                ? QByteArray(R"({"version":1,"notes":[)")
                : QByteArray(R"({"version":1,"notes":[{"userId":"u_ana","teamId":"tm_lumen",)"
                             R"("kind":"notes:shared","subject":"weekly-product-sync-0224",)"
                             R"("base":"","text":"Kept from an earlier outage"}]})");
        AppFixture f;
        const QString path = f.app->unsentSaves()->filePath();
        const QDir folder = QFileInfo(path).dir();
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        // The bytes lie in the file, or in a file of the folder standing in its place.
        const auto put = [&](const QString &place) {
            QFile file(kind == QLatin1String("folder") ? QDir(place).filePath(QStringLiteral("a"))
                                                       : place);
            if (kind == QLatin1String("folder"))
                QDir().mkpath(place);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        const auto content = [&](const QString &place) {
            QFile file(kind == QLatin1String("folder") ? QDir(place).filePath(QStringLiteral("a"))
                                                       : place);
            // A file without read permission is read for a moment, and left without it again.
            if (kind == QLatin1String("locked"))
                file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            const QByteArray read = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            if (kind == QLatin1String("locked"))
                file.setPermissions(QFileDevice::Permissions());
            return read;
        };
        const auto aside = [&] {
            return folder.entryList({QStringLiteral("unsent-saves-unreadable*")},
                                    QDir::AllEntries | QDir::Hidden);
        };
        QVERIFY(put(path));
        if (kind == QLatin1String("locked")) {
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
            if (QFile(path).open(QIODevice::ReadOnly))
                QSKIP("this process reads files whatever their mode");
        }

        // A start, and a quit with nothing unsent.
        f.app->launch();
        f.signIn();
        QSignalSpy quit(f.app.get(), &App::quitRequested);
        f.app->requestQuit();
        QVERIFY(quit.size() == 1 || quit.wait(10000));
        const QString said = f.app->unsentSaves()->problem();
        if (kind == QLatin1String("garbage")) {
            QCOMPARE(aside().size(), 1);
            QCOMPARE(content(folder.filePath(aside().constFirst())), bytes);
            QVERIFY2(said.contains(path) && said.contains(folder.filePath(aside().constFirst())),
                     qPrintable(said));
        } else {
            QVERIFY(aside().isEmpty());
            QCOMPARE(content(path), bytes);
            QVERIFY2(said.contains(path), qPrintable(said));
        }

        // The next start, with notes typed during an outage.
        f.start();
        f.app->launch();
        QCOMPARE(f.app->unsentSaves()->problem().isEmpty(), kind == QLatin1String("garbage"));
        std::unique_ptr<PrepNotesModel> notes = f.signInWithNotesOpen(meeting);
        QVERIFY(notes);
        f.service->goAway();
        notes->setText(typed);
        notes->requestSave();
        QSignalSpy secondQuit(f.app.get(), &App::quitRequested);
        f.app->requestQuit();
        QVERIFY(secondQuit.size() == 1 || secondQuit.wait(10000));
        QFile now(path);
        QVERIFY(now.open(QIODevice::ReadOnly));
        QVERIFY(now.readAll().contains(typed.toUtf8()));
        QCOMPARE(aside().size(), 1);
        const QString kept = folder.filePath(aside().constFirst());
        QCOMPARE(content(kept), bytes);
        if (kind != QLatin1String("garbage")) {
            const QString moved = f.app->unsentSaves()->problem();
            QVERIFY2(moved.contains(path) && moved.contains(kept), qPrintable(moved));
        }
    }

    // A termination signal reaches the event loop (where the program quits as its Quit does)
    // instead of ending the process on the spot.
    void terminationSignalsReachTheEventLoop()
    {
        QuitSignals quitSignals;
        QVERIFY(quitSignals.install());
        QSignalSpy received(&quitSignals, &QuitSignals::received);
        ::raise(SIGTERM);
        QVERIFY(received.wait(5000));
        QCOMPARE(received.first().first().toInt(), int(SIGTERM));
    }

    // A program whose window thread never comes back to its event loop still ends on a
    // termination signal, within a few seconds, and what was typed and not yet saved is on disk.
    void aHeldUpWindowStillEndsOnATerminationSignal()
    {
        const QString typed = QStringLiteral("Typed just before the window froze");
        QProcess child;
        child.start(TestSupport::builtProgram(QStringLiteral("busy-quit-child")),
                    {QStringLiteral("weekly-product-sync-0224"), typed});
        QVERIFY(child.waitForStarted(10000));
        const auto cleanUp = qScopeGuard([&child] {
            if (child.state() != QProcess::NotRunning) {
                child.kill();
                child.waitForFinished(5000);
            }
        });
        // The child's line says where it keeps what is unsent, once it is held up.
        QVERIFY2(child.waitForReadyRead(60000), child.readAllStandardError().constData());
        const QString kept = QString::fromLocal8Bit(child.readLine().trimmed());
        QVERIFY(!kept.isEmpty());
        // The child's own temporary folder, which it leaves for this test to read.
        const QString folder = QFileInfo(QFileInfo(kept).path()).path();
        QVERIFY2(folder.startsWith(QDir::tempPath() + u'/'), qPrintable(folder));
        const auto removeFolder = qScopeGuard([&folder] { QDir(folder).removeRecursively(); });
        QVERIFY(!QFile::exists(kept));

        ::kill(pid_t(child.processId()), SIGTERM);
        // Without the watchdog it never ends; with it, a few seconds after the signal.
        QVERIFY2(child.waitForFinished(60000), "the held-up program did not end");
        QCOMPARE(child.exitStatus(), QProcess::CrashExit); // ended by the signal
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        const QJsonArray notes = root.value(QStringLiteral("notes")).toArray();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().toObject().value(QStringLiteral("text")).toString(), typed);
        QCOMPARE(notes.first().toObject().value(QStringLiteral("subject")).toString(),
                 QStringLiteral("weekly-product-sync-0224"));
        QCOMPARE(QFileInfo(kept).permissions() & 0x0077, QFileDevice::Permissions());
    }

    void focusPagesRememberTheSidebar()
    {
        AppFixture f;
        Navigator &nav = *f.app->navigator();
        WindowChrome &chrome = *f.app->chrome();
        QVERIFY(!chrome.isCompactWindow() && !chrome.isTightWindow());
        chrome.setWindowWidth(1000);
        QVERIFY(chrome.isCompactWindow() && !chrome.isTightWindow());

        nav.openRecorder();
        QVERIFY(chrome.sidebarCollapsed() && nav.showRecorder() && nav.inSubpage());
        QCOMPARE(nav.page(), AppPage::Recorder);
        // From the recorder to a meeting and back: the sidebar returns as it was before both.
        nav.open(MeetingRecord(QStringLiteral("r1"), QStringLiteral("u1")));
        QVERIFY(!nav.showRecorder() && chrome.sidebarCollapsed());
        QCOMPARE(nav.page(), AppPage::Meeting);
        QCOMPARE(nav.openedMeetingId(), QStringLiteral("r1"));
        nav.goBack();
        QVERIFY(!chrome.sidebarCollapsed() && !nav.inSubpage());
        QCOMPARE(nav.section(), Section::Today);

        chrome.setSidebarCollapsed(true);
        nav.openRecorder();
        nav.openAccountSettings(AccountSettingsTab::Desktop);
        QCOMPARE(nav.route(), SettingsRoute::Account);
        QCOMPARE(nav.accountTab(), AccountSettingsTab::Desktop);
        QVERIFY(chrome.sidebarCollapsed()); // restored to the user's own choice
        nav.goBack();
        QVERIFY(!nav.inSubpage());

        nav.openActionItem(QStringLiteral("ai_1"));
        QCOMPARE(nav.section(), Section::ActionItems);
        QCOMPARE(nav.actionItemsSelectedItemId(), QStringLiteral("ai_1"));
    }

    void focusClosesDuplicatesAndReopensAtMostEveryTwoSeconds()
    {
        AppFixture f;
        int opened = 0;
        WindowFocus &focus = *f.app->focus();
        focus.setOpenMainWindow([&] { ++opened; });
        // No window: the opener runs once, and again only after a window appeared.
        focus.focusMainWindow(true);
        focus.focusMainWindow(true);
        QCOMPARE(opened, 1);
        focus.mainWindowAppeared();
        focus.focusMainWindow(false);
        QCOMPARE(opened, 2);

        QWindow first, second, small, tool;
        for (QWindow *w : {&first, &second})
            w->resize(900, 700);
        small.resize(300, 200);
        tool.setFlags(Qt::Tool);
        tool.resize(900, 700);
        for (QWindow *w : {&first, &second, &small, &tool}) {
            focus.addMainWindow(w);
            w->show();
        }
        focus.focusMainWindow(false);
        QVERIFY(first.isVisible() && second.isVisible());
        focus.focusMainWindow(true);
        QCOMPARE(int(first.isVisible()) + int(second.isVisible()), 1);
        QVERIFY(small.isVisible() && tool.isVisible()); // never chosen or closed
        QCOMPARE(opened, 2);
    }

    // The separate settings window is as large as a main window but never taken for one: with the
    // main window closed to the tray the main window comes back, and a link (a sign-in's link back
    // included) leaves the settings window open.
    void theSettingsWindowIsNeverTheMainWindow_data()
    {
        QTest::addColumn<bool>("mainWindowOpen");
        QTest::newRow("main window closed to the tray") << false;
        QTest::newRow("both open") << true;
    }
    void theSettingsWindowIsNeverTheMainWindow()
    {
        QFETCH(bool, mainWindowOpen);
        AppFixture f;
        WindowFocus &focus = *f.app->focus();
        QWindow settings;
        settings.resize(480, 460);
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        QWindow main;
        main.resize(980, 620);
        focus.addMainWindow(&main);
        focus.setOpenMainWindow([&] { main.show(); });
        if (mainWindowOpen) {
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
        }
        focus.focusMainWindow(false); // "Open mivra", a notification
        QVERIFY(main.isVisible());
        QVERIFY(settings.isVisible());
        f.app->auth()->signInViaWebsite(); // started from the settings window
        f.app->links()->handleIncomingURL(
            TestSupport::signInCallback(QStringLiteral("token=demo-token")));
        QVERIFY(main.isVisible());
        QVERIFY(settings.isVisible());
        QTRY_VERIFY(f.app->auth()->isSignedIn());
    }

    void theRecorderIsDrivenThroughItsInterface()
    {
        AppFixture f;
        // Without a recorder the idle stand-in keeps every control at rest.
        QCOMPARE(f.app->recorder()->phase(), Recorder::Phase::Idle);
        f.app->startRecordingAndOpen();
        QCOMPARE(f.app->navigator()->page(), AppPage::Recorder);

        TestRecorder recorder;
        QSignalSpy swapped(f.app.get(), &App::recorderChanged);
        f.app->setRecorder(&recorder);
        QCOMPARE(swapped.size(), 1);
        f.app->startRecordingAndOpen();
        QCOMPARE(recorder.calls, QStringList{QStringLiteral("start")});
        // A busy recorder is not started again; the recorder page shows.
        f.app->navigator()->select(Section::Home);
        f.app->startRecordingAndOpen();
        QCOMPARE(recorder.calls.size(), 1);
        QVERIFY(f.app->meetingInProgress());

        // Recording a detected call: its title and link, with the call's sound, then start.
        recorder.setPhase(Recorder::Phase::Idle);
        recorder.setCaptureSystemAudio(false);
        f.app->callPrompt()->recordDetectedMeeting(
            detected(DetectedMeeting::Platform::googleMeet, QStringLiteral("Meet - abc"),
                     QStringLiteral("https://meet.google.com/abc-defg-hij")));
        QCOMPARE(recorder.title(), QStringLiteral("Meet - abc"));
        QCOMPARE(recorder.callUrl(), QStringLiteral("https://meet.google.com/abc-defg-hij"));
        QVERIFY(recorder.captureSystemAudio());
        QCOMPARE(recorder.calls.size(), 2);
        QCOMPARE(f.app->navigator()->page(), AppPage::Recorder);

        // The tray's rows reach the same recorder.
        MenuBarController tray(f.app.get());
        QCOMPARE(tray.snapshot().recorderPhase, Recorder::Phase::Starting);
        tray.trigger(QStringLiteral("stopRecording"));
        tray.trigger(QStringLiteral("discardRecording"));
        QCOMPARE(recorder.calls.mid(2), (QStringList{"stop", "discard"}));
    }

    // The tray's user row shows the initials until the user's picture arrives, then the picture.
    void trayProfileRowShowsThePicture()
    {
        AppFixture f;
        const QString picture = f.service->baseUrl()
                                    .resolved(QUrl(QStringLiteral("/images/avatar/tray.png")))
                                    .toString();
        QJsonArray users = f.service->state().value(QStringLiteral("users")).toArray();
        for (QJsonValueRef user : users) {
            QJsonObject withPicture = user.toObject();
            withPicture.insert(QStringLiteral("pictureUrl"), picture);
            user = withPicture;
        }
        f.service->state().insert(QStringLiteral("users"), users);
        f.signIn();
        MenuBarController tray(f.app.get());
        Kit::AvatarImageCache &cache = Kit::AvatarImageCache::shared();
        cache.clear();
        QSignalSpy loaded(&cache, &Kit::AvatarImageCache::loaded);
        const QColor before = tray.profileImage().pixelColor(32, 6); // above the initials
        QCOMPARE(before, QColor(0xE5, 0xE7, 0xEB));
        QTRY_COMPARE(loaded.size(), 1);
        const QColor after = tray.profileImage().pixelColor(32, 6);
        QVERIFY2(after.blue() > 200 && after.red() < 100, qPrintable(after.name()));
        // Outside the circle stays clear.
        QCOMPARE(tray.profileImage().pixelColor(1, 1).alpha(), 0);
    }

    // "Check for Updates…" tells the user what it found.
    void trayUpdateCheckSaysWhatItFound_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing newer")
            << 200 << QByteArray("{\"version\":\"1.0.0\"}") << "You're up to date.";
        QTest::newRow("feed fails") << 503 << QByteArray("{\"version\":\"1.0.0\"}")
                                    << "Couldn't check for updates right now.";
        // A newer version with no page to open is named all the same.
        QTest::newRow("newer, no page")
            << 200 << QByteArray("{\"version\":\"10.1\"}") << "mivra 10.1 is available.";
        QTest::newRow("newer, page not on the web")
            << 200 << QByteArray("{\"version\":\"10.1\",\"url\":\"file:///etc/passwd\"}")
            << "mivra 10.1 is available.";
    }
    void trayUpdateCheckSaysWhatItFound()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, feed);
        QFETCH(QString, message);
        const QString version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("9.9.9"));
        const auto restore = qScopeGuard([&] { QCoreApplication::setApplicationVersion(version); });
        AppFixture f;
        f.service->override(
            "GET", QStringLiteral("/desktop/linux/latest.json"),
            [status, feed](const LocalService::Request &, LocalService::Reply &reply) {
                reply.send(status, feed);
            });
        // The background check at start has landed (the newer rows' offer is not yet chosen).
        QTRY_VERIFY(f.requests(QStringLiteral("GET /desktop/linux/latest.json %1").arg(status)) >=
                    1);
        // A newer version's answer is read once the monitor names it; the offer that check makes
        // to a program in focus is not this test's.
        if (message.endsWith(QLatin1String("is available.")))
            QTRY_VERIFY(!f.app->updateMonitor()->availableVersion().isEmpty());
        f.app->updateMonitor()->endSession();
        MenuBarController tray(f.app.get());
        QSignalSpy shown(&tray, &MenuBarController::noticeShown);
        tray.trigger(QStringLiteral("checkForUpdates"));
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).at(0).toString(), message);
    }

    // An update the feed names puts the dot on the icon, names the version in the tooltip and
    // turns the update row into the offer; choosing it ends the session and all three return.
    void trayBadgeFollowsTheUpdateSession()
    {
        const QString version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("9.9.9"));
        const auto restore = qScopeGuard([&] { QCoreApplication::setApplicationVersion(version); });
        AppFixture f;
        f.service->override(
            "GET", QStringLiteral("/desktop/linux/latest.json"),
            [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.send(200, "{\"version\":\"10.2.1\",\"url\":\"https://example.org/r\"}");
            });
        MenuBarController tray(f.app.get());
        const auto icon = [&] {
            return tray.trayIcon()
                ->icon()
                .pixmap(QSize(18, 18))
                .toImage()
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        const auto updateRow = [&] {
            for (const Entry &entry : MenuBarModel::build(tray.snapshot()))
                if (entry.action == QLatin1String("checkForUpdates"))
                    return entry.text;
            return QString();
        };
        // The dot sits in the square's top-right corner, a clear ring around it.
        QVERIFY(MenuBarController::iconImage(true) != MenuBarController::iconImage(false));
        QVERIFY(MenuBarController::iconImage(true).pixelColor(10, 4).alpha() < 40);
        QCOMPARE(MenuBarController::iconImage(false).pixelColor(10, 4).alpha(), 255);

        QTRY_COMPARE(f.app->updateMonitor()->availableVersion(), QStringLiteral("10.2.1"));
        QCOMPARE(tray.trayIcon()->toolTip(), QStringLiteral("mivra — update 10.2.1 available"));
        QCOMPARE(icon(), MenuBarController::iconImage(true));
        QCOMPARE(updateRow(), QStringLiteral("Update to mivra 10.2.1…"));

        tray.trigger(QStringLiteral("checkForUpdates"));
        QCOMPARE(tray.trayIcon()->toolTip(), QStringLiteral("mivra"));
        QCOMPARE(icon(), MenuBarController::iconImage(false));
        QCOMPARE(updateRow(), QStringLiteral("Check for Updates…"));
    }

    // "Settings…" opens the account settings on the details tab in the main window and brings it
    // forward; the separate settings window, when open, stays as it is.
    void traySettingsOpensTheAccountSettings()
    {
        AppFixture f;
        QWindow main;
        main.resize(980, 620);
        f.app->focus()->addMainWindow(&main);
        f.app->focus()->setOpenMainWindow([&] { main.show(); });
        f.app->navigator()->select(Section::Calendar);
        MenuBarController tray(f.app.get());
        tray.trigger(QStringLiteral("openSettings"));
        QCOMPARE(f.app->navigator()->route(), SettingsRoute::Account);
        QCOMPARE(f.app->navigator()->accountTab(), AccountSettingsTab::Details);
        QVERIFY(main.isVisible()); // closed to the tray, it came back
        QVERIFY(!f.app->settingsWindowShown());

        // The separate settings window comes forward when asked for while it is open.
        QSignalSpy raise(f.app.get(), &App::settingsWindowRaiseRequested);
        f.app->openSettingsWindow();
        QVERIFY(f.app->settingsWindowShown());
        QCOMPARE(raise.size(), 0);
        f.app->openSettingsWindow();
        QCOMPARE(raise.size(), 1);
    }

    void liveSnapshotsStayUntilBothFinalAssetsArrive()
    {
        AppFixture f;
        LiveSnapshots &snapshots = *f.app->snapshots();
        snapshots.store(QStringLiteral("m1"), QStringLiteral("snapshot"));
        QVERIFY(f.app->meetingInProgress());
        snapshots.markFinalSummaryResolved(QStringLiteral("m1"));
        QCOMPARE(snapshots.count(), 1);
        snapshots.markFinalTranscriptResolved(QStringLiteral("m1"));
        QCOMPARE(snapshots.count(), 0);
        QVERIFY(!f.app->meetingInProgress());

        // A meeting with nothing kept (every page showing a summary marks it) changes nothing.
        QSignalSpy changed(&snapshots, &LiveSnapshots::changed);
        snapshots.markFinalSummaryResolved(QStringLiteral("m2"));
        QVERIFY(!snapshots.isSummaryResolved(QStringLiteral("m2")));
        snapshots.markFinalTranscriptResolved(QStringLiteral("m2"));
        QCOMPARE(changed.size(), 0);
    }

    // A recording's snapshot is followed in the workspace it was made in: after a switch to
    // another workspace (where the service does not know the meeting) it stays kept, and it goes
    // once its own workspace reports the meeting given up.
    void aKeptSnapshotIsFollowedInItsOwnWorkspace()
    {
        AppFixture f;
        f.signIn();
        QTRY_COMPARE(f.app->auth()->activeTeamId(), std::optional(QStringLiteral("tm_lumen")));
        const QString meeting = QStringLiteral("design-crit-0310"); // in a call in tm_lumen
        f.app->snapshots()->store(meeting, QStringLiteral("snapshot"), QStringLiteral("tm_lumen"));
        f.app->auth()->selectTeam(QStringLiteral("tm_side"));
        LiveSnapshotsFollow::followService(f.app->snapshots(), f.app->api(), f.app->auth(), 20);
        const auto asked = [&] {
            return f.requests(QStringLiteral("GET /team/tm_lumen/reviews/%1 200").arg(meeting)) +
                   f.requests(QStringLiteral("GET /team/tm_side/reviews/%1 404").arg(meeting));
        };
        QTRY_VERIFY(asked() >= 2 || f.app->snapshots()->count() == 0);
        QCOMPARE(f.app->snapshots()->count(), 1);
        QVERIFY(f.app->meetingInProgress());

        QJsonArray reviews = f.service->state().value(QStringLiteral("reviews")).toArray();
        for (QJsonValueRef value : reviews) {
            QJsonObject review = value.toObject();
            if (review.value(QStringLiteral("uriId")).toString() == meeting) {
                review.insert(QStringLiteral("status"), QStringLiteral("failed"));
                value = review;
            }
        }
        f.service->state().insert(QStringLiteral("reviews"), reviews);
        QTRY_COMPARE(f.app->snapshots()->count(), 0);
    }

    // A look at a kept snapshot that fails (an error answer, a cut connection) keeps the snapshot
    // and looks again; once the service says the meeting is finished it goes.
    void aKeptSnapshotOutlivesAFailedLook_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("service error") << false;
        QTest::newRow("connection dropped") << true;
    }
    void aKeptSnapshotOutlivesAFailedLook()
    {
        QFETCH(bool, dropped);
        AppFixture f;
        f.signIn();
        QTRY_VERIFY(f.app->auth()->activeTeamId());
        const QString meeting = QStringLiteral("design-crit-0310");
        const QString route = QStringLiteral("/team/:teamId/reviews/:uriId");
        int looks = 0;
        f.service->override(
            "GET", route,
            [dropped, &looks](const LocalService::Request &, LocalService::Reply &reply) {
                ++looks;
                if (dropped)
                    reply.drop();
                else
                    reply.error(500, QStringLiteral("internal"), QStringLiteral("Service down"));
            });
        f.app->snapshots()->store(meeting, QStringLiteral("snapshot"), QStringLiteral("tm_lumen"));
        LiveSnapshotsFollow::followService(f.app->snapshots(), f.app->api(), f.app->auth(), 20);
        QTRY_VERIFY(looks >= 2);
        QCOMPARE(f.app->snapshots()->count(), 1);

        f.service->dropOverride("GET", route);
        QJsonArray reviews = f.service->state().value(QStringLiteral("reviews")).toArray();
        for (QJsonValueRef value : reviews) {
            QJsonObject review = value.toObject();
            if (review.value(QStringLiteral("uriId")).toString() == meeting) {
                review.insert(QStringLiteral("status"), QStringLiteral("failed"));
                value = review;
            }
        }
        f.service->state().insert(QStringLiteral("reviews"), reviews);
        QTRY_COMPARE(f.app->snapshots()->count(), 0);
    }

    // The link opener answers what the desktop answered.
    void linkOpenerSaysWhetherTheAddressWasTaken()
    {
        AppFixture f;
        const QUrl link(QStringLiteral("https://example.com/page"));
        QVERIFY(f.app->linkOpener()->open(link));
        f.opens = false;
        QVERIFY(!f.app->linkOpener()->open(link));
    }

    void meetingLinksOpenMeetings()
    {
        AppFixture f;
        f.signIn();
        f.app->links()->handleIncomingURL(
            QUrl(QStringLiteral("mivra://meeting/harbor-discovery-call")));
        QTRY_COMPARE(f.openedUriId(), QStringLiteral("harbor-discovery-call"));
        QCOMPARE(f.requests(QStringLiteral("GET /team/tm_lumen/reviews 200")), 1);

        // Not on the first page (or not there at all): the meeting itself is asked for.
        QSignalSpy unavailable(f.app->links(), &DeepLinks::meetingUnavailable);
        f.app->links()->handleIncomingURL(
            QUrl(QStringLiteral("mivra://meeting/no-such-meeting/extra")));
        QTRY_COMPARE(unavailable.size(), 1);
        QCOMPARE(unavailable.at(0).at(0).toString(), QStringLiteral("Meeting unavailable"));
        QCOMPARE(f.requests(QStringLiteral("GET /team/tm_lumen/reviews 200")), 2);

        // A bare "meeting" link opens nothing.
        const qsizetype before = f.service->requestLog().size();
        f.app->links()->handleIncomingURL(QUrl(QStringLiteral("mivra://meeting/")));
        QTest::qWait(100);
        QCOMPARE(f.service->requestLog().size(), before);

        // A newer link wins: the older one drops its answers and asks nothing more.
        f.app->navigator()->closeMeeting();
        f.app->links()->openMeeting(QStringLiteral("no-such-meeting"));
        f.app->links()->openMeeting(QStringLiteral("harbor-discovery-call"));
        QTRY_COMPARE(f.openedUriId(), QStringLiteral("harbor-discovery-call"));
        QTest::qWait(200);
        QCOMPARE(unavailable.size(), 1);
        QCOMPARE(f.requests(QStringLiteral("GET /team/tm_lumen/reviews/no-such-meeting 404")), 1);
    }

    // A time to show travels with the opening that asks for it, by record or by id (the links look
    // the id up and keep the time); an opening without one drops a time still waiting.
    void openingsCarryTheirSeek()
    {
        AppFixture f;
        f.signIn();
        Navigator *nav = f.app->navigator();
        nav->open(MeetingRecord(QStringLiteral("r1"), QString()), 42.0);
        QCOMPARE(nav->pendingSearchSeek(), std::optional<double>(42));
        nav->open(MeetingRecord(QStringLiteral("r2"), QString()));
        QCOMPARE(nav->openedMeetingId(), QStringLiteral("r2"));
        QCOMPARE(nav->pendingSearchSeek(), std::nullopt);

        nav->openMeetingId(QStringLiteral("harbor-discovery-call"), 7.5);
        QTRY_COMPARE(f.openedUriId(), QStringLiteral("harbor-discovery-call"));
        QCOMPARE(nav->pendingSearchSeek(), std::optional<double>(7.5));
        QCOMPARE(nav->takePendingSearchSeek(), std::optional<double>(7.5));
        QCOMPARE(nav->pendingSearchSeek(), std::nullopt);
    }

    void otherLinksGoToTheSignInCallback()
    {
        AppFixture f;
        f.app->auth()->signInViaWebsite();
        QUrl link = TestSupport::signInCallback(QStringLiteral("token=demo-token&teamId=tm_lumen"));
        link.setHost(QStringLiteral("anything"));
        f.app->links()->handleIncomingURL(link);
        QCOMPARE(f.app->auth()->state(), AuthManager::State::Validating);
        QTRY_VERIFY(f.app->auth()->isSignedIn());
    }

    void menuRows_data()
    {
        QTest::addColumn<MenuBarModel::Snapshot>("snapshot");
        QTest::addColumn<QStringList>("rows");
        MenuBarModel::Snapshot idle;
        idle.userName.reset();
        QTest::newRow("signed out, idle")
            << idle
            << QStringList{
                   "mivra", "-",          "Sign in to mivra",   "-",         "Start recording",
                   "-",     "Open mivra", "Check for Updates…", "Settings…", "-",
                   "Quit"};
        MenuBarModel::Snapshot recording = idle;
        recording.userName = QStringLiteral("Ana Ortiz");
        recording.recorderPhase = Recorder::Phase::Recording;
        recording.detectedPlatform = QStringLiteral("Zoom");
        recording.pendingUploads = 3;
        recording.availableVersion = QStringLiteral("2.4.1");
        QTest::newRow("recording") << recording
                                   << QStringList{"mivra",
                                                  "-",
                                                  "Ana Ortiz",
                                                  "-",
                                                  "Stop and save",
                                                  "Discard recording",
                                                  "Pending uploads (3)",
                                                  "-",
                                                  "Open mivra",
                                                  "Update to mivra 2.4.1…",
                                                  "Settings…",
                                                  "-",
                                                  "Quit"};
        MenuBarModel::Snapshot bot = idle;
        bot.liveBotStatus = QStringLiteral("in_call");
        bot.liveBotTitle = QStringLiteral("Weekly");
        bot.detectedPlatform = QStringLiteral("Microsoft Teams");
        bot.detectedTitle = QStringLiteral("Weekly | Microsoft Teams");
        QTest::newRow("bot in the detected call")
            << bot
            << QStringList{"mivra",
                           "-",
                           "Sign in to mivra",
                           "-",
                           "Bot is recording: Weekly",
                           "Open live meeting",
                           "Show live overlay",
                           "-",
                           "Microsoft Teams: Weekly | Microsoft Teams",
                           "Record detected meeting",
                           "-",
                           "Open mivra",
                           "Check for Updates…",
                           "Settings…",
                           "-",
                           "Quit"};
        MenuBarModel::Snapshot recorded = idle;
        recorded.liveBotStatus = QStringLiteral("recorded");
        recorded.liveBotTitle = QStringLiteral("Done");
        QTest::newRow("bot finished") << recorded
                                      << QStringList{"mivra",
                                                     "-",
                                                     "Sign in to mivra",
                                                     "-",
                                                     "Invite Notetaker: Done",
                                                     "Open live meeting",
                                                     "-",
                                                     "Start recording",
                                                     "-",
                                                     "Open mivra",
                                                     "Check for Updates…",
                                                     "Settings…",
                                                     "-",
                                                     "Quit"};
    }
    void menuRows()
    {
        QFETCH(MenuBarModel::Snapshot, snapshot);
        QFETCH(QStringList, rows);
        QCOMPARE(texts(MenuBarModel::build(snapshot)), rows);
    }

    void menuStatusAndStartRow()
    {
        MenuBarModel::Snapshot s;
        QCOMPARE(MenuBarModel::statusSubtitle(s), QStringLiteral("Watching for meetings"));
        s.detectionEnabled = false;
        QCOMPARE(MenuBarModel::statusSubtitle(s), QStringLiteral("Meeting detection off"));
        s.recorderPhase = Recorder::Phase::Recording;
        s.elapsedSeconds = 3725;
        QCOMPARE(MenuBarModel::statusSubtitle(s), QStringLiteral("Recording · 1:02:05"));
        s.recorderPhase = Recorder::Phase::Uploading;
        for (const Entry &e : MenuBarModel::build(s)) {
            if (e.action == QLatin1String("startRecording"))
                QVERIFY(!e.enabled);
            QVERIFY(e.action != QLatin1String("stopRecording"));
        }
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(AppTests, Widgets)
#include "tst_appstate.moc"
