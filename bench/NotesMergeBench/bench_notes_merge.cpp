// Three-way merge of two 5,000-line notes with 50 scattered edits per side, beside
// `git merge-file` on the same three files (its time includes starting the process).

#include "MivraMeetingSettings/NotesTextMerge.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Makes a base text and two edited copies, merges them in process and through git, and prints both
// average times and whether the results match byte for byte. A mismatch is only reported; the exit
// code is 1 when a file can't be written or git doesn't finish on the large files. Every seventh
// line is empty, so the merge also has to line up many identical lines.
QStringList baseLines()
{
    QStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines << (i % 7 == 0 ? QString()
                             : QStringLiteral("Note line %1 about the roadmap and item %2")
                                   .arg(i)
                                   .arg(i % 13));
    return lines;
}

// Edits on lines whose index has the given remainder, so the two sides never touch each other.
QStringList edited(QStringList lines, int remainder, const QString &tag, quint32 seed)
{
    QRandomGenerator random(seed);
    for (int n = 0; n < 50; ++n) {
        // The last term is 10 * (n % 10), so a draw of 12 with n = 7 and remainder 3 gives 240 + 3
        // + 70 = 313. The highest index is 239 * 20 + 11 + 90 = 4881. It stays in range because
        // each removal follows an insertion, so the list never drops below 5,000 lines.
        const int at = int(random.bounded(4800 / 20)) * 20 + remainder + 100 * (n % 10) / 10;
        switch (n % 3) {
        case 0:
            lines[at] = tag + QStringLiteral(" rewrote line %1").arg(at);
            break;
        case 1:
            lines.insert(at, tag + QStringLiteral(" added before %1").arg(at));
            break;
        default:
            lines.removeAt(at);
            break;
        }
    }
    return lines;
}

// The file is closed when it goes out of scope on return, so the text is flushed before git opens
// it. Empty text counts as success.
bool write(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList lines = baseLines();
    // The final newline makes the last line a complete one, in this text and in both edited
    // copies.
    const QString base = lines.join('\n') + '\n';
    const QString local = edited(lines, 3, QStringLiteral("local"), 7).join('\n') + '\n';
    const QString remote = edited(lines, 11, QStringLiteral("remote"), 11).join('\n') + '\n';

    // Deletes the directory and its files when main returns, so it has to outlive every git run.
    QTemporaryDir dir;
    const QString basePath = dir.filePath("base.txt"), localPath = dir.filePath("local.txt"),
                  remotePath = dir.filePath("remote.txt");
    if (!write(basePath, base) || !write(localPath, local) || !write(remotePath, remote))
        return 1;

    constexpr int runs = 20;
    QString merged;
    QElapsedTimer timer;
    merged = NotesTextMerge::merge(base, local, remote); // warm-up
    timer.start();
    for (int i = 0; i < runs; ++i)
        merged = NotesTextMerge::merge(base, local, remote);
    const double ours = timer.nsecsElapsed() / 1e6 / runs;

    // git's time per run on these files, and on three one-line files (its process start).
    const auto gitRuns = [&](const QString &l, const QString &b, const QString &r,
                             QByteArray *out) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < runs; ++i) {
            QProcess git;
            // The -p option sends the merge to standard output instead of overwriting the local
            // file, so each run starts from the same input. git takes the base in the middle,
            // unlike merge() above, which takes it first.
            git.start(QStringLiteral("git"),
                      {QStringLiteral("merge-file"), QStringLiteral("-p"), l, b, r});
            // This is also false when git could not be started; the negative time tells the caller
            // that there is no measurement.
            if (!git.waitForFinished(30000))
                return -1.0;
            if (out)
                *out = git.readAllStandardOutput();
        }
        return clock.nsecsElapsed() / 1e6 / runs;
    };
    QByteArray gitOutput;
    const double theirs = gitRuns(localPath, basePath, remotePath, &gitOutput);
    const QString tinyBase = dir.filePath("b1"), tinyLocal = dir.filePath("l1"),
                  tinyRemote = dir.filePath("r1");
    if (theirs < 0 || !write(tinyBase, "a\n") || !write(tinyLocal, "a\nb\n") ||
        !write(tinyRemote, "a\nc\n"))
        return 1;
    const double start = gitRuns(tinyLocal, tinyBase, tinyRemote, nullptr);
    // Compares the output of the last run on each side.
    const bool same = gitOutput == merged.toUtf8();

    // Placeholders are filled by number, not by position, so the fifth argument, the process
    // start, appears before the ratio. A ratio of 0.25 means the in-process merge took a quarter
    // of git's time, process start included.
    QTextStream(stdout) << QStringLiteral(
                               "notes merge, 5000 lines x 50 edits per side: ours %1 ms, "
                               "git merge-file %2 ms (%5 ms of it process start), ratio %3 (%4)")
                               .arg(ours, 0, 'f', 2)
                               .arg(theirs, 0, 'f', 2)
                               .arg(ours / theirs, 0, 'f', 2)
                               .arg(same ? QStringLiteral("same result")
                                         : QStringLiteral("results differ"))
                               .arg(start, 0, 'f', 2)
                        << Qt::endl;
    return 0;
}
