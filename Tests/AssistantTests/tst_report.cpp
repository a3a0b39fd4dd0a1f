// The pauser and the status report kept in the user's personal notes.

#include "Fixtures.h"
#include "TestRegistry.h"

#include "MivraAssistant/AssistantStatusReport.h"

#include <QTest>

namespace Report = AssistantStatusReport;

namespace {

AssistantSuggestionItem card(AssistantSuggestionKind kind, const QString &text,
                             std::optional<AssistantSourceSegment> source = std::nullopt)
{
    return {QUuid::createUuid(), kind, text, std::nullopt, std::nullopt, source, Fixtures::at(0)};
}

} // namespace

class ReportTests : public QObject {
    Q_OBJECT
private slots:
    void pauser()
    {
        AssistantPauser pauser;
        const auto t = Fixtures::at(0);
        pauser.recordFailure(t);
        pauser.recordFailure(t);
        pauser.recordSuccess();
        pauser.recordFailure(t);
        pauser.recordFailure(t);
        QVERIFY(!pauser.isPaused(t));
        pauser.recordFailure(t);
        QVERIFY(pauser.isPaused(t.addSecs(59)));
        QVERIFY(!pauser.isPaused(t.addSecs(60)));
        pauser.recordSuccess();
        QVERIFY(!pauser.isPaused(t));
    }

    void renderMinimalAndLimits()
    {
        QCOMPARE(Report::render({}, {}, {}, {}, std::nullopt, std::nullopt, "  ", std::nullopt),
                 "# Assistant");
        QList<AssistantSuggestionItem> cards;
        for (int i = 0; i < 20; ++i)
            cards.append(card(AssistantSuggestionKind::Question, QStringLiteral("Q%1?").arg(i)));
        const QString report = Report::render(cards, {}, {}, {}, std::nullopt, std::nullopt, "",
                                              QStringLiteral("12a"));
        QCOMPARE(report.count(QStringLiteral("\u2022 Open: ")), 15);
        QVERIFY(!report.contains("Cursor"));
    }

    void roundTrip()
    {
        const QList<AssistantSuggestionItem> cards{
            card(AssistantSuggestionKind::Question, "Ask for the Q3 figures",
                 AssistantSourceSegment{QStringLiteral("Speaker 2"), "", 725.4}),
            card(AssistantSuggestionKind::Reminder, "Send the deck"),
            card(AssistantSuggestionKind::Question, "Speaker only",
                 AssistantSourceSegment{QStringLiteral("Sam"), "", std::nullopt})};
        const QString report = Report::render(
            cards, {"Old item"}, {{"Personal line", true}, {"Other", false}},
            {{"Shared line", true}}, {{"book the room", false}, {"done promise", true}}, true,
            QStringLiteral("standup"), QStringLiteral("facilitator"), " Win the deal ",
            QStringLiteral("42"));
        QVERIFY(report.contains(
            QStringLiteral("\u2022 Open: Ask for the Q3 figures \u2014 12:05 Speaker 2")));
        QVERIFY(report.contains(QStringLiteral("\u2022 Prep: 2/3 covered")));
        QVERIFY(report.contains(QStringLiteral("\u2022 Objective: Win the deal")));

        const auto parsed = Report::parse("My notes\n\n" + report);
        QCOMPARE(parsed.openItems.size(), 3);
        QCOMPARE(parsed.openItems.at(0),
                 (AssistantOpenItem{"Ask for the Q3 figures", QStringLiteral("Speaker 2"), 725.0}));
        QCOMPARE(parsed.openItems.at(1).text, "Remember: Send the deck");
        // A speaker without a time cannot be read back as an anchor.
        QCOMPARE(parsed.openItems.at(2).text, QStringLiteral("Speaker only \u2014 Sam"));
        QCOMPARE(parsed.resolvedTexts, QStringList{"Old item"});
        QCOMPARE(parsed.openPromises, QStringList{"book the room"});
        QCOMPARE(parsed.transcriptCursor, QStringLiteral("42"));
        QCOMPARE(parsed.coveredPersonalLines, QStringList{"Personal line"});
        QCOMPARE(parsed.coveredSharedLines, QStringList{"Shared line"});
        QVERIFY(parsed.usesSharedFallback);
        QCOMPARE(parsed.themeType, QStringLiteral("standup"));
        QCOMPARE(parsed.themeSide, QStringLiteral("host"));
        QCOMPARE(Report::parse("no heading here"), Report::ParsedStatus());
    }

    void parseHyphenFormsAndBadLines()
    {
        const auto parsed = Report::parse(
            "  ## ASSISTANT\n- Open: Check the budget \u2014 1:05\n- Theme: sales buyer\n"
            "- Cursor: 12a\n- Done: x");
        QCOMPARE(parsed.openItems.first(),
                 (AssistantOpenItem{"Check the budget", std::nullopt, 65.0}));
        QVERIFY(!parsed.themeType);
        QVERIFY(!parsed.transcriptCursor);
        QVERIFY(!Report::section("# Assistant notes\n\u2022 Open: x"));
    }

    // speaker and start: an invalid QVariant for none; text: the whole body when no anchor reads.
    void splitAnchor_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("speaker");
        QTest::addColumn<QVariant>("start");
        const QString check = QStringLiteral("Check \u2014 ");
        QTest::newRow("one-digit seconds")
            << check + "1:5 Speaker 1" << check + "1:5 Speaker 1" << QVariant() << QVariant();
        QTest::newRow("time only") << check + "1:05"
                                   << "Check" << QVariant() << QVariant(65.0);
        QTest::newRow("tab before the speaker")
            << check + "1:05\tSam Ortiz"
            << "Check" << QVariant("Sam Ortiz") << QVariant(65.0);
        QTest::newRow("no-break space, leading tab")
            << check + "\t1:05\u00A0Sam"
            << "Check" << QVariant("Sam") << QVariant(65.0);
        QTest::newRow("largest time") << check + "153722867280912930:07"
                                      << "Check" << QVariant() << QVariant(9223372036854775807.0);
        QTest::newRow("past the largest time")
            << check + "153722867280912930:99" << check + "153722867280912930:99" << QVariant()
            << QVariant();
        QTest::newRow("smallest time") << check + "-153722867280912930:-8"
                                       << "Check" << QVariant() << QVariant(-9223372036854775808.0);
        QTest::newRow("past the smallest time")
            << check + "-153722867280912930:-9" << check + "-153722867280912930:-9" << QVariant()
            << QVariant();
    }
    void splitAnchor()
    {
        QFETCH(QString, body);
        QFETCH(QString, text);
        QFETCH(QVariant, speaker);
        QFETCH(QVariant, start);
        const AssistantOpenItem item = Report::splitAnchor(body);
        QCOMPARE(item.text, text);
        QCOMPARE(item.speaker.has_value(), speaker.isValid());
        if (speaker.isValid())
            QCOMPARE(*item.speaker, speaker.toString());
        QCOMPARE(item.startSeconds.has_value(), start.isValid());
        if (start.isValid())
            QCOMPARE(*item.startSeconds, start.toDouble());
    }

    void spliceAndUserText()
    {
        const QString report = QStringLiteral("# Assistant\n\u2022 Open: x");
        QCOMPARE(Report::splice("My text\n\n  \n# Assistant\n\u2022 Open: old", report),
                 "My text\n\n" + report);
        QCOMPARE(Report::splice("", report), report);
        QCOMPARE(Report::editableUserText("Plain notes\n"), "Plain notes\n");
        QCOMPARE(Report::replacingUserText("Plain notes", "New text"), "New text");
        const QString stored = "Line one\n\n" + report;
        QCOMPARE(Report::editableUserText(stored), "Line one");
        QCOMPARE(Report::replacingUserText(stored, "Edited"), "Edited\n\n" + report);
        QCOMPARE(Report::replacingUserText(stored, ""), report);
        QCOMPARE(Report::strippingSection(stored), "Line one");
    }

    // A user's own "## Assistant" heading must never swallow the notes written below it.
    void usersOwnAssistantHeadingSurvives()
    {
        const QString userNotes = QStringLiteral(
            "Intro\n## Assistant\nThings I want the assistant to do\nMore of my notes");
        QVERIFY(!Report::section(userNotes));
        const QString bullets = QStringLiteral("## Assistant\n- make it quieter\n- fewer cards");
        QVERIFY(!Report::section(bullets));
        QCOMPARE(Report::splice(bullets, QStringLiteral("# Assistant")),
                 bullets + QStringLiteral("\n\n# Assistant"));
        QCOMPARE(Report::editableUserText(userNotes), userNotes);
        const QString report = QStringLiteral("# Assistant\n\u2022 Open: Ask about pricing");
        const QString written = Report::splice(userNotes, report);
        QCOMPARE(written, userNotes + "\n\n" + report);
        QCOMPARE(Report::editableUserText(written), userNotes);
        QCOMPARE(Report::parse(written).openItems.size(), 1);
        // The next write replaces only the assistant's own section.
        const QString rewritten =
            Report::splice(written, QStringLiteral("# Assistant\n\u2022 Done: x"));
        QCOMPARE(rewritten, userNotes + "\n\n# Assistant\n\u2022 Done: x");
        QCOMPARE(Report::replacingUserText(rewritten, userNotes + " edited"),
                 userNotes + " edited\n\n# Assistant\n\u2022 Done: x");
    }

    // An answer keeps its paragraphs; its report line must still be one line, or the next write
    // cannot find the section again.
    void cardLineBreaksFoldIntoOneLine()
    {
        const QList<AssistantSuggestionItem> cards{
            card(AssistantSuggestionKind::Answer, "First paragraph.\n\n  Second one.\r\nThird",
                 AssistantSourceSegment{QStringLiteral("Sam"), "", 70.0})};
        const QString report =
            Report::render(cards, {"Done\nover two lines"}, {}, {}, {{"call\nback", false}}, false,
                           std::nullopt, std::nullopt, "Goal\u2028more", std::nullopt);
        QCOMPARE(report,
                 QStringLiteral("# Assistant\n\u2022 Objective: Goal more\n"
                                "\u2022 Open: First paragraph. Second one. Third \u2014 1:10 Sam\n"
                                "\u2022 Done: Done over two lines\n"
                                "\u2022 Promise open: call back"));
        const QString notes = Report::splice("Mine", report);
        QCOMPARE(Report::splice(notes, report), notes);
        QCOMPARE(Report::parse(notes).openItems,
                 (QList<AssistantOpenItem>{
                     {"First paragraph. Second one. Third", QStringLiteral("Sam"), 70.0}}));
    }

    // Reports written with a card's line breaks unchanged were taken for the user's text and
    // copied once more at each write: they are the assistant's section, replaced as a whole.
    void brokenSectionsAreRecognised_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("open");
        const QString broken = QStringLiteral(
            "# Assistant\n\u2022 Open: Para one.\n\nPara two. \u2014 0:05 Sam\n\u2022 Done: x");
        const QString brokenLast = QStringLiteral(
            "# Assistant\n\u2022 Cursor: 3\n\u2022 Open: Last one\nends here\n\u2022 Done: y");
        const QString clean = QStringLiteral("# Assistant\n\u2022 Open: Clean");
        QTest::newRow("one broken report") << broken << QStringList{"Para one."};
        QTest::newRow("break in the last card") << brokenLast << QStringList{"Last one"};
        QTest::newRow("copies, newest broken")
            << broken + "\n\n" + broken + "\n\n" + brokenLast << QStringList{"Last one"};
        QTest::newRow("copies, newest clean")
            << broken + "\n\n" + brokenLast + "\n\n" + clean << QStringList{"Clean"};
    }

    void brokenSectionsAreRecognised()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, open);
        const QString user = QStringLiteral("My notes\n## Assistant\nmy own list");
        const QString notes = user + "\n\n" + section;
        const QString report = QStringLiteral("# Assistant\n\u2022 Open: New");
        QCOMPARE(Report::splice(notes, report), user + "\n\n" + report);
        QCOMPARE(Report::editableUserText(notes), user);
        QCOMPARE(Report::strippingSection(notes), user);
        QCOMPARE(Report::section(notes), section);
        QStringList read;
        for (const AssistantOpenItem &item : Report::parse(notes).openItems)
            read.append(item.text);
        QCOMPARE(read, open);
        const auto shown = Report::display(notes);
        QVERIFY(shown);
        // Rows of the newest report only.
        QCOMPARE(shown->rows.filter("Open: ").size(), 1);
    }

    // Lines the user wrote inside the report (on the web, where the section shows) are theirs,
    // wherever they stand: reading the report passes over them, the prep tab shows each as its own
    // row.
    void userLinesAfterTheReport_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("after the fallback line")
            << QStringLiteral("# Assistant\n\u2022 Open: X\n\u2022 Prep fallback: shared\nMy note")
            << QStringList{"X"} << QStringList{"Open: X", "Prep fallback: shared", "My note"};
        QTest::newRow("after a card, with a bullet of their own")
            << QStringLiteral("Mine\n\n# Assistant\n\u2022 Cursor: 42\n\u2022 Open: Ask about "
                              "pricing \u2014 1:05 Sam\n\nCall Ana tomorrow\n- and the deck")
            << QStringList{"Ask about pricing"}
            << QStringList{"Open: Ask about pricing \u2014 1:05 Sam", "Call Ana tomorrow",
                           "and the deck"};
        QTest::newRow("under a card")
            << QStringLiteral("# Assistant\n\u2022 Open: Para one.\nPara two.\n\u2022 Cursor: 42\n"
                              "My note")
            << QStringList{"Para one."} << QStringList{"Open: Para one.", "Para two.", "My note"};
        QTest::newRow("between the cursor and a card")
            << QStringLiteral("# Assistant\n\u2022 Cursor: 42\nCall Ana tomorrow\nand the deck\n"
                              "\u2022 Open: Ask about pricing")
            << QStringList{"Ask about pricing"}
            << QStringList{"Call Ana tomorrow", "and the deck", "Open: Ask about pricing"};
        QTest::newRow("after the checks and the prep count")
            << QStringLiteral("# Assistant\n\u2022 3 checks\nMine\n\u2022 Prep: 1/2 covered\n"
                              "My note\n\u2022 Open: X")
            << QStringList{"X"} << QStringList{"Mine", "Prep: 1/2 covered", "My note", "Open: X"};
    }
    void userLinesAfterTheReport()
    {
        QFETCH(QString, notes);
        QFETCH(QStringList, open);
        QFETCH(QStringList, rows);
        const auto parsed = Report::parse(notes);
        QStringList read;
        for (const AssistantOpenItem &item : parsed.openItems)
            read.append(item.text);
        QCOMPARE(read, open);
        QCOMPARE(parsed.usesSharedFallback, notes.contains("Prep fallback: shared"));
        QCOMPARE(parsed.transcriptCursor.has_value(), notes.contains("Cursor: 42"));
        QCOMPARE(Report::display(notes)->rows, rows);
    }

    void userLinesUnderTextEntriesStayTheirs()
    {
        const QString notes = QStringLiteral(
            "# Assistant\n\u2022 Theme: standup \u00D7 host\nMy note\n\u2022 Objective: Ship\nA\n"
            "\u2022 Open: X \u2014 1:05 Sam\nB\n\u2022 Done: Y\nC\n\u2022 Promise open: P\nD\n"
            "- Personal done: Q\nE\n\u2022 Shared done: R\nF\n\u2022 Cursor: 7");
        Report::ParsedStatus expected;
        expected.openItems = {{"X", QStringLiteral("Sam"), 65.0}};
        expected.resolvedTexts = {"Y"};
        expected.openPromises = {"P"};
        expected.transcriptCursor = QStringLiteral("7");
        expected.coveredPersonalLines = {"Q"};
        expected.coveredSharedLines = {"R"};
        expected.themeType = QStringLiteral("standup");
        expected.themeSide = QStringLiteral("host");
        QVERIFY(Report::parse(notes) == expected);
        QCOMPARE(Report::display(notes)->rows,
                 (QStringList{"Theme: standup \u00D7 host", "My note", "Objective: Ship", "A",
                              "Open: X \u2014 1:05 Sam", "B", "Done: Y", "C", "Promise open: P",
                              "D", "Personal done: Q", "E", "Shared done: R", "F"}));
    }

    void display()
    {
        const auto shown = Report::display(
            "Notes\n# Assistant\n\u2022 Open: Ask about pricing\n\u2022 Cursor: 12\n\n"
            "\u2022 12 checks (cloud), 1 failed");
        QVERIFY(shown);
        QCOMPARE(*shown, (AssistantStatusDisplay{"Assistant", {"Open: Ask about pricing"}}));
        QCOMPARE(*Report::display("# Assistant"), (AssistantStatusDisplay{"Assistant", {}}));
        QVERIFY(!Report::display("nothing"));
    }
};

MIVRA_REGISTER_TEST(ReportTests)
#include "tst_report.moc"
