// The window's way to the overlay, with the automation as the program's overlay over a notetaker
// meeting of the local service: the tray's rows of the live meeting and the detected call, the
// meeting page's "Overlay" button, the call prompt's notetaker status (asked afresh before an
// invite), and a recording started here that takes the live notetaker meeting's call.

#include "API/MeetingsApi.h"
#include "API/Models/MeetingRecords.h"
#include "App/App.h"
#include "App/CallPromptService.h"
#include "AutomationHarness.h"
#include "AutomationTests.h"
#include "Await.h"
#include "ClientIdle.h"
#include "Features/MeetingPage/MeetingPageModel.h"
#include "LocalServiceFixture.h"
#include "MivraAccounts/AccountStore.h"
#include "Notetaker.h"
#include "Preferences/Config.h"
#include "Preferences/DesktopPrefs.h"
#include "Preferences/UserDefaults.h"
#include "SignInLink.h"
#include "SignedInService.h"
#include "Tray/MenuBarController.h"
#include "Tray/MenuBarModel.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::await;

namespace {

const QString kPromptCallUrl = QStringLiteral("https://meet.google.com/ovl-abcd-efg");

// A notetaker meeting of the local service, in the call (recording) once this returns.
std::optional<Review> notetakerInCall(APIClient &api, const QString &team, const QString &title)
{
    await(api.meetings().inviteBot(team, title, kPromptCallUrl));
    std::optional<Review> found;
    (void)QTest::qWaitFor(
        [&] {
            for (const Review &review :
                 await(api.meetings().listReviews(team, {}, QStringLiteral("in_call"))).reviews)
                if (review.displayTitle() == title && RecordingAutomation::isLiveReview(review))
                    found = review;
            return found.has_value();
        },
        10000);
    return found;
}

QStringList actions(const MenuBarModel::Snapshot &snapshot)
{
    QStringList out;
    for (const MenuBarModel::Entry &entry : MenuBarModel::build(snapshot))
        if (!entry.action.isEmpty())
            out << entry.action;
    return out;
}

// The program's own centre against a local service whose notetaker stays in its calls, with a
// private profile, signed in through the shown link.
struct SignedInApp {
    std::unique_ptr<LocalService::Server> service = TestSupport::startLocalService();
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    std::unique_ptr<App> app;

    SignedInApp()
    {
        service->notetaker().setOptions({100, 60000});
        Config::setAPIURL(service->baseUrl().toString());
        Config::setAPIURL(defaults, service->baseUrl().toString());
        App::Services services;
        services.accountStore =
            std::make_shared<MivraAccounts::AccountStore>(dir.filePath(QStringLiteral("accounts")));
        services.openExternalUrl = [](const QUrl &) { return true; };
        app = std::make_unique<App>(defaults, services);
        app->auth()->signInViaWebsite();
        app->auth()->handleCallback(
            TestSupport::signInCallback(QStringLiteral("token=demo-token")));
    }
    bool ready() const { return app->auth()->isSignedIn() && app->auth()->activeTeamId(); }
};

} // namespace

void OverlayContractTests::trayItemsReachTheOverlay()
{
    SignedInApp signedIn;
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    App &app = *signedIn.app;
    const std::optional<Review> live =
        notetakerInCall(*app.api(), *app.auth()->activeTeamId(), QStringLiteral("Tray call"));
    QVERIFY(live);

    AutomationHarness h(app.api(), app.auth());
    QSignalSpy overlayChanged(&app, &App::overlayChanged);
    app.setOverlay(h.automation.get());
    QCOMPARE(overlayChanged.size(), 1);
    MenuBarController tray(&app);
    // Nothing fetched yet: no notetaker rows.
    QVERIFY(!tray.snapshot().liveBotStatus);
    QSignalSpy fetched(h.automation.get(), &RecordingAutomation::botReviewsFetched);
    h.automation->refreshBotReviews();
    QTRY_COMPARE(fetched.size(), 1);
    h.automation->botPrompt()->dismiss();

    const MenuBarModel::Snapshot snapshot = tray.snapshot();
    QCOMPARE(snapshot.liveBotStatus.value_or(QString()), QStringLiteral("in_call"));
    QCOMPARE(snapshot.liveBotTitle, QStringLiteral("Tray call"));
    QVERIFY(actions(snapshot).contains(QStringLiteral("openLiveMeeting")));
    QVERIFY(actions(snapshot).contains(QStringLiteral("showLiveOverlay")));

    tray.trigger(QStringLiteral("showLiveOverlay"));
    QCOMPARE(h.presenter.shown(), QStringLiteral("remote-") + live->id);

    // The live meeting in hand opens as it is, without asking for it again.
    QSignalSpy requested(app.navigator(), &Navigator::meetingRequested);
    const qsizetype asked = signedIn.service->requestLog().size();
    tray.trigger(QStringLiteral("openLiveMeeting"));
    QCOMPARE(requested.size(), 0);
    QCOMPARE(app.navigator()->openedMeeting().uriId(), live->uriId);
    QVERIFY(app.navigator()->openedMeeting().review());
    QCOMPARE(app.navigator()->openedMeeting().title(), QStringLiteral("Tray call"));
    QCOMPARE(signedIn.service->requestLog().size(), asked);

    // The overlay's open button opens the watched meeting's page.
    std::optional<QString> opened;
    h.automation->onOpenMeeting = [&](const Review &review) { opened = review.uriId; };
    Q_EMIT h.presenter.openAppRequested();
    QCOMPARE(opened.value_or(QString()), live->uriId);

    // The detected call's pill: closed live view first, then the pill of the call on screen.
    Q_EMIT h.presenter.closeRequested();
    h.detected = AutomationHarness::call(QStringLiteral("Another call - Google Meet"),
                                         QStringLiteral("https://meet.google.com/zzz-zzzz-zzz"));
    h.automation->handleBotReviews({}); // no notetaker meeting for it
    tray.trigger(QStringLiteral("showMeetingPill"));
    QCOMPARE(h.presenter.shown(), QStringLiteral("detected-") + h.detected->id());
    int recorderOpened = 0;
    h.automation->onOpenRecorder = [&] { ++recorderOpened; };
    Q_EMIT h.presenter.openAppRequested();
    QCOMPARE(recorderOpened, 1);
}

void OverlayContractTests::toolbarButtonReachesTheOverlay()
{
    SignedInService f;
    QVERIFY(f.ready());
    f.service->notetaker().setOptions({100, 60000});
    const std::optional<Review> live =
        notetakerInCall(*f.api, f.team(), QStringLiteral("Page call"));
    QVERIFY(live);
    AutomationHarness h(f.api.get(), f.auth.get());
    MeetingPageModel page;
    page.setApi(f.api.get());
    page.setTeamId(f.team());
    page.setMeeting(MeetingRecords::of(*live));
    page.setOverlay(h.automation.get());
    // Not polled yet: the automation asks the service, then shows the live view.
    Q_EMIT page.overlayRequested();
    QTRY_COMPARE(h.presenter.shown(), QStringLiteral("remote-") + live->id);
    QVERIFY(!h.automation->botPrompt()->isShown());
}

void OverlayContractTests::callPromptFollowsTheNotetaker()
{
    SignedInService f;
    QVERIFY(f.ready());
    f.service->notetaker().setOptions({100, 60000});
    QVERIFY(notetakerInCall(*f.api, f.team(), QStringLiteral("Prompt call")));
    AutomationHarness h(f.api.get(), f.auth.get());
    const DetectedMeeting call =
        AutomationHarness::call(QStringLiteral("Prompt call - Google Meet"), kPromptCallUrl);
    h.detected = call;
    CallPromptService::Services services;
    services.api = f.api.get();
    services.auth = f.auth.get();
    services.recorder = [&h] { return &h.recorder; };
    services.overlay = [&h] { return h.automation.get(); };
    CallPromptService prompt(services);
    QSignalSpy prompted(&prompt, &CallPrompt::meetingPromptRequested);
    QSignalSpy followed(&prompt, &CallPrompt::botStatusChanged);

    // The first sight of the call: nothing fetched yet, so no status; the fetch it starts brings
    // it.
    prompt.meetingDetected(call);
    QCOMPARE(prompted.size(), 1);
    QCOMPARE(prompted.first().at(1).toString(), QString());
    QTRY_COMPARE(followed.size(), 1);
    QCOMPARE(followed.first().at(0).toString(), call.id());
    QCOMPARE(followed.first().at(1).toString(), QStringLiteral("in_call"));
    // Seen again: the status is known at once.
    prompt.meetingDetected(call);
    QCOMPARE(prompted.size(), 2);
    QCOMPARE(prompted.last().at(1).toString(), QStringLiteral("in_call"));
    QCOMPARE(h.automation->liveMeetingStatus(), QStringLiteral("in_call"));
    // The call on screen is the notetaker's: its live view is offered.
    QVERIFY(h.automation->botPrompt()->isShown());
}

// A call that is not offered (its platform's prompt switched off) fetches nothing; one that is
// offered fetches the notetaker meetings once the prompt is up.
void OverlayContractTests::notetakerMeetingsAreFetchedOnlyForAPrompt()
{
    SignedInService f;
    QVERIFY(f.ready());
    int fetches = 0;
    f.service->setObserver([&](const LocalService::Request &request) {
        if (request.method == "GET" && request.path.endsWith(QLatin1String("/reviews")))
            ++fetches;
    });
    AutomationHarness h(f.api.get(), f.auth.get());
    CallPromptService::Services services;
    services.api = f.api.get();
    services.auth = f.auth.get();
    services.recorder = [&h] { return &h.recorder; };
    services.overlay = [&h] { return h.automation.get(); };
    CallPromptService prompt(services);
    QSignalSpy prompted(&prompt, &CallPrompt::meetingPromptRequested);
    const DetectedMeeting call =
        AutomationHarness::call(QStringLiteral("Quiet call - Google Meet"), kPromptCallUrl);

    DesktopPrefs::shared().setNotifyGoogleMeet(false);
    const auto restore = qScopeGuard([] { DesktopPrefs::shared().setNotifyGoogleMeet(true); });
    prompt.meetingDetected(call);
    QCOMPARE(prompted.size(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::clientIdle(f.api->session()), 60000);
    QCOMPARE(fetches, 0);

    DesktopPrefs::shared().setNotifyGoogleMeet(true);
    prompt.meetingDetected(call);
    QCOMPARE(prompted.size(), 1);
    QTRY_COMPARE(fetches, 1);
}

void OverlayContractTests::callPromptAsksTheNotetakerAgainBeforeInviting()
{
    SignedInService f;
    QVERIFY(f.ready());
    f.service->notetaker().setOptions({100, 60000});
    QVERIFY(notetakerInCall(*f.api, f.team(), QStringLiteral("Invite call")));
    int invites = 0; // the notetaker sent to a link, or through a calendar event
    f.service->setObserver([&](const LocalService::Request &request) {
        if (request.method == "POST" && (request.path.endsWith(QLatin1String("/reviews/init")) ||
                                         request.path.endsWith(QLatin1String("/confirm"))))
            ++invites;
    });
    // Nothing polled yet: the automation's list does not know the notetaker's meeting.
    AutomationHarness h(f.api.get(), f.auth.get());
    CallPromptService::Services services;
    services.api = f.api.get();
    services.auth = f.auth.get();
    services.recorder = [&h] { return &h.recorder; };
    services.overlay = [&h] { return h.automation.get(); };
    CallPromptService prompt(services);

    // The notetaker is in this call already: nothing is sent, its status answers.
    const DetectedMeeting call =
        AutomationHarness::call(QStringLiteral("Invite call - Google Meet"), kPromptCallUrl);
    QCOMPARE(await(prompt.inviteBot(call)), QStringLiteral("in_call"));
    QCOMPARE(invites, 0);
    // Another call, no notetaker meeting for it: the notetaker is invited.
    const DetectedMeeting other =
        AutomationHarness::call(QStringLiteral("Other call - Google Meet"),
                                QStringLiteral("https://meet.google.com/oth-erca-llx"));
    QCOMPARE(await(prompt.inviteBot(other)), QString());
    QCOMPARE(invites, 1);
}

void OverlayContractTests::aRecordingStartedHereTakesTheLiveNotetakersCall()
{
    SignedInApp signedIn;
    QTRY_VERIFY_WITH_TIMEOUT(signedIn.ready(), 10000);
    App &app = *signedIn.app;
    QVERIFY(notetakerInCall(*app.api(), *app.auth()->activeTeamId(), QStringLiteral("Live call")));
    AutomationHarness h(app.api(), app.auth());
    // The call on screen is the notetaker's (other demo meetings may be live at this hour).
    h.detected = AutomationHarness::call(QStringLiteral("Live call - Google Meet"), kPromptCallUrl);
    app.setOverlay(h.automation.get());
    app.setRecorder(&h.recorder);
    QSignalSpy fetched(h.automation.get(), &RecordingAutomation::botReviewsFetched);
    h.automation->refreshBotReviews();
    QTRY_COMPARE(fetched.size(), 1);
    h.automation->botPrompt()->dismiss();

    // A title of its own stays; without title and link the live notetaker meeting's are taken.
    h.recorder.setTitle(QStringLiteral("My notes"));
    app.startRecordingAndOpen();
    QCOMPARE(h.recorder.title(), QStringLiteral("My notes"));
    QCOMPARE(h.recorder.callUrl(), QString());
    h.recorder.setPhase(Recorder::Phase::Idle);
    h.recorder.setTitle(QString());
    app.startRecordingAndOpen();
    QCOMPARE(h.recorder.title(), QStringLiteral("Live call"));
    QCOMPARE(h.recorder.callUrl(), kPromptCallUrl);
    QVERIFY(h.recorder.isBusy());
    app.setRecorder(nullptr);
}
