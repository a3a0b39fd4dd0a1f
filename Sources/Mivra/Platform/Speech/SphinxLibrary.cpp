#include "Platform/Speech/SphinxLibrary.h"

#ifdef MIVRA_HAVE_POCKETSPHINX

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSphinxLibrary, "mivra.speech")

namespace Sphinx {

namespace {
const Platform::OpenedLibrary<Library> &opened()
{
    return Platform::openOnce<Library>(
        lcSphinxLibrary(), "On-device speech recognition is unavailable:", [](Library &library) {
            Platform::LoadResult result = Platform::resolve(
                {"libpocketsphinx.so.3"}, {MIVRA_SPHINX_FUNCTIONS(MIVRA_LIBRARY_SLOT)});
            if (result.loaded)
                library.err_set_logfp(nullptr); // its log would be pages long
            return result;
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

} // namespace Sphinx

#endif
