#include "Recording/SystemMicMute.h"

#include "Platform/Audio/PulseDevices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>

Q_LOGGING_CATEGORY(lcMicMute, "mivra.audio.mute")

using namespace PlatformAudio;

namespace SystemMicMute {

namespace {
struct State {
    // The mute is on: held from mute() to unmute(), also when every input was already muted by
    // the user, so one plugged in or unmuted later is still caught by the pass.
    bool holding = false;
    QStringList muted;
    // Muted by us (this process or one that crashed) and not yet given back: the sound server
    // was away, or the device was (unplugged), when the mute was lifted.
    QStringList owed;
    // The 1 s pass: runs while the mute is held, and while anything is owed.
    QTimer *watchdog = nullptr;
    // Kept while the mute is on, so the 1 s pass does not reconnect every time.
    std::shared_ptr<PulseConnection> server;
};

State &state()
{
    static State s;
    return s;
}

void saveRecord(const QStringList &devices)
{
    if (devices.isEmpty()) {
        QFile::remove(stateFilePath());
        return;
    }
    const QString path = stateFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("mutedSources"),
                                          QJsonArray::fromStringList(devices)}})
                   .toJson());
    if (!file.commit())
        qCWarning(lcMicMute) << "could not record the muted microphones";
}

QStringList loadRecord()
{
    QFile file(stateFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList devices;
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll())
                                       .object()
                                       .value(QStringLiteral("mutedSources"))
                                       .toArray())
        if (value.isString())
            devices.append(value.toString());
    return devices;
}

// Inputs only: a monitor of an output is not a microphone.
QList<SourceInfo> inputs(const PulseConnection &connection)
{
    QList<SourceInfo> result;
    for (const SourceInfo &source : listSources(connection))
        if (!source.isMonitor)
            result.append(source);
    return result;
}

// Mutes every input that is on and not yet ours; the record is written before each change.
void muteNewInputs(const PulseConnection &connection, const QList<SourceInfo> &sources)
{
    State &s = state();
    for (const SourceInfo &source : sources) {
        if (s.muted.contains(source.name) || source.muted)
            continue;
        QStringList next = s.muted;
        next.append(source.name);
        saveRecord(next + s.owed);
        if (setSourceMute(connection, source.name, true))
            s.muted = next;
        else
            saveRecord(s.muted + s.owed);
    }
}

std::shared_ptr<PulseConnection> connection()
{
    State &s = state();
    if (!s.server || !s.server->isReady())
        s.server = PulseConnection::connect(nullptr, 1000);
    return s.server;
}

bool listed(const QList<SourceInfo> &sources, const QString &name)
{
    return std::any_of(sources.cbegin(), sources.cend(),
                       [&name](const SourceInfo &source) { return source.name == name; });
}

// Gives back what is owed and can be reached now; the rest stays owed (and on the record).
void giveBack(const PulseConnection *connection, const QList<SourceInfo> &sources)
{
    State &s = state();
    QStringList still;
    for (const QString &device : std::as_const(s.owed))
        if (!connection || !listed(sources, device) || !setSourceMute(*connection, device, false))
            still.append(device);
    if (still != s.owed) {
        s.owed = still;
        saveRecord(s.muted + s.owed);
    }
}

void stopPassesWhenDone()
{
    State &s = state();
    if (s.holding || !s.muted.isEmpty() || !s.owed.isEmpty())
        return;
    // Often reached from the timer's own timeout: it goes once that has returned.
    if (s.watchdog) {
        s.watchdog->stop();
        s.watchdog->deleteLater();
        s.watchdog = nullptr;
    }
    s.server.reset();
}

void reassert()
{
    State &s = state();
    auto connection = ::SystemMicMute::connection();
    if (!connection)
        return;
    const QList<SourceInfo> sources = inputs(*connection);
    if (!s.holding) {
        giveBack(connection.get(), sources);
        stopPassesWhenDone();
        return;
    }
    // While the mute is on, a device still owed from before is simply ours again.
    for (const QString &device : std::exchange(s.owed, {}))
        if (!s.muted.contains(device))
            s.muted.append(device);
    for (const SourceInfo &source : sources)
        if (s.muted.contains(source.name) && !source.muted)
            setSourceMute(*connection, source.name, true);
    muteNewInputs(*connection, sources);
}

void startPasses()
{
    State &s = state();
    if (s.watchdog)
        return;
    s.watchdog = new QTimer;
    s.watchdog->setInterval(1000);
    QObject::connect(s.watchdog, &QTimer::timeout, s.watchdog, [] { reassert(); });
    s.watchdog->start();
}
} // namespace

QString stateFilePath()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/mivra/microphone-mute.json");
}

void mute()
{
    State &s = state();
    if (s.holding)
        return;
    s.holding = true;
    // The pass holds the mute from here on, even when nothing is muted by us now (every input
    // already muted, or the sound server away): it mutes what turns up live later.
    startPasses();
    auto connection = ::SystemMicMute::connection();
    if (!connection)
        return;
    const QList<SourceInfo> sources = inputs(*connection);
    // Devices still owed from an earlier mute are muted by us, not by the user: ours again.
    for (const QString &device : std::exchange(s.owed, {}))
        if (listed(sources, device))
            s.muted.append(device);
        else
            s.owed.append(device);
    muteNewInputs(*connection, sources);
}

void unmute()
{
    State &s = state();
    s.holding = false;
    for (const QString &device : std::exchange(s.muted, {}))
        if (!s.owed.contains(device))
            s.owed.append(device);
    if (s.owed.isEmpty()) {
        stopPassesWhenDone();
        return;
    }
    // The record goes only with the last device given back; what is left is tried again by the
    // next pass, and by the next start.
    auto connection = ::SystemMicMute::connection();
    giveBack(connection.get(), connection ? inputs(*connection) : QList<SourceInfo>());
    if (s.owed.isEmpty())
        stopPassesWhenDone();
    else
        startPasses();
}

bool isActive()
{
    return state().holding;
}

QStringList mutedDevices()
{
    return state().muted;
}

void restoreAfterCrash()
{
    if (isActive())
        return;
    if (!QFile::exists(stateFilePath()))
        return;
    State &s = state();
    for (const QString &device : loadRecord())
        if (!s.owed.contains(device))
            s.owed.append(device);
    // A record naming nothing is given up; one the sound server cannot take now stays for the
    // next pass and the next start.
    auto connection = ::SystemMicMute::connection();
    giveBack(connection.get(), connection ? inputs(*connection) : QList<SourceInfo>());
    if (s.owed.isEmpty()) {
        QFile::remove(stateFilePath());
        stopPassesWhenDone();
    } else {
        startPasses();
    }
}

} // namespace SystemMicMute
