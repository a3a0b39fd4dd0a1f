#include "AskTests.h"
#include "RunSuites.h"
#include "SuiteRegistry.h"

#include <QGuiApplication>

namespace {

int askMain(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<AnswerTextTests, AskRulesTests, AskModelTests, AskPartsTests,
                                  AskViewTests, AskDockTests, AskMentionTests, AskBoundsTests>(
        argc, argv);
}

} // namespace

MIVRA_TEST_PROGRAM(askMain)
