#include "RunSuites.h"
#include "TodayTests.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<TodayRulesTests, TodayModelTests, TodayViewTests,
                                  TodayRowViewTests>(argc, argv);
}
