#pragma once

// Session tokens in the desktop keyring (the Secret Service), one entry per account.

#include "MivraAccounts/AccountStore.h"

#include <QDBusConnection>

namespace Desktop {

// A token still in an older owner-only file (written while no keyring ran) moves into the
// keyring on its first read, and the file is deleted.
class KeyringTokenVault : public MivraAccounts::TokenVault {
public:
    explicit KeyringTokenVault(QString fileDirectory) : m_files(std::move(fileDirectory)) {}

    // A Secret Service answers on the session bus.
    static bool isAvailable(const QDBusConnection &bus = QDBusConnection::sessionBus());

    std::optional<QString> read(const QString &userId) const override;
    bool write(const QString &userId, const QString &token) const override;
    bool remove(const QString &userId) const override;

private:
    MivraAccounts::FileTokenVault m_files;
};

// The keyring where one runs, else the owner-only token files in `directory`.
std::shared_ptr<MivraAccounts::TokenVault> preferredTokenVault(const QString &directory);

} // namespace Desktop
