// The insights' models against the local service: the pinned findings banner (classify, convert,
// dismiss; failures; one action per finding at a time), the track-phrase card (suggestions,
// administrators, the request, no duplicate adds, a failed add) and the sidebar over a loaded
// meeting.

#include "API/TopicsApi.h"
#include "Features/Insights/FindingsBannerModel.h"
#include "Features/Insights/InsightsSidebarModel.h"
#include "Features/Insights/TrackPhraseModel.h"
#include "InsightsFixture.h"
#include "InsightsTests.h"
#include "ListModelChecker.h"
#include "RoundTrip.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using InsightsTest::Fixture;
using LocalService::Reply;
using LocalService::Request;

namespace {

const QString harbor = u"harbor-discovery-call"_s;

QString idOf(const MeetingDetailModel &detail, const QString &text)
{
    for (const AssistantFinding &f : detail.assistantFindings())
        if (f.text == text)
            return f.id;
    return {};
}

QStringList texts(const MeetingDetailModel &detail)
{
    QStringList out;
    for (const AssistantFinding &f : detail.assistantFindings())
        out << f.text;
    return out;
}

int rowOf(const TypedListModel *rows, const QString &findingId)
{
    for (int i = 0; i < rows->count(); ++i)
        if (rows->value(i, "findingId").toString() == findingId)
            return i;
    return -1;
}

} // namespace

void InsightsModelTests::classifyOpensTheSheetOnlyWhenActionable()
{
    Fixture f;
    f.seedFindings(harbor, {{u"reminder"_s, u"Ben will send the deck"_s},
                            {u"reminder"_s, u"Pricing came up"_s},
                            {u"your_area"_s, u"Security review is yours"_s}});
    f.open(harbor);
    FindingsBannerModel banner;
    auto checker = TestSupport::checkListModel(banner.rows());
    banner.setDetail(&f.detail);
    QVERIFY(banner.hasFindings());
    QCOMPARE(banner.rows()->count(), 3);
    QCOMPARE(banner.rows()->value(0, "action").toString(), u"classify"_s);
    QCOMPARE(banner.rows()->value(0, "sourceLine").toString(), u"03:05 \u00B7 Ben Clarke"_s);
    QCOMPARE(banner.rows()->value(2, "kindLabel").toString(), u"Your area"_s);
    QCOMPARE(banner.rows()->value(2, "action").toString(), u"none"_s);

    // Not actionable: the button goes away and no sheet opens.
    const QString pricing = idOf(f.detail, u"Pricing came up"_s);
    TestSupport::await(banner.addActionItemAsync(pricing));
    QVERIFY(!banner.sheetOpen());
    QCOMPARE(banner.rows()->value(1, "action").toString(), u"none"_s);

    // Actionable: the sheet opens with the classified text.
    const QString deck = idOf(f.detail, u"Ben will send the deck"_s);
    TestSupport::await(banner.addActionItemAsync(deck));
    QVERIFY(banner.sheetOpen());
    QCOMPARE(banner.sheetFindingId(), deck);
    QCOMPARE(banner.convertText(), u"Ben will send the deck"_s);
    QCOMPARE(banner.rows()->value(0, "action").toString(), u"sheet"_s);
    QCOMPARE(f.count(u"/classify"_s), 2);

    // Now known to be actionable: the button opens the sheet without asking again.
    banner.cancelSheet();
    TestSupport::await(banner.addActionItemAsync(deck));
    QVERIFY(banner.sheetOpen());
    QCOMPARE(f.count(u"/classify"_s), 2);
    QCOMPARE(f.ending(u"/action-item"_s), 0);
}

void InsightsModelTests::oneActionPerFindingAtATime()
{
    Fixture f;
    f.seedFindings(harbor, {{u"reminder"_s, u"Ben will send the deck"_s},
                            {u"reminder"_s, u"Send the questionnaire"_s}});
    f.open(harbor);
    // Classification answers slowly.
    f.server().override("POST", u"/team/:teamId/reviews/:uriId/assistant-findings/:id/classify"_s,
                        [](const Request &request, Reply &reply) {
                            const QJsonObject finding{{u"id"_s, request.param(u"id"_s)},
                                                      {u"kind"_s, u"reminder"_s},
                                                      {u"text"_s, u"Ben will send the deck"_s},
                                                      {u"status"_s, u"open"_s},
                                                      {u"actionable"_s, false}};
                            reply.after(400, [finding](Reply later) { later.envelope(finding); });
                        });
    FindingsBannerModel banner;
    banner.setDetail(&f.detail);
    const QString deck = idOf(f.detail, u"Ben will send the deck"_s);
    const QString questionnaire = idOf(f.detail, u"Send the questionnaire"_s);

    banner.addActionItem(deck);
    QVERIFY(banner.isBusy(deck));
    QCOMPARE(banner.rows()->value(rowOf(banner.rows(), deck), "busy").toBool(), true);
    QCOMPARE(banner.rows()->value(rowOf(banner.rows(), questionnaire), "busy").toBool(), false);

    // A second action on the busy finding is refused: nothing is sent, the finding stays.
    banner.dismiss(deck);
    banner.addActionItem(deck);
    QVERIFY(texts(f.detail).contains(u"Ben will send the deck"_s));
    // The other finding stays usable meanwhile.
    banner.dismiss(questionnaire);
    QCOMPARE(texts(f.detail), QStringList{u"Ben will send the deck"_s});

    QTRY_VERIFY(!banner.isBusy(deck));
    QTRY_VERIFY(!banner.isBusy(questionnaire));
    QCOMPARE(f.count(u"/classify"_s), 1);
    QCOMPARE(f.count(u"/dismiss"_s), 1);
    QCOMPARE(banner.rows()->value(0, "action").toString(), u"none"_s);
    QCOMPARE(banner.rows()->value(0, "busy").toBool(), false);
}

void InsightsModelTests::failedDismissalRestoresTheFinding()
{
    Fixture f;
    f.seedFindings(
        harbor,
        {{u"reminder"_s, u"First"_s}, {u"reminder"_s, u"Second"_s}, {u"reminder"_s, u"Third"_s}});
    f.open(harbor);
    FindingsBannerModel banner;
    banner.setDetail(&f.detail);
    const QString second = idOf(f.detail, u"Second"_s);

    // One the service no longer has stays out, without a word.
    const QString dismissRoute = u"/team/:teamId/reviews/:uriId/assistant-findings/:id/dismiss"_s;
    f.server().override("POST", dismissRoute, [](const Request &, Reply &reply) {
        reply.error(404, u"finding_not_found"_s, u"Finding not found"_s);
    });
    TestSupport::await(banner.dismissAsync(idOf(f.detail, u"First"_s)));
    QCOMPARE(texts(f.detail), (QStringList{u"Second"_s, u"Third"_s}));
    QVERIFY(f.detail.actionError().isEmpty());

    f.breakRoute("POST", dismissRoute);

    auto dismissal = banner.dismissAsync(second);
    // Out of the list as soon as the press is handled...
    QCOMPARE(texts(f.detail), QStringList{u"Third"_s});
    TestSupport::await(std::move(dismissal));
    // ...and back in its place, with the reason on the page's error line, when it was refused.
    QCOMPARE(texts(f.detail), (QStringList{u"Second"_s, u"Third"_s}));
    QCOMPARE(f.detail.actionError(), u"The service is having a moment"_s);
    QVERIFY(!banner.isBusy(second));
    QCOMPARE(banner.rows()->count(), 2);

    // Accepted: gone for good, and the service holds it dismissed.
    f.server().override("POST", dismissRoute, [](const Request &request, Reply &reply) {
        reply.envelope(QJsonObject{{u"id"_s, request.param(u"id"_s)},
                                   {u"kind"_s, u"reminder"_s},
                                   {u"text"_s, u"Second"_s},
                                   {u"status"_s, u"dismissed"_s}});
    });
    TestSupport::await(banner.dismissAsync(second));
    QCOMPARE(texts(f.detail), QStringList{u"Third"_s});
}

// A classification the service refuses: the page's error line says why, no sheet opens, and the
// reminder keeps its button for another try.
void InsightsModelTests::failedClassificationKeepsTheButton()
{
    Fixture f;
    f.seedFindings(harbor, {{u"reminder"_s, u"Ben will send the deck"_s}});
    f.open(harbor);
    FindingsBannerModel banner;
    banner.setDetail(&f.detail);
    const QString deck = idOf(f.detail, u"Ben will send the deck"_s);
    f.breakRoute("POST", u"/team/:teamId/reviews/:uriId/assistant-findings/:id/classify"_s);
    TestSupport::await(banner.addActionItemAsync(deck));
    QVERIFY(!banner.sheetOpen());
    QVERIFY(!banner.isBusy(deck));
    QCOMPARE(f.detail.actionError(), u"The service is having a moment"_s);
    QCOMPARE(texts(f.detail), QStringList{u"Ben will send the deck"_s});
    QCOMPARE(banner.rows()->value(0, "action").toString(), u"classify"_s);
}

void InsightsModelTests::convertSendsTheTextAsTypedAndFailuresKeepTheFinding()
{
    Fixture f;
    f.seedFindings(harbor, {{u"reminder"_s, u"Ben will send the deck"_s},
                            {u"reminder"_s, u"Follow up with procurement"_s}});
    f.open(harbor);
    const int itemsBefore = int(f.detail.actionItems().size());
    FindingsBannerModel banner;
    banner.setDetail(&f.detail);
    const QString deck = idOf(f.detail, u"Ben will send the deck"_s);
    TestSupport::await(banner.addActionItemAsync(deck));
    QVERIFY(banner.sheetOpen());

    // Blank text cannot be created.
    banner.setConvertText(u"  \n "_s);
    QVERIFY(!banner.canCreate());
    TestSupport::await(banner.createAsync());
    QVERIFY(banner.sheetOpen());
    QCOMPARE(f.ending(u"/action-item"_s), 0);

    // The text is sent as typed; the sheet closes at once, the finding leaves once accepted.
    banner.setConvertText(u"  Send the deck to Harbor "_s);
    auto creation = banner.createAsync();
    QVERIFY(!banner.sheetOpen());
    QVERIFY(banner.isBusy(deck));
    QVERIFY(texts(f.detail).contains(u"Ben will send the deck"_s));
    TestSupport::await(std::move(creation));
    QCOMPARE(QJsonDocument::fromJson(f.lastBody(u"/action-item"_s))[u"text"_s].toString(),
             u"  Send the deck to Harbor "_s);
    QCOMPARE(texts(f.detail), QStringList{u"Follow up with procurement"_s});
    QCOMPARE(int(f.detail.actionItems().size()), itemsBefore + 1);
    QVERIFY(!banner.isBusy(deck));

    // A refused conversion keeps the finding with its button and reports on the page.
    f.breakRoute("POST", u"/team/:teamId/reviews/:uriId/assistant-findings/:id/action-item"_s);
    const QString follow = idOf(f.detail, u"Follow up with procurement"_s);
    TestSupport::await(banner.addActionItemAsync(follow));
    QVERIFY(banner.sheetOpen());
    TestSupport::await(banner.createAsync());
    QVERIFY(!banner.sheetOpen());
    QCOMPARE(texts(f.detail), QStringList{u"Follow up with procurement"_s});
    QCOMPARE(banner.rows()->value(0, "action").toString(), u"sheet"_s);
    QCOMPARE(f.detail.actionError(), u"The service is having a moment"_s);
    QVERIFY(!banner.isBusy(follow));

    // Dismissing the last finding empties the banner.
    QSignalSpy rowsChanged(&banner, &FindingsBannerModel::rowsChanged);
    TestSupport::await(banner.dismissAsync(follow));
    QVERIFY(!banner.hasFindings());
    QCOMPARE(rowsChanged.size(), 1);
}

void InsightsModelTests::sheetReopensWithTheFindingsText()
{
    Fixture f;
    f.seedFindings(harbor, {{u"reminder"_s, u"Ben will send the deck"_s}});
    f.open(harbor);
    FindingsBannerModel banner;
    banner.setDetail(&f.detail);
    const QString deck = idOf(f.detail, u"Ben will send the deck"_s);
    TestSupport::await(banner.addActionItemAsync(deck));
    banner.setConvertText(u"Something else"_s);
    banner.cancelSheet();
    QCOMPARE(banner.convertText(), u"Something else"_s);
    TestSupport::await(banner.addActionItemAsync(deck));
    QCOMPARE(banner.convertText(), u"Ben will send the deck"_s);

    // The finding going away (another meeting opened) closes the sheet.
    f.open(u"weekly-product-sync-0224"_s);
    QVERIFY(!banner.hasFindings());
    QVERIFY(!banner.sheetOpen());
}

void InsightsModelTests::trackPhraseSuggestionsAndScope()
{
    Fixture f;
    for (int i = 1; i <= 8; ++i)
        TestSupport::await(f.api().topics().createTopicTracker(
            u"tm_lumen"_s, u"Sales CRM %1"_s.arg(i), u"personal"_s, {u"crm"_s}, u"broad"_s));
    f.open(harbor);
    TrackPhraseModel track;
    auto checker = TestSupport::checkListModel(track.suggestions());
    track.setDetail(&f.detail);
    QVERIFY(track.isAdmin());

    // A blank selection and a transcript being edited open nothing.
    QVERIFY(!track.openWith(u" \n\t "_s));
    f.detail.setEditingTranscript(true);
    QVERIFY(!track.openWith(u"pilot"_s));
    f.detail.setEditingTranscript(false);
    QVERIFY(!track.shown());
    QCOMPARE(f.count(u"GET /team/tm_lumen/topic-trackers"_s), 0);

    QVERIFY(track.openWith(u"  "_s + QString(300, u'p') + u"\n"_s));
    QVERIFY(track.shown());
    QCOMPARE(track.phrase(), QString(120, u'p'));
    QCOMPARE(track.name(), QString());
    QCOMPARE(track.scope(), u"personal"_s);
    // Eleven trackers (workspace ones included for an administrator): six are offered.
    QTRY_COMPARE(track.options().size(), 11);
    QCOMPARE(track.suggestions()->count(), 6);
    QCOMPARE(track.suggestions()->value(0, "name").toString(), u"Pricing"_s);

    track.setName(u"crm"_s);
    QCOMPARE(track.suggestions()->count(), 6);
    QCOMPARE(track.suggestions()->value(0, "name").toString(), u"Sales CRM 1"_s);
    track.setName(u"PRIC"_s);
    QCOMPARE(track.suggestions()->count(), 1);

    // Picking takes the name and the scope, not the phrase.
    track.pick(u"tt_pricing"_s);
    QCOMPARE(track.name(), u"Pricing"_s);
    QVERIFY(track.workspaceTopic());
    QCOMPARE(track.phrase(), QString(120, u'p'));
    track.setName(u"Slack"_s);
    track.pick(u"tt_mine"_s);
    QCOMPARE(track.scope(), u"personal"_s);
    QVERIFY(!track.workspaceTopic());
    track.setWorkspaceTopic(true);
    QCOMPARE(track.scope(), u"team"_s);

    // Editing the transcript closes the card; closing keeps the fields until the next opening.
    f.detail.setEditingTranscript(true);
    QVERIFY(!track.shown());
    f.detail.setEditingTranscript(false);
    QVERIFY(!track.shown());
    QCOMPARE(track.name(), u"Slack"_s);
    QVERIFY(track.openWith(u"pilot"_s));
    QCOMPARE(track.name(), QString());
    QCOMPARE(track.scope(), u"personal"_s);
    QCOMPARE(f.count(u"/reviews/harbor-discovery-call/topic-trackers"_s), 0);
}

void InsightsModelTests::nonAdministratorGetsPersonalTopicsOnly()
{
    Fixture f(u"ben-token"_s);
    const QString northwind = u"northwind-renewal"_s;
    f.open(northwind);
    TrackPhraseModel track;
    track.setDetail(&f.detail);
    QVERIFY(!track.isAdmin());
    QVERIFY(track.openWith(u"pilot"_s));
    QTRY_COMPARE(f.count(u"GET /team/tm_lumen/topic-trackers"_s), 1);
    QTRY_COMPARE(track.options().size(), 2); // the workspace's two; Ben has none of his own
    QCOMPARE(track.suggestions()->count(), 0);
    QVERIFY(TestSupport::await(track.addAsync()));
    QCOMPARE(QJsonDocument::fromJson(
                 f.lastBody(u"/reviews/northwind-renewal/topic-trackers"_s))[u"scope"_s]
                 .toString(),
             u"personal"_s);
}

void InsightsModelTests::addTopicOnceAndRefreshHits()
{
    Fixture f;
    f.open(harbor);
    TrackPhraseModel track;
    track.setDetail(&f.detail);
    QVERIFY(track.openWith(u"  pilot proposal "_s));
    QTRY_COMPARE(track.options().size(), 3);

    // Two quick presses send one request: the button is disabled while it runs.
    track.add();
    QVERIFY(track.adding());
    QVERIFY(!track.canAdd());
    track.add();
    QTRY_VERIFY(!track.adding());
    QVERIFY(!track.shown());
    const QString post = u"POST /team/tm_lumen/reviews/harbor-discovery-call/topic-trackers"_s;
    QCOMPARE(f.count(post), 1);
    QCOMPARE(
        f.lastBody(post),
        QByteArray(
            R"({"name":"pilot proposal","scope":"personal","phrase":"pilot proposal","mode":"broad"})"));
    // The hits are fetched again at once, and the new topic is among them.
    QTRY_VERIFY(std::any_of(f.detail.topicHits().personal.cbegin(),
                            f.detail.topicHits().personal.cend(),
                            [](const TopicHit &h) { return h.name == u"pilot proposal"_s; }));

    // An add that ends after the card was opened again for another phrase leaves that one open.
    QVERIFY(track.openWith(u"forty seats"_s));
    auto adding = track.addAsync();
    track.close();
    QVERIFY(track.openWith(u"security"_s));
    // The running add is the earlier card's: the new card's "Add topic" is free.
    QVERIFY(!track.adding());
    QVERIFY(track.canAdd());
    QVERIFY(TestSupport::await(std::move(adding)));
    QVERIFY(track.shown());
    QCOMPARE(track.phrase(), u"security"_s);
}

void InsightsModelTests::onlyTheNewestOpeningsTopicListApplies()
{
    Fixture f;
    f.open(harbor);
    TrackPhraseModel track;
    track.setDetail(&f.detail);
    // The first opening's list is slow; the card is opened again before it arrives.
    QList<Reply> held;
    const QString trackers = u"/team/:teamId/topic-trackers"_s;
    f.server().override("GET", trackers,
                        [&held](const Request &, Reply &reply) { held.append(reply); });
    QVERIFY(track.openWith(u"pilot"_s));
    QTRY_COMPARE(held.size(), 1);
    f.server().dropOverride("GET", trackers);
    QVERIFY(track.openWith(u"security"_s));
    QTRY_COMPARE(track.options().size(), 3);

    // The older list answers last: it is dropped.
    held.first().envelope(QJsonArray{QJsonObject{{u"id"_s, u"tt_stale"_s},
                                                 {u"name"_s, u"Stale"_s},
                                                 {u"scope"_s, u"personal"_s},
                                                 {u"phrases"_s, QJsonArray{}}}});
    QVERIFY(TestSupport::roundTrip(f.api()));
    QCOMPARE(track.options().size(), 3);
    QVERIFY(std::none_of(track.options().cbegin(), track.options().cend(),
                         [](const TopicTracker &t) { return t.id == u"tt_stale"_s; }));
}

void InsightsModelTests::failedAddKeepsTheCardOpen()
{
    Fixture f;
    f.open(harbor);
    f.breakRoute("POST", u"/team/:teamId/reviews/:uriId/topic-trackers"_s);
    f.breakRoute("GET", u"/team/:teamId/topic-trackers"_s);
    TrackPhraseModel track;
    track.setDetail(&f.detail);
    QVERIFY(track.openWith(u"pilot"_s));
    // A failed suggestion load leaves no suggestions; adding still works.
    QTRY_COMPARE(f.count(u"GET /team/tm_lumen/topic-trackers"_s), 1);
    QCOMPARE(track.suggestions()->count(), 0);
    track.setName(u"Pilots"_s);
    const int hitsRequests = f.count(u"/topic-hits"_s);
    QVERIFY(!TestSupport::await(track.addAsync()));
    QVERIFY(track.shown());
    QCOMPARE(track.phrase(), u"pilot"_s);
    QCOMPARE(track.name(), u"Pilots"_s);
    QVERIFY(track.canAdd());
    QCOMPARE(f.count(u"/topic-hits"_s), hitsRequests);
    QVERIFY(f.detail.actionError().isEmpty());

    // Added, but the meeting's matches cannot be read again: the card closes all the same, the
    // strips keep what they show until the next poll, and nothing is said.
    f.server().dropOverride("POST", u"/team/:teamId/reviews/:uriId/topic-trackers"_s);
    f.breakRoute("GET", u"/team/:teamId/reviews/:uriId/topic-hits"_s);
    const int personalHits = int(f.detail.topicHits().personal.size());
    QVERIFY(TestSupport::await(track.addAsync()));
    QVERIFY(!track.shown());
    QCOMPARE(f.count(u"/topic-hits"_s), hitsRequests + 1);
    QCOMPARE(int(f.detail.topicHits().personal.size()), personalHits);
    QVERIFY(f.detail.actionError().isEmpty());
}

void InsightsModelTests::sidebarOverALoadedMeeting()
{
    Fixture f;
    f.setSummaryExtras(
        harbor,
        QJsonArray{QJsonObject{{u"question"_s, u"Who approves owners?"_s},
                               {u"askedBy"_s, u""_s},
                               {u"timestamp"_s, QJsonObject{{u"start"_s, u"0:36"_s}}}},
                   QJsonObject{{u"question"_s, u"What happens to action items?"_s},
                               {u"askedBy"_s, u"Ana Ortiz"_s},
                               {u"answeredBy"_s, u"Priya Nair"_s},
                               {u"timestamp"_s, QJsonObject{{u"start"_s, u"soon"_s}}}}},
        QJsonArray{QJsonObject{{u"topic"_s, u" Pricing\n"_s},
                               {u"description"_s, u"Forty seats"_s},
                               {u"time_range"_s,
                                QJsonObject{{u"start"_s, u"0:42"_s}, {u"end"_s, u"0:48"_s}}}},
                   QJsonObject{{u"topic"_s, u"Pricing model"_s}},
                   QJsonObject{{u"topic"_s, u"Security"_s},
                               {u"time_range"_s, QJsonObject{{u"end"_s, u"0:50"_s}}}}});
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(u"defaults.json"_s));
    InsightsSidebarModel sidebar;
    sidebar.setDefaults(&defaults);
    auto speakersChecker = TestSupport::checkListModel(sidebar.speakers());
    auto topicsChecker = TestSupport::checkListModel(sidebar.topics());
    sidebar.setDetail(&f.detail);
    QVERIFY(sidebar.expandedSpeaker().isEmpty());
    QCOMPARE(sidebar.questions()->count(), 0);
    f.open(harbor);

    // Speakers arrived: the first is expanded, once.
    QTRY_VERIFY(sidebar.speakers()->count() >= 2);
    const QString first = f.detail.speakers().first().code;
    const QString second = f.detail.speakers().at(1).code;
    QCOMPARE(sidebar.expandedSpeaker(), first);
    QVERIFY(sidebar.speakers()->value(0, "expanded").toBool());
    QVERIFY(sidebar.speakers()->value(0, "speaker").toMap().contains(u"talkTimePercent"_s));
    sidebar.toggleSpeaker(first);
    QVERIFY(sidebar.expandedSpeaker().isEmpty());
    TestSupport::await(f.detail.loader()->load());
    QTRY_VERIFY(sidebar.speakers()->count() >= 2);
    QVERIFY(sidebar.expandedSpeaker().isEmpty());
    sidebar.toggleSpeaker(second);
    sidebar.toggleSpeaker(first);
    QCOMPARE(sidebar.expandedSpeaker(), first);
    QVERIFY(!sidebar.speakers()->value(1, "expanded").toBool());

    // Questions: person lines only when named, the link's label from the time or the raw text.
    QCOMPARE(sidebar.questions()->count(), 2);
    QCOMPARE(sidebar.questions()->value(0, "askedBy").toString(), QString());
    QCOMPARE(sidebar.questions()->value(0, "timeLabel").toString(), u"00:36"_s);
    QCOMPARE(sidebar.questions()->value(1, "askedBy").toString(), u"Asked by Ana Ortiz"_s);
    QCOMPARE(sidebar.questions()->value(1, "answeredBy").toString(), u"Answered by Priya Nair"_s);
    QCOMPARE(sidebar.questions()->value(1, "timeLabel").toString(), u"soon"_s);

    // Topics: "Pricing" is marked with the tracker's hits in this meeting, "Pricing model" not.
    int pricingHits = 0;
    for (const auto *family : {&f.detail.topicHits().team, &f.detail.topicHits().personal})
        for (const TopicHit &hit : *family)
            pricingHits += hit.name.trimmed().toLower() == u"pricing"_s ? 1 : 0;
    QVERIFY(pricingHits >= 1);
    QCOMPARE(sidebar.topics()->value(0, "trackedHits").toInt(), pricingHits);
    QCOMPARE(sidebar.topics()->value(0, "startLabel").toString(), u"00:42"_s);
    QCOMPARE(sidebar.topics()->value(0, "endText").toString(), u"00:48"_s);
    QCOMPARE(sidebar.topics()->value(1, "trackedHits").toInt(), 0);
    QVERIFY(!sidebar.topics()->value(2, "startShown").toBool());
    QVERIFY(!sidebar.topics()->value(2, "endShown").toBool());

    // Time links seek with the seconds read; an unreadable one does nothing.
    QSignalSpy seeks(&sidebar, &InsightsSidebarModel::seekRequested);
    sidebar.seek(u"0:36"_s);
    sidebar.seek(u"soon"_s);
    sidebar.setDurationHint(1800);
    sidebar.seek(u"75:30"_s);
    QCOMPARE(seeks.size(), 2);
    QCOMPARE(seeks.at(0).at(0).toDouble(), 36.0);
    QVERIFY(qFuzzyCompare(seeks.at(1).at(0).toDouble(), 75.3));

    // Hits of another tracker with the same name arriving later add to the mark.
    QCOMPARE(sidebar.topics()->value(2, "trackedHits").toInt(), 1); // the workspace's "Security"
    TestSupport::await(f.api().topics().createTopicTracker(
        u"tm_lumen"_s, u"Security"_s, u"personal"_s, {u"security"_s}, u"broad"_s));
    QVERIFY(TestSupport::await(f.detail.polls()->refreshTopicHits()));
    QCOMPARE(sidebar.topics()->value(2, "trackedHits").toInt(), 2);
}

void InsightsModelTests::manySpeakersShowAStretchAtATime()
{
    // A meeting of many speakers (their cards made apart from the window), one of them silent
    // and one code listed twice.
    Fixture f;
    constexpr int speakers = 300;
    f.server().override("GET", u"/team/:teamId/reviews/:uriId/speakers"_s,
                        [](const Request &, Reply &reply) {
                            QJsonArray data;
                            for (int i = 0; i < speakers; ++i)
                                data.append(QJsonObject{{u"code"_s, u"S%1"_s.arg(i)},
                                                        {u"name"_s, u"Speaker %1"_s.arg(i)},
                                                        {u"talkTimePercent"_s, i == 7 ? 0 : 1},
                                                        {u"wpm"_s, i == 7 ? 0 : 120},
                                                        {u"totalWords"_s, i == 7 ? 0 : 10},
                                                        {u"totalDuration"_s, i == 7 ? 0 : 5}});
                            data.append(QJsonObject{{u"code"_s, u"S3"_s}, {u"wpm"_s, 99}});
                            reply.json(QJsonObject{{u"success"_s, true}, {u"data"_s, data}});
                        });
    InsightsSidebarModel sidebar;
    auto speakersChecker = TestSupport::checkListModel(sidebar.speakers());
    sidebar.setDetail(&f.detail);
    f.open(harbor);
    QTRY_COMPARE(sidebar.speakers()->total(), speakers - 1);
    QCOMPARE(sidebar.speakers()->count(), 20);
    QCOMPARE(sidebar.expandedSpeaker(), u"S0"_s);
    QVERIFY(sidebar.speakers()->value(0, "expanded").toBool());
    QCOMPARE(sidebar.speakers()->value(3, "speaker").toMap().value(u"wpm"_s).toInt(), 120);
    QVERIFY(!sidebar.speakers()->column(u"code"_s).contains(u"S7"_s));

    // Expanding another card marks it alone; the cards shown stay shown.
    sidebar.speakers()->showMore();
    QCOMPARE(sidebar.speakers()->count(), 40);
    sidebar.toggleSpeaker(u"S30"_s);
    const QStringList expanded = sidebar.speakers()->column(u"expanded"_s);
    QCOMPARE(expanded.count(u"true"_s), 1);
    QCOMPARE(sidebar.speakers()->value(29, "code").toString(), u"S30"_s);
    QCOMPARE(expanded.at(29), u"true"_s);
    QCOMPARE(sidebar.speakers()->count(), 40);

    // Another meeting's page shows none of these while its own are made.
    MeetingDetailModel other;
    sidebar.setDetail(&other);
    QCOMPARE(sidebar.speakers()->total(), 0);
    QVERIFY(sidebar.expandedSpeaker().isEmpty());
}

void InsightsModelTests::sectionsAreSharedAndStored()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"defaults.json"_s);
    UserDefaults defaults(path);
    InsightsSidebarModel one, other;
    one.setDefaults(&defaults);
    other.setDefaults(&defaults);
    QVERIFY(one.speakersOpen() && one.questionsOpen() && one.topicsOpen());

    QSignalSpy changed(&other, &InsightsSidebarModel::sectionsChanged);
    one.toggleSection(u"topics"_s);
    QVERIFY(!other.topicsOpen());
    QVERIFY(changed.size() >= 1);
    QVERIFY(other.speakersOpen());
    QCOMPARE(UserDefaults(path).boolean(u"meetingInsightsTopicsOpen"_s),
             std::optional<bool>(false));

    // A rail button opens its section and leaves the others.
    one.setQuestionsOpen(false);
    other.openSection(u"topics"_s);
    QVERIFY(one.topicsOpen());
    QVERIFY(!one.questionsOpen());
}
