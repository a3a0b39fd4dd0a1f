// Cold start to the first rendered frame of the signed-in window (median of 5 starts) and where
// its time went, phase by phase, under the offscreen platform and on an X display without a GPU
// (Xvfb), where the program picks its own renderer.

#include "StartupRun.h"
#include "SuiteRegistry.h"

#include <QTextStream>
#include <algorithm>

namespace {
struct Median {
    StartupSample sample; // the median start
    QString phases;       // each phase's median over the starts
};

std::optional<Median> median(LocalService::Server &service, bool onDisplay)
{
    QList<StartupSample> samples;
    for (int i = 0; i < 5; ++i) {
        const auto sample = runSignedInStartup(service, onDisplay);
        if (!sample)
            return std::nullopt;
        samples.append(*sample);
    }
    std::sort(samples.begin(), samples.end(),
              [](const auto &a, const auto &b) { return a.wallMs < b.wallMs; });
    return Median{samples.at(2), medianPhases(samples)};
}
} // namespace

namespace {

int startupFrameMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto service = TestSupport::startLocalService();
    const auto offscreen = median(*service, false);
    if (!offscreen) {
        QTextStream(stdout) << "startup: first signed-in frame: the program did not report"
                            << Qt::endl;
        return 1;
    }
    QString onDisplay;
    QString why;
    if (auto display = startDisplay(&why)) {
        const auto sample = median(*service, true);
        onDisplay = sample ? QStringLiteral("%1 ms on an X display without a GPU (renderer %2; %3)")
                                 .arg(sample->sample.wallMs)
                                 .arg(sample->sample.renderer, sample->phases)
                           : QStringLiteral("no report on an X display");
    } else {
        onDisplay = QStringLiteral("no X display (%1)").arg(why);
    }
    QTextStream(stdout) << "startup: first signed-in frame after " << offscreen->sample.wallMs
                        << " ms offscreen (" << offscreen->phases << "), " << onDisplay
                        << " (median of 5, target < 200 ms)" << Qt::endl;
    return 0;
}

} // namespace

MIVRA_TEST_PROGRAM(startupFrameMain)
