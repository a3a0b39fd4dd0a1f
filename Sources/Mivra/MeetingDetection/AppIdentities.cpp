/*
 * Translates window classes and process binary names into bundle ids and owner names through one
 * fixed table, and reads a process's binary name from /proc. The table is built on first use and
 * shared by forWindowClass() and forBinary(), which return nothing for names it lacks. The result
 * of binaryOfProcess() is meant to be fed to forBinary().
 */
#include "MeetingDetection/AppIdentities.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace AppIdentities {

namespace {
const QHash<QString, Identity> &table()
{
    // Keys are lower-case window classes, instances and binary names of each program's Linux
    // builds (native packages, Flatpak and Snap wrappers use the same binaries).
    static const QHash<QString, Identity> map = [] {
        QHash<QString, Identity> m;
        // lookup() lower-cases only the name it is asked for, so a key added with a capital letter
        // would never match. A key listed twice takes the later identity.
        auto add = [&m](std::initializer_list<const char *> keys, const char *bundleId,
                        const char *ownerName) {
            for (const char *key : keys)
                m.insert(QString::fromLatin1(key),
                         {QString::fromLatin1(bundleId), QString::fromLatin1(ownerName)});
        };
        add({"zoom", "zoom.real", "zoom.us", "zoomlauncher", "zoomwebinar"}, "us.zoom.xos",
            "zoom.us");
        add({"slack"}, "com.tinyspeck.slackmacgap", "Slack");
        add({"teams", "teams-for-linux", "teams-insiders", "microsoft teams - preview"},
            "com.microsoft.teams2", "Microsoft Teams");
        add({"google-chrome", "google-chrome-stable", "google-chrome-beta", "chrome"},
            "com.google.Chrome", "Google Chrome");
        add({"chromium", "chromium-browser"}, "org.chromium.Chromium", "Chromium");
        add({"firefox", "firefox-esr", "firefox-bin", "navigator"}, "org.mozilla.firefox",
            "Firefox");
        add({"microsoft-edge", "microsoft-edge-stable", "msedge"}, "com.microsoft.edgemac",
            "Microsoft Edge");
        add({"brave", "brave-browser"}, "com.brave.Browser", "Brave Browser");
        add({"vivaldi", "vivaldi-stable", "vivaldi-bin"}, "com.vivaldi.Vivaldi", "Vivaldi");
        add({"opera"}, "com.operasoftware.Opera", "Opera");
        add({"zen", "zen-browser", "zen-bin"}, "app.zen-browser.zen", "Zen");
        add({"waterfox", "waterfox-bin"}, "net.waterfox.waterfox", "Waterfox");
        add({"librewolf", "librewolf-bin"}, "org.mozilla.librewolf", "LibreWolf");
        add({"mivra"}, "ai.mivra.mac", "Mivra");
        return m;
    }();
    return map;
}

std::optional<Identity> lookup(const QString &key)
{
    if (key.isEmpty())
        return std::nullopt;
    const auto it = table().constFind(key.toLower());
    if (it == table().constEnd())
        return std::nullopt;
    return *it;
}
} // namespace

QString ownBundleId()
{
    return QStringLiteral("ai.mivra.mac");
}

std::optional<Identity> forWindowClass(const QString &instance, const QString &className)
{
    // The order matters where browsers share an instance name: class "librewolf" with instance
    // "navigator" gives LibreWolf, whereas trying the instance first would give Firefox.
    if (auto identity = lookup(className))
        return identity;
    return lookup(instance);
}

std::optional<Identity> forBinary(const QString &binary)
{
    return lookup(binary);
}

QString binaryOfProcess(qint64 processId)
{
    if (processId <= 0)
        return {};
    const QString base = QStringLiteral("/proc/%1/").arg(processId);
    // The link is usually unreadable for another user's process, and the target is then empty,
    // which leads to the comm file below.
    const QString target = QFileInfo(base + QStringLiteral("exe")).symLinkTarget();
    if (!target.isEmpty())
        return QFileInfo(target).fileName();
    QFile comm(base + QStringLiteral("comm"));
    // The kernel ends this name with a newline, hence the trim, and cuts it to 15 characters:
    // "teams-for-linux" just fits, while longer table keys cannot be matched this way.
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromUtf8(comm.readAll()).trimmed();
    return {};
}

} // namespace AppIdentities
