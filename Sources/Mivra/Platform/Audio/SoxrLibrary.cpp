/*
 * Loads libsoxr at run time and hands out its function table; both accessors go through opened(),
 * so whichever runs first triggers the load and both report on that same attempt.
 */
#include "Platform/Audio/SoxrLibrary.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSoxrLibrary, "mivra.audio")

namespace Soxr {

namespace {
const Platform::OpenedLibrary<Library> &opened()
{
    return Platform::openOnce<Library>(
        lcSoxrLibrary(),
        "The resampler library is unavailable: nothing can be recorded:", [](Library &library) {
            return Platform::resolve({"libsoxr.so.0"}, {MIVRA_SOXR_FUNCTIONS(MIVRA_LIBRARY_SLOT)});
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

} // namespace Soxr
