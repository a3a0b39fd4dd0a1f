/*
 * Creates the QGuiApplication that fonts and text documents need before running the three suites.
 */
#include "RunSuites.h"
#include "TranscriptPaneTests.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<TranscriptPaneRulesTests, TranscriptPaneModelTests,
                                  TranscriptPaneViewTests>(argc, argv);
}
