/*
 * Creates the one QGuiApplication before any suite runs and returns runSuites' result.
 */
#include "RunSuites.h"
#include "StatusTests.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<StatusRulesTests, StatusModelTests, StatusViewTests>(argc, argv);
}
