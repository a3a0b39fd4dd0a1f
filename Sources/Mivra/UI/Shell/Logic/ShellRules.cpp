#include "UI/Shell/Logic/ShellRules.h"

#include <array>
#include <utility>

namespace ShellRules {

namespace {

template <typename Enum, std::size_t N>
Enum fromName(const std::array<std::pair<const char *, Enum>, N> &names, const QString &name,
              Enum fallback)
{
    for (const auto &[text, value] : names) {
        if (name == QLatin1String(text))
            return value;
    }
    return fallback;
}

constexpr std::array<std::pair<const char *, Section>, 6> sectionNames{{
    {"today", Section::Today},
    {"home", Section::Home},
    {"calendar", Section::Calendar},
    {"actionItems", Section::ActionItems},
    {"uploading", Section::Uploading},
    {"status", Section::Status},
}};

} // namespace

RecordingPhase phaseFromName(const QString &name)
{
    static constexpr std::array<std::pair<const char *, RecordingPhase>, 7> names{{
        {"idle", RecordingPhase::Idle},
        {"starting", RecordingPhase::Starting},
        {"recording", RecordingPhase::Recording},
        {"stopping", RecordingPhase::Stopping},
        {"uploading", RecordingPhase::Uploading},
        {"completed", RecordingPhase::Completed},
        {"failed", RecordingPhase::Failed},
    }};
    return fromName(names, name, RecordingPhase::Idle);
}

Connectivity connectivityFromName(const QString &name)
{
    static constexpr std::array<std::pair<const char *, Connectivity>, 3> names{{
        {"checking", Connectivity::Checking},
        {"connected", Connectivity::Connected},
        {"disconnected", Connectivity::Disconnected},
    }};
    return fromName(names, name, Connectivity::Checking);
}

Section sectionFromName(const QString &name)
{
    return fromName(sectionNames, name, Section::Today);
}

SettingsRoute routeFromName(const QString &name)
{
    static constexpr std::array<std::pair<const char *, SettingsRoute>, 2> names{{
        {"account", SettingsRoute::Account},
        {"team", SettingsRoute::Team},
    }};
    return fromName(names, name, SettingsRoute::None);
}

QString pageName(Page page)
{
    switch (page) {
    case Page::Recorder:
        return QStringLiteral("recorder");
    case Page::AccountSettings:
        return QStringLiteral("accountSettings");
    case Page::TeamSettings:
        return QStringLiteral("teamSettings");
    case Page::Meeting:
        return QStringLiteral("meeting");
    case Page::Today:
        return QStringLiteral("today");
    case Page::Home:
        return QStringLiteral("home");
    case Page::Calendar:
        return QStringLiteral("calendar");
    case Page::ActionItems:
        return QStringLiteral("actionItems");
    case Page::Uploading:
        return QStringLiteral("uploading");
    case Page::Status:
        return QStringLiteral("status");
    }
    return QString();
}

RootScreen rootScreen(Connectivity connectivity, bool recordingBusy, bool signedIn)
{
    if (MivraConnectivity::OfflinePresentationPolicy::shouldShow(connectivity, recordingBusy))
        return RootScreen::Offline;
    return signedIn ? RootScreen::Main : RootScreen::Login;
}

bool restoreOnReconnect(Connectivity previous, Connectivity current, AuthState auth)
{
    return MivraConnectivity::ReconnectPolicy::shouldRestoreSession(previous, current,
                                                                    auth == AuthState::SignedOut);
}

QString actionRowHelp(const QString &title, int badge)
{
    if (badge < 1)
        return title;
    return QStringLiteral("%1 (%2)").arg(title).arg(badge);
}

QString collapsedBadgeText(int badge)
{
    return badge < 10 ? QString::number(badge) : QStringLiteral("9+");
}

Insets profileMenuInsets(bool collapsedByUser, bool tightWindow)
{
    if (collapsedByUser || tightWindow)
        return {8, 64};
    return {12, 106};
}

bool meetingInProgress(RecordingPhase phase, int liveSnapshotCount)
{
    return isRecordingBusy(phase) || liveSnapshotCount > 0;
}

AccountClick accountClick(bool meetingInProgress, const std::optional<QString> &signedInUserId,
                          const QString &accountUserId, bool accountNeedsLogin)
{
    if (meetingInProgress)
        return AccountClick::Ignore;
    if (signedInUserId && *signedInUserId == accountUserId && !accountNeedsLogin)
        return AccountClick::Ignore;
    return accountNeedsLogin ? AccountClick::SwitchKeepPage : AccountClick::SwitchAndShowHome;
}

bool drawerClosingClearsTarget(const std::optional<QString> &currentTargetId,
                               const QString &closingTargetId)
{
    return currentTargetId && *currentTargetId == closingTargetId;
}

QString uploadsHelpText(int pending, bool retrying)
{
    if (pending == 0)
        return QStringLiteral("Uploads");
    if (retrying)
        return QStringLiteral("Uploading local recordings — %1 remaining").arg(pending);
    return QStringLiteral("%1 local recording%2 not yet on the server")
        .arg(pending)
        .arg(pending == 1 ? QString() : QStringLiteral("s"));
}

bool isOpenableMailLink(const QUrl &url)
{
    return url.isValid() &&
           url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0 &&
           !url.path().isEmpty();
}

} // namespace ShellRules
