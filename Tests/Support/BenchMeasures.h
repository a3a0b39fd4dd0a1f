#pragma once

// What benchmarks measure beside their own work: this process's resident memory, and how much
// this machine itself stretches a short piece of work (the same fixed work, about a millisecond,
// timed `samples` times on this thread, best and worst; a benchmark prints it beside its own worst
// case, which cannot be better than the machine's).

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>

namespace TestSupport {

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
