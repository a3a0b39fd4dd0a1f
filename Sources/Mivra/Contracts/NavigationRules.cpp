#include "Contracts/NavigationRules.h"

#include <algorithm>

namespace NavigationRules {

QString sectionTitle(Section section)
{
    switch (section) {
    case Section::Today:
        return QStringLiteral("Today");
    case Section::Home:
        return QStringLiteral("Meetings");
    case Section::Calendar:
        return QStringLiteral("Calendar");
    case Section::ActionItems:
        return QStringLiteral("Action Items");
    case Section::Uploading:
        return QStringLiteral("Uploading");
    case Section::Status:
        return QStringLiteral("Status");
    }
    return QString();
}

bool isTightWindow(double width)
{
    return width > 0 && width < 880;
}

bool isSidebarCollapsed(bool collapsedByUser, double width, bool askDockOpen)
{
    const bool dockLeavesTooLittle =
        askDockOpen && width > 0 && width - 248 - askDockLeast < pageBesideAskDock;
    return collapsedByUser || isTightWindow(width) || dockLeavesTooLittle;
}

int sidebarWidth(bool collapsedByUser, double width, bool askDockOpen)
{
    return isSidebarCollapsed(collapsedByUser, width, askDockOpen) ? 64 : 248;
}

double askDockWidth(double stored, double cardWidth)
{
    const double most = std::clamp(cardWidth - pageBesideAskDock, askDockLeast, askDockMost);
    return std::clamp(stored, askDockLeast, most);
}

Page pageFor(bool showRecorder, SettingsRoute route, bool meetingOpen, Section selection)
{
    if (showRecorder)
        return Page::Recorder;
    if (route == SettingsRoute::Account)
        return Page::AccountSettings;
    if (route == SettingsRoute::Team)
        return Page::TeamSettings;
    if (meetingOpen)
        return Page::Meeting;
    switch (selection) {
    case Section::Today:
        return Page::Today;
    case Section::Home:
        return Page::Home;
    case Section::Calendar:
        return Page::Calendar;
    case Section::ActionItems:
        return Page::ActionItems;
    case Section::Uploading:
        return Page::Uploading;
    case Section::Status:
        return Page::Status;
    }
    return Page::Today;
}

bool inSubpage(bool showRecorder, SettingsRoute route, bool meetingOpen)
{
    return showRecorder || route != SettingsRoute::None || meetingOpen;
}

bool navRowActive(Section row, Section selection, bool showRecorder, SettingsRoute route,
                  bool meetingOpen)
{
    return row == selection && !inSubpage(showRecorder, route, meetingOpen);
}

bool settingsRowActive(SettingsRoute route, bool teamTabIsTopics)
{
    return route == SettingsRoute::Account || (route == SettingsRoute::Team && !teamTabIsTopics);
}

bool topicRowActive(SettingsRoute route, bool teamTabIsTopics)
{
    return route == SettingsRoute::Team && teamTabIsTopics;
}

} // namespace NavigationRules
