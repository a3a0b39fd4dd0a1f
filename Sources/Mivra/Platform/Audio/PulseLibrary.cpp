#include "Platform/Audio/PulseLibrary.h"

#include <QLoggingCategory>

#include <cstdlib>

Q_LOGGING_CATEGORY(lcPulseLibrary, "mivra.audio")

namespace Pulse {

namespace {
struct Loaded {
    Library library;
    Platform::LoadResult result;
};

const Loaded &load()
{
    static const Loaded once = [] {
        Loaded out;
        Library &library = out.library;
        out.result =
            Platform::resolve({"libpulse.so.0"}, {MIVRA_PULSE_FUNCTIONS(MIVRA_LIBRARY_SLOT)});
        if (!out.result.loaded)
            qCWarning(lcPulseLibrary).noquote()
                << "The sound server's client library is unavailable:" << out.result.error;
        return out;
    }();
    return once;
}
} // namespace

const Library *library()
{
    return load().result.loaded ? &load().library : nullptr;
}

QString loadError()
{
    return load().result.error;
}

const Library &loaded()
{
    const Library *lib = library();
    if (!lib)
        std::abort(); // a connection exists only once the library loaded
    return *lib;
}

} // namespace Pulse
