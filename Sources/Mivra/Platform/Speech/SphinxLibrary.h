#pragma once

// pocketsphinx (and sphinxbase under it), opened the first time a decoder is made: its linear
// algebra stack is large and nothing needs it before the voice listener or the local service's
// recogniser starts.

#ifdef MIVRA_HAVE_POCKETSPHINX

#include "Platform/Loader/SharedLibrary.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#define MIVRA_SPHINX_FUNCTIONS(F)                                                                  \
    F(ps_args)                                                                                     \
    F(ps_init)                                                                                     \
    F(ps_free)                                                                                     \
    F(ps_add_word)                                                                                 \
    F(ps_lookup_word)                                                                              \
    F(ps_set_kws)                                                                                  \
    F(ps_set_search)                                                                               \
    F(ps_start_stream)                                                                             \
    F(ps_start_utt)                                                                                \
    F(ps_process_raw)                                                                              \
    F(ps_get_in_speech)                                                                            \
    F(ps_get_hyp)                                                                                  \
    F(ps_end_utt)                                                                                  \
    F(ps_seg_iter)                                                                                 \
    F(ps_seg_next)                                                                                 \
    F(ps_seg_word)                                                                                 \
    F(ps_seg_frames)                                                                               \
    F(cmd_ln_init)                                                                                 \
    F(cmd_ln_free_r)                                                                               \
    F(err_set_logfp)

namespace Sphinx {

struct Library {
    MIVRA_SPHINX_FUNCTIONS(MIVRA_LIBRARY_FUNCTION)
};

// The library, loaded on the first call (from any thread); null when it or one of its functions
// is missing, with the reason in `loadError()`.
const Library *library();
QString loadError();

} // namespace Sphinx

#endif
