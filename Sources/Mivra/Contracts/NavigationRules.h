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
// Beside the open Ask dock a page keeps `pageBesideAskDock` points where the window allows: the
// sidebar shows as its rail while the dock is open in a window where the full sidebar and the
// dock at its narrowest would leave the page less (the user's own choice stays as it was).
bool isSidebarCollapsed(bool collapsedByUser, double width, bool askDockOpen = false);
int sidebarWidth(bool collapsedByUser, double width, bool askDockOpen = false);

// The Ask dock's width as dragged: 340 to 640 points.
inline constexpr double askDockLeast = 340;
inline constexpr double askDockMost = 640;
inline constexpr double pageBesideAskDock = 560;
// The dock's shown width in a content card `cardWidth` wide: the `stored` width, no wider than
// leaves the page beside it `pageBesideAskDock` points, never narrower than the dock's least.
double askDockWidth(double stored, double cardWidth);

// The page switch: recorder, then settings, then the opened meeting, then the section.
Page pageFor(bool showRecorder, SettingsRoute route, bool meetingOpen, Section selection);
bool inSubpage(bool showRecorder, SettingsRoute route, bool meetingOpen);

// Sidebar highlights.
bool navRowActive(Section row, Section selection, bool showRecorder, SettingsRoute route,
                  bool meetingOpen);
bool settingsRowActive(SettingsRoute route, bool teamTabIsTopics);
bool topicRowActive(SettingsRoute route, bool teamTabIsTopics);

} // namespace NavigationRules
