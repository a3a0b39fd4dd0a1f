#include "MeetingPageTests.h"
#include "RunSuites.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // A widgets application, as the program is: the save dialog falls back to Qt's own.
    QApplication app(argc, argv);
    return TestSupport::runSuites<ExportRulesTests, DownloadsTests, PageRulesTests, PageModelTests,
                                  PageViewTests>(argc, argv);
}
