#include "AutomationTests.h"
#include "RunSuites.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The tray's menu is made of widgets.
    QApplication app(argc, argv);
    return TestSupport::runSuites<RemoteLiveSessionTests, SpeakerDisplayTests, AutomationLoopTests,
                                  NotetakerOfferTests, OverlayContractTests, BotPromptViewTests,
                                  CallAssistantHostTests>(argc, argv);
}
