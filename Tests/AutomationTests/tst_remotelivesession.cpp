// The live view of a call the notetaker records, against the local service's notetaker: it joins,
// hears the call line by line and leaves; the session follows the status, ends with the call (or a
// refused session), asks for the speaker list while it runs, and draws each line's speaker.

#include "API/MeetingsApi.h"
#include "Automation/RecordingAutomation.h"
#include "AutomationTests.h"
#include "Await.h"
#include "Live/RemoteLiveSession.h"
#include "LiveFeeds/LiveTranscriptModel.h"
#include "Notetaker.h"
#include "SignedInService.h"

#include <QColor>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using TestSupport::await;

namespace {

Review reviewWithCallAt(const std::optional<QDateTime> &callAt)
{
    QJsonObject json{{QStringLiteral("id"), QStringLiteral("rv_1")},
                     {QStringLiteral("uriId"), QStringLiteral("m_1")},
                     {QStringLiteral("status"), QStringLiteral("in_call")}};
    if (callAt)
        json.insert(QStringLiteral("callAt"), callAt->toString(Qt::ISODateWithMs));
    return Review::fromJson(json);
}

std::optional<Review> findTitled(const QList<Review> &reviews, const QString &title)
{
    for (const Review &review : reviews)
        if (review.displayTitle() == title)
            return review;
    return std::nullopt;
}

} // namespace

void RemoteLiveSessionTests::clockStartsAtTheCall_data()
{
    QTest::addColumn<bool>("hasCallAt");
    QTest::addColumn<qint64>("callAgeSeconds");
    QTest::addColumn<int>("elapsed");
    QTest::newRow("two hours ago") << true << qint64(7200) << 7200;
    QTest::newRow("just under six hours") << true << qint64(21599) << 21599;
    QTest::newRow("six hours") << true << qint64(21600) << 0;
    QTest::newRow("seven hours") << true << qint64(25200) << 0;
    QTest::newRow("later today") << true << qint64(-600) << 0;
    QTest::newRow("no call time") << false << qint64(0) << 0;
}

void RemoteLiveSessionTests::clockStartsAtTheCall()
{
    QFETCH(bool, hasCallAt);
    QFETCH(qint64, callAgeSeconds);
    QFETCH(int, elapsed);
    const QDateTime now(QDate(2026, 3, 2), QTime(15, 0), Qt::UTC);
    const RemoteLiveSession session(
        reviewWithCallAt(hasCallAt ? std::optional(now.addSecs(-callAgeSeconds)) : std::nullopt),
        nullptr, now);
    QCOMPARE(session.elapsedSeconds(), elapsed);
    QCOMPARE(session.status(), BotMeetingStatus::inCall);
}

void RemoteLiveSessionTests::followsTheNotetakerFromJoiningToTheEnd()
{
    SignedInService f;
    QVERIFY(f.ready());
    f.service->notetaker().setOptions({200, 700});
    int speakerLists = 0;
    f.service->setObserver([&](const LocalService::Request &request) {
        if (request.path.endsWith(QLatin1String("/speakers")))
            ++speakerLists;
    });
    const QString title = QStringLiteral("Launch sync with the notetaker");
    await(f.api->meetings().inviteBot(f.team(), title,
                                      QStringLiteral("https://meet.google.com/abc-defg-hij")));
    const std::optional<Review> invited = findTitled(
        await(f.api->meetings().listReviews(f.team(), {}, QStringLiteral("joining"))).reviews,
        title);
    QVERIFY(invited);
    QVERIFY(!RecordingAutomation::isLiveReview(*invited)); // joining, no capture yet

    RemoteLiveSession session(*invited);
    session.setSpeakerListIntervalMs(100);
    session.setTranscriptPollMs(200);
    QCOMPARE(session.status(), BotMeetingStatus::joining);
    QSignalSpy ended(&session, &RemoteLiveSession::ended);
    QList<int> counts; // the number of lines after each change
    connect(session.transcription(), &LiveTranscriptModel::segmentsChanged, this,
            [&] { counts << session.transcription()->segmentCount(); });
    session.start(f.api.get(), f.team());

    QTRY_COMPARE_WITH_TIMEOUT(session.status(), BotMeetingStatus::inCall, 10000);
    QVERIFY(ended.isEmpty());
    // In the call the notetaker records with a capture of its own: the meeting counts as live.
    const std::optional<Review> inCall = findTitled(
        await(f.api->meetings().listReviews(f.team(), {}, QStringLiteral("in_call"))).reviews,
        title);
    QVERIFY(inCall && RecordingAutomation::isLiveReview(*inCall));

    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
    QVERIFY(!BotMeetingLogic::isLive(session.status()));
    // The lines came over time, not at once.
    QVERIFY2(counts.size() >= 2 && counts.first() < LocalService::Notetaker::script().size(),
             qPrintable(QStringLiteral("%1").arg(counts.size())));
    QVERIFY(speakerLists >= 2);

    // The owner stops it: nothing more is asked (a list asked just before may still arrive),
    // and what was heard stays.
    session.stop();
    const int asked = speakerLists;
    QTest::qWait(400);
    QVERIFY(speakerLists <= asked + 1);
    const int settled = speakerLists;
    QTest::qWait(400);
    QCOMPARE(speakerLists, settled);
    QVERIFY(session.transcription()->segmentCount() > 0);
    QCOMPARE(ended.size(), 1);

    // The service goes on to a ready meeting with the transcript it heard.
    QTRY_VERIFY_WITH_TIMEOUT(await(f.api->meetings().getReview(f.team(), invited->uriId)).status ==
                                 ReviewStatus::ready,
                             10000);
}

void RemoteLiveSessionTests::refusedSessionEndsIt()
{
    SignedInService f;
    QVERIFY(f.ready());
    f.service->override("GET", QStringLiteral("/team/:teamId/reviews/:uriId/live-transcript"),
                        [](const LocalService::Request &, LocalService::Reply &reply) {
                            reply.error(403, QStringLiteral("auth_invalid_session"),
                                        QStringLiteral("Session is no longer valid"));
                        });
    RemoteLiveSession session(reviewWithCallAt(std::nullopt));
    session.setTranscriptPollMs(200);
    QSignalSpy ended(&session, &RemoteLiveSession::ended);
    session.start(f.api.get(), f.team());
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
    QCOMPARE(session.status(), BotMeetingStatus::inCall); // no status came
}

// The speaker list only enriches the call: a refused one ends nothing and is asked for again.
void RemoteLiveSessionTests::aFailedSpeakerListIsAskedAgain()
{
    SignedInService f;
    QVERIFY(f.ready());
    int refused = 0;
    f.service->override("GET", QStringLiteral("/team/:teamId/reviews/:uriId/speakers"),
                        [&refused](const LocalService::Request &, LocalService::Reply &reply) {
                            ++refused;
                            reply.error(500, QStringLiteral("internal"), QStringLiteral("down"));
                        });
    RemoteLiveSession session(reviewWithCallAt(std::nullopt));
    session.setSpeakerListIntervalMs(50);
    QSignalSpy ended(&session, &RemoteLiveSession::ended);
    session.start(f.api.get(), f.team());
    QTRY_VERIFY_WITH_TIMEOUT(refused >= 3, 10000);
    QVERIFY(ended.isEmpty());
    QCOMPARE(session.status(), BotMeetingStatus::inCall);
    session.stop();
}

// ---- How a line's speaker is drawn

SpeakerDisplayTests::SpeakerDisplayTests() = default;
SpeakerDisplayTests::~SpeakerDisplayTests() = default;

void SpeakerDisplayTests::initTestCase()
{
    m_service = std::make_unique<SignedInService>();
    QVERIFY(m_service->ready());
    // A notetaker meeting that never gets further than joining; its live transcript is set here.
    m_service->service->notetaker().setOptions({600000, 600000});
    const QString title = QStringLiteral("Speakers of a notetaker call");
    await(m_service->api->meetings().inviteBot(
        m_service->team(), title, QStringLiteral("https://meet.google.com/spk-abcd-efg")));
    const std::optional<Review> review =
        findTitled(await(m_service->api->meetings().listReviews(m_service->team(), {},
                                                                QStringLiteral("joining")))
                       .reviews,
                   title);
    QVERIFY(review);
    const auto speaker = [](const char *name, const char *color) {
        QJsonObject meta{{QStringLiteral("name"), QString::fromUtf8(name)}};
        if (color)
            meta.insert(QStringLiteral("color"), QString::fromUtf8(color));
        return meta;
    };
    QJsonObject picture = speaker("Priya Raman", "#2E9E62");
    picture.insert(QStringLiteral("pictureUrl"), QStringLiteral("https://example.com/priya.png"));
    QJsonObject live{
        {QStringLiteral("segments"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("l1")},
                                {QStringLiteral("startMs"), 0},
                                {QStringLiteral("endMs"), 900},
                                {QStringLiteral("speaker"), QStringLiteral("spk_1")},
                                {QStringLiteral("text"), QStringLiteral("Hello there.")}}}},
        {QStringLiteral("interim"),
         QJsonObject{{QStringLiteral("id"), QStringLiteral("l2")},
                     {QStringLiteral("speaker"), QStringLiteral("spk_4")},
                     {QStringLiteral("text"), QStringLiteral("And")}}},
        {QStringLiteral("speakers"),
         QJsonObject{{QStringLiteral("spk_1"), picture},
                     {QStringLiteral("spk_2"), speaker("spaces/x/devices/4", nullptr)},
                     {QStringLiteral("spk_3"), speaker("Ben", "blue")},
                     {QStringLiteral("spk_4"), speaker("Dana Lee", nullptr)}}}};
    QJsonObject all =
        m_service->service->state().value(QStringLiteral("liveTranscripts")).toObject();
    all.insert(review->uriId, live);
    m_service->service->state().insert(QStringLiteral("liveTranscripts"), all);

    m_session = std::make_unique<RemoteLiveSession>(*review);
    m_session->setTranscriptPollMs(200);
    m_session->start(m_service->api.get(), m_service->team());
    QTRY_COMPARE_WITH_TIMEOUT(m_session->transcription()->speakers().size(), 4, 10000);
    QCOMPARE(m_session->transcription()->interimCount(), 1);
}

void SpeakerDisplayTests::cleanupTestCase()
{
    m_session.reset();
    m_service.reset();
}

void SpeakerDisplayTests::speakerDisplay_data()
{
    QTest::addColumn<QString>("code"); // "-": no speaker
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("picture");
    QTest::newRow("no speaker") << "-"
                                << "Speaker"
                                << "S"
                                << "#64748b"
                                << "";
    QTest::newRow("blank speaker") << "  "
                                   << "Speaker"
                                   << "S"
                                   << "#64748b"
                                   << "";
    QTest::newRow("meeting device, unnamed") << "spaces/abc/devices/17"
                                             << "Guest 17"
                                             << "G1"
                                             << "#2563eb"
                                             << "";
    QTest::newRow("named, with colour and picture") << "spk_1"
                                                    << "Priya Raman"
                                                    << "PR"
                                                    << "#2e9e62"
                                                    << "https://example.com/priya.png";
    QTest::newRow("a name that is a device label") << "spk_2"
                                                   << "Guest 4"
                                                   << "G4"
                                                   << "#0891b2"
                                                   << "";
    QTest::newRow("malformed colour") << "spk_3"
                                      << "Ben"
                                      << "B"
                                      << "#64748b"
                                      << "";
    QTest::newRow("named, no colour") << "spk_4"
                                      << "Dana Lee"
                                      << "DL"
                                      << "#2563eb"
                                      << "";
    // The service may name the speaker on the line (a speaker object gives its name first):
    // that speaker keeps the colour and picture of its entry.
    QTest::newRow("a line naming a known speaker") << "Priya Raman"
                                                   << "Priya Raman"
                                                   << "PR"
                                                   << "#2e9e62"
                                                   << "https://example.com/priya.png";
    QTest::newRow("unknown code") << "S9"
                                  << "S9"
                                  << "S"
                                  << "#059669"
                                  << "";
}

void SpeakerDisplayTests::speakerDisplay()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QFETCH(QString, color);
    QFETCH(QString, picture);
    TranscriptSegment segment;
    segment.id = QStringLiteral("x");
    segment.text = QStringLiteral("Hello");
    if (code != QLatin1String("-"))
        segment.speaker = code;
    const LiveSpeakerDisplay display = m_session->speakerDisplay(segment);
    QCOMPARE(display.name, name);
    QCOMPARE(display.initials, initials);
    QCOMPARE(QColor::fromRgba(display.rgb).name(), color);
    QCOMPARE(display.pictureUrl.value_or(QString()), picture);
}

// Last: the owner stops the session. Nothing more is asked, and the lines, the line still being
// heard and the speakers stay, so the lines are drawn as before.
void SpeakerDisplayTests::stoppingKeepsWhatWasHeard()
{
    m_session->stop();
    QVERIFY(!m_session->transcription()->isPolling());
    QCOMPARE(m_session->transcription()->segmentCount(), 1);
    QCOMPARE(m_session->transcription()->interimCount(), 1);
    QCOMPARE(m_session->transcription()->speakers().size(), 4);
    TranscriptSegment segment;
    segment.id = QStringLiteral("l1");
    segment.speaker = QStringLiteral("spk_1");
    const LiveSpeakerDisplay display = m_session->speakerDisplay(segment);
    QCOMPARE(display.name, QStringLiteral("Priya Raman"));
    QCOMPARE(QColor::fromRgba(display.rgb).name(), QStringLiteral("#2e9e62"));
}
