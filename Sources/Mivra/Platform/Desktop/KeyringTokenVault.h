#pragma once

// Session tokens in the desktop keyring (the Secret Service), one entry per account.

#include "MivraAccounts/AccountStore.h"

#include <QDBusConnection>

namespace Desktop {

class KeyringTokenVault : public MivraAccounts::TokenVault {
public:
    // A Secret Service answers on the session bus.
    static bool isAvailable(const QDBusConnection &bus = QDBusConnection::sessionBus());

    std::optional<QString> read(const QString &userId) const override;
    void write(const QString &userId, const QString &token) const override;
    void remove(const QString &userId) const override;
};

// The keyring where one runs, else the owner-only token files in `directory`.
std::shared_ptr<MivraAccounts::TokenVault> preferredTokenVault(const QString &directory);

} // namespace Desktop
