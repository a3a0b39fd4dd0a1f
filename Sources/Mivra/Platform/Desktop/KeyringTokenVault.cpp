#include "Platform/Desktop/KeyringTokenVault.h"

#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QLoggingCategory>
#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcKeyring, "mivra.keyring")

namespace Desktop {

namespace {
const QString kKeyringService = QStringLiteral("mivra");

QString keyFor(const QString &userId)
{
    return QStringLiteral("session-%1").arg(userId);
}

// The account store is synchronous; keyring jobs answer within a round trip on the bus.
void runJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool storeInKeyring(const QString &userId, const QString &token)
{
    QKeychain::WritePasswordJob job(kKeyringService);
    job.setKey(keyFor(userId));
    job.setTextData(token);
    runJob(job);
    if (job.error() == QKeychain::NoError)
        return true;
    qCWarning(lcKeyring) << "could not store a session token:" << job.errorString();
    return false;
}
} // namespace

bool KeyringTokenVault::isAvailable(const QDBusConnection &bus)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
}

std::optional<QString> KeyringTokenVault::read(const QString &userId) const
{
    QKeychain::ReadPasswordJob job(kKeyringService);
    job.setKey(keyFor(userId));
    runJob(job);
    if (job.error() == QKeychain::NoError)
        return job.textData().trimmed();
    // The file goes only once the keyring holds the token, or the session would be lost.
    const std::optional<QString> fromFile = m_files.read(userId);
    if (fromFile && storeInKeyring(userId, *fromFile))
        m_files.remove(userId);
    return fromFile;
}

bool KeyringTokenVault::write(const QString &userId, const QString &token) const
{
    if (storeInKeyring(userId, token)) {
        m_files.remove(userId);
        return true;
    }
    // A keyring that refuses (stopped, locked) must not sign the user out: the owner-only file
    // keeps the token, and the next read moves it into the keyring.
    return m_files.write(userId, token);
}

bool KeyringTokenVault::remove(const QString &userId) const
{
    QKeychain::DeletePasswordJob job(kKeyringService);
    job.setKey(keyFor(userId));
    runJob(job);
    const bool fileGone = m_files.remove(userId);
    if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound)
        return fileGone;
    qCWarning(lcKeyring) << "could not remove a session token:" << job.errorString();
    return false;
}

std::shared_ptr<MivraAccounts::TokenVault> preferredTokenVault(const QString &directory)
{
    if (KeyringTokenVault::isAvailable())
        return std::make_shared<KeyringTokenVault>(directory);
    return std::make_shared<MivraAccounts::FileTokenVault>(directory);
}

} // namespace Desktop
