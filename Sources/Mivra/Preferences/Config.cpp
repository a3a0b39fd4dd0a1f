#include "Preferences/Config.h"

#include "Preferences/UserDefaults.h"

#include "MivraAccounts/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcConfig, "mivra.config")

namespace Config {

namespace {

const QString kAPIKey = QStringLiteral("apiUrl");
const QString kDashboardKey = QStringLiteral("dashboardUrl");

QUrl readAddress(const UserDefaults &defaults, const QString &key, const char *fallback)
{
    const QUrl builtIn(QString::fromLatin1(fallback));
    const std::optional<QString> stored = defaults.string(key);
    if (!stored || stored->isEmpty())
        return builtIn;
    const QUrl url(*stored, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return builtIn;
    if (!isAllowedServiceURL(url)) {
        qCWarning(lcConfig).noquote() << "ignoring" << key << "override: not https or loopback";
        return builtIn;
    }
    return url;
}

void storeAddress(UserDefaults &defaults, const QString &key, const char *fallback,
                  const QString &value)
{
    if (value.isEmpty() || value == QLatin1String(fallback))
        defaults.remove(key);
    else
        defaults.setValue(key, value);
}

} // namespace

bool isAllowedServiceURL(const QUrl &url)
{
    if (url.scheme() == QLatin1String("https") && !url.host().isEmpty())
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host == QLatin1String("localhost"))
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

QString ignoredAPIURLProblem(const UserDefaults &defaults)
{
    const QJsonValue stored = defaults.value(kAPIKey);
    if (stored.isUndefined() || stored.isNull() || stored.toString(QStringLiteral("-")).isEmpty())
        return {};
    if (stored.isString()) {
        const QUrl url(stored.toString(), QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty() && isAllowedServiceURL(url))
            return {};
    }
    return QStringLiteral("The service address in %1 is not used: it must be https, or http to "
                          "this computer. mivra uses %2 instead; mend the \"%3\" setting, then "
                          "start mivra again.")
        .arg(defaults.path(), QString::fromLatin1(kDefaultAPIURL), kAPIKey);
}

QUrl apiURL(const UserDefaults &defaults)
{
    return readAddress(defaults, kAPIKey, kDefaultAPIURL);
}

QUrl dashboardURL(const UserDefaults &defaults)
{
    return readAddress(defaults, kDashboardKey, kDefaultDashboardURL);
}

void setAPIURL(UserDefaults &defaults, const QString &value)
{
    storeAddress(defaults, kAPIKey, kDefaultAPIURL, value);
}

void setDashboardURL(UserDefaults &defaults, const QString &value)
{
    storeAddress(defaults, kDashboardKey, kDefaultDashboardURL, value);
}

QUrl apiURL()
{
    return apiURL(UserDefaults::standard());
}

QUrl dashboardURL()
{
    return dashboardURL(UserDefaults::standard());
}

void setAPIURL(const QString &value)
{
    setAPIURL(UserDefaults::standard(), value);
}

void setDashboardURL(const QString &value)
{
    setDashboardURL(UserDefaults::standard(), value);
}

bool reprocessEnabled(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--enable-reprocess"));
}

bool reprocessEnabled()
{
    static const bool enabled = reprocessEnabled(QCoreApplication::arguments());
    return enabled;
}

QString appSupportDir()
{
    const QString dir = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                            .filePath(QStringLiteral("mivra"));
    if (!MivraAccounts::ensurePrivateDirectory(dir)) {
        qCWarning(lcConfig) << "the data folder is not a private folder of this user:" << dir;
        return {};
    }
    return dir;
}

QString recordingsDir()
{
    const QString data = appSupportDir();
    if (data.isEmpty())
        return {};
    const QString dir = QDir(data).filePath(QStringLiteral("recordings"));
    if (!MivraAccounts::ensurePrivateDirectory(dir)) {
        qCWarning(lcConfig) << "the recordings folder is not a private folder of this user:" << dir;
        return {};
    }
    return dir;
}

} // namespace Config
