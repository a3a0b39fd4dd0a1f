/*
 * Runs the three suites under one shared application object.
 */
#include "InsightsTests.h"
#include "RunSuites.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    // Qt's GUI classes need this alive before any suite starts.
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<InsightsRulesTests, InsightsModelTests, InsightsViewTests>(argc,
                                                                                             argv);
}
