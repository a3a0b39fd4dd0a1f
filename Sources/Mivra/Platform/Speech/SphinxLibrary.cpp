#include "Platform/Speech/SphinxLibrary.h"

#ifdef MIVRA_HAVE_POCKETSPHINX

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSphinxLibrary, "mivra.speech")

namespace Sphinx {

namespace {
struct Loaded {
    Library library;
    Platform::LoadResult result;
};

const Loaded &loaded()
{
    static const Loaded once = [] {
        Loaded out;
        Library &library = out.library;
        out.result = Platform::resolve({"libpocketsphinx.so.3"},
                                       {MIVRA_SPHINX_FUNCTIONS(MIVRA_LIBRARY_SLOT)});
        if (out.result.loaded)
            library.err_set_logfp(nullptr); // its log would be pages long
        else
            qCWarning(lcSphinxLibrary).noquote()
                << "On-device speech recognition is unavailable:" << out.result.error;
        return out;
    }();
    return once;
}
} // namespace

const Library *library()
{
    return loaded().result.loaded ? &loaded().library : nullptr;
}

QString loadError()
{
    return loaded().result.error;
}

} // namespace Sphinx

#endif
