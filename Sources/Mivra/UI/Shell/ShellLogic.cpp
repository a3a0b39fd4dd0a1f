/*
 * Translates between the plain values QML can pass and the typed rules of ShellRules and
 * RecordingStatusText. On the way in, names and numbers become enums and empty strings become
 * missing optionals; on the way out, rule results become this class's own enums, which QML can
 * read. The calls share no state and can come in any order. Only mailSupport() acts outside the
 * program.
 */
#include "UI/Shell/ShellLogic.h"

#include "Auth/AuthManager.h"
#include "Contracts/RecordId.h"
#include "UI/Shell/Logic/RecordingStatusText.h"
#include "UI/Shell/Logic/ShellRules.h"

#include <QColor>
#include <QDesktopServices>

using namespace ShellRules;

ShellLogic::Screen ShellLogic::rootScreen(const QString &connectivity, bool recordingBusy,
                                          bool signedIn)
{
    // The namespace has to be written out: inside this member the bare name would find the member
    // itself and not the rule.
    switch (ShellRules::rootScreen(connectivityFromName(connectivity), recordingBusy, signedIn)) {
    case RootScreen::Offline:
        return Screen::Offline;
    case RootScreen::Main:
        return Screen::Main;
    case RootScreen::Login:
        return Screen::Login;
    }
    // Reached only if the rule returns a value outside its enum; the login screen is the fallback.
    return Screen::Login;
}

bool ShellLogic::restoreOnReconnect(const QString &previous, const QString &current, int authState)
{
    // Also the result for a number that matches no state below, so an unknown value is treated as
    // signed out.
    AuthState auth = AuthState::SignedOut;
    switch (AuthManager::State(authState)) {
    case AuthManager::State::SignedOut:
        auth = AuthState::SignedOut;
        break;
    case AuthManager::State::WaitingForBrowser:
        auth = AuthState::WaitingForBrowser;
        break;
    case AuthManager::State::Validating:
        auth = AuthState::Validating;
        break;
    case AuthManager::State::SignedIn:
        auth = AuthState::SignedIn;
        break;
    }
    return ShellRules::restoreOnReconnect(connectivityFromName(previous),
                                          connectivityFromName(current), auth);
}

QString ShellLogic::sectionTitle(int section)
{
    return ShellRules::sectionTitle(Section::Value(section));
}

QString ShellLogic::actionRowHelp(const QString &title, int badge)
{
    return ShellRules::actionRowHelp(title, badge);
}

QString ShellLogic::collapsedBadgeText(int badge)
{
    return ShellRules::collapsedBadgeText(badge);
}

int ShellLogic::profileMenuLeading(bool collapsedByUser, bool tightWindow)
{
    // The rule computes both insets together and QML takes one per call. The two getters agree as
    // long as they are given the same flags.
    return profileMenuInsets(collapsedByUser, tightWindow).leading;
}

int ShellLogic::profileMenuBottom(bool collapsedByUser, bool tightWindow)
{
    return profileMenuInsets(collapsedByUser, tightWindow).bottom;
}

ShellLogic::AccountClickOutcome ShellLogic::accountClick(bool meetingInProgress,
                                                         const QString &signedInUserId,
                                                         const QString &accountUserId,
                                                         bool needsLogin)
{
    // An empty id from QML means nobody is signed in. The rule expects that as a missing value,
    // not as an account whose id is empty.
    const std::optional<QString> signedIn =
        signedInUserId.isEmpty() ? std::nullopt : std::optional<QString>(signedInUserId);
    switch (ShellRules::accountClick(meetingInProgress, signedIn, accountUserId, needsLogin)) {
    case AccountClick::Ignore:
        return AccountClickOutcome::Ignore;
    case AccountClick::SwitchAndShowHome:
        return AccountClickOutcome::SwitchAndShowHome;
    case AccountClick::SwitchKeepPage:
        return AccountClickOutcome::SwitchKeepPage;
    }
    return AccountClickOutcome::Ignore;
}

bool ShellLogic::drawerClosingClearsTarget(const QVariant &currentTarget,
                                           const QString &closingTargetId)
{
    // The target arrives as a variant and is reduced to its record id. An empty id stands for a
    // panel without a target.
    const QString current = RecordId::of(currentTarget);
    return ShellRules::drawerClosingClearsTarget(
        current.isEmpty() ? std::nullopt : std::optional<QString>(current), closingTargetId);
}

QString ShellLogic::uploadsHelpText(int pending, bool retrying)
{
    return ShellRules::uploadsHelpText(pending, retrying);
}

QString ShellLogic::chipText(int phase, double elapsedSeconds)
{
    // The cast cuts the fraction instead of rounding, so 59.9 seconds counts as 59 and the text
    // never runs ahead of the recording.
    return RecordingStatusText::chipText(RecordingPhase(phase), qint64(elapsedSeconds));
}

QString ShellLogic::bannerStatus(int phase, bool paused, double elapsedSeconds,
                                 double uploadedBytes, double recordedBytes)
{
    // Negative counts are raised to 0 before the cast, because converting a negative double to an
    // unsigned integer is undefined in C++. So -1 becomes 0.
    return RecordingStatusText::bannerStatus(RecordingPhase(phase), paused, qint64(elapsedSeconds),
                                             quint64(qMax(0.0, uploadedBytes)),
                                             quint64(qMax(0.0, recordedBytes)));
}

QString ShellLogic::bannerTitle(const QString &attachedMeetingTitle, const QString &title)
{
    return RecordingStatusText::bannerTitle(attachedMeetingTitle.isEmpty()
                                                ? std::nullopt
                                                : std::optional<QString>(attachedMeetingTitle),
                                            title);
}

QString ShellLogic::supportAddress()
{
    return QStringLiteral("support@mivra.app");
}

bool ShellLogic::mailSupport()
{
    // The address passes the same check as other mail links. False means either that the check
    // refused it or that the desktop could not open it.
    const QUrl mail(QStringLiteral("mailto:") + supportAddress());
    if (!isOpenableMailLink(mail))
        return false;
    return QDesktopServices::openUrl(mail);
}
