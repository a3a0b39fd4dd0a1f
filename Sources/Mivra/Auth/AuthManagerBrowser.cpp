// The browser half of signing in: the dashboard's authorize page, the "mivra://" link back that
// only a sign-in started here and still waiting takes (once), and the address shown for copying by
// hand when no browser comes up.

#include "Auth/AuthManager.h"

#include "Preferences/Config.h"
#include "Preferences/UserDefaults.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAuth)

QUrl AuthManager::signInAddress(const QUrl &dashboardBase)
{
    QUrl url = dashboardBase;
    url.setPath(QStringLiteral("/authorize-app"));
    url.setFragment(QString());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("scheme"), QStringLiteral("mivra"));
    url.setQuery(query);
    return url;
}

QString AuthManager::signInLink() const
{
    return m_browserSignInPending ? m_signInAddress.toString(QUrl::FullyEncoded) : QString();
}

void AuthManager::startBrowserSignIn(bool keepSignedInState)
{
    m_signInAddress = signInAddress(Config::dashboardURL(m_defaults));
    if (m_state != State::WaitingForBrowser)
        m_stateBeforeBrowser = m_state;
    m_browserSignInPending = true;
    m_signInLinkCopied = false;
    setLastError(std::nullopt);
    if (!(keepSignedInState && m_state == State::SignedIn))
        setState(State::WaitingForBrowser);
    qCInfo(lcAuth).noquote() << "opening the sign-in page" << m_signInAddress.toString();
    m_browserOpenFailed = false;
    Q_EMIT signInLinkChanged();
    const quint64 generation = ++m_browserOpenGeneration;
    if (!m_openUrl) {
        browserOpenAnswered(generation, false);
        return;
    }
    // The opener may answer at once or once the desktop's opener has finished.
    m_openUrl(m_signInAddress, [self = QPointer<AuthManager>(this), generation](bool opened) {
        if (self)
            self->browserOpenAnswered(generation, opened);
    });
}

void AuthManager::browserOpenAnswered(quint64 generation, bool opened)
{
    // An answer for a page opened before, or for a sign-in that has ended, changes nothing.
    if (opened || generation != m_browserOpenGeneration || !m_browserSignInPending)
        return;
    qCWarning(lcAuth) << "no browser took the sign-in page; showing its address instead";
    m_browserOpenFailed = true;
    m_signInLinkShown = true;
    Q_EMIT signInLinkChanged();
}

void AuthManager::endBrowserSignIn()
{
    const bool wasPending = m_browserSignInPending;
    m_browserSignInPending = false;
    ++m_browserOpenGeneration;
    m_signInAddress.clear();
    m_signInLinkShown = false;
    m_browserOpenFailed = false;
    m_signInLinkCopied = false;
    if (wasPending)
        Q_EMIT signInLinkChanged();
}

void AuthManager::cancelBrowserSignIn()
{
    if (!m_browserSignInPending)
        return;
    endBrowserSignIn();
    // A check that was running when the sign-in began still runs; one that ended since has set
    // the state itself.
    if (m_state == State::WaitingForBrowser)
        setState(m_stateBeforeBrowser);
}

void AuthManager::signInViaWebsite()
{
    startBrowserSignIn(false);
}

void AuthManager::beginAddAccount()
{
    startBrowserSignIn(true);
}

void AuthManager::revealSignInLink()
{
    if (!m_browserSignInPending || m_signInLinkShown)
        return;
    m_signInLinkShown = true;
    Q_EMIT signInLinkChanged();
}

bool AuthManager::copySignInLink()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!m_browserSignInPending || !app)
        return false;
    QGuiApplication::clipboard()->setText(signInLink());
    m_signInLinkCopied = true;
    Q_EMIT signInLinkChanged();
    return true;
}

void AuthManager::handleCallback(const QString &link)
{
    if (!link.startsWith(QLatin1String("mivra:")))
        return;
    handleCallback(QUrl(link));
}

void AuthManager::handleCallback(const QUrl &url)
{
    if (url.scheme() != QLatin1String("mivra"))
        return;
    // Only a sign-in the user started here, while it waits, takes a link back, and only the
    // first one: a page could otherwise open a "mivra://" link at any time and sign the user into
    // someone else's account.
    if (!m_browserSignInPending) {
        qCWarning(lcAuth).noquote()
            << "ignoring a sign-in link that no sign-in asked for (host" << url.host() << ")";
        return;
    }
    const QUrlQuery query(url);
    std::optional<QString> token;
    std::optional<QString> preferredTeam;
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name == QLatin1String("token") && !token)
            token = value;
        if (name == QLatin1String("teamId") && !preferredTeam)
            preferredTeam = value;
    }
    endBrowserSignIn();
    if (!token || token->isEmpty()) {
        setLastError(QStringLiteral("Authorization link was missing a token."));
        setState(State::SignedOut);
        return;
    }
    // The session signed in until now ends here: its pending team work must not go out under
    // the new token.
    cancelPendingSessionWork();
    m_token = token;
    setLastError(std::nullopt);
    setState(State::Validating);
    Q_EMIT focusRequested();
    validate(*token, preferredTeam);
}
