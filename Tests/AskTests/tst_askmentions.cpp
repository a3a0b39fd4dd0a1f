/*
 * Checks which rows the composer's mention picker offers for a typed "@" query, and what the arrow
 * keys do with and without that picker. Each data row gets a fresh MentionDock, whose local
 * service answers the meeting list, the team's people and the title search with fixed JSON. Its
 * query() types the text and waits until lists and search have settled, and rows() then flattens
 * the picker into strings to compare. The arrow-key cases fill the chat's turns first, because Up
 * in an empty composer takes its text from there. Expected rows rest on the exact titles,
 * addresses, dates and order of the fixture data, so changing one entry can shift several cases.
 */
#include "AskTests.h"

#include "Features/Ask/AskComposerController.h"
#include "Features/Ask/AskDockModel.h"
#include "RoundTrip.h"
#include "UI/AskViews/AskViewTypes.h"
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject meeting(const QString &uriId, const QString &title, const QString &callAt,
                    const QString &createdAt = {})
{
    QJsonObject o{{u"id"_s, u"r-"_s + uriId},
                  {u"uriId"_s, uriId},
                  {u"title"_s, title},
                  {u"status"_s, u"ready"_s}};
    // An empty time leaves its key out of the object altogether, so a meeting can have a creation
    // time and no call time, as "standup" does.
    if (!callAt.isEmpty())
        o.insert(u"callAt"_s, callAt);
    if (!createdAt.isEmpty())
        o.insert(u"createdAt"_s, createdAt);
    return o;
}

// A workspace with nine meetings and nine people, and a title search over "Design review" and
// "Old design notes" (a meeting the workspace list does not hold).
struct MentionDock {
    // The order of these members matters: the model is built from the fixture's application and
    // the composer points at the model, so they must be destroyed in reverse.
    WindowFixture fixture;
    AskDockModel model{fixture.app->api(), fixture.app->auth(), fixture.app->navigator(),
                       fixture.app->linkOpener(), fixture.defaults};
    AskComposerController composer;

    MentionDock()
    {
        fixture.service->override(
            "GET", u"/team/:teamId/reviews"_s,
            [](const LocalService::Request &, LocalService::Reply &reply) {
                // The call and creation times are at noon UTC, which keeps the day the same in any
                // zone less than 12 hours away. The "blank" title is only white space and has to
                // show as "Untitled meeting".
                QJsonArray reviews{
                    meeting(u"weekly"_s, u"Weekly product sync"_s, u"2025-02-24T12:00:00Z"_s),
                    meeting(u"design"_s, u"Design review"_s, u"2025-03-03T12:00:00Z"_s),
                    meeting(u"standup"_s, u"Eng standup"_s, {}, u"2025-03-05T12:00:00Z"_s),
                    meeting(u"blank"_s, u" \t "_s, {})};
                // Five more make nine meetings, enough to go past both the limit of 5 for a bare
                // "@" and the limit of 6 for a typed query.
                for (int i = 1; i <= 5; ++i)
                    reviews.append(meeting(u"plan-%1"_s.arg(i), u"Planning %1"_s.arg(i),
                                           u"2025-01-10T12:00:00Z"_s));
                reply.envelope(QJsonObject{{u"reviews"_s, reviews}});
            });
        fixture.service->override(
            "GET", u"/team/:teamId"_s,
            [](const LocalService::Request &request, LocalService::Reply &reply) {
                QJsonArray users{QJsonObject{{u"id"_s, u"u-ana"_s},
                                             {u"firstName"_s, u"Ana"_s},
                                             {u"lastName"_s, u"Ortiz"_s},
                                             {u"email"_s, u"ana@lumen.example"_s}},
                                 QJsonObject{{u"id"_s, u"u-mara"_s},
                                             {u"firstName"_s, u"Mara"_s},
                                             {u"lastName"_s, u"Lind"_s},
                                             {u"email"_s, u"mlind@lumen.example"_s}}};
                // Seven guests exceed the limit of 6 people even when a query matches guests
                // alone. Their names hold no "n", but their addresses do, through "lumen".
                for (int i = 1; i <= 7; ++i)
                    users.append(QJsonObject{{u"id"_s, u"u-%1"_s.arg(i)},
                                             {u"firstName"_s, u"Guest"_s},
                                             {u"lastName"_s, QString::number(i)},
                                             {u"email"_s, u"g%1@lumen.example"_s.arg(i)}});
                reply.envelope(QJsonObject{{u"id"_s, request.param(u"teamId"_s)},
                                           {u"name"_s, u"Lumen"_s},
                                           {u"users"_s, users}});
            });
        fixture.service->override(
            "GET", u"/team/:teamId/reviews/search"_s,
            [](const LocalService::Request &request, LocalService::Reply &reply) {
                const QString q = request.query.queryItemValue(u"q"_s).toLower();
                QJsonArray hits;
                // The "design" hit is also in the workspace list, where its id is "r-design" and
                // not "hit_design". The two share only the uri id and the title, so a repeat
                // cannot be spotted by comparing ids.
                for (const auto &[id, title] : {std::pair{u"design"_s, u"Design review"_s},
                                                std::pair{u"old-design"_s, u"Old design notes"_s}})
                    if (title.toLower().contains(q))
                        hits.append(QJsonObject{{u"id"_s, u"hit_"_s + id},
                                                {u"review_uri_id"_s, id},
                                                {u"review_title"_s, title}});
                reply.envelope(hits);
            });
        composer.setDock(&model);
    }

    // Types "@" and the query into an empty composer, and waits for the lists and the title
    // search the query starts.
    bool query(const QString &q)
    {
        composer.clear();
        composer.insertText(u"@"_s + q);
        // The result is returned, not asserted here: a failing QVERIFY leaves only the function it
        // stands in, so the test would run on.
        if (!composer.mentionOpen())
            return false;
        return QTest::qWaitFor(
                   [this] {
                       // The search counts as pending from the keystroke on, before its request is
                       // sent, so this cannot pass in the gap between the two. On a second query
                       // the lists are already loaded and only the search is waited for.
                       return model.meetingsLoaded() && !model.people().isEmpty() &&
                              !model.mentionSearchPending();
                   },
                   20000) &&
               TestSupport::roundTrip(*fixture.app->api());
    }

    // The picker's rows, each "HEADING|title" (no heading: "|title").
    QStringList rows() const
    {
        QStringList out;
        for (const QVariant &v : composer.mentionOptions()) {
            const auto row = v.value<AskMentionOption>();
            // Only the first row of a section carries a heading, so the strings also pin where
            // each section starts.
            out << row.heading + u"|"_s + row.title;
        }
        return out;
    }
};

// Both ends are included: guests(1, 4) gives four rows. None has a heading, so a list that opens
// with a guest must spell out its first row.
QStringList guests(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << u"|Guest %1"_s.arg(i);
    return out;
}

} // namespace

void AskMentionTests::candidates_data()
{
    // The queries typed in turn ("@" and each, the last one shown) and the picker's rows.
    QTest::addColumn<QStringList>("queries");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("a bare \"@\": the first 5 meetings, then the first 6 people")
        << QStringList{QString()}
        << QStringList{u"Meetings|Weekly product sync"_s,
                       u"|Design review"_s,
                       u"|Eng standup"_s,
                       u"|Untitled meeting"_s,
                       u"|Planning 1"_s,
                       u"People|Ana Ortiz"_s,
                       u"|Mara Lind"_s} +
               guests(1, 4);
    // Seven of the nine meetings would fit without "Planning 3" to "Planning 5" being cut: all
    // nine contain an "n", and the list stops after "Planning 2".
    QTest::newRow("a typed query: at most 6 meetings and 6 people")
        << QStringList{u"n"_s}
        << QStringList{u"Meetings|Weekly product sync"_s,
                       u"|Design review"_s,
                       u"|Eng standup"_s,
                       u"|Untitled meeting"_s,
                       u"|Planning 1"_s,
                       u"|Planning 2"_s,
                       u"People|Ana Ortiz"_s,
                       u"|Mara Lind"_s} +
               guests(1, 4);
    // "Design review" matches by its call on Mar 3, "Eng standup" by its creation on Mar 5, and
    // Mara by name. The arrow-key cases count on these being exactly 3 rows.
    QTest::newRow("the day label, from the call or else the creation")
        << QStringList{u"Mar"_s}
        << QStringList{u"Meetings|Design review"_s, u"|Eng standup"_s, u"People|Mara Lind"_s};
    QTest::newRow("the day with its number")
        << QStringList{u"mar 3"_s} << QStringList{u"Meetings|Design review"_s};
    QTest::newRow("an untitled meeting by its shown title")
        << QStringList{u"UNTITLED"_s} << QStringList{u"Meetings|Untitled meeting"_s};
    QTest::newRow("from 2 characters the title search joins, without repeats, before people")
        << QStringList{u"de"_s} << QStringList{u"Meetings|Design review"_s, u"|Old design notes"_s};
    // "Old design notes" contains a "d" too, so its absence shows that finds of the earlier search
    // are dropped, not filtered again.
    QTest::newRow("back to 1 character: the search's finds go")
        << QStringList{u"de"_s, u"d"_s}
        << QStringList{u"Meetings|Weekly product sync"_s, u"|Design review"_s, u"|Eng standup"_s,
                       u"|Untitled meeting"_s, u"People|Mara Lind"_s};
    QTest::newRow("people only: the People heading on the first row")
        << QStringList{u"guest"_s} << QStringList{u"People|Guest 1"_s} + guests(2, 6);
    // "Mara Lind" does not contain "mlind", so only the address can match, whatever its letter
    // case.
    QTest::newRow("a person by the address")
        << QStringList{u"MLIND"_s} << QStringList{u"People|Mara Lind"_s};
}

void AskMentionTests::candidates()
{
    QFETCH(QStringList, queries);
    QFETCH(QStringList, rows);
    MentionDock d;
    // All queries run on one dock, so what an earlier one found is still around to leak into the
    // last.
    for (const QString &q : queries)
        QVERIFY(d.query(q));
    QCOMPARE(d.rows(), rows);
}

void AskMentionTests::arrowKeys_data()
{
    // The composer's text ("@mar" lists 3 rows), the arrow keys pressed ('U', 'D'), whether the
    // last one was taken, the highlighted row after them (-1: none) and the text left.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("after");
    QTest::newRow("up from the first row wraps to the last")
        << u"@mar"_s << u"U"_s << true << 2 << u"@mar"_s;
    // The highlight starts on row 0, so three presses go 1, 2 and back to 0.
    QTest::newRow("down from the last row wraps to the first")
        << u"@mar"_s << u"DDD"_s << true << 0 << u"@mar"_s;
    QTest::newRow("up and down") << u"@mar"_s << u"DDU"_s << true << 1 << u"@mar"_s;
    QTest::newRow("up in an empty composer recalls the last question as plain text")
        << QString() << u"U"_s << true << -1 << u"What did @Design review \u00B7 Mar 3 decide?"_s;
    QTest::newRow("up in a written composer moves the caret")
        << u"draft"_s << u"U"_s << false << -1 << u"draft"_s;
    QTest::newRow("down without a picker moves the caret")
        << QString() << u"D"_s << false << -1 << QString();
}

void AskMentionTests::arrowKeys()
{
    QFETCH(QString, text);
    QFETCH(QString, keys);
    QFETCH(bool, taken);
    QFETCH(int, index);
    QFETCH(QString, after);
    MentionDock d;
    // Two turns are needed to show that Up recalls the latest question and not the first.
    AskTurn first;
    first.id = u"t1"_s;
    first.question = u"An older question"_s;
    AskTurn last;
    last.id = u"t2"_s;
    last.question = u"What did @Design review \u00B7 Mar 3 decide?"_s;
    AssistantAskMention m;
    m.kind = u"meeting"_s;
    m.meetingId = u"design"_s;
    m.label = u"Design review"_s;
    m.callAt = u"2025-03-03T12:00:00Z"_s;
    // The recalled turn really carries a mention; without it, the check for no mentions at the end
    // would prove nothing.
    last.mentions = {m};
    d.model.chat()->turns()->setTurns({first, last});
    // query() adds the "@" itself, so it is cut off here. Other text is set directly, as there is
    // no picker to wait for.
    if (text.startsWith(u'@'))
        QVERIFY(d.query(text.mid(1)));
    else
        d.composer.setText(text);
    // The wrapped positions 2 and 0 are right only for 3 rows, so a change in the fixture data
    // fails here first.
    if (index >= 0)
        QCOMPARE(d.composer.mentionOptions().size(), 3);
    // Each key overwrites this, so only the last press is judged.
    bool lastTaken = false;
    for (const QChar key : keys)
        lastTaken = d.composer.command(key == u'U' ? AskComposerController::Command::Up
                                                   : AskComposerController::Command::Down);
    QCOMPARE(lastTaken, taken);
    // With -1 the picker is not examined; the text and the taken flag decide those cases.
    if (index >= 0) {
        QVERIFY(d.composer.mentionOpen());
        QCOMPARE(d.composer.mentionIndex(), index);
    }
    QCOMPARE(d.composer.text(), after);
    // Recalled, the question's chips stay behind: it is plain text.
    QVERIFY(d.composer.mentions().isEmpty());
}
