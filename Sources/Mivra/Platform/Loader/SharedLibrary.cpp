#include "Platform/Loader/SharedLibrary.h"

#include <QStringList>

#include <dlfcn.h>
#include <vector>

namespace Platform {

LoadResult resolve(std::initializer_list<const char *> libraries,
                   std::initializer_list<SymbolSlot> symbols)
{
    LoadResult result;
    std::vector<void *> handles;
    const auto fail = [&](const QString &error) {
        for (const SymbolSlot &symbol : symbols)
            *symbol.slot = nullptr;
        for (void *handle : handles)
            dlclose(handle);
        result.error = error;
        return result;
    };
    for (const char *library : libraries) {
        // Local: its symbols stay out of the global scope, so they never stand in for others.
        void *handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return fail(QString::fromLocal8Bit(dlerror()));
        handles.push_back(handle);
    }
    for (const SymbolSlot &symbol : symbols) {
        *symbol.slot = nullptr;
        for (void *handle : handles) {
            if ((*symbol.slot = dlsym(handle, symbol.name)))
                break;
        }
        if (!*symbol.slot) {
            QStringList names;
            for (const char *library : libraries)
                names << QString::fromLocal8Bit(library);
            return fail(QStringLiteral("%1 missing in %2")
                            .arg(QLatin1String(symbol.name), names.join(QStringLiteral(", "))));
        }
    }
    result.loaded = true;
    return result;
}

} // namespace Platform
