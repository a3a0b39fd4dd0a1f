/*
 * Runs the three suites in one process and returns the runner's result as the exit code.
 */
#include "RunSuites.h"
#include "SpeakerNamingTests.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    // Must exist before the suites, whose waits need its event loop.
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<NamingRulesTests, NamingModelsTests, NamingViewsTests>(argc,
                                                                                         argv);
}
