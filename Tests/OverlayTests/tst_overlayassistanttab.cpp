// The assistant tab's header, briefing and the Ask sidebar's suggested questions: the small rules
// as tables, the models over a real assistant against the local service (preparing, failed,
// briefed, falling back to the notes when the service gives no briefing), and the tab offscreen
// with its header menu open and every section unfolded, wide and narrow.

#include "Automation/CallAssistantHost.h"
#include "Await.h"
#include "BuildPaths.h"
#include "Features/Overlay/MeetingOverlayController.h"
#include "Features/Overlay/Tabs/OverlayAskModel.h"
#include "Features/Overlay/Tabs/OverlayAssistantModel.h"
#include "Features/Overlay/Tabs/OverlayAssistantRules.h"
#include "Features/Overlay/Tabs/OverlayBriefingModel.h"
#include "ListModelChecker.h"
#include "Live/MeetingAssistantModel.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "OverlayAssistantTabTests.h"
#include "OverlayTabsFixture.h"
#include "Preferences/DesktopPrefs.h"
#include "QmlHarness.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTimer>

using namespace Qt::StringLiterals;
using TestSupport::QmlHarness;
using Preparation = MeetingAssistantModel::Preparation;
using BriefingState = OverlayBriefingModel::State;

namespace {

// Drives the assistant through its public calls and compares what the tab's models and items then
// show. The tests share one fixture, made in initTestCase and freed in cleanupTestCase, which
// holds the service, the api, the login and the stored preferences. What a test leaves there, such
// as a route override, saved notes or a stored flag, is therefore met by the tests that run after
// it. The usual order is to put the service in the wanted state, bind a model to an assistant,
// start it, wait for its preparation, then step checks or click, and compare. The tests that load
// QML end by expecting no warnings from it.
OverlayTabsFixture *assistantTabFixture = nullptr;

// Handed to the service's override with its placeholders unfilled. Three tests replace the
// briefing's reply through it, and each new override takes the place of the one before.
const QString briefingRoute = u"/team/:teamId/reviews/:uriId/assistant/briefing"_s;

// "p:line" for a personal line, "s:line" for a shared one.
QList<AssistantPreparedItem> items(const QStringList &entries)
{
    // The two-character prefix is cut off and the rest fills both the first and the third field,
    // so "s:Budget" becomes a shared item whose text and source line are both "Budget". An entry
    // without "s:" counts as personal, whatever its first two characters are.
    QList<AssistantPreparedItem> out;
    for (const QString &entry : entries)
        out.append({entry.mid(2),
                    {},
                    entry.mid(2),
                    entry.startsWith(u"s:"_s) ? AssistantPrepScope::Shared
                                              : AssistantPrepScope::Personal});
    return out;
}

// "+line" is covered.
QList<AssistantCoverageLine> lines(const QStringList &entries)
{
    QList<AssistantCoverageLine> out;
    // The plus sign is a mark and not part of the text: "+Budget" gives the line "Budget" with
    // covered true, "Budget" gives the same text with covered false.
    for (const QString &entry : entries)
        out.append({entry.startsWith(u'+') ? entry.mid(1) : entry, entry.startsWith(u'+')});
    return out;
}

// Writes a choice list as plain strings with a star after a selected one, such as "Seller*",
// "Buyer". One comparison then checks the texts, their order and the selection together.
QStringList labels(const OverlayChoiceList &list)
{
    QStringList out;
    for (const OverlayChoiceList::Choice &choice : list.choices())
        out << choice.label + (choice.selected ? u"*"_s : QString());
    return out;
}

// A started assistant of the demo meeting (the test steps it itself).
void start(MeetingAssistantModel &assistant, const QString &meeting = OverlayTabsFixture::meeting,
           LiveTranscriptModel *transcript = nullptr)
{
    assistant.setDefaults(assistantTabFixture->defaults.get());
    // Returns while the preparation is still under way: briefingStates sees Loading straight after
    // it. A test that needs the result calls waitPrepared next.
    assistant.start(assistantTabFixture->api.get(), assistantTabFixture->auth.get(), meeting, {},
                    {u"Priya Raman"_s}, transcript, nullptr);
}

// Waits for either end of the preparation, so that a failed one ends the wait at once instead of
// using up the 15 seconds. The caller has to check which of the two it got. A timeout here records
// a failure but returns from this helper only, so the calling test goes on to its next line.
void waitPrepared(MeetingAssistantModel &assistant)
{
    QTRY_VERIFY_WITH_TIMEOUT(assistant.preparation() == Preparation::Ready ||
                                 assistant.preparation() == Preparation::Failed,
                             15000);
}

// Started, with the session's own loop held once it runs: the test steps the checks itself and
// counts their failures, which a step of the loop would add to.
void startStepped(MeetingAssistantModel &assistant, LiveTranscriptModel *transcript)
{
    start(assistant, OverlayTabsFixture::meeting, transcript);
    waitPrepared(assistant);
    // Found by its object name among the model's direct children. Renaming the timer or giving it
    // another parent makes the check below fail, instead of leaving the loop running unnoticed
    // beside the test's own steps.
    auto *loop = assistant.findChild<QTimer *>(u"assistantLoop"_s, Qt::FindDirectChildrenOnly);
    QVERIFY(loop);
    // Stopped after the preparation, when the loop is there to be stopped. From here on a check
    // runs when the test calls step(), which is what makes exact counts such as one failure after
    // one step possible.
    loop->stop();
}

// Walks the visual tree depth first, the item itself before its children, and goes on below a
// match, so nested matches are collected too. It follows childItems rather than QObject children,
// because what a view shows hangs in the visual tree. The item must not be null.
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (item->objectName() == name)
        out << item;
    for (QQuickItem *child : item->childItems())
        collect(child, name, out);
}

// Searches from the window's content item, so a menu placed outside the tab's own items is found
// as well. Rows that are not visible are passed over. Null means that no such row shows at the
// moment, which lets a caller wait for the menu by trying again.
QQuickItem *option(QQuickWindow *window, const QString &label)
{
    QList<QQuickItem *> all;
    collect(window->contentItem(), u"menuOption"_s, all);
    for (QQuickItem *item : std::as_const(all))
        if (item->isVisible() && item->property("label").toString() == label)
            return item;
    return nullptr;
}

// One entry of the service's briefing reply. The title is what the tab shows, while the line and
// scope name the place in the notes it came from; the two texts may differ, as in "Launch budget"
// taken from the line "Confirm the launch budget".
QJsonObject briefingItem(const QString &title, const QString &details, const QString &line,
                         const QString &scope)
{
    return {{u"title"_s, title},
            {u"details"_s, details},
            {u"sourceLine"_s, line},
            {u"sourceScope"_s, scope}};
}

} // namespace

// Qt Test runs this once before the first test. If the check fails the tests are skipped, so none
// of them has to ask whether the fixture is there.
void OverlayAssistantTabTests::initTestCase()
{
    assistantTabFixture = new OverlayTabsFixture;
    QVERIFY(assistantTabFixture->setUp());
}

void OverlayAssistantTabTests::cleanupTestCase()
{
    delete assistantTabFixture;
    // Cleared so that the file-wide pointer does not keep pointing at the deleted fixture.
    assistantTabFixture = nullptr;
}

void OverlayAssistantTabTests::seatLabels_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("label");
    QTest::newRow("a seat of the type") << u"sales"_s << u"buyer"_s << u"Buyer"_s;
    // "host" is a seat of the general type and not of sales, so the lookup finds nothing and the
    // type's first seat stands in. A missing seat takes the same way in the next row.
    QTest::newRow("another type's seat: the first") << u"sales"_s << u"host"_s << u"Seller"_s;
    QTest::newRow("no seat yet: the first") << u"general"_s << QString() << u"Host"_s;
    QTest::newRow("a long seat label")
        << u"negotiation"_s << u"their_side"_s << u"Responding to their terms"_s;
    // Seats are compared exactly: "Audience" with a capital is not the stored value, so the label
    // of the first seat, "Presenting", comes back.
    QTest::newRow("a value that differs in case is another seat")
        << u"presentation"_s << u"Audience"_s << u"Presenting"_s;
}

void OverlayAssistantTabTests::seatLabels()
{
    QFETCH(QString, type);
    QFETCH(QString, side);
    QFETCH(QString, label);
    // The optional is dereferenced without a check, so the type column may hold only raw values of
    // the enum; a misspelt one is undefined behaviour and not a failed row.
    QCOMPARE(OverlayAssistantRules::seatLabel(*fromRawValue<AssistantMeetingType>(type), side),
             label);
}

void OverlayAssistantTabTests::carryoverLabels_data()
{
    QTest::addColumn<QVariant>("title");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("label");
    const QDateTime day(QDate(2026, 2, 24), QTime(15, 30), Qt::UTC);
    QTest::newRow("no title, no date") << QVariant() << QDateTime() << u"en_US"_s << u"Meeting"_s;
    // This variant is valid and holds an empty string, so the source gets a title that is present
    // but empty. The row above uses an invalid variant and leaves the title unset. Both have to
    // end up as "Meeting".
    QTest::newRow("empty title with a date")
        << QVariant(QString()) << day << u"en_US"_s << u"Meeting · Feb 24, 2026"_s;
    QTest::newRow("title and date")
        << QVariant(u"Budget review"_s) << day << u"en_US"_s << u"Budget review · Feb 24, 2026"_s;
    QTest::newRow("title alone") << QVariant(u"Budget review"_s) << QDateTime() << u"en_US"_s
                                 << u"Budget review"_s;
    QTest::newRow("German") << QVariant(u"Budget review"_s) << day << u"de_DE"_s
                            << u"Budget review · 24. Feb. 2026"_s;
}

void OverlayAssistantTabTests::carryoverLabels()
{
    QFETCH(QVariant, title);
    QFETCH(QDateTime, date);
    QFETCH(QString, locale);
    QFETCH(QString, label);
    AssistantCarryoverSource source{u"rv_1"_s, std::nullopt, std::nullopt};
    // An invalid variant or date stands for a field the service did not send and leaves the
    // optional empty. Assigning it regardless would turn "no title" into "empty title" and lose
    // the difference between the first two rows.
    if (title.isValid())
        source.meetingTitle = title.toString();
    if (date.isValid())
        source.meetingDate = date;
    QCOMPARE(OverlayAssistantRules::carryoverSourceLabel(source, QLocale(locale)), label);
}

void OverlayAssistantTabTests::coverageMarks_data()
{
    QTest::addColumn<QStringList>("prepared");
    QTest::addColumn<QStringList>("personal");
    QTest::addColumn<QStringList>("shared");
    QTest::addColumn<QString>("stat");
    QTest::addColumn<QString>("marks");
    // Expected marks are written as one character for each prepared line, in order: x for covered,
    // a dot for not covered. Four uncovered lines read "....", and the second one covered reads
    // ".x..".
    const QStringList four{u"p:Budget"_s, u"p:Hiring"_s, u"p:Event"_s, u"p:Launch"_s};
    QTest::newRow("four lines, none covered")
        << four << QStringList{u"Budget"_s, u"Hiring"_s, u"Event"_s, u"Launch"_s} << QStringList()
        << u"0/4"_s << u"...."_s;
    QTest::newRow("one covered") << four
                                 << QStringList{u"Budget"_s, u"+Hiring"_s, u"Event"_s, u"Launch"_s}
                                 << QStringList() << u"1/4"_s << u".x.."_s;
    // Both sides come down to the words "confirm the budget": the full stop is dropped, the double
    // blank counts as one, and capitals do not matter.
    QTest::newRow("compared without case, punctuation or extra blanks")
        << QStringList{u"p:Confirm the budget."_s} << QStringList{u"+confirm  the BUDGET"_s}
        << QStringList() << u"1/1"_s << u"x"_s;
    // The first line that matches is not covered and the second one is. The search must not stop
    // at the first match, or this row would give a dot and 0/1.
    QTest::newRow("an uncovered twin does not hide the covered line")
        << QStringList{u"p:Budget"_s} << QStringList{u"Budget"_s, u"+Budget"_s} << QStringList()
        << u"1/1"_s << u"x"_s;
    // The covered "Budget" stands in the shared list, but the prepared line is personal and looks
    // in the personal list, which has only "Hiring". The result is a dot and 0/1.
    QTest::newRow("a line its scope does not list")
        << QStringList{u"p:Budget"_s} << QStringList{u"+Hiring"_s} << QStringList{u"+Budget"_s}
        << u"0/1"_s << u"."_s;
    // The same text twice under different scopes: the shared one finds "+Budget" in the shared
    // list and gives x, the personal one meets an empty list and gives a dot, so the count is 1/2.
    QTest::newRow("a shared line reads the shared list")
        << QStringList{u"s:Budget"_s, u"p:Budget"_s} << QStringList() << QStringList{u"+Budget"_s}
        << u"1/2"_s << u"x."_s;
    // With nothing prepared there is no "0/0" but no value at all, even though a covered line
    // exists in the notes.
    QTest::newRow("no lines: no statistic")
        << QStringList() << QStringList{u"+Budget"_s} << QStringList() << QString() << QString();
}

void OverlayAssistantTabTests::coverageMarks()
{
    QFETCH(QStringList, prepared);
    QFETCH(QStringList, personal);
    QFETCH(QStringList, shared);
    QFETCH(QString, stat);
    QFETCH(QString, marks);
    const QList<AssistantPreparedItem> list = items(prepared);
    QString shown;
    for (const AssistantPreparedItem &item : list)
        shown += OverlayAssistantRules::covered(item, lines(personal), lines(shared)) ? u'x' : u'.';
    QCOMPARE(shown, marks);
    // A missing statistic is turned into an empty string here, because the table has no other way
    // to write it. An empty stat column therefore means that nothing is to be shown.
    QCOMPARE(OverlayAssistantRules::coverageStat(list, lines(personal), lines(shared))
                 .value_or(QString()),
             stat);
}

void OverlayAssistantTabTests::headerChoicesReachTheAssistant_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("context");
    QTest::addColumn<bool>("customized");
    QTest::addColumn<QStringList>("seats");

    // The seats of the general type with the first one selected, as they stand in the rows that
    // leave both type and seat alone.
    const QStringList general{u"Host*"_s, u"Participant"_s};
    QTest::newRow("a new type moves the seat to its first")
        << u"type"_s << u"sales"_s << u"sales"_s << u"seller"_s << u"related"_s << true
        << QStringList{u"Seller*"_s, u"Buyer"_s};
    // Choosing the value that is already set changes neither type nor seat, yet customized turns
    // true: it records that the user made a choice, not that a value moved.
    QTest::newRow("the type already chosen still counts as the user's")
        << u"type"_s << u"general"_s << u"general"_s << u"host"_s << u"related"_s << true
        << general;
    // "Sales" is the label's spelling; the stored value is "sales". A value that cannot be read
    // must leave the customized flag alone as well.
    QTest::newRow("an unknown type changes nothing")
        << u"type"_s << u"Sales"_s << u"general"_s << u"host"_s << u"related"_s << false << general;
    QTest::newRow("a seat of the type")
        << u"seat"_s << u"participant"_s << u"general"_s << u"participant"_s << u"related"_s << true
        << QStringList{u"Host"_s, u"Participant*"_s};
    QTest::newRow("another type's seat changes nothing")
        << u"seat"_s << u"buyer"_s << u"general"_s << u"host"_s << u"related"_s << false << general;
    // A context level is not counted as customizing: the flag stays false although the level moves
    // from "related" to "everything".
    QTest::newRow("a context level, for this session")
        << u"context"_s << u"everything"_s << u"general"_s << u"host"_s << u"everything"_s << false
        << general;
}

void OverlayAssistantTabTests::headerChoicesReachTheAssistant()
{
    QFETCH(QString, menu);
    QFETCH(QString, value);
    QFETCH(QString, type);
    QFETCH(QString, side);
    QFETCH(QString, context);
    QFETCH(bool, customized);
    QFETCH(QStringList, seats);

    MeetingAssistantModel assistant;
    assistant.setDefaults(assistantTabFixture->defaults.get());
    // Gives every row the same starting seat. This setter does not count as the user's choice, as
    // the rows that change nothing still expect customized to be false afterwards.
    assistant.tuning()->setSide(u"host"_s);
    OverlayAssistantHeader header;
    header.setAssistant(&assistant);
    // Held in a variable so that it lives until the end of the test and is there while the choice
    // below changes the rows. A temporary would be gone before the first change.
    const auto checker = TestSupport::checkListModel(header.seats());
    if (menu == u"type"_s)
        header.chooseMeetingType(value);
    else if (menu == u"seat"_s)
        header.chooseSeat(value);
    else
        header.chooseContextLevel(value);

    QCOMPARE(assistant.tuning()->meetingTypeName(), type);
    QCOMPARE(assistant.tuning()->side(), side);
    QCOMPARE(assistant.tuning()->contextLevelName(), context);
    QCOMPARE(assistant.tuning()->wasCustomized(), customized);
    QCOMPARE(labels(*header.seats()), seats);
    // Takes the one starred label and drops the star: from "Seller*" and "Buyer" comes "Seller".
    // If no seat were selected, value(0) would give an empty string and the comparison with the
    // shown title would fail.
    QCOMPARE(header.seatTitle(), QString(seats.filter(u"*"_s).value(0)).remove(u'*'));
    QCOMPARE(header.meetingTypeTitle(), label(*fromRawValue<AssistantMeetingType>(type)));
    // Only the session changes: a new one starts from the stored preference again.
    QVERIFY(!assistantTabFixture->defaults->contains(u"assistantContextLevel"_s));

    // The objective is handed over as typed.
    header.setObjective(u" get a decision on pricing "_s);
    QCOMPARE(assistant.tuning()->objective(), u" get a decision on pricing "_s);
    QCOMPARE(header.objective(), assistant.tuning()->objective());
}

void OverlayAssistantTabTests::legendHidesAndBringsBackAKind()
{
    assistantTabFixture->say(OverlayTabsFixture::budgetCall());
    auto live = assistantTabFixture->session(u"in_call"_s);
    // The live lines arrive on their own time. The check below must see all four, or the cards it
    // gets would depend on how far the transcript had come.
    QTRY_COMPARE(live->transcription()->segmentCount(), 4);
    MeetingAssistantModel assistant;
    startStepped(assistant, live->transcription());
    OverlayAssistantModel tab;
    tab.setAssistant(&assistant);
    const auto checker = TestSupport::checkListModel(&tab);
    const auto legendChecker = TestSupport::checkListModel(tab.header()->legend());
    TestSupport::await(assistant.checks()->step());
    QVERIFY(tab.rowCount() > 0);
    // The legend lists each kind, whether or not a card of it is there, so its length does not
    // follow the number of cards.
    QCOMPARE(tab.header()->legend()->count(), 7);

    // Reads the ids through the model's role and in row order, so comparing two results checks
    // both which cards show and where.
    auto ids = [&tab] {
        QStringList out;
        for (int row = 0; row < tab.rowCount(); ++row)
            out << tab.index(row).data(OverlayAssistantModel::IdRole).toString();
        return out;
    };
    const QStringList before = ids();
    // The kind of the first card is taken, whichever that is, so that hiding it is sure to remove
    // at least one row.
    const AssistantSuggestionKind kind = assistant.feed()->suggestions().first().kind;
    // Counted before the kind is hidden. It may be zero when all cards are of one kind, which is
    // why the empty text is compared with either of two values further down.
    const int others = int(std::count_if(
        assistant.feed()->suggestions().cbegin(), assistant.feed()->suggestions().cend(),
        [&](const AssistantSuggestionItem &card) { return card.kind != kind; }));

    // Rows are keyed by card: hiding a kind takes its rows out, the others stay as they are.
    QSignalSpy resets(&tab, &QAbstractItemModel::modelReset);
    // The legend takes the kind's raw value. Nothing runs between this toggle and the one that
    // undoes it, so the rows that come back are cards kept while they were hidden and not new ones
    // from the service.
    tab.header()->toggleKind(rawValue(kind));
    QCOMPARE(resets.count(), 0);
    QVERIFY(assistant.tuning()->disabledKinds().contains(kind));
    QCOMPARE(tab.rowCount(), others);
    QCOMPARE(tab.emptyText(), others ? QString() : u"No suggestions yet."_s);
    // The legend follows the order of the enum's cases, so the position there is also the legend's
    // row. A reordered legend would make the checks below read another chip.
    const int row = int(allCases<AssistantSuggestionKind>().indexOf(kind));
    const OverlayChoiceList::Choice chip = tab.header()->legend()->choices().at(row);
    QCOMPARE(chip.selected, false);
    QCOMPARE(chip.help, OverlayAssistantRules::legendToolTip(kind, false));
    // The tooltip tells what a click would do and not the present state: a kind that is off reads
    // "Turn on".
    QVERIFY(chip.help.startsWith(u"Turn on "_s));
    // Kept for this type and seat.
    QVERIFY(assistantTabFixture->defaults->contains(AssistantKindPreferences::storageKey(
        assistant.tuning()->meetingType(), assistant.tuning()->side())));

    tab.header()->toggleKind(rawValue(kind));
    QCOMPARE(ids(), before); // back, each at its place
    QVERIFY(tab.header()->legend()->choices().at(row).selected);
    assistant.stop();
}

void OverlayAssistantTabTests::foldFlagsPersist_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<int>("section");
    // The last column is the index into the flags array of the test below: 0 is the understood
    // section, 1 the talking points, 2 the shared agenda, 3 the previous meetings.
    QTest::newRow("what I understood starts open") << u"assistantUnderstoodExpanded"_s << true << 0;
    QTest::newRow("talking points start folded")
        << u"assistantTalkingPointsExpanded"_s << false << 1;
    QTest::newRow("shared agenda starts folded")
        << u"assistantSharedAgendaExpanded"_s << false << 2;
    QTest::newRow("previous meetings start folded")
        << u"assistantPreviousMeetingsExpanded"_s << false << 3;
}

void OverlayAssistantTabTests::foldFlagsPersist()
{
    QFETCH(QString, key);
    QFETCH(bool, fallback);
    QFETCH(int, section);
    using Get = bool (OverlayBriefingModel::*)() const;
    using Set = void (OverlayBriefingModel::*)(bool);
    // Pairs of getter and setter, in the order the table's section numbers use. Putting a pair
    // elsewhere without changing the table would test one section's flag against another section's
    // key.
    const std::array<std::pair<Get, Set>, 4> flags{
        {{&OverlayBriefingModel::understoodExpanded, &OverlayBriefingModel::setUnderstoodExpanded},
         {&OverlayBriefingModel::talkingPointsExpanded,
          &OverlayBriefingModel::setTalkingPointsExpanded},
         {&OverlayBriefingModel::sharedAgendaExpanded,
          &OverlayBriefingModel::setSharedAgendaExpanded},
         {&OverlayBriefingModel::previousMeetingsExpanded,
          &OverlayBriefingModel::setPreviousMeetingsExpanded}}};
    const auto [get, set] = flags.at(section);

    // The flags get a file of their own, so the fixture's preferences, which the picture test
    // opens sections through, stay as they are.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"defaults.json"_s);
    UserDefaults defaults(path);
    // Two models over the same preferences stand for two overlays open at once. They know nothing
    // of each other and meet only in the stored value.
    OverlayBriefingModel one, other;
    one.setDefaults(&defaults);
    other.setDefaults(&defaults);
    QCOMPARE((one.*get)(), fallback);
    QVERIFY(!defaults.contains(key)); // reading writes nothing

    // Another overlay folds or opens it: this one follows.
    QSignalSpy folds(&one, &OverlayBriefingModel::foldsChanged);
    (other.*set)(!fallback);
    QCOMPARE(defaults.boolean(key), std::optional<bool>(!fallback));
    // At least one signal is asked for, not an exact number: a second notice for the same change
    // would do no harm, a missing one would leave the other overlay showing the old fold.
    QVERIFY(folds.size() >= 1);
    QCOMPARE((one.*get)(), !fallback);

    // And so does the next launch.
    UserDefaults relaunched(path);
    // The first preferences object is still alive here, so the value cannot have been written by
    // its destructor. The change must have reached the file by now for a second object on the same
    // path to read it.
    OverlayBriefingModel later;
    later.setDefaults(&relaunched);
    QCOMPARE((later.*get)(), !fallback);
}

void OverlayAssistantTabTests::briefingStates()
{
    // One model is used for both assistants below. The first is destroyed at the end of its block
    // while still set here, so the model has to stand an assistant going away and then take a new
    // one.
    OverlayBriefingModel briefing;
    QCOMPARE(briefing.state(), BriefingState::Empty); // no assistant

    // Preparing, then briefed by the service.
    {
        MeetingAssistantModel assistant;
        briefing.setAssistant(&assistant);
        QCOMPARE(briefing.state(), BriefingState::Empty); // not started
        start(assistant);
        // Read without waiting: the state turns to Loading within the call to start, so the tab
        // has something to show before the first reply.
        QCOMPARE(briefing.state(), BriefingState::Loading);
        waitPrepared(assistant);
        QCOMPARE(assistant.preparation(), Preparation::Ready);
        QCOMPARE(briefing.state(), BriefingState::Shown);
        QVERIFY(briefing.understoodShown());
        QVERIFY(briefing.understood().startsWith(u"Meeting: "_s));
        // The service says the personal notes are out of reach.
        QVERIFY(briefing.talkingPointsShown());
        QCOMPARE(briefing.talkingPointsNote(), u"Personal preparation is unavailable"_s);
        QVERIFY(!briefing.talkingPointsFromAgenda());
        assistant.stop();
        // Stopping takes the preparation back to its beginning and does not leave it at Ready.
        QCOMPARE(assistant.preparation(), Preparation::NotStarted);
    }
    // A meeting the service does not know: the preparation fails and nothing is shown.
    {
        MeetingAssistantModel assistant;
        briefing.setAssistant(&assistant);
        start(assistant, u"no-such-meeting"_s);
        QCOMPARE(briefing.state(), BriefingState::Loading);
        waitPrepared(assistant);
        QCOMPARE(briefing.state(), BriefingState::Failed);
        // After a failure the sections left by the first assistant, such as its understanding,
        // must not show through either.
        QVERIFY(!briefing.understoodShown() && !briefing.sharedAgendaShown() &&
                !briefing.previousMeetingsShown());
        assistant.stop();
    }
}

void OverlayAssistantTabTests::briefingFallsBackToTheNotesAndFlipsMarks()
{
    // The meeting's shared notes hold the agenda; the service gives no briefing.
    PrepNotesModel notes;
    // Saved through the same model a user's edits go through: load first, then the new text, then
    // a flush whose result says whether the service took it. The assistant started further down
    // reads these notes from the service.
    notes.setApi(assistantTabFixture->api.get());
    notes.setAuth(assistantTabFixture->auth.get());
    TestSupport::await(notes.load(OverlayTabsFixture::meeting));
    notes.setText(u"Agenda\n- Confirm the launch budget\n- Agree on the event date"_s);
    QVERIFY(TestSupport::await(notes.flush(OverlayTabsFixture::meeting)));
    // (Later tests answer this route again in their own way.)
    assistantTabFixture->service->override("POST", briefingRoute,
                                           [](const auto &, LocalService::Reply &reply) {
                                               reply.error(500, u"internal"_s, u"No briefing"_s);
                                           });

    MeetingAssistantModel assistant;
    OverlayBriefingModel briefing;
    // Bound before the start, so the model sees the preparation from its first change on.
    briefing.setAssistant(&assistant);
    const auto checker = TestSupport::checkListModel(briefing.sharedAgenda());
    start(assistant);
    waitPrepared(assistant);
    // An error from the briefing route alone does not make the preparation fail. The state is
    // Shown, and the agenda has to come out of the notes.
    QCOMPARE(briefing.state(), BriefingState::Shown);
    QVERIFY(!briefing.understoodShown()); // nothing understood without the service
    QVERIFY(briefing.sharedAgendaShown());
    // A copy of the rows, so the iterator found below stays valid while the toggles change the
    // model's own list.
    const QList<OverlayBriefingRows::Row> rows = briefing.sharedAgenda()->rows();
    // Found by its words and not by a fixed row, because the fallback decides what else of the
    // notes becomes a row. The expected statistics use the number of rows for the same reason.
    const auto budget = std::find_if(rows.cbegin(), rows.cend(), [](const auto &row) {
        return row.title.contains(u"launch budget"_s, Qt::CaseInsensitive);
    });
    QVERIFY(budget != rows.cend());
    const int at = int(budget - rows.cbegin());
    QCOMPARE(briefing.sharedAgendaStat(), u"0/%1"_s.arg(rows.size()));

    // A click flips the line's mark through the assistant, and back.
    briefing.toggleAgendaItem(at);
    QVERIFY(briefing.sharedAgenda()->rows().at(at).covered);
    QCOMPARE(briefing.sharedAgendaStat(), u"1/%1"_s.arg(rows.size()));
    // The mark has to be in the assistant's own lines as well. If it stood only in the tab's
    // model, the assistant would go on treating the line as open.
    QVERIFY(std::any_of(assistant.feed()->sharedAgendaLines().cbegin(),
                        assistant.feed()->sharedAgendaLines().cend(),
                        [](const AssistantCoverageLine &line) { return line.covered; }));
    briefing.toggleAgendaItem(at);
    QCOMPARE(briefing.sharedAgendaStat(), u"0/%1"_s.arg(rows.size()));
    // The row count is the first index that does not exist: with two rows, 0 and 1 are valid and 2
    // is not.
    briefing.toggleAgendaItem(int(rows.size())); // past the end: nothing
    QCOMPARE(briefing.sharedAgendaStat(), u"0/%1"_s.arg(rows.size()));
    assistant.stop();
}

void OverlayAssistantTabTests::previousMeetingsShowTheirFirstThree()
{
    // Four earlier meetings left the same open item (one carryover from four meetings) and one
    // item each of their own: five carryovers in all.
    const QJsonArray before = assistantTabFixture->service->state().value(u"reviews"_s).toArray();
    // The untouched list is kept in "before" and put back later, as the service's state is shared
    // with the other tests.
    QJsonArray reviews = before;
    // Four lines on different subjects, so that none is taken for another. Together with the line
    // the four meetings share they make five items, two more than the tab shows.
    const QStringList own{u"Hiring plan for the support desk needs approval"_s,
                          u"Venue contract for the spring event waits on legal"_s,
                          u"Security audit findings still need named owners"_s,
                          u"Design review of onboarding screens moves to Tuesday"_s};
    // Each earlier meeting is a copy of the first known one with its identity, date and overview
    // replaced. For i from 0 to 3 the dates run from 10 to 13 January 2030, so "Sync 3" is the
    // newest.
    for (int i = 0; i < 4; ++i) {
        QJsonObject review = before.first().toObject();
        review.insert(u"id"_s, u"rv_prev%1"_s.arg(i));
        review.insert(u"uriId"_s, u"prev-sync-%1"_s.arg(i));
        review.insert(u"title"_s, u"Sync %1"_s.arg(i));
        review.insert(u"callAt"_s, u"2030-01-1%1T09:00:00Z"_s.arg(i));
        review.insert(
            u"overview"_s,
            QJsonArray{u"Finance still owes the revised launch budget spreadsheet"_s, own.at(i)});
        reviews.append(review);
    }
    assistantTabFixture->service->state().insert(u"reviews"_s, reviews);

    MeetingAssistantModel assistant;
    // The clock stands at 20 January 2030, seven days after the newest of the added meetings. By
    // the real clock they could lie in the future and would not be earlier meetings.
    assistant.setNow([] { return QDateTime(QDate(2030, 1, 20), QTime(9, 0), Qt::UTC); });
    OverlayBriefingModel briefing;
    briefing.setAssistant(&assistant);
    start(assistant);
    assistant.stop(); // the test builds the brief itself
    assistant.tuning()->setContextLevel(AssistantContextLevel::Everything);
    // Rebuilt after the context level has been set and while the service still holds the added
    // meetings. Both have to be in place before this call.
    TestSupport::await(assistant.briefing()->rebuildContextBrief());
    // Put back before the first check: a failing check returns from the test at once, and the
    // added meetings would otherwise stay for the tests after it.
    assistantTabFixture->service->state().insert(u"reviews"_s, before);

    QVERIFY(briefing.previousMeetingsShown());
    // The statistic counts what is shown, so five items give "3" here.
    QCOMPARE(briefing.previousMeetingsStat(), u"3"_s);
    const QList<OverlayBriefingRows::Row> rows = briefing.carryovers()->rows();
    QCOMPARE(rows.size(), 3);
    const auto shared = std::find_if(rows.cbegin(), rows.cend(), [](const auto &row) {
        return row.title.contains(u"launch budget"_s);
    });
    QVERIFY(shared != rows.cend());
    // Its first three meetings, newest first, each with its date.
    QCOMPARE(shared->sources.size(), 3);
    // For i = 0, 1, 2 the sources must begin with "Sync 3", "Sync 2" and "Sync 1". "Sync 0", the
    // oldest, is the one left out.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(shared->sources.at(i).startsWith(u"Sync %1 · "_s.arg(3 - i)),
                 qPrintable(shared->sources.join(u" | "_s)));
}

void OverlayAssistantTabTests::talkingPointsFlipInTheirOwnScope_data()
{
    QTest::addColumn<bool>("fromAgenda");
    QTest::addColumn<QString>("note");
    QTest::newRow("the user's own") << false << QString();
    QTest::newRow("suggested from the agenda") << true << u"Suggested from shared agenda"_s;
}

void OverlayAssistantTabTests::talkingPointsFlipInTheirOwnScope()
{
    // The same line stands in the personal and the shared notes, and on the agenda.
    QFETCH(bool, fromAgenda);
    QFETCH(QString, note);
    // Both scopes get the same two lines, so a mark set in the wrong notes would find a matching
    // line there and show up. With different texts such a mix-up could pass unseen. The scope is
    // set before the load, so that text and flush belong to it.
    for (const NotesScope scope : {NotesScope::personal, NotesScope::shared}) {
        PrepNotesModel notes;
        notes.setApi(assistantTabFixture->api.get());
        notes.setAuth(assistantTabFixture->auth.get());
        notes.setScope(scope);
        TestSupport::await(notes.load(OverlayTabsFixture::meeting));
        notes.setText(u"- Confirm the launch budget\n- Agree on the event date"_s);
        QVERIFY(TestSupport::await(notes.flush(OverlayTabsFixture::meeting)));
    }
    const QString scope = fromAgenda ? u"shared"_s : u"personal"_s;
    // The handler captures by value because it stays with the service after this test has
    // returned; references to the local scope and flag would then dangle.
    assistantTabFixture->service->override(
        "POST", briefingRoute, [fromAgenda, scope](const auto &, LocalService::Reply &reply) {
            reply.envelope(QJsonObject{
                {u"personalAvailable"_s, true},
                {u"usesSharedFallback"_s, fromAgenda},
                {u"personalTalkingPoints"_s,
                 QJsonArray{briefingItem(u"Confirm the launch budget"_s, QString(),
                                         u"Confirm the launch budget"_s, scope)}},
                {u"sharedAgendaItems"_s,
                 QJsonArray{briefingItem(u"Launch budget"_s, QString(),
                                         u"Confirm the launch budget"_s, u"shared"_s)}}});
        });

    MeetingAssistantModel assistant;
    OverlayBriefingModel briefing;
    briefing.setAssistant(&assistant);
    start(assistant);
    waitPrepared(assistant);
    // The one talking point and the one agenda item have different titles but the same source
    // line, "Confirm the launch budget". That line is what ties them to the notes and to each
    // other.
    QTRY_COMPARE(briefing.talkingPoints()->rows().size(), 1);
    QCOMPARE(briefing.talkingPointsNote(), note);
    QCOMPARE(briefing.talkingPointsFromAgenda(), fromAgenda);
    QCOMPARE(briefing.talkingPointsStat(), u"0/1"_s);
    QCOMPARE(briefing.sharedAgendaStat(), u"0/1"_s);

    // A click marks the point in its own notes: the agenda's line with it only when the point
    // came from the agenda.
    briefing.toggleTalkingPoint(0);
    QVERIFY(briefing.talkingPoints()->rows().first().covered);
    QCOMPARE(briefing.talkingPointsStat(), u"1/1"_s);
    // Both rows of the table meet here. A point taken from the agenda has the shared scope, so its
    // mark covers the agenda's line too. A personal point leaves the agenda at 0/1, although the
    // text is the same.
    QCOMPARE(briefing.sharedAgenda()->rows().first().covered, fromAgenda);
    briefing.toggleTalkingPoint(0);
    // The second click has to take back what the first one set. With a point from the agenda that
    // is two marks, so both statistics are read again.
    QCOMPARE(briefing.talkingPointsStat(), u"0/1"_s);
    QCOMPARE(briefing.sharedAgendaStat(), u"0/1"_s);
    assistant.stop();
}

void OverlayAssistantTabTests::askChipsAreFetchedOnOpeningAndAsked()
{
    MeetingAssistantModel assistant;
    start(assistant);
    waitPrepared(assistant);
    OverlayAskModel ask;
    ask.setAssistant(&assistant);
    const auto checker = TestSupport::checkListModel(ask.contextChips());
    // The fixture's count runs over requests of earlier tests too, so the checks below compare
    // with this starting number and not with 1 and 2.
    const int fetched = assistantTabFixture->count("GET", u"/assistant/context"_s);
    // Binding the model fetches nothing. The questions are asked for when the sidebar opens.
    QCOMPARE(ask.contextChips()->count(), 0);

    assistant.ask()->open();
    QTRY_COMPARE(ask.contextChips()->count(), 2);
    QCOMPARE(assistantTabFixture->count("GET", u"/assistant/context"_s), fetched + 1);
    QCOMPARE(labels(*ask.contextChips()), (QStringList{u"Summary"_s, u"Action items"_s}));
    // Each opening asks the service again.
    assistant.ask()->dismiss();
    assistant.ask()->open();
    QTRY_COMPARE(assistantTabFixture->count("GET", u"/assistant/context"_s), fetched + 2);

    // A chip shows its label and asks its question.
    ask.ask(ask.contextChips()->choices().first().value);
    QCOMPARE(assistant.ask()->question(), u"Summarize this meeting"_s);
    // The phase changes within the call, before the service has answered, so the sidebar does not
    // stand still while the answer is on its way.
    QCOMPARE(ask.phase(), OverlayAskModel::Phase::Thinking);
    QTRY_COMPARE_WITH_TIMEOUT(ask.rowCount(), 1, 10000);
    assistant.stop();
}

void OverlayAssistantTabTests::tabPictures()
{
    // A briefing with every section, markup in the service's text, and every section open.
    assistantTabFixture->service->override(
        "POST", briefingRoute, [](const auto &, LocalService::Reply &reply) {
            reply.envelope(QJsonObject{
                {u"understanding"_s,
                 u"A <b>pricing</b> decision for the spring launch, with finance "
                 u"and marketing in the room."_s},
                {u"personalAvailable"_s, true},
                {u"personalTalkingPoints"_s,
                 QJsonArray{briefingItem(u"Confirm the <i>launch</i> budget"_s,
                                         u"Finance wants a number by Friday."_s,
                                         u"Confirm the launch budget"_s, u"personal"_s),
                            briefingItem(u"Ask about the event date"_s, QString(),
                                         u"Ask about the event date"_s, u"personal"_s)}},
                {u"sharedAgendaItems"_s,
                 QJsonArray{
                     briefingItem(u"Budget review"_s, u"Ten thousand short for the event."_s,
                                  u"Budget review"_s, u"shared"_s),
                     briefingItem(u"Hiring plan"_s, QString(), u"Hiring plan"_s, u"shared"_s)}}});
        });
    // The flags are written before the view is built, so that each section is open from the first
    // layout and its items are there to be found.
    for (const char *key :
         {OverlayBriefingModel::understoodKey, OverlayBriefingModel::talkingPointsKey,
          OverlayBriefingModel::sharedAgendaKey})
        assistantTabFixture->defaults->setValue(QLatin1StringView(key), true);

    assistantTabFixture->say(
        {{u"Priya Raman"_s, u"Let us go through the launch budget before Friday."_s},
         {u"Ben Ortiz"_s, u"Marketing asked for another ten thousand for the event."_s}});
    MeetingOverlayState state(*assistantTabFixture->defaults);
    state.setTab(MeetingOverlayState::Tab::Assistant);
    // The content model is given the same state and preferences the test holds, so a fold clicked
    // in the view can be read back from the preferences further down.
    OverlayContentModel content(&state, assistantTabFixture->api.get(),
                                assistantTabFixture->auth.get());
    content.setDefaults(assistantTabFixture->defaults.get());
    auto live = assistantTabFixture->session(u"in_call"_s);
    content.setSource(OverlaySource::remote(live.get()));
    QTRY_COMPARE(live->transcription()->segmentCount(), 2);
    MeetingAssistantModel assistant;
    start(assistant, OverlayTabsFixture::meeting, live->transcription());
    waitPrepared(assistant);
    assistant.tuning()->setObjective(u"Get a <b>decision</b> on pricing"_s);
    content.setAssistant(&assistant);
    QCOMPARE(content.assistantTab()->briefing()->state(), BriefingState::Shown);

    // Made after the models and so destroyed before them: the view is gone by the time the models
    // it is bound to go.
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *view = qml.loadItem(QUrl(u"qrc:/Mivra/Overlay/OverlayContentView.qml"_s),
                                    {{u"model"_s, QVariant::fromValue(&content)}}, QSize(980, 560));
    QVERIFY2(view, qPrintable(qml.warnings().join(u'\n')));
    QmlHarness::fillWindow(view);
    QQuickWindow *window = view->window();
    window->setColor(QColor(0x20, 0x21, 0x24));

    // Service text stays text.
    QQuickItem *objective = QmlHarness::find(view, u"objectiveField"_s);
    QVERIFY(objective);
    // The objective was set with tags in it and must come back letter for letter. An editor that
    // read it as rich text would have made its own markup of it.
    QCOMPARE(objective->property("text").toString(), u"Get a <b>decision</b> on pricing"_s);
    QTRY_VERIFY(QmlHarness::find(view, u"understoodSection"_s)->isVisible());
    QList<QQuickItem *> items;
    collect(view, u"briefingItem"_s, items);
    // Two talking points and two agenda items, collected across the sections.
    QCOMPARE(items.size(), 4);

    // The header's type menu open over the tab, wide and narrow.
    QmlHarness::click(QmlHarness::find(view, u"meetingTypeChip"_s));
    // Tried again until the menu has opened. The menu stays open through the three widths below,
    // so the pictures show it at each of them.
    QTRY_VERIFY(option(window, u"Sales call"_s));
    for (const int width : {980, 460, 320}) {
        window->resize(width, 560);
        view->setSize(QSizeF(width, 560));
        // The items take their new places only after a layout pass. Measuring or grabbing straight
        // after the resize could still see the former width.
        QVERIFY(QmlHarness::laidOut(window));
        QVERIFY(QmlHarness::grab(
            window, TestSupport::outputPath(QStringLiteral("overlay-assistant-briefing-%1.png"))
                        .arg(width)));
        // The status gives way to the chips: never drawn under them.
        QQuickItem *status = QmlHarness::find(view, u"assistantStatus"_s);
        QQuickItem *chip = QmlHarness::find(view, u"meetingTypeChip"_s);
        QVERIFY(status && chip);
        // Beside the chips or above them, never under them; the chips never reach the icon.
        const QRectF chipRect = chip->mapRectToItem(view, chip->boundingRect());
        // A status that gives way may be hidden. If it is visible its width has to be above zero,
        // because an empty rectangle intersects nothing and a status squeezed to no width would
        // pass the overlap check alone.
        QVERIFY2(!status->isVisible() ||
                     (status->width() > 0 &&
                      !status->mapRectToItem(view, status->boundingRect()).intersects(chipRect)),
                 qPrintable(u"width %1: status %2 wide"_s.arg(width).arg(status->width())));
        QVERIFY2(chipRect.left() >= 14,
                 qPrintable(u"width %1: chip at %2"_s.arg(width).arg(chipRect.left())));
    }
    window->resize(980, 560);
    view->setSize(QSizeF(980, 560));
    // Picking an item reaches the assistant.
    QmlHarness::click(option(window, u"Sales call"_s));
    // One click sets three things: the type, the seat, which moves from "host" to the first seat
    // of sales, "seller", and the mark that the user chose.
    QCOMPARE(assistant.tuning()->meetingType(), AssistantMeetingType::Sales);
    QCOMPARE(assistant.tuning()->side(), u"seller"_s);
    QVERIFY(assistant.tuning()->wasCustomized());
    QTRY_COMPARE(QmlHarness::find(view, u"seatChip"_s)->property("title").toString(), u"Seller"_s);

    // A section's header is its title line, the content 8 below; a click folds it, and the
    // choice is kept.
    QQuickItem *agenda = QmlHarness::find(view, u"sharedAgendaSection"_s);
    QQuickItem *header = QmlHarness::find(agenda, u"foldHeader"_s);
    QCOMPARE(header->height(), QmlHarness::find(header, u"foldTitle"_s)->implicitHeight());
    QCOMPARE(QmlHarness::find(agenda, u"foldContent"_s)->y(), header->height() + 8);
    QmlHarness::click(QmlHarness::find(agenda, u"foldHeader"_s));
    // The flag was written as true at the top of the test, so reading false here shows that the
    // click stored it. An unset flag would give no value and fail as well.
    QCOMPARE(assistantTabFixture->defaults->boolean(
                 QLatin1StringView(OverlayBriefingModel::sharedAgendaKey)),
             std::optional<bool>(false));
    QTRY_VERIFY(!QmlHarness::find(agenda, u"foldContent"_s)->isVisible());

    // Typing into the objective reaches the assistant on each key.
    objective->setProperty("text", QString());
    // Key events go to the window's item with active focus, so without this the two letters would
    // not reach the field. The text was cleared first, so the result is exactly "ok".
    objective->forceActiveFocus();
    QTest::keyClick(window, 'o');
    QTest::keyClick(window, 'k');
    QCOMPARE(assistant.tuning()->objective(), u"ok"_s);

    // A card's kind icon has the kind's label as its tooltip.
    assistant.feed()->bookmark(5);
    // The bookmark gives the feed a card without a check being run, so this part does not depend
    // on what the service would suggest.
    QQuickItem *kind = nullptr;
    // The assignment is part of the condition, so the search is repeated until the card's item
    // exists, and the pointer found by the last try is kept.
    QTRY_VERIFY((kind = QmlHarness::find(view, u"suggestionKind"_s)));
    // Looked up as a plain QObject, as a tooltip need not be among the visual items that the
    // harness's search goes through.
    QObject *kindTip = kind->findChild<QObject *>(u"suggestionKindTip"_s);
    QVERIFY(kindTip);
    QVERIFY(!kindTip->property("text").toString().isEmpty());
    QCOMPARE(kindTip->property("text"), kind->parentItem()->property("kindLabel"));
    // Its done and dismiss icons stand at their own sizes, 8 after the text and 8 apart.
    QQuickItem *card = kind->parentItem();
    QQuickItem *done = QmlHarness::find(card, u"suggestionDone"_s);
    QQuickItem *dismiss = QmlHarness::find(card, u"suggestionDismiss"_s);
    QVERIFY(QmlHarness::laidOut(window));
    QCOMPARE(QSizeF(done->width(), done->height()), QSizeF(11, 11));
    QCOMPARE(QSizeF(dismiss->width(), dismiss->height()), QSizeF(10, 10));
    // Relies on the order of the card's children: the text column is the second. A child added
    // before it in the QML makes the distances below measure something else.
    const QQuickItem *texts = card->childItems().at(1);
    // Counted from the end of the text, the done icon spans 8 to 19 and the dismiss icon 27 to 37,
    // which is the card's right edge. The text therefore ends 37 before it.
    QCOMPARE(done->x() - (texts->x() + texts->width()), 8.0);
    QCOMPARE(dismiss->x() - (done->x() + done->width()), 8.0);
    QCOMPARE(dismiss->x() + dismiss->width(), card->width());
    // ... and the dismiss icon still takes a click just beside it (the card may be gone at once).
    const QPointer<QQuickItem> dismissed(card);
    // The icon is 10 wide and the click lands at 13, three to the right of it. It counts only if
    // the area that takes clicks is larger than the drawn icon. After this the card may be
    // deleted, so only the guarded pointer is used.
    QmlHarness::click(dismiss, QPointF(dismiss->width() + 3, 5));
    QTRY_VERIFY(dismissed.isNull() || !dismissed->isVisible());

    // The Ask sidebar before a first question: the hint and the meeting's suggested questions.
    window->resize(980, 560);
    view->setSize(QSizeF(980, 560));
    assistant.ask()->open();
    QTRY_VERIFY(QmlHarness::find(view, u"askContextChips"_s)->isVisible());
    // The sidebar slides in. At 1.0 it stands at its final place, and a picture taken sooner would
    // differ from run to run.
    QTRY_COMPARE(view->property("askProgress").toReal(), 1.0); // slid in
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(
        window, TestSupport::outputPath(QStringLiteral("overlay-assistant-ask-chips.png"))));
    // Narrow, the tab beside the sidebar keeps its menus off its icon.
    window->resize(560, 560);
    view->setSize(QSizeF(560, 560));
    QVERIFY(QmlHarness::laidOut(window));
    QVERIFY(QmlHarness::grab(
        window, TestSupport::outputPath(QStringLiteral("overlay-assistant-ask-chips-560.png"))));
    QVERIFY(QmlHarness::find(view, u"meetingTypeChip"_s)->mapToItem(view, QPointF(0, 0)).x() >= 14);
    // Back to the wide layout before the click, and laid out again, so that the chip is hit where
    // it stands now.
    window->resize(980, 560);
    view->setSize(QSizeF(980, 560));
    QVERIFY(QmlHarness::laidOut(window));
    QmlHarness::click(QmlHarness::find(view, u"askContextChip"_s));
    QCOMPARE(assistant.ask()->question(), u"Summarize this meeting"_s);

    // Read at the very end, so that a warning raised by a click, a resize or the sidebar counts as
    // well as one from loading.
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    assistant.stop();
}

// A failing assistant at the tab: its message (cut after four lines) from the first failure on,
// the pause notice once it pauses.
void OverlayAssistantTabTests::failuresShowAtTheTab()
{
    const QString tickRoute = u"/team/:teamId/reviews/:uriId/assistant/tick"_s;
    // The first sentence is what the test looks for. The repeated words add 40 times 25 letters,
    // which makes about a thousand, far more than four lines hold at a width of 460, so the text
    // is sure to be cut.
    const QString reason =
        u"The thinking service is down. "_s + u"Every word of the reason "_s.repeated(40);
    assistantTabFixture->service->override("POST", tickRoute,
                                           [reason](const auto &, LocalService::Reply &reply) {
                                               reply.error(500, u"internal"_s, reason);
                                           });
    assistantTabFixture->say(OverlayTabsFixture::budgetCall());
    auto live = assistantTabFixture->session(u"in_call"_s);
    QTRY_COMPARE(live->transcription()->segmentCount(), 4);
    // The test's own clock (made before the assistant that reads it): each later step comes once
    // the trigger's interval has passed.
    QDateTime now = QDateTime::currentDateTimeUtc();
    MeetingAssistantModel assistant;
    // The clock is captured by reference: adding to "now" later moves the assistant's time without
    // another call.
    assistant.setNow([&now] { return now; });
    startStepped(assistant, live->transcription());
    MeetingOverlayState state(*assistantTabFixture->defaults);
    state.setTab(MeetingOverlayState::Tab::Assistant);
    OverlayContentModel content(&state, assistantTabFixture->api.get(),
                                assistantTabFixture->auth.get());
    content.setDefaults(assistantTabFixture->defaults.get());
    content.setSource(OverlaySource::remote(live.get()));
    content.setAssistant(&assistant);

    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    QQuickItem *view = qml.loadItem(QUrl(u"qrc:/Mivra/Overlay/OverlayContentView.qml"_s),
                                    {{u"model"_s, QVariant::fromValue(&content)}}, QSize(460, 560));
    QVERIFY2(view, qPrintable(qml.warnings().join(u'\n')));
    QmlHarness::fillWindow(view);
    QQuickItem *error = QmlHarness::find(view, u"assistantError"_s);
    QQuickItem *paused = QmlHarness::find(view, u"assistantPaused"_s);
    QVERIFY(error && paused);
    // Neither notice may show before a check has run, even though the service is already set to
    // fail.
    QVERIFY(!error->isVisible() && !paused->isVisible());

    TestSupport::await(assistant.checks()->step());
    // Exactly one, which holds because the session's own loop was stopped and no other check could
    // fail beside this one.
    QCOMPARE(assistant.checks()->failureCount(), 1);
    QTRY_VERIFY(error->isVisible());
    QVERIFY(!paused->isVisible());
    QVERIFY(QmlHarness::laidOut(view->window()));
    const QString shown = error->property("text").toString();
    // The ellipsis at the end shows that the text was cut, the first sentence that it was cut from
    // the end and that the service's own reason is what the user reads.
    QVERIFY2(shown.endsWith(u"…"_s) && shown.contains(u"The thinking service is down."_s),
             qPrintable(shown));
    QCOMPARE(error->property("lineCount").toInt(), 4);

    // A word of the message selected copies with the copy key and with the right button's menu.
    const QPoint word = error->mapToScene(QPointF(20, 6)).toPoint();
    // A double click selects the word under the pointer. Which of the first two words that is
    // depends on the font, so either is accepted. The test for an empty selection is needed
    // because every string contains the empty one.
    QTest::mouseDClick(view->window(), Qt::LeftButton, Qt::NoModifier, word);
    const QString selected = error->property("selectedText").toString();
    QVERIFY2(u"The thinking"_s.contains(selected) && !selected.isEmpty(), qPrintable(selected));
    QTRY_VERIFY(error->hasActiveFocus());
    // Emptied so that the text found afterwards can only come from the copy key. It is emptied
    // once more before the menu is tried, or the menu would pass on what the key had copied.
    QGuiApplication::clipboard()->setText(QString());
    QTest::keyClick(view->window(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), selected);
    QGuiApplication::clipboard()->setText(QString());
    // The menu comes as the button goes down: a press held a while opens it too.
    QTest::mousePress(view->window(), Qt::RightButton, Qt::NoModifier, word);
    // Held for a second before the release, so the menu must outlast both the wait and the button
    // coming up again.
    QTest::qWait(1000);
    QTest::mouseRelease(view->window(), Qt::RightButton, Qt::NoModifier, word);
    QQuickItem *copyRow = nullptr;
    QTRY_VERIFY((copyRow = QmlHarness::find(view->window()->contentItem(), u"copyRow"_s)) &&
                copyRow->isVisible());
    QVERIFY(copyRow->isEnabled());
    QmlHarness::click(copyRow);
    // The same text as before the right click: opening the menu must not drop or move the
    // selection.
    QCOMPARE(QGuiApplication::clipboard()->text(), selected);
    QTRY_VERIFY(!copyRow->isVisible());

    // Three failures in a row pause it; the message stays.
    for (int i = 0; i < 2; ++i) {
        // Without this step in time the next check would not be due and would not reach the
        // service. One failure before the loop and two in it make the three that pause the
        // assistant.
        now = now.addSecs(30);
        TestSupport::await(assistant.checks()->step());
    }
    QTRY_VERIFY_WITH_TIMEOUT(paused->isVisible(), 30000);
    QVERIFY(error->isVisible());
    QVERIFY(QmlHarness::grab(view->window(),
                             TestSupport::outputPath(u"overlay-assistant-failing.png"_s)));
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
    assistant.stop();
    // The service goes on to other tests, and those that run checks need its own answers on this
    // route, as the one with the spoken promise does.
    assistantTabFixture->service->dropOverride("POST", tickRoute);
}

void OverlayAssistantTabTests::aSpokenPromiseBecomesACard_data()
{
    QTest::addColumn<bool>("reminders");
    QTest::addColumn<QString>("kind");
    QTest::newRow("a reminder") << true << u"Reminder"_s;
    // The same words are said in both rows. With its kind switched off the promise is not dropped
    // but comes as a card of another kind.
    QTest::newRow("reminders switched off: a question") << false << u"Ask this"_s;
}

// What is said in a call the notetaker records, as the service recognises it (lower case, no
// punctuation), reaches the overlay's assistant: a spoken promise gives a card of a kind the
// seat takes within a few checks of the call's one assistant.
void OverlayAssistantTabTests::aSpokenPromiseBecomesACard()
{
    QFETCH(bool, reminders);
    QFETCH(QString, kind);
    // A meeting with no finished transcript: its live lines are what the service heard so far.
    const QString meeting = u"harbor-pilot-kickoff"_s;
    LocalService::Server &service = *assistantTabFixture->service;
    // Replaces the meeting's whole transcript each time, so the caller passes all lines said so
    // far and not just the new ones. The ids and times follow from the position: the third line is
    // "live-2", from 12000 to 17000 ms. Lines at even positions are spoken by S1, at odd ones by
    // S2.
    const auto hear = [&service, &meeting](const QStringList &said) {
        QJsonArray segments;
        for (int i = 0; i < said.size(); ++i)
            segments.append(QJsonObject{{u"id"_s, u"live-%1"_s.arg(i)},
                                        {u"startMs"_s, i * 6000},
                                        {u"endMs"_s, i * 6000 + 5000},
                                        {u"speaker"_s, i % 2 ? u"S2"_s : u"S1"_s},
                                        {u"text"_s, said[i]}});
        QJsonObject live = service.state().value(u"liveTranscripts"_s).toObject();
        live.insert(meeting,
                    QJsonObject{{u"segments"_s, segments},
                                {u"speakers"_s,
                                 QJsonObject{{u"S1"_s, QJsonObject{{u"name"_s, u"Dana Moss"_s}}},
                                             {u"S2"_s, QJsonObject{{u"name"_s, u"Priya Nair"_s}}}}},
                                {u"streaming"_s, true}});
        // The object read above is a copy, so nothing reaches the service's state until it is put
        // back. Transcripts of other meetings in it are carried along unchanged.
        service.state().insert(u"liveTranscripts"_s, live);
    };
    QStringList said{u"thanks everyone for joining the pilot kickoff"_s,
                     u"we have three depots lined up for the first month"_s};
    hear(said);

    const Review review = Review::fromJson(QJsonObject{{u"id"_s, u"rv_11"_s},
                                                       {u"uriId"_s, meeting},
                                                       {u"title"_s, u"Harbor Freight pilot"_s},
                                                       {u"status"_s, u"in_call"_s}});
    RemoteLiveSession session(review);
    session.transcription()->start(assistantTabFixture->api.get(), assistantTabFixture->team(),
                                   meeting, 0.25);
    QTRY_COMPARE(session.transcription()->segmentCount(), 2);

    // The program's assistant for the call, on the test's clock: the test runs its checks.
    DesktopPrefs::shared().setVoiceWakeOnDevice(false);
    QDateTime now = QDateTime::currentDateTimeUtc();
    CallAssistantHost host(assistantTabFixture->api.get(), assistantTabFixture->auth.get(),
                           assistantTabFixture->defaults.get());
    // Set before the session is handed over, so that the assistant made for the call already has
    // the test's clock and timings.
    host.setModelSetup([&now](MeetingAssistantModel *model) {
        model->setNow([&now] { return now; });
        MeetingAssistantModel::Timings timings;
        // One hour in milliseconds. The assistant's own loop thus does not come round during the
        // test, and the checks counted below are those the test steps itself.
        timings.stepMs = 3600 * 1000;
        model->setTimings(timings);
    });
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    // Built on the harness's engine and declared after it, so it is destroyed first. The order
    // below matters too: the overlay learns of the host, the host of the session, and then the
    // overlay is shown.
    MeetingOverlayController overlay(assistantTabFixture->api.get(),
                                     assistantTabFixture->auth.get(), &qml.engine(),
                                     assistantTabFixture->defaults.get());
    overlay.setCallAssistant(&host);
    host.setRemoteSession(&session);
    overlay.show(OverlaySource::remote(&session));
    MeetingAssistantModel *assistant = overlay.assistant();
    QVERIFY(assistant);
    QVERIFY(OverlayTabsFixture::prepared(*assistant));
    // The key under which switching a kind off is stored for this type and seat. It is noted here
    // so that the entry can be removed at the end.
    const QString seat = AssistantKindPreferences::storageKey(assistant->tuning()->meetingType(),
                                                              assistant->tuning()->side());
    if (!reminders)
        assistant->tuning()->toggleKind(AssistantSuggestionKind::Reminder);
    OverlayAssistantModel *tab = overlay.content()->assistantTab();
    // Cards are picked by the label the tab shows, so cards of other kinds neither count nor
    // disturb.
    const auto cardsOfKind = [tab, &kind] {
        QStringList out;
        for (int row = 0; row < tab->rowCount(); ++row)
            if (tab->index(row).data(OverlayAssistantModel::KindLabelRole).toString() == kind)
                out << tab->index(row).data(OverlayAssistantModel::TextRole).toString();
        return out;
    };
    // A first check over the two opening lines, in which nobody promises anything. It shows that
    // the card found later comes from the promise and was not there before.
    TestSupport::await(assistant->checks()->step());
    QCOMPARE(assistant->checks()->checksRun(), 1);
    QCOMPARE(tab->rowCount(), 0);

    // Someone promises something: a reminder of it within the next few checks.
    said << u"i will send the depot schedule to priya after the call"_s
         << u"sounds good we can review it on friday"_s;
    hear(said);
    QTRY_COMPARE(session.transcription()->segmentCount(), 4);
    // Up to three checks, 30 seconds apart on the test's clock, and none after the first that
    // gives the card. The service is not tied to the very next check, but the card must come
    // within those 90 seconds.
    for (int check = 0; check < 3 && cardsOfKind().isEmpty(); ++check) {
        now = now.addSecs(30);
        TestSupport::await(assistant->checks()->step());
    }
    // Looked at before the cards, so that a failing service is reported as such and not as a
    // missing card.
    QCOMPARE(assistant->checks()->failureCount(), 0);
    const QStringList cards = cardsOfKind();
    QCOMPARE(cards.size(), 1);
    QVERIFY2(cards.first().contains(u"send the depot schedule to priya"_s),
             qPrintable(cards.first()));
    overlay.hide();
    // Taken from the host while the session is still alive.
    host.setRemoteSession(nullptr);
    // Removes what the toggle stored, so a later test with the same type and seat starts with
    // reminders on again.
    assistantTabFixture->defaults->remove(seat);
    // This preference belongs to the whole program and not to the fixture, so it is put back by
    // hand.
    DesktopPrefs::shared().setVoiceWakeOnDevice(true);
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}

void OverlayAssistantTabTests::notetakerPillDrawsItsHideIcon()
{
    // The notetaker's call after a detected one: its hide button sits right of the assistant's
    // chips, which appear as the overlay makes the call's assistant.
    QmlHarness qml;
    qml.engine().addImportPath(u"qrc:/"_s);
    // Uses the harness's engine and is declared after it, so the overlay's windows are gone before
    // the engine is.
    MeetingOverlayController overlay(assistantTabFixture->api.get(),
                                     assistantTabFixture->auth.get(), &qml.engine(),
                                     assistantTabFixture->defaults.get());
    overlay.show(OverlaySource::detected(
        {DetectedMeeting::Platform::zoom, u"Zoom Meeting"_s, std::nullopt, true}));
    // The first source has to be really on screen before the switch. The test is about an icon
    // that comes into a pill already drawn, not into a new one.
    QVERIFY(QTest::qWaitForWindowExposed(overlay.toolbarWindow()));
    QVERIFY(QmlHarness::laidOut(overlay.toolbarWindow()));
    const Review review = Review::fromJson(QJsonObject{{u"id"_s, u"rv_01"_s},
                                                       {u"uriId"_s, OverlayTabsFixture::meeting},
                                                       {u"title"_s, u"Weekly product sync"_s},
                                                       {u"status"_s, u"recording"_s}});
    RemoteLiveSession session(review);
    // Shown over the detected call without hiding first, so the open pill changes its source in
    // place.
    overlay.show(OverlaySource::remote(&session));
    QQuickWindow *window = overlay.toolbarWindow();
    QQuickItem *hide = QmlHarness::find(window, u"hideButton"_s);
    QVERIFY(hide && hide->isVisible());
    QVERIFY(QmlHarness::laidOut(window));

    // The cross is drawn where the button is: light strokes on the dark pill.
    // (A picture of the window is taken first, as the picture tests do: the icon must survive
    // a second frame too.)
    QVERIFY(QmlHarness::grab(window, TestSupport::outputPath(QStringLiteral(
                                         "overlay-pill-notetaker-after-detected.png"))));
    // Kept outside the lambda so that the message of a failed wait can tell the count of the last
    // try.
    int light = 0;
    // Each try draws a new frame and counts again from zero, so an icon that comes a little late
    // is still found.
    const auto drawn = [&] {
        const QImage shot = window->grabWindow();
        const QRect area = hide->mapRectToScene(hide->boundingRect()).toAlignedRect();
        light = 0;
        // The last row and column are included, because a QRect's bottom and right are its last
        // pixels: a height of 10 from 5 ends at 14.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                light += qGray(shot.pixel(x, y)) > 110;
        // At least seven light pixels are asked for, so a few stray ones at the button's edge do
        // not pass for the cross.
        return light > 6;
    };
    QTRY_VERIFY2(drawn(), qPrintable(u"%1 light pixels in the hide button"_s.arg(light)));
    overlay.hide();
    QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warnings().join(u'\n')));
}
