#pragma once

// The one sign-in manager of the process: the session token, the signed-in user with their teams
// (workspaces), the active team and the stored accounts. Signs in through the dashboard in the
// browser and a "mivra://" link back, restores and re-validates the stored session, switches
// accounts, signs out and reacts when the service rejects the session. Every asynchronous result
// is applied only while the token it was sent with is still the current one.

#include "API/Models/Account.h"
#include "API/RequestCancellation.h"
#include "Auth/AccountModels.h"
#include "MivraAccounts/AccountStore.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class APIClient;
class UserDefaults;
class TeamWriteTail;

class AuthManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's sign-in manager is App.auth.")
    // `AuthManager.SignedIn` etc.
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY stateChanged)
    // The signed-in user (`present` false while nobody is), their workspaces and the stored
    // accounts, as the views show them.
    Q_PROPERTY(SignedInUser *user READ signedInUser CONSTANT)
    Q_PROPERTY(TeamListModel *teams READ teamList CONSTANT)
    Q_PROPERTY(AccountListModel *accounts READ accountList CONSTANT)
    // The services the user connected (calendars, call services).
    Q_PROPERTY(ConnectedServices *passport READ connectedServices CONSTANT)
    Q_PROPERTY(QString activeTeamId READ activeTeamIdText NOTIFY activeTeamIdChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    // What of the stored profile could not be read (settings, accounts, a session), naming the
    // file and what to do; empty when all of it reads.
    Q_PROPERTY(QString profileProblem READ profileProblem NOTIFY profileProblemChanged)
    // Set when a sign-in, an account switch or a sign-out took effect but could not be stored,
    // so it lasts only until mivra quits: what (the title) and why, naming the folder and what to
    // do; empty once the user dismissed it.
    // What of the profile could not be read when a stored session was restored anyway (the
    // window shows it once); empty once dismissed.
    Q_PROPERTY(QString profileAlert READ profileAlert NOTIFY profileAlertChanged)
    Q_PROPERTY(QString notSavedTitle READ notSavedTitle NOTIFY notSavedChanged)
    Q_PROPERTY(QString notSaved READ notSaved NOTIFY notSavedChanged)
    // The address of the browser sign-in that waits for its link back, for opening by hand when
    // no browser comes up; empty while none waits.
    Q_PROPERTY(QString signInLink READ signInLink NOTIFY signInLinkChanged)
    // Whether the sign-in screen shows that address: the browser did not open, or the user asked.
    Q_PROPERTY(bool signInLinkShown READ signInLinkShown NOTIFY signInLinkChanged)
    Q_PROPERTY(bool browserOpenFailed READ browserOpenFailed NOTIFY signInLinkChanged)
    Q_PROPERTY(bool signInLinkCopied READ signInLinkCopied NOTIFY signInLinkChanged)
public:
    enum class State { SignedOut, WaitingForBrowser, Validating, SignedIn };
    Q_ENUM(State)

    // Hands a web address to the browser and tells, once (now or later), whether a browser took
    // it.
    using UrlOpener = std::function<void(const QUrl &, std::function<void(bool opened)>)>;
    // One write of a team's settings; it hands `cancellation` to the requests it sends.
    using TeamWrite = std::function<QCoro::Task<void>(Cancellation cancellation)>;

    // `store` null: the account store on its default folder. `openUrl` hands the sign-in page to
    // the browser; the page's address shows by itself when it says no browser took it.
    AuthManager(APIClient *api, UserDefaults &defaults,
                std::shared_ptr<MivraAccounts::AccountStore> store = nullptr,
                UrlOpener openUrl = {}, QObject *parent = nullptr);
    ~AuthManager() override;

    State state() const { return m_state; }
    bool isSignedIn() const;
    const std::optional<AuthUser> &user() const { return m_user; }
    const QList<Team> &teams() const { return m_teams; }
    const std::optional<PassportFlags> &passport() const { return m_passport; }
    const std::optional<QString> &activeTeamId() const { return m_activeTeamId; }
    std::optional<Team> activeTeam() const;
    const std::optional<QString> &lastError() const { return m_lastError; }
    QString profileProblem() const { return m_profileProblem; }
    QString profileAlert() const { return m_profileAlert; }
    Q_INVOKABLE void dismissProfileAlert();
    QString notSavedTitle() const { return m_notSavedTitle; }
    QString notSaved() const { return m_notSaved; }
    Q_INVOKABLE void dismissNotSaved();
    const QList<MivraAccounts::StoredAccount> &accounts() const { return m_accounts; }
    // The bearer token of the session, for the API client only; never shown or logged.
    std::optional<QString> token() const { return m_token; }
    std::optional<QString> lastConfirmedTeamId() const { return m_lastConfirmedTeamId; }
    MivraAccounts::AccountStore &accountStore() const { return *m_store; }

    // The dashboard's "/authorize-app" page asking to come back through the "mivra" scheme: the
    // dashboard's scheme, host and port, with only "scheme=mivra" as its query.
    static QUrl signInAddress(const QUrl &dashboardBase);

    Q_INVOKABLE void restore();
    Q_INVOKABLE void signInViaWebsite();
    Q_INVOKABLE void beginAddAccount();
    Q_INVOKABLE void handleCallback(const QUrl &url);
    // A link back as the desktop handed it over: its scheme must be written exactly "mivra"
    // (a parsed address has it lower-cased already).
    void handleCallback(const QString &link);
    // Shows the waiting sign-in's address on the screen, for a browser that did not come up.
    Q_INVOKABLE void revealSignInLink();
    // Gives up the waiting browser sign-in (the sign-in screen's Cancel): the state it left comes
    // back, and the stored accounts, a session kept after a failed check and its re-check stay as
    // they are.
    Q_INVOKABLE void cancelBrowserSignIn();
    // Puts the waiting sign-in's address on the clipboard; false when none waits.
    Q_INVOKABLE bool copySignInLink();
    Q_INVOKABLE void switchAccount(const QString &userId);
    Q_INVOKABLE void signOut();
    // The service refused the session: the account must sign in again and the next usable one
    // takes over. The API client reports it here, once per token, when an operation was refused
    // and the session check was refused too.
    Q_INVOKABLE void sessionRejected();
    QCoro::Task<bool> refreshSession();

    Q_INVOKABLE void selectTeam(const QString &teamId, bool explicitChoice = true);
    // Runs `operation` after every write enqueued for the same team before it has ended. Signing
    // out or switching accounts withdraws the writes enqueued until then (their requests end as
    // cancelled); later ones do not wait for them.
    void enqueueTeamSettingsWrite(const QString &teamId, TeamWrite operation);
    // Cancelled when signing out or switching accounts withdraws the session's pending writes:
    // an edit made while it stood belongs to that session, and is not written for the next one.
    Cancellation sessionWork() const { return m_sessionWork; }

    // Whether a browser sign-in started here still waits for its link back.
    bool browserSignInPending() const { return m_browserSignInPending; }
    QString signInLink() const;
    bool signInLinkShown() const { return m_browserSignInPending && m_signInLinkShown; }
    bool browserOpenFailed() const { return m_browserSignInPending && m_browserOpenFailed; }
    bool signInLinkCopied() const { return m_browserSignInPending && m_signInLinkCopied; }

    SignedInUser *signedInUser() const { return m_userView; }
    ConnectedServices *connectedServices() const { return m_passportView; }
    TeamListModel *teamList() const { return m_teamList; }
    AccountListModel *accountList() const { return m_accountList; }

    // For tests: the delay before a team choice is sent.
    void setTeamSelectionDelay(int ms) { m_teamSelectionDelayMs = ms; }
    // For tests: a shorter pause before a check of the stored session that failed without a
    // refusal (a server error, an unreadable answer, no connection) runs again.
    void setRecheckInterval(int ms) { m_recheck.setInterval(std::min(ms, recheckIntervalMs)); }
    static constexpr int recheckIntervalMs = 10000;

Q_SIGNALS:
    void stateChanged();
    void userChanged();
    // The connected services of the session (`passport()`) were set; after `userChanged` when a
    // session is read.
    void passportChanged();
    void teamsChanged();
    void activeTeamIdChanged();
    void lastErrorChanged();
    void profileProblemChanged();
    void notSavedChanged();
    void profileAlertChanged();
    void signInLinkChanged();
    // A sign-in link arrived: bring the main window forward (closing duplicates).
    void focusRequested();

private:
    QCoro::Task<void> validate(QString token, std::optional<QString> preferredTeamId);
    // The stored session's check, again, while nothing else happened since it failed.
    void recheck();
    // Starts the confirmation of `teamId` with the service, in place of any still pending.
    void startTeamConfirmation(const QString &teamId, bool afterDelay);
    QCoro::Task<void> confirmTeam(QString teamId, qint64 generation, bool afterDelay,
                                  Cancellation cancellation);
    // Stops the pending confirmation: its request, or its pause, ends with no effect.
    void cancelTeamSelection();
    QCoro::Task<void> runTeamWrite(std::shared_ptr<TeamWriteTail> previous,
                                   std::shared_ptr<TeamWriteTail> tail, TeamWrite operation,
                                   Cancellation cancellation);
    std::optional<QString> resolveSelectedTeamId(const std::optional<QString> &preferred,
                                                 const std::optional<QString> &server,
                                                 const QList<Team> &teams) const;
    // A stored session goes only to the service address that issued it: the address now in use
    // must be the account's own, and must be known (the settings file read).
    bool issuedHere(const std::optional<QString> &service) const;
    // The stored token of `userId` when it may be sent now; otherwise none, and the reason is
    // added to the profile's problems.
    std::optional<QString> sendableToken(const MivraAccounts::AccountList &list,
                                         const QString &userId, QStringList *problems) const;
    void setProfileProblem(const QString &problem);
    // Shows `problems` in the window (nothing when there are none): those found at start, or
    // those of an account a switch or sign-out passed over, kept until that account signs in.
    void alertProfile(const QStringList &problems, const QString &passedOver = QString());
    void showProfileAlert();
    // False when the account could not be stored (the sign-in then lasts only this run).
    bool persistValidatedAccount(const AuthUser &user, const QString &token,
                                 const std::optional<QString> &lastTeamId);
    void reportSignInNotKept(const QString &token);
    // `why` names the folder when it is in the way; `fallback` says what else to check.
    void reportNotSaved(const QString &title, const QString &what, const QString &fallback);
    // The signed-in account, else the one the store has active.
    std::optional<QString> currentUserId() const;
    // Switches to the first account that can still sign in, else signs out; an account left
    // this run (signed out or refused) is passed over even when the folder could not record it.
    // Whether the last error survives a switch is the caller's to say (a rejected session keeps
    // its message).
    enum class ErrorOnSwitch { Keep, Clear };
    void activateNextUsableOrSignOut(ErrorOnSwitch error);
    // The account whose token the service refused, when one is stored with it.
    std::optional<QString> discardInvalidToken(const QString &token);
    // The service address changed: a session issued by another one ends here, and the stored
    // one is looked at again.
    void serviceAddressChanged();
    void cancelPendingSessionWork();
    void clearSession();
    void startBrowserSignIn(bool keepSignedInState);
    void browserOpenAnswered(quint64 generation, bool opened);
    // Ends the waiting browser sign-in (link back taken, cancelled, failed): no later link back
    // is taken until another sign-in starts.
    void endBrowserSignIn();

    void setState(State state);
    void setUser(std::optional<AuthUser> user);
    void setTeams(QList<Team> teams);
    void setPassport(std::optional<PassportFlags> passport);
    void setActiveTeamId(std::optional<QString> teamId);
    void setLastError(std::optional<QString> error);
    void publishAccounts();
    bool hasTeam(const std::optional<QString> &teamId) const;

    QString activeTeamIdText() const { return m_activeTeamId.value_or(QString()); }
    QString lastErrorText() const { return m_lastError.value_or(QString()); }

    QPointer<APIClient> m_api;
    UserDefaults &m_defaults;
    std::shared_ptr<MivraAccounts::AccountStore> m_store;
    UrlOpener m_openUrl;

    State m_state = State::SignedOut;
    std::optional<AuthUser> m_user;
    QList<Team> m_teams;
    std::optional<PassportFlags> m_passport;
    std::optional<QString> m_activeTeamId;
    std::optional<QString> m_lastError;
    QString m_profileProblem;
    QString m_profileAlert;
    QString m_startAlert;
    QMap<QString, QString> m_passedOver; // user id: why their saved sign-in was not used
    QString m_notSavedTitle;
    QString m_notSaved;
    // The session last reported as not stored: a check of the same session says it once.
    QString m_notKeptToken;
    QList<MivraAccounts::StoredAccount> m_accounts;
    SignedInUser *m_userView;
    ConnectedServices *m_passportView;
    TeamListModel *m_teamList;
    AccountListModel *m_accountList;
    std::optional<QString> m_token;
    // The service address in use (its key), and the accounts left this run.
    QString m_serviceInUse;
    QSet<QString> m_leftThisRun;
    bool m_browserSignInPending = false;
    // What the state was when the waiting browser sign-in began.
    State m_stateBeforeBrowser = State::SignedOut;
    // The waiting sign-in's address, and what the screen shows of it.
    QUrl m_signInAddress;
    bool m_signInLinkShown = false;
    bool m_browserOpenFailed = false;
    bool m_signInLinkCopied = false;
    // Counts the pages handed to the browser: only the newest one's answer is applied.
    quint64 m_browserOpenGeneration = 0;

    // Team selection: the pending confirmation is identified by its generation; a newer selection,
    // a validation or a cancellation moves the generation on and the old one applies nothing.
    // `m_teamSelection` withdraws the pending one (its pause or its request); null when none is.
    std::shared_ptr<RequestCancellation> m_teamSelection;
    qint64 m_teamSelectionGeneration = 0;
    std::optional<QString> m_lastConfirmedTeamId;
    int m_teamSelectionDelayMs = 150;
    QTimer m_recheck;
    QHash<QString, std::shared_ptr<TeamWriteTail>> m_teamSettingsWriteTails;
    // Withdraws every write enqueued since the session's pending work was last withdrawn.
    std::shared_ptr<RequestCancellation> m_sessionWork = std::make_shared<RequestCancellation>();
};
