/*
 * Checks how raw model output is narrowed to what a tick returns: prep text is split into usable
 * lines, and suggestions and promises are held against the transcript, the user's name and a list
 * of phrases to reject.
 */
#include "MivraAssistantEngine/AssistantOutputFinishing.h"

#include <QTest>

using Suggestion = AssistantTickOutput::Suggestion;

class FinishingTests : public QObject {
    Q_OBJECT
private slots:
    void prepLinesAreTrimmedAndNonEmpty()
    {
        // The text splits into four pieces, of which the empty one and the lone tab vanish.
        QCOMPARE(AssistantOutputFinishing::prepLines("  Budget review \n\n\t\nHiring  "),
                 QStringList({"Budget review", "Hiring"}));
    }

    // A grounded ask survives with its prefix, an echoed contract phrase and a low-rated
    // proposal do not, and the promise is kept because the window holds it.
    void finishesAgainstTheTickInput()
    {
        const AssistantPrepContext prep{"Goals\nAsk about the launch", "Agenda", true,
                                        AssistantPrepPriority::Balanced};
        const AssistantTickInput input(
            prep, QString(),
            "Priya - Dana, when is the launch happening?\nRavi - I'll send the deck after the call",
            {}, QString(), QString(), false, {}, {}, {}, QString(), {}, {});
        const auto raw = AssistantTickOutput::scoped(
            {Suggestion{"asked", "When is the launch?", "", "", "high"},
             Suggestion{"question", "Your question here", "", "", "high"},
             Suggestion{"reminder", "Launch is soon", "", "", "low"}},
            {}, {}, {"send the deck", "none"});
        // Priya puts the question to Dana by name, so the "asked" suggestion stands and gains its
        // prefix. The phrase list is in lower case, though the model wrote "Your question here"
        // with a capital.
        const auto done = AssistantOutputFinishing::finished(raw, input, QStringLiteral("Dana"),
                                                             {"your question here", "none"});
        QCOMPARE(done.suggestions.size(), 1);
        QCOMPARE(done.suggestions.first().text, "Asked of you: When is the launch?");
        QCOMPARE(done.newCommitments, QStringList{"send the deck"});
    }
};

QTEST_MAIN(FinishingTests)
#include "tst_finishing.moc"
