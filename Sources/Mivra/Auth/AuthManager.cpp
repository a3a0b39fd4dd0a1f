#include "Auth/AuthManager.h"

#include "API/AccountApi.h"
#include "MivraConnectivity/Connectivity.h"
#include "Preferences/Config.h"
#include "Preferences/UserDefaults.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAuth, "mivra.auth")

using MivraAccounts::AccountStatus;
using MivraAccounts::StoredAccount;

// The end of one team's settings write, which the next write of that team waits for.
class TeamWriteTail : public QObject {
    Q_OBJECT
public:
    bool finished = false;
    void finish()
    {
        finished = true;
        Q_EMIT done();
    }
Q_SIGNALS:
    void done();
};

namespace {

const QString kActiveTeamKey = QStringLiteral("activeTeamId");

// One spelling of a service address, for comparing where a session came from.
QString serviceKey(const QUrl &url)
{
    return url.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments).toString();
}

// What the service says about a token, or the failure the request ended in.
struct AuthInfoOutcome {
    std::optional<AuthInfoResponse> answer;
    std::exception_ptr error;
};

QCoro::Task<AuthInfoOutcome> fetchAuthInfo(APIClient *api, QString token)
{
    AuthInfoOutcome outcome;
    try {
        outcome.answer = co_await api->account().authInfo(token);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

} // namespace

AuthManager::AuthManager(APIClient *api, UserDefaults &defaults,
                         std::shared_ptr<MivraAccounts::AccountStore> store, UrlOpener openUrl,
                         QObject *parent)
    : QObject(parent), m_api(api), m_defaults(defaults), m_store(std::move(store)),
      m_openUrl(std::move(openUrl)), m_userView(new SignedInUser(this)),
      m_passportView(new ConnectedServices(this)), m_teamList(new TeamListModel(this)),
      m_accountList(new AccountListModel(this))
{
    if (!m_store)
        m_store = std::make_shared<MivraAccounts::AccountStore>(
            MivraAccounts::AccountStore::defaultDirectory());
    m_accounts = m_store->load().accounts;
    m_accountList->setAccounts(m_accounts);
    // Whatever request met the refusal, the session ends here once.
    if (api)
        connect(api, &APIClient::sessionRejected, this, &AuthManager::sessionRejected);
    m_recheck.setSingleShot(true);
    m_recheck.setInterval(recheckIntervalMs);
    connect(&m_recheck, &QTimer::timeout, this, &AuthManager::recheck);
    m_serviceInUse = serviceKey(Config::apiURL(m_defaults));
    connect(&m_defaults, &UserDefaults::changed, this, &AuthManager::serviceAddressChanged);
}

void AuthManager::serviceAddressChanged()
{
    const QString service = serviceKey(Config::apiURL(m_defaults));
    if (service == m_serviceInUse)
        return;
    m_serviceInUse = service;
    // A browser sign-in under way is checked with the new address when its link comes back.
    if (m_browserSignInPending)
        return;
    cancelPendingSessionWork();
    clearSession();
    restore();
}

AuthManager::~AuthManager() = default;

bool AuthManager::isSignedIn() const
{
    // A re-validation or an account switch keeps the window on the workspace.
    return m_state == State::SignedIn || (m_state == State::Validating && m_user.has_value());
}

std::optional<Team> AuthManager::activeTeam() const
{
    for (const Team &team : m_teams) {
        if (m_activeTeamId && team.id == *m_activeTeamId)
            return team;
    }
    return std::nullopt;
}

bool AuthManager::hasTeam(const std::optional<QString> &teamId) const
{
    if (!teamId)
        return false;
    return std::any_of(m_teams.begin(), m_teams.end(),
                       [&](const Team &team) { return team.id == *teamId; });
}

// ---- published fields ----

void AuthManager::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void AuthManager::setUser(std::optional<AuthUser> user)
{
    const bool signedInBefore = isSignedIn();
    m_user = std::move(user);
    m_userView->set(m_user);
    m_accountList->setSignedInUserId(m_user ? m_user->id : QString());
    Q_EMIT userChanged();
    if (signedInBefore != isSignedIn())
        Q_EMIT stateChanged();
}

void AuthManager::setTeams(QList<Team> teams)
{
    m_teams = std::move(teams);
    m_teamList->setTeams(m_teams);
    Q_EMIT teamsChanged();
}

void AuthManager::setPassport(std::optional<PassportFlags> passport)
{
    m_passport = std::move(passport);
    m_passportView->set(m_passport);
    Q_EMIT passportChanged();
}

void AuthManager::setActiveTeamId(std::optional<QString> teamId)
{
    // Every assignment is mirrored in the user defaults, the last fallback of team resolution.
    if (teamId)
        m_defaults.setValue(kActiveTeamKey, *teamId);
    else
        m_defaults.remove(kActiveTeamKey);
    if (m_activeTeamId == teamId)
        return;
    m_activeTeamId = std::move(teamId);
    m_teamList->setActiveTeamId(m_activeTeamId);
    Q_EMIT activeTeamIdChanged();
}

void AuthManager::setLastError(std::optional<QString> error)
{
    if (m_lastError == error)
        return;
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}

void AuthManager::publishAccounts()
{
    m_accounts = m_store->load().accounts;
    m_accountList->setAccounts(m_accounts);
}

// ---- sign-in road ----

void AuthManager::setProfileProblem(const QString &problem)
{
    if (m_profileProblem == problem)
        return;
    m_profileProblem = problem;
    Q_EMIT profileProblemChanged();
}

bool AuthManager::issuedHere(const std::optional<QString> &service) const
{
    if (!m_defaults.problem().isEmpty() && !service)
        return false;
    return !service || serviceKey(QUrl(*service)) == serviceKey(Config::apiURL(m_defaults));
}

std::optional<QString> AuthManager::sendableToken(const MivraAccounts::AccountList &list,
                                                  const QString &userId,
                                                  QStringList *problems) const
{
    std::optional<QString> service;
    bool recorded = false;
    for (const StoredAccount &account : list.accounts) {
        if (account.userId == userId) {
            service = account.service;
            recorded = true;
        }
    }
    // Without its record (one that could not be read) nothing says where the session came
    // from; the list's own message asks for a new sign-in.
    if (!recorded)
        return std::nullopt;
    const std::optional<QString> token = m_store->token(userId);
    if (!token) {
        if (const QString file = m_store->unreadableToken(userId); !file.isEmpty() && problems)
            problems->append(QStringLiteral("mivra could not read the saved sign-in in %1. "
                                            "Check that the file belongs to you and can be read, "
                                            "then start mivra again, or sign in again.")
                                 .arg(file));
        return std::nullopt;
    }
    if (issuedHere(service))
        return token;
    // The settings file's own message says what to do; another address needs a word of its own.
    if (problems && m_defaults.problem().isEmpty())
        problems->append(QStringLiteral("Your saved sign-in belongs to %1, but mivra is now set "
                                        "to %2, so it is not sent there. Sign in again, or set "
                                        "the service address back.")
                             .arg(*service, Config::apiURL(m_defaults).toString()));
    return std::nullopt;
}

void AuthManager::restore()
{
    publishAccounts();
    const MivraAccounts::AccountList list = m_store->load();
    QStringList problems;
    if (const QString settings = m_defaults.problem(); !settings.isEmpty())
        problems.append(settings);
    if (const QString address = Config::ignoredAPIURLProblem(m_defaults); !address.isEmpty())
        problems.append(address);
    // A folder that cannot be opened holds no account to read; it says why instead of silence.
    if (const QString folder = m_store->directoryProblem(); !folder.isEmpty())
        problems.append(folder);
    if (const QString accounts = MivraAccounts::describeListProblem(list, m_store->listPath(),
                                                                    m_store->keptUnreadableList());
        !accounts.isEmpty())
        problems.append(accounts);
    std::optional<QString> chosen;
    if (list.activeUserId)
        chosen = sendableToken(list, *list.activeUserId, &problems);
    if (!chosen && issuedHere(std::nullopt))
        chosen = m_store->legacyToken();
    if (!chosen)
        chosen = m_token;
    setProfileProblem(problems.join(u'\n'));
    if (!chosen) {
        if (!problems.isEmpty())
            setLastError(problems.join(u'\n'));
        setState(State::SignedOut);
        return;
    }
    // Signed in all the same: the window says what could not be read.
    alertProfile(problems);
    m_token = chosen;
    m_recheck.stop();
    setLastError(std::nullopt);
    setState(State::Validating);
    validate(*chosen, std::nullopt);
}

void AuthManager::recheck()
{
    if (!m_token)
        return;
    // A browser sign-in under way (the state then says so) may still be given up: check again
    // after it, or a Cancel would leave the kept session signed out for good.
    if (m_browserSignInPending) {
        m_recheck.start();
        return;
    }
    // Only while signed out on the same token: a sign-in, sign-out or switch since took over.
    if (m_state != State::SignedOut)
        return;
    validate(*m_token, std::nullopt);
}

QCoro::Task<void> AuthManager::validate(QString token, std::optional<QString> preferredTeamId)
{
    QPointer<AuthManager> self(this);
    if (!m_api)
        co_return;
    const AuthInfoOutcome outcome = co_await fetchAuthInfo(m_api, token);
    const std::optional<AuthInfoResponse> &answer = outcome.answer;
    const std::exception_ptr &error = outcome.error;
    // A sign-in, switch, sign-out or rejection in between replaced the token: drop the outcome.
    if (!self || !m_token || *m_token != token)
        co_return;

    if (answer) {
        const AuthUser &user = answer->session.user;
        const std::optional<QString> serverTeam = user.activeTeamId;
        const std::optional<QString> resolved =
            resolveSelectedTeamId(preferredTeamId, serverTeam, user.teams);
        m_leftThisRun.remove(user.id);
        const bool kept = persistValidatedAccount(user, token, resolved);
        // Signed in again, with its session stored: what kept this account's session from use
        // is over.
        if (kept && m_passedOver.remove(user.id) > 0)
            showProfileAlert();
        setUser(user);
        setTeams(user.teams);
        setPassport(answer->session.passport);
        cancelTeamSelection();
        ++m_teamSelectionGeneration;
        m_lastConfirmedTeamId = hasTeam(serverTeam) ? serverTeam : resolved;
        setActiveTeamId(resolved);
        setLastError(std::nullopt);
        setState(State::SignedIn);
        if (!kept)
            reportSignInNotKept(token);
        if (resolved && (!serverTeam || !hasTeam(serverTeam) || *serverTeam != *resolved))
            startTeamConfirmation(*resolved, false);
        co_return;
    }

    const FailureText failure = describeFailure(error);
    setLastError(failure.message);
    if (MivraConnectivity::SessionValidationPolicy::shouldDiscardToken(failure.isAuthFailure)) {
        if (const std::optional<QString> refused = discardInvalidToken(token))
            m_leftThisRun.insert(*refused);
        activateNextUsableOrSignOut(ErrorOnSwitch::Keep);
        co_return;
    }
    // No network, a time-out, a server error or an unreadable answer: the token is kept for the
    // next restore(), and the check runs again after a while, so the session comes back by itself
    // once the service does (the network's return restores it sooner).
    setTeams({});
    setUser(std::nullopt);
    setState(State::SignedOut);
    if (!failure.isCancelled)
        m_recheck.start();
}

std::optional<QString> AuthManager::resolveSelectedTeamId(const std::optional<QString> &preferred,
                                                          const std::optional<QString> &server,
                                                          const QList<Team> &teams) const
{
    const MivraAccounts::AccountList list = m_store->load();
    std::optional<QString> stored;
    if (list.activeUserId) {
        for (const StoredAccount &account : list.accounts) {
            if (account.userId == *list.activeUserId) {
                stored = account.lastTeamId;
                break;
            }
        }
    }
    if (!stored)
        stored = m_defaults.string(kActiveTeamKey);
    for (const std::optional<QString> &candidate : {server, preferred, stored}) {
        if (!candidate)
            continue;
        for (const Team &team : teams) {
            if (team.id == *candidate)
                return candidate;
        }
    }
    if (teams.isEmpty())
        return std::nullopt;
    return teams.first().id;
}

bool AuthManager::persistValidatedAccount(const AuthUser &user, const QString &token,
                                          const std::optional<QString> &lastTeamId)
{
    StoredAccount account;
    account.userId = user.id;
    account.email = user.email;
    account.name = user.displayName();
    account.picture = user.pictureUrl;
    account.lastTeamId = lastTeamId;
    account.status = AccountStatus::Active;
    account.service = serviceKey(Config::apiURL(m_defaults));
    // The first session checked since the one-account layout ends that layout's file. Its token
    // moves to this account only when it is this session; another person's is not kept under
    // this account's name.
    if (const std::optional<QString> legacy = m_store->legacyToken(); legacy == token)
        m_store->migrateLegacySessionToken(account);
    else if (legacy)
        m_store->deleteLegacyToken();
    bool kept = m_store->upsert(account, token);
    // A session already on disk stays kept when only its record could not be refreshed (a
    // switch that could not be stored says so itself); looked at only when the write failed.
    if (!kept) {
        const MivraAccounts::AccountList stored = m_store->load();
        kept = std::any_of(stored.accounts.begin(), stored.accounts.end(),
                           [&](const StoredAccount &a) { return a.userId == user.id; }) &&
               m_store->token(user.id) == token;
    }
    m_store->setActive(user.id);
    publishAccounts();
    return kept;
}

void AuthManager::reportSignInNotKept(const QString &token)
{
    // A sign-in checked again (the network came back) is not reported twice.
    if (m_notKeptToken == token)
        return;
    m_notKeptToken = token;
    reportNotSaved(QStringLiteral("Your sign-in is not saved"),
                   QStringLiteral("You are signed in until mivra quits. "),
                   QStringLiteral("mivra could not write your sign-in into its account folder %1. "
                                  "Check that the disk has room, then sign in again."));
}

void AuthManager::reportNotSaved(const QString &title, const QString &what, const QString &fallback)
{
    QString why = m_store->directoryProblem();
    if (why.isEmpty())
        why = fallback.arg(m_store->directory());
    if (!m_profileProblem.contains(why))
        setProfileProblem(m_profileProblem.isEmpty() ? why : m_profileProblem + u'\n' + why);
    m_notSavedTitle = title;
    m_notSaved = what + why;
    Q_EMIT notSavedChanged();
}

void AuthManager::alertProfile(const QStringList &problems, const QString &passedOver)
{
    if (problems.isEmpty())
        return;
    if (passedOver.isEmpty())
        m_startAlert = problems.join(u'\n');
    else
        m_passedOver.insert(passedOver, problems.join(u'\n'));
    showProfileAlert();
}

void AuthManager::showProfileAlert()
{
    QStringList lines;
    for (const QString &part : QStringList{m_startAlert} + m_passedOver.values()) {
        for (const QString &line : part.split(u'\n', Qt::SkipEmptyParts))
            if (!lines.contains(line))
                lines.append(line);
    }
    const QString text = lines.join(u'\n');
    if (text == m_profileAlert)
        return;
    m_profileAlert = text;
    Q_EMIT profileAlertChanged();
}

void AuthManager::dismissProfileAlert()
{
    m_startAlert.clear();
    m_passedOver.clear();
    showProfileAlert();
}

void AuthManager::dismissNotSaved()
{
    if (m_notSaved.isEmpty())
        return;
    m_notSavedTitle.clear();
    m_notSaved.clear();
    Q_EMIT notSavedChanged();
}

void AuthManager::switchAccount(const QString &userId)
{
    const MivraAccounts::AccountList list = m_store->load();
    const auto found = std::find_if(list.accounts.begin(), list.accounts.end(),
                                    [&](const StoredAccount &a) { return a.userId == userId; });
    if (found == list.accounts.end())
        return;
    if (found->status == AccountStatus::NeedsLogin) {
        beginAddAccount();
        return;
    }
    if (m_user && m_user->id == userId)
        return;
    // A session another service issued, or one that cannot be read, takes a new sign-in here;
    // the window says why.
    QStringList problems;
    const std::optional<QString> token = sendableToken(list, userId, &problems);
    if (!token) {
        alertProfile(problems, userId);
        beginAddAccount();
        return;
    }
    cancelPendingSessionWork();
    const bool kept = m_store->setActive(userId);
    publishAccounts();
    if (!kept)
        reportNotSaved(QStringLiteral("Your account switch is not saved"),
                       QStringLiteral("You are in %1 until mivra quits; it starts with the "
                                      "account used before. ")
                           .arg(found->email),
                       QStringLiteral("mivra could not write its account list in %1. Check that "
                                      "the disk has room, then switch again."));
    m_token = token;
    setLastError(std::nullopt);
    validate(*token, std::nullopt);
}

void AuthManager::signOut()
{
    endBrowserSignIn();
    // The session ends in memory even when the folder keeps it; the user hears that it does.
    const std::optional<QString> current = currentUserId();
    const bool removed = !current || m_store->remove(*current);
    if (current)
        m_leftThisRun.insert(*current);
    activateNextUsableOrSignOut(ErrorOnSwitch::Clear);
    if (!removed)
        reportNotSaved(QStringLiteral("Your sign-out is not saved"),
                       QStringLiteral("You are signed out until mivra quits, but your session may "
                                      "still be kept on this computer and signed in again at the "
                                      "next start. "),
                       QStringLiteral("mivra could not remove your session from its account "
                                      "folder %1. Check that the folder is yours and can be "
                                      "written, then sign in and sign out again."));
}

void AuthManager::clearSession()
{
    m_token.reset();
    setUser(std::nullopt);
    setTeams({});
    setPassport(std::nullopt);
    setActiveTeamId(std::nullopt);
    setState(State::SignedOut);
}

void AuthManager::sessionRejected()
{
    if (const std::optional<QString> current = currentUserId()) {
        m_store->markNeedsLogin(*current);
        m_leftThisRun.insert(*current);
    }
    setLastError(QStringLiteral("Your session expired. Please sign in again."));
    activateNextUsableOrSignOut(ErrorOnSwitch::Keep);
}

std::optional<QString> AuthManager::currentUserId() const
{
    return m_user ? std::optional<QString>(m_user->id) : m_store->load().activeUserId;
}

void AuthManager::activateNextUsableOrSignOut(ErrorOnSwitch error)
{
    cancelPendingSessionWork();
    publishAccounts();
    const MivraAccounts::AccountList list = m_store->load();
    // Only the first usable account is tried. One this run already left (signed out, refused)
    // is no longer in the list, even when the folder could not store that.
    QStringList problems;
    for (const StoredAccount &account : list.usableAccounts()) {
        if (m_leftThisRun.contains(account.userId))
            continue;
        const std::optional<QString> token = sendableToken(list, account.userId, &problems);
        if (token) {
            m_store->setActive(account.userId);
            m_token = token;
            if (error == ErrorOnSwitch::Clear)
                setLastError(std::nullopt);
            setState(State::Validating);
            validate(*token, std::nullopt);
            return;
        }
        // A session that cannot be sent is named on the sign-in screen.
        alertProfile(problems, account.userId);
        break;
    }
    clearSession();
    if (!problems.isEmpty()) {
        const QString shown =
            error == ErrorOnSwitch::Keep ? m_lastError.value_or(QString()) : QString();
        setLastError(shown.isEmpty() ? problems.join(u'\n') : shown + u'\n' + problems.join(u'\n'));
    }
}

std::optional<QString> AuthManager::discardInvalidToken(const QString &token)
{
    const MivraAccounts::AccountList list = m_store->load();
    for (const StoredAccount &account : list.accounts) {
        if (m_store->token(account.userId) == token) {
            m_store->markNeedsLogin(account.userId);
            publishAccounts();
            return account.userId;
        }
    }
    if (m_store->legacyToken() == token)
        m_store->deleteLegacyToken();
    return std::nullopt;
}

QCoro::Task<bool> AuthManager::refreshSession()
{
    QPointer<AuthManager> self(this);
    if (!m_token || !m_api)
        co_return false;
    const QString token = *m_token;
    const qint64 generation = m_teamSelectionGeneration;
    const AuthInfoOutcome outcome = co_await fetchAuthInfo(m_api, token);
    const std::optional<AuthInfoResponse> &answer = outcome.answer;
    const std::exception_ptr &error = outcome.error;
    if (!self || !m_token || *m_token != token)
        co_return false;
    if (answer) {
        const AuthUser &user = answer->session.user;
        setUser(user);
        setTeams(user.teams);
        setPassport(answer->session.passport);
        if (!hasTeam(m_activeTeamId)) {
            if (hasTeam(user.activeTeamId))
                setActiveTeamId(user.activeTeamId);
            else
                setActiveTeamId(m_teams.isEmpty() ? std::nullopt
                                                  : std::optional<QString>(m_teams.first().id));
        }
        if (!m_teamSelection && generation == m_teamSelectionGeneration)
            m_lastConfirmedTeamId = hasTeam(user.activeTeamId) ? user.activeTeamId : m_activeTeamId;
        setLastError(std::nullopt);
        co_return true;
    }
    const FailureText failure = describeFailure(error);
    if (failure.isAuthFailure) {
        sessionRejected();
        co_return false;
    }
    setLastError(failure.message);
    co_return false;
}

// ---- team selection and team-settings writes ----

void AuthManager::selectTeam(const QString &teamId, bool)
{
    if (!hasTeam(teamId))
        return;
    if (m_activeTeamId == teamId)
        return;
    setActiveTeamId(teamId);
    startTeamConfirmation(teamId, true);
}

void AuthManager::startTeamConfirmation(const QString &teamId, bool afterDelay)
{
    cancelTeamSelection();
    ++m_teamSelectionGeneration;
    m_teamSelection = std::make_shared<RequestCancellation>();
    confirmTeam(teamId, m_teamSelectionGeneration, afterDelay, m_teamSelection);
}

void AuthManager::cancelTeamSelection()
{
    if (std::shared_ptr<RequestCancellation> pending = std::exchange(m_teamSelection, nullptr))
        pending->cancel();
}

QCoro::Task<void> AuthManager::confirmTeam(QString teamId, qint64 generation, bool afterDelay,
                                           Cancellation cancellation)
{
    QPointer<AuthManager> self(this);
    if (afterDelay) {
        // Quick choices in a row send only the last: each one withdraws the one before, and its
        // pause ends there.
        const bool waited = co_await RequestCancellation::sleepFor(
            cancellation, std::chrono::milliseconds(m_teamSelectionDelayMs));
        if (!waited)
            co_return;
    }
    if (!self || cancellation->isCancelled() || !m_api)
        co_return;
    std::optional<QString> confirmed;
    std::exception_ptr error;
    try {
        confirmed = co_await m_api->account().setActiveTeam(teamId, cancellation);
    } catch (...) {
        error = std::current_exception();
    }
    // A newer choice, a validation or an account change took over: whatever the service said
    // about this one counts for nothing.
    if (!self || cancellation->isCancelled() || m_teamSelectionGeneration != generation)
        co_return;
    m_teamSelection.reset();
    if (confirmed) {
        m_lastConfirmedTeamId = confirmed;
        co_return;
    }
    const FailureText failure = describeFailure(error);
    if (!afterDelay || failure.isCancelled)
        co_return; // the confirmation after a validation reports nothing
    // A refusal is shown like any other failure; the API client ends the session when the
    // service refuses the session itself.
    setActiveTeamId(m_lastConfirmedTeamId);
    setLastError(failure.message);
}

void AuthManager::enqueueTeamSettingsWrite(const QString &teamId, TeamWrite operation)
{
    std::shared_ptr<TeamWriteTail> previous = m_teamSettingsWriteTails.value(teamId);
    auto tail = std::make_shared<TeamWriteTail>();
    m_teamSettingsWriteTails.insert(teamId, tail);
    runTeamWrite(std::move(previous), std::move(tail), std::move(operation), m_sessionWork);
}

QCoro::Task<void> AuthManager::runTeamWrite(std::shared_ptr<TeamWriteTail> previous,
                                            std::shared_ptr<TeamWriteTail> tail,
                                            TeamWrite operation, Cancellation cancellation)
{
    if (previous && !previous->finished)
        co_await qCoro(previous.get(), &TeamWriteTail::done);
    try {
        co_await operation(cancellation);
    } catch (...) {
        // The operation owns its errors; a failure never stops the chain.
    }
    tail->finish();
}

void AuthManager::cancelPendingSessionWork()
{
    cancelTeamSelection();
    // The writes enqueued so far belong to the session that ends here; the next ones start at
    // once, under a cancellation of their own.
    std::exchange(m_sessionWork, std::make_shared<RequestCancellation>())->cancel();
    m_teamSettingsWriteTails.clear();
    ++m_teamSelectionGeneration;
    m_lastConfirmedTeamId.reset();
}

// ---- what the views read ----

#include "AuthManager.moc"
