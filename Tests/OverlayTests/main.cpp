#include "OverlayAskCardsTests.h"
#include "OverlayAssistantTabTests.h"
#include "OverlayTabsTests.h"
#include "OverlayTests.h"
#include "RunSuites.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<OverlayStateTests, OverlayTabRulesTests, OverlayTabsTests,
                                  OverlayTabViewsTests, OverlayAssistantTabTests,
                                  OverlayAskCardsTests>(argc, argv);
}
