#include "PlaybackTests.h"
#include "RunSuites.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<PlayerPreparationTests, PlaybackRulesTests, PlaybackModelTests,
                                  InlineVideoTests, PlaybackViewTests>(argc, argv);
}
