#include "UI/Session/SessionContext.h"

#include "Preferences/Config.h"

#include <QProcess>
#include <QStandardPaths>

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
    m_launcher = std::move(launcher);
}

bool SessionContext::launchFirst(const QList<QStringList> &commands)
{
    for (const QStringList &command : commands) {
        const QString program = QStandardPaths::findExecutable(command.first());
        if (program.isEmpty())
            continue;
        const QStringList arguments = command.mid(1);
        if (m_launcher ? m_launcher(program, arguments)
                       : QProcess::startDetached(program, arguments))
            return true;
    }
    return false;
}

bool SessionContext::openNetworkSettings()
{
    return launchFirst({{QStringLiteral("gnome-control-center"), QStringLiteral("network")},
                        {QStringLiteral("systemsettings"), QStringLiteral("kcm_networkmanagement")},
                        {QStringLiteral("nm-connection-editor")}});
}

bool SessionContext::openPrivacySettings(const QString &pane)
{
    if (pane == QLatin1String("microphone"))
        return launchFirst({{QStringLiteral("gnome-control-center"), QStringLiteral("sound")},
                            {QStringLiteral("systemsettings"), QStringLiteral("kcm_pulseaudio")},
                            {QStringLiteral("pavucontrol"), QStringLiteral("--tab=4")}});
    return launchFirst({{QStringLiteral("gnome-control-center"), QStringLiteral("display")},
                        {QStringLiteral("systemsettings"), QStringLiteral("kcm_kscreen")}});
}
