#include "ActionItemsTests.h"
#include "RunSuites.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<ActionItemsRulesTests, ActionItemsModelTests,
                                  ActionItemsEvidenceTests, ActionItemsViewTests>(argc, argv);
}
