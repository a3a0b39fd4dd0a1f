// The patches of a save: a 5,000-block notes document (mixed block types and inline marks) whose
// text has 50 scattered edits (lines changed, added and removed), diffed against its blocks and
// written as the PATCH body. Target: under 5 ms.

#include "MeetingNotes/NotesDiff.h"
#include "MeetingNotes/NotesText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

// Builds a block list, renders it to text, edits that text and times how long it takes to turn the
// difference back into patches and a request body. Each round measures the diff twice on the same
// input, first with rows prepared beforehand and then without them. Only the median of the
// prepared variant decides the exit code; the cold figure is just printed.
QList<NoteBlock> document()
{
    // "p" stands here twice, so two blocks in seven are paragraphs. The HTML form below repeats
    // every five blocks, and 5 and 7 share no factor, so every type occurs with both linked and
    // plain text.
    static const char *types[] = {"p", "bullet", "todo", "h2", "number", "p", "quote"};
    QList<NoteBlock> blocks;
    for (int i = 0; i < 5000; ++i) {
        NoteBlock block;
        block.id = QStringLiteral("block-%1").arg(i);
        block.type = QString::fromLatin1(types[i % 7]);
        block.html =
            i % 5 == 0
                ? QStringLiteral("Line %1 with <b>bold</b> &amp; a "
                                 "<a href=\"https://a.test/%1\">link</a>")
                      .arg(i)
                : QStringLiteral("Note line %1 about the roadmap and item %2").arg(i).arg(i % 13);
        if (block.type == QLatin1String("todo"))
            block.checked = i % 2 == 0;
        // Orders start at 1024 and rise by 1024, so block 4999 gets 5,120,000 and there are free
        // values between any two neighbours.
        block.sortOrder = 1024.0 * (i + 1);
        block.version = 1;
        blocks << block;
    }
    return blocks;
}

// Makes 17 changes, 17 insertions and 16 removals, so the text ends one line longer than it began.
// Each edit works on the list the earlier ones left, and may land on a line already edited.
QString edited(const QString &text)
{
    QStringList lines = text.split(u'\n');
    // The fixed seed gives the same edits on every run, which keeps figures from different runs
    // comparable.
    QRandomGenerator random(7);
    for (int n = 0; n < 50; ++n) {
        // The upper bound is exclusive, so the last line is never picked and an insertion never
        // lands at the very end.
        const int at = int(random.bounded(lines.size() - 1));
        switch (n % 3) {
        case 0:
            lines[at] += QStringLiteral(" (edited)");
            break;
        case 1:
            lines.insert(at, QStringLiteral("• added line %1").arg(n));
            break;
        default:
            lines.removeAt(at);
            break;
        }
    }
    return lines.join(u'\n');
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<NoteBlock> blocks = document();
    const QString text = edited(NotesText::render(blocks));

    // A save pass diffs against the rows the document keeps with its blocks; "cold" also reads
    // every block's HTML first.
    const QList<NotesDiff::Row> rows = NotesDiff::rowsOf(blocks);
    constexpr int runs = 30;
    std::vector<double> times, cold;
    qsizetype patches = 0, bytes = 0;
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QList<NotePatch> diff = NotesDiff::diffPatches(text, blocks, rows);
        const QByteArray body = NotePatch::bodyJson(diff);
        const double ms = timer.nsecsElapsed() / 1e6;
        timer.restart();
        // The result is dropped because only the time matters; leaving out the rows makes this
        // call derive them itself.
        NotePatch::bodyJson(NotesDiff::diffPatches(text, blocks));
        const double coldMs = timer.nsecsElapsed() / 1e6;
        if (i > 0) { // the first run warms up
            times.push_back(ms);
            cold.push_back(coldMs);
        }
        patches = diff.size();
        bytes = body.size();
    }
    std::sort(times.begin(), times.end());
    std::sort(cold.begin(), cold.end());
    // With 30 samples this takes index 15, the upper of the two middle values.
    const double median = times[times.size() / 2];
    QTextStream(stdout) << QStringLiteral("notes diff and patch build, 5000 blocks, 50 edits: "
                                          "%1 ms median (cold %2 ms; %3 patches, %4 bytes; "
                                          "target < 5 ms) %5\n")
                               .arg(median, 0, 'f', 2)
                               .arg(cold[cold.size() / 2], 0, 'f', 2)
                               .arg(patches)
                               .arg(bytes)
                               .arg(median < 5 ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    return median < 5 ? 0 : 1;
}
