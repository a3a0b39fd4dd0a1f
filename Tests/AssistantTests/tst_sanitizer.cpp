// The output sanitizer: rating and kind tests, echoes, addressees, meta questions, asked cards,
// unanswered prefixes, covered lines, promises, ranking and contract echoes.

#include "Fixtures.h"
#include "TestRegistry.h"

#include "MivraAssistant/AssistantOutputSanitizer.h"

#include <QTest>

namespace Sanitizer = AssistantOutputSanitizer;
using Suggestion = AssistantTickOutput::Suggestion;

namespace {

struct Run {
    QString window = Fixtures::launchWindow;
    std::optional<QString> user = Fixtures::user;
    bool allowUnnamed = false;
    AssistantKindSet allowed;
    QStringList personal;
    QSet<QString> judged;
    QStringList topics;

    AssistantTickOutput operator()(const AssistantTickOutput &output) const
    {
        return Sanitizer::enforcingShape(output, window, user, allowUnnamed, topics, allowed,
                                         personal, {}, QString(), QString(), QString(), {}, judged);
    }
    QStringList texts(const QList<Suggestion> &suggestions) const
    {
        QStringList result;
        for (const Suggestion &s :
             (*this)(AssistantTickOutput::scoped(suggestions, {}, {}, {})).suggestions)
            result.append(s.text);
        return result;
    }
};

Suggestion high(const QString &kind, const QString &text, const QString &importance = "high")
{
    return {kind, text, QString(), QString(), importance};
}

} // namespace

class SanitizerTests : public QObject {
    Q_OBJECT
private slots:
    void ratingAndKind()
    {
        Run run;
        run.judged = {"Budget owner?", "Legal may approve the contract"};
        QCOMPARE(run.texts({high("reminder", "Legal may approve the contract", "High")}).size(), 1);
        for (const char *importance : {"medium", "low", ""})
            QVERIFY(run.texts({high("reminder", "Legal may approve the contract",
                                    QString::fromLatin1(importance))})
                        .isEmpty());
        QVERIFY(run.texts({high("Asked", "Budget owner?")}).isEmpty());
        QVERIFY(run.texts({high("praise", "Budget owner?")}).isEmpty());
        run.allowed = {AssistantSuggestionKind::Question};
        QVERIFY(run.texts({high("reminder", "Legal may approve the contract")}).isEmpty());
    }

    void judgedEchoStaysButAddresseeStillApplies()
    {
        Run run;
        const QString echo = QStringLiteral("The pricing discount for Acme is still open.");
        const QString addressed = QStringLiteral("Sam, the pricing discount for Acme is open");
        run.judged = {echo, addressed};
        QCOMPARE(run.texts({high("reminder", echo)}), QStringList{echo});
        QVERIFY(run.texts({high("reminder", addressed)}).isEmpty());
    }

    // A card that only repeats twelve or more characters of the window goes; a shorter echo
    // stays, and a missed topic restates a question by nature.
    void echoesOfTheWindow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("kept"); // empty: dropped
        QTest::newRow("11 characters") << "your_area"
                                       << "Vendor deal"
                                       << "Priya - The vendor deal is up next month."
                                       << "Vendor deal";
        QTest::newRow("12 characters") << "your_area"
                                       << "Vendor deals"
                                       << "Priya - The vendor deals are up next month."
                                       << "";
        QTest::newRow("12 characters, not in the window")
            << "your_area"
            << "Vendor deals"
            << "Priya - The vendor deal is up next month."
            << "Vendor deals";
        QTest::newRow("missed topic")
            << "missed_topic"
            << "Who owns the vendor contract?"
            << "Sam - Who owns the vendor contract?\nPriya - Let's move on to hiring."
            << "Unanswered: Who owns the vendor contract?";
    }
    void echoesOfTheWindow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, window);
        QFETCH(QString, kept);
        Run run;
        run.window = window;
        run.topics = {"Vendor deals and renewals"};
        QCOMPARE(run.texts({high(kind, text)}), kept.isEmpty() ? QStringList() : QStringList{kept});
    }

    void addressee()
    {
        const QString text = QStringLiteral("Sam, could you share the numbers?");
        Run run;
        run.window = QStringLiteral("Sam - The numbers are ready.");
        run.judged = {text};
        run.user = QStringLiteral("Dana Lee");
        QVERIFY(run.texts({high("question", text)}).isEmpty());
        run.user = QStringLiteral("Sam Ortiz");
        QCOMPARE(run.texts({high("question", text)}).size(), 1);
        run.user = QStringLiteral("Dana Lee");
        run.window = QStringLiteral("Priya - The numbers are ready.");
        QCOMPARE(run.texts({high("question", text)}).size(), 1);
        const QString longName = QString(31, 'a') + ", could you share the numbers?";
        run.window = QString(31, 'a') + " - The numbers are ready.";
        run.judged = {longName};
        QCOMPARE(run.texts({high("question", longName)}).size(), 1);
    }

    void metaQuestion()
    {
        Run run;
        run.judged = {"Did we cover the pricing question"};
        QVERIFY(run.texts({high("question", "Did we cover the pricing question")}).isEmpty());
    }

    void askedCards()
    {
        Run run; // Priya - Dana, when is the launch happening?
        QCOMPARE(run.texts({high("asked", "When is the launch?")}),
                 QStringList{"Asked of you: When is the launch?"});
        run.judged = {"Could you share the launch date?"};
        QCOMPARE(run.texts({high("asked", "Could you share the launch date?")}),
                 QStringList{"Could you share the launch date?"});
        run.judged.clear();
        run.window = QStringLiteral("Dana - Dana, when is the launch happening?");
        QVERIFY(run.texts({high("asked", "When is the launch?")}).isEmpty());
        run.window = QStringLiteral("Priya - When is the launch happening?");
        QVERIFY(run.texts({high("asked", "When is the launch?")}).isEmpty());
        // A "whether" ask agrees with any question put to the user, never with a request.
        const QString whether = QStringLiteral("You were asked whether we send the pricing deck");
        run.window = QStringLiteral("Priya - Dana, can we send the pricing deck?");
        QCOMPARE(run.texts({high("asked", whether)}), QStringList{whether});
        run.window = QStringLiteral("Priya - Dana, send the pricing deck.");
        QVERIFY(run.texts({high("asked", whether)}).isEmpty());
    }

    void unansweredPrefix()
    {
        Run run;
        run.judged = {"Budget owner?", "Unanswered: budget owner?", "Budget owner"};
        QCOMPARE(run.texts({high("missed_topic", "Budget owner?"),
                            high("missed_topic", "Unanswered: budget owner?"),
                            high("missed_topic", "Budget owner")}),
                 QStringList(
                     {"Unanswered: Budget owner?", "Unanswered: budget owner?", "Budget owner"}));
    }

    void coveredLinesAndPromises()
    {
        Run run;
        run.window = Fixtures::promiseWindow;
        const auto output = run(
            AssistantTickOutput::scoped({}, {"Rollout plan review", "Rollout timing", "Plan it"},
                                        {"Deck colors"}, {"send the deck", "book the room"}));
        QCOMPARE(output.coveredPersonalLines, QStringList{"Rollout plan review"});
        QVERIFY(output.coveredSharedLines.isEmpty());
        QCOMPARE(output.coveredPrepLines, QStringList{"Rollout plan review"});
        QCOMPARE(output.newCommitments, QStringList{"send the deck"});

        run.window = QStringLiteral("Ravi - I'll send the deck");
        QVERIFY(run(AssistantTickOutput::scoped({}, {}, {}, {"send the deck"}))
                    .newCommitments.isEmpty());
        run.window = Fixtures::promiseWindow;
        run.personal = {"Send the deck to Ravi"};
        QVERIFY(run(AssistantTickOutput::scoped({}, {}, {}, {"send the deck"}))
                    .newCommitments.isEmpty());
        // The brain's own union never reaches the result.
        AssistantTickOutput raw;
        raw.coveredPrepLines = {"Rollout plan review"};
        QVERIFY(run(raw).coveredPrepLines.isEmpty());
    }

    void ranking()
    {
        const QList<Suggestion> ranked = Sanitizer::rankedSuggestions(
            {high("answer", "a"), high("reminder", "r1"), high("asked", "k"), high("question", "q"),
             high("response", "p"), high("reminder", "r2")});
        QStringList order;
        for (const Suggestion &s : ranked)
            order.append(s.text);
        QCOMPARE(order, QStringList({"p", "k", "r1", "q", "r2", "a"}));
    }

    void contractEchoes()
    {
        const auto output = AssistantTickOutput::scoped(
            {high("question", "Your suggestion here"), high("question", "Real one?")}, {"c"}, {},
            {"One", "Two", "Three", "placeholder text"});
        const auto stripped = Sanitizer::strippingContractEchoes(
            output, {"your suggestion here!", "Placeholder text"});
        QCOMPARE(stripped.suggestions.size(), 1);
        QCOMPARE(stripped.newCommitments, QStringList({"One", "Two"}));
        QCOMPARE(stripped.coveredPersonalLines, QStringList{"c"});
        QCOMPARE(Sanitizer::strippingContractEchoes(output, {}).newCommitments.size(), 2);
    }

    void speakerLabels()
    {
        QCOMPARE(Sanitizer::transcriptSpeakerLabels("  Priya Raman - hi\n\tSam - x - y\nno label"),
                 (QSet<QString>{"priya raman", "sam"}));
    }
};

MIVRA_REGISTER_TEST(SanitizerTests)
#include "tst_sanitizer.moc"
