#include "Platform/Media/GstLibrary.h"

#include <QLoggingCategory>

#include <cstdlib>

Q_LOGGING_CATEGORY(lcGstLibrary, "mivra.media")

namespace Gst {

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
        out.result = Platform::resolve(
            {"libgstreamer-1.0.so.0", "libgstapp-1.0.so.0", "libgstvideo-1.0.so.0"},
            {MIVRA_GST_FUNCTIONS(MIVRA_LIBRARY_SLOT)});
        if (!out.result.loaded)
            qCWarning(lcGstLibrary).noquote()
                << "GStreamer is unavailable: meetings will not play:" << out.result.error;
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
        std::abort(); // a pipeline exists only once the library loaded
    return *lib;
}

} // namespace Gst
