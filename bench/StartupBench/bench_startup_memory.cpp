// Resident memory of the program once the signed-in window has drawn its first frame, under the
// offscreen platform and on an X display without a GPU (Xvfb).

#include "StartupRun.h"
#include "SuiteRegistry.h"

#include <QTextStream>

namespace {

int startupMemoryMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto service = TestSupport::startLocalService();
    const auto sample = runSignedInStartup(*service);
    if (!sample) {
        QTextStream(stdout) << "startup: resident memory: the program did not report" << Qt::endl;
        return 1;
    }
    QString onDisplay;
    QString why;
    if (auto display = startDisplay(&why)) {
        const auto shown = runSignedInStartup(*service, true);
        onDisplay = shown ? QStringLiteral("%1 MB on an X display without a GPU (renderer %2)")
                                .arg(shown->residentKiB / 1024)
                                .arg(shown->renderer)
                          : QStringLiteral("no report on an X display");
    } else {
        onDisplay = QStringLiteral("no X display (%1)").arg(why);
    }
    QTextStream(stdout) << "startup: resident memory after start " << sample->residentKiB / 1024
                        << " MB offscreen, " << onDisplay << " (target < 80 MB)" << Qt::endl;
    return 0;
}

} // namespace

MIVRA_TEST_PROGRAM(startupMemoryMain)
