#pragma once

#include "App/Navigation.h"
#include "App/Recorder.h"
#include "MivraConnectivity/Connectivity.h"

#include <QString>
#include <QUrl>

#include <optional>

// The main window's switching, collapse and menu rules as plain functions, so every case can be
// checked in a table without building a window.
namespace ShellRules {

// The vocabularies are the recorder's, the connectivity rules' and the navigator's own.
using RecordingPhase = Recorder::Phase;
using Connectivity = MivraConnectivity::ConnectivityState;
using Section = ::Section::Value;
using SettingsRoute = ::SettingsRoute::Value;
using Page = ::AppPage::Value;
enum class AuthState { SignedOut, WaitingForBrowser, Validating, SignedIn };
enum class RootScreen { Offline, Main, Login };

// Names as the services publish them ("waitingForBrowser", "disconnected"), as the sidebar rows
// name their sections ("actionItems"), and as the rule tables write phases ("recording").
RecordingPhase phaseFromName(const QString &name);
Connectivity connectivityFromName(const QString &name);
AuthState authStateFromName(const QString &name);
Section sectionFromName(const QString &name);
SettingsRoute routeFromName(const QString &name);
QString pageName(Page page);
QString sectionTitle(Section section);

// Starting, recording, stopping and uploading keep a recording "in progress".
bool isRecordingBusy(RecordingPhase phase);

// Which screen fills the window: a busy recording keeps the window through a network drop.
RootScreen rootScreen(Connectivity connectivity, bool recordingBusy, bool signedIn);
// The session is restored only when the network really comes back to a signed-out client.
bool restoreOnReconnect(Connectivity previous, Connectivity current, AuthState auth);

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
// Tooltip of an action row: "Settings (12)" when it carries a count.
QString actionRowHelp(const QString &title, int badge);
// The collapsed rail's count bubble caps at "9+".
QString collapsedBadgeText(int badge);

struct Insets {
    int leading = 0;
    int bottom = 0;
    bool operator==(const Insets &) const = default;
};
// Where the profile menu opens: above the collapsed avatar or the expanded profile card.
Insets profileMenuInsets(bool collapsedByUser, bool tightWindow);

// Account changes are refused while a recording is busy or a local meeting awaits its results.
bool meetingInProgress(RecordingPhase phase, int liveSnapshotCount);

enum class AccountClick { Ignore, SwitchAndShowHome, SwitchKeepPage };
AccountClick accountClick(bool meetingInProgress, const std::optional<QString> &signedInUserId,
                          const QString &accountUserId, bool accountNeedsLogin);

// A meeting drawer that finished closing clears the panel only if it still shows its target.
bool drawerClosingClearsTarget(const std::optional<QString> &currentTargetId,
                               const QString &closingTargetId);

// Toolbar uploads button tooltip.
QString uploadsHelpText(int pending, bool retrying);

// Mail links handed to the desktop from the window shell (web links: Kit::isWebLink).
bool isOpenableMailLink(const QUrl &url);

} // namespace ShellRules
