#include "MeetingPageTests.h"
#include "RunSuites.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<ExportRulesTests, DownloadsTests, PageRulesTests, PageModelTests,
                                  PageViewTests>(argc, argv);
}
