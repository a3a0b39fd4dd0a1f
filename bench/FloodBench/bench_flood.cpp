// Every screen of the window over a flooded service: the local service runs as a program of its
// own with "--flood N" (every list of every answer and event grown to N entries, 10,000 unless
// told) and "--flood-text M" (every text a person would write grown to M characters), and the
// window signed in to it opens one screen after another. One line per screen: the window thread's
// longest stretch while the screen loads (until the client has nothing under way or decoding and
// the service has been quiet a second), its longest stretch in the two seconds after, its busy
// share (processor time over wall time) at rest over the rest time that follows (10 s unless
// told), and this process's resident memory then.
//   bench_flood [--entries N] [--text M] [--repeat-ids] [--rest SECONDS] [--only WORDS]...
// "--only" (given again for more) takes screens whose name has the words, or matches them as a
// regular expression ("live page|overlay" runs the live page, then the overlay's tabs, as the
// whole run leaves them to one another).
// FLOOD_BENCH_DETAIL=1 writes every stretch over 50 ms and every request to standard error.
// The last screens are a recording's: its live screen and the call overlay's tabs, recording from
// a private sound server whose inputs are silent; the service hears a sample call on the live
// socket at once (as it has no speech to recognise) and floods its lines, notes and the
// assistant's answers like any other. A recording's feeds never rest, so those screens have
// loaded once what they show arrived and nothing is being decoded.
// The heap is the program's: one arena for every thread, handed back once the window is still.

#include "API/APIClient.h"
#include "App/App.h"
#include "Auth/AuthManager.h"
#include "Automation/CallAssistantHost.h"
#include "Automation/OverlaySource.h"
#include "BenchCentre.h"
#include "BenchMeasures.h"
#include "BuildPaths.h"
#include "ClientIdle.h"
#include "Contracts/AskDock.h"
#include "Contracts/Navigation.h"
#include "Contracts/Navigator.h"
#include "Contracts/WindowChrome.h"
#include "Features/Ask/AskDockModel.h"
#include "Features/Calendar/CalendarPageModel.h"
#include "Features/LiveMeeting/LiveMeetingModel.h"
#include "Features/MeetingPage/MeetingPageModel.h"
#include "Features/Overlay/MeetingOverlayController.h"
#include "Features/Overlay/MeetingOverlayState.h"
#include "Features/Overlay/OverlayContentModel.h"
#include "Features/Search/SearchOverlayModel.h"
#include "LocalServiceProgram.h"
#include "PulseServer.h"
#include "Recorder/RecordingController.h"
#include "UI/Shell/IdleMemoryRelease.h"
#include "Uploads/PendingUploadManager.h"
#include "WaitFor.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 loadingTargetMs = 200;
constexpr qint64 afterTargetMs = 50;
constexpr double restTargetPercent = 2;
constexpr double memoryTargetMb = 400;

struct Screen {
    QString name;
    std::function<void()> open;
    // Extra condition of a loaded screen beside the service and the client being quiet.
    std::function<bool()> ready = [] { return true; };
    // A recording's screen: its feeds keep asking, so the service is never quiet; loaded once
    // `ready` holds and nothing is being decoded.
    bool recording = false;
};

// A timer due every 2 ms: the longest wait between its turns is the window thread's longest
// stretch of work since it was last read.
class Heartbeat {
public:
    Heartbeat()
    {
        m_clock.start();
        start();
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            const qint64 now = m_clock.elapsed();
            const qint64 gap = now - m_last;
            if (gap > 50 && qEnvironmentVariableIsSet("FLOOD_BENCH_DETAIL"))
                QTextStream(stderr) << "  stretch of " << gap << " ms" << Qt::endl;
            m_longest = std::max(m_longest, gap);
            m_last = now;
        });
    }
    void start()
    {
        m_last = m_clock.elapsed();
        m_longest = 0;
        m_timer.setInterval(2);
        m_timer.start();
    }
    // Stopped, so it costs nothing while the window is measured at rest.
    void stop() { m_timer.stop(); }
    qint64 take()
    {
        const qint64 longest = m_longest;
        m_longest = 0;
        return longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Lets the event loop run for `ms`, idle when there is nothing to do.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds (looked at every 20 ms) or `ms` passed; whether it held.
bool waitUntil(const std::function<bool()> &done, int ms)
{
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    bool held = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        held = done();
        if (held || timer.elapsed() >= ms)
            loop.quit();
    });
    poll.start();
    loop.exec();
    return held;
}

// The window's own QML children (its root view and the pages under it) are the window's
// objects, not its content item's: they are looked for from the window.
template <typename T> T *findModel(QQuickWindow &window)
{
    const QList<T *> found = window.findChildren<T *>();
    return found.isEmpty() ? nullptr : found.last();
}

} // namespace

int main(int argc, char **argv)
{
#ifdef __GLIBC__
    // As the program's main: one heap for every thread.
    mallopt(M_ARENA_MAX, 1);
#endif
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption entriesOption(u"entries"_s, u"Entries of every list."_s, u"N"_s,
                                           u"10000"_s);
    const QCommandLineOption textOption(u"text"_s, u"Characters of every text."_s, u"M"_s,
                                        u"2000"_s);
    const QCommandLineOption repeatOption(u"repeat-ids"_s, u"Copies keep their entry's ids."_s);
    const QCommandLineOption restOption(u"rest"_s, u"Seconds at rest per screen."_s, u"s"_s,
                                        u"10"_s);
    const QCommandLineOption onlyOption(
        u"only"_s, u"Only screens whose name has WORDS or matches them as a pattern."_s,
        u"WORDS"_s);
    parser.addOptions({entriesOption, textOption, repeatOption, restOption, onlyOption});
    parser.process(app);
    const int restMs = std::max(1, parser.value(restOption).toInt()) * 1000;
    const bool detail = qEnvironmentVariableIsSet("FLOOD_BENCH_DETAIL");

    // The recording's sound server (set for this process before anything opens the sound).
    DesktopKit::PulseServer pulse;
    QString noSound;
    const bool sound = pulse.start(&noSound);
    QProcess service;
    QStringList floodArguments{u"--no-speech"_s,  u"--scripted-lines"_s,
                               u"--flood"_s,      parser.value(entriesOption),
                               u"--flood-text"_s, parser.value(textOption)};
    if (parser.isSet(repeatOption))
        floodArguments << u"--flood-repeat-ids"_s;
    const QUrl base = TestSupport::startLocalServiceProgram(
        service, TestSupport::builtProgram(u"mivra-local-service"_s), floodArguments, true);
    if (base.isEmpty()) {
        QTextStream(stderr) << "the local service did not start" << Qt::endl;
        return 1;
    }
    // When the service last answered: a screen has loaded once it has been quiet a while.
    QElapsedTimer clock;
    clock.start();
    qint64 lastAnswerAt = 0;
    QObject::connect(&service, &QProcess::readyReadStandardError, &service, [&] {
        const QByteArray lines = service.readAllStandardError();
        lastAnswerAt = clock.elapsed();
        if (detail)
            QTextStream(stderr) << lines;
    });

    TestSupport::BenchCentre bench(base);
    App &centre = *bench.app;
    // What the program's start-up adds to the centre: the recorder, the uploads and the Ask dock.
    centre.setRecording(new RecordingController(centre.api(), centre.auth(), &centre));
    centre.setUploads(
        new PendingUploadManager(centre.api(), centre.auth(), centre.recorder(), &centre));
    centre.setAskDock(new AskDockModel(centre.api(), centre.auth(), centre.navigator(),
                                       centre.linkOpener(), bench.defaults, &centre));
    auto *callAssistant =
        new CallAssistantHost(centre.api(), centre.auth(), &bench.defaults, &centre);
    callAssistant->setRecorder(centre.recorder());
    centre.setCallAssistant(callAssistant);
    if (!bench.signIn()) {
        QTextStream(stderr) << "sign-in failed" << Qt::endl;
        return 1;
    }
    // The program's own window, as its start-up loads it; it opens on the uploads, so every
    // screen measured below is loaded when it is opened.
    centre.navigator()->select(Section::Uploading);
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    engine.load(QUrl(u"qrc:/Mivra/Shell/Main.qml"_s));
    auto *shown = engine.rootObjects().isEmpty()
                      ? nullptr
                      : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!shown) {
        QTextStream(stderr) << "the window did not load" << Qt::endl;
        return 1;
    }
    QQuickWindow &window = *shown;
    new Shell::IdleMemoryRelease(&window); // the window owns it, as in the program
    window.resize(1400, 900);
    // The call overlay in the window's engine, as the program makes it; shown over the recording.
    MeetingOverlayController overlay(centre.api(), centre.auth(), &engine, &bench.defaults);
    overlay.content()->setNotesKeeper(centre.notesKeeper());
    overlay.setCallAssistant(callAssistant);
    centre.chrome()->setWindowWidth(1400);
    Navigator *navigator = centre.navigator();
    WindowChrome *chrome = centre.chrome();
    AskDock *askDock = centre.askDock();
    const QString meeting = u"weekly-product-sync-0224"_s;

    const auto meetingPage = [&] { return findModel<MeetingPageModel>(window); };
    const auto calendar = [&](CalendarPageModel::Mode mode) {
        navigator->select(Section::Calendar);
        spin(50);
        if (auto *model = findModel<CalendarPageModel>(window))
            model->setMode(mode);
    };
    const auto recording = [&] {
        if (!centre.recorder()->isBusy())
            centre.startRecordingAndOpen();
    };
    // The live screen is a repeater's delegate, reached by the items' tree.
    const auto liveScreen = [&]() -> LiveMeetingModel * {
        QList<QQuickItem *> items{window.contentItem()};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeLast();
            if (auto *model =
                    item->findChild<LiveMeetingModel *>(QString(), Qt::FindDirectChildrenOnly))
                return model;
            items.append(item->childItems());
        }
        return nullptr;
    };
    const auto overlayTab = [&](MeetingOverlayState::Tab tab) {
        recording();
        if (!overlay.isShown())
            overlay.show(OverlaySource::local(centre.recorder()));
        overlay.state()->setTab(tab);
        overlay.state()->setExpanded(true);
    };
    const auto overlayShown = [&] {
        return centre.recorder()->phase() == Recorder::Phase::Recording && overlay.isShown() &&
               overlay.contentWindow() && overlay.contentWindow()->isExposed();
    };
    std::vector<Screen> screens{
        {u"Today"_s, [&] { navigator->select(Section::Today); }},
        {u"Meetings home"_s, [&] { navigator->select(Section::Home); }},
        {u"search"_s,
         [&] {
             chrome->setShowSearch(true);
             chrome->setProperty("searchQuery", u"sync"_s);
             // The overlay's field submitted: every hit the service finds.
             if (auto *search = findModel<SearchOverlayModel>(window)) {
                 search->setQuery(u"sync"_s);
                 search->runSearch();
             }
         },
         [&] {
             const SearchOverlayModel *search = findModel<SearchOverlayModel>(window);
             return search && search->showResults() && !search->busy();
         }},
        {u"meeting page (summary, transcript, insights, playback)"_s,
         [&] {
             chrome->setShowSearch(false);
             navigator->openMeetingId(meeting);
         },
         [&] { return meetingPage() && !meetingPage()->model()->loading(); }},
        {u"meeting page notes"_s,
         [&] {
             if (MeetingPageModel *page = meetingPage())
                 page->setMainTab(MeetingTab::Notes);
         }},
        {u"meeting page highlights"_s,
         [&] {
             if (MeetingPageModel *page = meetingPage()) {
                 page->setMainTab(MeetingTab::Summary);
                 page->setTranscriptTab(TranscriptTab::Highlights);
             }
         }},
        {u"calendar month"_s, [&] { calendar(CalendarPageModel::Mode::Month); }},
        {u"calendar week"_s, [&] { calendar(CalendarPageModel::Mode::Week); }},
        {u"calendar day"_s, [&] { calendar(CalendarPageModel::Mode::Day); }},
        {u"action items"_s, [&] { navigator->select(Section::ActionItems); }},
        {u"action item editor and evidence"_s, [&] { navigator->openActionItem(u"ai_01"_s); }},
        {u"Ask with an answer"_s,
         [&] {
             navigator->select(Section::Home);
             askDock->ask(u"What did we decide about pricing?"_s);
         }},
        {u"Ask's earlier chats"_s,
         [&] {
             askDock->setOpen(false);
             spin(50);
             askDock->setOpen(true);
         }},
        {u"settings: account details"_s,
         [&] {
             askDock->setOpen(false);
             navigator->openAccountSettings(AccountSettingsTab::Details);
         }},
        {u"settings: integrations"_s,
         [&] { navigator->openAccountSettings(AccountSettingsTab::Integrations); }},
        {u"settings: API tokens"_s,
         [&] { navigator->openAccountSettings(AccountSettingsTab::ApiTokens); }},
        {u"settings: security"_s,
         [&] { navigator->openAccountSettings(AccountSettingsTab::Security); }},
        {u"settings: desktop"_s,
         [&] { navigator->openAccountSettings(AccountSettingsTab::Desktop); }},
        {u"settings: workspace general"_s,
         [&] { navigator->openTeamSettings(TeamSettingsTab::General); }},
        {u"settings: members"_s, [&] { navigator->openTeamSettings(TeamSettingsTab::Members); }},
        {u"settings: contacts"_s, [&] { navigator->openTeamSettings(TeamSettingsTab::Contacts); }},
        {u"settings: topic trackers"_s,
         [&] { navigator->openTeamSettings(TeamSettingsTab::Topics); }},
        {u"status"_s, [&] { navigator->select(Section::Status); }},
        {u"uploads"_s, [&] { navigator->select(Section::Uploading); }},
        {u"live page during a recording"_s, recording,
         [&] {
             LiveMeetingModel *live = liveScreen();
             return live && live->running() && live->hasMeeting() &&
                    live->transcript()->rowCount() > 0;
         },
         true},
        {u"overlay live notes"_s, [&] { overlayTab(MeetingOverlayState::Tab::LiveNotes); },
         overlayShown, true},
        {u"overlay transcript"_s, [&] { overlayTab(MeetingOverlayState::Tab::Transcript); },
         overlayShown, true},
        {u"overlay meeting notes"_s, [&] { overlayTab(MeetingOverlayState::Tab::MeetingNotes); },
         overlayShown, true},
        {u"overlay assistant"_s, [&] { overlayTab(MeetingOverlayState::Tab::Assistant); },
         overlayShown, true},
    };

    TestSupport::waitFor([&] { return window.isExposed(); }, 5000);
    spin(500);
    Heartbeat heartbeat;
    QTextStream out(stdout);
    out << "FloodBench: " << parser.value(entriesOption) << " entries a list, texts of "
        << parser.value(textOption) << " characters"
        << (parser.isSet(repeatOption) ? ", ids repeated" : ", ids unique") << "; targets: < "
        << loadingTargetMs << " ms while loading, < " << afterTargetMs << " ms after, < "
        << restTargetPercent << " % at rest over " << restMs / 1000 << " s, < " << memoryTargetMb
        << " MB" << Qt::endl;
    // Each "--only" takes the screens whose name has its words or matches them as a pattern.
    const QStringList only = parser.values(onlyOption);
    const auto chosen = [&only](const QString &name) {
        if (only.isEmpty())
            return true;
        return std::any_of(only.cbegin(), only.cend(), [&name](const QString &words) {
            const QRegularExpression pattern(words, QRegularExpression::CaseInsensitiveOption);
            return name.contains(words, Qt::CaseInsensitive) ||
                   (pattern.isValid() && name.contains(pattern));
        });
    };
    int missed = 0;
    for (const Screen &screen : screens) {
        if (!chosen(screen.name))
            continue;
        if (screen.recording && !sound) {
            out << "FloodBench " << screen.name << ": not measured (no sound server: " << noSound
                << ")" << Qt::endl;
            continue;
        }
        if (detail)
            QTextStream(stderr) << screen.name << Qt::endl;
        heartbeat.start();
        const qint64 openedAt = clock.elapsed();
        lastAnswerAt = openedAt;
        screen.open();
        // Loaded: nothing of the client's under way or decoding, the service quiet for a second,
        // and the screen's own condition; at most a minute.
        const bool loaded = waitUntil(
            [&] {
                if (clock.elapsed() - openedAt <= 1500)
                    return false;
                if (screen.recording)
                    return screen.ready() && TestSupport::poolsIdle();
                return clock.elapsed() - lastAnswerAt > 1000 &&
                       TestSupport::clientIdle(centre.api()->session()) && screen.ready();
            },
            60000);
        const qint64 loadMs = clock.elapsed() - openedAt;
        const qint64 loading = heartbeat.take();
        // After: two seconds of the loaded screen, every stretch noted.
        spin(2000);
        const qint64 after = heartbeat.take();
        heartbeat.stop();
        const double threadBefore = TestSupport::threadCpuMs();
        const double processBefore = TestSupport::processCpuMs();
        QElapsedTimer rest;
        rest.start();
        spin(restMs);
        const double restWall = rest.nsecsElapsed() / 1e6;
        const double threadShare = (TestSupport::threadCpuMs() - threadBefore) / restWall * 100;
        const double processShare = (TestSupport::processCpuMs() - processBefore) / restWall * 100;
        const double memoryMb = TestSupport::residentKiB() / 1024.0;
        const bool within = loaded && loading < loadingTargetMs && after < afterTargetMs &&
                            threadShare < restTargetPercent && memoryMb < memoryTargetMb;
        missed += within ? 0 : 1;
        out << "FloodBench " << screen.name << ": longest stretch while loading " << loading
            << " ms (" << (loaded ? u"loaded in %1 ms"_s.arg(loadMs) : u"not loaded in 60 s"_s)
            << "), after " << after << " ms; at rest " << QString::number(threadShare, 'f', 2)
            << " % (the whole process " << QString::number(processShare, 'f', 2) << " %); "
            << QString::number(memoryMb, 'f', 0) << " MB" << (within ? "" : " -- MISSES")
            << Qt::endl;
    }
    if (centre.recorder()->isBusy()) {
        overlay.hide();
        centre.recorder()->discard();
        waitUntil([&] { return !centre.recorder()->isBusy(); }, 10000);
    }
    const TestSupport::BenchNoise noise = TestSupport::measureBenchNoise();
    out << "FloodBench: " << missed << " screens miss a target; this machine stretches "
        << QString::number(noise.bestMs, 'f', 2) << " ms of fixed work up to "
        << QString::number(noise.worstMs, 'f', 2) << " ms" << Qt::endl;
    service.terminate();
    service.waitForFinished(5000);
    return missed == 0 ? 0 : 1;
}
