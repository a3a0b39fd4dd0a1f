/*
 * Checks the settings a user can edit on a meeting, from the words used for modes and visibility
 * to the JSON that is sent. The largest part compares a draft with the stored meeting and expects
 * a body that holds just the changed fields, byte for byte. The default draft equals the default
 * stored meeting, so a row needs to spell out only its own difference. Further tests cover viewer
 * selection, the window-opening gate, topic phrases as they are typed, notes scopes and
 * notification warnings.
 */
#include "MivraMeetingSettings/MeetingSettings.h"
#include "MivraMeetingSettings/NotesScope.h"
#include "MivraMeetingSettings/NotificationPermissionLogic.h"
#include "MivraMeetingSettings/TopicPhraseInput.h"

#include <QTest>

using Mode = MeetingRecordingMode;
// QTest keeps column values in a QVariant, so the type must be known to the meta-type system
// before payload_data adds it as a column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ReviewEditPayload)

namespace {

// The defaults mirror the stored meeting that changes() assumes, so draft() on its own yields an
// empty payload. Changing a default here without changing it there would add a field to most rows.
MeetingSettingsDraft draft(const QString &title = "Sync", Mode mode = Mode::teamDefault,
                           std::optional<QString> language = {}, const QString &style = "general",
                           MeetingVisibility visibility = MeetingVisibility::team,
                           QStringList viewers = {}, bool series = false)
{
    return {title, mode, std::move(language), style, visibility, std::move(viewers), series};
}

// The stored meeting: title "Sync", style "general", no language or record flag, team-visible.
ReviewEditPayload changes(const MeetingSettingsDraft &d, bool scheduled = true,
                          bool recurring = false, std::optional<QString> language = {},
                          std::optional<bool> recordVideo = {}, bool canManage = true,
                          std::optional<QString> access = QString("team"), QStringList viewers = {},
                          std::optional<QString> title = QString("Sync"))
{
    // The stored style is fixed at "general", so a style key in the output comes from the draft
    // alone.
    return ReviewEditPayload::changes(title, recordVideo, language, QString("general"), scheduled,
                                      recurring, d, access, canManage, viewers);
}

// Raw bytes are compared rather than parsed JSON, so the order of the keys is tested as well.
QByteArray body(const ReviewEditPayload &p)
{
    return p.toJson();
}

} // namespace

class MeetingSettingsTests : public QObject {
    Q_OBJECT
private slots:
    void vocabulary()
    {
        QCOMPARE(MeetingSummaryStyles::all().size(), 8);
        // This pins the position as well as the text: the raw value "1-1" is shown as "1:1".
        QCOMPARE(MeetingSummaryStyles::all()[1], (MeetingSummaryStyles::Option{"1-1", "1:1"}));
        QCOMPARE(meetingRecordingMode(std::nullopt), Mode::teamDefault);
        // The team default is stored as no value at all, which keeps it distinct from false, the
        // stored form of audio only.
        QCOMPARE(recordVideo(Mode::teamDefault), std::nullopt);
        QCOMPARE(meetingRecordingMode(false), Mode::audio);
        // The flag is the team's own setting, which the label spells out in brackets.
        QCOMPARE(label(Mode::teamDefault, false), "Team default (Audio only)");
        QCOMPARE(label(Mode::teamDefault, true), "Team default (Video + audio)");
        QCOMPARE(meetingRecordingModeFromRawValue("Video"), std::nullopt);
        QCOMPARE(meetingRecurrenceScopeFromRawValue("series"), MeetingRecurrenceScope::series);
        QCOMPARE(meetingVisibilityFromRawValue("private"), MeetingVisibility::private_);
        // Reading a stored visibility falls back to team for a value it does not know, and
        // "Private" with a capital is such a value. The raw value parsers above return nothing
        // instead.
        QCOMPARE(meetingVisibility(QString("Private")), MeetingVisibility::team);
        // A meeting that does not recur gets no value, whatever the chosen scope. A recurring one
        // with single-meeting scope gets an explicit false.
        QCOMPARE(applyToSeries(MeetingRecurrenceScope::series, false), std::nullopt);
        QCOMPARE(applyToSeries(MeetingRecurrenceScope::meeting, true), false);
        // Repeated ids are dropped and the first occurrence keeps its place. With team visibility,
        // below, the list is not submitted at all.
        QCOMPARE(submittedViewerIds(MeetingVisibility::private_, {"u2", "u1", "u2"}),
                 QStringList({"u2", "u1"}));
        QVERIFY(submittedViewerIds(MeetingVisibility::team, {"u1"}).isEmpty());
    }

    void viewers()
    {
        // Ids found in the second or third list are removed. Duplicates within the first list
        // stay, hence "b" twice.
        QCOMPARE(MeetingViewerSelection::selectable({"a", "b", "c", "b"}, {"a"}, {"c"}),
                 QStringList({"b", "b"}));
        // The lists are compared as sets, so neither order nor repetition counts as a change.
        QVERIFY(!MeetingViewerSelection::changed({"a", "b"}, {"b", "a", "a"}));
        QVERIFY(MeetingViewerSelection::changed({"a"}, {"a", "b"}));
        using MeetingViewerPicker::presentation;
        using R = MeetingViewerRosterStatus;
        // A count of -1 leaves the picker enabled and 0 disables it, so a test for "zero or less"
        // would break this.
        QCOMPARE(presentation(R::ready, -1),
                 (MeetingViewerPickerPresentation{"Add someone from your team", false}));
        QCOMPARE(presentation(R::ready, 0).disabled, true);
        // While loading or after an error the status sets the label, even with a count of 5.
        QCOMPARE(presentation(R::loading, 5).label, "Loading team members...");
        QCOMPARE(presentation(R::error, 5).label, "Could not load team members");
        QCOMPARE(MeetingScopeSelection::retainedEventId(std::nullopt, {"e"}), std::nullopt);
        // An id survives only if it is still among the available events.
        QCOMPARE(MeetingScopeSelection::retainedEventId(QString("x"), {"e"}), std::nullopt);
        QCOMPARE(MeetingScopeSelection::retainedEventId(QString("e"), {"e"}), "e");
    }

    void openGateAndRows()
    {
        // The gate holds state, so the order of these calls matters. An opening at 10.0 blocks
        // another at 11.9, and 12.0 is allowed because the limit of 2 is then reached exactly.
        MainWindowOpenGate gate(2);
        QVERIFY(gate.beginOpening(10.0));
        QVERIFY(!gate.beginOpening(11.9));
        QVERIFY(gate.beginOpening(12.0));
        gate.didAppear();
        // Only 0.1 has passed since the last opening; it is allowed because didAppear ended the
        // wait.
        QVERIFY(gate.beginOpening(12.1));
        QCOMPARE(upcomingReviewRowAction("ready"), UpcomingReviewRowAction::meeting);
        // An id that is present but empty still counts as present and leads to the meeting; only
        // an absent one leads to the details.
        QCOMPARE(upcomingEventRowAction(QString(""), "x"), UpcomingEventRowAction::meeting);
        QCOMPARE(upcomingEventRowAction(std::nullopt, "x"), UpcomingEventRowAction::details);
    }

    void payload_data()
    {
        QTest::addColumn<ReviewEditPayload>("payload");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("unchanged") << changes(draft()) << QByteArray("{}");
        // The draft's title is trimmed before it is compared, so added outer whitespace is no
        // change.
        QTest::newRow("title padded") << changes(draft(" Sync\n")) << QByteArray("{}");
        // The stored title is not trimmed for the comparison, so " Sync " differs from the trimmed
        // draft and the trimmed text is sent.
        QTest::newRow("stored title padded")
            << changes(draft(" Sync "), true, false, {}, {}, true, "team", {}, " Sync ")
            << QByteArray(R"({"title":"Sync"})");
        // A missing stored title is not the same as an empty one, so the empty draft title is
        // sent.
        QTest::newRow("no stored title")
            << changes(draft(""), true, false, {}, {}, true, "team", {}, std::nullopt)
            << QByteArray(R"({"title":""})");
        // A null clears the stored language, while a missing key leaves it as it is. The two must
        // not be confused.
        QTest::newRow("language back to default")
            << changes(draft(), true, false, "de") << QByteArray(R"({"language":null})");
        QTest::newRow("language set") << changes(draft("Sync", Mode::teamDefault, "fr"))
                                      << QByteArray(R"({"language":"fr"})");
        // Both language and mode differ from the stored values, but neither is sent for a meeting
        // that is not scheduled.
        QTest::newRow("not scheduled")
            << changes(draft("Sync", Mode::video, "fr"), false) << QByteArray("{}");
        // The stored false means audio only; going back to the team default is again sent as null.
        QTest::newRow("mode back to default")
            << changes(draft(), true, false, {}, false) << QByteArray(R"({"recordVideo":null})");
        QTest::newRow("video unchanged")
            << changes(draft("Sync", Mode::video), true, false, {}, true) << QByteArray("{}");
        QTest::newRow("audio") << changes(draft("Sync", Mode::audio))
                               << QByteArray(R"({"recordVideo":false})");
        // A stored title, language "de", no record flag; title gains a space, language back to
        // default, mode audio; privacy not managed.
        QTest::newRow("example") << changes(draft("Sync ", Mode::audio, {}, "general",
                                                  MeetingVisibility::private_, {"z"}),
                                            true, false, "de", {}, false)
                                 << QByteArray(R"({"language":null,"recordVideo":false})");
        // The stored value is not recognised as private, so a private draft counts as a change and
        // is sent.
        QTest::newRow("private in capitals counts as team")
            << changes(draft("Sync", Mode::teamDefault, {}, "general", MeetingVisibility::private_),
                       true, false, {}, {}, true, "PRIVATE")
            << QByteArray(R"({"accessLevel":"private"})");
        QTest::newRow("back to team") << changes(draft(), true, false, {}, {}, true, "private")
                                      << QByteArray(R"({"accessLevel":"team"})");
        QTest::newRow("viewers same set")
            << changes(draft("Sync", Mode::teamDefault, {}, "general", MeetingVisibility::team,
                             {"b", "a", "a"}),
                       true, false, {}, {}, true, "team", {"a", "b"})
            << QByteArray("{}");
        // Once the sets differ, the list goes out exactly as the draft holds it, duplicates
        // included; this step does not apply the clean-up of submittedViewerIds.
        QTest::newRow("viewers changed") << changes(draft("Sync", Mode::teamDefault, {}, "general",
                                                          MeetingVisibility::team, {"b", "a", "b"}),
                                                    true, false, {}, {}, true, "team", {"a"})
                                         << QByteArray(R"({"viewerUserIds":["b","a","b"]})");
        // The series flag only accompanies other changes; on its own it must not turn an empty
        // payload into a request.
        QTest::newRow("series without change")
            << changes(draft("Sync", Mode::teamDefault, {}, "general", MeetingVisibility::team, {},
                             true),
                       true, true)
            << QByteArray("{}");
        QTest::newRow("series with style")
            << changes(draft("Sync", Mode::teamDefault, {}, "standup", MeetingVisibility::team, {},
                             true),
                       true, true)
            << QByteArray(R"({"style":"standup","applyToSeries":true})");
        // The draft asks for the series, but the helper's default is a meeting that does not
        // recur, so the flag is left out.
        QTest::newRow("not recurring") << changes(draft("Sync", Mode::teamDefault, {}, "standup",
                                                        MeetingVisibility::team, {}, true))
                                       << QByteArray(R"({"style":"standup"})");
        // The keys follow a fixed order that is not alphabetical. Building the body through
        // QJsonObject, which sorts its keys, would break this row. The quotes in the title must
        // come out escaped.
        QTest::newRow("all fields in order")
            << changes(draft("New \"one\"", Mode::video, "en", "tm", MeetingVisibility::private_,
                             {"v"}),
                       true, true, {}, {}, true, "team", {}, QString("Old"))
            << QByteArray(
                   "{\"title\":\"New \\\"one\\\"\",\"style\":\"tm\",\"language\":\"en\","
                   "\"recordVideo\":true,\"accessLevel\":\"private\",\"viewerUserIds\":[\"v\"]}");
    }
    void payload()
    {
        QFETCH(ReviewEditPayload, payload);
        QFETCH(QByteArray, json);
        QCOMPARE(body(payload), json);
        // isEmpty has to agree with the body, so that it can be used to tell whether there is
        // anything to send.
        QCOMPARE(payload.isEmpty(), json == "{}");
    }

    void topicPhrases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("finalize");
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<QString>("remainder");
        // These are the curly left, curly right and low opening double quotes.
        const QString lq = QString(QChar(0x201C)), rq = QString(QChar(0x201D)),
                      low = QString(QChar(0x201E));
        // Without finalize the last piece may still be growing, so it stays in the remainder, here
        // without its leading space.
        QTest::newRow("commas") << "alpha, beta, gam" << false << QStringList{"alpha", "beta"}
                                << "gam";
        QTest::newRow("commas final")
            << "alpha, beta, gam" << true << QStringList{"alpha", "beta", "gam"} << "";
        QTest::newRow("quoted comma") << "\"x, y\"" << false << QStringList{"x, y"} << "";
        // The remainder keeps the opening quote and the space before it, so the next parse still
        // sees an unfinished quoted phrase. With finalize, below, the open quote is treated as
        // closed.
        QTest::newRow("open quote") << "alpha, \"be" << false << QStringList{"alpha"} << " \"be";
        QTest::newRow("open quote final")
            << "alpha, \"be" << true << QStringList{"alpha", "be"} << "";
        // Text directly before a quote joins the quoted part into one phrase.
        QTest::newRow("text before quote") << "ab\"cd\"" << false << QStringList{"abcd"} << "";
        // The closing quote ends the phrase without a comma, and what follows starts a new one.
        QTest::newRow("text after quote") << "\"ab\" cd" << false << QStringList{"ab"} << "cd";
        QTest::newRow("text after quote final")
            << "\"ab\" cd" << true << QStringList{"ab", "cd"} << "";
        // A straight quote does not close a curly one, so it stays in the text along with the
        // comma after it.
        QTest::newRow("curly") << lq + "a\"b, c" + rq << false << QStringList{"a\"b, c"} << "";
        QTest::newRow("low curly") << low + "x" + rq << false << QStringList{"x"} << "";
        // A right curly quote cannot open a quotation; outside one it is an ordinary character.
        QTest::newRow("right quote outside")
            << "a" + rq + "b," << false << QStringList{"a" + rq + "b"} << "";
        // Blank pieces are dropped, even when the blanks are inside quotes.
        QTest::newRow("empty pieces") << ",, ,  ,\"  \"," << true << QStringList{} << "";
        // The trailing space has to survive, or a user typing "ab cd" would lose the space before
        // reaching the c.
        QTest::newRow("trailing space kept") << "  ab " << false << QStringList{} << "ab ";
    }
    void topicPhrases()
    {
        QFETCH(QString, text);
        QFETCH(bool, finalize);
        QFETCH(QStringList, phrases);
        QFETCH(QString, remainder);
        QCOMPARE(TopicPhraseInput::parse(text, finalize),
                 (TopicPhraseInput::Result{phrases, remainder}));
    }

    void topicMerge()
    {
        // Duplicates are found without regard to case, and the spelling already present wins. New
        // phrases are trimmed and empty ones are skipped.
        QCOMPARE(TopicPhraseInput::mergeUnique({"Alpha"}, {"alpha", "  Beta ", "beta", ""}),
                 QStringList({"Alpha", "Beta"}));
    }

    void scopesAndWarnings()
    {
        QCOMPARE(notesScopeFromRawValue("Personal"), std::nullopt);
        QCOMPARE(notesScopeFromRawValue(""), std::nullopt);
        QCOMPARE(notesScopeFromRawValue("shared"), NotesScope::shared);
        // Shared has no query value, so only the personal scope yields one.
        QCOMPARE(queryValue(NotesScope::shared), std::nullopt);
        QCOMPARE(queryValue(NotesScope::personal), "personal");
        QCOMPARE(allNotesScopes(), (QList<NotesScope>{NotesScope::shared, NotesScope::personal}));
        using NotificationPermissionLogic::warning;
        using P = NotificationPermission;
        using W = NotificationPermissionWarning;
        // With the first argument false, no permission state produces a warning.
        for (P p : {P::notDetermined, P::denied, P::authorized})
            QCOMPARE(warning(false, p), W::none);
        QCOMPARE(warning(true, P::authorized), W::none);
        QCOMPARE(warning(true, P::denied), W::denied);
        QCOMPARE(warning(true, P::notDetermined), W::notRequested);
        QCOMPARE(notificationPermissionFromRawValue("Denied"), std::nullopt);
    }
};

#include "SuiteRegistry.h"

MIVRA_TEST_SUITE(MeetingSettingsTests, Core)
#include "tst_meetingsettings.moc"
