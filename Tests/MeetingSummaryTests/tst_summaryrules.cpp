// The summary tab's rules without a window: which blocks show in each model state, the
// placeholder's wording by the first matching rule, the original texts of hand-edited items, an
// item's look, when the findings show above the notes, the notes' save status, the sections in
// the views' form, and the card's rows.

#include "MeetingSummaryTests.h"

#include "Features/Meeting/MeetingActionRows.h"
#include "Features/Meeting/MeetingSummaryModel.h"
#include "Features/Meeting/SummaryTabRules.h"
#include "UI/NotesEditor/NotesScopeModel.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace SummaryTabRules;

// The data tables store their columns through Qt's meta-type system, so these types are declared
// to it before the first addColumn or QFETCH that names them. The macro specialises a Qt template,
// which is why it stands outside the namespaces.
Q_DECLARE_METATYPE(SummaryTabRules::FinalSummaryState)
Q_DECLARE_METATYPE(ReviewStatus)
Q_DECLARE_METATYPE(NotesScope)

namespace {

// Malformed JSON does not fail here: it parses to a null document whose object() is empty, so a
// typo in a test's text reaches fromJson as an empty object.
std::optional<LiveSummaryContent> summaryFrom(const char *json)
{
    return LiveSummaryContent::fromJson(QJsonDocument::fromJson(json).object());
}

// Sets three fields and leaves the rest at their defaults. The text follows from the id, so two
// calls with the same id differ in nothing but the status.
ActionItem item(const QString &id, const QString &status)
{
    ActionItem out;
    out.id = id;
    out.status = status;
    out.text = u"Item "_s + id;
    return out;
}

} // namespace

// The rows pin an order of precedence: refreshing decides first, then the state of the final
// summary, and the content flags matter last.
void SummaryRulesTests::blocks_data()
{
    QTest::addColumn<bool>("refreshing");
    QTest::addColumn<FinalSummaryState>("finalState");
    QTest::addColumn<bool>("overview");
    QTest::addColumn<bool>("sections");
    QTest::addColumn<bool>("items");
    // top placeholder, overview, card, sections, bottom placeholder
    QTest::addColumn<QString>("shown");

    const auto idle = FinalSummaryState::Idle;
    // All the content is there, yet none of it shows: refreshing alone hides it.
    QTest::newRow("a new style hides the old summary and items")
        << true << idle << true << true << true << "T----";
    QTest::newRow("a new style wins over a failed final summary")
        << true << FinalSummaryState::Failed << true << true << true << "T----";
    // Unlike a refresh, processing keeps the content and only adds the placeholder above it.
    QTest::newRow("processing shows the live notes below its placeholder")
        << false << FinalSummaryState::Processing << true << true << true << "TOCS-";
    // No content would normally bring up the bottom placeholder; the top one takes its place, so
    // the two never show together in this table.
    QTest::newRow("failed without notes shows only its placeholder")
        << false << FinalSummaryState::Failed << false << false << false << "T----";
    QTest::newRow("finished summary, nothing stands in")
        << false << idle << true << true << true << "-OCS-";
    // One block of content is enough to keep the bottom placeholder away.
    QTest::newRow("only action items: the card, no placeholder")
        << false << idle << false << false << true << "--C--";
    QTest::newRow("only sections") << false << idle << false << true << false << "---S-";
    QTest::newRow("nothing at all: the bottom placeholder")
        << false << idle << false << false << false << "----B";
}

void SummaryRulesTests::blocks()
{
    QFETCH(bool, refreshing);
    QFETCH(FinalSummaryState, finalState);
    QFETCH(bool, overview);
    QFETCH(bool, sections);
    QFETCH(bool, items);
    QFETCH(QString, shown);
    // The values are positional and the last three are all bool, so a swap would still compile.
    // Sections come before items here, while the expected string has the card (C) before the
    // sections (S); the "only action items" and "only sections" rows catch a mix-up.
    const Blocks b = SummaryTabRules::blocks({refreshing, finalState, overview, sections, items});
    // Folds the five flags into one string, a letter for a block that shows and a dash for one
    // that doesn't, so a failure prints both layouts, such as "T----" against "-OCS-". The first
    // operand is wrapped in QString because adding two plain char16_t values would be integer
    // arithmetic.
    const QString got = QString(b.topPlaceholder ? u'T' : u'-') + (b.overview ? u'O' : u'-') +
                        (b.actionItems ? u'C' : u'-') + (b.sections ? u'S' : u'-') +
                        (b.bottomPlaceholder ? u'B' : u'-');
    QCOMPARE(got, shown);
}

void SummaryRulesTests::placeholder_data()
{
    QTest::addColumn<bool>("refreshing");
    QTest::addColumn<FinalSummaryState>("finalState");
    QTest::addColumn<ReviewStatus>("status");
    QTest::addColumn<QString>("title");
    // Only the start is compared, but it has to be long enough to tell the two failure messages
    // apart: both begin with "Something went wrong while processing the recording." and differ
    // after that.
    QTest::addColumn<QString>("messageStart");
    QTest::addColumn<QString>("icon"); // empty: a spinner

    const auto idle = FinalSummaryState::Idle;
    // The final state and the meeting's status both say failed, so this title can come only from
    // the refresh rule being tried first.
    QTest::newRow("refresh first")
        << true << FinalSummaryState::Failed << ReviewStatus::failed << "Regenerating summary"
        << "mivra is generating a new"
        << "";
    // The status is ready, so the failure wording here comes from the final summary's state alone.
    QTest::newRow("final summary failed") << false << FinalSummaryState::Failed
                                          << ReviewStatus::ready << "This meeting failed to process"
                                          << "Something went wrong while processing the "
                                             "recording. The live notes"
                                          << "triangle-alert";
    // Shares its title with the processing statuses below, but has its own message and a spinner
    // where they have an icon.
    QTest::newRow("final summary processing") << false << FinalSummaryState::Processing
                                              << ReviewStatus::analyzing << "Preparing your notes"
                                              << "mivra is generating the final summary"
                                              << "";
    // With the final state idle, the meeting's status decides. The number in the row name tells
    // the looped rows apart in the test output.
    for (ReviewStatus s : {ReviewStatus::recorded, ReviewStatus::transcribing,
                           ReviewStatus::transcribed, ReviewStatus::analyzing})
        QTest::addRow("processing status %d", int(s))
            << false << idle << s << "Preparing your notes"
            << "mivra is transcribing and summarizing"
            << "sparkles";
    QTest::newRow("failed status")
        << false << idle << ReviewStatus::failed << "This meeting failed to process"
        << "Something went wrong while processing the recording. Open "
           "the meeting on the web"
        << "triangle-alert";
    QTest::newRow("in call") << false << idle << ReviewStatus::inCall << "Meeting in progress"
                             << "mivra is recording this meeting."
                             << "sparkles";
    for (ReviewStatus s :
         {ReviewStatus::scheduled, ReviewStatus::joining, ReviewStatus::waitingRoom})
        QTest::addRow("before the call %d", int(s))
            << false << idle << s << "Waiting for the meeting to start"
            << "The mivra notetaker joins the call shortly."
            << "sparkles";
    // A ready meeting lands in the fallback too: being processed does not mean that it has a
    // summary.
    for (ReviewStatus s : {ReviewStatus::ready, ReviewStatus::deleted, ReviewStatus::unknown})
        QTest::addRow("anything else %d", int(s))
            << false << idle << s << "No summary yet"
            << "The summary will be generated after the meeting ends and processing finishes."
            << "sparkles";
}

void SummaryRulesTests::placeholder()
{
    QFETCH(bool, refreshing);
    QFETCH(FinalSummaryState, finalState);
    QFETCH(ReviewStatus, status);
    QFETCH(QString, title);
    QFETCH(QString, messageStart);
    QFETCH(QString, icon);
    const Placeholder p = SummaryTabRules::placeholder(refreshing, finalState, status);
    QCOMPARE(p.title, title);
    QVERIFY2(p.message.startsWith(messageStart), qPrintable(p.message));
    // An empty icon column stands for a spinner, so one column checks both outcomes. For a busy
    // placeholder the icon field is not compared at all.
    QCOMPARE(p.busy, icon.isEmpty());
    if (!icon.isEmpty())
        QCOMPARE(p.icon, icon);
}

void SummaryRulesTests::editedOriginalTexts_data()
{
    QTest::addColumn<QByteArray>("summary");
    // The id and text pairs are joined in one string, so a missing entry ("") and an entry with an
    // empty text ("i1=") stay distinct.
    QTest::addColumn<QString>("expected"); // "id=text;..." sorted by id

    QTest::newRow("no summary") << QByteArray() << "";
    // Each bullet lacks one thing: the flag is false, the id is missing, the flag is missing, or
    // there is no action item.
    QTest::newRow("not edited, or edited without id, or flag absent")
        << QByteArray(R"({"sections":[{"bullets":[
            {"text":"a","actionItem":{"id":"i1","manuallyEdited":false}},
            {"text":"b","actionItem":{"manuallyEdited":true}},
            {"text":"c","actionItem":{"id":"i3"}},
            {"text":"d"}]}]})")
        << "";
    // The entry must exist even with nothing to show, because its presence is what marks a row as
    // edited; the row model's test below relies on the same rule.
    QTest::newRow("edited bullet without text gives an empty original")
        << QByteArray(
               R"({"sections":[{"bullets":[{"actionItem":{"id":"i1","manuallyEdited":true}}]}]})")
        << "i1=";
    // "first" is replaced by "second" under i1, and the section without bullets between them is
    // stepped over. The markup in i2 comes back unchanged.
    QTest::newRow("the later bullet of the same item wins, across sections")
        << QByteArray(R"({"sections":[
            {"bullets":[{"text":"first","actionItem":{"id":"i1","manuallyEdited":true}}]},
            {"heading":"no bullets"},
            {"bullets":[{"text":"second","actionItem":{"id":"i1","manuallyEdited":true}},
                        {"text":"<b>kept as text</b>","actionItem":{"id":"i2","manuallyEdited":true}}]}]})")
        << "i1=second;i2=<b>kept as text</b>";
}

void SummaryRulesTests::editedOriginalTexts()
{
    QFETCH(QByteArray, summary);
    QFETCH(QString, expected);
    // An empty array stands for no summary at all (nullopt), which is a different input from a
    // summary parsed out of an empty object.
    const auto texts = SummaryTabRules::editedOriginalTexts(
        summary.isEmpty() ? std::nullopt : summaryFrom(summary.constData()));
    QStringList pairs;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        pairs << it.key() + u'=' + it.value();
    // Sorting keeps the comparison independent of the order in which the container is walked.
    pairs.sort();
    QCOMPARE(pairs.join(u';'), expected);
}

// Matching is exact and case-sensitive, and whatever matches nothing counts as open, including an
// empty status.
void SummaryRulesTests::actionLook_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("look");
    // Carried as int, so the look needs no meta-type declaration of its own.
    const int open = int(ActionLook::Open), done = int(ActionLook::Completed),
              dismissed = int(ActionLook::Dismissed);
    QTest::newRow("completed") << "completed" << done;
    QTest::newRow("older answers' complete, as the toggle reads it") << "complete" << done;
    QTest::newRow("capitalised is not completed") << "Completed" << open;
    QTest::newRow("dismissed") << "dismissed" << dismissed;
    QTest::newRow("capitalised is not dismissed") << "Dismissed" << open;
    QTest::newRow("open") << "open" << open;
    QTest::newRow("empty") << "" << open;
    QTest::newRow("unknown") << "in_review" << open;
}

void SummaryRulesTests::actionLook()
{
    QFETCH(QString, status);
    QFETCH(int, look);
    QCOMPARE(int(SummaryTabRules::actionLook(status)), look);
}

// Both conditions are needed: personal scope and at least one finding. The second and third rows
// each break one of them.
void SummaryRulesTests::findingsAboveNotes_data()
{
    QTest::addColumn<NotesScope>("scope");
    QTest::addColumn<int>("findings");
    QTest::addColumn<bool>("shown");
    QTest::newRow("personal notes of a meeting with findings") << NotesScope::personal << 2 << true;
    QTest::newRow("personal notes, no findings") << NotesScope::personal << 0 << false;
    QTest::newRow("shared notes keep the user's findings out") << NotesScope::shared << 2 << false;
}

void SummaryRulesTests::findingsAboveNotes()
{
    QFETCH(NotesScope, scope);
    QFETCH(int, findings);
    QFETCH(bool, shown);
    QCOMPARE(SummaryTabRules::findingsAboveNotes(scope, findings), shown);
}

// An unknown status behaves like idle: no text and no error.
void SummaryRulesTests::saveStatusText_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("error");
    QTest::newRow("idle shows nothing") << "idle"
                                        << "" << false;
    QTest::newRow("saving, one ellipsis character") << "saving" << u"Saving\u2026"_s << false;
    QTest::newRow("saved") << "saved"
                           << "Saved" << false;
    QTest::newRow("error in red") << "error"
                                  << "Save failed" << true;
    QTest::newRow("anything else") << "bogus"
                                   << "" << false;
}

void SummaryRulesTests::saveStatusText()
{
    QFETCH(QString, status);
    QFETCH(QString, text);
    QFETCH(bool, error);
    const NotesScopeRules::SaveStatusText got = NotesScopeRules::saveStatusText(status);
    QCOMPARE(got.text, text);
    QCOMPARE(got.error, error);
}

void SummaryRulesTests::sectionsReachTheViewsAsTheServiceWroteThem()
{
    const auto summary = summaryFrom(R"({"overview":["x"],"sections":[
        {"heading":"Plan <i>B</i>","time_range":{"start":"01:00","end":"02:00"},
         "bullets":[{"text":"Ship it","metadata":{"kind":"action","owner":"Ana"},
                     "actionItem":{"id":"ai_01","status":"completed","manuallyEdited":true}}]},
        {"heading":"Empty"}]})");
    // The section with only a heading is kept, so two sections come out.
    const QVariantList sections = MeetingSummaryModel::viewSections(summary);
    QCOMPARE(sections.size(), 2);
    const QVariantMap first = sections.first().toMap();
    QCOMPARE(first.value(u"heading"_s).toString(),
             u"Plan <i>B</i>"_s); // text, escaped by the views
    // The service's key is renamed to timeRange, not copied beside it; a view that read time_range
    // would find nothing.
    QVERIFY(!first.contains(u"time_range"_s));
    QCOMPARE(first.value(u"timeRange"_s).toMap().value(u"start"_s).toString(), u"01:00"_s);
    const QVariantMap bullet = first.value(u"bullets"_s).toList().first().toMap();
    QCOMPARE(bullet.value(u"actionItem"_s).toMap().value(u"id"_s).toString(), u"ai_01"_s);
    QCOMPARE(bullet.value(u"metadata"_s).toMap().value(u"kind"_s).toString(), u"action"_s);
    // No summary and a summary without sections both give an empty list, so callers need no
    // separate case.
    QVERIFY(MeetingSummaryModel::viewSections(std::nullopt).isEmpty());
    QVERIFY(MeetingSummaryModel::viewSections(summaryFrom(R"({"overview":["x"]})")).isEmpty());
}

void SummaryRulesTests::rowsChangeInPlaceAndKeepTheirBusyMark()
{
    MeetingActionRows rows;
    // Follows the model's signals and reports any inconsistent one as a test failure. It is
    // attached before the first replace so that it sees every change, and it is destroyed before
    // the rows it watches.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The second argument maps an item's id to its original text. Here b has an entry with an
    // empty text and a has none.
    rows.replace({item(u"a"_s, u"open"_s), item(u"b"_s, u"dismissed"_s)}, {{u"b"_s, QString()}});
    QCOMPARE(rows.count(), 2);
    const auto at = [&rows](int row, MeetingActionRows::Role role) {
        return rows.data(rows.index(row), role);
    };
    QCOMPARE(at(1, MeetingActionRows::LookRole).value<MeetingActionRows::Look>(),
             MeetingActionRows::Dismissed);
    QVERIFY(at(1, MeetingActionRows::EditedRole).toBool()); // an empty original still marks it
    QVERIFY(!at(0, MeetingActionRows::EditedRole).toBool());

    // Set before the spies exist, so they count only what the later replace calls emit.
    rows.setBusy(u"a"_s, true);
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
    // The same ids with a new status: changed in place, still busy.
    rows.replace({item(u"a"_s, u"completed"_s), item(u"b"_s, u"dismissed"_s)}, {});
    QCOMPARE(resets.size(), 0);
    // Both rows get new input, a its status and b the loss of its original text, yet a single
    // signal is expected.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(at(0, MeetingActionRows::LookRole).value<MeetingActionRows::Look>(),
             MeetingActionRows::Completed);
    QVERIFY(at(0, MeetingActionRows::BusyRole).toBool());
    // Another list: reset, and the mark stays with its id.
    rows.replace({item(u"c"_s, u"open"_s), item(u"a"_s, u"completed"_s)}, {});
    // Now a moves from row 0 to row 1 and c takes row 0. A mark kept by row number would show on
    // c.
    QCOMPARE(resets.size(), 1);
    QVERIFY(at(1, MeetingActionRows::BusyRole).toBool());
    QVERIFY(!at(0, MeetingActionRows::BusyRole).toBool());
    rows.setBusy(u"a"_s, false);
    QVERIFY(!rows.isBusy(u"a"_s));
}

// A meeting with thousands of items: the card lists the first 200 in the service's order and
// counts the rest; a longer list with the same first 200 changes only the count.
void SummaryRulesTests::aLongListIsCutAndCounted()
{
    MeetingActionRows rows;
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<ActionItem> items;
    for (int i = 0; i < 5000; ++i)
        items.append(item(u"i%1"_s.arg(i), u"open"_s));
    rows.replace(items, {});
    // count() is the number of items the card lists, capped at 200, while rowCount() is how many
    // of those have been handed to the view so far. The rest of the 5000 are unlisted: 5000 - 200
    // = 4800.
    QCOMPARE(rows.count(), 200);
    QCOMPARE(rows.unlisted(), 4800);
    // Twenty rows are made at first, twenty more each time the view asks.
    QCOMPARE(rows.rowCount(), 20);
    QVERIFY(rows.more());
    QSignalSpy inserts(&rows, &QAbstractItemModel::rowsInserted);
    rows.showMore();
    QCOMPARE(rows.rowCount(), 40);
    QCOMPARE(inserts.size(), 1);
    // Goes from 40 to 200 in eight steps of twenty; the loop relies on more() turning false at the
    // cap.
    while (rows.more())
        rows.showMore();
    QCOMPARE(rows.rowCount(), 200);
    QCOMPARE(rows.data(rows.index(199), MeetingActionRows::ItemIdRole).toString(), u"i199"_s);
    // i199 is the last listed item and i200 the first one cut, so looking it up gives null
    // although it was passed in.
    QVERIFY(!rows.item(u"i200"_s));
    // Asking again once all the listed rows are made changes nothing.
    rows.showMore();
    QCOMPARE(rows.rowCount(), 200);

    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy counts(&rows, &MeetingActionRows::countChanged);
    // Lands at position 5000, far behind the cut, so the first 200 stay the same and there is no
    // reset. countChanged still fires because the unlisted number moves to 5001 - 200 = 4801,
    // although count() remains 200.
    items.append(item(u"late"_s, u"open"_s));
    rows.replace(items, {});
    QCOMPARE(resets.size(), 0);
    QCOMPARE(counts.size(), 1);
    QCOMPARE(rows.unlisted(), 4801);
    QCOMPARE(rows.rowCount(), 200); // the rows made stay

    // Another list starts again from its first twenty.
    items.prepend(item(u"first"_s, u"open"_s));
    // The new first item shifts the others down by one, so the listed 200 are now "first" and i0
    // to i198. That makes it a different list, and the rows made earlier are given up.
    rows.replace(items, {});
    QCOMPARE(rows.rowCount(), 20);
    // Makes all the listed rows in one call, still within the cap of 200.
    rows.showAll();
    QCOMPARE(rows.rowCount(), 200);

    // Three items fit into the first twenty, so they are all made at once, and the unlisted number
    // stops at 0 and does not go negative.
    rows.replace(items.first(3), {});
    QCOMPARE(rows.count(), 3);
    QCOMPARE(rows.rowCount(), 3);
    QVERIFY(!rows.more());
    QCOMPARE(rows.unlisted(), 0);
}
