#pragma once

#include <QUrl>

namespace Kit {

// A link that may leave the application: a valid http or https address with a host.
bool isWebLink(const QUrl &url);

// Opens a link in the user's browser; only web links leave the application. Returns whether it
// was handed on.
bool openExternalUrl(const QUrl &url);

} // namespace Kit
