// Seat profiles and responsibilities, context selection and brief, carry-over and prep wake.

#include "Fixtures.h"
#include "TestRegistry.h"

#include "MivraAssistant/AssistantContext.h"
#include "MivraAssistant/AssistantMemory.h"
#include "MivraAssistant/AssistantSeatProfile.h"

#include <QTest>

using Fixtures::at;

namespace {

AssistantActionItemCandidate item(const QString &text, std::optional<QString> assignee,
                                  std::optional<int> dayOffset, const QString &status = "open",
                                  std::optional<QString> owner = std::nullopt)
{
    AssistantActionItemCandidate c;
    c.text = text;
    c.assigneeName = assignee;
    c.ownerName = owner;
    if (dayOffset)
        c.callAt = at(*dayOffset * 86400);
    c.status = status;
    return c;
}

AssistantSummaryCandidate summary(const QString &id, int daysAgo, std::optional<QString> link,
                                  QStringList attendees = {}, QStringList lines = {"Overview"})
{
    return {QStringLiteral("Meeting ") + id, at(-daysAgo * 86400), lines, link, attendees, id};
}

QStringList ids(const QList<AssistantSummaryCandidate> &list)
{
    QStringList result;
    for (const auto &s : list)
        result.append(s.uriId);
    return result;
}

} // namespace

class ContextTests : public QObject {
    Q_OBJECT
private slots:
    void seatProfiles()
    {
        using T = AssistantMeetingType;
        const auto defaultRow = AssistantSeatProfile::profile(T::Negotiation, "our_side");
        QCOMPARE(AssistantSeatProfile::profile(T::General, "Host"), defaultRow);
        QCOMPARE(AssistantSeatProfile::profile(T::Negotiation, "host"), defaultRow);
        QCOMPARE(AssistantSeatProfile::profile(T::Standup, "member"), defaultRow);
        const auto facilitator = AssistantSeatProfile::profile(T::Standup, "facilitator");
        QVERIFY(!facilitator.includesBackground && !facilitator.includesResponsibilities);
        QVERIFY(AssistantSeatProfile::profile(T::Standup, "host").includesBackground);
        for (const char *side : {"interviewer", "candidate", "x"}) {
            const auto p = AssistantSeatProfile::profile(T::Interview, QString::fromLatin1(side));
            QVERIFY(!p.includesTeamTasks && !p.includesResponsibilities && !p.includesBackground);
            QVERIFY(!p.allowedKinds.contains(AssistantSuggestionKind::YourArea));
        }
        QCOMPARE(AssistantKindPreferences::defaultDisabled(
                     AssistantSeatProfile::profile(T::Interview, "candidate")),
                 AssistantKindSet{AssistantSuggestionKind::YourArea});
        AssistantSeatProfile narrow;
        narrow.allowedKinds = {AssistantSuggestionKind::Question, AssistantSuggestionKind::Asked};
        QCOMPARE(AssistantKindPreferences::defaultDisabled(narrow).size(), 5);
        QVERIFY(AssistantKindPreferences::defaultDisabled(AssistantSeatProfile()).isEmpty());
    }

    void responsibilityTopics()
    {
        const QList<AssistantActionItemCandidate> items{
            item("Finish the Q3 budget", QStringLiteral("Alice Mossberg"), 1),
            item("Old completed task", QStringLiteral("Alice Mossberg"), 5, "completed"),
            item("Dismissed task", QStringLiteral("Alice Mossberg"), 6, "dismissed"),
            item("finish the q3 budget!", QStringLiteral("Alice Mossberg"), 2),
            item("Someone else's", QStringLiteral("Bob"), 3),
            item("Undated task", QStringLiteral("Alice Mossberg"), std::nullopt)};
        const QStringList topics = AssistantResponsibilities::topics(
            items, QStringLiteral("Al Moss"), std::nullopt, at(10 * 86400));
        // Open items newest first (undated counts as now), then done ones; duplicates by key once.
        QCOMPARE(topics,
                 QStringList({"Undated task", "finish the q3 budget!", "Old completed task"}));
        QVERIFY(
            AssistantResponsibilities::topics(items, std::nullopt, std::nullopt, at(0)).isEmpty());
        QList<AssistantActionItemCandidate> many;
        for (int i = 0; i < 11; ++i)
            many.append(
                item(QStringLiteral("Task number %1").arg(i), QStringLiteral("Al Moss"), i));
        QCOMPARE(
            AssistantResponsibilities::topics(many, QStringLiteral("Al Moss"), std::nullopt, at(0))
                .size(),
            10);
    }

    // Whose item it is: the assignee's or the owner's e-mail in any case, or a token of the
    // user's name in the assignee's or the owner's name.
    void responsibilityTopicsFindTheUsersItems_data()
    {
        QTest::addColumn<QString>("assigneeName");
        QTest::addColumn<QString>("assigneeEmail");
        QTest::addColumn<QString>("ownerName");
        QTest::addColumn<QString>("ownerEmail");
        QTest::addColumn<QString>("userEmail");
        QTest::addColumn<bool>("mine");
        const QString dana = QStringLiteral("dana.lee@example.com");
        QTest::newRow("assignee e-mail in another case")
            << "Sam Ortiz"
            << "Dana.Lee@Example.COM" << QString() << QString() << dana << true;
        QTest::newRow("owner e-mail, the user's in another case")
            << "Sam Ortiz"
            << "sam@example.com" << QString() << dana << "DANA.LEE@example.com" << true;
        QTest::newRow("owner name")
            << "Sam Ortiz" << QString() << "Leeanne Dana-Smith" << QString() << QString() << true;
        QTest::newRow("someone else's") << "Sam Ortiz"
                                        << "sam@example.com"
                                        << "Priya Raman"
                                        << "priya@example.com" << dana << false;
        QTest::newRow("empty e-mails never match") << "Sam Ortiz"
                                                   << "" << QString() << ""
                                                   << "" << false;
    }
    void responsibilityTopicsFindTheUsersItems()
    {
        QFETCH(QString, assigneeName);
        QFETCH(QString, assigneeEmail);
        QFETCH(QString, ownerName);
        QFETCH(QString, ownerEmail);
        QFETCH(QString, userEmail);
        QFETCH(bool, mine);
        auto optional = [](const QString &text) {
            return text.isNull() ? std::nullopt : std::optional<QString>(text);
        };
        AssistantActionItemCandidate c = item("Renew the vendor contract", optional(assigneeName),
                                              1, "open", optional(ownerName));
        c.assigneeEmail = optional(assigneeEmail);
        c.ownerEmail = optional(ownerEmail);
        QCOMPARE(AssistantResponsibilities::topics({c}, QStringLiteral("Dana Lee"),
                                                   optional(userEmail), at(0)),
                 mine ? QStringList{"Renew the vendor contract"} : QStringList());
    }

    void mentionedRankedRemaining()
    {
        const QStringList topics{"Hiring plan", "Q3 budget review"};
        QCOMPARE(AssistantResponsibilities::mentioned(topics, "the budget and the review"),
                 QStringList{"Q3 budget review"});
        QVERIFY(AssistantResponsibilities::mentioned({"Q3 budget review"}, "the budget").isEmpty());
        QCOMPARE(AssistantResponsibilities::ranked(topics, "budget review next"),
                 QStringList({"Q3 budget review", "Hiring plan"}));
        QCOMPARE(AssistantResponsibilities::ranked(topics, "nothing"), topics);
        QCOMPARE(AssistantResponsibilities::remaining({"vendor contract renewal"},
                                                      {"vendor news", "contract draft"}),
                 QStringList{"vendor contract renewal"});
        QVERIFY(AssistantResponsibilities::remaining({"vendor contract renewal"},
                                                     {"vendor contract signed"})
                    .isEmpty());
    }

    void teamTasks()
    {
        const QList<AssistantActionItemCandidate> items{
            item("Absent owner task", std::nullopt, 1, "open", QStringLiteral("Zed")),
            item("Present owner task", std::nullopt, 1, "open", QStringLiteral("Priya Raman")),
            item("Nobody's task", std::nullopt, 1), item("Empty assignee", QStringLiteral(""), 1)};
        QCOMPARE(AssistantResponsibilities::teamTaskLines(items, 12, {"Priya"}),
                 QStringList({"Present owner task (Priya Raman)", "Absent owner task (Zed)",
                              "Nobody's task (unassigned)", "Empty assignee ()"}));
        QVERIFY(AssistantResponsibilities::teamTaskLines(items, 0, {}).isEmpty());
    }

    void meetingLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("key"); // empty: none
        QTest::newRow("no scheme") << "zoom.us/j/123"
                                   << "zoom.us/j/123";
        QTest::newRow("https, slashes, case, query") << "https://Zoom.US/J/123//?pwd=x"
                                                     << "zoom.us/j/123";
        QTest::newRow("bare host") << "https://intranet/call"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("meet code") << "https://meet.google.com/abc-defg-hij"
                                   << "meet.google.com/abc-defg-hij";
        QTest::newRow("meet without code") << "https://meet.google.com/a/b/c"
                                           << "";
    }
    void meetingLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, key);
        const auto result = AssistantContext::normalizedMeetingLink(link);
        QCOMPARE(result.value_or(QString()), key);
        QCOMPARE(result.has_value(), !key.isEmpty());
    }

    void summarySelection()
    {
        const QString link = QStringLiteral("zoom.us/j/1");
        AssistantMeetingDescriptor meeting{QStringLiteral("self"), link, {"Priya Raman"}, {}};
        QList<AssistantSummaryCandidate> linkedFive;
        for (int i = 1; i <= 5; ++i)
            linkedFive.append(summary(QStringLiteral("L%1").arg(i), i, link));
        linkedFive.append(summary("A1", 1, std::nullopt, {"priya raman"}));
        QCOMPARE(ids(AssistantContext::selectSummaries(linkedFive, meeting,
                                                       AssistantContextLevel::Related, at(0))),
                 QStringList({"L1", "L2", "L3"}));

        const QList<AssistantSummaryCandidate> mixed{
            summary("A4", 4, std::nullopt, {"Priya Raman"}),
            summary("L", 5, link),
            summary("A1", 1, std::nullopt, {"Priya Raman"}),
            summary("A2", 2, std::nullopt, {"PRIYA RAMAN!"}),
            summary("A3", 3, std::nullopt, {"Priya Raman"}),
            summary("self", 1, link),
            summary("Old", 31, link),
            summary("Other", 6, std::nullopt, {"Zed"}),
            summary("Edge", 30, std::nullopt, {"Zed"})};
        QCOMPARE(ids(AssistantContext::selectSummaries(mixed, meeting,
                                                       AssistantContextLevel::Related, at(0))),
                 QStringList({"A1", "A2", "L"}));
        QCOMPARE(ids(AssistantContext::selectSummaries(mixed, meeting,
                                                       AssistantContextLevel::Everything, at(0))),
                 QStringList({"A1", "A2", "A3", "A4", "L", "Other", "Edge"}));
        QVERIFY(AssistantContext::selectSummaries(mixed, meeting,
                                                  AssistantContextLevel::ThisMeeting, at(0))
                    .isEmpty());

        // At the widest reach the linked ones come first, then the other recent ones: ten at
        // most. An undated summary is never chosen, linked or not.
        QList<AssistantSummaryCandidate> many{summary("L9", 9, link), summary("L8", 8, link)};
        for (int i = 1; i <= 10; ++i)
            many.append(summary(QStringLiteral("O%1").arg(i), i, std::nullopt));
        AssistantSummaryCandidate undated = summary("U", 0, link, {"Priya Raman"});
        undated.callAt.reset();
        many.append(undated);
        QCOMPARE(ids(AssistantContext::selectSummaries(many, meeting,
                                                       AssistantContextLevel::Everything, at(0))),
                 QStringList({"L8", "L9", "O1", "O2", "O3", "O4", "O5", "O6", "O7", "O8"}));
        for (const AssistantContextLevel level :
             {AssistantContextLevel::Related, AssistantContextLevel::Everything})
            QVERIFY(AssistantContext::selectSummaries({undated}, meeting, level, at(0)).isEmpty());
    }

    void actionItemSelection()
    {
        AssistantMeetingDescriptor meeting{
            std::nullopt, std::nullopt, {"Priya Raman"}, {"sam@x.io"}};
        auto withEmail = item("Email related", std::nullopt, 1);
        withEmail.ownerEmail = QStringLiteral("SAM@x.io");
        const QList<AssistantActionItemCandidate> items{
            item("Undated related", QStringLiteral("priya raman"), std::nullopt),
            item("Related", QStringLiteral("Priya  Raman."), 2),
            withEmail,
            item("related!", QStringLiteral("Zed"), 3),
            item("Other", QStringLiteral("Zed"), 4),
            item("Other", QStringLiteral("Zed"), 5)};
        QStringList related;
        for (const auto &c : AssistantContext::selectActionItems(
                 items, meeting, AssistantContextLevel::Related, at(0)))
            related.append(c.text);
        QCOMPARE(related, QStringList({"Related", "Email related", "Undated related"}));
        QStringList everything;
        for (const auto &c : AssistantContext::selectActionItems(
                 items, meeting, AssistantContextLevel::Everything, at(0)))
            everything.append(c.text);
        QCOMPARE(everything,
                 QStringList({"Related", "Email related", "Undated related", "Other", "Other"}));
    }

    void brief()
    {
        auto a = item("Send the deck", QStringLiteral(""), 1, "open", QStringLiteral("Sam"));
        a.meetingTitle = QStringLiteral("Weekly");
        const AssistantSummaryCandidate untitled{std::nullopt, std::nullopt, {"One", "Two"},
                                                 std::nullopt, {},           "u"};
        const AssistantSummaryCandidate dated{QStringLiteral("Kickoff"),
                                              QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC),
                                              {"Scope agreed"},
                                              std::nullopt,
                                              {},
                                              "d"};
        const AssistantSummaryCandidate empty{
            QStringLiteral("Empty"), std::nullopt, {}, std::nullopt, {}, "e"};
        QCOMPARE(AssistantContext::buildBrief({a}, {untitled, dated, empty}),
                 QStringLiteral("\u2022 [Weekly] Send the deck\n\u2014 Untitled: One Two\n"
                                "\u2014 Kickoff (3/5): Scope agreed"));
        QVERIFY(
            AssistantContext::buildBrief({item(QString(801, 'x'), std::nullopt, 1)}, {}).isEmpty());
    }

    void carryover()
    {
        QCOMPARE(AssistantCarryover::keywords("We are on it and the plan is set"),
                 (QSet<QString>{"plan", "set"}));
        const QList<AssistantSummaryCandidate> candidates{
            summary("m1", 1, std::nullopt, {},
                    {"Budget review", "Vendor contract renewal pending legal",
                     "Hiring plan for design team"}),
            summary("m2", 2, std::nullopt, {},
                    {"Vendor contract renewal pending legal review", "Office move planning starts",
                     "Hiring plan for design team"}),
            summary("m2", 2, std::nullopt, {}, {"Hiring plan for design team again"}),
            summary("m3", 3, std::nullopt, {}, {"Launch party catering options"})};
        const auto result = AssistantCarryover::select(candidates, "Office move and launch party");
        QCOMPARE(result.size(), 3);
        QCOMPARE(result.at(0).text, "Office move planning starts");
        QCOMPARE(result.at(1).text, "Launch party catering options");
        QCOMPARE(result.at(2).text, "Vendor contract renewal pending legal");
        QCOMPARE(result.at(2).sources.size(), 2);
        const auto none = AssistantCarryover::select(candidates, "");
        QCOMPARE(none.first().id, "vendor contract renewal pending legal");
        QCOMPARE(none.at(1).text, "Hiring plan for design team");
        QCOMPARE(none.at(1).sources.size(), 2);
    }

    void carryoverMergesOnThreeSharedKeywords_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("prep");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("text");
        // The first line's keywords: vendor, contract, renewal, legal.
        const QString first = QStringLiteral("Vendor contract renewal legal");
        const QString closer = QStringLiteral("Vendor contract renewal with finance");
        QTest::newRow("two shared stay apart") << "Vendor contract with finance team"
                                               << "" << 2 << first;
        QTest::newRow("three shared merge") << closer << "" << 1 << first;
        // The merged item takes the line sharing more keywords with the prep notes; a tie keeps
        // the line it had.
        QTest::newRow("closer to the prep takes the text")
            << closer << "Finance review" << 1 << closer;
        QTest::newRow("as close keeps the first") << closer << "Legal and finance" << 1 << first;
    }

    void carryoverMergesOnThreeSharedKeywords()
    {
        QFETCH(QString, second);
        QFETCH(QString, prep);
        QFETCH(int, items);
        QFETCH(QString, text);
        const auto result = AssistantCarryover::select(
            {summary("m1", 1, std::nullopt, {}, {"Vendor contract renewal legal"}),
             summary("m2", 2, std::nullopt, {}, {second})},
            prep);
        QCOMPARE(result.size(), items);
        QCOMPARE(result.first().text, text);
        QCOMPARE(result.first().id, "vendor contract renewal legal");
        QCOMPARE(result.first().sources.size(), 3 - items);
    }

    void prepWake()
    {
        const QString prep = QStringLiteral("Pricing discount for Acme\nHiring plan");
        QVERIFY(AssistantPrepWake::shouldWake("Priya - Dana, what pricing discount does Acme get?",
                                              prep, Fixtures::user, false, ""));
        QVERIFY(!AssistantPrepWake::shouldWake("Dana - Dana, what pricing discount does Acme get?",
                                               prep, Fixtures::user, true, ""));
        const QString unnamed = QStringLiteral("Priya - What pricing discount does Acme get?");
        QVERIFY(!AssistantPrepWake::shouldWake(unnamed, prep, Fixtures::user, false, ""));
        QVERIFY(AssistantPrepWake::shouldWake(unnamed, prep, Fixtures::user, true, ""));
        QVERIFY(AssistantPrepWake::shouldWake("Priya - Dana, when does the vendor contract renew?",
                                              prep, Fixtures::user, false,
                                              "\u2022 Vendor contract renewal (Sam)"));
        QVERIFY(!AssistantPrepWake::shouldWake("Priya - Dana, what about pricing?", prep,
                                               Fixtures::user, false, ""));
    }
};

MIVRA_REGISTER_TEST(ContextTests)
#include "tst_context.moc"
