#pragma once

// A private profile of the mivra program signed in as Ana against a local service at `base`: its
// settings point at the service and its account store holds a session, so the program restores
// the session and shows the signed-in window. `env` is the program's environment over it; with
// `onDisplay` the program runs on the X display in DISPLAY and chooses its renderer itself,
// otherwise under the offscreen platform.

#include "MivraAccounts/AccountStore.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>

namespace TestSupport {

class SignedInProfile {
public:
    SignedInProfile(const QUrl &base, bool onDisplay)
    {
        for (const char *dir : {"home", "config/mivra", "data", "state", "cache", "runtime"})
            QDir().mkpath(m_dir.filePath(QLatin1String(dir)));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        QFile defaults(m_dir.filePath(QStringLiteral("config/mivra/defaults.json")));
        if (!defaults.open(QIODevice::WriteOnly))
            return;
        const QByteArray address = base.toString().toUtf8();
        defaults.write("{\"apiUrl\": \"" + address + "\", \"dashboardUrl\": \"" + address +
                       "\"}\n");
        defaults.close();
        MivraAccounts::AccountStore store(m_dir.filePath(QStringLiteral("data/mivra")));
        store.upsert({QStringLiteral("u_ana"), QStringLiteral("ana.ortiz@lumenlabs.example"),
                      QStringLiteral("Ana Ortiz"), std::nullopt, QStringLiteral("tm_lumen"),
                      MivraAccounts::AccountStatus::Active, std::nullopt},
                     QStringLiteral("demo-token"));

        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), m_dir.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
        if (onDisplay) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.remove(QStringLiteral("QT_QUICK_BACKEND"));
            env.remove(QStringLiteral("QSG_RHI_BACKEND"));
        } else if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        m_ready = true;
    }
    bool isReady() const { return m_ready; }
    QProcessEnvironment env;

private:
    QTemporaryDir m_dir;
    bool m_ready = false;
};

} // namespace TestSupport
