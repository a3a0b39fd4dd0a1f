#include "OverlayAskCardsTests.h"
#include "OverlayAskViewTests.h"
#include "OverlayAssistantTabTests.h"
#include "OverlayOwnRecordingTests.h"
#include "OverlayTabsTests.h"
#include "OverlayTests.h"
#include "RunSuites.h"
#include "SuiteRegistry.h"

#include <QGuiApplication>

namespace {

int overlayMain(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<OverlayStateTests, OverlayTabRulesTests, OverlayTabsTests,
                                  OverlayTabViewsTests, OverlayAssistantTabTests,
                                  OverlayAskCardsTests, OverlayAskViewTests,
                                  OverlayOwnRecordingTests>(argc, argv);
}

} // namespace

MIVRA_TEST_PROGRAM(overlayMain)
