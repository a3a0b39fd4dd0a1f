/*
 * Declares the table of libpulse functions that the audio code calls through, in place of calling
 * them by their linked names. One macro lists the names and is expanded twice: here for the
 * members of Library, and in the source file for the slots that get filled when the library is
 * opened. PulseConnection::connect() tests library() first and makes no connection without it;
 * code that holds a connection then calls through loaded() with no test of its own.
 */
#pragma once

// The sound server's client library (libpulse), opened when the first connection is made: with
// its codecs and system libraries it is a dozen libraries the program's start and memory would
// carry before anything records, meters a level or lists a device.

#include "Platform/Loader/SharedLibrary.h"

#include <pulse/pulseaudio.h>

// Applies F to each function name. To call another libpulse function, add its name here;
// `Pulse::loaded().pa_proplist_gets(list, key)` compiles because pa_proplist_gets is in the list.
// The entries have no commas between them, so F must bring whatever separator its place of use
// needs. Each line but the last ends in a backslash, and the lines are joined before comments are
// removed, so a `//` comment inside would swallow the entries after it. Types, constants and
// inline checks such as PA_CONTEXT_IS_GOOD come from the libpulse header and need no entry.
#define MIVRA_PULSE_FUNCTIONS(F)                                                                   \
    F(pa_context_connect)                                                                          \
    F(pa_context_disconnect)                                                                       \
    F(pa_context_errno)                                                                            \
    F(pa_context_get_server_info)                                                                  \
    F(pa_context_get_sink_info_by_name)                                                            \
    F(pa_context_get_sink_input_info)                                                              \
    F(pa_context_get_sink_input_info_list)                                                         \
    F(pa_context_get_source_info_by_name)                                                          \
    F(pa_context_get_source_info_list)                                                             \
    F(pa_context_get_source_output_info_list)                                                      \
    F(pa_context_get_state)                                                                        \
    F(pa_context_new_with_proplist)                                                                \
    F(pa_context_set_source_mute_by_name)                                                          \
    F(pa_context_set_state_callback)                                                               \
    F(pa_context_set_subscribe_callback)                                                           \
    F(pa_context_subscribe)                                                                        \
    F(pa_context_unref)                                                                            \
    F(pa_mainloop_free)                                                                            \
    F(pa_mainloop_get_api)                                                                         \
    F(pa_mainloop_iterate)                                                                         \
    F(pa_mainloop_new)                                                                             \
    F(pa_mainloop_quit)                                                                            \
    F(pa_mainloop_set_poll_func)                                                                   \
    F(pa_mainloop_wakeup)                                                                          \
    F(pa_operation_cancel)                                                                         \
    F(pa_operation_get_state)                                                                      \
    F(pa_operation_unref)                                                                          \
    F(pa_proplist_free)                                                                            \
    F(pa_proplist_gets)                                                                            \
    F(pa_proplist_new)                                                                             \
    F(pa_proplist_sets)                                                                            \
    F(pa_stream_connect_record)                                                                    \
    F(pa_stream_disconnect)                                                                        \
    F(pa_stream_drop)                                                                              \
    F(pa_stream_get_device_name)                                                                   \
    F(pa_stream_get_sample_spec)                                                                   \
    F(pa_stream_get_state)                                                                         \
    F(pa_stream_new)                                                                               \
    F(pa_stream_peek)                                                                              \
    F(pa_stream_readable_size)                                                                     \
    F(pa_stream_set_monitor_stream)                                                                \
    F(pa_stream_set_read_callback)                                                                 \
    F(pa_stream_set_state_callback)                                                                \
    F(pa_stream_unref)                                                                             \
    F(pa_strerror)                                                                                 \
    F(pa_usec_to_bytes)

namespace Pulse {

// The members carry the names of the libpulse functions, so a call reads like a direct one with
// the table in front. The same list drives the lookup, which keeps members and looked-up symbols
// in step.
struct Library {
    // A name added for a function that an installed libpulse lacks makes library() null there, by
    // the rule given below, and so costs that system every connection, not just the one call.
    MIVRA_PULSE_FUNCTIONS(MIVRA_LIBRARY_FUNCTION)
};

// The library, loaded on the first call (from any thread); null when it or one of its functions
// is missing, with the reason in `loadError()`.
const Library *library();
// Goes through the same single opening as library(), so it may be called first. connect() puts the
// text into its error message.
QString loadError();
// The loaded library, for code that holds a `PulseConnection` (made only once it loaded).
const Library &loaded();

} // namespace Pulse
