#include "Platform/X11/Displays.h"

#include <cstdlib>
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace PlatformX11 {

namespace {
xcb_screen_t *screenOf(xcb_connection_t *connection, int number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; it.rem > 0; --number, xcb_screen_next(&it))
        if (number == 0)
            return it.data;
    return nullptr;
}

// RandR 1.5's monitors; empty when the server has no such list.
QList<DisplayArea> monitors(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb_query_extension_reply_t *extension =
        xcb_get_extension_data(connection, &xcb_randr_id);
    if (!extension || !extension->present)
        return {};
    xcb_randr_query_version_reply_t *version = xcb_randr_query_version_reply(
        connection, xcb_randr_query_version(connection, 1, 5), nullptr);
    const bool hasMonitors =
        version && (version->major_version > 1 ||
                    (version->major_version == 1 && version->minor_version >= 5));
    free(version);
    if (!hasMonitors)
        return {};
    xcb_randr_get_monitors_reply_t *reply = xcb_randr_get_monitors_reply(
        connection, xcb_randr_get_monitors(connection, root, 1), nullptr);
    if (!reply)
        return {};
    QList<DisplayArea> found;
    for (xcb_randr_monitor_info_iterator_t it = xcb_randr_get_monitors_monitors_iterator(reply);
         it.rem > 0; xcb_randr_monitor_info_next(&it))
        found.append({QRect(it.data->x, it.data->y, it.data->width, it.data->height),
                      it.data->primary != 0});
    free(reply);
    return found;
}
} // namespace

QList<DisplayArea> displays()
{
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        return {};
    int number = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &number);
    QList<DisplayArea> found;
    if (!xcb_connection_has_error(connection)) {
        if (xcb_screen_t *screen = screenOf(connection, number)) {
            found = monitors(connection, screen->root);
            if (found.isEmpty())
                found.append(
                    {QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels), true});
        }
    }
    xcb_disconnect(connection);
    return found;
}

std::optional<QRect> firstDisplay(const QList<DisplayArea> &displays)
{
    if (displays.isEmpty())
        return std::nullopt;
    QRect chosen = displays.first().area;
    for (const DisplayArea &display : displays)
        if (display.primary) {
            chosen = display.area;
            break;
        }
    chosen.setWidth(std::max(2, chosen.width() & ~1));
    chosen.setHeight(std::max(2, chosen.height() & ~1));
    return chosen;
}

} // namespace PlatformX11
