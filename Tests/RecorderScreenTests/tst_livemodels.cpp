// The live transcript, notes and statistics against the local service over HTTP, the speaker
// groups built from a polled transcript, and the meeting prompt's card with a real invitation.

#include "API/MeetingsApi.h"
#include "Await.h"
#include "Features/Recorder/MeetingPromptPanel.h"
#include "ListModelChecker.h"
#include "LiveFeeds/LiveSummaryModel.h"
#include "LiveFeeds/LiveTranscriptModel.h"
#include "Recorder/RecorderViewHelpers.h"
#include "ScriptedTranscript.h"
#include "SessionAnswers.h"
#include "UI/LiveViews/TranscriptGroupText.h"
#include "UI/LiveViews/TranscriptGroupsModel.h"

#include <QJsonDocument>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cmath>

using S = ScriptedTranscript;
using namespace Qt::StringLiterals;

namespace {

// Order and repeated objects are kept, which the merge test needs for the id it sends twice in one
// answer.
QJsonArray list(std::initializer_list<QJsonObject> items)
{
    QJsonArray out;
    for (const QJsonObject &item : items)
        out.append(item);
    return out;
}

// Makes one value of an answer's "speakers", whose keys are the codes that lines carry in their
// "speaker".
QJsonObject speaker(const QString &name)
{
    return QJsonObject{{QStringLiteral("name"), name}};
}

} // namespace

// Qt Test runs each private slot as a test and first calls the slot of the same name with _data,
// if there is one, to fill its rows. Tests that use the service declare their ScriptedTranscript
// before the models, so the models are destroyed before the client they were started with. The
// QTRY waits run the event loop, which lets requests, answers and poll timers proceed inside a
// test function.
class LiveModelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The four answers bring, in turn, new lines with a provisional one, a known id again with
    // speakers and a status, the same speakers with an unknown status, and nothing but a cursor.
    // Lines are merged by id, so the checks see the sum of all four.
    void pollsFromTheCursorAndMergesEachAnswer()
    {
        S script;
        // The id "c" occurs twice within the second answer, so a repeated id has to be found among
        // the lines of one answer as well as across answers.
        script.answers = {
            S::answer(QStringLiteral("2"),
                      list({S::line(QStringLiteral("a"), QStringLiteral("  three short words ")),
                            S::line(QStringLiteral("b"), QStringLiteral("Starts"), 1500),
                            S::line(QStringLiteral("blank"), QStringLiteral(" \n "))}),
                      list({S::line(QStringLiteral("i1"), QStringLiteral("still talking"))})),
            S::answer(QStringLiteral("3"),
                      list({S::line(QStringLiteral("a"), QStringLiteral("changed text"), 0, 9000),
                            S::line(QStringLiteral("c"), QStringLiteral("Later"), 40000, 42000),
                            S::line(QStringLiteral("c"), QStringLiteral("twice in one"))}),
                      {}, QJsonObject{{QStringLiteral("S1"), speaker(QStringLiteral("Ana"))}},
                      QStringLiteral("waiting_room")),
            S::answer(QStringLiteral("3"), {}, {},
                      QJsonObject{{QStringLiteral("S1"), speaker(QStringLiteral("Ana"))}},
                      QStringLiteral("not-a-status")),
            S::answer(QStringLiteral("3"), {})};
        LiveTranscriptModel model;
        QList<ReviewStatus> statuses;
        // Set before start, so that the first status to arrive is already reported here.
        model.onStatusChange = [&](ReviewStatus status) { statuses.append(status); };
        // The 0.1 s asked for becomes 250 ms, as periodFloor shows.
        model.start(script.api.get(), S::team, S::meeting, 0.1);
        // Only four answers are scripted. The fifth request shows that the fourth was already
        // sent, the one without speakers on which the last checks depend.
        QTRY_VERIFY_WITH_TIMEOUT(script.afters.size() >= 5, 5000);

        // The first request asks after "0"; each next one after the cursor it was given.
        QCOMPARE(script.afters.mid(0, 3),
                 (QStringList{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("3")}));
        // A reference, not a copy. No event loop runs between here and the last check, so no
        // further answer can change the list meanwhile.
        const QList<TranscriptSegment> &lines = model.segments();
        // Six lines arrived; the blank one, the second "a" and the second "c" are dropped.
        QCOMPARE(lines.size(), 3);
        // The first version of an id wins; blank lines are skipped.
        QCOMPARE(lines[0].id, QStringLiteral("a"));
        // The spaces around the text are trimmed, and "changed text" from the second answer does
        // not replace it.
        QCOMPARE(lines[0].text, QStringLiteral("three short words"));
        // Without times a line runs from the clock, 0.35 s a word.
        QCOMPARE(lines[0].startSeconds, std::optional<double>(0.0));
        // Three words at 0.35 s make 1.05 s from a start of 0, compared with a tolerance for
        // floating-point rounding. Had the second "a" won, the end would be 9.0.
        QVERIFY(std::abs(*lines[0].endSeconds - 1.05) < 1e-9);
        QCOMPARE(lines[1].startSeconds, std::optional<double>(1.5));
        // A line that has a start but no end keeps its end open; the estimate by words is not
        // applied to it.
        QCOMPARE(lines[1].endSeconds, std::optional<double>());
        QCOMPARE(lines[2].id, QStringLiteral("c"));
        // 42000 ms from the first "c"; the second one in the same answer had no times and does not
        // clear them.
        QCOMPARE(lines[2].endSeconds, std::optional<double>(42.0));
        // Answers without provisional lines empty them; an unknown status changes nothing.
        QVERIFY(model.interims().isEmpty());
        // The speakers came (one change), came again the same (none), then an answer without
        // them emptied them (one more).
        QVERIFY(model.speakers().isEmpty());
        QCOMPARE(model.speakerRevision(), 2);
        // Reported once, from the second answer. Neither the unknown status nor the answer without
        // one reports anything or clears the value.
        QCOMPARE(statuses, QList<ReviewStatus>{ReviewStatus::waitingRoom});
        QCOMPARE(model.reviewStatus(), std::optional<ReviewStatus>(ReviewStatus::waitingRoom));
        model.cancel();
    }

    // cancel drops what is provisional, and the speakers, but keeps the final lines and the
    // cursor. finish asks the service again, merges the answer and turns its provisional lines
    // into final ones.
    void finishPromotesTheProvisionalLinesAndCancelKeepsTheFinalOnes()
    {
        S script;
        script.answers = {S::answer(
            QStringLiteral("1"), list({S::line(QStringLiteral("a"), QStringLiteral("Hello"), 0)}),
            list({S::line(QStringLiteral("p"), QStringLiteral("one")),
                  S::line(QStringLiteral("q"), QStringLiteral("two"))}),
            QJsonObject{{QStringLiteral("S1"), speaker(QStringLiteral("Ana"))}})};
        LiveTranscriptModel model;
        // With 5 s between polls no second answer is due before the cancel below, so the counts
        // stand still while they are checked.
        model.start(script.api.get(), S::team, S::meeting, 5);
        QTRY_COMPARE_WITH_TIMEOUT(model.interimCount(), 2, 5000);

        model.cancel();
        QCOMPARE(model.segmentCount(), 1);
        QVERIFY(model.interims().isEmpty());
        QVERIFY(model.speakers().isEmpty());
        QCOMPARE(model.cursor(), QStringLiteral("1"));

        // The cancel above emptied the provisional lines, so "p" and "q" can only come from the
        // answer to this request. The script repeats its single answer, whose "a" is already
        // known: 1 + 2 = 3 lines.
        TestSupport::await(model.finish(script.api.get(), S::team, S::meeting));
        QCOMPARE(model.segmentCount(), 3);
        // Promoted lines follow the final ones in their own order, under a prefixed id: "p"
        // becomes "interim-final-p".
        QCOMPARE(model.segments()[1].id, QStringLiteral("interim-final-p"));
        QCOMPARE(model.segments()[2].id, QStringLiteral("interim-final-q"));
        QVERIFY(!model.segments()[2].isInterim);
        QVERIFY(model.interims().isEmpty());
        QVERIFY(!model.isPolling());
    }

    // A 403 with this code means that the session is refused. It is reported through onAuthFailure
    // and ends the polling, unlike the 500 in the next test.
    void aRefusedSessionStopsPollingOnceAndAStartPollsAgain()
    {
        S script;
        script.failWith = 403;
        script.failCode = QStringLiteral("auth_session_expired");
        LiveTranscriptModel model;
        int refusals = 0;
        model.onAuthFailure = [&] { ++refusals; };
        model.start(script.api.get(), S::team, S::meeting, 0.1);
        QTRY_COMPARE_WITH_TIMEOUT(refusals, 1, 5000);
        // 600 ms is more than two of the 250 ms periods, so a model that still polled would have
        // sent another request by then.
        QTest::qWait(600);
        QCOMPARE(script.afters.size(), 1);
        QVERIFY(!model.isPolling());

        // With failWith back at 0 and nothing scripted, the service gives its default answer,
        // cursor "0" and no lines. A new start has to work after a refusal without reporting the
        // old one again.
        script.failWith = 0;
        model.start(script.api.get(), S::team, S::meeting, 0.1);
        QTRY_VERIFY_WITH_TIMEOUT(script.afters.size() >= 2, 5000);
        QCOMPARE(refusals, 1);
        model.cancel();
    }

    void otherFailuresKeepTheCursorAndTryAgain()
    {
        S script;
        script.answers = {S::answer(QStringLiteral("1"),
                                    list({S::line(QStringLiteral("a"), QStringLiteral("Hi"), 0)}))};
        LiveTranscriptModel model;
        model.start(script.api.get(), S::team, S::meeting, 0.1);
        QTRY_COMPARE_WITH_TIMEOUT(model.segmentCount(), 1, 5000);
        script.failWith = 500;
        // Counted after failWith was set, so both requests waited for next are refused ones.
        const qsizetype before = script.afters.size();
        QTRY_VERIFY_WITH_TIMEOUT(script.afters.size() >= before + 2, 5000);
        // The refused requests still ask after "1", so lines that come up during the failure are
        // not skipped once the service answers again.
        QCOMPARE(script.afters.last(), QStringLiteral("1"));
        QCOMPARE(model.segmentCount(), 1);
        QVERIFY(model.isPolling());
        model.cancel();
    }

    void anAnswerForAnEarlierStartIsDropped()
    {
        S script;
        script.answers = {S::answer(QStringLiteral("9"),
                                    list({S::line(QStringLiteral("old"), QStringLiteral("Old"))}))};
        int asked = 0;
        // This route names its meeting and has a handler of its own, so afters is not filled here
        // and asked counts the requests instead.
        script.service->override(
            "GET", QStringLiteral("/team/:teamId/reviews/slow-meeting/live-transcript"),
            [&script, &asked](const LocalService::Request &, LocalService::Reply &reply) {
                ++asked;
                // The delay leaves time to cancel between the arrival of the request and its
                // answer.
                reply.after(400, [&script](LocalService::Reply late) {
                    late.envelope(script.answers.first());
                });
            });
        // Set up before start, so that the test can wait for the late answer itself to reach the
        // client instead of guessing a time.
        TestSupport::SessionAnswers answers(script.api->session());
        LiveTranscriptModel model;
        model.start(script.api.get(), S::team, QStringLiteral("slow-meeting"), 5);
        QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 10000);
        model.cancel();
        QTRY_COMPARE_WITH_TIMEOUT(
            answers.count(QStringLiteral("/team/tm_lumen/reviews/slow-meeting/live-transcript")), 1,
            10000);
        // One more pass of the event loop lets work queued behind the answer reach the model
        // before the checks.
        QCoreApplication::processEvents();
        // Had the late answer been taken, there would be one line and the cursor would be "9".
        QCOMPARE(model.segmentCount(), 0);
        QCOMPARE(model.cursor(), QStringLiteral("0"));
    }

    // The floor is 250 ms: 0.1 s would be 100 ms and is raised, while 1 s is above it and becomes
    // 1000 ms.
    void periodFloor_data()
    {
        QTest::addColumn<double>("requested");
        QTest::addColumn<int>("used");
        QTest::newRow("0.1 s is raised") << 0.1 << 250;
        QTest::newRow("0 s is raised") << 0.0 << 250;
        QTest::newRow("1 s as given") << 1.0 << 1000;
        QTest::newRow("2 s as given") << 2.0 << 2000;
    }
    void periodFloor()
    {
        QFETCH(double, requested);
        QFETCH(int, used);
        QCOMPARE(LiveTranscriptModel::effectivePeriodMs(requested), used);
    }

    void liveNotesFollowTheServiceStatus()
    {
        S script;
        QList<QJsonObject> answers = {
            QJsonObject{{QStringLiteral("status"), QStringLiteral("generating")}},
            QJsonObject{{QStringLiteral("status"), QStringLiteral("done")},
                        {QStringLiteral("updatedAt"), QStringLiteral("2026-03-01T10:00:00Z")},
                        {QStringLiteral("summary"),
                         QJsonObject{{QStringLiteral("overview"),
                                      QJsonArray{QStringLiteral("Release moves a week")}}}}},
            QJsonObject{{QStringLiteral("status"), QStringLiteral("processing")}}};
        // Indexes the answers and stops at the last one: 0, 1, 2, then 2 again for later requests,
        // including the one that finish makes.
        int served = 0;
        script.service->override(
            "GET", QStringLiteral("/team/:teamId/reviews/:uriId/live-summary"),
            [&](const LocalService::Request &, LocalService::Reply &reply) {
                reply.envelope(answers.at(std::min<qsizetype>(served++, answers.size() - 1)));
            });
        LiveSummaryModel notes;
        // Ready lasts only until the next poll brings "processing", so the interval has to be long
        // enough for the waits below to see it.
        notes.setPollIntervalMs(150);
        notes.start(script.api.get(), S::team, S::meeting);
        QTRY_COMPARE_WITH_TIMEOUT(served, 1, 5000);
        // served rises when the service makes the answer, before the model has read it, so the
        // status needs a wait of its own.
        QTRY_COMPARE_WITH_TIMEOUT(notes.status(), LiveSummaryModel::Status::Generating, 2000);
        QVERIFY(!notes.content());
        QTRY_COMPARE_WITH_TIMEOUT(notes.status(), LiveSummaryModel::Status::Ready, 5000);
        QCOMPARE(notes.overview(), QStringList{QStringLiteral("Release moves a week")});
        // Copied for the comparison after the next answer, which carries no updatedAt.
        const QDateTime updated = *notes.updatedAt();
        // Still being written: the notes stay, the time stays, the status says so.
        QTRY_COMPARE_WITH_TIMEOUT(notes.status(), LiveSummaryModel::Status::Generating, 5000);
        QVERIFY(notes.hasContent());
        QCOMPARE(*notes.updatedAt(), updated);
        // The last look says "processing", but there are notes: they are ready.
        TestSupport::await(notes.finish(script.api.get(), S::team, S::meeting));
        QCOMPARE(notes.status(), LiveSummaryModel::Status::Ready);
    }

    // The two results are independent: the last row names the microphone but no settings, so
    // nothing is offered although the pane is the microphone's. The first two rows write "system
    // settings" in different case and both are offered.
    void privacySettings_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("microphone");
        QTest::newRow("microphone")
            << QStringLiteral("Microphone access denied. Enable it in system settings > Privacy.")
            << true << true;
        QTest::newRow("screen") << QStringLiteral("Screen recording access denied. Enable it in "
                                                  "System Settings.")
                                << true << false;
        QTest::newRow("no settings named")
            << QStringLiteral("Microphone is busy. Try again.") << false << true;
    }
    void privacySettings()
    {
        QFETCH(QString, message);
        QFETCH(bool, offered);
        QFETCH(bool, microphone);
        QCOMPARE(RecorderViewHelpers::offersPrivacySettings(message), offered);
        QCOMPARE(RecorderViewHelpers::privacySettingsPane(message) ==
                     RecorderViewHelpers::SettingsPane::Microphone,
                 microphone);
    }

    // Only an overview entry or a section counts as notes. Questions and topics alone do not, and
    // neither do lists that are present but empty.
    void notesHaveContent_data()
    {
        QTest::addColumn<QByteArray>("summary");
        QTest::addColumn<bool>("hasContent");
        QTest::newRow("none") << QByteArray() << false;
        QTest::newRow("questions and topics only")
            << QByteArray(R"({"questions":[{"question":"When?"}],"topics":[{"topic":"Dates"}]})")
            << false;
        QTest::newRow("empty lists") << QByteArray(R"({"overview":[],"sections":[]})") << false;
        QTest::newRow("one overview entry")
            << QByteArray(R"({"overview":["Ship Friday"]})") << true;
        QTest::newRow("one section") << QByteArray(R"({"sections":[{"heading":"Plan"}]})") << true;
    }
    void notesHaveContent()
    {
        QFETCH(QByteArray, summary);
        QFETCH(bool, hasContent);
        // An empty row leaves the optional unset, the state before notes have come, which is not
        // the same as notes parsed from an empty object.
        std::optional<LiveSummaryContent> content;
        if (!summary.isEmpty())
            content = LiveSummaryContent::fromJson(QJsonDocument::fromJson(summary).object());
        QCOMPARE(LiveSummaryModel::hasContent(content), hasContent);
    }

    void liveNotesStopForGoodOnARefusedSession()
    {
        S script;
        int served = 0;
        script.service->override("GET", QStringLiteral("/team/:teamId/reviews/:uriId/live-summary"),
                                 [&](const LocalService::Request &, LocalService::Reply &reply) {
                                     ++served;
                                     // Not the code used in the transcript test,
                                     // auth_session_expired; this one counts as a refused session
                                     // too.
                                     reply.error(403, QStringLiteral("auth_invalid_session"),
                                                 QStringLiteral("No"));
                                 });
        LiveSummaryModel notes;
        notes.setPollIntervalMs(100);
        int refusals = 0;
        notes.onAuthFailure = [&] { ++refusals; };
        notes.start(script.api.get(), S::team, S::meeting);
        QTRY_COMPARE_WITH_TIMEOUT(refusals, 1, 5000);
        // Four intervals of 100 ms, so polling that went on would show in served.
        QTest::qWait(400);
        QCOMPARE(served, 1);
        // Idle rather than Generating: after a refusal no further answer is awaited.
        QCOMPARE(notes.status(), LiveSummaryModel::Status::Idle);
    }

    // Any other failure leaves the notes, their status and their time as shown, and polling goes
    // on.
    void liveNotesKeepTheirValuesThroughAFailure()
    {
        S script;
        int served = 0;
        bool recovered = false;
        script.service->override(
            "GET", QStringLiteral("/team/:teamId/reviews/:uriId/live-summary"),
            [&](const LocalService::Request &, LocalService::Reply &reply) {
                // Three phases: the first request gets finished notes, later ones fail with 500
                // until the test sets recovered, and from then on they get "processing" without a
                // summary.
                if (served++ == 0)
                    reply.envelope(QJsonObject{
                        {QStringLiteral("status"), QStringLiteral("done")},
                        {QStringLiteral("updatedAt"), QStringLiteral("2026-03-01T10:00:00Z")},
                        {QStringLiteral("summary"),
                         QJsonObject{{QStringLiteral("overview"),
                                      QJsonArray{QStringLiteral("Release moves a week")}}}}});
                else if (!recovered)
                    reply.error(500, QStringLiteral("internal"), QStringLiteral("Try later"));
                else
                    reply.envelope(
                        QJsonObject{{QStringLiteral("status"), QStringLiteral("processing")}});
            });
        LiveSummaryModel notes;
        notes.setPollIntervalMs(100);
        int refusals = 0;
        notes.onAuthFailure = [&] { ++refusals; };
        notes.start(script.api.get(), S::team, S::meeting);
        QTRY_COMPARE_WITH_TIMEOUT(notes.status(), LiveSummaryModel::Status::Ready, 5000);
        const QDateTime updated = *notes.updatedAt();
        // The first request brought the notes, so by the third one the failure of the second has
        // been answered.
        QTRY_VERIFY_WITH_TIMEOUT(served >= 3, 5000);
        QCOMPARE(notes.status(), LiveSummaryModel::Status::Ready);
        QCOMPARE(notes.overview(), QStringList{QStringLiteral("Release moves a week")});
        QCOMPARE(*notes.updatedAt(), updated);
        recovered = true;
        // A new status after the failures shows that polling never stopped. This answer has no
        // summary, so the notes still held are those of the first one.
        QTRY_COMPARE_WITH_TIMEOUT(notes.status(), LiveSummaryModel::Status::Generating, 5000);
        QVERIFY(notes.hasContent());
        QCOMPARE(refusals, 0);
    }

    // The same notes answered again change nothing: what shows them is made again only when they
    // change, while the time they were updated is said at every answer.
    void liveNotesSayOnlyAChangeOfTheirContent()
    {
        S script;
        int served = 0;
        // The handler captures this by reference, so the assignment further down changes what the
        // service answers next.
        QString overview = QStringLiteral("Release moves a week");
        script.service->override(
            "GET", QStringLiteral("/team/:teamId/reviews/:uriId/live-summary"),
            [&](const LocalService::Request &, LocalService::Reply &reply) {
                ++served;
                reply.envelope(QJsonObject{
                    {QStringLiteral("status"), QStringLiteral("generating")},
                    {QStringLiteral("updatedAt"), QStringLiteral("2026-03-01T10:00:00Z")},
                    {QStringLiteral("summary"),
                     QJsonObject{{QStringLiteral("overview"), QJsonArray{overview}}}}});
            });
        LiveSummaryModel notes;
        notes.setPollIntervalMs(50);
        // Both spies are in place before start, so the signals of the first answer are counted
        // too.
        QSignalSpy content(&notes, &LiveSummaryModel::contentChanged);
        QSignalSpy updated(&notes, &LiveSummaryModel::updatedAtChanged);
        notes.start(script.api.get(), S::team, S::meeting);
        // Waiting for the signal as well as for served makes sure that the model, not just the
        // service, has been through several equal answers.
        QTRY_VERIFY_WITH_TIMEOUT(served >= 4 && updated.count() >= 3, 5000);
        // The one change is from no notes to the first ones; the equal answers after it add none.
        QCOMPARE(content.count(), 1);
        overview = QStringLiteral("Release moves two weeks");
        QTRY_COMPARE_WITH_TIMEOUT(content.count(), 2, 5000);
        QCOMPARE(notes.overview(), QStringList{overview});
    }

    // The last look says "processing" and there are no notes yet: they are still being written.
    void finishWithoutNotesIsStillGenerating()
    {
        S script;
        script.service->override("GET", QStringLiteral("/team/:teamId/reviews/:uriId/live-summary"),
                                 [](const LocalService::Request &, LocalService::Reply &reply) {
                                     reply.envelope(QJsonObject{
                                         {QStringLiteral("status"), QStringLiteral("processing")}});
                                 });
        LiveSummaryModel notes;
        TestSupport::await(notes.finish(script.api.get(), S::team, S::meeting));
        // The counterpart of liveNotesFollowTheServiceStatus, where the same "processing" ends as
        // Ready because notes are already there.
        QCOMPARE(notes.status(), LiveSummaryModel::Status::Generating);
        QVERIFY(!notes.content());
    }

    // An expired session stops the notes for good, while the statistics keep their list through
    // that refusal and any other failure, and keep asking.
    void statisticsOutliveFailuresAndAnExpiredSession()
    {
        S script;
        int summaries = 0;
        script.service->override("GET", QStringLiteral("/team/:teamId/reviews/:uriId/live-summary"),
                                 [&](const LocalService::Request &, LocalService::Reply &reply) {
                                     ++summaries;
                                     reply.error(403, QStringLiteral("auth_session_expired"),
                                                 QStringLiteral("Expired"));
                                 });
        int served = 0;
        bool recovered = false;
        // The code stays "S1" in both lists, so the second publication below comes from a changed
        // name alone.
        const auto stat = [](const QString &name) {
            return QJsonArray{QJsonObject{{QStringLiteral("code"), QStringLiteral("S1")},
                                          {QStringLiteral("name"), name}}};
        };
        script.service->override("GET", QStringLiteral("/team/:teamId/reviews/:uriId/speakers"),
                                 [&](const LocalService::Request &, LocalService::Reply &reply) {
                                     // Request 0 gets the list, then odd numbers get the 403 and
                                     // even ones the 502: 1 refused, 2 gateway failure, 3 refused.
                                     // recovered is tested before the parity, so once it is set
                                     // the next request gets the new name whatever its number.
                                     const int n = served++;
                                     if (n == 0)
                                         reply.envelope(stat(QStringLiteral("Ana")));
                                     else if (recovered)
                                         reply.envelope(stat(QStringLiteral("Ana Ortiz")));
                                     else if (n % 2)
                                         reply.error(403, QStringLiteral("auth_session_expired"),
                                                     QStringLiteral("Expired"));
                                     else
                                         reply.error(502, QStringLiteral("bad_gateway"),
                                                     QStringLiteral("Upstream"));
                                 });
        LiveSummaryModel notes;
        notes.setPollIntervalMs(100);
        int refusals = 0;
        notes.onAuthFailure = [&] { ++refusals; };
        LiveSpeakerStatsModel stats;
        QSignalSpy published(&stats, &LiveSpeakerStatsModel::speakersChanged);
        // Both models use the same client, so the refusal that stops the notes must not keep the
        // statistics from sending their requests.
        notes.start(script.api.get(), S::team, S::meeting);
        stats.start(script.api.get(), S::team, S::meeting, 100);
        QTRY_COMPARE_WITH_TIMEOUT(published.size(), 1, 5000);
        // Two refusals of the expired session and one gateway failure later, the list stands.
        QTRY_VERIFY_WITH_TIMEOUT(served >= 4, 10000);
        QCOMPARE(stats.count(), 1);
        QCOMPARE(stats.cards().first().toMap().value(QStringLiteral("name")).toString(),
                 QStringLiteral("Ana"));
        // Failures publish nothing, so a view of the list is not rebuilt while the service is
        // down.
        QCOMPARE(published.size(), 1);
        recovered = true;
        QTRY_COMPARE_WITH_TIMEOUT(published.size(), 2, 5000);
        QCOMPARE(stats.cards().first().toMap().value(QStringLiteral("name")).toString(),
                 QStringLiteral("Ana Ortiz"));
        // The notes asked once and stopped.
        QCOMPARE(refusals, 1);
        QCOMPARE(summaries, 1);
        QCOMPARE(notes.status(), LiveSummaryModel::Status::Idle);
    }

    void statisticsEqualToWhatIsShownPublishNothing()
    {
        S script;
        int served = 0;
        script.service->override("GET", QStringLiteral("/team/:teamId/reviews/:uriId/speakers"),
                                 [&](const LocalService::Request &, LocalService::Reply &reply) {
                                     ++served;
                                     reply.envelope(QJsonArray{QJsonObject{
                                         {QStringLiteral("code"), QStringLiteral("S1")},
                                         {QStringLiteral("name"), QStringLiteral("Ana")},
                                         {QStringLiteral("talkTimePercent"), 61.5}}});
                                 });
        LiveSpeakerStatsModel stats;
        QSignalSpy published(&stats, &LiveSpeakerStatsModel::speakersChanged);
        stats.start(script.api.get(), S::team, S::meeting, 100);
        // By the fourth request the service has given the same list at least three times, yet only
        // the first one counts as a change.
        QTRY_VERIFY_WITH_TIMEOUT(served >= 4, 5000);
        QCOMPARE(published.size(), 1);
        QCOMPARE(stats.cards().first().toMap().value(QStringLiteral("talkTimePercent")).toDouble(),
                 61.5);
        stats.reset();
        QCOMPARE(stats.count(), 0);
    }

    // ---- Speaker groups

    void groups_data()
    {
        // Finalized lines as "speaker:length" (speaker "" = no code, resolved by time), provisional
        // lines the same; the expected group sizes in order.
        QTest::addColumn<QStringList>("finalized");
        QTest::addColumn<QStringList>("provisional");
        QTest::addColumn<QList<int>>("sizes");
        // Together the rows place the limit: 320 letters still share a group and 330 do not. Here
        // 100 + 150 = 250 fits, and 80 more would make 330, so the third line opens a new group.
        QTest::newRow("100+150 fit, 80 more would not")
            << QStringList{"S1:100", "S1:150", "S1:80"} << QStringList() << QList<int>{2, 1};
        QTest::newRow("a provisional line joins the last group when it fits")
            << QStringList{"S1:100"} << QStringList{"S1:50"} << QList<int>{2};
        // S3 is shown as "Dee" and the other codes as "Ana". The 50 letters would fit, but the
        // speaker differs.
        QTest::newRow("a provisional line of another speaker starts a group")
            << QStringList{"S1:100"} << QStringList{"S3:50"} << QList<int>{1, 1};
        // S1 and S2 both resolve to "Ana": the name shown decides, not the code.
        QTest::newRow("two codes with one display name are one group")
            << QStringList{"S1:50", "S2:50"} << QStringList() << QList<int>{2};
        // The function that goes by time gives "Ben" before 10 s and "Cy" from then on, so 1 s and
        // 2 s fall together and 20 s stands apart.
        QTest::newRow("lines without a code group by the speaker at their time")
            << QStringList{":50@1", ":50@2", ":50@20"} << QStringList() << QList<int>{2, 1};
        // A line is not split to meet the limit. It keeps its 330 letters in one group, and that
        // group takes nothing more, not even 10.
        QTest::newRow("one line over the limit is a group of its own")
            << QStringList{"S1:330", "S1:10"} << QStringList() << QList<int>{1, 1};
        // Each letter here is two QChars, "e" and U+0301. Counted by QChar the first line alone
        // would be 340; counted by letter it is 170, and 170 + 150 = 320 fits.
        QTest::newRow("accented letters count once")
            << QStringList{"S1:170e", "S1:150"} << QStringList() << QList<int>{2};
    }
    void groups()
    {
        QFETCH(QStringList, finalized);
        QFETCH(QStringList, provisional);
        QFETCH(QList<int>, sizes);
        // Turns entries into transcript lines: ":50@20" gives no code, fifty times "x" and a start
        // of 20000 ms. Without "@" the position gives the time, so the third entry starts at 2000
        // ms. The prefix keeps the ids of finalized and provisional lines apart, since lines are
        // merged by id.
        const auto lines = [](const QStringList &entries, const QString &prefix) {
            QJsonArray out;
            int n = 0;
            for (const QString &entry : entries) {
                const QString code = entry.section(QLatin1Char(':'), 0, 0);
                QString rest = entry.section(QLatin1Char(':'), 1);
                const std::optional<qint64> at =
                    rest.contains(QLatin1Char('@'))
                        ? std::optional<qint64>(rest.section(QLatin1Char('@'), 1).toLongLong() *
                                                1000)
                        : std::optional<qint64>(n * 1000);
                // Cuts the time off only after it was read above. What is left is the length, with
                // an "e" behind it in the accented row.
                rest = rest.section(QLatin1Char('@'), 0, 0);
                // "170e": an "e" with a combining accent, 170 times.
                const QString text =
                    rest.endsWith(QLatin1Char('e'))
                        ? QStringLiteral("e\u0301").repeated(rest.chopped(1).toInt())
                        : QStringLiteral("x").repeated(rest.toInt());
                out.append(S::line(prefix + QString::number(n++), text, at, std::nullopt, code));
            }
            return out;
        };
        S script;
        script.answers = {S::answer(QStringLiteral("1"), lines(finalized, QStringLiteral("f")),
                                    lines(provisional, QStringLiteral("p")))};
        LiveTranscriptModel transcript;
        TranscriptGroupsModel groups;
        // Declared after the model whose address it is given, so it is destroyed before that
        // model.
        auto checker = TestSupport::checkListModel(&groups);
        // The first function serves lines without a code and gets their time in seconds, the
        // second serves lines with one. A line without a time would be "Cy".
        groups.setSpeakerDisplays(
            [](std::optional<double> at) {
                const QString name = at && *at < 10 ? QStringLiteral("Ben") : QStringLiteral("Cy");
                return LiveSpeakerDisplay{name, name.left(1), std::nullopt, Qt::gray};
            },
            [](const QString &code) {
                const QString name =
                    code == QLatin1String("S3") ? QStringLiteral("Dee") : QStringLiteral("Ana");
                return LiveSpeakerDisplay{name, name.left(1), std::nullopt, Qt::gray};
            });
        // The source and the spy are in place before polling starts, so the groups are built from
        // the answer as it arrives and its follow request is counted.
        groups.setSource(&transcript);
        QSignalSpy follow(&groups, &TranscriptGroupsModel::followRequested);
        transcript.start(script.api.get(), S::team, S::meeting, 5);
        // The finalized lines are awaited first: in rows without provisional lines the next wait
        // would be met before an answer has come.
        QTRY_COMPARE_WITH_TIMEOUT(transcript.segmentCount(), finalized.size(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(transcript.interimCount(), provisional.size(), 5000);
        QList<int> got;
        for (const TranscriptGroupsModel::Group &group : groups.rows())
            got.append(int(group.segments.size()));
        QCOMPARE(got, sizes);
        QVERIFY(follow.size() >= 1);
        // One provisional line is enough to make the last group provisional, also when it joined a
        // finalized line as in the second row.
        const QModelIndex last = groups.index(groups.count() - 1);
        QCOMPARE(last.data(TranscriptGroupsModel::ProvisionalRole).toBool(),
                 !provisional.isEmpty());
        transcript.cancel();
    }

    void aNewSpeakerRevisionRegroupsFromTheFirstLine()
    {
        S script;
        const QJsonArray two = list(
            {S::line(QStringLiteral("a"), QStringLiteral("One"), 0, 1000, QStringLiteral("S1")),
             S::line(QStringLiteral("b"), QStringLiteral("Two"), 1000, 2000,
                     QStringLiteral("S2"))});
        // The second answer brings no lines; only the name of S2 changes from "Ben" to "Ana".
        // Groups already built have to be formed again, and "One" and "Two" then share one.
        script.answers = {
            S::answer(QStringLiteral("2"), two, {},
                      QJsonObject{{QStringLiteral("S1"), speaker(QStringLiteral("Ana"))},
                                  {QStringLiteral("S2"), speaker(QStringLiteral("Ben"))}}),
            S::answer(QStringLiteral("2"), {}, {},
                      QJsonObject{{QStringLiteral("S1"), speaker(QStringLiteral("Ana"))},
                                  {QStringLiteral("S2"), speaker(QStringLiteral("Ana"))}})};
        LiveTranscriptModel transcript;
        TranscriptGroupsModel groups;
        auto checker = TestSupport::checkListModel(&groups);
        // Names come from the transcript's own speaker list, as the service renames people.
        groups.setSpeakerDisplays({}, [&transcript](const QString &code) {
            // A code that is not in the list, or has no name there, is shown as the code itself.
            const QString name = transcript.speakers().value(code).name.value_or(code);
            return LiveSpeakerDisplay{name, name.left(1), std::nullopt, Qt::gray};
        });
        groups.setSource(&transcript);
        transcript.start(script.api.get(), S::team, S::meeting, 0.1);
        // Two groups last only until the next poll. After that the last answer repeats and the
        // count stays at 1.
        QTRY_COMPARE_WITH_TIMEOUT(groups.count(), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(groups.count(), 1, 5000);
        QCOMPARE(groups.rows().first().speaker.name, QStringLiteral("Ana"));
        transcript.cancel();
    }

    void aSearchKeepsMatchingGroupsAndStopsFollowing()
    {
        S script;
        script.answers = {
            S::answer(QStringLiteral("2"),
                      list({S::line(QStringLiteral("a"), QStringLiteral("Let us meet at the Café"),
                                    0, 1000, QStringLiteral("S1")),
                            S::line(QStringLiteral("b"), QStringLiteral("Budget is fine"), 1000,
                                    2000, QStringLiteral("S3"))}))};
        LiveTranscriptModel transcript;
        TranscriptGroupsModel groups;
        auto checker = TestSupport::checkListModel(&groups);
        // The lines here all have a code, so the function that goes by time can stay empty.
        groups.setSpeakerDisplays({}, [](const QString &code) {
            return LiveSpeakerDisplay{code, code.left(1), std::nullopt, Qt::gray};
        });
        groups.setSource(&transcript);
        transcript.start(script.api.get(), S::team, S::meeting, 0.1);
        QTRY_COMPARE_WITH_TIMEOUT(groups.count(), 2, 5000);

        // The query is trimmed and its case ignored, so it finds "Budget is fine".
        groups.setSearchQuery(QStringLiteral("  BUDGET "));
        QCOMPARE(groups.count(), 1);
        // The filter ignores case only: "cafe" does not keep the accented "Café".
        groups.setSearchQuery(QStringLiteral("cafe"));
        QCOMPARE(groups.count(), 0);
        // hasLines looks past the filter, which tells a search without a match from a transcript
        // without lines.
        QVERIFY(groups.hasLines());
        // Nothing is left of this query after trimming, so it counts as none and both groups
        // return.
        groups.setSearchQuery(QStringLiteral("   "));
        QCOMPARE(groups.count(), 2);

        groups.setSearchQuery(QStringLiteral("budget"));
        // Made after the query was set, so it counts only what the new line causes.
        QSignalSpy follow(&groups, &TranscriptGroupsModel::followRequested);
        // At least one request was made before, so the next is the second or a later one, and
        // min(2, 2) - 1 = 1 picks the appended answer.
        script.answers.append(S::answer(
            QStringLiteral("3"), list({S::line(QStringLiteral("c"), QStringLiteral("More budget"),
                                               3000, 4000, QStringLiteral("S3"))})));
        QTRY_COMPARE_WITH_TIMEOUT(transcript.segmentCount(), 3, 5000);
        QCOMPARE(follow.size(), 0);
        // The new line has the speaker of the budget line and joins its group, so there is still
        // one group to show.
        QCOMPARE(groups.count(), 1);
        transcript.cancel();
    }

    void highlight_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("marked"); // the marked parts joined with "|"
        // Marking is wider than the filter: accents are ignored here, while in searchKeepsALine
        // they count.
        QTest::newRow("case and accents ignored")
            << QStringLiteral("Café and cafe") << QStringLiteral("CAFE")
            << QStringLiteral("Café|cafe");
        // The mark covers five QChars for a query of four. Ending it after the "e" would part the
        // accent from its letter.
        QTest::newRow("decomposed accent stays with its letter")
            << QStringLiteral("cafe\u0301!") << QStringLiteral("cafe")
            << QStringLiteral("cafe\u0301");
        // The search goes on behind the end of a match, so the marks start at 0 and 2, not at 0, 1
        // and 2.
        QTest::newRow("matches do not overlap")
            << QStringLiteral("aaaa") << QStringLiteral("aa") << QStringLiteral("aa|aa");
        QTest::newRow("no query, no marks") << QStringLiteral("Text") << QString() << QString();
    }
    void highlight()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QString, marked);
        QStringList parts;
        // The ranges are positions in the text as given, not in a copy stripped of case and
        // accents, so a caller can cut the text with them directly.
        for (const auto &[start, length] : TranscriptGroupText::highlightRanges(text, query))
            parts.append(text.mid(start, length));
        QCOMPARE(parts.join(QLatin1Char('|')), marked);
    }

    void searchKeepsALine_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("kept");
        QTest::newRow("case ignored") << u"en_US"_s << u"Budget is FINE"_s << u"fine"_s << true;
        QTest::newRow("accents count") << u"en_US"_s << u"Café"_s << u"cafe"_s << false;
        // The text has "e" followed by U+0301 and the query a single "É". Accents count, but these
        // two spellings are canonically the same letter.
        QTest::newRow("an accent written apart is the same letter")
            << u"en_US"_s << u"cafe\u0301 time"_s << u"CAFÉ"_s << true;
        // By Turkish rules the lower case of "İ" is a plain "i". Without them it is "i" with a
        // combining dot, which the query does not have, so the match depends on the default
        // locale.
        QTest::newRow("Turkish dotted capital I")
            << u"tr_TR"_s << u"İSTANBUL office"_s << u"istanbul"_s << true;
        QTest::newRow("no query keeps all") << u"en_US"_s << u"Anything"_s << QString() << true;
    }
    void searchKeepsALine()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(bool, kept);
        // Holds the default locale as it is at this point, so it has to come before setDefault.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        // A failing QCOMPARE returns from the function at once. The guard puts the locale back
        // then too, which matters because the default is shared by the whole process.
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        QCOMPARE(TranscriptGroupText::matches(text, query), kept);
    }

    void markedTextIsEscaped()
    {
        // The "<b>" is part of what was said and has to come out as text; the marks are the only
        // markup added.
        const QString html = TranscriptGroupText::highlightedHtml(
            QStringLiteral("<b>tag</b> & tag"), QStringLiteral("tag"), QStringLiteral("#DBEAFE"),
            QStringLiteral("#1E3A8A"));
        QVERIFY(!html.contains(QLatin1String("<b>")));
        QVERIFY(html.contains(QLatin1String("&lt;b&gt;")));
        // One span for each "tag" in the text.
        QCOMPARE(html.count(QLatin1String("<span")), 2);
    }

    void clock_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("clock");
        // Seconds are cut, not rounded: 59.9 stays at 59 and does not become 01:00.
        QTest::newRow("59.9 s") << 59.9 << QStringLiteral("00:59");
        // 62 * 60 + 5 = 3725; there is no hours field, the minutes just go on.
        QTest::newRow("minutes not wrapped") << 3725.0 << QStringLiteral("62:05");
        // Such a start has no clock: the result is without a value, which the test reads as an
        // empty string.
        QTest::newRow("not finite") << double(NAN) << QString();
        // A start before the recording's own: the sign in front, never inside the seconds.
        QTest::newRow("5 s before") << -5.0 << QStringLiteral("-00:05");
        // The fraction is dropped toward zero, so 65.4 s before is 65 s, one minute and five
        // seconds, with the sign put in front afterwards.
        QTest::newRow("65 s before") << -65.4 << QStringLiteral("-01:05");
        // 16666666666666 * 60 + 40 is 10 to the power of 15, so the seconds are capped there.
        // 1e300 itself would not fit a 64-bit integer to be split into minutes and seconds.
        QTest::newRow("far beyond any call") << 1e300 << QStringLiteral("16666666666666:40");
    }
    void clock()
    {
        QFETCH(double, start);
        QFETCH(QString, clock);
        QCOMPARE(TranscriptGroupText::clock(start).value_or(QString()), clock);
    }

    // ---- The meeting prompt

    void aSecondPromptReplacesTheFirstAndOnlyItsOwnTimeoutClosesIt()
    {
        MeetingPromptPanel panel;
        panel.setTimeoutMs(300);
        int dismissed = 0;
        // Both cards count into the same dismissed, so a dismissal reported by either of them
        // would show at the end.
        const auto show = [&](DetectedMeeting::Platform platform) {
            panel.show(DetectedMeeting{platform, QStringLiteral("Call"), std::nullopt, false},
                       std::nullopt, {}, {}, [&] { ++dismissed; });
        };
        // Timers fire in the order they fall due, however late the loop gets to them: the second
        // card comes at 150 ms, before the first card's timeout (300 ms), and the panel is looked
        // at 350 ms in, after that timeout and before the second card's (450 ms).
        QString title;
        bool shownAfterTheFirstTimeout = false;
        QTimer second;
        // Qt's default coarse timers may be off by about 5 percent of their interval, which would
        // eat into the gaps between 300, 350 and 450 ms.
        second.setTimerType(Qt::PreciseTimer);
        second.setSingleShot(true);
        QObject::connect(&second, &QTimer::timeout, &panel, [&] {
            show(DetectedMeeting::Platform::teams);
            title = panel.title();
        });
        QTimer look;
        look.setTimerType(Qt::PreciseTimer);
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, &panel,
                         [&] { shownAfterTheFirstTimeout = panel.isShown(); });
        show(DetectedMeeting::Platform::zoom);
        second.start(150);
        look.start(350);
        // Connected after the lambda above, and slots run in the order they were connected, so
        // shownAfterTheFirstTimeout is set by the time the spy has the signal.
        QSignalSpy looked(&look, &QTimer::timeout);
        QVERIFY(looked.wait(10000));
        QCOMPARE(title, QStringLiteral("Meeting started in Microsoft Teams"));
        // A timer left over from the first card would have closed the panel at 300 ms.
        QVERIFY(shownAfterTheFirstTimeout);
        // The second card still has a timeout of its own, counted from when it was shown.
        QTRY_VERIFY_WITH_TIMEOUT(!panel.isShown(), 10000);
        // Neither being replaced nor running out of time is a dismissal; the test of inviting
        // shows that close() is one.
        QCOMPARE(dismissed, 0);
    }

    void theInviteButtonFollowsTheBotOfTheCallShown()
    {
        MeetingPromptPanel panel;
        const DetectedMeeting call{DetectedMeeting::Platform::googleMeet, QStringLiteral("Meet"),
                                   QStringLiteral("https://meet.google.com/abc-defg-hij"), true};
        panel.show(call, std::nullopt, {}, {}, {});
        QCOMPARE(panel.inviteTitle(), QStringLiteral("Invite Notetaker"));
        // The status belongs to another call, so the card shown must not react to it.
        panel.updateBotStatus(QStringLiteral("Zoom|other"), BotMeetingStatus::inCall);
        QVERIFY(panel.inviteEnabled());
        // With the id of the card's own call the same status disables inviting only; recording
        // locally stays possible.
        panel.updateBotStatus(call.id(), BotMeetingStatus::inCall);
        QCOMPARE(panel.inviteTitle(), QStringLiteral("Bot is recording"));
        QVERIFY(!panel.inviteEnabled());
        QVERIFY(panel.recordEnabled());
    }

    void inviting_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<QString>("inviteTitle");
        QTest::addColumn<QString>("error");
        // The card is gone in this row, so its title and error are not compared and stay empty.
        QTest::newRow("invited: the card closes") << "invited" << false << QString() << QString();
        QTest::newRow("already invited: disabled, the card stays")
            << "already" << true << QStringLiteral("Bot already invited") << QString();
        QTest::newRow("the service refuses: its message under the buttons")
            << "refused" << true << QStringLiteral("Invite Notetaker")
            << QStringLiteral("Bot limit reached");
    }
    void inviting()
    {
        QFETCH(QString, outcome);
        QFETCH(bool, stays);
        QFETCH(QString, inviteTitle);
        QFETCH(QString, error);
        S script;
        script.service->override(
            "POST", QStringLiteral("/team/:teamId/reviews/init"),
            [outcome](const LocalService::Request &, LocalService::Reply &reply) {
                // The delay keeps the invitation running long enough to look at the card
                // meanwhile. For "already" the service answers just as for "invited"; only the
                // callback's result differs.
                reply.after(300, [outcome](LocalService::Reply late) {
                    if (outcome == QLatin1String("refused"))
                        late.error(400, QStringLiteral("bot_limit"),
                                   QStringLiteral("Bot limit reached"));
                    else
                        late.envelope(QJsonObject{{QStringLiteral("id"), QStringLiteral("r1")},
                                                  {QStringLiteral("uriId"), QStringLiteral("r1")}});
                });
            });
        // Owned by script, which is declared before the panel, so the pointer stays valid for as
        // long as the panel can call its callback.
        APIClient *api = script.api.get();
        MeetingPromptPanel panel;
        int recorded = 0;
        int dismissed = 0;
        panel.show(
            DetectedMeeting{DetectedMeeting::Platform::zoom, QStringLiteral("Zoom Meeting"),
                            std::nullopt, false},
            std::nullopt,
            [api, outcome]() -> QCoro::Task<MeetingBotInviteResult> {
                // For "refused" the co_return below would give invited(), so that row holds only
                // because the failure leaves the coroutine here. The captures live in the closure,
                // not in the coroutine, so the closure has to outlive this suspension: outcome is
                // read after it.
                co_await api->meetings().inviteBot(S::team, QStringLiteral("Zoom Meeting"),
                                                   QStringLiteral("https://zoom.us/j/1"));
                co_return outcome == QLatin1String("already")
                    ? MeetingBotInviteResult::alreadyInvited(BotMeetingStatus::scheduled)
                    : MeetingBotInviteResult::invited();
            },
            [&] { ++recorded; }, [&] { ++dismissed; });
        // Returns while the request is still under way, so the busy state can be checked at once,
        // before an event loop runs.
        panel.inviteBot();
        QVERIFY(panel.isInviting());
        QCOMPARE(panel.inviteTitle(), QStringLiteral("Inviting..."));
        QVERIFY(!panel.recordEnabled());
        panel.record(); // disabled while inviting
        QCOMPARE(recorded, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!panel.isInviting(), 5000);
        QCOMPARE(panel.isShown(), stays);
        if (stays) {
            QCOMPARE(panel.inviteTitle(), inviteTitle);
            QCOMPARE(panel.errorMessage(), error);
        }
        if (outcome == QLatin1String("refused")) {
            // A second try clears the error while it runs.
            panel.inviteBot();
            // No event loop has run since the second try began, so the error is cleared at its
            // start and not by its result.
            QCOMPARE(panel.errorMessage(), QString());
            // Closing works while that invitation is still running; it hides the card and reports
            // one dismissal.
            panel.close();
            QCOMPARE(dismissed, 1);
            QVERIFY(!panel.isShown());
        }
        // A card that closes by itself after a successful invitation does not count as dismissed.
        QCOMPARE(dismissed, outcome == QLatin1String("refused") ? 1 : 0);
    }
};

#include "SuiteRegistry.h"

// A class with Q_OBJECT in a .cpp file needs its .moc included there, and below the class, because
// the generated code uses the complete definition.
MIVRA_TEST_SUITE(LiveModelsTest, Gui)
#include "tst_livemodels.moc"
