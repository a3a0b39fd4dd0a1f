#include "Platform/Audio/SoxrLibrary.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSoxrLibrary, "mivra.audio")

namespace Soxr {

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
            Platform::resolve({"libsoxr.so.0"}, {MIVRA_SOXR_FUNCTIONS(MIVRA_LIBRARY_SLOT)});
        if (!out.result.loaded)
            qCWarning(lcSoxrLibrary).noquote()
                << "The resampler library is unavailable: nothing can be recorded:"
                << out.result.error;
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

} // namespace Soxr
