// The suggestion gate with its tests: small talk, restricted prep lines, the personal-prep route,
// tool evidence, grounding, the kind rules and the direct-ask rules.

#include "Fixtures.h"
#include "TestRegistry.h"

#include "MivraAssistant/AssistantSuggestionPolicy.h"

#include <QTest>

namespace Policy = AssistantSuggestionPolicy;
using Fixtures::input;
using Fixtures::user;

namespace {

bool gate(const QString &kind, const QString &text, const AssistantTickInput &in,
          const QString &prepLine = QString(), const QString &prepScope = QString())
{
    return Policy::allows(kind, text, prepLine, prepScope, in, user);
}

} // namespace

class GateTests : public QObject {
    Q_OBJECT
private slots:
    void preconditions()
    {
        const auto blank = input(QStringLiteral("   \n "));
        for (const char *kind : {"question", "reminder", "asked", "response"})
            QVERIFY(!gate(QString::fromLatin1(kind), "Can we ship on Friday?", blank));
        const auto launch = input(Fixtures::launchWindow);
        QVERIFY(!gate("answer", "The launch is on Friday", launch));
        QVERIFY(!gate("Asked", "Asked of you: when is the launch?", launch));
        QVERIFY(!gate("question", "One. Two. Three?", launch));
    }

    void smallTalkWindowRefusesAllButAsked()
    {
        const auto chatter =
            input(Fixtures::smallTalkWindow + "\nPriya - Dana, can you hear me now?");
        QVERIFY(!gate("question", "Who approves spending on the vendor contract?", chatter));
        QVERIFY(!gate("reminder", "The mic keeps cutting out", chatter));
        QVERIFY(gate("asked", "Asked of you: can you hear me now?", chatter));
        // A small-talk proposal is refused even in a content window.
        QVERIFY(!gate("question", "Can you hear me now?", input(Fixtures::launchWindow)));
    }

    void restrictedPersonalLines()
    {
        const QString never = QStringLiteral("Do not mention the layoffs");
        const auto window = input("Priya - The layoffs timeline is still open.", never);
        QVERIFY(!gate("question", "What is the layoffs timeline?", window));

        const QString onlyIfAsked = QStringLiteral("Goals\nOnly if asked\nHeadcount plan");
        const QString question = QStringLiteral("Should the headcount plan include contractors?");
        QVERIFY(!gate("question", question,
                      input("Priya - The headcount plan is due next week.", onlyIfAsked)));
        QVERIFY(
            gate("question", question,
                 input("Priya - Dana, what is the headcount plan for next year?", onlyIfAsked)));
        const QString unnamed = QStringLiteral("Priya - What is the headcount plan for next year?");
        QVERIFY(!gate("question", question, input(unnamed, onlyIfAsked)));
        QVERIFY(gate("question", question, input(unnamed, onlyIfAsked, QString(), true)));
        // The user asking it themselves does not count.
        QVERIFY(!gate("question", question,
                      input("Dana - Dana, what is the headcount plan for next year?", onlyIfAsked,
                            QString(), true)));
    }

    void personalPrepRoute()
    {
        const QString personal = QStringLiteral("Goals\nRaise the Q3 hiring freeze");
        const QString line = QStringLiteral("Raise the Q3 hiring freeze");
        const auto in = input("Priya - We should talk about the hiring freeze for Q3.", personal);
        QVERIFY(gate("question", line, in, line, "personal"));
        QVERIFY(gate("reminder", line, in, line, "personal"));
        QVERIFY(gate("missed_topic", line, in, line, "personal"));
        QVERIFY(!gate("asked", line, in, line, "personal"));
        // Tagged "shared", the line is still routed by where it really comes from.
        QVERIFY(!gate("asked", line, in, line, "shared"));
        // Without a supporting goal line the personal route refuses.
        QVERIFY(!gate("question", "Raise the travel budget", in, "Raise the travel budget",
                      "personal"));
        // A reminder from the prep must still be grounded in what was said or planned.
        QVERIFY(!gate("reminder", "Sam owns the Q3 hiring freeze", in, line, "personal"));
        QVERIFY(Policy::usesPersonalPrep("", "personal", {}));
        QVERIFY(Policy::usesPersonalPrep(line, "shared", {line}));
        QVERIFY(!Policy::usesPersonalPrep("", "shared", {line}));
    }

    // A goal of the prep supports a proposal only while the window touches its line, or when
    // someone invites the user to bring up their points.
    void goalSupportNeedsTheWindowOrAnInvitation_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("allowed");
        const QString elsewhere =
            QStringLiteral("Priya - The office move is planned for next quarter.");
        QTest::newRow("the window touches the line")
            << "question"
            << "Priya - We should talk about the hiring freeze for Q3." << true;
        QTest::newRow("an invitation") << "question"
                                       << "Priya - Dana, let's talk about your priorities." << true;
        QTest::newRow("another invitation")
            << "missed_topic"
            << "Priya - OK Dana, lets review your list now." << true;
        QTest::newRow("neither, question") << "question" << elsewhere << false;
        QTest::newRow("neither, missed topic") << "missed_topic" << elsewhere << false;
        QTest::newRow("an invitation for someone else")
            << "question"
            << "Priya - Sam, let's talk about the budget." << false;
    }
    void goalSupportNeedsTheWindowOrAnInvitation()
    {
        QFETCH(QString, kind);
        QFETCH(QString, window);
        QFETCH(bool, allowed);
        const QString line = QStringLiteral("Raise the Q3 hiring freeze");
        QCOMPARE(gate(kind, "Raise the hiring freeze", input(window, "Goals\n" + line), line,
                      "personal"),
                 allowed);
    }

    // The ordinary route: the names, numbers and states of a proposal must be carried by the
    // source lines that share a word with it, and a question or reminder must touch the window.
    void otherKindsAreGroundedAndTouchTheWindow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("a name written with an ampersand")
            << "question"
            << "When is the Q&A session?"
            << "Priya - The Q&A session moves to Thursday." << QString() << true;
        QTest::newRow("another") << "question"
                                 << "Who reviews the P&L forecast?"
                                 << "Sam - The P&L forecast is late again." << QString() << true;
        QTest::newRow("in the summary") << "question"
                                        << "Does the R&D budget cover the prototype?"
                                        << "Priya - The prototype needs another month."
                                        << "The R&D budget is under review." << true;
        QTest::newRow("a name nobody said")
            << "question"
            << "When is the M&A session?"
            << "Priya - The Q&A session moves to Thursday." << QString() << false;
        const QString elsewhere =
            QStringLiteral("Priya - The office move is planned for next quarter.");
        const QString contract = QStringLiteral("Sam owns the vendor contract renewal.");
        QTest::newRow("question grounded in the summary only")
            << "question"
            << "Who approves spending on the vendor contract?" << elsewhere << contract << false;
        QTest::newRow("question grounded in the summary, touching the window")
            << "question"
            << "Who approves spending on the vendor contract?"
            << "Priya - The vendor contract is on hold." << contract << true;
        QTest::newRow("reminder grounded in the summary only")
            << "reminder"
            << "Sam owns the vendor contract renewal" << elsewhere << contract << false;
    }
    void otherKindsAreGroundedAndTouchTheWindow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, window);
        QFETCH(QString, summary);
        QFETCH(bool, allowed);
        QCOMPARE(gate(kind, text, input(window, QString(), QString(), false, QString(), summary)),
                 allowed);
    }

    void missedTopicRule()
    {
        const QString text = QStringLiteral("Who owns the vendor contract?");
        QVERIFY(
            gate("missed_topic", text,
                 input("Sam - Who owns the vendor contract?\nPriya - Let's move on to hiring.")));
        QVERIFY(!gate("missed_topic", text,
                      input("Sam - Who owns the vendor contract?\n"
                            "Priya - Legal owns the vendor contract now.")));
        const QString lastOnly = QStringLiteral("Sam - Who owns the vendor contract?");
        QVERIFY(!gate("missed_topic", text, input(lastOnly)));
        const QString agenda = QStringLiteral("Vendor contract owner");
        QVERIFY(gate("missed_topic", text, input(lastOnly, QString(), agenda), agenda, "shared"));
    }

    void toolEvidence()
    {
        const QString window = QStringLiteral("Priya - Is churn really that high?");
        const QString text = QStringLiteral("Needs verification: Q3 churn");
        const QHash<QString, AssistantToolEvidence> research{
            {text, {"research", "Q3 churn", false}},
            {"Check Q3 churn", {"research", "Q3 churn", false}},
            {"Churn is 4 percent", {"calculation", "churn 4", false}}};
        auto with = [&](const QString &w) {
            return input(w, QString(), QString(), false, QString(), QString(), QString(), {},
                         research);
        };
        QVERIFY(gate("question", text, with(window)));
        QVERIFY(!gate("question", text, with("Priya - Churn is high.")));
        QVERIFY(!gate("question", "Check Q3 churn", with(window)));
        QVERIFY(!gate("question", "Churn is 4 percent", with(window)));
        QVERIFY(Policy::freshTool({"calculation", "12 times 3", true},
                                  "Sam - What is 12 times 3 for the budget?"));
        QVERIFY(
            !Policy::freshTool({"calculation", "12 times 3", true}, "Sam - What is 12 times 4?"));
        QVERIFY(Policy::freshTool({"action_items", "vendor contract renewal", true},
                                  "Sam - Is the vendor contract renewal already tracked?"));
        QVERIFY(!Policy::freshTool({"weather", "x y", true}, "Sam - x y?"));
    }

    void reminderRules()
    {
        const QString summary =
            QStringLiteral("For future reference Sam owns the vendor contract renewal.");
        const auto in = input("Priya - The vendor contract renewal is next month.", QString(),
                              QString(), false, QString(), summary);
        QVERIFY(gate("reminder", "Sam owns the vendor contract renewal", in));
        QVERIFY(!gate("reminder", "For future reference Sam owns the vendor contract renewal", in));
        // A reminder that only repeats what was just said is refused.
        QVERIFY(!gate("reminder", "The vendor contract renewal is next month", in));
        // Not grounded anywhere.
        QVERIFY(!gate("reminder", "Priya owns the vendor contract renewal", in));
    }

    // "I" and "me" in what was said stand for its speaker, so a claim about who does what is held
    // against who said it.
    void selfReferencesNameTheSpeaker_data()
    {
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("reminder");
        QTest::addColumn<bool>("allowed");
        const QString ravi = QStringLiteral("Ravi - I will send the deck to the board later");
        QTest::newRow("the speaker") << ravi << "Ravi will send the deck to the board" << true;
        QTest::newRow("someone else") << ravi << "Priya will send the deck to the board" << false;
        QTest::newRow("me") << "Ravi - Priya will send me the deck later"
                            << "Priya will send Ravi the deck" << true;
        QTest::newRow("me, someone else") << "Ravi - Priya will send me the deck later"
                                          << "Priya will send Sam the deck" << false;
    }
    void selfReferencesNameTheSpeaker()
    {
        QFETCH(QString, said);
        QFETCH(QString, reminder);
        QFETCH(bool, allowed);
        QCOMPARE(
            gate("reminder", reminder,
                 input("Priya - The deck is nearly ready.", QString(), QString(), false, said)),
            allowed);
    }

    void questionRules()
    {
        const auto in = input("Priya - The vendor contract budget is not final.");
        QVERIFY(gate("question", "Who approves spending on the vendor contract?", in));
        QVERIFY(!gate("question", "Dana, who approves spending on the vendor contract?", in));
        QVERIFY(!gate("question", "What is the vendor contract budget?", in));
        // A question resting on a number nobody said is refused.
        QVERIFY(!gate("question", "Who approves the 40 percent vendor contract budget?", in));
    }

    void askedRule()
    {
        const QString card = QStringLiteral("Asked of you: can we ship on Friday?");
        QVERIFY(gate("asked", card, input("Sam - Dana, can we ship on Friday?")));
        QVERIFY(!gate("asked", card, input("Sam - Dana, should we ship on Friday?")));
        QVERIFY(gate("asked", "You were asked whether we ship on Friday",
                     input("Sam - Dana, should we ship on Friday?")));
        QVERIFY(!gate("asked", card, input("Sam - Can we ship on Friday?")));
        QVERIFY(
            gate("asked", card, input("Sam - Can we ship on Friday?", QString(), QString(), true)));
        QVERIFY(!gate("asked", card, input("Dana - Dana, can we ship on Friday?")));
        // A "whether" ask agrees with any question put to the user, never with a request.
        const QString whether = QStringLiteral("You were asked whether we send the pricing deck");
        QVERIFY(gate("asked", whether, input("Sam - Dana, can we send the pricing deck?")));
        QVERIFY(!gate("asked", whether, input("Sam - Dana, send the pricing deck.")));
        QVERIFY(!Policy::askedIsDirectedAtUser("Dana, the numbers are in the deck",
                                               "Sam - Dana, the numbers are in the deck", user,
                                               false));
    }

    // A direct ask of the user: not spoken by the user, shaped as an ask, and naming the user
    // (or any ask, where unnamed asks count).
    void directAsks_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name"); // empty: the user's name is unknown
        QTest::addColumn<bool>("allowUnnamed");
        QTest::addColumn<bool>("asked");
        const QString dana = user;
        QTest::newRow("named question")
            << "Sam - Dana, are the deck numbers final?" << dana << false << true;
        QTest::newRow("named statement")
            << "Sam - Dana, the deck numbers are final." << dana << false << false;
        QTest::newRow("spoken by the user")
            << "Dana - Dana, are the deck numbers final?" << dana << false << false;
        QTest::newRow("unnamed") << "Sam - Are the deck numbers final?" << dana << false << false;
        QTest::newRow("unnamed allowed")
            << "Sam - Are the deck numbers final?" << dana << true << true;
        QTest::newRow("no user name")
            << "Sam - Dana, are the deck numbers final?" << QString() << false << false;
        QTest::newRow("no user name, unnamed allowed")
            << "Sam - Dana, are the deck numbers final?" << QString() << true << true;
    }
    void directAsks()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        const std::optional<QString> userName =
            name.isEmpty() ? std::nullopt : std::optional<QString>(name);
        QFETCH(bool, allowUnnamed);
        QFETCH(bool, asked);
        QCOMPARE(
            Policy::hasDirectMatchingAsk(window, {"Final deck numbers"}, userName, allowUnnamed),
            asked);
        // The ask must share two content words with a source.
        QVERIFY(!Policy::hasDirectMatchingAsk(window, {"Final budget"}, userName, allowUnnamed));
        QVERIFY(!Policy::hasDirectMatchingAsk(window, {}, userName, allowUnnamed));
    }

    // How much of an "asked" card the ask must share: its one content word, or three of four.
    void askedOverlap_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("one word shared") << "Asked of you: budget?"
                                         << "Sam - Dana, budget?" << true;
        QTest::newRow("one word missing") << "Asked of you: budget?"
                                          << "Sam - Dana, timeline?" << false;
        QTest::newRow("three of four") << "Asked of you: can we ship the pricing deck Friday?"
                                       << "Sam - Dana, can we ship the pricing deck today?" << true;
        QTest::newRow("two of four") << "Asked of you: can we ship the pricing deck Friday?"
                                     << "Sam - Dana, can we ship the deck today?" << false;
        QTest::newRow("lead after a clause")
            << "During the demo, you were asked whether we ship on Friday"
            << "Sam - Dana, can we ship on Friday?" << true;
    }
    void askedOverlap()
    {
        QFETCH(QString, card);
        QFETCH(QString, window);
        QFETCH(bool, allowed);
        QCOMPARE(Policy::askedIsDirectedAtUser(card, window, user, false), allowed);
    }

    void responseRule()
    {
        const QString window = QStringLiteral("Priya - Dana, what pricing discount does Acme get?");
        const QString text = QStringLiteral("The pricing discount for Acme is 15 percent");
        QVERIFY(gate("response", text, input(window, "Pricing discount for Acme is 15 percent")));
        QVERIFY(gate("response", text,
                     input(window, "Pricing discount for Acme is 15 percent, only if asked")));
        QVERIFY(!gate("response", text,
                      input("Priya - Acme renewal is next month.",
                            "Pricing discount for Acme is 15 percent, only if asked")));
        // Not in anything the user knows.
        QVERIFY(!gate("response", text, input(window)));
        QVERIFY(!gate("response", "Yes, fifteen", input(window, "Fifteen")));
        // Only repeating what was said.
        QVERIFY(!Policy::responseIsGroundedByDirectAsk(
            text, window + "\nSam - The pricing discount for Acme is 15 percent.",
            {"Pricing discount for Acme is 15 percent"}, QString(), user, false, QString(),
            QString()));
    }

    void yourArea()
    {
        const auto in =
            input("Priya - The vendor contract renewal is next month.", QString(), QString(), false,
                  QString(), QString(), QString(), {"Vendor contract renewal"});
        QVERIFY(gate("your_area", "Vendor contract renewal is being discussed", in));
        QVERIFY(!gate("your_area", "Vendor contract renewal is being discussed",
                      input("Priya - The vendor contract renewal is next month.")));
    }

    void personalIntents()
    {
        const auto intents = Policy::personalIntents(
            {"Goals", "Budget for Q3", "I think pricing is too high", "Only if asked",
             "Headcount plan", "Updates", "What is the launch date?", "Don't mention layoffs"});
        const QList<AssistantPersonalIntent> expected{{"Goals", "", true},
                                                      {"Budget for Q3", "", true},
                                                      {"I think pricing is too high", "", false},
                                                      {"Only if asked", "asked", true},
                                                      {"Headcount plan", "asked", true},
                                                      {"Updates", "", false},
                                                      {"What is the launch date?", "", true},
                                                      {"Don't mention layoffs", "never", false}};
        QCOMPARE(intents, expected);
        QVERIFY(Policy::personalIntents({}).isEmpty());
        // Each reading starts outside any section.
        QCOMPARE(Policy::personalIntents({"Budget for Q3"}),
                 (QList<AssistantPersonalIntent>{{"Budget for Q3", "", false}}));
    }

    void restatements()
    {
        QVERIFY(Policy::restatesQuestion("What is the budget?", "Priya - Sam, what is the budget"));
        QVERIFY(!Policy::restatesQuestion("What is the budget?", "Priya - The deck is ready."));
        QVERIFY(
            Policy::restatesStatement("The deck is ready", "Priya - Great, the deck is ready."));
        QVERIFY(!Policy::restatesStatement("Is the deck ready?", "Priya - Is the deck ready?"));
    }

    void specifics_data()
    {
        QTest::addColumn<QString>("claim");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("supported");
        QTest::newRow("same number") << "Ship 3 builds Friday"
                                     << "we ship 3 builds on friday" << true;
        QTest::newRow("other number") << "Ship 3 builds Friday"
                                      << "we ship 2 builds on friday" << false;
        QTest::newRow("completion") << "Priya approved it"
                                    << "priya approved the budget" << true;
        QTest::newRow("hedged completion") << "Priya approved it"
                                           << "priya may have approved it" << false;
        QTest::newRow("negation") << "We won't ship"
                                  << "we will ship" << false;
        QTest::newRow("asks skip hedges") << "Will we ship?"
                                          << "we may ship" << true;
        QTest::newRow("missing name") << "Ask Priya about it"
                                      << "ask about it" << false;
    }
    void specifics()
    {
        QFETCH(QString, claim);
        QFETCH(QString, source);
        QFETCH(bool, supported);
        QCOMPARE(Policy::specificsSupported(claim, source), supported);
    }

    void grounding()
    {
        // Only the last aligned clause is consulted.
        QVERIFY(!Policy::grounded(
            "Legal approved the contract",
            {"Legal approved the contract", "Legal may have approved the contract"}));
        QVERIFY(Policy::grounded("Legal approved the contract", {"Legal approved the contract"}));
        QVERIFY(!Policy::grounded("Legal approved the contract", {}));
        QVERIFY(Policy::observationGrounded("You agreed to send the deck; Sam owns the budget",
                                            {"Dana agreed to send the deck", "Sam owns the budget"},
                                            user));
        QVERIFY(!Policy::observationGrounded("You agreed to send the deck; Sam owns the budget",
                                             {"Dana agreed to send the deck"}, user));
        QVERIFY(Policy::observationGrounded(
            "Vendor API blocks the launch",
            {"The launch is blocked by the vendor API.", "The launch depends on the vendor API."},
            std::nullopt));
        QVERIFY(!Policy::observationGrounded("Vendor API blocks the launch",
                                             {"The launch depends on the vendor API."},
                                             std::nullopt));
        QVERIFY(Policy::observationGrounded("", {}, std::nullopt));
    }

    // Observations that join two sources: a conflict between two anchored times, and a blocker
    // cleared by something completed.
    void combinedObservations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<bool>("grounded");
        const QString conflict =
            QStringLiteral("The design review at 3 conflicts with the launch call at 4");
        QTest::newRow("conflict of anchored times")
            << conflict
            << QStringList{"The design review is at 3 today", "The launch call is at 4 today"}
            << true;
        QTest::newRow("conflict of equal times")
            << QStringLiteral("The design review at 3 conflicts with the launch call at 3")
            << QStringList{"The design review is at 3 today", "The launch call is at 3 today"}
            << false;
        QTest::newRow("conflict with one side unanchored")
            << conflict << QStringList{"The design review is at 3 today"} << false;
        QTest::newRow("conflict without times")
            << QStringLiteral("The design review conflicts with the launch call")
            << QStringList{"The design review is today", "The launch call is today"} << false;
        const QStringList blocked{"Legal approved the contract.",
                                  "The launch is blocked by the legal contract."};
        QTest::newRow("blocker cleared")
            << QStringLiteral("Legal approved the contract, clearing the launch blocker") << blocked
            << true;
        QTest::newRow("blocker cleared by nothing completed")
            << QStringLiteral("Legal reviewed the contract, clearing the launch blocker")
            << QStringList{"Legal reviewed the contract.",
                           "The launch is blocked by the legal contract."}
            << false;
        QTest::newRow("no blocked source")
            << QStringLiteral("Legal approved the contract, clearing the launch blocker")
            << QStringList{"Legal approved the contract.", "The launch waits for the contract."}
            << false;
        QTest::newRow("blocked source about something else")
            << QStringLiteral("Legal approved the contract, clearing the launch blocker")
            << QStringList{"Legal approved the contract.", "The launch is blocked by hiring."}
            << false;
    }
    void combinedObservations()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, sources);
        QFETCH(bool, grounded);
        QCOMPARE(Policy::observationGrounded(text, sources, std::nullopt), grounded);
    }

    void commitments()
    {
        QVERIFY(!Policy::spokenCommitment("send the deck", ""));
        QVERIFY(Policy::spokenCommitment("send the deck", Fixtures::promiseWindow));
        QVERIFY(!Policy::spokenCommitment("send the deck", "Ravi - I'll send the deck"));
    }
};

MIVRA_REGISTER_TEST(GateTests)
#include "tst_gate.moc"
