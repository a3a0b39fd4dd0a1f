// What an idle window costs while it shows the Today page of the demo workspace (a notetaker in a
// call, meetings being processed) on an X display without a GPU (Xvfb), as a share of one core.

#include "StartupRun.h"
#include "SuiteRegistry.h"

#include <QTextStream>

namespace {

int idleTodayMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString why;
    auto display = startDisplay(&why);
    if (!display) {
        QTextStream(stdout) << "idle window on Today: no X display (" << why << ")" << Qt::endl;
        return 0;
    }
    const auto share = idleCpuShare(IdleScreen::Today, true);
    if (!share) {
        QTextStream(stdout) << "idle window on Today: the program did not stay up" << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "idle window on Today: " << QString::number(*share, 'f', 1)
                        << "% of one core on an X display without a GPU (target < 2%)" << Qt::endl;
    return 0;
}

} // namespace

MIVRA_TEST_PROGRAM(idleTodayMain)
