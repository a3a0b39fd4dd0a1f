#include "MeetingPanelTests.h"

#include "Features/MeetingPanel/MeetingPanelRules.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
namespace Rules = MeetingPanelRules;

namespace {

std::optional<QString> opt(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional(text);
}

Rules::Attendee person(const QString &name, const QString &email, const QString &note = {})
{
    return {opt(name), opt(email), opt(note)};
}

const QDateTime kNow = QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);

ReviewDetail meeting(const QString &status, const QJsonObject &extra = {})
{
    QJsonObject json{{u"id"_s, u"rv"_s}, {u"uriId"_s, u"m-1"_s}, {u"status"_s, status}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return ReviewDetail::fromJson(json);
}

} // namespace

void MeetingPanelRulesTests::meetingLinkLabel_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("label");
    QTest::newRow("meet") << u"https://meet.google.com/abc-defg-hij"_s << u"Open in Google Meet"_s;
    QTest::newRow("teams work, capitals")
        << u"HTTPS://TEAMS.MICROSOFT.COM/l/meetup-join/1"_s << u"Open in Microsoft Teams"_s;
    QTest::newRow("teams personal")
        << u"https://teams.live.com/meet/99"_s << u"Open in Microsoft Teams"_s;
    QTest::newRow("zoom") << u"https://acme.zoom.us/j/555"_s << u"Open in Zoom"_s;
    QTest::newRow("other") << u"https://whereby.com/kestrel"_s << u"Open meeting link"_s;
    QTest::newRow("not a link") << u"not a link at all"_s << u"Open meeting link"_s;
}

void MeetingPanelRulesTests::meetingLinkLabel()
{
    QFETCH(QString, link);
    QFETCH(QString, label);
    QCOMPARE(Rules::meetingLinkLabel(link), label);
}

void MeetingPanelRulesTests::onlyWebLinksOpen_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << u"https://meet.google.com/abc"_s << true;
    QTest::newRow("http") << u"http://intranet.example/call"_s << true;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("script") << u"javascript:alert(1)"_s << false;
    QTest::newRow("custom scheme") << u"zoommtg://zoom.us/join?confno=1"_s << false;
    QTest::newRow("no scheme") << u"meet.google.com/abc"_s << false;
    QTest::newRow("empty") << QString(u""_s) << false;
}

void MeetingPanelRulesTests::onlyWebLinksOpen()
{
    QFETCH(QString, link);
    QFETCH(bool, opens);
    QCOMPARE(!Rules::openableLink(link).isEmpty(), opens);
    QVERIFY(Rules::openableLink(std::nullopt).isEmpty());
}

void MeetingPanelRulesTests::attendeeLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("secondary");
    QTest::addColumn<QString>("initials");
    QTest::newRow("organizer with e-mail") << u"Ana Ortiz"_s << u"ana@x.example"_s << u"Host"_s
                                           << u"Ana Ortiz"_s << u"ana@x.example · Host"_s << u"A"_s;
    QTest::newRow("organizer without e-mail")
        << u"Ana Ortiz"_s << QString() << u"Host"_s << u"Ana Ortiz"_s << u"Host"_s << u"A"_s;
    QTest::newRow("name is the address") << u"ben@x.example"_s << u"ben@x.example"_s << QString()
                                         << u"ben@x.example"_s << QString(u""_s) << u"B"_s;
    QTest::newRow("e-mail only") << QString() << u"chen@x.example"_s << QString()
                                 << u"chen@x.example"_s << QString(u""_s) << u"C"_s;
    QTest::newRow("emoji name: the whole character")
        << u"\U0001F469\u200D\U0001F4BB Dev"_s << QString() << QString()
        << u"\U0001F469\u200D\U0001F4BB Dev"_s << QString(u""_s) << u"\U0001F469\u200D\U0001F4BB"_s;
    QTest::newRow("nobody") << QString() << QString() << QString() << u"Unknown"_s << QString(u""_s)
                            << u"?"_s;
}

void MeetingPanelRulesTests::attendeeLines()
{
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, note);
    const Rules::Attendee p = person(name, email, note);
    QTEST(Rules::primaryLine(p), "primary");
    QTEST(Rules::secondaryLine(p), "secondary");
    QTEST(Rules::initials(p), "initials");
}

void MeetingPanelRulesTests::participantColumns_data()
{
    QTest::addColumn<int>("invited");
    QTest::addColumn<int>("attended");
    QTest::addColumn<bool>("host");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("both lists") << 3 << 2 << true
                                << QStringList{u"Invited · 3"_s, u"Attended · 2"_s};
    QTest::newRow("speakers only") << 0 << 2 << true << QStringList{u"Attended · 2"_s};
    QTest::newRow("owner only") << 0 << 0 << true << QStringList{u"Host"_s};
    QTest::newRow("nobody") << 0 << 0 << false << QStringList{};
}

void MeetingPanelRulesTests::participantColumns()
{
    QFETCH(int, invited);
    QFETCH(int, attended);
    QFETCH(bool, host);
    QFETCH(QStringList, titles);
    const QList<Rules::Attendee> a(invited, person(u"A"_s, u"a@x"_s));
    const QList<Rules::Attendee> b(attended, person(u"B"_s, u"b@x"_s));
    std::optional<Rules::Attendee> owner;
    if (host)
        owner = person(u"Owner"_s, u"o@x"_s);
    const QList<Rules::Column> columns = Rules::participantColumns(a, b, owner);
    QStringList shown;
    for (const Rules::Column &column : columns)
        shown << column.title;
    QCOMPARE(shown, titles);
    // The host shows only as the lone column, and then with no note.
    if (titles == QStringList{u"Host"_s})
        QCOMPARE(columns.first().people, QList<Rules::Attendee>{*owner});
}

void MeetingPanelRulesTests::actionRows_data()
{
    QTest::addColumn<QString>("row"); // which row and for what
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<bool>("enabled");
    const QString record = u"Record this meeting"_s;
    QTest::newRow("notes ready") << u"notes ready"_s << true << u"Notes & summary"_s
                                 << u"Notes, transcript and summary for this meeting."_s << false
                                 << true;
    QTest::newRow("notes stopped") << u"notes deleted"_s << true << u"Meeting page"_s
                                   << u"Available when recording is on."_s << false << false;
    QTest::newRow("notes scheduled")
        << u"notes scheduled"_s << true << u"Meeting page"_s
        << u"Add notes and context before the call starts."_s << false << true;
    QTest::newRow("record in call")
        << u"record in_call"_s << true << record
        << u"The notetaker joins and records automatically."_s << true << true;
    QTest::newRow("record in call, busy")
        << u"record in_call busy"_s << true << record
        << u"The notetaker joins and records automatically."_s << true << false;
    QTest::newRow("record stopped, restorable")
        << u"record deleted restorable"_s << true << record
        << u"Recording is off. Turn it back on and the notetaker will join."_s << false << true;
    QTest::newRow("record stopped, too late")
        << u"record deleted"_s << true << record
        << u"This meeting already ended and cannot be recorded anymore."_s << false << false;
    QTest::newRow("record ready: no row")
        << u"record ready"_s << false << QString() << QString() << false << false;
    QTest::newRow("record recorded: no row")
        << u"record recorded"_s << false << QString() << QString() << false << false;
    QTest::newRow("event ahead") << u"event link"_s << true << record
                                 << u"The notetaker joins and records automatically."_s << false
                                 << true;
    QTest::newRow("event past") << u"event link past"_s << true << record
                                << u"This meeting already ended and cannot be recorded anymore."_s
                                << false << false;
    QTest::newRow("event without link")
        << u"event"_s << true << record
        << u"The notetaker needs a video link to join this meeting."_s << false << false;
    QTest::newRow("record locally")
        << u"locally"_s << true << u"Record locally"_s
        << u"Capture this call's audio on this computer, without the bot."_s << false << true;
}

void MeetingPanelRulesTests::actionRows()
{
    QFETCH(QString, row);
    const QStringList words = row.split(u' ');
    const bool busy = words.contains(u"busy"_s);
    Rules::ActionRow shown;
    if (words[0] == u"notes") {
        shown = Rules::notesRow(*ReviewStatuses::fromRawValue(words[1]));
    } else if (words[0] == u"record") {
        shown = Rules::recordRow(*ReviewStatuses::fromRawValue(words[1]),
                                 words.contains(u"restorable"_s), busy);
    } else if (words[0] == u"event") {
        shown = Rules::eventRecordRow(words.contains(u"link"_s), words.contains(u"past"_s), busy);
    } else {
        shown = Rules::recordLocallyRow(busy);
    }
    QTEST(shown.shown, "shown");
    QTEST(shown.title, "title");
    QTEST(shown.caption, "caption");
    QTEST(shown.switchOn, "switchOn");
    QTEST(shown.enabled, "enabled");
}

void MeetingPanelRulesTests::canRestoreWithinFourHours_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QJsonValue>("callUrl");
    QTest::addColumn<QJsonValue>("callAt");
    QTest::addColumn<bool>("restorable");
    const QJsonValue link(u"https://meet.google.com/abc"_s);
    const auto iso = [](qint64 secs) {
        return QJsonValue(kNow.addSecs(secs).toString(Qt::ISODate));
    };
    QTest::newRow("an hour ago") << u"deleted"_s << link << iso(-3600) << true;
    QTest::newRow("ahead") << u"deleted"_s << link << iso(86400) << true;
    QTest::newRow("just under 4 h") << u"deleted"_s << link << iso(-14399) << true;
    QTest::newRow("exactly 4 h") << u"deleted"_s << link << iso(-14400) << false;
    QTest::newRow("empty link counts") << u"deleted"_s << QJsonValue(u""_s) << iso(-60) << true;
    QTest::newRow("no link") << u"deleted"_s << QJsonValue() << iso(-60) << false;
    QTest::newRow("no date") << u"deleted"_s << link << QJsonValue() << false;
    QTest::newRow("not stopped") << u"scheduled"_s << link << iso(3600) << false;
}

void MeetingPanelRulesTests::canRestoreWithinFourHours()
{
    QFETCH(QString, status);
    QFETCH(QJsonValue, callUrl);
    QFETCH(QJsonValue, callAt);
    QJsonObject extra;
    if (!callUrl.isNull())
        extra.insert(u"callUrl"_s, callUrl);
    if (!callAt.isNull())
        extra.insert(u"callAt"_s, callAt);
    QTEST(Rules::canRestore(meeting(status, extra), kNow), "restorable");
}

void MeetingPanelRulesTests::linkBlockedReason_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("recordings");
    QTest::addColumn<bool>("canEdit");
    QTest::addColumn<QString>("reason");
    QTest::newRow("processing, no rights")
        << u"transcribing"_s << QStringList{u"recorded"_s} << false
        << u"Available after this meeting finishes processing."_s;
    QTest::newRow("all discarded") << u"ready"_s << QStringList{u"discarded"_s, u"discarded"_s}
                                   << false << u"This meeting has no recording to link."_s;
    QTest::newRow("none") << u"ready"_s << QStringList{} << true
                          << u"This meeting has no recording to link."_s;
    QTest::newRow("no rights") << u"ready"_s << QStringList{u"recorded"_s} << false
                               << u"You need edit access to link this meeting."_s;
    QTest::newRow("linkable") << u"ready"_s << QStringList{u"discarded"_s, u"recorded"_s} << true
                              << QString();
}

void MeetingPanelRulesTests::linkBlockedReason()
{
    QFETCH(QString, status);
    QFETCH(QStringList, recordings);
    QFETCH(bool, canEdit);
    QJsonArray list;
    for (const QString &state : recordings)
        list.append(QJsonObject{{u"id"_s, u"rec%1"_s.arg(list.size())}, {u"status"_s, state}});
    const ReviewDetail detail =
        meeting(status, {{u"recordings"_s, list}, {u"can_edit"_s, canEdit}});
    QTEST(Rules::linkBlockedReason(&detail).value_or(QString()), "reason");
    QCOMPARE(Rules::linkBlockedReason(nullptr), u"Meeting settings are unavailable."_s);
}

void MeetingPanelRulesTests::menuTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("teamLanguage");
    QTest::addColumn<QString>("shown");
    QTest::newRow("team default, Swedish team")
        << u"team-default"_s << u"sv"_s << u"Team default (Swedish)"_s;
    QTest::newRow("team default, unlisted")
        << u"team-default"_s << u"xx"_s << u"Team default (English)"_s;
    QTest::newRow("team default, none")
        << u"team-default"_s << QString() << u"Team default (English)"_s;
    QTest::newRow("listed") << u"de"_s << u"en"_s << u"German"_s;
    QTest::newRow("unlisted code") << u"ja"_s << u"en"_s << u"JA"_s;
}

void MeetingPanelRulesTests::menuTexts()
{
    QFETCH(QString, language);
    QFETCH(QString, teamLanguage);
    QTEST(Rules::languageLabel(language, opt(teamLanguage)), "shown");
    QCOMPARE(Rules::styleLabel(u"standup"_s), u"Standup"_s);
    QCOMPARE(Rules::styleLabel(u"haiku"_s), u"General Summary"_s);
    QCOMPARE(Rules::visibilityOptionText(MeetingVisibility::private_),
             u"Private — Only participants and people you add"_s);
}

// The header's date and the date row follow the user's locale: order, names and clock.
void MeetingPanelRulesTests::headerMetaAndDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("meta");
    QTest::addColumn<QString>("date");
    QTest::newRow("en_US") << u"en_US"_s << u"Mon, Feb 24, 9:30 AM"_s
                           << u"Mon, Feb 24, 2025, 9:30 AM"_s;
    QTest::newRow("de_DE") << u"de_DE"_s << u"Mo., 24. Feb., 09:30"_s
                           << u"Mo., 24. Feb. 2025, 09:30"_s;
}

void MeetingPanelRulesTests::headerMetaAndDate()
{
    QFETCH(QString, locale);
    QFETCH(QString, meta);
    QFETCH(QString, date);
    const QLocale l(locale);
    const QDateTime at(QDate(2025, 2, 24), QTime(9, 30), Qt::UTC);
    const auto plain = [](QString text) { return text.replace(QChar(0x202F), u' '); };
    QCOMPARE(plain(Rules::headerMeta(u"Ana Ortiz"_s, at, l)), u"Ana Ortiz · "_s + meta);
    QCOMPARE(plain(Rules::headerMeta(QString(), at, l)), meta);
    QCOMPARE(Rules::headerMeta(u"Ana Ortiz"_s, std::nullopt, l), u"Ana Ortiz"_s);
    QCOMPARE(Rules::headerMeta(QString(), std::nullopt, l), QString());
    QCOMPARE(plain(Rules::dateText(at, l)), date);
    QCOMPARE(Rules::dateText(std::nullopt, l), u"No date"_s);
}
