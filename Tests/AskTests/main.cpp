#include "AskTests.h"
#include "RunSuites.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<AnswerTextTests, AskModelTests, AskPartsTests, AskViewTests>(
        argc, argv);
}
