/*
 * Fetches a small JSON feed, compares its version with the running one and reports through
 * signals. Scheduled checks go from the timer through backgroundCheck, which stores the version
 * and page and stays quiet on failure; a user's check goes through userCheck, which always answers
 * while the monitor lives. Both share fetch and isNewer. A known update makes checkForUpdates skip
 * the network and use the stored page. The coroutines hold a QPointer to the monitor, since it may
 * be destroyed while they wait.
 */
#include "Updates/UpdateMonitor.h"

#include "Http/BoundedFetch.h"
#include "Http/BoundedSession.h"

#include <QCoro/QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QVersionNumber>

Q_LOGGING_CATEGORY(lcUpdate, "mivra.update")

namespace {
constexpr int kDayMs = 24 * 60 * 60 * 1000;
} // namespace

UpdateMonitor::UpdateMonitor(QString currentVersion, std::function<QUrl()> feedUrl, QObject *parent)
    : QObject(parent), m_currentVersion(std::move(currentVersion)), m_feedUrl(std::move(feedUrl)),
      m_session(new BoundedSession(this))
{
    m_schedule.setInterval(kDayMs);
    m_schedule.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_schedule, &QTimer::timeout, this, [this] { backgroundCheck(); });
}

void UpdateMonitor::start()
{
    if (m_schedule.isActive())
        return;
    m_schedule.start();
    backgroundCheck();
}

bool UpdateMonitor::isNewer(const QString &candidate, const QString &current)
{
    const QVersionNumber a = QVersionNumber::fromString(candidate);
    const QVersionNumber b = QVersionNumber::fromString(current);
    // Parts compare as numbers, so 2.10.0 beats 2.9.1 because 10 > 9, where text order would say
    // otherwise. A candidate with no leading number parses to null and is never newer.
    return !a.isNull() && QVersionNumber::compare(a, b) > 0;
}

std::optional<UpdateMonitor::Release> UpdateMonitor::parseFeed(const QByteArray &json)
{
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    const QString version = object.value(QStringLiteral("version")).toString().trimmed();
    const QUrl url(object.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    // Broken JSON gives an empty object and so an empty version, which ends here too. A bad
    // address alone does not reject the release: it is returned with an empty URL.
    if (version.isEmpty() || QVersionNumber::fromString(version).isNull())
        return std::nullopt;
    // The page is opened in the browser: only web addresses.
    const bool web = url.isValid() && (url.scheme() == QLatin1String("https") ||
                                       url.scheme() == QLatin1String("http"));
    return Release{version, web ? url : QUrl()};
}

QCoro::Task<std::optional<UpdateMonitor::Release>> UpdateMonitor::fetch()
{
    QPointer<UpdateMonitor> self(this);
    const QUrl url = m_feedUrl();
    if (!BoundedFetch::isWebHop(QUrl(), url))
        co_return std::nullopt;
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    request.setMaximumRedirectsAllowed(maxRedirects);
    BoundedFetch download(m_session, request, maxFeedBytes);
    // A download that finished already will not emit its signal again, so waiting for it then
    // would never end.
    if (!download.isFinished())
        co_await qCoro(&download, &BoundedFetch::finished);
    if (!self)
        co_return std::nullopt;
    if (download.failure() != BoundedFetch::Failure::None || download.status() != 200) {
        qCDebug(lcUpdate) << "feed check failed:" << download.failure() << download.status()
                          << download.error();
        co_return std::nullopt;
    }
    co_return parseFeed(download.body());
}

QCoro::Task<void> UpdateMonitor::backgroundCheck()
{
    QPointer<UpdateMonitor> self(this);
    const std::optional<Release> release = co_await fetch();
    if (!self || !release || !isNewer(release->version, m_currentVersion))
        co_return;
    m_releaseUrl = release->url;
    // The daily check finds the same version again until the user updates; the property's signal
    // goes out only when the version differs, though the page is refreshed each time.
    if (m_availableVersion != release->version) {
        m_availableVersion = release->version;
        Q_EMIT availableVersionChanged();
    }
    // Only the application in focus at this moment may offer it; otherwise the dot and the row
    // wait for the user.
    if (m_inFocus && m_inFocus()) {
        m_offer = QStringLiteral("mivra %1 is available.").arg(release->version);
        Q_EMIT updateOffered(m_offer);
    }
}

void UpdateMonitor::endSession()
{
    m_offer.clear();
    if (m_availableVersion.isEmpty())
        return;
    m_availableVersion.clear();
    Q_EMIT availableVersionChanged();
}

void UpdateMonitor::offer(const QString &version, const QUrl &page)
{
    // Without a page to open the user still hears of the version, never silence.
    if (page.isValid()) {
        Q_EMIT openReleasePage(page);
        Q_EMIT userCheckFinished(QString());
        return;
    }
    Q_EMIT userCheckFinished(QStringLiteral("mivra %1 is available.").arg(version));
}

void UpdateMonitor::checkForUpdates()
{
    if (!m_availableVersion.isEmpty()) {
        // Both values are copied first because endSession clears the version, and the session is
        // over before any receiver of the offer's signals runs.
        const QString version = m_availableVersion;
        const QUrl page = m_releaseUrl;
        endSession();
        offer(version, page);
        return;
    }
    userCheck();
}

QCoro::Task<void> UpdateMonitor::userCheck()
{
    QPointer<UpdateMonitor> self(this);
    const std::optional<Release> release = co_await fetch();
    if (!self)
        co_return;
    // No release covers a refused address, a failed download and an unusable feed alike.
    if (!release) {
        Q_EMIT userCheckFinished(QStringLiteral("Couldn't check for updates right now."));
        co_return;
    }
    if (!isNewer(release->version, m_currentVersion)) {
        Q_EMIT userCheckFinished(QStringLiteral("You're up to date."));
        co_return;
    }
    offer(release->version, release->url);
}
