#include "MeetingPanelTests.h"
#include "RunSuites.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runSuites<MeetingPanelRulesTests, MeetingPanelModelTests,
                                  MeetingPanelPartsTests, MeetingPanelViewTests>(argc, argv);
}
