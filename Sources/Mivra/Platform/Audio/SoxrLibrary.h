#pragma once

// libsoxr, opened when the first resampler is made: only a recording converts rates.

#include "Platform/Loader/SharedLibrary.h"

#include <soxr.h>

#define MIVRA_SOXR_FUNCTIONS(F)                                                                    \
    F(soxr_create)                                                                                 \
    F(soxr_delete)                                                                                 \
    F(soxr_process)                                                                                \
    F(soxr_io_spec)                                                                                \
    F(soxr_quality_spec)                                                                           \
    F(soxr_runtime_spec)

namespace Soxr {

struct Library {
    MIVRA_SOXR_FUNCTIONS(MIVRA_LIBRARY_FUNCTION)
};

// The library, loaded on the first call (from any thread); null when it or one of its functions
// is missing, with the reason in `loadError()`.
const Library *library();
QString loadError();

} // namespace Soxr
