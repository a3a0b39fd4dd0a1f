#include "MivraAccounts/AccountStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>

namespace MivraAccounts {

namespace {

const QString kListFile = QStringLiteral("accounts.json");
const QString kLegacyTokenFile = QStringLiteral("session-token.token");

QString statusText(AccountStatus status)
{
    return status == AccountStatus::Active ? QStringLiteral("active")
                                           : QStringLiteral("needs_login");
}

std::optional<AccountStatus> statusFromText(const QString &text)
{
    if (text == QLatin1String("active"))
        return AccountStatus::Active;
    if (text == QLatin1String("needs_login"))
        return AccountStatus::NeedsLogin;
    return std::nullopt;
}

// "missing or null" reads as none; any other non-string breaks the file.
bool optionalString(const QJsonObject &object, const QString &key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool requiredString(const QJsonObject &object, const QString &key, QString &out)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

// Finds the entry for `account`: first by user id, then by e-mail without regard to case.
qsizetype findEntry(const AccountList &list, const StoredAccount &account)
{
    for (qsizetype i = 0; i < list.accounts.size(); ++i) {
        if (list.accounts.at(i).userId == account.userId)
            return i;
    }
    const QString email = account.email.toLower();
    for (qsizetype i = 0; i < list.accounts.size(); ++i) {
        if (list.accounts.at(i).email.toLower() == email)
            return i;
    }
    return -1;
}

} // namespace

QList<StoredAccount> AccountList::usableAccounts() const
{
    QList<StoredAccount> usable;
    for (const StoredAccount &account : accounts) {
        if (account.status == AccountStatus::Active)
            usable.append(account);
    }
    return usable;
}

QByteArray encodeAccountList(const AccountList &list)
{
    // QJsonObject keeps its keys sorted, which is the stored form.
    QJsonArray accounts;
    for (const StoredAccount &account : list.accounts) {
        QJsonObject object{{QStringLiteral("userId"), account.userId},
                           {QStringLiteral("email"), account.email},
                           {QStringLiteral("name"), account.name},
                           {QStringLiteral("status"), statusText(account.status)}};
        if (account.picture)
            object.insert(QStringLiteral("picture"), *account.picture);
        if (account.lastTeamId)
            object.insert(QStringLiteral("lastTeamId"), *account.lastTeamId);
        if (account.service)
            object.insert(QStringLiteral("service"), *account.service);
        accounts.append(object);
    }
    for (const QJsonValue &record : list.unreadRecords)
        accounts.append(record);
    QJsonObject root{{QStringLiteral("accounts"), accounts}};
    if (list.activeUserId)
        root.insert(QStringLiteral("activeUserId"), *list.activeUserId);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

static std::optional<StoredAccount> decodeAccount(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    StoredAccount account;
    QString status;
    if (!value.isObject() || !requiredString(object, QStringLiteral("userId"), account.userId) ||
        !requiredString(object, QStringLiteral("email"), account.email) ||
        !requiredString(object, QStringLiteral("name"), account.name) ||
        !requiredString(object, QStringLiteral("status"), status) ||
        !optionalString(object, QStringLiteral("picture"), account.picture) ||
        !optionalString(object, QStringLiteral("lastTeamId"), account.lastTeamId) ||
        !optionalString(object, QStringLiteral("service"), account.service))
        return std::nullopt;
    const auto known = statusFromText(status);
    if (!known)
        return std::nullopt;
    account.status = *known;
    return account;
}

AccountList decodeAccountList(const QByteArray &json)
{
    AccountList list;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const QJsonValue accounts = document.object().value(QStringLiteral("accounts"));
    if (!document.isObject() || !accounts.isArray()) {
        list.unreadable = true;
        return list;
    }
    // An active user of the wrong type names nobody; the accounts stay.
    if (!optionalString(document.object(), QStringLiteral("activeUserId"), list.activeUserId))
        list.activeUserId.reset();
    for (const QJsonValue &value : accounts.toArray()) {
        if (const std::optional<StoredAccount> account = decodeAccount(value))
            list.accounts.append(*account);
        else
            list.unreadRecords.append(value);
    }
    return list;
}

bool isSafeFileId(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]+\\z"));
    return id != QLatin1String(".") && id != QLatin1String("..") && pattern.match(id).hasMatch();
}

std::optional<QString> decodeToken(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text.trimmed();
}

std::optional<QString> FileTokenVault::read(const QString &userId) const
{
    if (!isSafeFileId(userId))
        return std::nullopt;
    QFile file(QDir(m_directory).filePath(QStringLiteral("session-%1.token").arg(userId)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeToken(file.readAll());
}

bool FileTokenVault::write(const QString &userId, const QString &token) const
{
    if (!isSafeFileId(userId) || !ensurePrivateDirectory(m_directory))
        return false;
    return writePrivateFile(
        QDir(m_directory).filePath(QStringLiteral("session-%1.token").arg(userId)), token.toUtf8());
}

void FileTokenVault::removeStaleTemporaries(const QString &directory)
{
    static const QString prefix = QStringLiteral("session-");
    static const QString suffix = QStringLiteral(".token");
    const QDir dir(directory);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        // "session-<id>.token." and six letters; anything else in the folder is not ours to delete.
        const QString saved = name.left(name.size() - 7);
        if (!saved.startsWith(prefix) || !saved.endsWith(suffix) ||
            !isSafeFileId(saved.mid(prefix.size(), saved.size() - prefix.size() - suffix.size())) ||
            !isSaveFileTemporaryOf(name, saved))
            continue;
        QFile::remove(dir.filePath(name));
    }
}

QString FileTokenVault::unreadableAt(const QString &userId) const
{
    if (!isSafeFileId(userId))
        return {};
    const QString path = QDir(m_directory).filePath(QStringLiteral("session-%1.token").arg(userId));
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    QByteArray bytes;
    if (readFileNoFollow(path, &bytes) && decodeToken(bytes))
        return {};
    return path;
}

QString describeListProblem(const AccountList &list, const QString &path, const QString &kept)
{
    if (list.unreadable && !kept.isEmpty())
        return QStringLiteral("mivra could not read your saved accounts in %1. That file is kept "
                              "as %2; sign in again.")
            .arg(path, kept);
    if (list.unreadable)
        return QStringLiteral("mivra could not read your saved accounts in %1. The file is kept "
                              "as it is; check that it belongs to you and can be read, then start "
                              "mivra again, or sign in again.")
            .arg(path);
    if (list.unreadRecords.size() == 1)
        return QStringLiteral("mivra could not read one of your saved accounts in %1. It is kept "
                              "in the file; sign in to it again.")
            .arg(path);
    if (!list.unreadRecords.isEmpty())
        return QStringLiteral("mivra could not read %1 of your saved accounts in %2. They are "
                              "kept in the file; sign in to them again.")
            .arg(list.unreadRecords.size())
            .arg(path);
    return {};
}

QString describeDirectoryProblem(const QString &directory)
{
    // The nearest part of the path that is there: a file in place of a folder is named.
    const QString folder = QDir::cleanPath(QDir(directory).absolutePath());
    QFileInfo there(folder);
    while (!there.exists() && !there.isSymLink() && !there.isRoot())
        there = QFileInfo(there.path());
    // The folder itself may not be a link (a link planted there must not redirect the tokens);
    // a parent may.
    const bool ownLink = there.isSymLink() && there.filePath() == folder;
    if ((there.exists() || there.isSymLink()) && (!there.isDir() || ownLink)) {
        const QString kind = there.isSymLink() ? QStringLiteral("link") : QStringLiteral("file");
        if (there.filePath() == folder)
            return QStringLiteral("mivra could not open its account folder %1, so it cannot keep "
                                  "your sign-in: it is a %2, not a folder. Move it away, then "
                                  "sign in again.")
                .arg(directory, kind);
        return QStringLiteral("mivra could not open its account folder %1, so it cannot keep "
                              "your sign-in: %2 is a %3, not a folder. Move it away, then sign "
                              "in again.")
            .arg(directory, there.filePath(), kind);
    }
    return QStringLiteral("mivra could not open its account folder %1, so it cannot keep your "
                          "sign-in: it must be a folder of yours that only you can open and write. "
                          "Mend its owner or permissions, then sign in again.")
        .arg(directory);
}

bool FileTokenVault::remove(const QString &userId) const
{
    // An unsafe id never named a file.
    if (!isSafeFileId(userId))
        return true;
    const QString path = QDir(m_directory).filePath(QStringLiteral("session-%1.token").arg(userId));
    return QFile::remove(path) || (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
}

AccountStore::AccountStore(QString directory, std::shared_ptr<TokenVault> vault)
    : m_directory(std::move(directory)), m_vault(std::move(vault))
{
    if (!m_vault)
        m_vault = std::make_shared<FileTokenVault>(m_directory);
}

QString AccountStore::defaultDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("mivra"));
}

bool AccountStore::prepareDirectory() const
{
    if (!ensurePrivateDirectory(m_directory))
        return false;
    FileTokenVault::removeStaleTemporaries(m_directory);
    // The account list's own temporaries (owner-only, the whole list) go the same way.
    const QDir dir(m_directory);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isSaveFileTemporaryOf(name, kListFile))
            QFile::remove(dir.filePath(name));
    }
    return true;
}

QString AccountStore::directoryProblem() const
{
    if (ensurePrivateDirectory(m_directory))
        return {};
    return describeDirectoryProblem(m_directory);
}

QString AccountStore::listPath() const
{
    return QDir(m_directory).filePath(kListFile);
}

AccountList AccountStore::load() const
{
    const QString path = listPath();
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    QByteArray bytes;
    if (!readFileNoFollow(path, &bytes)) {
        AccountList list;
        list.unreadable = true;
        return list;
    }
    return decodeAccountList(bytes);
}

std::optional<QString> AccountStore::token(const QString &userId) const
{
    return m_vault->read(userId);
}

std::optional<QString> AccountStore::legacyToken() const
{
    QFile file(QDir(m_directory).filePath(kLegacyTokenFile));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeToken(file.readAll());
}

void AccountStore::deleteLegacyToken() const
{
    QFile::remove(QDir(m_directory).filePath(kLegacyTokenFile));
}

AccountList AccountStore::upsertAccount(AccountList list, const StoredAccount &account)
{
    const qsizetype index = findEntry(list, account);
    if (index >= 0) {
        list.accounts[index] = account;
        return list;
    }
    if (list.accounts.isEmpty())
        list.activeUserId = account.userId;
    list.accounts.append(account);
    return list;
}

bool AccountStore::upsert(const StoredAccount &account, const QString &token) const
{
    const AccountList list = load();
    const qsizetype index = findEntry(list, account);
    // The same person under a new user id: the old id's token must not linger.
    if (index >= 0 && list.accounts.at(index).userId != account.userId)
        m_vault->remove(list.accounts.at(index).userId);
    const bool tokenKept = m_vault->write(account.userId, token);
    AccountList updated = upsertAccount(list, account);
    // A record of this user that could not be read is replaced by the one just written.
    for (qsizetype i = updated.unreadRecords.size() - 1; i >= 0; --i) {
        if (updated.unreadRecords.at(i).toObject().value(QStringLiteral("userId")) ==
            QJsonValue(account.userId))
            updated.unreadRecords.removeAt(i);
    }
    return persist(updated) && tokenKept;
}

bool AccountStore::setActive(const QString &userId) const
{
    AccountList list = load();
    list.activeUserId = userId;
    return persist(list);
}

bool AccountStore::remove(const QString &userId) const
{
    AccountList list = load();
    const std::optional<QString> previousActive = list.activeUserId;
    const bool tokenGone = m_vault->remove(userId);
    list.accounts.removeIf([&](const StoredAccount &account) { return account.userId == userId; });
    if (previousActive && *previousActive == userId) {
        const QList<StoredAccount> usable = list.usableAccounts();
        list.activeUserId =
            usable.isEmpty() ? std::nullopt : std::optional<QString>(usable.first().userId);
    }
    return persist(list) && tokenGone;
}

void AccountStore::markNeedsLogin(const QString &userId) const
{
    AccountList list = load();
    for (StoredAccount &account : list.accounts) {
        if (account.userId == userId)
            account.status = AccountStatus::NeedsLogin;
    }
    persist(list);
}

void AccountStore::migrateLegacySessionToken(const StoredAccount &account) const
{
    const std::optional<QString> legacy = legacyToken();
    if (!legacy)
        return;
    if (!token(account.userId))
        m_vault->write(account.userId, *legacy);
    deleteLegacyToken();
    AccountList list = upsertAccount(load(), account);
    list.activeUserId = account.userId;
    persist(list);
}

bool AccountStore::persist(const AccountList &list) const
{
    if (!ensurePrivateDirectory(m_directory))
        return false;
    const QString path = listPath();
    // A list file that could not be read is not written over: it moves aside, under a name of its
    // own, for the user to mend or delete; nothing is written when it cannot be moved.
    if (load().unreadable) {
        const QDir dir(m_directory);
        QString kept;
        for (int n = 1; n < 1000; ++n) {
            const QString name = n == 1 ? QStringLiteral("accounts-unreadable.json")
                                        : QStringLiteral("accounts-unreadable-%1.json").arg(n);
            if (!QFileInfo::exists(dir.filePath(name)) &&
                !QFileInfo(dir.filePath(name)).isSymLink()) {
                kept = dir.filePath(name);
                break;
            }
        }
        if (kept.isEmpty() || !QFile::rename(path, kept))
            return false;
        m_keptList = kept;
    }
    return writePrivateFile(path, encodeAccountList(list));
}

} // namespace MivraAccounts
