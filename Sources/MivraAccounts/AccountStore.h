#pragma once

// The accounts that signed in on this computer: "accounts.json" (the list and the active user) and
// one "session-<userId>.token" file per account, all in one owner-only folder. Nothing is cached:
// every operation reads the list afresh and writes it back whole. A write says whether it took;
// nothing the store could not read is ever written over: a record it cannot read stays in the
// list as it was, and a list file it cannot read at all is kept beside the new one.

#include "MivraAccounts/PrivateFiles.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace MivraAccounts {

enum class AccountStatus { Active, NeedsLogin };

struct StoredAccount {
    QString userId;
    QString email;
    QString name;
    std::optional<QString> picture;
    std::optional<QString> lastTeamId;
    AccountStatus status = AccountStatus::Active;
    // The service address the session was issued by; none in lists written before it was kept.
    std::optional<QString> service;

    bool operator==(const StoredAccount &) const = default;
};

struct AccountList {
    QList<StoredAccount> accounts;
    std::optional<QString> activeUserId;
    // Records of the file that could not be read, as they were: writing the list puts them back.
    QJsonArray unreadRecords;
    // The list file is there but could not be read at all (no access, not JSON, not a list).
    bool unreadable = false;

    QList<StoredAccount> usableAccounts() const;
    bool operator==(const AccountList &) const = default;
};

// The JSON form of the list file: compact, keys sorted, optional keys left out when absent; the
// records that could not be read follow the others unchanged.
QByteArray encodeAccountList(const AccountList &list);
// Each record is read alone: one that breaks the format (a missing key, an unknown status) is
// skipped and kept in `unreadRecords`. A file that is not JSON or not a list reads as `unreadable`.
AccountList decodeAccountList(const QByteArray &json);

// Ids that may become part of a file name: [A-Za-z0-9._-]+, not "." or "..".
bool isSafeFileId(const QString &id);

// Where session tokens are kept. The store's default is one file per account in its folder; the
// application puts the desktop keyring in its place when one runs.
class TokenVault {
public:
    virtual ~TokenVault() = default;
    virtual std::optional<QString> read(const QString &userId) const = 0;
    // False when the token could not be kept.
    virtual bool write(const QString &userId, const QString &token) const = 0;
    // False when a token of `userId` may still be kept.
    virtual bool remove(const QString &userId) const = 0;
    // Where a token that is there but cannot be read is kept, for the user; empty otherwise.
    virtual QString unreadableAt(const QString &userId) const
    {
        Q_UNUSED(userId);
        return {};
    }
};

class AccountStore {
public:
    // `vault` null: tokens live in "session-<userId>.token" files beside the list.
    explicit AccountStore(QString directory, std::shared_ptr<TokenVault> vault = nullptr);

    // $XDG_DATA_HOME/mivra (the application data folder); computing it creates nothing.
    static QString defaultDirectory();
    QString directory() const { return m_directory; }
    // At start: makes the folder ours alone (created or tightened to 0700) and removes the
    // temporaries of token files and of the account list that a killed process left behind.
    // False when the folder cannot be made private.
    bool prepareDirectory() const;
    // Makes sure the folder is there and ours alone, as every write does (nothing in it is
    // touched); empty when it is, otherwise what the user is told.
    QString directoryProblem() const;

    QString listPath() const;
    AccountList load() const;
    // Where the last write kept a list file it could not read (empty when none was kept).
    QString keptUnreadableList() const { return m_keptList; }
    std::optional<QString> token(const QString &userId) const;
    // The token file of `userId` when it is there but cannot be read; empty otherwise.
    QString unreadableToken(const QString &userId) const { return m_vault->unreadableAt(userId); }
    std::optional<QString> legacyToken() const;
    void deleteLegacyToken() const;

    // False when the token or the list could not be written: the account is not kept.
    bool upsert(const StoredAccount &account, const QString &token) const;
    // False when the list could not be written.
    bool setActive(const QString &userId) const;
    // False when the token may still be kept or the list could not be written.
    bool remove(const QString &userId) const;
    void markNeedsLogin(const QString &userId) const;
    void migrateLegacySessionToken(const StoredAccount &account) const;

    // Pure: replaces the matching entry in place, or appends (first account becomes active).
    static AccountList upsertAccount(AccountList list, const StoredAccount &account);

private:
    bool persist(const AccountList &list) const;

    QString m_directory;
    std::shared_ptr<TokenVault> m_vault;
    mutable QString m_keptList;
};

// The file vault: "session-<userId>.token", 0600, in a 0700 folder; unsafe ids are never used.
class FileTokenVault : public TokenVault {
public:
    explicit FileTokenVault(QString directory) : m_directory(std::move(directory)) {}

    // Deletes the temporaries of token files that a killed process left in `directory` (they may
    // hold a token). Only names a save of "session-<id>.token" makes are touched; called at start.
    static void removeStaleTemporaries(const QString &directory);
    std::optional<QString> read(const QString &userId) const override;
    bool write(const QString &userId, const QString &token) const override;
    bool remove(const QString &userId) const override;
    QString unreadableAt(const QString &userId) const override;

private:
    QString m_directory;
};

// Shared by both vaults and the legacy file: the bytes as UTF-8, trimmed; none when not UTF-8.
std::optional<QString> decodeToken(const QByteArray &bytes);

// What the user is told about a list read with `unreadable` set or records skipped (`path` is
// the list file, `kept` where an unreadable one was moved); empty when the list read whole.
QString describeListProblem(const AccountList &list, const QString &path, const QString &kept);
// What the user is told when `directory` cannot be made a private folder of theirs: names what is
// in its way when a file stands where it or one of its parents should be.
QString describeDirectoryProblem(const QString &directory);

} // namespace MivraAccounts
