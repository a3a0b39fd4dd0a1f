// The browser half of signing in: the dashboard's authorize page opened with a random state, the
// "mivra://" link back that must carry the same state, and the address shown for copying by hand
// when no browser comes up.

#include "Auth/AuthManager.h"

#include "Preferences/Config.h"
#include "Preferences/UserDefaults.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRandomGenerator>

Q_DECLARE_LOGGING_CATEGORY(lcAuth)

namespace {

// 128 random bits from the system's generator, URL-safe, so a page cannot guess the state.
QString newSignInState()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray bytes(reinterpret_cast<const char *>(words), sizeof(words));
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Compares without stopping at the first difference, so timing tells nothing of the state.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QUrl AuthManager::signInAddress(const QUrl &dashboardBase, const QString &state)
{
    QUrl url = dashboardBase;
    url.setPath(QStringLiteral("/authorize-app"));
    url.setFragment(QString());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("scheme"), QStringLiteral("mivra"));
    query.addQueryItem(QStringLiteral("state"), state);
    url.setQuery(query);
    return url;
}

QString AuthManager::signInLink() const
{
    return m_browserSignInPending ? m_signInAddress.toString(QUrl::FullyEncoded) : QString();
}

void AuthManager::startBrowserSignIn(bool keepSignedInState)
{
    // A sign-in that already waits keeps its state, so the page it opened still brings it home.
    if (!m_browserSignInPending)
        m_signInState = newSignInState();
    m_signInAddress = signInAddress(Config::dashboardURL(m_defaults), m_signInState);
    m_browserSignInPending = true;
    m_signInLinkCopied = false;
    setLastError(std::nullopt);
    if (!(keepSignedInState && m_state == State::SignedIn))
        setState(State::WaitingForBrowser);
    // The state is a secret of this sign-in: the log shows the page without it.
    qCInfo(lcAuth).noquote() << "opening the sign-in page"
                             << m_signInAddress.adjusted(QUrl::RemoveQuery).toString();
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
    m_signInState.clear();
    m_signInAddress.clear();
    m_signInLinkShown = false;
    m_browserOpenFailed = false;
    m_signInLinkCopied = false;
    if (wasPending)
        Q_EMIT signInLinkChanged();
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

bool AuthManager::isThisSignInsState(const QUrlQuery &query) const
{
    const QStringList states =
        query.allQueryItemValues(QStringLiteral("state"), QUrl::FullyDecoded);
    return !m_signInState.isEmpty() && states.size() == 1 &&
           constantTimeEquals(states.first().toUtf8(), m_signInState.toUtf8());
}

void AuthManager::handleCallback(const QUrl &url)
{
    if (url.scheme() != QLatin1String("mivra"))
        return;
    // Only the sign-in this app started may hand a session over, and only through the page it
    // opened (which alone knows the state); a link from anywhere else could otherwise sign the
    // user into someone else's account.
    if (!m_browserSignInPending) {
        qCWarning(lcAuth).noquote()
            << "ignoring a sign-in link that no sign-in asked for (host" << url.host() << ")";
        return;
    }
    const QUrlQuery query(url);
    if (!isThisSignInsState(query)) {
        // The sign-in keeps waiting for its own page; the screen says why nothing happened.
        qCWarning(lcAuth).noquote() << "ignoring a sign-in link without this sign-in's state";
        setLastError(QStringLiteral("That sign-in link was not from this sign-in. Finish "
                                    "signing in on the page it opened."));
        return;
    }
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
    m_token = token;
    setLastError(std::nullopt);
    setState(State::Validating);
    Q_EMIT focusRequested();
    validate(*token, preferredTeam);
}
