#pragma once

#include <QUrl>

#include <chrono>
#include <functional>

class QObject;

namespace Kit {

// A link that may leave the application: a valid http or https address with a host.
bool isWebLink(const QUrl &url);

// Opens a link in the user's browser; only web links leave the application. Returns whether it
// was handed on.
bool openExternalUrl(const QUrl &url);

// Hands a web link to the desktop's opener (xdg-open) and tells `done`, once, whether a browser
// took it. Starting the opener proves nothing (it may try every browser it knows and give up), so
// its exit status decides; an opener still running after `patience` counts as opened, as some
// wait for the browser they started. Not a web link, or no opener installed: not opened.
// `done` runs on the event loop, never after `context` is gone.
void launchWebLink(const QUrl &url, QObject *context, std::function<void(bool opened)> done,
                   std::chrono::milliseconds patience = std::chrono::seconds(4));

} // namespace Kit
