// A streamed Ask answer of 8,000 characters arriving in 400 events, each handing over the whole
// text so far, rendered into the answer's blocks after every event: the render cost per event
// (median, target < 1 ms) and whether it stays flat as the answer grows (events 391–400 against
// events 6–15, target < 2×: only what changed is rendered again).

#include "MivraAskText/AskAnswerBlocks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>

namespace {

constexpr int kEvents = 400;
constexpr int kLength = 8000;
constexpr int kRuns = 31;

QString answerText()
{
    // Paragraphs, lists and headings with citations, times, bold and code, as answers read.
    const QStringList pieces{
        QStringLiteral("## What the team decided\n"),
        QStringLiteral(
            "The team agreed to **ship the beta** on March 10 after the review at 12:30, "
            "with the pricing page held back until support is staffed [1]. Ana will "
            "send the note and Ben checks the `onboarding` numbers before then [2].\n\n"),
        QStringLiteral("- Pricing for the team tier stays open [3]\n- The design review moved to "
                       "Thursday at 1:02:03 in the recording\n- Support hires start in April\n\n"),
        QStringLiteral("**Open questions**\n"),
        QStringLiteral("1. Who owns the launch email\n2. Whether the _enterprise_ page ships with "
                       "the beta\n3. How the [docs](https://docs.example/launch) are split\n\n"),
    };
    QString text;
    for (int i = 0; text.size() < kLength; ++i)
        text += pieces[i % pieces.size()];
    return text.left(kLength);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString answer = answerText();
    AskText::Context context;
    for (int i = 0; i < 3; ++i)
        context.sources.push_back(AskText::Source{
            QStringLiteral("Weekly sync"), {}, double(60 * i + 30), QStringLiteral("m1")});
    context.scopeId = QStringLiteral("m1");
    context.clockLinks = true;

    // cost[event] over the runs.
    QList<QList<double>> cost(kEvents);
    for (int run = 0; run < kRuns; ++run) {
        AskAnswerBlocks blocks;
        for (int event = 0; event < kEvents; ++event) {
            const QString sofar = answer.left((event + 1) * kLength / kEvents);
            QElapsedTimer timer;
            timer.start();
            blocks.setAnswer(sofar, context);
            cost[event] << timer.nsecsElapsed() / 1e6;
        }
        if (blocks.rowCount() == 0)
            return 1;
    }
    QList<double> perEvent;
    for (const QList<double> &c : cost)
        perEvent << median(c);
    const double all = median(perEvent);
    const double early = median(perEvent.mid(5, 10));
    const double late = median(perEvent.mid(kEvents - 10, 10));
    QTextStream(stdout) << QStringLiteral("ask answer: %1 chars in %2 events, render per event "
                                          "median %3 ms (target < 1), events 6-15 %4 ms, events "
                                          "391-400 %5 ms: late/early %6 (target < 2)")
                               .arg(kLength)
                               .arg(kEvents)
                               .arg(all, 0, 'f', 3)
                               .arg(early, 0, 'f', 3)
                               .arg(late, 0, 'f', 3)
                               .arg(late / early, 0, 'f', 2)
                        << Qt::endl;
    return all < 1 && late < 2 * early ? 0 : 1;
}
