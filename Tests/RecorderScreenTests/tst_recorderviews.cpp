// The recorder's views under the offscreen platform, over their real models: the transcript
// groups, the meeting prompt's card and window, and the recorder page through a whole recording
// (a private sound server feeds the recorder, the local service takes the meeting and serves its
// live transcript). Each view must load without a warning; pictures land in test-output.

#include "../RecorderTests/RecorderFixture.h"
#include "API/MeetingsApi.h"
#include "BuildPaths.h"
#include "Contracts/CallPrompt.h"
#include "Contracts/Navigator.h"
#include "Features/Recorder/MeetingPromptPanel.h"
#include "Features/Recorder/RecorderPageModel.h"
#include "QmlHarness.h"
#include "Recording/LocalRecordingStore.h"
#include "Recording/SystemMicMute.h"
#include "Recording/WavWriter.h"
#include "ScriptedTranscript.h"
#include "WindowFixture.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using TestSupport::QmlHarness;
using Phase = RecordingController::Phase;
using S = ScriptedTranscript;

namespace {

// Joined with a bare file name by plain concatenation, so the trailing slash has to stay.
const QString kModule = QStringLiteral("qrc:/Mivra/RecorderScreen/");
const QString kLiveViews = QStringLiteral("qrc:/Mivra/LiveViews/");

// Loads one view by itself into the harness's window and gives the item the same size that was
// passed for the load. The result is null when the view did not load, so callers check it before
// they use it. The import path lets the view find the application's own QML modules in the
// resources. `module` is passed only for views that live outside the recorder screen.
QQuickItem *load(QmlHarness &qml, const QString &file, const QVariantMap &properties, QSize size,
                 const QString &module = kModule)
{
    qml.engine().addImportPath(QStringLiteral("qrc:/"));
    QQuickItem *item = qml.loadItem(QUrl(module + file), properties, size);
    if (item)
        item->setSize(size);
    return item;
}

// Saves what the item's window shows under "recorder-" plus the name, once its layout has settled.
// QVERIFY returns from this helper only: a failed grab marks the test as failed, but the calling
// test runs on to its next line.
void picture(QQuickItem *item, const QString &name)
{
    QVERIFY(QmlHarness::laidOut(item->window()));
    QVERIFY(QmlHarness::grab(item->window(),
                             TestSupport::outputPath(QStringLiteral("recorder-%1.png")).arg(name)));
}

// True for an item that exists, is visible along with its parents, and has a size; an item of zero
// width still reports itself visible, hence the size checks. A missing item counts as not shown,
// so tests that expect something hidden ask `isVisible()` on the found item instead: a wrong
// object name must not pass for a hidden one.
bool shown(QQuickItem *item)
{
    return item && item->isVisible() && item->width() > 0 && item->height() > 0;
}

} // namespace

class RecorderViewsTest : public QObject {
    Q_OBJECT

    DesktopKit::PulseServer m_pulse;
    // True once the private server runs and the tone file has been made. Only the recording test
    // depends on it.
    bool m_sound = false;
    QTemporaryDir m_audio;
    QString m_tone;

private Q_SLOTS:
    // Prepares sound as an optional extra: without sox, paplay or a working server the suite still
    // runs, and the recording test skips itself. The `&&` chain starts the server only after both
    // tools have been found.
    void initTestCase()
    {
        QString why;
        m_sound = QStandardPaths::findExecutable(QStringLiteral("sox")).size() > 0 &&
                  QStandardPaths::findExecutable(QStringLiteral("paplay")).size() > 0 &&
                  m_pulse.start(&why);
        if (m_sound) {
            m_tone = m_audio.filePath(QStringLiteral("tone.wav"));
            // Makes 30 seconds of a 440 Hz sine, 48 kHz stereo, at 0.4 volume. If sox fails, the
            // flag drops back to false and the recording test is skipped rather than run without a
            // tone.
            m_sound = RecorderTestKit::runTool(
                QStringLiteral("sox"),
                {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                 QStringLiteral("-c"), QStringLiteral("2"), m_tone, QStringLiteral("synth"),
                 QStringLiteral("30"), QStringLiteral("sine"), QStringLiteral("440"),
                 QStringLiteral("vol"), QStringLiteral("0.4")});
        }
    }
    void cleanupTestCase()
    {
        if (m_sound)
            m_pulse.stop();
    }

    // Takes the transcript list from empty through live lines to search. The objects are declared
    // in order of dependence, script, transcript, groups, harness, so they are destroyed in
    // reverse and the view goes before the models it is bound to.
    void transcriptGroupsFollowTheirModel()
    {
        S script;
        script.answers = {S::answer(QStringLiteral("0"), {})};
        LiveTranscriptModel transcript;
        TranscriptGroupsModel groups;
        groups.setSource(&transcript);
        QmlHarness qml;
        QQuickItem *view = load(qml, QStringLiteral("TranscriptGroupsView.qml"),
                                {{QStringLiteral("groups"), QVariant::fromValue(&groups)}},
                                QSize(520, 360), kLiveViews);
        // The transcript has not been started yet, so the empty state here comes from a model
        // without lines, not from an answer of the service.
        QVERIFY2(view, qPrintable(qml.warnings().join(u'\n')));
        QVERIFY(shown(QmlHarness::find(view, QStringLiteral("transcriptEmptyState"))));
        picture(view, QStringLiteral("transcript-empty"));

        QJsonArray lines;
        for (int i = 0; i < 12; ++i)
            lines.append(
                S::line(QStringLiteral("l%1").arg(i),
                        QStringLiteral("Line %1 of the call, with a few words about the "
                                       "release plan and who does what next week.")
                            .arg(i),
                        i * 4000, i * 4000 + 3500,
                        i % 3 == 2 ? QStringLiteral("Ben Ortiz") : QStringLiteral("Ana Lima")));
        // Replaces the empty answer before `start`, so the first fetch already brings all twelve
        // lines. The extra line at 60000 has no end time: it is the provisional one that
        // `interimCount` counts.
        script.answers = {
            S::answer(QStringLiteral("12"), lines,
                      QJsonArray{S::line(QStringLiteral("p"), QStringLiteral("and then we ship"),
                                         60000, std::nullopt, QStringLiteral("Ben Ortiz"))})};
        transcript.start(script.api.get(), S::team, S::meeting, 5);
        // Both counts are awaited, because settled lines alone would already give groups, while
        // the position check below measures the provisional group at the end.
        QTRY_VERIFY_WITH_TIMEOUT(groups.count() > 0 && transcript.interimCount() == 1, 5000);
        QVERIFY(!QmlHarness::find(view, QStringLiteral("transcriptEmptyState"))->isVisible());
        // The list follows the newest line: the provisional group stands a row gap and the 1-pt
        // end strip above the list's bottom; the 16-pt padding under them shows at the scroll end.
        auto *list =
            qobject_cast<QQuickItem *>(QmlHarness::find(view, QStringLiteral("transcriptList")));
        // Measures the space between the bottom of the last row and the bottom of the list's
        // viewport. Row positions are in content coordinates, so `contentY` is taken off first:
        // with a height of 360, a row ending at 700 and `contentY` at 363, the row ends 337 down
        // the viewport and the gap is 23. The list is reached by method and property name through
        // the meta-object.
        const auto lastRowGap = [list, &groups] {
            QQuickItem *row = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                      Q_ARG(int, groups.count() - 1));
            // The list creates rows only near the viewport, so the last one may not exist yet. No
            // expected gap is -1, so the surrounding wait simply tries again.
            if (!row)
                return -1.0;
            return list->height() -
                   (row->y() + row->height() - list->property("contentY").toDouble());
        };
        // The 23 is a row gap of 22 plus the 1-pt strip. It is polled because the list needs time
        // to lay out its rows and scroll after them.
        QTRY_COMPARE_WITH_TIMEOUT(lastRowGap(), 23.0, 3000);
        QVERIFY(!list->property("atYEnd").toBool());
        // Scrolls by hand to the furthest position: the content's start plus its height plus the
        // bottom margin, less one viewport. With an origin of 0, content of 984, a margin of 16
        // and a height of 360 that is 640. `originY` has to be included, since a list view may
        // move its origin away from 0 as it estimates row heights.
        list->setProperty("contentY", list->property("originY").toDouble() +
                                          list->property("contentHeight").toDouble() +
                                          list->property("bottomMargin").toDouble() -
                                          list->height());
        QVERIFY(list->property("atYEnd").toBool());
        // The same 23 as before plus the 16 of padding that has now scrolled into view.
        QCOMPARE(lastRowGap(), 39.0);
        picture(view, QStringLiteral("transcript-groups"));

        // The query without matches goes first, so that the notice is known to appear before the
        // next query has to remove it. "release" occurs in all twelve settled lines.
        groups.setSearchQuery(QStringLiteral("nothing like this"));
        QTRY_VERIFY(shown(QmlHarness::find(view, QStringLiteral("transcriptNoResults"))));
        groups.setSearchQuery(QStringLiteral("release"));
        QTRY_VERIFY(!QmlHarness::find(view, QStringLiteral("transcriptNoResults"))->isVisible());
        picture(view, QStringLiteral("transcript-search"));
        transcript.cancel();
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Runs the card through a refused invitation and then a recording. The request goes through
    // the real API client to the local service, so the error text on the card travels the same
    // path as in the application.
    void thePromptCardShowsTheCallAndItsInvitation()
    {
        S script;
        // Refuses the invitation with a message too long for one short line, so that showing it
        // has to make the card taller.
        script.service->override(
            "POST", QStringLiteral("/team/:teamId/reviews/init"),
            [](const LocalService::Request &, LocalService::Reply &reply) {
                reply.error(400, QStringLiteral("bot_limit"),
                            QStringLiteral("Your workspace has no notetaker minutes left this "
                                           "month. Ask an admin to upgrade the plan."));
            });
        MeetingPromptPanel panel;
        APIClient *api = script.api.get();
        int recorded = 0;
        // The result of `inviteBot` is not looked at, so a refusal has to leave the coroutine as
        // an exception at the `co_await`. Going on to the next line means the bot was invited.
        panel.show(
            DetectedMeeting{DetectedMeeting::Platform::teams, QStringLiteral("Standup"),
                            std::nullopt, true},
            std::nullopt,
            [api]() -> QCoro::Task<MeetingBotInviteResult> {
                co_await api->meetings().inviteBot(
                    S::team, QStringLiteral("Standup"),
                    QStringLiteral("https://teams.microsoft.com/l/1"));
                co_return MeetingBotInviteResult::invited();
            },
            [&] { ++recorded; }, {});
        QmlHarness qml;
        QQuickItem *card =
            load(qml, QStringLiteral("MeetingPromptView.qml"),
                 {{QStringLiteral("panel"), QVariant::fromValue(&panel)}}, QSize(380, 120));
        QVERIFY(card);
        // The 120 passed to the load is only a first guess. The card states the height it needs,
        // and item and window are both fitted to it, as nothing else here resizes them; the width
        // stays at 380.
        card->setHeight(card->implicitHeight());
        card->window()->resize(380, int(card->implicitHeight()));
        QCOMPARE(card->width(), 380.0);
        picture(card, QStringLiteral("prompt"));
        // The height without an error line, kept to compare with after the refusal.
        const qreal bare = card->implicitHeight();
        // The Teams title shows whole on its one line.
        QQuickItem *title = QmlHarness::find(card, QStringLiteral("promptTitle"));
        QCOMPARE(title->property("text").toString(),
                 QStringLiteral("Meeting started in Microsoft Teams"));
        // Both checks are needed: a shortened title would still be one line, and a wrapped one
        // would not be truncated.
        QVERIFY(!title->property("truncated").toBool());
        QCOMPARE(title->property("lineCount").toInt(), 1);

        auto *invite = QmlHarness::find(card, QStringLiteral("inviteButton"));
        auto *record = QmlHarness::find(card, QStringLiteral("recordButton"));
        // The two actions share the row.
        QVERIFY2(std::abs(invite->width() - record->width()) < 1,
                 qPrintable(QStringLiteral("%1 %2").arg(invite->width()).arg(record->width())));
        // The inviting state must be set by the time the click returns. The reply can only arrive
        // once the event loop runs, which the wait after it provides.
        QmlHarness::click(invite);
        QVERIFY(panel.isInviting());
        QTRY_VERIFY_WITH_TIMEOUT(!panel.isInviting(), 5000);
        QVERIFY(shown(QmlHarness::find(card, QStringLiteral("promptError"))));
        // The card grows to hold the error line.
        QTRY_VERIFY(card->implicitHeight() > bare);
        card->setHeight(card->implicitHeight());
        card->window()->resize(380, int(card->implicitHeight()));
        picture(card, QStringLiteral("prompt-error"));

        // A refused invitation leaves the card usable: recording can still be chosen, runs its
        // callback once and closes the prompt.
        QmlHarness::click(record);
        QCOMPARE(recorded, 1);
        QVERIFY(!panel.isShown());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Checks that the window follows the panel's state in both directions. The component is
    // created directly, not through `load`, because its root is a window and not an item.
    void thePromptWindowShowsWhileACardIs()
    {
        MeetingPromptPanel panel;
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&qml.engine(),
                                QUrl(kModule + QStringLiteral("MeetingPromptWindow.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // The panel is passed as an initial property, so the bindings see it from their first
        // evaluation. The object is owned here and is destroyed before the harness's engine and
        // the panel.
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("panel"), QVariant::fromValue(&panel)}}));
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(!window->isVisible());
        // The prompt appears while the user is in a call, and must not take keyboard focus from
        // the window in use.
        QVERIFY(window->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        // All three callbacks are empty: showing and closing must work from the panel's state
        // alone.
        panel.show(DetectedMeeting{DetectedMeeting::Platform::zoom, QStringLiteral("Zoom Meeting"),
                                   std::nullopt, false},
                   std::nullopt, {}, {}, {});
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->width(), 380);
        auto *close = QmlHarness::find(window, QStringLiteral("promptCloseButton"));
        QVERIFY(close);
        QmlHarness::click(close);
        QTRY_VERIFY(!window->isVisible());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Follows one recorder through three recordings: saved with no page present, saved while the
    // page is shown, and discarded. The steps build on each other, and each recording starts from
    // Idle.
    void theRecorderPageFollowsARecording()
    {
        if (!m_sound)
            QSKIP("no private sound server");
        RecorderFixture fx;
        QVERIFY(fx.setUp());
        // The short first period brings the seeded transcript to the page within the 5-second
        // waits below.
        fx.recorder->liveFeeds()->setPeriods({0.25, 300, 300});
        // Plays the tone into the feed behind the private server's microphone, in the background,
        // until it is killed at the end of the test.
        auto tone = std::unique_ptr<QProcess>(m_pulse.spawn(
            QStringLiteral("paplay"),
            {QStringLiteral("--device=") + DesktopKit::PulseServer::micFeed(), m_tone}));

        // Idle: the waiting state.
        auto model = std::make_unique<RecorderPageModel>();
        // The model and the harness are held by pointer so both can be dropped in the middle of
        // the test while the recorder keeps running.
        model->setRecorder(fx.recorder.get());
        auto qml = std::make_unique<QmlHarness>();
        QQuickItem *page =
            load(*qml, QStringLiteral("RecorderPage.qml"),
                 {{QStringLiteral("model"), QVariant::fromValue(model.get())}}, QSize(1100, 720));
        QVERIFY2(page, qPrintable(qml->warnings().join(u'\n')));
        QVERIFY(shown(QmlHarness::find(page, QStringLiteral("recorderWaiting"))));

        // Recording: the live area while the service hears the transcript.
        fx.recorder->setTitle(QStringLiteral("Design review"));
        fx.recorder->start();
        QTRY_COMPARE_WITH_TIMEOUT(fx.recorder->phase(), Phase::Recording, 15000);
        // The id is read only once the phase is Recording, as the optional is dereferenced
        // unchecked. It is copied because the link check below needs it after the recording has
        // ended.
        const QString uriId = *fx.recorder->reviewUriId();
        TestSupport::seedTranscript(
            *fx.service, uriId,
            {QStringLiteral("Let us look at the settings page before the release."),
             QStringLiteral("The toggle for notifications still reads the old default."),
             QStringLiteral("I can fix that today and send a build tonight."),
             QStringLiteral("Great, then QA can take it tomorrow morning."),
             QStringLiteral("One more thing: the empty state copy needs a review too.")});
        // The live area, which the window fills with the live meeting screen.
        QTRY_VERIFY_WITH_TIMEOUT(shown(QmlHarness::find(page, QStringLiteral("recorderLive"))),
                                 5000);
        QTRY_COMPARE_WITH_TIMEOUT(model->transcript()->count(), 5, 5000);
        QVERIFY2(qml->warnings().isEmpty(), qPrintable(qml->warnings().join(u'\n')));

        // Saved while no page was shown: the page shows the saved card and the last transcript.
        qml.reset();
        // The page has already gone, in that order because its bindings read this model; removing
        // the model first would leave them evaluating against nothing.
        model.reset();
        fx.recorder->stop();
        QTRY_COMPARE_WITH_TIMEOUT(fx.recorder->phase(), Phase::Completed, 30000);
        model = std::make_unique<RecorderPageModel>();
        // This model saw none of the recording's signals, so whatever the page shows next must be
        // read from the recorder's present state.
        model->setRecorder(fx.recorder.get());
        qml = std::make_unique<QmlHarness>();
        page =
            load(*qml, QStringLiteral("RecorderPage.qml"),
                 {{QStringLiteral("model"), QVariant::fromValue(model.get())}}, QSize(1100, 720));
        QVERIFY(page);
        QVERIFY(shown(QmlHarness::find(page, QStringLiteral("resultCard"))));
        QVERIFY(shown(QmlHarness::find(page, QStringLiteral("openOnWebButton"))));
        QVERIFY(shown(QmlHarness::find(page, QStringLiteral("lastTranscriptCard"))));
        picture(page, QStringLiteral("page-saved-wide"));
        // The column never grows past 900 and keeps its margins in a narrow window.
        auto *card = QmlHarness::find(page, QStringLiteral("resultCard"));
        // At 1100 wide the margins would leave 1044, so the limit of 900 applies. At 720 they
        // leave 664, which is under the limit, and the card takes that width.
        QCOMPARE(card->width(), 900.0);
        // The window and the page are resized separately, as `load` gave the page a fixed size of
        // its own.
        page->window()->resize(720, 720);
        page->setSize(QSizeF(720, 720));
        QTRY_COMPARE(card->width(), 720.0 - 56);
        picture(page, QStringLiteral("page-saved-narrow"));

        QList<QUrl> opened;
        // Catches the address instead of opening a browser, and returns true to report it as
        // opened.
        model->setUrlOpener([&](const QUrl &url) {
            opened.append(url);
            return true;
        });
        QmlHarness::click(QmlHarness::find(page, QStringLiteral("openOnWebButton")));
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.first().toString().endsWith(QStringLiteral("/dashboard/meeting/") + uriId));

        // The reset must reach Idle before the click returns; the page may take a moment to
        // follow.
        QmlHarness::click(QmlHarness::find(page, QStringLiteral("resetButton")));
        QCOMPARE(fx.recorder->phase(), Phase::Idle);
        QTRY_VERIFY(shown(QmlHarness::find(page, QStringLiteral("recorderWaiting"))));

        // Saved while the page is shown: the meeting page takes over at once, on the snapshot,
        // without asking the service for the meeting first.
        LiveSnapshots snapshots;
        // With snapshots and a navigator set, a saved recording ends differently: it does not stay
        // in Completed with a result card, but hands the meeting over and returns to Idle.
        model->setProperty("snapshots", QVariant::fromValue(&snapshots));
        Navigator navigator(nullptr);
        model->setProperty("navigator", QVariant::fromValue(&navigator));
        // Puts the navigator on the recorder first, so that the later `!showRecorder()` shows a
        // real change of page.
        navigator.openRecorder();
        // Counts requests to look a meeting up. It must stay at zero, since the snapshot already
        // holds what the page needs.
        QSignalSpy lookedUp(&navigator, &Navigator::meetingRequested);
        fx.recorder->setTitle(QStringLiteral("Design review"));
        fx.recorder->start();
        QTRY_COMPARE_WITH_TIMEOUT(fx.recorder->phase(), Phase::Recording, 15000);
        // Some sound is in the recording before it stops.
        const QString wav = LocalRecordingStore::wavPath(*fx.recorder->reviewUriId());
        // A file no longer than its header holds no samples, so the wait is for the first sound
        // data behind it.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(wav).size() > WavWriter::headerSize, 15000);
        fx.recorder->stop();
        // Waits for the snapshot and not for a phase, because Completed may have passed by the
        // time it is polled. The phase, the opened meeting and the page must then already agree.
        QTRY_VERIFY_WITH_TIMEOUT(snapshots.count() == 1, 30000);
        QCOMPARE(fx.recorder->phase(), Phase::Idle);
        // `value(0)` gives an empty string for an empty list where indexing would be out of range.
        const QString saved = snapshots.keptIds().value(0);
        QCOMPARE(navigator.openedMeeting().uriId(), saved);
        QCOMPARE(navigator.openedMeeting().title(), QStringLiteral("Design review"));
        QVERIFY(!navigator.showRecorder());
        QCOMPARE(lookedUp.size(), 0);
        QVERIFY(!QmlHarness::find(page, QStringLiteral("resultCard"))->isVisible());

        // A discarded recording stops the live feeds without a last look.
        RecorderLiveFeeds *feeds = model->feeds();
        fx.recorder->start();
        QTRY_COMPARE_WITH_TIMEOUT(fx.recorder->phase(), Phase::Recording, 15000);
        // Both feeds must be seen polling first, or finding them stopped after the discard would
        // prove nothing.
        QTRY_VERIFY(feeds->transcription()->isPolling() && feeds->summary()->isPolling());
        fx.recorder->discard();
        // Checked without waiting: `discard` has to stop the feeds before it returns, not at their
        // next turn.
        QVERIFY(!feeds->transcription()->isPolling());
        QVERIFY(!feeds->summary()->isPolling());
        QVERIFY(!feeds->speakerStats()->isPolling());
        QTRY_VERIFY(shown(QmlHarness::find(page, QStringLiteral("recorderWaiting"))));
        QVERIFY2(qml->warnings().isEmpty(), qPrintable(qml->warnings().join(u'\n')));
        tone->kill();
        // Waits for the killed player to be gone, for 3 seconds at most, before the process object
        // is destroyed.
        tone->waitForFinished(3000);
        tone.reset();
        fx.tearDown();
        SystemMicMute::unmute();
    }

    // Checks that the whole application window reaches the recorder page through its navigator,
    // and not only when the page is loaded alone.
    void theMainWindowShowsTheRecorderPage()
    {
        WindowFixture fx;
        QmlHarness qml;
        qml.engine().addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow *window = qml.loadWindow(QUrl(QStringLiteral("qrc:/Mivra/Shell/Main.qml")));
        QVERIFY(window);
        // The sidebar is awaited first, so the navigation below happens in a window whose content
        // is in place.
        QTRY_VERIFY(QmlHarness::find(window, QStringLiteral("sidebar")));
        fx.app->navigator()->openRecorder();
        // The stand-in recorder is not the recording engine: the page waits.
        QTRY_VERIFY(shown(QmlHarness::find(window, QStringLiteral("recorderWaiting"))));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    }

    // Needs no sound check, as the service refuses the meeting at the init request and `start`
    // ends in Failed.
    void aFailedStartShowsTheRecordersMessage()
    {
        RecorderFixture fx;
        QVERIFY(fx.setUp());
        fx.service->override("POST", QStringLiteral("/team/:teamId/reviews/init"),
                             [](const LocalService::Request &, LocalService::Reply &reply) {
                                 reply.error(503, QStringLiteral("maintenance"),
                                             QStringLiteral("Recording is paused for "
                                                            "maintenance. Try again in a few "
                                                            "minutes."));
                             });
        RecorderPageModel model;
        model.setRecorder(fx.recorder.get());
        QmlHarness qml;
        QQuickItem *page =
            load(qml, QStringLiteral("RecorderPage.qml"),
                 {{QStringLiteral("model"), QVariant::fromValue(&model)}}, QSize(1100, 600));
        QVERIFY(page);
        fx.recorder->start();
        QTRY_COMPARE_WITH_TIMEOUT(fx.recorder->phase(), Phase::Failed, 15000);
        QTRY_VERIFY(shown(QmlHarness::find(page, QStringLiteral("resultCard"))));
        auto *message = QmlHarness::find(page, QStringLiteral("resultMessage"));
        // Compared with the recorder's own message, so the page has to show that text unchanged.
        QCOMPARE(message->property("text").toString(), fx.recorder->failureMessage());
        // The result card serves both outcomes. After a failed start there is no meeting to open
        // and no transcript to show, so those two parts must be hidden.
        QVERIFY(!QmlHarness::find(page, QStringLiteral("openOnWebButton"))->isVisible());
        QVERIFY(!QmlHarness::find(page, QStringLiteral("lastTranscriptCard"))->isVisible());
        picture(page, QStringLiteral("page-failed-wide"));
        page->window()->resize(640, 600);
        page->setSize(QSizeF(640, 600));
        picture(page, QStringLiteral("page-failed-narrow"));
        // Failed is left the same way as Completed: the reset button brings the recorder back to
        // Idle at once.
        QmlHarness::click(QmlHarness::find(page, QStringLiteral("resetButton")));
        QCOMPARE(fx.recorder->phase(), Phase::Idle);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
        fx.tearDown();
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(RecorderViewsTest, Gui)
#include "tst_recorderviews.moc"
