#pragma once

// Synchronous queries and changes of the sound server's devices and recording streams. Each call
// waits for the server's answer (bounded by a timeout) and reads any failure as "nothing".

#include "Platform/Audio/PulseConnection.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace PlatformAudio {

struct SourceInfo {
    uint32_t index = 0;
    QString name;        // the server's stable name, used to pick the device again
    QString description; // what people see
    bool isMonitor = false;
    bool muted = false;
    uint32_t sampleRate = 0;
    int channels = 0;
};

// One recording stream of some program ("source output").
struct SourceOutputInfo {
    uint32_t index = 0;
    uint32_t sourceIndex = 0;
    qint64 processId = 0; // 0 when the client did not say
    QString processBinary;
    QString applicationName;
    QString applicationId;
    bool corked = false; // paused: not taking input right now
};

struct ServerInfo {
    QString defaultSinkName;
    QString defaultSourceName;
};

QList<SourceInfo> listSources(const PulseConnection &connection);
QList<SourceOutputInfo> listSourceOutputs(const PulseConnection &connection);
std::optional<ServerInfo> serverInfo(const PulseConnection &connection);
std::optional<SourceInfo> sourceByName(const PulseConnection &connection, const QString &name);
// The source that records what the output `sinkName` plays (its monitor); none when there is no
// such output.
std::optional<QString> monitorOfSink(const PulseConnection &connection, const QString &sinkName);
// Sets the mute switch of a source by name; false when the server refused or did not answer.
bool setSourceMute(const PulseConnection &connection, const QString &name, bool muted);

} // namespace PlatformAudio
