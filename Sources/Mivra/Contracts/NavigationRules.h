#pragma once

// The navigator's and the window chrome's rules as plain functions over the places: which page
// fills the content card, which sidebar row shows as current, and when the window is too narrow
// for the full sidebar. The shell's rules (ShellRules) name them too.

#include "Contracts/Navigation.h"

#include <QString>

namespace NavigationRules {

using Section = ::Section::Value;
using SettingsRoute = ::SettingsRoute::Value;
using Page = ::AppPage::Value;

QString sectionTitle(Section section);

// The row's width is unknown (0) until measured; that does not count as tight.
bool isTightWindow(double width);
bool isSidebarCollapsed(bool collapsedByUser, double width);
int sidebarWidth(bool collapsedByUser, double width);

// The page switch: recorder, then settings, then the opened meeting, then the section.
Page pageFor(bool showRecorder, SettingsRoute route, bool meetingOpen, Section selection);
bool inSubpage(bool showRecorder, SettingsRoute route, bool meetingOpen);

// Sidebar highlights.
bool navRowActive(Section row, Section selection, bool showRecorder, SettingsRoute route,
                  bool meetingOpen);
bool settingsRowActive(SettingsRoute route, bool teamTabIsTopics);
bool topicRowActive(SettingsRoute route, bool teamTabIsTopics);

} // namespace NavigationRules
