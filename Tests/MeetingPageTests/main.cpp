#include "MeetingPageTests.h"
#include "RunSuites.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return TestSupport::runSuites<ExportRulesTests, DownloadsTests>(argc, argv);
}
