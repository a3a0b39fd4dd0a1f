#pragma once

#include "Contracts/Navigation.h"
#include "Contracts/NavigationRules.h"
#include "Contracts/Recorder.h"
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
Section sectionFromName(const QString &name);
SettingsRoute routeFromName(const QString &name);
QString pageName(Page page);
using NavigationRules::sectionTitle;

// Starting, recording, stopping and uploading keep a recording "in progress": the recorder's own
// rule.
inline bool isRecordingBusy(RecordingPhase phase)
{
    return Recorder::isBusy(phase);
}

// Which screen fills the window: a busy recording keeps the window through a network drop.
RootScreen rootScreen(Connectivity connectivity, bool recordingBusy, bool signedIn);
// The session is restored only when the network really comes back to a signed-out client.
bool restoreOnReconnect(Connectivity previous, Connectivity current, AuthState auth);

// Window width, page switch and sidebar highlights: the navigator's rules.
using NavigationRules::inSubpage;
using NavigationRules::isSidebarCollapsed;
using NavigationRules::isTightWindow;
using NavigationRules::navRowActive;
using NavigationRules::pageFor;
using NavigationRules::settingsRowActive;
using NavigationRules::sidebarWidth;
using NavigationRules::topicRowActive;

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
