#pragma once

// What benchmarks measure beside their own work: this process's resident memory, and how much
// this machine itself stretches a short piece of work (the same fixed work, about a millisecond,
// timed `samples` times on this thread, best and worst; a benchmark prints it beside its own worst
// case, which cannot be better than the machine's).

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QTextStream>
#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <functional>
#include <time.h>

namespace TestSupport {

// This thread's processor time in ms: what a step cost apart from time the thread waited for a
// processor (on a loaded machine the wall-clock worst case is mostly that wait).
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// This process's processor time in ms, every thread together (the window's, the renderer's,
// the network's).
inline double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// VmRSS of this process (or of process `pid`) in KiB; 0 when it cannot be read.
inline qint64 residentKiB(qint64 pid = 0)
{
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid)
                         : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The highest resident memory of this process so far (VmHWM) in KiB; 0 when it cannot be read.
inline qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Forgets this process's peak so far (what setting up a benchmark held), so the next
// peakResidentKiB() reads what came after.
inline void resetPeak()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The resident memory of a process by what is mapped, largest first, to standard error: the
// heap, anonymous memory and each file (its mappings together), with the total.
inline void printMappings(qint64 pid)
{
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return;
    QHash<QByteArray, qint64> byName;
    QByteArray name;
    qint64 total = 0;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 5 && words[0].contains('-') && !words[0].endsWith(':')) {
            name = words.size() >= 6 ? words[5] : QByteArrayLiteral("[anonymous]");
        } else if (line.startsWith("Rss:") && words.size() >= 2) {
            byName[name] += words[1].toLongLong();
            total += words[1].toLongLong();
        }
    }
    QList<std::pair<qint64, QByteArray>> sorted;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    QTextStream err(stderr);
    err << "resident " << total << " kB of process " << pid << Qt::endl;
    for (const auto &[kib, file] : sorted)
        if (kib >= 256)
            err << "  " << kib << " kB " << file << Qt::endl;
}

struct BenchNoise {
    double bestMs = 0;
    double worstMs = 0;
};

inline BenchNoise measureBenchNoise(int samples = 2000)
{
    volatile double sink = 0;
    BenchNoise noise{1e9, 0};
    for (int n = 0; n < samples; ++n) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 400000; ++i)
            sink = sink + i * 0.5;
        const double ms = timer.nsecsElapsed() / 1e6;
        noise.bestMs = std::min(noise.bestMs, ms);
        noise.worstMs = std::max(noise.worstMs, ms);
    }
    return noise;
}

} // namespace TestSupport
