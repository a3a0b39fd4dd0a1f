#include "Platform/Media/GstLibrary.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGstLibrary, "mivra.media")

namespace Gst {

namespace {
const Platform::OpenedLibrary<Library> &opened()
{
    return Platform::openOnce<Library>(
        lcGstLibrary(), "GStreamer is unavailable: meetings will not play:", [](Library &library) {
            return Platform::resolve(
                {"libgstreamer-1.0.so.0", "libgstapp-1.0.so.0", "libgstvideo-1.0.so.0"},
                {MIVRA_GST_FUNCTIONS(MIVRA_LIBRARY_SLOT)});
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
    return opened().required(); // a pipeline exists only once the library loaded
}

} // namespace Gst
