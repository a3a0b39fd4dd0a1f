/*
 * Opens libpulse through Platform::openOnce and hands out its function table: library() to test
 * whether it loaded, loadError() for the reason when it did not, and loaded() for code that runs
 * only after that test passed.
 */
#include "Platform/Audio/PulseLibrary.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPulseLibrary, "mivra.audio")

namespace Pulse {

namespace {
const Platform::OpenedLibrary<Library> &opened()
{
    return Platform::openOnce<Library>(
        lcPulseLibrary(),
        "The sound server's client library is unavailable:", [](Library &library) {
            return Platform::resolve({"libpulse.so.0"},
                                     {MIVRA_PULSE_FUNCTIONS(MIVRA_LIBRARY_SLOT)});
        });
}
} // namespace

const Library *library()
{
    return opened().loaded();
}

QString loadError()
{
    return opened().result.error;
}

const Library &loaded()
{
    return opened().required(); // a connection exists only once the library loaded
}

} // namespace Pulse
