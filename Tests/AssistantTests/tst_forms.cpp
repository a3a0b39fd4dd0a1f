// Names and direction, identity form and ask shape, extractors, claim alignment and equivalence.

#include "TestRegistry.h"

#include "MivraAssistant/AssistantNames.h"
#include "MivraAssistant/AssistantPolicyMemo.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"

#include <QTest>

namespace Policy = AssistantSuggestionPolicy;
// Test columns travel through QVariant, so the optional type must be declared as a metatype before
// askShape_data() uses it as a column.
Q_DECLARE_METATYPE(std::optional<QString>)

class FormsTests : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this slot with nameMatching() through the _data suffix and runs that once per
    // row. Values are streamed in the order of the columns and must have their types; a string
    // literal is stored as a QString.
    void nameMatching_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("identical") << "Jon"
                                   << "Jon" << true;
        QTest::newRow("short fuzzy") << "Jon"
                                     << "John" << false;
        QTest::newRow("anna ana") << "Anna"
                                  << "Ana" << false;
        // One changed letter is forgiven in a name of four letters. Jon and John, or Anna and Ana,
        // are also one letter apart, but one side has only three letters, where a single letter
        // often makes another person.
        QTest::newRow("dana dara") << "Dana"
                                   << "Dara" << true;
        QTest::newRow("dana dora") << "Dana"
                                   << "Dora" << false;
        QTest::newRow("katherine") << "Katherine"
                                   << "Catherine" << true;
        // Steven turns into Stephen by two edits, v to p and an added h, and still matches. Dana
        // and Dora are two edits apart as well but do not, so the distance alone cannot decide.
        QTest::newRow("steven") << "Steven"
                                << "Stephen" << true;
        QTest::newRow("michael") << "Michael"
                                 << "Michelle" << false;
        // Chris opens Christopher and matches. Lee closes Ashlee and has only three letters, so
        // being contained is not enough.
        QTest::newRow("containment") << "Chris"
                                     << "Christopher" << true;
        QTest::newRow("short containment") << "Lee"
                                           << "Ashlee" << false;
        QTest::newRow("apostrophe") << "O'Neil"
                                    << "oneil" << true;
        // Two empty names are equal but must not match, or two people without a name would pass
        // for the same person.
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void nameMatching()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(AssistantNames::matches(a, b), same);
        // The rule has to give the same answer whichever name comes first, so each row is tried
        // both ways.
        QCOMPARE(AssistantNames::matches(b, a), same);
    }

    void mentionedAndDirection()
    {
        // The first name alone is enough, in any case. "Al Wu" is not found even where it stands
        // word for word: both of its parts have just two letters. Without a user name nothing
        // counts as mentioned.
        QVERIFY(AssistantNames::mentioned(QStringLiteral("Priya Raman"), "thanks priya"));
        QVERIFY(!AssistantNames::mentioned(QStringLiteral("Al Wu"), "Al Wu said hi"));
        QVERIFY(!AssistantNames::mentioned(std::nullopt, "anything"));
        // The unnamed line does not count as another person, so this is a talk between Priya and
        // Tom, and "Priya" is recognised in "Priya Raman". Lena makes a third named speaker, and
        // then an ask without a name could be meant for someone else. The answer is also no when
        // the user is unknown or not among the speakers.
        const QList<AssistantSpeakerLine> two{{QStringLiteral("Priya Raman"), "a"},
                                              {QStringLiteral("Tom"), "b"},
                                              {std::nullopt, "c"}};
        QVERIFY(AssistantDirection::allowUnnamedAsked(two, QStringLiteral("Priya")));
        QList<AssistantSpeakerLine> three = two;
        three.append({QStringLiteral("Lena"), "d"});
        QVERIFY(!AssistantDirection::allowUnnamedAsked(three, QStringLiteral("Priya")));
        QVERIFY(!AssistantDirection::allowUnnamedAsked({{QStringLiteral("Tom"), "x"}},
                                                       QStringLiteral("Priya")));
        QVERIFY(!AssistantDirection::allowUnnamedAsked(two, std::nullopt));
    }

    void identityAndOverlap()
    {
        QCOMPARE(Policy::identity("Ask Finance about the budget?"),
                 Policy::identity("ask finance about the budget"));
        // Text made only of punctuation has an empty identity, so different texts of this sort
        // share one key.
        QCOMPARE(Policy::identity("?!"), "");
        QCOMPARE(Policy::identity(QStringLiteral("Don\u2019t stop")), "dont stop");
        // wordList() splits at the apostrophe, while identity() closes the gap, as in "dont". The
        // results of the two cannot be mixed in one comparison.
        QCOMPARE(Policy::wordList("who's next"), QStringList({"who", "s", "next"}));
        // Only whole words count towards the overlap, so a shared beginning scores 0. In the last
        // case "budget" and "review" give 2, and "the" and "today" add nothing.
        QCOMPARE(Policy::topicOverlap("deploy", "deployment"), 0);
        QCOMPARE(Policy::topicOverlap("!!", "??"), 0);
        QCOMPARE(Policy::topicOverlap("budget review today", "review the budget"), 2);
    }

    void askShape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("user");
        QTest::addColumn<int>("shape"); // 0 none, 1 question, 2 request
        QTest::addColumn<QString>("starter");
        // Declared with the exact column type; a plain QString streamed into this column would not
        // fit it.
        const std::optional<QString> dana = QStringLiteral("Dana");
        // The name in front is set aside before the shape is judged. The starter is empty because
        // the ask opens with "what's", not with the bare "what" of the later row.
        QTest::newRow("vocative question") << "Dana, what's the budget?" << dana << 1 << "";
        // There is no question mark here; the opening word alone makes this a question.
        QTest::newRow("could") << "Could you review the draft" << dana << 1 << "could";
        QTest::newRow("request") << "Please send the contract" << dana << 2 << "";
        QTest::newRow("request with comma") << "Please, review it" << dana << 2 << "";
        QTest::newRow("thanks") << "Thanks, that helps" << dana << 0 << "";
        QTest::newRow("what") << "What?" << std::optional<QString>() << 1 << "what";
        QTest::newRow("mark only") << "?" << std::optional<QString>() << 1 << "";
        QTest::newRow("lowercase request")
            << "please review" << std::optional<QString>() << 2 << "";
    }
    void askShape()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, user);
        QFETCH(int, shape);
        QFETCH(QString, starter);
        const auto result = Policy::askShape(text, user);
        // Comparing presence first protects the dereferences below, because QCOMPARE returns from
        // the test on failure. Rows with shape 0 have nothing more to check.
        QCOMPARE(result.has_value(), shape != 0);
        if (shape == 1)
            QCOMPARE(*result, AskShape::question(starter));
        if (shape == 2)
            QVERIFY(result->isRequest());
    }

    // Either the full name or the first name is removed from the front. What comes back is
    // normalized text, lower case and without the final question mark, so it is fit for comparing
    // but not for display.
    void vocative()
    {
        QCOMPARE(
            Policy::withoutUserVocative("Dana Lee, please send it", QStringLiteral("Dana Lee")),
            "please send it");
        QCOMPARE(Policy::withoutUserVocative("Dana, can you share the numbers?",
                                             QStringLiteral("Dana Lee")),
                 "can you share the numbers");
        // A first name of two letters is left in place. The text is still normalized, which is why
        // the comma and the capital are gone.
        QCOMPARE(Policy::withoutUserVocative("Al, send it", QStringLiteral("Al Li")), "al send it");
    }

    void extractors()
    {
        // Numbers come first and the weekday last, although Friday stands before the 3 in the
        // text. The list does not keep the order of the sentence.
        QCOMPARE(Policy::details("Ship 2 builds by Friday, then 3 more"),
                 QStringList({"2", "3", "friday"}));
        // Digits joined to letters are not details, so "3pm" and "Q3" give nothing, while "3 pm"
        // gives 3. A comma or colon between digits stays inside the number.
        QVERIFY(Policy::details("3pm").isEmpty());
        QCOMPARE(Policy::details("3 pm"), QStringList{"3"});
        QVERIFY(Policy::details("Q3").isEmpty());
        QCOMPARE(Policy::details("May"), QStringList{"may"});
        QCOMPARE(Policy::details("1,200 and 10:30"), QStringList({"1,200", "10:30"}));
        // Names are found by their capital letter and returned in lower case. "Ask" and "The" are
        // left out despite their capitals, and a name typed in lower case is missed.
        QCOMPARE(Policy::names("Ask Priya whether Acme signed"), QStringList({"priya", "acme"}));
        QCOMPARE(Policy::names("The Board"), QStringList{"board"});
        QVERIFY(Policy::names("ask priya").isEmpty());
        // "by" is kept here, since it tells who approved. Before Monday it is dropped, and "due"
        // moves to the end of the list, so the deadline is held apart from the words around it.
        QCOMPARE(Policy::claimTokens("The launch was approved by Legal"),
                 QStringList({"launch", "approv", "by", "legal"}));
        QCOMPARE(Policy::claimTokens("Report due by Monday"),
                 QStringList({"report", "monday", "due"}));
        QVERIFY(Policy::sourcesMatch("Ask about the Q3 hiring plan", "Q3 hiring plan"));
        QVERIFY(Policy::sourcesMatch("Hiring", "Hiring freeze update"));
        // One shared word out of two is too little. "Hiring" passes above because the shorter text
        // is wholly contained in the longer one.
        QVERIFY(!Policy::sourcesMatch("Budget review", "Hiring budget"));
        QVERIFY(!Policy::sourcesMatch("the and of", "it is what"));
        QCOMPARE(Policy::stem("plans"), "plan");
        // Only the ending is cut; the doubled p stays. Stems serve as keys to compare with each
        // other, not as words to show. "bus" keeps its s, as it is not a plural ending there.
        QCOMPARE(Policy::stem("shipped"), "shipp");
        QCOMPARE(Policy::stem("meeting"), "meet");
        QCOMPARE(Policy::stem("bus"), "bus");
        const auto groups = Policy::captures("a1 b", "([a-z])(\\d)?");
        QCOMPARE(groups.size(), 2);
        // Each match lists the whole match first and then its groups. The optional digit is absent
        // for "b" but still takes its place as an empty string, so group numbers stay valid. A
        // pattern that does not compile gives no matches.
        QCOMPARE(groups.at(1), QStringList({"b", "b", ""}));
        QVERIFY(Policy::captures("x", "(").isEmpty());
    }

    void sameRoot_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("final e") << "plan"
                                 << "plane" << true;
        // The extra character may also stand in front. One character of difference is not enough
        // by itself, though: "approved" and "costs" each add one letter at the end and fail.
        QTest::newRow("leading char") << "xplan"
                                      << "plan" << true;
        QTest::newRow("trailing d") << "approve"
                                    << "approved" << false;
        QTest::newRow("plural") << "cost"
                                << "costs" << false;
        QTest::newRow("short") << "ab"
                               << "abc" << false;
        // Equal words pass at any length, while "ab" and "abc" are too short for the looser
        // comparison.
        QTest::newRow("equal") << "ab"
                               << "ab" << true;
    }
    void sameRoot()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(Policy::sameRoot(a, b), same);
    }

    // A claim aligns when the source bears it out. The source may say more, such as "updated" and
    // "tomorrow" in the first row, but who does what to whom has to agree.
    void alignment_data()
    {
        QTest::addColumn<QString>("claim");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("aligned");
        QTest::newRow("same statement")
            << "Priya will send the budget to finance"
            << "Priya will send the updated budget to finance tomorrow" << true;
        // Both texts contain the same words; only the sender and the receiver change places. A
        // comparison of word sets would accept this row.
        QTest::newRow("reversed roles") << "Finance will send the budget to Priya"
                                        << "Priya will send the budget to finance" << false;
        // The word is in the source, but a claim of one token says too little to be borne out.
        QTest::newRow("one token") << "budget"
                                   << "the budget is set" << false;
        // Numbers must be equal. A 5 is the beginning of 50, so any looser comparison that suits
        // words would turn five engineers into fifty.
        QTest::newRow("number exact") << "hire 5 engineers"
                                      << "hire 50 engineers" << false;
        QTest::newRow("quantity phrase") << "hire 3 new hires"
                                         << "hire 3 new hires for marketing" << true;
        // A number is checked together with the words it counts: "3 new hires" needs "new" as
        // well, and the source only has "3 hires".
        QTest::newRow("quantity missing word") << "hire 3 new hires"
                                               << "hire 3 hires" << false;
        // Even two identical texts fail when the claim ends in "to Legal", though "to finance" in
        // lower case aligns in the first row. Testing for equality first as a shortcut would
        // change this result.
        QTest::newRow("direction last") << "Priya will send the deck to Legal"
                                        << "Priya will send the deck to Legal" << false;
        // The claim says that Priya acts, and the source names no person, so the shared words
        // "deck" and "sends" do not carry it.
        QTest::newRow("anchored claim, unanchored source") << "Priya sends the deck"
                                                           << "the deck sends fine" << false;
        QTest::newRow("unanchored in order") << "budget review moved"
                                             << "the budget review moved today" << true;
        // Without a person to hold on to, the order of the words decides: "moved" comes last in
        // the source and first in the claim.
        QTest::newRow("unanchored out of order") << "moved budget review"
                                                 << "the budget review moved today" << false;
        // Statements about people line up in order: the claim's second statement may not match a
        // source statement before the one its first statement matched.
        QTest::newRow("statements in order")
            << "Sam will review the plan, Priya will send the deck"
            << "Sam will review the plan, Priya will send the deck today" << true;
        QTest::newRow("statements out of order")
            << "Sam will review the plan, Priya will send the deck"
            << "Priya will send the deck, Sam will review the plan" << false;
        // The verb is the first word after the person that is neither a negation nor a modal.
        QTest::newRow("negated verb") << "Priya will not send the deck"
                                      << "Priya will not send the deck on time" << true;
        // "will" and "not" are passed over, which makes "review" the verb of the source. The later
        // "send" describes the deck and must not stand in for the verb.
        QTest::newRow("negated other verb") << "Priya will not send the deck"
                                            << "Priya will not review the send deck" << false;
        // A word whose first letter is two UTF-16 units still finds its same-root partner.
        QTest::newRow("first letter outside the basic plane")
            << QStringLiteral("budget \U0001D4B6review moved") << "the budget review moved today"
            << true;
        // A number is a number whatever the plane of its digits: matched exactly, not as a word
        // that differs in one character.
        QTest::newRow("number outside the basic plane")
            << QStringLiteral("hire \U0001D7D0\U0001D7D3\U0001D7CE\U0001D7CE engineers")
            << QStringLiteral("hire \U0001D7CF\U0001D7D0\U0001D7D3\U0001D7CE\U0001D7CE engineers")
            << false;
        QTest::newRow("quantity phrase outside the basic plane")
            << QStringLiteral("hire \U0001D7D1 new hires")
            << QStringLiteral("hire \U0001D7D1 new hires for marketing") << true;
    }
    void alignment()
    {
        QFETCH(QString, claim);
        QFETCH(QString, source);
        QFETCH(bool, aligned);
        QCOMPARE(Policy::aligns(claim, source), aligned);
    }

    // The rows ask whether a new text, a, says the same as an old one, b. Some rows differ in just
    // one word, to show which differences matter more than a large overlap.
    void equivalence_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("same key") << "Ask Finance about the budget?"
                                  << "ask finance about the budget" << true;
        // Both identities are empty, and equal keys settle the matter before any words are
        // compared.
        QTest::newRow("punctuation only") << "!!"
                                          << "??" << true;
        QTest::newRow("question vs statement") << "Is the budget approved?"
                                               << "The budget is approved." << false;
        QTest::newRow("what which") << "What is the launch date?"
                                    << "Which launch date was set?" << true;
        // "What" and "which" can stand for each other in the row above, but why something failed
        // and how it failed are different questions, even with every other word the same.
        QTest::newRow("why how") << "Why did the deploy fail?"
                                 << "How did the deploy fail?" << false;
        // In a "who" question the verb decides: owning the plan and approving it may fall to
        // different people.
        QTest::newRow("who actions") << "Who owns the rollout plan?"
                                     << "Who approves the rollout plan?" << false;
        QTest::newRow("details") << "Move the launch to 12 May"
                                 << "Move the launch to 14 May" << false;
        // Topic words match, but the state is the news. A reminder that the review is done must
        // not be dropped as a repeat of the one that called it blocked.
        QTest::newRow("blocked") << "Budget review is blocked"
                                 << "Budget review is done" << false;
        QTest::newRow("negated") << "The contract is signed"
                                 << "The contract isn't signed" << false;
        QTest::newRow("small sets") << "budget review"
                                    << "budget review timeline" << true;
        // With two words on each side, one in common is not enough; the row above shares both
        // words of the shorter text.
        QTest::newRow("small sets differ") << "budget review"
                                           << "budget vendor" << false;
        // The comparison is not symmetric. Three new words sharing one beginning do not match a
        // single old one, while the same pair the other way round does, so callers must keep the
        // order of new and old.
        QTest::newRow("prefix words, new first") << "deploy deployment deployer"
                                                 << "deploy" << false;
        QTest::newRow("prefix words, old first") << "deploy"
                                                 << "deploy deployment deployer" << true;
        QTest::newRow("names differ") << "Ask Priya about the budget"
                                      << "Ask Sam about the budget" << false;
        // The names and the topic are the same, but Priya and Sam change places, so the order of
        // names has to be compared as well as their set.
        QTest::newRow("shared names in another order")
            << "Ask Priya to brief Sam on the budget"
            << "Ask Sam to brief Priya on the budget" << false;
        QTest::newRow("details outside the basic plane")
            << QStringLiteral("Move the launch to \U0001D7CF\U0001D7D0 May")
            << QStringLiteral("Move the launch to \U0001D7CF\U0001D7D2 May") << false;
        // Long asks: one holding the other, or the same opening of at least 25 characters, say the
        // same thing even when their content words part.
        QTest::newRow("long ask contained")
            << "Can you share the quarterly budget numbers?"
            << "Can you share the quarterly budget numbers with the finance team this week?"
            << true;
        // After normalizing, both open with the same 43 characters, "what should we do about the
        // vendor contract", well over the 25 needed.
        QTest::newRow("long asks, shared opening")
            << "What should we do about the vendor contract, given the delays in legal review?"
            << "What should we do about the vendor contract, and who signs it?" << true;
        // Here the common opening, "what about the deal", has just 19 characters, and neither text
        // contains the other.
        QTest::newRow("asks, shared opening under 25")
            << "What about the deal, given the delays?"
            << "What about the deal, and who signs it?" << false;
        // Common words still count towards length: the shorter ask has 36 characters once
        // normalized and is the opening of the longer one.
        QTest::newRow("long ask without content words")
            << "What should we do with this one then?"
            << "What should we do with this one then, and when?" << true;
        // The first ask is contained in the second, but at 10 characters it is too short for that
        // to prove anything.
        QTest::newRow("short ask without content words") << "What is it?"
                                                         << "What is it, then?" << false;
    }
    void equivalence()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(Policy::equivalent(a, b), same);
    }

    // What one pass works out is kept for the next ones only while a pass asks for it again:
    // a long call's ever-new transcript never piles up.
    void passesKeepOnlyWhatIsAskedAgain()
    {
        namespace Memo = AssistantPolicyMemo;
        const QString once = QStringLiteral("the vendor contract renewal");
        const QString always = QStringLiteral("the hiring plan for design");
        // Looks into the store without asking for the words, so the check does not refresh the
        // entry. It opens a pass of its own, which also counts towards the age of entries, and
        // closes it on return.
        const auto kept = [](const QString &text) {
            const Memo::Scope pass;
            return Memo::active()->contentWords.contains(text);
        };
        {
            // The braces end this pass before the loop opens the next one. The three words are
            // vendor, contract and renewal; "the" is not a content word.
            const Memo::Scope pass;
            QCOMPARE(Policy::contentWords(once).size(), 3);
        }
        // The loop runs exactly as many passes as an unused entry may last. `once` must still be
        // there in the last of them, and contains() does not renew it, whereas `always` is asked
        // for in each pass.
        for (quint32 n = 1; n <= Memo::keptPasses; ++n) {
            const Memo::Scope pass;
            QVERIFY(Memo::active()->contentWords.contains(once));
            Policy::contentWords(always);
        }
        // This check is one pass more than the limit, so `once` is gone. `always` was last asked
        // for in the final round of the loop and outlives both checks.
        QVERIFY(!kept(once));
        QVERIFY(kept(always));
        QCOMPARE(Policy::contentWords(always).size(), 3); // outside a pass: worked out afresh
    }
};

MIVRA_REGISTER_TEST(FormsTests)
#include "tst_forms.moc"
