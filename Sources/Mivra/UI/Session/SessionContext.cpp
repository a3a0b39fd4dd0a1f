#include "UI/Session/SessionContext.h"

#include "Platform/Desktop/SettingsPanes.h"
#include "Preferences/Config.h"

SessionContext *SessionContext::instance()
{
    static SessionContext *context = new SessionContext;
    return context;
}

SessionContext *SessionContext::create(QQmlEngine *, QJSEngine *)
{
    SessionContext *context = instance();
    QQmlEngine::setObjectOwnership(context, QQmlEngine::CppOwnership);
    return context;
}

QString SessionContext::webDomain() const
{
    return QString::fromLatin1(Config::kWebDomain);
}

void SessionContext::setLauncher(std::function<bool(const QString &, const QStringList &)> launcher)
{
    Desktop::setProgramLauncher(std::move(launcher));
}

bool SessionContext::openNetworkSettings()
{
    return Desktop::openSettings(Desktop::SettingsPane::Network);
}

bool SessionContext::openPrivacySettings(const QString &pane)
{
    return Desktop::openSettings(pane == QLatin1String("microphone")
                                     ? Desktop::SettingsPane::Microphone
                                     : Desktop::SettingsPane::Screen);
}
