/*
 * Turns libpulse's callback queries into plain calls that return a value. Each call puts a result
 * object on its stack, passes its address as userdata and lets runOperation() start the request
 * and wait. The callback, on the loop's thread, copies what it needs into that object and signals.
 * Because of that wait, these functions are for threads other than the loop's, with no Lock held.
 */
#include "Platform/Audio/PulseDevices.h"
#include "Platform/Audio/PulseLibrary.h"

namespace PlatformAudio {

namespace {
// Userdata of a list query: the callback fills `items` under the loop's lock, and the caller reads
// them once the operation has finished.
template <typename T> struct Collect {
    const PulseConnection *connection;
    QList<T> items;
};

QString prop(pa_proplist *list, const char *key)
{
    // The value belongs to the list, so it is copied. A missing list or key reads the same as an
    // empty value.
    const char *value = list ? Pulse::loaded().pa_proplist_gets(list, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

SourceInfo toSource(const pa_source_info *info)
{
    SourceInfo source;
    source.index = info->index;
    source.name = QString::fromUtf8(info->name);
    source.description = QString::fromUtf8(info->description ? info->description : "");
    // A source that is no sink's monitor, such as a microphone, carries PA_INVALID_INDEX here.
    source.isMonitor = info->monitor_of_sink != PA_INVALID_INDEX;
    source.muted = info->mute != 0;
    source.sampleRate = info->sample_spec.rate;
    source.channels = info->sample_spec.channels;
    return source;
}

// Called with eol 0 for each source, then once with eol above 0 at the end or below 0 on an error.
// Both of these signal, so an unknown name wakes its caller with an empty list instead of leaving
// it to the timeout.
void onSource(pa_context *, const pa_source_info *info, int eol, void *userdata)
{
    auto *collect = static_cast<Collect<SourceInfo> *>(userdata);
    if (eol == 0 && info)
        collect->items.append(toSource(info));
    else
        collect->connection->signal();
}

void onSourceOutput(pa_context *, const pa_source_output_info *info, int eol, void *userdata)
{
    auto *collect = static_cast<Collect<SourceOutputInfo> *>(userdata);
    if (eol != 0 || !info) {
        collect->connection->signal();
        return;
    }
    SourceOutputInfo output;
    output.index = info->index;
    output.sourceIndex = info->source;
    // toLongLong() gives 0 for text that is no number: "4123" becomes 4123, a missing property
    // becomes 0.
    output.processId = prop(info->proplist, PA_PROP_APPLICATION_PROCESS_ID).toLongLong();
    output.processBinary = prop(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
    output.applicationName = prop(info->proplist, PA_PROP_APPLICATION_NAME);
    output.applicationId = prop(info->proplist, PA_PROP_APPLICATION_ID);
    output.corked = info->corked != 0;
    collect->items.append(output);
}

struct Success {
    const PulseConnection *connection;
    bool ok = false;
};

void onSuccess(pa_context *, int success, void *userdata)
{
    auto *result = static_cast<Success *>(userdata);
    result->ok = success != 0;
    result->connection->signal();
}
} // namespace

QList<SourceInfo> listSources(const PulseConnection &connection)
{
    Collect<SourceInfo> collect{&connection, {}};
    if (!connection.runOperation([&] {
            return Pulse::loaded().pa_context_get_source_info_list(connection.context(), onSource,
                                                                   &collect);
        }))
        return {};
    return collect.items;
}

// A finished operation does not prove that the name exists, so an empty list counts as not found
// too.
std::optional<SourceInfo> sourceByName(const PulseConnection &connection, const QString &name)
{
    Collect<SourceInfo> collect{&connection, {}};
    const QByteArray utf8 = name.toUtf8();
    if (!connection.runOperation([&] {
            return Pulse::loaded().pa_context_get_source_info_by_name(
                connection.context(), utf8.constData(), onSource, &collect);
        }) ||
        collect.items.isEmpty())
        return std::nullopt;
    return collect.items.first();
}

std::optional<QString> monitorOfSink(const PulseConnection &connection, const QString &sinkName)
{
    // The callback below captures nothing, so that it converts to the C function pointer libpulse
    // takes; all it needs comes in through this struct.
    struct Result {
        const PulseConnection *connection;
        std::optional<QString> monitor;
    } result{&connection, std::nullopt};
    const QByteArray utf8 = sinkName.toUtf8();
    const bool ok = connection.runOperation([&] {
        return Pulse::loaded().pa_context_get_sink_info_by_name(
            connection.context(), utf8.constData(),
            [](pa_context *, const pa_sink_info *info, int eol, void *userdata) {
                auto *r = static_cast<Result *>(userdata);
                // A sink without a monitor name signals before the end of the list; the waiter
                // finds the operation still running and waits on.
                if (eol == 0 && info && info->monitor_source_name)
                    r->monitor = QString::fromUtf8(info->monitor_source_name);
                else
                    r->connection->signal();
            },
            &result);
    });
    return ok ? result.monitor : std::nullopt;
}

QList<SourceOutputInfo> listSourceOutputs(const PulseConnection &connection)
{
    Collect<SourceOutputInfo> collect{&connection, {}};
    if (!connection.runOperation([&] {
            return Pulse::loaded().pa_context_get_source_output_info_list(connection.context(),
                                                                          onSourceOutput, &collect);
        }))
        return {};
    return collect.items;
}

std::optional<ServerInfo> serverInfo(const PulseConnection &connection)
{
    struct Result {
        const PulseConnection *connection;
        std::optional<ServerInfo> info;
    } result{&connection, std::nullopt};
    const bool ok = connection.runOperation([&] {
        return Pulse::loaded().pa_context_get_server_info(
            connection.context(),
            [](pa_context *, const pa_server_info *info, void *userdata) {
                auto *r = static_cast<Result *>(userdata);
                // The answer is a single call without an eol; a null info means an error and
                // leaves the result empty.
                if (info)
                    r->info = ServerInfo{
                        QString::fromUtf8(info->default_sink_name ? info->default_sink_name : ""),
                        QString::fromUtf8(info->default_source_name ? info->default_source_name
                                                                    : "")};
                r->connection->signal();
            },
            &result);
    });
    return ok ? result.info : std::nullopt;
}

bool setSourceMute(const PulseConnection &connection, const QString &name, bool muted)
{
    Success result{&connection};
    const QByteArray utf8 = name.toUtf8();
    const bool ran = connection.runOperation([&] {
        return Pulse::loaded().pa_context_set_source_mute_by_name(
            connection.context(), utf8.constData(), muted ? 1 : 0, onSuccess, &result);
    });
    // `ran` says that the operation finished, `ok` that the server accepted the change.
    return ran && result.ok;
}

} // namespace PlatformAudio
