// Every request of the meeting's model that no other case breaks, made to fail against the local
// service while the rest of it answers: what the page says (the service's words, the transfer's,
// or nothing), what stays shown, that nothing is left busy, and whether the request is tried
// again by itself.

#include "API/AssistantApi.h"
#include "DetailFixture.h"
#include "VersionDemo.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace DetailTest;
using TranscriptState = MeetingDetailModel::TranscriptState;

namespace FailureTable {

// How the route fails: the service refuses with its error body (every time, or only the first
// request and then answers faithfully), the connection closes without an answer, or the client
// gives up on the request while the service holds it.
enum class Fault { Refused, RefusedOnce, Dropped, Cancelled };

// What sends the request.
enum class Step {
    FirstLoad,     // opening the meeting
    Reload,        // loading the meeting on screen again
    PersistedLive, // opening a meeting still processing, without its final files
    StatusWatch,   // a scheduled meeting waiting to start
    TopicHitPoll,  // the topic hits kept current
    TopicHitRefresh,
    FinalPoll,      // a processing meeting waiting for its final summary and transcript
    FinalPollItems, // the action items read once the final summary arrived
    RefreshSummary,
    SwitchVersion, // showing a run of the meeting that is not its pinned one
    ToggleItem,
    LinkSpeaker,
    DismissFinding,
    ConvertFinding,
};

// Where the page says it: nowhere, in the page's error, in the actions' error, or as the
// transcript pane's text.
enum class Said { Nothing, PageError, ActionError, TranscriptText };

const QString serviceWords = u"The service is having a moment"_s;
const QString scheduled = u"harbor-pilot-kickoff"_s;
const QString runs = u"launch-readiness-review"_s; // three runs, the first pinned
const QString secondRun = u"run_launch-readiness-review_2"_s;

// What the page shows of the meeting; a failure must not take any of it away.
struct Shown {
    QStringList overview, items, members, suggestions, findings;
    int speakers = 0, hits = 0, groups = 0;
    TranscriptState transcriptState = TranscriptState::Loading;
    QString title, style, speakerName;

    static Shown of(const MeetingDetailModel &m)
    {
        Shown s;
        s.overview = m.overview();
        s.items = idsOf(m.actionItems());
        for (const TeamMemberUser &member : m.teamMembers())
            s.members << member.id;
        for (const SpeakerSuggestion &suggestion : m.speakerSuggestions())
            s.suggestions << suggestion.id;
        for (const AssistantFinding &finding : m.assistantFindings())
            s.findings << finding.id;
        s.speakers = int(m.speakers().size());
        s.hits = int(m.topicHits().team.size() + m.topicHits().personal.size());
        s.groups = int(m.transcript().size());
        s.transcriptState = m.transcriptState();
        s.title = m.currentTitle();
        s.style = m.currentStyle();
        s.speakerName = m.speakersMeta().value(u"A"_s).name.value_or(QString());
        return s;
    }
    bool operator==(const Shown &) const = default;
};

void breakRoute(Fixture &f, Fault fault, const QByteArray &method, const QString &route)
{
    switch (fault) {
    case Fault::Refused:
        f.breakRoute(method, route);
        break;
    case Fault::RefusedOnce: {
        LocalService::Server *server = f.server.get();
        server->override(method, route, [server, method, route](const Request &, Reply &reply) {
            server->dropOverride(method, route);
            reply.error(500, u"server_error"_s, serviceWords);
        });
        break;
    }
    case Fault::Dropped:
        f.server->override(method, route, [](const Request &, Reply &reply) { reply.drop(); });
        break;
    case Fault::Cancelled:
        f.cancelRoute(method, route);
        break;
    }
}

// The harbor call still being analyzed, without its final files.
QPair<QJsonValue, QJsonValue> processing(Fixture &f)
{
    const auto finals = f.takeFinalAssets(harbor);
    f.setStatus(harbor, u"analyzing"_s);
    return finals;
}

} // namespace FailureTable

using namespace FailureTable;
Q_DECLARE_METATYPE(FailureTable::Fault)
Q_DECLARE_METATYPE(FailureTable::Step)
Q_DECLARE_METATYPE(FailureTable::Said)

class DetailFailuresTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFailedRequest_data();
    void aFailedRequest();
};

void DetailFailuresTest::aFailedRequest_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("request"); // the request as the service logs it (a pattern)
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Said>("said");
    QTest::addColumn<QString>("words"); // empty: the transfer's own words
    QTest::addColumn<bool>("retried");

    const QString review = u"/team/:teamId/reviews/:uriId"_s;
    const QString items = u"/team/:teamId/action-items"_s;
    const QString file = u"/download/:uploadId/file/:fileId"_s;
    const QString verify = u"/download/:uriId/verify"_s;
    const QString hits = review + u"/topic-hits"_s;
    auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

    // Opening: the meeting itself fails the page; its transcript says why in the pane.
    row("open: meeting dropped") << Step::FirstLoad << QByteArray("GET") << review
                                 << u"GET /team/tm_lumen/reviews/[^/]+"_s << Fault::Dropped
                                 << Said::PageError << QString() << false;
    row("open: transcript token refused")
        << Step::FirstLoad << QByteArray("POST") << verify << u"POST /download/.*/verify"_s
        << Fault::Refused << Said::TranscriptText << serviceWords << false;
    row("open: transcript refused")
        << Step::FirstLoad << QByteArray("GET") << file << u"GET /download/.*/file/.*"_s
        << Fault::Refused << Said::TranscriptText << serviceWords << false;
    row("open: transcript dropped")
        << Step::FirstLoad << QByteArray("GET") << file << u"GET /download/.*/file/.*"_s
        << Fault::Dropped << Said::TranscriptText << u"Could not load the transcript."_s << false;

    // A reload keeps everything shown; the lists' and the transcript's reads fail silently, the
    // meeting's own says why.
    row("reload: meeting dropped")
        << Step::Reload << QByteArray("GET") << review << u"GET /team/tm_lumen/reviews/[^/]+"_s
        << Fault::Dropped << Said::PageError << QString() << false;
    row("reload: action items") << Step::Reload << QByteArray("GET") << items
                                << u"GET /team/tm_lumen/action-items"_s << Fault::Refused
                                << Said::Nothing << QString() << false;
    row("reload: workspace members")
        << Step::Reload << QByteArray("GET") << u"/team/:teamId"_s << u"GET /team/tm_lumen"_s
        << Fault::Refused << Said::Nothing << QString() << false;
    row("reload: speaker suggestions")
        << Step::Reload << QByteArray("GET") << review + u"/speaker-suggestions"_s
        << u"GET .*/speaker-suggestions"_s << Fault::Refused << Said::Nothing << QString() << false;
    row("reload: assistant findings")
        << Step::Reload << QByteArray("GET") << review + u"/assistant-findings"_s
        << u"GET .*/assistant-findings"_s << Fault::Dropped << Said::Nothing << QString() << false;
    // (The topic-hit poll that every load starts reads them once more at once.)
    row("reload: topic hits") << Step::Reload << QByteArray("GET") << hits << u"GET .*/topic-hits"_s
                              << Fault::Refused << Said::Nothing << QString() << true;
    row("reload: transcript refused")
        << Step::Reload << QByteArray("GET") << file << u"GET /download/.*/file/.*"_s
        << Fault::Refused << Said::PageError << serviceWords << false;
    row("reload: transcript cancelled")
        << Step::Reload << QByteArray("GET") << file << u"GET /download/.*/file/.*"_s
        << Fault::Cancelled << Said::Nothing << QString() << false;

    // The live stand-ins of a meeting still processing: each failure leaves its half as it was.
    row("processing: live transcript")
        << Step::PersistedLive << QByteArray("GET") << review + u"/live-transcript"_s
        << u"GET .*/live-transcript"_s << Fault::Refused << Said::Nothing << QString() << false;
    row("processing: live notes") << Step::PersistedLive << QByteArray("GET")
                                  << review + u"/live-summary"_s << u"GET .*/live-summary"_s
                                  << Fault::Dropped << Said::Nothing << QString() << false;

    // The polls say nothing and try again.
    row("status watch") << Step::StatusWatch << QByteArray("GET") << review
                        << u"GET /team/tm_lumen/reviews/"_s + scheduled << Fault::Refused
                        << Said::Nothing << QString() << true;
    row("topic hit poll") << Step::TopicHitPoll << QByteArray("GET") << hits
                          << u"GET .*/topic-hits"_s << Fault::Dropped << Said::Nothing << QString()
                          << true;
    row("topic hits read again") << Step::TopicHitRefresh << QByteArray("GET") << hits
                                 << u"GET .*/topic-hits"_s << Fault::Refused << Said::Nothing
                                 << QString() << false;
    row("final poll: meeting") << Step::FinalPoll << QByteArray("GET") << review
                               << u"GET /team/tm_lumen/reviews/"_s + harbor << Fault::Refused
                               << Said::Nothing << QString() << true;
    row("final poll: action items") << Step::FinalPollItems << QByteArray("GET") << items
                                    << u"GET /team/tm_lumen/action-items"_s << Fault::Refused
                                    << Said::Nothing << QString() << false;

    // The actions say why, except a request given up, and are not sent again by themselves.
    row("refresh: meeting") << Step::RefreshSummary << QByteArray("GET") << review
                            << u"GET /team/tm_lumen/reviews/[^/]+"_s << Fault::Refused
                            << Said::Nothing << QString() << false;
    row("refresh: action items") << Step::RefreshSummary << QByteArray("GET") << items
                                 << u"GET /team/tm_lumen/action-items"_s << Fault::Refused
                                 << Said::ActionError << serviceWords << false;
    row("refresh: action items dropped") << Step::RefreshSummary << QByteArray("GET") << items
                                         << u"GET /team/tm_lumen/action-items"_s << Fault::Dropped
                                         << Said::ActionError << QString() << false;
    // Another run's summary cannot be read: its transcript is shown, the pinned run's summary is
    // not left standing in for it, and the page says why. (The summary's token is asked for
    // first; the transcript's, asked after it, is granted.)
    row("another run: summary token refused")
        << Step::SwitchVersion << QByteArray("POST") << verify << u"POST /download/.*/verify"_s
        << Fault::RefusedOnce << Said::ActionError << serviceWords << false;
    row("another run: summary file refused")
        << Step::SwitchVersion << QByteArray("GET")
        << u"/download/:uploadId/file/f_"_s + runs + u"_s2"_s
        << u"GET /download/.*/file/f_"_s + runs + u"_s2"_s << Fault::Refused << Said::ActionError
        << serviceWords << false;
    row("another run: summary file dropped")
        << Step::SwitchVersion << QByteArray("GET")
        << u"/download/:uploadId/file/f_"_s + runs + u"_s2"_s
        << u"GET /download/.*/file/f_"_s + runs + u"_s2"_s << Fault::Dropped << Said::ActionError
        << QString() << false;
    row("toggle: refused") << Step::ToggleItem << QByteArray("PATCH") << items
                           << u"PATCH /team/tm_lumen/action-items"_s << Fault::Refused
                           << Said::ActionError << serviceWords << false;
    row("toggle: cancelled") << Step::ToggleItem << QByteArray("PATCH") << items
                             << u"PATCH /team/tm_lumen/action-items"_s << Fault::Cancelled
                             << Said::Nothing << QString() << false;
    row("link a speaker") << Step::LinkSpeaker << QByteArray("POST")
                          << review + u"/speakers/assign"_s << u"POST .*/speakers/assign"_s
                          << Fault::Refused << Said::ActionError << serviceWords << false;
    row("dismiss a finding") << Step::DismissFinding << QByteArray("POST")
                             << review + u"/assistant-findings/:findingId/dismiss"_s
                             << u"POST .*/assistant-findings/.*/dismiss"_s << Fault::Refused
                             << Said::ActionError << serviceWords << false;
    row("convert a finding") << Step::ConvertFinding << QByteArray("POST")
                             << review + u"/assistant-findings/:findingId/action-item"_s
                             << u"POST .*/assistant-findings/.*/action-item"_s << Fault::Refused
                             << Said::ActionError << serviceWords << false;
}

void DetailFailuresTest::aFailedRequest()
{
    QFETCH(Step, step);
    QFETCH(QByteArray, method);
    QFETCH(QString, route);
    QFETCH(QString, request);
    QFETCH(Fault, fault);
    QFETCH(Said, said);
    QFETCH(QString, words);
    QFETCH(bool, retried);

    Fixture f;
    MeetingDetailModel &m = f.model;
    const QRegularExpression line(QRegularExpression::anchoredPattern(request));
    const auto sent = [&f, &line] {
        return int(std::count_if(f.seen.cbegin(), f.seen.cend(),
                                 [&line](const QString &s) { return line.match(s).hasMatch(); }));
    };
    // Two open findings on the weekly sync, so that a failure has some to lose.
    TestSupport::await(f.api.assistant().upsertAssistantFindings(
        u"tm_lumen"_s, weekly,
        QList<AssistantFindingDraft>{
            AssistantFindingDraft{u"commitment"_s, u"Ben will send the deck"_s, {}, {}, {}},
            AssistantFindingDraft{u"note"_s, u"Pricing came up"_s, {}, {}, {}}}));
    if (step == Step::TopicHitPoll) {
        MeetingDetailPolls::Timings timings = m.polls()->timings();
        timings.topicHitsMs = 40;
        m.polls()->setTimings(timings);
    }

    std::optional<Shown> before;
    int sentBefore = 0;
    const auto breakIt = [&] {
        breakRoute(f, fault, method, route);
        sentBefore = sent();
    };
    switch (step) {
    case Step::FirstLoad:
        breakIt();
        f.open(weekly);
        break;
    case Step::PersistedLive:
        processing(f);
        breakIt();
        f.open(harbor);
        QCOMPARE(m.liveSource(), MeetingDetailModel::LiveSource::RemoteBot);
        // The other half was still asked for.
        QCOMPARE(f.count(u"/live-transcript"_s), 1);
        QCOMPARE(f.count(u"/live-summary"_s), 1);
        break;
    case Step::StatusWatch:
        f.open(scheduled);
        before = Shown::of(m);
        breakIt();
        QTRY_VERIFY(sent() >= sentBefore + 3);
        QVERIFY(m.polls()->isWatchingStatus());
        break;
    case Step::TopicHitPoll:
        f.open(weekly);
        before = Shown::of(m);
        breakIt();
        QTRY_VERIFY(sent() >= sentBefore + 3);
        QVERIFY(m.polls()->isPollingTopicHits());
        break;
    case Step::TopicHitRefresh:
        f.open(weekly);
        before = Shown::of(m);
        breakIt();
        QVERIFY(!TestSupport::await(m.polls()->refreshTopicHits()));
        break;
    case Step::FinalPoll: {
        processing(f);
        f.open(harbor);
        QVERIFY(m.polls()->isFinalAssetPolling());
        before = Shown::of(m);
        breakIt();
        QTRY_VERIFY(sent() >= sentBefore + 3);
        QVERIFY(m.polls()->isFinalAssetPolling());
        break;
    }
    case Step::FinalPollItems: {
        const auto finals = processing(f);
        f.open(harbor);
        QVERIFY(m.polls()->isFinalAssetPolling());
        const QStringList items = idsOf(m.actionItems());
        QVERIFY(!items.isEmpty());
        breakIt();
        f.putFinalAssets(harbor, finals);
        f.setStatus(harbor, u"ready"_s);
        // The final halves still arrive; the items read with the summary keep those shown.
        QTRY_VERIFY(m.finalSummaryLoaded() && m.finalTranscriptLoaded());
        QTRY_VERIFY(!m.polls()->isFinalAssetPolling());
        QCOMPARE(sent(), sentBefore + 1);
        QCOMPARE(idsOf(m.actionItems()), items);
        break;
    }
    case Step::SwitchVersion:
        LocalService::addVersionDemoMeeting(*f.server);
        f.open(runs);
        QVERIFY(m.hasSummary());
        QVERIFY(m.selectedVersion() && m.selectedVersion()->id != secondRun);
        breakIt();
        break;
    default:
        f.open(weekly);
        QCOMPARE(m.assistantFindings().size(), 2);
        before = Shown::of(m);
        breakIt();
        break;
    }

    switch (step) {
    case Step::Reload:
        TestSupport::await(m.loader()->load());
        break;
    case Step::RefreshSummary:
        TestSupport::await(m.actions()->refreshSummary());
        break;
    case Step::SwitchVersion:
        TestSupport::await(m.loader()->selectVersion(secondRun));
        QCOMPARE(m.selectedVersion()->id, secondRun);
        QVERIFY(!m.hasSummary());
        QCOMPARE(m.transcriptState(), TranscriptState::Ready);
        QVERIFY(!m.transcript().isEmpty());
        break;
    case Step::ToggleItem:
        TestSupport::await(m.actions()->toggleActionItem(m.actionItems().first()));
        break;
    case Step::LinkSpeaker:
        QVERIFY(!TestSupport::await(m.actions()->linkSpeaker(u"A"_s, u"u_ben"_s, std::nullopt,
                                                             std::nullopt, u"Ben Clarke"_s)));
        break;
    case Step::DismissFinding:
        TestSupport::await(m.actions()->dismissAssistantFinding(m.assistantFindings().first()));
        break;
    case Step::ConvertFinding:
        TestSupport::await(
            m.actions()->convertAssistantFinding(m.assistantFindings().first(), u"Send deck"_s));
        break;
    default:
        break;
    }

    // What the page says.
    const auto check = [&](const QString &text) {
        if (!words.isEmpty())
            QCOMPARE(text, words);
        else
            QVERIFY2(!text.isEmpty() && text != serviceWords, qPrintable(text));
    };
    switch (said) {
    case Said::Nothing:
        QCOMPARE(m.actionError(), QString());
        QCOMPARE(m.errorText(), QString());
        break;
    case Said::PageError:
        check(m.errorText());
        QCOMPARE(m.actionError(), QString());
        break;
    case Said::ActionError:
        check(m.actionError());
        QCOMPARE(m.errorText(), QString());
        break;
    case Said::TranscriptText:
        QCOMPARE(m.transcriptState(), TranscriptState::Unavailable);
        check(m.transcriptMessage());
        QCOMPARE(m.errorText(), QString());
        QVERIFY(m.hasDetail() && m.hasSummary());
        break;
    }
    // What stays shown: all of it.
    if (before)
        QCOMPARE(Shown::of(m), *before);
    // Nothing left busy.
    QVERIFY(!m.loading());
    QVERIFY(!m.busy());
    QVERIFY(!m.summaryRefreshing());
    // Tried again by itself only by the polls. (Another run's transcript asks for its own token.)
    const int sends = step == Step::SwitchVersion && method == "POST" ? 2 : 1;
    if (!retried && step != Step::FinalPollItems)
        QCOMPARE(sent(), sentBefore + sends);
}

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(DetailFailuresTest, Core)
#include "tst_detailfailures.moc"
