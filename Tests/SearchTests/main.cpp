#include "RunSuites.h"
#include "SearchTests.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<SearchRulesTests, SearchModelTests, SearchViewTests>(argc, argv);
}
