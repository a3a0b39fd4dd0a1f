#include "SettingsRules.h"

#include "API/Models/FlexibleDate.h"
#include "MivraMeetingSettings/MeetingLanguages.h"
#include "MivraMeetingSettings/MeetingSettings.h"
#include "MivraMeetingSettings/NotificationPermissionLogic.h"
#include "MivraModelText/ModelText.h"
#include "UI/Kit/Logic/LocaleDates.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace SettingsRules {

QList<QPair<AccountSettingsTab::Value, QString>> accountTabs()
{
    return {{AccountSettingsTab::Details, QStringLiteral("User details")},
            {AccountSettingsTab::Integrations, QStringLiteral("Integrations")},
            {AccountSettingsTab::ApiTokens, QStringLiteral("API tokens")},
            {AccountSettingsTab::Security, QStringLiteral("Security")},
            {AccountSettingsTab::Desktop, QStringLiteral("Desktop App")}};
}

QList<QPair<TeamSettingsTab::Value, QString>> teamTabs()
{
    return {{TeamSettingsTab::General, QStringLiteral("General")},
            {TeamSettingsTab::Members, QStringLiteral("Members")},
            {TeamSettingsTab::Contacts, QStringLiteral("Contacts")},
            {TeamSettingsTab::Topics, QStringLiteral("Topics")}};
}

const QList<Option> &languages()
{
    // The meeting panel's list, so the workspace and its meetings offer the same languages.
    static const QList<Option> table = [] {
        QList<Option> options;
        for (const MeetingLanguages::Language &language : MeetingLanguages::all())
            options.append({language.code, language.label});
        return options;
    }();
    return table;
}

QString languageLabel(const QString &code)
{
    for (const Option &option : languages())
        if (option.value == code)
            return option.label;
    return code;
}

const QList<Option> &recordingModes()
{
    static const QList<Option> table = [] {
        QList<Option> options;
        for (const bool video : {true, false}) {
            const MeetingRecordingMode mode = meetingRecordingMode(video);
            options.append({rawValue(mode), label(mode, video)});
        }
        return options;
    }();
    return table;
}

QString recordingModeLabel(bool recordVideo)
{
    return label(meetingRecordingMode(recordVideo), recordVideo);
}

std::optional<Team> activeTeam(const QList<Team> &teams, const QString &activeTeamId)
{
    if (activeTeamId.isEmpty())
        return std::nullopt;
    for (const Team &team : teams)
        if (team.id == activeTeamId)
            return team;
    return std::nullopt;
}

bool isAdmin(const QList<Team> &teams, const QString &activeTeamId)
{
    const std::optional<Team> team = activeTeam(teams, activeTeamId);
    return team && team->memberRole == QStringLiteral("admin");
}

QString slackDescription(const std::optional<SlackIntegrationStatus> &status)
{
    if (!status || !status->connected)
        return QStringLiteral("Post meeting recaps to Slack channels and ask mivra about meetings "
                              "from Slackbot.");
    QString text = QStringLiteral("Posting meeting recaps");
    if (status->slackTeamName && !status->slackTeamName->isEmpty())
        text += QStringLiteral(" to ") + *status->slackTeamName;
    if (status->postByDefault == false)
        text += QStringLiteral(" — only for meetings that pick a channel");
    else if (status->defaultChannelName && !status->defaultChannelName->isEmpty())
        text += QStringLiteral(" — default channel #") + *status->defaultChannelName;
    return text + u'.';
}

QString tokenUsage(const std::optional<QString> &lastUsedAt, const QTimeZone &zone,
                   const QLocale &locale)
{
    if (!lastUsedAt)
        return QStringLiteral("Never used");
    // Only the internet form with fractions of a second reads as a date.
    static const QRegularExpression fractions(QStringLiteral("T\\d\\d:\\d\\d:\\d\\d[.,]\\d"));
    const std::optional<double> msecs = Iso8601::parseMsecs(*lastUsedAt);
    if (!msecs || !fractions.match(*lastUsedAt).hasMatch())
        return QStringLiteral("Last used recently");
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(*msecs), zone);
    return QStringLiteral("Last used ") + Kit::abbreviatedDateTime(at, locale);
}

QList<TeamContact> visibleContacts(const QList<TeamContact> &contacts, const QString &query)
{
    const QString needle = query.trimmed().toLower().normalized(QString::NormalizationForm_C);
    if (needle.isEmpty())
        return contacts;
    QList<TeamContact> shown;
    for (const TeamContact &contact : contacts) {
        const auto holds = [&](const QString &text) {
            return text.toLower().normalized(QString::NormalizationForm_C).contains(needle);
        };
        if (holds(contact.resolvedName()) || (contact.email && holds(*contact.email)))
            shown.append(contact);
    }
    return shown;
}

QList<TopicTracker> trackersOfScope(const QList<TopicTracker> &trackers, const QString &scope)
{
    QList<TopicTracker> out;
    for (const TopicTracker &tracker : trackers)
        if (tracker.scope == scope)
            out.append(tracker);
    return out;
}

QList<TopicTracker> pickableTrackers(const QList<TopicTracker> &trackers, bool forWorkspace,
                                     const QString &name)
{
    const QList<TopicTracker> source = trackersOfScope(
        trackers, forWorkspace ? QStringLiteral("team") : QStringLiteral("personal"));
    const QString query = name.trimmed().toLower();
    if (query.isEmpty())
        return source;
    QList<TopicTracker> out;
    for (const TopicTracker &tracker : source)
        if (tracker.name.toLower().contains(query))
            out.append(tracker);
    return out;
}

std::optional<TopicTracker> matchingTracker(const QList<TopicTracker> &trackers,
                                            const QString &scope, const QString &trimmedName)
{
    for (const TopicTracker &tracker : trackers)
        if (tracker.scope == scope && tracker.name.compare(trimmedName, Qt::CaseInsensitive) == 0)
            return tracker;
    return std::nullopt;
}

bool trackerEditable(const TopicTracker &tracker, bool admin)
{
    return tracker.scope == QStringLiteral("personal") || admin;
}

bool canAddTopic(bool saving, const QString &name, bool forWorkspace, bool admin)
{
    return !saving && !ModelText::trimHorizontal(name).isEmpty() && (!forWorkspace || admin);
}

DetectionStatus detectionStatus(bool enabled, bool screenAvailable,
                                const std::optional<QPair<QString, QString>> &current)
{
    if (!enabled)
        return {DotColour::Muted, QStringLiteral("Detection is off.")};
    if (!screenAvailable)
        return {DotColour::Amber,
                QStringLiteral("No X11 display is available — window titles can't be read, so "
                               "calls can't be detected.")};
    if (current)
        return {DotColour::Green, QStringLiteral("Detected now: ") + current->first +
                                      QStringLiteral(" — ") + current->second};
    return {DotColour::Muted,
            QStringLiteral("Active — no call detected right now. Scans every 5 seconds.")};
}

QString notificationNotice(bool eventReminders, bool botJoinFailures, const QString &permission)
{
    const std::optional<NotificationPermission> known =
        notificationPermissionFromRawValue(permission);
    if (!known)
        return {};
    switch (NotificationPermissionLogic::warning(eventReminders || botJoinFailures, *known)) {
    case NotificationPermissionWarning::denied:
        return QStringLiteral("denied");
    case NotificationPermissionWarning::notRequested:
        return QStringLiteral("notRequested");
    case NotificationPermissionWarning::none:
        break;
    }
    return {};
}

QUrl dashboardLink(const QUrl &base, const QString &path)
{
    QUrl url = base;
    QString basePath = url.path();
    if (!basePath.endsWith(u'/'))
        basePath += u'/';
    url.setPath(basePath + path);
    return url;
}

QUrl mcpEndpoint(const QUrl &apiBase)
{
    return dashboardLink(apiBase, QStringLiteral("mcp"));
}

QString roleLabel(const QString &role)
{
    // The service's word itself: what it calls a role is what the badge says.
    return role;
}

} // namespace SettingsRules
