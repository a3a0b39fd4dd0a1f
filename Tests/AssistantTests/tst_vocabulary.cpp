// Suggestion vocabulary, tick input and reducer, trigger, meeting types, context records and the
// prep-notes budget and display.

#include "Fixtures.h"
#include "TestRegistry.h"

#include "MivraAssistant/Assistant.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class VocabularyTests : public QObject {
    Q_OBJECT
private slots:
    void kindsParseOnlyExactRawValues_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("valid");
        QTest::newRow("snake case") << "missed_topic" << true;
        QTest::newRow("your area") << "your_area" << true;
        QTest::newRow("camel case") << "missedTopic" << false;
        QTest::newRow("capital") << "Question" << false;
        QTest::newRow("leading space") << " question" << false;
    }
    void kindsParseOnlyExactRawValues()
    {
        QFETCH(QString, raw);
        QFETCH(bool, valid);
        QCOMPARE(fromRawValue<AssistantSuggestionKind>(raw).has_value(), valid);
        QCOMPARE(allCases<AssistantSuggestionKind>().size(), 7);
    }

    void brainPreferenceResolves()
    {
        using namespace AssistantBrainPreferences;
        QCOMPARE(resolve(std::nullopt), AssistantBrainPreference::Cloud);
        QCOMPARE(resolve(QStringLiteral("Apple")), AssistantBrainPreference::Cloud);
        QCOMPARE(resolve(QStringLiteral("apple")), AssistantBrainPreference::Apple);
        QCOMPARE(label(AssistantBrainPreference::Apple), QStringLiteral("On-device model"));
    }

    void scopedOutputUnitesCoverage()
    {
        const auto output = AssistantTickOutput::scoped({}, {"a", "b"}, {"b", "c"}, {});
        QCOMPARE(output.coveredPrepLines.size(), 3);
        for (const char *line : {"a", "b", "c"})
            QVERIFY(output.coveredPrepLines.contains(QString::fromLatin1(line)));
        QCOMPARE(output.coveredSharedLines, QStringList({"b", "c"}));
        const auto unscoped =
            AssistantTickOutput::unscoped({{"question", "x", "", "high"}}, {"l"}, {});
        QCOMPARE(unscoped.coveredSharedLines, QStringList{"l"});
        QVERIFY(unscoped.coveredPersonalLines.isEmpty());
        QCOMPARE(unscoped.suggestions.first().relatedPrepScope, QString());
    }

    void toolEvidenceDecoding()
    {
        auto decode = [](const char *json) {
            return AssistantToolEvidence::fromJson(
                QJsonDocument::fromJson(QByteArray(json)).object());
        };
        const auto ok = decode(R"({"kind":"research","request":"Q3 churn","verified":true})");
        QVERIFY(ok);
        QCOMPARE(ok->request, QStringLiteral("Q3 churn"));
        QVERIFY(!decode(R"({"kind":"research","request":"Q3 churn"})"));
        QVERIFY(!decode(R"({"kind":"research","request":"x","verified":"true"})"));
    }

    void itemsDifferingInCreationDiffer()
    {
        AssistantSuggestionItem a{QUuid::createUuid(),
                                  AssistantSuggestionKind::Question,
                                  "x",
                                  std::nullopt,
                                  std::nullopt,
                                  std::nullopt,
                                  Fixtures::at(0)};
        AssistantSuggestionItem b = a;
        QCOMPARE(a, b);
        b.createdAt = Fixtures::at(1);
        QVERIFY(!(a == b));
    }

    void tickInputDerivesPrepNotesAndCapsRecentWindow()
    {
        const AssistantPrepContext prep{QString(), "Agenda", false,
                                        AssistantPrepPriority::Balanced};
        const QString recent(1200, QLatin1Char('r'));
        const AssistantTickInput input(prep, "", "w", {}, "brief", "", false, {}, {}, {},
                                       recent + "END", {}, {"judged"});
        QCOMPARE(input.prepNotes, QStringLiteral("Agenda"));
        QCOMPARE(input.recentTranscriptWindow.size(), 1000);
        QVERIFY(input.recentTranscriptWindow.endsWith("END"));
        const auto first = AssistantInputReducer::reduced(input, 1);
        QVERIFY(first);
        QCOMPARE(first->recentTranscriptWindow.size(), 500);
        QVERIFY(first->contextBrief.isEmpty());
        QVERIFY(first->serverJudgedTexts.isEmpty());
        QVERIFY(!AssistantInputReducer::reduced(input, 0));
        QVERIFY(!AssistantInputReducer::reduced(input, 3));
    }

    void secondReductionCutsPrefixes()
    {
        const AssistantPrepContext prep{QString(300, 'p'), QString(260, 's'), true,
                                        AssistantPrepPriority::Balanced};
        const QString window = QStringLiteral("START") + QString(2000, 'w');
        AssistantTickInput input(prep, QString(751, 'm'), window, {"1", "2", "3", "4", "5"}, "b",
                                 "", false, {}, {}, {}, "recent", {}, {"j"});
        const auto reduced = AssistantInputReducer::reduced(input, 2);
        QVERIFY(reduced);
        QCOMPARE(reduced->summary.size(), 750);
        QCOMPARE(reduced->transcriptWindow.size(), 1500);
        QVERIFY(reduced->transcriptWindow.startsWith("START"));
        QCOMPARE(reduced->priorSuggestionTexts, QStringList({"1", "2", "3", "4"}));
        QCOMPARE(reduced->prepNotes, QString(250, 'p') + "\n" + QString(250, 's'));
        QVERIFY(reduced->recentTranscriptWindow.isEmpty());
        QVERIFY(reduced->serverJudgedTexts.isEmpty());
        input.summary = QString(750, 'm');
        QCOMPARE(AssistantInputReducer::reduced(input, 2)->summary.size(), 750);
    }

    void triggerThresholds_data()
    {
        QTest::addColumn<int>("lastRunAgoMs"); // -1: never ran
        QTest::addColumn<int>("newChars");
        QTest::addColumn<bool>("run");
        QTest::newRow("never, 49") << -1 << 49 << false;
        QTest::newRow("never, 50") << -1 << 50 << true;
        QTest::newRow("never, 0") << -1 << 0 << false;
        QTest::newRow("4.9 s, 1000") << 4900 << 1000 << false;
        QTest::newRow("5 s, 50") << 5000 << 50 << true;
        QTest::newRow("10 s, 49") << 10000 << 49 << false;
        QTest::newRow("15 s, 1") << 15000 << 1 << true;
        QTest::newRow("15 s, 0") << 15000 << 0 << false;
        QTest::newRow("clock went back") << -3000 << 1000 << false;
    }
    void triggerThresholds()
    {
        QFETCH(int, lastRunAgoMs);
        QFETCH(int, newChars);
        QFETCH(bool, run);
        AssistantTrigger trigger = AssistantTrigger::snappy();
        const QDateTime now = Fixtures::at(100);
        if (lastRunAgoMs != -1)
            trigger.recordRun(now.addMSecs(-lastRunAgoMs));
        QCOMPARE(trigger.shouldRun(newChars, now), run);
    }

    void meetingTypes()
    {
        using namespace AssistantMeetingTypes;
        QCOMPARE(defaultSide(AssistantMeetingType::General, std::nullopt), "participant");
        QCOMPARE(defaultSide(AssistantMeetingType::Sales, AssistantCalendarRole::Organizer),
                 "seller");
        QCOMPARE(defaultSide(AssistantMeetingType::Standup, AssistantCalendarRole::Attendee),
                 "member");
        QCOMPARE(fromSummaryStyle(QStringLiteral("Sales-call")), AssistantMeetingType::General);
        QCOMPARE(fromSummaryStyle(QStringLiteral("sales-call")), AssistantMeetingType::Sales);
        QCOMPARE(fromSummaryStyle(QStringLiteral("job-interview")),
                 AssistantMeetingType::Interview);
        QCOMPARE(fromSummaryStyle(std::nullopt), AssistantMeetingType::General);
        QVERIFY(
            promptFocus(AssistantMeetingType::Standup, "facilitator").startsWith("You facilitate"));
        QVERIFY(promptFocus(AssistantMeetingType::General, "facilitator").startsWith("You attend"));
        QVERIFY(
            promptFocus(AssistantMeetingType::Negotiation, "their_side").startsWith("You respond"));
        QCOMPARE(sides(AssistantMeetingType::Standup).at(1),
                 (AssistantSeat{"member", "Participant"}));
    }

    void themeInstruction()
    {
        const QString focus =
            AssistantMeetingTypes::promptFocus(AssistantMeetingType::Sales, "buyer");
        QCOMPARE(assistantThemeInstruction(AssistantMeetingType::Sales, "buyer", "   "), focus);
        const QString objective = QString(200, 'a') + QString(100, 'b');
        const QString theme =
            assistantThemeInstruction(AssistantMeetingType::Sales, "buyer", objective);
        QVERIFY(theme.contains("objective for this meeting: " + QString(200, 'a') + ". This"));
        QVERIFY(theme.endsWith(QStringLiteral("observation \u2014 including a question the user "
                                              "could ask that steers toward it.")));
    }

    void kindPreferences()
    {
        using namespace AssistantKindPreferences;
        QCOMPARE(storageKey(AssistantMeetingType::Sales, "buyer"),
                 "assistantDisabledKinds.sales:buyer");
        QVERIFY(storageKey(AssistantMeetingType::Sales, "Buyer") !=
                storageKey(AssistantMeetingType::Sales, "buyer"));
        QCOMPARE(
            *decode(QStringLiteral("question,,asked")),
            (AssistantKindSet{AssistantSuggestionKind::Question, AssistantSuggestionKind::Asked}));
        QCOMPARE(*decode(QStringLiteral("question, asked")),
                 AssistantKindSet{AssistantSuggestionKind::Question});
        QVERIFY(decode(QString())->isEmpty());
        QVERIFY(!decode(std::nullopt));
        QCOMPARE(encode({AssistantSuggestionKind::YourArea, AssistantSuggestionKind::Answer,
                         AssistantSuggestionKind::Question}),
                 "answer,question,your_area");
        QCOMPARE(toggled(AssistantSuggestionKind::Asked, {AssistantSuggestionKind::Asked}),
                 AssistantKindSet{});
    }

    void contextRecords()
    {
        QVERIFY(!fromRawValue<AssistantContextLevel>(QStringLiteral("thisMeeting")));
        QVERIFY(!fromRawValue<AssistantContextLevel>(QStringLiteral("Related")));
        QCOMPARE(*fromRawValue<AssistantContextLevel>(QStringLiteral("this_meeting")),
                 AssistantContextLevel::ThisMeeting);
        QCOMPARE(calendarRoleFromJson(QJsonValue("organizer")), AssistantCalendarRole::Organizer);
        QVERIFY(!calendarRoleFromJson(QJsonValue("Organizer")));
    }

    void prepBudget()
    {
        const AssistantPrepContext context{QString(800, 'p'), QString(100, 's'), true,
                                           AssistantPrepPriority::Balanced};
        const auto budgeted = context.budgeted();
        QCOMPARE(budgeted.personalText.size(), 600);
        QCOMPARE(budgeted.sharedText.size(), 100);
        const AssistantPrepContext exact{QString(700, 'p'), QString(501, 's'), true,
                                         AssistantPrepPriority::PersonalFirst};
        QCOMPARE(exact.budgeted().personalText.size(), 700);
        QCOMPARE(exact.budgeted().sharedText.size(), 500);
        // Budgets count characters: an emoji with a modifier is one character.
        const QString thumbs = QStringLiteral("\U0001F44D\U0001F3FD");
        const AssistantPrepContext emoji{thumbs.repeated(601), QString(), true,
                                         AssistantPrepPriority::Balanced};
        QCOMPARE(emoji.budgeted().personalText, thumbs.repeated(600));
    }

    void prepDisplay_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QStringList>("titles");
        const int personal = int(AssistantPrepScope::Personal);
        const int shared = int(AssistantPrepScope::Shared);
        QTest::newRow("heading and paragraph")
            << "<h2>My notes</h2><p>I will ask about the Q3 budget, this means changes to hiring "
               "plan too</p>"
            << personal << QStringList{"Ask about the Q3 budget, including the hiring plan"};
        QTest::newRow("capital br") << "one<BR/>two" << shared << QStringList{"One", "Two"};
        QTest::newRow("escaped entity") << "&amp;lt;tag" << shared << QStringList{"<tag"};
        QTest::newRow("empty paragraph") << "<p>&nbsp;</p>" << shared << QStringList{};
        QTest::newRow("markers") << "- * \u2022 item\n#hashtag topic" << shared
                                 << QStringList{"Item", "Hashtag topic"};
        QTest::newRow("short meeting shared") << "Short meeting, 15 min" << shared << QStringList{};
        QTest::newRow("short meeting personal")
            << "Short meeting, 15 min" << personal << QStringList{"Short meeting, 15 min"};
        QTest::newRow("today working")
            << "Today I'm working on the launch" << personal << QStringList{};
        QTest::newRow("shouted prefix")
            << "I'M GOING TO review the deck" << personal << QStringList{"Review the deck"};
        QTest::newRow("no prefix")
            << "Going to review" << personal << QStringList{"Going to review"};
        QTest::newRow("too") << "Send notes to the team too" << personal
                             << QStringList{"Send notes to the team"};
    }
    void prepDisplay()
    {
        QFETCH(QString, notes);
        QFETCH(int, scope);
        QFETCH(QStringList, titles);
        QStringList actual;
        for (const auto &item :
             AssistantPrepDisplay::items(notes, static_cast<AssistantPrepScope>(scope)))
            actual.append(item.title);
        QCOMPARE(actual, titles);
    }

    void preparedItemIdentity()
    {
        const AssistantPreparedItem item{"Ask", "", "I will ask", AssistantPrepScope::Personal};
        QCOMPARE(item.id(), "personal|i will ask");
        QVERIFY(
            AssistantPrepDisplay::displayTitle("My notes", AssistantPrepScope::Personal).isEmpty());
        const auto items = AssistantPrepDisplay::items("<h2>My notes</h2><p>I will ask</p>",
                                                       AssistantPrepScope::Personal);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().sourceLine, "<p>I will ask");
    }
};

MIVRA_REGISTER_TEST(VocabularyTests)
#include "tst_vocabulary.moc"
