// Notetaker meetings in the automation: which fetched meeting counts as live and is offered, the
// offers the user turned down, the offer's 30 s, the poll every 20 ticks, and a notetaker meeting
// of the local service offered, watched and closed.

#include "API/MeetingsApi.h"
#include "AutomationHarness.h"
#include "AutomationTests.h"
#include "Await.h"
#include "Live/RemoteLiveSession.h"
#include "Notetaker.h"
#include "SignedInService.h"
#include "WaitFor.h"

#include <QJsonArray>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using TestSupport::await;

namespace {

const QString kOfferCallUrl = QStringLiteral("https://meet.google.com/aaa-bbbb-ccc");

// "id:status:capture[:url]" per meeting, ";" between meetings; capture "rec" is the notetaker's
// capture while it records, "-" none. Every meeting is at `at`. As the service sends them.
QJsonArray reviewsJson(const QString &rows, const QDateTime &at)
{
    QJsonArray reviews;
    for (const QString &one : rows.split(u';', Qt::SkipEmptyParts)) {
        const QStringList f = one.split(u':');
        QJsonObject json{{QStringLiteral("id"), f.at(0)},
                         {QStringLiteral("uriId"), QStringLiteral("m_") + f.at(0)},
                         {QStringLiteral("title"), QStringLiteral("Meeting ") + f.at(0)},
                         {QStringLiteral("status"), f.at(1)},
                         {QStringLiteral("callAt"), at.toString(Qt::ISODate)}};
        if (f.at(2) == QLatin1String("rec"))
            json.insert(
                QStringLiteral("captures"),
                QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("c_") + f.at(0)},
                                       {QStringLiteral("source"), QStringLiteral("bot")},
                                       {QStringLiteral("status"), QStringLiteral("recording")}}});
        if (f.size() > 3)
            json.insert(QStringLiteral("callUrl"),
                        f.at(3) == QLatin1String("url")
                            ? kOfferCallUrl
                            : QStringLiteral("https://meet.google.com/zzz-yyyy-xxx"));
        reviews.append(json);
    }
    return reviews;
}

QList<Review> reviewsOf(const QString &rows, const QDateTime &at)
{
    QList<Review> reviews;
    for (const QJsonValue &json : reviewsJson(rows, at))
        reviews.append(Review::fromJson(json.toObject()));
    return reviews;
}

QStringList idsOf(const QList<Review> &reviews)
{
    QStringList ids;
    for (const Review &review : reviews)
        ids << review.id;
    return ids;
}

std::optional<Review> titled(const QList<Review> &reviews, const QString &title)
{
    for (const Review &review : reviews)
        if (review.displayTitle() == title)
            return review;
    return std::nullopt;
}

} // namespace

void NotetakerOfferTests::offers_data()
{
    QTest::addColumn<QString>("reviews");
    QTest::addColumn<bool>("callOnScreen"); // the detected call has the link "url"
    QTest::addColumn<bool>("recording");
    QTest::addColumn<QStringList>("declined");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("live");
    QTest::addColumn<QStringList>("declinedAfter");
    QTest::addColumn<QString>("callStatus"); // what the call prompt hears; "-": nothing

    QTest::newRow("the first live meeting in the service's order")
        << "a:scheduled:-;b:in_call:rec;c:joining:rec" << false << false << QStringList{} << "b"
        << "b" << QStringList{} << "-";
    QTest::newRow("joining without its capture is not live")
        << "a:joining:-" << false << false << QStringList{} << ""
        << "" << QStringList{} << "-";
    QTest::newRow("recorded, capture still open, is not live")
        << "a:recorded:rec" << false << false << QStringList{} << ""
        << "" << QStringList{} << "-";
    QTest::newRow("declined is not offered again")
        << "b:in_call:rec" << false << false << QStringList{"b"} << ""
        << "b" << QStringList{"b"} << "-";
    QTest::newRow("declined ids go once nothing is live")
        << "a:scheduled:-" << false << false << QStringList{"b"} << ""
        << "" << QStringList{} << "-";
    QTest::newRow("while recording here nothing is offered")
        << "b:in_call:rec" << false << true << QStringList{} << ""
        << "b" << QStringList{} << "-";
    QTest::newRow("a scheduled meeting of the call on screen")
        << "a:scheduled:-:url" << true << false << QStringList{} << ""
        << "a" << QStringList{} << "scheduled";
    QTest::newRow("the call on screen matches no meeting")
        << "b:in_call:rec:other" << true << false << QStringList{"c"} << ""
        << "" << QStringList{"c"} << "";
    QTest::newRow("the call on screen, its notetaker in the call")
        << "b:waiting_room:rec:url" << true << false << QStringList{} << "b"
        << "b" << QStringList{} << "waiting_room";
}

void NotetakerOfferTests::offers()
{
    QFETCH(QString, reviews);
    QFETCH(bool, callOnScreen);
    QFETCH(bool, recording);
    QFETCH(QStringList, declined);
    QFETCH(QString, offered);
    QFETCH(QString, live);
    QFETCH(QStringList, declinedAfter);
    QFETCH(QString, callStatus);
    AutomationHarness h;
    if (recording)
        h.recorder.setPhase(Recorder::Phase::Recording);
    // Declining goes through the offer's close button.
    for (const QString &id : declined) {
        h.automation->handleBotReviews(reviewsOf(id + QStringLiteral(":in_call:rec"), h.now));
        QCOMPARE(h.automation->botPrompt()->promptedReviewId().value_or(QString()), id);
        h.automation->botPrompt()->decline();
    }
    if (callOnScreen)
        h.detected =
            AutomationHarness::call(QStringLiteral("Standup - Google Meet"), kOfferCallUrl);
    QStringList heard;
    connect(h.automation.get(), &MeetingOverlay::notetakerStatusChanged, this,
            [&](const QString &callId, const QString &status) {
                QCOMPARE(callId, h.detected->id());
                heard << status;
            });

    h.automation->handleBotReviews(reviewsOf(reviews, h.now));
    QCOMPARE(h.automation->botPrompt()->promptedReviewId().value_or(QString()), offered);
    QCOMPARE(h.automation->liveMeetingId(), live);
    QStringList after = h.automation->declinedReviewIds().values();
    after.sort();
    QCOMPARE(after, declinedAfter);
    QCOMPARE(heard.value(0, QStringLiteral("-")), callStatus);
    QVERIFY(!h.presenter.isShown()); // an offer opens nothing by itself
}

void NotetakerOfferTests::aLiveMeetingIsOfferedUntilDeclined()
{
    AutomationHarness h;
    h.automation->setPromptTimeoutMs(50);
    BotPromptOffer *offer = h.automation->botPrompt();
    const QList<Review> live = reviewsOf(QStringLiteral("b:joining:rec"), h.now);
    h.automation->handleBotReviews(live);
    QVERIFY(offer->isShown());
    const quint64 first = offer->showId();
    // The next poll finds it offered already.
    h.automation->handleBotReviews(live);
    QCOMPARE(offer->showId(), first);
    // Nobody answers: withdrawn, and counted as declined.
    QTRY_VERIFY(!offer->isShown());
    QCOMPARE(h.automation->declinedReviewIds(), QSet<QString>{QStringLiteral("b")});
    h.automation->handleBotReviews(live);
    QVERIFY(!offer->isShown());
    // Once nothing is live the turn-downs are forgotten: the meeting live again is offered again.
    h.automation->handleBotReviews(reviewsOf(QStringLiteral("b:recorded:-"), h.now));
    QVERIFY(h.automation->declinedReviewIds().isEmpty());
    h.automation->handleBotReviews(live);
    QVERIFY(offer->isShown());
    // A recording here withdraws it.
    h.recorder.setPhase(Recorder::Phase::Recording);
    h.tick();
    QVERIFY(!offer->isShown());
}

void NotetakerOfferTests::anAcceptedOfferIsNeverDeclined()
{
    BotPromptOffer offer;
    offer.setTimeoutMs(50);
    int accepted = 0;
    int declined = 0;
    offer.show(
        reviewsOf(QStringLiteral("b:in_call:rec"), QDateTime::currentDateTimeUtc()).first(),
        [&] {
            QVERIFY(!offer.isShown() && !offer.promptedReviewId());
            ++accepted;
        },
        [&] { ++declined; });
    offer.accept();
    QCOMPARE(accepted, 1);
    TestSupport::passTimer(100); // past the offer's time
    QCOMPARE(declined, 0);
    QCOMPARE(accepted, 1);
}

void NotetakerOfferTests::aReplacedOfferKeepsItsOwnTime()
{
    BotPromptOffer offer;
    const QList<Review> reviews =
        reviewsOf(QStringLiteral("a:in_call:rec;b:in_call:rec"), QDateTime::currentDateTimeUtc());
    int declinedA = 0;
    int declinedB = 0;
    offer.setTimeoutMs(50);
    offer.show(reviews.at(0), {}, [&] { ++declinedA; });
    offer.setTimeoutMs(BotPromptOffer::timeoutMs);
    offer.show(reviews.at(1), {}, [&] { ++declinedB; });
    TestSupport::passTimer(100); // the first offer's time is up: it is about an offer that is gone
    QCOMPARE(offer.promptedReviewId().value_or(QString()), QStringLiteral("b"));
    QCOMPARE(declinedA, 0);
    QCOMPARE(declinedB, 0);
    offer.decline();
    QCOMPARE(declinedB, 1);
}

void NotetakerOfferTests::pollsEveryTwentiethTick()
{
    SignedInService f;
    QVERIFY(f.ready());
    int polls = 0;
    f.service->setObserver([&](const LocalService::Request &request) {
        if (request.path.endsWith(QLatin1String("/reviews")) &&
            request.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded) ==
                QLatin1String("scheduled,joining,waiting_room,in_call"))
            ++polls;
    });
    AutomationHarness h(f.api.get(), f.auth.get());
    QSignalSpy fetched(h.automation.get(), &RecordingAutomation::botReviewsFetched);
    for (int i = 0; i < 19; ++i)
        h.tick();
    QTest::qWait(100);
    QCOMPARE(polls, 0);
    h.tick();
    QTRY_COMPARE(fetched.size(), 1);
    QCOMPARE(polls, 1);
    QVERIFY(fetched.first().first().toBool());

    // With the preference off the count goes on, and no poll is made.
    h.botOverlay = false;
    for (int i = 0; i < 20; ++i)
        h.tick();
    // While recording here there is no poll either.
    h.botOverlay = true;
    h.recorder.setPhase(Recorder::Phase::Recording);
    for (int i = 0; i < 20; ++i)
        h.tick();
    QTest::qWait(200);
    QCOMPARE(polls, 1);
    h.recorder.setPhase(Recorder::Phase::Idle);
    for (int i = 0; i < 20; ++i)
        h.tick();
    QTRY_COMPARE(polls, 2);
}

void NotetakerOfferTests::aLiveMeetingIsOfferedWatchedAndClosed()
{
    SignedInService f;
    QVERIFY(f.ready());
    f.service->notetaker().setOptions({100, 1200});
    const QString title = QStringLiteral("Roadmap review with the notetaker");
    await(f.api->meetings().inviteBot(f.team(), title, kOfferCallUrl));
    QTRY_VERIFY_WITH_TIMEOUT(
        titled(
            await(f.api->meetings().listReviews(f.team(), {}, QStringLiteral("in_call"))).reviews,
            title),
        10000);
    AutomationHarness h(f.api.get(), f.auth.get());
    h.now = QDateTime::currentDateTimeUtc();
    QSignalSpy fetched(h.automation.get(), &RecordingAutomation::botReviewsFetched);

    // Polled: offered, nothing shown yet.
    h.automation->refreshBotReviews();
    QTRY_COMPARE(fetched.size(), 1);
    BotPromptOffer *offer = h.automation->botPrompt();
    QVERIFY(offer->isShown());
    QCOMPARE(offer->review()->displayTitle(), title);
    const QString id = offer->review()->id;
    QCOMPARE(h.automation->liveMeetingId(), id);
    QVERIFY(!h.presenter.isShown());

    // Accepted: its live view shows, and stays through the ticks.
    offer->accept();
    const QString remote = QStringLiteral("remote-") + id;
    QCOMPARE(h.presenter.shown(), remote);
    QVERIFY(h.automation->remoteSession());
    h.tick();
    QCOMPARE(h.presenter.calls, QStringList{remote});

    // Closed: the meeting counts as declined, and the next poll offers nothing.
    Q_EMIT h.presenter.closeRequested();
    QVERIFY(!h.presenter.isShown());
    QVERIFY(!h.automation->remoteSession());
    QVERIFY(h.automation->declinedReviewIds().contains(id));
    h.automation->refreshBotReviews();
    QTRY_COMPARE(fetched.size(), 2);
    QVERIFY(!offer->isShown());

    // Asked for by the window (the tray's "Show live overlay"): shown again, no longer declined.
    h.automation->showLiveOverlay();
    QCOMPARE(h.presenter.shown(), remote);
    QVERIFY(!h.automation->declinedReviewIds().contains(id));
    // The notetaker leaves the call (its last lines come quickly now): the live view ends and the
    // overlay goes.
    f.service->notetaker().setOptions({100, 50});
    QTRY_VERIFY_WITH_TIMEOUT(!h.automation->remoteSession(), 30000);
    QVERIFY(!h.presenter.isShown());
    h.tick();
    QVERIFY(!h.presenter.isShown());
}

void NotetakerOfferTests::botMeetingsComeOverSeveralPages()
{
    SignedInService f;
    QVERIFY(f.ready());
    // The first page names a second; the second fails once asked to.
    QList<QList<std::pair<QString, QString>>> asked;
    bool secondFails = false;
    const QDateTime at = QDateTime::currentDateTimeUtc();
    f.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [&](const LocalService::Request &request, LocalService::Reply &reply) {
            asked << request.query.queryItems(QUrl::FullyDecoded);
            const QString page = request.query.queryItemValue(QStringLiteral("page"));
            if (page.isEmpty()) {
                reply.envelope(
                    QJsonObject{{QStringLiteral("reviews"), reviewsJson("a:scheduled:-", at)},
                                {QStringLiteral("nextPage"), 2}});
            } else if (secondFails) {
                reply.error(500, QStringLiteral("server_error"), QStringLiteral("Try again"));
            } else {
                reply.envelope(
                    QJsonObject{{QStringLiteral("reviews"), reviewsJson("b:in_call:rec", at)}});
            }
        });
    AutomationHarness h(f.api.get(), f.auth.get());
    h.now = at;
    QSignalSpy fetched(h.automation.get(), &RecordingAutomation::botReviewsFetched);
    h.automation->refreshBotReviews();
    QTRY_COMPARE(fetched.size(), 1);
    QVERIFY(fetched.last().first().toBool());
    const QString statuses = QStringLiteral("scheduled,joining,waiting_room,in_call");
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0), (QList<std::pair<QString, QString>>{{"status", statuses}}));
    QCOMPARE(asked.at(1),
             (QList<std::pair<QString, QString>>{{"page", "2"}, {"status", statuses}}));
    QCOMPARE(idsOf(h.automation->botReviews()), (QStringList{"a", "b"}));
    QCOMPARE(h.automation->liveMeetingId(), QStringLiteral("b"));
    QCOMPARE(h.automation->botPrompt()->promptedReviewId().value_or(QString()),
             QStringLiteral("b"));

    // A second page that fails fails the poll: what the last one found stays.
    secondFails = true;
    h.automation->refreshBotReviews();
    QTRY_COMPARE(fetched.size(), 2);
    QVERIFY(!fetched.last().first().toBool());
    QCOMPARE(asked.size(), 4);
    QCOMPARE(idsOf(h.automation->botReviews()), (QStringList{"a", "b"}));
    QCOMPARE(h.automation->liveMeetingId(), QStringLiteral("b"));
    QVERIFY(h.automation->botPrompt()->isShown());
}

// The notetaker's status asked for a call (the call prompt's invite) reads the list again; when
// that read fails, the list of the last poll answers and stays as it was.
void NotetakerOfferTests::aCallsStatusFallsBackToTheLastList()
{
    SignedInService f;
    QVERIFY(f.ready());
    const QDateTime at = QDateTime::currentDateTimeUtc();
    bool fails = false;
    f.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [&](const LocalService::Request &, LocalService::Reply &reply) {
            if (fails)
                reply.error(500, QStringLiteral("server_error"), QStringLiteral("Try again"));
            else
                reply.envelope(QJsonObject{{QStringLiteral("reviews"),
                                            reviewsJson(QStringLiteral("a:in_call:rec:url"), at)}});
        });
    AutomationHarness h(f.api.get(), f.auth.get());
    h.now = at;
    QSignalSpy fetched(h.automation.get(), &RecordingAutomation::botReviewsFetched);
    h.automation->refreshBotReviews();
    QTRY_COMPARE(fetched.size(), 1);
    QCOMPARE(idsOf(h.automation->botReviews()), QStringList{"a"});

    fails = true;
    std::optional<QString> status;
    h.automation->refreshNotetakerStatusFor(kOfferCallUrl, QStringLiteral("Meet"),
                                            [&status](const QString &s) { status = s; });
    QTRY_VERIFY(status.has_value());
    QCOMPARE(*status, QStringLiteral("in_call"));
    QCOMPARE(f.service->requestLog().filter(QStringLiteral("/reviews 500")).size(), 1);
    QCOMPARE(idsOf(h.automation->botReviews()), QStringList{"a"});
}

void NotetakerOfferTests::endlessBotMeetingPagesFailThePoll_data()
{
    QTest::addColumn<bool>("samePage");
    QTest::addColumn<int>("requests");
    QTest::newRow("the same page named again") << true << 2;
    QTest::newRow("always a further page") << false << RecordingAutomation::maxBotReviewPages;
}

void NotetakerOfferTests::endlessBotMeetingPagesFailThePoll()
{
    QFETCH(bool, samePage);
    QFETCH(int, requests);
    SignedInService f;
    QVERIFY(f.ready());
    // Once `endless` is set, every page names a further one.
    bool endless = false;
    int asked = 0;
    const QDateTime at = QDateTime::currentDateTimeUtc();
    f.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [&](const LocalService::Request &request, LocalService::Reply &reply) {
            ++asked;
            const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
            QJsonObject answer{{QStringLiteral("reviews"),
                                reviewsJson(QStringLiteral("p%1:in_call:rec").arg(page), at)}};
            if (endless)
                answer.insert(QStringLiteral("nextPage"), samePage ? 2 : std::max(page, 1) + 1);
            reply.envelope(answer);
        });
    AutomationHarness h(f.api.get(), f.auth.get());
    h.now = at;
    QSignalSpy fetched(h.automation.get(), &RecordingAutomation::botReviewsFetched);
    h.automation->refreshBotReviews();
    QTRY_COMPARE(fetched.size(), 1);
    QCOMPARE(idsOf(h.automation->botReviews()), QStringList{"p0"});

    // The endless list ends the fetch as failed: the last list stays.
    endless = true;
    asked = 0;
    h.automation->refreshBotReviews();
    QTRY_COMPARE(fetched.size(), 2);
    QVERIFY(!fetched.last().first().toBool());
    QCOMPARE(asked, requests);
    QCOMPARE(idsOf(h.automation->botReviews()), QStringList{"p0"});

    // Later polls still run.
    endless = false;
    h.automation->refreshBotReviews();
    QTRY_COMPARE(fetched.size(), 3);
    QVERIFY(fetched.last().first().toBool());
}

// A poll that answers after a fetch started later is dropped: the later list stands.
void NotetakerOfferTests::theNewestStartedFetchWins()
{
    SignedInService f;
    QVERIFY(f.ready());
    const QDateTime at = QDateTime::currentDateTimeUtc();
    std::optional<LocalService::Reply> held;
    int asked = 0;
    f.service->override(
        "GET", QStringLiteral("/team/:teamId/reviews"),
        [&](const LocalService::Request &, LocalService::Reply &reply) {
            if (++asked == 1)
                held = reply; // the poll: answered below, after the newer fetch
            else
                reply.envelope(QJsonObject{
                    {QStringLiteral("reviews"), reviewsJson(QStringLiteral("new:in_call:-"), at)}});
        });
    AutomationHarness h(f.api.get(), f.auth.get());
    h.now = at;
    QSignalSpy fetched(h.automation.get(), &RecordingAutomation::botReviewsFetched);
    h.automation->refreshBotReviews();
    QTRY_VERIFY(held.has_value());
    h.automation->showFor(QStringLiteral("new"));
    QTRY_COMPARE(idsOf(h.automation->botReviews()), QStringList{"new"});

    held->envelope(
        QJsonObject{{QStringLiteral("reviews"), reviewsJson(QStringLiteral("old:in_call:-"), at)}});
    QTRY_COMPARE(fetched.size(), 1);
    QVERIFY(fetched.last().first().toBool());
    QCOMPARE(idsOf(h.automation->botReviews()), QStringList{"new"});
}

void NotetakerOfferTests::theCallsOverlaySwitchesToItsLiveNotetaker()
{
    SignedInService f;
    QVERIFY(f.ready());
    f.service->notetaker().setOptions({100, 60000});
    AutomationHarness h(f.api.get(), f.auth.get());
    h.now = QDateTime::currentDateTimeUtc();
    h.detected = AutomationHarness::call(QStringLiteral("Roadmap - Google Meet"), kOfferCallUrl);
    QSignalSpy fetched(h.automation.get(), &RecordingAutomation::botReviewsFetched);

    // Asked for the call's overlay while no notetaker is in it: the call's overlay, and a poll.
    h.automation->showDetectedOverlay();
    const QString detected = OverlaySource::detected(*h.detected).key();
    QCOMPARE(h.presenter.shown(), detected);
    QTRY_COMPARE(fetched.size(), 1);
    QCOMPARE(h.presenter.shown(), detected);

    // The notetaker joins the call: the next poll shows its live view, without an offer.
    const QString title = QStringLiteral("Roadmap with the notetaker");
    await(f.api->meetings().inviteBot(f.team(), title, kOfferCallUrl));
    QTRY_VERIFY_WITH_TIMEOUT(
        titled(
            await(f.api->meetings().listReviews(f.team(), {}, QStringLiteral("in_call"))).reviews,
            title),
        10000);
    h.automation->refreshBotReviews();
    QTRY_COMPARE(fetched.size(), 2);
    QVERIFY(h.automation->remoteSession());
    const QString id = h.automation->remoteSession()->review().id;
    QCOMPARE(titled(h.automation->botReviews(), title)->id, id);
    QCOMPARE(h.presenter.shown(), QStringLiteral("remote-") + id);
    QCOMPARE(h.presenter.calls, (QStringList{detected, QStringLiteral("remote-") + id}));
    QVERIFY(!h.automation->botPrompt()->isShown());
    QVERIFY(!h.automation->detectedOverlayRequested());
}
