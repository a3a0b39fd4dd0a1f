/*
 * Keeps one QGuiApplication alive while the suites run and returns their result as exit code.
 */
#include "CalendarTests.h"
#include "RunSuites.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<CalendarRulesTests, CalendarIndexTests, CalendarModelTests,
                                  CalendarViewTests>(argc, argv);
}
