#pragma once

// A system library opened when first needed, with its functions resolved once. Each library
// family has its own small loader over this (`Pulse::library()`, `Gst::library()`,
// `Sphinx::library()`): a struct of function pointers typed after the library's own headers,
// filled by `resolve` or left unloaded with the reason, so callers have one place to check
// and one error to report when the library is missing.

#include <QLoggingCategory>
#include <QString>

#include <cstdlib>
#include <initializer_list>

namespace Platform {

struct SymbolSlot {
    const char *name;
    void **slot;
};

struct LoadResult {
    bool loaded = false;
    // Why not: the loader's message for a missing library, or the function none of them has.
    QString error;
};

// Opens each of `libraries` (their own dependencies with them) and fills every slot from the
// first that has the function (a library's dependencies count as its own); on any failure every
// library is closed again, every slot is null, and `error` says why. Loaded libraries stay for
// the life of the process.
LoadResult resolve(std::initializer_list<const char *> libraries,
                   std::initializer_list<SymbolSlot> symbols);

// A family's table as `open` filled it, made on the first call from any thread and kept for the
// life of the process (one per table type). When it could not be filled, `unavailable` (what the
// user loses) is logged once under `category` with the reason.
template <typename Table> struct OpenedLibrary {
    Table table;
    LoadResult result;
    const Table *loaded() const { return result.loaded ? &table : nullptr; }
    // The table, for code whose objects exist only once it loaded: anything else is a bug.
    const Table &required() const
    {
        if (!result.loaded)
            std::abort();
        return table;
    }
};
template <typename Table, typename Open>
const OpenedLibrary<Table> &openOnce(const QLoggingCategory &category, const char *unavailable,
                                     Open open)
{
    static const OpenedLibrary<Table> once = [&] {
        OpenedLibrary<Table> out;
        out.result = open(out.table);
        if (!out.result.loaded)
            qCWarning(category).noquote() << unavailable << out.result.error;
        return out;
    }();
    return once;
}

} // namespace Platform

// Declares one member per function, named and typed after its declaration in the library's
// header: MIVRA_LIBRARY_FUNCTION(pa_stream_new) is `decltype(&::pa_stream_new) pa_stream_new`.
#define MIVRA_LIBRARY_FUNCTION(name) decltype(&::name) name = nullptr;
// Its slot for `Platform::resolve`, filling the member of a `library` in scope.
#define MIVRA_LIBRARY_SLOT(name)                                                                   \
    Platform::SymbolSlot{#name, reinterpret_cast<void **>(&library.name)},
