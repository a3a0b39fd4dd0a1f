// What an idle window costs while it shows a spinner: the sign-in screen waiting on a session
// check that never ends, on an X display without a GPU (Xvfb), as a share of one core.

#include "StartupRun.h"
#include "SuiteRegistry.h"

#include <QTextStream>

namespace {

int idleSpinnerMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString why;
    auto display = startDisplay(&why);
    if (!display) {
        QTextStream(stdout) << "idle window with a spinner: no X display (" << why << ")"
                            << Qt::endl;
        return 0;
    }
    const auto share = idleSpinnerCpuShare(true);
    if (!share) {
        QTextStream(stdout) << "idle window with a spinner: the program did not stay up"
                            << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "idle window with a spinner: " << QString::number(*share, 'f', 1)
                        << "% of one core on an X display without a GPU (target < 5%)" << Qt::endl;
    return 0;
}

} // namespace

MIVRA_TEST_PROGRAM(idleSpinnerMain)
