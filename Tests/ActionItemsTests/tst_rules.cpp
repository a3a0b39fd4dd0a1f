/*
 * Runs the board's rules on small items built from JSON and compares whole results: id lists,
 * labels, exact request bytes. A test with a matching data function runs once per row, and its
 * QFETCH names must equal the column names. In many rows a null QString means that a value is
 * absent while an empty one is a real value, and the test bodies turn the null into an unset
 * optional or a left-out JSON key. The filter, option and label tests share one board of five
 * items, built afresh on each call, so a change to it moves the expected values of all three.
 */
#include "ActionItemsTests.h"

#include "Features/ActionItems/ActionItemsRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace ActionItemsRules;

namespace {

// An item from a compact description: "id status [sortOrder]" plus optional JSON fields.
ActionItem item(const QString &id, const QString &status, QJsonObject more = {})
{
    // Inserting replaces a key that is already there, so an id or status inside `more` loses to
    // the arguments. The text works the other way round: it falls back to the id only when `more`
    // brings none.
    more.insert(QStringLiteral("id"), id);
    more.insert(QStringLiteral("status"), status);
    if (!more.contains(QStringLiteral("text")))
        more.insert(QStringLiteral("text"), id);
    // Going through fromJson means the tests also cover how absent keys are read, such as a
    // sortOrder that was never sent.
    return ActionItem::fromJson(more);
}

// A null title leaves the key out, but an empty one is written as an empty string: meeting("m2",
// "") carries a title that is there and blank, which the grouping test relies on. An empty callAt
// is left out like a null one.
QJsonObject meeting(const QString &id, const QString &title = {}, const QString &callAt = {})
{
    QJsonObject ref{{QStringLiteral("id"), id}};
    if (!title.isNull())
        ref.insert(QStringLiteral("title"), title);
    if (!callAt.isEmpty())
        ref.insert(QStringLiteral("callAt"), callAt);
    return ref;
}

// Each part left null stays out of the object, so contact({}, "Zoe") is a contact with a name and
// no id, and contact("c9") has nothing but its id.
QJsonObject contact(const QString &id, const QString &name = {}, const QString &email = {})
{
    QJsonObject c;
    if (!id.isNull())
        c.insert(QStringLiteral("id"), id);
    if (!name.isNull())
        c.insert(QStringLiteral("displayName"), name);
    if (!email.isNull())
        c.insert(QStringLiteral("email"), email);
    return c;
}

// Reduces items to their ids, so that one comparison checks both which items came back and in what
// order.
QStringList ids(const QList<ActionItem> &items)
{
    QStringList out;
    for (const ActionItem &i : items)
        out << i.id;
    return out;
}

// The items the filter tables run over.
QList<ActionItem> board()
{
    // The overlaps are deliberate: a and b share meeting m1, one by reference and one by bare
    // reviewId; a and d share contact c1; the labels of b and c differ only in case; c and e name
    // no owner; e has no assignee. Since a comes before b, m1 gets the title "Sync".
    return {
        item("a", "open",
             {{"review", meeting("m1", "Sync")},
              {"assigneeContact", contact("c1", "Ben")},
              {"ownerText", "Ana"}}),
        item("b", "completed",
             {{"reviewId", "m1"}, {"assigneeLabel", "Design"}, {"ownerText", "Ana"}}),
        item("c", "dismissed", {{"review", meeting("m2")}, {"assigneeLabel", "design"}}),
        item("d", "open", {{"assigneeContact", contact("c1", "Ben")}, {"ownerText", "Chen"}}),
        // A meeting reference without an id: its reviewId counts.
        item("e", "open", {{"review", QJsonObject{{"title", "Crit"}}}, {"reviewId", "m3"}}),
    };
}

} // namespace

void ActionItemsRulesTests::boardOrder()
{
    // A open 2, B completed without order, C dismissed 1, D unknown status 1, E open 1.
    const QList<ActionItem> items{item("A", "open", {{"sortOrder", 2}}), item("B", "completed"),
                                  item("C", "dismissed", {{"sortOrder", 1}}),
                                  item("D", "blocked", {{"sortOrder", 1}}),
                                  item("E", "open", {{"sortOrder", 1}})};
    // D's unknown status sorts with the open items. It ties with E at order 1 and stays first
    // because it was given first; A follows with 2. C's order of 1 does not lift it over the
    // completed B, as status counts before order.
    QCOMPARE(ids(sorted(items)), (QStringList{"D", "E", "A", "B", "C"}));
    // Negative orders come first; equal keys keep their order.
    const QList<ActionItem> more{item("x", "open"), item("y", "open", {{"sortOrder", -1}}),
                                 item("z", "open", {{"sortOrder", 0}})};
    // x has no sortOrder and ties with z's 0, so a missing order counts as 0; y's -1 goes before
    // both.
    QCOMPARE(ids(sorted(more)), (QStringList{"y", "x", "z"}));
}

void ActionItemsRulesTests::filters_data()
{
    QTest::addColumn<QString>("meeting");
    QTest::addColumn<QString>("assignee");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("expected");
    // Null, not empty: the test turns null into an unset filter, whereas an empty string would
    // become a filter on empty text.
    const QString off;
    QTest::newRow("none") << off << off << off << off << QStringList{"a", "b", "c", "d", "e"};
    QTest::newRow("meeting by reference or reviewId")
        << "m1" << off << off << off << QStringList{"a", "b"};
    QTest::newRow("reference without id falls back")
        << "m3" << off << off << off << QStringList{"e"};
    // An assignee filter is a key with a prefix, "contact:" and an id or "label:" and the text, so
    // a label can not be mistaken for a contact's id.
    QTest::newRow("contact key") << off << "contact:c1" << off << off << QStringList{"a", "d"};
    // c carries "design" in lower case and must not match.
    QTest::newRow("label keeps its case")
        << off << "label:Design" << off << off << QStringList{"b"};
    QTest::newRow("unassigned") << off << "assignee:unassigned" << off << off << QStringList{"e"};
    // Items without ownerText are found under the name "Unknown", here c and e.
    QTest::newRow("owner Unknown") << off << off << "Unknown" << off << QStringList{"c", "e"};
    QTest::newRow("status") << off << off << off << "open" << QStringList{"a", "d", "e"};
    // The filters narrow each other: meeting m1 leaves a and b, and the contact then leaves a
    // alone, which also passes the owner and the status.
    QTest::newRow("all together") << "m1"
                                  << "contact:c1"
                                  << "Ana"
                                  << "open" << QStringList{"a"};
    // m2 has one item, c, and it is dismissed, so asking for open ones leaves an empty list.
    QTest::newRow("nothing matches") << "m2" << off << off << "open" << QStringList{};
}

void ActionItemsRulesTests::filters()
{
    QFETCH(QString, meeting);
    QFETCH(QString, assignee);
    QFETCH(QString, owner);
    QFETCH(QString, status);
    auto value = [](const QString &text) {
        return text.isNull() ? std::nullopt : std::optional<QString>(text);
    };
    // The values go in by position and all have the same type, so two swapped ones would still
    // compile: the order must stay meeting, assignee, owner, status.
    const Filters f{value(meeting), value(assignee), value(owner), value(status)};
    QTEST(ids(filtered(board(), f)), "expected");
}

void ActionItemsRulesTests::optionLists()
{
    // The meeting options are expected by title, Crit, Sync, Untitled meeting, although the board
    // meets them in the order m1, m2, m3.
    const QList<ActionItem> items = board();
    // m1's first item names it; b's bare reviewId would have said "Untitled meeting".
    QCOMPARE(meetingOptions(items),
             (QList<MeetingOption>{{"m3", "Crit"}, {"m1", "Sync"}, {"m2", "Untitled meeting"}}));
    // The first item of a meeting that carries only its id names it "Untitled meeting".
    const QList<ActionItem> bare{item("p", "open", {{"reviewId", "m9"}}),
                                 item("q", "open", {{"review", meeting("m9", "Later title")}})};
    QCOMPARE(meetingOptions(bare), (QList<MeetingOption>{{"m9", "Untitled meeting"}}));

    // Keys differing in case stay apart; labels equal but for case keep the order met.
    QCOMPARE(assigneeOptions(items),
             (QList<AssigneeOption>{{"contact:c1", "Ben"},
                                    {"label:Design", "Design"},
                                    {"label:design", "design"},
                                    {"assignee:unassigned", "Unassigned"}}));
    // A contact with a name but no id gives the unassigned key with its name.
    const QList<ActionItem> named{item("n", "open", {{"assigneeContact", contact({}, "Zoe")}}),
                                  item("u", "open")};
    // Both items share the unassigned key, so they make one option, and the first item's "Zoe"
    // wins over the "Unassigned" that u alone would give.
    QCOMPARE(assigneeOptions(named), (QList<AssigneeOption>{{"assignee:unassigned", "Zoe"}}));

    // Ana owns two items and is listed once; c and e, without an owner, share the one "Unknown".
    QCOMPARE(ownerOptions(items), (QStringList{"Ana", "Chen", "Unknown"}));
    QVERIFY(ownerOptions({}).isEmpty());
    // Sorted in the user's language: "Ö" follows "Z" in Swedish and goes with "O" in English.
    const QList<ActionItem> owners{item("z", "open", {{"ownerText", "Zoe"}}),
                                   item("o", "open", {{"ownerText", QStringLiteral("\u00D6sten")}}),
                                   item("l", "open", {{"ownerText", "olle"}})};
    // A default-constructed QLocale takes the current default, kept here so that it can be put
    // back. Both lists are made before it is restored and compared only afterwards: a failing
    // QCOMPARE returns from the function, and would otherwise leave the Swedish locale to the
    // tests that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    const QStringList swedish = ownerOptions(owners);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList english = ownerOptions(owners);
    QLocale::setDefault(before);
    // "olle" goes before "Zoe" in both languages, which a plain comparison of character codes
    // would reverse, as capitals come before small letters there.
    QCOMPARE(swedish, (QStringList{"olle", "Zoe", QStringLiteral("\u00D6sten")}));
    QCOMPARE(english, (QStringList{"olle", QStringLiteral("\u00D6sten"), "Zoe"}));
    QCOMPARE(statusOptions().size(), 3);
}

void ActionItemsRulesTests::filterLabels_data()
{
    QTest::addColumn<QString>("meeting");
    QTest::addColumn<QString>("assignee");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("labels");
    const QString off;
    // With a filter off, its trigger shows the filter's own name; the owner's reads "Requested
    // by".
    QTest::newRow("all off") << off << off << off << off
                             << QStringList{"Meeting", "Assignee", "Requested by", "Status"};
    QTest::newRow("chosen") << "m1"
                            << "label:Design"
                            << "Ana"
                            << "completed" << QStringList{"Sync", "Design", "Ana", "Completed"};
    // A meeting or assignee that is not among the options falls back to the filter's name. An
    // owner is shown as given, known or not. "Open" with a capital is not the status "open", so it
    // falls back too.
    QTest::newRow("unknown values")
        << "gone"
        << "contact:zz"
        << "Nobody"
        << "Open" << QStringList{"Meeting", "Assignee", "Nobody", "Status"};
}

void ActionItemsRulesTests::filterLabels()
{
    QFETCH(QString, meeting);
    QFETCH(QString, assignee);
    QFETCH(QString, owner);
    QFETCH(QString, status);
    auto value = [](const QString &text) {
        return text.isNull() ? std::nullopt : std::optional<QString>(text);
    };
    const QList<ActionItem> items = board();
    // The meeting and assignee filters hold keys, so their labels need the option lists to find a
    // title or name; the owner and status labels are made from the value alone.
    const QStringList labels{meetingFilterLabel(value(meeting), meetingOptions(items)),
                             assigneeFilterLabel(value(assignee), assigneeOptions(items)),
                             ownerFilterLabel(value(owner)), statusFilterLabel(value(status))};
    QTEST(labels, "labels");
}

void ActionItemsRulesTests::dropdownPlacement_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("triggerX");
    QTest::addColumn<double>("x");
    // An x of 572 leaves 328 up to the right edge of 900. A trigger at 100 is left of that limit
    // and keeps its place. At a width of 300 the same limit would be -28, and the result stops at
    // 8 instead.
    QTest::newRow("pulled left near the right edge") << 900.0 << 700.0 << 572.0;
    QTest::newRow("at its trigger") << 900.0 << 100.0 << 100.0;
    QTest::newRow("narrow screen") << 300.0 << 150.0 << 8.0;
}

void ActionItemsRulesTests::dropdownPlacement()
{
    QFETCH(double, width);
    QFETCH(double, triggerX);
    QTEST(dropdownX(width, triggerX), "x");
}

void ActionItemsRulesTests::grouping()
{
    // m1 and m3 have the same date, so only the order of their first items separates them. "old2"
    // names m1 by reviewId alone and comes after other meetings' items, yet must join "old" in one
    // group. m4 is known by its id only and so has neither title nor date.
    const QList<ActionItem> visible{
        item("old", "open", {{"review", meeting("m1", "Old", "2025-03-01T10:00:00Z")}}),
        item("loose", "open"),
        item("new", "open", {{"review", meeting("m2", "", "2025-03-04T15:05:00Z")}}),
        item("tieB", "open", {{"review", meeting("m3", "B", "2025-03-01T10:00:00Z")}}),
        item("undated", "completed", {{"reviewId", "m4"}}),
        item("old2", "dismissed", {{"reviewId", "m1"}}),
    };
    const QList<MeetingGroup> got = groups(visible);
    QStringList order, titles;
    for (const MeetingGroup &g : got) {
        order << g.id;
        titles << g.title;
    }
    // Newest first; equal dates keep the order their first items came in; undated last.
    QCOMPARE(order, (QStringList{"m2", "m1", "m3", "no-meeting", "m4"}));
    // An empty title, as m2 has, and one never sent, as for m4, both read "Untitled meeting";
    // items with no meeting at all get a heading of their own.
    QCOMPARE(titles, (QStringList{"Untitled meeting", "Old", "B", "No linked meeting",
                                  "Untitled meeting"}));
    // The comparison of the order above ends the test unless there are exactly five groups, so the
    // indexes used from here on exist.
    QCOMPARE(ids(got.at(1).items), (QStringList{"old", "old2"}));
    // The expected text comes from groupDateLabel itself: this checks only that the group uses its
    // meeting's date, while the wording is checked in dateLabel().
    QCOMPARE(got.at(0).dateLabel, groupDateLabel(QDateTime::fromString(
                                      QStringLiteral("2025-03-04T15:05:00Z"), Qt::ISODate)));
    QVERIFY(!got.at(4).dateLabel);

    // The owner called exactly "Unknown" gives way to the first item's requester.
    QJsonObject ref = meeting("m5", "Crit");
    // The user has a picture but no name, which is what makes the label fall back to "Dana"; the
    // picture must still be kept.
    ref.insert(QStringLiteral("user"), QJsonObject{{"pictureUrl", "https://x.example/p.png"}});
    const MeetingGroup g =
        groups({item("i", "open", {{"review", ref}, {"ownerText", "Dana"}})}).first();
    QCOMPARE(g.avatarLabel, QStringLiteral("Dana"));
    QCOMPARE(g.avatarUrl, std::optional<QString>(QStringLiteral("https://x.example/p.png")));
}

void ActionItemsRulesTests::dateLabel()
{
    // The tests run with TZ=UTC.
    const QDateTime at(QDate(2025, 3, 4), QTime(15, 5), Qt::UTC);
    QCOMPARE(groupDateLabel(at), QStringLiteral("Tue, Mar 4, 2025 \u00B7 3:05 PM"));
    QCOMPARE(taskCount(1), QStringLiteral("1 Task"));
    QCOMPARE(taskCount(3), QStringLiteral("3 Tasks"));
}

void ActionItemsRulesTests::sectionsAndToggles()
{
    // "weird" lands in the open section, in line with the board's order, and b stays ahead of d as
    // given.
    const Sections s = sections(
        {item("a", "completed"), item("b", "weird"), item("c", "dismissed"), item("d", "open")});
    QCOMPARE(ids(s.open), (QStringList{"b", "d"}));
    QCOMPARE(ids(s.completed), QStringList{"a"});
    QCOMPARE(ids(s.dismissed), QStringList{"c"});
    // The checkbox of a dismissed item completes it; dismissing a completed one dismisses it.
    QCOMPARE(toggledStatus(QStringLiteral("dismissed")), QStringLiteral("completed"));
    // Each toggle goes back to "open" from the status it sets itself and moves the other closed
    // status to its own, so neither needs to know where the item was before.
    QCOMPARE(toggledStatus(QStringLiteral("completed")), QStringLiteral("open"));
    QCOMPARE(dismissToggledStatus(QStringLiteral("completed")), QStringLiteral("dismissed"));
    QCOMPARE(dismissToggledStatus(QStringLiteral("dismissed")), QStringLiteral("open"));
}

// Stamps are read into seconds and written again, so parts over 59 carry: "99:99:99" is 356400 +
// 5940 + 99 = 362439 seconds, shown as 100:40:39. Minutes get two digits, and hours appear only
// when there are any.
void ActionItemsRulesTests::rowTexts_data()
{
    QTest::addColumn<QString>("start"); // null: absent
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("label"); // null: none
    const QString none;
    QTest::newRow("seconds") << "75" << none << "01:15";
    QTest::newRow("hours") << "1:02:05"
                           << "1:03:00"
                           << "1:02:05 - 1:03:00";
    // An empty start hides the label even though there is an end; an empty end, further down, only
    // drops the second half.
    QTest::newRow("empty start") << ""
                                 << "1:00" << none;
    // Text that can not be read as a time is shown as it was stored rather than hidden.
    QTest::newRow("unreadable kept") << "soon"
                                     << "later"
                                     << "soon - later";
    QTest::newRow("empty end") << "0:30"
                               << ""
                               << "00:30";
    // A time before the start reads as the start, a time past 64 bits as the clock's end, and
    // an end before its start is shown as stored; only a time that is no number hides the span.
    QTest::newRow("negative end") << "99:99:99"
                                  << "-5"
                                  << "100:40:39 - 00:00";
    QTest::newRow("negative start") << "-1:00" << none << "00:00";
    // The clock ends at 9.2e18 seconds, just under the 64-bit limit: 2555555555555555 hours, 33
    // minutes and 20 seconds make exactly that number.
    QTest::newRow("huge start") << "1e30" << none << "2555555555555555:33:20";
    QTest::newRow("huge end") << "0:10"
                              << "1e300"
                              << "00:10 - 2555555555555555:33:20";
    // 1e308 is still a finite double, but as minutes it is multiplied by 60 and overflows to
    // infinity, unlike 1e30 above, which is merely capped.
    QTest::newRow("start not finite") << "1e308:00" << none << none;
    // An end that overflows hides the whole span, although the start alone could be shown.
    QTest::newRow("end not finite") << "0:10"
                                    << "1e308:00" << none;
    QTest::newRow("end before start") << "2:00"
                                      << "1:00"
                                      << "02:00 - 01:00";
    QTest::newRow("end equal to start") << "1:00"
                                        << "1:00"
                                        << "01:00 - 01:00";
}

void ActionItemsRulesTests::rowTexts()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    // Null values stay out of the JSON, so that "empty start" and "empty end" test a key that is
    // there with empty text, not a missing one.
    QJsonObject json;
    if (!start.isNull())
        json.insert(QStringLiteral("tsStart"), start);
    if (!end.isNull())
        json.insert(QStringLiteral("tsEnd"), end);
    const std::optional<QString> got = timestampLabel(item("t", "open", json));
    QFETCH(QString, label);
    // Whether there is a label is settled first; the text is read only when there is one.
    QCOMPARE(got.has_value(), !label.isNull());
    if (got)
        QCOMPARE(*got, label);
}

void ActionItemsRulesTests::assigneeInitials_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("initials");
    QTest::newRow("nobody") << QJsonObject{} << "U";
    // Without a display name the e-mail address supplies the initial.
    QTest::newRow("contact with only an e-mail")
        << QJsonObject{{"assigneeContact", contact("c1", {}, "zoe@x.example")}} << "Z";
    // Two words still give one letter, in upper case.
    QTest::newRow("a label") << QJsonObject{{"assigneeLabel", "design team"}} << "D";
    // The first character as a reader sees it, never half of one.
    QTest::newRow("starts with an emoji")
        << QJsonObject{{"assigneeLabel", QStringLiteral("\U0001F680 Launch crew")}}
        << QStringLiteral("\U0001F680");
    // The letter and its combining accent are two code units but one visible character: both must
    // be taken, and the letter raised to upper case. Taking the first unit alone would give a bare
    // "E".
    QTest::newRow("accent written apart")
        << QJsonObject{{"assigneeContact", contact("c2", QStringLiteral("e\u0301lise"))}}
        << QStringLiteral("E\u0301");
}

void ActionItemsRulesTests::assigneeInitials()
{
    QFETCH(QJsonObject, json);
    QFETCH(QString, initials);
    // The test method has the rule's name and hides it inside the class, so the namespace has to
    // be written out despite the using directive; prefill() needs the same.
    QCOMPARE(ActionItemsRules::assigneeInitials(item("t", "open", json)), initials);
}

void ActionItemsRulesTests::prefill_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("shown"); // the contact's name or the label
    // A contact without an id can not be sent as one, so the label takes over and the name "X" is
    // dropped.
    QTest::newRow("contact without id but a label")
        << QJsonObject{{"assigneeContact", contact({}, "X")}, {"assigneeLabel", "Ops"}}
        << int(AssigneeMode::Label) << "Ops";
    // With an id the contact wins over the label, and its e-mail address stands in for the missing
    // name.
    QTest::newRow("contact with id and label")
        << QJsonObject{{"assigneeContact", contact("c9", {}, "z@x.example")},
                       {"assigneeLabel", "Ops"}}
        << int(AssigneeMode::Contact) << "z@x.example";
    QTest::newRow("contact without name or mail") << QJsonObject{{"assigneeContact", contact("c9")}}
                                                  << int(AssigneeMode::Contact) << "Contact";
    // The label is prefilled untrimmed, so the mode stays Label; trimming happens only when the
    // request is made, where a blank label is left out.
    QTest::newRow("blank label still a label")
        << QJsonObject{{"assigneeLabel", "  "}} << int(AssigneeMode::Label) << "  ";
    QTest::newRow("nobody") << QJsonObject{} << int(AssigneeMode::Unassigned) << "";
}

void ActionItemsRulesTests::prefill()
{
    QFETCH(QJsonObject, json);
    const EditorPrefill fill = ActionItemsRules::prefill(item("p", "open", json));
    QTEST(int(fill.mode), "mode");
    // Only one of the two is looked at: a prefilled contact's name, or else the label, which is
    // empty when nobody is assigned.
    QTEST(fill.contact ? fill.contact->name : fill.label, "shown");
}

void ActionItemsRulesTests::memberContact_data()
{
    QTest::addColumn<QString>("memberEmail");  // null: none
    QTest::addColumn<QStringList>("contacts"); // id|userId|email, "-" for none
    QTest::addColumn<QString>("expected");     // empty: no match
    const QString none;
    // c1 comes first and has the member's e-mail address, yet c2 wins: user ids are tried over the
    // whole list before any address.
    QTest::newRow("by user id first")
        << "ben@x.example" << QStringList{"c1|-|ben@x.example", "c2|u1|-"} << "c2";
    QTest::newRow("by e-mail, case aside")
        << "Ben@X.example" << QStringList{"c1|u7|-", "c3|-|ben@x.example"} << "c3";
    // Two missing addresses must not count as equal, or a member without one would be matched to
    // c1.
    QTest::newRow("no e-mail never matches a contact lacking one")
        << none << QStringList{"c1|-|-", "c2|u7|-"} << "";
    QTest::newRow("no e-mail, by user id") << none << QStringList{"c1|-|-", "c2|u1|-"} << "c2";
}

void ActionItemsRulesTests::memberContact()
{
    QFETCH(QString, memberEmail);
    QFETCH(QStringList, contacts);
    TeamMemberUser member;
    // The rows' "u1" refers to this id; "u7" stands for somebody else's.
    member.id = QStringLiteral("u1");
    if (!memberEmail.isNull())
        member.email = memberEmail;
    QList<TeamContact> list;
    for (const QString &line : contacts) {
        // Each line needs both bars, as all three pieces are read by index; "-" leaves the
        // optional field unset instead of empty.
        const QStringList f = line.split(u'|');
        TeamContact c;
        c.id = f.at(0);
        if (f.at(1) != QLatin1String("-"))
            c.userId = f.at(1);
        if (f.at(2) != QLatin1String("-"))
            c.email = f.at(2);
        list << c;
    }
    const std::optional<TeamContact> got = contactForMember(member, list);
    // No match gives a null QString, which compares equal to the empty text the rows expect.
    QTEST(got ? got->id : QString(), "expected");
}

void ActionItemsRulesTests::requestBodies_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("reviewId"); // null: none
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("contactId"); // null: none
    QTest::addColumn<QString>("label");
    // The body is compared byte for byte, so the order of the keys counts too: reviewId, text,
    // description, then the assignee. That is not the alphabetical order in which a QJsonObject
    // would write them.
    QTest::addColumn<QByteArray>("create");
    const QString none;
    QTest::newRow("trimmed, everything")
        << " \tShip it\t "
        << "\n notes \n"
        << "rv1" << int(AssigneeMode::Contact) << "c1"
        << ""
        << QByteArray(R"({"reviewId":"rv1","text":"Ship it","description":"notes",)"
                      R"("assigneeContactId":"c1"})");
    // The mode decides what is sent: the contact id c1 is still passed in but must not reach the
    // body, and the label goes out trimmed.
    QTest::newRow("label mode sends only the label")
        << "T"
        << "" << none << int(AssigneeMode::Label) << "c1"
        << "  Ops " << QByteArray(R"({"text":"T","assigneeLabel":"Ops"})");
    // A description or label of nothing but white space is left out, not sent as empty text.
    QTest::newRow("blank label, no contact chosen, unassigned: no assignee")
        << "T"
        << "   " << none << int(AssigneeMode::Label) << none << " \t"
        << QByteArray(R"({"text":"T"})");
    // Contact mode without a contact does not fall back to the label "Ops".
    QTest::newRow("contact mode without a contact")
        << "T"
        << "" << none << int(AssigneeMode::Contact) << none << "Ops"
        << QByteArray(R"({"text":"T"})");
    QTest::newRow("unassigned keeps nothing") << "T"
                                              << "" << none << int(AssigneeMode::Unassigned) << "c1"
                                              << "Ops" << QByteArray(R"({"text":"T"})");
}

void ActionItemsRulesTests::requestBodies()
{
    QFETCH(QString, title);
    QFETCH(QString, description);
    QFETCH(QString, reviewId);
    QFETCH(int, mode);
    QFETCH(QString, contactId);
    QFETCH(QString, label);
    // Null columns become unset optionals here. The fields are trimmed and chosen by mode at this
    // step, before a body is built, so creating and editing start from the same values.
    const SaveFields fields = saveFields(
        title, description, reviewId.isNull() ? std::nullopt : std::optional<QString>(reviewId),
        AssigneeMode(mode), contactId.isNull() ? std::nullopt : std::optional<QString>(contactId),
        label);
    QTEST(createBody(fields), "create");
    QVERIFY(canSave(title));
    // A title needs something other than white space to be saved; the rows' titles all have it.
    QVERIFY(!canSave(QStringLiteral(" \t ")));
}

void ActionItemsRulesTests::editBodies_data()
{
    QTest::addColumn<QJsonObject>("original");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("reviewId"); // null: none
    QTest::addColumn<QByteArray>("body");
    const QString none;
    // An item with a description, a contact and a meeting but no label: what it had decides which
    // cleared fields must be sent as null.
    const QJsonObject full{
        {"description", "old"}, {"assigneeContact", contact("c1", "Ben")}, {"reviewId", "rv1"}};
    // A field that was set and is now empty goes as null, so that the change is stated in the
    // body. assigneeLabel does not appear, because this item never had one.
    QTest::newRow("cleared fields go as null")
        << full << "" << int(AssigneeMode::Unassigned) << none
        << QByteArray(R"({"text":"T","description":null,"assigneeContactId":null,)"
                      R"("reviewId":null})");
    // Unchanged values are sent again; the body is not cut down to the differences.
    QTest::newRow("kept fields go as values")
        << full << "old" << int(AssigneeMode::Contact) << "rv1"
        << QByteArray(R"({"text":"T","description":"old","assigneeContactId":"c1",)"
                      R"("reviewId":"rv1"})");
    // The same empty fields as in the first row, but nothing was set before, so there is nothing
    // to clear and only the title goes out.
    QTest::newRow("never set stays out") << QJsonObject{} << "" << int(AssigneeMode::Unassigned)
                                         << none << QByteArray(R"({"text":"T"})");
    QTest::newRow("contact to label clears the contact")
        << full << "old" << int(AssigneeMode::Label) << "rv1"
        << QByteArray(R"({"text":"T","description":"old","assigneeContactId":null,)"
                      R"("assigneeLabel":"Ops","reviewId":"rv1"})");
}

void ActionItemsRulesTests::editBodies()
{
    QFETCH(QJsonObject, original);
    QFETCH(QString, description);
    QFETCH(int, mode);
    QFETCH(QString, reviewId);
    const ActionItem before = item("e", "open", original);
    // The contact id comes from the original item and is passed in whatever the mode, as are the
    // title "T" and the label "Ops" below, so the rows also show that values of another mode are
    // dropped.
    const std::optional<QString> contactId =
        before.assigneeContact ? before.assigneeContact->id : std::optional<QString>();
    const SaveFields fields =
        saveFields(QStringLiteral("T"), description,
                   reviewId.isNull() ? std::nullopt : std::optional<QString>(reviewId),
                   AssigneeMode(mode), contactId, QStringLiteral("Ops"));
    QTEST(editBody(before, fields).toJson(), "body");
}

void ActionItemsRulesTests::evidenceTexts_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("clock");
    QTest::newRow("125") << 125.0 << "2:05";
    // Fractions are cut off, not rounded: 59.9 must not become 1:00.
    QTest::newRow("59.9") << 59.9 << "0:59";
    QTest::newRow("negative") << -3.0 << "0:00";
    // Unlike a row's time label, this clock has no hours: 4500 / 60 gives 75 minutes.
    QTest::newRow("uncapped minutes") << 4500.0 << "75:00";
    QTest::newRow("not a number") << qQNaN() << "0:00";
    // The expected text is the clock's own output for 9.2e18, so the row says where larger values
    // are capped without spelling out the minutes.
    QTest::newRow("beyond 64 bits") << 1e30 << evidenceClock(9.2e18);
}

void ActionItemsRulesTests::evidenceTexts()
{
    QFETCH(double, seconds);
    QTEST(evidenceClock(seconds), "clock");
}

void ActionItemsRulesTests::stamps_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<double>("seconds");
    QTest::newRow("h:m:s") << "0:01:05" << 65.0;
    QTest::newRow("m:s") << "12:34" << 754.0;
    QTest::newRow("s") << "45" << 45.0;
    QTest::newRow("fraction") << "1:30.5" << 90.5;
    // An empty piece is skipped and does not hold a place: "1::5" reads as 1:5, or 65 seconds.
    // Counted as zero minutes it would give 3605.
    QTest::newRow("empty piece") << "1::5" << 65.0;
    // A piece that is no number adds nothing, and the rest still counts.
    QTest::newRow("not a number") << "x:5" << 5.0;
    QTest::newRow("empty") << "" << 0.0;
}

void ActionItemsRulesTests::stamps()
{
    QFETCH(QString, stamp);
    QTEST(stampToSeconds(stamp), "seconds");
}

void ActionItemsRulesTests::evidenceCard()
{
    // Fills in the fields common to the cases and lets each case add its own. The polarity is set
    // only if the case gives none; the other fields here overwrite what was passed. The result is
    // dereferenced directly, so the JSON must stay one that fromJson accepts.
    auto evidence = [](QJsonObject json) {
        json.insert(QStringLiteral("candidate_id"), QStringLiteral("c"));
        json.insert(QStringLiteral("text"), QStringLiteral("t"));
        json.insert(QStringLiteral("linked_at"), QStringLiteral("2025-03-04T10:00:00Z"));
        if (!json.contains(QStringLiteral("polarity")))
            json.insert(QStringLiteral("polarity"), QStringLiteral("positive"));
        json.insert(QStringLiteral("generation_status"), QStringLiteral("active"));
        json.insert(QStringLiteral("match_method"), QStringLiteral("manual"));
        return *ActionEvidenceItem::fromJson(json);
    };
    QCOMPARE(recordingLabel(evidence({{"recording_id", "abc"}})), QStringLiteral("Recording abc"));
    // Only the first eight characters of a recording id are shown; a shorter one, as above, is
    // shown whole.
    QCOMPARE(recordingLabel(evidence({{"recording_id", "0123456789"}})),
             QStringLiteral("Recording 01234567"));
    QCOMPARE(recordingLabel(evidence({})), QStringLiteral("Meeting evidence"));
    // An assignee key that is there but empty still makes a chip, and a negative polarity adds
    // one. With neither, as checked below, a single chip is left, so a positive polarity gets
    // none.
    const QStringList chips =
        evidenceChips(evidence({{"assignee_key", ""}, {"polarity", "negative"}}));
    QCOMPARE(chips.size(), 3);
    QCOMPARE(chips.at(1), QStringLiteral("Assignee: "));
    QCOMPARE(chips.at(2), QStringLiteral("negative"));
    QCOMPARE(evidenceChips(evidence({})).size(), 1);
    // Splitting off more than there is leaves 0, never a negative count.
    QCOMPARE(remainingAfterSplit(2, 3), 0);
    QCOMPARE(remainingAfterSplit(5, 2), 3);
}

// A listed meeting shows its speakers, or the one "Speaker" placeholder when none is known.
void ActionItemsRulesTests::speakerStacks()
{
    // A review that names nobody still gives a stack, with the placeholder as its one speaker and
    // nothing hidden.
    const std::optional<SpeakerStack> none = speakerStack(Review{});
    QVERIFY(none);
    QCOMPARE(none->speakers.size(), 1);
    QCOMPARE(none->speakers.first().name, QStringLiteral("Speaker"));
    QCOMPARE(none->hiddenCount, 0);

    Review attended;
    attended.attendees =
        QStringList{QStringLiteral("ana@example.com"), QStringLiteral("ben@example.com")};
    const std::optional<SpeakerStack> two = speakerStack(attended);
    QVERIFY(two);
    QCOMPARE(two->speakers.size(), 2);
    QVERIFY(!two->names.contains(QStringLiteral("Speaker")));

    // The board keeps of a meeting only what its stack is made from: the same stack whichever
    // people it names (transcript speakers; recorders before attendees; the owner alone).
    Review full;
    full.id = QStringLiteral("rv_1");
    full.title = QStringLiteral("Weekly sync");
    full.description = QStringLiteral("Notes ").repeated(50);
    full.attendees = QStringList{QStringLiteral("Ben"), QStringLiteral("ana@example.com")};
    ReviewCapture recorded;
    recorded.id = QStringLiteral("cap_1");
    recorded.user =
        Person{QStringLiteral("u_ana"), QStringLiteral("Ana"), QStringLiteral("Ortiz"),
               QStringLiteral("ana@example.com"), QStringLiteral("https://example.com/ana.png")};
    // The first capture names no recorder, so the stack is also made from a list in which only a
    // later entry has a person.
    full.captures = {ReviewCapture(), recorded};
    full.owner = Person{QStringLiteral("u_lee"), QStringLiteral("Lee"), {}, {}, {}};
    // Copied from the full review before the speakers are added, so the two differ only in who
    // spoke, and `full` still tests the case without a transcript.
    Review spoken = full;
    ReviewSpeakerIdentity speaker;
    speaker.code = QStringLiteral("S1");
    speaker.name = QStringLiteral("Chen");
    speaker.color = QStringLiteral("2E9E62");
    spoken.transcriptSpeakers = {speaker};
    Review ownerOnly;
    ownerOnly.owner = full.owner;
    for (const Review &review : {full, spoken, ownerOnly}) {
        // The reduced review must lose its title and description but keep its id, and its stack
        // must equal the one made from the whole review. A new source of names for the stack
        // therefore has to be kept by speakersOnly as well.
        const Review kept = speakersOnly(review);
        QCOMPARE(kept.id, review.id);
        QVERIFY(!kept.title && !kept.description);
        QCOMPARE(speakerStack(kept), speakerStack(review));
    }
}
