// One sanitizer + gate pass over a tick output of eight proposals, three hours into a meeting,
// with a 200-line prep context. The tick's windows are bounded the way the in-call driver bounds
// them: the new transcript to its first 2500 characters, the recent window to 1000 UTF-16 units
// of the latest 40 segments, the summary to 1500 characters. Each tick comes one segment later in
// the call than the one before, as ticks do, so what a pass keeps for the next is used only where
// the next one asks the same. Prints the time per tick.

#include "MivraAssistant/AssistantOutputSanitizer.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"
#include "MivraAssistant/AssistantText.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

const QStringList speakers{"Priya Raman", "Sam Ortiz", "Dana Lee", "Ravi Kumar"};
const QStringList phrases{"the vendor contract renewal is due next month",
                          "we ship 3 builds on Friday",
                          "Dana, what pricing discount does Acme get?",
                          "the hiring plan for the design team needs review",
                          "I'll send the deck after the call",
                          "legal may approve the contract if the budget holds",
                          "the vendor API is blocking the launch",
                          "can we move the budget review to Thursday?",
                          "Sam owns the rollout plan for Q3",
                          "let's talk about the customer onboarding metrics",
                          "is the churn number really 4 percent?",
                          "the design review slipped by two weeks"};

// About 3 hours of speech: one segment every 4 seconds.
QList<AssistantSourceSegment> threeHourTranscript()
{
    QList<AssistantSourceSegment> segments;
    QRandomGenerator random(42);
    for (int i = 0; i < 2700; ++i) {
        const QString text = phrases.at(random.bounded(phrases.size())) + QStringLiteral(", and ") +
                             phrases.at(random.bounded(phrases.size()));
        segments.append({speakers.at(random.bounded(speakers.size())), text, i * 4.0});
    }
    return segments;
}

QString windowText(const QList<AssistantSourceSegment> &segments)
{
    QStringList lines;
    for (const AssistantSourceSegment &s : segments)
        lines.append(s.speaker.value_or(QString()) + QStringLiteral(" - ") + s.text);
    return lines.join(QLatin1Char('\n'));
}

QStringList prepLines(const QString &prefix, int count)
{
    QStringList lines;
    const QStringList topics{"pricing discount for Acme",
                             "hiring plan for design",
                             "vendor contract renewal",
                             "Q3 budget review",
                             "rollout plan",
                             "customer onboarding metrics",
                             "launch date",
                             "churn numbers"};
    for (int i = 0; i < count; ++i)
        lines.append(prefix + topics.at(i % topics.size()) + QStringLiteral(" item %1").arg(i));
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<AssistantSourceSegment> transcript = threeHourTranscript();
    // Tick n ends at segment 2380 + n: its newest 20 segments are the new window, the 40 before
    // them feed the recent window.
    constexpr int ticks = 20 + 15 * 20;
    QStringList windows, recents;
    for (int tick = 0; tick < ticks; ++tick) {
        const qsizetype end = transcript.size() - ticks + tick;
        windows.append(AssistantText::capped(windowText(transcript.mid(end - 20, 20)), 2500));
        recents.append(AssistantSuggestionPolicy::recentWindow(transcript.mid(end - 60, 40)));
    }
    const QString summary = AssistantText::capped(windowText(transcript.mid(0, 40)), 1500);
    QStringList personal{"Goals", "Raise the Q3 hiring freeze", "Only if asked",
                         "Pricing discount for Acme is 15 percent", "Talking points"};
    personal += prepLines(QStringLiteral("Ask about "), 95);
    const QStringList shared = prepLines(QString(), 100);

    using S = AssistantTickOutput::Suggestion;
    const AssistantTickOutput output = AssistantTickOutput::scoped(
        {S{"question", "Who approves spending on the vendor contract?", "", "", "high"},
         S{"reminder", "Sam owns the rollout plan for Q3", "", "", "high"},
         S{"response", "The pricing discount for Acme is 15 percent", "", "", "high"},
         S{"asked", "What pricing discount does Acme get?", "", "", "high"},
         S{"missed_topic", "Can we move the budget review to Thursday?", "Q3 budget review item 3",
           "shared", "high"},
         S{"your_area", "Vendor contract renewal is being discussed", "", "", "high"},
         S{"question", "Raise the Q3 hiring freeze", "Raise the Q3 hiring freeze", "personal",
           "high"},
         S{"reminder", "The vendor API is blocking the launch", "", "", "high"}},
        {"Vendor contract renewal item 2"}, {"Q3 budget review item 3"},
        {"send the deck", "book the room"});
    const QStringList contract{"your suggestion here", "none"};

    int tick = 0;
    auto pass = [&] {
        const auto shaped = AssistantOutputSanitizer::enforcingShape(
            output, windows.at(tick), QStringLiteral("Dana Lee"), true, {"Vendor contract renewal"},
            {}, personal, shared, QStringLiteral("\u2022 Send the deck (Dana Lee)"),
            recents.at(tick), summary, {}, {});
        ++tick;
        return AssistantOutputSanitizer::strippingContractEchoes(shaped, contract);
    };
    int kept = 0;
    for (int i = 0; i < 20; ++i) // warm up the pattern caches
        kept = int(pass().suggestions.size());
    // CPU time of this thread, median of 15 batches: steady on a busy machine.
    auto cpuNow = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    };
    QList<double> batches;
    for (int batch = 0; batch < 15; ++batch) {
        const double start = cpuNow();
        for (int i = 0; i < 20; ++i)
            kept = int(pass().suggestions.size());
        batches.append((cpuNow() - start) / 20);
    }
    std::sort(batches.begin(), batches.end());
    std::printf(
        "assistant gate: %.3f ms per tick (CPU time, median of 15 batches; 8 proposals, %d kept, "
        "3 h transcript, 200 prep lines; target < 2 ms)\n",
        batches.at(batches.size() / 2), kept);
    return 0;
}
