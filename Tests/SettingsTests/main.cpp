/*
 * Runs the five test classes under one QGuiApplication, which clipboard checks need, and returns
 * runSuites' result.
 */
#include "RunSuites.h"
#include "SettingsTests.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<SettingsRulesTests, TeamGeneralTests, AccountSettingsTests,
                                  TeamListsTests, SettingsViewTests>(argc, argv);
}
