/*
 * Runs the bot meeting logic and the title classifier on hand-built input, without a window,
 * network or system clock. One helper builds candidates at offsets from a single fixed instant,
 * and another reduces a match to the candidate's id, so that each matching rule becomes one string
 * comparison. The matching tests go through the link, the title and the last resort of a single
 * live candidate, and often add a second candidate to keep that last resort from hiding a failure.
 * Title classification is table-driven: its rows encode platform, link and microphone need in one
 * string.
 */
#include "MivraMeetingSettings/BotMeetingLogic.h"
#include "MivraMeetingSettings/MeetingTitleDetection.h"

#include <QTest>
#include <QTimeZone>

using namespace BotMeetingLogic;
using S = BotMeetingStatus;

namespace {
// Every offset in these tests counts from this instant, so the window limits can be checked to the
// exact second.
const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());

// The offset is in seconds from now. Leaving it out gives a candidate with no time at all, which
// the matching treats differently from offset 0.
BotMeetingCandidate candidate(const QString &id, S status, std::optional<QString> link = {},
                              const QString &title = {}, std::optional<qint64> offset = {})
{
    std::optional<QDateTime> at;
    if (offset)
        at = now.addSecs(*offset);
    return {id, status, std::move(link), title, at};
}

// No match comes back as an empty string, so a candidate used with this helper needs a non-empty
// id to be told apart from a miss.
QString matched(const std::optional<QString> &link, const std::optional<QString> &title,
                const QList<BotMeetingCandidate> &candidates)
{
    const auto m = match(link, title, candidates, now);
    return m ? m->id : QString();
}
} // namespace

class BotMeetingTests : public QObject {
    Q_OBJECT
private slots:
    void statusRawValues()
    {
        // The raw values are a separate vocabulary from the enumerator names, and parsing is
        // exact: neither "In_call" nor "inCall" is accepted for "in_call".
        QCOMPARE(rawValue(S::waitingRoom), QStringLiteral("waiting_room"));
        QCOMPARE(botMeetingStatusFromRawValue("in_call"), S::inCall);
        QVERIFY(!botMeetingStatusFromRawValue("In_call"));
        QVERIFY(!botMeetingStatusFromRawValue("inCall"));
    }

    void liveWindow()
    {
        // With no link and no title, one live candidate is enough. The window is six hours each
        // way with both ends included: 21600 seconds still matches, 21601 does not.
        QCOMPARE(matched({}, {}, {candidate("a", S::scheduled, {}, {}, 21600)}), "a");
        QCOMPARE(matched({}, {}, {candidate("a", S::scheduled, {}, {}, -21600)}), "a");
        QCOMPARE(matched({}, {}, {candidate("a", S::scheduled, {}, {}, 21601)}), "");
        // A scheduled candidate without a time is not live, unlike the untimed in-call one in
        // byTitle.
        QCOMPARE(matched({}, {}, {candidate("a", S::scheduled)}), "");
        // The candidate has a link and starts exactly now, so its status is what keeps it out.
        for (S s : {S::recorded, S::ready, S::unknown})
            QCOMPARE(matched({}, {}, {candidate("a", s, "https://zoom.us/j/1", {}, 0)}), "");
    }

    void byLink()
    {
        const auto a = candidate("a", S::inCall, "https://zoom.us/j/123/");
        // Scheme, host case, query and fragment differ from the detected link, yet this still
        // equals it. The ambiguous result for {a, b} proves that: if b did not match, the answer
        // would be "a".
        const auto b = candidate("b", S::joining, "http://ZOOM.us/j/123?pwd=x#frag");
        QCOMPARE(matched("https://zoom.us/j/123", {}, {a}), "a");
        QCOMPARE(matched("https://zoom.us/j/123", {}, {a, b}), ""); // ambiguous, not the first
        // Room code and the host's /meet/ path compare equal to the detected room link.
        QCOMPARE(matched("https://meet.google.com/abc-defg-hij", {},
                         {candidate("c", S::inCall, "abc-defg-hij")}),
                 "c");
        // The ten letters without dashes are read as groups of three, four and three, and the link
        // needs no scheme.
        QCOMPARE(matched("https://meet.google.com/abc-defg-hij", {},
                         {candidate("c", S::inCall, "meet.google.com/meet/abcdefghij")}),
                 "c");
        // The link decides: no link match means none even though a title would match.
        QCOMPARE(
            matched("https://zoom.us/j/999", "Sync", {candidate("a", S::inCall, {}, "Sync", 0)}),
            "");
    }

    void meetHostWithoutMeetingRefuses()
    {
        // A Meet link without a room code ends the search at once. The title is equal and the
        // candidate is the only live one, so either later step would have returned "a".
        QCOMPARE(matched("https://meet.google.com/landing", "Weekly Sync",
                         {candidate("a", S::inCall, {}, "Weekly Sync", 0)}),
                 "");
    }

    void byTitle()
    {
        // Both candidates lie inside the window, so the single-candidate step cannot supply the
        // answer and "w" has to come from the title. That comparison ignores case, outer spaces
        // and the " - Google Meet" suffix.
        const auto weekly = candidate("w", S::scheduled, {}, "weekly sync ", 60);
        const auto other = candidate("o", S::inCall, {}, "Other", 60);
        QCOMPARE(matched({}, "Weekly Sync - Google Meet", {weekly, other}), "w");
        // Unparseable, non-Meet link counts as absent: the title step runs.
        QCOMPARE(matched("http://exa mple.com", "Weekly Sync", {weekly, other}), "w");
        // A link without scheme on another host has no comparable form either.
        QCOMPARE(matched("zoom.us/j/1", "Weekly Sync", {weekly, other}), "w");
        // Only " - Google Meet": no comparable title, two live candidates: none.
        QCOMPARE(matched({}, " - Google Meet", {weekly, other}), "");
        // An in-call candidate without a time is never matched by title...
        const auto untimed = candidate("u", S::inCall, {}, "Weekly Sync");
        // The second live candidate is needed here: without it the result would be "u" through the
        // last step, as the checks below show.
        QCOMPARE(matched({}, "Weekly Sync", {untimed, other}), "");
        // ...but is the single live candidate when nothing else ties.
        QCOMPARE(matched({}, "Anything", {untimed}), "u");
        // The last step needs no title either.
        QCOMPARE(matched({}, {}, {untimed}), "u");
    }

    void localRecordingTargetRules()
    {
        // The bot's title and link are used when both detected values are blank. The link is
        // returned trimmed.
        const auto bot = candidate("b", S::joining, "  https://zoom.us/j/5  ", "Standup sync");
        // One non-blank detected value is enough to leave the bot's data unused.
        QCOMPARE(localRecordingTarget("Standup", "", bot), std::nullopt);
        QCOMPARE(localRecordingTarget(" ", " ", bot),
                 (LocalRecordingTarget{"Standup sync", "https://zoom.us/j/5"}));
        // The link is usable, but a bot that is only scheduled supplies no target.
        QCOMPARE(localRecordingTarget("", "", candidate("b", S::scheduled, "https://zoom.us/j/5")),
                 std::nullopt);
        QCOMPARE(localRecordingTarget("", "", candidate("b", S::inCall, "not a link")),
                 std::nullopt);
        QCOMPARE(localRecordingTarget("", "", std::nullopt), std::nullopt);
    }

    void presentation()
    {
        // No bot and a failed bot share the same title. They differ in the first flag, which is
        // true without a bot and false after a failure.
        QCOMPARE(actions(std::nullopt),
                 (BotMeetingActionPresentation{"Invite Notetaker", true, true}));
        QCOMPARE(actions(S::failed),
                 (BotMeetingActionPresentation{"Invite Notetaker", false, true}));
        QCOMPARE(actions(S::scheduled).botTitle, QStringLiteral("Bot already invited"));
        QCOMPARE(actions(S::waitingRoom).botTitle, QStringLiteral("Bot is waiting"));
        QCOMPARE(botActionTitle(S::inCall), QStringLiteral("Bot is recording"));
        // Scheduled has an action title but no overlay title, so the two lookups cannot stand in
        // for each other.
        QCOMPARE(overlayStatusTitle(S::scheduled), std::nullopt);
        QCOMPARE(overlayStatusTitle(std::nullopt), std::nullopt);
        QCOMPARE(overlayStatusTitle(S::waitingRoom), QStringLiteral("Waiting room"));
        QCOMPARE(transcriptEmptyState(S::inCall), std::nullopt);
        QCOMPARE(transcriptEmptyState(S::joining),
                 (BotTranscriptEmptyState{"Bot is joining", "The bot is joining the meeting."}));
        // The result is dereferenced directly, so this status must have an empty state; in-call,
        // checked above, has none.
        QCOMPARE(transcriptEmptyState(S::waitingRoom)->title,
                 QStringLiteral("Waiting for admission"));
        // In these two checks the flag decides, not the status: in-call with false is not shown as
        // recording, while joining with true is.
        QVERIFY(!showsAsBotRecording(S::inCall, false));
        QVERIFY(showsAsBotRecording(S::joining, true));
        QVERIFY(isOverlayEligible(S::waitingRoom) && !isOverlayEligible(S::ready));
        QVERIFY(keepsRemoteOverlayOpen(S::inCall) && !isOverlayEligible(S::scheduled, true));
    }

    void classify_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("bundleId");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("expected"); // "platform|link|mic" or empty
        // The same title is tried under both ids, because some titles count only in a browser.
        const QString chrome = "com.google.Chrome", editor = "org.example.editor";
        const QString room = "Google Meet|https://meet.google.com/abc-defg-hij|1";
        QTest::newRow("blank") << "   " << chrome << ""
                               << "";
        // Inside Zoom's own app the title is enough and no microphone is required. The same title
        // in a browser tab, further down, does require it.
        QTest::newRow("zoom app meeting") << "Zoom Meeting"
                                          << "us.zoom.xos"
                                          << ""
                                          << "Zoom||0";
        // With an empty bundle id the owner name marks the window as Zoom's, and a Meet title is
        // then not considered.
        QTest::newRow("zoom owner other title") << "Meet - abc-defg-hij"
                                                << ""
                                                << "zoom.us"
                                                << "";
        QTest::newRow("zoom lower m") << "Zoom meeting"
                                      << "us.zoom.xos"
                                      << ""
                                      << "";
        QTest::newRow("slack huddle") << "Huddle with the design team"
                                      << "com.tinyspeck.slackmacgap"
                                      << ""
                                      << "Slack||0";
        QTest::newRow("teams chat") << "Chat | Microsoft Teams"
                                    << "com.microsoft.teams2"
                                    << ""
                                    << "Microsoft Teams||0";
        // This title gives a room in other apps; it is ignored here because the bundle id equals
        // the own id passed to classify.
        QTest::newRow("own window") << "Meet - abc-defg-hij"
                                    << "com.mivra.app"
                                    << ""
                                    << "";
        QTest::newRow("browser room")
            << "Meet - abc-defg-hij - Google Chrome" << chrome << "" << room;
        QTest::newRow("any app room") << "Meet - abc-defg-hij" << editor << "" << room;
        // An en dash, capitals and a code without dashes still give the same lower-case, dashed
        // room link.
        QTest::newRow("en dash capitals")
            << QString::fromUtf8("MEET – ABCDEFGHIJ") << editor << "" << room;
        // Eleven letters do not form a room code, so no link is built. In a browser the "Meet - "
        // title still counts as a Meet call; elsewhere it counts for nothing.
        QTest::newRow("eleven letters browser") << "Meet - abcdefghijk" << chrome << ""
                                                << "Google Meet||1";
        QTest::newRow("eleven letters elsewhere") << "Meet - abcdefghijk" << editor << ""
                                                  << "";
        // The suffix is enough in any app, but its case must match exactly, as the next row shows.
        QTest::newRow("meet suffix") << "Weekly sync - Google Meet" << editor << ""
                                     << "Google Meet||1";
        QTest::newRow("meet suffix lower") << "Weekly sync - google meet" << editor << ""
                                           << "";
        QTest::newRow("teams suffix") << "Standup | Microsoft Teams" << editor << ""
                                      << "Microsoft Teams||1";
        QTest::newRow("zoom tab") << "Zoom Meeting" << chrome << ""
                                  << "Zoom||1";
        QTest::newRow("zoom title elsewhere") << "Zoom Meeting" << editor << ""
                                              << "";
    }
    void classify()
    {
        QFETCH(QString, title);
        QFETCH(QString, bundleId);
        QFETCH(QString, owner);
        QFETCH(QString, expected);
        const auto m = MeetingTitleDetection::classify(title, bundleId, owner,
                                                       QStringLiteral("com.mivra.app"));
        // An absent link leaves nothing between the bars and the flag prints as 0 or 1, so
        // "Zoom||0" means Zoom, no link, no microphone needed. No result at all gives an empty
        // string.
        const QString got = m ? rawValue(m->platform) + '|' + m->callUrl.value_or(QString()) + '|' +
                                    QString::number(m->requiresMicrophone)
                              : QString();
        QCOMPARE(got, expected);
    }

    void browsers()
    {
        QVERIFY(MeetingTitleDetection::isKnownBrowser("company.thebrowser.Browser"));
        QVERIFY(MeetingTitleDetection::isKnownBrowser("org.mozilla.firefoxdeveloperedition"));
        // Matching is case-sensitive: this differs from the Chrome id used in classify_data only
        // by the small c.
        QVERIFY(!MeetingTitleDetection::isKnownBrowser("com.google.chrome"));
        // This pins the size of the list, so adding or removing a prefix means changing the number
        // too.
        QCOMPARE(MeetingTitleDetection::browserBundlePrefixes().size(), 12);
        QCOMPARE(meetingTitlePlatformFromRawValue("Zoom"), MeetingTitlePlatform::zoom);
        QVERIFY(!meetingTitlePlatformFromRawValue("zoom"));
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(BotMeetingTests, Core)
#include "tst_botmeeting.moc"
