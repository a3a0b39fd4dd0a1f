// The content panel's small rules as tables: relative status texts, moment clocks, a card's
// source line, the transcript's "@" mentions, the Ask composer's tags, the live notes' rows and
// the limits of the opacity slider and the resize grip.

#include "Features/Overlay/Tabs/OverlayNotesModel.h"
#include "Features/Overlay/Tabs/OverlayTabRules.h"
#include "OverlayTabsTests.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace OverlayTabRules;
using Row = OverlayNotesModel::Row;
using Kind = OverlayNotesModel::RowKind;

namespace {

const QDateTime now(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

} // namespace

void OverlayTabRulesTests::statusTexts_data()
{
    QTest::addColumn<bool>("generating");
    QTest::addColumn<std::optional<QDateTime>>("at");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("assistant");

    const auto ago = [](qint64 ms) { return std::optional<QDateTime>(now.addMSecs(-ms)); };
    QTest::newRow("nothing yet") << false << std::optional<QDateTime>()
                                 << u"Auto-updating summary"_s
                                 << u"Listening for the conversation"_s;
    QTest::newRow("9.9 s is just now")
        << false << ago(9900) << u"Updated just now"_s << u"Checked just now"_s;
    QTest::newRow("exactly 10 s") << false << ago(10000) << u"Updated 0:10 ago"_s
                                  << u"Checked 0:10 ago"_s;
    QTest::newRow("65 s") << false << ago(65000) << u"Updated 1:05 ago"_s << u"Checked 1:05 ago"_s;
    QTest::newRow("59:59") << false << ago(3599000) << u"Updated 59:59 ago"_s
                           << u"Checked 59:59 ago"_s;
    QTest::newRow("an hour on") << false << ago(3725000) << u"Updated 1:02:05 ago"_s
                                << u"Checked 1:02:05 ago"_s;
    QTest::newRow("clock moved back")
        << false << ago(-30000) << u"Updated just now"_s << u"Checked just now"_s;
    QTest::newRow("generating wins")
        << true << ago(3725000) << u"Updating…"_s << u"Checked 1:02:05 ago"_s;
}

void OverlayTabRulesTests::statusTexts()
{
    QFETCH(bool, generating);
    QFETCH(std::optional<QDateTime>, at);
    QFETCH(QString, notes);
    QFETCH(QString, assistant);
    QCOMPARE(notesStatus(generating, at, now), notes);
    QCOMPARE(assistantStatus(at, now), assistant);
}

void OverlayTabRulesTests::sourceLines_data()
{
    QTest::addColumn<std::optional<QString>>("speaker");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("start");
    QTest::addColumn<QString>("clock");
    QTest::addColumn<QString>("line");

    const std::optional<QString> speaker(u"Speaker 2"_s);
    const QString said = u"we can ship on Friday"_s;
    QTest::newRow("time, speaker, text")
        << speaker << said << std::optional<double>(83) << u"1:23"_s
        << u" · Speaker 2 — “we can ship on Friday”"_s;
    QTest::newRow("speaker, text") << speaker << said << std::optional<double>() << QString()
                                   << u"Speaker 2 — “we can ship on Friday”"_s;
    QTest::newRow("time, text") << std::optional<QString>() << said << std::optional<double>(83)
                                << u"1:23"_s << u" — “we can ship on Friday”"_s;
    QTest::newRow("text only") << std::optional<QString>() << said << std::optional<double>()
                               << QString() << u"“we can ship on Friday”"_s;
    QTest::newRow("time, speaker")
        << speaker << QString() << std::optional<double>(83) << u"1:23"_s << u" · Speaker 2"_s;
    QTest::newRow("empty speaker is none")
        << std::optional<QString>(u""_s) << said << std::optional<double>() << QString()
        << u"“we can ship on Friday”"_s;
    QTest::newRow("infinite time is none")
        << speaker << said << std::optional<double>(std::numeric_limits<double>::infinity())
        << QString() << u"Speaker 2 — “we can ship on Friday”"_s;
    QTest::newRow("not a number is none")
        << speaker << QString() << std::optional<double>(std::nan("")) << QString()
        << u"Speaker 2"_s;
    QTest::newRow("59.9 s") << std::optional<QString>() << said << std::optional<double>(59.9)
                            << u"0:59"_s << u" — “we can ship on Friday”"_s;
    QTest::newRow("minutes not folded") << std::optional<QString>() << QString()
                                        << std::optional<double>(3725) << u"62:05"_s << QString();
}

void OverlayTabRulesTests::sourceLines()
{
    QFETCH(std::optional<QString>, speaker);
    QFETCH(QString, text);
    QFETCH(std::optional<double>, start);
    QFETCH(QString, clock);
    QFETCH(QString, line);
    const SourceLine built = sourceLine(speaker, text, start);
    QCOMPARE(built.hasTime, !clock.isEmpty());
    QCOMPARE(built.clock, clock);
    QCOMPARE(built.text, line);
}

// The lines around a suggestion's text: the agenda line over answers only, the scope tag only
// with a scope (whatever the line).
void OverlayTabRulesTests::suggestionLines_data()
{
    using Kind = AssistantSuggestionKind;
    using Scope = AssistantPrepScope;
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<std::optional<QString>>("line");
    QTest::addColumn<std::optional<Scope>>("scope");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("tag");

    const std::optional<QString> line(u"Budget review"_s);
    QTest::newRow("answer, shared") << Kind::Answer << line << std::optional(Scope::Shared)
                                    << u"Budget review"_s << u"Shared agenda"_s;
    QTest::newRow("answer, empty line, personal")
        << Kind::Answer << std::optional<QString>(QString()) << std::optional(Scope::Personal)
        << QString() << u"Personal"_s;
    QTest::newRow("answer, no scope")
        << Kind::Answer << line << std::optional<Scope>() << u"Budget review"_s << QString();
    QTest::newRow("response with a line") << Kind::Response << line << std::optional(Scope::Shared)
                                          << QString() << u"Shared agenda"_s;
    QTest::newRow("question, nothing") << Kind::Question << std::optional<QString>()
                                       << std::optional<Scope>() << QString() << QString();
}

void OverlayTabRulesTests::suggestionLines()
{
    QFETCH(AssistantSuggestionKind, kind);
    QFETCH(std::optional<QString>, line);
    QFETCH(std::optional<AssistantPrepScope>, scope);
    QFETCH(QString, heading);
    QFETCH(QString, tag);
    QCOMPARE(suggestionHeading(kind, line), heading);
    QCOMPARE(suggestionScopeTag(scope), tag);
}

void OverlayTabRulesTests::mentions_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<std::optional<QString>>("active");

    QTest::newRow("lone @") << u"@"_s << std::optional<QString>(u""_s);
    QTest::newRow("typing a name") << u"budget @An"_s << std::optional<QString>(u"an"_s);
    QTest::newRow("folded") << u"@Zoë"_s << std::optional<QString>(u"zoe"_s);
    QTest::newRow("ends with a space") << u"@an "_s << std::optional<QString>();
    QTest::newRow("last word is text") << u"@an budget"_s << std::optional<QString>();
    QTest::newRow("empty") << QString() << std::optional<QString>();
}

void OverlayTabRulesTests::mentions()
{
    QFETCH(QString, query);
    QFETCH(std::optional<QString>, active);
    QCOMPARE(activeMention(query), active);
}

void OverlayTabRulesTests::completions_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("completed");

    QTest::newRow("two words become two @ words")
        << u"budget @sp"_s << u"Speaker 2"_s << u"budget @Speaker @2 "_s;
    QTest::newRow("spaces collapse")
        << u"budget   launch  @b"_s << u"Ben"_s << u"budget launch @Ben "_s;
    QTest::newRow("from an empty query") << QString() << u"Ana"_s << u"@Ana "_s;
}

void OverlayTabRulesTests::completions()
{
    QFETCH(QString, query);
    QFETCH(QString, name);
    QFETCH(QString, completed);
    QCOMPARE(completeMention(query, name), completed);
    QVERIFY(!activeMention(completed)); // the strip goes away
}

void OverlayTabRulesTests::composer_data()
{
    QTest::addColumn<QString>("draft");
    QTest::addColumn<QString>("tagged");
    QTest::addColumn<bool>("sendable");

    QTest::newRow("empty") << QString() << u"@Guest "_s << false;
    QTest::newRow("a word") << u"hello"_s << u"hello @Guest "_s << true;
    QTest::newRow("ends with a space") << u"hello "_s << u"hello @Guest "_s << true;
    QTest::newRow("three spaces") << u"   "_s << u"   @Guest "_s << false;
    QTest::newRow("spaces and tabs") << u" \t "_s << u" \t @Guest "_s << false;
    // Only spaces and tabs count as blank for the button; sending trims line breaks as well.
    QTest::newRow("only a line break") << u"\n"_s << u"\n @Guest "_s << true;
    // Any other blank counts as blank too, as sending trims it away.
    QTest::newRow("no-break spaces") << u"\u00A0 \u00A0"_s << u"\u00A0 \u00A0 @Guest "_s << false;
    QTest::newRow("ideographic space") << u"\u3000"_s << u"\u3000 @Guest "_s << false;
    QTest::newRow("a word among wide spaces")
        << u"\u3000ok\u3000"_s << u"\u3000ok\u3000 @Guest "_s << true;
}

void OverlayTabRulesTests::composer()
{
    QFETCH(QString, draft);
    QFETCH(QString, tagged);
    QFETCH(bool, sendable);
    QCOMPARE(appendPersonTag(draft, u"Guest"_s), tagged);
    QCOMPARE(canSend(draft), sendable);
}

void OverlayTabRulesTests::peopleAreListedOnceInCodePointOrder()
{
    QCOMPARE(people({u"adam"_s, u"Zoe"_s, u"Ben"_s}, {u"Ben"_s, u"ben"_s}),
             (QStringList{u"Ben"_s, u"Zoe"_s, u"adam"_s, u"ben"_s}));
}

void OverlayTabRulesTests::gripAndSliderStayWithinBounds_data()
{
    QTest::addColumn<QSizeF>("start");
    QTest::addColumn<QPointF>("moved");
    QTest::addColumn<QSizeF>("size");

    QTest::newRow("inside") << QSizeF(560, 420) << QPointF(40, -20) << QSizeF(600, 400);
    QTest::newRow("far left and up") << QSizeF(560, 420) << QPointF(-900, -900) << QSizeF(460, 280);
    QTest::newRow("far right and down")
        << QSizeF(560, 420) << QPointF(900, 900) << QSizeF(980, 900);
    // Each size comes from the start and the whole movement: back inside only past the limit.
    QTest::newRow("back from beyond") << QSizeF(560, 420) << QPointF(-150, 0) << QSizeF(460, 420);
    QTest::newRow("start outside the bounds")
        << QSizeF(2000, 100) << QPointF(1, 1) << QSizeF(980, 280);
}

void OverlayTabRulesTests::gripAndSliderStayWithinBounds()
{
    QFETCH(QSizeF, start);
    QFETCH(QPointF, moved);
    QFETCH(QSizeF, size);
    QCOMPARE(resizedSize(start, moved), size);
    QCOMPARE(clampedOpacity(0.1), 0.35);
    QCOMPARE(clampedOpacity(1.4), 1.0);
    QCOMPARE(clampedOpacity(0.6), 0.6);
}

void OverlayTabRulesTests::notesRows_data()
{
    QTest::addColumn<QJsonObject>("content");
    QTest::addColumn<QList<Row>>("rows");

    const auto bullet = [](const QString &text, bool action = false, const QString &owner = {}) {
        return Row{Kind::Bullet, text, action, owner, false};
    };
    const auto heading = [](const QString &text, bool spaced) {
        return Row{Kind::Heading, text, false, {}, spaced};
    };
    QTest::newRow("only a title is no content")
        << QJsonObject{{"title", "Sync"}, {"overview", QJsonArray{}}} << QList<Row>{};
    QTest::newRow("overview only")
        << QJsonObject{{"overview", QJsonArray{"One", "Two"}}}
        << QList<Row>{heading(u"Overview"_s, false), bullet(u"One"_s), bullet(u"Two"_s)};
    QTest::newRow("missing heading reads Notes, an empty one stays")
        << QJsonObject{{"sections",
                        QJsonArray{QJsonObject{{"bullets", QJsonArray{}}},
                                   QJsonObject{{"heading", ""}, {"bullets", QJsonArray{}}}}}}
        << QList<Row>{heading(u"Notes"_s, false), heading(QString(), true)};
    QTest::newRow("actions and owners")
        << QJsonObject{{"sections",
                        QJsonArray{QJsonObject{
                            {"heading", "Budget"},
                            {"bullets",
                             QJsonArray{QJsonObject{{"text", "Send the figures"},
                                                    {"metadata", QJsonObject{{"kind", "action"},
                                                                             {"owner", "Design"}}}},
                                        QJsonObject{{"text", "Capital A"},
                                                    {"metadata", QJsonObject{{"kind", "Action"}}}},
                                        QJsonObject{{"metadata", QJsonObject{{"owner", "Ops"}}}},
                                        QJsonObject{{"text", "Empty owner"},
                                                    {"metadata", QJsonObject{{"owner", ""}}}}}}}}}}
        << QList<Row>{heading(u"Budget"_s, false),
                      bullet(u"Send the figures"_s, true, u"  ·  Design"_s), bullet(u"Capital A"_s),
                      bullet(QString(), false, u"  ·  Ops"_s), bullet(u"Empty owner"_s)};
}

void OverlayTabRulesTests::notesRows()
{
    QFETCH(QJsonObject, content);
    QFETCH(QList<Row>, rows);
    QCOMPARE(OverlayNotesModel::rowsOf(LiveSummaryContent::fromJson(content)), rows);
}

void OverlayTabRulesTests::askSourceChips_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("url");
    QTest::addColumn<double>("seconds"); // NaN: none
    QTest::addColumn<QString>("meeting");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("opens");

    using Kind = AskSourceChip::Kind;
    const double none = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("another meeting at a time")
        << u"Budget review"_s << QString() << 754.6 << u"m_other"_s << int(Kind::OtherMeeting)
        << u"12:34"_s << u"Budget review"_s
        << u"https://app.example/dashboard/meeting/m_other?t=754"_s;
    QTest::newRow("another meeting, no time")
        << u"Budget review"_s << QString() << none << u"m_other"_s << int(Kind::OtherMeeting)
        << QString() << u"Budget review"_s << u"https://app.example/dashboard/meeting/m_other"_s;
    QTest::newRow("this meeting named so")
        << u"This Meeting"_s << QString() << 3725.0 << u"m_this"_s << int(Kind::ThisMeeting)
        << u"62:05"_s << QString() << QString();
    QTest::newRow("a moment without a meeting")
        << u"Ben on pricing"_s << u"https://x.example/a"_s << 65.0 << QString()
        << int(Kind::ThisMeeting) << u"1:05"_s << u"Ben on pricing"_s << QString();
    QTest::newRow("an endless time is no time")
        << QString() << u"https://docs.example/guide?a=1"_s
        << std::numeric_limits<double>::infinity() << QString() << int(Kind::Link) << QString()
        << u"docs.example"_s << u"https://docs.example/guide?a=1"_s;
    QTest::newRow("a link with its label")
        << u"Pricing page"_s << u"http://site.example/p"_s << none << QString() << int(Kind::Link)
        << QString() << u"Pricing page"_s << u"http://site.example/p"_s;
    QTest::newRow("no web link: plain")
        << u"Handbook"_s << u"file:///etc/passwd"_s << none << QString() << int(Kind::Plain)
        << QString() << u"Handbook"_s << QString();
    QTest::newRow("plain") << u"Notes"_s << QString() << none << QString() << int(Kind::Plain)
                           << QString() << u"Notes"_s << QString();
    // A moment shows its whole seconds but opens at its exact time, so the transcript lands on
    // the line nearest to it. Any finite time is one, even before the start (its sign kept); a
    // time past what a count of seconds holds is none.
    QTest::newRow("a moment opens at its exact time")
        << u"Design crit"_s << QString() << 95.7 << u"m_this"_s << int(Kind::ThisMeeting)
        << u"1:35"_s << u"Design crit"_s << QString();
    QTest::newRow("a time before the start")
        << u"Notes"_s << QString() << -5.7 << QString() << int(Kind::ThisMeeting) << u"-0:05"_s
        << u"Notes"_s << QString();
    QTest::newRow("another meeting before its start")
        << u"Budget review"_s << QString() << -95.2 << u"m_other"_s << int(Kind::OtherMeeting)
        << u"-1:35"_s << u"Budget review"_s
        << u"https://app.example/dashboard/meeting/m_other?t=-95"_s;
    QTest::newRow("a time past any meeting is none")
        << u"Budget review"_s << QString() << 1e308 << u"m_other"_s << int(Kind::OtherMeeting)
        << QString() << u"Budget review"_s << u"https://app.example/dashboard/meeting/m_other"_s;
}

void OverlayTabRulesTests::askSourceChips()
{
    QFETCH(QString, label);
    QFETCH(QString, url);
    QFETCH(double, seconds);
    QFETCH(QString, meeting);
    QFETCH(int, kind);
    QFETCH(QString, time);
    QFETCH(QString, shown);
    QFETCH(QString, opens);

    AssistantAskSource source;
    source.label = label;
    if (!url.isEmpty())
        source.url = QUrl(url);
    if (!std::isnan(seconds))
        source.seconds = seconds;
    if (!meeting.isEmpty())
        source.meetingId = meeting;
    const AskSourceChip chip = askSourceChip(source, u"m_this"_s, QUrl(u"https://app.example/"_s));
    QCOMPARE(int(chip.kind), kind);
    QCOMPARE(chip.time, time);
    QCOMPARE(chip.label, shown);
    QCOMPARE(chip.url.toString(), opens);
    if (chip.kind == AskSourceChip::Kind::ThisMeeting)
        QCOMPARE(chip.seconds, seconds);
}

void OverlayTabRulesTests::beforeTheMeetingIsKnownEverySourceIsAnother()
{
    // Until the service knows the call's meeting, no meeting id can be this one's.
    AssistantAskSource source;
    source.label = u"Design crit"_s;
    source.meetingId = u"m_this"_s;
    source.seconds = 95.7;
    const QUrl dashboard(u"https://app.example/"_s);
    AskSourceChip chip = askSourceChip(source, std::nullopt, dashboard);
    QCOMPARE(chip.kind, AskSourceChip::Kind::OtherMeeting);
    QCOMPARE(chip.url.toString(), u"https://app.example/dashboard/meeting/m_this?t=95"_s);
    source.seconds.reset();
    source.url = QUrl(u"https://docs.example/a"_s);
    chip = askSourceChip(source, std::nullopt, dashboard);
    QCOMPARE(chip.kind, AskSourceChip::Kind::OtherMeeting);
    QCOMPARE(chip.url.toString(), u"https://app.example/dashboard/meeting/m_this"_s);
}
