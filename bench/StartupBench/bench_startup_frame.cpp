// Cold start to the first rendered frame of the signed-in window (median of 5 starts).

#include "StartupRun.h"

#include <QTextStream>
#include <algorithm>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto service = TestSupport::startLocalService();
    QList<qint64> samples;
    for (int i = 0; i < 5; ++i) {
        const auto sample = runSignedInStartup(*service);
        if (!sample) {
            QTextStream(stdout) << "startup: first signed-in frame: the program did not report"
                                << Qt::endl;
            return 1;
        }
        samples.append(sample->wallMs);
    }
    std::sort(samples.begin(), samples.end());
    QTextStream(stdout) << "startup: first signed-in frame after " << samples.at(2)
                        << " ms (median of 5, target < 400 ms)" << Qt::endl;
    return 0;
}
