#pragma once

// GStreamer (its app and video helpers, and GLib's object system under them), opened when the
// first player is made: nothing before a meeting plays needs it, and it would otherwise be a
// dozen libraries in the program's start and memory.

#include "Platform/Loader/SharedLibrary.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#define MIVRA_GST_FUNCTIONS(F)                                                                     \
    F(gst_init)                                                                                    \
    F(gst_element_factory_make)                                                                    \
    F(gst_object_ref_sink)                                                                         \
    F(gst_object_ref)                                                                              \
    F(gst_object_unref)                                                                            \
    F(gst_mini_object_ref)                                                                         \
    F(gst_mini_object_unref)                                                                       \
    F(gst_element_get_bus)                                                                         \
    F(gst_bus_set_sync_handler)                                                                    \
    F(gst_element_set_state)                                                                       \
    F(gst_element_get_state)                                                                       \
    F(gst_element_send_event)                                                                      \
    F(gst_element_factory_find)                                                                    \
    F(gst_event_new_eos)                                                                           \
    F(gst_bus_timed_pop_filtered)                                                                  \
    F(gst_parse_launch)                                                                            \
    F(gst_element_sync_state_with_parent)                                                          \
    F(gst_element_call_async)                                                                      \
    F(gst_element_query_position)                                                                  \
    F(gst_element_query_duration)                                                                  \
    F(gst_element_seek)                                                                            \
    F(gst_bin_get_by_name)                                                                         \
    F(gst_parse_bin_from_description)                                                              \
    F(gst_message_parse_error)                                                                     \
    F(gst_sample_get_buffer)                                                                       \
    F(gst_sample_get_caps)                                                                         \
    F(gst_sample_get_segment)                                                                      \
    F(gst_caps_get_structure)                                                                      \
    F(gst_structure_get_int)                                                                       \
    F(gst_buffer_map)                                                                              \
    F(gst_buffer_unmap)                                                                            \
    F(gst_segment_to_stream_time)                                                                  \
    F(gst_app_sink_pull_sample)                                                                    \
    F(gst_app_sink_pull_preroll)                                                                   \
    F(gst_app_sink_set_callbacks)                                                                  \
    F(gst_video_info_from_caps)                                                                    \
    F(gst_video_format_from_string)                                                                \
    F(gst_video_frame_map)                                                                         \
    F(gst_video_frame_unmap)                                                                       \
    F(g_object_class_find_property)                                                                \
    F(g_object_set)                                                                                \
    F(g_signal_connect_data)                                                                       \
    F(g_error_free)

namespace Gst {

struct Library {
    MIVRA_GST_FUNCTIONS(MIVRA_LIBRARY_FUNCTION)
};

// The library, loaded on the first call (from any thread); null when it or one of its functions
// is missing, with the reason in `loadError()`.
const Library *library();
QString loadError();
// The loaded library, for code that holds a pipeline (made only once it loaded).
const Library &loaded();

} // namespace Gst
