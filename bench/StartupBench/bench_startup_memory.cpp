// Resident memory of the program once the signed-in window has drawn its first frame.

#include "StartupRun.h"

#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto service = TestSupport::startLocalService();
    const auto sample = runSignedInStartup(*service);
    if (!sample) {
        QTextStream(stdout) << "startup: resident memory: the program did not report" << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "startup: resident memory after start " << sample->residentKiB / 1024
                        << " MB (target < 120 MB)" << Qt::endl;
    return 0;
}
