#pragma once

// The accounts that signed in on this computer: "accounts.json" (the list and the active user) and
// one "session-<userId>.token" file per account, all in one owner-only folder. Nothing is cached:
// every operation reads the list afresh and writes it back whole. File errors are absorbed.

#include "MivraAccounts/PrivateFiles.h"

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

    bool operator==(const StoredAccount &) const = default;
};

struct AccountList {
    QList<StoredAccount> accounts;
    std::optional<QString> activeUserId;

    QList<StoredAccount> usableAccounts() const;
    bool operator==(const AccountList &) const = default;
};

// The JSON form of the list file: compact, keys sorted, optional keys left out when absent.
QByteArray encodeAccountList(const AccountList &list);
// Any breach of the format (missing key, unknown status, not JSON) reads as the empty list.
AccountList decodeAccountList(const QByteArray &json);

// Ids that may become part of a file name: [A-Za-z0-9._-]+, not "." or "..".
bool isSafeFileId(const QString &id);

// Where session tokens are kept. The store's default is one file per account in its folder; the
// application puts the desktop keyring in its place when one runs.
class TokenVault {
public:
    virtual ~TokenVault() = default;
    virtual std::optional<QString> read(const QString &userId) const = 0;
    virtual void write(const QString &userId, const QString &token) const = 0;
    virtual void remove(const QString &userId) const = 0;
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

    AccountList load() const;
    std::optional<QString> token(const QString &userId) const;
    std::optional<QString> legacyToken() const;
    void deleteLegacyToken() const;

    void upsert(const StoredAccount &account, const QString &token) const;
    void setActive(const QString &userId) const;
    void remove(const QString &userId) const;
    void markNeedsLogin(const QString &userId) const;
    void migrateLegacySessionToken(const StoredAccount &account) const;

    // Pure: replaces the matching entry in place, or appends (first account becomes active).
    static AccountList upsertAccount(AccountList list, const StoredAccount &account);

private:
    void persist(const AccountList &list) const;

    QString m_directory;
    std::shared_ptr<TokenVault> m_vault;
};

// The file vault: "session-<userId>.token", 0600, in a 0700 folder; unsafe ids are never used.
class FileTokenVault : public TokenVault {
public:
    explicit FileTokenVault(QString directory) : m_directory(std::move(directory)) {}

    // Deletes the temporaries of token files that a killed process left in `directory` (they may
    // hold a token). Only names a save of "session-<id>.token" makes are touched; called at start.
    static void removeStaleTemporaries(const QString &directory);
    std::optional<QString> read(const QString &userId) const override;
    void write(const QString &userId, const QString &token) const override;
    void remove(const QString &userId) const override;

private:
    QString m_directory;
};

// Shared by both vaults and the legacy file: the bytes as UTF-8, trimmed; none when not UTF-8.
std::optional<QString> decodeToken(const QByteArray &bytes);

} // namespace MivraAccounts
