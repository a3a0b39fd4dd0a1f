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

Q_LOGGING_CATEGORY(lcMicMute, "mivra.audio.mute")

using namespace PlatformAudio;

namespace SystemMicMute {

namespace {
struct State {
    QStringList muted;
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
        saveRecord(next);
        if (setSourceMute(connection, source.name, true))
            s.muted = next;
        else
            saveRecord(s.muted);
    }
}

std::shared_ptr<PulseConnection> connection()
{
    State &s = state();
    if (!s.server || !s.server->isReady())
        s.server = PulseConnection::connect(nullptr, 1000);
    return s.server;
}

void reassert()
{
    auto connection = ::SystemMicMute::connection();
    if (!connection)
        return;
    const QList<SourceInfo> sources = inputs(*connection);
    for (const SourceInfo &source : sources)
        if (state().muted.contains(source.name) && !source.muted)
            setSourceMute(*connection, source.name, true);
    muteNewInputs(*connection, sources);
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
    if (!s.muted.isEmpty())
        return;
    auto connection = ::SystemMicMute::connection();
    if (!connection)
        return;
    muteNewInputs(*connection, inputs(*connection));
    if (s.muted.isEmpty()) {
        s.server.reset();
        QFile::remove(stateFilePath());
        return;
    }
    s.watchdog = new QTimer;
    s.watchdog->setInterval(1000);
    QObject::connect(s.watchdog, &QTimer::timeout, s.watchdog, [] { reassert(); });
    s.watchdog->start();
}

void unmute()
{
    State &s = state();
    delete s.watchdog;
    s.watchdog = nullptr;
    const QStringList devices = std::exchange(s.muted, {});
    if (devices.isEmpty())
        return;
    if (auto connection = ::SystemMicMute::connection())
        for (const QString &device : devices)
            setSourceMute(*connection, device, false);
    s.server.reset();
    QFile::remove(stateFilePath());
}

bool isActive()
{
    return !state().muted.isEmpty();
}

QStringList mutedDevices()
{
    return state().muted;
}

void restoreAfterCrash()
{
    if (isActive())
        return;
    const QStringList devices = loadRecord();
    if (!QFile::exists(stateFilePath()))
        return;
    auto connection = PulseConnection::connect();
    if (!connection)
        return; // keep the record for a start that finds the sound server
    for (const QString &device : devices)
        setSourceMute(*connection, device, false);
    QFile::remove(stateFilePath());
}

} // namespace SystemMicMute
