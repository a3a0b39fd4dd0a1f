#pragma once

// The settings pages' rules as tables and free functions (no I/O): the tabs of both pages, the
// workspace languages and recording modes, the auto-join options, who is an admin, the Slack
// line, a token's "last used" text, the contact search, the topic lists and the matching of a
// typed topic, the detection status line, the notification notice and the dashboard links.

#include "API/Models/Account.h"
#include "API/Models/Slack.h"
#include "API/Models/TopicTrackers.h"
#include "API/Models/Workspace.h"
#include "Contracts/Navigation.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <optional>

namespace SettingsRules {

struct Option {
    QString value;
    QString label;
    bool operator==(const Option &) const = default;
};

// The tab bars, in their order: (tab value, label).
QList<QPair<AccountSettingsTab::Value, QString>> accountTabs();
QList<QPair<TeamSettingsTab::Value, QString>> teamTabs();

// The workspace's meeting languages in menu order and the label of a code (the code itself when
// it is not listed).
const QList<Option> &languages();
QString languageLabel(const QString &code);
// ("video", "Video + audio"), ("audio", "Audio only").
const QList<Option> &recordingModes();
QString recordingModeLabel(bool recordVideo);

// The active workspace's record among `teams`; none without an id or a match.
std::optional<Team> activeTeam(const QList<Team> &teams, const QString &activeTeamId);
// The member's role there is exactly "admin".
bool isAdmin(const QList<Team> &teams, const QString &activeTeamId);

// A member's role as its badge reads: the service's role unchanged ("admin", "member", any other
// as written), and "" without a role.
QString roleLabel(const QString &role);

// The Slack row's description.
QString slackDescription(const std::optional<SlackIntegrationStatus> &status);

// A token row's usage text: "Never used" without a time; "Last used <date and time>" in the
// user's locale for an internet date-time with fractional seconds (in `zone`), "Last used
// recently" for anything else (whole seconds included).
QString tokenUsage(const std::optional<QString> &lastUsedAt,
                   const QTimeZone &zone = QTimeZone::systemTimeZone(),
                   const QLocale &locale = QLocale());

// The contacts a search shows, in list order (see the contacts tab).
QList<TeamContact> visibleContacts(const QList<TeamContact> &contacts, const QString &query);

// Trackers of one scope ("personal", "team"), in list order; other scopes never show.
QList<TopicTracker> trackersOfScope(const QList<TopicTracker> &trackers, const QString &scope);
// Suggestions for the add-topic form: the scope's trackers whose name holds the typed name.
QList<TopicTracker> pickableTrackers(const QList<TopicTracker> &trackers, bool forWorkspace,
                                     const QString &name);
// The tracker a typed name attaches to: same scope, name equal ignoring case.
std::optional<TopicTracker> matchingTracker(const QList<TopicTracker> &trackers,
                                            const QString &scope, const QString &trimmedName);
bool trackerEditable(const TopicTracker &tracker, bool admin);
bool canAddTopic(bool saving, const QString &name, bool forWorkspace, bool admin);

// The detection line under the switch.
enum class DotColour { Muted, Amber, Green };
struct DetectionStatus {
    DotColour colour;
    QString text;
    bool operator==(const DetectionStatus &) const = default;
};
DetectionStatus detectionStatus(bool enabled, bool screenAvailable,
                                const std::optional<QPair<QString, QString>> &current);

// The notice over the notification switches: none, "denied" or "notRequested".
QString notificationNotice(bool eventReminders, bool botJoinFailures, const QString &permission);

// The dashboard address with a path ("dashboard/account/integrations") appended.
QUrl dashboardLink(const QUrl &base, const QString &path);
// The service's MCP endpoint on the API host.
QUrl mcpEndpoint(const QUrl &apiBase);

} // namespace SettingsRules
