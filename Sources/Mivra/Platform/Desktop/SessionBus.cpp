#include "Platform/Desktop/SessionBus.h"

#include <QByteArray>
#include <QUrl>
#include <QtGlobal>
#include <sys/stat.h>
#include <unistd.h>

namespace Desktop {

void useExistingSessionBusOnly()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/')) {
        const QByteArray socket = runtime + "/bus";
        struct stat info {};
        if (::lstat(socket.constData(), &info) == 0 && S_ISSOCK(info.st_mode) &&
            info.st_uid == ::geteuid()) {
            // Address values escape every byte outside [-0-9A-Za-z_/.\*].
            qputenv("DBUS_SESSION_BUS_ADDRESS",
                    "unix:path=" +
                        QUrl::toPercentEncoding(QString::fromLocal8Bit(socket), "/\\*", "~"));
            return;
        }
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus);
}

} // namespace Desktop
